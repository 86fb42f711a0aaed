#pragma once

#include "LibUnstructXQFx/Properties/XQFxPropDef.h"

#include <cstddef>

/// Definitions of the property sets of class type "vector_settings".
class XQFxPC_VectorSettings
{
public:
    XQFxPC_VectorSettings() = delete;

    /// "context_result_id" (Int).
    static XQFxPropDef const CONTEXT_RESULT_ID;
    /// "scale_mode" (String).
    static XQFxPropDef const SCALE_MODE;
    /// "scale_factor" (Double).
    static XQFxPropDef const SCALE_FACTOR;
    /// "color_mode" (String).
    static XQFxPropDef const COLOR_MODE;
    /// "single_color" (Color3f).
    static XQFxPropDef const SINGLE_COLOR;
    /// "clamp_min_length" (Double).
    static XQFxPropDef const CLAMP_MIN_LENGTH;
    /// "clamp_max_length" (Double).
    static XQFxPropDef const CLAMP_MAX_LENGTH;
    /// "filter_min_length" (Double).
    static XQFxPropDef const FILTER_MIN_LENGTH;
    /// "filter_max_length" (Double).
    static XQFxPropDef const FILTER_MAX_LENGTH;
    /// "arrow_shaft_relative_radius" (Double).
    static XQFxPropDef const ARROW_SHAFT_RELATIVE_RADIUS;
    /// "arrow_head_relative_radius" (Double).
    static XQFxPropDef const ARROW_HEAD_RELATIVE_RADIUS;
    /// "arrow_head_relative_length" (Double).
    static XQFxPropDef const ARROW_HEAD_RELATIVE_LENGTH;
    /// "local_coordinates" (Bool).
    static XQFxPropDef const LOCAL_COORDINATES;
    /// "show_on_referenced_nodes_only" (Bool).
    static XQFxPropDef const SHOW_ON_REFERENCED_NODES_ONLY;
    /// "simple_vector_line_width" (Int).
    static XQFxPropDef const SIMPLE_VECTOR_LINE_WIDTH;
    /// "draw_mode" (String).
    static XQFxPropDef const DRAW_MODE;
    /// "draw_skipby" (Uint).
    static XQFxPropDef const DRAW_SKIPBY;
    /// "draw_max_count" (Uint).
    static XQFxPropDef const DRAW_MAX_COUNT;

    /// Number of definitions.
    static constexpr size_t sm_propDefsCount = 18;
    /// Every definition once, in definition order.
    static XQFxPropDef const* const sm_propDefsArr[sm_propDefsCount];
    /// Class type of the property sets of this class.
    static char const* const sm_classTypeString;
    /// Documentation text of the class.
    static char const* const sm_classDescription;
};
