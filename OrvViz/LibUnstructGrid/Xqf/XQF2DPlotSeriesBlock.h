#pragma once

#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQRGBColor.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Xqf/XQFBlock.h"

#include <array>
#include <cfloat>
#include <vector>

/// Binary header record of the 2D plot series block (276 bytes).
struct XQF2DPlotSeriesHeader
{
    /// Size of the record in bytes.
    int m_headerSize = 276;
    /// Bytes of the data section as stored.
    int m_dataSize = 0;
    /// X-axis minimum, maximum, unit, y-axis minimum, maximum, unit.
    float m_axisValues[6] = {FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX};
    /// Number of series.
    int m_numSeries = 0;
};

/// "*2DPLOTSERIES" (type 15): one plot with a name, two named axes with optional range and unit values,
/// and series of (x, y) points, each with a name, a unit and a colour.
///
/// Text form: "%NAME", "%XAXIS_NAME", "%YAXIS_NAME" (quoted texts), the six axis values ("%XAXIS_MIN" ...
/// "%YAXIS_UNIT" and a number), and per series "%SERIES", "%SERIES_NAME", "%SERIES_UNIT",
/// "%SERIES_COLOR r g b" and one "x y" line per point. Binary form: XQF2DPlotSeriesHeader with the three
/// names, then per series an 80-byte name, three float32 colour components, an int32 point count and the
/// points as float32 pairs.
class XQF2DPlotSeriesBlock : public XQFBlock
{
public:
    /// Axis values, in the order of the header and the automatic flags.
    enum AxisValue
    {
        XAXIS_MIN,
        XAXIS_MAX,
        XAXIS_UNIT,
        YAXIS_MIN,
        YAXIS_MAX,
        YAXIS_UNIT,
        NUM_AXIS_VALUES
    };

    /// Block with the given ID, no series, all axis values automatic.
    XQF2DPlotSeriesBlock(XQFParser* parser, int id);
    ~XQF2DPlotSeriesBlock() override;

    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    /// Number of series.
    int GetSize() override { return m_numSeries; }
    /// Deletes the value and colour lists; names, units and axis values stay.
    void FreeBlock() override;

    /// Number of series.
    int GetNumSeries() const { return m_numSeries; }
    /// Plot name.
    XQString const& GetName() const { return m_name; }
    /// X-axis name.
    XQString const& GetXAxisName() const { return m_xAxisName; }
    /// Y-axis name.
    XQString const& GetYAxisName() const { return m_yAxisName; }
    /// One of the six axis values.
    float GetAxisValue(AxisValue which) const { return m_axisValues[which]; }
    /// True when the axis value was not given (automatic).
    bool IsAxisValueAutomatic(AxisValue which) const { return m_automatic[which]; }
    /// Name of a series (empty outside the list).
    XQString GetSeriesName(int series) const;
    /// Unit of a series (empty outside the list).
    XQString GetSeriesUnit(int series) const;
    /// Number of points of a series; 0 without value lists or outside the list.
    int GetNumValues(int series) const;
    /// Copies the series' x and y values; false without value lists or outside the list.
    bool GetData(int series, XQFloatArray* x, XQFloatArray* y) const;
    /// The series' x values; null without value lists or outside the list.
    XQFloatArray const* GetDataX(int series) const;
    /// The series' y values; null without value lists or outside the list.
    XQFloatArray const* GetDataY(int series) const;
    /// The series colour; (-1, -1, -1) when none was given, (1, 1, 1) outside the list.
    XQRGBColor GetSeriesColor(int series) const;

    /// Sets the plot name.
    void SetName(XQString const& name) { m_name = name; }
    /// Sets the x-axis name.
    void SetXAxisName(XQString const& name) { m_xAxisName = name; }
    /// Sets the y-axis name.
    void SetYAxisName(XQString const& name) { m_yAxisName = name; }
    /// Sets a series' name (nothing outside the list).
    void SetSeriesName(int series, XQString const& name);
    /// Sets a series' unit (nothing outside the list).
    void SetSeriesUnit(int series, XQString const& unit);
    /// Appends one point to a series (nothing outside the list or without value lists).
    void AddSeriesValue(int series, float x, float y);
    /// Replaces a series' points with copies; false outside the list, without value lists, or when the
    /// two lists differ in length.
    bool SetSeriesValues(int series, XQFloatArray const& x, XQFloatArray const& y);
    /// n below 1: deletes value and colour lists, count n. Otherwise n empty series with colour (-1, -1, -1)
    /// and empty names and units. True.
    bool SetNumSeries(int n);

private:
    bool ParseText();
    bool ParseBinary();
    bool ReadText();
    bool ReadBinary();
    bool WriteText();
    bool WriteBinary();
    // Creates the per-series lists for the current count.
    void CreateLists();
    bool IsSeries(int series) const { return series >= 0 && series < m_numSeries; }

    XQString m_name;
    int m_numSeries;
    bool m_hasValues;
    std::vector<XQFloatArray> m_x;
    std::vector<XQFloatArray> m_y;
    XQStringArray m_seriesNames;
    XQStringArray m_seriesUnits;
    bool m_hasColors;
    std::vector<std::array<float, 3>> m_colors;
    XQString m_xAxisName;
    XQString m_yAxisName;
    float m_axisValues[NUM_AXIS_VALUES];
    bool m_automatic[NUM_AXIS_VALUES];
};
