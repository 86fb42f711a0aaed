#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructXQFx/Tests/XQFxJpegTestStreams.h"
#include "LibUnstructXQFx/Tests/XQFxZipTestFiles.h"
#include "LibUnstructXQFx/Xqfx/XQFxImageJpeg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>

namespace {

// Red rises from the bottom row to the top one, green from left to right: a flipped row order shows.
void jpegTestFill(XQRGBImage* image, int width, int height)
{
    ASSERT_TRUE(image->Alloc(width, height, true));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->SetPixel(x, y, XQByteColor(static_cast<unsigned char>(20 + 200 * y / (height - 1)),
                                              static_cast<unsigned char>(40 + 150 * x / (width - 1)), 90));
}

// The stream the project's writer makes of a picture filled by jpegTestFill.
std::vector<unsigned char> jpegTestWritten(int width, int height)
{
    XQRGBImage image;
    jpegTestFill(&image, width, height);
    std::vector<unsigned char> bytes;
    EXPECT_TRUE(XQFxImageJpeg::saveImageToMemory(&image, &bytes));
    return bytes;
}

// The pixels as libjpeg alone decodes the stream, bottom row first (as an image keeps them).
std::vector<unsigned char> jpegTestDecodeDirect(std::vector<unsigned char> const& bytes, int* width, int* height)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    err.emit_message = [](j_common_ptr, int) {}; // a cut stream's warnings
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    *width = static_cast<int>(cinfo.output_width);
    *height = static_cast<int>(cinfo.output_height);
    const size_t rowBytes = static_cast<size_t>(cinfo.output_width) * 3;
    std::vector<unsigned char> pixels(rowBytes * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height)
    {
        JSAMPROW r = pixels.data() + (cinfo.output_height - 1 - cinfo.output_scanline) * rowBytes;
        jpeg_read_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return pixels;
}

// A stream that takes whole buffers but drops the last byte of every shorter write (the final flush).
unsigned jpegTestShortFlushWrite(void*, unsigned size, unsigned count, xqfx_jpgFreeImage::fi_handle)
{
    return size * count < 4096 ? count - 1 : count;
}

// Bytes read from a memory stream since it last moved: what the decoder read after counting the stream ahead.
size_t jpegTestBytesRead = 0;

unsigned jpegTestCountingRead(void* buffer, unsigned size, unsigned count, xqfx_jpgFreeImage::fi_handle handle)
{
    const unsigned done = xqfx_jpgFreeImage::FreeImage_ReadMemory(buffer, size, count, static_cast<xqfx_jpgFreeImage::FIMEMORY*>(handle));
    jpegTestBytesRead += static_cast<size_t>(done) * size;
    return done;
}

int jpegTestCountingSeek(xqfx_jpgFreeImage::fi_handle handle, long offset, int origin)
{
    jpegTestBytesRead = 0;
    return xqfx_jpgFreeImage::FreeImage_SeekMemory(static_cast<xqfx_jpgFreeImage::FIMEMORY*>(handle), offset, origin);
}

} // namespace

