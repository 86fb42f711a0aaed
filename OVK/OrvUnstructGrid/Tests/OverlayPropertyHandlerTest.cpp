// The overlay-image property handler: exact texts of corners, directions and blending, the image looked up by
// name, the size from both scales, keys that need an image skipped on an item without one, and the build's
// copies of the image under their own names.

#include "OrvUnstructGrid/OverlayImagePropertyHandler.h"

#include "UgObjectTestSupport.h"
#include "UgPeakBytes.h"

#include "OrvCore/Image.h"
#include "OrvCore/ImageResources.h"
#include "OrvCore/PropertySet.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvCore/Variant.h"
#include "OrvVisualization/OverlayImage.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfVector2.h"
#include "LibRender/zrfOverlayImage.h"
#include "LibRender/zrfOverlayItem.h"
#include "LibCore/zrfTextureImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using orv::ImageResources;
using orv::PropertySet;
using orv::PtrRef;
using orv::Str;
using orv::Variant;
using orv::vis::OverlayImage;
using orv::vis::OverlayItem;
using namespace orv::ug;

namespace {

// An opaque grey image of the size.
PtrRef<orv::Image> overlayHandlerTestImage(unsigned int width, unsigned int height)
{
    // The cast comes first so the whole product is computed in size_t. A 201 x 101 image takes 201
    // * 101 * 4 = 81204 bytes.
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4, 128);
    PtrRef<orv::Image> image = new orv::Image;
    image->setFromRgba(pixels.data(), width, height);
    return image;
}

// The apply tests make their sets here, so they share one class name, the same one the build test
// gives the sets it has filled.
PtrRef<PropertySet> overlayHandlerTestSet(const UgTestValues& values)
{
    return ugTestSet("overlay_image", values);
}

// The size the item draws its image at.
std::pair<unsigned int, unsigned int> overlayHandlerTestSize(OverlayImage& item)
{
    // An item without a framework object reports 0 x 0, which matches none of the expected sizes,
    // so a comparison fails instead of the helper reading through null.
    zrf::OverlayItem* framework = item.internal_zrfOverlayItem();
    if (!framework) return {0u, 0u};
    const zrf::Vector2<unsigned int> size = framework->sizeHint();
    return {size.x(), size.y()};
}

// Resources holding a 201 x 101 image named "logo".
struct OverlayHandlerTestResources
{
    // Members are initialised in the order they are declared, and the body then registers the
    // image once both exist.
    OverlayHandlerTestResources() : resources(new ImageResources), logo(overlayHandlerTestImage(201, 101))
    {
        resources->addImageResource(Str("logo"), logo.get());
    }

    // Handed to the handler as a raw pointer, so this struct has to live as long as the handlers
    // that use it.
    PtrRef<ImageResources> resources;
    // Kept beside the resources so that tests can compare addresses and tell this very image from
    // a copy of it.
    PtrRef<orv::Image> logo;
};

} // namespace

