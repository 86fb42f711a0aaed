/*
 * Keeps the points of one trace and up to three optional arrays in step, so that one index
 * addresses the same point in each of them. Configure decides which arrays exist, AddPoint appends
 * a placeholder to each, and the setters then fill in values by index. The time range is held
 * beside the times and follows changes made through SetTimeValue and Set. The lookup by time is a
 * binary search and so relies on ascending times.
 */
#include "LibUnstructGrid/Derived/XQParticleTraceData.h"

#include <algorithm>
#include <cfloat>

XQParticleTraceData::XQParticleTraceData() = default;

XQParticleTraceData::~XQParticleTraceData() = default;

void XQParticleTraceData::Configure(bool withTimes, bool withMapScalars, bool withOrientations, int reserve)
{
    // Starting from nothing means that a flag left unset also drops that array from an earlier
    // configuration.
    Free();
    if (withTimes)
        m_times = std::make_unique<XQRealArray>();
    if (withMapScalars)
        m_mapScalars = std::make_unique<XQRealArray>();
    if (withOrientations)
        m_orientations = std::make_unique<XQVectorArray>();
    if (reserve < 1)
        return;
    m_points.Alloc(reserve);
    if (m_times)
        m_times->Alloc(reserve);
    if (m_mapScalars)
        m_mapScalars->Alloc(reserve);
    if (m_orientations)
        m_orientations->Alloc(reserve);
}

int XQParticleTraceData::AddPoint(XQVector const& point)
{
    m_points.AddGrow(point);
    if (m_times)
        m_times->AddGrow(DBL_MAX);
    if (m_mapScalars)
        m_mapScalars->AddGrow(DBL_MAX);
    if (m_orientations)
        m_orientations->AddGrow(XQVector(DBL_MAX, DBL_MAX, DBL_MAX));
    return m_points.GetNumItems() - 1;
}

void XQParticleTraceData::SetTimeValue(int index, double time)
{
    (*m_times)[index] = time;
    // A value that held no end can only widen the range, so merging it is enough. With times 0, 1,
    // 2 set in order, moving point 1 to 3 gives 0..3 at once, while moving point 2 to 1.5 needs
    // the rescan below.
    if (m_timeRange.IsInvalid() || (index != m_timeRange.GetMinIndex() && index != m_timeRange.GetMaxIndex()))
    {
        m_timeRange.Update(time, index);
        return;
    }
    // The point held an end that may have moved inwards.
    m_timeRange.Reset();
    const int n = m_times->GetNumItems();
    for (int i = 0; i < n; ++i)
        m_timeRange.XQRealRange::Update((*m_times)[i]);
}

bool XQParticleTraceData::Set(XQVectorArray const& points, XQRealArray const* times, XQRealArray const* scalars)
{
    // Checked before anything changes: every optional array keeps one entry per point.
    const int n = points.GetNumItems();
    if ((times && times->GetNumItems() != n) || (scalars && scalars->GetNumItems() != n))
        return false;

    // A caller may pass this trace's own arrays back, for instance to drop only the scalars;
    // copying onto itself is then skipped.
    if (&points != &m_points)
        m_points = points;
    if (!times)
        m_times.reset();
    else if (times != m_times.get())
    {
        if (!m_times)
            m_times = std::make_unique<XQRealArray>();
        *m_times = *times;
    }
    if (!scalars)
        m_mapScalars.reset();
    else if (scalars != m_mapScalars.get())
    {
        if (!m_mapScalars)
            m_mapScalars = std::make_unique<XQRealArray>();
        *m_mapScalars = *scalars;
    }
    if (!ComputeTimeRange())
        m_timeRange.Reset();
    return true;
}

double XQParticleTraceData::GetMaxTime() const
{
    if (!m_times || m_times->GetNumItems() == 0)
        return 0.0;
    // This is the last entry, not a searched maximum, so a point just added reports DBL_MAX until
    // its time is set.
    return (*m_times)[m_times->GetNumItems() - 1];
}

bool XQParticleTraceData::ComputeTimeRange()
{
    m_timeRange.Reset();
    if (!m_times)
        return false;
    const int n = m_times->GetNumItems();
    for (int i = 0; i < n; ++i)
        m_timeRange.Update((*m_times)[i], i);
    return !m_timeRange.IsInvalid();
}

bool XQParticleTraceData::GetScalarMinMax(XQRealMinMax* out) const
{
    out->Reset();
    if (!m_mapScalars || m_mapScalars->GetNumItems() == 0)
        return false;
    const XQRealMinMax range = m_mapScalars->GetMinMax();
    if (!XQRealRange::IsUndefinedValue(range.GetMin()) && !XQRealRange::IsUndefinedValue(range.GetMax()))
        out->Update(range);
    return !out->IsInvalid();
}

int XQParticleTraceData::FindStepFromTime(double time) const
{
    double const* begin = m_times->GetData();
    const int n = m_times->GetNumItems();
    // With times 0, 1, 2, a search for 1 gives p = 1 and an exact match, 1.5 gives p = 2 and so
    // step 1, and 2.5 gives p = n and so -1. Among equal times the first point is found.
    double const* found = std::lower_bound(begin, begin + n, time);
    const int p = static_cast<int>(found - begin);
    if (p < n && *found == time)
        return p;
    // p is the first time greater than the one sought.
    if (p == 0 || p == n)
        return -1;
    return p - 1;
}

void XQParticleTraceData::FreeUnusedMemory()
{
    m_points.Realloc(m_points.GetNumItems());
    if (m_times)
        m_times->Realloc(m_times->GetNumItems());
    if (m_mapScalars)
        m_mapScalars->Realloc(m_mapScalars->GetNumItems());
    if (m_orientations)
        m_orientations->Realloc(m_orientations->GetNumItems());
}

void XQParticleTraceData::Free()
{
    m_points.Free();
    m_times.reset();
    m_mapScalars.reset();
    m_orientations.reset();
    m_timeRange.Reset();
}
