/*
 * Supplies the metadata of the properties that describe a color legend for one scalar result. Each
 * definition passes its constructor the same sequence: key, variant type, default as text,
 * comma-separated allowed values, description, and a flag that is true for an internal property.
 * Nothing is drawn or parsed here; the objects are constant data with static lifetime, and the
 * table at the end holds their addresses so that code can walk the set without naming members. A
 * new property needs its declaration, its definition, a table entry and a higher count together.
 */
#include "LibUnstructXQFx/Properties/XQFxPC_OverlayColorLegend.h"

char const* const XQFxPC_OverlayColorLegend::sm_classTypeString = "overlay_color_legend";

// Adjacent literals are joined with nothing in between, so the space before a closing quote is
// what keeps the words on both sides apart.
char const* const XQFxPC_OverlayColorLegend::sm_classDescription =
    "Specification of the appearance of a color legend. The groups applies to color legend for the result "
    "specified in the context_result_id property.";

// Ties the set to a scalar result rather than styling the legend, hence the "Context:" prefix in
// its description.
XQFxPropDef const XQFxPC_OverlayColorLegend::CONTEXT_RESULT_ID(
    "context_result_id", zrf::Variant::INT, "", "",
    "Context: Result id of scalar result that the mapper is valid for",
    false);
XQFxPropDef const XQFxPC_OverlayColorLegend::TEXT_COLOR(
    "text_color", zrf::Variant::COLOR3F, "", "",
    "Color of the legend text",
    false);
XQFxPropDef const XQFxPC_OverlayColorLegend::LINE_COLOR(
    "line_color", zrf::Variant::COLOR3F, "", "",
    "Color of the legend lines (including tick marks)",
    false);
// The default is written as one of the allowed words and must stay in that list if either is
// edited.
XQFxPropDef const XQFxPC_OverlayColorLegend::VISIBILITY_MODE(
    "visibility_mode", zrf::Variant::STRING, "auto", "auto, always, never",
    "Visibility mode for the color legend",
    false);
// Boolean shorthand for the mode above: true corresponds to "auto" and false to "never". The
// "always" mode can't be expressed through it.
XQFxPropDef const XQFxPC_OverlayColorLegend::VISIBLE(
    "visible", zrf::Variant::BOOL, "", "",
    "If true, legend is visible. Same as visibility_mode = (auto/never)",
    false);
XQFxPropDef const XQFxPC_OverlayColorLegend::COLOR_MARKER_POSITIONS(
    "marker_position", zrf::Variant::ARRAY, "", "above, below",
    "Array with color marker positions",
    false);
XQFxPropDef const XQFxPC_OverlayColorLegend::COLOR_MARKER_COLORS(
    "marker_colors", zrf::Variant::ARRAY, "", "",
    "Array with color marker colors",
    false);
XQFxPropDef const XQFxPC_OverlayColorLegend::COLOR_MARKER_DESCRIPTIONS(
    "marker_descriptions", zrf::Variant::ARRAY, "", "",
    "Array with color marker descriptions",
    false);
XQFxPropDef const XQFxPC_OverlayColorLegend::CUSTOM_LEGEND_TITLE(
    "custom_legend_title", zrf::Variant::STRING, "", "",
    "If specified, this will be used as the title for the legend",
    false);
XQFxPropDef const XQFxPC_OverlayColorLegend::NUMERIC_FORMAT(
    "numeric_format", zrf::Variant::STRING, "", "g, G, e, E, f, F",
    "Numeric format to use when showing the legend tick values",
    false);
// The meaning depends on the numeric format. With precision 2, the value 12.3456 reads 12.35 in
// 'f' (two decimals) but 12 in 'g' (two significant digits).
XQFxPropDef const XQFxPC_OverlayColorLegend::NUMERIC_PRECISION(
    "numeric_precision", zrf::Variant::INT, "", "",
    "Numeric precision to use when showing the legend tick values. 'f'/'e': The number of digits after the "
    "decimal point to show. 'g': The the maximum number of significant digits to show.",
    false);
