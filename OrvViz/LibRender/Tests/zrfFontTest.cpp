/*
 * Checks the bitmap font built from a fixed atlas: the metrics and pixels of its glyphs, how these
 * add up to the extent of a text, and what loading does with good and bad image data. Expected
 * extents follow from the tabulated rows, so a change to the metrics affects several tests at
 * once. Loading replaces whatever the font held before, and a refused load leaves it empty. The
 * last tests bind glyph textures in a real context and check how bitmaps are padded and mapped to
 * the quad.
 */
#include "LibCore/zrfAssert.h"
#include "LibCore/zrfBase64.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibRender/zrfFixedAtlasFont.h"
#include "LibRender/zrfGlyph.h"
#include "LibRender/zrfRenderStateTextureBindings.h"
#include "Support/zrfGLTestFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace zrf;

namespace {

// One expected table row, in the order in which the tests below fill it. The fields are signed
// because a bearing can be negative, as for 'A' with -1.
struct GlyphRow
{
    wchar_t code;
    int bearingX, bearingY, advance, width, height;
};

void expectGlyphRow(Font* font, const GlyphRow& row)
{
    const ref<Glyph> glyph = font->getGlyph(row.code);
    // A missing glyph ends this helper but not the calling test, which goes on with its next row.
    ASSERT_TRUE(glyph.notNull()) << int(row.code);
    EXPECT_EQ(row.bearingX, glyph->horizontalBearingX()) << int(row.code);
    EXPECT_EQ(row.bearingY, glyph->horizontalBearingY()) << int(row.code);
    EXPECT_EQ(unsigned(row.advance), glyph->horizontalAdvance()) << int(row.code);
    EXPECT_EQ(unsigned(row.width), glyph->width()) << int(row.code);
    EXPECT_EQ(unsigned(row.height), glyph->height()) << int(row.code);
    // The bitmap must have the size of the metrics as long as the glyph has not been bound as a
    // texture; binding may pad it.
    EXPECT_EQ(glyph->width(), glyph->textureImage()->width());
    EXPECT_EQ(glyph->height(), glyph->textureImage()->height());
}

// Ink means an alpha above zero in at least one pixel; the colour is not looked at.
bool hasInk(const Glyph& glyph)
{
    const TextureImage* image = glyph.textureImage();
    for (unsigned int y = 0; y < image->height(); ++y)
        for (unsigned int x = 0; x < image->width(); ++x)
            if (image->pixel(x, y).a() > 0) return true;
    return false;
}

// A font that has no glyph for 'x': measuring skips it.
class FontWithoutX : public Font
{
public:
    FontWithoutX() : m_atlas(new FixedAtlasFont(FixedAtlasFont::STANDARD)) {}
    const String& name() const override { return m_atlas->name(); }
    // Null stands for a missing glyph, and advance must answer 0 for the same character, or
    // measuring would leave a gap.
    ref<Glyph> getGlyph(wchar_t c) override { return c == L'x' ? nullptr : m_atlas->getGlyph(c); }
    unsigned int advance(wchar_t c, wchar_t n) override { return c == L'x' ? 0 : m_atlas->advance(c, n); }
    bool isEmpty() override { return m_atlas->isEmpty(); }

private:
    ref<FixedAtlasFont> m_atlas;
};

} // namespace

