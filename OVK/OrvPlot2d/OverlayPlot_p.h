#pragma once

#include "OrvPlot2d/AxisSettings.h"
#include "OrvPlot2d/MarkerLine.h"
#include "OrvPlot2d/Plot.h"

#include "LibCore/zrfRef.h"

namespace orv {
namespace plt {

class OverlayPlotPrivate;

// Private part of orv::plt::AxisSettings: the overlay plot part that contains it.
class AxisSettingsPrivate
{
public:
    OverlayPlotPrivate* m_overlayPlotPrivate = nullptr;
};

// Private part of orv::plt::MarkerLine.
class MarkerLinePrivate
{
public:
    OverlayPlotPrivate* m_overlayPlotPrivate = nullptr;
};

// Private part of orv::plt::OverlayPlot: the plot item and the two settings objects that reach it.
class OverlayPlotPrivate
{
public:
    OverlayPlotPrivate();
    OverlayPlotPrivate(const OverlayPlotPrivate&) = delete;
    OverlayPlotPrivate& operator=(const OverlayPlotPrivate&) = delete;

    AxisSettings* axisSettings();
    const AxisSettings* axisSettings() const;
    MarkerLine* markerLine();
    const MarkerLine* markerLine() const;

    // The plot item of the overlay plot that owns this part (never null once constructed).
    static Plot* plotOf(const OverlayPlotPrivate* overlayPlotPrivate);

    zrf::ref<Plot> m_plot;
    AxisSettings m_axisSettings;
    MarkerLine m_markerLine;
};

} // namespace plt
} // namespace orv