TEST(XQFxImageJpeg, RoundTripKeepsSizeAndRowOrder)
{
    XQRGBImage image;
    jpegTestFill(&image, 37, 23);
    std::vector<unsigned char> bytes(1000, 7); // replaced by the encoded stream
    ASSERT_TRUE(XQFxImageJpeg::saveImageToMemory(&image, &bytes));
    ASSERT_GT(bytes.size(), 4u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    EXPECT_EQ(bytes[bytes.size() - 2], 0xFF);
    EXPECT_EQ(bytes[bytes.size() - 1], 0xD9);

    XQRGBImage back;
    ASSERT_TRUE(XQFxImageJpeg::loadImageFromMemory(&back, bytes));
    ASSERT_EQ(back.GetSize().width, 37);
    ASSERT_EQ(back.GetSize().height, 23);
    EXPECT_EQ(back.GetNumComponents(), 3);
    int worst = 0;
    for (int i = 0; i < image.GetNumImageBytes(); ++i)
        worst = std::max(worst, std::abs(int(image.GetImageDataPtr()[i]) - int(back.GetImageDataPtr()[i])));
    EXPECT_LE(worst, 6); // the loss of quality 100 with subsampled chroma

    // Every quantization value of the stream is 1.
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), bytes.size());
    ASSERT_EQ(jpeg_read_header(&cinfo, TRUE), JPEG_HEADER_OK);
    for (int t = 0; t < 2; ++t)
    {
        ASSERT_NE(cinfo.quant_tbl_ptrs[t], nullptr);
        for (int k = 0; k < DCTSIZE2; ++k) EXPECT_EQ(cinfo.quant_tbl_ptrs[t]->quantval[k], 1);
    }
    jpeg_destroy_decompress(&cinfo);

    // On disk too; a folder that does not exist gives false.
    xqfxtest::TempFolder folder;
    ASSERT_TRUE(XQFxImageJpeg::saveImage(&image, zrf::String::fromUtf8(folder.File("a.jpg"))));
    XQRGBImage fromFile;
    ASSERT_TRUE(XQFxImageJpeg::loadImage(&fromFile, zrf::String::fromUtf8(folder.File("a.jpg"))));
    EXPECT_EQ(fromFile.GetSize().width, 37);
    EXPECT_FALSE(XQFxImageJpeg::saveImage(&image, zrf::String::fromUtf8(folder.File("missing/a.jpg"))));
    EXPECT_FALSE(XQFxImageJpeg::loadImage(&fromFile, zrf::String::fromUtf8(folder.File("none.jpg"))));
}

TEST(XQFxImageJpeg, RefusedStreamsLeaveTheImage)
{
    XQRGBImage image;
    jpegTestFill(&image, 4, 3);
    const XQByteColor before = image.GetPixel(1, 1);
    struct Case
    {
        char const* what;
        std::vector<unsigned char> bytes;
    };
    // A frame header claiming 65000 x 65000 pixels, more than an image may hold.
    std::vector<unsigned char> huge;
    ASSERT_TRUE(XQFxImageJpeg::saveImageToMemory(&image, &huge));
    for (size_t i = 0; i + 9 < huge.size(); ++i)
    {
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0)
        {
            huge[i + 5] = huge[i + 7] = 0xFD;
            huge[i + 6] = huge[i + 8] = 0xE8;
            break;
        }
    }
    const std::vector<Case> cases = {{"greyscale", xqfxtest::EncodeJpeg(8, 8, 1, xqfxtest::JpegCoding::Sequential, true)},
                                     {"huge", huge},
                                     {"CMYK", xqfxtest::EncodeJpeg(8, 8, 4, xqfxtest::JpegCoding::Sequential, true)},
                                     {"no JPEG", std::vector<unsigned char>(300, 'x')},
                                     {"empty", {}}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(XQFxImageJpeg::loadImageFromMemory(&image, c.bytes));
        EXPECT_EQ(image.GetSize().width, 4);
        EXPECT_EQ(image.GetSize().height, 3);
        EXPECT_TRUE(image.GetPixel(1, 1) == before);
    }

    XQRGBImage empty;
    std::vector<unsigned char> bytes;
    EXPECT_FALSE(XQFxImageJpeg::saveImageToMemory(&empty, &bytes));
}