TEST(FixedAtlasFont, TellingRowsOfBothSizes)
{
    ref<FixedAtlasFont> standard = new FixedAtlasFont(FixedAtlasFont::STANDARD);
    ref<FixedAtlasFont> large = new FixedAtlasFont(FixedAtlasFont::LARGE);
    ASSERT_FALSE(standard->isEmpty());
    ASSERT_FALSE(large->isEmpty());
    EXPECT_EQ(String("Droid Sans Regular Standard"), standard->name());
    EXPECT_EQ(String("Droid Sans Regular Large"), large->name());

    for (const GlyphRow& row : {GlyphRow{0, 0, 0, 11, 11, 11}, GlyphRow{31, 0, 0, 11, 11, 11}, GlyphRow{127, 0, 0, 11, 11, 11},
                                GlyphRow{32, 0, 0, 3, 3, 3}, GlyphRow{160, 0, 0, 3, 3, 3}, GlyphRow{33, 0, 8, 3, 3, 8},
                                GlyphRow{65, -1, 8, 7, 9, 8}, GlyphRow{96, 2, 9, 6, 2, 2}, GlyphRow{103, 0, 6, 6, 6, 9},
                                GlyphRow{255, -1, 8, 6, 7, 11}})
    {
        expectGlyphRow(standard.p(), row);
    }
    for (const GlyphRow& row : {GlyphRow{0, 0, 0, 21, 21, 21}, GlyphRow{159, 0, 0, 21, 21, 21}, GlyphRow{32, 0, 0, 5, 5, 5},
                                GlyphRow{33, 2, 15, 6, 3, 15}, GlyphRow{65, -1, 15, 13, 15, 15}, GlyphRow{96, 4, 16, 12, 4, 3},
                                GlyphRow{103, 0, 12, 11, 11, 17}, GlyphRow{255, -1, 16, 11, 12, 21}})
    {
        expectGlyphRow(large.p(), row);
    }

    // Every printable code has ink; the blank codes have none.
    for (wchar_t c : {L'A', L'g', L'!', L'0', L'W', wchar_t(0xE9), wchar_t(0xAD)}) EXPECT_TRUE(hasInk(*standard->getGlyph(c))) << int(c);
    for (wchar_t c : {wchar_t(0), L' ', wchar_t(0xA0)}) EXPECT_FALSE(hasInk(*standard->getGlyph(c))) << int(c);

    // 'A' has an advance of 7, but its ink ends at -1 + 9 = 8, and the larger value is expected.
    // For '!' both are 3.
    EXPECT_EQ(8u, standard->advance(L'A', L'V'));
    EXPECT_EQ(3u, standard->advance(L'!', L'V'));
}

TEST(FixedAtlasFont, CodesBeyondTheTablesShareTheGlyphOfCodeZero)
{
    ref<FixedAtlasFont> font = new FixedAtlasFont(FixedAtlasFont::STANDARD);
    // The tables cover 256 codes, so 256 is the first one beyond them and gets the blank 11 x 11
    // glyph of code 0.
    const ref<Glyph> first = font->getGlyph(wchar_t(256));
    ASSERT_TRUE(first.notNull());
    EXPECT_EQ(11u, first->width());
    EXPECT_EQ(11u, first->height());
    EXPECT_FALSE(hasInk(*first));
    // Comparing pointers shows that one glyph object is handed out again, rather than an equal
    // copy being made per code or per call.
    EXPECT_EQ(first.p(), font->getGlyph(wchar_t(0x4E2D)).p());
    EXPECT_EQ(first.p(), font->getGlyph(wchar_t(0)).p());
    EXPECT_EQ(font->getGlyph(L'A').p(), font->getGlyph(L'A').p());
}

TEST(FixedAtlasFont, LineSpacingAndTextExtent)
{
    ref<FixedAtlasFont> standard = new FixedAtlasFont(FixedAtlasFont::STANDARD);
    ref<FixedAtlasFont> large = new FixedAtlasFont(FixedAtlasFont::LARGE);
    EXPECT_EQ(14.0f, standard->lineSpacing());
    EXPECT_EQ(26.0f, large->lineSpacing());

    EXPECT_EQ(12u, standard->textExtent("A").y());
    // The first line counts with the text height of 12 and each further line with the spacing of
    // 14, so two lines give 26 and three give 40.
    EXPECT_EQ(12u + 14u, standard->textExtent("A\nB").y());
    EXPECT_EQ(12u + 2 * 14u, standard->textExtent("A\nB\nC").y());
    EXPECT_EQ(21u, large->textExtent("A").y());
    EXPECT_EQ(21u + 26u, large->textExtent("A\nB").y());
    // A text of nothing but line breaks has no extent, not even the height of one line.
    for (const char* empty : {"", "\n", "\n\n"}) EXPECT_EQ(Vec2ui(0, 0), standard->textExtent(empty)) << empty;
    // Empty lines are skipped, so neither a doubled break nor one at the start or end adds height.
    EXPECT_EQ(standard->textExtent("A\nB"), standard->textExtent("A\n\nB"));
    EXPECT_EQ(standard->textExtent("A\nB"), standard->textExtent("\nA\nB\n"));

    // The last character counts with its ink edge, the others with their advance.
    EXPECT_EQ(8u, standard->textExtent("A").x());
    const ref<Glyph> g = standard->getGlyph(L'g');
    // 'A' contributes its advance of 8, then 'g' its bearing 0 plus its width 6, which makes 14.
    EXPECT_EQ(8u + g->horizontalBearingX() + g->width(), standard->textExtent("Ag").x());
    // The width is that of the widest line, wherever it stands.
    EXPECT_EQ(standard->textExtent("Ag").x(), standard->textExtent("A\nAg\nA").x());

    standard->setLineSpacingFactor(1.0f);
    // At a factor of 1 the spacing equals 8, the height of 'A' in the standard table.
    EXPECT_EQ(8.0f, standard->lineSpacing());
}

