/*
 * Draws text boxes and images into a test window and checks pixels read back from it, after two
 * tests that need no OpenGL context and only compare sizes and defaults. Most drawing tests run
 * the same steps twice, first through render() with shaders and then through renderSoftware() with
 * the fixed-function pipeline. That order matters, because the switch to legacy capabilities stays
 * in force for the rest of the test. Expected positions follow from the item's lower left corner
 * plus its size, with row 0 at the bottom of the window.
 */
#include "LibCore/zrfColor4ub.h"
#include "LibRender/zrfFixedAtlasFont.h"
#include "LibRender/zrfOverlayImage.h"
#include "LibRender/zrfOverlayTextBox.h"
#include "LibRender/zrfTextDrawer.h"
#include "LibRender/zrfShaderProgram.h"
#include "Support/zrfGLTestFixture.h"
#include "Support/zrfImageCompare.h"

#include <gtest/gtest.h>

using namespace zrf;

TEST(OverlayTextBox, DefaultsAndSizeToFitText)
{
    ref<FixedAtlasFont> font = new FixedAtlasFont(FixedAtlasFont::STANDARD);
    ref<OverlayTextBox> box = new OverlayTextBox(font.p());
    EXPECT_EQ(Vector2<unsigned int>(200, 50), box->sizeHint());
    EXPECT_EQ(box->sizeHint(), box->minimumSize());
    EXPECT_EQ(box->sizeHint(), box->maximumSize());
    EXPECT_EQ(12, box->priority());
    EXPECT_TRUE(box->drawBackground());
    EXPECT_TRUE(box->drawBorder());
    EXPECT_EQ(3.0f, box->borderWidth());
    EXPECT_EQ(OverlayTextBox::LEFT, box->contentAlignment());

    box->setText("Hello\nWorld");
    const Vec2ui extent = font->textExtent("Hello\nWorld");
    const unsigned int m = TextDrawer(font.p()).margin();
    // A fractional width shows the rounding: 2.6 counts as 3 whole pixels on each side, which
    // gives the 2 * 3 = 6 in the size expected below.
    box->setBorderWidth(2.6f);
    box->setSizeToFitText();
    EXPECT_EQ(Vector2<unsigned int>(extent.x() + 2 * m + 6, extent.y() + 2 * m + 6), box->sizeHint());
    box->setDrawBorder(false);
    box->setSizeToFitText();
    // Without the border its 6 pixels go, but the margin stays as long as the background is drawn.
    EXPECT_EQ(Vector2<unsigned int>(extent.x() + 2 * m, extent.y() + 2 * m), box->sizeHint());
    box->setDrawBackground(false);
    box->setSizeToFitText();
    // With neither border nor background there is no frame to keep clear of, so the box shrinks to
    // the bare text extent.
    EXPECT_EQ(Vector2<unsigned int>(extent.x(), extent.y()), box->sizeHint());
}

TEST(OverlayImage, DefaultsAndSizes)
{
    ref<TextureImage> image = new TextureImage;
    image->allocate(100, 50);
    ref<OverlayImage> overlay = new OverlayImage(image.p());
    EXPECT_EQ(15, overlay->priority());
    EXPECT_EQ(OverlayImage::NO_BLENDING, overlay->blending());
    EXPECT_EQ(1.0f, overlay->globalAlpha());
    EXPECT_EQ(Vector2<unsigned int>(100, 50), overlay->sizeHint());
    // A set size holds until the next image is set: setImage() below replaces 30 x 20 with the new
    // image's own 8 x 4.
    overlay->setSize(Vector2<unsigned int>(30, 20));
    EXPECT_EQ(Vector2<unsigned int>(30, 20), overlay->maximumSize());
    ref<TextureImage> other = new TextureImage;
    other->allocate(8, 4);
    overlay->setImage(other.p());
    EXPECT_EQ(Vector2<unsigned int>(8, 4), overlay->minimumSize());
}

class OverlayTextImageGL : public GLTestFixture
{
protected:
    // The window keeps no program of an earlier shader-path draw; the group then reports a desktop 1.1
    // context with the fixed-function pipeline only.
    void useFixedFunctionPipeline()
    {
        // A program left in use would process the vertices in place of the fixed-function
        // pipeline, so it is released before the legacy draw.
        ShaderProgram::useNoProgram(context());
        overrideLegacyCapabilities();
    }
    // Left half red, right half green, top row blue, all opaque.
    static ref<TextureImage> quadrantImage(unsigned int width, unsigned int height)
    {
        ref<TextureImage> image = new TextureImage;
        image->allocate(width, height);
        // The top row is tested first and so wins over both halves. In a 100 x 50 image row 49 is
        // blue, and below it columns 0 to 49 are red and 50 to 99 green.
        for (unsigned int y = 0; y < height; ++y)
            for (unsigned int x = 0; x < width; ++x)
                image->setPixel(x, y, y == height - 1 ? Color4ub(0, 0, 255, 255) : (x < width / 2 ? Color4ub(255, 0, 0, 255) : Color4ub(0, 255, 0, 255)));
        return image;
    }
};

