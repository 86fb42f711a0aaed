#pragma once

#include "LibUnstructXQFx/Properties/XQFxPropDef.h"

#include <cstddef>

/// Definitions of the property sets of class type "camera".
class XQFxPC_Camera
{
public:
    XQFxPC_Camera() = delete;

    /// "eye" (Vec3d).
    static XQFxPropDef const EYE;
    /// "vrp" (Vec3d).
    static XQFxPropDef const VRP;
    /// "vup" (Vec3d).
    static XQFxPropDef const VUP;
    /// "projection_type" (String).
    static XQFxPropDef const PROJECTION_TYPE;
    /// "field_of_view_y_degrees" (Double).
    static XQFxPropDef const FIELD_OF_VIEW_Y_DEGREES;
    /// "ortho_height" (Double).
    static XQFxPropDef const ORTHO_HEIGHT;

    /// Number of definitions.
    static constexpr size_t sm_propDefsCount = 6;
    /// Every definition once, in definition order.
    static XQFxPropDef const* const sm_propDefsArr[sm_propDefsCount];
    /// Class type of the property sets of this class.
    static char const* const sm_classTypeString;
    /// Documentation text of the class.
    static char const* const sm_classDescription;
};