// Each case sets a single key and passes both output variables. That shows what the key does to
// its own output and that the other output is left alone.
TEST(OverlayPropertyHandlerTest, CornerAndDirectionTextsAreExact)
{
    struct PlacementCase
    {
        const char* keyword;
        const char* text;
        OverlayItem::LayoutCorner corner;
        OverlayItem::LayoutDirection direction;
        // Empty where the text is accepted and no message is expected.
        const char* message;
    };
    // An unknown text keeps the caller's value and gives a warning. "Horizontal" differs from the
    // accepted "horizontal" only in its capital, so texts are matched with case.
    const std::vector<PlacementCase> cases = {
        {"layout_corner", "center", OverlayItem::CENTER, OverlayItem::VERTICAL, ""},
        {"layout_corner", "bottom_left", OverlayItem::BOTTOM_LEFT, OverlayItem::VERTICAL, ""},
        {"layout_corner", "Top_Left", OverlayItem::TOP_RIGHT, OverlayItem::VERTICAL, "Unknown value for LAYOUT_CORNER."},
        {"layout_direction", "absolute_position", OverlayItem::TOP_RIGHT, OverlayItem::ABSOLUTE_POSITION, ""},
        {"layout_direction", "horizontal", OverlayItem::TOP_RIGHT, OverlayItem::HORIZONTAL, ""},
        {"layout_direction", "Horizontal", OverlayItem::TOP_RIGHT, OverlayItem::VERTICAL,
         "Unknown value for LAYOUT_DIRECTION."},
    };
    for (const PlacementCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        PtrRef<PropertySet> set = overlayHandlerTestSet({{c.keyword, Variant(c.text)}});
        PtrRef<OverlayImage> item = new OverlayImage;
        // The starting values are what an unread or refused key must leave behind. They differ
        // from the values the accepted texts select, so an accepted text always shows as a change.
        OverlayItem::LayoutCorner corner = OverlayItem::TOP_RIGHT;
        OverlayItem::LayoutDirection direction = OverlayItem::VERTICAL;
        EXPECT_EQ(std::string(c.message), ugTestOnlyMessage([&] {
                      OverlayImagePropertyHandler(set.get(), nullptr).applyToOverlayImage(item.get(), &corner, &direction);
                  }));
        EXPECT_EQ(c.corner, corner);
        EXPECT_EQ(c.direction, direction);
    }

    // Null pointers leave their keys unread, however wrong the texts.
    PtrRef<PropertySet> set =
        overlayHandlerTestSet({{"layout_corner", Variant("Top_Left")}, {"layout_direction", Variant("up")}});
    PtrRef<OverlayImage> item = new OverlayImage;
    EXPECT_TRUE(ugTestMessages([&] {
                    OverlayImagePropertyHandler(set.get(), nullptr).applyToOverlayImage(item.get(), nullptr, nullptr);
                }).empty());
}

// Applies one set twice to the same item. The second round changes only the blending text, so what
// it alters comes from that key.
TEST(OverlayPropertyHandlerTest, NamedImageTakesBlendingAlphaAndSize)
{
    OverlayHandlerTestResources images;
    // The alpha is given as a float and the scales as doubles. The stored type matters: an int for
    // a scale is refused with a wrong type message in the size test below.
    PtrRef<PropertySet> set = overlayHandlerTestSet({{"image_name", Variant("logo")},
                                                     {"blending_mode", Variant("global_alpha")},
                                                     {"global_alpha", Variant(0.25f)},
                                                     {"image_scale_width", Variant(0.5)},
                                                     {"image_scale_height", Variant(0.5)}});
    PtrRef<OverlayImage> item = new OverlayImage;
    EXPECT_TRUE(ugTestMessages([&] {
                    OverlayImagePropertyHandler(set.get(), images.resources.get())
                        .applyToOverlayImage(item.get(), nullptr, nullptr);
                }).empty());
    EXPECT_EQ(images.logo.get(), item->image());
    EXPECT_EQ(OverlayImage::GLOBAL_ALPHA, item->blendingMode());
    EXPECT_EQ(0.25f, item->globalAlpha());
    // The scaled size is cut to whole pixels, not rounded up: 201 * 0.5 = 100.5 gives 100 and 101
    // * 0.5 = 50.5 gives 50.
    EXPECT_EQ(std::make_pair(100u, 50u), overlayHandlerTestSize(*item));

    // An unknown blending text selects no blending, with a warning.
    set->setValue(Str("blending_mode"), Variant("alpha"));
    EXPECT_EQ("Unknown value for BLENDING_MODE.", ugTestOnlyMessage([&] {
                  OverlayImagePropertyHandler(set.get(), images.resources.get())
                      .applyToOverlayImage(item.get(), nullptr, nullptr);
              }));
    // The item held GLOBAL_ALPHA from the first round, so a wrong blending text overwrites the old
    // mode. A wrong corner or direction text, by contrast, keeps the value it finds.
    EXPECT_EQ(OverlayImage::NO_BLENDING, item->blendingMode());
}

