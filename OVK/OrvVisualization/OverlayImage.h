#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvVisualization/OverlayItem.h"

namespace orv {

class Image;

namespace vis {

class OverlayImagePrivate;

// An image drawn over the scene, optionally blended with it. Without an image the item has no
// framework item: it draws nothing, an overlay leaves it out of its layout until it has an image
// and is rebuilt, and the size, alpha and blending setters are refused by a failed assertion.
class OverlayImage : public OverlayItem
{
public:
    enum Blending : int
    {
        NO_BLENDING = 0,
        // One opacity, the global alpha, for the whole image.
        GLOBAL_ALPHA = 1,
        // The image's own alpha.
        TEXTURE_ALPHA = 2
    };

    // No image.
    OverlayImage();
    // Keeps the image (not null) and shows a copy of its pixels.
    explicit OverlayImage(Image* image);
    ~OverlayImage() override;

    // Keeps the image (not null) and shows a copy of its pixels at its own size; later changes to
    // the image are not shown until it is set again. Without memory for the copy the image is refused,
    // logged at error level (also a size the copy refuses): none is kept and nothing is shown until
    // an image is set again.
    void setImage(Image* image);
    // The same for an image drawn at drawnWidth x drawnHeight: a side drawn smaller than the image's is made
    // smaller in the copy, each of its pixels the average of those it covers, so that no copy of the image's
    // own size is made; a side drawn as large or larger keeps the image's. A drawn size of 0 keeps the side.
    void setImage(Image* image, unsigned int drawnWidth, unsigned int drawnHeight);
    // The image kept, or null.
    const Image* image() const;

    // The pixel size of the image shown (0 without one); setSize() does not change them.
    unsigned int width() const override;
    unsigned int height() const override;
    // The size the image is drawn at.
    void setSize(unsigned int width, unsigned int height) override;
    // 0 without an image.
    int priority() const override;
    void setPriority(int priority) override;
    // Null without an image.
    zrf::OverlayItem* internal_zrfOverlayItem() override;

    // 1 without an image.
    void setGlobalAlpha(float alpha);
    float globalAlpha() const;
    // NO_BLENDING without an image; a value outside the enumeration is ignored.
    void setBlendingMode(Blending mode);
    Blending blendingMode() const;

private:
    internal::PimplPointerHolder<OverlayImagePrivate> m_pimpl;
};

} // namespace vis
} // namespace orv