TEST(FixedAtlasFont, CharactersWithoutGlyphTakeNoRoom)
{
    ref<FontWithoutX> font = new FontWithoutX;
    ref<FixedAtlasFont> reference = new FixedAtlasFont(FixedAtlasFont::STANDARD);
    EXPECT_EQ(reference->textExtent("AB"), font->textExtent("AxB"));
    EXPECT_EQ(reference->textExtent("A"), font->textExtent("Ax"));
    // A character without a glyph adds no width, yet its line is not empty and keeps the height of
    // 12.
    EXPECT_EQ(Vec2ui(0, 12), font->textExtent("x"));
}

TEST(FixedAtlasFont, AGlyphWithInkLeftOfThePenNeverMovesItBack)
{
    // Glyph 1 a base two pixels wide, glyph 2 a mark with no advance drawn one pixel left of the pen.
    const short bearingsX[3] = {0, 0, -2};
    const short bearingsY[3] = {1, 1, 1};
    const unsigned int advances[3] = {2, 3, 0};
    const unsigned int widths[3] = {1, 2, 1};
    const unsigned int heights[3] = {1, 1, 1};
    // Three cells of 2 x 1 pixels with four bytes each, 24 bytes in all, matching the 6 x 1 atlas
    // passed to load.
    const std::vector<unsigned char> pixels(3 * 2 * 4, 255);
    const std::string base64 = Base64::encode(pixels.data(), pixels.size());
    // The array points into base64, so that string has to stay alive and unchanged until load has
    // returned.
    const char* lines[1] = {base64.c_str()};
    ref<FixedAtlasFont> font = new FixedAtlasFont(FixedAtlasFont::STANDARD);
    ASSERT_TRUE(font->load("Marks", 3, bearingsX, bearingsY, advances, widths, heights, 6, 1, 1, lines));
    EXPECT_EQ(0u, font->advance(wchar_t(2), wchar_t(1)));
    EXPECT_EQ(3u, font->advance(wchar_t(1), wchar_t(2)));
    // Code 0 ends the string and is not part of the text.
    const wchar_t marked[] = {1, 2, 1, 0};
    const wchar_t plain[] = {1, 1, 0};
    // The base advances by 3, the mark by 0, and the last base ends with its ink at 2: 3 + 0 + 2 =
    // 5, the same as without the mark.
    EXPECT_EQ(5u, font->textExtent(String(marked)).x());
    EXPECT_EQ(font->textExtent(String(plain)).x(), font->textExtent(String(marked)).x());
    // A mark at the end of a line does not narrow it.
    const wchar_t markLast[] = {1, 2, 0};
    // The mark's ink ends at 3 - 1 = 2, but the line keeps the 3 already reached.
    EXPECT_EQ(3u, font->textExtent(String(markLast)).x());
}

TEST(FixedAtlasFont, LoadRefusesImageDataOfTheWrongLength)
{
    LogCaptureScope capture("orv.zrf");
    const short bearings[2] = {0, 0};
    const unsigned int sizes[2] = {1, 1};
    ref<FixedAtlasFont> font = new FixedAtlasFont(FixedAtlasFont::STANDARD);
    // Two 1 x 1 cells: 8 bytes wanted.
    const unsigned char pixels[12] = {255, 255, 255, 255, 255, 255, 255, 0, 1, 2, 3, 4};
    // Two lengths below the wanted 8 and one above it, so surplus data is refused as well as
    // missing data.
    for (size_t byteCount : {size_t(4), size_t(7), size_t(12)})
    {
        const std::string base64 = Base64::encode(pixels, byteCount);
        const char* lines[1] = {base64.c_str()};
        EXPECT_FALSE(font->load("Tiny", 2, bearings, bearings, sizes, sizes, sizes, 2, 1, 1, lines)) << byteCount;
        // The font held the standard table before, so this shows that a refused load does not fall
        // back to the old glyphs.
        EXPECT_TRUE(font->isEmpty());
        EXPECT_TRUE(font->getGlyph(L'A').isNull());
    }
    const std::string base64 = Base64::encode(pixels, 8);
    const char* lines[1] = {base64.c_str()};
    // Earlier refusals must not keep the same font object from taking good data.
    EXPECT_TRUE(font->load("Tiny", 2, bearings, bearings, sizes, sizes, sizes, 2, 1, 1, lines));
    EXPECT_FALSE(font->isEmpty());
    EXPECT_EQ(String("Tiny"), font->name());
    font->unload();
    EXPECT_TRUE(font->isEmpty());
    EXPECT_EQ(String(""), font->name());
}