// A picture drawn smaller than it is stored is made at the size drawn as it is copied for drawing: the road from
// the stored picture to what is drawn holds no more than the drawn picture's bytes (a copy of the stored size
// first would hold 16 times as much). Drawn as large as stored or larger, the copy keeps the stored size.
TEST(OverlayPropertyHandlerTest, APictureDrawnSmallerIsCopiedAtTheSizeDrawn)
{
    struct DrawnCase
    {
        double scale;
        // Side of the picture the item holds after the call. It follows the scale downwards but
        // stops at the stored side when the scale is 1 or more.
        unsigned int shown;
    };
    // The stored picture takes 1024 * 1024 * 4 bytes, which is 4 MiB. At scale 0.25 the drawn one
    // takes 256 * 256 * 4 bytes, which is 256 KiB.
    const unsigned int side = 1024;
    PtrRef<ImageResources> resources = new ImageResources;
    // Columns alternately black and white: averaged over blocks of four, every pixel drawn is mid grey.
    std::vector<unsigned char> stripes(size_t(side) * side * 4, 255);
    // Eight bytes are two pixels. The first loses its three colour bytes and turns black, the
    // second stays white, and both keep alpha 255. The even width makes the stripes line up from
    // row to row.
    for (size_t i = 0; i < stripes.size(); i += 8)
        for (size_t c = 0; c < 3; ++c) stripes[i + c] = 0;
    PtrRef<orv::Image> logo = new orv::Image;
    logo->setFromRgba(stripes.data(), side, side);
    // Assigning an empty vector gives the 4 MiB buffer back, where clear() would keep its
    // capacity.
    stripes = std::vector<unsigned char>();
    resources->addImageResource(Str("logo"), logo.get());
    for (const DrawnCase& c : {DrawnCase{0.25, 256}, DrawnCase{1.0, side}, DrawnCase{2.0, side}})
    {
        SCOPED_TRACE(c.scale);
        PtrRef<PropertySet> set = overlayHandlerTestSet({{"image_name", Variant("logo")},
                                                         {"image_scale_width", Variant(c.scale)},
                                                         {"image_scale_height", Variant(c.scale)}});
        PtrRef<OverlayImage> item = new OverlayImage;
        // Only the apply call is measured. The set and the item are made before it, so their
        // memory is not part of the call's own work.
        const int64_t peak = PeakBytes::during(
            [&] { OverlayImagePropertyHandler(set.get(), resources.get()).applyToOverlayImage(item.get(), nullptr, nullptr); });
        const int64_t shownBytes = int64_t(c.shown) * c.shown * 4;
        // The 64 KiB on top leaves room for small allocations. At scale 0.25 the limit is 262144 +
        // 65536 = 327680 bytes, far below the 4 MiB that a full copy would need.
        EXPECT_LE(peak, shownBytes + (int64_t(64) << 10));
        // The item still names the stored image itself, even when the width and height it reports
        // are those of the smaller copy.
        EXPECT_EQ(logo.get(), item->image());
        EXPECT_EQ(c.shown, item->width());
        EXPECT_EQ(c.shown, item->height());
        // The size drawn follows the scale in both directions. At scale 2.0 it is 2048 while the
        // picture held stays at 1024, so enlarging costs no extra pixels.
        const unsigned int drawn = static_cast<unsigned int>(c.scale * side);
        EXPECT_EQ(std::make_pair(drawn, drawn), overlayHandlerTestSize(*item));
        const zrf::OverlayImage* framework = static_cast<const zrf::OverlayImage*>(item->internal_zrfOverlayItem());
        ASSERT_NE(nullptr, framework);
        ASSERT_NE(nullptr, framework->image());
        const zrf::Color4ub first = framework->image()->pixel(0, 0);
        // A reduced pixel averages two black and two white columns, (0 + 255 + 0 + 255) / 4 =
        // 127.5, expected as 128. Without reduction the first pixel is the stored black one.
        const unsigned char grey = c.shown < side ? 128 : 0;
        EXPECT_EQ(zrf::Color4ub(grey, grey, grey, 255), first);
    }
}