TEST_F(OverlayTextImageGL, TextBoxDrawsBackgroundBorderAndTextWhereTheyBelong)
{
    ref<FixedAtlasFont> font = new FixedAtlasFont(FixedAtlasFont::STANDARD);
    for (bool software : {false, true})
    {
        SCOPED_TRACE(software ? "software" : "shader");
        if (software) useFixedFunctionPipeline();
        ref<OverlayTextBox> box = new OverlayTextBox(font.p());
        box->setText("Hi");
        box->setBackgroundColor(Color4f(0.0f, 0.0f, 1.0f, 1.0f));
        box->setBorderColor(Color3f(1.0f, 0.0f, 0.0f));
        clearWindow(0.0f, 0.0f, 0.0f);
        // The box covers columns 4 to 103 and rows 10 to 49, both ends included; the sample points
        // below are offsets from these edges.
        const Vector2<int> position(4, 10);
        const Vector2<unsigned int> size(100, 40);
        if (software) box->renderSoftware(context(), position, size, OverlayItem::BOTTOM_LEFT);
        else box->render(context(), position, size, OverlayItem::BOTTOM_LEFT);
        const TestImage image = readBack();

        // Border 3 wide along the edges, background inside, nothing outside the rectangle.
        EXPECT_TRUE(ImageCompare::pixelNear(image, 4 + 1, 30, {255, 0, 0, -1}, 2));
        // The right border takes columns 101 to 103, so 4 + 98 = 102 is its middle column, just as
        // 5 is the middle of columns 4 to 6 on the left.
        EXPECT_TRUE(ImageCompare::pixelNear(image, 4 + 98, 30, {255, 0, 0, -1}, 2));
        EXPECT_TRUE(ImageCompare::pixelNear(image, 60, 10 + 1, {255, 0, 0, -1}, 2));
        EXPECT_TRUE(ImageCompare::pixelNear(image, 60, 10 + 38, {255, 0, 0, -1}, 2));
        // Column 90 lies inside the border but well to the right of the short text, so only the
        // background can show there.
        EXPECT_TRUE(ImageCompare::pixelNear(image, 90, 30, {0, 0, 255, -1}, 2));
        EXPECT_TRUE(ImageCompare::pixelNear(image, 2, 30, {0, 0, 0, -1}, 0));
        EXPECT_TRUE(ImageCompare::pixelNear(image, 60, 52, {0, 0, 0, -1}, 0));

        // White text at the left inner edge (border 3 + margin 4), centred vertically.
        ImageCompare::Box ink;
        // The scan stays inside the border: columns 7 to 100 and rows 13 to 46.
        for (int y = 13; y < 47; ++y)
            for (int x = 7; x < 101; ++x)
            {
                const uint8_t* p = image.pixel(x, y);
                // Only the white text is strong in both red and green. The border lacks green and
                // the background lacks both, so faint edge pixels of the glyphs are the only text
                // pixels skipped.
                if (p[0] < 128 || p[1] < 128) continue;
                // The first text pixel sets all four bounds, so the result doesn't depend on the
                // values the box starts with.
                if (ink.pixelCount == 0) ink.minX = ink.maxX = x, ink.minY = ink.maxY = y;
                ink.minX = std::min(ink.minX, x), ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y), ink.maxY = std::max(ink.maxY, y);
                ++ink.pixelCount;
            }
        // Without any text pixel the bounds mean nothing, so the test stops here before it
        // compares them.
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_NEAR(4 + 3 + 4, ink.minX, 1);
        // The rectangle's middle row is 10 + 40 / 2 = 30. The tolerance of 3 leaves room for
        // glyphs that don't fill the full line height.
        EXPECT_NEAR(10 + 20, (ink.minY + ink.maxY + 1) / 2, 3);
    }
}

