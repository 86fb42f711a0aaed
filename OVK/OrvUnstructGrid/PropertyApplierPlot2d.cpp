#include "OrvUnstructGrid/PropertyApplierPlot2d.h"

#include "OrvUnstructGrid/DataSourceXQFx.h"
#include "OrvUnstructGrid/OverlayPlotCurvePropertyHandler_p.h"
#include "OrvUnstructGrid/OverlayPlotPropertyHandler_p.h"
#include "OrvUnstructGrid/PropertyApplierLog_p.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "OrvPlot2d/AxisSettings.h"
#include "OrvPlot2d/Curve.h"
#include "OrvPlot2d/MarkerLine.h"

#include "OrvCore/PropertySetCollection.h"

#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOWorkBudget.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

// Code location of the applier's errors.
#define ORV_UG_PLOT_APPLIER_LOCATION \
    ::zrf::CodeLocation("OrvUnstructGrid/PropertyApplierPlot2d", __PRETTY_FUNCTION__, __FUNCTION__, __LINE__)

namespace orv {
namespace ug {

namespace {

using PlotKeys = OverlayPlotPropertyHandler;
using CurveKeys = OverlayPlotCurvePropertyHandler;

// The keys of the plot and curve sets, as their handlers' key tables hold them.
const PropertyHandlerKey& plotKey(PlotKeys::PropertyKey key)
{
    return OverlayPlotPropertyHandlerPrivate::keys()[key];
}

const PropertyHandlerKey& curveKey(CurveKeys::PropertyKey key)
{
    return OverlayPlotCurvePropertyHandlerPrivate::keys()[key];
}

// Calls set with the value of a key read by read, when the set holds a usable one.
template <class T, class Read, class Set>
void plotApplierApply(PropertyHandlerReader& reader, Read read, const PropertyHandlerKey& key, Set set)
{
    T value{};
    if ((reader.*read)(key, &value)) set(value);
}

// Calls set with the shown part of a title key, when the set holds one: the part any plot shows, cut here as it is
// read (the plot draws and measures it on every frame); the property set keeps the whole title, and an export
// writes that.
template <class Set>
void plotApplierApplyTitle(PropertyHandlerReader& reader, const PropertyHandlerKey& key, Set set)
{
    Str title;
    if (reader.readShownText(key, &title)) set(title);
}

} // namespace

class PropertyApplierPlot2dPrivate
{
public:
    PropertyApplierPlot2dPrivate(PropertySetCollection* propertySetCollection, DataSourceXQFx* dataSource)
        : m_propertySetCollection(propertySetCollection),
          m_dataSource(dataSource),
          m_logger(ZRF_LOGGER("orv.comp.UnstructGrid"))
    {
    }

    // An error, or a warning, at location; the message is made only when the logger lets it through.
    template <class Message>
    void error(const zrf::CodeLocation& location, Message message) const
    {
        propertyApplierLog(m_logger.p(), zrf::Logger::LEVEL_ERROR, location, message);
    }
    template <class Message>
    void warn(const zrf::CodeLocation& location, Message message) const
    {
        propertyApplierLog(m_logger.p(), zrf::Logger::LEVEL_WARNING, location, message);
    }

    static void applyPlotKeys(PropertyHandlerReader& reader, plt::OverlayPlot* plot);

    // Values of one variable of the container's plot data; empty without a source.
    std::vector<double> variableValues(unsigned int dataIndex, unsigned int variableIndex) const
    {
        if (m_dataSource.isNull()) return std::vector<double>();
        return m_dataSource->plotDataVariableValues(dataIndex, variableIndex);
    }

    // A curve set with its place among all curve sets of the collection.
    struct CurveSet
    {
        size_t position;
        const PropertySet* set;
    };

