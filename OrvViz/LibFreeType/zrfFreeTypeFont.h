#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfString.h"
#include "LibRender/zrfFont.h"

#include <cstddef>
#include <map>

namespace zrf {

class FreeTypeFontInterface;

// A font rasterised from a scalable font file (TrueType and the other formats FreeType reads) at a
// point size and a screen resolution. Load a face, then set a size before asking for glyphs.
class FreeTypeFont : public Font
{
public:
    FreeTypeFont(unsigned int horizontalResolution, unsigned int verticalResolution);
    ~FreeTypeFont() override;

    const String& name() const override;
    // Null for a character FreeType cannot rasterise (remembered until the next setSize or unload).
    ref<Glyph> getGlyph(wchar_t character) override;
    unsigned int advance(wchar_t character, wchar_t nextCharacter) override;
    bool isEmpty() override;

    bool load(const String& fileName);
    // Copies the bytes; FreeType reads the copy for as long as the face is open.
    bool load(const Array<unsigned char>* fontData);
    // Base64 text lines, joined in order.
    bool load(const char** fontDataLines, size_t lineCount);
    // Character height in points; discards the glyphs made so far (glyphs handed out keep their bitmaps).
    void setSize(unsigned int pointSize);
    void unload();

    static bool version(int* major, int* minor, int* patch);
    // Credit text for the about information; the first line names the library version.
    static String credit();

private:
    bool loadFromMemory();
    void updateName();

    ref<FreeTypeFontInterface> m_ftInterface;
    std::map<wchar_t, ref<Glyph>> m_glyphCache;
    String m_name;
};

} // namespace zrf