TEST(XQFxImageJpeg, CutStreamDecodesAtFullSize)
{
    // Streams cut inside their coded data (and one missing only its end-of-image marker), in one scan, in several
    // and with arithmetic coding: each loads at its full size, the rows its data lack made up as libjpeg alone
    // makes them.
    using xqfxtest::JpegCoding;
    const std::vector<unsigned char> written = jpegTestWritten(120, 90);
    const std::vector<unsigned char> progressive = xqfxtest::EncodeJpeg(120, 90, 3, JpegCoding::Progressive, false);
    const std::vector<unsigned char> arithmetic = xqfxtest::EncodeJpeg(120, 90, 3, JpegCoding::Arithmetic, false);
    struct Cut
    {
        char const* what;
        std::vector<unsigned char> bytes;
    };
    auto const cut = [](std::vector<unsigned char> const& bytes, size_t keep) {
        return std::vector<unsigned char>(bytes.begin(), bytes.begin() + static_cast<long>(keep));
    };
    const Cut cuts[] = {{"written, two thirds", cut(written, written.size() * 2 / 3)},
                        {"written, no end marker", cut(written, written.size() - 2)},
                        {"progressive, half", cut(progressive, progressive.size() / 2)},
                        {"arithmetic, two thirds", cut(arithmetic, arithmetic.size() * 2 / 3)}};
    for (Cut const& c : cuts)
    {
        SCOPED_TRACE(c.what);
        int width = 0, height = 0;
        const std::vector<unsigned char> expected = jpegTestDecodeDirect(c.bytes, &width, &height);
        XQRGBImage image;
        jpegTestFill(&image, 4, 3);
        ASSERT_TRUE(XQFxImageJpeg::loadImageFromMemory(&image, c.bytes));
        ASSERT_EQ(image.GetSize().width, 120);
        ASSERT_EQ(image.GetSize().height, 90);
        EXPECT_EQ(std::memcmp(image.GetImageDataPtr(), expected.data(), expected.size()), 0);
    }

    // The picture a cut stream states is held to what the data it keeps back: 16 MiB and 2048 bytes per coded
    // byte (all of the stream but its headers and tables, under 1024 bytes). A picture between 16 MiB and that
    // loads; one beyond it is refused and the image keeps its picture.
    const std::vector<unsigned char> twoThirds = cut(written, written.size() * 2 / 3);
    const size_t mib16 = size_t(16) << 20;
    ASSERT_GT(size_t(4096) * 1440 * 3, mib16);
    ASSERT_LE(size_t(4096) * 1440 * 3, mib16 + 2048 * (twoThirds.size() - 1024));
    ASSERT_GT(size_t(4096) * 2048 * 3, mib16 + 2048 * twoThirds.size());
    XQRGBImage image;
    jpegTestFill(&image, 4, 3);
    EXPECT_FALSE(XQFxImageJpeg::loadImageFromMemory(&image, xqfxtest::JpegWithStatedSize(twoThirds, 4096, 2048)));
    EXPECT_EQ(image.GetSize().width, 4);
    EXPECT_TRUE(XQFxImageJpeg::loadImageFromMemory(&image, xqfxtest::JpegWithStatedSize(twoThirds, 4096, 1440)));
    EXPECT_EQ(image.GetSize().width, 4096);
    EXPECT_EQ(image.GetSize().height, 1440);

    // A stream that cannot be read twice has no count of its coded data, so nothing bounds the rows it would
    // leave to be made up: cut, it is refused; whole, it loads.
    xqfx_jpgFreeImage::FreeImageIO io;
    xqfx_jpgFreeImage::SetMemoryIO(&io);
    io.tell_proc = [](xqfx_jpgFreeImage::fi_handle) -> long { return -1; };
    for (size_t keep : {written.size() * 2 / 3, written.size()})
    {
        SCOPED_TRACE(keep);
        jpegTestFill(&image, 4, 3);
        xqfx_jpgFreeImage::FIMEMORY* stream = xqfx_jpgFreeImage::FreeImage_OpenMemory(const_cast<unsigned char*>(written.data()), static_cast<unsigned>(keep));
        EXPECT_EQ(xqfx_jpgFreeImage::FreeImageLoad(&io, stream, &image), keep == written.size());
        xqfx_jpgFreeImage::FreeImage_CloseMemory(stream);
        EXPECT_EQ(image.GetSize().width, keep == written.size() ? 120 : 4);
    }
}

