/*
 * Holds an image as tightly packed rows of bytes and makes render textures from it on demand.
 * Operations that replace the buffer check the size, allocate, and then hand the result to
 * ReplacePixels, which drops the old pixels and textures together. A version number links pixels
 * and textures: CachedTexture compares it with the version its textures were made from and
 * discards them when the two differ. The component count is fixed by the constructor, and pixels
 * are copied only between images with equal counts.
 */
#include "LibUnstructGrid/Base/XQRGBImage.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfOutOfMemoryLog.h"
#include "LibCore/zrfTextureImage.h"
#include "LibRender/zrfTexture.h"
#include "LibRender/zrfTexture2D_FF.h"
#include "LibUnstructGrid/Base/XQAssertText.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{

zrf::Logger* imageLogger()
{
    return ZRF_LOGGER("orv.zrf.unstruct");
}

void logRefusedSize(int width, int height)
{
    ZRF_LOG_ERROR(imageLogger(),
                  zrf::String("Image size %1 x %2 is not supported.").arg(width).arg(height));
}

// Returns null both for an empty request and when memory runs out, so callers that allow empty
// images must look at the byte count to tell the two apart. The bytes are not initialised.
unsigned char* allocateBytes(int64_t numBytes)
{
    if (numBytes <= 0)
        return nullptr;
    return new (std::nothrow) unsigned char[static_cast<size_t>(numBytes)];
}

} // namespace

XQRGBImage::XQRGBImage() : XQRGBImage(3) {}

XQRGBImage::XQRGBImage(int numComponents)
    : m_id(-1), m_numComponents(numComponents), m_version(0), m_textureVersion(-1)
{
}

// The copy has three components whatever the source has. From a four-component source it takes the
// ID and name but no pixels.
XQRGBImage::XQRGBImage(XQRGBImage const& other)
    : XQRefCountClass(other), m_id(other.m_id), m_name(other.m_name), m_numComponents(3), m_version(0),
      m_textureVersion(-1)
{
    if (other.m_numComponents == 3)
        CopyPixelsFrom(other);
}

XQRGBImage& XQRGBImage::operator=(XQRGBImage const& other)
{
    // Without this test, ReleasePixels below would destroy the pixels that are about to be copied.
    if (this == &other)
        return *this;
    XQ_ASSERT_TEXT(m_numComponents > 0, "m_iNumComponents > 0");
    m_id = other.m_id;
    m_name = other.m_name;
    // Images with different component counts exchange only ID and name; the pixels and textures of
    // this image stay as they are.
    if (other.m_numComponents == m_numComponents)
    {
        ReleasePixels();
        ReleaseTextures();
        CopyPixelsFrom(other);
        IncreaseVersion();
    }
    return *this;
}

XQRGBImage::~XQRGBImage() = default;

// The product is formed in 64 bits, so a size can be measured before it is narrowed to an int.
// IsValidSize is the check that bounds it.
int64_t XQRGBImage::ByteCount(int width, int height) const
{
    return static_cast<int64_t>(width) * static_cast<int64_t>(height) * static_cast<int64_t>(m_numComponents);
}

// Rows follow each other without padding. In a three-component image 10 pixels wide, pixel (2, 1)
// starts at byte 3 * (2 + 1 * 10) = 36. The coordinates are not checked, so they must lie inside
// the image.
size_t XQRGBImage::PixelOffset(int x, int y) const
{
    return static_cast<size_t>(m_numComponents) *
           (static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(m_size.width));
}

// Zero width or height is accepted and describes an image without pixels. With four components the
// limit is 2147483647 / 4 = 536870911 pixels, so 32768 x 16384, one pixel more, is refused.
bool XQRGBImage::IsValidSize(int width, int height, int numComponents)
{
    if (width < 0 || height < 0 || numComponents <= 0)
        return false;
    // width * height fits in 64 bits; the component count is divided out so nothing can overflow. The bytes
    // are counted in an int (GetNumImageBytes).
    return static_cast<int64_t>(width) * height <= INT32_MAX / numComponents;
}

int XQRGBImage::GetNumImageBytes() const
{
    return static_cast<int>(ByteCount(m_size.width, m_size.height));
}

// The size is cleared with the buffer, so it does not describe pixels that are gone. Callers that
// want to keep a size must set it afterwards.
void XQRGBImage::ReleasePixels()
{
    m_pixels.reset();
    m_size = XQIntSize2D(0, 0);
}

