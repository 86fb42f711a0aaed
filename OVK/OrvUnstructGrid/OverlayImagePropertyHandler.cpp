/*
 * Puts the image, blending, size and layout described by a property set onto an overlay image, and
 * describes such an item in a set. Images travel by name: the ImageResources given at construction
 * is where a name is looked up on applying and where a copy is stored on building. Applying takes
 * the image first, because blending, alpha and size depend on the item having one. Corner and
 * direction are passed beside the item, through separate parameters. The two scale factors are
 * only read; building does not write them.
 */
#include "OrvUnstructGrid/OverlayImagePropertyHandler.h"

#include "OrvUnstructGrid/PropertyHandlerCommon_p.h"

#include "OrvCore/Image.h"
#include "OrvCore/ImageResources.h"
#include "OrvVisualization/OverlayImage.h"

#include "LibUnstructXQFx/Properties/XQFxPC_OverlayImage.h"

#include <cmath>
#include <limits>

namespace orv {
namespace ug {

// A text of a set and the enumerated value it stands for.
template <class Value>
struct OverlayImageHandlerText
{
    Str text;
    Value value;
};

// The 7 matches the seven cases of keyEnumToPropDef; a new key changes both.
class OverlayImagePropertyHandlerPrivate : public PropertyHandlerRecord<OverlayImagePropertyHandlerPrivate, 7>
{
public:
    using PropertyKey = OverlayImagePropertyHandler::PropertyKey;

    OverlayImagePropertyHandlerPrivate(PropertySet* propSet, ImageResources* imageResources)
        : PropertyHandlerRecord(propSet), m_imageResources(imageResources)
    {
    }

    static const char* classTypeString() { return XQFxPC_OverlayImage::sm_classTypeString; }

    static XQFxPropDef keyEnumToPropDef(PropertyKey key)
    {
        using Keys = OverlayImagePropertyHandler;
        switch (key)
        {
        case Keys::IMAGE_NAME: return XQFxPC_OverlayImage::IMAGE_NAME;
        case Keys::IMAGE_SCALE_WIDTH: return XQFxPC_OverlayImage::IMAGE_SCALE_WIDTH;
        case Keys::IMAGE_SCALE_HEIGHT: return XQFxPC_OverlayImage::IMAGE_SCALE_HEIGHT;
        case Keys::LAYOUT_CORNER: return XQFxPC_OverlayImage::LAYOUT_CORNER;
        case Keys::LAYOUT_DIRECTION: return XQFxPC_OverlayImage::LAYOUT_DIRECTION;
        case Keys::BLENDING_MODE: return XQFxPC_OverlayImage::BLENDING_MODE;
        case Keys::GLOBAL_ALPHA: return XQFxPC_OverlayImage::GLOBAL_ALPHA;
        default: ZRF_FAIL_MSG("Unhandled property enum"); return propertyHandlerEmptyDefinition();
        }
    }

    // Texts in the order apply tries them.
    static const std::array<OverlayImageHandlerText<vis::OverlayItem::LayoutCorner>, 5>& cornerTexts()
    {
        // Built on the first call and shared from then on. The same table serves reading and
        // writing, so a text added here works in both directions.
        static const std::array<OverlayImageHandlerText<vis::OverlayItem::LayoutCorner>, 5> texts = {{
            {Str("top_left"), vis::OverlayItem::TOP_LEFT},
            {Str("bottom_left"), vis::OverlayItem::BOTTOM_LEFT},
            {Str("top_right"), vis::OverlayItem::TOP_RIGHT},
            {Str("bottom_right"), vis::OverlayItem::BOTTOM_RIGHT},
            {Str("center"), vis::OverlayItem::CENTER},
        }};
        return texts;
    }

    static const std::array<OverlayImageHandlerText<vis::OverlayItem::LayoutDirection>, 3>& directionTexts()
    {
        static const std::array<OverlayImageHandlerText<vis::OverlayItem::LayoutDirection>, 3> texts = {{
            {Str("horizontal"), vis::OverlayItem::HORIZONTAL},
            {Str("vertical"), vis::OverlayItem::VERTICAL},
            {Str("absolute_position"), vis::OverlayItem::ABSOLUTE_POSITION},
        }};
        return texts;
    }

