/*
 * Lays out and draws an x/y curve plot with OpenGL, either through shaders or through the
 * fixed-function calls. Changes to the curve list go through updateAxis, which rebuilds the ranges
 * and marks the layout as stale. A render call stores the overlay's size and position, recomputes
 * the layout and then draws from back to front. The layout decides which elements fit and fills
 * the area, data range and data-per-pixel members that pixelX, pixelY and the drawing steps read,
 * so it has to run before them. Curves are drawn in data coordinates over the plot area, the other
 * elements in pixels counted from the overlay's lower left corner.
 */
#include "OrvPlot2d/Plot.h"

#include "OrvPlot2d/Curve_p.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/Convert.h"
#include "OrvCore/Str.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfMatrix4.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfFont.h"
#include "LibRender/zrfMatrixState.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibRender/zrfOpenGLFixedFunctions.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfOpenGLResourceManager.h"
#include "LibRender/zrfRenderStateBlending.h"
#include "LibRender/zrfRenderStateDepth.h"
#include "LibRender/zrfRenderStateLine.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfTextDrawer.h"
#include "LibRender/zrfTextDrawingUtils.h"
#include "LibRender/zrfUniformFloat.h"
#include "LibRender/zrfViewport.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orv {
namespace plt {

namespace {

// A curve's title as a plot of the size shows it, cut once per title and size and shared by the frames.
const zrf::String& plotCurveShownTitle(const Curve& curve, const zrf::Vec2ui& plotSize)
{
    const Str& title = curve.internal_title();
    return curve.internal_private()->m_shownTitle.shown(title.c_str(), title.size(), plotSize);
}

const unsigned int kPlotGlLines = 0x0001;              // GL_LINES
const unsigned int kPlotGlLineLoop = 0x0002;           // GL_LINE_LOOP
const unsigned int kPlotGlLineStrip = 0x0003;          // GL_LINE_STRIP
const unsigned int kPlotGlTriangleFan = 0x0006;        // GL_TRIANGLE_FAN
const unsigned int kPlotGlLineStipple = 0x0B24;        // GL_LINE_STIPPLE
const unsigned int kPlotGlUnsignedShort = 0x1403;      // GL_UNSIGNED_SHORT
const unsigned int kPlotGlUnsignedInt = 0x1405;        // GL_UNSIGNED_INT
const unsigned int kPlotGlFloat = 0x1406;              // GL_FLOAT
const unsigned int kPlotGlArrayBuffer = 0x8892;        // GL_ARRAY_BUFFER
const unsigned int kPlotGlElementArrayBuffer = 0x8893; // GL_ELEMENT_ARRAY_BUFFER

// Marks a y value as having no data; renderCurves compares with it exactly and drops the segments
// that touch it. The marker line also starts with it, which lies beyond any ordinary axis range.
const double PLOT_UNDEFINED_VALUE = std::numeric_limits<double>::max();

// A double as float; finite values beyond the float range become the infinity of their sign, as
// the float type rounds them.
inline float plotToFloat(double value)
{
    // The range is tested first because C++ leaves the conversion of a finite double beyond the
    // float range undefined. For example, 1e39 becomes infinity and -1e39 its negative. NaN fails
    // both comparisons and stays NaN.
    const double limit = static_cast<double>(std::numeric_limits<float>::max());
    if (value > limit) return std::numeric_limits<float>::infinity();
    if (value < -limit) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// A pixel coordinate as a whole number; values that are not finite (a degenerate mapping) give 0.
inline int64_t plotToWholePixel(float value)
{
    if (!std::isfinite(value)) return 0;
    // Limits the value before the cast, since converting a float that does not fit the integer
    // type is undefined. Truncation goes towards zero: 12.9 gives 12 and -12.9 gives -12.
    const float limit = 1e9f;
    return static_cast<int64_t>(std::trunc(std::max(-limit, std::min(limit, value))));
}

// Three floats per vertex with z at 0; setVertices and drawArrays of PlotLineFrame rely on this
// tight layout.
inline void plotAppendVertex(std::vector<float>* vertices, float x, float y)
{
    vertices->push_back(x);
    vertices->push_back(y);
    vertices->push_back(0.0f);
}

// The common frame of the line-drawing steps: depth test and writes off, the camera's viewport,
// then the unlit colour program over a client-side vertex array (shader path) or colour material
// without lighting and the camera's matrices (fixed-function path).
class PlotLineFrame
{
public:
    PlotLineFrame(zrf::OpenGLContext* oglContext, zrf::Camera* camera, bool software)
        : m_context(oglContext), m_glf(oglContext->functions()), m_glff(m_glf->fixedFunctions()), m_software(software), m_program(nullptr)
    {
        // With the depth test off, what is drawn later covers what is drawn earlier, so the order
        // of the steps in renderPlot decides what is on top.
        zrf::RenderStateDepth(false, zrf::RenderStateDepth::LESS, false).applyOpenGL(oglContext);
        // The viewport must not be cleared here: several frames are made for one plot, and a clear
        // would wipe what the earlier ones have drawn.
        camera->viewport()->applyOpenGL(oglContext, zrf::Viewport::DO_NOT_CLEAR);
        if (software)
        {
            zrf::text_drawing::beginUnlitFixedFunction(oglContext);
            camera->applyOpenGL(oglContext);
        }
        else
        {
            // Vertices and indices come from client memory. With a buffer still bound, OpenGL
            // would read the pointers passed to glVertexAttribPointer and glDrawElements as
            // offsets into that buffer.
            m_glf->glBindBuffer(kPlotGlArrayBuffer, 0);
            m_glf->glBindBuffer(kPlotGlElementArrayBuffer, 0);
            m_glf->glEnableVertexAttribArray(0);
            zrf::OpenGLResourceManager* resources = oglContext->group() ? oglContext->group()->resourceManager() : nullptr;
            zrf::ShaderProgram* program = resources ? resources->getLinkedUnlitColorShaderProgram(oglContext) : nullptr;
            if (program && program->useProgram(oglContext))
            {
                m_program = program;
                m_program->clearUniformApplyTracking();
                m_program->applyFixedUniforms(oglContext, zrf::MatrixState(*camera));
            }
        }
    }

    zrf::OpenGLFunctions* functions() { return m_glf; }
    zrf::OpenGLFixedFunctions* fixedFunctions() { return m_glff; }

    // Keeps the pointer without copying, so the array must outlive the draw calls that use it. It
    // may be called again within a frame to move the start, as the legend does for its line
    // samples.
    void setVertices(const float* vertices)
    {
        m_vertices = vertices;
        if (!m_software) m_glf->glVertexAttribPointer(0, 3, kPlotGlFloat, false, 0, vertices);
    }

    void setColor(const zrf::Color4f& color)
    {
        if (m_software)
            m_glff->glColor4fv(color.ptr());
        else if (m_program)
            m_program->applyUniform(m_context, zrf::UniformFloat("u_color", color));
    }

    void setColor(const zrf::Color3f& color) { setColor(zrf::Color4f(color, 1.0f)); }

    void setLineWidth(float width)
    {
        if (m_software)
            m_glf->glLineWidth(width);
        else
            zrf::RenderStateLine(width).applyOpenGL(m_context);
    }

    // Vertices first .. first + count - 1 of the current array.
    void drawArrays(unsigned int mode, size_t first, size_t count)
    {
        // The fixed-function path sends the vertices one by one from the stored pointer, three
        // floats apart. It knows no index arrays, so callers must lay out their vertices in
        // drawing order.
        if (m_software)
        {
            m_glff->glBegin(mode);
            for (size_t i = first; i < first + count; ++i) m_glff->glVertex3fv(m_vertices + 3 * i);
            m_glff->glEnd();
        }
        else
        {
            m_glf->glDrawArrays(mode, static_cast<int>(first), static_cast<int>(count));
        }
    }

private:
    zrf::OpenGLContext* m_context;
    zrf::OpenGLFunctions* m_glf;
    // May be null in a context without the fixed-function calls. The software path alone
    // dereferences it, and the render methods assert it for that path before they build a frame.
    zrf::OpenGLFixedFunctions* m_glff;
    bool m_software;
    // Stays null on the software path, and also when no linked program could be obtained or
    // activated; setColor on the shader path then sets nothing.
    zrf::ShaderProgram* m_program;
    const float* m_vertices = nullptr;
};

} // namespace

Plot::Plot(zrf::Font* font)
    : m_size(350, 250),
      m_font(font),
      m_title("Plot"),
      m_drawTitle(true),
      m_showMinMaxOnAxes(true),
      m_markerLine{PLOT_UNDEFINED_VALUE, false, zrf::Color3f(1.0f, 0.0f, 0.0f)},
      m_legendWidth(0),
      m_legendHeight(0),
      m_legendScale(0.0f),
      m_legendPosition(PlotCurveLegend::RIGHT),
      m_legendRows(0),
      m_legendColumns(1),
      m_drawCurveLegend(false),
      m_overlayPosition(0, 0),
      m_overlaySize(0, 0),
      m_overlayScaleX(0.0f),
      m_overlayScaleY(0.0f),
      m_areaPosition(0, 0),
      m_areaSize(0, 0),
      m_dataMinX(0.0f),
      m_dataMaxX(0.0f),
      m_dataMinY(0.0f),
      m_dataMaxY(0.0f),
      m_dataPerPixelX(0.0f),
      m_dataPerPixelY(0.0f),
      m_areaLeft(0.0f),
      m_areaBottom(0.0f),
      m_palette(new zrf::Array<zrf::Color3ub>),
      m_nextPaletteIndex(0),
      m_backgroundColor(0.2f, 0.2f, 1.0f, 1.0f),
      m_borderColor(0.6f, 0.6f, 1.0f),
      m_axisColor(1.0f, 1.0f, 1.0f),
      m_axisTextColor(1.0f, 1.0f, 1.0f),
      m_gridLinesColor(192.0f / 255.0f, 192.0f / 255.0f, 192.0f / 255.0f),
      m_borderWidth(3.0f),
      m_curveWidth(1.0f),
      m_axisLineWidth(2.0f),
      m_gridLineWidth(1.0f),
      m_tickLength(5),
      m_drawBorder(true),
      m_drawBackground(true),
      m_plotAreaValid(false),
      m_showAxisLabels(false),
      m_showAxisTitles(false),
      m_showPlotTitle(false),
      m_showLegend(false),
      m_layoutNeeded(false)
{
    m_xAxis.setTitle("X Axis");
    m_yAxis.setTitle("Y Axis");

    // The order decides the colours of the curves as they are added: the first is red, the second
    // green, the third yellow. After the eighth the cycle starts again.
    m_palette->reserve(8);
    m_palette->add(zrf::Color3ub(255, 0, 0));
    m_palette->add(zrf::Color3ub(0, 255, 0));
    m_palette->add(zrf::Color3ub(255, 255, 0));
    m_palette->add(zrf::Color3ub(255, 140, 0));
    m_palette->add(zrf::Color3ub(0, 255, 255));
    m_palette->add(zrf::Color3ub(0, 100, 0));
    m_palette->add(zrf::Color3ub(255, 192, 203));
    m_palette->add(zrf::Color3ub(0, 0, 255));

    // Without curves the axes show [0, 1] from the start.
    updateAxis(true);
    setPriority(18);
}

Plot::~Plot() = default;

zrf::Vector2<unsigned int> Plot::sizeHint()
{
    return m_size;
}

// Equal to the hint, as is the minimum, so a layout that honours these limits has no freedom to
// stretch or shrink the plot.
zrf::Vector2<unsigned int> Plot::maximumSize()
{
    return sizeHint();
}

zrf::Vector2<unsigned int> Plot::minimumSize()
{
    return sizeHint();
}

// Does not touch the layout. The drawn size is the one passed to the render call, which resizePlot
// stores before the layout is computed.
void Plot::setSize(const zrf::Vector2<unsigned int>& size)
{
    m_size = size;
}

// No layout flag is needed here, because resizePlot marks the layout as stale on each render and
// the texts are then measured with the new font. Null makes renderPlot stop before it draws.
void Plot::setFont(zrf::Font* font)
{
    m_font = font;
}

// Reads the x axis alone, which speaks for both axes as long as the flags are set through
// setDrawGridLines.
bool Plot::drawGridLines() const
{
    return m_xAxis.drawGridLines();
}

void Plot::setDrawGridLines(bool draw)
{
    m_xAxis.setDrawGridLines(draw);
    m_yAxis.setDrawGridLines(draw);
}

// Title and colour are set on a local curve before it enters the list, then the axes are rescaled
// to include it. The returned pointer refers to the list's element, not to the local one.
Curve* Plot::addCurve(const Str& title, const std::vector<double>& xValues, const std::vector<double>& yValues)
{
    Curve curve(title.isEmpty() ? Str("Curve") : title, xValues, yValues);
    const zrf::Color3ub& paletteColor = (*m_palette)[m_nextPaletteIndex];
    // Palette bytes are scaled to the range 0 to 1; the fourth entry (255, 140, 0) becomes about
    // (1.0, 0.55, 0.0).
    curve.setColor(Color3f(paletteColor.r() / 255.0f, paletteColor.g() / 255.0f, paletteColor.b() / 255.0f));
    // The index moves on with each added curve and is not wound back by removals: after two curves
    // are added and removed again, the next one gets the third colour.
    ++m_nextPaletteIndex;
    if (m_nextPaletteIndex >= m_palette->size()) m_nextPaletteIndex = 0;
    m_curves.push_back(curve);
    updateAxis(true);
    return &m_curves.back();
}

Curve* Plot::curve(size_t curveIndex)
{
    ZRF_ASSERT(curveIndex < curveCount());
    return &m_curves.at(curveIndex);
}

const Curve* Plot::curve(size_t curveIndex) const
{
    ZRF_ASSERT(curveIndex < curveCount());
    return &m_curves.at(curveIndex);
}

void Plot::removeCurve(size_t curveIndex)
{
    ZRF_ASSERT_RETURN(curveIndex < curveCount());
    // Closes the gap by copying the later curves down one place. With curves A, B, C and index 0
    // the list becomes B, C, C, and pop_back then drops the duplicate. Removing the last curve
    // skips the loop.
    for (size_t i = curveIndex + 1; i < m_curves.size(); ++i) m_curves[i - 1] = m_curves[i];
    m_curves.pop_back();
    updateAxis(true);
}

void Plot::removeAllCurves()
{
    m_curves.clear();
    updateAxis(true);
}

// Rebuilds two sets of ranges from scratch, so that a removed curve no longer counts: the axes'
// ranges, from which the scaling is computed, and the value ranges that axisTitleText prints. With
// mergeCurves false the curves still feed the value ranges but leave the axes' ranges at their
// reset state.
void Plot::updateAxis(bool mergeCurves)
{
    m_xAxis.resetAutoScaledRange();
    m_yAxis.resetAutoScaledRange();
    m_xValuesRange.reset();
    m_yValuesRange.reset();
    for (const Curve& curve : m_curves)
    {
        if (mergeCurves)
        {
            m_xAxis.updateRange(curve.xValuesMinimum(), curve.xValuesMaximum());
            m_yAxis.updateRange(curve.yValuesMinimum(), curve.yValuesMaximum());
        }
        m_xValuesRange.update(curve.xValuesMinimum(), curve.xValuesMaximum());
        m_yValuesRange.update(curve.yValuesMinimum(), curve.yValuesMaximum());
    }
    m_xAxis.computeAutoScalingFromRange();
    m_yAxis.computeAutoScalingFromRange();
    // New ranges bring new tick labels, whose sizes set the margins, so the layout can't be kept.
    m_layoutNeeded = true;
}

// ---- Layout ---------------------------------------------------------------------------------------

void Plot::findMaxPlotAxisLabelsExtents(zrf::Vector2<unsigned int>* xLabelsExtent, zrf::Vector2<unsigned int>* yLabelsExtent)
{
    ZRF_ASSERT_RETURN(xLabelsExtent);
    ZRF_ASSERT_RETURN(yLabelsExtent);
    const auto labelsExtent = [this](const PlotAxis& axis) {
        zrf::Vector2<unsigned int> extent(0, 0);
        if (m_font.isNull()) return extent;
        // Tick count and label count may differ; the smaller one keeps the index within the label
        // list.
        const size_t count = static_cast<size_t>(std::min<uint64_t>(axis.tickCount(), axis.labels().size()));
        for (size_t i = 0; i < count; ++i)
        {
            const zrf::Vec2ui labelExtent = m_font->textExtent(axis.labels()[i]);
            // Width and height are maximised separately and may come from different labels: 40 x
            // 12 and 30 x 14 give 40 x 14.
            extent.x() = std::max(extent.x(), labelExtent.x());
            extent.y() = std::max(extent.y(), labelExtent.y());
        }
        return extent;
    };
    *xLabelsExtent = labelsExtent(m_xAxis);
    *yLabelsExtent = labelsExtent(m_yAxis);
}

// One fixed word gives the row height of the legend, so that its rows are evenly spaced whatever
// the curve titles contain. Without a font the height is 0.
unsigned int Plot::textHeightOfDummy()
{
    return m_font.notNull() ? m_font->textExtent("dummy").y() : 0;
}

unsigned int Plot::maxCurveTitleWidth()
{
    unsigned int width = 0;
    if (m_font.isNull()) return width;
    // Measures the title as it is cut for the plot's size, not the full one. renderCurveLegend
    // draws the same cut text, so the reserved column width matches it.
    for (const Curve& curve : m_curves) width = std::max(width, m_font->textExtent(plotCurveShownTitle(curve, textViewportSize())).x());
    return width;
}

// Before the first render the overlay size is still 0 x 0, and the configured size stands in for
// it. One component other than 0 is enough for the overlay size to be used.
zrf::Vector2<unsigned int> Plot::textViewportSize() const
{
    return m_overlaySize.x() != 0 || m_overlaySize.y() != 0 ? m_overlaySize : m_size;
}

// The 30 pixels are a margin of 4, a line sample of 20, a gap of 2 and another 4 at the end,
// matching the positions in renderCurveLegend. For example, three curves with a text height of 12
// and a widest title of 60 need 90 x 56 pixels. The sums run in 64 bits and are limited to the
// unsigned range only at the end.
zrf::Vector2<unsigned int> Plot::findMaxCurveLegendExtentRight()
{
    const int64_t th = textHeightOfDummy();
    const int64_t n = static_cast<int64_t>(m_curves.size());
    const int64_t width = 30 + static_cast<int64_t>(maxCurveTitleWidth());
    const int64_t height = n * (th + 4) + 8;
    return zrf::Vector2<unsigned int>(static_cast<unsigned int>(std::min<int64_t>(width, UINT32_MAX)),
                                      static_cast<unsigned int>(std::min<int64_t>(height, UINT32_MAX)));
}

// Besides returning the extent, this stores the row and column counts that renderCurveLegend later
// uses to place the entries, so it must have run for the current curves.
zrf::Vector2<unsigned int> Plot::findMaxCurveLegendExtentBelow(unsigned int availableWidth)
{
    const int64_t th = textHeightOfDummy();
    const uint64_t n = m_curves.size();
    const uint64_t item = static_cast<uint64_t>(maxCurveTitleWidth()) + 28;
    const uint64_t c = static_cast<uint64_t>(availableWidth * 0.9);
    // Whole entries that fit into 90 percent of the width, but at least one, which also keeps the
    // divisor below from being 0. With 270 pixels available and a widest title of 60, an entry
    // takes 88 and 243 / 88 gives 2 per row.
    const uint64_t perRow = c < item ? 1 : c / item;
    // Rounds up: five curves at 2 per row need (5 + 1) / 2 = 3 rows. The columns never exceed the
    // number of curves. With a text height of 12 the extent becomes 2 * 88 + 8 = 184 by 3 * 16 + 4
    // = 52.
    const uint64_t rows = (n + perRow - 1) / perRow;
    const uint64_t columns = std::min(n, perRow);
    m_legendRows = rows;
    m_legendColumns = columns;
    const int64_t width = static_cast<int64_t>(item * columns) + 8;
    const int64_t height = static_cast<int64_t>(rows) * (th + 4) - 4 + 8;
    return zrf::Vector2<unsigned int>(static_cast<unsigned int>(std::min<int64_t>(width, UINT32_MAX)),
                                      static_cast<unsigned int>(std::max<int64_t>(0, std::min<int64_t>(height, UINT32_MAX))));
}

void Plot::resizePlot(const zrf::Vector2<unsigned int>& size, const zrf::Vector2<int>& position)
{
    m_overlaySize = size;
    m_overlayPosition = position;
    // The factors only tell an empty dimension from a used one: with a size of 0 they make pixelX
    // or pixelY return 0.
    m_overlayScaleX = size.x() != 0 ? 1.0f : 0.0f;
    m_overlayScaleY = size.y() != 0 ? 1.0f : 0.0f;
    // Set even when size and position are unchanged. This way each render also picks up a changed
    // font, title or legend setting.
    m_layoutNeeded = true;
}

// Works out the margins around the plot area and which elements get drawn. The elements are tried
// in order of importance: axis labels, then axis titles if the labels fit, then the plot title if
// the axis titles fit. A shrinking plot therefore loses its title first and its labels last. The
// legend is placed afterwards with the margins found so far.
void Plot::updateViewportsAndDrawableItems()
{
    if (!m_layoutNeeded) return;

    m_plotAreaValid = false;
    m_showAxisLabels = false;
    m_showAxisTitles = false;
    m_showPlotTitle = false;
    m_showLegend = false;

    // Signed 64-bit arithmetic lets the differences below go negative instead of wrapping around
    // as unsigned sizes would.
    const int64_t W = m_overlaySize.x();
    const int64_t H = m_overlaySize.y();
    int64_t L = 15;
    int64_t B = 15;
    int64_t T = 15;
    // Starting margins in pixels. The limit of 104 below leaves at least 105 - 15 - 15 = 75 pixels
    // for the area in each direction.
    int64_t R = 15;

    // Without a font nothing can be measured: the plot then has no area and draws nothing.
    if (m_font.notNull() && W > 104 && H > 104)
    {
        m_plotAreaValid = true;
        zrf::Vector2<unsigned int> xExt;
        zrf::Vector2<unsigned int> yExt;
        findMaxPlotAxisLabelsExtents(&xExt, &yExt);
        // Labels must fit on both axes or are left out on both. Their margin is the label extent
        // plus 19, so at least 71 pixels remain for the area. For example, y labels 30 pixels wide
        // in a plot 350 wide pass the test with 135 <= 350 and give L = 49.
        if (static_cast<int64_t>(yExt.x()) + 105 <= W && static_cast<int64_t>(xExt.y()) + 105 <= H)
        {
            L = static_cast<int64_t>(yExt.x()) + 19;
            B = static_cast<int64_t>(xExt.y()) + 19;
            m_showAxisLabels = true;

            const int64_t xth = m_font->textExtent(m_xAxis.shownTitle(textViewportSize())).y();
            const int64_t yth = m_font->textExtent(m_yAxis.shownTitle(textViewportSize())).y();
            // The y title runs upwards, so its text height widens the left margin, while the x
            // title raises the bottom one. With L = 49 and a title height of 12 the test is 151 <=
            // 350, and L becomes 65.
            if (L + yth + 90 <= W && B + xth + 90 <= H)
            {
                L = L + yth + 4;
                B = B + xth + 4;
                m_showAxisTitles = true;
                if (m_drawTitle)
                {
                    const int64_t titleHeight = m_font->textExtent(m_shownTitle.shown(m_title.c_str(), m_title.size(), textViewportSize())).y();
                    // The plot title takes space from the height alone. With H = 250, B = 47 and a
                    // title height of 12 the top margin becomes 31, which leaves 250 - 31 - 47 =
                    // 172 pixels for the area.
                    if (B + titleHeight + 90 <= H)
                    {
                        T = titleHeight + 19;
                        m_showPlotTitle = true;
                    }
                }
            }
        }
    }

    if (m_drawCurveLegend && m_font.notNull())
    {
        if (m_legendPosition == PlotCurveLegend::RIGHT)
        {
            // Sets aside 75 pixels for the area and 15 for the margin. With W = 350 and L = 65
            // there are 195 pixels, enough for a legend 90 wide; R then becomes 105 and the area
            // 180 wide. A legend that does not fit is left out and the area keeps its full width.
            const int64_t available = W - 90 - L;
            const zrf::Vector2<unsigned int> legendSize = findMaxCurveLegendExtentRight();
            if (available > static_cast<int64_t>(legendSize.x()))
            {
                m_legendScale = 1.0f;
                m_legendWidth = legendSize.x();
                int64_t legendHeight = legendSize.y();
                const int64_t room = H - T - B;
                // A legend taller than the plot area is cut to 15 pixels less than the area's
                // height, and renderCurveLegend leaves out the entries that no longer fit. With
                // 172 pixels of room, eleven curves at a text height of 12 would need 184 and get
                // 157.
                if (room < legendHeight) legendHeight = std::max<int64_t>(0, room - 15);
                m_legendHeight = static_cast<unsigned int>(legendHeight);
                R = static_cast<int64_t>(m_legendWidth) + 15;
                m_showLegend = true;
            }
        }
        else
        {
            const int64_t available = std::max<int64_t>(0, W - 15 - L);
            const zrf::Vector2<unsigned int> legendSize = findMaxCurveLegendExtentBelow(static_cast<unsigned int>(std::min<int64_t>(available, UINT32_MAX)));
            // Shrinks the line samples and gaps when the legend is wider than the space: 270
            // available for 300 needed gives 0.9. A legend that fits is not enlarged.
            const double scale = legendSize.x() > 0 ? static_cast<double>(available) / legendSize.x() : 1.0;
            m_legendScale = scale < 1.0 ? static_cast<float>(scale) : 1.0f;
            m_legendWidth = legendSize.x();
            // Within a few pixels of the room limits above less than 75 pixels may remain: the
            // legend then gets no height rather than a negative one.
            const int64_t legendHeight = std::max<int64_t>(0, std::min<int64_t>(legendSize.y(), H - 75 - T - B));
            m_legendHeight = static_cast<unsigned int>(legendHeight);
            m_showLegend = true;
            // The legend lies between the axis titles' margin and the overlay's bottom edge, so
            // the area moves up by its height and 4 pixels. A legend 52 high lifts B from 47 to
            // 103.
            B = B + legendHeight + 4;
            R = 15;
        }
    }

    if (m_plotAreaValid)
    {
        // The area position includes the overlay's own position, because renderCurves uses it
        // directly as a viewport. m_areaLeft and m_areaBottom below hold the same corner relative
        // to the overlay, for placing texts.
        m_areaPosition = zrf::Vector2<int>(static_cast<int>(m_overlayPosition.x() + L), static_cast<int>(m_overlayPosition.y() + B));
        m_areaSize = zrf::Vector2<unsigned int>(static_cast<unsigned int>(std::max<int64_t>(0, W - L - R)),
                                                static_cast<unsigned int>(std::max<int64_t>(0, H - T - B)));
    }
    else
    {
        m_areaPosition = zrf::Vector2<int>(0, 0);
        m_areaSize = zrf::Vector2<unsigned int>(0, 0);
    }

    m_dataMinX = plotToFloat(m_xAxis.minValue());
    m_dataMaxX = plotToFloat(m_xAxis.maxValue());
    m_dataMinY = plotToFloat(m_yAxis.minValue());
    m_dataMaxY = plotToFloat(m_yAxis.maxValue());
    // Data units per pixel: an axis from 0 to 10 over 200 pixels gives 0.05. An area without
    // extent gives 0, which pixelX and pixelY take as the sign not to divide.
    m_dataPerPixelX = m_areaSize.x() != 0 ? (m_dataMaxX - m_dataMinX) / static_cast<float>(m_areaSize.x()) : 0.0f;
    m_dataPerPixelY = m_areaSize.y() != 0 ? (m_dataMaxY - m_dataMinY) / static_cast<float>(m_areaSize.y()) : 0.0f;
    if (m_areaSize.x() == 0 && m_areaSize.y() == 0)
    {
        m_areaLeft = 0.0f;
        m_areaBottom = 0.0f;
    }
    else
    {
        m_areaLeft = static_cast<float>(m_areaPosition.x() - m_overlayPosition.x());
        m_areaBottom = static_cast<float>(m_areaPosition.y() - m_overlayPosition.y());
    }

    m_layoutNeeded = false;
}

// Maps an axis value to pixels from the overlay's left edge. With an axis minimum of 0, 0.05 units
// per pixel and an area that starts at 65, the value 4 lands on 80 + 65 = 145. Values outside the
// axis range are not clamped and land outside the area.
float Plot::pixelX(double value) const
{
    // A plot area without width maps every value to 0.
    if (m_dataPerPixelX == 0.0f) return 0.0f;
    const float v = plotToFloat(value);
    return ((v - m_dataMinX) / m_dataPerPixelX + static_cast<float>(m_areaPosition.x() - m_overlayPosition.x())) * m_overlayScaleX;
}

// The same mapping as pixelX, counted upwards from the overlay's bottom edge. The ratio is also 0
// when the axis limits are equal as floats, and the early return then avoids a division by 0.
float Plot::pixelY(double value) const
{
    if (m_dataPerPixelY == 0.0f) return 0.0f;
    const float v = plotToFloat(value);
    return ((v - m_dataMinY) / m_dataPerPixelY + static_cast<float>(m_areaPosition.y() - m_overlayPosition.y())) * m_overlayScaleY;
}

// ---- Drawing --------------------------------------------------------------------------------------

void Plot::render(zrf::OpenGLContext* oglContext, const zrf::Vector2<int>& position, const zrf::Vector2<unsigned int>& size, LayoutCorner)
{
    renderPlot(oglContext, position, size, false);
}

void Plot::renderSoftware(zrf::OpenGLContext* oglContext, const zrf::Vector2<int>& position, const zrf::Vector2<unsigned int>& size, LayoutCorner)
{
    renderPlot(oglContext, position, size, true);
}

// Shared by both render paths, which differ in the software flag alone. The size has to be stored
// before the layout is computed, and the layout has to be current before anything is drawn.
void Plot::renderPlot(zrf::OpenGLContext* oglContext, const zrf::Vector2<int>& position, const zrf::Vector2<unsigned int>& size, bool software)
{
    ZRF_ASSERT_RETURN(oglContext);
    resizePlot(size, position);
    updateViewportsAndDrawableItems();
    // A plot made without a font draws nothing.
    if (m_font.isNull()) return;

    if (m_drawBorder || m_drawBackground) renderBackgroundAndBorder(oglContext, position, size, software);
    // A plot without curves, or one too small for an area, shows no more than its background and
    // border.
    if (!m_plotAreaValid || m_curves.empty()) return;

    // Grid lines come first so that axes and curves cover them; the marker line comes last and
    // lies over the curves.
    if (m_xAxis.drawGridLines() || m_yAxis.drawGridLines()) renderGridlines(oglContext, position, size, software);
    renderAxis(oglContext, position, size, software);
    renderCurves(oglContext, m_areaPosition, m_areaSize, software);
    if (m_showAxisLabels) renderAxisLabels(oglContext, position, size, software);
    if (m_showAxisTitles) renderAxisTitles(oglContext, position, size, software);
    if (m_showPlotTitle) renderPlotTitle(oglContext, position, size, software);
    if (m_showLegend) renderCurveLegend(oglContext, position, size, software);
    if (m_markerLine.draw) renderMarkerLines(oglContext, position, size, software);
}

void Plot::renderBackgroundAndBorder(zrf::OpenGLContext* oglContext, const zrf::Vector2<int>& position, const zrf::Vector2<unsigned int>& size, bool software)
{
    zrf::OpenGLFixedFunctions* glff = oglContext->functions()->fixedFunctions();
    ZRF_ASSERT_RETURN(!software || glff);

    // The subtraction runs in signed 64 bits so that a size of 0 gives -1 and does not wrap
    // around. A plot of 350 x 250 gets a rectangle from (1, 1) to (349, 249), and the same four
    // corners serve the filled fan and the border loop.
    const float right = static_cast<float>(static_cast<int64_t>(size.x()) - 1);
    const float top = static_cast<float>(static_cast<int64_t>(size.y()) - 1);
    const float vertices[12] = {1.0f, 1.0f, 0.0f, right, 1.0f, 0.0f, right, top, 0.0f, 1.0f, top, 0.0f};

    zrf::ref<zrf::Camera> camera = zrf::text_drawing::pixelExactCamera(position, size);
    PlotLineFrame frame(oglContext, camera.p(), software);
    frame.setVertices(vertices);

    if (m_drawBackground)
    {
        // Blending is switched on just for an opacity other than 1 and set back to the default
        // state right after the fill, so that the border is drawn without it.
        const bool transparent = m_backgroundColor.a() != 1.0f;
        if (transparent)
        {
            zrf::RenderStateBlending blending;
            blending.configureTransparencyBlending();
            blending.applyOpenGL(oglContext);
        }
        frame.setColor(m_backgroundColor);
        frame.drawArrays(kPlotGlTriangleFan, 0, 4);
        if (transparent) zrf::RenderStateBlending().applyOpenGL(oglContext);
    }

    if (m_drawBorder)
    {
        frame.setColor(m_borderColor);
        frame.setLineWidth(m_borderWidth);
        frame.drawArrays(kPlotGlLineLoop, 0, 4);
        // Line width is context state; resetting it keeps the border's width from carrying over to
        // lines drawn later.
        frame.setLineWidth(1.0f);
    }
}

void Plot::renderGridlines(zrf::OpenGLContext* oglContext, const zrf::Vector2<int>& position, const zrf::Vector2<unsigned int>& size, bool software)
{
    zrf::OpenGLFunctions* glf = oglContext->functions();
    zrf::OpenGLFixedFunctions* glff = glf->fixedFunctions();
    ZRF_ASSERT_RETURN(!software || glff);

    const size_t xTicks = m_xAxis.drawGridLines() ? static_cast<size_t>(m_xAxis.tickCount()) : 0;
    const size_t yTicks = m_yAxis.drawGridLines() ? static_cast<size_t>(m_yAxis.tickCount()) : 0;
    std::vector<float> vertices;
    vertices.reserve(3 * 2 * (xTicks + yTicks));

    const float bottom = pixelY(m_yAxis.minValue());
    const float top = pixelY(m_yAxis.maxValue());
    float t = plotToFloat(m_xAxis.firstTick());
    const float xStep = plotToFloat(m_xAxis.tickStep());
    // The tick position is a float to which the step is added repeatedly. renderAxis,
    // renderAxisLabels and drawnLabelMask step in the same way, so that grid lines, tick marks and
    // labels share their positions. A first tick of 0 with a step of 2 and six ticks gives 0, 2,
    // 4, 6, 8 and 10.
    for (size_t i = 0; i < xTicks; ++i, t += xStep)
    {
        const float x = pixelX(t);
        plotAppendVertex(&vertices, x, bottom);
        plotAppendVertex(&vertices, x, top);
    }
    const float left = pixelX(m_xAxis.minValue());
    const float right = pixelX(m_xAxis.maxValue());
    t = plotToFloat(m_yAxis.firstTick());
    const float yStep = plotToFloat(m_yAxis.tickStep());
    for (size_t i = 0; i < yTicks; ++i, t += yStep)
    {
        const float y = pixelY(t);
        plotAppendVertex(&vertices, left, y);
        plotAppendVertex(&vertices, right, y);
    }
    // An axis whose grid lines are off counts as having no ticks here, so the list can be empty
    // even though the other axis has its lines switched on.
    if (vertices.empty()) return;

    zrf::ref<zrf::Camera> camera = zrf::text_drawing::pixelExactCamera(position, size);
    PlotLineFrame frame(oglContext, camera.p(), software);
    frame.setVertices(vertices.data());
    frame.setColor(m_gridLinesColor);
    glf->glLineWidth(m_gridLineWidth);
    // Dotted wherever the context has the fixed-function calls, on the shader path too.
    if (glff)
    {
        // The pattern alternates set and clear bits, and the factor of 1 spends one pixel on each
        // bit, so every second pixel of a line is drawn.
        glff->glLineStipple(1, 0xAAAA);
        glf->glEnable(kPlotGlLineStipple);
    }
    frame.drawArrays(kPlotGlLines, 0, vertices.size() / 3);
    // Stippling is context state too and would also break up the axis lines and curves drawn after
    // the grid.
    if (glff) glf->glDisable(kPlotGlLineStipple);
    glf->glLineWidth(1.0f);
}

void Plot::renderAxis(zrf::OpenGLContext* oglContext, const zrf::Vector2<int>& position, const zrf::Vector2<unsigned int>& size, bool software)
{
    zrf::OpenGLFixedFunctions* glff = oglContext->functions()->fixedFunctions();
    ZRF_ASSERT_RETURN(!software || glff);

    // The crossing value of the x axis lies on the y axis and is limited to that axis's range, so
    // that the line stays within the plot area; for the y axis the roles are swapped.
    const float xLineY = pixelY(m_xAxis.crossesAtClamped(m_yAxis.range()));
    const float yLineX = pixelX(m_yAxis.crossesAtClamped(m_xAxis.range()));
    // Tick marks straddle the axis line: a length of 5 reaches 2.5 pixels to either side.
    const float half = static_cast<float>(m_tickLength) * 0.5f;
    const size_t xTicks = static_cast<size_t>(m_xAxis.tickCount());
    const size_t yTicks = static_cast<size_t>(m_yAxis.tickCount());

    std::vector<float> vertices;
    // Two vertices for each of the two axis lines and two for each tick mark: six and five ticks
    // make 4 + 22 = 26 vertices, or 78 floats.
    vertices.reserve(3 * (4 + 2 * (xTicks + yTicks)));
    plotAppendVertex(&vertices, pixelX(m_xAxis.minValue()), xLineY);
    plotAppendVertex(&vertices, pixelX(m_xAxis.maxValue()), xLineY);
    plotAppendVertex(&vertices, yLineX, pixelY(m_yAxis.minValue()));
    plotAppendVertex(&vertices, yLineX, pixelY(m_yAxis.maxValue()));
    float t = plotToFloat(m_xAxis.firstTick());
    const float xStep = plotToFloat(m_xAxis.tickStep());
    for (size_t i = 0; i < xTicks; ++i, t += xStep)
    {
        const float x = pixelX(t);
        plotAppendVertex(&vertices, x, xLineY - half);
        plotAppendVertex(&vertices, x, xLineY + half);
    }
    t = plotToFloat(m_yAxis.firstTick());
    const float yStep = plotToFloat(m_yAxis.tickStep());
    for (size_t i = 0; i < yTicks; ++i, t += yStep)
    {
        const float y = pixelY(t);
        plotAppendVertex(&vertices, yLineX - half, y);
        plotAppendVertex(&vertices, yLineX + half, y);
    }

    zrf::ref<zrf::Camera> camera = zrf::text_drawing::pixelExactCamera(position, size);
    PlotLineFrame frame(oglContext, camera.p(), software);
    frame.setVertices(vertices.data());
    frame.setColor(m_axisColor);
    frame.setLineWidth(m_axisLineWidth);
    frame.drawArrays(kPlotGlLines, 0, vertices.size() / 3);
    frame.setLineWidth(1.0f);
}

// Here position and size are those of the plot area, not of the overlay. The vertices hold plain
// data values and the camera's projection maps them, so pixelX and pixelY are not involved.
void Plot::renderCurves(zrf::OpenGLContext* oglContext, const zrf::Vector2<int>& position, const zrf::Vector2<unsigned int>& size, bool software)
{
    zrf::OpenGLFunctions* glf = oglContext->functions();
    zrf::OpenGLFixedFunctions* glff = glf->fixedFunctions();
    ZRF_ASSERT_RETURN(!software || glff);

    // One vertex array and one index array for all curves, sized once from the value counts. A
    // curve draws the points that have both values; a segment with an undefined end is left out.
    size_t segmentCapacity = 0;
    for (const Curve& curve : m_curves)
    {
        const size_t count = std::min(curve.internal_xValues().size(), curve.internal_yValues().size());
        if (count >= 2) segmentCapacity += count - 1;
    }
    // Clearing the member arrays keeps their memory, so that frames with similar curves need not
    // allocate again.
    m_curveVertices.clear();
    m_curveIndices.clear();
    m_curveIndexCounts.clear();
    m_curveVertices.reserve(6 * segmentCapacity);
    m_curveIndices.reserve(2 * segmentCapacity);
    m_curveIndexCounts.reserve(m_curves.size());

    uint32_t k = 0;
    for (const Curve& curve : m_curves)
    {
        const std::vector<double>& x = curve.internal_xValues();
        const std::vector<double>& y = curve.internal_yValues();
        const size_t count = std::min(x.size(), y.size());
        const size_t firstIndex = m_curveIndices.size();
        // Written as i + 1 < count because count - 1 would wrap around for an empty curve. A
        // single point gives no segment.
        for (size_t i = 0; i + 1 < count; ++i)
        {
            // Segments don't share vertices, so one can be left out without disturbing its
            // neighbours. With y values 1, 2, undefined, 4, 5 the first and the last segment
            // remain, stored as 4 vertices with indices 0 to 3.
            if (y[i] == PLOT_UNDEFINED_VALUE || y[i + 1] == PLOT_UNDEFINED_VALUE) continue;
            plotAppendVertex(&m_curveVertices, plotToFloat(x[i]), plotToFloat(y[i]));
            plotAppendVertex(&m_curveVertices, plotToFloat(x[i + 1]), plotToFloat(y[i + 1]));
            m_curveIndices.push_back(k);
            m_curveIndices.push_back(k + 1);
            k += 2;
        }
        // Pushed for curves without a drawable segment as well, so that entry c of the counts
        // belongs to curve c.
        m_curveIndexCounts.push_back(m_curveIndices.size() - firstIndex);
    }
    if (m_curveIndices.empty()) return;

    zrf::ref<zrf::Camera> camera = new zrf::Camera;
    camera->setViewport(position.x(), position.y(), size.x(), size.y());
    // The axis limits become the edges of the view volume, so parts of a curve beyond a fixed axis
    // range are clipped at the area's edge. The vertices' z of 0 lies between the planes at -1 and
    // 1.
    camera->setProjectionAsOrtho(zrf::Vector2<double>(m_xAxis.minValue(), m_yAxis.minValue()),
                                 zrf::Vector2<double>(m_xAxis.maxValue(), m_yAxis.maxValue()), -1.0, 1.0);
    camera->setViewMatrix(zrf::Mat4d::IDENTITY);

    PlotLineFrame frame(oglContext, camera.p(), software);
    frame.setVertices(m_curveVertices.data());
    frame.setLineWidth(m_curveWidth);
    size_t first = 0;
    for (size_t c = 0; c < m_curves.size(); ++c)
    {
        const size_t indexCount = m_curveIndexCounts[c];
        if (indexCount > 0)
        {
            frame.setColor(Convert::toZrfColor3f(m_curves[c].color()));
            // The indices run from 0 without gaps, so index number n is vertex n. That is why the
            // same start and count can select vertices on the software path and indices on the
            // shader path.
            if (software)
                frame.drawArrays(kPlotGlLines, first, indexCount);
            else
                glf->glDrawElements(kPlotGlLines, static_cast<int>(indexCount), kPlotGlUnsignedInt, m_curveIndices.data() + first);
        }
        first += indexCount;
    }
    frame.setLineWidth(1.0f);
}

void Plot::renderMarkerLines(zrf::OpenGLContext* oglContext, const zrf::Vector2<int>& position, const zrf::Vector2<unsigned int>& size, bool software)
{
    zrf::OpenGLFixedFunctions* glff = oglContext->functions()->fixedFunctions();
    ZRF_ASSERT_RETURN(!software || glff);

    const double v = m_markerLine.value;
    // Written as a negated range test so that NaN is rejected too. A marker beyond the axis limits
    // is not drawn, which includes the undefined value it starts with.
    if (!(v >= m_xAxis.minValue() && v <= m_xAxis.maxValue())) return;
    const float x = pixelX(v);
    const float vertices[6] = {x, pixelY(m_yAxis.minValue()), 0.0f, x, pixelY(m_yAxis.maxValue()), 0.0f};

    zrf::ref<zrf::Camera> camera = zrf::text_drawing::pixelExactCamera(position, size);
    PlotLineFrame frame(oglContext, camera.p(), software);
    frame.setVertices(vertices);
    frame.setColor(m_markerLine.color);
    frame.setLineWidth(1.0f);
    frame.drawArrays(kPlotGlLines, 0, 2);
}

// ---- Texts ----------------------------------------------------------------------------------------

zrf::String Plot::axisTitleText(const PlotAxis& axis, const DoubleMinMax& valuesRange) const
{
    // Appends the range of the curves' values, not that of the axis, which may be wider or fixed.
    // The limits pass through the axis's transform to be shown in user values. If that leaves them
    // unchanged, a title "X Axis" with values from 0 to 10 reads "X Axis (min: 0, max: 10)".
    const zrf::String& title = axis.shownTitle(textViewportSize());
    if (!m_showMinMaxOnAxes) return title;
    return zrf::String("%1 (min: %2, max: %3)")
        .arg(title)
        .arg(axis.transform().toUser(valuesRange.min()), 0, 'g', -1)
        .arg(axis.transform().toUser(valuesRange.max()), 0, 'g', -1);
}

zrf::String Plot::xAxisTitleText() const
{
    return axisTitleText(m_xAxis, m_xValuesRange);
}

zrf::String Plot::yAxisTitleText() const
{
    return axisTitleText(m_yAxis, m_yValuesRange);
}

// Shared by the two label lists and by renderAxisLabels, so that they agree on which labels are
// left out.
std::vector<bool> Plot::drawnLabelMask(const PlotAxis& axis, const PlotAxis& otherAxis, bool xLabels) const
{
    // The label at the crossing of the axes is left out, unless the crossing lies on the plot
    // area's edge.
    const DoubleMinMax otherRange = otherAxis.range();
    const float crossing = plotToFloat(axis.crossesAtClamped(otherRange));
    const float otherMin = xLabels ? m_dataMinY : m_dataMinX;
    const bool drawAll = DoubleMinMax::nearlyEqual(crossing, otherMin);
    // The mask covers labels that also have a tick, so callers may use its indices on the label
    // list.
    const size_t count = static_cast<size_t>(std::min<uint64_t>(axis.tickCount(), axis.labels().size()));
    std::vector<bool> mask(count, true);
    float t = plotToFloat(axis.firstTick());
    const float step = plotToFloat(axis.tickStep());
    for (size_t i = 0; i < count; ++i, t += step)
    {
        if (!drawAll && DoubleMinMax::nearlyEqual(t, crossing)) mask[i] = false;
    }
    return mask;
}

// Goes by the mask alone: the list is filled even when the layout has found no room for labels,
// and it may contain empty strings, which renderAxisLabels skips.
std::vector<zrf::String> Plot::drawnXAxisLabels() const
{
    std::vector<zrf::String> labels;
    const std::vector<bool> mask = drawnLabelMask(m_xAxis, m_yAxis, true);
    for (size_t i = 0; i < mask.size(); ++i)
        if (mask[i]) labels.push_back(m_xAxis.labels()[i]);
    return labels;
}

std::vector<zrf::String> Plot::drawnYAxisLabels() const
{
    std::vector<zrf::String> labels;
    const std::vector<bool> mask = drawnLabelMask(m_yAxis, m_xAxis, false);
    for (size_t i = 0; i < mask.size(); ++i)
        if (mask[i]) labels.push_back(m_yAxis.labels()[i]);
    return labels;
}

void Plot::renderAxisLabels(zrf::OpenGLContext* oglContext, const zrf::Vector2<int>& position, const zrf::Vector2<unsigned int>& size, bool software)
{
    if (m_font.isNull()) return;
    zrf::ref<zrf::Camera> camera = zrf::text_drawing::pixelExactCamera(position, size);
    const zrf::MatrixState matrixState(*camera);

    // Alignment and offset belong to a drawer rather than to a single text, so the two axes need a
    // drawer each.
    zrf::ref<zrf::TextDrawer> xDrawer = new zrf::TextDrawer(m_font.p());
    xDrawer->setVerticalAlignment(zrf::TextDrawer::VA_TOP);
    xDrawer->setHorizontalAlignment(zrf::TextDrawer::HA_CENTER);
    xDrawer->setRelativeOffset(zrf::Vector2<double>(-0.5, 0.0));
    xDrawer->setTextColor(m_axisTextColor);
    zrf::ref<zrf::TextDrawer> yDrawer = new zrf::TextDrawer(m_font.p());
    yDrawer->setVerticalAlignment(zrf::TextDrawer::VA_TOP);
    yDrawer->setHorizontalAlignment(zrf::TextDrawer::HA_RIGHT);
    yDrawer->setRelativeOffset(zrf::Vector2<double>(-1.0, 0.5));
    yDrawer->setTextColor(m_axisTextColor);

    // Distance of the labels from the axis line. A tick length of 5 gives about 5.3 pixels, which
    // clears the 2.5 pixels that a tick mark reaches.
    const float gap = static_cast<float>(m_tickLength) / 1.5f + 2.0f;
    const float xLineY = pixelY(m_xAxis.crossesAtClamped(m_yAxis.range()));
    const float yLineX = pixelX(m_yAxis.crossesAtClamped(m_xAxis.range()));

    bool anyText = false;
    const std::vector<bool> xMask = drawnLabelMask(m_xAxis, m_yAxis, true);
    float t = plotToFloat(m_xAxis.firstTick());
    const float xStep = plotToFloat(m_xAxis.tickStep());
    // The position advances in the loop header, so that a skipped label still moves t on and the
    // following ones stay at their ticks.
    for (size_t i = 0; i < xMask.size(); ++i, t += xStep)
    {
        if (!xMask[i] || m_xAxis.labels()[i].isEmpty()) continue;
        xDrawer->addText(m_xAxis.labels()[i], zrf::Vector2<float>(pixelX(t), xLineY - gap));
        anyText = true;
    }
    const std::vector<bool> yMask = drawnLabelMask(m_yAxis, m_xAxis, false);
    t = plotToFloat(m_yAxis.firstTick());
    const float yStep = plotToFloat(m_yAxis.tickStep());
    for (size_t i = 0; i < yMask.size(); ++i, t += yStep)
    {
        if (!yMask[i] || m_yAxis.labels()[i].isEmpty()) continue;
        yDrawer->addText(m_yAxis.labels()[i], zrf::Vector2<float>(yLineX - gap, pixelY(t)));
        anyText = true;
    }
    if (!anyText) return;
    xDrawer->render(oglContext, matrixState, software);
    yDrawer->render(oglContext, matrixState, software);
}

void Plot::renderAxisTitles(zrf::OpenGLContext* oglContext, const zrf::Vector2<int>& position, const zrf::Vector2<unsigned int>& size, bool software)
{
    if (m_font.isNull()) return;
    zrf::ref<zrf::Camera> camera = zrf::text_drawing::pixelExactCamera(position, size);
    const zrf::MatrixState matrixState(*camera);

    // An empty title (an empty axis title without the range) is not drawn.
    const zrf::String xText = xAxisTitleText();
    const zrf::String yText = yAxisTitleText();
    if (!xText.isEmpty())
    {
        zrf::ref<zrf::TextDrawer> xDrawer = new zrf::TextDrawer(m_font.p());
        xDrawer->setTextColor(m_axisTextColor);
        const zrf::Vec2ui extent = m_font->textExtent(xText);
        float y = 7.0f;
        // A legend below takes the bottom of the overlay, so the x title moves above it: a legend
        // 52 high puts the title at 67.
        if (m_drawCurveLegend && m_legendPosition == PlotCurveLegend::BELOW) y = 7.0f + static_cast<float>(m_legendHeight) + 8.0f;
        // Centres the text on the plot area, not on the overlay. With an area 270 wide that starts
        // at 65 and a text 100 wide, x is 65 + 135 - 50 = 150.
        const float x = m_areaLeft + static_cast<float>(m_areaSize.x()) * 0.5f - static_cast<float>(extent.x()) * 0.5f;
        xDrawer->addText(xText, zrf::Vector2<float>(x, y));
        xDrawer->render(oglContext, matrixState, software);
    }
    if (!yText.isEmpty())
    {
        zrf::ref<zrf::TextDrawer> yDrawer = new zrf::TextDrawer(m_font.p());
        yDrawer->setTextColor(m_axisTextColor);
        yDrawer->setTextOrientation(zrf::TextDrawer::VERTICAL_UP);
        const zrf::Vec2ui extent = m_font->textExtent(yText);
        // The text runs upwards, so its height counts along x and its width along y. A text height
        // of 12 gives x = 19, and the centring below uses the text width against the area's
        // height.
        const float x = 5.0f + static_cast<float>(extent.y()) + 2.0f;
        const float y = m_areaBottom + static_cast<float>(m_areaSize.y()) * 0.5f - static_cast<float>(extent.x()) * 0.5f;
        yDrawer->addText(yText, zrf::Vector2<float>(x, y));
        yDrawer->render(oglContext, matrixState, software);
    }
}

void Plot::renderPlotTitle(zrf::OpenGLContext* oglContext, const zrf::Vector2<int>& position, const zrf::Vector2<unsigned int>& size, bool software)
{
    // The layout may reserve room for an empty title, since it checks the draw flag and the
    // available height alone; the empty text is caught here.
    if (m_font.isNull() || !m_drawTitle || m_title.isEmpty()) return;
    zrf::ref<zrf::Camera> camera = zrf::text_drawing::pixelExactCamera(position, size);
    const zrf::MatrixState matrixState(*camera);
    zrf::ref<zrf::TextDrawer> drawer = new zrf::TextDrawer(m_font.p());
    drawer->setTextColor(m_axisTextColor);
    const zrf::String& title = m_shownTitle.shown(m_title.c_str(), m_title.size(), textViewportSize());
    const zrf::Vec2ui extent = m_font->textExtent(title);
    // Left-aligned with the plot area and measured from the top edge: with a height of 250 and a
    // text height of 12, y is 231.
    drawer->addText(title, zrf::Vector2<float>(m_areaLeft, static_cast<float>(size.y()) - 5.0f - static_cast<float>(extent.y()) - 2.0f));
    drawer->render(oglContext, matrixState, software);
}

void Plot::renderCurveLegend(zrf::OpenGLContext* oglContext, const zrf::Vector2<int>& position, const zrf::Vector2<unsigned int>& size, bool software)
{
    if (m_font.isNull()) return;
    zrf::OpenGLFunctions* glf = oglContext->functions();
    zrf::OpenGLFixedFunctions* glff = glf->fixedFunctions();
    ZRF_ASSERT_RETURN(!software || glff);

    const int64_t lw = m_legendWidth;
    const int64_t lh = m_legendHeight;
    const float scale = m_legendPosition == PlotCurveLegend::BELOW ? m_legendScale : 1.0f;
    const float th = static_cast<float>(textHeightOfDummy());
    int64_t x0 = 0;
    int64_t y0 = 0;
    if (m_legendPosition == PlotCurveLegend::RIGHT)
    {
        // Keeps 7 pixels to the overlay's right edge and aligns the box's top with the top of the
        // y axis. In a plot 350 wide, a legend of 90 x 56 starts at x = 253, and with the area's
        // top at 219 at y = 163.
        x0 = static_cast<int64_t>(size.x()) - lw - 7;
        y0 = plotToWholePixel(pixelY(m_yAxis.maxValue())) - lh;
    }
    else
    {
        // Centred under the plot area: an area 270 wide that starts at 65 and a legend 184 wide
        // give 65 + 135 - 92 = 108.
        x0 = plotToWholePixel(m_areaLeft) + static_cast<int64_t>(m_areaSize.x() / 2) - lw / 2;
        y0 = 7;
    }

    // Entry rows: the first at the box's top less 4 pixels and half a text height, the next ones a
    // text height and 4 pixels apart.
    const float sampleStart = static_cast<float>(x0) + 4.0f * scale;
    const float sampleEnd = sampleStart + 20.0f * scale;
    const float textX = sampleEnd + 2.0f * scale;
    // Distance between columns. At a scale of 1 it equals the title width plus 28 that
    // findMaxCurveLegendExtentBelow reserves per entry, and the two must stay in step.
    const float pitch = static_cast<float>(maxCurveTitleWidth()) + 20.0f * scale + 8.0f;

    struct PlotLegendEntry
    {
        size_t curveIndex;
        // Shift of the entry's column from the first one; it stays 0 in a legend on the right,
        // which has a single column.
        float offsetX;
        float y;
    };
    std::vector<PlotLegendEntry> entries;
    float y = std::trunc(static_cast<float>(y0 + lh) - 4.0f - th * 0.5f);
    if (m_legendPosition == PlotCurveLegend::RIGHT)
    {
        for (size_t c = 0; c < m_curves.size(); ++c)
        {
            // Stops at the first entry whose lower half would no longer fit in the box. With the
            // box from 163 to 219 and a text height of 12 the entries lie at 209, 193 and 177,
            // above the limit of 169; a fourth at 161 would be dropped.
            if (!(y > static_cast<float>(y0) + th * 0.5f)) break;
            entries.push_back({c, 0.0f, y});
            y = std::trunc(y - (th + 4.0f));
        }
    }
    else
    {
        for (uint64_t r = 0; r < m_legendRows; ++r)
        {
            for (uint64_t c = 0; c < m_legendColumns; ++c)
            {
                // Fills row by row. The last row may be incomplete: five curves in 3 rows of 2
                // leave k = 5 without a curve, and the test skips it.
                const uint64_t k = r * m_legendColumns + c;
                if (k < m_curves.size()) entries.push_back({static_cast<size_t>(k), static_cast<float>(c) * pitch, y});
            }
            y = std::trunc(y - (th + 4.0f));
        }
    }

    std::vector<float> vertices;
    // Four corners of the frame come first, then two vertices for each entry's line sample. The
    // drawing below finds entry e at vertex 4 + 2 * e, so this order must be kept.
    vertices.reserve(3 * (4 + 2 * entries.size()));
    plotAppendVertex(&vertices, static_cast<float>(x0), static_cast<float>(y0));
    plotAppendVertex(&vertices, static_cast<float>(x0 + lw), static_cast<float>(y0));
    plotAppendVertex(&vertices, static_cast<float>(x0 + lw), static_cast<float>(y0 + lh));
    plotAppendVertex(&vertices, static_cast<float>(x0), static_cast<float>(y0 + lh));
    for (const PlotLegendEntry& entry : entries)
    {
        plotAppendVertex(&vertices, sampleStart + entry.offsetX, entry.y);
        plotAppendVertex(&vertices, sampleEnd + entry.offsetX, entry.y);
    }

    zrf::ref<zrf::Camera> camera = zrf::text_drawing::pixelExactCamera(position, size);
    {
        PlotLineFrame frame(oglContext, camera.p(), software);
        static const unsigned short frameIndices[4] = {0, 1, 2, 3};
        static const unsigned short sampleIndices[2] = {0, 1};
        frame.setVertices(vertices.data());
        frame.setColor(m_borderColor);
        frame.setLineWidth(m_curveWidth);
        if (software)
            frame.drawArrays(kPlotGlLineLoop, 0, 4);
        else
            glf->glDrawElements(kPlotGlLineLoop, 4, kPlotGlUnsignedShort, frameIndices);
        for (size_t e = 0; e < entries.size(); ++e)
        {
            // Each sample from its own two vertices, so that the indices stay small.
            frame.setVertices(vertices.data() + 3 * (4 + 2 * e));
            frame.setColor(Convert::toZrfColor3f(m_curves[entries[e].curveIndex].color()));
            if (software)
                frame.drawArrays(kPlotGlLineStrip, 0, 2);
            else
                glf->glDrawElements(kPlotGlLines, 2, kPlotGlUnsignedShort, sampleIndices);
        }
        frame.setLineWidth(1.0f);
    }

    // An entry with an empty title keeps its line sample and adds no text.
    zrf::ref<zrf::TextDrawer> drawer = new zrf::TextDrawer(m_font.p());
    // The entry's y is the height of its line sample, and centring the text on it puts sample and
    // title on one line.
    drawer->setVerticalAlignment(zrf::TextDrawer::VA_CENTER);
    drawer->setTextColor(m_axisTextColor);
    bool anyText = false;
    for (const PlotLegendEntry& entry : entries)
    {
        const zrf::String& title = plotCurveShownTitle(m_curves[entry.curveIndex], textViewportSize());
        if (title.isEmpty()) continue;
        drawer->addText(title, zrf::Vector2<float>(textX + entry.offsetX, entry.y));
        anyText = true;
    }
    if (anyText) drawer->render(oglContext, zrf::MatrixState(*camera), software);
}

} // namespace plt
} // namespace orv
