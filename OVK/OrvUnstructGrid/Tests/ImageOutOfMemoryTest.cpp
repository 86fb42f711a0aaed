// Pictures made at a size from a file or the user with memory short for them, on the view that shows them: a
// part's texture made at the model's update, the logo overlay, the fixed-function road's enlarged copy of the logo
// made while a frame is drawn, and a picture saved at a size the user asks for. Each allocation of picture size is
// made to fail in turn, with memory back at once in some runs and out for the rest of the run in others, and with
// nothing made beforehand (the texture is made anew from its image): nothing reaches the caller, the reason is
// logged, the picture is drawn without what could not be made, and with memory back that shows too.

#include "GridPixelTestSupport.h"

#include "OrvUnstructGrid/FileSourceProperties_p.h"
#include "OrvUnstructGrid/PartSettings.h"
#include "OrvUnstructGrid/PartSettingsTexture.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/Image.h"
#include "OrvCore/ImageResources.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Vec3d.h"
#include "OrvVisualization/Overlay.h"
#include "OrvVisualization/OverlayImage.h"
#include "OrvVisualization/OverlayItem.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfPropertySet.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibCore/zrfVariant.h"
#include "LibUnstructDisplay/Tests/XQOOutOfMemoryTestSupport.h"
#include "LibUnstructGrid/Base/XQByteColor.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Base/XQString.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

using namespace gridpixeltest;
using orv::Vec3d;

namespace {

class ImageOutOfMemoryTest : public GridPixelTest
{
};

const GridPixelRoad IMAGE_ROADS[] = {GridPixelRoad::SHADERS, GridPixelRoad::FIXED_FUNCTION};

std::string roadName(GridPixelRoad road)
{
    return road == GridPixelRoad::SHADERS ? "shaders" : "fixed function";
}

// An opaque picture of one colour.
orv::PtrRef<orv::Image> imageOfColor(unsigned int width, unsigned int height, const GridPixelRgb& color)
{
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4, 255);
    for (size_t i = 0; i < rgba.size(); i += 4)
    {
        for (int channel = 0; channel < 3; ++channel) rgba[i + channel] = static_cast<unsigned char>(color[channel]);
    }
    orv::PtrRef<orv::Image> image = new orv::Image;
    image->setFromRgba(rgba.data(), width, height);
    return image;
}

// The pixels of the picture within 3 of the colour in every channel.
int pixelsOfColor(const zrf::TestImage& picture, const GridPixelRgb& color)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
    {
        for (int x = 0; x < picture.width(); ++x)
        {
            const uint8_t* p = picture.pixel(x, y);
            if (std::abs(p[0] - color[0]) <= 3 && std::abs(p[1] - color[1]) <= 3 && std::abs(p[2] - color[2]) <= 3) ++count;
        }
    }
    return count;
}

// Colours no fringe of the block's legend and no background is drawn in.
const GridPixelRgb LOGO_MAGENTA = {255, 0, 255};
const GridPixelRgb LOGO_PURPLE = {128, 0, 255};

} // namespace

// The block without fringes shows a green texture over its red material; its texture is made at the update from
// the image the part was given (a new one each run, so nothing of it is made beforehand). When there is no memory
// for the texture it is left out and the block is drawn red; the next update with memory back shows it green.
TEST_F(ImageOutOfMemoryTest, PartTextureIsLeftOutAndComesBackWithMemory)
{
    const GridPixelRgb red = {255, 0, 0};
    const GridPixelRgb green = {0, 255, 0};
    const unsigned int side = 256;
    for (GridPixelRoad road : IMAGE_ROADS)
    {
        SCOPED_TRACE(roadName(road));
        GridPixelScene scene(group(road), openGridPixelBlockFile().get());
        ASSERT_TRUE(scene.isValid());
        scene.shell().setVisible(false);
        orv::ug::PartSettings& block = scene.block();
        block.setFringesVisible(false);
        block.setColor(orv::Color3f(1.0f, 0.0f, 0.0f));
        orv::ug::PartSettingsTexture* texture = block.textureSettings();
        ASSERT_NE(nullptr, texture);
        texture->setModulate(false);
        const orv::PtrRef<orv::Image> picture = imageOfColor(side, side, green);
        const GridPixelPosition top = scene.pixelOf(Vec3d(5, 5, 2));

        texture->setImage(picture.get());
        ASSERT_TRUE(scene.update());
        ASSERT_TRUE(gridPixelNear(scene.render(), top, green));

        int leftOut = 0;
        const int failures = oomTest::FailEachAllocation(
            [&](oomTest::Round& round) {
                texture->setImage(picture.get());
                bool updated = false;
                const oomTest::Outcome outcome = round.Fail([&] { updated = scene.update(); });
                EXPECT_FALSE(outcome.escaped) << "out of memory reached the caller of the update";
                const zrf::TestImage shown = scene.render();
                ASSERT_EQ(GRID_PIXEL_SIZE, shown.width());
                const bool textured = gridPixelNear(shown, top, green);
                EXPECT_TRUE(textured || gridPixelNear(shown, top, red)) << gridPixelNear(shown, top, red).message();
                if (outcome.LoggedError("not enough memory for its texture, which is left out"))
                {
                    // The texture was what failed: the update went on without it.
                    EXPECT_TRUE(updated);
                    EXPECT_TRUE(gridPixelNear(shown, top, red)) << "the block is not drawn without its texture";
                    ++leftOut;
                }
                else if (outcome.failed && !round.MemoryStaysOut())
                {
                    EXPECT_FALSE(outcome.errors.empty()) << "an update short of memory logged nothing";
                }

                ASSERT_TRUE(scene.update()) << "the update with memory back";
                EXPECT_TRUE(gridPixelNear(scene.render(), top, green)) << "the texture does not come back with memory";
            },
            true, 1, static_cast<size_t>(side) * side * 4);
        EXPECT_GT(failures, 0);
        EXPECT_GT(leftOut, 0) << "no run left the texture out";
    }
}

