/*
 * Describes the properties of a "color_mapper_filled_contours" set, where the caller gives the
 * boundary of each level explicitly instead of a range and a level count. Each property is one
 * static XQFxPropDef, and sm_propDefsArr gathers their addresses for code that walks the group.
 * The two arrays level_values and level_colors belong together and have to be changed as a pair.
 */
#include "LibUnstructXQFx/Properties/XQFxPC_ColorMapperFilledContours.h"

char const* const XQFxPC_ColorMapperFilledContours::sm_classTypeString = "color_mapper_filled_contours";

char const* const XQFxPC_ColorMapperFilledContours::sm_classDescription =
    "This group defines a color mapper with filled contours but with custom level spacing (e.g. non-uniform). "
    "You specify which result the mapper should be used on with the context_result_id property. The levels are "
    "configured with the level_values array specifying the minimum, maximum and level transition values and "
    "the level_colors specifying the color of each level. You can also use the color_scheme property to "
    "specify one of the built-in color mappings.";

XQFxPropDef const XQFxPC_ColorMapperFilledContours::CONTEXT_RESULT_ID(
    "context_result_id", zrf::Variant::INT, "", "",
    "Context: Result id of scalar result that the mapper is valid for.",
    false);
XQFxPropDef const XQFxPC_ColorMapperFilledContours::COLOR_SCHEME(
    "color_scheme", zrf::Variant::STRING, "normal",
    "normal, normal_inverted, black_to_white, white_to_black, green_to_brown, white_to_brown, metal_casting, "
    "thermal_1, thermal_2, thermal_3",
    "Built-in color mappings",
    false);
XQFxPropDef const XQFxPC_ColorMapperFilledContours::LOGARITHMIC_SCALE(
    "logarithmic_scale", zrf::Variant::BOOL, "false", "",
    "If true, a logarithmic scale is used",
    false);
// The values are boundaries, not levels, so there is one more of them than there are levels. For
// example, 0, 10, 50, 100 gives three levels of unequal width: 0 to 10, 10 to 50 and 50 to 100. At
// least two values are needed to form one level.
XQFxPropDef const XQFxPC_ColorMapperFilledContours::LEVEL_VALUES(
    "level_values", zrf::Variant::ARRAY, "", "",
    "Values for each tick mark on the color legend. First value is minimum range, last value is maximum range. "
    "The legend will have level_values.size - 1 levels.",
    false);
// Entry i colors the level between level_values[i] and level_values[i + 1]. Four boundary values
// therefore call for three colors, with indices 0 to 2.
XQFxPropDef const XQFxPC_ColorMapperFilledContours::LEVEL_COLORS(
    "level_colors", zrf::Variant::ARRAY, "", "",
    "Array with the color for each level. Size of array is level_values.size - 1.",
    false);
XQFxPropDef const XQFxPC_ColorMapperFilledContours::ABOVE_RANGE_COLOR(
    "above_range_color", zrf::Variant::COLOR3F, "", "",
    "Color to use for values that are above the given range",
    false);
XQFxPropDef const XQFxPC_ColorMapperFilledContours::BELOW_RANGE_COLOR(
    "below_range_color", zrf::Variant::COLOR3F, "", "",
    "Color to use for values that are below the given range",
    false);
XQFxPropDef const XQFxPC_ColorMapperFilledContours::UNDEFINED_COLOR(
    "undefined_color", zrf::Variant::COLOR3F, "", "",
    "Color to use for values that are undefined",
    false);
XQFxPropDef const XQFxPC_ColorMapperFilledContours::UNDEFINED_OPACITY(
    "undefined_opacity", zrf::Variant::FLOAT, "1.0", "",
    "Opacity of the part of the surface that is mapped with an undefined value. 1.0 = totally opaque, 0.0 = "
    "totally transparent.",
    false);

// There is no range_min or range_max in this group, since the first and last entries of
// level_values carry the range. A new definition has to be added here as well as above, and
// sm_propDefsCount raised to match, or code that walks the array will not see it.
XQFxPropDef const* const XQFxPC_ColorMapperFilledContours::sm_propDefsArr[sm_propDefsCount] = {
    &CONTEXT_RESULT_ID,
    &COLOR_SCHEME,
    &LOGARITHMIC_SCALE,
    &LEVEL_VALUES,
    &LEVEL_COLORS,
    &ABOVE_RANGE_COLOR,
    &BELOW_RANGE_COLOR,
    &UNDEFINED_COLOR,
    &UNDEFINED_OPACITY,
};
