/*
 * Defines the properties of one curve in an overlay plot: the plot it belongs to, its title and
 * color, and where its data comes from. The data is given by indices rather than values: one picks
 * the plot data, two more pick the variables for X and Y.
 */
#include "LibUnstructXQFx/Properties/XQFxPC_OverlayPlotCurve.h"

char const* const XQFxPC_OverlayPlotCurve::sm_classTypeString = "overlay_plot_curve";

char const* const XQFxPC_OverlayPlotCurve::sm_classDescription =
    "Specification of an overlay plot curve (2D plot shown somwhere fixed in the 3D view). A property set can "
    "have many such groups.";

XQFxPropDef const XQFxPC_OverlayPlotCurve::CONTEXT_OVERLAY_PLOT_ID(
    "context_overlay_plot_id", zrf::Variant::INT, "", "",
    "Overlay plot id",
    false);
XQFxPropDef const XQFxPC_OverlayPlotCurve::TITLE(
    "plot_title", zrf::Variant::STRING, "", "",
    "Title of the plot to display",
    false);
XQFxPropDef const XQFxPC_OverlayPlotCurve::COLOR(
    "color", zrf::Variant::COLOR3F, "", "",
    "Curve color",
    false);
XQFxPropDef const XQFxPC_OverlayPlotCurve::XQFX_PLOT_DATA_INDEX(
    "plot_data_index", zrf::Variant::UINT, "", "",
    "Plot data index",
    false);
// X and Y are chosen separately within the plot data. Indices 0 and 2, for example, plot variable
// 2 against variable 0.
XQFxPropDef const XQFxPC_OverlayPlotCurve::XQFX_PLOT_VARIABLE_INDEX_X(
    "plot_data_variable_index_x", zrf::Variant::UINT, "", "",
    "Plot data variable X index",
    false);
XQFxPropDef const XQFxPC_OverlayPlotCurve::XQFX_PLOT_VARIABLE_INDEX_Y(
    "plot_data_variable_index_y", zrf::Variant::UINT, "", "",
    "Plot data variable Y index",
    false);

XQFxPropDef const* const XQFxPC_OverlayPlotCurve::sm_propDefsArr[sm_propDefsCount] = {
    &CONTEXT_OVERLAY_PLOT_ID,
    &TITLE,
    &COLOR,
    &XQFX_PLOT_DATA_INDEX,
    &XQFX_PLOT_VARIABLE_INDEX_X,
    &XQFX_PLOT_VARIABLE_INDEX_Y,
};
