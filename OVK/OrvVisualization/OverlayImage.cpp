/*
 * Draws an Image over a view by copying its pixels into a texture that a framework overlay item
 * shows. Setting an image makes the copy, at the image's own size or averaged down to a smaller
 * drawn size, and creates the framework item at the first success; later images only exchange the
 * texture of that item. The remaining methods read from or forward to the item, so size, alpha and
 * blending can be set only after an image has been set successfully. Without the item the getters
 * fall back to fixed values.
 */
#include "OrvVisualization/OverlayImage.h"

#include "OrvCore/Image.h"
#include "OrvCore/PtrRef.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfOutOfMemoryLog.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfTextureImage.h"
#include "LibRender/zrfOverlayImage.h"

#include <algorithm>
#include <cstdint>


namespace orv {
namespace vis {

namespace {

// texture becomes image made width x height (no side larger than the image's), each pixel the average of the
// block of image pixels it covers; false, logged by the allocation, when there is no memory for it.
bool overlayImageScaledCopy(const Image& image, unsigned int width, unsigned int height, zrf::TextureImage* texture)
{
    // An image without pixels is refused before anything is allocated. The pixels are read as four
    // bytes each.
    const unsigned char* source = image.rawPointer();
    if (!source || !texture->allocate(width, height)) return false;
    const uint64_t sourceWidth = image.width();
    const uint64_t sourceHeight = image.height();
    unsigned char* out = texture->ptr();
    for (uint64_t y = 0; y < height; ++y)
    {
        // The source rows that output row y covers. With 10 rows made into 4 the blocks are rows
        // 0-1, 2-4, 5-6 and 7-9: each row is used once, none is skipped. The 64-bit operands keep
        // the product of two 32-bit sizes from overflowing.
        const uint64_t y0 = y * sourceHeight / height;
        // At least one row, so that the count divided by below cannot be 0.
        const uint64_t y1 = std::max(y0 + 1, (y + 1) * sourceHeight / height);
        for (uint64_t x = 0; x < width; ++x)
        {
            const uint64_t x0 = x * sourceWidth / width;
            const uint64_t x1 = std::max(x0 + 1, (x + 1) * sourceWidth / width);
            uint64_t sum[4] = {0, 0, 0, 0};
            for (uint64_t sy = y0; sy < y1; ++sy)
            {
                // Rows follow each other without padding, so sy whole rows and x0 pixels lie
                // before the block's first pixel in this row.
                const unsigned char* row = source + (sy * sourceWidth + x0) * 4;
                for (uint64_t sx = x0; sx < x1; ++sx, row += 4)
                    for (int c = 0; c < 4; ++c) sum[c] += row[c];
            }
            // Adding half the count rounds to the nearest value: a sum of 10 over 4 pixels gives
            // (10 + 2) / 4 = 3, where a plain division would give 2.
            const uint64_t count = (y1 - y0) * (x1 - x0);
            for (int c = 0; c < 4; ++c) *out++ = static_cast<unsigned char>((sum[c] + count / 2) / count);
        }
    }
    return true;
}

} // namespace

class OverlayImagePrivate
{
public:
    // The image last set successfully, null after a failed copy. Drawing uses the texture, not
    // this image.
    PtrRef<Image> m_image;
    // Null until an image is set.
    zrf::ref<zrf::OverlayImage> m_zrfOverlay;
};

OverlayImage::OverlayImage() : m_pimpl(new OverlayImagePrivate)
{
}

OverlayImage::OverlayImage(Image* image) : m_pimpl(new OverlayImagePrivate)
{
    // A null image is reported and then skipped, which leaves the same state as the default
    // constructor.
    ZRF_ASSERT_MSG(image, "An image must be specified (cannot be NULL).");
    if (image) setImage(image);
}

OverlayImage::~OverlayImage()
{
}

void OverlayImage::setImage(Image* image)
{
    ZRF_ASSERT_RETURN(image);
    // With the drawn size equal to the image's own, no side is reduced and the pixels are taken
    // whole.
    setImage(image, image->width(), image->height());
}

void OverlayImage::setImage(Image* image, unsigned int drawnWidth, unsigned int drawnHeight)
{
    ZRF_ASSERT_RETURN(image);
    // Each side is decided by itself: an image of 400 x 100 drawn at 200 x 300 is copied at 200 x
    // 100.
    const unsigned int width = drawnWidth > 0 && drawnWidth < image->width() ? drawnWidth : image->width();
    const unsigned int height = drawnHeight > 0 && drawnHeight < image->height() ? drawnHeight : image->height();
    const bool shown = zrf::OutOfMemoryLog::Run(
        [] { return ZRF_LOGGER("orv.comp.Visualization"); },
        [image] {
            return zrf::String("Overlay image of %1 x %2 pixels: no picture could be made of it; it is left out")
                .arg(image->width())
                .arg(image->height());
        },
        [&] {
            // The copy refuses a size there is no memory for, and logs why.
            zrf::ref<zrf::TextureImage> texture = new zrf::TextureImage;
            if (width == image->width() && height == image->height())
            {
                if (!texture->setData(image->rawPointer(), width, height)) return false;
            }
            else if (!overlayImageScaledCopy(*image, width, height, texture.p()))
            {
                return false;
            }
            // The item is made only once its texture is filled, so a failing first image leaves no
            // item. Later images reuse it, and a pointer given out by internal_zrfOverlayItem()
            // goes on naming the item that draws.
            if (m_pimpl->m_zrfOverlay.isNull())
            {
                m_pimpl->m_zrfOverlay = new zrf::OverlayImage(texture.p());
            }
            else
            {
                m_pimpl->m_zrfOverlay->setImage(texture.p());
            }
            return true;
        });
    // Left out, an item already laid out in a view shows nothing.
    m_pimpl->m_image = shown ? image : nullptr;
    // The framework item outlives the failure without its picture; the next image that succeeds is
    // put into the same item.
    if (!shown && m_pimpl->m_zrfOverlay.notNull()) m_pimpl->m_zrfOverlay->clearImage();
}

const Image* OverlayImage::image() const
{
    return m_pimpl->m_image.get();
}

unsigned int OverlayImage::width() const
{
    // Two cases give 0: no item yet, and an item whose picture was cleared after a failed copy.
    if (m_pimpl->m_zrfOverlay.isNull() || !m_pimpl->m_zrfOverlay->image()) return 0;
    return m_pimpl->m_zrfOverlay->image()->width();
}

unsigned int OverlayImage::height() const
{
    if (m_pimpl->m_zrfOverlay.isNull() || !m_pimpl->m_zrfOverlay->image()) return 0;
    return m_pimpl->m_zrfOverlay->image()->height();
}

void OverlayImage::setSize(unsigned int width, unsigned int height)
{
    // Only the item is needed: after a later image has failed, the item is still there and takes
    // the size.
    ZRF_ASSERT_RETURN(m_pimpl->m_zrfOverlay.notNull());
    m_pimpl->m_zrfOverlay->setSize(zrf::Vector2<unsigned int>(width, height));
}

int OverlayImage::priority() const
{
    return m_pimpl->m_zrfOverlay.notNull() ? m_pimpl->m_zrfOverlay->priority() : 0;
}

void OverlayImage::setPriority(int priority)
{
    // Without an item the priority is dropped with no assertion, unlike size, alpha and blending,
    // and is not remembered for an image set later.
    if (m_pimpl->m_zrfOverlay.notNull()) m_pimpl->m_zrfOverlay->setPriority(priority);
}

zrf::OverlayItem* OverlayImage::internal_zrfOverlayItem()
{
    return m_pimpl->m_zrfOverlay.p();
}

void OverlayImage::setGlobalAlpha(float alpha)
{
    ZRF_ASSERT_RETURN(m_pimpl->m_zrfOverlay.notNull());
    m_pimpl->m_zrfOverlay->setGlobalAlpha(alpha);
}

float OverlayImage::globalAlpha() const
{
    return m_pimpl->m_zrfOverlay.notNull() ? m_pimpl->m_zrfOverlay->globalAlpha() : 1.0f;
}

void OverlayImage::setBlendingMode(Blending mode)
{
    ZRF_ASSERT_RETURN(m_pimpl->m_zrfOverlay.notNull());
    // As an unsigned number a negative value becomes very large (-1 gives 4294967295), so one
    // comparison refuses values on both sides of 0 to 2.
    const unsigned int value = static_cast<unsigned int>(mode);
    if (value > 2) return;
    // The cast carries the number over unchanged, so both enumerations must number the modes
    // alike.
    m_pimpl->m_zrfOverlay->setBlending(static_cast<zrf::OverlayImage::Blending>(value));
}

OverlayImage::Blending OverlayImage::blendingMode() const
{
    if (m_pimpl->m_zrfOverlay.isNull()) return NO_BLENDING;
    switch (m_pimpl->m_zrfOverlay->blending())
    {
        case zrf::OverlayImage::GLOBAL_ALPHA: return GLOBAL_ALPHA;
        case zrf::OverlayImage::TEXTURE_ALPHA: return TEXTURE_ALPHA;
        default: return NO_BLENDING;
    }
}

} // namespace vis
} // namespace orv
