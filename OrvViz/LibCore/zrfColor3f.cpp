/*
 * Converts byte colours to floats, and named colours by way of Color3ub, so a byte of 128 becomes
 * about 0.502.
 */
#include "LibCore/zrfColor3f.h"

#include "LibCore/zrfColor3ub.h"

namespace zrf {

Color3f::Color3f(Color3::ColorIdent colorIdent) : Color3f(Color3ub(colorIdent)) {}

Color3f::Color3f(const Color3ub& byteColor)
    : m_rgb{byteColor.r() / 255.0f, byteColor.g() / 255.0f, byteColor.b() / 255.0f}
{
}

Color3f& Color3f::operator=(Color3::ColorIdent colorIdent)
{
    return *this = Color3f(colorIdent);
}

} // namespace zrf
