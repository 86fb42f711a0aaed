#include "LibRender/zrfFixedAtlasFont.h"
#include "LibRender/zrfMatrixState.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfOverlayTextBox.h"
#include "LibRender/zrfTextDrawer.h"
#include "LibRender/zrfTextDrawingUtils.h"
#include "LibRender/zrfShaderProgram.h"
#include "Support/zrfGLTestFixture.h"
#include "Support/zrfRecordingGLTestFixture.h"
#include "zrfLegendTestFont.h"
#include "Support/zrfImageCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace zrf;

namespace {

const unsigned int kTdTestDepthTest = 0x0B71;  // GL_DEPTH_TEST
const unsigned int kTdTestDepthFunc = 0x0B74;  // GL_DEPTH_FUNC
const unsigned int kTdTestDepthMask = 0x0B72;  // GL_DEPTH_WRITEMASK
const unsigned int kTdTestBlend = 0x0BE2;      // GL_BLEND
const unsigned int kTdTestLess = 0x0201;       // GL_LESS

// Pixels whose colour is near the given colour.
ImageCompare::Box boxOfColor(const TestImage& image, const ImageCompare::Rgba& color, int tolerance)
{
    ImageCompare::Box box;
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            const uint8_t* p = image.pixel(x, y);
            if (std::abs(p[0] - color[0]) > tolerance || std::abs(p[1] - color[1]) > tolerance || std::abs(p[2] - color[2]) > tolerance) continue;
            if (box.pixelCount == 0) box.minX = box.maxX = x, box.minY = box.maxY = y;
            box.minX = std::min(box.minX, x), box.maxX = std::max(box.maxX, x);
            box.minY = std::min(box.minY, y), box.maxY = std::max(box.maxY, y);
            ++box.pixelCount;
        }
    }
    return box;
}

} // namespace

TEST(TextDrawer, PickTextIsStrictlyInsideTheBox)
{
    ref<FixedAtlasFont> font = new FixedAtlasFont(FixedAtlasFont::STANDARD);
    // "A": extent (8, 12), margins (4, 4): box from (10, 20) to (26, 40).
    const Vector3<float> position(10.0f, 20.0f, 0.0f);
    EXPECT_TRUE(TextDrawer::pickText(Vector3<float>(11.0f, 21.0f, 0.0f), "A", position, font.p()));
    EXPECT_TRUE(TextDrawer::pickText(Vector3<float>(25.5f, 39.5f, 0.0f), "A", position, font.p()));
    for (const Vector3<float>& edge : {Vector3<float>(10.0f, 30.0f, 0.0f), Vector3<float>(26.0f, 30.0f, 0.0f), Vector3<float>(15.0f, 20.0f, 0.0f),
                                       Vector3<float>(15.0f, 40.0f, 0.0f)})
    {
        EXPECT_FALSE(TextDrawer::pickText(edge, "A", position, font.p()));
    }
}

