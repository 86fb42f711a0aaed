/*
 * Checks the pixel images and the image collection of the grid library through their public calls.
 * The image tests make or fill an image, then read back size, pixels and version number, since a
 * change to the pixels raises the version and a refused call must leave it alone. Cached textures
 * depend on that version. The collection tests follow the IDs, names, reference counts and
 * capacity as images are added, replaced and deleted. Misuse that trips an assertion is run with
 * the failed action set to continue, so that the call returns and its result or log text can be
 * checked.
 */
#include "LibUnstructGrid/Base/XQImageCollection.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQRGBAImage.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfTextureImage.h"
#include "LibRender/zrfTexture.h"
#include "LibRender/zrfTexture2D_FF.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

// A width x 1 image whose pixel x is (10x, 10x + 1, 10x + 2), or a 2 x 2 image of four colours.
zrf::ref<XQRGBImage> strip(int width)
{
    // The image is returned in a counting reference, so it lives as long as the test holds it.
    zrf::ref<XQRGBImage> image = new XQRGBImage;
    image->Alloc(width, 1, true);
    // The three components differ within a pixel and between pixels, so swapped channels and wrong
    // columns both show. Pixel 3, for example, is (30, 31, 32).
    for (int x = 0; x < width; ++x)
        image->SetPixel(x, 0, XQByteColor(10 * x, 10 * x + 1, 10 * x + 2));
    return image;
}

} // namespace

// Follows the version number through each kind of change. A clearing Alloc of a new image takes it
// from 0 to 2, SetPixel adds one, and an Alloc without clearing adds one more.
TEST(XQRGBImageTest, NewImageAndAllocVersions)
{
    XQRGBImage image;
    EXPECT_EQ(XQIntSize2D(0, 0), image.GetSize());
    EXPECT_EQ(-1, image.GetID());
    EXPECT_EQ(0, image.GetVersion());
    EXPECT_EQ(3, image.GetNumComponents());
    EXPECT_EQ(nullptr, image.GetImageDataPtr());

    ASSERT_TRUE(image.Alloc(4, 3, true));
    EXPECT_EQ(2, image.GetVersion());
    // 4 x 3 pixels of three bytes each give 36, so the rows carry no padding.
    EXPECT_EQ(36, image.GetNumImageBytes());
    // With three components there is no alpha to read, and -1 cannot be mistaken for a stored
    // value of 0 to 255.
    EXPECT_EQ(-1, image.GetPixelAlpha(0, 0));
    image.SetPixel(3, 2, XQByteColor(1, 2, 3));
    EXPECT_EQ(3, image.GetVersion());
    // Allocating the size the image already has, without clearing, keeps the pixels but still
    // counts as a change. The clearing call further down is what sets the pixel to black.
    ASSERT_TRUE(image.Alloc(4, 3, false));
    EXPECT_EQ(4, image.GetVersion());
    EXPECT_EQ(XQByteColor(1, 2, 3), image.GetPixel(3, 2));
    ASSERT_TRUE(image.Alloc(4, 3, true));
    EXPECT_EQ(XQByteColor(0, 0, 0), image.GetPixel(3, 2));

    XQRGBAImage rgba;
    ASSERT_TRUE(rgba.Alloc(2, 2, true));
    rgba.Fill(XQByteColor::RED, 7);
    // Setting the alpha of one pixel must leave its colour and the alpha of its neighbours alone,
    // so the filled red and the 7 are read back after it.
    rgba.SetPixelAlpha(1, 1, 200);
    EXPECT_EQ(7, rgba.GetPixelAlpha(0, 0));
    EXPECT_EQ(200, rgba.GetPixelAlpha(1, 1));
    EXPECT_EQ(XQByteColor(255, 0, 0), rgba.GetPixel(1, 1));
}

