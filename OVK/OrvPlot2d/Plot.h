#pragma once

#include "OrvPlot2d/Curve.h"
#include "OrvPlot2d/DoubleMinMax.h"
#include "OrvPlot2d/PlotAxis.h"
#include "OrvPlot2d/PlotCurveLegend.h"
#include "OrvPlot2d/PlotShownText.h"

#include "LibCore/zrfArray.h"
#include "LibCore/zrfColor3f.h"
#include "LibCore/zrfColor3ub.h"
#include "LibCore/zrfColor4f.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfString.h"
#include "LibCore/zrfVector2.h"
#include "LibRender/zrfOverlayItem.h"

#include <cstdint>
#include <vector>

namespace zrf {
class Camera;
class Font;
class OpenGLContext;
} // namespace zrf

namespace orv {
class Str;

namespace plt {

// The framework overlay item behind an overlay plot: keeps the curves and settings, computes the
// axes from the curves, lays itself out on every draw (each element only when it fits) and draws
// background, border, grid lines, axes, curves, tick labels, titles, legend and marker line, with
// shader programs or the fixed-function pipeline. A plot made without a font keeps its settings and
// curves but measures and draws nothing.
class Plot : public zrf::OverlayItem
{
public:
    // The vertical marker line.
    struct MarkerLineSettings
    {
        double value;
        bool draw;
        zrf::Color3f color;
    };

    // Takes a reference to the font (null is kept as null).
    explicit Plot(zrf::Font* font);
    ~Plot() override;

    // The size field; the framework can neither grow nor shrink the plot.
    zrf::Vector2<unsigned int> sizeHint() override;
    zrf::Vector2<unsigned int> maximumSize() override;
    zrf::Vector2<unsigned int> minimumSize() override;
    // Lays out and draws with shader programs; the corner is not used.
    void render(zrf::OpenGLContext* oglContext, const zrf::Vector2<int>& position, const zrf::Vector2<unsigned int>& size,
                LayoutCorner corner) override;
    // The same with the fixed-function pipeline.
    void renderSoftware(zrf::OpenGLContext* oglContext, const zrf::Vector2<int>& position, const zrf::Vector2<unsigned int>& size,
                        LayoutCorner corner) override;

    void setSize(const zrf::Vector2<unsigned int>& size);
    void setFont(zrf::Font* font);
    zrf::Font* font() { return m_font.p(); }

    const zrf::String& title() const { return m_title; }
    void setTitle(const zrf::String& title)
    {
        m_title = title;
        m_shownTitle.reset();
    }

    const zrf::Color3f& axisColor() const { return m_axisColor; }
    void setAxisColor(const zrf::Color3f& color) { m_axisColor = color; }
    const zrf::Color3f& axisTextColor() const { return m_axisTextColor; }
    void setAxisTextColor(const zrf::Color3f& color) { m_axisTextColor = color; }
    const zrf::Color3f& gridLinesColor() const { return m_gridLinesColor; }
    void setGridLinesColor(const zrf::Color3f& color) { m_gridLinesColor = color; }
    const zrf::Color3f& borderColor() const { return m_borderColor; }
    void setBorderColor(const zrf::Color3f& color) { m_borderColor = color; }
    const zrf::Color4f& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const zrf::Color4f& color) { m_backgroundColor = color; }

    float borderWidth() const { return m_borderWidth; }
    void setBorderWidth(float width) { m_borderWidth = width; }
    float curveWidth() const { return m_curveWidth; }
    void setCurveWidth(float width) { m_curveWidth = width; }

    bool drawBackground() const { return m_drawBackground; }
    void setDrawBackground(bool draw) { m_drawBackground = draw; }
    bool drawBorder() const { return m_drawBorder; }
    void setDrawBorder(bool draw) { m_drawBorder = draw; }

    bool drawCurveLegend() const { return m_drawCurveLegend; }
    void setDrawCurveLegend(bool draw) { m_drawCurveLegend = draw; }
    PlotCurveLegend::LegendPosition curveLegendPosition() const { return m_legendPosition; }
    void setCurveLegendPostion(PlotCurveLegend::LegendPosition position) { m_legendPosition = position; }

