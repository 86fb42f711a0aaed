/*
 * Holds an image as tightly packed rows of 4-byte RGBA pixels and converts it from and to 3-byte
 * RGB. The methods that set a new size first pass checkByteCount, which bounds the byte count,
 * then resizeBytes, which gets the memory, and store width and height only after both succeed. The
 * editing methods work in place on the buffer, and most take their limits from the bytes really
 * stored instead of from width times height.
 */
#include "LibCore/zrfTextureImage.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfOutOfMemoryLog.h"
#include "LibCore/zrfString.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace zrf {

TextureImage::TextureImage() : m_dataRgba(new Array<unsigned char>), m_width(0), m_height(0) {}

// The pixel array is duplicated, not shared through the ref, so editing one image leaves the other
// unchanged.
TextureImage::TextureImage(const TextureImage& other)
    : Object(), m_dataRgba(new Array<unsigned char>(*other.m_dataRgba)), m_width(other.m_width), m_height(other.m_height)
{
}

// The parameter is already a full copy; swapping takes over its buffer, and the old pixels go away
// with the parameter.
TextureImage& TextureImage::operator=(TextureImage other)
{
    swap(other);
    return *this;
}

TextureImage::~TextureImage() {}

bool TextureImage::operator==(const TextureImage& other) const
{
    if (m_width != other.m_width || m_height != other.m_height) return false;
    const size_t count = m_dataRgba->size();
    if (count != other.m_dataRgba->size()) return false;
    // The test for 0 keeps memcmp from being called on the pointers of empty arrays.
    return count == 0 || std::memcmp(m_dataRgba->ptr(), other.m_dataRgba->ptr(), count) == 0;
}

// Leaves numBytes unset on refusal, so callers must return before using it. In 32 bits, 65536 x
// 65536 pixels would wrap to 0 and pass as a tiny image.
bool TextureImage::checkByteCount(unsigned int width, unsigned int height, size_t* numBytes)
{
    // 64-bit arithmetic: the pixel count of two 32-bit sizes cannot overflow, and it is checked
    // against the limit before it is multiplied by 4.
    const uint64_t pixels = static_cast<uint64_t>(width) * height;
    if (pixels > MAX_BYTE_COUNT / 4) {
        ZRF_LOG_ERROR(ZRF_LOGGER("orv.zrf"), String("TextureImage: refused image of %1 x %2 pixels, larger than %3 bytes")
                                                 .arg(width)
                                                 .arg(height)
                                                 .arg(static_cast<unsigned long>(MAX_BYTE_COUNT)));
        return false;
    }
    *numBytes = static_cast<size_t>(pixels * 4);
    return true;
}

// Both texts for the log are handed over as callables, so no message is built here up front. With
// keep set, the caller's old size and pixels stay in place until the resize is done.
bool TextureImage::resizeBytes(size_t numBytes, unsigned int width, unsigned int height, bool keep)
{
    return OutOfMemoryLog::Run(
        [] { return ZRF_LOGGER("orv.zrf"); },
        [width, height] { return String("TextureImage: not enough memory for an image of %1 x %2 pixels").arg(width).arg(height); },
        [&] {
            // The size is zeroed together with the pixels, so a resize that then fails leaves an
            // empty 0 x 0 image and not a size without bytes behind it.
            if (!keep) {
                m_dataRgba->clear();
                m_width = 0;
                m_height = 0;
            }
            m_dataRgba->resize(numBytes);
            return true;
        });
}

bool TextureImage::allocate(unsigned int width, unsigned int height)
{
    size_t numBytes = 0;
    if (!checkByteCount(width, height, &numBytes)) return false;

    ZRF_ASSERT(numBytes > 0);
    // The new buffer first: without memory for it the image stays as it was. An image of no pixels takes the size
    // but no bytes.
    if (!resizeBytes(numBytes, width, height, true)) return false;
    m_width = width;
    m_height = height;
    return numBytes > 0;
}

// The source must not lie in this image's own buffer, which is cleared before the copy. With null
// data the image still takes the new size, but the result is false.
bool TextureImage::setData(const unsigned char* rgbaData, unsigned int width, unsigned int height)
{
    ZRF_ASSERT(width > 0 && height > 0);
    ZRF_ASSERT(rgbaData);
    size_t numBytes = 0;
    if (!checkByteCount(width, height, &numBytes)) return false;

    // The old pixels are given up first, so that their memory can serve the new ones.
    if (!resizeBytes(numBytes, width, height, false)) return false;
    if (rgbaData && numBytes > 0) std::memcpy(m_dataRgba->ptr(), rgbaData, numBytes);
    m_width = width;
    m_height = height;
    return rgbaData != nullptr && numBytes > 0;
}

