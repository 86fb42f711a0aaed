#pragma once

#include "LibUnstructXQFx/Properties/XQFxPropDef.h"

#include <cstddef>

/// Definitions of the property sets of class type "cutting_plane".
class XQFxPC_CuttingPlane
{
public:
    XQFxPC_CuttingPlane() = delete;

    /// "visible" (Bool).
    static XQFxPropDef const VISIBLE;
    /// "point" (Vec3d).
    static XQFxPropDef const POINT;
    /// "normal" (Vec3d).
    static XQFxPropDef const NORMAL;
    /// "map_scalar_result_id" (Int).
    static XQFxPropDef const MAP_SCALAR_RESULT_ID;
    /// "map_vector_result_id" (Int).
    static XQFxPropDef const MAP_VECTOR_RESULT_ID;
    /// "vector_grid_spacing_mode" (String).
    static XQFxPropDef const VECTOR_GRID_SPACING_MODE;
    /// "vector_grid_spacing" (Double).
    static XQFxPropDef const VECTOR_GRID_SPACING;
    /// "surface_visible" (Bool).
    static XQFxPropDef const SURFACE_VISIBLE;
    /// "surface_color" (Color3f).
    static XQFxPropDef const SURFACE_COLOR;
    /// "clip_model" (Bool).
    static XQFxPropDef const CLIP_MODEL;
    /// "compute_from_visible_parts" (Bool).
    static XQFxPropDef const COMPUTE_FROM_VISIBLE_PARTS;
    /// "draw_style" (String).
    static XQFxPropDef const DRAW_STYLE;
    /// "opacity" (Float).
    static XQFxPropDef const OPACITY;
    /// "specular_intensity" (Float).
    static XQFxPropDef const SPECULAR_INTENSITY;
    /// "use_source_part_color" (Bool).
    static XQFxPropDef const USE_SOURCE_PART_COLOR;
    /// "grid_lines_visible" (Bool).
    static XQFxPropDef const GRID_LINES_VISIBLE;
    /// "project_vectors_on_plane" (Bool).
    static XQFxPropDef const PROJECT_VECTORS_ON_PLANE;
    /// "crinkle_cut_surface" (Bool).
    static XQFxPropDef const CRINKLE_CUT_SURFACE;
    /// "id" (Int).
    static XQFxPropDef const ID;
    /// "description" (String).
    static XQFxPropDef const DESCRIPTION;
    /// "show_vectors" (Bool).
    static XQFxPropDef const SHOW_VECTORS;
    /// "show_grid_vectors" (Bool).
    static XQFxPropDef const SHOW_REG_GRID_VECTORS;

    /// Number of definitions.
    static constexpr size_t sm_propDefsCount = 22;
    /// Every definition once, in definition order.
    static XQFxPropDef const* const sm_propDefsArr[sm_propDefsCount];
    /// Class type of the property sets of this class.
    static char const* const sm_classTypeString;
    /// Documentation text of the class.
    static char const* const sm_classDescription;
};
