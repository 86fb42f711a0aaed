#include "LibRender/zrfUniformMatrixf.h"

#include "LibCore/zrfArray.h"
#include "LibCore/zrfAssert.h"

namespace zrf {

UniformMatrixf::UniformMatrixf(const char* name) : Uniform(name) {}

UniformMatrixf::UniformMatrixf(const char* name, const Matrix4<float>& value) : Uniform(name)
{
    set(value);
}

void UniformMatrixf::set(const Matrix4<float>& value)
{
    m_type = FLOAT_MAT4;
    m_data.assign(value.ptr(), value.ptr() + 16);
}

void UniformMatrixf::setArray(const Array<Matrix4<float>>& values)
{
    const size_t numValues = values.size();
    ZRF_ASSERT(numValues > 0);
    m_type = FLOAT_MAT4;
    m_data.resize(numValues * 16);
    for (size_t i = 0; i < numValues; ++i)
        for (int e = 0; e < 16; ++e) m_data[i * 16 + e] = values[i].ptr()[e];
}

size_t UniformMatrixf::valueCount() const
{
    return m_type == FLOAT_MAT4 ? m_data.size() / 16 : 0;
}

const float* UniformMatrixf::floatPtr() const
{
    return m_data.empty() ? nullptr : m_data.data();
}

} // namespace zrf
