#pragma once

#include "LibUnstructXQFx/Properties/XQFxPropDef.h"

#include <cstddef>

/// Definitions of the property sets of class type "isosurface".
class XQFxPC_Isosurface
{
public:
    XQFxPC_Isosurface() = delete;

    /// "visible" (Bool).
    static XQFxPropDef const VISIBLE;
    /// "iso_value" (Double).
    static XQFxPropDef const ISO_VALUE;
    /// "iso_scalar_result_id" (Int).
    static XQFxPropDef const ISO_SCALAR_RESULT_ID;
    /// "map_scalar_result_id" (Int).
    static XQFxPropDef const MAP_SCALAR_RESULT_ID;
    /// "map_vector_result_id" (Int).
    static XQFxPropDef const MAP_VECTOR_RESULT_ID;
    /// "surface_visible" (Bool).
    static XQFxPropDef const SURFACE_VISIBLE;
    /// "surface_color" (Color3f).
    static XQFxPropDef const SURFACE_COLOR;
    /// "compute_from_visible_parts" (Bool).
    static XQFxPropDef const COMPUTE_FROM_VISIBLE_PARTS;
    /// "id" (Int).
    static XQFxPropDef const ID;
    /// "description" (String).
    static XQFxPropDef const DESCRIPTION;
    /// "draw_style" (String).
    static XQFxPropDef const DRAW_STYLE;
    /// "opacity" (Float).
    static XQFxPropDef const OPACITY;
    /// "specular_intensity" (Float).
    static XQFxPropDef const SPECULAR_INTENSITY;

    /// Number of definitions.
    static constexpr size_t sm_propDefsCount = 13;
    /// Every definition once, in definition order.
    static XQFxPropDef const* const sm_propDefsArr[sm_propDefsCount];
    /// Class type of the property sets of this class.
    static char const* const sm_classTypeString;
    /// Documentation text of the class.
    static char const* const sm_classDescription;
};
