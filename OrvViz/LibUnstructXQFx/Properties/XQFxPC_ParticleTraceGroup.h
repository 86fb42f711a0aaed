#pragma once

#include "LibUnstructXQFx/Properties/XQFxPropDef.h"

#include <cstddef>

/// Definitions of the property sets of class type "particle_trace_group".
class XQFxPC_ParticleTraceGroup
{
public:
    XQFxPC_ParticleTraceGroup() = delete;

    /// "visible" (Bool).
    static XQFxPropDef const VISIBLE;
    /// "vector_result_id" (Int).
    static XQFxPropDef const VECTOR_RESULT_ID;
    /// "map_scalar_result_id" (Int).
    static XQFxPropDef const MAP_SCALAR_RESULT_ID;
    /// "seed_points" (Array).
    static XQFxPropDef const SEED_POINTS;
    /// "visualization_style" (String).
    static XQFxPropDef const VISUALIZATION_STYLE;
    /// "single_color" (Color3f).
    static XQFxPropDef const COLOR;
    /// "radius_scale_mode" (String).
    static XQFxPropDef const RADIUS_SCALE_MODE;
    /// "radius_scale_factor" (Double).
    static XQFxPropDef const RADIUS_SCALE_FACTOR;
    /// "point_sampling_num_pulses" (Double).
    static XQFxPropDef const POINT_SAMPLING_NUM_PULSES;
    /// "cometh_length" (Double).
    static XQFxPropDef const COMET_LENGTH;
    /// "ribbon_relative_width" (Double).
    static XQFxPropDef const RIBBON_RELATIVE_WIDTH;
    /// "ribbon_relative_thickness" (Double).
    static XQFxPropDef const RIBBON_RELATIVE_THICKNESS;
    /// "arrow_length" (Double).
    static XQFxPropDef const ARROW_LENGTH;
    /// "id" (Int).
    static XQFxPropDef const ID;
    /// "show_fringes" (Bool).
    static XQFxPropDef const SHOW_FRINGES;
    /// "description" (String).
    static XQFxPropDef const DESCRIPTION;
    /// "trace_forward" (Bool).
    static XQFxPropDef const TRACE_FORWARD;
    /// "trace_backward" (Bool).
    static XQFxPropDef const TRACE_BACKWARD;

    /// Number of definitions.
    static constexpr size_t sm_propDefsCount = 18;
    /// Every definition once, in definition order.
    static XQFxPropDef const* const sm_propDefsArr[sm_propDefsCount];
    /// Class type of the property sets of this class.
    static char const* const sm_classTypeString;
    /// Documentation text of the class.
    static char const* const sm_classDescription;
};
