/*
 * Passes the marker line's position, visibility and colour through to the markerLines() data of
 * the owning overlay plot's Plot item. Nothing is stored here, and the setters assign the fields
 * directly, without any check.
 */
#include "OrvPlot2d/MarkerLine.h"

#include "OrvPlot2d/OverlayPlot_p.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/Convert.h"

namespace orv {
namespace plt {

MarkerLine::MarkerLine() : m_pimpl(new MarkerLinePrivate)
{
}

MarkerLine::~MarkerLine() = default;

Plot* MarkerLine::plot() const
{
    // The accessors use this pointer unchecked, so it must not be null.
    return OverlayPlotPrivate::plotOf(m_pimpl->m_overlayPlotPrivate);
}

double MarkerLine::value() const
{
    return plot()->markerLines().value;
}

void MarkerLine::setValue(double value)
{
    plot()->markerLines().value = value;
}

bool MarkerLine::drawLine() const
{
    return plot()->markerLines().draw;
}

void MarkerLine::setDrawLine(bool draw)
{
    plot()->markerLines().draw = draw;
}

Color3f MarkerLine::color() const
{
    return Convert::toColor3f(plot()->markerLines().color);
}

void MarkerLine::setColor(const Color3f& color)
{
    plot()->markerLines().color = Convert::toZrfColor3f(color);
}

} // namespace plt
} // namespace orv
