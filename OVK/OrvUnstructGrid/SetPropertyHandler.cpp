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

SetPropertyHandler::SetPropertyHandler(PropertySet* propSet) : m_pimpl(new SetPropertyHandlerPrivate(propSet))
{
}

SetPropertyHandler::~SetPropertyHandler()
{
}

Str SetPropertyHandler::propertySetClassType()
{
    return SetPropertyHandlerPrivate::propertySetClassType();
}

bool SetPropertyHandler::isValidPropertySet(const PropertySet& propSet)
{
    return SetPropertyHandlerPrivate::isValidPropertySet(propSet);
}

Variant SetPropertyHandler::propertyValue(PropertyKey key) const
{
    return m_pimpl->propertyValue(key);
}

void SetPropertyHandler::setPropertyValue(PropertyKey key, Variant data)
{
    m_pimpl->setPropertyValue(key, data);
}

} // namespace ug
} // namespace orv
