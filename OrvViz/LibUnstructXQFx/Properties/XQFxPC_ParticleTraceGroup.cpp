/*
 * Defines which properties a property set of class type particle_trace_group may hold. Each
 * definition ties a keyword to a value type and, for string choices, to a comma-separated list of
 * accepted words. The definitions are separate static objects whose addresses are gathered in
 * sm_propDefsArr, so code can name one property directly or walk them all. XQFxValidatePropertySet
 * takes a table of this form together with its count and class type string, and looks up the keys
 * of a set in it.
 */
#include "LibUnstructXQFx/Properties/XQFxPC_ParticleTraceGroup.h"

// When handed to XQFxValidatePropertySet, this text becomes the part before the double colon in
// messages, as in particle_trace_group::visible.
char const* const XQFxPC_ParticleTraceGroup::sm_classTypeString = "particle_trace_group";

// Adjacent literals are joined with nothing between them, so the space that ends a piece has to
// stay.
char const* const XQFxPC_ParticleTraceGroup::sm_classDescription =
    "This group defines a group of particle traces sharing the same settings. You have to specify at least one "
    "seed_points and the vector field to compute from in the vector_result_id property.<br>The property set "
    "can have many particle trace groups.";

XQFxPropDef const XQFxPC_ParticleTraceGroup::VISIBLE(
    "visible", zrf::Variant::BOOL, "", "",
    "If true, the traces in the group are visible",
    false);
XQFxPropDef const XQFxPC_ParticleTraceGroup::VECTOR_RESULT_ID(
    "vector_result_id", zrf::Variant::INT, "", "",
    "Result id of vector result to compute the particle trace on",
    false);
XQFxPropDef const XQFxPC_ParticleTraceGroup::MAP_SCALAR_RESULT_ID(
    "map_scalar_result_id", zrf::Variant::INT, "", "",
    "Result id of scalar result to map onto the trace",
    false);
// XQFxValidatePropertySet compares only the ARRAY type; it does not look at the number or the type
// of the elements.
XQFxPropDef const XQFxPC_ParticleTraceGroup::SEED_POINTS(
    "seed_points", zrf::Variant::ARRAY, "", "",
    "Array of seed points defining the traces",
    false);
// The list is split at commas and each piece is trimmed, so the value spheres matches despite the
// space before it in the list.
XQFxPropDef const XQFxPC_ParticleTraceGroup::VISUALIZATION_STYLE(
    "visualization_style", zrf::Variant::STRING, "", "cylinders, spheres, ribbons, comets, lines",
    "Visualization style of the traces",
    false);
// The keyword is single_color, so a set that uses the key color is reported as holding an unknown
// property.
XQFxPropDef const XQFxPC_ParticleTraceGroup::COLOR(
    "single_color", zrf::Variant::COLOR3F, "", "",
    "Color of the particle traces if no scalar is shown",
    false);
XQFxPropDef const XQFxPC_ParticleTraceGroup::RADIUS_SCALE_MODE(
    "radius_scale_mode", zrf::Variant::STRING, "", "absolute, relative",
    "Scale mode for the radius of the trace",
    false);
XQFxPropDef const XQFxPC_ParticleTraceGroup::RADIUS_SCALE_FACTOR(
    "radius_scale_factor", zrf::Variant::DOUBLE, "", "",
    "Scale factor for the radius of the trace",
    false);
// This count is held as a DOUBLE, and types must match exactly: an INT 5 is reported as an illegal
// data type.
XQFxPropDef const XQFxPC_ParticleTraceGroup::POINT_SAMPLING_NUM_PULSES(
    "point_sampling_num_pulses", zrf::Variant::DOUBLE, "", "",
    "Number of spheres or comets to draw",
    false);
XQFxPropDef const XQFxPC_ParticleTraceGroup::COMET_LENGTH(
    "cometh_length", zrf::Variant::DOUBLE, "", "",
    "Length of the comet",
    false);
XQFxPropDef const XQFxPC_ParticleTraceGroup::RIBBON_RELATIVE_WIDTH(
    "ribbon_relative_width", zrf::Variant::DOUBLE, "", "",
    "Width of the ribbon relative to the current scaling",
    false);
XQFxPropDef const XQFxPC_ParticleTraceGroup::RIBBON_RELATIVE_THICKNESS(
    "ribbon_relative_thickness", zrf::Variant::DOUBLE, "", "",
    "Thickness of the ribbon relative to the current scaling",
    false);
XQFxPropDef const XQFxPC_ParticleTraceGroup::ARROW_LENGTH(
    "arrow_length", zrf::Variant::DOUBLE, "", "",
    "Length of the arrow",
    false);
XQFxPropDef const XQFxPC_ParticleTraceGroup::ID(
    "id", zrf::Variant::INT, "", "",
    "Id of the particle trace group",
    false);
XQFxPropDef const XQFxPC_ParticleTraceGroup::SHOW_FRINGES(
    "show_fringes", zrf::Variant::BOOL, "", "",
    "If true, fringes result are shown on the trace(s)",
    false);
XQFxPropDef const XQFxPC_ParticleTraceGroup::DESCRIPTION(
    "description", zrf::Variant::STRING, "", "",
    "Description of the particle trace group",
    false);
XQFxPropDef const XQFxPC_ParticleTraceGroup::TRACE_FORWARD(
    "trace_forward", zrf::Variant::BOOL, "true", "",
    "Trace forward from the trace point",
    false);
XQFxPropDef const XQFxPC_ParticleTraceGroup::TRACE_BACKWARD(
    "trace_backward", zrf::Variant::BOOL, "true", "",
    "Trace backward from the trace point",
    false);

// A new definition needs an entry here and a higher sm_propDefsCount in the header. Too many
// entries do not compile, while too few leave null pointers at the end, which the keyword lookup
// skips.
XQFxPropDef const* const XQFxPC_ParticleTraceGroup::sm_propDefsArr[sm_propDefsCount] = {
    &VISIBLE,
    &VECTOR_RESULT_ID,
    &MAP_SCALAR_RESULT_ID,
    &SEED_POINTS,
    &VISUALIZATION_STYLE,
    &COLOR,
    &RADIUS_SCALE_MODE,
    &RADIUS_SCALE_FACTOR,
    &POINT_SAMPLING_NUM_PULSES,
    &COMET_LENGTH,
    &RIBBON_RELATIVE_WIDTH,
    &RIBBON_RELATIVE_THICKNESS,
    &ARROW_LENGTH,
    &ID,
    &SHOW_FRINGES,
    &DESCRIPTION,
    &TRACE_FORWARD,
    &TRACE_BACKWARD,
};
