/*
 * Decodes a glyph atlas compiled in as Base64 text and cuts single glyph images out of it on
 * request. The constructor picks one of two table sets and hands it to load(), which checks the
 * image size and copies the metric tables. getGlyph() builds a glyph from the atlas and those
 * tables when it is first asked for and keeps it in a cache, and advance() works from the glyph it
 * gets there. The atlas image doubles as the loaded flag, so without it getGlyph() gives null and
 * advance() gives 0.
 */
#include "LibRender/zrfFixedAtlasFont.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfBase64.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibRender/zrfFixedAtlasFontData.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace zrf {

FixedAtlasFont::FixedAtlasFont(FontSize size) : m_numGlyphs(0)
{
    bool loaded = false;
    if (size == STANDARD)
    {
        loaded = load(ZRF_FIXED_ATLAS_FONT_STANDARD_NAME, 256, ZRF_FIXED_ATLAS_FONT_STANDARD_HORIZONTAL_BEARINGS_X,
                      ZRF_FIXED_ATLAS_FONT_STANDARD_HORIZONTAL_BEARINGS_Y, ZRF_FIXED_ATLAS_FONT_STANDARD_HORIZONTAL_ADVANCES,
                      ZRF_FIXED_ATLAS_FONT_STANDARD_CHARACTER_WIDTHS, ZRF_FIXED_ATLAS_FONT_STANDARD_CHARACTER_HEIGHTS,
                      ZRF_FIXED_ATLAS_FONT_STANDARD_TEXTURE_IMAGE_WIDTH, ZRF_FIXED_ATLAS_FONT_STANDARD_TEXTURE_IMAGE_HEIGHT,
                      ZRF_FIXED_ATLAS_FONT_STANDARD_TEXTURE_IMAGE_LINE_COUNT, ZRF_FIXED_ATLAS_FONT_STANDARD_TEXTURE_IMAGE);
    }
    else if (size == LARGE)
    {
        loaded = load(ZRF_FIXED_ATLAS_FONT_LARGE_NAME, 256, ZRF_FIXED_ATLAS_FONT_LARGE_HORIZONTAL_BEARINGS_X,
                      ZRF_FIXED_ATLAS_FONT_LARGE_HORIZONTAL_BEARINGS_Y, ZRF_FIXED_ATLAS_FONT_LARGE_HORIZONTAL_ADVANCES,
                      ZRF_FIXED_ATLAS_FONT_LARGE_CHARACTER_WIDTHS, ZRF_FIXED_ATLAS_FONT_LARGE_CHARACTER_HEIGHTS,
                      ZRF_FIXED_ATLAS_FONT_LARGE_TEXTURE_IMAGE_WIDTH, ZRF_FIXED_ATLAS_FONT_LARGE_TEXTURE_IMAGE_HEIGHT,
                      ZRF_FIXED_ATLAS_FONT_LARGE_TEXTURE_IMAGE_LINE_COUNT, ZRF_FIXED_ATLAS_FONT_LARGE_TEXTURE_IMAGE);
    }
    else
    {
        ZRF_FAIL_MSG("Fixed Atlas Font size not supported");
    }
    // Construction completes even when loading fails. Callers find out through isEmpty(), and
    // glyph requests then give null.
    if (!loaded) unload();
}

FixedAtlasFont::~FixedAtlasFont()
{
    unload();
}

const String& FixedAtlasFont::name() const
{
    return m_name;
}

bool FixedAtlasFont::isEmpty()
{
    return m_textureImage.isNull();
}

