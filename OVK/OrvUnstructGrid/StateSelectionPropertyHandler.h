#pragma once

#include "OrvCore/PimplPointerHolder.h"

namespace orv {

class PropertySet;
class Str;
class Variant;

namespace ug {

class StateSelectionPropertyHandlerPrivate;

// The property set of class type "state_selection": the states a model animates and its mode-shape
// animation. The handler works on the very set it is given and keeps it alive.
class StateSelectionPropertyHandler
{
public:
    // Keys of the set, in the order of the handler's key table.
    enum PropertyKey
    {
        STATE_IDS = 0,
        MODE_SHAPE_NUM_FRAMES,
        MODE_SHAPE_ANIMATION_TYPE,
        MODE_SHAPE_INTERPOLATION_TYPE,
        MODE_SHAPE_INTERPOLATE_SCALARS
    };

    // propSet: a set of this class type (asserted; callers test isValidPropertySet first).
    explicit StateSelectionPropertyHandler(PropertySet* propSet);
    ~StateSelectionPropertyHandler();
    StateSelectionPropertyHandler(const StateSelectionPropertyHandler&) = delete;
    StateSelectionPropertyHandler& operator=(const StateSelectionPropertyHandler&) = delete;

    // "state_selection".
    static Str propertySetClassType();
    // True when the set's class type equals propertySetClassType() exactly; no key is looked at.
    static bool isValidPropertySet(const PropertySet& propSet);

    // The value under the key's keyword; invalid when absent.
    Variant propertyValue(PropertyKey key) const;
    // Stores data (of the key's value type, asserted) under the key's keyword.
    void setPropertyValue(PropertyKey key, Variant data);

private:
    internal::PimplPointerHolder<StateSelectionPropertyHandlerPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
