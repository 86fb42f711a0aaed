#pragma once

#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Base/XQRefCountClass.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"

#include <memory>

// One computed or stored particle trace: the point positions in trace order (ascending time) with
// optional time values, mapped scalar values and orientations, and the range of the time values with the
// points that hold its ends. Every optional array that exists holds one entry per point; entries not yet
// known are undefined (the largest double, the undefined vector). Reference-counted.
//
// Index arguments are not checked: callers keep them below the point count and use only the optional
// arrays they configured.
class XQParticleTraceData : public XQRefCountClass
{
public:
    // No points, no optional arrays, empty time range.
    XQParticleTraceData();
    ~XQParticleTraceData() override;
    XQParticleTraceData(XQParticleTraceData const&) = delete;
    XQParticleTraceData& operator=(XQParticleTraceData const&) = delete;

    // Empties the trace, then creates an empty array for each flag set; with reserve >= 1 every array gets
    // room for that many entries.
    void Configure(bool withTimes, bool withMapScalars, bool withOrientations, int reserve);
    // Appends the point and an undefined entry to each optional array (the time range is not touched);
    // returns the new point's index.
    int AddPoint(XQVector const& point);
    // Overwrite one entry.
    void SetPosition(int index, XQVector const& point) { m_points[index] = point; }
    void SetOrientation(int index, XQVector const& orientation) { (*m_orientations)[index] = orientation; }
    void SetMapScalarValue(int index, double value) { (*m_mapScalars)[index] = value; }
    // Overwrites one time value and keeps the time range current: it widens the range, or recomputes it
    // (without recording the points holding the ends) when the point held an end.
    void SetTimeValue(int index, double time);
    // Replaces the points, the time values (deleted for null) and the map scalars (deleted for null). False,
    // nothing changed, when times or scalars is given with another count than points. The time range is
    // recomputed; orientations stay as they are.
    bool Set(XQVectorArray const& points, XQRealArray const* times, XQRealArray const* scalars);

    int GetNumPoints() const { return m_points.GetNumItems(); }
    XQVector const& GetPosition(int index) const { return m_points[index]; }
    XQVectorArray const& GetPositionArray() const { return m_points; }
    double GetTimeValue(int index) const { return (*m_times)[index]; }
    // The time values, or null.
    XQRealArray const* GetTimeArray() const { return m_times.get(); }
    double GetMapScalarValue(int index) const { return (*m_mapScalars)[index]; }
    // The mapped scalar values, or null.
    XQRealArray const* GetMapScalarArray() const { return m_mapScalars.get(); }
    XQVector const& GetOrientation(int index) const { return (*m_orientations)[index]; }
    // The orientations, or null.
    XQVectorArray const* GetOrientationArray() const { return m_orientations.get(); }
    bool HasMapScalars() const { return m_mapScalars != nullptr; }
    bool HasOrientations() const { return m_orientations != nullptr; }
    // The time range; minimum above maximum when empty.
    XQRealMinMax const& GetTimeRange() const { return m_timeRange; }
    // The time of the last point; 0 without time values or points.
    double GetMaxTime() const;
    // Recomputes the time range from all time values; false without time values or for an empty result.
    bool ComputeTimeRange();
    // Minimum and maximum of the mapped values into out (reset first), only when no value is undefined.
    // False when out stays empty.
    bool GetScalarMinMax(XQRealMinMax* out) const;
    // The point whose step (its time up to the next point's) holds the time: an exact match gives its
    // index; -1 before the first and after the last time. The times must ascend and exist.
    int FindStepFromTime(double time) const;
    // Shrinks every array to its count.
    void FreeUnusedMemory();
    // Frees the points, deletes the optional arrays, empties the time range.
    void Free();

private:
    XQVectorArray m_points;
    std::unique_ptr<XQRealArray> m_times;
    std::unique_ptr<XQRealArray> m_mapScalars;
    std::unique_ptr<XQVectorArray> m_orientations;
    XQRealMinMax m_timeRange;
};
