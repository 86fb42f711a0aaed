/*
 * Checks overlay items in three ways: by the rectangle the layout gives them, by the pixels of a
 * rendered frame, and by the state of the framework object behind them. A render test adds an item
 * to a corner of the view, asks for its rectangle, draws a frame and looks at pixels inside and
 * beside it. Many of them first add a green scene, so that blending and uncovered places can be
 * told by colour. The remaining tests need no frame and look at setters that refuse or report bad
 * values. Expected positions follow from the view size of 256 and a margin of 3 pixels.
 */
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/Font.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/Overlay.h"
#include "OrvVisualization/OverlayCategoryLegend.h"
#include "OrvVisualization/OverlayImage.h"
#include "OrvVisualization/OverlayNavigationCube.h"
#include "OrvVisualization/OverlayTextBox.h"
#include "OrvVisualization/Overlay_p.h"
#include "OrvVisualization/View.h"
#include "OrvVisualization/VisualizationComponent.h"

#include "Support/TestQuadModel.h"
#include "Support/TestViewer.h"
#include "Support/ViewTestFixture.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/CoreComponent.h"
#include "OrvCore/Image.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/Instance.h"
#include "OrvCore/Str.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibRender/zrfOverlayCategoryLegend.h"
#include "LibRender/zrfOverlayNavigationCube.h"
#include "LibRender/zrfOverlayTextBox.h"

#include "Support/zrfImageCompare.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// The overlay items of the SDK drawn by a view into a 256 x 256 test viewer and read back (row 0
// at the bottom). Every case runs in a process of its own (see OrvCoreTestMain.cpp).

using orv::vis::test::TestQuadModel;
using orv::vis::test::SingleViewTest;
using orv::vis::test::TestViewer;

namespace {

const zrf::ImageCompare::Rgba OVERLAY_ITEMS_RED = {255, 0, 0, 255};
const zrf::ImageCompare::Rgba OVERLAY_ITEMS_GREEN = {0, 255, 0, 255};
const zrf::ImageCompare::Rgba OVERLAY_ITEMS_BLUE = {0, 0, 255, 255};
const zrf::ImageCompare::Rgba OVERLAY_ITEMS_WHITE = {255, 255, 255, 255};

// A 64 x 32 image of four quarters, rows bottom first: red bottom left, green bottom right, blue
// top left, white top right; alpha 255.
orv::PtrRef<orv::Image> overlayItemsQuarterImage()
{
    const unsigned int width = 64;
    const unsigned int height = 32;
    std::vector<unsigned char> rgba(width * height * 4);
    for (unsigned int y = 0; y < height; ++y)
    {
        for (unsigned int x = 0; x < width; ++x)
        {
            // Four different quarters make a flip, a mirroring or swapped axes visible, which an
            // image of one colour would not.
            const bool right = x >= width / 2;
            const bool top = y >= height / 2;
            const zrf::ImageCompare::Rgba& c = top ? (right ? OVERLAY_ITEMS_WHITE : OVERLAY_ITEMS_BLUE)
                                                   : (right ? OVERLAY_ITEMS_GREEN : OVERLAY_ITEMS_RED);
            // Rows follow each other without padding, four bytes per pixel. The first white pixel
            // (32, 16) starts at byte (16 * 64 + 32) * 4 = 4224.
            unsigned char* p = &rgba[(y * width + x) * 4];
            p[0] = c[0];
            p[1] = c[1];
            p[2] = c[2];
            p[3] = 255;
        }
    }
    orv::PtrRef<orv::Image> image = new orv::Image;
    image->setFromRgba(rgba.data(), width, height);
    return image;
}

class OverlayItemsRenderTest : public SingleViewTest
{
protected:
    OverlayItemsRenderTest() : SingleViewTest(256) {}

    // A green quad that fills the whole view: the scene the items are drawn over.
    void addGreenScene()
    {
        // Kept in a member, so the fixture holds a reference to the scene for the rest of the
        // test.
        m_scene = new TestQuadModel;
        m_scene->addQuad(-50, -50, 50, 50, 0, orv::Color3f(0, 1, 0));
        view->addModel(m_scene.get());
    }

