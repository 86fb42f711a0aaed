/*
 * Stores 4x4 matrices back to back as plain floats, 16 for each, and sets the type tag along with
 * them.
 */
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

void UniformMatrixf::setArray(const Array<Matrix4<float>>& values) { assignFlattened(FLOAT_MAT4, values, 16, &m_data); }

size_t UniformMatrixf::valueCount() const
{
    // Converts floats back to matrices: 32 floats count as 2. Before the first set the type
    // differs and the count is 0.
    return m_type == FLOAT_MAT4 ? m_data.size() / 16 : 0;
}

const float* UniformMatrixf::floatPtr() const
{
    return m_data.empty() ? nullptr : m_data.data();
}

} // namespace zrf
