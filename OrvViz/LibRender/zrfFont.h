#pragma once

#include "LibCore/zrfObject.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfString.h"
#include "LibCore/zrfVector2.h"
#include "LibRender/zrfGlyph.h"

namespace zrf {

// Abstract font: glyphs by character, pen advances, and from them line spacing and text extents.
class Font : public Object
{
public:
    Font();
    ~Font() override;

    virtual const String& name() const = 0;
    // The glyph of the character, or null when the font has none.
    virtual ref<Glyph> getGlyph(wchar_t character) = 0;
    // Pixels from this character's pen position to the next one's.
    virtual unsigned int advance(wchar_t character, wchar_t nextCharacter) = 0;
    virtual bool isEmpty() = 0;

    float lineSpacingFactor() const { return m_lineSpacingFactor; }
    void setLineSpacingFactor(float factor) { m_lineSpacingFactor = factor; }

    // Distance between two baselines: the height of 'A' times the line spacing factor, rounded down.
    float lineSpacing();
    // Width and height of the ink box of a text, lines separated by "\n". Characters without a glyph
    // take no room.
    Vec2ui textExtent(const String& text);

private:
    float m_lineSpacingFactor;
};

} // namespace zrf