// Sizes that are negative, or whose byte count does not fit, must be refused before anything is
// freed, allocated or read. The image keeps its size, version and buffer.
TEST(XQRGBImageTest, AbsurdSizesAreRefused)
{
    zrf::LogCaptureScope capture;
    XQRGBImage image;
    ASSERT_TRUE(image.Alloc(2, 2, true));
    const int version = image.GetVersion();
    // 100000 x 100000 x 3 is 30,000,000,000 bytes, far beyond a 32-bit int.
    EXPECT_FALSE(image.Alloc(100000, 100000, false));
    EXPECT_FALSE(image.Alloc(-1, 5, false));
    // The square of the largest int, times three, exceeds even a signed 64-bit integer, so the
    // check itself must not overflow.
    EXPECT_FALSE(image.Alloc(2147483647, 2147483647, true));
    EXPECT_FALSE(image.Scale(70000, 70000));
    // Only one byte stands behind the pointer, so the call has to refuse by size before it copies.
    // The pixel count 2^40 would wrap to 0 in 32-bit arithmetic and look harmless.
    const unsigned char byte = 0;
    EXPECT_FALSE(image.SetRGBData(&byte, 1 << 20, 1 << 20));
    EXPECT_EQ(XQIntSize2D(2, 2), image.GetSize());
    EXPECT_EQ(version, image.GetVersion());
    EXPECT_NE(nullptr, image.GetImageDataPtr());
    // Each of the five refused calls logs one line, and the successful Alloc at the start logs
    // none.
    EXPECT_EQ(5u, capture.lines().size());
}

// TakePixels adopts the caller's buffer instead of copying it. A null buffer or an impossible size
// is refused and leaves the image as it was.
TEST(XQRGBImageTest, TakePixelsKeepsTheBufferOrRefusesWithoutChange)
{
    XQRGBImage image;
    ASSERT_TRUE(image.Alloc(2, 1, true));
    const int version = image.GetVersion();
    EXPECT_FALSE(image.TakePixels(nullptr, 1, 1));
    // The buffer holds three bytes, so the size has to be judged from the width and height alone.
    EXPECT_FALSE(image.TakePixels(std::unique_ptr<unsigned char[]>(new unsigned char[3]), 1 << 20, 1 << 20));
    EXPECT_EQ(XQIntSize2D(2, 1), image.GetSize());
    EXPECT_EQ(version, image.GetVersion());

    std::unique_ptr<unsigned char[]> pixels(new unsigned char[6]{1, 2, 3, 4, 5, 6});
    // The address is noted before the move, because the unique pointer is null afterwards. Finding
    // the same address in the image proves that nothing was copied.
    unsigned char const* buffer = pixels.get();
    ASSERT_TRUE(image.TakePixels(std::move(pixels), 1, 2));
    EXPECT_EQ(XQIntSize2D(1, 2), image.GetSize());
    EXPECT_EQ(buffer, image.GetImageDataPtr());
    // In a 1 x 2 image the second row starts at byte 3, so pixel (0, 1) is made of the values 4, 5
    // and 6.
    EXPECT_EQ(XQByteColor(4, 5, 6), image.GetPixel(0, 1));
    EXPECT_GT(image.GetVersion(), version);
}

// Set copies a rectangle of another image, given by an optional origin and an optional size. It
// either replaces the image as a whole or fails and changes nothing.
TEST(XQRGBImageTest, SetCopiesRectanglesAndFailsWithoutChange)
{
    zrf::ref<XQRGBImage> source = strip(5);
    XQRGBImage image;
    // With an origin and no size, the rectangle runs to the far edge of the source. Starting at
    // column 3 of 5 leaves 2 columns, and source pixel 3 becomes pixel 0.
    const XQIntCoord2D origin(3, 0);
    ASSERT_TRUE(image.Set(source.p(), &origin, nullptr));
    EXPECT_EQ(XQIntSize2D(2, 1), image.GetSize());
    EXPECT_EQ(XQByteColor(30, 31, 32), image.GetPixel(0, 0));
    EXPECT_EQ(XQByteColor(40, 41, 42), image.GetPixel(1, 0));

    ASSERT_TRUE(image.Set(source.p(), nullptr, nullptr));
    EXPECT_EQ(XQIntSize2D(5, 1), image.GetSize());
    const int version = image.GetVersion();

    // Column 5 is the first one past the end of a source 5 wide, so no pixel is left to copy.
    const XQIntCoord2D outside(5, 0);
    EXPECT_FALSE(image.Set(source.p(), &outside, nullptr));
    const XQIntSize2D noSize(0, 1);
    EXPECT_FALSE(image.Set(source.p(), nullptr, &noSize));
    // Refused as sources are also an image with another number of components, the image itself and
    // an image without pixels.
    XQRGBAImage rgba;
    rgba.Alloc(1, 1, true);
    EXPECT_FALSE(image.Set(&rgba, nullptr, nullptr));
    EXPECT_FALSE(image.Set(&image, nullptr, nullptr));
    XQRGBImage empty;
    EXPECT_FALSE(image.Set(&empty, nullptr, nullptr));

    // One check after all five failures is enough, since any change on the way would still show in
    // the version.
    EXPECT_EQ(version, image.GetVersion());
    EXPECT_EQ(XQIntSize2D(5, 1), image.GetSize());
    EXPECT_EQ(XQByteColor(20, 21, 22), image.GetPixel(2, 0));
}