// Needs width * height * 3 readable bytes at rgbData, which cannot be checked here; the Array
// overload does check it.
bool TextureImage::setFromRgb(const unsigned char* rgbData, unsigned int width, unsigned int height)
{
    ZRF_ASSERT_RETURN_VALUE(rgbData, false);
    ZRF_ASSERT_RETURN_VALUE(width > 0 && height > 0, false);
    size_t numBytes = 0;
    if (!checkByteCount(width, height, &numBytes)) return false;

    if (!resizeBytes(numBytes, width, height, false)) return false;
    unsigned char* out = m_dataRgba->ptr();
    // Each pixel grows from 3 bytes to 4, so a 2 x 2 image reads 12 bytes and writes 16, with
    // every alpha set to opaque.
    const size_t numPixels = numBytes / 4;
    for (size_t i = 0; i < numPixels; ++i) {
        out[0] = rgbData[0];
        out[1] = rgbData[1];
        out[2] = rgbData[2];
        out[3] = 255;
        out += 4;
        rgbData += 3;
    }
    m_width = width;
    m_height = height;
    return true;
}

bool TextureImage::setFromRgb(const Array<unsigned char>& rgbData, unsigned int widthPixels, unsigned int heightPixels)
{
    const size_t width = widthPixels;
    const size_t height = heightPixels;
    ZRF_ASSERT_RETURN_VALUE(width > 0 && height > 0, false);
    size_t numBytes = 0;
    // Running the limit check before the length comparison means an oversized image is logged as
    // such, and width*height*3 is only worked out for accepted sizes.
    if (!checkByteCount(widthPixels, heightPixels, &numBytes)) return false;
    ZRF_ASSERT_RETURN_VALUE(rgbData.size() == width*height*3, false);

    return setFromRgb(rgbData.ptr(), widthPixels, heightPixels);
}

ref<Array<unsigned char>> TextureImage::toRgb() const
{
    ref<Array<unsigned char>> rgb = new Array<unsigned char>;
    // The smaller of the two counts is used, so neither the buffer nor the image size is exceeded
    // when they disagree.
    const size_t numPixels = std::min(m_dataRgba->size() / 4, static_cast<size_t>(m_width) * m_height);
    if (numPixels == 0) return rgb;

    rgb->resize(numPixels * 3);
    const unsigned char* in = m_dataRgba->ptr();
    unsigned char* out = rgb->ptr();
    for (size_t i = 0; i < numPixels; ++i) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out += 3;
        in += 4;
    }
    return rgb;
}

void TextureImage::fill(const Color4ub& color)
{
    const size_t numPixels = m_dataRgba->size() / 4;
    unsigned char* p = m_dataRgba->ptr();
    for (size_t i = 0; i < numPixels; ++i) {
        std::memcpy(p, color.ptr(), 4);
        p += 4;
    }
}

void TextureImage::fillAlpha(unsigned char alpha)
{
    const size_t numPixels = m_dataRgba->size() / 4;
    unsigned char* p = m_dataRgba->ptr();
    // Alpha is the last byte of each pixel: pixel 2 has it at byte 11.
    for (size_t i = 0; i < numPixels; ++i) p[4 * i + 3] = alpha;
}

void TextureImage::flipVertical()
{
    if (m_dataRgba->size() == 0 || m_height <= 1) return;

    const size_t rowBytes = static_cast<size_t>(m_width) * 4;
    // Rows beyond the stored bytes (an image whose allocation failed) are left alone.
    if (rowBytes * m_height > m_dataRgba->size()) return;
    unsigned char* data = m_dataRgba->ptr();
    // Rows are exchanged in pairs from the outside in. With 5 rows, 0 swaps with 4 and 1 with 3,
    // while row 2 stays; going past half would undo the flip.
    for (size_t i = 0; i < m_height / 2; ++i) {
        unsigned char* top = data + i * rowBytes;
        unsigned char* bottom = data + (m_height - 1 - i) * rowBytes;
        std::swap_ranges(top, top + rowBytes, bottom);
    }
}

// Takes pixel indices, not byte offsets, and does not check them: both must be below the number of
// stored pixels. Widening before the multiplication keeps large indices from wrapping at 32 bits.
void TextureImage::swapPixels(unsigned int pixelA, unsigned int pixelB)
{
    unsigned char* data = m_dataRgba->ptr();
    std::swap_ranges(data + static_cast<size_t>(pixelA) * 4, data + static_cast<size_t>(pixelA) * 4 + 4,
                     data + static_cast<size_t>(pixelB) * 4);
}

// Only the refs and sizes change hands, no pixels are copied; assignment relies on this.
void TextureImage::swap(TextureImage& other)
{
    std::swap(m_dataRgba, other.m_dataRgba);
    std::swap(m_width, other.m_width);
    std::swap(m_height, other.m_height);
}

} // namespace zrf
