/*
 * Maps the keys of the 2D plot handler to the property definitions of the matching XQFx class and
 * names the class type of the set. The static functions hold no state, so a lookup depends on the
 * key alone. The inherited constructor takes the property set that the handler's own constructor
 * passes on.
 */
#pragma once

// For use inside the SDK only: the private part of the handler, whose key table the case's plot applier
// reads with.

#include "OrvUnstructGrid/OverlayPlotPropertyHandler.h"
#include "OrvUnstructGrid/PropertyHandlerCommon_p.h"

#include "LibUnstructXQFx/Properties/XQFxPC_OverlayPlot.h"

namespace orv {
namespace ug {

// The 24 matches the keys CONTEXT_OVERLAY_PLOT_ID = 0 to AXIS_GRID_LINES_COLOR = 23. A new key
// needs an enumerator, a higher count here and a case in the switch, since the three are kept in
// step by hand.
class OverlayPlotPropertyHandlerPrivate : public PropertyHandlerRecord<OverlayPlotPropertyHandlerPrivate, 24>
{
public:
    using PropertyHandlerRecord::PropertyHandlerRecord;
    using PropertyKey = OverlayPlotPropertyHandler::PropertyKey;

    static const char* classTypeString() { return XQFxPC_OverlayPlot::sm_classTypeString; }

    // Selects by enumerator name, not by position, so a reordered enumeration still gives each key
    // its own definition. X_AXIS_RANGE_MIN, value 12, for example yields the definition of the
    // same name.
    static XQFxPropDef keyEnumToPropDef(PropertyKey key)
    {
        using Keys = OverlayPlotPropertyHandler;
        switch (key)
        {
        case Keys::CONTEXT_OVERLAY_PLOT_ID: return XQFxPC_OverlayPlot::CONTEXT_OVERLAY_PLOT_ID;
        case Keys::HEIGHT: return XQFxPC_OverlayPlot::HEIGHT;
        case Keys::WIDTH: return XQFxPC_OverlayPlot::WIDTH;
        case Keys::TITLE: return XQFxPC_OverlayPlot::TITLE;
        case Keys::DRAW_BACKGROUND: return XQFxPC_OverlayPlot::DRAW_BACKGROUND;
        case Keys::BACKGROUND_COLOR: return XQFxPC_OverlayPlot::BACKGROUND_COLOR;
        case Keys::BACKGROUND_OPACITY: return XQFxPC_OverlayPlot::BACKGROUND_OPACITY;
        case Keys::BORDER_COLOR: return XQFxPC_OverlayPlot::BORDER_COLOR;
        case Keys::BORDER_WIDTH: return XQFxPC_OverlayPlot::BORDER_WIDTH;
        case Keys::DRAW_BORDER: return XQFxPC_OverlayPlot::DRAW_BORDER;
        case Keys::X_AXIS_TITLE: return XQFxPC_OverlayPlot::X_AXIS_TITLE;
        case Keys::Y_AXIS_TITLE: return XQFxPC_OverlayPlot::Y_AXIS_TITLE;
        case Keys::X_AXIS_RANGE_MIN: return XQFxPC_OverlayPlot::X_AXIS_RANGE_MIN;
        case Keys::X_AXIS_RANGE_MAX: return XQFxPC_OverlayPlot::X_AXIS_RANGE_MAX;
        case Keys::Y_AXIS_RANGE_MIN: return XQFxPC_OverlayPlot::Y_AXIS_RANGE_MIN;
        case Keys::Y_AXIS_RANGE_MAX: return XQFxPC_OverlayPlot::Y_AXIS_RANGE_MAX;
        case Keys::DRAW_LEGEND: return XQFxPC_OverlayPlot::DRAW_LEGEND;
        case Keys::TEXT_COLOR: return XQFxPC_OverlayPlot::TEXT_COLOR;
        case Keys::DRAW_GRID_LINES: return XQFxPC_OverlayPlot::DRAW_GRID_LINES;
        case Keys::DRAW_MARKER_LINE: return XQFxPC_OverlayPlot::DRAW_MARKER_LINE;
        case Keys::MARKER_LINE_VALUE: return XQFxPC_OverlayPlot::MARKER_LINE_VALUE;
        case Keys::MARKER_LINE_COLOR: return XQFxPC_OverlayPlot::MARKER_LINE_COLOR;
        case Keys::AXIS_COLOR: return XQFxPC_OverlayPlot::AXIS_COLOR;
        case Keys::AXIS_GRID_LINES_COLOR: return XQFxPC_OverlayPlot::AXIS_GRID_LINES_COLOR;
        default: ZRF_FAIL_MSG("Unhandled property enum"); return propertyHandlerEmptyDefinition();
        }
    }
};

} // namespace ug
} // namespace orv
