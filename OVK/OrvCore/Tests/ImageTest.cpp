/*
 * Pins down the pixel storage of Image and the reference counting of ImageResources. RGB or RGBA
 * bytes go in through the set calls, are held as RGBA, and come out through rawPointer() or the
 * getAs calls. The version number counts changes of one object's contents, and the transparency
 * flag follows the alpha bytes. Refused input must leave size, pixels, version and flag as they
 * were.
 */
#include "OrvCore/Image.h"
#include "OrvCore/ImageResources.h"
#include "OrvCore/PtrRef.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"

#include <gtest/gtest.h>

#include <vector>

using orv::Image;
using orv::PtrRef;

TEST(ImageTest, NewImageAndCopiesOfIt)
{
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;

    const PtrRef<Image> empty(new Image);
    EXPECT_EQ(0u, empty->width());
    EXPECT_EQ(0u, empty->height());
    EXPECT_EQ(0u, empty->byteCount());
    EXPECT_EQ(nullptr, empty->rawPointer());
    EXPECT_EQ(0u, empty->version());
    EXPECT_FALSE(empty->hasTransparentPixels());

    const PtrRef<Image> copy(new Image(*empty));
    EXPECT_EQ(nullptr, copy->rawPointer());
    EXPECT_EQ(0u, copy->width());
    const PtrRef<Image> assigned(new Image);
    const unsigned char pixel[4] = {1, 2, 3, 4};
    // The target gets a pixel with alpha 4 first, so the assignment from an empty image has to
    // drop a buffer, reset the size and clear the transparency flag.
    assigned->setFromRgba(pixel, 1, 1);
    *assigned = *empty;
    EXPECT_EQ(nullptr, assigned->rawPointer());
    EXPECT_EQ(0u, assigned->width());
    EXPECT_FALSE(assigned->hasTransparentPixels());
    EXPECT_TRUE(capture.messages().empty());
}

TEST(ImageTest, ContentsTransparencyAndVersions)
{
    unsigned char rgba[4] = {10, 20, 30, 255};
    const PtrRef<Image> held(new Image);
    Image& image = *held;
    image.setFromRgba(rgba, 1, 1);
    EXPECT_FALSE(image.hasTransparentPixels());
    EXPECT_EQ(1u, image.version());
    EXPECT_EQ(4u, image.byteCount());
    // 254 is the highest alpha that is not opaque, so a single step below 255 must already count
    // as transparent.
    rgba[3] = 254;
    image.setFromRgba(rgba, 1, 1);
    EXPECT_TRUE(image.hasTransparentPixels());
    EXPECT_EQ(2u, image.version());

    image.clear();
    EXPECT_FALSE(image.hasTransparentPixels());
    // Clearing is a change like the others: the version goes from 2 to 3 and is not reset, so a
    // reader that compares versions notices it.
    EXPECT_EQ(3u, image.version());
    EXPECT_EQ(nullptr, image.rawPointer());

    const unsigned char rgb[3] = {10, 20, 30};
    // Three bytes per pixel go in and four are stored, with the alpha filled in as 255.
    image.setFromRgb(rgb, 1, 1);
    ASSERT_NE(nullptr, image.rawPointer());
    EXPECT_EQ(std::vector<unsigned char>({10, 20, 30, 255}), std::vector<unsigned char>(image.rawPointer(), image.rawPointer() + 4));

    // A zero dimension is accepted rather than refused. The width of 2 is kept, but 2 * 0 * 4
    // bytes means there is no buffer.
    image.setFromRgba(rgba, 2, 0);
    EXPECT_EQ(2u, image.width());
    EXPECT_EQ(0u, image.height());
    EXPECT_EQ(0u, image.byteCount());
    EXPECT_EQ(nullptr, image.rawPointer());

    image.setFromRgba(rgba, 1, 1);
    const unsigned int version = image.version();
    // Self-assignment must neither lose the pixels nor count as a change.
    image = image;
    EXPECT_EQ(version, image.version());
    const PtrRef<Image> heldOther(new Image);
    Image& other = *heldOther;
    // The version belongs to the object and is not copied with the pixels: other goes from 0 to 1
    // although image has been changed several times. Assigning the same pixels again still counts,
    // giving 2.
    other = image;
    EXPECT_EQ(1u, other.version());
    other = image;
    EXPECT_EQ(2u, other.version());
    EXPECT_TRUE(other.hasTransparentPixels());
    EXPECT_NE(image.rawPointer(), other.rawPointer());
    const PtrRef<Image> copy(new Image(image));
    EXPECT_EQ(1u, copy->version());
    EXPECT_EQ(4u, copy->byteCount());
}