TEST(XQFxImageJpeg, DeclaredSizesCostWhatTheStreamBacks)
{
    // Small pictures in one scan (the project's writer), in several (progressive) and with arithmetic coding, as
    // they are and padded (640 KiB of comments before the picture data and of bytes after its end, which back no
    // picture), their frame headers stating other sizes. The coded data of a stream back a picture of 16 MiB and
    // 2048 bytes per coded byte, and so many bytes of coefficients libjpeg keeps for a picture of several scans
    // (128 bytes per 8 x 8 block of each component). A stated picture beyond that is refused before anything is
    // allocated for it: the allocations stay below a megabyte beside the comments libjpeg keeps, where
    // allocating the stated picture up front takes up to its gigabyte. One within it loads at its stated size,
    // the rows the data lack made up, and costs its pixels, the rows staged on the way (an eighth of them, grown
    // by doubling), libjpeg's working memory (under 16 MiB at any width) and its coefficients; one whose
    // coefficients need more is refused at that cost without the pixels. The figure is known here within the
    // stream's headers and tables (under 2048 bytes): the sizes stated are far from its edges.
    using xqfxtest::JpegCoding;
    struct Source
    {
        char const* what;
        std::vector<unsigned char> bytes;
        bool severalScans;
        // Colour at full resolution: three blocks per 8 x 8 pixels, else six per 16 x 16.
        bool fullColour;
        // The bytes of the stream before it was padded.
        size_t picture;
    };
    // 640 KiB of comment segments after the start of image, and as many bytes after the end of image.
    auto const padded = [](std::vector<unsigned char> bytes) {
        std::vector<unsigned char> comments;
        for (int k = 0; k < 10; ++k)
        {
            comments.insert(comments.end(), {0xFF, 0xFE, 0xFF, 0xFF});
            comments.resize(comments.size() + 65533, 'c');
        }
        bytes.insert(bytes.begin() + 2, comments.begin(), comments.end());
        bytes.resize(bytes.size() + (size_t(640) << 10), 0);
        return bytes;
    };
    const std::vector<unsigned char> written = jpegTestWritten(16, 16);
    const std::vector<unsigned char> progressive = xqfxtest::EncodeJpeg(16, 16, 3, JpegCoding::Progressive, false);
    const std::vector<unsigned char> arithmetic = xqfxtest::EncodeJpeg(16, 16, 3, JpegCoding::Arithmetic, false);
    // A noisy picture's coded data back a stated picture of 4096 x 4096; they fill its first rows only.
    const std::vector<unsigned char> noisy = xqfxtest::EncodeJpeg(256, 256, 3, JpegCoding::Sequential, false);
    const std::vector<unsigned char> noisyProgressive = xqfxtest::EncodeJpeg(256, 256, 3, JpegCoding::Progressive, false);
    const std::vector<unsigned char> noisyFullColour = xqfxtest::EncodeJpeg(256, 256, 3, JpegCoding::ProgressiveFullColour, false);
    const Source sources[] = {{"written", written, false, false, written.size()},
                              {"progressive", progressive, true, false, progressive.size()},
                              {"arithmetic", arithmetic, false, false, arithmetic.size()},
                              {"written, padded", padded(written), false, false, written.size()},
                              {"progressive, padded", padded(progressive), true, false, progressive.size()},
                              {"arithmetic, padded", padded(arithmetic), false, false, arithmetic.size()},
                              {"noisy 256 x 256", noisy, false, false, noisy.size()},
                              {"noisy 256 x 256 progressive", noisyProgressive, true, false, noisyProgressive.size()},
                              {"noisy 256 x 256 progressive, full-resolution colour", noisyFullColour, true, true, noisyFullColour.size()}};
    struct Size
    {
        unsigned width;
        unsigned height;
    };
    // A square picture of about 80 % of what the full-resolution picture's stream backs: its coefficients (twice its
    // pixels' bytes) are more than the stream backs.
    const unsigned side = static_cast<unsigned>(std::sqrt(0.8 * 2048.0 * static_cast<double>(noisyFullColour.size()) / 3.0));
    // 65535 is the most a frame header can state (a size of -1), 65500 the most libjpeg decodes; 65500 x 5464
    // and 18918 x 18918 are the widest and the squarest pictures an image takes.
    const Size sizes[] = {{0, 16},        {16, 0},        {65535, 65535}, {65535, 1},     {1, 65535},     {65500, 5464},
                          {5464, 65500},  {18918, 18918}, {65500, 1},     {1, 65500},     {8192, 8192},   {4096, 4096},
                          {4096, 1024},   {side, side}};
    for (Source const& source : sources)
    {
        for (Size const& size : sizes)
        {
            SCOPED_TRACE(testing::Message() << source.what << ", stated " << size.width << " x " << size.height);
            const std::vector<unsigned char> bytes = xqfxtest::JpegWithStatedSize(source.bytes, size.width, size.height);
            XQRGBImage image;
            jpegTestFill(&image, 4, 3);
            xqfxtest::LargestAllocation allocations;
            const bool loaded = XQFxImageJpeg::loadImageFromMemory(&image, bytes);
            EXPECT_EQ(image.GetSize().width, loaded ? static_cast<int>(size.width) : 4);

            const size_t mib16 = size_t(16) << 20;
            const size_t figureMost = mib16 + 2048 * source.picture;
            const size_t figureLeast = mib16 + 2048 * (source.picture - std::min<size_t>(source.picture, 2048));
            const size_t pixels = static_cast<size_t>(size.width) * size.height * 3;
            const size_t mcu = source.fullColour ? 8 : 16;
            const size_t coefficients = !source.severalScans ? 0
                                        : 128 * (source.fullColour ? 3 : 6) * ((size.width + mcu - 1) / mcu) * ((size.height + mcu - 1) / mcu);
            // libjpeg decodes 1 to 65500 pixels each way.
            const bool decodable = size.width >= 1 && size.height >= 1 && size.width <= 65500 && size.height <= 65500;
            const bool beyond = pixels > figureMost;
            // Within the figure with room for libjpeg's other buffers (4 MiB) beside the coefficients.
            const bool within = decodable && pixels <= figureLeast && coefficients + (size_t(4) << 20) <= figureLeast;
            ASSERT_TRUE(!decodable || beyond || within || coefficients > figureMost);
            EXPECT_EQ(loaded, within);
            if (beyond)
            {
                EXPECT_LE(allocations.TotalBytes(), (size_t(1) << 20) + bytes.size());
            }
            const size_t kept = (size_t(24) << 20) + (source.severalScans ? 2048 * source.picture : 0);
            EXPECT_LE(allocations.TotalBytes(), kept + (loaded ? pixels + pixels / 4 : 0));
        }
    }
    // A stated size inside the data loads.
    XQRGBImage image;
    EXPECT_TRUE(XQFxImageJpeg::loadImageFromMemory(&image, xqfxtest::JpegWithStatedSize(written, 8, 8)));
    EXPECT_EQ(image.GetSize().width, 8);
}

