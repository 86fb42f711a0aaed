#pragma once

#include "LibUnstructXQFx/Properties/XQFxPropDef.h"

#include <cstddef>

/// Definitions of the property sets of class type "part_settings".
class XQFxPC_PartSettings
{
public:
    XQFxPC_PartSettings() = delete;

    /// "context_geometry_index" (Uint).
    static XQFxPropDef const CONTEXT_GEOMETRY_INDEX;
    /// "context_part_id" (Int).
    static XQFxPropDef const CONTEXT_PART_ID;
    /// "visible" (Bool).
    static XQFxPropDef const VISIBLE;
    /// "draw_style" (String).
    static XQFxPropDef const DRAW_STYLE;
    /// "color" (Color3f).
    static XQFxPropDef const COLOR;
    /// "opacity" (Float).
    static XQFxPropDef const OPACITY;
    /// "specular_intensity" (Float).
    static XQFxPropDef const SPECULAR_INTENSITY;
    /// "lighting" (Bool).
    static XQFxPropDef const LIGHTING;
    /// "smooth_shading" (Bool).
    static XQFxPropDef const SMOOTH_SHADING;
    /// "line_width" (Uint).
    static XQFxPropDef const LINE_WIDTH;
    /// "point_size" (Uint).
    static XQFxPropDef const POINT_SIZE;
    /// "fringes_visible" (Bool).
    static XQFxPropDef const FRINGES_VISIBLE;
    /// "contour_lines_visible" (Bool).
    static XQFxPropDef const CONTOUR_LINES_VISIBLE;
    /// "vectors_visible" (Bool).
    static XQFxPropDef const VECTORS_VISIBLE;
    /// "displacement_visible" (Bool).
    static XQFxPropDef const DISPLACEMENT_VISIBLE;
    /// "eye_lift_factor" (Float).
    static XQFxPropDef const EYE_LIFT_FACTOR;
    /// "texture_image_name" (String).
    static XQFxPropDef const TEXTURE_IMAGE_NAME;
    /// "texture_environment_mapping" (Bool).
    static XQFxPropDef const TEXTURE_ENVIRONMENT_MAPPING;
    /// "texture_repeat_factor" (Float).
    static XQFxPropDef const TEXTURE_REPEAT_FACTOR;
    /// "texture_auto_image_scale" (Bool).
    static XQFxPropDef const TEXTURE_AUTO_IMAGE_SCALE;
    /// "texture_modulate" (Bool).
    static XQFxPropDef const TEXTURE_MODULATE;
    /// "texture_filter_nearest" (Bool).
    static XQFxPropDef const TEXTURE_FILTER_NEAREST;
    /// "element_set_filtering_enabled" (Bool).
    static XQFxPropDef const ELEMENTSET_FILTERING_ENABLED;
    /// "contour_lines_type" (Int, internal).
    static XQFxPropDef const CONTOUR_LINES_TYPE;
    /// "contour_lines_color_by_scalar" (Bool, internal).
    static XQFxPropDef const CONTOUR_LINES_COLOR_BY_SCALAR;
    /// "contour_lines_line_width" (Int, internal).
    static XQFxPropDef const CONTOUR_LINES_LINE_WIDTH;
    /// "contour_lines_single_color" (Color3f, internal).
    static XQFxPropDef const CONTOUR_LINES_SINGLE_COLOR;

    /// Number of definitions.
    static constexpr size_t sm_propDefsCount = 27;
    /// Every definition once, in definition order.
    static XQFxPropDef const* const sm_propDefsArr[sm_propDefsCount];
    /// Class type of the property sets of this class.
    static char const* const sm_classTypeString;
    /// Documentation text of the class.
    static char const* const sm_classDescription;
};
