/*
 * Exercises TextureImage as a block of 4-byte RGBA pixels: allocation, pixel access, RGB
 * conversion, flipping, copying and swapping. Most tests fill a small image with distinct values
 * and compare its bytes through bytesOf, so both the values and their order in memory are fixed.
 * The failure tests capture the log and match messages by index, which ties them to the order of
 * the calls. A zero size and an excessive size fail differently: the first drops the old pixels,
 * the second keeps them.
 */
#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfTextureImage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using zrf::Color4ub;
using zrf::TextureImage;

// Flattens the pixels for comparison with a literal list. The width is widened to size_t before
// the multiplication so that the product is not formed in 32 bits, and an image without memory
// gives an empty vector.
std::vector<unsigned char> bytesOf(const TextureImage& image)
{
    const size_t count = static_cast<size_t>(image.width()) * image.height() * 4;
    return image.ptr() ? std::vector<unsigned char>(image.ptr(), image.ptr() + count) : std::vector<unsigned char>();
}

// A 1 × n image whose rows are the pixels (i, i, i, i) for i = 1..n.
TextureImage column(unsigned int rows)
{
    TextureImage image;
    image.allocate(1, rows);
    for (unsigned int y = 0; y < rows; ++y) {
        const unsigned char v = static_cast<unsigned char>(y + 1);
        image.setPixel(0, y, Color4ub(v, v, v, v));
    }
    return image;
}

TEST(TextureImageTest, EmptyImage)
{
    TextureImage image;
    EXPECT_EQ(0u, image.width());
    EXPECT_EQ(0u, image.height());
    EXPECT_EQ(nullptr, image.ptr());
    // With no pixels allocated, these calls have to return without touching the null pointer or
    // allocating anything.
    image.flipVertical();
    image.fill(Color4ub(1, 2, 3, 4));
    image.fillAlpha(7);
    EXPECT_EQ(nullptr, image.ptr());
    EXPECT_EQ(0u, image.toRgb()->size());
    EXPECT_EQ(TextureImage(), image);
}

TEST(TextureImageTest, AllocateFillAndPixels)
{
    TextureImage image;
    ASSERT_TRUE(image.allocate(2, 2));
    image.fill(Color4ub(1, 2, 3, 4));
    EXPECT_EQ(std::vector<unsigned char>({1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4}), bytesOf(image));
    image.fillAlpha(9);
    EXPECT_EQ(std::vector<unsigned char>({1, 2, 3, 9, 1, 2, 3, 9, 1, 2, 3, 9, 1, 2, 3, 9}), bytesOf(image));

    image.setPixel(1, 0, Color4ub(10, 20, 30, 40));
    image.setPixel(0, 1, Color4ub(50, 60, 70, 80));
    EXPECT_EQ(Color4ub(10, 20, 30, 40), image.pixel(1, 0));
    EXPECT_EQ(Color4ub(50, 60, 70, 80), image.pixel(0, 1));
    // Pixel (x, y) starts at byte (y * width + x) * 4. With width 2, (1, 0) is at byte 4 and (0,
    // 1) at byte 8.
    EXPECT_EQ(10, image.ptr()[4]);
    EXPECT_EQ(50, image.ptr()[8]);

    // The arguments are linear pixel indices, not coordinates: at width 2, index 1 is (1, 0) and
    // index 2 is (0, 1).
    image.swapPixels(1, 2);
    EXPECT_EQ(Color4ub(50, 60, 70, 80), image.pixel(1, 0));
    EXPECT_EQ(Color4ub(10, 20, 30, 40), image.pixel(0, 1));

    // Growing keeps the existing bytes in place.
    ASSERT_TRUE(image.allocate(2, 3));
    EXPECT_EQ(Color4ub(50, 60, 70, 80), image.pixel(1, 0));
    EXPECT_EQ(3u, image.height());
}

TEST(TextureImageTest, ZeroSizeAsserts)
{
    // CONTINUE lets execution go on after a failed assertion, so the false results and the logged
    // messages can both be examined.
    zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope log("orv.zrf");
    TextureImage image;
    image.allocate(2, 2);
    // The failed call releases the 2 x 2 pixels but still takes over the requested size, so the
    // height reads 5 although the pointer is null.
    EXPECT_FALSE(image.allocate(0, 5));
    EXPECT_EQ(nullptr, image.ptr());
    EXPECT_EQ(0u, image.width());
    EXPECT_EQ(5u, image.height());
    ASSERT_EQ(1u, log.messages().size());
    EXPECT_EQ(zrf::String("ASSERT:  (numBytes > 0)"), log.messages()[0]);

    EXPECT_FALSE(image.setFromRgb(static_cast<const unsigned char*>(nullptr), 1, 1));
    const unsigned char rgb[3] = {1, 2, 3};
    EXPECT_FALSE(image.setFromRgb(rgb, 0, 1));
    // An image of 2 x 1 pixels needs 2 * 1 * 3 = 6 bytes, and the array holds 3.
    zrf::Array<unsigned char> tooShort(rgb, 3);
    EXPECT_FALSE(image.setFromRgb(tooShort, 2, 1));
    ASSERT_EQ(4u, log.messages().size());
    EXPECT_EQ(zrf::String("ASSERT:  (rgbData)"), log.messages()[1]);
    EXPECT_EQ(zrf::String("ASSERT:  (width > 0 && height > 0)"), log.messages()[2]);
    EXPECT_EQ(zrf::String("ASSERT:  (rgbData.size() == width*height*3)"), log.messages()[3]);
}

