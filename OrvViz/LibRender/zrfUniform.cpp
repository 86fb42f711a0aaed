/*
 * Keeps a shader value's name; the pointer getters fail unless a derived class overrides them.
 */
#include "LibRender/zrfUniform.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfString.h"

namespace zrf {

Uniform::Uniform(const char* name)
    : m_type(UNDEFINED)
{
    ZRF_ASSERT_MSG(name, "name");
    // A null name becomes empty, so no null pointer reaches the String.
    const String s(name ? name : "");
    ZRF_ASSERT(!s.isEmpty());
    m_name = s.toAscii();
}

const float* Uniform::floatPtr() const
{
    ZRF_FAIL_MSG("Must be implemented in derived class");
    return nullptr;
}

const int* Uniform::intPtr() const
{
    ZRF_FAIL_MSG("Must be implemented in derived class");
    return nullptr;
}

} // namespace zrf
