#pragma once

#include "OrvCore/PimplPointerHolder.h"

namespace orv {
class Color3f;

namespace plt {

class MarkerLinePrivate;
class OverlayPlotPrivate;
class Plot;

// The vertical marker line of one overlay plot, owned by the plot and reached through
// OverlayPlot::markerLine(). It is drawn across the plot area at its x value when that lies within
// the x axis range.
class MarkerLine
{
public:
    virtual ~MarkerLine();

    // Default the largest double.
    double value() const;
    void setValue(double value);
    // Default off.
    bool drawLine() const;
    void setDrawLine(bool draw);
    // Default red; not validated.
    Color3f color() const;
    void setColor(const Color3f& color);

private:
    friend class OverlayPlotPrivate;
    MarkerLine();
    MarkerLine(const MarkerLine&) = delete;
    MarkerLine& operator=(const MarkerLine&) = delete;
    // The plot item of the overlay plot that owns this marker line.
    Plot* plot() const;

    internal::PimplPointerHolder<MarkerLinePrivate> m_pimpl;
};

} // namespace plt
} // namespace orv