// Both scales are needed; a scale that gives no pixel size keeps the size (under the throwing assertion
// action: the truncation to pixels is never reached with such a value).
TEST(OverlayPropertyHandlerTest, SizeNeedsBothUsableScales)
{
    struct ScaleCase
    {
        const char* name;
        // A list of pairs, so that a case can leave a key out, as "width alone" does.
        std::vector<std::pair<const char*, Variant>> values;
        const char* message;
    };
    // A case has at most one bad scale, so the message names it without doubt. In "product beyond
    // int" the scale itself fits an int, but 2.2e7 * 201 = 4.422e9 does not, so the check has to
    // look at the product and not only at the scale.
    const std::vector<ScaleCase> cases = {
        {"width alone", {{"image_scale_width", Variant(0.5)}}, ""},
        {"negative width", {{"image_scale_width", Variant(-1.0)}, {"image_scale_height", Variant(0.5)}},
         "Invalid value for image_scale_width."},
        {"huge height", {{"image_scale_width", Variant(0.5)}, {"image_scale_height", Variant(1e300)}},
         "Invalid value for image_scale_height."},
        {"product beyond int", {{"image_scale_width", Variant(2.2e7)}, {"image_scale_height", Variant(1.0)}},
         "Invalid value for image_scale_width."},
        {"NaN height", {{"image_scale_width", Variant(0.5)},
                        {"image_scale_height", Variant(std::numeric_limits<double>::quiet_NaN())}},
         "Invalid value for image_scale_height."},
        {"width of another type", {{"image_scale_width", Variant(1)}, {"image_scale_height", Variant(0.5)}},
         "Wrong value type for image_scale_width."},
    };
    OverlayHandlerTestResources images;
    // With this action a failed assertion throws, so EXPECT_NO_THROW below also proves that no
    // assertion was hit on the way.
    const zrf::Assert::ScopedFailedAction throwAction(zrf::Assert::THROW_EXCEPTION);
    for (const ScaleCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        PtrRef<PropertySet> set = overlayHandlerTestSet(c.values);
        // The image is given to the item directly because the set names none. The scales then have
        // an image to act on, and the size to be kept is known.
        PtrRef<OverlayImage> item = new OverlayImage(images.logo.get());
        EXPECT_EQ(std::string(c.message), ugTestOnlyMessage([&] {
                      EXPECT_NO_THROW(OverlayImagePropertyHandler(set.get(), images.resources.get())
                                          .applyToOverlayImage(item.get(), nullptr, nullptr));
                  }));
        // One bad or missing scale discards the other as well. A height of 0.5 beside a bad width
        // must not give 201 x 50.
        EXPECT_EQ(std::make_pair(201u, 101u), overlayHandlerTestSize(*item));
    }
}

// Without an image by then (no resources, or a name they lack) the keys that need one are skipped, silently
// and without reaching the item's assertions.
TEST(OverlayPropertyHandlerTest, ItemWithoutImageSkipsBlendingAlphaAndScales)
{
    OverlayHandlerTestResources images;
    const zrf::Assert::ScopedFailedAction throwAction(zrf::Assert::THROW_EXCEPTION);
    // The two rounds reach the same state by different roads: a null resources pointer, and
    // resources that do not know the name.
    for (const bool withResources : {false, true})
    {
        SCOPED_TRACE(withResources ? "name missing from the resources" : "no resources");
        // The round without resources asks for "logo", a name the fixture does hold, so only the
        // null pointer can be the cause. The corner key needs no image and shows that the handler
        // carries on after the skipped keys.
        PtrRef<PropertySet> set = overlayHandlerTestSet({{"image_name", Variant(withResources ? "other" : "logo")},
                                                         {"blending_mode", Variant("texture_alpha")},
                                                         {"global_alpha", Variant(0.5f)},
                                                         {"image_scale_width", Variant(2.0)},
                                                         {"image_scale_height", Variant(2.0)},
                                                         {"layout_corner", Variant("bottom_right")}});
        PtrRef<OverlayImage> item = new OverlayImage;
        OverlayItem::LayoutCorner corner = OverlayItem::TOP_RIGHT;
        EXPECT_TRUE(ugTestMessages([&] {
                        EXPECT_NO_THROW(OverlayImagePropertyHandler(set.get(), withResources ? images.resources.get() : nullptr)
                                            .applyToOverlayImage(item.get(), &corner, nullptr));
                    }).empty());
        EXPECT_EQ(nullptr, item->image());
        EXPECT_EQ(OverlayImage::NO_BLENDING, item->blendingMode());
        // A fresh item's alpha is 1.0, so the 0.5 in the set never reached it.
        EXPECT_EQ(1.0f, item->globalAlpha());
        EXPECT_EQ(OverlayItem::BOTTOM_RIGHT, corner);
    }
}

