#pragma once

#include "LibUnstructXQFx/Properties/XQFxPropDef.h"

#include <cstddef>

/// Definitions of the property sets of class type "overlay_color_legend".
class XQFxPC_OverlayColorLegend
{
public:
    XQFxPC_OverlayColorLegend() = delete;

    /// "context_result_id" (Int).
    static XQFxPropDef const CONTEXT_RESULT_ID;
    /// "text_color" (Color3f).
    static XQFxPropDef const TEXT_COLOR;
    /// "line_color" (Color3f).
    static XQFxPropDef const LINE_COLOR;
    /// "visibility_mode" (String).
    static XQFxPropDef const VISIBILITY_MODE;
    /// "visible" (Bool).
    static XQFxPropDef const VISIBLE;
    /// "marker_position" (Array).
    static XQFxPropDef const COLOR_MARKER_POSITIONS;
    /// "marker_colors" (Array).
    static XQFxPropDef const COLOR_MARKER_COLORS;
    /// "marker_descriptions" (Array).
    static XQFxPropDef const COLOR_MARKER_DESCRIPTIONS;
    /// "custom_legend_title" (String).
    static XQFxPropDef const CUSTOM_LEGEND_TITLE;
    /// "numeric_format" (String).
    static XQFxPropDef const NUMERIC_FORMAT;
    /// "numeric_precision" (Int).
    static XQFxPropDef const NUMERIC_PRECISION;
    /// "user_scaling_first_degree" (Double).
    static XQFxPropDef const USER_SCALING_FIRST_DEGREE;
    /// "user_scaling_constant" (Double).
    static XQFxPropDef const USER_SCALING_CONSTANT;
    /// "force_uniform_level_spacing" (Bool).
    static XQFxPropDef const FORCE_UNIFORM_LEVEL_SPACING;
    /// "above_below_range_marker_mode" (String).
    static XQFxPropDef const ABOVE_BELOW_RANGE_MARKER_MODE;
    /// "marker_box_height" (Float).
    static XQFxPropDef const COLOR_MARKER_BOX_HEIGHT;
    /// "marker_vertical_margin" (Float).
    static XQFxPropDef const COLOR_MARKER_VERTICAL_MARGIN;
    /// "force_tickmarks_over_legend" (Bool).
    static XQFxPropDef const FORCE_TICKMARKS_OVER_LEGEND;
    /// "tickmarks_position" (String).
    static XQFxPropDef const TICKMARKS_POSITION;
    /// "max_num_tick_marks" (Int, internal).
    static XQFxPropDef const MAX_NUM_TICK_MARKS;

    /// Number of definitions.
    static constexpr size_t sm_propDefsCount = 20;
    /// Every definition once, in definition order.
    static XQFxPropDef const* const sm_propDefsArr[sm_propDefsCount];
    /// Class type of the property sets of this class.
    static char const* const sm_classTypeString;
    /// Documentation text of the class.
    static char const* const sm_classDescription;
};
