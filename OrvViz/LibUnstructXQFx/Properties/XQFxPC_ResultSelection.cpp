/*
 * Defines the properties that choose which results are shown on the model, under class type
 * result_selection. Results are picked by id, by an array of ids or by a plain flag, and the value
 * type of each definition tells which form applies.
 */
#include "LibUnstructXQFx/Properties/XQFxPC_ResultSelection.h"

char const* const XQFxPC_ResultSelection::sm_classTypeString = "result_selection";

char const* const XQFxPC_ResultSelection::sm_classDescription =
    "Specify which results (scalars, vectors, displacments, etc) to show on the model. Only one "
    "result_selection group is supported in one property set.";

XQFxPropDef const XQFxPC_ResultSelection::FRINGES_RESULT_ID(
    "fringes_result_id", zrf::Variant::INT, "", "",
    "Result id of the scalar result used for fringes (filled contours)",
    false);
XQFxPropDef const XQFxPC_ResultSelection::CONTOUR_LINES_RESULT_ID(
    "contour_lines_result_id", zrf::Variant::INT, "", "",
    "Result id of the scalar result used for contour lines",
    false);
// Several vector results can be chosen at once, so even a single id has to be wrapped in an array;
// a bare INT fails the type check.
XQFxPropDef const XQFxPC_ResultSelection::VECTOR_RESULT_IDS(
    "vector_result_ids", zrf::Variant::ARRAY, "", "",
    "Array of result id(s) of the vector results to use",
    false);
XQFxPropDef const XQFxPC_ResultSelection::DISPLACEMENT_RESULT_ID(
    "displacement_result_id", zrf::Variant::INT, "", "",
    "Result id of the displacements result to use",
    false);
// This is an on/off flag and not a result id, so an INT is rejected here.
XQFxPropDef const XQFxPC_ResultSelection::TRANSFORMATION_RESULT(
    "transformation_result", zrf::Variant::BOOL, "", "",
    "If true, transformation result should be used",
    false);
XQFxPropDef const XQFxPC_ResultSelection::VISIBILITY_RESULT(
    "visibility_result", zrf::Variant::BOOL, "", "",
    "If true, the visibility result should be used",
    false);
// Each element packs three ids into one string: '3,1,12' selects result 3 for part 12 of FEM model
// 1. Validation does not parse these strings.
XQFxPropDef const XQFxPC_ResultSelection::PER_PART_FRINGES_RESULT_IDS(
    "per_part_fringes_result_ids", zrf::Variant::ARRAY, "", "",
    "Array with strings describing the part fringes result id map: 'RES_ID,FEM_MODEL_ID,PART_ID'",
    false);

// A definition left out of this array is unknown to a keyword lookup, even though its static
// member exists.
XQFxPropDef const* const XQFxPC_ResultSelection::sm_propDefsArr[sm_propDefsCount] = {
    &FRINGES_RESULT_ID,
    &CONTOUR_LINES_RESULT_ID,
    &VECTOR_RESULT_IDS,
    &DISPLACEMENT_RESULT_ID,
    &TRANSFORMATION_RESULT,
    &VISIBILITY_RESULT,
    &PER_PART_FRINGES_RESULT_IDS,
};
