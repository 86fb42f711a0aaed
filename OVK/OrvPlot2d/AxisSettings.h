#pragma once

#include "OrvCore/PimplPointerHolder.h"

namespace orv {
class Color3f;
class Str;

namespace plt {

class AxisSettingsPrivate;
class OverlayPlotPrivate;
class Plot;

// The axis settings of one overlay plot, owned by the plot and reached through
// OverlayPlot::axisSettings(). There is one automatic-range setting for the whole plot: fixing the
// range of either axis switches automatic ranging off for both, and the other axis keeps the range
// it has at that moment.
class AxisSettings
{
public:
    virtual ~AxisSettings();

    // Colour of the axis lines and tick marks (default white); an invalid colour fails
    // "color.isValid()" and is stored anyway.
    Color3f axisColor() const;
    void setAxisColor(const Color3f& color);
    // Default "X Axis" and "Y Axis"; an empty title without the range is not drawn.
    Str xAxisTitle() const;
    void setXAxisTitle(const Str& title);
    Str yAxisTitle() const;
    void setYAxisTitle(const Str& title);
    // Default light grey (192/255); validated like the axis colour.
    Color3f gridLinesColor() const;
    void setGridLinesColor(const Color3f& color);
    // Grid lines of both axes (default on).
    bool drawGridLines() const;
    void setDrawGridLines(bool draw);
    // Whether each axis title shows the curves' value range, as "title (min: a, max: b)" (default on).
    bool showRangeInTitle() const;
    void setShowRangeInTitle(bool show);

    // Automatic range of both axes (default on). Switching it on fits the axes to the curves;
    // switching it off keeps the current ranges.
    bool useAutoRange() const;
    void setUseAutoRange(bool on);
    double xAxisRangeMinimum() const;
    double xAxisRangeMaximum() const;
    // Switches automatic range off and fixes the x range. A fixed range only grows, to take in the
    // curves, when curves are added or removed or on forceRangeUpdate().
    void setXAxisRange(double min, double max);
    double yAxisRangeMinimum() const;
    double yAxisRangeMaximum() const;
    void setYAxisRange(double min, double max);
    // Recomputes the axes, taking in the curves' ranges.
    void forceRangeUpdate();

private:
    friend class OverlayPlotPrivate;
    AxisSettings();
    AxisSettings(const AxisSettings&) = delete;
    AxisSettings& operator=(const AxisSettings&) = delete;
    // The plot item of the overlay plot that owns these settings.
    Plot* plot() const;

    internal::PimplPointerHolder<AxisSettingsPrivate> m_pimpl;
};

} // namespace plt
} // namespace orv
