#pragma once

#include "LibUnstructXQFx/Properties/XQFxPropDef.h"

#include <cstddef>

/// Definitions of the property sets of class type "overlay_plot_curve".
class XQFxPC_OverlayPlotCurve
{
public:
    XQFxPC_OverlayPlotCurve() = delete;

    /// "context_overlay_plot_id" (Int).
    static XQFxPropDef const CONTEXT_OVERLAY_PLOT_ID;
    /// "plot_title" (String).
    static XQFxPropDef const TITLE;
    /// "color" (Color3f).
    static XQFxPropDef const COLOR;
    /// "plot_data_index" (Uint).
    static XQFxPropDef const XQFX_PLOT_DATA_INDEX;
    /// "plot_data_variable_index_x" (Uint).
    static XQFxPropDef const XQFX_PLOT_VARIABLE_INDEX_X;
    /// "plot_data_variable_index_y" (Uint).
    static XQFxPropDef const XQFX_PLOT_VARIABLE_INDEX_Y;

    /// Number of definitions.
    static constexpr size_t sm_propDefsCount = 6;
    /// Every definition once, in definition order.
    static XQFxPropDef const* const sm_propDefsArr[sm_propDefsCount];
    /// Class type of the property sets of this class.
    static char const* const sm_classTypeString;
    /// Documentation text of the class.
    static char const* const sm_classDescription;
};
