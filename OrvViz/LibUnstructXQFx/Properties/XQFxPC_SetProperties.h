#pragma once

#include "LibUnstructXQFx/Properties/XQFxPropDef.h"

#include <cstddef>

/// Definitions of the property sets of class type "set_selection".
class XQFxPC_SetProperties
{
public:
    XQFxPC_SetProperties() = delete;

    /// "visible_set_ids" (Array).
    static XQFxPropDef const SET_IDS;
    /// "show_complement" (Bool).
    static XQFxPropDef const SET_MODE;

    /// Number of definitions.
    static constexpr size_t sm_propDefsCount = 2;
    /// Every definition once, in definition order.
    static XQFxPropDef const* const sm_propDefsArr[sm_propDefsCount];
    /// Class type of the property sets of this class.
    static char const* const sm_classTypeString;
    /// Documentation text of the class.
    static char const* const sm_classDescription;
};