    // The rectangle the overlay layout gives the item: x, y, width, height.
    std::vector<int> laidOut(orv::vis::OverlayItem* item)
    {
        // The item has to be in the overlay before this is called. The sizes are turned into int
        // so that the whole rectangle can be compared as one vector.
        zrf::Vector2<int> position;
        zrf::Vector2<unsigned int> size;
        view->overlay()->internal_private()->itemPosAndSize(item, &position, &size);
        return {position.x(), position.y(), static_cast<int>(size.x()), static_cast<int>(size.y())};
    }

    // Red, green and blue of the pixel within 3 of the colour (blending also writes the alpha).
    static ::testing::AssertionResult rgbNear(const zrf::TestImage& image, int x, int y, const zrf::ImageCompare::Rgba& color)
    {
        const unsigned char* p = image.pixel(x, y);
        // Stops at the first component that is off by more than 3, but reports the whole colour.
        // The slack takes up rounding: a half of 255 is 127.5 and may be stored as 127 or 128.
        for (int i = 0; i < 3; ++i)
        {
            if (std::abs(p[i] - color[i]) > 3)
            {
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is (" << int(p[0]) << ", " << int(p[1]) << ", "
                                                     << int(p[2]) << ")";
            }
        }
        return ::testing::AssertionSuccess();
    }

    // Pixels of the rectangle near the colour.
    static int countNear(const zrf::TestImage& image, const std::vector<int>& rect, const zrf::ImageCompare::Rgba& color)
    {
        int count = 0;
        // The far edges are excluded: a rectangle {3, 3, 200, 200} covers 3 to 202 on both axes.
        // Nothing is clamped here, so the rectangle must lie within the image.
        for (int y = rect[1]; y < rect[1] + rect[3]; ++y)
        {
            for (int x = rect[0]; x < rect[0] + rect[2]; ++x)
            {
                const unsigned char* p = image.pixel(x, y);
                // The tolerance of 8 is wider than in rgbNear, but still leaves out pixels where
                // the colour is clearly mixed with another.
                if (std::abs(p[0] - color[0]) <= 8 && std::abs(p[1] - color[1]) <= 8 && std::abs(p[2] - color[2]) <= 8) ++count;
            }
        }
        return count;
    }

private:
    orv::PtrRef<TestQuadModel> m_scene;
};

} // namespace

TEST_F(OverlayItemsRenderTest, CategoryLegendShowsItsColoursInItsRectangle)
{
    orv::PtrRef<orv::vis::OverlayCategoryLegend> legend = new orv::vis::OverlayCategoryLegend;
    legend->setTitle("Materials");
    legend->addCategory("Steel", orv::Color3f(1, 0, 0));
    legend->addCategory("Water", orv::Color3f(0, 0, 1));
    ASSERT_EQ(2u, legend->categoryCount());
    EXPECT_TRUE(legend->categoryText(1) == orv::Str("Water"));
    EXPECT_TRUE(legend->categoryColor(0) == orv::Color3f(1, 0, 0));
    view->overlay()->addItem(legend.get(), orv::vis::OverlayItem::BOTTOM_LEFT, orv::vis::OverlayItem::VERTICAL);

    const std::vector<int> rect = laidOut(legend.get());
    // The bottom left corner puts the item 3 pixels in from both edges.
    EXPECT_EQ(std::vector<int>({3, 3, 200, 200}), rect);
    const zrf::TestImage image = frame();
    // Just the presence of each category colour is checked, not its exact place, so a changed
    // arrangement inside the legend does not break the test.
    EXPECT_GT(countNear(image, rect, OVERLAY_ITEMS_RED), 20);
    EXPECT_GT(countNear(image, rect, OVERLAY_ITEMS_BLUE), 20);
    // A strip beside the legend as a control: it spans columns 210 to 249, while the legend ends
    // at column 202.
    EXPECT_EQ(0, countNear(image, {210, 3, 40, 200}, OVERLAY_ITEMS_RED));
}

TEST(OverlayCategoryLegendTest, TextColourAlsoColoursTheLinesAndUnknownTickPositionsAreIgnored)
{
    orv::PtrRef<orv::vis::OverlayCategoryLegend> legend = new orv::vis::OverlayCategoryLegend;
    // The line colour is read from the framework item, which is where the effect of setTextColor
    // on the lines can be seen.
    auto* zrfLegend = dynamic_cast<zrf::OverlayCategoryLegend*>(legend->internal_zrfOverlayItem());
    ASSERT_NE(nullptr, zrfLegend);
    EXPECT_EQ(200u, legend->width());
    EXPECT_EQ(10, legend->priority());

    // Three different components, so that swapped channels would be noticed.
    legend->setTextColor(orv::Color3f(0.25f, 0.5f, 0.75f));
    EXPECT_TRUE(legend->textColor() == orv::Color3f(0.25f, 0.5f, 0.75f));
    EXPECT_FLOAT_EQ(0.75f, zrfLegend->lineColor().b());
    EXPECT_FLOAT_EQ(0.25f, zrfLegend->lineColor().r());

    EXPECT_EQ(orv::vis::OverlayCategoryLegend::FOLLOW_LAYOUT, legend->tickMarksPosition());
    // Set to something other than the initial value first. A refused value can then be told from a
    // fall back to FOLLOW_LAYOUT.
    legend->setTickMarksPosition(orv::vis::OverlayCategoryLegend::LEFT);
    legend->setTickMarksPosition(static_cast<orv::vis::OverlayCategoryLegend::TickMarksPosition>(3));
    EXPECT_EQ(orv::vis::OverlayCategoryLegend::LEFT, legend->tickMarksPosition());
}

TEST(OverlayColorCheckTest, ColourOutsideTheRangeIsReported)
{
    // Failed checks are logged and execution goes on for the length of this scope, which the
    // expectations after the two calls rely on.
    zrf::Assert::ScopedFailedAction continueAfterAssert(zrf::Assert::CONTINUE);
    orv::PtrRef<orv::vis::Font> font = orv::vis::Font::createNormalFont();
    orv::PtrRef<orv::vis::OverlayTextBox> box = new orv::vis::OverlayTextBox(font.get());
    orv::PtrRef<orv::vis::OverlayCategoryLegend> legend = new orv::vis::OverlayCategoryLegend;
    zrf::LogCaptureScope logs;
    // One component above the range here and one below it in the next call, so both limits are
    // tried.
    box->setTextColor(orv::Color3f(1.5f, 0, 0));
    legend->addCategory("hot", orv::Color3f(0, -1, 0));
    // The colours' own constructor reports its range too; the items add their check.
    int itemChecks = 0;
    for (const zrf::String& message : logs.messages())
    {
        // The search text joins the failed condition with its message, which keeps other reports
        // about the same colour out of the count.
        if (message.toStdString().find("(color.isValid()) 'Invalid color specified. All components must be in the 0.0 to 1.0 range.'") !=
            std::string::npos)
            ++itemChecks;
    }
    EXPECT_EQ(2, itemChecks);
    // Execution went on: the colours are used unchanged.
    EXPECT_FLOAT_EQ(1.5f, box->textColor().r());
    EXPECT_EQ(1u, legend->categoryCount());
}

TEST_F(OverlayItemsRenderTest, ImageLandsInTheTopRightCornerTheRightWayUp)
{
    addGreenScene();
    orv::PtrRef<orv::Image> picture = overlayItemsQuarterImage();
    orv::PtrRef<orv::vis::OverlayImage> image = new orv::vis::OverlayImage(picture.get());
    EXPECT_EQ(picture.get(), image->image());
    EXPECT_EQ(64u, image->width());
    EXPECT_EQ(32u, image->height());
    view->overlay()->addItem(image.get(), orv::vis::OverlayItem::TOP_RIGHT, orv::vis::OverlayItem::VERTICAL);

    // x is 256 - 3 - 64 = 189 and y is 256 - 3 - 32 = 221.
    EXPECT_EQ(std::vector<int>({189, 221, 64, 32}), laidOut(image.get()));
    zrf::TestImage shot = frame();
    // These four are the outermost corner pixels: the last column is 189 + 63 = 252 and the top
    // row 221 + 31 = 252. Red, the first row of the image data, must come out at the low y.
    EXPECT_TRUE(zrf::ImageCompare::pixelNear(shot, 189, 221, OVERLAY_ITEMS_RED, 2));
    EXPECT_TRUE(zrf::ImageCompare::pixelNear(shot, 252, 221, OVERLAY_ITEMS_GREEN, 2));
    EXPECT_TRUE(zrf::ImageCompare::pixelNear(shot, 189, 252, OVERLAY_ITEMS_BLUE, 2));
    EXPECT_TRUE(zrf::ImageCompare::pixelNear(shot, 252, 252, OVERLAY_ITEMS_WHITE, 2));
    // The next three lie one pixel outside the left, lower and right edges. The scene's green
    // there shows that the image is not drawn too large or shifted.
    EXPECT_TRUE(zrf::ImageCompare::pixelNear(shot, 188, 230, OVERLAY_ITEMS_GREEN, 2));
    EXPECT_TRUE(zrf::ImageCompare::pixelNear(shot, 200, 220, OVERLAY_ITEMS_GREEN, 2));
    EXPECT_TRUE(zrf::ImageCompare::pixelNear(shot, 253, 240, OVERLAY_ITEMS_GREEN, 2));

    // Drawn at the size set, while width() and height() stay the image's.
    image->setSize(128, 64);
    EXPECT_EQ(64u, image->width());
    EXPECT_EQ(32u, image->height());
    // Still tied to the top right corner: x is 256 - 3 - 128 = 125 and y is 256 - 3 - 64 = 189.
    EXPECT_EQ(std::vector<int>({125, 189, 128, 64}), laidOut(image.get()));
    shot = frame();
    // Sampled one pixel in from the corners of the enlarged image, which covers 125 to 252 and 189
    // to 252.
    EXPECT_TRUE(zrf::ImageCompare::pixelNear(shot, 126, 190, OVERLAY_ITEMS_RED, 2));
    EXPECT_TRUE(zrf::ImageCompare::pixelNear(shot, 251, 190, OVERLAY_ITEMS_GREEN, 2));
    EXPECT_TRUE(zrf::ImageCompare::pixelNear(shot, 126, 251, OVERLAY_ITEMS_BLUE, 2));
    EXPECT_TRUE(zrf::ImageCompare::pixelNear(shot, 251, 251, OVERLAY_ITEMS_WHITE, 2));
}

TEST_F(OverlayItemsRenderTest, GlobalAlphaBlendsTheImageHalfOverTheScene)
{
    addGreenScene();
    orv::PtrRef<orv::Image> picture = overlayItemsQuarterImage();
    orv::PtrRef<orv::vis::OverlayImage> image = new orv::vis::OverlayImage(picture.get());
    EXPECT_EQ(orv::vis::OverlayImage::NO_BLENDING, image->blendingMode());
    EXPECT_FLOAT_EQ(1.0f, image->globalAlpha());
    image->setBlendingMode(orv::vis::OverlayImage::GLOBAL_ALPHA);
    image->setGlobalAlpha(0.5f);
    // A value the setter does not accept: the mode set before must stay, and so must the alpha.
    image->setBlendingMode(static_cast<orv::vis::OverlayImage::Blending>(5));
    EXPECT_EQ(orv::vis::OverlayImage::GLOBAL_ALPHA, image->blendingMode());
    EXPECT_FLOAT_EQ(0.5f, image->globalAlpha());
    view->overlay()->addItem(image.get(), orv::vis::OverlayItem::TOP_RIGHT, orv::vis::OverlayItem::VERTICAL);

    // The image covers rows 221 to 252 and changes colour at row 237, so row 225 below is in the
    // red quarter and row 248 in the blue one.
    const zrf::TestImage shot = frame();
    // Red over green at one half.
    EXPECT_TRUE(rgbNear(shot, 195, 225, {128, 128, 0, 255}));
    // Blue over green.
    EXPECT_TRUE(rgbNear(shot, 195, 248, {0, 128, 128, 255}));
}

TEST_F(OverlayItemsRenderTest, ImageWithoutAnImageDrawsNothingUntilItHasOne)
{
    addGreenScene();
    orv::PtrRef<orv::vis::OverlayImage> image = new orv::vis::OverlayImage;
    // Without an image there is no framework item, and the getters answer with fixed defaults
    // instead.
    EXPECT_EQ(nullptr, image->internal_zrfOverlayItem());
    EXPECT_EQ(nullptr, image->image());
    EXPECT_EQ(0u, image->width());
    EXPECT_EQ(0u, image->height());
    EXPECT_EQ(0, image->priority());
    EXPECT_FLOAT_EQ(1.0f, image->globalAlpha());
    EXPECT_EQ(orv::vis::OverlayImage::NO_BLENDING, image->blendingMode());

    zrf::LogCaptureScope logs;
    // There is nothing to store the priority in, so the value is dropped and 0 is still returned.
    image->setPriority(30);
    EXPECT_EQ(0, image->priority());
    view->overlay()->addItem(image.get(), orv::vis::OverlayItem::TOP_RIGHT, orv::vis::OverlayItem::VERTICAL);
    zrf::TestImage shot = frame();
    // Adding and drawing an item that has no framework item must pass without a failed check. The
    // pixel tested next lies about where the middle of a 64 x 32 image would be.
    EXPECT_FALSE(logs.capture()->containsMessage("ASSERT"));
    EXPECT_TRUE(zrf::ImageCompare::pixelNear(shot, 220, 236, OVERLAY_ITEMS_GREEN, 2));

    // Shown after an image is set and the overlay rebuilds.
    orv::PtrRef<orv::Image> picture = overlayItemsQuarterImage();
    image->setImage(picture.get());
    EXPECT_EQ(64u, image->width());
    view->overlay()->internal_private()->updateZrfOverlayItems();
    shot = frame();
    EXPECT_TRUE(zrf::ImageCompare::pixelNear(shot, 195, 225, OVERLAY_ITEMS_RED, 2));
    EXPECT_FALSE(logs.capture()->containsMessage("ASSERT"));
}

TEST(OverlayImageTest, SettersWithoutAnImageAreReportedAndDoNothing)
{
    zrf::Assert::ScopedFailedAction continueAfterAssert(zrf::Assert::CONTINUE);
    orv::PtrRef<orv::vis::OverlayImage> image = new orv::vis::OverlayImage;
    // Capturing starts after the empty image has been made, so the count below covers just the
    // three setters and the null constructor.
    zrf::LogCaptureScope logs;
    image->setSize(10, 10);
    image->setGlobalAlpha(0.5f);
    image->setBlendingMode(orv::vis::OverlayImage::TEXTURE_ALPHA);
    orv::PtrRef<orv::vis::OverlayImage> nullImage = new orv::vis::OverlayImage(nullptr);
    const std::vector<zrf::String> messages = logs.messages();
    // Fatal, because the messages are read by index below.
    ASSERT_EQ(4u, messages.size());
    // The messages come in the order of the calls: size, global alpha and blending mode, each
    // naming the missing framework item. The fourth is from the constructor that was given null.
    for (size_t i = 0; i < 3; ++i) EXPECT_NE(std::string::npos, messages[i].toStdString().find("m_pimpl->m_zrfOverlay.notNull()")) << i;
    EXPECT_NE(std::string::npos, messages[3].toStdString().find("An image must be specified (cannot be NULL)."));
    EXPECT_EQ(nullptr, nullImage->internal_zrfOverlayItem());
    EXPECT_FLOAT_EQ(1.0f, image->globalAlpha());
    EXPECT_EQ(orv::vis::OverlayImage::NO_BLENDING, image->blendingMode());

    // The base's forwards have no framework item to reach.
    image->setVisible(true);
    image->setAbsolutePosition(5, 6);
    EXPECT_FALSE(image->visible());
    EXPECT_EQ(0, image->absolutePositionX());
    EXPECT_EQ(0, image->absolutePositionY());
    // Still four: visibility and position are dropped silently, whereas the setters of the image
    // item itself report the missing item.
    EXPECT_EQ(4u, logs.capture()->count());
}

TEST_F(OverlayItemsRenderTest, TextBoxBackgroundOpacityBlendsWithTheScene)
{
    addGreenScene();
    orv::PtrRef<orv::vis::Font> font = orv::vis::Font::createNormalFont();
    orv::PtrRef<orv::vis::OverlayTextBox> box = new orv::vis::OverlayTextBox(font.get());
    EXPECT_EQ(200u, box->width());
    EXPECT_EQ(50u, box->height());
    EXPECT_EQ(12, box->priority());
    EXPECT_TRUE(box->drawBackground());
    EXPECT_TRUE(box->drawBorder());

    // The colour after the opacity makes the background opaque; the other order keeps it.
    box->setBackgroundOpacity(0.5f);
    box->setBackgroundColor(orv::Color3f(1, 0, 0));
    EXPECT_FLOAT_EQ(1.0f, box->backgroundOpacity());
    // Set again after the colour, which has just put the opacity back to 1. This order is the one
    // that gives a translucent box of a chosen colour.
    box->setBackgroundOpacity(0.5f);
    EXPECT_FLOAT_EQ(0.5f, box->backgroundOpacity());
    EXPECT_TRUE(box->backgroundColor() == orv::Color3f(1, 0, 0));

    box->setTextContentAlignment(orv::vis::OverlayTextBox::RIGHT);
    // A value the setter does not accept leaves RIGHT in place.
    box->setTextContentAlignment(static_cast<orv::vis::OverlayTextBox::TextBoxContentAlignment>(3));
    EXPECT_EQ(orv::vis::OverlayTextBox::RIGHT, box->textContentAlignment());
    view->overlay()->addItem(box.get(), orv::vis::OverlayItem::BOTTOM_LEFT, orv::vis::OverlayItem::VERTICAL);

    const zrf::TestImage shot = frame();
    // The box spans 3 to 202 across and 3 to 52 up, so this is its middle; no text was set that
    // could cover it. Red at one half over green gives (128, 128, 0). The second point, at x =
    // 220, is beside the box and shows the bare scene.
    EXPECT_TRUE(rgbNear(shot, 100, 28, {128, 128, 0, 255}));
    EXPECT_TRUE(zrf::ImageCompare::pixelNear(shot, 220, 28, OVERLAY_ITEMS_GREEN, 2));
}

TEST_F(OverlayItemsRenderTest, NavigationCubeSelectsTheFaceUnderThePoint)
{
    // Looking at the +X face.
    view->camera()->setFromLookAt(orv::Vec3d(10, 0, 0), orv::Vec3d(0, 0, 0), orv::Vec3d(0, 0, 1));
    orv::PtrRef<orv::vis::Font> font = orv::vis::Font::createNormalFont();
    orv::PtrRef<orv::vis::OverlayNavigationCube> cube = new orv::vis::OverlayNavigationCube(view->camera(), font.get());
    EXPECT_EQ(120u, cube->width());
    EXPECT_EQ(20, cube->priority());
    view->overlay()->addItem(cube.get(), orv::vis::OverlayItem::BOTTOM_RIGHT, orv::vis::OverlayItem::VERTICAL);
    const std::vector<int> rect = laidOut(cube.get());
    EXPECT_EQ(std::vector<int>({256 - 3 - 120, 3, 120, 120}), rect);
    frame();

    auto* zrfCube = dynamic_cast<zrf::OverlayNavigationCube*>(cube->internal_zrfOverlayItem());
    ASSERT_NE(nullptr, zrfCube);
    zrf::Vector3<double> faceDirection;
    zrf::Vector3<double> faceUp;
    // The expected vectors are taken from the framework's answer for this face rather than written
    // out, so the test holds whichever up vector the framework chooses for it.
    zrfCube->viewConfigurationFromNavCubeItem(zrf::OverlayNavigationCube::NCI_FACE_X_POS, &faceDirection, &faceUp);

    orv::Vec3d direction;
    orv::Vec3d up;
    // The middle of the 120 pixel cube, at (193, 63) in the view. With the camera on the +X axis,
    // that point shows the +X face.
    EXPECT_TRUE(cube->processSelection(rect[0] + 60, rect[1] + 60, *view, &direction, &up));
    EXPECT_DOUBLE_EQ(faceDirection.x(), direction.x());
    EXPECT_DOUBLE_EQ(faceDirection.y(), direction.y());
    EXPECT_DOUBLE_EQ(faceDirection.z(), direction.z());
    EXPECT_DOUBLE_EQ(faceUp.x(), up.x());
    EXPECT_DOUBLE_EQ(faceUp.y(), up.y());
    EXPECT_DOUBLE_EQ(faceUp.z(), up.z());

    // This point is far from the cube, which covers 133 to 252 across and 3 to 122 up. The earlier
    // hit must not stay in the output: on a miss the direction is overwritten with a huge value,
    // so callers have to look at the return value before using it.
    EXPECT_FALSE(cube->processSelection(40, 200, *view, &direction, &up));
    EXPECT_GT(direction.x(), 1e300);
}

TEST(OverlayNavigationCubeTest, EmptyFaceTextureIsRefusedWithAWarning)
{
    orv::PtrRef<orv::vis::View> view = new orv::vis::View;
    orv::PtrRef<orv::vis::Font> font = orv::vis::Font::createNormalFont();
    orv::PtrRef<orv::vis::OverlayNavigationCube> cube = new orv::vis::OverlayNavigationCube(view->camera(), font.get());
    zrf::LogCaptureScope logs;
    orv::PtrRef<orv::Image> empty = new orv::Image;
    // Two faces that differ in axis and sign, so that the face name in the message is shown to
    // follow the argument.
    cube->setFaceTexture(orv::vis::OverlayNavigationCube::POS_X, *empty);
    cube->setFaceTexture(orv::vis::OverlayNavigationCube::NEG_Z, *empty);
    // The lines carry the log level as well, while messages() gives the bare text; both are needed
    // for the checks below.
    const std::vector<zrf::String> lines = logs.lines();
    ASSERT_EQ(2u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].toStdString().find("warn"));
    EXPECT_TRUE(logs.messages()[0] == zrf::String("Trying to set an invalid texture on the PosX face of the Navigation Cube. Texture not loaded?"));
    EXPECT_TRUE(logs.messages()[1] == zrf::String("Trying to set an invalid texture on the NegZ face of the Navigation Cube. Texture not loaded?"));
}