    // Gathers the plot sets, and the curve sets by the plot id they name, in one walk over the collection; again
    // only when the collection's count has changed. A stored case may hold thousands of plots: looking each plot
    // and each curve up by its index among the sets of its type would walk the collection every time.
    void index() const
    {
        const PropertySetCollection* collection = m_propertySetCollection.get();
        const size_t count = collection ? collection->count() : 0;
        if (count == m_indexedCount) return;
        m_plotSets.clear();
        m_curvesByPlot.clear();
        m_curveSetCount = 0;
        m_namedCurveCount = 0;
        const Str plotType = OverlayPlotPropertyHandlerPrivate::propertySetClassType();
        const Str curveType = OverlayPlotCurvePropertyHandlerPrivate::propertySetClassType();
        for (size_t i = 0; i < count; ++i)
        {
            const PropertySet* set = collection->propertySet(i);
            if (!set) continue;
            const Str& type = set->classType();
            if (type == plotType)
            {
                m_plotSets.push_back(set);
            }
            else if (type == curveType)
            {
                PropertyHandlerReader reader(set);
                int plotId = 0;
                if (reader.readInt(curveKey(CurveKeys::CONTEXT_OVERLAY_PLOT_ID), &plotId))
                {
                    m_curvesByPlot[plotId].push_back(CurveSet{m_curveSetCount, set});
                    ++m_namedCurveCount;
                }
                ++m_curveSetCount;
            }
        }
        // Each plot draws every curve that names its id: plots that share an id each draw them all again.
        m_drawnCurveCount = 0;
        for (const PropertySet* plotSet : m_plotSets)
        {
            PropertyHandlerReader reader(plotSet);
            int plotId = 0;
            if (!reader.readInt(plotKey(PlotKeys::CONTEXT_OVERLAY_PLOT_ID), &plotId)) continue;
            const auto curves = m_curvesByPlot.find(plotId);
            if (curves != m_curvesByPlot.end()) m_drawnCurveCount += curves->second.size();
        }
        m_indexedCount = count;
    }

    PtrRef<PropertySetCollection> m_propertySetCollection;
    PtrRef<DataSourceXQFx> m_dataSource;
    zrf::ref<zrf::Logger> m_logger;

    mutable size_t m_indexedCount = std::numeric_limits<size_t>::max();
    mutable std::vector<const PropertySet*> m_plotSets;
    mutable std::unordered_map<int, std::vector<CurveSet>> m_curvesByPlot;
    mutable size_t m_curveSetCount = 0;
    mutable size_t m_namedCurveCount = 0;
    mutable size_t m_drawnCurveCount = 0;
};

void PropertyApplierPlot2dPrivate::applyPlotKeys(PropertyHandlerReader& reader, plt::OverlayPlot* plot)
{
    unsigned int width = 0;
    unsigned int height = 0;
    if (reader.readUInt(plotKey(PlotKeys::HEIGHT), &height) && reader.readUInt(plotKey(PlotKeys::WIDTH), &width))
        plot->setSize(width, height);
    plotApplierApply<bool>(reader, &PropertyHandlerReader::readBool, plotKey(PlotKeys::DRAW_BACKGROUND),
                           [plot](bool on) { plot->setDrawBackground(on); });
    plotApplierApply<Color3f>(reader, &PropertyHandlerReader::readColor, plotKey(PlotKeys::BACKGROUND_COLOR),
                              [plot](const Color3f& color) { plot->setBackgroundColor(color); });
    plotApplierApply<float>(reader, &PropertyHandlerReader::readFloat, plotKey(PlotKeys::BACKGROUND_OPACITY),
                            [plot](float opacity) { plot->setBackgroundOpacity(opacity); });
    plotApplierApply<bool>(reader, &PropertyHandlerReader::readBool, plotKey(PlotKeys::DRAW_BORDER),
                           [plot](bool on) { plot->setDrawBorder(on); });
    plotApplierApply<Color3f>(reader, &PropertyHandlerReader::readColor, plotKey(PlotKeys::BORDER_COLOR),
                              [plot](const Color3f& color) { plot->setBorderColor(color); });
    plotApplierApply<float>(reader, &PropertyHandlerReader::readFloat, plotKey(PlotKeys::BORDER_WIDTH),
                            [plot](float width) { plot->setBorderWidth(width); });
    plotApplierApplyTitle(reader, plotKey(PlotKeys::TITLE), [plot](const Str& title) { plot->setTitle(title); });
    plt::AxisSettings* axes = plot->axisSettings();
    plotApplierApplyTitle(reader, plotKey(PlotKeys::X_AXIS_TITLE), [axes](const Str& title) { axes->setXAxisTitle(title); });
    plotApplierApplyTitle(reader, plotKey(PlotKeys::Y_AXIS_TITLE), [axes](const Str& title) { axes->setYAxisTitle(title); });
    plotApplierApply<bool>(reader, &PropertyHandlerReader::readBool, plotKey(PlotKeys::DRAW_LEGEND),
                           [plot](bool on) { plot->setDrawCurveLegend(on); });
    plotApplierApply<Color3f>(reader, &PropertyHandlerReader::readColor, plotKey(PlotKeys::TEXT_COLOR),
                              [plot](const Color3f& color) { plot->setTextColor(color); });
    plotApplierApply<bool>(reader, &PropertyHandlerReader::readBool, plotKey(PlotKeys::DRAW_GRID_LINES),
                           [axes](bool on) { axes->setDrawGridLines(on); });
    plotApplierApply<Color3f>(reader, &PropertyHandlerReader::readColor, plotKey(PlotKeys::AXIS_COLOR),
                              [axes](const Color3f& color) { axes->setAxisColor(color); });
    plotApplierApply<Color3f>(reader, &PropertyHandlerReader::readColor, plotKey(PlotKeys::AXIS_GRID_LINES_COLOR),
                              [axes](const Color3f& color) { axes->setGridLinesColor(color); });
    plt::MarkerLine* marker = plot->markerLine();
    plotApplierApply<bool>(reader, &PropertyHandlerReader::readBool, plotKey(PlotKeys::DRAW_MARKER_LINE),
                           [marker](bool on) { marker->setDrawLine(on); });
    plotApplierApply<double>(reader, &PropertyHandlerReader::readDouble, plotKey(PlotKeys::MARKER_LINE_VALUE),
                             [marker](double value) { marker->setValue(value); });
    plotApplierApply<Color3f>(reader, &PropertyHandlerReader::readColor, plotKey(PlotKeys::MARKER_LINE_COLOR),
                              [marker](const Color3f& color) { marker->setColor(color); });
}

namespace {

// The axis ranges of a plot set: a complete x or y pair fixes that range, neither turns the automatic range on.
struct PlotApplierAxisRanges
{
    explicit PlotApplierAxisRanges(PropertyHandlerReader& reader)
    {
            const bool hasXMin = reader.readDouble(plotKey(PlotKeys::X_AXIS_RANGE_MIN), &xMin);
        const bool hasXMax = reader.readDouble(plotKey(PlotKeys::X_AXIS_RANGE_MAX), &xMax);
        const bool hasYMin = reader.readDouble(plotKey(PlotKeys::Y_AXIS_RANGE_MIN), &yMin);
        const bool hasYMax = reader.readDouble(plotKey(PlotKeys::Y_AXIS_RANGE_MAX), &yMax);
        xPair = hasXMin && hasXMax;
        yPair = hasYMin && hasYMax;
    }

