#pragma once

#include "LibUnstructXQFx/Properties/XQFxPropDef.h"

#include <cstddef>

/// Definitions of the property sets of class type "scalar_settings".
class XQFxPC_ScalarSettings
{
public:
    XQFxPC_ScalarSettings() = delete;

    /// "context_result_id" (Int).
    static XQFxPropDef const CONTEXT_RESULT_ID;
    /// "filter_min" (Double).
    static XQFxPropDef const FILTER_MIN;
    /// "filter_max" (Double).
    static XQFxPropDef const FILTER_MAX;
    /// "node_average" (Bool).
    static XQFxPropDef const NODE_AVERAGE;
    /// "auto_range_mode" (String).
    static XQFxPropDef const AUTO_RANGE_MODE;
    /// "num_contour_levels" (Uint).
    static XQFxPropDef const NUM_CONTOUR_LEVELS;
    /// "contour_lines_width" (Uint).
    static XQFxPropDef const CONTOUR_LINES_WIDTH;
    /// "contour_lines_mode" (String).
    static XQFxPropDef const CONTOUR_LINES_COLOR_MODE;
    /// "contour_lines_single_color" (Color3f).
    static XQFxPropDef const CONTOUR_LINES_SINGLE_COLOR;

    /// Number of definitions.
    static constexpr size_t sm_propDefsCount = 9;
    /// Every definition once, in definition order.
    static XQFxPropDef const* const sm_propDefsArr[sm_propDefsCount];
    /// Class type of the property sets of this class.
    static char const* const sm_classTypeString;
    /// Documentation text of the class.
    static char const* const sm_classDescription;
};
