/*
 * Ties an overlay plot's axis settings and marker line to the private part that contains them. The
 * constructor sets both back pointers, the accessors assert that they still point here, and plotOf
 * leads from the part to the plot item.
 */
#include "OrvPlot2d/OverlayPlot_p.h"

#include "LibCore/zrfAssert.h"

namespace orv {
namespace plt {

OverlayPlotPrivate::OverlayPlotPrivate()
{
    m_axisSettings.m_pimpl->m_overlayPlotPrivate = this;
    m_markerLine.m_pimpl->m_overlayPlotPrivate = this;
}

AxisSettings* OverlayPlotPrivate::axisSettings()
{
    ZRF_ASSERT(m_axisSettings.m_pimpl->m_overlayPlotPrivate == this);
    return &m_axisSettings;
}

const AxisSettings* OverlayPlotPrivate::axisSettings() const
{
    ZRF_ASSERT(m_axisSettings.m_pimpl->m_overlayPlotPrivate == this);
    return &m_axisSettings;
}

MarkerLine* OverlayPlotPrivate::markerLine()
{
    ZRF_ASSERT(m_markerLine.m_pimpl->m_overlayPlotPrivate == this);
    return &m_markerLine;
}

const MarkerLine* OverlayPlotPrivate::markerLine() const
{
    ZRF_ASSERT(m_markerLine.m_pimpl->m_overlayPlotPrivate == this);
    return &m_markerLine;
}

// Casts const away, so a caller holding a const part must itself refrain from changing the plot.
Plot* OverlayPlotPrivate::plotOf(const OverlayPlotPrivate* overlayPlotPrivate)
{
    return const_cast<Plot*>(overlayPlotPrivate->m_plot.p());
}

} // namespace plt
} // namespace orv