// The logo overlay at the top right over the block: without memory for its picture it is left out, logged, also
// when it replaces a logo already shown, and the block is drawn; set again with memory back, it shows.
TEST_F(ImageOutOfMemoryTest, LogoIsLeftOutAndComesBackWithMemory)
{
    const unsigned int width = 64;
    const unsigned int height = 32;
    const orv::PtrRef<orv::Image> magenta = imageOfColor(width, height, LOGO_MAGENTA);
    const orv::PtrRef<orv::Image> purple = imageOfColor(width, height, LOGO_PURPLE);
    const int logoPixels = static_cast<int>(width * height);
    for (GridPixelRoad road : IMAGE_ROADS)
    {
        SCOPED_TRACE(roadName(road));
        GridPixelScene scene(group(road), openGridPixelBlockFile().get());
        ASSERT_TRUE(scene.isValid());
        scene.shell().setVisible(false);
        ASSERT_TRUE(scene.update());
        const GridPixelPosition top = scene.pixelOf(Vec3d(5, 5, 2));
        orv::vis::Overlay* overlay = scene.view().overlay();

        const int failures = oomTest::FailEachAllocation(
            [&](oomTest::Round& round) {
                // A new logo set as a view is set up from its case: its picture first, then its place.
                orv::PtrRef<orv::vis::OverlayImage> logo = new orv::vis::OverlayImage;
                const oomTest::Outcome first = round.Fail([&] { logo->setImage(magenta.get()); });
                EXPECT_FALSE(first.escaped);
                overlay->addItem(logo.get(), orv::vis::OverlayItem::TOP_RIGHT, orv::vis::OverlayItem::VERTICAL);
                const zrf::TestImage shown = scene.render();
                ASSERT_EQ(GRID_PIXEL_SIZE, shown.width());
                EXPECT_TRUE(gridPixelHasInk(shown, top)) << "the block is not drawn";
                if (first.failed)
                {
                    EXPECT_EQ(nullptr, logo->image());
                    EXPECT_EQ(0, pixelsOfColor(shown, LOGO_MAGENTA)) << "a logo without its picture is drawn";
                    if (!round.MemoryStaysOut()) EXPECT_TRUE(first.LoggedError("overlay image of 64 x 32 pixels"));
                    logo->setImage(magenta.get());
                    overlay->removeItem(logo.get());
                    overlay->addItem(logo.get(), orv::vis::OverlayItem::TOP_RIGHT, orv::vis::OverlayItem::VERTICAL);
                }
                EXPECT_EQ(logoPixels, pixelsOfColor(scene.render(), LOGO_MAGENTA)) << "the logo does not show with memory";

                // A logo shown given another picture it has no memory for shows nothing, not the former one.
                const oomTest::Outcome second = round.Fail([&] { logo->setImage(purple.get()); });
                EXPECT_FALSE(second.escaped);
                const zrf::TestImage replaced = scene.render();
                EXPECT_TRUE(gridPixelHasInk(replaced, top)) << "the block is not drawn";
                EXPECT_EQ(0, pixelsOfColor(replaced, LOGO_MAGENTA)) << "the former logo is still drawn";
                EXPECT_EQ(second.failed ? 0 : logoPixels, pixelsOfColor(replaced, LOGO_PURPLE));
                logo->setImage(purple.get());
                EXPECT_EQ(logoPixels, pixelsOfColor(scene.render(), LOGO_PURPLE)) << "the logo does not come back";
                overlay->removeItem(logo.get());
            },
            true, 1, static_cast<size_t>(width) * height * 4);
        EXPECT_GT(failures, 0);
    }
}

