#pragma once

#include "LibUnstructXQFx/Properties/XQFxPropDef.h"

#include <cstddef>

/// Definitions of the property sets of class type "color_mapper_filled_contours".
class XQFxPC_ColorMapperFilledContours
{
public:
    XQFxPC_ColorMapperFilledContours() = delete;

    /// "context_result_id" (Int).
    static XQFxPropDef const CONTEXT_RESULT_ID;
    /// "color_scheme" (String).
    static XQFxPropDef const COLOR_SCHEME;
    /// "logarithmic_scale" (Bool).
    static XQFxPropDef const LOGARITHMIC_SCALE;
    /// "level_values" (Array).
    static XQFxPropDef const LEVEL_VALUES;
    /// "level_colors" (Array).
    static XQFxPropDef const LEVEL_COLORS;
    /// "above_range_color" (Color3f).
    static XQFxPropDef const ABOVE_RANGE_COLOR;
    /// "below_range_color" (Color3f).
    static XQFxPropDef const BELOW_RANGE_COLOR;
    /// "undefined_color" (Color3f).
    static XQFxPropDef const UNDEFINED_COLOR;
    /// "undefined_opacity" (Float).
    static XQFxPropDef const UNDEFINED_OPACITY;

    /// Number of definitions.
    static constexpr size_t sm_propDefsCount = 9;
    /// Every definition once, in definition order.
    static XQFxPropDef const* const sm_propDefsArr[sm_propDefsCount];
    /// Class type of the property sets of this class.
    static char const* const sm_classTypeString;
    /// Documentation text of the class.
    static char const* const sm_classDescription;
};
