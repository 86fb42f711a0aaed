#pragma once

#include "OrvUnstructGrid/PropertyHandlerBase.h"

namespace orv {
namespace ug {

class OverlayPlotCurvePropertyHandlerPrivate;

// The key enumeration of the handler below, which names it its own PropertyKey.
struct OverlayPlotCurvePropertyHandlerKeys
{
    // Keys of the set, in the order of the handler's key table.
    enum PropertyKey
    {
        CONTEXT_OVERLAY_PLOT_ID = 0,
        XQFX_PLOT_DATA_INDEX,
        XQFX_PLOT_VARIABLE_INDEX_X,
        XQFX_PLOT_VARIABLE_INDEX_Y,
        TITLE,
        COLOR
    };
};

// The property set of class type "overlay_plot_curve": one curve of a 2D plot, the plot it belongs to
// ("context_overlay_plot_id"), the plot-data block and the two variables of the container that hold its
// values, its title and colour. The handler reads and writes single values only; it works on the very set
// it is given and keeps it alive.
class OverlayPlotCurvePropertyHandler
    : public PropertyHandlerBase<OverlayPlotCurvePropertyHandlerKeys, OverlayPlotCurvePropertyHandlerPrivate>
{
public:
    // propSet: a set of this class type (asserted; callers test isValidPropertySet first).
    explicit OverlayPlotCurvePropertyHandler(PropertySet* propSet);
};

// The base's members are instantiated once, with the handler's private part, in the handler's source file.
extern template class PropertyHandlerBase<OverlayPlotCurvePropertyHandlerKeys, OverlayPlotCurvePropertyHandlerPrivate>;

} // namespace ug
} // namespace orv
