/*
 * Stores one int or a copied int array together with the INT type tag, which stays UNDEFINED until
 * the first set.
 */
#include "LibRender/zrfUniformInt.h"

#include "LibCore/zrfArray.h"
#include "LibCore/zrfAssert.h"

namespace zrf {

UniformInt::UniformInt(const char* name) : Uniform(name) {}

UniformInt::UniformInt(const char* name, int value) : Uniform(name)
{
    set(value);
}

void UniformInt::set(int value)
{
    m_type = INT;
    // Replaces the old content, so an earlier array shrinks to one value.
    m_data.assign(1, value);
}

void UniformInt::setArray(const Array<int>& values)
{
    ZRF_ASSERT(values.size() > 0);
    m_type = INT;
    m_data.assign(values.ptr(), values.ptr() + values.size());
}

size_t UniformInt::valueCount() const
{
    if (m_type == UNDEFINED) return 0;
    ZRF_ASSERT(m_type == INT);
    return m_data.size();
}

const int* UniformInt::intPtr() const
{
    // Null until a value is set.
    return m_data.empty() ? nullptr : m_data.data();
}

} // namespace zrf
