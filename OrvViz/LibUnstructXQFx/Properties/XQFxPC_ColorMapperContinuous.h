#pragma once

#include "LibUnstructXQFx/Properties/XQFxPropDef.h"

#include <cstddef>

/// Definitions of the property sets of class type "color_mapper_continuous".
class XQFxPC_ColorMapperContinuous
{
public:
    XQFxPC_ColorMapperContinuous() = delete;

    /// "context_result_id" (Int).
    static XQFxPropDef const CONTEXT_RESULT_ID;
    /// "range_min" (Double).
    static XQFxPropDef const RANGE_MIN;
    /// "range_max" (Double).
    static XQFxPropDef const RANGE_MAX;
    /// "color_scheme" (String).
    static XQFxPropDef const COLOR_SCHEME;
    /// "logarithmic_scale" (Bool).
    static XQFxPropDef const LOGARITHMIC_SCALE;
    /// "colors_at_values" (Array).
    static XQFxPropDef const COLORS_AT_VALUES;
    /// "above_range_color" (Color3f).
    static XQFxPropDef const ABOVE_RANGE_COLOR;
    /// "below_range_color" (Color3f).
    static XQFxPropDef const BELOW_RANGE_COLOR;
    /// "undefined_color" (Color3f).
    static XQFxPropDef const UNDEFINED_COLOR;
    /// "undefined_opacity" (Float).
    static XQFxPropDef const UNDEFINED_OPACITY;

    /// Number of definitions.
    static constexpr size_t sm_propDefsCount = 10;
    /// Every definition once, in definition order.
    static XQFxPropDef const* const sm_propDefsArr[sm_propDefsCount];
    /// Class type of the property sets of this class.
    static char const* const sm_classTypeString;
    /// Documentation text of the class.
    static char const* const sm_classDescription;
};
