/*
 * Instantiates the plot handler's shared base where its private part is complete, and wraps the
 * given set in that private part.
 */
#include "OrvUnstructGrid/OverlayPlotPropertyHandler.h"

#include "OrvUnstructGrid/OverlayPlotPropertyHandler_p.h"

namespace orv {
namespace ug {

template class PropertyHandlerBase<OverlayPlotPropertyHandlerKeys, OverlayPlotPropertyHandlerPrivate>;

OverlayPlotPropertyHandler::OverlayPlotPropertyHandler(PropertySet* propSet)
    : PropertyHandlerBase(new OverlayPlotPropertyHandlerPrivate(propSet))
{
}

} // namespace ug
} // namespace orv
