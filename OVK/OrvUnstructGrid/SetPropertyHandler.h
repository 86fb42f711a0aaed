#pragma once

#include "OrvCore/PimplPointerHolder.h"

namespace orv {

class PropertySet;
class Str;
class Variant;

namespace ug {

class SetPropertyHandlerPrivate;

// The property set of class type "set_selection": which element sets a model shows. The handler works on
// the very set it is given and keeps it alive.
class SetPropertyHandler
{
public:
    // Keys of the set, in the order of the handler's key table.
    enum PropertyKey
    {
        SET_MODE = 0,
        SET_IDS
    };

    // propSet: a set of this class type (asserted; callers test isValidPropertySet first).
    explicit SetPropertyHandler(PropertySet* propSet);
    ~SetPropertyHandler();
    SetPropertyHandler(const SetPropertyHandler&) = delete;
    SetPropertyHandler& operator=(const SetPropertyHandler&) = delete;

    // "set_selection".
    static Str propertySetClassType();
    // True when the set's class type equals propertySetClassType() exactly; no key is looked at.
    static bool isValidPropertySet(const PropertySet& propSet);

    // The value under the key's keyword; invalid when absent.
    Variant propertyValue(PropertyKey key) const;
    // Stores data (of the key's value type, asserted) under the key's keyword.
    void setPropertyValue(PropertyKey key, Variant data);

private:
    internal::PimplPointerHolder<SetPropertyHandlerPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
