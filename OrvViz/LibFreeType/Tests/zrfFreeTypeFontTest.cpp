/*
 * Checks FreeTypeFont against the DejaVu fonts installed on the machine, first on its own and then
 * through the text drawers. The font tests load from a file, from memory and from base64, set a
 * size and look at metrics, bitmaps and cached pointers; a size has to follow a load, because
 * setSize() works on the open face. The drawing tests render into a window, read the pixels back
 * and compare the box around the ink with the font's metrics or with another spelling of the same
 * text.
 */
#include "LibCore/zrfAssert.h"
#include "LibCore/zrfBase64.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibFreeType/zrfFreeTypeFont.h"
#include "LibRender/zrfMatrixState.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfTextDrawer.h"
#include "LibRender/zrfTextDrawer3d.h"
#include "LibRender/Tests/Support/zrfGLTestFixture.h"
#include "LibRender/Tests/Support/zrfImageCompare.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace zrf;

namespace {

// Absolute paths: where these fonts are not installed, the loads fail and so do the tests that use
// them.
const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kDejaVuSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

// A file that cannot be opened gives an empty vector rather than an error, so callers check the
// size before they index into it.
std::vector<unsigned char> fileBytes(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Returns a value, so it cannot use ASSERT_TRUE, which needs a void function: a failed load is
// reported and the test runs on with an empty font.
ref<FreeTypeFont> dejaVuAt(unsigned int pointSize)
{
    ref<FreeTypeFont> font = new FreeTypeFont(96, 96);
    EXPECT_TRUE(font->load(String(kDejaVuSans)));
    font->setSize(pointSize);
    return font;
}

} // namespace

// The three ways to load must give the same font: the names have to agree, and for memory against
// file the glyph height and the pixels too.
TEST(FreeTypeFont, LoadsByFileNameFromMemoryAndFromBase64)
{
    ref<FreeTypeFont> byName = new FreeTypeFont(96, 96);
    EXPECT_TRUE(byName->isEmpty());
    ASSERT_TRUE(byName->load(String(kDejaVuSans)));
    EXPECT_FALSE(byName->isEmpty());
    EXPECT_EQ(String("DejaVu Sans Book"), byName->name());

    const std::vector<unsigned char> bytes = fileBytes(kDejaVuSans);
    ASSERT_FALSE(bytes.empty());
    ref<FreeTypeFont> fromMemory = new FreeTypeFont(96, 96);
    {
        ref<Array<unsigned char>> data = new Array<unsigned char>(bytes);
        ASSERT_TRUE(fromMemory->load(data.p()));
    } // the font keeps its own copy
    EXPECT_EQ(String("DejaVu Sans Book"), fromMemory->name());
    fromMemory->setSize(10);
    byName->setSize(10);
    // The array passed to load() has lost its reference here, and this is the first glyph taken
    // from the font. A face still reading the caller's memory would show up at this point.
    ASSERT_TRUE(fromMemory->getGlyph(L'A').notNull());
    EXPECT_EQ(byName->getGlyph(L'A')->height(), fromMemory->getGlyph(L'A')->height());
    EXPECT_TRUE(*byName->getGlyph(L'g')->textureImage() == *fromMemory->getGlyph(L'g')->textureImage());

    const std::string base64 = Base64::encode(bytes.data(), bytes.size());
    // The first line takes 1000 characters, which is 250 whole base64 groups of four; the second
    // takes the rest.
    const std::string first = base64.substr(0, 1000), second = base64.substr(1000);
    const char* lines[2] = {first.c_str(), second.c_str()};
    ref<FreeTypeFont> fromLines = new FreeTypeFont(96, 96);
    EXPECT_TRUE(fromLines->load(lines, 2));
    EXPECT_EQ(String("DejaVu Sans Book"), fromLines->name());
    const char* garbage[1] = {"not base64!"};
    // Loaded into a font that already holds a face, so the check after it shows that a failed load
    // drops the old font too.
    EXPECT_FALSE(fromLines->load(garbage, 1));
    EXPECT_TRUE(fromLines->isEmpty());
}

// Starts from a loaded font, so that the empty name and the null glyph prove that the failed load
// cleared the old state rather than that nothing was ever set.
TEST(FreeTypeFont, MissingOrBrokenFontLeavesItEmpty)
{
    ref<FreeTypeFont> font = new FreeTypeFont(96, 96);
    ASSERT_TRUE(font->load(String(kDejaVuSans)));
    EXPECT_FALSE(font->load(String("/nonexistent/font.ttf")));
    EXPECT_TRUE(font->isEmpty());
    EXPECT_EQ(String(""), font->name());
    EXPECT_TRUE(font->getGlyph(L'A').isNull());

    // The bytes not listed are zero. Unlike the missing file, this input reaches FreeType's parser
    // through the memory path.
    const unsigned char junk[64] = {0, 1, 0, 0, 0, 9};
    ref<Array<unsigned char>> data = new Array<unsigned char>(junk, sizeof(junk));
    EXPECT_FALSE(font->load(data.p()));
    EXPECT_TRUE(font->isEmpty());
    EXPECT_EQ(String(""), font->name());
}

TEST(FreeTypeFont, SizeSetsThePixelEmAndOldGlyphsKeepTheirBitmaps)
{
    ref<FreeTypeFont> font = dejaVuAt(10);
    // 10 points at 96 dpi: an em of 13.33 pixels; DejaVu's capitals are 0.73 em tall.
    const ref<Glyph> small = font->getGlyph(L'A');
    ASSERT_TRUE(small.notNull());
    // 13.33 * 0.73 is 9.73, so heights of 9 and 10 pass; the tolerance leaves room for hinting to
    // whole pixels.
    EXPECT_NEAR(13.33 * 0.73, small->height(), 1.0);
    // The same pointer, not just an equal glyph: the second request has to come from the cache.
    EXPECT_EQ(small.p(), font->getGlyph(L'A').p());
    const unsigned int smallHeight = small->height();
    const unsigned int smallImageHeight = small->textureImage()->height();

    font->setSize(20);
    const ref<Glyph> large = font->getGlyph(L'A');
    ASSERT_TRUE(large.notNull());
    // The reference in small keeps the old glyph alive, so its address cannot be reused and
    // different pointers do mean different glyphs.
    EXPECT_NE(small.p(), large.p());
    EXPECT_NEAR(26.67 * 0.73, large->height(), 1.0);
    EXPECT_EQ(smallHeight, small->height());
    EXPECT_EQ(smallImageHeight, small->textureImage()->height());

    // The bitmap is white with coverage in alpha, its top row at the top.
    const TextureImage* image = large->textureImage();
    bool ink = false;
    // Row height - 1 is the top of the image. The tip of the 'A' must leave at least one pixel
    // there with more than half coverage.
    for (unsigned int x = 0; x < image->width(); ++x) ink = ink || image->pixel(x, image->height() - 1).a() > 128;
    EXPECT_TRUE(ink);
    // Colour is white even in a corner without ink; only alpha carries the shape.
    EXPECT_EQ(255, image->pixel(0, 0).r());

    // Measuring the same text again rasterises nothing new.
    const Vec2ui extent = font->textExtent("Hello\nWorld");
    EXPECT_GT(extent.x(), 40u);
    // Measuring has already put 'H' in the cache. Holding the glyph across the second measurement
    // shows that the cache was not rebuilt in between.
    const ref<Glyph> h = font->getGlyph(L'H');
    EXPECT_EQ(extent, font->textExtent("Hello\nWorld"));
    EXPECT_EQ(h.p(), font->getGlyph(L'H').p());
}

TEST(FreeTypeFont, GlyphsOfAWrongUnitsPerEmAreRefusedNotRasterised)
{
    // DejaVu Sans with its 'head' table claiming 16 units per em instead of 2048: every outline is 128
    // times too large, over a thousand pixels at 10 points.
    std::vector<unsigned char> bytes = fileBytes(kDejaVuSans);
    ASSERT_GT(bytes.size(), 12u);
    // Font files store numbers with the high byte first, whatever the machine's own order.
    const auto be16 = [&bytes](size_t at) { return static_cast<unsigned int>(bytes[at] << 8 | bytes[at + 1]); };
    const auto be32 = [&bytes, &be16](size_t at) { return be16(at) << 16 | be16(at + 2); };
    bool patched = false;
    for (unsigned int table = 0; table < be16(4); ++table)
    {
        // The table directory starts after a 12-byte header and has 16 bytes per entry, so table 3
        // is at 12 + 48 = 60.
        const size_t entry = 12 + 16 * static_cast<size_t>(table);
        if (std::string(bytes.begin() + entry, bytes.begin() + entry + 4) != "head") continue;
        // An entry holds the table's file offset at byte 8, and unitsPerEm lies 18 bytes into
        // 'head'. The check below confirms the spot before it is overwritten.
        const size_t unitsPerEm = be32(entry + 8) + 18;
        ASSERT_EQ(2048u, be16(unitsPerEm));
        bytes[unitsPerEm] = 0;
        bytes[unitsPerEm + 1] = 16;
        patched = true;
    }
    ASSERT_TRUE(patched);

    LogCaptureScope capture("orv.zrf");
    ref<FreeTypeFont> font = new FreeTypeFont(96, 96);
    ref<Array<unsigned char>> data = new Array<unsigned char>(bytes);
    ASSERT_TRUE(font->load(data.p()));
    font->setSize(10);
    // The 'A' would be about 9.73 * 128 = 1245 pixels high, while the limit at an em of 13 pixels
    // is 16 * 13 + 2 = 210.
    EXPECT_TRUE(font->getGlyph(L'A').isNull());
    // Refused glyphs add nothing to the width, so measuring such a font gives 0 instead of
    // failing.
    EXPECT_EQ(0u, font->textExtent("AB").x());
    EXPECT_FALSE(capture.messages().empty());
}

// The space has no bitmap of its own, so this covers the branch of getGlyph() that builds a
// transparent square.
TEST(FreeTypeFont, SpaceIsAnInvisibleSquareOfItsAdvance)
{
    ref<FreeTypeFont> font = dejaVuAt(10);
    const ref<Glyph> space = font->getGlyph(L' ');
    ASSERT_TRUE(space.notNull());
    EXPECT_GT(space->horizontalAdvance(), 0u);
    EXPECT_EQ(space->horizontalAdvance(), space->width());
    EXPECT_EQ(space->horizontalAdvance(), space->height());
    EXPECT_EQ(0, space->horizontalBearingX());
    EXPECT_EQ(0, space->horizontalBearingY());
    const TextureImage* image = space->textureImage();
    // Holds because the advance of a normal space is far below the two-em cap on the square's
    // pixels, which is 26 at this size.
    ASSERT_EQ(space->width(), image->width());
    for (unsigned int y = 0; y < image->height(); ++y)
        for (unsigned int x = 0; x < image->width(); ++x) EXPECT_EQ(0, image->pixel(x, y).a());
}

TEST(FreeTypeFont, SecondFileReplacesTheFirst)
{
    ref<FreeTypeFont> font = dejaVuAt(12);
    const ref<Glyph> sansG = font->getGlyph(L'g');
    ASSERT_TRUE(font->load(String(kDejaVuSerif)));
    EXPECT_EQ(String("DejaVu Serif Book"), font->name());
    // The load opened a new face, which does not inherit the 12 points set on the first one.
    font->setSize(12);
    const ref<Glyph> serifG = font->getGlyph(L'g');
    ASSERT_TRUE(serifG.notNull());
    EXPECT_NE(sansG.p(), serifG.p());
    // Compares pixels as well, since two separate glyph objects could still carry the same
    // picture.
    EXPECT_FALSE(*sansG->textureImage() == *serifG->textureImage());
}

TEST(FreeTypeFont, VersionAndCredit)
{
    int major = 0, minor = 0, patch = 0;
    ASSERT_TRUE(FreeTypeFont::version(&major, &minor, &patch));
    const std::string credit = FreeTypeFont::credit().toStdString();
    const std::string firstLine = "FreeType " + std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    // Position 0 means that the text begins with this line, not merely that it contains it.
    EXPECT_EQ(0u, credit.find(firstLine + "\n"));
    // Debian 12 ships FreeType 2.12.1.
    EXPECT_EQ(0u, credit.find("FreeType 2.12.1"));
    EXPECT_NE(std::string::npos, credit.find("1996-2002, 2006"));
    // Three line breaks and, by the next check, no break after the last line: four lines in all.
    EXPECT_EQ(3, std::count(credit.begin(), credit.end(), '\n'));
    EXPECT_EQ(credit.size() - std::string("All rights reserved.").size(), credit.rfind("All rights reserved."));

    LogCaptureScope capture("orv.zrf");
    // Lets the program run on after a failed assertion, so that the calls with null pointers get
    // as far as returning false.
    Assert::ScopedFailedAction scope(Assert::CONTINUE);
    EXPECT_FALSE(FreeTypeFont::version(nullptr, &minor, &patch));
    EXPECT_FALSE(FreeTypeFont::version(&major, &minor, nullptr));
}

// Adds nothing to the fixture; it gives the drawing test its own suite name at the default window
// size.
class FreeTypeTextGL : public GLTestFixture
{
};

TEST_F(FreeTypeTextGL, DrawsThroughTheScreenTextDrawer)
{
    ref<FreeTypeFont> font = dejaVuAt(10);
    ref<TextDrawer> drawer = new TextDrawer(font.p());
    drawer->setTextColor(Color3f(1.0f, 1.0f, 1.0f));
    drawer->addText("Hg", Vector2<float>(20.0f, 40.0f));
    // Shader first: the software pass changes the context's program and capabilities, and nothing
    // here sets them back.
    for (bool software : {false, true})
    {
        SCOPED_TRACE(software ? "software" : "shader");
        if (software) ShaderProgram::useNoProgram(context()), overrideLegacyCapabilities();
        clearWindow(0.0f, 0.0f, 0.0f);
        drawer->render(context(), MatrixState(Vector2<int>(0, 0), Vector2<unsigned int>(m_width, m_height), Mat4d(), Mat4d()), software);
        const ImageCompare::Box ink = ImageCompare::differingBox(readBack(), {0, 0, 0, 255}, 40);
        // Has to stop the test when too little is drawn, because the edges of an empty box say
        // nothing about the text's place.
        ASSERT_GT(ink.pixelCount, 20);
        EXPECT_GE(ink.minX, 20);
        EXPECT_LT(ink.minY, 40); // the descender of 'g'
        // The baseline is at y = 40 and rows count upwards, so no ink may lie higher than the top
        // of the 'H', its vertical bearing above the baseline.
        EXPECT_LE(ink.maxY, 40 + font->getGlyph(L'H')->horizontalBearingY());
    }
}

// Wide enough for a line of text.
class FreeTypeLineGL : public GLTestFixture
{
protected:
    void SetUp() override
    {
        // The size is set before the base class's SetUp() runs, so that the setup already finds
        // it.
        m_width = 400;
        m_height = 64;
        GLTestFixture::SetUp();
    }
};

// A combining accent has no advance and its ink left of the pen: the pen stays put and the rest of the
// line follows. Precomposed and decomposed accents draw the same ink through both text drawers.
TEST_F(FreeTypeLineGL, DecomposedAccentsDrawLikePrecomposedOnes)
{
    ref<FreeTypeFont> font = dejaVuAt(14);
    const ref<Glyph> accent = font->getGlyph(wchar_t(0x0301));
    ASSERT_TRUE(accent.notNull());
    ASSERT_EQ(0u, accent->horizontalAdvance());
    // Left edge plus width is the right edge of the ink. Below zero, the whole accent lies left of
    // the pen, over the letter before it.
    ASSERT_LT(accent->horizontalBearingX() + static_cast<int>(accent->width()), 0);
    // A negative ink edge converted straight to unsigned would be a huge step: -2 would become
    // 4294967294. The expected 0 guards against that.
    EXPECT_EQ(0u, font->advance(wchar_t(0x0301), L' '));

    // Camera of window pixels for the drawer of scene texts: an up vector as long as the capital 'A'
    // is high draws one font pixel per window pixel.
    ref<Camera> camera = new Camera;
    camera->setViewport(0, 0, m_width, m_height);
    camera->setProjectionAsPixelExact2D();
    const Vector3<float> up(0.0f, static_cast<float>(font->getGlyph(L'A')->height()), 0.0f);

    // The second pair has letters after the accent, so a pen moved by the accent would shift the
    // right edge of the line.
    const struct
    {
        const wchar_t* precomposed;
        const wchar_t* decomposed;
    } texts[] = {{L"caf\u00e9", L"cafe\u0301"}, {L"caf\u00e9 au lait", L"cafe\u0301 au lait"}};
    // The software pipeline last: it overrides the capabilities for the rest of the test.
    for (int drawer = 0; drawer < 3; ++drawer)
    {
        const bool software = drawer == 2;
        SCOPED_TRACE(drawer == 0 ? "screen, shader" : drawer == 1 ? "scene, shader" : "screen, software");
        if (software) ShaderProgram::useNoProgram(context()), overrideLegacyCapabilities();
        for (const auto& text : texts)
        {
            SCOPED_TRACE(String(text.precomposed).toStdString());
            ImageCompare::Box ink[2];
            for (int form = 0; form < 2; ++form)
            {
                const String line(form == 0 ? text.precomposed : text.decomposed);
                clearWindow(0.0f, 0.0f, 0.0f);
                if (drawer == 1)
                {
                    // A new drawer for each spelling, so that the text of the pass before is not
                    // drawn along with it.
                    ref<TextDrawer3d> scene = new TextDrawer3d(font.p());
                    scene->setTextColor(Color3f(1.0f, 1.0f, 1.0f));
                    scene->addText(line, Vector3<float>(10.0f, 20.0f, 0.0f), Vector3<float>(1.0f, 0.0f, 0.0f), up);
                    scene->render(context(), MatrixState(*camera));
                }
                else
                {
                    ref<TextDrawer> screen = new TextDrawer(font.p());
                    screen->setTextColor(Color3f(1.0f, 1.0f, 1.0f));
                    screen->addText(line, Vector2<float>(10.0f, 20.0f));
                    screen->render(context(), MatrixState(Vector2<int>(0, 0), Vector2<unsigned int>(m_width, m_height), Mat4d(), Mat4d()),
                                   software);
                }
                ink[form] = ImageCompare::differingBox(readBack(), {0, 0, 0, 255}, 60);
                // Two empty boxes could agree on their edges and let the comparison below pass
                // without any text.
                ASSERT_FALSE(ink[form].isEmpty());
            }
            // Only the left and right edges are compared, as the pen's movement is horizontal; the
            // rows of the accent are not checked.
            EXPECT_EQ(ink[0].minX, ink[1].minX);
            EXPECT_EQ(ink[0].maxX, ink[1].maxX);
        }
    }
}