TEST(XQFxImageJpeg, ScansCostWhatTheStreamBacks)
{
    // Progressive pictures followed by many scans of the luminance's AC coefficients that hold no data (10 bytes of
    // scan header each) or a few bytes (end-of-band runs covering every block), stating their own size or a
    // larger one. libjpeg goes through every luminance block of the stated picture for each of them (128 bytes of
    // coefficients a block). The scans may go through 16 times what the coded data read so far back (16 MiB and
    // 2048 bytes per coded byte), then the load is refused: what the decoder reads after counting the stream
    // ahead shows the scans it went through, at most that many and a buffer of 4096 bytes. A stream within the
    // bound loads as libjpeg alone decodes it. The coded bytes are known within the stream's headers and tables
    // (under 2048 bytes), and the picture's own ten scans go through all its blocks at most. A stream that cannot
    // be read twice fails at the first scan without data (a marker met in the coded data) or at the end of the
    // data of a picture stating a larger one, and is bounded too.
    using xqfxtest::JpegCoding;
    const std::vector<unsigned char> small = xqfxtest::EncodeJpeg(16, 16, 3, JpegCoding::Progressive, false);
    const std::vector<unsigned char> noisy = xqfxtest::EncodeJpeg(256, 256, 3, JpegCoding::Progressive, false);
    // A picture whose own data cover it in few bytes: read once, a stream stating a larger picture fails at the end
    // of its own data.
    const std::vector<unsigned char> flat = xqfxtest::EncodeJpeg(1024, 1024, 3, JpegCoding::Progressive, true);
    struct Case
    {
        char const* what;
        std::vector<unsigned char> const& picture;
        unsigned width;
        unsigned height;
        int scans;
        bool withData;
        bool countedAhead;
        bool loads;
    };
    const Case cases[] = {{"16 x 16", small, 16, 16, 100000, false, true, true},
                          {"16 x 16", small, 16, 16, 100000, true, true, true},
                          {"16 x 16 stating 4096 x 1024", small, 4096, 1024, 10, false, true, true},
                          {"16 x 16 stating 4096 x 1024", small, 4096, 1024, 10, true, true, true},
                          {"16 x 16 stating 4096 x 1024", small, 4096, 1024, 1000, false, true, false},
                          {"16 x 16 stating 4096 x 1024", small, 4096, 1024, 100000, false, true, false},
                          {"16 x 16 stating 4096 x 1024", small, 4096, 1024, 100000, true, true, false},
                          {"noisy 256 x 256", noisy, 256, 256, 1000, true, true, true},
                          {"noisy 256 x 256 stating 4096 x 4096", noisy, 4096, 4096, 10, true, true, true},
                          {"noisy 256 x 256 stating 4096 x 4096", noisy, 4096, 4096, 10000, true, true, false},
                          {"noisy 256 x 256, not counted ahead", noisy, 256, 256, 10, true, false, true},
                          {"16 x 16 stating 4096 x 1024, not counted ahead", small, 4096, 1024, 100000, false, false, false},
                          {"16 x 16 stating 4096 x 1024, not counted ahead", small, 4096, 1024, 100000, true, false, false},
                          {"flat 1024 x 1024", flat, 1024, 1024, 100000, true, true, false},
                          {"flat 1024 x 1024, not counted ahead", flat, 1024, 1024, 100000, true, false, false}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.what << ", " << c.scans << " added scans " << (c.withData ? "with data" : "without data"));
        // Luminance blocks of the stated picture (a multiple of 16 each way), and all its blocks.
        const uint64_t lumaBlocks = uint64_t(c.width / 8) * (c.height / 8);
        const std::vector<unsigned char> bytes = xqfxtest::JpegWithStatedSize(
            xqfxtest::JpegWithAddedScans(c.picture, c.scans, c.withData ? static_cast<unsigned>(lumaBlocks) : 0), c.width, c.height);
        // The bytes of an added scan, its header and its data (the table before them aside).
        const uint64_t scanBytes = (bytes.size() - c.picture.size() - (c.withData ? 22 : 0)) / static_cast<uint64_t>(c.scans);
        const uint64_t mib16 = uint64_t(16) << 20;
        const uint64_t times = 16;
        const uint64_t work = 10 * lumaBlocks * 128 * 3 / 2 + static_cast<uint64_t>(c.scans) * lumaBlocks * 128;
        // Only the picture's coded data back the added scans, or theirs too.
        const uint64_t allowedLeast = times * (mib16 + 2048 * (c.picture.size() - std::min<size_t>(c.picture.size(), 2048)));
        ASSERT_TRUE(!c.countedAhead || !c.loads || work <= allowedLeast);
        ASSERT_TRUE(c.loads || work > times * (mib16 + 2048 * bytes.size()));

        xqfx_jpgFreeImage::FreeImageIO io;
        xqfx_jpgFreeImage::SetMemoryIO(&io);
        io.read_proc = jpegTestCountingRead;
        io.seek_proc = jpegTestCountingSeek;
        if (!c.countedAhead) io.tell_proc = [](xqfx_jpgFreeImage::fi_handle) -> long { return -1; };
        XQRGBImage image;
        jpegTestFill(&image, 4, 3);
        xqfx_jpgFreeImage::FIMEMORY* stream = xqfx_jpgFreeImage::FreeImage_OpenMemory(const_cast<unsigned char*>(bytes.data()), static_cast<unsigned>(bytes.size()));
        jpegTestBytesRead = 0;
        const bool loaded = xqfx_jpgFreeImage::FreeImageLoad(&io, stream, &image);
        xqfx_jpgFreeImage::FreeImage_CloseMemory(stream);
        EXPECT_EQ(loaded, c.loads);
        if (c.loads)
        {
            int width = 0, height = 0;
            const std::vector<unsigned char> expected = jpegTestDecodeDirect(bytes, &width, &height);
            ASSERT_EQ(image.GetSize().width, static_cast<int>(c.width));
            ASSERT_EQ(image.GetSize().height, static_cast<int>(c.height));
            EXPECT_EQ(std::memcmp(image.GetImageDataPtr(), expected.data(), expected.size()), 0);
            continue;
        }
        EXPECT_EQ(image.GetSize().width, 4);
        // Having read n added scans and a buffer ahead, the decoder has charged n - 1 of them against the coded
        // bytes of the picture, of the n scans and of the buffer: it stops once that is beyond the figure, so it
        // reads at most the scans whose data back less than their work, and the one that found it.
        const uint64_t dataBytes = scanBytes - 10;
        const uint64_t perScan = lumaBlocks * 128 - times * 2048 * dataBytes;
        ASSERT_LT(times * 2048 * dataBytes, lumaBlocks * 128);
        const uint64_t scansRead = (times * (mib16 + 2048 * (c.picture.size() + 22 + 4096)) + times * 2048 * dataBytes) / perScan + 2;
        EXPECT_LE(jpegTestBytesRead, c.picture.size() + 22 + scansRead * scanBytes + 4096);
        EXPECT_LT(scansRead, static_cast<uint64_t>(c.scans) / 2);
    }
}

