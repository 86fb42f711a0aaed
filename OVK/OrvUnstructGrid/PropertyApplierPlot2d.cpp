#include "OrvUnstructGrid/PropertyApplierPlot2d.h"

#include "OrvUnstructGrid/DataSourceXQFx.h"
#include "OrvUnstructGrid/PropertyApplierLog_p.h"
#include "OrvUnstructGrid/PropertyHandlerCommon_p.h"

#include "OrvPlot2d/AxisSettings.h"
#include "OrvPlot2d/Curve.h"
#include "OrvPlot2d/MarkerLine.h"

#include "OrvCore/PropertySetCollection.h"

#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibUnstructXQFx/Properties/XQFxPC_OverlayPlot.h"
#include "LibUnstructXQFx/Properties/XQFxPC_OverlayPlotCurve.h"

#include <algorithm>
#include <vector>

// Code location of the applier's errors.
#define ORV_UG_PLOT_APPLIER_LOCATION \
    ::zrf::CodeLocation("OrvUnstructGrid/PropertyApplierPlot2d", __PRETTY_FUNCTION__, __FUNCTION__, __LINE__)

namespace orv {
namespace ug {

namespace {

// The keyword and value type of one plot or curve key, as the handlers' key tables hold them.
PropertyHandlerKey plotApplierKey(const XQFxPropDef& definition)
{
    PropertyHandlerKey key;
    key.text = definition.keyword() ? definition.keyword() : "";
    key.keyword = Str(key.text);
    key.type = PropertyConvert::toVariantType(definition.valueType());
    return key;
}

// The class types of the plot and curve sets.
const Str& plotApplierPlotType()
{
    static const Str type(XQFxPC_OverlayPlot::sm_classTypeString);
    return type;
}

const Str& plotApplierCurveType()
{
    static const Str type(XQFxPC_OverlayPlotCurve::sm_classTypeString);
    return type;
}

// The plot keys the applier reads.
struct PlotApplierKeys
{
    PropertyHandlerKey id = plotApplierKey(XQFxPC_OverlayPlot::CONTEXT_OVERLAY_PLOT_ID);
    PropertyHandlerKey height = plotApplierKey(XQFxPC_OverlayPlot::HEIGHT);
    PropertyHandlerKey width = plotApplierKey(XQFxPC_OverlayPlot::WIDTH);
    PropertyHandlerKey title = plotApplierKey(XQFxPC_OverlayPlot::TITLE);
    PropertyHandlerKey drawBackground = plotApplierKey(XQFxPC_OverlayPlot::DRAW_BACKGROUND);
    PropertyHandlerKey backgroundColor = plotApplierKey(XQFxPC_OverlayPlot::BACKGROUND_COLOR);
    PropertyHandlerKey backgroundOpacity = plotApplierKey(XQFxPC_OverlayPlot::BACKGROUND_OPACITY);
    PropertyHandlerKey borderColor = plotApplierKey(XQFxPC_OverlayPlot::BORDER_COLOR);
    PropertyHandlerKey borderWidth = plotApplierKey(XQFxPC_OverlayPlot::BORDER_WIDTH);
    PropertyHandlerKey drawBorder = plotApplierKey(XQFxPC_OverlayPlot::DRAW_BORDER);
    PropertyHandlerKey xAxisTitle = plotApplierKey(XQFxPC_OverlayPlot::X_AXIS_TITLE);
    PropertyHandlerKey yAxisTitle = plotApplierKey(XQFxPC_OverlayPlot::Y_AXIS_TITLE);
    PropertyHandlerKey xRangeMin = plotApplierKey(XQFxPC_OverlayPlot::X_AXIS_RANGE_MIN);
    PropertyHandlerKey xRangeMax = plotApplierKey(XQFxPC_OverlayPlot::X_AXIS_RANGE_MAX);
    PropertyHandlerKey yRangeMin = plotApplierKey(XQFxPC_OverlayPlot::Y_AXIS_RANGE_MIN);
    PropertyHandlerKey yRangeMax = plotApplierKey(XQFxPC_OverlayPlot::Y_AXIS_RANGE_MAX);
    PropertyHandlerKey drawLegend = plotApplierKey(XQFxPC_OverlayPlot::DRAW_LEGEND);
    PropertyHandlerKey textColor = plotApplierKey(XQFxPC_OverlayPlot::TEXT_COLOR);
    PropertyHandlerKey drawGridLines = plotApplierKey(XQFxPC_OverlayPlot::DRAW_GRID_LINES);
    PropertyHandlerKey drawMarkerLine = plotApplierKey(XQFxPC_OverlayPlot::DRAW_MARKER_LINE);
    PropertyHandlerKey markerLineValue = plotApplierKey(XQFxPC_OverlayPlot::MARKER_LINE_VALUE);
    PropertyHandlerKey markerLineColor = plotApplierKey(XQFxPC_OverlayPlot::MARKER_LINE_COLOR);
    PropertyHandlerKey axisColor = plotApplierKey(XQFxPC_OverlayPlot::AXIS_COLOR);
    PropertyHandlerKey gridLinesColor = plotApplierKey(XQFxPC_OverlayPlot::AXIS_GRID_LINES_COLOR);

