#pragma once

#include "LibUnstructXQFx/Properties/XQFxPropDef.h"

#include <cstddef>

/// Definitions of the property sets of class type "mirror_settings".
class XQFxPC_MirrorSettings
{
public:
    XQFxPC_MirrorSettings() = delete;

    /// "num_mirror_passes" (Int).
    static XQFxPropDef const NUM_MIRROR_PASSES;
    /// "plane_first_a" (Double).
    static XQFxPropDef const PLANE_FIRST_A;
    /// "plane_first_b" (Double).
    static XQFxPropDef const PLANE_FIRST_B;
    /// "plane_first_c" (Double).
    static XQFxPropDef const PLANE_FIRST_C;
    /// "plane_first_d" (Double).
    static XQFxPropDef const PLANE_FIRST_D;
    /// "plane_second_a" (Double).
    static XQFxPropDef const PLANE_SECOND_A;
    /// "plane_second_b" (Double).
    static XQFxPropDef const PLANE_SECOND_B;
    /// "plane_second_c" (Double).
    static XQFxPropDef const PLANE_SECOND_C;
    /// "plane_second_d" (Double).
    static XQFxPropDef const PLANE_SECOND_D;
    /// "plane_master_a" (Double).
    static XQFxPropDef const PLANE_MASTER_A;
    /// "plane_master_b" (Double).
    static XQFxPropDef const PLANE_MASTER_B;
    /// "plane_master_c" (Double).
    static XQFxPropDef const PLANE_MASTER_C;
    /// "plane_master_d" (Double).
    static XQFxPropDef const PLANE_MASTER_D;
    /// "reflective" (Bool).
    static XQFxPropDef const REFLECTIVE;

    /// Number of definitions.
    static constexpr size_t sm_propDefsCount = 14;
    /// Every definition once, in definition order.
    static XQFxPropDef const* const sm_propDefsArr[sm_propDefsCount];
    /// Class type of the property sets of this class.
    static char const* const sm_classTypeString;
    /// Documentation text of the class.
    static char const* const sm_classDescription;
};
