/*
 * Measures text for fonts of any kind, using only the glyphs and advances that a derived class
 * supplies through getGlyph() and advance(). textExtent() takes the height of the first line from
 * three reference glyphs and adds lineSpacing() for each further line, while the widest line gives
 * the width.
 */
#include "LibRender/zrfFont.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfMath.h"
#include "LibCore/zrfWorkCounter.h"

#include <algorithm>
#include <vector>

namespace zrf {

Font::Font() : m_lineSpacingFactor(1.75f)
{
}

Font::~Font() = default;

float Font::lineSpacing()
{
    const ref<Glyph> glyph = getGlyph(L'A');
    if (glyph.isNull()) return 0.0f;
    // A height of 9 with the factor 1.75 gives 15.75, so the baselines lie 15 pixels apart.
    return Math::floor(static_cast<float>(glyph->height()) * m_lineSpacingFactor);
}

Vec2ui Font::textExtent(const String& text)
{
    // Font height from the highest and lowest of the space, 'g' and the grave accent.
    int fontTopPixel = -2147483647;
    int fontBottomPixel = 2147483647;
    bool anyReferenceGlyph = false;
    for (wchar_t reference : {L' ', L'g', L'`'})
    {
        const ref<Glyph> glyph = getGlyph(reference);
        if (glyph.isNull()) continue;
        anyReferenceGlyph = true;
        const int top = glyph->horizontalBearingY();
        // Bearings count upwards from the baseline: a top of 7 and a height of 10 put the bottom
        // at -3.
        const int bottom = top - static_cast<int>(glyph->height());
        if (top > fontTopPixel) fontTopPixel = top;
        if (bottom < fontBottomPixel) fontBottomPixel = bottom;
    }
    unsigned int fontHeight = 0;
    if (anyReferenceGlyph)
    {
        ZRF_ASSERT(fontTopPixel >= fontBottomPixel);
        if (fontTopPixel >= fontBottomPixel) fontHeight = static_cast<unsigned int>(fontTopPixel - fontBottomPixel);
    }
    const unsigned int linePitch = static_cast<unsigned int>(lineSpacing());

    Vec2ui extent(0, 0);
    const std::vector<String> lines = text.split("\n");
    for (size_t lineIndex = 0; lineIndex < lines.size(); ++lineIndex)
    {
        const String& line = lines[lineIndex];
        int lineWidth = 0;
        const size_t count = line.size();
        for (size_t i = 0; i < count; ++i)
        {
            WorkCounter::add(1);
            const ref<Glyph> glyph = getGlyph(line[i]);
            if (glyph.isNull()) continue; // no glyph: no room
            if (i + 1 < count)
                lineWidth += static_cast<int>(advance(line[i], line[i + 1]));
            else // a last glyph with ink left of the pen (a combining mark) does not narrow the line
                lineWidth += std::max(0, glyph->horizontalBearingX() + static_cast<int>(glyph->width()));
        }
        if (lineWidth > static_cast<int>(extent.x()))
        {
            ZRF_ASSERT(lineWidth > 0);
            extent.x() = static_cast<unsigned int>(lineWidth);
        }
        // Three lines with font height 14 and pitch 15 come to 14 + 15 + 15 = 44.
        extent.y() += (lineIndex == 0) ? fontHeight : linePitch;
    }
    return extent;
}

} // namespace zrf
