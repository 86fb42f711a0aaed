#pragma once

#include "LibCore/zrfString.h"
#include "LibCore/zrfTextureImage.h"
#include "LibRender/zrfFont.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace zrf {

// Font whose glyphs are cut from an atlas compiled into the program: one row of equal cells, one per
// character code, plus per-code metric tables. No font file is needed.
class FixedAtlasFont : public Font
{
public:
    enum FontSize : int
    {
        STANDARD = 0,
        LARGE = 1
    };

    explicit FixedAtlasFont(FontSize size);
    ~FixedAtlasFont() override;

    const String& name() const override;
    // Codes beyond the tables take the glyph of code 0.
    ref<Glyph> getGlyph(wchar_t character) override;
    // The larger of the advance and the ink's right edge; there is no kerning.
    unsigned int advance(wchar_t character, wchar_t nextCharacter) override;
    bool isEmpty() override;

    // Fills the font from one table set. False (font empty) when the image data does not decode to
    // exactly textureImageWidth x textureImageHeight RGBA pixels or the name is empty.
    bool load(const char* name, size_t numGlyphs, const short* horizontalBearingsX, const short* horizontalBearingsY,
              const unsigned int* horizontalAdvances, const unsigned int* characterWidths, const unsigned int* characterHeights,
              size_t textureImageWidth, size_t textureImageHeight, size_t numTextureImageDataBlockCount, const char** textureImageData);
    void unload();

private:
    String m_name;
    uint64_t m_numGlyphs;
    std::vector<short> m_horizontalBearingsX;
    std::vector<short> m_horizontalBearingsY;
    std::vector<unsigned int> m_horizontalAdvances;
    std::vector<unsigned int> m_characterWidths;
    std::vector<unsigned int> m_characterHeights;
    ref<TextureImage> m_textureImage;
    std::map<uint64_t, ref<Glyph>> m_glyphCache;
};

} // namespace zrf