    static const std::array<OverlayImageHandlerText<vis::OverlayImage::Blending>, 3>& blendingTexts()
    {
        // "global_alpha" here is a blending mode; the key GLOBAL_ALPHA holds the alpha number
        // itself.
        static const std::array<OverlayImageHandlerText<vis::OverlayImage::Blending>, 3> texts = {{
            {Str("no_blending"), vis::OverlayImage::NO_BLENDING},
            {Str("global_alpha"), vis::OverlayImage::GLOBAL_ALPHA},
            {Str("texture_alpha"), vis::OverlayImage::TEXTURE_ALPHA},
        }};
        return texts;
    }

    // The value of text (compared exactly) into *value; false, *value kept, for a text of none.
    template <class Value, size_t Count>
    static bool valueOfText(const std::array<OverlayImageHandlerText<Value>, Count>& texts, const Str& text,
                            Value* value)
    {
        for (const OverlayImageHandlerText<Value>& entry : texts)
        {
            if (entry.text == text)
            {
                *value = entry.value;
                return true;
            }
        }
        return false;
    }

    // The text of value; empty for a value of none.
    template <class Value, size_t Count>
    static Str textOfValue(const std::array<OverlayImageHandlerText<Value>, Count>& texts, Value value)
    {
        for (const OverlayImageHandlerText<Value>& entry : texts)
        {
            if (entry.value == value) return entry.text;
        }
        return Str();
    }

    // scale times pixels truncated toward zero into *size; false for a scale that is not finite or is
    // negative, or a product beyond 2^31 - 1.
    static bool scaledSize(double scale, unsigned int pixels, unsigned int* size)
    {
        const double product = scale * static_cast<double>(pixels);
        const double largest = static_cast<double>(std::numeric_limits<int>::max());
        // Tested before the cast, since converting a double outside the target's range is
        // undefined. The scale needs its own test because a negative scale times 0 pixels gives
        // -0.0, which the product tests let through. For example, 0.5 times 101 pixels is 50.5 and
        // gives 50.
        if (!std::isfinite(product) || !(scale >= 0.0) || product > largest) return false;
        *size = static_cast<unsigned int>(product);
        return true;
    }