// The fixed-function road draws a logo whose sides are not powers of two from a copy enlarged to them, made at the
// first frame that draws it. Without memory for it the logo is left out of that frame and the rest drawn; the next
// frame with memory shows it.
TEST_F(ImageOutOfMemoryTest, LogoCopyOfTheFixedFunctionRoadIsLeftOutOfTheFrameWithoutMemory)
{
    const unsigned int width = 48;
    const unsigned int height = 24;
    const orv::PtrRef<orv::Image> magenta = imageOfColor(width, height, LOGO_MAGENTA);
    GridPixelScene scene(group(GridPixelRoad::FIXED_FUNCTION), openGridPixelBlockFile().get());
    ASSERT_TRUE(scene.isValid());
    scene.shell().setVisible(false);
    ASSERT_TRUE(scene.update());
    const GridPixelPosition top = scene.pixelOf(Vec3d(5, 5, 2));
    // The driver (in this process) compiles its code for each kind of drawing at the first frame that needs it: a
    // frame with a logo and one without are drawn first, so that only the view's own memory is made short.
    {
        orv::PtrRef<orv::vis::OverlayImage> logo = new orv::vis::OverlayImage(magenta.get());
        scene.view().overlay()->addItem(logo.get(), orv::vis::OverlayItem::TOP_RIGHT, orv::vis::OverlayItem::VERTICAL);
        scene.drawInViewer();
        scene.view().overlay()->removeItem(logo.get());
        scene.drawInViewer();
    }

    const int failures = oomTest::FailEachAllocation(
        [&](oomTest::Round& round) {
            // A new logo: its copy is made at the frame that first draws it.
            orv::PtrRef<orv::vis::OverlayImage> logo = new orv::vis::OverlayImage(magenta.get());
            scene.view().overlay()->addItem(logo.get(), orv::vis::OverlayItem::TOP_RIGHT, orv::vis::OverlayItem::VERTICAL);
            const oomTest::Outcome outcome = round.Fail([&] { scene.drawInViewer(); });
            EXPECT_FALSE(outcome.escaped) << "out of memory reached the caller of the frame";
            const zrf::TestImage frame = scene.readViewer();
            ASSERT_EQ(GRID_PIXEL_SIZE, frame.width());
            EXPECT_TRUE(gridPixelHasInk(frame, top)) << "the block is not drawn";
            if (outcome.failed)
            {
                EXPECT_EQ(0, pixelsOfColor(frame, LOGO_MAGENTA)) << "a logo without its copy is drawn";
                if (!round.MemoryStaysOut()) EXPECT_TRUE(outcome.LoggedError("not enough memory for an image of 64 x 32 pixels"));
            }
            scene.drawInViewer();
            EXPECT_EQ(static_cast<int>(width * height), pixelsOfColor(scene.readViewer(), LOGO_MAGENTA))
                << "the logo does not show in the next frame";
            scene.view().overlay()->removeItem(logo.get());
        },
        true, 1, 64 * 32 * 4);
    EXPECT_GT(failures, 0);
}

// A picture of the view at a size the user asks for, larger than the window: without memory for the picture read
// back, or for the copy handed over, the capture is refused, logged, and the image left empty; the view draws on,
// and with memory back the picture is made at the size asked for.
TEST_F(ImageOutOfMemoryTest, PictureAtTheUsersSizeIsRefusedWithoutMemoryAndTheViewDrawsOn)
{
    const unsigned int width = 640;
    const unsigned int height = 480;
    GridPixelScene scene(group(GridPixelRoad::SHADERS), openGridPixelBlockFile().get());
    ASSERT_TRUE(scene.isValid());
    ASSERT_TRUE(scene.update());
    const GridPixelPosition top = scene.pixelOf(Vec3d(5, 5, 2));
    // The driver compiles its code for drawing at that size at the first capture: one is made first.
    {
        orv::PtrRef<orv::Image> picture = new orv::Image;
        ASSERT_TRUE(scene.view().renderToImage(width, height, picture.get()));
    }

    const int failures = oomTest::FailEachAllocation(
        [&](oomTest::Round& round) {
            orv::PtrRef<orv::Image> picture = new orv::Image;
            bool made = false;
            const oomTest::Outcome outcome =
                round.Fail([&] { made = scene.view().renderToImage(width, height, picture.get()); });
            EXPECT_FALSE(outcome.escaped) << "out of memory reached the caller of the capture";
            if (outcome.failed)
            {
                EXPECT_FALSE(made) << "a capture without memory for its picture is reported made";
                EXPECT_EQ(0u, picture->width());
                if (!round.MemoryStaysOut())
                {
                    EXPECT_TRUE(outcome.LoggedError("not enough memory for an image of 640 x 480 pixels")) << round.Allocation();
                }
            }
            else
            {
                EXPECT_TRUE(made);
            }
            const zrf::TestImage shown = scene.render();
            ASSERT_EQ(GRID_PIXEL_SIZE, shown.width()) << "the view does not draw after the capture";
            EXPECT_TRUE(gridPixelHasInk(shown, top));

            ASSERT_TRUE(scene.view().renderToImage(width, height, picture.get())) << "the capture with memory back";
            EXPECT_EQ(width, picture->width());
            EXPECT_EQ(height, picture->height());
            std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
            picture->getAsRgba(rgba.data(), rgba.size());
            const unsigned char* centre = &rgba[(static_cast<size_t>(height / 2) * width + width / 2) * 4];
            EXPECT_FALSE(centre[0] == 255 && centre[1] == 255 && centre[2] == 255) << "the block is not in the picture";
        },
        true, 1, static_cast<size_t>(width) * height * 4);
    EXPECT_GE(failures, 2) << "the picture read back and the copy handed over are not both made to fail";
}

