#pragma once

#include "LibUnstructXQFx/Properties/XQFxPropDef.h"

#include <cstddef>

/// Definitions of the property sets of class type "isovolume".
class XQFxPC_Isovolume
{
public:
    XQFxPC_Isovolume() = delete;

    /// "visible" (Bool).
    static XQFxPropDef const VISIBLE;
    /// "min_iso_value" (Double).
    static XQFxPropDef const MIN_ISO_VALUE;
    /// "max_iso_value" (Double).
    static XQFxPropDef const MAX_ISO_VALUE;
    /// "iso_scalar_result_id" (Int).
    static XQFxPropDef const ISO_SCALAR_RESULT_ID;
    /// "map_scalar_result_id" (Int).
    static XQFxPropDef const MAP_SCALAR_RESULT_ID;
    /// "map_vector_result_id" (Int).
    static XQFxPropDef const MAP_VECTOR_RESULT_ID;
    /// "volume_visible" (Bool).
    static XQFxPropDef const VOLUME_VISIBLE;
    /// "volume_color" (Color3f).
    static XQFxPropDef const VOLUME_COLOR;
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
    /// "texture_image_name" (String).
    static XQFxPropDef const TEXTURE_IMAGE_NAME;
    /// "texture_environment_mapping" (Bool).
    static XQFxPropDef const TEXTURE_ENVIRONMENT_MAPPING;

    /// Number of definitions.
    static constexpr size_t sm_propDefsCount = 16;
    /// Every definition once, in definition order.
    static XQFxPropDef const* const sm_propDefsArr[sm_propDefsCount];
    /// Class type of the property sets of this class.
    static char const* const sm_classTypeString;
    /// Documentation text of the class.
    static char const* const sm_classDescription;
};
