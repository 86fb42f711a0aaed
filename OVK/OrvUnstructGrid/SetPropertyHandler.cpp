/*
 * Carries the visible element sets between a model specification and a property set, in both
 * directions. The private class ties each key to its property definition, and the key table it
 * supplies is indexed by the enum values. Reading changes only what the property set holds;
 * writing sets both keys.
 */
#include "OrvUnstructGrid/SetPropertyHandler.h"

#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/PropertyHandlerCommon_p.h"

#include "LibUnstructXQFx/Properties/XQFxPC_SetProperties.h"

#include <vector>

namespace orv {
namespace ug {

// The 2 is the number of PropertyKey values; a new key needs this count raised and a case in
// keyEnumToPropDef.
class SetPropertyHandlerPrivate : public PropertyHandlerRecord<SetPropertyHandlerPrivate, 2>
{
public:
    using PropertyHandlerRecord::PropertyHandlerRecord;
    using PropertyKey = SetPropertyHandler::PropertyKey;

    static const char* classTypeString() { return XQFxPC_SetProperties::sm_classTypeString; }

    static XQFxPropDef keyEnumToPropDef(PropertyKey key)
    {
        using Keys = SetPropertyHandler;
        switch (key)
        {
        case Keys::SET_MODE: return XQFxPC_SetProperties::SET_MODE;
        case Keys::SET_IDS: return XQFxPC_SetProperties::SET_IDS;
        default: ZRF_FAIL_MSG("Unhandled property enum"); return propertyHandlerEmptyDefinition();
        }
    }
};

// Matches the extern declaration in the header and has to follow the private class, whose full
// definition the base's members need.
template class PropertyHandlerBase<SetPropertyHandlerKeys, SetPropertyHandlerPrivate>;

SetPropertyHandler::SetPropertyHandler(PropertySet* propSet)
    : PropertyHandlerBase(new SetPropertyHandlerPrivate(propSet))
{
}


void SetPropertyHandler::applyToModelSpec(ModelSpec* modelSpec) const
{
    ZRF_ASSERT_RETURN(modelSpec);
    const SetPropertyHandlerPrivate::KeyTable& keys = m_pimpl->keys();
    PropertyHandlerReader reader(m_pimpl->propertySet());

    bool showComplement = false;
    // When the read fails, the specification keeps the flag it had; the local false is not
    // applied.
    if (reader.readBool(keys[SET_MODE], &showComplement)) modelSpec->setShowComplementOfVisibleSets(showComplement);
    std::vector<int> setIds;
    if (reader.readIntArray(keys[SET_IDS], &setIds)) modelSpec->setVisibleSetIds(setIds);
}

void SetPropertyHandler::buildProperties(const ModelSpec& modelSpec)
{
    setPropertyValue(SET_MODE, Variant(modelSpec.showComplementOfVisibleSets()));
    setPropertyValue(SET_IDS, propertyHandlerIntArray(modelSpec.visibleSetIds()));
}

} // namespace ug
} // namespace orv