void XQRGBImage::ReleaseTextures()
{
    m_texture = nullptr;
    m_texture2dFF = nullptr;
}

// Callers make sure that the component counts match, since the byte count is taken from the other
// image. Old pixels have to be released beforehand, as the failure path does not touch them.
void XQRGBImage::CopyPixelsFrom(XQRGBImage const& other)
{
    const int64_t numBytes = other.ByteCount(other.m_size.width, other.m_size.height);
    if (other.m_pixels && numBytes > 0)
    {
        unsigned char* pixels = allocateBytes(numBytes);
        if (!pixels)
        {
            logRefusedSize(other.m_size.width, other.m_size.height);
            // Leaving before m_size is set keeps a released image at 0 x 0, so no size is recorded
            // without its buffer.
            return;
        }
        std::memcpy(pixels, other.m_pixels.get(), static_cast<size_t>(numBytes));
        m_pixels.reset(pixels);
    }
    // The size is taken over even when there are no pixels, so an empty image such as 5 x 0 keeps
    // its dimensions.
    m_size = other.m_size;
}

// Gives the image the requested size. An unchanged size keeps the buffer and its contents and only
// calls IncreaseVersion; a new size gets a fresh buffer whose bytes are undefined unless clear is
// set. Zero width or height leaves no buffer but records the size.
bool XQRGBImage::Alloc(int width, int height, bool clear)
{
    XQ_ASSERT_TEXT_RETURN_VALUE(m_numComponents > 0, "m_iNumComponents > 0", false);
    if (!IsValidSize(width, height, m_numComponents))
    {
        logRefusedSize(width, height);
        return false;
    }

    const int64_t numBytes = ByteCount(width, height);
    if (width != m_size.width || height != m_size.height)
    {
        // The new buffer first, so that running out of memory leaves the image as it was.
        std::unique_ptr<unsigned char[]> pixels;
        if (width != 0 && height != 0 && numBytes > 0)
        {
            pixels.reset(allocateBytes(numBytes));
            if (!pixels)
            {
                logRefusedSize(width, height);
                return false;
            }
        }
        ReplacePixels(std::move(pixels), width, height);
    }
    else
        IncreaseVersion();

    if (clear && m_pixels)
        std::memset(m_pixels.get(), 0, static_cast<size_t>(numBytes));
    return true;
}

// Takes ownership of the buffer, which must hold width * height * component count bytes, or be
// null for an empty image. The size is not checked here, so callers validate it first. It is set
// last because ReleasePixels resets it to 0 x 0.
void XQRGBImage::ReplacePixels(std::unique_ptr<unsigned char[]> pixels, int width, int height)
{
    IncreaseVersion();
    ReleasePixels();
    ReleaseTextures();
    IncreaseVersion();
    m_pixels = std::move(pixels);
    m_size = XQIntSize2D(width, height);
}

void XQRGBImage::Delete()
{
    ReleasePixels();
    ReleaseTextures();
    IncreaseVersion();
}

void XQRGBImage::Fill(XQByteColor const& color, unsigned char alpha)
{
    // Alpha has no place to go in an image without a fourth component, so only the opaque default
    // makes sense there.
    XQ_ASSERT_TEXT(m_numComponents == 4 || alpha == 255, "m_iNumComponents == 4 || alpha == 255");
    unsigned char* p = m_pixels.get();
    const int64_t numPixels = static_cast<int64_t>(m_size.width) * m_size.height;
    if (p)
    {
        for (int64_t i = 0; i < numPixels; ++i, p += m_numComponents)
        {
            p[0] = color.r;
            p[1] = color.g;
            p[2] = color.b;
            if (m_numComponents == 4)
                p[3] = alpha;
        }
    }
    IncreaseVersion();
}

// Needs allocated pixels and coordinates inside the image. Each call changes the version, so the
// next texture request rebuilds the whole texture; larger changes are cheaper through Fill, Set or
// TakePixels.
void XQRGBImage::SetPixel(int x, int y, XQByteColor const& color)
{
    unsigned char* p = m_pixels.get() + PixelOffset(x, y);
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    IncreaseVersion();
}

XQByteColor XQRGBImage::GetPixel(int x, int y) const
{
    unsigned char const* p = m_pixels.get() + PixelOffset(x, y);
    return XQByteColor(p[0], p[1], p[2]);
}

void XQRGBImage::SetPixelAlpha(int x, int y, unsigned char alpha)
{
    if (m_numComponents == 4)
        m_pixels[PixelOffset(x, y) + 3] = alpha;
}

