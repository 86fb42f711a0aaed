#include "OrvUnstructGrid/SetPropertyHandler.h"

#include "OrvUnstructGrid/PropertyHandlerCommon_p.h"

#include "LibUnstructXQFx/Properties/XQFxPC_SetProperties.h"

namespace orv {
namespace ug {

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

template class PropertyHandlerBase<SetPropertyHandlerKeys, SetPropertyHandlerPrivate>;

SetPropertyHandler::SetPropertyHandler(PropertySet* propSet)
    : PropertyHandlerBase(new SetPropertyHandlerPrivate(propSet))
{
}

} // namespace ug
} // namespace orv