TEST_F(OverlayItemsRenderTest, DebugBoxIsDrawnTranslucentInTheTopRightCorner)
{
    addGreenScene();
    view->overlay()->setShowDebugInfo(true);
    // The debug box is not an item the test has added, so it is reached through the overlay's
    // private part.
    orv::vis::OverlayPrivate* overlayPrivate = view->overlay()->internal_private();
    zrf::OverlayTextBox* box = overlayPrivate->debugTextBox();
    ASSERT_NE(nullptr, box);

    // The frame puts the view's debug text into the box: 325 pixels wide and taller than this view,
    // so that it covers all but the 3-pixel margins of the top right corner.
    const zrf::TestImage shot = frame();
    // Read after the frame, because drawing it is what gives the box its text and therefore its
    // size.
    const zrf::Vector2<unsigned int> size = box->sizeHint();
    EXPECT_EQ(325u, size.x());
    // Fatal, since the scan below takes for granted that the box reaches from the top margin to
    // the bottom of the view. In width, 325 is more than the 253 pixels left of the margin.
    ASSERT_GT(size.y(), 253u);
    // (0.2, 0.2, 1.0) at 0.7 over green where there is no text; the bare scene only in the margins.
    int translucent = 0;
    int bareScene = 0;
    // Columns and rows 0 to 252 are what remains of 256 once the 3 pixel margins at the right and
    // the top are taken off.
    for (int y = 0; y < 253; ++y)
    {
        for (int x = 0; x < 253; ++x)
        {
            // Red is 0.2 * 0.7 = 0.14, or 36 of 255. Green is 0.14 plus 0.3 from the scene, or
            // 112. Blue is 0.7, or 179.
            if (rgbNear(shot, x, y, {36, 112, 179, 255})) ++translucent;
            if (rgbNear(shot, x, y, OVERLAY_ITEMS_GREEN)) ++bareScene;
        }
    }
    // More than half of the 64009 pixels must have the plain background colour; the rest is left
    // for text.
    EXPECT_GT(translucent, 253 * 253 / 2);
    // A few glyph edge pixels may happen to come close to the green.
    EXPECT_LT(bareScene, 20);
    // One point in the right margin and one in the top margin, where the scene has to show
    // unblended.
    EXPECT_TRUE(rgbNear(shot, 254, 128, OVERLAY_ITEMS_GREEN));
    EXPECT_TRUE(rgbNear(shot, 128, 254, OVERLAY_ITEMS_GREEN));
}