// A text from a file may be of any length: what a view measures and draws of it is cut at a line length and a
// line count no viewport can show, each cut marked, while texts a view can show stay as they are.
TEST(TextDrawer, TextsLongerThanAViewCanShowAreCut)
{
    using text_drawing::SHOWN_LINE_LENGTH;
    using text_drawing::SHOWN_LINES;
    const std::wstring longLine(SHOWN_LINE_LENGTH + 1, L'a');
    const std::wstring fullLine(SHOWN_LINE_LENGTH, L'b');
    std::wstring manyLines;
    for (size_t i = 0; i < SHOWN_LINES + 5; ++i) manyLines += L"x\n";
    std::wstring shownLines;
    for (size_t i = 0; i < SHOWN_LINES; ++i) shownLines += i + 1 < SHOWN_LINES ? L"x\n" : L"x...";
    struct Case
    {
        const char* name;
        std::wstring text;
        std::wstring shown;
    };
    const Case cases[] = {
        {"empty", L"", L""},
        {"short lines", L"Case 1\nstate 2\n", L"Case 1\nstate 2\n"},
        {"a line of the longest shown length", fullLine, fullLine},
        {"a longer line", longLine + L"\nnext", std::wstring(SHOWN_LINE_LENGTH, L'a') + L"...\nnext"},
        {"more lines than shown", manyLines, shownLines},
        // Its line's end would lie beyond all that a view can show: nothing after it is looked for.
        {"a line longer than all a view shows", std::wstring(SHOWN_LINES * SHOWN_LINE_LENGTH + 1, L'c') + L"\nnext",
         std::wstring(SHOWN_LINE_LENGTH, L'c') + L"..."},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(text_drawing::shownText(String(c.text)) == String(c.shown)) << c.name;
    }

    // What a viewport shows of a text that may run any way through it: the legible lines and characters its
    // diagonal holds, its first lines kept, one mark where a last line is cut and lines are left out.
    EXPECT_EQ(Vec2ui(47, 24), text_drawing::viewportCapacity(Vec2ui(128, 128)));
    EXPECT_EQ(Vec2ui(SHOWN_LINE_LENGTH, SHOWN_LINES), text_drawing::viewportCapacity(Vec2ui(16384, 16384)));
    std::wstring longLines;
    for (size_t i = 0; i < 64; ++i) longLines += std::wstring(4095, L'a') + L"\n";
    std::wstring viewportLines;
    for (size_t i = 0; i < 24; ++i) viewportLines += std::wstring(47, L'a') + (i + 1 < 24 ? L"...\n" : L"...");
    EXPECT_TRUE(text_drawing::shownText(String(longLines), Vec2ui(128, 128)) == String(viewportLines));
    EXPECT_TRUE(text_drawing::shownText(String(L"Part 1\nPart 2"), Vec2ui(128, 128)) == String(L"Part 1\nPart 2"));
    EXPECT_TRUE(text_drawing::shownText(String(std::wstring(5000, L'b') + L"\nnext"), Vec2ui(128, 128)) ==
                String(std::wstring(47, L'b') + L"...\nnext"));

    // A name of a million characters given to a text box: only the part shown is kept.
    ref<FixedAtlasFont> font = new FixedAtlasFont(FixedAtlasFont::STANDARD);
    ref<OverlayTextBox> box = new OverlayTextBox(font.p());
    box->setText(String(std::wstring(1u << 20, L'n')));
    EXPECT_EQ(SHOWN_LINE_LENGTH + 3, box->text().size());
}

TEST(TextDrawer, AlignmentOffsetsAndMargin)
{
    ref<FixedAtlasFont> font = new FixedAtlasFont(FixedAtlasFont::STANDARD);
    ref<TextDrawer> drawer = new TextDrawer(font.p());
    EXPECT_EQ(4u, drawer->margin());
    EXPECT_EQ(-9, drawer->calcTextVerticalAlignmentOffset(TextDrawer::VA_TOP));
    EXPECT_EQ(-4, drawer->calcTextVerticalAlignmentOffset(TextDrawer::VA_CENTER));
    EXPECT_EQ(0, drawer->calcTextVerticalAlignmentOffset(TextDrawer::VA_BASELINE));
    EXPECT_EQ(3, drawer->calcTextVerticalAlignmentOffset(TextDrawer::VA_BOTTOM));
    drawer->setDrawBackground(true);
    EXPECT_EQ(3, drawer->calcTextVerticalAlignmentOffset(TextDrawer::VA_TOP));

    const Vector2<float> extent(static_cast<float>(font->textExtent("AAAA\nA").x()), 26.0f);
    EXPECT_EQ(0.0f, drawer->calcTextHorizontalAlignmentOffset(TextDrawer::HA_LEFT, "A", extent));
    EXPECT_EQ(extent.x() - 8.0f, drawer->calcTextHorizontalAlignmentOffset(TextDrawer::HA_RIGHT, "A", extent));
    EXPECT_EQ(std::floor(0.5f * extent.x() - 4.0f), drawer->calcTextHorizontalAlignmentOffset(TextDrawer::HA_CENTER, "A", extent));
}