// A picture of a file that cannot be converted for drawing is left out alone with its reason, never handed on as
// an empty image: one without pixels, and one whose converted copy there is no memory for (each allocation of
// its size made to fail in turn). With memory, the same picture is handed on whole.
TEST(ImageConversionTest, APictureThatCannotBeConvertedIsLeftOutWithItsReason)
{
    zrf::Logger* logger = ZRF_LOGGER("orv.comp.UnstructGrid.xqfx");
    {
        XQRGBImage empty;
        empty.SetName(XQString(L"empty"));
        orv::PtrRef<orv::ImageResources> images = new orv::ImageResources;
        zrf::LogCaptureScope capture;
        EXPECT_FALSE(orv::ug::fileSourceAddImage(empty, images.get(), logger));
        EXPECT_EQ(nullptr, images->imageResource(orv::Str("empty")));
        ASSERT_EQ(1u, capture.messages().size());
        EXPECT_EQ("The image 'empty' is left out: it holds no pixels", capture.messages()[0].toStdString());
    }

    const int width = 64;
    const int height = 32;
    XQRGBImage logo;
    ASSERT_TRUE(logo.Alloc(width, height, false));
    logo.Fill(XQByteColor(200, 0, 200));
    logo.SetName(XQString(L"logo"));
    const size_t converted = static_cast<size_t>(width) * height * 4;
    const int failures = oomTest::FailEachAllocation(
        [&](oomTest::Round& round) {
            orv::PtrRef<orv::ImageResources> images = new orv::ImageResources;
            bool added = false;
            const oomTest::Outcome outcome = round.Fail([&] { added = orv::ug::fileSourceAddImage(logo, images.get(), logger); });
            EXPECT_FALSE(outcome.escaped);
            const orv::Image* image = images->imageResource(orv::Str("logo"));
            if (outcome.failed)
            {
                EXPECT_FALSE(added);
                EXPECT_EQ(nullptr, image) << "an image that could not be converted is handed on";
                if (!round.MemoryStaysOut())
                {
                    EXPECT_TRUE(outcome.LoggedError("the image 'logo' is left out: there is no memory for its 8192 bytes once converted"));
                }
                return;
            }
            EXPECT_TRUE(added);
            ASSERT_NE(nullptr, image);
            EXPECT_EQ(static_cast<unsigned int>(width), image->width());
            EXPECT_EQ(converted, image->byteCount());
            EXPECT_EQ(200, image->rawPointer()[0]);
        },
        true, 1, converted);
    EXPECT_GT(failures, 0);
}

// The sets a file's case reads are handed to the case with their values moved out of them (the reader's collection
// is its own and let go after): an array of many entries is converted once, not copied first.
TEST(FileSourcePropertiesTest, ASetIsHandedOverWithItsValuesMovedOutOfTheReadOne)
{
    std::vector<zrf::Variant> entries(100000, zrf::Variant(0.5));
    const zrf::ref<zrf::PropertySetCollection> read(new zrf::PropertySetCollection);
    const zrf::ref<zrf::PropertySet> set(new zrf::PropertySet("filled_contours"));
    set->setValue("level_values", zrf::Variant(std::move(entries)));
    read->addPropertySet(set.p());
    const zrf::PropertySet before(*set);

    const orv::PtrRef<orv::PropertySetCollection> handed(new orv::PropertySetCollection);
    orv::ug::fileSourceAddPropertySets(*read, handed.get());
    ASSERT_EQ(1u, handed->count());
    EXPECT_EQ(*orv::PropertyConvert::toPropertySet(before), *handed->propertySet(0));
    EXPECT_TRUE(set->isEmpty()) << "the read set's values were copied, not moved";
}
