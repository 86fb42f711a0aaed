#pragma once

#include "OrvUnstructGrid/PropertyHandlerBase.h"

namespace orv {
namespace ug {

class ModelSpec;
class StateSelectionPropertyHandlerPrivate;

// The key enumeration of the handler below, which names it its own PropertyKey.
struct StateSelectionPropertyHandlerKeys
{
    // Keys of the set, in the order of the handler's key table.
    enum PropertyKey
    {
        STATE_IDS = 0,
        MODE_SHAPE_NUM_FRAMES,
        MODE_SHAPE_ANIMATION_TYPE,
        MODE_SHAPE_INTERPOLATION_TYPE,
        MODE_SHAPE_INTERPOLATE_SCALARS
    };
};

// The property set of class type "state_selection": the states a model animates and its mode-shape
// animation. The handler works on the very set it is given and keeps it alive.
class StateSelectionPropertyHandler
    : public PropertyHandlerBase<StateSelectionPropertyHandlerKeys, StateSelectionPropertyHandlerPrivate>
{
public:
    // propSet: a set of this class type (asserted; callers test isValidPropertySet first).
    explicit StateSelectionPropertyHandler(PropertySet* propSet);

    // Applies the keys present to modelSpec (not null, asserted): the state ids in animation order and the
    // mode-shape animation. An animation or interpolation text other than the exact lower-case names warns
    // and selects full or sine; a negative frame count, and values of another type than their key's, are
    // skipped with a warning.
    void applyToModelSpec(ModelSpec* modelSpec) const;
    // Writes the state ids (always) and, only when the mode-shape frame count is not 0, the four mode-shape
    // keys.
    void buildProperties(const ModelSpec& modelSpec);
};

// The base's members are instantiated once, with the handler's private part, in the handler's source file.
extern template class PropertyHandlerBase<StateSelectionPropertyHandlerKeys, StateSelectionPropertyHandlerPrivate>;

} // namespace ug
} // namespace orv