// Works as a pair with the constant term below. With a first degree term of 2 and a constant of
// 10, a legend value of 5 is labelled 10 + 5*2 = 20.
XQFxPropDef const XQFxPC_OverlayColorLegend::USER_SCALING_FIRST_DEGREE(
    "user_scaling_first_degree", zrf::Variant::DOUBLE, "", "",
    "User scaling of tick mark values. First degree term. Value will be constant + "
    "legendValue*first_degree_term.",
    false);
XQFxPropDef const XQFxPC_OverlayColorLegend::USER_SCALING_CONSTANT(
    "user_scaling_constant", zrf::Variant::DOUBLE, "", "",
    "User scaling of tick mark values. Constant term. Value will be constant + legendValue*first_degree_term.",
    false);
// For levels 0, 1 and 10, true puts the tick marks at equal distances, while false makes the
// second gap nine times the first.
XQFxPropDef const XQFxPC_OverlayColorLegend::FORCE_UNIFORM_LEVEL_SPACING(
    "force_uniform_level_spacing", zrf::Variant::BOOL, "true", "",
    "If true, the spacing between all tick marks will be uniform (same spacing). If false, the tick marks will "
    "follow the range/size of the level/custom values.",
    false);
XQFxPropDef const XQFxPC_OverlayColorLegend::ABOVE_BELOW_RANGE_MARKER_MODE(
    "above_below_range_marker_mode", zrf::Variant::STRING, "auto", "auto, always, never",
    "Visibility mode for the above/below range color markers",
    false);
XQFxPropDef const XQFxPC_OverlayColorLegend::COLOR_MARKER_BOX_HEIGHT(
    "marker_box_height", zrf::Variant::FLOAT, "", "",
    "Height of a legend color marker box",
    false);
XQFxPropDef const XQFxPC_OverlayColorLegend::COLOR_MARKER_VERTICAL_MARGIN(
    "marker_vertical_margin", zrf::Variant::FLOAT, "", "",
    "Vertical margin between color marker boxes",
    false);
XQFxPropDef const XQFxPC_OverlayColorLegend::FORCE_TICKMARKS_OVER_LEGEND(
    "force_tickmarks_over_legend", zrf::Variant::BOOL, "", "",
    "If true, tick mark lines will be drawn on top of the legend bar for continuous legends",
    false);
XQFxPropDef const XQFxPC_OverlayColorLegend::TICKMARKS_POSITION(
    "tickmarks_position", zrf::Variant::STRING, "follow_layout", "follow_layout, left, right",
    "The tick marks position on the color legend",
    false);
// Marked internal by the final true, unlike the other definitions of this class.
XQFxPropDef const XQFxPC_OverlayColorLegend::MAX_NUM_TICK_MARKS(
    "max_num_tick_marks", zrf::Variant::INT, "", "",
    "Maximum number of tick marks to draw on the color legend",
    true);

// The bound comes from the header. An extra entry fails to compile, but a missing one leaves a
// null pointer at the end, so the count must change with the list.
XQFxPropDef const* const XQFxPC_OverlayColorLegend::sm_propDefsArr[sm_propDefsCount] = {
    &CONTEXT_RESULT_ID,
    &TEXT_COLOR,
    &LINE_COLOR,
    &VISIBILITY_MODE,
    &VISIBLE,
    &COLOR_MARKER_POSITIONS,
    &COLOR_MARKER_COLORS,
    &COLOR_MARKER_DESCRIPTIONS,
    &CUSTOM_LEGEND_TITLE,
    &NUMERIC_FORMAT,
    &NUMERIC_PRECISION,
    &USER_SCALING_FIRST_DEGREE,
    &USER_SCALING_CONSTANT,
    &FORCE_UNIFORM_LEVEL_SPACING,
    &ABOVE_BELOW_RANGE_MARKER_MODE,
    &COLOR_MARKER_BOX_HEIGHT,
    &COLOR_MARKER_VERTICAL_MARGIN,
    &FORCE_TICKMARKS_OVER_LEGEND,
    &TICKMARKS_POSITION,
    &MAX_NUM_TICK_MARKS,
};
