#pragma once

#include "OrvUnstructGrid/PropertyHandlerBase.h"

namespace orv {
namespace ug {

class OverlayPlotPropertyHandlerPrivate;

// The key enumeration of the handler below, which names it its own PropertyKey.
struct OverlayPlotPropertyHandlerKeys
{
    // Keys of the set, in the order of the handler's key table.
    enum PropertyKey
    {
        CONTEXT_OVERLAY_PLOT_ID = 0,
        HEIGHT,
        WIDTH,
        TITLE,
        DRAW_BACKGROUND,
        BACKGROUND_COLOR,
        BACKGROUND_OPACITY,
        BORDER_COLOR,
        BORDER_WIDTH,
        DRAW_BORDER,
        X_AXIS_TITLE,
        Y_AXIS_TITLE,
        X_AXIS_RANGE_MIN,
        X_AXIS_RANGE_MAX,
        Y_AXIS_RANGE_MIN,
        Y_AXIS_RANGE_MAX,
        DRAW_LEGEND,
        TEXT_COLOR,
        DRAW_GRID_LINES,
        DRAW_MARKER_LINE,
        MARKER_LINE_VALUE,
        MARKER_LINE_COLOR,
        AXIS_COLOR,
        AXIS_GRID_LINES_COLOR
    };
};

// The property set of class type "overlay_plot": one 2D plot shown as an overlay of the view, its size,
// title, frame, axes, legend and marker line. Curves name the plot by "context_overlay_plot_id". The
// handler reads and writes single values only; it works on the very set it is given and keeps it alive.
class OverlayPlotPropertyHandler
    : public PropertyHandlerBase<OverlayPlotPropertyHandlerKeys, OverlayPlotPropertyHandlerPrivate>
{
public:
    // propSet: a set of this class type (asserted; callers test isValidPropertySet first).
    explicit OverlayPlotPropertyHandler(PropertySet* propSet);
};

// The base's members are instantiated once, with the handler's private part, in the handler's source file.
extern template class PropertyHandlerBase<OverlayPlotPropertyHandlerKeys, OverlayPlotPropertyHandlerPrivate>;

} // namespace ug
} // namespace orv