// The four corner colours are chosen so that the averages are whole numbers and each channel gives
// away a different mix-up of rows and columns.
TEST(XQRGBImageTest, ScaleAndFlip)
{
    XQRGBImage image;
    image.Alloc(2, 2, true);
    image.SetPixel(0, 0, XQByteColor(0, 0, 0));
    image.SetPixel(1, 0, XQByteColor(100, 0, 0));
    image.SetPixel(0, 1, XQByteColor(0, 100, 0));
    image.SetPixel(1, 1, XQByteColor(100, 100, 200));

    XQRGBImage enlarged(image);
    ASSERT_TRUE(enlarged.Scale(3, 3));
    EXPECT_EQ(XQIntSize2D(3, 3), enlarged.GetSize());
    // The centre of the 3 x 3 image lies midway between all four pixels: red (0 + 100 + 0 + 100) /
    // 4, green (0 + 0 + 100 + 100) / 4 and blue 200 / 4 are each 50. The corners keep their
    // colours.
    EXPECT_EQ(XQByteColor(50, 50, 50), enlarged.GetPixel(1, 1));
    EXPECT_EQ(XQByteColor(0, 0, 0), enlarged.GetPixel(0, 0));
    EXPECT_EQ(XQByteColor(100, 0, 0), enlarged.GetPixel(2, 0));
    EXPECT_EQ(XQByteColor(100, 100, 200), enlarged.GetPixel(2, 2));

    // Keeping the size averages each pixel with its neighbours to the right and below.
    XQRGBImage same(image);
    ASSERT_TRUE(same.Scale(2, 2));
    EXPECT_EQ(XQByteColor(50, 50, 50), same.GetPixel(0, 0));
    // The right column has no neighbour to the right, so only the pixel below counts: (100, 0, 0)
    // and (100, 100, 200) give (100, 50, 100). The bottom row likewise averages only to the right,
    // and the last pixel stays as it is.
    EXPECT_EQ(XQByteColor(100, 50, 100), same.GetPixel(1, 0));
    EXPECT_EQ(XQByteColor(50, 100, 100), same.GetPixel(0, 1));
    EXPECT_EQ(XQByteColor(100, 100, 200), same.GetPixel(1, 1));

    // An image without pixels cannot be scaled, but scaling a filled image to a height of zero
    // succeeds and leaves it without a buffer.
    XQRGBImage empty;
    EXPECT_FALSE(empty.Scale(2, 2));
    XQRGBImage flat(image);
    ASSERT_TRUE(flat.Scale(4, 0));
    EXPECT_EQ(XQIntSize2D(4, 0), flat.GetSize());
    EXPECT_EQ(nullptr, flat.GetImageDataPtr());

    const int version = image.GetVersion();
    EXPECT_TRUE(image.FlipVertical());
    // Flipping swaps the two rows, so the colour from (0, 1) moves to (0, 0). A second flip
    // restores the image, yet each flip raises the version by one.
    EXPECT_EQ(XQByteColor(0, 100, 0), image.GetPixel(0, 0));
    EXPECT_TRUE(image.FlipVertical());
    EXPECT_EQ(XQByteColor(0, 0, 0), image.GetPixel(0, 0));
    EXPECT_EQ(version + 2, image.GetVersion());
}

