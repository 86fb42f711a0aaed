/*
 * Converts all four byte channels, alpha included, so alpha 255 becomes exactly 1.
 */
#include "LibCore/zrfColor4f.h"

#include "LibCore/zrfColor4ub.h"

namespace zrf {

Color4f::Color4f(const Color4ub& byteColor)
    : m_rgba{byteColor.r() / 255.0f, byteColor.g() / 255.0f, byteColor.b() / 255.0f, byteColor.a() / 255.0f}
{
}

} // namespace zrf