bool FixedAtlasFont::load(const char* name, size_t numGlyphs, const short* horizontalBearingsX, const short* horizontalBearingsY,
                          const unsigned int* horizontalAdvances, const unsigned int* characterWidths, const unsigned int* characterHeights,
                          size_t textureImageWidth, size_t textureImageHeight, size_t numTextureImageDataBlockCount, const char** textureImageData)
{
    // These checks come before unload(), so a null table or a zero size leaves a font that was
    // loaded earlier as it was.
    ZRF_ASSERT_RETURN_VALUE(name, false);
    ZRF_ASSERT_RETURN_VALUE(numGlyphs > 0, false);
    ZRF_ASSERT_RETURN_VALUE(horizontalBearingsX, false);
    ZRF_ASSERT_RETURN_VALUE(horizontalBearingsY, false);
    ZRF_ASSERT_RETURN_VALUE(horizontalAdvances, false);
    ZRF_ASSERT_RETURN_VALUE(characterWidths, false);
    ZRF_ASSERT_RETURN_VALUE(characterHeights, false);
    ZRF_ASSERT_RETURN_VALUE(textureImageWidth > 0, false);
    ZRF_ASSERT_RETURN_VALUE(textureImageHeight > 0, false);
    ZRF_ASSERT_RETURN_VALUE(numTextureImageDataBlockCount > 0, false);
    ZRF_ASSERT_RETURN_VALUE(textureImageData, false);

    unload();
    ZRF_ASSERT(m_textureImage.isNull());

    // The first pass adds up the block lengths so that the joined text is reserved once. Null
    // blocks count as empty in both passes.
    size_t totalLength = 0;
    for (size_t i = 0; i < numTextureImageDataBlockCount; ++i)
    {
        if (textureImageData[i]) totalLength += std::strlen(textureImageData[i]);
    }
    std::string base64;
    base64.reserve(totalLength);
    for (size_t i = 0; i < numTextureImageDataBlockCount; ++i)
    {
        if (textureImageData[i]) base64 += textureImageData[i];
    }
    const ref<Array<unsigned char>> decoded = Base64::decode(base64);
    if (decoded.isNull() || decoded->size() == 0) return false;

    // The pixels are copied from the decoded bytes: anything but exactly width x height RGBA pixels
    // would be read past its end or leave pixels undefined.
    const size_t expectedBytes = textureImageWidth * textureImageHeight * 4;
    // Dividing the product back finds a multiplication that wrapped round, and the 32-bit limit
    // keeps the casts for setData() exact. A 4096 x 16 atlas, for example, must decode to 262144
    // bytes.
    if (textureImageWidth > 0xFFFFFFFFu || textureImageHeight > 0xFFFFFFFFu || expectedBytes / 4 / textureImageHeight != textureImageWidth ||
        decoded->size() != expectedBytes)
    {
        LogManager::instance()->logger("orv.zrf")->error(String("Atlas font image data has the wrong length"));
        return false;
    }

    m_name = String(name);
    if (m_name.isEmpty()) return false;

    m_numGlyphs = numGlyphs;
    // Each table must hold at least numGlyphs entries. They are copied, so getGlyph() does not
    // depend on the caller's arrays.
    m_horizontalBearingsX.assign(horizontalBearingsX, horizontalBearingsX + numGlyphs);
    m_horizontalBearingsY.assign(horizontalBearingsY, horizontalBearingsY + numGlyphs);
    m_horizontalAdvances.assign(horizontalAdvances, horizontalAdvances + numGlyphs);
    m_characterWidths.assign(characterWidths, characterWidths + numGlyphs);
    m_characterHeights.assign(characterHeights, characterHeights + numGlyphs);

    ref<TextureImage> image = new TextureImage;
    if (!image->setData(decoded->ptr(), static_cast<unsigned int>(textureImageWidth), static_cast<unsigned int>(textureImageHeight)))
    {
        unload();
        return false;
    }
    // Set last, because isEmpty() looks at nothing but this image: a load that stops earlier
    // leaves the font empty.
    m_textureImage = image;
    return true;
}

void FixedAtlasFont::unload()
{
    m_name = String();
    m_numGlyphs = 0;
    m_textureImage = nullptr;
    m_horizontalBearingsX.clear();
    m_horizontalBearingsY.clear();
    m_horizontalAdvances.clear();
    m_characterWidths.clear();
    m_characterHeights.clear();
}

ref<Glyph> FixedAtlasFont::getGlyph(wchar_t character)
{
    if (isEmpty()) return nullptr;

    const uint32_t code = static_cast<uint32_t>(character);
    // With 256 glyphs, code 65 keeps index 65 and code 0x20AC gets index 0. A negative wchar_t
    // turns into a large unsigned code and gets 0 as well.
    const uint64_t index = (code < m_numGlyphs) ? code : 0;

    // The key is the table index and not the character, so codes past the tables share the entry
    // of index 0.
    const auto cached = m_glyphCache.find(index);
    if (cached != m_glyphCache.end()) return cached->second;

    ref<Glyph> glyph = new Glyph(character);
    glyph->setHorizontalBearingX(m_horizontalBearingsX[index]);
    glyph->setHorizontalBearingY(m_horizontalBearingsY[index]);
    glyph->setHorizontalAdvance(m_horizontalAdvances[index]);

    // Cut the glyph out of its cell; sizes beyond the atlas are clipped to it.
    const unsigned int cellWidth = static_cast<unsigned int>(m_textureImage->width() / m_numGlyphs);
    // In a 4096 pixel wide atlas of 256 glyphs a cell is 16 pixels wide, and the cell of code 65
    // starts at x = 1040.
    const uint64_t cellX = index * cellWidth;
    const unsigned int width = m_characterWidths[index];
    const unsigned int height = m_characterHeights[index];
    ref<TextureImage> image = new TextureImage;
    if (width > 0 && height > 0 && image->allocate(width, height))
    {
        // Pixels that the clipped copy below does not reach stay fully transparent.
        image->fill(Color4ub(255, 255, 255, 0));
        for (unsigned int i = 0; i < height && i < m_textureImage->height(); ++i)
        {
            for (unsigned int j = 0; j < width && cellX + j < m_textureImage->width(); ++j)
            {
                image->setPixel(j, i, m_textureImage->pixel(static_cast<unsigned int>(cellX + j), i));
            }
        }
    }
    glyph->setTextureImage(image.p());
    // The size is read back from the image and not from the tables, so the two agree even when
    // nothing was allocated, as for a glyph of zero width.
    glyph->setWidth(image->width());
    glyph->setHeight(image->height());

    m_glyphCache[index] = glyph;
    return glyph;
}

unsigned int FixedAtlasFont::advance(wchar_t character, wchar_t /*nextCharacter*/)
{
    const ref<Glyph> glyph = getGlyph(character);
    if (glyph.isNull()) return 0;
    // Signed: a glyph whose ink lies left of the pen has an ink edge below zero; the pen then moves by the
    // advance alone, and never back.
    const long long advance = static_cast<long long>(glyph->horizontalAdvance());
    const long long inkEdge = static_cast<long long>(glyph->horizontalBearingX()) + static_cast<long long>(glyph->width());
    // With advance 8, bearing 1 and width 9 the pen moves 10 pixels. With advance 0, bearing -3
    // and width 2 the ink edge is -1 and the pen stays where it is.
    return static_cast<unsigned int>(std::min(std::max(advance, inkEdge), static_cast<long long>(UINT_MAX)));
}

} // namespace zrf