int XQRGBImage::GetPixelAlpha(int x, int y) const
{
    // No stored alpha can be -1, as the bytes range from 0 to 255, so callers can tell a missing
    // channel from a transparent pixel.
    if (m_numComponents != 4)
        return -1;
    return m_pixels[PixelOffset(x, y) + 3];
}

// Resamples into a separate buffer and replaces the pixels only at the end, so a refused size or
// failed allocation leaves the image unchanged. Enlarging interpolates between neighbours;
// otherwise small blocks are averaged.
bool XQRGBImage::Scale(int newWidth, int newHeight)
{
    const int width = m_size.width;
    const int height = m_size.height;
    if (width == 0 || height == 0 || !m_pixels)
        return false;
    if (!IsValidSize(newWidth, newHeight, m_numComponents))
    {
        logRefusedSize(newWidth, newHeight);
        return false;
    }
    if (newHeight == 0)
    {
        // ReleasePixels sets the size to 0 x 0, so the new width has to be stored after it.
        ReleasePixels();
        ReleaseTextures();
        m_size = XQIntSize2D(newWidth, 0);
        IncreaseVersion();
        return true;
    }

    const int nc = m_numComponents;
    const int64_t srcCount = ByteCount(width, height);
    const int64_t dstCount = ByteCount(newWidth, newHeight);
    std::unique_ptr<float[]> src(new (std::nothrow) float[static_cast<size_t>(srcCount)]);
    // A new width of 0 needs no target buffer; the loops below then write nothing, and a null dst
    // counts as a failure only when bytes were wanted.
    std::unique_ptr<float[]> dst(dstCount > 0 ? new (std::nothrow) float[static_cast<size_t>(dstCount)] : nullptr);
    if (!src || (dstCount > 0 && !dst))
        return false;
    for (int64_t i = 0; i < srcCount; ++i)
        src[static_cast<size_t>(i)] = m_pixels[static_cast<size_t>(i)];

    // The step maps the first and last pixels onto each other: 5 columns reduced to 3 give the
    // step 4 / 2 = 2 and read from columns 0, 2 and 4. A new width of 1 would divide by zero, and
    // its single column starts at 0 whatever the step.
    double sx = width - 1;
    if (newWidth > 1)
        sx /= (newWidth - 1);
    double sy = height - 1;
    if (newHeight > 1)
        sy /= (newHeight - 1);
    // Both directions must be stretched for interpolation; a step of 1 or more in either one
    // selects averaging.
    const bool enlarging = sx < 1.0 && sy < 1.0;

    auto value = [&](int x, int y, int c) {
        return src[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * nc + c];
    };
    float* out = dst.get();
    for (int j = 0; j < newHeight; ++j)
    {
        const double py = j * sy;
        const int y0 = static_cast<int>(py);
        // The neighbour is clamped to the last row, since y0 + 1 would lie outside the source
        // there. The columns are treated the same way.
        const int y1 = std::min(y0 + 1, height - 1);
        const double fy = py - y0;
        for (int i = 0; i < newWidth; ++i)
        {
            const double px = i * sx;
            const int x0 = static_cast<int>(px);
            const int x1 = std::min(x0 + 1, width - 1);
            const double fx = px - x0;
            for (int c = 0; c < nc; ++c)
            {
                double result;
                if (enlarging)
                {
                    // Blends along x in both rows and then along y between them. A single row 10,
                    // 20 widened to three pixels has the step 0.5 and yields 10, 15, 20.
                    const float top = static_cast<float>(value(x0, y0, c) * (1.0 - fx) + value(x1, y0, c) * fx);
                    const float bottom = static_cast<float>(value(x0, y1, c) * (1.0 - fx) + value(x1, y1, c) * fx);
                    result = top * (1.0 - fy) + bottom * fy;
                }
                else
                {
                    double sum = 0.0;
                    int count = 0;
                    // The block is 2 x 2 pixels inside the image but shrinks at the right and
                    // bottom edges, so the sum is divided by the number of pixels actually read.
                    for (int y = y0; y <= y1; ++y)
                    {
                        for (int x = x0; x <= x1; ++x)
                        {
                            sum += value(x, y, c);
                            ++count;
                        }
                    }
                    result = sum / count;
                }
                *out++ = static_cast<float>(result);
            }
        }
    }

    std::unique_ptr<unsigned char[]> bytes(allocateBytes(dstCount));
    if (dstCount > 0 && !bytes)
        return false;
    // The fraction is cut off, not rounded: a block of 10, 11, 12 and 14 averages 11.75 and is
    // stored as 11.
    for (int64_t i = 0; i < dstCount; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<unsigned char>(static_cast<int>(dst[static_cast<size_t>(i)]));

    Delete();
    ReplacePixels(std::move(bytes), newWidth, newHeight);
    IncreaseVersion();
    return true;
}

bool XQRGBImage::FlipVertical()
{
    if (!m_pixels || m_size.width == 0 || m_size.height == 0)
        return true;
    const size_t rowBytes = static_cast<size_t>(m_size.width) * static_cast<size_t>(m_numComponents);
    const size_t height = static_cast<size_t>(m_size.height);
    // Rows are swapped in pairs from the outside in, so no second buffer is needed. With 5 rows, 0
    // and 4 then 1 and 3 change places and row 2 stays.
    for (size_t row = 0; row < height / 2; ++row)
    {
        unsigned char* a = m_pixels.get() + row * rowBytes;
        unsigned char* b = m_pixels.get() + (height - 1 - row) * rowBytes;
        std::swap_ranges(a, a + rowBytes, b);
    }
    IncreaseVersion();
    return true;
}

// Copies the source, or a rectangle of it, with the image resized to match; ID and name are not
// taken over. The source must be another image with the same component count, as bytes are copied
// without conversion.
bool XQRGBImage::Set(XQRGBImage const* source, XQIntCoord2D const* origin, XQIntSize2D const* size)
{
    XQ_ASSERT_TEXT_RETURN_VALUE(m_numComponents > 0, "m_iNumComponents > 0", false);
    if (!source || source == this || source->m_numComponents != m_numComponents)
        return false;
    const int srcWidth = source->m_size.width;
    const int srcHeight = source->m_size.height;
    if (srcWidth < 1 || srcHeight < 1 || !source->m_pixels)
        return false;

    int x = 0;
    int y = 0;
    int width = srcWidth;
    int height = srcHeight;
    if (origin || size)
    {
        if (origin)
        {
            x = origin->x;
            y = origin->y;
        }
        if (size)
        {
            width = size->width;
            height = size->height;
        }
        if (x < 0 || y < 0 || x >= srcWidth || y >= srcHeight || width < 1 || height < 1)
            return false;
        // The origin must lie inside the source, but a rectangle reaching past the edge is
        // trimmed: width 50 from x = 80 in a source 100 pixels wide becomes 20.
        width = static_cast<int>(std::min<int64_t>(width, static_cast<int64_t>(srcWidth) - x));
        height = static_cast<int>(std::min<int64_t>(height, static_cast<int64_t>(srcHeight) - y));
    }

    // Everything is checked: from here on the image is replaced.
    const int64_t numBytes = ByteCount(width, height);
    std::unique_ptr<unsigned char[]> pixels(allocateBytes(numBytes));
    if (!pixels)
    {
        logRefusedSize(width, height);
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(m_numComponents);
    // The source rows may be longer than the rectangle, so each row is located through the
    // source's own PixelOffset and copied separately.
    for (int row = 0; row < height; ++row)
        std::memcpy(pixels.get() + static_cast<size_t>(row) * rowBytes, source->m_pixels.get() + source->PixelOffset(x, y + row),
                    rowBytes);

    ReplacePixels(std::move(pixels), width, height);
    IncreaseVersion();
    return true;
}

// Ownership passes with the call, so a refused buffer is freed as well. Its length cannot be
// checked and must match the size and this image's component count.
bool XQRGBImage::TakePixels(std::unique_ptr<unsigned char[]> pixels, int width, int height)
{
    if (!pixels || !IsValidSize(width, height, m_numComponents))
        return false;
    ReplacePixels(std::move(pixels), width, height);
    return true;
}

bool XQRGBImage::SetRGBData(unsigned char const* data, int width, int height)
{
    XQ_ASSERT_TEXT_RETURN_VALUE(m_numComponents == 3, "m_iNumComponents == 3", false);
    const int64_t iDataSize = static_cast<int64_t>(width) * height;
    // Two negative sides also give a positive product and pass this test; IsValidSize below turns
    // them away.
    ZRF_ASSERT_RETURN_VALUE(iDataSize > 0, false);
    if (!data)
        return false;
    if (!IsValidSize(width, height, m_numComponents))
    {
        logRefusedSize(width, height);
        return false;
    }
    // No clearing is needed because the copy fills the whole buffer. The data must not point into
    // this image, whose old buffer may be freed by Alloc.
    if (!Alloc(width, height, false))
        return false;
    std::memcpy(m_pixels.get(), data, static_cast<size_t>(ByteCount(width, height)));
    return true;
}

void XQRGBImage::setFromTextureImage(zrf::TextureImage const& image)
{
    const unsigned int width = image.width();
    const unsigned int height = image.height();
    if (width == 0 || height == 0 || !image.ptr())
        return;
    // The limit is the largest int, so the casts below keep their value. A larger size cannot be
    // passed to the log as an int, hence the -1.
    if (width > 0x7fffffffu || height > 0x7fffffffu)
    {
        logRefusedSize(-1, -1);
        return;
    }
    if (!Alloc(static_cast<int>(width), static_cast<int>(height), true))
        return;
    const size_t numPixels = static_cast<size_t>(width) * height;
    unsigned char const* in = image.ptr();
    unsigned char* out = m_pixels.get();
    // The texture image is read four bytes per pixel, while the output advances by this image's
    // own component count; without a fourth component the alpha is dropped.
    for (size_t i = 0; i < numPixels; ++i, in += 4, out += m_numComponents)
    {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        if (m_numComponents == 4)
            out[3] = in[3];
    }
}

zrf::ref<zrf::TextureImage> XQRGBImage::toTextureImage() const
{
    zrf::ref<zrf::TextureImage> image;
    const bool made = zrf::OutOfMemoryLog::Run(imageLogger, [this] { return NoTextureMessage(); }, [&] {
        image = new zrf::TextureImage;
        // An image without pixels still yields a new, unallocated texture image; null is returned
        // only when making it failed.
        if (!m_pixels || m_size.width <= 0 || m_size.height <= 0)
            return true;
        // The colours are written straight into the texture image's own pixels: no copy of the picture beside it.
        const unsigned int width = static_cast<unsigned int>(m_size.width);
        const unsigned int height = static_cast<unsigned int>(m_size.height);
        if (!image->allocate(width, height))
            return false;
        const size_t numPixels = static_cast<size_t>(width) * height;
        unsigned char const* in = m_pixels.get();
        unsigned char* out = image->ptr();
        for (size_t i = 0; i < numPixels; ++i, in += m_numComponents, out += 4)
        {
            // Components the image lacks are filled in, colours with 0 and alpha with 255, so an
            // RGB pixel (10, 20, 30) becomes (10, 20, 30, 255).
            out[0] = m_numComponents > 0 ? in[0] : 0;
            out[1] = m_numComponents > 1 ? in[1] : 0;
            out[2] = m_numComponents > 2 ? in[2] : 0;
            out[3] = m_numComponents > 3 ? in[3] : 255;
        }
        return true;
    });
    return made ? image : nullptr;
}

zrf::String XQRGBImage::NoTextureMessage() const
{
    return zrf::String("Image %1 of %2 x %3 pixels: not enough memory for its texture, which is left out")
        .arg(m_id)
        .arg(m_size.width)
        .arg(m_size.height);
}

// Returns the cached texture or builds it through make. The pointer is owned by the cache, so a
// caller that keeps it beyond the next pixel change needs its own reference.
template <class T, class Make>
T* XQRGBImage::CachedTexture(zrf::ref<T>& cache, Make make)
{
    // Both textures share one version number, so a mismatch has to discard both; otherwise the one
    // not requested now would later pass as current.
    if (m_textureVersion != m_version)
        ReleaseTextures();
    if (cache.isNull())
    {
        // A texture image that could not be made has been logged already.
        zrf::ref<zrf::TextureImage> image = toTextureImage();
        if (image.isNull() ||
            !zrf::OutOfMemoryLog::Run(imageLogger, [this] { return NoTextureMessage(); }, [&] {
                cache = make(image.p());
                return true;
            }))
        {
            // The cache stays empty after a failure, so the next request tries again.
            return nullptr;
        }
    }
    m_textureVersion = m_version;
    return cache.p();
}

zrf::Texture* XQRGBImage::gocTexture()
{
    return CachedTexture(m_texture, [](zrf::TextureImage* image) { return new zrf::Texture(image); });
}

zrf::Texture2D_FF* XQRGBImage::gocTexture2dFF()
{
    // This texture has its own cache entry and is built from its own texture image, independently
    // of gocTexture.
    return CachedTexture(m_texture2dFF, [](zrf::TextureImage* image) {
        return new zrf::Texture2D_FF(image, zrf::Texture2D_FF::MIPMAP_BY_FILTER);
    });
}
