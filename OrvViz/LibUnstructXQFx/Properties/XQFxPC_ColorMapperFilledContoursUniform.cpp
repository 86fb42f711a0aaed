/*
 * Describes the properties of a "color_mapper_filled_contours_uniform" set, where the levels
 * follow from a minimum, a maximum and a number of colors, so no list of boundaries is given. The
 * properties are static XQFxPropDef objects, and sm_propDefsArr points to each of them so that the
 * group can be walked without knowing the constants. The key strings also appear inside the class
 * description and in other property descriptions, so renaming a key means updating those texts
 * too.
 */
#include "LibUnstructXQFx/Properties/XQFxPC_ColorMapperFilledContoursUniform.h"

char const* const XQFxPC_ColorMapperFilledContoursUniform::sm_classTypeString = "color_mapper_filled_contours_uniform";

char const* const XQFxPC_ColorMapperFilledContoursUniform::sm_classDescription =
    "This group defines a color mapper with filled contours with uniform (equal sized) levels. You specify "
    "which result the mapper should be used on with the context_result_id property. Number of levels is "
    "specified with the num_colors property, and the levels are evenly distributed between the range_min and "
    "range_max values. You can also use the color_scheme property to specify one of the built-in color "
    "mappings.";

XQFxPropDef const XQFxPC_ColorMapperFilledContoursUniform::CONTEXT_RESULT_ID(
    "context_result_id", zrf::Variant::INT, "", "",
    "Context: Result id of scalar result that the mapper is valid for",
    false);
XQFxPropDef const XQFxPC_ColorMapperFilledContoursUniform::RANGE_MIN(
    "range_min", zrf::Variant::DOUBLE, "", "",
    "Minimal value of the range",
    false);
XQFxPropDef const XQFxPC_ColorMapperFilledContoursUniform::RANGE_MAX(
    "range_max", zrf::Variant::DOUBLE, "", "",
    "Maximum value of the range",
    false);
XQFxPropDef const XQFxPC_ColorMapperFilledContoursUniform::COLOR_SCHEME(
    "color_scheme", zrf::Variant::STRING, "normal",
    "normal, normal_inverted, black_to_white, white_to_black, green_to_brown, white_to_brown, metal_casting, "
    "thermal_1, thermal_2, thermal_3",
    "Built-in color mappings",
    false);
// Together with the range this fixes the level width. On a linear scale with range_min 0,
// range_max 50 and 10 colors, each level spans (50 - 0) / 10 = 5 units, and the 10 levels have 11
// boundaries.
XQFxPropDef const XQFxPC_ColorMapperFilledContoursUniform::NUM_COLORS(
    "num_colors", zrf::Variant::INT, "10", "",
    "Number of discrete colors",
    false);
// A logarithm exists only for positive numbers, so a range meant for this scale has to lie above
// zero.
XQFxPropDef const XQFxPC_ColorMapperFilledContoursUniform::LOGARITHMIC_SCALE(
    "logarithmic_scale", zrf::Variant::BOOL, "false", "",
    "If true, a logarithmic scale is used",
    false);
// The array size is tied to num_colors: 10 levels call for 10 colors, so changing one of these
// properties means changing the other.
XQFxPropDef const XQFxPC_ColorMapperFilledContoursUniform::LEVEL_COLORS(
    "level_colors", zrf::Variant::ARRAY, "", "",
    "Array of colors for each of the 'num_colors' levels",
    false);
XQFxPropDef const XQFxPC_ColorMapperFilledContoursUniform::ABOVE_RANGE_COLOR(
    "above_range_color", zrf::Variant::COLOR3F, "", "",
    "Color to use for values that are above the given range",
    false);
XQFxPropDef const XQFxPC_ColorMapperFilledContoursUniform::BELOW_RANGE_COLOR(
    "below_range_color", zrf::Variant::COLOR3F, "", "",
    "Color to use for values that are below the given range",
    false);
XQFxPropDef const XQFxPC_ColorMapperFilledContoursUniform::UNDEFINED_COLOR(
    "undefined_color", zrf::Variant::COLOR3F, "", "",
    "Color to use for values that are undefined",
    false);
XQFxPropDef const XQFxPC_ColorMapperFilledContoursUniform::UNDEFINED_OPACITY(
    "undefined_opacity", zrf::Variant::FLOAT, "1.0", "",
    "Opacity of the part of the surface that is mapped with an undefined value. 1.0 = totally opaque, 0.0 = "
    "totally transparent.",
    false);

// The array stores pointers to the static members above and owns nothing, so its entries must
// never be deleted. The order matches the definitions, and keeping the two lists parallel makes a
// forgotten entry easy to spot.
XQFxPropDef const* const XQFxPC_ColorMapperFilledContoursUniform::sm_propDefsArr[sm_propDefsCount] = {
    &CONTEXT_RESULT_ID,
    &RANGE_MIN,
    &RANGE_MAX,
    &COLOR_SCHEME,
    &NUM_COLORS,
    &LOGARITHMIC_SCALE,
    &LEVEL_COLORS,
    &ABOVE_RANGE_COLOR,
    &BELOW_RANGE_COLOR,
    &UNDEFINED_COLOR,
    &UNDEFINED_OPACITY,
};
