/*
 * Ties each key of the plot curve handler to a property definition of the matching XQFx class, and
 * supplies the class type string of the set.
 */
#pragma once

// For use inside the SDK only: the private part of the handler, whose key table the case's plot applier
// reads with.

#include "OrvUnstructGrid/OverlayPlotCurvePropertyHandler.h"
#include "OrvUnstructGrid/PropertyHandlerCommon_p.h"

#include "LibUnstructXQFx/Properties/XQFxPC_OverlayPlotCurve.h"

namespace orv {
namespace ug {

// Passes itself to the record base as a template argument, which lets the base reach the static
// functions below without virtual calls. The 6 matches keys 0 to 5, so it grows with the
// enumeration.
class OverlayPlotCurvePropertyHandlerPrivate
    : public PropertyHandlerRecord<OverlayPlotCurvePropertyHandlerPrivate, 6>
{
public:
    using PropertyHandlerRecord::PropertyHandlerRecord;
    using PropertyKey = OverlayPlotCurvePropertyHandler::PropertyKey;

    static const char* classTypeString() { return XQFxPC_OverlayPlotCurve::sm_classTypeString; }

    static XQFxPropDef keyEnumToPropDef(PropertyKey key)
    {
        using Keys = OverlayPlotCurvePropertyHandler;
        switch (key)
        {
        case Keys::CONTEXT_OVERLAY_PLOT_ID: return XQFxPC_OverlayPlotCurve::CONTEXT_OVERLAY_PLOT_ID;
        case Keys::XQFX_PLOT_DATA_INDEX: return XQFxPC_OverlayPlotCurve::XQFX_PLOT_DATA_INDEX;
        case Keys::XQFX_PLOT_VARIABLE_INDEX_X: return XQFxPC_OverlayPlotCurve::XQFX_PLOT_VARIABLE_INDEX_X;
        case Keys::XQFX_PLOT_VARIABLE_INDEX_Y: return XQFxPC_OverlayPlotCurve::XQFX_PLOT_VARIABLE_INDEX_Y;
        case Keys::TITLE: return XQFxPC_OverlayPlotCurve::TITLE;
        case Keys::COLOR: return XQFxPC_OverlayPlotCurve::COLOR;
        // A key added to the enumeration without a case above ends here and gets the empty
        // definition.
        default: ZRF_FAIL_MSG("Unhandled property enum"); return propertyHandlerEmptyDefinition();
        }
    }
};

} // namespace ug
} // namespace orv
