#pragma once

#include "OrvVisualization/OverlayItem.h"

#include "OrvCore/PimplPointerHolder.h"

#include <cstddef>
#include <vector>

namespace orv {
class Color3f;
class Str;

namespace vis {
class Font;
}

namespace plt {

class AxisSettings;
class Curve;
class MarkerLine;
class OverlayPlotPrivate;

// An x/y curve plot shown in the overlay of a view: curves in cycling palette colours, axes scaled
// to nice steps (or fixed ranges), grid lines, tick labels, axis titles with the data range, a plot
// title, a curve legend, a vertical marker line, a background and a border. Elements that do not
// fit the plot's size are left out. No setter redraws: the caller asks the view to redraw.
class OverlayPlot : public vis::OverlayItem
{
public:
    enum LegendPosition : int
    {
        // Right of the plot area, top-aligned with it.
        RIGHT = 0,
        // Below the plot area, centred.
        BELOW = 1
    };

    // A null font fails "font" ("A valid font must be specified"); such a plot keeps its settings
    // and curves but draws nothing.
    explicit OverlayPlot(vis::Font* font);
    ~OverlayPlot() override;

    // Default 350 x 250 pixels; the view's overlay gives the plot exactly this size.
    unsigned int width() const override;
    unsigned int height() const override;
    void setSize(unsigned int width, unsigned int height) override;
    // Default 18.
    int priority() const override;
    void setPriority(int priority) override;
    zrf::OverlayItem* internal_zrfOverlayItem() override;

    // Copies both lists and adds a curve (an empty title becomes "Curve") in the next palette
    // colour; the axes follow. Null, after a failed assertion and an error on "orv.comp.Plot2d",
    // before Plot2dComponent::initialize. The pointer stays valid until the curve list changes.
    Curve* addCurve(const Str& title, const std::vector<double>& xValues, const std::vector<double>& yValues);
    size_t curveCount() const;
    // An index out of range fails "curveIndex < curveCount()" and then throws std::out_of_range.
    Curve* curve(size_t index);
    const Curve* curve(size_t index) const;
    // Later curves move up one place. An index out of range fails "curveIndex < curveCount()" and
    // removes nothing.
    void removeCurve(size_t index);
    void removeAllCurves();

    // Default "Plot"; an empty title is not drawn.
    Str title() const;
    void setTitle(const Str& title);
    // Default off, on the right.
    bool drawCurveLegend() const;
    void setDrawCurveLegend(bool draw);
    LegendPosition curveLegendPosition() const;
    // A value other than RIGHT or BELOW is ignored.
    void setCurveLegendPosition(LegendPosition position);

    // Colours fail "color.isValid()" when a component lies outside 0 to 1, and are stored anyway.
    // Background default (0.2, 0.2, 1.0); the setter keeps the opacity.
    Color3f backgroundColor() const;
    void setBackgroundColor(const Color3f& color);
    // Default 1.0; not validated.
    float backgroundOpacity() const;
    void setBackgroundOpacity(float opacity);
    bool drawBackground() const;
    void setDrawBackground(bool draw);
    // Colour of the border and of the legend frame, default (0.6, 0.6, 1.0).
    Color3f borderColor() const;
    void setBorderColor(const Color3f& color);
    // Default 3 pixels.
    float borderWidth() const;
    void setBorderWidth(float width);
    bool drawBorder() const;
    void setDrawBorder(bool draw);
    // Colour of every text of the plot, default white.
    Color3f textColor() const;
    void setTextColor(const Color3f& color);
    // A null font fails "font" and keeps the current one.
    void setFont(vis::Font* font);

    AxisSettings* axisSettings();
    const AxisSettings* axisSettings() const;
    MarkerLine* markerLine();
    const MarkerLine* markerLine() const;

    // The union of the curves' value ranges; the largest double and its negative without curves.
    double xValuesMinimum() const;
    double xValuesMaximum() const;
    double yValuesMinimum() const;
    double yValuesMaximum() const;

private:
    internal::PimplPointerHolder<OverlayPlotPrivate> m_pimpl;
};

} // namespace plt
} // namespace orv