TEST(XQFxImageJpeg, RealPicturesLoadAsLibjpegDecodesThem)
{
    // The project's writer, noisy pictures in one scan, in several and with arithmetic coding, and a progressive
    // picture of one colour: the fewest bytes per block a Huffman-coded picture can have, so the most
    // coefficients per byte libjpeg keeps.
    struct Picture
    {
        char const* what;
        std::vector<unsigned char> bytes;
    };
    const Picture pictures[] = {{"written", jpegTestWritten(1001, 703)},
                                {"sequential", xqfxtest::EncodeJpeg(640, 480, 3, xqfxtest::JpegCoding::Sequential, false)},
                                {"progressive", xqfxtest::EncodeJpeg(640, 480, 3, xqfxtest::JpegCoding::Progressive, false)},
                                {"arithmetic", xqfxtest::EncodeJpeg(640, 480, 3, xqfxtest::JpegCoding::Arithmetic, false)},
                                {"progressive of one colour", xqfxtest::EncodeJpeg(3000, 2000, 3, xqfxtest::JpegCoding::Progressive, true)}};
    for (Picture const& picture : pictures)
    {
        SCOPED_TRACE(picture.what);
        int width = 0, height = 0;
        const std::vector<unsigned char> expected = jpegTestDecodeDirect(picture.bytes, &width, &height);
        XQRGBImage image;
        ASSERT_TRUE(XQFxImageJpeg::loadImageFromMemory(&image, picture.bytes));
        ASSERT_EQ(image.GetSize().width, width);
        ASSERT_EQ(image.GetSize().height, height);
        EXPECT_EQ(std::memcmp(image.GetImageDataPtr(), expected.data(), expected.size()), 0);
    }
}

