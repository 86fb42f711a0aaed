/*
 * Stores RGBA pixels with their size, a transparency flag and a version number, all in the private
 * object. Copying, assignment and setFromRgba() hand their source to the private setPixels(),
 * whereas setFromRgb() expands the pixels itself and must update the other fields too. The getters
 * copy out into caller-owned buffers and leave the image as it is.
 */
#include "OrvCore/Image.h"

#include "OrvCore/Image_p.h"

#include "LibCore/zrfAssert.h"

#include <cstring>

namespace orv {

namespace {
// Byte counts are 32-bit: a larger image cannot be stored.
const uint64_t IMAGE_MAX_BYTE_COUNT = 0xFFFFFFFFu;

uint64_t imageByteCount64(uint32_t width, uint32_t height)
{
    return static_cast<uint64_t>(width) * height * 4;
}
} // namespace

Image::Image() : m_pimpl(new ImagePrivate)
{
}

// The base is default-constructed, so the copy starts with a reference count of its own instead of
// taking over the other's.
Image::Image(const Image& other) : RefCountedObject(), m_pimpl(new ImagePrivate)
{
    const ImagePrivate& source = *other.m_pimpl;
    m_pimpl->setPixels(source.m_pixels.ptr(), source.m_width, source.m_height);
}

Image::~Image()
{
}

Image& Image::operator=(const Image& other)
{
    // Without this test setPixels() would receive the image's own pixel array as its source.
    if (this == &other) return *this;
    const ImagePrivate& source = *other.m_pimpl;
    m_pimpl->setPixels(source.m_pixels.ptr(), source.m_width, source.m_height);
    return *this;
}

unsigned int Image::width() const
{
    return m_pimpl->m_width;
}

unsigned int Image::height() const
{
    return m_pimpl->m_height;
}

unsigned int Image::byteCount() const
{
    return static_cast<unsigned int>(imageByteCount64(m_pimpl->m_width, m_pimpl->m_height));
}

const unsigned char* Image::rawPointer() const
{
    return m_pimpl->m_pixels.size() > 0 ? m_pimpl->m_pixels.ptr() : nullptr;
}

void Image::setFromRgba(const unsigned char* rgbaData, unsigned int width, unsigned int height)
{
    if (!rgbaData)
    {
        // The assertion only reports; the return is what refuses the call when execution goes on
        // after it.
        ZRF_ASSERT_MSG(rgbaData, "rgbaData cannot be NULL");
        return;
    }
    const uint64_t byteCount = imageByteCount64(width, height);
    if (byteCount > IMAGE_MAX_BYTE_COUNT)
    {
        ZRF_ASSERT_MSG(byteCount <= IMAGE_MAX_BYTE_COUNT, "An image cannot hold 2^32 bytes or more");
        return;
    }
    m_pimpl->setPixels(rgbaData, width, height);
}

void Image::setFromRgb(const unsigned char* rgbData, unsigned int width, unsigned int height)
{
    if (!rgbData)
    {
        ZRF_ASSERT_MSG(rgbData, "rgbData cannot be NULL");
        return;
    }
    const uint64_t byteCount = imageByteCount64(width, height);
    if (byteCount > IMAGE_MAX_BYTE_COUNT)
    {
        ZRF_ASSERT_MSG(byteCount <= IMAGE_MAX_BYTE_COUNT, "An image cannot hold 2^32 bytes or more");
        return;
    }

    ImagePrivate& d = *m_pimpl;
    const size_t pixelCount = static_cast<size_t>(width) * height;
    // Nothing needs allocating for a size such as 5 x 0, but the old pixels must go. Width and
    // height are still recorded below.
    if (pixelCount == 0)
    {
        d.m_pixels.clear();
    }
    else
    {
        // Leaves before the size, flag and version are touched when the memory cannot be had.
        if (!d.allocatePixels(pixelCount * 4, width, height)) return;
        unsigned char* out = d.m_pixels.ptr();
        for (size_t i = 0; i < pixelCount; ++i)
        {
            // Pixel 1 reads source bytes 3 to 5 and writes bytes 4 to 6, with its alpha in byte 7.
            out[4 * i] = rgbData[3 * i];
            out[4 * i + 1] = rgbData[3 * i + 1];
            out[4 * i + 2] = rgbData[3 * i + 2];
            out[4 * i + 3] = 255;
        }
    }
    // Every alpha written above is 255, so no scan is needed.
    d.m_hasTransparentPixels = false;
    d.m_width = width;
    d.m_height = height;
    ++d.m_version;
}

void Image::getAsRgba(unsigned char* buffer, size_t bufferSize) const
{
    const uint64_t available = m_pimpl->m_pixels.size();
    // The cut is by bytes, not pixels: a 2 x 1 image holds 8 bytes, and a 5-byte buffer receives
    // one whole pixel and the red of the next.
    const uint64_t count = available < bufferSize ? available : static_cast<uint64_t>(bufferSize);
    // memcpy must not be given a null pointer, even for zero bytes.
    if (count == 0 || !buffer) return;
    std::memcpy(buffer, m_pimpl->m_pixels.ptr(), static_cast<size_t>(count));
}

void Image::getAsRgb(unsigned char* buffer, size_t bufferSize) const
{
    const ImagePrivate& d = *m_pimpl;
    if (!buffer || d.m_pixels.size() == 0) return;
    const uint64_t pixelCount = static_cast<uint64_t>(d.m_width) * d.m_height;
    // All or nothing, and without a report: a 4 x 2 image needs 24 bytes, so a buffer of 23 is
    // left untouched.
    if (static_cast<uint64_t>(bufferSize) < pixelCount * 3) return;
    const unsigned char* in = d.m_pixels.ptr();
    for (size_t i = 0; i < pixelCount; ++i)
    {
        // Alpha is dropped, not blended into the colours.
        buffer[3 * i] = in[4 * i];
        buffer[3 * i + 1] = in[4 * i + 1];
        buffer[3 * i + 2] = in[4 * i + 2];
    }
}

void Image::clear()
{
    ImagePrivate& d = *m_pimpl;
    d.m_pixels.clear();
    d.m_width = 0;
    d.m_height = 0;
    d.m_hasTransparentPixels = false;
    // Raised even when the image was already empty.
    ++d.m_version;
}

unsigned int Image::version() const
{
    return m_pimpl->m_version;
}

bool Image::hasTransparentPixels() const
{
    // Reads the stored flag; the pixels are not scanned here.
    return m_pimpl->m_hasTransparentPixels;
}

} // namespace orv
