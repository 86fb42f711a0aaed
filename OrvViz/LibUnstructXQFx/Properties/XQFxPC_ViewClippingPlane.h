#pragma once

#include "LibUnstructXQFx/Properties/XQFxPropDef.h"

#include <cstddef>

/// Definitions of the property sets of class type "view_clipping_plane".
class XQFxPC_ViewClippingPlane
{
public:
    XQFxPC_ViewClippingPlane() = delete;

    /// "point" (Vec3d).
    static XQFxPropDef const POINT;
    /// "normal" (Vec3d).
    static XQFxPropDef const NORMAL;

    /// Number of definitions.
    static constexpr size_t sm_propDefsCount = 2;
    /// Every definition once, in definition order.
    static XQFxPropDef const* const sm_propDefsArr[sm_propDefsCount];
    /// Class type of the property sets of this class.
    static char const* const sm_classTypeString;
    /// Documentation text of the class.
    static char const* const sm_classDescription;
};