TEST_F(OverlayTextImageGL, FixedFunctionPathPadsToPowersOfTwoAndShowsTheWholeImage)
{
    useFixedFunctionPipeline();
    ref<OverlayImage> overlay = new OverlayImage(quadrantImage(100, 50).p());
    clearWindow(0.0f, 0.0f, 0.0f);
    // The rectangle has the image's own size, so image pixel (x, y) should land on window pixel
    // (10 + x, 20 + y).
    overlay->renderSoftware(context(), Vector2<int>(10, 20), Vector2<unsigned int>(100, 50), OverlayItem::BOTTOM_LEFT);
    const TestImage image = readBack();
    // Texture coordinates reach 100/128 = 50/64 = 0.78125: the image's corners land on the rectangle's.
    EXPECT_TRUE(ImageCompare::pixelNear(image, 10, 20, {255, 0, 0, -1}, 1));
    EXPECT_TRUE(ImageCompare::pixelNear(image, 109, 20, {0, 255, 0, -1}, 1));
    // Row 68 shows image row 48, the last one below the blue row, and row 69 shows row 49. A wrong
    // texture scale would move this edge.
    EXPECT_TRUE(ImageCompare::pixelNear(image, 109, 68, {0, 255, 0, -1}, 1));
    EXPECT_TRUE(ImageCompare::pixelNear(image, 109, 69, {0, 0, 255, -1}, 1));
    EXPECT_TRUE(ImageCompare::pixelNear(image, 10, 69, {0, 0, 255, -1}, 1));
    EXPECT_TRUE(ImageCompare::pixelNear(image, 110, 40, {0, 0, 0, -1}, 0));
}

TEST_F(OverlayTextImageGL, GlobalAlphaBlendsHalfOverTheSceneAfterASwitchFromNoBlending)
{
    for (bool software : {false, true})
    {
        SCOPED_TRACE(software ? "software" : "shader");
        if (software) useFixedFunctionPipeline();
        ref<TextureImage> red = new TextureImage;
        red->allocate(16, 16);
        red->fill(Color4ub(255, 0, 0, 255));
        ref<OverlayImage> overlay = new OverlayImage(red.p());
        // Clearing to blue before each draw keeps one blend from building on the result of the
        // last.
        const auto draw = [&]() {
            clearWindow(0.0f, 0.0f, 1.0f);
            if (software) overlay->renderSoftware(context(), Vector2<int>(8, 8), Vector2<unsigned int>(32, 32), OverlayItem::BOTTOM_LEFT);
            else overlay->render(context(), Vector2<int>(8, 8), Vector2<unsigned int>(32, 32), OverlayItem::BOTTOM_LEFT);
            return readBack();
        };
        EXPECT_TRUE(ImageCompare::pixelNear(draw(), 20, 20, {255, 0, 0, -1}, 1));

        overlay->setBlending(OverlayImage::GLOBAL_ALPHA);
        overlay->setGlobalAlpha(0.5f);
        // Half of red 255 over half of blue 255 gives 127.5 in both channels, hence 128 with a
        // tolerance of 2.
        TestImage blended = draw();
        EXPECT_TRUE(ImageCompare::pixelNear(blended, 20, 20, {128, 0, 128, -1}, 2));
        EXPECT_TRUE(ImageCompare::pixelNear(blended, 50, 50, {0, 0, 255, -1}, 0));

        overlay->setGlobalAlpha(0.25f);
        // A quarter of red is 63.75 and three quarters of the blue behind it are 191.25.
        EXPECT_TRUE(ImageCompare::pixelNear(draw(), 20, 20, {64, 0, 191, -1}, 2));
        // The global alpha is still 0.25 here, so a pure red result shows that it is ignored
        // without blending and that blending was switched off again.
        overlay->setBlending(OverlayImage::NO_BLENDING);
        EXPECT_TRUE(ImageCompare::pixelNear(draw(), 20, 20, {255, 0, 0, -1}, 1));
    }
}

// The group deletes every OpenGL object when its last context shuts down; the image's program and
// texture are made again in the context that draws it next, on both paths.
TEST_F(OverlayTextImageGL, DrawsTheSamePictureInTheNextContextAfterTheGroupCleanup)
{
    for (bool software : {false, true})
    {
        SCOPED_TRACE(software ? "software" : "shader");
        if (software) useFixedFunctionPipeline();
        ref<OverlayImage> overlay = new OverlayImage(quadrantImage(40, 30).p());
        const auto draw = [&]() {
            clearWindow(0.0f, 0.0f, 0.0f);
            if (software) overlay->renderSoftware(context(), Vector2<int>(8, 8), Vector2<unsigned int>(40, 30), OverlayItem::BOTTOM_LEFT);
            else overlay->render(context(), Vector2<int>(8, 8), Vector2<unsigned int>(40, 30), OverlayItem::BOTTOM_LEFT);
            return readBack();
        };
        const TestImage before = draw();
        EXPECT_TRUE(ImageCompare::pixelNear(before, 10, 10, {255, 0, 0, -1}, 1));
        // Errors are drained here so that the second check reports only those raised in the
        // replacement context.
        EXPECT_EQ(0u, drainGLErrors());

        ASSERT_TRUE(replaceContextAfterGroupCleanup());
        // The fixed-function path needs the legacy capabilities reported for the replacement
        // context as well.
        if (software) overrideLegacyCapabilities();
        const TestImage after = draw();
        EXPECT_EQ(0u, drainGLErrors());
        // With both limits at zero the two pictures must match exactly.
        EXPECT_TRUE(ImageCompare::imagesNear(before, after, 0, 0));
    }
}
