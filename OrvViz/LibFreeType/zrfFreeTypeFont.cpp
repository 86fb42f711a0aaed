/*
 * Turns a font file or font bytes into Glyph objects, which carry metrics and a white bitmap with
 * coverage in alpha, by way of FreeType. The load() overloads drop the current font, open a new
 * face and set the name; setSize() then fixes the pixel em, and getGlyph() rasterises on the first
 * request and answers from m_glyphCache after that. The cache holds for one face at one size, so
 * unload() and setSize() both empty it. A face opened from memory reads m_fontData for as long as
 * it is open, so the face has to be closed before the buffer changes, and before the library goes.
 */
#include "LibFreeType/zrfFreeTypeFont.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfBase64.h"
#include "LibCore/zrfCharArray.h"
#include "LibCore/zrfColor4ub.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfTextureImage.h"
#include "LibFreeType/zrfFreeTypeFontInterface.h"

#include FT_BITMAP_H

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace zrf {

namespace {

Logger* freeTypeFontLogger()
{
    return LogManager::instance()->logger("orv.zrf");
}

// Coverage byte at (column, row) of an 8-bit bitmap, rows counted from the top; pitch may be negative
// (rows stored bottom-up).
unsigned char freeTypeCoverage(const FT_Bitmap& bitmap, unsigned int column, unsigned int row)
{
    // The buffer starts at the lowest address in both layouts. With 3 rows and a pitch of -4, the
    // top row is stored last, at (3 - 1 - 0) * 4 = 8 bytes.
    const long pitch = bitmap.pitch;
    const unsigned char* rowStart = (pitch >= 0) ? bitmap.buffer + static_cast<long>(row) * pitch
                                                 : bitmap.buffer + static_cast<long>(bitmap.rows - 1 - row) * -pitch;
    return rowStart[column];
}

} // namespace

FreeTypeFontInterface::FreeTypeFontInterface()
    : m_library(nullptr), m_ftFace(nullptr), m_horizontalResolution(0), m_verticalResolution(0)
{
}

FreeTypeFontInterface::~FreeTypeFontInterface()
{
    // The face goes first: FT_Done_FreeType also destroys the faces of its library, and closing
    // one afterwards would touch freed memory.
    if (m_ftFace) FT_Done_Face(m_ftFace);
    m_ftFace = nullptr;
    if (m_library) FT_Done_FreeType(m_library);
    m_library = nullptr;
}

FreeTypeFont::FreeTypeFont(unsigned int horizontalResolution, unsigned int verticalResolution)
    : m_ftInterface(new FreeTypeFontInterface)
{
    const FT_Error error = FT_Init_FreeType(&m_ftInterface->m_library);
    ZRF_ASSERT(!error);
    // A null library is the mark of a failed start. The load functions test for it and return
    // false, so the font just stays empty.
    if (error) m_ftInterface->m_library = nullptr;
    m_ftInterface->m_horizontalResolution = horizontalResolution;
    m_ftInterface->m_verticalResolution = verticalResolution;
}

FreeTypeFont::~FreeTypeFont()
{
    unload();
}

const String& FreeTypeFont::name() const
{
    return m_name;
}

// The open face is the one sign of a loaded font; a font without a library never gets one and
// counts as empty too.
bool FreeTypeFont::isEmpty()
{
    return m_ftInterface->m_ftFace == nullptr;
}

// Joins family and style, as in "DejaVu Sans" and "Book". Without a face or a family name the
// result is empty, which is why the load functions call it after a failure as well.
void FreeTypeFont::updateName()
{
    m_name = String();
    const FT_Face face = m_ftInterface->m_ftFace;
    if (!face || !face->family_name) return;
    m_name = String::fromUtf8(face->family_name);
    if (face->style_name) m_name += String(" ") + String::fromUtf8(face->style_name);
}

bool FreeTypeFont::load(const String& fileName)
{
    unload();
    // Preset to an error, so that a missing library, which skips the block below, is reported as a
    // failed load.
    FT_Error error = FT_Err_Cannot_Open_Resource;
    if (m_ftInterface->m_library)
    {
        // Kept in a local so that the pointer passed to FreeType stays valid through the call.
        const CharArray utf8 = fileName.toUtf8();
        error = FT_New_Face(m_ftInterface->m_library, utf8.ptr(), 0, &m_ftInterface->m_ftFace);
        if (error) m_ftInterface->m_ftFace = nullptr;
    }
    updateName();
    return !error;
}

bool FreeTypeFont::load(const Array<unsigned char>* fontData)
{
    unload();
    ZRF_ASSERT_RETURN_VALUE(fontData, false);
    // FT_New_Memory_Face does not copy the bytes it is given, so the font holds them itself and
    // the caller may release its array.
    m_ftInterface->m_fontData.assign(fontData->ptr(), fontData->size());
    return loadFromMemory();
}

// The lines are joined before decoding, so a break may fall anywhere, even inside a group of four
// characters. Null lines are skipped; no lines, or text that does not decode, leave the font
// empty.
bool FreeTypeFont::load(const char** fontDataLines, size_t lineCount)
{
    unload();
    ZRF_ASSERT_RETURN_VALUE(fontDataLines || lineCount == 0, false);
    std::string base64;
    for (size_t i = 0; i < lineCount; ++i)
    {
        if (fontDataLines[i]) base64 += fontDataLines[i];
    }
    const ref<Array<unsigned char>> decoded = Base64::decode(base64);
    if (decoded.isNull() || decoded->size() == 0) return false;
    m_ftInterface->m_fontData.assign(decoded->ptr(), decoded->size());
    return loadFromMemory();
}

// Expects m_fontData to be filled and no face to be open, which its callers ensure by calling
// unload() first. On failure the bytes are dropped again unless the array is shared.
bool FreeTypeFont::loadFromMemory()
{
    FT_Error error = FT_Err_Invalid_Argument;
    const Array<unsigned char>& data = m_ftInterface->m_fontData;
    if (m_ftInterface->m_library && data.size() > 0)
    {
        error = FT_New_Memory_Face(m_ftInterface->m_library, data.ptr(), static_cast<FT_Long>(data.size()), 0, &m_ftInterface->m_ftFace);
        if (error) m_ftInterface->m_ftFace = nullptr;
    }
    if (error && !m_ftInterface->m_fontData.isShared()) m_ftInterface->m_fontData.clear();
    updateName();
    return !error;
}

// Needs a loaded font. Glyphs already handed out stay as they are for whoever holds a reference;
// later requests are rasterised at the new size.
void FreeTypeFont::setSize(unsigned int pointSize)
{
    m_glyphCache.clear();
    ZRF_ASSERT_RETURN(!isEmpty());
    // FreeType takes the size in 1/64 point, and a width of 0 means the same as the height. 10
    // points become 640, which at 96 dpi is an em of 10 * 96 / 72 = 13.33 pixels.
    const FT_Error error = FT_Set_Char_Size(m_ftInterface->m_ftFace, 0, static_cast<FT_F26Dot6>(pointSize) * 64,
                                           m_ftInterface->m_horizontalResolution, m_ftInterface->m_verticalResolution);
    if (error) freeTypeFontLogger()->warning(String("FreeType cannot set the size %1 of font '%2'").arg(pointSize).arg(m_name));
}

// Returns to the empty state but keeps the library and the resolutions, so another font can be
// loaded afterwards. Calling it twice does no harm. The face is closed before the buffer it may
// read from is cleared.
void FreeTypeFont::unload()
{
    m_glyphCache.clear();
    m_name = String();
    if (m_ftInterface->m_ftFace) FT_Done_Face(m_ftInterface->m_ftFace);
    m_ftInterface->m_ftFace = nullptr;
    if (!m_ftInterface->m_fontData.isShared()) m_ftInterface->m_fontData.clear();
}

// Returns null for an empty font and for a glyph that cannot be loaded, is too large or cannot be
// rendered. A face has a single glyph slot, overwritten by the next FT_Load_Glyph, so what is
// needed is copied into the Glyph before anything else is loaded.
ref<Glyph> FreeTypeFont::getGlyph(wchar_t character)
{
    if (isEmpty()) return nullptr;
    const auto cached = m_glyphCache.find(character);
    if (cached != m_glyphCache.end()) return cached->second;

    const FT_Face face = m_ftInterface->m_ftFace;
    // Index 0 for a character that the font lacks; it is the font's missing-glyph shape, so such a
    // character still gives a glyph.
    const FT_UInt glyphIndex = FT_Get_Char_Index(face, static_cast<FT_ULong>(character));
    // No real glyph is more than a few ems on a side; a damaged font's (a wrong units-per-em, say) can
    // be thousands of pixels and would take seconds and hundreds of megabytes for a few characters.
    const unsigned int emPixels = face->size ? std::max<unsigned int>(face->size->metrics.x_ppem, face->size->metrics.y_ppem) : 0u;
    // An em of 13 pixels allows 16 * 13 + 2 = 210 a side. An em of 0 gives the limit 0, which
    // switches the check off.
    const long maxGlyphPixels = emPixels > 0 ? 16L * emPixels + 2 : 0;
    const auto oversized = [maxGlyphPixels](long width, long height) { return maxGlyphPixels > 0 && (width > maxGlyphPixels || height > maxGlyphPixels); };
    // Loading and rendering are separate steps, so that the outline's size can be checked before a
    // bitmap is allocated for it. Metrics are in 1/64 pixel, hence the shifts by 6.
    bool failed = FT_Load_Glyph(face, glyphIndex, FT_LOAD_DEFAULT) != 0;
    if (!failed && oversized(face->glyph->metrics.width >> 6, face->glyph->metrics.height >> 6))
    {
        freeTypeFontLogger()->warning(String("Font '%1': character %2 is too large to rasterise").arg(m_name).arg(static_cast<unsigned int>(character)));
        failed = true;
    }
    // The order matters: a refused glyph is not rendered, and the bitmap's size is read only after
    // rendering has succeeded.
    failed = failed || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0 ||
             oversized(static_cast<long>(face->glyph->bitmap.width), static_cast<long>(face->glyph->bitmap.rows));
    if (failed)
    {
        // Failures are cached as null, so a bad character is tried and reported once per size, not
        // on each use.
        m_glyphCache[character] = nullptr;
        return nullptr;
    }

    const FT_GlyphSlot slot = face->glyph;
    // What FreeType reports comes from the font file: disagreements are the file's, not ours.
    if (slot->advance.x != slot->metrics.horiAdvance)
    {
        freeTypeFontLogger()->warning(String("Font '%1': advance of character %2 differs from its metrics").arg(m_name).arg(static_cast<unsigned int>(character)));
    }

    ref<Glyph> glyph = new Glyph(character);
    // The shift rounds down for negative values too: a bearing of -100 is -1.56 pixels and becomes
    // -2.
    glyph->setHorizontalBearingX(static_cast<short>(slot->metrics.horiBearingX >> 6));
    glyph->setHorizontalBearingY(static_cast<short>(slot->metrics.horiBearingY >> 6));
    glyph->setHorizontalAdvance(static_cast<unsigned int>(slot->metrics.horiAdvance >> 6));

    ref<TextureImage> image = new TextureImage;
    if (slot->bitmap.width > 0 && slot->bitmap.rows > 0)
    {
        // Only reported: the image and the glyph's size below follow the bitmap, which holds the
        // real pixels.
        if (static_cast<int>(slot->metrics.width >> 6) != static_cast<int>(slot->bitmap.width) ||
            static_cast<int>(slot->metrics.height >> 6) != static_cast<int>(slot->bitmap.rows))
        {
            freeTypeFontLogger()->warning(String("Font '%1': bitmap of character %2 differs in size from its metrics").arg(m_name).arg(static_cast<unsigned int>(character)));
        }

        // Anything but 8-bit coverage (monochrome, LCD or colour bitmaps) is converted first.
        FT_Bitmap converted;
        // Initialised even when no conversion follows, because FT_Bitmap_Done below is called on
        // it in either case.
        FT_Bitmap_Init(&converted);
        const FT_Bitmap* bitmap = &slot->bitmap;
        unsigned int grayLevels = 256;
        if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        {
            if (FT_Bitmap_Convert(m_ftInterface->m_library, &slot->bitmap, &converted, 1) == 0 && converted.buffer)
            {
                bitmap = &converted;
                // Converted bitmaps may hold small level numbers instead of 0 to 255. A monochrome
                // one has two levels, 0 and 1.
                grayLevels = converted.num_grays > 1 ? converted.num_grays : 2;
            }
            else
            {
                // Without a usable bitmap the image stays empty, and the glyph becomes the
                // invisible square further down.
                bitmap = nullptr;
            }
        }
        if (bitmap && image->allocate(bitmap->width, bitmap->rows))
        {
            const unsigned int width = bitmap->width;
            const unsigned int rows = bitmap->rows;
            for (unsigned int y = 0; y < rows; ++y)
            {
                for (unsigned int x = 0; x < width; ++x)
                {
                    // Row 0 of the image is the bottom, while coverage rows count from the top.
                    // With 10 rows, y = 0 reads row 9.
                    unsigned int c = freeTypeCoverage(*bitmap, x, rows - 1 - y);
                    // Stretches the levels to the full range: with two levels 1 becomes 1 * 255 /
                    // 1 = 255, with four levels 2 becomes 2 * 255 / 3 = 170.
                    if (grayLevels != 256) c = c * 255 / (grayLevels - 1);
                    image->setPixel(x, y, Color4ub(255, 255, 255, static_cast<unsigned char>(c > 255 ? 255 : c)));
                }
            }
        }
        FT_Bitmap_Done(m_ftInterface->m_library, &converted);
    }

    if (image->width() > 0 && image->height() > 0)
    {
        glyph->setTextureImage(image.p());
        glyph->setWidth(image->width());
        glyph->setHeight(image->height());
    }
    else
    {
        // No ink (the space): an invisible square as wide as the advance.
        if (glyph->horizontalAdvance() == 0)
        {
            // A glyph without ink or advance would vanish, so it borrows the advance of glyph 0,
            // or 10 pixels if that cannot be loaded. This overwrites the face's slot, whose
            // metrics have been copied by now. Combining marks with ink do not come here and keep
            // their advance of 0.
            const bool loaded = FT_Load_Glyph(face, 0, FT_LOAD_DEFAULT) == 0;
            glyph->setHorizontalAdvance(loaded ? static_cast<unsigned int>(face->glyph->advance.x >> 6) : 10u);
        }
        if (glyph->horizontalAdvance() == 0)
        {
            freeTypeFontLogger()->warning(String("Font '%1': character %2 has no advance").arg(m_name).arg(static_cast<unsigned int>(character)));
            glyph->setHorizontalAdvance(10u);
        }
        // The square holds no ink: its pixels are capped at two ems a side, so that a damaged font's
        // huge advances cannot claim memory; the metrics keep the advance.
        const unsigned int side = glyph->horizontalAdvance();
        // At an em of 13 pixels an advance of 5000 gets a 26 by 26 image, while width and height
        // stay 5000. The inner maximum keeps the image at least one pixel wide when the em is 0.
        const unsigned int imageSide = std::min(side, std::max(2 * emPixels, 1u));
        ref<TextureImage> square = new TextureImage;
        if (square->allocate(imageSide, imageSide)) square->fill(Color4ub(0, 0, 0, 0));
        glyph->setTextureImage(square.p());
        glyph->setWidth(side);
        glyph->setHeight(side);
        glyph->setHorizontalBearingX(0);
        glyph->setHorizontalBearingY(0);
    }

    m_glyphCache[character] = glyph;
    return glyph;
}

// Gives the larger of the glyph's advance and the right edge of its ink, the latter shifted by the
// kerning with the next character. With advance 8, bearing 1, width 9 and kerning -1 the edge is
// 9, so the pen moves 9. A glyph that cannot be had moves it by 0.
unsigned int FreeTypeFont::advance(wchar_t character, wchar_t nextCharacter)
{
    int kerning = 0;
    const FT_Face face = m_ftInterface->m_ftFace;
    if (face && FT_HAS_KERNING(face))
    {
        FT_Vector delta;
        if (FT_Get_Kerning(face, FT_Get_Char_Index(face, static_cast<FT_ULong>(character)), FT_Get_Char_Index(face, static_cast<FT_ULong>(nextCharacter)),
                           FT_KERNING_DEFAULT, &delta) == 0)
        {
            kerning = static_cast<int>(delta.x >> 6);
        }
    }
    const ref<Glyph> glyph = getGlyph(character);
    getGlyph(nextCharacter); // rasterised and cached on the way
    if (glyph.isNull()) return 0;
    // Signed: a combining mark has no advance and its ink lies left of the pen (negative bearing), so its
    // ink edge is below zero; the pen then stays where it is, and never moves back.
    const long long advance = static_cast<long long>(glyph->horizontalAdvance());
    const long long inkEdge = static_cast<long long>(kerning) + glyph->horizontalBearingX() + static_cast<long long>(glyph->width());
    // The advance is never negative, so the maximum is not either; the upper bound keeps the value
    // from wrapping in the conversion.
    return static_cast<unsigned int>(std::min(std::max(advance, inkEdge), static_cast<long long>(UINT_MAX)));
}

// Starts a library of its own for the question, so no font object is needed. The three outputs are
// written only on success.
bool FreeTypeFont::version(int* major, int* minor, int* patch)
{
    ZRF_ASSERT_RETURN_VALUE(major, false);
    ZRF_ASSERT_RETURN_VALUE(minor, false);
    ZRF_ASSERT_RETURN_VALUE(patch, false);
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library)) return false;
    FT_Int ftMajor = 0, ftMinor = 0, ftPatch = 0;
    FT_Library_Version(library, &ftMajor, &ftMinor, &ftPatch);
    FT_Done_FreeType(library);
    *major = ftMajor;
    *minor = ftMinor;
    *patch = ftPatch;
    return true;
}

String FreeTypeFont::credit()
{
    int major = 0, minor = 0, patch = 0;
    // If the version cannot be read, the text still comes out complete, beginning "FreeType
    // 0.0.0".
    if (!version(&major, &minor, &patch)) major = minor = patch = 0;
    const String text("FreeType %1.%2.%3\n"
                      "Portions of this software are copyright %4 The FreeType Project\n"
                      "(www.freetype.org).\n"
                      "All rights reserved.");
    return text.arg(major, 0, L' ').arg(minor, 0, L' ').arg(patch, 0, L' ').arg(String("1996-2002, 2006"), 0, L' ');
}

} // namespace zrf