TEST(ImageTest, ReadingIntoBuffers)
{
    const unsigned char rgba[8] = {10, 20, 30, 40, 50, 60, 70, 80};
    const PtrRef<Image> held(new Image);
    Image& image = *held;
    image.setFromRgba(rgba, 2, 1);

    // getAsRgba() fills as much as fits: 2 of the 8 bytes here. With the larger buffer below it
    // writes 8 and leaves the rest alone.
    unsigned char two[2] = {0, 0};
    image.getAsRgba(two, 2);
    EXPECT_EQ(10, two[0]);
    EXPECT_EQ(20, two[1]);
    unsigned char large[10] = {};
    image.getAsRgba(large, sizeof(large));
    EXPECT_EQ(80, large[7]);
    EXPECT_EQ(0, large[8]);
    // A null target must simply return, even with a size that would hold the pixels.
    image.getAsRgba(nullptr, 8);

    // getAsRgb() is all or nothing, unlike getAsRgba(): two pixels need 6 bytes, so a buffer of 5
    // must keep its ones.
    unsigned char rgbSmall[5] = {1, 1, 1, 1, 1};
    image.getAsRgb(rgbSmall, sizeof(rgbSmall));
    EXPECT_EQ(std::vector<unsigned char>(5, 1), std::vector<unsigned char>(rgbSmall, rgbSmall + 5));
    unsigned char rgb[6] = {};
    image.getAsRgb(rgb, sizeof(rgb));
    EXPECT_EQ(std::vector<unsigned char>({10, 20, 30, 50, 60, 70}), std::vector<unsigned char>(rgb, rgb + 6));
}

TEST(ImageTest, RefusedInputLeavesTheImageUnchanged)
{
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;

    const unsigned char rgba[4] = {1, 2, 3, 100};
    const PtrRef<Image> held(new Image);
    Image& image = *held;
    // The state the refused calls must preserve: 1 x 1, alpha 100, version 1.
    image.setFromRgba(rgba, 1, 1);

    image.setFromRgba(nullptr, 3, 3);
    image.setFromRgb(nullptr, 3, 3);
    // 65536 x 65536 x 4 bytes is 2^34: refused before anything is read or allocated.
    const unsigned char small[4] = {0, 0, 0, 0};
    image.setFromRgba(small, 65536, 65536);
    // The limit applies to the stored size: 65536 * 16384 pixels are 2^30, which is 3 * 2^30 bytes
    // as RGB but exactly 2^32 as RGBA. So the limit itself is already too much.
    image.setFromRgb(small, 65536, 16384);

    const std::vector<zrf::String> messages = capture.messages();
    ASSERT_EQ(4u, messages.size());
    EXPECT_EQ(zrf::String("ASSERT:  (rgbaData) 'rgbaData cannot be NULL'"), messages[0]);
    EXPECT_EQ(zrf::String("ASSERT:  (rgbData) 'rgbData cannot be NULL'"), messages[1]);
    EXPECT_NE(zrf::String::npos, messages[2].find(zrf::String("2^32")));
    EXPECT_NE(zrf::String::npos, messages[3].find(zrf::String("2^32")));

    EXPECT_EQ(1u, image.width());
    EXPECT_EQ(1u, image.height());
    // Refused calls do not count as changes, so a reader of the version sees nothing new.
    EXPECT_EQ(1u, image.version());
    EXPECT_TRUE(image.hasTransparentPixels());
    ASSERT_NE(nullptr, image.rawPointer());
    EXPECT_EQ(100, image.rawPointer()[3]);
}

TEST(ImageResourcesTest, ReplacingReleasesTheOldImage)
{
    PtrRef<orv::ImageResources> resources(new orv::ImageResources);
    PtrRef<Image> image1(new Image);
    PtrRef<Image> image2(new Image);
    resources->addImageResource("a", image1.get());
    // The local PtrRef holds one reference and the collection adds its own.
    EXPECT_EQ(2, image1->refCount());
    resources->addImageResource("a", image2.get());
    EXPECT_EQ(1, image1->refCount());
    EXPECT_EQ(2, image2->refCount());
    EXPECT_EQ(image2.get(), resources->imageResource("a"));
    // An unknown name and a name stored with a null image look the same here; allImageResources()
    // tells them apart, as it lists "null" but not "missing".
    EXPECT_EQ(nullptr, resources->imageResource("missing"));
    resources->addImageResource("null", nullptr);
    EXPECT_EQ(nullptr, resources->imageResource("null"));

    const std::map<orv::Str, const Image*> all = resources->allImageResources();
    ASSERT_EQ(2u, all.size());
    EXPECT_EQ(image2.get(), all.at("a"));
    EXPECT_EQ(nullptr, all.at("null"));

    // Destroys the collection, which must give up its reference to the image it still holds.
    resources = nullptr;
    EXPECT_EQ(1, image2->refCount());
}
