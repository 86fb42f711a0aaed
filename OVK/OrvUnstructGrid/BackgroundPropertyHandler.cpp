/*
 * Carries background colours between a property set and a vis::Background. applyToBackground reads
 * colours through the key table and a PropertyHandlerReader, and buildProperties writes them with
 * setPropertyValue. Both name colours by PropertyKey, which the private record maps to the
 * XQFxPC_Background definitions.
 */
#include "OrvUnstructGrid/BackgroundPropertyHandler.h"

#include "OrvUnstructGrid/PropertyHandlerCommon_p.h"

#include "OrvVisualization/Background.h"

#include "LibUnstructXQFx/Properties/XQFxPC_Background.h"

namespace orv {
namespace ug {

// The 3 equals the number of PropertyKey enumerators; a new key changes it together with the
// switch in keyEnumToPropDef.
class BackgroundPropertyHandlerPrivate : public PropertyHandlerRecord<BackgroundPropertyHandlerPrivate, 3>
{
public:
    using PropertyHandlerRecord::PropertyHandlerRecord;
    using PropertyKey = BackgroundPropertyHandler::PropertyKey;

    static const char* classTypeString() { return XQFxPC_Background::sm_classTypeString; }

    static XQFxPropDef keyEnumToPropDef(PropertyKey key)
    {
        using Keys = BackgroundPropertyHandler;
        switch (key)
        {
        case Keys::SINGLE_BACKGROUND_COLOR: return XQFxPC_Background::SINGLE_BACKGROUND_COLOR;
        case Keys::TOP_BACKGROUND_COLOR: return XQFxPC_Background::TOP_BACKGROUND_COLOR;
        case Keys::BOTTOM_BACKGROUND_COLOR: return XQFxPC_Background::BOTTOM_BACKGROUND_COLOR;
        default: ZRF_FAIL_MSG("Unhandled property enum"); return propertyHandlerEmptyDefinition();
        }
    }
};

// Has to follow the private record, whose complete definition the base's members need. It supplies
// the instantiation that the header's extern template declaration promises to other sources.
template class PropertyHandlerBase<BackgroundPropertyHandlerKeys, BackgroundPropertyHandlerPrivate>;

BackgroundPropertyHandler::BackgroundPropertyHandler(PropertySet* propSet)
    : PropertyHandlerBase(new BackgroundPropertyHandlerPrivate(propSet))
{
}

void BackgroundPropertyHandler::applyToBackground(vis::Background* background) const
{
    ZRF_ASSERT_RETURN(background);
    const BackgroundPropertyHandlerPrivate::KeyTable& keys = m_pimpl->keys();
    PropertyHandlerReader reader(m_pimpl->propertySet());

    // The gradient first; a skipped colour counts as absent, so the single colour may still apply.
    Color3f topColor;
    Color3f bottomColor;
    const bool hasTop = reader.readColor(keys[TOP_BACKGROUND_COLOR], &topColor);
    const bool hasBottom = reader.readColor(keys[BOTTOM_BACKGROUND_COLOR], &bottomColor);
    // One usable gradient colour is not enough: with a top colour present and a bottom red of 1.5,
    // hasBottom is false and the single colour decides.
    if (hasTop && hasBottom)
    {
        background->setTopAndBottomColor(topColor, bottomColor);
        return;
    }
    Color3f singleColor;
    if (reader.readColor(keys[SINGLE_BACKGROUND_COLOR], &singleColor)) background->setSingleColor(singleColor);
}

void BackgroundPropertyHandler::buildProperties(const vis::Background& background)
{
    const Color3f topColor = background.topColor();
    const Color3f bottomColor = background.bottomColor();
    // The comparison separates the two forms, so a uniform background is read back through
    // setSingleColor and not as a gradient.
    if (topColor == bottomColor)
    {
        setPropertyValue(SINGLE_BACKGROUND_COLOR, Variant(topColor));
        return;
    }
    setPropertyValue(TOP_BACKGROUND_COLOR, Variant(topColor));
    setPropertyValue(BOTTOM_BACKGROUND_COLOR, Variant(bottomColor));
}

} // namespace ug
} // namespace orv