TEST(XQRGBImageTest, CopiesAndTexturesFollowTheVersion)
{
    XQRGBAImage rgba;
    rgba.SetID(4);
    rgba.SetName(XQString(L"logo"));
    rgba.Alloc(2, 1, true);
    // Copying a four-component image into a three-component one takes over the ID and the name but
    // not the pixels, so the size stays 0 x 0. The same-type copies in the scaling test do keep
    // their pixels.
    XQRGBImage copy(rgba);
    EXPECT_EQ(3, copy.GetNumComponents());
    EXPECT_EQ(4, copy.GetID());
    EXPECT_EQ(XQString(L"logo"), copy.GetName());
    EXPECT_EQ(XQIntSize2D(0, 0), copy.GetSize());

    zrf::ref<XQRGBImage> image = strip(2);
    zrf::ref<zrf::TextureImage> textureImage = image->toTextureImage();
    ASSERT_EQ(2u, textureImage->width());
    EXPECT_EQ(10, textureImage->pixel(1, 0).r());
    // The texture image has an alpha channel that the three-component source lacks, and it is
    // filled in as opaque.
    EXPECT_EQ(255, textureImage->pixel(1, 0).a());

    XQRGBAImage back;
    back.setFromTextureImage(*textureImage);
    EXPECT_EQ(XQByteColor(10, 11, 12), back.GetPixel(1, 0));
    EXPECT_EQ(255, back.GetPixelAlpha(1, 0));

    // The references keep the old textures alive until the end of the test. Otherwise a new
    // texture could be given the address of a freed one, and the comparisons after the change
    // would mean nothing.
    zrf::ref<zrf::Texture> texture = image->gocTexture();
    zrf::ref<zrf::Texture2D_FF> textureFF = image->gocTexture2dFF();
    // While the version is unchanged, the same texture objects are handed out again.
    EXPECT_EQ(texture.p(), image->gocTexture());
    EXPECT_EQ(textureFF.p(), image->gocTexture2dFF());
    EXPECT_EQ(2u, texture->width());
    EXPECT_EQ(zrf::Texture2D_FF::MIPMAP_BY_FILTER, textureFF->mipmapGeneration());

    image->SetPixel(0, 0, XQByteColor::WHITE);
    // SetPixel raised the version, so the next request builds new textures. The green value read
    // from the new one was 1 before the change and is now 255.
    EXPECT_NE(texture.p(), image->gocTexture());
    EXPECT_NE(textureFF.p(), image->gocTexture2dFF());
    EXPECT_EQ(255, image->gocTexture()->image()->pixel(0, 0).g());

    const unsigned char rgb[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(image->SetRGBData(rgb, 1, 2));
    EXPECT_EQ(XQByteColor(4, 5, 6), image->GetPixel(0, 1));

    // The two calls below trip assertions. With CONTINUE they come back with false instead of
    // ending the test.
    zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
    EXPECT_FALSE(back.SetRGBData(rgb, 1, 2));
    EXPECT_FALSE(image->SetRGBData(rgb, 0, 2));
}

// One collection is carried through the whole test, so each step relies on the images left by the
// steps before it.
TEST(XQImageCollectionTest, IDsAndNames)
{
    zrf::ref<XQImageCollection> collection = new XQImageCollection;
    zrf::ref<XQRGBImage> first = new XQRGBImage;
    zrf::ref<XQRGBImage> second = new XQRGBImage;
    // AddImage returns the index, not the ID. An image that comes with ID -1 and no name gets the
    // lowest free ID and a name made from it.
    EXPECT_EQ(0, collection->AddImage(first.p()));
    EXPECT_EQ(0, first->GetID());
    EXPECT_EQ(XQString(L"ID:0"), first->GetName());
    EXPECT_EQ(1, collection->AddImage(second.p()));
    EXPECT_EQ(1, second->GetID());
    EXPECT_EQ(XQString(L"ID:1"), second->GetName());
    // One reference is the test's own and the other is the collection's.
    EXPECT_EQ(2, first->refCount());
    EXPECT_EQ(5, collection->GetCapacity());

    // A refused image keeps what it came with and is not referenced.
    zrf::ref<XQRGBImage> clash = new XQRGBImage;
    clash->SetName(XQString(L"ID:1"));
    // The new ID would have been free, but the name is already taken by the second image. The
    // refusal must come before an ID is assigned, so the ID is still -1.
    EXPECT_EQ(-1, collection->AddImage(clash.p()));
    EXPECT_EQ(-1, clash->GetID());
    EXPECT_EQ(1, clash->refCount());
    zrf::ref<XQRGBImage> unnamed = new XQRGBImage;
    unnamed->SetID(1);
    // Here the ID is the one already taken, and no name may be made up for the refused image.
    EXPECT_EQ(-1, collection->AddImage(unnamed.p()));
    EXPECT_TRUE(unnamed->GetName().IsEmpty());

    EXPECT_EQ(second.p(), collection->GetImageByID(1));
    EXPECT_EQ(1, collection->GetImageIndexByName(XQString(L"ID:1")));
    // Names are compared with regard to case.
    EXPECT_EQ(nullptr, collection->GetImageByName(XQString(L"id:1")));

    zrf::ref<XQRGBImage> third = new XQRGBImage;
    third->SetID(3);
    third->SetName(XQString(L"A"));
    collection->AddImage(third.p());
    // IDs 0, 1 and 3 are in use, so the lowest gap is 2. The fourth image then takes it, although
    // its index is 3.
    EXPECT_EQ(2, collection->GetUnusedID());
    zrf::ref<XQRGBImage> fourth = new XQRGBImage;
    fourth->SetName(XQString(L"A_2"));
    EXPECT_EQ(3, collection->AddImage(fourth.p()));
    EXPECT_EQ(2, fourth->GetID());
    // "A" and "A_2" are taken, so the first free suffix is 3. A name nobody uses, such as "B",
    // comes back unchanged.
    EXPECT_EQ(XQString(L"A_3"), collection->GetUnusedName(XQString(L"A")));
    EXPECT_EQ(XQString(L"B"), collection->GetUnusedName(XQString(L"B")));

    // SetImage with an ID taken elsewhere changes nothing.
    zrf::ref<XQRGBImage> replacement = new XQRGBImage;
    replacement->SetID(3);
    collection->SetImage(0, replacement.p());
    EXPECT_EQ(first.p(), collection->GetImage(0));
    replacement->SetID(9);
    collection->SetImage(0, replacement.p());
    EXPECT_EQ(replacement.p(), collection->GetImage(0));
    // Replacing an entry gives up the collection's reference to the old image, which leaves only
    // the test's own.
    EXPECT_EQ(1, first->refCount());

    // The number of images is one past the last valid index.
    EXPECT_FALSE(collection->DeleteImage(collection->GetNumImages()));
    XQIntArray ids;
    // No image has ID 77. Such an ID is passed over, and the call still succeeds for the image
    // with ID 1.
    ids.AddGrow(77);
    ids.AddGrow(1);
    EXPECT_TRUE(collection->DeleteImagesByID(&ids));
    EXPECT_EQ(3, collection->GetNumImages());
    EXPECT_EQ(1, second->refCount());
    // ID 0 left with the first image when it was replaced by the one with ID 9, so it is free
    // again.
    EXPECT_EQ(0, collection->GetUnusedID());
    EXPECT_TRUE(collection->DeleteImageByID(3));
    EXPECT_FALSE(collection->DeleteImageByID(3));
    // A null list means all images, and it also gives back the storage.
    collection->DeleteImagesByID(nullptr);
    EXPECT_EQ(0, collection->GetNumImages());
    EXPECT_EQ(0, collection->GetCapacity());
    EXPECT_EQ(0, collection->GetUnusedID());
}

// Entries may be null after SetNumImages, so searches by ID have to step over them.
TEST(XQImageCollectionTest, NullEntries)
{
    XQImageCollection collection;
    ASSERT_TRUE(collection.SetNumImages(5));
    EXPECT_EQ(5, collection.GetNumImages());
    EXPECT_EQ(nullptr, collection.GetImage(4));
    EXPECT_EQ(nullptr, collection.GetImageByID(0));
    EXPECT_EQ(0, collection.GetUnusedID());
    zrf::ref<XQRGBImage> image = new XQRGBImage;
    EXPECT_EQ(5, collection.GetCapacity());
    // A new image goes to the end, at index 5, and does not fill one of the null entries. The full
    // array grows from 5 to 9 places for it.
    EXPECT_EQ(5, collection.AddImage(image.p()));
    EXPECT_EQ(9, collection.GetCapacity());
    // Shrinking to two entries drops the image at index 5 and its reference, but keeps the
    // capacity.
    ASSERT_TRUE(collection.SetNumImages(2));
    EXPECT_EQ(1, image->refCount());
    EXPECT_EQ(9, collection.GetCapacity());
}

// Each misuse logs one line that contains the failed condition. The expected texts stand in the
// order of the calls, so a new call needs its text at the same position.
TEST(XQRGBImageTest, MisuseReportsTheDocumentedAssertionTexts)
{
    zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    XQRGBAImage rgba;
    const unsigned char rgb[3] = {1, 2, 3};
    EXPECT_FALSE(rgba.SetRGBData(rgb, 1, 1));
    XQRGBImage image;
    EXPECT_FALSE(image.SetRGBData(rgb, 0, 1));
    // An alpha other than 255 has no place to be stored in three components.
    image.Fill(XQByteColor(1, 2, 3), 128);
    zrf::ref<XQImageCollection> collection = new XQImageCollection;
    EXPECT_EQ(-1, collection->AddImage(nullptr));

    const std::vector<zrf::String> lines = capture.lines();
    const char* texts[] = {"m_iNumComponents == 3", "iDataSize > 0", "m_iNumComponents == 4 || alpha == 255", "pImage"};
    // The count is asserted, not just expected, because the loop below indexes the lines by it.
    ASSERT_EQ(lines.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NE(lines[i].find(zrf::String(texts[i])), zrf::String::npos) << lines[i].toStdString();
    }
}
