/*
 * Defines the set_selection properties: an array of set ids and a flag that turns the choice into
 * its complement, so that with sets 1 to 4 and ids 1 and 2, the flag selects 3 and 4.
 */
#include "LibUnstructXQFx/Properties/XQFxPC_SetProperties.h"

char const* const XQFxPC_SetProperties::sm_classTypeString = "set_selection";

char const* const XQFxPC_SetProperties::sm_classDescription =
    "Specify which sets are visible. Only one set group is supported in one property set.";

XQFxPropDef const XQFxPC_SetProperties::SET_IDS(
    "visible_set_ids", zrf::Variant::ARRAY, "", "",
    "Array of the visible set ids",
    false);
XQFxPropDef const XQFxPC_SetProperties::SET_MODE(
    "show_complement", zrf::Variant::BOOL, "", "",
    "If true, show complement of visible sets",
    false);

XQFxPropDef const* const XQFxPC_SetProperties::sm_propDefsArr[sm_propDefsCount] = {
    &SET_IDS,
    &SET_MODE,
};
