#pragma once

#include "LibCore/zrfTextureImage.h"
#include "LibRender/zrfFont.h"
#include "LibRender/zrfGlyph.h"

#include <map>

namespace zrf {

// Font of solid ink blocks with round metrics: 'A' is 8 pixels high, every printable character is
// a 5 x 8 block advancing 7 pixels ('g' hangs 3 below the baseline), so a one-line text is 12
// pixels high and n characters are 7n - 2 wide. 'M' is 6 and 'W' 8 pixels wide.
class LegendTestFont : public Font
{
public:
    const String& name() const override { return m_name; }
    ref<Glyph> getGlyph(wchar_t character) override
    {
        auto it = m_glyphs.find(character);
        if (it != m_glyphs.end()) return it->second;
        ref<Glyph> glyph = new Glyph(character);
        unsigned int width = 5, height = 8;
        short bearingY = 8;
        if (character == L'g') height = 11, bearingY = 8;
        if (character == L'`') height = 2, bearingY = 9;
        if (character == L' ') width = 0, height = 0, bearingY = 0;
        if (character == L'M') width = 6;
        if (character == L'W') width = 8;
        glyph->setWidth(width);
        glyph->setHeight(height);
        glyph->setHorizontalBearingX(0);
        glyph->setHorizontalBearingY(bearingY);
        glyph->setHorizontalAdvance(7);
        ref<TextureImage> image = new TextureImage;
        if (width > 0 && height > 0)
        {
            image->allocate(width, height);
            image->fill(Color4ub(255, 255, 255, 255));
        }
        glyph->setTextureImage(image.p());
        m_glyphs[character] = glyph;
        return glyph;
    }
    unsigned int advance(wchar_t, wchar_t) override { return 7; }
    bool isEmpty() override { return false; }

private:
    String m_name = "LegendTest";
    std::map<wchar_t, ref<Glyph>> m_glyphs;
};

// The same font, counting the glyphs looked up: every glyph measured or laid out is looked up.
class GlyphCountingTestFont : public LegendTestFont
{
public:
    ref<Glyph> getGlyph(wchar_t character) override
    {
        ++m_lookups;
        return LegendTestFont::getGlyph(character);
    }
    size_t m_lookups = 0;
};

} // namespace zrf
