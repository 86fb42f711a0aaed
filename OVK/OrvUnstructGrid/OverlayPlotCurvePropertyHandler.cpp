/*
 * Instantiates the curve handler's shared base here, where its private part is a complete type,
 * and builds that private part around the given set.
 */
#include "OrvUnstructGrid/OverlayPlotCurvePropertyHandler.h"

#include "OrvUnstructGrid/OverlayPlotCurvePropertyHandler_p.h"

namespace orv {
namespace ug {

template class PropertyHandlerBase<OverlayPlotCurvePropertyHandlerKeys, OverlayPlotCurvePropertyHandlerPrivate>;

OverlayPlotCurvePropertyHandler::OverlayPlotCurvePropertyHandler(PropertySet* propSet)
    : PropertyHandlerBase(new OverlayPlotCurvePropertyHandlerPrivate(propSet))
{
}

} // namespace ug
} // namespace orv