class TextDrawerGL : public GLTestFixture
{
protected:
    // The window keeps no program of an earlier shader-path draw; the group then reports a desktop 1.1
    // context with the fixed-function pipeline only.
    void useFixedFunctionPipeline()
    {
        ShaderProgram::useNoProgram(context());
        overrideLegacyCapabilities();
    }
    void SetUp() override
    {
        GLTestFixture::SetUp();
        m_font = new FixedAtlasFont(FixedAtlasFont::STANDARD);
    }
    MatrixState windowState() const { return MatrixState(Vector2<int>(0, 0), Vector2<unsigned int>(m_width, m_height), Mat4d(), Mat4d()); }
    TestImage draw(TextDrawer* drawer, bool software, float background)
    {
        clearWindow(background, background, background);
        drawer->render(context(), windowState(), software);
        return readBack();
    }
    ref<TextDrawer> whiteText(const char* text, const Vector2<float>& anchor)
    {
        ref<TextDrawer> drawer = new TextDrawer(m_font.p());
        drawer->setTextColor(Color3f(1.0f, 1.0f, 1.0f));
        drawer->addText(text, anchor);
        return drawer;
    }
    void expectDefaultDepthAndBlending()
    {
        OpenGLFunctions* gl = context()->functions();
        int depthFunc = 0;
        int depthMask = 0;
        gl->glGetIntegerv(kTdTestDepthFunc, &depthFunc);
        gl->glGetIntegerv(kTdTestDepthMask, &depthMask);
        EXPECT_TRUE(gl->glIsEnabled(kTdTestDepthTest));
        EXPECT_EQ(int(kTdTestLess), depthFunc);
        EXPECT_TRUE(depthMask);
        EXPECT_FALSE(gl->glIsEnabled(kTdTestBlend));
    }

    ref<FixedAtlasFont> m_font;
};

TEST_F(TextDrawerGL, BaselineTextInkStaysInsideItsGlyphBoxesOnBothPipelines)
{
    ref<TextDrawer> drawer = whiteText("Hg", Vector2<float>(20.0f, 20.0f));
    ref<Glyph> h = m_font->getGlyph(L'H');
    ref<Glyph> g = m_font->getGlyph(L'g');
    const int penG = 20 + static_cast<int>(m_font->advance(L'H', L'g'));
    const int minX = 20 + h->horizontalBearingX();
    const int maxX = penG + g->horizontalBearingX() + static_cast<int>(g->width()) - 1;
    const int minY = 20 + std::min(h->horizontalBearingY() - int(h->height()), g->horizontalBearingY() - int(g->height()));
    const int maxY = 20 + std::max<int>(h->horizontalBearingY(), g->horizontalBearingY()) - 1;

    const TestImage shader = draw(drawer.p(), false, 0.0f);
    expectDefaultDepthAndBlending();
    const ImageCompare::Box ink = ImageCompare::differingBox(shader, {0, 0, 0, 255}, 40);
    ASSERT_GT(ink.pixelCount, 20);
    EXPECT_GE(ink.minX, minX);
    EXPECT_LE(ink.maxX, maxX);
    EXPECT_GE(ink.minY, minY);
    EXPECT_LE(ink.maxY, maxY);
    // The 'g' reaches below the baseline, the 'H' stands on it.
    EXPECT_LT(ink.minY, 20);

    useFixedFunctionPipeline();
    const TestImage software = draw(drawer.p(), true, 0.0f);
    expectDefaultDepthAndBlending();
    EXPECT_TRUE(ImageCompare::imagesNear(software, shader, 24, 3));
}

