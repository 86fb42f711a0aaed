/*
 * Defines the "camera" properties: three vectors for the view, the projection type and one size
 * for each kind of projection, plus the table PropertyDocumenter reads.
 */
#include "LibUnstructXQFx/Properties/XQFxPC_Camera.h"

char const* const XQFxPC_Camera::sm_classTypeString = "camera";

char const* const XQFxPC_Camera::sm_classDescription =
    "Spesification of the default camera configuration to use when the file is opened. Only one camera group "
    "is supported in one property set.";

XQFxPropDef const XQFxPC_Camera::EYE(
    "eye", zrf::Variant::VEC3D, "", "",
    "Eye point",
    false);
XQFxPropDef const XQFxPC_Camera::VRP(
    "vrp", zrf::Variant::VEC3D, "", "",
    "View reference point",
    false);
XQFxPropDef const XQFxPC_Camera::VUP(
    "vup", zrf::Variant::VEC3D, "", "",
    "Up vector",
    false);
// Decides which of the two sizes below applies: the field of view for perspective, the height for
// ortho.
XQFxPropDef const XQFxPC_Camera::PROJECTION_TYPE(
    "projection_type", zrf::Variant::STRING, "perspective", "perspective, ortho",
    "Projection type",
    false);
// The total angle, so 40 means 20 degrees to either side of the view axis.
XQFxPropDef const XQFxPC_Camera::FIELD_OF_VIEW_Y_DEGREES(
    "field_of_view_y_degrees", zrf::Variant::DOUBLE, "", "",
    "Total field of view in Y direction in degrees. Only applicable for perspective projections.",
    false);
XQFxPropDef const XQFxPC_Camera::ORTHO_HEIGHT(
    "ortho_height", zrf::Variant::DOUBLE, "", "",
    "Size of the view volume in Y direction. Only applicable for orthographic projections.",
    false);

// A new definition needs its address here and a higher sm_propDefsCount in the header.
XQFxPropDef const* const XQFxPC_Camera::sm_propDefsArr[sm_propDefsCount] = {
    &EYE,
    &VRP,
    &VUP,
    &PROJECTION_TYPE,
    &FIELD_OF_VIEW_Y_DEGREES,
    &ORTHO_HEIGHT,
};
