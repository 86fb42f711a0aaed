#pragma once

#include "LibUnstructXQFx/Properties/XQFxPropDef.h"

#include <cstddef>

/// Definitions of the property sets of class type "overlay_plot".
class XQFxPC_OverlayPlot
{
public:
    XQFxPC_OverlayPlot() = delete;

    /// "context_overlay_plot_id" (Int).
    static XQFxPropDef const CONTEXT_OVERLAY_PLOT_ID;
    /// "plot_title" (String).
    static XQFxPropDef const TITLE;
    /// "width" (Uint).
    static XQFxPropDef const WIDTH;
    /// "height" (Uint).
    static XQFxPropDef const HEIGHT;
    /// "draw_background" (Bool).
    static XQFxPropDef const DRAW_BACKGROUND;
    /// "background_color" (Color3f).
    static XQFxPropDef const BACKGROUND_COLOR;
    /// "background_opacity" (Float).
    static XQFxPropDef const BACKGROUND_OPACITY;
    /// "draw_border" (Bool).
    static XQFxPropDef const DRAW_BORDER;
    /// "border_color" (Color3f).
    static XQFxPropDef const BORDER_COLOR;
    /// "border_width" (Float).
    static XQFxPropDef const BORDER_WIDTH;
    /// "x_axis_title" (String).
    static XQFxPropDef const X_AXIS_TITLE;
    /// "y_axis_title" (String).
    static XQFxPropDef const Y_AXIS_TITLE;
    /// "x_axis_range_min" (Double).
    static XQFxPropDef const X_AXIS_RANGE_MIN;
    /// "x_axis_range_max" (Double).
    static XQFxPropDef const X_AXIS_RANGE_MAX;
    /// "y_axis_range_min" (Double).
    static XQFxPropDef const Y_AXIS_RANGE_MIN;
    /// "y_axis_range_max" (Double).
    static XQFxPropDef const Y_AXIS_RANGE_MAX;
    /// "draw_legend" (Bool).
    static XQFxPropDef const DRAW_LEGEND;
    /// "text_color" (Color3f).
    static XQFxPropDef const TEXT_COLOR;
    /// "axis_color" (Color3f).
    static XQFxPropDef const AXIS_COLOR;
    /// "draw_grid_lines" (Bool).
    static XQFxPropDef const DRAW_GRID_LINES;
    /// "axis_grid_lines_color" (Color3f).
    static XQFxPropDef const AXIS_GRID_LINES_COLOR;
    /// "draw_marker_line" (Bool).
    static XQFxPropDef const DRAW_MARKER_LINE;
    /// "marker_line_value" (Double).
    static XQFxPropDef const MARKER_LINE_VALUE;
    /// "marker_line_color" (Color3f).
    static XQFxPropDef const MARKER_LINE_COLOR;

    /// Number of definitions.
    static constexpr size_t sm_propDefsCount = 24;
    /// Every definition once, in definition order.
    static XQFxPropDef const* const sm_propDefsArr[sm_propDefsCount];
    /// Class type of the property sets of this class.
    static char const* const sm_classTypeString;
    /// Documentation text of the class.
    static char const* const sm_classDescription;
};