TEST_F(TextDrawerGL, BackgroundAndBorderFollowTheBoxRules)
{
    for (bool software : {false, true})
    {
        SCOPED_TRACE(software ? "software" : "shader");
        if (software) useFixedFunctionPipeline();
        ref<TextDrawer> drawer = whiteText("A", Vector2<float>(30.0f, 30.0f));
        drawer->setDrawBackground(true);
        drawer->setBackgroundColor(Color3f(0.0f, 0.0f, 1.0f));
        drawer->setDrawBorder(true);
        drawer->setBorderColor(Color3f(1.0f, 0.0f, 0.0f));
        drawer->setBorderWidth(1.0f);
        const TestImage image = draw(drawer.p(), software, 0.0f);

        // Margin 4, extent (8, 12), border 1: the box spans (31, 31) to (47, 51); the border lines lie on
        // its edges' outer side (x 30 and 47, y 30 and 51), which on whole-pixel coordinates rasterise
        // to either neighbouring pixel column or row.
        const ImageCompare::Box box = boxOfColor(image, {0, 0, 255, 255}, 10);
        EXPECT_EQ(31, box.minX);
        EXPECT_NEAR(46, box.maxX, 1);
        EXPECT_EQ(31, box.minY);
        EXPECT_NEAR(50, box.maxY, 1);
        const ImageCompare::Box border = boxOfColor(image, {255, 0, 0, 255}, 10);
        EXPECT_NEAR(30, border.minX, 1);
        EXPECT_NEAR(47, border.maxX, 1);
        EXPECT_NEAR(30, border.minY, 1);
        EXPECT_NEAR(51, border.maxY, 1);
        EXPECT_GE(border.pixelCount, 2 * (16 + 20) - 4);
        // The text's ink sits inside the box, pad (margin + border) above and right of the anchor.
        const ImageCompare::Box ink = boxOfColor(image, {255, 255, 255, 255}, 60);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GE(ink.minX, 35 - 1);
        EXPECT_LE(ink.maxX, 46);
        EXPECT_GE(ink.minY, 35);
        EXPECT_LE(ink.maxY, 50);
        EXPECT_TRUE(ImageCompare::pixelNear(image, 20, 20, {0, 0, 0, -1}, 1));
    }
}

TEST_F(TextDrawerGL, BrightnessColouringChoosesBlackOrWhite)
{
    for (bool software : {false, true})
    {
        SCOPED_TRACE(software ? "software" : "shader");
        if (software) useFixedFunctionPipeline();
        ref<TextDrawer> drawer = whiteText("HH", Vector2<float>(20.0f, 20.0f));
        drawer->setTextColor(Color3f(1.0f, 0.0f, 0.0f));
        drawer->setUseTextColorBasedOnBackgroundBrightness(true);

        const TestImage overWhite = draw(drawer.p(), software, 1.0f);
        EXPECT_GE(boxOfColor(overWhite, {0, 0, 0, 255}, 60).pixelCount, 8);
        EXPECT_TRUE(boxOfColor(overWhite, {255, 0, 0, 255}, 60).isEmpty());

        const TestImage overBlack = draw(drawer.p(), software, 0.0f);
        EXPECT_GE(boxOfColor(overBlack, {255, 255, 255, 255}, 60).pixelCount, 8);
        EXPECT_TRUE(boxOfColor(overBlack, {255, 0, 0, 255}, 60).isEmpty());
    }
}

TEST_F(TextDrawerGL, OffsetToFitMovesTextLeftOfAnAnchorNearTheRightEdge)
{
    const Vector2<float> anchor(static_cast<float>(m_width - 10), 40.0f);
    ref<TextDrawer> drawer = whiteText("Hello", anchor);
    const ImageCompare::Box plain = ImageCompare::differingBox(draw(drawer.p(), false, 0.0f), {0, 0, 0, 255}, 40);
    ASSERT_FALSE(plain.isEmpty());
    EXPECT_GE(plain.minX, m_width - 10);

    drawer->setOffsetTextToFitInView(true);
    const ImageCompare::Box fitted = ImageCompare::differingBox(draw(drawer.p(), false, 0.0f), {0, 0, 0, 255}, 40);
    ASSERT_FALSE(fitted.isEmpty());
    EXPECT_LT(fitted.maxX, m_width - 10);
    EXPECT_GT(fitted.maxX - fitted.minX, 10);
}

