#pragma once

#include "OrvUnstructGrid/PropertyHandlerBase.h"

namespace orv {
namespace ug {

class ModelSpec;
class SetPropertyHandlerPrivate;

// The key enumeration of the handler below, which names it its own PropertyKey.
struct SetPropertyHandlerKeys
{
    // Keys of the set, in the order of the handler's key table.
    enum PropertyKey
    {
        SET_MODE = 0,
        SET_IDS
    };
};

// The property set of class type "set_selection": which element sets a model shows. The handler works on
// the very set it is given and keeps it alive.
class SetPropertyHandler : public PropertyHandlerBase<SetPropertyHandlerKeys, SetPropertyHandlerPrivate>
{
public:
    // propSet: a set of this class type (asserted; callers test isValidPropertySet first).
    explicit SetPropertyHandler(PropertySet* propSet);

    // Applies the keys present to modelSpec (not null, asserted): the complement flag, then the visible set
    // ids in their order. Values of another type than their key's are skipped with a warning.
    void applyToModelSpec(ModelSpec* modelSpec) const;
    // Writes the complement flag and the visible set ids (possibly empty).
    void buildProperties(const ModelSpec& modelSpec);
};

// The base's members are instantiated once, with the handler's private part, in the handler's source file.
extern template class PropertyHandlerBase<SetPropertyHandlerKeys, SetPropertyHandlerPrivate>;

} // namespace ug
} // namespace orv