TEST(TextureImageTest, AbsurdSizesAreRefused)
{
    zrf::LogCaptureScope log("orv.zrf");
    TextureImage image;
    ASSERT_TRUE(image.allocate(3, 1));
    image.fill(Color4ub(5, 6, 7, 8));

    // 65536 × 65536 × 4 is 2^34 bytes: 0 in 32-bit arithmetic, far too large in any case.
    struct Case { unsigned int width; unsigned int height; };
    // The last case is the tightest: 0x20000000 pixels of 4 bytes are 2^31 bytes, one more than
    // the limit of 2147483647. The third is 2^33 bytes, which would also wrap to 0 in 32 bits.
    const Case cases[] = {{65536, 65536}, {0xFFFFFFFFu, 0xFFFFFFFFu}, {0x80000000u, 1}, {1, 0x20000000u}};
    // Only one byte stands behind the source pointer, so the size must be refused before any pixel
    // is read.
    const unsigned char byte = 0;
    for (const Case& c : cases) {
        EXPECT_FALSE(image.allocate(c.width, c.height)) << c.width << " x " << c.height;
        EXPECT_FALSE(image.setData(&byte, c.width, c.height));
        EXPECT_FALSE(image.setFromRgb(&byte, c.width, c.height));
    }
    // A refused size leaves the earlier 3 x 1 image as it was. Four cases with three calls each
    // give the 12 messages expected below.
    EXPECT_EQ(3u, image.width());
    EXPECT_EQ(1u, image.height());
    EXPECT_EQ(Color4ub(5, 6, 7, 8), image.pixel(2, 0));
    ASSERT_EQ(12u, log.messages().size());
    EXPECT_EQ(zrf::String("TextureImage: refused image of 65536 x 65536 pixels, larger than 2147483647 bytes"),
              log.messages()[0]);
}

TEST(TextureImageTest, RgbConversions)
{
    const unsigned char rgb[6] = {10, 20, 30, 40, 50, 60};
    TextureImage image;
    // RGB input carries no alpha, so each pixel is made opaque with 255; toRgb further down drops
    // that byte again.
    ASSERT_TRUE(image.setFromRgb(rgb, 2, 1));
    EXPECT_EQ(std::vector<unsigned char>({10, 20, 30, 255, 40, 50, 60, 255}), bytesOf(image));
    const unsigned char other[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(image.setFromRgb(zrf::Array<unsigned char>(other, 6), 2, 1));
    EXPECT_EQ(std::vector<unsigned char>({1, 2, 3, 255, 4, 5, 6, 255}), bytesOf(image));

    ASSERT_TRUE(image.setFromRgb(rgb, 2, 1));
    const zrf::ref<zrf::Array<unsigned char>> back = image.toRgb();
    ASSERT_EQ(6u, back->size());
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(rgb[i], (*back)[i]) << i;

    const unsigned char rgba[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(image.setData(rgba, 1, 2));
    EXPECT_EQ(std::vector<unsigned char>(rgba, rgba + 8), bytesOf(image));
    EXPECT_EQ(1u, image.width());
    EXPECT_EQ(2u, image.height());
}

TEST(TextureImageTest, FlipVertical)
{
    // With an odd number of rows the middle one stays in place, here the row of 2s; with an even
    // number every row moves.
    TextureImage odd = column(3);
    odd.flipVertical();
    EXPECT_EQ(std::vector<unsigned char>({3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1}), bytesOf(odd));
    TextureImage even = column(4);
    even.flipVertical();
    EXPECT_EQ(std::vector<unsigned char>({4, 4, 4, 4, 3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1}), bytesOf(even));
    TextureImage single = column(1);
    single.flipVertical();
    EXPECT_EQ(column(1), single);

    // Two different columns show that whole rows change places and that x is not mirrored.
    TextureImage wide;
    wide.allocate(2, 2);
    wide.setPixel(0, 0, Color4ub(1, 0, 0, 0));
    wide.setPixel(1, 0, Color4ub(2, 0, 0, 0));
    wide.setPixel(0, 1, Color4ub(3, 0, 0, 0));
    wide.setPixel(1, 1, Color4ub(4, 0, 0, 0));
    wide.flipVertical();
    EXPECT_EQ(Color4ub(3, 0, 0, 0), wide.pixel(0, 0));
    EXPECT_EQ(Color4ub(4, 0, 0, 0), wide.pixel(1, 0));
    EXPECT_EQ(Color4ub(1, 0, 0, 0), wide.pixel(0, 1));
}

TEST(TextureImageTest, CopyEqualityAndSwap)
{
    const unsigned char rgba[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    TextureImage a;
    a.setData(rgba, 2, 1);
    TextureImage b;
    b.setData(rgba, 1, 2);
    EXPECT_NE(a, b); // same bytes, other size

    TextureImage copy(a);
    EXPECT_EQ(a, copy);
    EXPECT_EQ(0, copy.refCount());
    // Writing to the copy must not reach the source, which holds only if the pixels themselves
    // were duplicated.
    copy.setPixel(0, 0, Color4ub(9, 9, 9, 9));
    EXPECT_NE(a, copy);
    EXPECT_EQ(Color4ub(1, 2, 3, 4), a.pixel(0, 0));

    copy = b;
    EXPECT_EQ(b, copy);
    // The sizes travel with the pixels. The bytes 5 to 8 are the second pixel in both images, so
    // they are found at (1, 0) in the 2 x 1 image and at (0, 1) in the 1 x 2 one.
    copy.swap(a);
    EXPECT_EQ(2u, copy.width());
    EXPECT_EQ(1u, a.width());
    EXPECT_EQ(Color4ub(5, 6, 7, 8), copy.pixel(1, 0));
    EXPECT_EQ(Color4ub(5, 6, 7, 8), a.pixel(0, 1));

    zrf::ref<TextureImage> shared = new TextureImage(a);
    EXPECT_EQ(1, shared->refCount());
    EXPECT_EQ(a, *shared);
}

} // namespace
