#pragma once

#include "LibUnstructXQFx/Properties/XQFxPropDef.h"

#include <cstddef>

/// Definitions of the property sets of class type "result_selection".
class XQFxPC_ResultSelection
{
public:
    XQFxPC_ResultSelection() = delete;

    /// "fringes_result_id" (Int).
    static XQFxPropDef const FRINGES_RESULT_ID;
    /// "contour_lines_result_id" (Int).
    static XQFxPropDef const CONTOUR_LINES_RESULT_ID;
    /// "vector_result_ids" (Array).
    static XQFxPropDef const VECTOR_RESULT_IDS;
    /// "displacement_result_id" (Int).
    static XQFxPropDef const DISPLACEMENT_RESULT_ID;
    /// "transformation_result" (Bool).
    static XQFxPropDef const TRANSFORMATION_RESULT;
    /// "visibility_result" (Bool).
    static XQFxPropDef const VISIBILITY_RESULT;
    /// "per_part_fringes_result_ids" (Array).
    static XQFxPropDef const PER_PART_FRINGES_RESULT_IDS;

    /// Number of definitions.
    static constexpr size_t sm_propDefsCount = 7;
    /// Every definition once, in definition order.
    static XQFxPropDef const* const sm_propDefsArr[sm_propDefsCount];
    /// Class type of the property sets of this class.
    static char const* const sm_classTypeString;
    /// Documentation text of the class.
    static char const* const sm_classDescription;
};