TEST_F(TextDrawerGL, EmptyDrawerRestoresDefaultDepthAndBlending)
{
    ref<TextDrawer> drawer = new TextDrawer(m_font.p());
    drawer->setUseDepthBuffer(false);
    clearWindow(0.0f, 0.0f, 0.0f);
    drawer->render(context(), windowState(), false);
    expectDefaultDepthAndBlending();
}

TEST_F(TextDrawerGL, MultiLineRightAlignedLinesEndTogetherAndStackByLineSpacing)
{
    ref<TextDrawer> drawer = whiteText("AA\nA\nAAA", Vector2<float>(10.0f, 20.0f));
    drawer->setHorizontalAlignment(TextDrawer::HA_RIGHT);
    const TestImage image = draw(drawer.p(), false, 0.0f);
    // Three lines: the last on the baseline 20, the first two line spacings (28) higher.
    for (int line = 0; line < 3; ++line)
    {
        SCOPED_TRACE(line);
        ImageCompare::Box box;
        TestImage band(image.width(), 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < image.width(); ++x)
                std::copy(image.pixel(x, 20 + 14 * line + y), image.pixel(x, 20 + 14 * line + y) + 4, band.pixel(x, y));
        box = ImageCompare::differingBox(band, {0, 0, 0, 255}, 40);
        ASSERT_FALSE(box.isEmpty());
        EXPECT_EQ(10 + static_cast<int>(m_font->textExtent("AAA").x()) - 1, box.maxX);
    }
}

namespace {

std::wstring linesOf(size_t lines, size_t length)
{
    std::wstring text;
    for (size_t i = 0; i < lines; ++i)
    {
        if (i > 0) text += L'\n';
        text.append(length, static_cast<wchar_t>(L'a' + i % 26));
    }
    return text;
}

} // namespace

class TextDrawerCostGL : public RecordingGLTestFixture<FixedRecordingOpenGLFunctions>
{
};

