/*
 * Defines a clipping plane by a point in it and its normal, both VEC3D; validation checks these
 * types but not whether the normal has a length.
 */
#include "LibUnstructXQFx/Properties/XQFxPC_ViewClippingPlane.h"

char const* const XQFxPC_ViewClippingPlane::sm_classTypeString = "view_clipping_plane";

char const* const XQFxPC_ViewClippingPlane::sm_classDescription =
    "Spesification of clipping planes. Only one view clipping plane is supported in one property set.";

XQFxPropDef const XQFxPC_ViewClippingPlane::POINT(
    "point", zrf::Variant::VEC3D, "", "",
    "Point in plane",
    false);
XQFxPropDef const XQFxPC_ViewClippingPlane::NORMAL(
    "normal", zrf::Variant::VEC3D, "", "",
    "Plane normal",
    false);

XQFxPropDef const* const XQFxPC_ViewClippingPlane::sm_propDefsArr[sm_propDefsCount] = {
    &POINT,
    &NORMAL,
};