    bool showMinMaxOnAxes() const { return m_showMinMaxOnAxes; }
    void setShowMinMaxOnAxes(bool show) { m_showMinMaxOnAxes = show; }
    // The getter reads the x axis; the setter sets both axes.
    bool drawGridLines() const;
    void setDrawGridLines(bool draw);

    PlotAxis& xAxis() { return m_xAxis; }
    const PlotAxis& xAxis() const { return m_xAxis; }
    PlotAxis& yAxis() { return m_yAxis; }
    const PlotAxis& yAxis() const { return m_yAxis; }
    MarkerLineSettings& markerLines() { return m_markerLine; }
    const MarkerLineSettings& markerLines() const { return m_markerLine; }

    // The union of the curves' ranges; the empty range without curves.
    double xValuesMinimum() const { return m_xValuesRange.min(); }
    double xValuesMaximum() const { return m_xValuesRange.max(); }
    double yValuesMinimum() const { return m_yValuesRange.min(); }
    double yValuesMaximum() const { return m_yValuesRange.max(); }

    // Adds a curve (an empty title becomes "Curve") in the next palette colour and recomputes the
    // axes; the pointer stays valid until the curve list changes.
    Curve* addCurve(const Str& title, const std::vector<double>& xValues, const std::vector<double>& yValues);
    size_t curveCount() const { return m_curves.size(); }
    // An index out of range fails "curveIndex < curveCount()" and then throws std::out_of_range.
    Curve* curve(size_t curveIndex);
    const Curve* curve(size_t curveIndex) const;
    // An index out of range fails "curveIndex < curveCount()" and removes nothing.
    void removeCurve(size_t curveIndex);
    void removeAllCurves();
    // Recomputes both axes; mergeCurves widens them by the curves' ranges.
    void updateAxis(bool mergeCurves);

    // Layout. Per axis, the largest width and the largest height of its label texts.
    void findMaxPlotAxisLabelsExtents(zrf::Vector2<unsigned int>* xLabelsExtent, zrf::Vector2<unsigned int>* yLabelsExtent);
    zrf::Vector2<unsigned int> findMaxCurveLegendExtentRight();
    // Also stores the legend's rows and columns.
    zrf::Vector2<unsigned int> findMaxCurveLegendExtentBelow(unsigned int availableWidth);
    void resizePlot(const zrf::Vector2<unsigned int>& size, const zrf::Vector2<int>& position);
    void updateViewportsAndDrawableItems();

    // Layout results, for tests and the drawing steps. The plot area is in window coordinates.
    bool isPlotAreaValid() const { return m_plotAreaValid; }
    bool showAxisLabels() const { return m_showAxisLabels; }
    bool showAxisTitles() const { return m_showAxisTitles; }
    bool showPlotTitle() const { return m_showPlotTitle; }
    bool showLegend() const { return m_showLegend; }
    zrf::Vector2<int> plotAreaPosition() const { return m_areaPosition; }
    zrf::Vector2<unsigned int> plotAreaSize() const { return m_areaSize; }
    unsigned int legendWidth() const { return m_legendWidth; }
    unsigned int legendHeight() const { return m_legendHeight; }
    float legendScale() const { return m_legendScale; }
    uint64_t legendRows() const { return m_legendRows; }
    uint64_t legendColumns() const { return m_legendColumns; }
    // The pixel mapping of a data point to local coordinates of the overlay rectangle.
    float pixelX(double value) const;
    float pixelY(double value) const;

    // The drawing steps, each with the rectangle its camera uses.
    void renderBackgroundAndBorder(zrf::OpenGLContext* oglContext, const zrf::Vector2<int>& position, const zrf::Vector2<unsigned int>& size, bool software);
    void renderGridlines(zrf::OpenGLContext* oglContext, const zrf::Vector2<int>& position, const zrf::Vector2<unsigned int>& size, bool software);
    void renderAxis(zrf::OpenGLContext* oglContext, const zrf::Vector2<int>& position, const zrf::Vector2<unsigned int>& size, bool software);
    void renderCurves(zrf::OpenGLContext* oglContext, const zrf::Vector2<int>& position, const zrf::Vector2<unsigned int>& size, bool software);
    void renderMarkerLines(zrf::OpenGLContext* oglContext, const zrf::Vector2<int>& position, const zrf::Vector2<unsigned int>& size, bool software);
    void renderAxisLabels(zrf::OpenGLContext* oglContext, const zrf::Vector2<int>& position, const zrf::Vector2<unsigned int>& size, bool software);
    void renderAxisTitles(zrf::OpenGLContext* oglContext, const zrf::Vector2<int>& position, const zrf::Vector2<unsigned int>& size, bool software);
    void renderPlotTitle(zrf::OpenGLContext* oglContext, const zrf::Vector2<int>& position, const zrf::Vector2<unsigned int>& size, bool software);
    void renderCurveLegend(zrf::OpenGLContext* oglContext, const zrf::Vector2<int>& position, const zrf::Vector2<unsigned int>& size, bool software);

