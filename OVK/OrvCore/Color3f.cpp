/*
 * Stores three colour components and offers two range checks: one reports at construction, the
 * other answers on request. The second is needed because the reference accessors can change a
 * component later without a test.
 */
#include "OrvCore/Color3f.h"

#include "LibCore/zrfAssert.h"

namespace orv {

Color3f::Color3f() : m_r(0.0f), m_g(0.0f), m_b(0.0f)
{
}

Color3f::Color3f(float r, float g, float b) : m_r(r), m_g(g), m_b(b)
{
    // Comparisons with NaN are false, so this inside-the-range form rejects NaN, unlike the
    // outside-the-range form in isValid().
    ZRF_ASSERT_MSG(r >= 0.0f && r <= 1.0f, "Red component must be in the 0.0 -> 1.0 range");
    ZRF_ASSERT_MSG(g >= 0.0f && g <= 1.0f, "Green component must be in the 0.0 -> 1.0 range");
    ZRF_ASSERT_MSG(b >= 0.0f && b <= 1.0f, "Blue component must be in the 0.0 -> 1.0 range");
}

bool Color3f::operator==(const Color3f& rhs) const
{
    return m_r == rhs.m_r && m_g == rhs.m_g && m_b == rhs.m_b;
}

bool Color3f::operator!=(const Color3f& rhs) const
{
    return !(*this == rhs);
}

bool Color3f::isValid() const
{
    if (m_r < 0.0f || m_r > 1.0f) return false;
    if (m_g < 0.0f || m_g > 1.0f) return false;
    if (m_b < 0.0f || m_b > 1.0f) return false;
    return true;
}

} // namespace orv
