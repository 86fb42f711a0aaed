/*
 * Defines the settings for one scalar result: filtering, node averaging, range mode and contour
 * appearance. The settings find their result through context_result_id, so the other properties
 * have meaning only together with that id.
 */
#include "LibUnstructXQFx/Properties/XQFxPC_ScalarSettings.h"

char const* const XQFxPC_ScalarSettings::sm_classTypeString = "scalar_settings";

// The two escaped bytes are a no-break space in UTF-8, so code that shows this text must treat it
// as UTF-8.
char const* const XQFxPC_ScalarSettings::sm_classDescription =
    "Settings for the scalar result with the result id specified in the context_result_id property.\xC2\xA0"
    "This group is used to apply scalar filtering and control if the scalar should be node averaged or not.";

XQFxPropDef const XQFxPC_ScalarSettings::CONTEXT_RESULT_ID(
    "context_result_id", zrf::Variant::INT, "", "",
    "Context: Result id of scalar result that the mapper is valid for",
    false);
// Validation looks at one key at a time, so a filter_min above filter_max is not reported.
XQFxPropDef const XQFxPC_ScalarSettings::FILTER_MIN(
    "filter_min", zrf::Variant::DOUBLE, "", "",
    "Scalar filtering minimum visible value",
    false);
XQFxPropDef const XQFxPC_ScalarSettings::FILTER_MAX(
    "filter_max", zrf::Variant::DOUBLE, "", "",
    "Scalar filtering maximum visible value",
    false);
XQFxPropDef const XQFxPC_ScalarSettings::NODE_AVERAGE(
    "node_average", zrf::Variant::BOOL, "false", "",
    "If true, node averaged results should be shown",
    false);
XQFxPropDef const XQFxPC_ScalarSettings::AUTO_RANGE_MODE(
    "auto_range_mode", zrf::Variant::STRING, "", "off, all_items, visible_items",
    "Determines if and how the scalar range is automatically computed",
    false);
// UINT and INT count as different types, so a level count stored as INT is reported.
XQFxPropDef const XQFxPC_ScalarSettings::NUM_CONTOUR_LEVELS(
    "num_contour_levels", zrf::Variant::UINT, "", "",
    "Number of contour levels",
    false);
XQFxPropDef const XQFxPC_ScalarSettings::CONTOUR_LINES_WIDTH(
    "contour_lines_width", zrf::Variant::UINT, "1", "",
    "Contour lines line width",
    false);
// The keyword is contour_lines_mode, without the word color that the C++ name has.
XQFxPropDef const XQFxPC_ScalarSettings::CONTOUR_LINES_COLOR_MODE(
    "contour_lines_mode", zrf::Variant::STRING, "", "single, color_by_scalar",
    "Contour lines color mode",
    false);
XQFxPropDef const XQFxPC_ScalarSettings::CONTOUR_LINES_SINGLE_COLOR(
    "contour_lines_single_color", zrf::Variant::COLOR3F, "", "",
    "Contour lines single color",
    false);

// Keywords differ within this table, so the order of entries does not change which definition a
// lookup finds.
XQFxPropDef const* const XQFxPC_ScalarSettings::sm_propDefsArr[sm_propDefsCount] = {
    &CONTEXT_RESULT_ID,
    &FILTER_MIN,
    &FILTER_MAX,
    &NODE_AVERAGE,
    &AUTO_RANGE_MODE,
    &NUM_CONTOUR_LEVELS,
    &CONTOUR_LINES_WIDTH,
    &CONTOUR_LINES_COLOR_MODE,
    &CONTOUR_LINES_SINGLE_COLOR,
};
