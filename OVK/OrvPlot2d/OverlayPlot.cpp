/*
 * Wraps a Plot item as a public overlay item. The constructor creates the item, the private part
 * holds it, and most methods forward to it, converting strings, colours and enum values on the
 * way. Axis settings and the marker line come from the private part, while
 * internal_zrfOverlayItem() exposes the same Plot. Background colour and opacity share one
 * four-component colour in the item, so changing either has to preserve the other. Adding curves
 * requires an initialized Plot2d component.
 */
#include "OrvPlot2d/OverlayPlot.h"

#include "OrvPlot2d/OverlayPlot_p.h"
#include "OrvPlot2d/Plot2dComponent.h"

#include "OrvVisualization/Font.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/Convert.h"
#include "OrvCore/Str.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibRender/zrfFont.h"

namespace orv {
namespace plt {

namespace {
const char* const OVERLAY_PLOT_INVALID_COLOR = "Invalid color specified. All components must be in the 0.0 to 1.0 range.";
const char* const OVERLAY_PLOT_NOT_INITIALIZED = "Plot2d component has not been properly initialized.";
} // namespace

OverlayPlot::OverlayPlot(vis::Font* font) : m_pimpl(new OverlayPlotPrivate)
{
    ZRF_ASSERT_MSG(font, "A valid font must be specified");
    // The null test is still needed because execution may continue after a failed assertion; the
    // plot is then created with a null font.
    m_pimpl->m_plot = new Plot(font ? font->internal_zrfFont() : nullptr);
}

OverlayPlot::~OverlayPlot() = default;

unsigned int OverlayPlot::width() const
{
    return m_pimpl->m_plot->sizeHint().x();
}

unsigned int OverlayPlot::height() const
{
    return m_pimpl->m_plot->sizeHint().y();
}

void OverlayPlot::setSize(unsigned int width, unsigned int height)
{
    m_pimpl->m_plot->setSize(zrf::Vector2<unsigned int>(width, height));
}

int OverlayPlot::priority() const
{
    return m_pimpl->m_plot->priority();
}

void OverlayPlot::setPriority(int priority)
{
    m_pimpl->m_plot->setPriority(priority);
}

zrf::OverlayItem* OverlayPlot::internal_zrfOverlayItem()
{
    // Gives out a plain pointer; the private part keeps its own hold on the item.
    return m_pimpl->m_plot.p();
}

Curve* OverlayPlot::addCurve(const Str& title, const std::vector<double>& xValues, const std::vector<double>& yValues)
{
    // Tested before the plot is touched, so a refused call leaves the curves as they were. Callers
    // have to expect a null result.
    if (!Plot2dComponent::isInitialized())
    {
        ZRF_FAIL_MSG(OVERLAY_PLOT_NOT_INITIALIZED);
        // Reported to the component's logger as well as through the assertion.
        ZRF_LOG_ERROR(zrf::LogManager::instance()->logger("orv.comp.Plot2d"), OVERLAY_PLOT_NOT_INITIALIZED);
        return nullptr;
    }
    return m_pimpl->m_plot->addCurve(title, xValues, yValues);
}

size_t OverlayPlot::curveCount() const
{
    return m_pimpl->m_plot->curveCount();
}

Curve* OverlayPlot::curve(size_t index)
{
    return m_pimpl->m_plot->curve(index);
}

const Curve* OverlayPlot::curve(size_t index) const
{
    // The cast selects the const overload of Plot::curve(), since p() is not relied on to give a
    // const pointer in a const method.
    return static_cast<const Plot*>(m_pimpl->m_plot.p())->curve(index);
}

void OverlayPlot::removeCurve(size_t index)
{
    m_pimpl->m_plot->removeCurve(index);
}

void OverlayPlot::removeAllCurves()
{
    m_pimpl->m_plot->removeAllCurves();
}

Str OverlayPlot::title() const
{
    return Convert::toStr(m_pimpl->m_plot->title());
}

void OverlayPlot::setTitle(const Str& title)
{
    m_pimpl->m_plot->setTitle(Convert::toZrfString(title));
}

bool OverlayPlot::drawCurveLegend() const
{
    return m_pimpl->m_plot->drawCurveLegend();
}

void OverlayPlot::setDrawCurveLegend(bool draw)
{
    m_pimpl->m_plot->setDrawCurveLegend(draw);
}

OverlayPlot::LegendPosition OverlayPlot::curveLegendPosition() const
{
    // Whatever is not BELOW reads as RIGHT.
    return m_pimpl->m_plot->curveLegendPosition() == PlotCurveLegend::BELOW ? BELOW : RIGHT;
}

void OverlayPlot::setCurveLegendPosition(LegendPosition position)
{
    // A position other than these two leaves the legend where it is.
    if (position == RIGHT)
        m_pimpl->m_plot->setCurveLegendPostion(PlotCurveLegend::RIGHT);
    else if (position == BELOW)
        m_pimpl->m_plot->setCurveLegendPostion(PlotCurveLegend::BELOW);
}

Color3f OverlayPlot::backgroundColor() const
{
    const zrf::Color4f& color = m_pimpl->m_plot->backgroundColor();
    // The fourth component is dropped here; backgroundOpacity() returns it.
    return Convert::toColor3f(zrf::Color3f(color.r(), color.g(), color.b()));
}

void OverlayPlot::setBackgroundColor(const Color3f& color)
{
    ZRF_ASSERT_MSG(color.isValid(), OVERLAY_PLOT_INVALID_COLOR);
    // Read before the colour is replaced, or the opacity would be lost: setting (1, 0, 0) on a
    // background of opacity 0.5 stores (1, 0, 0, 0.5).
    const float opacity = m_pimpl->m_plot->backgroundColor().a();
    m_pimpl->m_plot->setBackgroundColor(zrf::Color4f(color.r(), color.g(), color.b(), opacity));
}

float OverlayPlot::backgroundOpacity() const
{
    return m_pimpl->m_plot->backgroundColor().a();
}

void OverlayPlot::setBackgroundOpacity(float opacity)
{
    // Works on a copy and writes it back through the setter, so red, green and blue stay
    // unchanged. The opacity is not checked against a range.
    zrf::Color4f color = m_pimpl->m_plot->backgroundColor();
    color.a() = opacity;
    m_pimpl->m_plot->setBackgroundColor(color);
}

bool OverlayPlot::drawBackground() const
{
    return m_pimpl->m_plot->drawBackground();
}

void OverlayPlot::setDrawBackground(bool draw)
{
    m_pimpl->m_plot->setDrawBackground(draw);
}

Color3f OverlayPlot::borderColor() const
{
    return Convert::toColor3f(m_pimpl->m_plot->borderColor());
}

void OverlayPlot::setBorderColor(const Color3f& color)
{
    ZRF_ASSERT_MSG(color.isValid(), OVERLAY_PLOT_INVALID_COLOR);
    m_pimpl->m_plot->setBorderColor(Convert::toZrfColor3f(color));
}

float OverlayPlot::borderWidth() const
{
    return m_pimpl->m_plot->borderWidth();
}

void OverlayPlot::setBorderWidth(float width)
{
    // Passed on without a check, unlike the border colour.
    m_pimpl->m_plot->setBorderWidth(width);
}

bool OverlayPlot::drawBorder() const
{
    return m_pimpl->m_plot->drawBorder();
}

void OverlayPlot::setDrawBorder(bool draw)
{
    m_pimpl->m_plot->setDrawBorder(draw);
}

Color3f OverlayPlot::textColor() const
{
    // The public text colour is the plot's axis text colour; the setter writes the same one.
    return Convert::toColor3f(m_pimpl->m_plot->axisTextColor());
}

void OverlayPlot::setTextColor(const Color3f& color)
{
    ZRF_ASSERT_MSG(color.isValid(), OVERLAY_PLOT_INVALID_COLOR);
    m_pimpl->m_plot->setAxisTextColor(Convert::toZrfColor3f(color));
}

void OverlayPlot::setFont(vis::Font* font)
{
    // A null font would leave the plot unable to draw: the current font stays.
    ZRF_ASSERT_RETURN(font);
    // Reached only with a font, whereas the constructor can go on without one.
    m_pimpl->m_plot->setFont(font->internal_zrfFont());
}

AxisSettings* OverlayPlot::axisSettings()
{
    // The settings belong to the overlay plot, so the caller must not delete them or use them
    // after the plot is gone.
    return m_pimpl->axisSettings();
}

const AxisSettings* OverlayPlot::axisSettings() const
{
    // The cast makes the const overload of the private part's accessor be chosen, matching the
    // const result.
    return static_cast<const OverlayPlotPrivate*>(m_pimpl.get())->axisSettings();
}

MarkerLine* OverlayPlot::markerLine()
{
    // Owned by the overlay plot in the same way as the axis settings.
    return m_pimpl->markerLine();
}

const MarkerLine* OverlayPlot::markerLine() const
{
    return static_cast<const OverlayPlotPrivate*>(m_pimpl.get())->markerLine();
}

double OverlayPlot::xValuesMinimum() const
{
    // These four getters ask the plot for the extent of the values. The ranges shown on the axes
    // are read through axisSettings() and can differ, for instance after setXAxisRange().
    return m_pimpl->m_plot->xValuesMinimum();
}

double OverlayPlot::xValuesMaximum() const
{
    return m_pimpl->m_plot->xValuesMaximum();
}

double OverlayPlot::yValuesMinimum() const
{
    return m_pimpl->m_plot->yValuesMinimum();
}

double OverlayPlot::yValuesMaximum() const
{
    return m_pimpl->m_plot->yValuesMaximum();
}

} // namespace plt
} // namespace orv