TEST(XQFxImageJpeg, ShortWriteFailsTheSave)
{
    XQRGBImage image;
    jpegTestFill(&image, 16, 16);
    xqfx_jpgFreeImage::FreeImageIO io;
    xqfx_jpgFreeImage::SetMemoryIO(&io);
    xqfx_jpgFreeImage::FIMEMORY* stream = xqfx_jpgFreeImage::FreeImage_OpenMemory();
    ASSERT_TRUE(xqfx_jpgFreeImage::FreeImageSave(&io, &image, stream));
    xqfx_jpgFreeImage::FreeImage_CloseMemory(stream);

    // The whole stream is smaller than one buffer: only the final flush writes, and it comes up short.
    io.write_proc = jpegTestShortFlushWrite;
    int handle = 0;
    EXPECT_FALSE(xqfx_jpgFreeImage::FreeImageSave(&io, &image, &handle));
    EXPECT_FALSE(xqfx_jpgFreeImage::FreeImageSave(&io, nullptr, &handle));
    EXPECT_FALSE(xqfx_jpgFreeImage::FreeImageLoad(&io, nullptr, &image));
}

TEST(XQFxImageJpeg, MemoryStream)
{
    xqfx_jpgFreeImage::FIMEMORY* owned = xqfx_jpgFreeImage::FreeImage_OpenMemory();
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(xqfx_jpgFreeImage::FreeImage_SeekMemory(owned, -1, SEEK_SET), -1);
    EXPECT_EQ(xqfx_jpgFreeImage::FreeImage_TellMemory(owned), 0);
    std::vector<unsigned char> data(5000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 7);
    EXPECT_EQ(xqfx_jpgFreeImage::FreeImage_WriteMemory(data.data(), 1, 5000, owned), 5000u);
    EXPECT_EQ(owned->data->datalen, 8192);
    EXPECT_EQ(owned->data->filelen, 5000);

    // Reads take whole items only; a short read ends at the file length.
    ASSERT_EQ(xqfx_jpgFreeImage::FreeImage_SeekMemory(owned, 4990, SEEK_SET), 0);
    unsigned char items[12];
    EXPECT_EQ(xqfx_jpgFreeImage::FreeImage_ReadMemory(items, 4, 3, owned), 2u);
    EXPECT_EQ(xqfx_jpgFreeImage::FreeImage_TellMemory(owned), 5000);
    EXPECT_EQ(items[0], static_cast<unsigned char>(4990 * 7));
    ASSERT_EQ(xqfx_jpgFreeImage::FreeImage_SeekMemory(owned, -10, SEEK_END), 0);
    EXPECT_EQ(xqfx_jpgFreeImage::FreeImage_TellMemory(owned), 4990);

    // A position beyond the end leaves a gap of zeros.
    ASSERT_EQ(xqfx_jpgFreeImage::FreeImage_SeekMemory(owned, 6000, SEEK_SET), 0);
    EXPECT_EQ(xqfx_jpgFreeImage::FreeImage_WriteMemory("ab", 1, 2, owned), 2u);
    unsigned char* bytes = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(xqfx_jpgFreeImage::FreeImage_AcquireMemory(owned, &bytes, &size));
    EXPECT_EQ(size, 6002u);
    EXPECT_EQ(bytes[5500], 0);
    EXPECT_EQ(bytes[6001], 'b');
    xqfx_jpgFreeImage::FreeImage_CloseMemory(owned);

    unsigned char wrapped[4] = {1, 2, 3, 4};
    xqfx_jpgFreeImage::FIMEMORY* stream = xqfx_jpgFreeImage::FreeImage_OpenMemory(wrapped, 4);
    EXPECT_EQ(xqfx_jpgFreeImage::FreeImage_WriteMemory("xy", 1, 2, stream), 0u);
    EXPECT_EQ(wrapped[0], 1);
    xqfx_jpgFreeImage::FreeImage_CloseMemory(stream);
    EXPECT_EQ(xqfx_jpgFreeImage::FreeImage_WriteMemory("xy", 1, 2, nullptr), 0u);
    EXPECT_EQ(xqfx_jpgFreeImage::FreeImage_ReadMemory(items, 1, 2, nullptr), 0u);
    EXPECT_FALSE(xqfx_jpgFreeImage::FreeImage_AcquireMemory(nullptr, &bytes, &size));
}
