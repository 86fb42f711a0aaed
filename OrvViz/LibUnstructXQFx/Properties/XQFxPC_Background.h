#pragma once

#include "LibUnstructXQFx/Properties/XQFxPropDef.h"

#include <cstddef>

/// Definitions of the property sets of class type "background".
class XQFxPC_Background
{
public:
    XQFxPC_Background() = delete;

    /// "single_background_color" (Color3f).
    static XQFxPropDef const SINGLE_BACKGROUND_COLOR;
    /// "top_background_color" (Color3f).
    static XQFxPropDef const TOP_BACKGROUND_COLOR;
    /// "bottom_background_color" (Color3f).
    static XQFxPropDef const BOTTOM_BACKGROUND_COLOR;

    /// Number of definitions.
    static constexpr size_t sm_propDefsCount = 3;
    /// Every definition once, in definition order.
    static XQFxPropDef const* const sm_propDefsArr[sm_propDefsCount];
    /// Class type of the property sets of this class.
    static char const* const sm_classTypeString;
    /// Documentation text of the class.
    static char const* const sm_classDescription;
};
