/*
 * Describes the properties of a "color_mapper_continuous" set as static data: one XQFxPropDef
 * object for each property, plus an array that lists them all. Nothing runs here beyond the
 * construction of those objects. Code can use a single definition through its constant or walk
 * sm_propDefsArr to reach the whole group, and both routes lead to the same objects.
 */
#include "LibUnstructXQFx/Properties/XQFxPC_ColorMapperContinuous.h"

char const* const XQFxPC_ColorMapperContinuous::sm_classTypeString = "color_mapper_continuous";

char const* const XQFxPC_ColorMapperContinuous::sm_classDescription =
    "This group defines a color mapper with continuous color scheme (gradient). You specify which result the "
    "mapper should be used on with the context_result_id property. The mapper is set up with a range_min, "
    "range_max range. The gradient could be described either by a specified color mapper or with a custom "
    "gradient specified with the colors_at_values property. ";

XQFxPropDef const XQFxPC_ColorMapperContinuous::CONTEXT_RESULT_ID(
    "context_result_id", zrf::Variant::INT, "", "",
    "Context: Result id of scalar result that the mapper is valid for",
    false);
XQFxPropDef const XQFxPC_ColorMapperContinuous::RANGE_MIN(
    "range_min", zrf::Variant::DOUBLE, "", "",
    "Minimal value of the range",
    false);
XQFxPropDef const XQFxPC_ColorMapperContinuous::RANGE_MAX(
    "range_max", zrf::Variant::DOUBLE, "", "",
    "Maximum value of the range",
    false);
// The adjacent literals are joined into one comma-separated list, so the comma and space after
// metal_casting must stay inside the quotes; without them the list would contain
// "metal_castingthermal_1".
XQFxPropDef const XQFxPC_ColorMapperContinuous::COLOR_SCHEME(
    "color_scheme", zrf::Variant::STRING, "normal",
    "normal, normal_inverted, black_to_white, white_to_black, green_to_brown, white_to_brown, metal_casting, "
    "thermal_1, thermal_2, thermal_3",
    "Built-in color mappings",
    false);
XQFxPropDef const XQFxPC_ColorMapperContinuous::LOGARITHMIC_SCALE(
    "logarithmic_scale", zrf::Variant::BOOL, "false", "",
    "If true, a logarithmic scale is used",
    false);
// The angle brackets are written as HTML entities, so the raw string differs from what a reader
// sees once it is shown in an HTML page.
XQFxPropDef const XQFxPC_ColorMapperContinuous::COLORS_AT_VALUES(
    "colors_at_values", zrf::Variant::ARRAY, "", "",
    "Pairs of &lt;value,color&gt; to configure a custom color scheme",
    false);
XQFxPropDef const XQFxPC_ColorMapperContinuous::ABOVE_RANGE_COLOR(
    "above_range_color", zrf::Variant::COLOR3F, "", "",
    "Color to use for values that are above the given range",
    false);
XQFxPropDef const XQFxPC_ColorMapperContinuous::BELOW_RANGE_COLOR(
    "below_range_color", zrf::Variant::COLOR3F, "", "",
    "Color to use for values that are below the given range",
    false);
XQFxPropDef const XQFxPC_ColorMapperContinuous::UNDEFINED_COLOR(
    "undefined_color", zrf::Variant::COLOR3F, "", "",
    "Color to use for values that are undefined",
    false);
XQFxPropDef const XQFxPC_ColorMapperContinuous::UNDEFINED_OPACITY(
    "undefined_opacity", zrf::Variant::FLOAT, "1.0", "",
    "Opacity of the part of the surface that is mapped with an undefined value. 1.0 = totally opaque, 0.0 = "
    "totally transparent.",
    false);

// The entries are plain addresses, so the array is filled before any dynamic initialization runs.
// Its size is fixed by the header: adding an eleventh entry without raising sm_propDefsCount fails
// to compile, while dropping one without lowering it leaves a null pointer at the end.
XQFxPropDef const* const XQFxPC_ColorMapperContinuous::sm_propDefsArr[sm_propDefsCount] = {
    &CONTEXT_RESULT_ID,
    &RANGE_MIN,
    &RANGE_MAX,
    &COLOR_SCHEME,
    &LOGARITHMIC_SCALE,
    &COLORS_AT_VALUES,
    &ABOVE_RANGE_COLOR,
    &BELOW_RANGE_COLOR,
    &UNDEFINED_COLOR,
    &UNDEFINED_OPACITY,
};
