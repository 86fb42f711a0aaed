/*
 * Defines the defaults that a viewer takes from a loaded file, under class type viewer. They cover
 * animation speed and delays, particle trace and cutting plane animation, halo color and the view
 * title. Units differ between properties, so the description of each one has to be read before its
 * value is set.
 */
#include "LibUnstructXQFx/Properties/XQFxPC_ViewerProperties.h"

char const* const XQFxPC_ViewerProperties::sm_classTypeString = "viewer";

char const* const XQFxPC_ViewerProperties::sm_classDescription =
    "This group contains default settings for the viewer loading the XQFx file.";

// Speed is a DOUBLE in frames per second, while the delays below are INT milliseconds: 25 here
// means 40 ms a frame.
XQFxPropDef const XQFxPC_ViewerProperties::ANIMATION_FRAMES_PER_SECOND(
    "animation_fps", zrf::Variant::DOUBLE, "", "",
    "Default animation speed in frames per second",
    false);
// A pause of one and a half seconds is written as 1500.
XQFxPropDef const XQFxPC_ViewerProperties::ANIMATION_FIRST_FRAME_DELAY(
    "animation_first_frame_delay", zrf::Variant::INT, "", "",
    "First frame delay in milliseconds",
    false);
XQFxPropDef const XQFxPC_ViewerProperties::ANIMATION_LAST_FRAME_DELAY(
    "animation_last_frame_delay", zrf::Variant::INT, "", "",
    "Last frame delay in milliseconds",
    false);
XQFxPropDef const XQFxPC_ViewerProperties::NUM_PARTICLE_TRACE_STEPS(
    "num_particle_trace_steps", zrf::Variant::INT, "", "",
    "Number of steps for particle trace animation",
    false);
XQFxPropDef const XQFxPC_ViewerProperties::START_ANIMATION(
    "start_animation", zrf::Variant::BOOL, "", "",
    "Flag that controls if animations should be started when file is opened",
    false);
XQFxPropDef const XQFxPC_ViewerProperties::HALO_COLOR(
    "halo_color", zrf::Variant::COLOR3F, "", "",
    "Color of halos in the view, e.g. to highlight parts",
    false);
// The keyword orders its words differently from the C++ name: it is cutting_plane_anim_num_frames.
XQFxPropDef const XQFxPC_ViewerProperties::CUTTING_PLANE_NUM_ANIM_FRAMES(
    "cutting_plane_anim_num_frames", zrf::Variant::INT, "", "",
    "Number of frames in cutting plane animation",
    false);
XQFxPropDef const XQFxPC_ViewerProperties::CUTTING_PLANE_INDEX_TO_ANIMATE(
    "cutting_plane_index_to_animate", zrf::Variant::INT, "", "",
    "Index of cutting plane to animate",
    false);
// This distance lies between neighbouring frames, so 10 frames at 0.5 span 9 steps, or 4.5 in all.
XQFxPropDef const XQFxPC_ViewerProperties::CUTTING_PLANE_ANIM_PER_FRAME_DISTANCE(
    "cutting_plane_anim_per_frame_distance", zrf::Variant::DOUBLE, "", "",
    "Cutting plane distance between frames",
    false);
XQFxPropDef const XQFxPC_ViewerProperties::VIEW_TITLE(
    "view_title", zrf::Variant::STRING, "", "",
    "Custom description for view",
    false);

// Keys are matched by the keyword text of these entries, so renaming a C++ member leaves files
// readable while changing a keyword does not.
XQFxPropDef const* const XQFxPC_ViewerProperties::sm_propDefsArr[sm_propDefsCount] = {
    &ANIMATION_FRAMES_PER_SECOND,
    &ANIMATION_FIRST_FRAME_DELAY,
    &ANIMATION_LAST_FRAME_DELAY,
    &NUM_PARTICLE_TRACE_STEPS,
    &START_ANIMATION,
    &HALO_COLOR,
    &CUTTING_PLANE_NUM_ANIM_FRAMES,
    &CUTTING_PLANE_INDEX_TO_ANIMATE,
    &CUTTING_PLANE_ANIM_PER_FRAME_DISTANCE,
    &VIEW_TITLE,
};
