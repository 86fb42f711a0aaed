/*
 * Defines the animation setup of a file under class type state_selection. State animations are
 * driven by the array of state ids, while mode shape animations use a single state id together
 * with the mode_shape properties.
 */
#include "LibUnstructXQFx/Properties/XQFxPC_StateSelection.h"

char const* const XQFxPC_StateSelection::sm_classTypeString = "state_selection";

char const* const XQFxPC_StateSelection::sm_classDescription =
    "Use this group to specify the animation setup of the file. For state/transient animations, specify an "
    "array of state ids. The order of the array will define the animation frames. For mode shape animation, "
    "specify the number of frames with the num_mode_shape_frames property.";

// The order of the ids is the order of the frames: 3, 1, 2 plays state 3 first, so the array must
// not be sorted.
XQFxPropDef const XQFxPC_StateSelection::STATE_IDS(
    "state_ids", zrf::Variant::ARRAY, "", "",
    "Array of ids of the states to use for an animation.",
    false);
// The need for displacements and a single state id spans several properties; validation checks
// each key alone and does not test it.
XQFxPropDef const XQFxPC_StateSelection::MODE_SHAPE_NUM_FRAMES(
    "num_mode_shape_frames", zrf::Variant::INT, "0", "",
    "Number of mode shape animation frames. Requires displacements and a single state id specified.",
    false);
// An empty string is not one of the listed words and is reported, whereas leaving the key out is
// accepted.
XQFxPropDef const XQFxPC_StateSelection::MODE_SHAPE_ANIMATION_TYPE(
    "mode_shape_animation_type", zrf::Variant::STRING, "", "quarter, half, full",
    "Mode shape animation type",
    false);
XQFxPropDef const XQFxPC_StateSelection::MODE_SHAPE_INTERPOLATION_TYPE(
    "mode_shape_interpolation_type", zrf::Variant::STRING, "", "linear, sine",
    "Mode shape interpolation type",
    false);
XQFxPropDef const XQFxPC_StateSelection::MODE_SHAPE_INTERPOLATE_SCALARS(
    "mode_shape_interpolate_scalars", zrf::Variant::BOOL, "", "",
    "Mode shape. Interpolate scalars.",
    false);

// The array stores only addresses, which are constants, so filling it does not depend on the
// definitions having been constructed.
XQFxPropDef const* const XQFxPC_StateSelection::sm_propDefsArr[sm_propDefsCount] = {
    &STATE_IDS,
    &MODE_SHAPE_NUM_FRAMES,
    &MODE_SHAPE_ANIMATION_TYPE,
    &MODE_SHAPE_INTERPOLATION_TYPE,
    &MODE_SHAPE_INTERPOLATE_SCALARS,
};
