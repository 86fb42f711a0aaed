/*
 * Defines how the vectors of one result are scaled, coloured, limited in length, shaped and
 * thinned out, under class type vector_settings. The result is named by context_result_id, and the
 * remaining properties refer to it. Mode properties accept a fixed list of words, and some values
 * matter only for one of them, as single_color does for the color mode single.
 */
#include "LibUnstructXQFx/Properties/XQFxPC_VectorSettings.h"

char const* const XQFxPC_VectorSettings::sm_classTypeString = "vector_settings";

char const* const XQFxPC_VectorSettings::sm_classDescription =
    "Settings for the vector result with the result id specified in the context_result_id property.";

XQFxPropDef const XQFxPC_VectorSettings::CONTEXT_RESULT_ID(
    "context_result_id", zrf::Variant::INT, "", "",
    "Context: Result id of vector result that these settings apply to",
    false);
XQFxPropDef const XQFxPC_VectorSettings::SCALE_MODE(
    "scale_mode", zrf::Variant::STRING, "", "absolute, relative",
    "Scale mode for vector scaling",
    false);
// The meaning of this number depends on scale_mode, so the two should be changed together.
XQFxPropDef const XQFxPC_VectorSettings::SCALE_FACTOR(
    "scale_factor", zrf::Variant::DOUBLE, "", "",
    "Scale factor",
    false);
XQFxPropDef const XQFxPC_VectorSettings::COLOR_MODE(
    "color_mode", zrf::Variant::STRING, "", "single, color_by_fringes",
    "Coloring mode for vectors",
    false);
XQFxPropDef const XQFxPC_VectorSettings::SINGLE_COLOR(
    "single_color", zrf::Variant::COLOR3F, "", "",
    "Color to use when color mode is set to single",
    false);
// Clamping changes a length, while filtering decides whether the vector is drawn: with a minimum
// of 1, a vector of length 0.5 is clamped to 1 but filtered away. Zero vectors are exempt from
// this clamp.
XQFxPropDef const XQFxPC_VectorSettings::CLAMP_MIN_LENGTH(
    "clamp_min_length", zrf::Variant::DOUBLE, "", "",
    "Minimum length of the (non-zero) vectors. All vectors shorter than this value will be set to the given "
    "length.",
    false);
XQFxPropDef const XQFxPC_VectorSettings::CLAMP_MAX_LENGTH(
    "clamp_max_length", zrf::Variant::DOUBLE, "", "",
    "Maximum length of the vectors. All vectors longer than this value will be set to the given length.",
    false);
// Together with filter_max_length this gives a range of drawn lengths; validation does not compare
// the two.
XQFxPropDef const XQFxPC_VectorSettings::FILTER_MIN_LENGTH(
    "filter_min_length", zrf::Variant::DOUBLE, "", "",
    "Required minimum length of the vector in order to be drawn",
    false);
XQFxPropDef const XQFxPC_VectorSettings::FILTER_MAX_LENGTH(
    "filter_max_length", zrf::Variant::DOUBLE, "", "",
    "Required maximum length of the vector in order to be drawn",
    false);
// The value is a fraction of the vector length: at 0.025 an arrow of length 2 has a shaft radius
// of 0.05. The default is stated only in the description text, so the two must be kept in step by
// hand.
XQFxPropDef const XQFxPC_VectorSettings::ARROW_SHAFT_RELATIVE_RADIUS(
    "arrow_shaft_relative_radius", zrf::Variant::DOUBLE, "", "",
    "Radius of the vector arrow shaft as a fraction of the vector length. Default 0.025.",
    false);
// At 0.085 an arrow of length 2 has a head radius of 0.17, which is 3.4 times the shaft radius at
// 0.025.
XQFxPropDef const XQFxPC_VectorSettings::ARROW_HEAD_RELATIVE_RADIUS(
    "arrow_head_relative_radius", zrf::Variant::DOUBLE, "", "",
    "Radius of the vector arrow head relative to the vector length. Default 0.085.",
    false);
// At 0.25 the head takes up a quarter of the arrow, or 0.5 of a length of 2.
XQFxPropDef const XQFxPC_VectorSettings::ARROW_HEAD_RELATIVE_LENGTH(
    "arrow_head_relative_length", zrf::Variant::DOUBLE, "", "",
    "Length of the vector arrow head relative to the vector length. Default 0.25.",
    false);
XQFxPropDef const XQFxPC_VectorSettings::LOCAL_COORDINATES(
    "local_coordinates", zrf::Variant::BOOL, "true", "",
    "If true, the vectors are defined in local coordinates and will be transformed with the part. If false, "
    "they are in world coordinates",
    false);
XQFxPropDef const XQFxPC_VectorSettings::SHOW_ON_REFERENCED_NODES_ONLY(
    "show_on_referenced_nodes_only", zrf::Variant::BOOL, "true", "",
    "If true, the vectors are only shown on the nodes referenced by the display model. If false, all vectors "
    "are shown including interior ones",
    false);
// This width is an INT, unlike contour_lines_width in the scalar settings, which is a UINT.
XQFxPropDef const XQFxPC_VectorSettings::SIMPLE_VECTOR_LINE_WIDTH(
    "simple_vector_line_width", zrf::Variant::INT, "", "",
    "The line width used to draw the simple vectors. Default 1.",
    false);
XQFxPropDef const XQFxPC_VectorSettings::DRAW_MODE(
    "draw_mode", zrf::Variant::STRING, "", "normal, simple",
    "Draw using normal or simple-unlit geometry.",
    false);
// The value counts the arrows left out between two drawn ones, so 2 draws one arrow in three and 0
// skips none.
XQFxPropDef const XQFxPC_VectorSettings::DRAW_SKIPBY(
    "draw_skipby", zrf::Variant::UINT, "", "",
    "Number of arrows to skip between each arrow that is drawn",
    false);
XQFxPropDef const XQFxPC_VectorSettings::DRAW_MAX_COUNT(
    "draw_max_count", zrf::Variant::UINT, "", "",
    "Maximum number of vector arrows do draw",
    false);

// Entries are pointers to the static members and not copies, so a definition found through this
// table is the same object as the named one.
XQFxPropDef const* const XQFxPC_VectorSettings::sm_propDefsArr[sm_propDefsCount] = {
    &CONTEXT_RESULT_ID,
    &SCALE_MODE,
    &SCALE_FACTOR,
    &COLOR_MODE,
    &SINGLE_COLOR,
    &CLAMP_MIN_LENGTH,
    &CLAMP_MAX_LENGTH,
    &FILTER_MIN_LENGTH,
    &FILTER_MAX_LENGTH,
    &ARROW_SHAFT_RELATIVE_RADIUS,
    &ARROW_HEAD_RELATIVE_RADIUS,
    &ARROW_HEAD_RELATIVE_LENGTH,
    &LOCAL_COORDINATES,
    &SHOW_ON_REFERENCED_NODES_ONLY,
    &SIMPLE_VECTOR_LINE_WIDTH,
    &DRAW_MODE,
    &DRAW_SKIPBY,
    &DRAW_MAX_COUNT,
};
