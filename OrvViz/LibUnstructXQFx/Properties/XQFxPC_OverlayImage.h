#pragma once

#include "LibUnstructXQFx/Properties/XQFxPropDef.h"

#include <cstddef>

/// Definitions of the property sets of class type "overlay_image".
class XQFxPC_OverlayImage
{
public:
    XQFxPC_OverlayImage() = delete;

    /// "image_name" (String).
    static XQFxPropDef const IMAGE_NAME;
    /// "image_scale_width" (Double).
    static XQFxPropDef const IMAGE_SCALE_WIDTH;
    /// "image_scale_height" (Double).
    static XQFxPropDef const IMAGE_SCALE_HEIGHT;
    /// "layout_corner" (String).
    static XQFxPropDef const LAYOUT_CORNER;
    /// "layout_direction" (String).
    static XQFxPropDef const LAYOUT_DIRECTION;
    /// "blending_mode" (String).
    static XQFxPropDef const BLENDING_MODE;
    /// "global_alpha" (Float).
    static XQFxPropDef const GLOBAL_ALPHA;

    /// Number of definitions.
    static constexpr size_t sm_propDefsCount = 7;
    /// Every definition once, in definition order.
    static XQFxPropDef const* const sm_propDefsArr[sm_propDefsCount];
    /// Class type of the property sets of this class.
    static char const* const sm_classTypeString;
    /// Documentation text of the class.
    static char const* const sm_classDescription;
};