// Follows the way out and back: an item is built into a set and resources, then the set is applied
// to a new item over those same resources.
TEST(OverlayPropertyHandlerTest, BuildStoresACopyOfTheImageUnderANewName)
{
    OverlayHandlerTestResources images;
    PtrRef<ImageResources> written = new ImageResources;

    // No image: nothing written.
    PtrRef<PropertySet> empty = new PropertySet(Str("overlay_image"));
    PtrRef<OverlayImage> bare = new OverlayImage;
    // The placement passed in is not written either, so an item without an image leaves both the
    // set and the resources empty.
    OverlayImagePropertyHandler(empty.get(), written.get()).buildProperties(*bare, OverlayItem::CENTER, OverlayItem::VERTICAL);
    EXPECT_TRUE(empty->allKeys().empty());
    EXPECT_TRUE(written->allImageResources().empty());

    PtrRef<OverlayImage> item = new OverlayImage(images.logo.get());
    item->setBlendingMode(OverlayImage::TEXTURE_ALPHA);
    item->setGlobalAlpha(0.75f);
    PtrRef<PropertySet> first = new PropertySet(Str("overlay_image"));
    PtrRef<PropertySet> second = new PropertySet(Str("overlay_image"));
    // Both handlers write into the same resources. The second build has to find a name the first
    // has not taken, or it would replace the first copy.
    OverlayImagePropertyHandler(first.get(), written.get())
        .buildProperties(*item, OverlayItem::BOTTOM_LEFT, OverlayItem::HORIZONTAL);
    OverlayImagePropertyHandler(second.get(), written.get())
        .buildProperties(*item, OverlayItem::BOTTOM_LEFT, OverlayItem::HORIZONTAL);
    // The five keys are the image name, blending mode, alpha, corner and direction. No scales are
    // written, so a size set by scales does not come back from a build.
    EXPECT_EQ(5u, first->allKeys().size());
    const Str firstName = first->value(Str("image_name")).getString();
    const Str secondName = second->value(Str("image_name")).getString();
    EXPECT_FALSE(firstName == secondName);
    ASSERT_EQ(2u, written->allImageResources().size());
    // A raw pointer, valid for the rest of the test because the resources keep the image.
    const orv::Image* copy = written->imageResource(firstName);
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(images.logo.get(), copy);
    EXPECT_EQ(201u, copy->width());
    EXPECT_EQ(std::string("texture_alpha"), first->value(Str("blending_mode")).getString().toStdString());
    EXPECT_EQ(std::string("bottom_left"), first->value(Str("layout_corner")).getString().toStdString());
    EXPECT_EQ(std::string("horizontal"), first->value(Str("layout_direction")).getString().toStdString());

    // Applying the build to a fresh item over the same resources gives the image, blending, alpha and placement.
    PtrRef<OverlayImage> fresh = new OverlayImage;
    OverlayItem::LayoutCorner corner = OverlayItem::TOP_RIGHT;
    OverlayItem::LayoutDirection direction = OverlayItem::VERTICAL;
    OverlayImagePropertyHandler(first.get(), written.get()).applyToOverlayImage(fresh.get(), &corner, &direction);
    // Applying shares the image held by the resources. Only building makes a copy.
    EXPECT_EQ(copy, fresh->image());
    EXPECT_EQ(OverlayImage::TEXTURE_ALPHA, fresh->blendingMode());
    EXPECT_EQ(0.75f, fresh->globalAlpha());
    EXPECT_EQ(OverlayItem::BOTTOM_LEFT, corner);
    EXPECT_EQ(OverlayItem::HORIZONTAL, direction);

    // Without resources no name can refer to a copy: the other keys are written.
    PtrRef<PropertySet> unnamed = new PropertySet(Str("overlay_image"));
    OverlayImagePropertyHandler(unnamed.get(), nullptr).buildProperties(*item, OverlayItem::CENTER, OverlayItem::VERTICAL);
    EXPECT_EQ(4u, unnamed->allKeys().size());
    // The key is absent altogether, so a reader gets an invalid variant and not an empty name.
    EXPECT_FALSE(unnamed->value(Str("image_name")).isValid());
}