TEST(FixedAtlasFont, UnsupportedSizeIsReportedAndLeavesTheFontEmpty)
{
    LogCaptureScope capture("orv.zrf");
    // Has to be in place before the font is constructed, since the constructor raises the
    // assertion; CONTINUE lets the test run on to inspect the outcome.
    Assert::ScopedFailedAction scope(Assert::CONTINUE);
    ref<FixedAtlasFont> font = new FixedAtlasFont(static_cast<FixedAtlasFont::FontSize>(2));
    EXPECT_TRUE(font->isEmpty());
    bool reported = false;
    // Searches all captured messages, so others may be logged beside the expected one.
    for (const String& message : capture.messages()) reported = reported || message.toStdString().find("Fixed Atlas Font size not supported") != std::string::npos;
    EXPECT_TRUE(reported);
}

// Adds nothing to the base fixture; its name groups the texture tests into a suite of their own.
class GlyphTextureGL : public GLTestFixture
{
};

TEST_F(GlyphTextureGL, PaddedToPowersOfTwoOncePerPipeline)
{
    ref<Glyph> glyph = new Glyph(L'x');
    ref<TextureImage> image = new TextureImage;
    image->allocate(5, 9);
    image->fill(Color4ub(255, 255, 255, 200));
    glyph->setTextureImage(image.p());
    glyph->setWidth(5);
    glyph->setHeight(9);

    glyph->setupAndBindTexture(context(), false, false);
    // 5 and 9 are rounded up to the next powers of two, 8 and 16. The glyph's own width and height
    // stay, since they give the size of the quad.
    EXPECT_EQ(8u, glyph->textureImage()->width());
    EXPECT_EQ(16u, glyph->textureImage()->height());
    EXPECT_EQ(5u, glyph->width());
    EXPECT_EQ(9u, glyph->height());
    const Array<float>& coords = *glyph->textureCoordinates();
    ASSERT_EQ(8u, coords.size());
    // The coordinates stop where the real pixels end: 5 / 8 = 0.625 and 9 / 16 = 0.5625. With 1.0
    // the padding would be drawn too.
    EXPECT_FLOAT_EQ(0.625f, coords[4]);
    EXPECT_FLOAT_EQ(0.5625f, coords[5]);
    // Pixel (4, 8) is the last one of the original 5 x 9 image; its neighbours in both directions
    // are padding and must be transparent.
    EXPECT_EQ(200, glyph->textureImage()->pixel(4, 8).a());
    EXPECT_EQ(0, glyph->textureImage()->pixel(5, 8).a());
    EXPECT_EQ(0, glyph->textureImage()->pixel(4, 9).a());

    // The same pipeline reuses the padded image; a pipeline change pads the (already padded) image again.
    const TextureImage* padded = glyph->textureImage();
    glyph->setupAndBindTexture(context(), false, false);
    EXPECT_EQ(padded, glyph->textureImage());
    // The changed second argument selects the other pipeline. The size stays 8 x 16, as both sides
    // are powers of two already, but a new image is made.
    glyph->setupAndBindTexture(context(), true, false);
    EXPECT_NE(padded, glyph->textureImage());
    EXPECT_EQ(8u, glyph->textureImage()->width());
    EXPECT_EQ(200, glyph->textureImage()->pixel(4, 8).a());
    const TextureImage* paddedSoftware = glyph->textureImage();
    glyph->setupAndBindTexture(context(), true, false);
    EXPECT_EQ(paddedSoftware, glyph->textureImage());
}

TEST_F(GlyphTextureGL, BitmapSmallerThanTheMetricsIsStretchedOverTheQuad)
{
    // An invisible glyph whose pixels are capped below its advance.
    ref<Glyph> glyph = new Glyph(L' ');
    ref<TextureImage> image = new TextureImage;
    image->allocate(4, 4);
    image->fill(Color4ub(0, 0, 0, 0));
    glyph->setTextureImage(image.p());
    glyph->setWidth(3000);
    glyph->setHeight(3000);
    glyph->setupAndBindTexture(context(), false, false);
    // 4 is a power of two already, so no padding is added although the metrics are far larger.
    EXPECT_EQ(4u, glyph->textureImage()->width());
    EXPECT_EQ(4u, glyph->textureImage()->height());
    // Dividing the metrics by the image size would give 3000 / 4 = 750 and repeat or clamp the
    // bitmap; the coordinate stops at 1.0 instead.
    EXPECT_FLOAT_EQ(1.0f, (*glyph->textureCoordinates())[4]);
    EXPECT_EQ(3000u, glyph->width());
}