    // May be null: building then writes no image name.
    PtrRef<ImageResources> m_imageResources;
};

template class PropertyHandlerBase<OverlayImagePropertyHandlerKeys, OverlayImagePropertyHandlerPrivate>;

OverlayImagePropertyHandler::OverlayImagePropertyHandler(PropertySet* propSet, ImageResources* imageResources)
    : PropertyHandlerBase(new OverlayImagePropertyHandlerPrivate(propSet, imageResources))
{
}

void OverlayImagePropertyHandler::applyToOverlayImage(vis::OverlayImage* overlayImage,
                                                      vis::OverlayItem::LayoutCorner* layoutCorner,
                                                      vis::OverlayItem::LayoutDirection* layoutDirection) const
{
    ZRF_ASSERT_RETURN(overlayImage);
    using Private = OverlayImagePropertyHandlerPrivate;
    const Private::KeyTable& keys = m_pimpl->keys();
    PropertyHandlerReader reader(m_pimpl->propertySet());

    // The size it is drawn at is known before the image is copied for drawing: a picture drawn smaller is made
    // smaller as it is copied, never copied whole first.
    double scaleWidth = 0.0;
    double scaleHeight = 0.0;
    // The two scales count only as a pair; one without the other leaves the size alone.
    const bool hasScaleWidth = reader.readDouble(keys[IMAGE_SCALE_WIDTH], &scaleWidth);
    const bool hasScaleHeight = reader.readDouble(keys[IMAGE_SCALE_HEIGHT], &scaleHeight);
    if (Image* image = reader.readImageName(keys[IMAGE_NAME], m_pimpl->m_imageResources.get()))
    {
        unsigned int drawnWidth = 0;
        unsigned int drawnHeight = 0;
        // A scale that cannot be used does not cost the item its image: the image is set without a
        // drawn size, and the scale is refused at the end of the method.
        if (hasScaleWidth && hasScaleHeight && Private::scaledSize(scaleWidth, image->width(), &drawnWidth) &&
            Private::scaledSize(scaleHeight, image->height(), &drawnHeight))
        {
            overlayImage->setImage(image, drawnWidth, drawnHeight);
        }
        else
        {
            overlayImage->setImage(image);
        }
    }

    Str text;

    // The item takes a blending mode and an alpha only once it has an image; without one both keys are
    // left unread.
    const bool hasImage = overlayImage->image() != nullptr;
    // The image may be one the item had before this call, so a set without an image name can still
    // change blending and alpha.
    if (hasImage && reader.readString(keys[BLENDING_MODE], &text))
    {
        vis::OverlayImage::Blending blending = vis::OverlayImage::NO_BLENDING;
        // For an unknown text blending keeps its initial NO_BLENDING, which is then set, so the
        // item's earlier mode is replaced. An unknown corner or direction below leaves the
        // caller's value as it was.
        if (!Private::valueOfText(Private::blendingTexts(), text, &blending))
        {
            ORV_UG_PROPERTY_HANDLER_WARNING("Unknown value for BLENDING_MODE.");
        }
        overlayImage->setBlendingMode(blending);
    }
    float alpha = 1.0f;
    if (hasImage && reader.readFloat(keys[GLOBAL_ALPHA], &alpha)) overlayImage->setGlobalAlpha(alpha);

    // A null layoutCorner or layoutDirection means the caller does not want that value; its key is
    // then not read and gives no warning.
    if (layoutCorner && reader.readString(keys[LAYOUT_CORNER], &text) &&
        !Private::valueOfText(Private::cornerTexts(), text, layoutCorner))
    {
        ORV_UG_PROPERTY_HANDLER_WARNING("Unknown value for LAYOUT_CORNER.");
    }
    if (layoutDirection && reader.readString(keys[LAYOUT_DIRECTION], &text) &&
        !Private::valueOfText(Private::directionTexts(), text, layoutDirection))
    {
        ORV_UG_PROPERTY_HANDLER_WARNING("Unknown value for LAYOUT_DIRECTION.");
    }

    const Image* shown = overlayImage->image();
    // Scales without an image name resize the image the item already has: 0.5 and 0.25 on 200 by
    // 100 pixels give 100 by 25.
    if (!hasScaleWidth || !hasScaleHeight || !shown) return;
    unsigned int width = 0;
    unsigned int height = 0;
    // Both sides are worked out before setSize, so the item never gets one new side with one old.
    // A refused width ends the method, and the height is then not checked here.
    if (!Private::scaledSize(scaleWidth, shown->width(), &width))
    {
        reader.refuse(keys[IMAGE_SCALE_WIDTH]);
        return;
    }
    if (!Private::scaledSize(scaleHeight, shown->height(), &height))
    {
        reader.refuse(keys[IMAGE_SCALE_HEIGHT]);
        return;
    }
    overlayImage->setSize(width, height);
}

void OverlayImagePropertyHandler::buildProperties(const vis::OverlayImage& overlayImage,
                                                  vis::OverlayItem::LayoutCorner layoutCorner,
                                                  vis::OverlayItem::LayoutDirection layoutDirection)
{
    using Private = OverlayImagePropertyHandlerPrivate;
    const Image* image = overlayImage.image();
    // Without an image nothing is written, not even the corner and direction.
    if (!image) return;

    // The copy lives on in the resources under its own address; without resources no name can refer to it.
    if (m_pimpl->m_imageResources.notNull())
    {
        // The local reference holds the copy while it is named and handed over. The address serves
        // as a name because no two living images share one; each call adds a further copy to the
        // resources.
        PtrRef<Image> copy = new Image(*image);
        const Str name = Str::numberFromAddress(copy.get());
        m_pimpl->m_imageResources->addImageResource(name, copy.get());
        setPropertyValue(IMAGE_NAME, Variant(name));
    }
    // Written even when there is no name. Applied later, alpha and blending then take effect only
    // on an item that already has an image.
    setPropertyValue(GLOBAL_ALPHA, Variant(overlayImage.globalAlpha()));
    setPropertyValue(BLENDING_MODE,
                     Variant(Private::textOfValue(Private::blendingTexts(), overlayImage.blendingMode())));
    setPropertyValue(LAYOUT_CORNER, Variant(Private::textOfValue(Private::cornerTexts(), layoutCorner)));
    setPropertyValue(LAYOUT_DIRECTION, Variant(Private::textOfValue(Private::directionTexts(), layoutDirection)));
}

} // namespace ug
} // namespace orv