    void applyTo(plt::OverlayPlot* plot) const
    {
        plt::AxisSettings* axes = plot->axisSettings();
        axes->setUseAutoRange(!xPair && !yPair);
        if (xPair) axes->setXAxisRange(xMin, xMax);
        if (yPair) axes->setYAxisRange(yMin, yMax);
    }

    double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
    bool xPair = false, yPair = false;
};

} // namespace

PropertyApplierPlot2d::PropertyApplierPlot2d(PropertySetCollection* propertySetCollection, DataSourceXQFx* dataSource)
    : m_pimpl(new PropertyApplierPlot2dPrivate(propertySetCollection, dataSource))
{
}

PropertyApplierPlot2d::~PropertyApplierPlot2d()
{
}

size_t PropertyApplierPlot2d::plotCount() const
{
    m_pimpl->index();
    return m_pimpl->m_plotSets.size();
}

size_t PropertyApplierPlot2d::curveCount() const
{
    m_pimpl->index();
    return m_pimpl->m_namedCurveCount;
}

bool PropertyApplierPlot2d::plotsFit(UnstructGridModel* model) const
{
    const int64_t plots = static_cast<int64_t>(plotCount());
    // The curves the plots draw, not the curve sets: a curve set is drawn once by every plot of its id.
    const int64_t curves = static_cast<int64_t>(m_pimpl->m_drawnCurveCount);
    XQFrameSet* frameSet = model ? model->internal_xqFrameSet() : nullptr;
    XQWorkCharge* charge = frameSet ? frameSet->GetOwnWorkCharge(XQWorkBudget::PLOTS_AND_CURVES) : nullptr;
    XQWorkBudget* budget = frameSet ? frameSet->GetWorkBudget() : nullptr;
    if (plots == 0)
    {
        if (charge) charge->Set(budget, 0);
        return true;
    }
    const XQFrameWork work = frameSet ? frameSet->GetModelWork() : XQFrameWork();
    // What the model's account leaves besides every other count it holds and drawing the model once; a plot and
    // a curve each draw as a render part does.
    const int64_t account = charge ? charge->Left(budget, work) : XQWorkBudget::ModelUnits(work);
    const int64_t left = std::max<int64_t>(0, account - XQWorkBudget::CopyUnits(work));
    const int64_t most = left / XQWorkBudget::PLOT_UNITS;
    if (plots + curves <= most)
    {
        if (charge) charge->Set(budget, (plots + curves) * XQWorkBudget::PLOT_UNITS);
        return true;
    }
    if (charge) charge->Set(budget, 0);
    m_pimpl->error(ORV_UG_PLOT_APPLIER_LOCATION, [&] {
        return zrf::String("The overlay plots ask for %1 plots and %2 curves; a model of this size draws at most %3 "
                           "plots and curves together. The plots are not shown.")
            .arg(static_cast<long>(plots))
            .arg(static_cast<long>(curves))
            .arg(static_cast<long>(most));
    });
    return false;
}

PtrRef<plt::OverlayPlot> PropertyApplierPlot2d::createOverlayPlot(size_t plotIndex, vis::Font* font)
{
    const zrf::CodeLocation location = ORV_UG_PLOT_APPLIER_LOCATION;
    const PropertyApplierPlot2dPrivate& d = *m_pimpl;
    PtrRef<plt::OverlayPlot> plot = new plt::OverlayPlot(font);

    const PropertySet* plotSet = plotIndex < plotCount() ? d.m_plotSets[plotIndex] : nullptr;
    if (!plotSet)
    {
        d.error(location, [&] {
            return zrf::String("Plot index %1 not found in properties").arg(static_cast<unsigned long>(plotIndex));
        });
        return plot;
    }
    PropertyHandlerReader plotReader(plotSet);
    int plotId = 0;
    if (!plotReader.readInt(plotKey(PlotKeys::CONTEXT_OVERLAY_PLOT_ID), &plotId))
    {
        d.error(location, [] {
            return zrf::String("Unknown value for OverlayPlotPropertyHandler::CONTEXT_OVERLAY_PLOT_ID.");
        });
        return plot;
    }
    PropertyApplierPlot2dPrivate::applyPlotKeys(plotReader, plot.get());
    const PlotApplierAxisRanges axisRanges(plotReader);

    // The curve sets that name this plot, in collection order; the axis rule below follows every curve set the
    // loop gets through, of this plot or not, so it runs unless the loop stops at the very first curve set.
    const auto curves = d.m_curvesByPlot.find(plotId);
    const std::vector<PropertyApplierPlot2dPrivate::CurveSet> noCurves;
    const std::vector<PropertyApplierPlot2dPrivate::CurveSet>& plotCurves =
        curves == d.m_curvesByPlot.end() ? noCurves : curves->second;
    bool axisRule = d.m_curveSetCount > 0;
    for (const PropertyApplierPlot2dPrivate::CurveSet& curveSet : plotCurves)
    {
        const size_t j = curveSet.position;
        PropertyHandlerReader curveReader(curveSet.set);
        {
            Str title("Curve");
            plotApplierApplyTitle(curveReader, curveKey(CurveKeys::TITLE), [&title](const Str& shown) { title = shown; });
            unsigned int dataIndex = 0, xIndex = 0, yIndex = 0;
            if (!curveReader.readUInt(curveKey(CurveKeys::XQFX_PLOT_DATA_INDEX), &dataIndex))
            {
                d.error(location, [] { return zrf::String("XQFX_PLOT_DATA_INDEX not found in curve properties"); });
                axisRule = j > 0;
                break;
            }
            const bool hasXIndex = curveReader.readUInt(curveKey(CurveKeys::XQFX_PLOT_VARIABLE_INDEX_X), &xIndex);
            const bool hasYIndex = curveReader.readUInt(curveKey(CurveKeys::XQFX_PLOT_VARIABLE_INDEX_Y), &yIndex);
            if (!hasXIndex || !hasYIndex)
            {
                d.error(location,
                        [] { return zrf::String("XQFX_PLOT_VARIABLE_INDEX_X/Y not found in curve properties"); });
                axisRule = j > 0;
                break;
            }
            std::vector<double> xValues = d.variableValues(dataIndex, xIndex);
            std::vector<double> yValues = d.variableValues(dataIndex, yIndex);
            // A curve counts its points on both lists alike: a variable stored without values reads back empty.
            if (xValues.size() != yValues.size())
            {
                d.warn(location, [&] {
                    return zrf::String("Curve %1 of plot %2: x and y values differ in number; the longer list is cut")
                        .arg(static_cast<unsigned long>(j))
                        .arg(plotId);
                });
                const size_t count = std::min(xValues.size(), yValues.size());
                xValues.resize(count);
                yValues.resize(count);
            }
            plt::Curve* curve = plot->addCurve(title, xValues, yValues);
            Color3f color;
            if (curve && curveReader.readColor(curveKey(CurveKeys::COLOR), &color)) curve->setColor(color);
        }
    }
    // The rule gives the same result each time it runs: once stands for every curve set it follows.
    if (axisRule) axisRanges.applyTo(plot.get());
    return plot;
}

} // namespace ug
} // namespace orv