    PropertyHandlerKey curvePlotId = plotApplierKey(XQFxPC_OverlayPlotCurve::CONTEXT_OVERLAY_PLOT_ID);
    PropertyHandlerKey curveDataIndex = plotApplierKey(XQFxPC_OverlayPlotCurve::XQFX_PLOT_DATA_INDEX);
    PropertyHandlerKey curveXIndex = plotApplierKey(XQFxPC_OverlayPlotCurve::XQFX_PLOT_VARIABLE_INDEX_X);
    PropertyHandlerKey curveYIndex = plotApplierKey(XQFxPC_OverlayPlotCurve::XQFX_PLOT_VARIABLE_INDEX_Y);
    PropertyHandlerKey curveTitle = plotApplierKey(XQFxPC_OverlayPlotCurve::TITLE);
    PropertyHandlerKey curveColor = plotApplierKey(XQFxPC_OverlayPlotCurve::COLOR);

    static const PlotApplierKeys& instance()
    {
        static const PlotApplierKeys keys;
        return keys;
    }
};

// Calls set with the value of a key read by read, when the set holds a usable one.
template <class T, class Read, class Set>
void plotApplierApply(PropertyHandlerReader& reader, Read read, const PropertyHandlerKey& key, Set set)
{
    T value{};
    if ((reader.*read)(key, &value)) set(value);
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

    PtrRef<PropertySetCollection> m_propertySetCollection;
    PtrRef<DataSourceXQFx> m_dataSource;
    zrf::ref<zrf::Logger> m_logger;
};

void PropertyApplierPlot2dPrivate::applyPlotKeys(PropertyHandlerReader& reader, plt::OverlayPlot* plot)
{
    const PlotApplierKeys& keys = PlotApplierKeys::instance();
    unsigned int width = 0;
    unsigned int height = 0;
    if (reader.readUInt(keys.height, &height) && reader.readUInt(keys.width, &width)) plot->setSize(width, height);
    plotApplierApply<bool>(reader, &PropertyHandlerReader::readBool, keys.drawBackground,
                           [plot](bool on) { plot->setDrawBackground(on); });
    plotApplierApply<Color3f>(reader, &PropertyHandlerReader::readColor, keys.backgroundColor,
                              [plot](const Color3f& color) { plot->setBackgroundColor(color); });
    plotApplierApply<float>(reader, &PropertyHandlerReader::readFloat, keys.backgroundOpacity,
                            [plot](float opacity) { plot->setBackgroundOpacity(opacity); });
    plotApplierApply<bool>(reader, &PropertyHandlerReader::readBool, keys.drawBorder,
                           [plot](bool on) { plot->setDrawBorder(on); });
    plotApplierApply<Color3f>(reader, &PropertyHandlerReader::readColor, keys.borderColor,
                              [plot](const Color3f& color) { plot->setBorderColor(color); });
    plotApplierApply<float>(reader, &PropertyHandlerReader::readFloat, keys.borderWidth,
                            [plot](float width) { plot->setBorderWidth(width); });
    plotApplierApply<Str>(reader, &PropertyHandlerReader::readString, keys.title,
                          [plot](const Str& title) { plot->setTitle(title); });
    plt::AxisSettings* axes = plot->axisSettings();
    plotApplierApply<Str>(reader, &PropertyHandlerReader::readString, keys.xAxisTitle,
                          [axes](const Str& title) { axes->setXAxisTitle(title); });
    plotApplierApply<Str>(reader, &PropertyHandlerReader::readString, keys.yAxisTitle,
                          [axes](const Str& title) { axes->setYAxisTitle(title); });
    plotApplierApply<bool>(reader, &PropertyHandlerReader::readBool, keys.drawLegend,
                           [plot](bool on) { plot->setDrawCurveLegend(on); });
    plotApplierApply<Color3f>(reader, &PropertyHandlerReader::readColor, keys.textColor,
                              [plot](const Color3f& color) { plot->setTextColor(color); });
    plotApplierApply<bool>(reader, &PropertyHandlerReader::readBool, keys.drawGridLines,
                           [axes](bool on) { axes->setDrawGridLines(on); });
    plotApplierApply<Color3f>(reader, &PropertyHandlerReader::readColor, keys.axisColor,
                              [axes](const Color3f& color) { axes->setAxisColor(color); });
    plotApplierApply<Color3f>(reader, &PropertyHandlerReader::readColor, keys.gridLinesColor,
                              [axes](const Color3f& color) { axes->setGridLinesColor(color); });
    plt::MarkerLine* marker = plot->markerLine();
    plotApplierApply<bool>(reader, &PropertyHandlerReader::readBool, keys.drawMarkerLine,
                           [marker](bool on) { marker->setDrawLine(on); });
    plotApplierApply<double>(reader, &PropertyHandlerReader::readDouble, keys.markerLineValue,
                             [marker](double value) { marker->setValue(value); });
    plotApplierApply<Color3f>(reader, &PropertyHandlerReader::readColor, keys.markerLineColor,
                              [marker](const Color3f& color) { marker->setColor(color); });
}

namespace {

// The axis ranges of a plot set: a complete x or y pair fixes that range, neither turns the automatic range on.
struct PlotApplierAxisRanges
{
    explicit PlotApplierAxisRanges(PropertyHandlerReader& reader)
    {
        const PlotApplierKeys& keys = PlotApplierKeys::instance();
        const bool hasXMin = reader.readDouble(keys.xRangeMin, &xMin);
        const bool hasXMax = reader.readDouble(keys.xRangeMax, &xMax);
        const bool hasYMin = reader.readDouble(keys.yRangeMin, &yMin);
        const bool hasYMax = reader.readDouble(keys.yRangeMax, &yMax);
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
    if (m_pimpl->m_propertySetCollection.isNull()) return 0;
    return m_pimpl->m_propertySetCollection->countOfType(plotApplierPlotType());
}

PtrRef<plt::OverlayPlot> PropertyApplierPlot2d::createOverlayPlot(size_t plotIndex, vis::Font* font)
{
    const zrf::CodeLocation location = ORV_UG_PLOT_APPLIER_LOCATION;
    const PlotApplierKeys& keys = PlotApplierKeys::instance();
    const PropertyApplierPlot2dPrivate& d = *m_pimpl;
    PtrRef<plt::OverlayPlot> plot = new plt::OverlayPlot(font);

    const PropertySet* plotSet =
        plotIndex < plotCount()
            ? d.m_propertySetCollection->propertySetOfType(plotApplierPlotType(), plotIndex)
            : nullptr;
    if (!plotSet)
    {
        d.error(location, [&] {
            return zrf::String("Plot index %1 not found in properties").arg(static_cast<unsigned long>(plotIndex));
        });
        return plot;
    }
    PropertyHandlerReader plotReader(plotSet);
    int plotId = 0;
    if (!plotReader.readInt(keys.id, &plotId))
    {
        d.error(location, [] {
            return zrf::String("Unknown value for OverlayPlotPropertyHandler::CONTEXT_OVERLAY_PLOT_ID.");
        });
        return plot;
    }
    PropertyApplierPlot2dPrivate::applyPlotKeys(plotReader, plot.get());
    const PlotApplierAxisRanges axisRanges(plotReader);

    const Str& curveType = plotApplierCurveType();
    const size_t curveCount = d.m_propertySetCollection->countOfType(curveType);
    for (size_t j = 0; j < curveCount; ++j)
    {
        PropertyHandlerReader curveReader(d.m_propertySetCollection->propertySetOfType(curveType, j));
        int curvePlotId = 0;
        if (curveReader.readInt(keys.curvePlotId, &curvePlotId) && curvePlotId == plotId)
        {
            Str title("Curve");
            curveReader.readString(keys.curveTitle, &title);
            unsigned int dataIndex = 0, xIndex = 0, yIndex = 0;
            if (!curveReader.readUInt(keys.curveDataIndex, &dataIndex))
            {
                d.error(location, [] { return zrf::String("XQFX_PLOT_DATA_INDEX not found in curve properties"); });
                break;
            }
            const bool hasXIndex = curveReader.readUInt(keys.curveXIndex, &xIndex);
            const bool hasYIndex = curveReader.readUInt(keys.curveYIndex, &yIndex);
            if (!hasXIndex || !hasYIndex)
            {
                d.error(location,
                        [] { return zrf::String("XQFX_PLOT_VARIABLE_INDEX_X/Y not found in curve properties"); });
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
            if (curve && curveReader.readColor(keys.curveColor, &color)) curve->setColor(color);
        }
        // The rule follows every curve set the loop gets through, whether it is of this plot or not.
        axisRanges.applyTo(plot.get());
    }
    return plot;
}

} // namespace ug
} // namespace orv
