#pragma once

#include "OrvUnstructGrid/PropertyHandlerBase.h"
#include "OrvVisualization/OverlayItem.h"

namespace orv {

class ImageResources;

namespace vis {
class OverlayImage;
}

namespace ug {

class OverlayImagePropertyHandlerPrivate;

// The key enumeration of the handler below, which names it its own PropertyKey.
struct OverlayImagePropertyHandlerKeys
{
    // Keys of the set, in the order of the handler's key table.
    enum PropertyKey
    {
        IMAGE_NAME = 0,
        IMAGE_SCALE_WIDTH,
        IMAGE_SCALE_HEIGHT,
        LAYOUT_CORNER,
        LAYOUT_DIRECTION,
        BLENDING_MODE,
        GLOBAL_ALPHA
    };
};

// The property set of class type "overlay_image": an image over the view (a logo) with its scale, corner,
// layout direction, blending and alpha. The image is named by the set and looked up in the case's image
// resources. The handler works on the very set it is given and keeps it and the resources alive.
class OverlayImagePropertyHandler
    : public PropertyHandlerBase<OverlayImagePropertyHandlerKeys, OverlayImagePropertyHandlerPrivate>
{
public:
    // propSet: a set of this class type (asserted; callers test isValidPropertySet first).
    // imageResources: the images that "image_name" refers to; may be null (no image is then found).
    OverlayImagePropertyHandler(PropertySet* propSet, ImageResources* imageResources);

    // Applies the keys present to overlayImage (not null, asserted). The blending mode and global alpha
    // need an image on the item by then, else they are skipped. The corner and direction are written to
    // the pointed-to values; a null pointer leaves its key unread. Both scales together size the item
    // (scale times the image's pixels, truncated); a scale that is not finite, negative, or gives more than
    // 2^31 - 1 pixels keeps the size, with a warning.
    void applyToOverlayImage(vis::OverlayImage* overlayImage, vis::OverlayItem::LayoutCorner* layoutCorner,
                             vis::OverlayItem::LayoutDirection* layoutDirection) const;
    // Writes a copy of the image under a new name into the image resources, then the alpha, the blending
    // mode and the given placement. Nothing is written for an item without an image; without image
    // resources every key but "image_name" is written.
    void buildProperties(const vis::OverlayImage& overlayImage, vis::OverlayItem::LayoutCorner layoutCorner,
                         vis::OverlayItem::LayoutDirection layoutDirection);
};

// The base's members are instantiated once, with the handler's private part, in the handler's source file.
extern template class PropertyHandlerBase<OverlayImagePropertyHandlerKeys, OverlayImagePropertyHandlerPrivate>;

} // namespace ug
} // namespace orv
