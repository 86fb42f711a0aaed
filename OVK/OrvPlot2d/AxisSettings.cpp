/*
 * Gives access to the axis part of one overlay plot's Plot item. No setting is stored here: a
 * getter reads the item's present state and a setter writes to it, with Convert translating
 * colours and strings between the public and the zrf types. The item is found through plot(),
 * whose result is used unchecked and so must not be null. Range setters share setPlotAutoRange,
 * which keeps the automatic flags of both axes equal.
 */
#include "OrvPlot2d/AxisSettings.h"

#include "OrvPlot2d/OverlayPlot_p.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/Convert.h"
#include "OrvCore/Str.h"

#include "LibCore/zrfAssert.h"

namespace orv {
namespace plt {

namespace {
const char* const AXIS_SETTINGS_INVALID_COLOR = "Invalid color specified. All components must be in the 0.0 to 1.0 range.";

// Switches automatic range on or off for both axes and recomputes them, fitting them to the curves
// only when switched on.
void setPlotAutoRange(Plot* plot, bool on)
{
    plot->xAxis().setAutoMin(on);
    plot->xAxis().setAutoMax(on);
    plot->yAxis().setAutoMin(on);
    plot->yAxis().setAutoMax(on);
    // Comes after the four flags, so that the axes are recomputed with the new state.
    plot->updateAxis(on);
}
} // namespace

AxisSettings::AxisSettings() : m_pimpl(new AxisSettingsPrivate)
{
}

AxisSettings::~AxisSettings() = default;

Plot* AxisSettings::plot() const
{
    return OverlayPlotPrivate::plotOf(m_pimpl->m_overlayPlotPrivate);
}

Color3f AxisSettings::axisColor() const
{
    return Convert::toColor3f(plot()->axisColor());
}

void AxisSettings::setAxisColor(const Color3f& color)
{
    // The assertion only reports: when failed assertions are set to continue, a colour such as
    // (1.5, 0, 0) still reaches the plot.
    ZRF_ASSERT_MSG(color.isValid(), AXIS_SETTINGS_INVALID_COLOR);
    plot()->setAxisColor(Convert::toZrfColor3f(color));
}

Str AxisSettings::xAxisTitle() const
{
    return Convert::toStr(plot()->xAxis().title());
}

void AxisSettings::setXAxisTitle(const Str& title)
{
    plot()->xAxis().setTitle(Convert::toZrfString(title));
}

Str AxisSettings::yAxisTitle() const
{
    return Convert::toStr(plot()->yAxis().title());
}

void AxisSettings::setYAxisTitle(const Str& title)
{
    plot()->yAxis().setTitle(Convert::toZrfString(title));
}

Color3f AxisSettings::gridLinesColor() const
{
    return Convert::toColor3f(plot()->gridLinesColor());
}

void AxisSettings::setGridLinesColor(const Color3f& color)
{
    ZRF_ASSERT_MSG(color.isValid(), AXIS_SETTINGS_INVALID_COLOR);
    plot()->setGridLinesColor(Convert::toZrfColor3f(color));
}

bool AxisSettings::drawGridLines() const
{
    return plot()->drawGridLines();
}

void AxisSettings::setDrawGridLines(bool draw)
{
    plot()->setDrawGridLines(draw);
}

bool AxisSettings::showRangeInTitle() const
{
    return plot()->showMinMaxOnAxes();
}

void AxisSettings::setShowRangeInTitle(bool show)
{
    plot()->setShowMinMaxOnAxes(show);
}

bool AxisSettings::useAutoRange() const
{
    // One flag can answer for all four because setPlotAutoRange sets both ends of both axes
    // together.
    return plot()->xAxis().autoMax();
}

void AxisSettings::setUseAutoRange(bool on)
{
    setPlotAutoRange(plot(), on);
}

double AxisSettings::xAxisRangeMinimum() const
{
    return plot()->xAxis().minValue();
}

double AxisSettings::xAxisRangeMaximum() const
{
    return plot()->xAxis().maxValue();
}

void AxisSettings::setXAxisRange(double min, double max)
{
    Plot* item = plot();
    setPlotAutoRange(item, false);
    // The order of min and max is not checked here; (5, 1) is passed on as it stands.
    item->xAxis().setRange(DoubleMinMax(min, max));
    // A second update is needed because the one inside setPlotAutoRange ran while the axis still
    // had its old range.
    item->updateAxis(false);
}

double AxisSettings::yAxisRangeMinimum() const
{
    return plot()->yAxis().minValue();
}

double AxisSettings::yAxisRangeMaximum() const
{
    return plot()->yAxis().maxValue();
}

void AxisSettings::setYAxisRange(double min, double max)
{
    Plot* item = plot();
    setPlotAutoRange(item, false);
    item->yAxis().setRange(DoubleMinMax(min, max));
    item->updateAxis(false);
}

void AxisSettings::forceRangeUpdate()
{
    // Asks for the fit to the curves whatever the automatic flags say, and leaves those flags as
    // they are.
    plot()->updateAxis(true);
}

} // namespace plt
} // namespace orv
