/*
 * Wraps a framework font in a reference-counted SDK font whose private part holds that font and a
 * point size. The factories fill the private part after construction, and a font without a
 * framework font still answers: its name is empty, its line spacing is 0 and setting the spacing
 * does nothing.
 */
#include "OrvVisualization/Font.h"

#include "OrvVisualization/Font_p.h"
#include "OrvVisualization/TrueTypeFont.h"

#include "OrvCore/Convert.h"
#include "OrvCore/Str.h"

#include "LibRender/zrfFixedAtlasFont.h"

namespace orv {
namespace vis {

namespace {
const unsigned int NORMAL_FONT_POINT_SIZE = 8;
const unsigned int LARGE_FONT_POINT_SIZE = 16;
} // namespace

Font::Font() : m_pimpl(new FontPrivate)
{
}

Font::~Font()
{
}

unsigned int Font::pointSize() const
{
    return m_pimpl->m_pointSize;
}

Str Font::name() const
{
    if (m_pimpl->m_font.isNull()) return Str();
    return Convert::toStr(m_pimpl->m_font->name());
}

float Font::lineSpacing() const
{
    if (m_pimpl->m_font.isNull()) return 0.0f;
    return m_pimpl->m_font->lineSpacingFactor();
}

void Font::setLineSpacing(float lineSpacing)
{
    if (m_pimpl->m_font.notNull()) m_pimpl->m_font->setLineSpacingFactor(lineSpacing);
}

PtrRef<Font> Font::createNormalFont()
{
    PtrRef<Font> font = new Font;
    font->m_pimpl->m_font = new zrf::FixedAtlasFont(zrf::FixedAtlasFont::STANDARD);
    // The size is recorded beside the atlas font, not read from it, so the constant has to be kept
    // in step with the atlas chosen above.
    font->m_pimpl->m_pointSize = NORMAL_FONT_POINT_SIZE;
    return font;
}

PtrRef<Font> Font::createLargeFont()
{
    PtrRef<Font> font = new Font;
    font->m_pimpl->m_font = new zrf::FixedAtlasFont(zrf::FixedAtlasFont::LARGE);
    font->m_pimpl->m_pointSize = LARGE_FONT_POINT_SIZE;
    return font;
}

PtrRef<Font> Font::createTrueTypeFont(const Str& fileName, unsigned int pointSize)
{
    PtrRef<TrueTypeFont> font = new TrueTypeFont(fileName, pointSize);
    // A font that failed to load is dropped with the local reference, so callers test the result
    // for null.
    if (!font->isLoaded()) return PtrRef<Font>();
    return PtrRef<Font>(font.get());
}

zrf::Font* Font::internal_zrfFont()
{
    return m_pimpl->m_font.p();
}

const zrf::Font* Font::internal_zrfFont() const
{
    return m_pimpl->m_font.p();
}

} // namespace vis
} // namespace orv