// A text box with a long text from a file, laid out as a view's title: in its top-left corner, as large as its
// text and reaching far past the view, which the overlay's scissor box bounds. A repaint looks up and draws only
// the glyphs the view can show, whatever the text's length, with one draw for each shape of glyph, and does not
// measure the text again.
TEST_F(TextDrawerCostGL, TitleTextBoxDrawsOnlyWhatTheViewShows)
{
    struct Case
    {
        const char* name;
        std::wstring text;
    };
    const Case cases[] = {
        {"a name of 64 lines", linesOf(64, 4095)},
        {"a name of 2,049 lines", linesOf(2049, 12)},
    };
    ref<GlyphCountingTestFont> font = new GlyphCountingTestFont;
    const float lineSpacing = font->lineSpacing();
    // Glyphs advance 7 pixels; lines within two line spacings of the view count as shown.
    const int shownLines = static_cast<int>(m_height / lineSpacing) + 5;
    const int shownColumns = m_width / 7 + 2;
    for (const Case& c : cases)
    {
        ref<OverlayTextBox> box = new OverlayTextBox(font.p());
        box->setDrawBackground(false);
        box->setDrawBorder(false);
        box->setText(String(c.text));
        box->setSizeToFitText();
        const Vector2<unsigned int> size = box->sizeHint();
        ASSERT_GT(size.y(), static_cast<unsigned int>(m_height));
        const Vector2<int> position(4, m_height - 4 - static_cast<int>(size.y()));
        for (bool software : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (software ? " software" : " shader"));
            OpenGLFunctions* gl = context()->functions();
            gl->glScissor(0, 0, m_width, m_height);
            gl->glEnable(0x0C11); // GL_SCISSOR_TEST
            clearWindow(0.0f, 0.0f, 0.0f);
            for (int repaint = 0; repaint < 2; ++repaint)
            {
                m_recording->clearCalls();
                if (m_recording->m_fixed) m_recording->m_fixed->m_calls.clear();
                font->m_lookups = 0;
                if (software)
                    box->renderSoftware(context(), position, size, OverlayItem::TOP_LEFT);
                else
                    box->render(context(), position, size, OverlayItem::TOP_LEFT);
                // One draw for each shape of glyph shown (the lines are of 26 letters), not one for each glyph.
                const int draws = software ? m_recording->ffCount("glBegin") : m_recording->callCount("glDrawArrays");
                EXPECT_GT(draws, 0) << "repaint " << repaint;
                EXPECT_LE(draws, 26) << "repaint " << repaint;
                if (software)
                {
                    const int glyphsDrawn = m_recording->ffCount("glVertex3fv") / 6;
                    EXPECT_GT(glyphsDrawn, shownColumns / 2) << "repaint " << repaint;
                    EXPECT_LE(glyphsDrawn, shownLines * shownColumns) << "repaint " << repaint;
                    // A repaint measures nothing more than the glyphs it draws.
                    EXPECT_LE(font->m_lookups, static_cast<size_t>(glyphsDrawn) + 16) << "repaint " << repaint;
                }
                // A repaint measures nothing more than the glyphs the view can show.
                EXPECT_LE(font->m_lookups, static_cast<size_t>(shownLines * shownColumns) + 16) << "repaint " << repaint;
            }
            gl->glDisable(0x0C11);
            const TestImage image = readBack();
            // The text's first line shows at the top of the view.
            const ImageCompare::Box ink = ImageCompare::differingBox(image, {0, 0, 0, 255}, 40);
            ASSERT_FALSE(ink.isEmpty());
            EXPECT_GT(ink.maxY, m_height - 4 - static_cast<int>(lineSpacing) - 4);
        }
    }
}

// A text drawer with many lines anchored below the viewport: its lines below are neither looked up nor drawn.
TEST_F(TextDrawerCostGL, LinesBelowTheViewportAreNotLaidOut)
{
    ref<GlyphCountingTestFont> font = new GlyphCountingTestFont;
    ref<TextDrawer> drawer = new TextDrawer(font.p());
    drawer->addText(String(linesOf(2049, 3)), Vector2<float>(10.0f, -2000.0f * font->lineSpacing()));
    const MatrixState state(Vector2<int>(0, 0), Vector2<unsigned int>(m_width, m_height), Mat4d(), Mat4d());
    font->m_lookups = 0;
    drawer->render(context(), state, false);
    const int shownLines = static_cast<int>(m_height / font->lineSpacing()) + 5;
    EXPECT_GT(m_recording->callCount("glDrawArrays"), 0);
    EXPECT_LE(m_recording->callCount("glDrawArrays"), 3 * shownLines);
    EXPECT_LE(font->m_lookups, static_cast<size_t>(3 * shownLines) + 16);
}

// A text box wholly outside the view (the overlay's scissor box) draws nothing and leaves the state a drawn one
// leaves: depth test on with LESS and writes on, blending off.
TEST_F(TextDrawerGL, TextBoxOutsideTheViewLeavesTheDefaultState)
{
    ref<OverlayTextBox> box = new OverlayTextBox(m_font.p());
    box->setText("Title");
    box->setSizeToFitText();
    OpenGLFunctions* gl = context()->functions();
    gl->glScissor(0, 0, m_width, m_height);
    gl->glEnable(0x0C11); // GL_SCISSOR_TEST
    clearWindow(0.0f, 0.0f, 0.0f);
    box->render(context(), Vector2<int>(m_width + 10, 0), box->sizeHint(), OverlayItem::TOP_LEFT);
    gl->glDisable(0x0C11);
    expectDefaultDepthAndBlending();
    EXPECT_TRUE(ImageCompare::differingBox(readBack(), {0, 0, 0, 255}, 40).isEmpty());
}
