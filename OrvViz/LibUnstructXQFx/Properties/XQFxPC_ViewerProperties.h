#pragma once

#include "LibUnstructXQFx/Properties/XQFxPropDef.h"

#include <cstddef>

/// Definitions of the property sets of class type "viewer".
class XQFxPC_ViewerProperties
{
public:
    XQFxPC_ViewerProperties() = delete;

    /// "animation_fps" (Double).
    static XQFxPropDef const ANIMATION_FRAMES_PER_SECOND;
    /// "animation_first_frame_delay" (Int).
    static XQFxPropDef const ANIMATION_FIRST_FRAME_DELAY;
    /// "animation_last_frame_delay" (Int).
    static XQFxPropDef const ANIMATION_LAST_FRAME_DELAY;
    /// "num_particle_trace_steps" (Int).
    static XQFxPropDef const NUM_PARTICLE_TRACE_STEPS;
    /// "start_animation" (Bool).
    static XQFxPropDef const START_ANIMATION;
    /// "halo_color" (Color3f).
    static XQFxPropDef const HALO_COLOR;
    /// "cutting_plane_anim_num_frames" (Int).
    static XQFxPropDef const CUTTING_PLANE_NUM_ANIM_FRAMES;
    /// "cutting_plane_index_to_animate" (Int).
    static XQFxPropDef const CUTTING_PLANE_INDEX_TO_ANIMATE;
    /// "cutting_plane_anim_per_frame_distance" (Double).
    static XQFxPropDef const CUTTING_PLANE_ANIM_PER_FRAME_DISTANCE;
    /// "view_title" (String).
    static XQFxPropDef const VIEW_TITLE;

    /// Number of definitions.
    static constexpr size_t sm_propDefsCount = 10;
    /// Every definition once, in definition order.
    static XQFxPropDef const* const sm_propDefsArr[sm_propDefsCount];
    /// Class type of the property sets of this class.
    static char const* const sm_classTypeString;
    /// Documentation text of the class.
    static char const* const sm_classDescription;
};
