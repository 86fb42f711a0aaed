/*
 * Defines the properties of a 2D plot shown at a fixed place in the 3D view: its id and size,
 * background and border, axes, legend, grid and marker line. Optional parts have a Bool switch of
 * their own, kept apart from the properties that style them. Curves are not described here; they
 * have their own class type, "overlay_plot_curve", which carries the same
 * "context_overlay_plot_id" key so that a curve can name its plot.
 */
#include "LibUnstructXQFx/Properties/XQFxPC_OverlayPlot.h"

char const* const XQFxPC_OverlayPlot::sm_classTypeString = "overlay_plot";

char const* const XQFxPC_OverlayPlot::sm_classDescription =
    "Specification of an overlay plot (2D plot shown somwhere fixed in the 3D view). A property set can have "
    "many such groups.";

// The curve class defines this key with the same Int type. Key and type have to stay equal in both
// classes for the ids to be comparable.
XQFxPropDef const XQFxPC_OverlayPlot::CONTEXT_OVERLAY_PLOT_ID(
    "context_overlay_plot_id", zrf::Variant::INT, "", "",
    "Overlay plot id",
    false);
// The key is "plot_title", not "title", so the member name can't be used to derive it.
XQFxPropDef const XQFxPC_OverlayPlot::TITLE(
    "plot_title", zrf::Variant::STRING, "", "",
    "Title of the plot to display",
    false);
// Unsigned, as is the height, so a negative size has no representation in this type.
XQFxPropDef const XQFxPC_OverlayPlot::WIDTH(
    "width", zrf::Variant::UINT, "", "",
    "Width of plot",
    false);
XQFxPropDef const XQFxPC_OverlayPlot::HEIGHT(
    "height", zrf::Variant::UINT, "", "",
    "Height of plot",
    false);
XQFxPropDef const XQFxPC_OverlayPlot::DRAW_BACKGROUND(
    "draw_background", zrf::Variant::BOOL, "", "",
    "Draw background",
    false);
XQFxPropDef const XQFxPC_OverlayPlot::BACKGROUND_COLOR(
    "background_color", zrf::Variant::COLOR3F, "", "",
    "Background color",
    false);
// Opacity needs its own property because a Color3f holds three color components and no alpha.
XQFxPropDef const XQFxPC_OverlayPlot::BACKGROUND_OPACITY(
    "background_opacity", zrf::Variant::FLOAT, "", "",
    "Background opacity",
    false);
XQFxPropDef const XQFxPC_OverlayPlot::DRAW_BORDER(
    "draw_border", zrf::Variant::BOOL, "", "",
    "Draw border",
    false);
XQFxPropDef const XQFxPC_OverlayPlot::BORDER_COLOR(
    "border_color", zrf::Variant::COLOR3F, "", "",
    "Border color",
    false);
XQFxPropDef const XQFxPC_OverlayPlot::BORDER_WIDTH(
    "border_width", zrf::Variant::FLOAT, "", "",
    "Border width",
    false);
XQFxPropDef const XQFxPC_OverlayPlot::X_AXIS_TITLE(
    "x_axis_title", zrf::Variant::STRING, "", "",
    "X axis title",
    false);
XQFxPropDef const XQFxPC_OverlayPlot::Y_AXIS_TITLE(
    "y_axis_title", zrf::Variant::STRING, "", "",
    "Y axis title",
    false);
// Each end of an axis range is a separate Double, and the definitions don't tie them together:
// keeping the minimum below the maximum is up to whoever fills in the set.
XQFxPropDef const XQFxPC_OverlayPlot::X_AXIS_RANGE_MIN(
    "x_axis_range_min", zrf::Variant::DOUBLE, "", "",
    "X axis minimum range",
    false);
XQFxPropDef const XQFxPC_OverlayPlot::X_AXIS_RANGE_MAX(
    "x_axis_range_max", zrf::Variant::DOUBLE, "", "",
    "X axis maximum range",
    false);
XQFxPropDef const XQFxPC_OverlayPlot::Y_AXIS_RANGE_MIN(
    "y_axis_range_min", zrf::Variant::DOUBLE, "", "",
    "Y axis minimum range",
    false);
XQFxPropDef const XQFxPC_OverlayPlot::Y_AXIS_RANGE_MAX(
    "y_axis_range_max", zrf::Variant::DOUBLE, "", "",
    "Y axis maximum range",
    false);
XQFxPropDef const XQFxPC_OverlayPlot::DRAW_LEGEND(
    "draw_legend", zrf::Variant::BOOL, "", "",
    "Draw curve legend",
    false);
XQFxPropDef const XQFxPC_OverlayPlot::TEXT_COLOR(
    "text_color", zrf::Variant::COLOR3F, "", "",
    "Text color",
    false);
XQFxPropDef const XQFxPC_OverlayPlot::AXIS_COLOR(
    "axis_color", zrf::Variant::COLOR3F, "", "",
    "Axis color",
    false);
XQFxPropDef const XQFxPC_OverlayPlot::DRAW_GRID_LINES(
    "draw_grid_lines", zrf::Variant::BOOL, "", "",
    "Draw grid lines",
    false);
XQFxPropDef const XQFxPC_OverlayPlot::AXIS_GRID_LINES_COLOR(
    "axis_grid_lines_color", zrf::Variant::COLOR3F, "", "",
    "Axis grid lines color",
    false);
// First of three properties for one line: this switch, the value where the line lies, and its
// color. The definitions don't state which axis the value refers to.
XQFxPropDef const XQFxPC_OverlayPlot::DRAW_MARKER_LINE(
    "draw_marker_line", zrf::Variant::BOOL, "", "",
    "Draw marker line",
    false);
XQFxPropDef const XQFxPC_OverlayPlot::MARKER_LINE_VALUE(
    "marker_line_value", zrf::Variant::DOUBLE, "", "",
    "Marker line value",
    false);
XQFxPropDef const XQFxPC_OverlayPlot::MARKER_LINE_COLOR(
    "marker_line_color", zrf::Variant::COLOR3F, "", "",
    "Marker line color",
    false);

// Follows the order of the definitions above, which keeps the two lists easy to compare. Its
// length must match the 24 declared in the header, as unfilled slots would be null.
XQFxPropDef const* const XQFxPC_OverlayPlot::sm_propDefsArr[sm_propDefsCount] = {
    &CONTEXT_OVERLAY_PLOT_ID,
    &TITLE,
    &WIDTH,
    &HEIGHT,
    &DRAW_BACKGROUND,
    &BACKGROUND_COLOR,
    &BACKGROUND_OPACITY,
    &DRAW_BORDER,
    &BORDER_COLOR,
    &BORDER_WIDTH,
    &X_AXIS_TITLE,
    &Y_AXIS_TITLE,
    &X_AXIS_RANGE_MIN,
    &X_AXIS_RANGE_MAX,
    &Y_AXIS_RANGE_MIN,
    &Y_AXIS_RANGE_MAX,
    &DRAW_LEGEND,
    &TEXT_COLOR,
    &AXIS_COLOR,
    &DRAW_GRID_LINES,
    &AXIS_GRID_LINES_COLOR,
    &DRAW_MARKER_LINE,
    &MARKER_LINE_VALUE,
    &MARKER_LINE_COLOR,
};