    // The texts of the axis titles as drawn, and of the tick labels that are drawn (in tick order).
    zrf::String xAxisTitleText() const;
    zrf::String yAxisTitleText() const;
    std::vector<zrf::String> drawnXAxisLabels() const;
    std::vector<zrf::String> drawnYAxisLabels() const;

private:
    void renderPlot(zrf::OpenGLContext* oglContext, const zrf::Vector2<int>& position, const zrf::Vector2<unsigned int>& size, bool software);
    zrf::String axisTitleText(const PlotAxis& axis, const DoubleMinMax& valuesRange) const;
    // Whether the x (y) label of a tick is left out where the axes cross.
    std::vector<bool> drawnLabelMask(const PlotAxis& axis, const PlotAxis& otherAxis, bool xLabels) const;
    unsigned int textHeightOfDummy();
    unsigned int maxCurveTitleWidth();
    // The size the plot's texts are shown for: the overlay rectangle once the plot has been given one, else the
    // size it asks for (a plot measured before its first layout).
    zrf::Vector2<unsigned int> textViewportSize() const;

    zrf::Vector2<unsigned int> m_size;
    zrf::ref<zrf::Font> m_font;
    zrf::String m_title;
    PlotShownText m_shownTitle; // m_title as the plot's size shows it
    bool m_drawTitle;
    bool m_showMinMaxOnAxes;
    PlotAxis m_xAxis;
    PlotAxis m_yAxis;
    DoubleMinMax m_xValuesRange;
    DoubleMinMax m_yValuesRange;
    MarkerLineSettings m_markerLine;
    unsigned int m_legendWidth;
    unsigned int m_legendHeight;
    float m_legendScale;
    PlotCurveLegend::LegendPosition m_legendPosition;
    uint64_t m_legendRows;
    uint64_t m_legendColumns;
    bool m_drawCurveLegend;

    // Overlay rectangle and its mapping from window to local coordinates.
    zrf::Vector2<int> m_overlayPosition;
    zrf::Vector2<unsigned int> m_overlaySize;
    float m_overlayScaleX;
    float m_overlayScaleY;
    // Plot area, in window coordinates.
    zrf::Vector2<int> m_areaPosition;
    zrf::Vector2<unsigned int> m_areaSize;
    // Data mapping: the axis ranges and the data units per pixel.
    float m_dataMinX;
    float m_dataMaxX;
    float m_dataMinY;
    float m_dataMaxY;
    float m_dataPerPixelX;
    float m_dataPerPixelY;
    // The plot area's left and bottom edges in local coordinates.
    float m_areaLeft;
    float m_areaBottom;

    std::vector<Curve> m_curves;
    zrf::ref<zrf::Array<zrf::Color3ub>> m_palette;
    size_t m_nextPaletteIndex;
    zrf::Color4f m_backgroundColor;
    zrf::Color3f m_borderColor;
    zrf::Color3f m_axisColor;
    zrf::Color3f m_axisTextColor;
    zrf::Color3f m_gridLinesColor;
    float m_borderWidth;
    float m_curveWidth;
    float m_axisLineWidth;
    float m_gridLineWidth;
    unsigned int m_tickLength;
    bool m_drawBorder;
    bool m_drawBackground;
    bool m_plotAreaValid;
    bool m_showAxisLabels;
    bool m_showAxisTitles;
    bool m_showPlotTitle;
    bool m_showLegend;
    bool m_layoutNeeded;

    // The curves' vertices and indices of the last frame, kept so that their room is allocated once.
    std::vector<float> m_curveVertices;
    std::vector<uint32_t> m_curveIndices;
    std::vector<size_t> m_curveIndexCounts;
};

} // namespace plt
} // namespace orv
