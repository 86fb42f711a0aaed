#pragma once

#include "LibUnstructXQFx/Properties/XQFxPropDef.h"

#include <cstddef>

/// Definitions of the property sets of class type "state_selection".
class XQFxPC_StateSelection
{
public:
    XQFxPC_StateSelection() = delete;

    /// "state_ids" (Array).
    static XQFxPropDef const STATE_IDS;
    /// "num_mode_shape_frames" (Int).
    static XQFxPropDef const MODE_SHAPE_NUM_FRAMES;
    /// "mode_shape_animation_type" (String).
    static XQFxPropDef const MODE_SHAPE_ANIMATION_TYPE;
    /// "mode_shape_interpolation_type" (String).
    static XQFxPropDef const MODE_SHAPE_INTERPOLATION_TYPE;
    /// "mode_shape_interpolate_scalars" (Bool).
    static XQFxPropDef const MODE_SHAPE_INTERPOLATE_SCALARS;

    /// Number of definitions.
    static constexpr size_t sm_propDefsCount = 5;
    /// Every definition once, in definition order.
    static XQFxPropDef const* const sm_propDefsArr[sm_propDefsCount];
    /// Class type of the property sets of this class.
    static char const* const sm_classTypeString;
    /// Documentation text of the class.
    static char const* const sm_classDescription;
};
