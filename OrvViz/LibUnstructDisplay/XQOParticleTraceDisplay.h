#pragma once

#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Base/XQRealRange.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Derived/XQParticleTraceParameters.h"

class XQFrameSet;
class XQParticleTraceAttributes;
class XQParticleTraceData;
class XQParticleTraceManager;
class XQRealMinMax;
class XQVizIncrementalParticleTrace;
class XQVizPointSampleParticleTrace;

namespace zrf {
class ModelBasicList;
} // namespace zrf

/// The trace of one seed point of one trace group in one frame: the parameters it was computed with, the
/// computed trace and the drawable that turns it into render parts at a display time.
class XQDisplayParticleTrace
{
public:
    XQDisplayParticleTrace(XQFrame* pParent, int groupID, int seedPointIndex, int seedPointsVersion);
    virtual ~XQDisplayParticleTrace();
    XQDisplayParticleTrace(const XQDisplayParticleTrace&) = delete;
    XQDisplayParticleTrace& operator=(const XQDisplayParticleTrace&) = delete;

    XQFrame* GetParent() const { return m_pParent; }
    int GetGroupID() const { return m_groupID; }
    int GetSeedPointIndex() const { return m_seedPointIndex; }
    int GetSeedPointsVersion() const { return m_seedPointsVersion; }

    /// Copies the parameters, with a clone of their method when asked.
    void SetComputedParameters(const XQParticleTraceParameters& parameters, bool cloneMethod);
    const XQParticleTraceParameters& GetComputedParameters() const { return m_computedParameters; }
    /// False until parameters were given: a new display is computed whatever the version of its parameters.
    bool HasComputedParameters() const { return m_hasComputedParameters; }
    /// References the new trace, releases the old one and marks the drawable out of date.
    void SetData(XQParticleTraceData* data);
    XQParticleTraceData* GetData() { return m_pTraceData; }
    const XQParticleTraceData* GetData() const { return m_pTraceData; }
    /// The trace was given by the caller and is never recomputed.
    void SetUserDefinedData(bool userDefined) { m_userDefinedData = userDefined; }
    bool GetUserDefinedData() const { return m_userDefinedData; }
    /// The group attribute version the drawable was built with; -1 when out of date.
    int GetParticleTraceAttributesVersion() const { return m_attributesVersion; }

    /// Rebuilds the drawable for the attributes; timeRange is the frame's common trace time range.
    void CreateZrfVisualRepresentation(const XQFrameSet& frameSet, const XQParticleTraceAttributes& attributes,
                                       const XQRealRange& timeRange);
    /// Adds the parts of the trace at the display time (the largest double shows it whole).
    void GetZrfVisualRepresentation(double time, zrf::ModelBasicList* list);
    /// Marks the drawable out of date; after a legend change (task 5) the frame set rebuilds the frame's
    /// trace drawables.
    void QuickUpdate(XQQuickUpdateTask task, XQFrameSet* frameSet, int frameIndex);
    /// Range of the mapped scalar when the ID is the mapped one; false (range reset) otherwise.
    bool GetScalarMinMax(const XQResultID& id, XQRealMinMax* minMax) const;

    bool HasIncrementalDrawable() const { return m_incremental != nullptr; }
    bool HasPointSampleDrawable() const { return m_pointSample != nullptr; }
    XQVizIncrementalParticleTrace* GetIncrementalDrawable() const { return m_incremental; }
    XQVizPointSampleParticleTrace* GetPointSampleDrawable() const { return m_pointSample; }
    const XQRealRange& GetTimeRange() const { return m_timeRange; }

    /// Sample start, period and end of point samples at the display time over the range with the pulses:
    /// period = extent / pulses, start = the time's remainder over the period from the range's start, end a
    /// tenth of a period after the time. False (nothing to draw) unless the period is finite and positive.
    static bool ComputePointSampleWindow(double time, const XQRealRange& range, double numPulses, double* start,
                                         double* period, double* end);

private:
    void DeleteDrawables();

    XQFrame* m_pParent;
    XQParticleTraceParameters m_computedParameters;
    XQParticleTraceData* m_pTraceData = nullptr;
    XQVizIncrementalParticleTrace* m_incremental = nullptr;
    XQVizPointSampleParticleTrace* m_pointSample = nullptr;
    XQRealRange m_timeRange = XQRealRange(0.0, 0.0);
    double m_numPulses = 1.0;
    int m_attributesVersion = -1;
    int m_groupID;
    int m_seedPointIndex;
    int m_seedPointsVersion;
    bool m_userDefinedData = false;
    bool m_hasComputedParameters = false;
};

/// The displayed traces of a frame, one per group and seed point in the manager's order; owns its entries,
/// a slot may be empty.
class XQDisplayParticleTracePtrArray : public XQOArray<XQDisplayParticleTrace*, XQDisplayParticleTrace*>
{
public:
    XQDisplayParticleTracePtrArray() = default;
    /// Deletes every entry.
    ~XQDisplayParticleTracePtrArray();
    XQDisplayParticleTracePtrArray(const XQDisplayParticleTracePtrArray&) = delete;
    XQDisplayParticleTracePtrArray& operator=(const XQDisplayParticleTracePtrArray&) = delete;

    /// First index at or after startIndex holding the group's seed; -1 when none.
    int Find(int groupID, int seedPointIndex, int startIndex) const;
    /// Brings the slots in step with the manager's groups and seeds. A trace stays or moves to its new
    /// slot only while it was made for the group's current seed points; the rest are created new or
    /// deleted. True.
    bool SyncWithParameterArray(const XQParticleTraceManager* manager, XQFrame* frame);
    /// Deletes every entry and empties the array.
    void DeleteAll();
};
