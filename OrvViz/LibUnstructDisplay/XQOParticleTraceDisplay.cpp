/*
 * Turns computed particle traces into drawable parts, one display trace per seed point.
 * SyncWithParameterArray matches the array to the groups' seeds; a trace is then given its
 * parameters and data, CreateZrfVisualRepresentation builds a drawable from them, and
 * GetZrfVisualRepresentation asks it for the parts at a given time. A trace holds at most one
 * drawable, which either grows up to the time or repeats samples at a fixed period. An attributes
 * version of -1 marks it as out of date, since real versions start at 0.
 */
#include "LibUnstructDisplay/XQOParticleTraceDisplay.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOParticleTrace.h"
#include "LibUnstructDisplay/XQOVizParticleTrace.h"
#include "LibUnstructGrid/Base/XQAssertText.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Derived/XQParticleTraceData.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

XQDisplayParticleTrace::XQDisplayParticleTrace(XQFrame* pParent, int groupID, int seedPointIndex, int seedPointsVersion)
    : m_pParent(pParent), m_groupID(groupID), m_seedPointIndex(seedPointIndex), m_seedPointsVersion(seedPointsVersion)
{
    ZRF_ASSERT(pParent);
}

// The drawables were built on the trace data, so they are deleted before the data is released.
XQDisplayParticleTrace::~XQDisplayParticleTrace()
{
    DeleteDrawables();
    XQRefCountClass::SafeRelease(m_pTraceData);
}

void XQDisplayParticleTrace::DeleteDrawables()
{
    delete m_incremental;
    m_incremental = nullptr;
    delete m_pointSample;
    m_pointSample = nullptr;
}

void XQDisplayParticleTrace::SetComputedParameters(const XQParticleTraceParameters& parameters, bool cloneMethod)
{
    m_computedParameters.Copy(parameters, cloneMethod);
    m_hasComputedParameters = true;
}

// Referencing first lets the same data be set again without its count dropping to zero. The old
// drawable stays until the next build.
void XQDisplayParticleTrace::SetData(XQParticleTraceData* data)
{
    XQRefCountClass::SafeAddRef(data);
    XQRefCountClass::SafeRelease(m_pTraceData);
    m_pTraceData = data;
    m_attributesVersion = -1;
}

void XQDisplayParticleTrace::CreateZrfVisualRepresentation(const XQFrameSet& frameSet,
                                                           const XQParticleTraceAttributes& attributes,
                                                           const XQRealRange& timeRange)
{
    // The drawable is built aside: out of memory leaves the previous one, still out of date, for the next build.
    std::unique_ptr<XQVizIncrementalParticleTrace> incremental;
    std::unique_ptr<XQVizPointSampleParticleTrace> pointSample;
    if (m_pTraceData && attributes.GetShowTrace()) {
        const XQColorLegend* legend =
            attributes.GetFringes()
                ? frameSet.GetColorLegend(XQ_LEGEND_TYPE_RESULT, m_computedParameters.GetMapScalarID())
                : nullptr;
        XQParticleTraceDrawType drawType = attributes.GetDrawType();
        const bool pointSampled =
            drawType == XQ_PTDT_SPHERES || drawType == XQ_PTDT_COMETS || drawType == XQ_PTDT_ARROWS;
        // Without a shader factory a point-sampled type becomes a line that grows with time; the
        // attributes keep the chosen type.
        if (pointSampled && !frameSet.GetShaderProgramFactory()) {
            drawType = XQ_PTDT_LINES;
        }
        switch (drawType) {
        case XQ_PTDT_CYLINDERS:
        case XQ_PTDT_RIBBONS: {
            std::unique_ptr<XQVizIncrementalParticleTraceExtruded> extruded(
                new XQVizIncrementalParticleTraceExtruded(m_pTraceData));
            if (extruded->Create(attributes, frameSet, legend)) {
                incremental = std::move(extruded);
            }
            break;
        }
        case XQ_PTDT_SPHERES: {
            std::unique_ptr<XQVizPointSampleParticleTraceSpheres> spheres(
                new XQVizPointSampleParticleTraceSpheres(m_pTraceData));
            if (spheres->Create(attributes, frameSet, legend)) {
                pointSample = std::move(spheres);
            }
            break;
        }
        case XQ_PTDT_COMETS:
        case XQ_PTDT_ARROWS: {
            std::unique_ptr<XQVizPointSampleParticleTraceGlyphs> glyphs;
            if (drawType == XQ_PTDT_COMETS) {
                glyphs.reset(new XQVizPointSampleParticleTraceComets(m_pTraceData));
            } else {
                glyphs.reset(new XQVizPointSampleParticleTraceArrows(m_pTraceData));
            }
            if (glyphs->Create(attributes, timeRange, frameSet, legend)) {
                pointSample = std::move(glyphs);
            }
            break;
        }
        default: {
            // Lines, unknown draw types, and point samples without a shader pipeline.
            std::unique_ptr<XQVizIncrementalParticleTraceLine> line(
                new XQVizIncrementalParticleTraceLine(m_pTraceData));
            if (line->Create(attributes, frameSet, legend)) {
                incremental = std::move(line);
            }
            break;
        }
        }
    }
    // The swap also runs for a hidden trace, missing data or a failed Create: the old drawable
    // goes and the version is still recorded. Range and pulse count are stored because
    // GetZrfVisualRepresentation needs them later.
    DeleteDrawables();
    m_incremental = incremental.release();
    m_pointSample = pointSample.release();
    m_timeRange = timeRange;
    m_attributesVersion = attributes.GetVersion();
    m_numPulses = attributes.GetPointSamplingNumPulses();
}

// Finds where the repeating samples start, their spacing and where they stop. With a range of 0 to
// 10, 5 pulses and time 7, the period is 2, the start is 7 mod 2 = 1 and the end about 7.2, which
// takes in 1, 3, 5 and 7. The extra tenth of a period keeps a sample at the time itself inside
// despite rounding. The outputs are written only on success.
bool XQDisplayParticleTrace::ComputePointSampleWindow(double time, const XQRealRange& range, double numPulses,
                                                      double* start, double* period, double* end)
{
    // Written as a negated test so that a NaN bound fails it too.
    if (!(range.GetMin() <= range.GetMax())) {
        return false;
    }
    // Huge times, infinity included, mean the end of the range; a NaN time passes through and is
    // caught by the isfinite test.
    const double t = time > 1e308 ? range.GetMax() : time;
    const double step = (range.GetMax() - range.GetMin()) / numPulses;
    // Pulse counts of zero, below zero or not a number, and an empty range, give no usable period.
    if (!std::isfinite(step) || step <= 0.0 || !std::isfinite(t)) {
        return false;
    }
    *period = step;
    *start = std::fmod(t - range.GetMin(), step) + range.GetMin();
    *end = t + static_cast<double>(0.1f) * step;
    return true;
}

void XQDisplayParticleTrace::GetZrfVisualRepresentation(double time, zrf::ModelBasicList* list)
{
    if (m_incremental) {
        m_incremental->GetZrfPartsUpToTime(time, list);
        return;
    }
    double start = 0.0;
    double period = 0.0;
    double end = 0.0;
    if (m_pointSample && ComputePointSampleWindow(time, m_timeRange, m_numPulses, &start, &period, &end)) {
        m_pointSample->GetZrfPartsPointSample(start, period, end, list);
    }
}

void XQDisplayParticleTrace::QuickUpdate(XQQuickUpdateTask task, XQFrameSet* frameSet, int frameIndex)
{
    // Marked before the call below, so that the update finds the trace out of date. Other tasks,
    // or a null frame set, only leave the mark.
    m_attributesVersion = -1;
    if (task == XQ_QUT_CONTOUR_LINES && frameSet) {
        frameSet->UpdateParticleTracesVisualRepresentation(frameIndex, false);
    }
}

bool XQDisplayParticleTrace::GetScalarMinMax(const XQResultID& id, XQRealMinMax* minMax) const
{
    minMax->Reset();
    // Compares with the scalar the data was computed for, since the group may have been switched
    // to another one meanwhile. The early returns leave the range reset.
    if (!(id == m_computedParameters.GetMapScalarID()) || !m_pTraceData) {
        return false;
    }
    const XQRealArray* values = m_pTraceData->GetMapScalarArray();
    if (!values || values->GetNumItems() == 0) {
        return false;
    }
    for (int i = 0; i < values->GetNumItems(); ++i) {
        minMax->Update((*values)[i], i, true);
    }
    return minMax->IsValid();
}

// ---- Array ----

XQDisplayParticleTracePtrArray::~XQDisplayParticleTracePtrArray()
{
    DeleteAll();
}

void XQDisplayParticleTracePtrArray::DeleteAll()
{
    for (int i = 0; i < GetSize(); ++i) {
        delete GetAt(i);
    }
    RemoveAll();
}

// Groups may share an ID; passing the last hit plus one finds the next match. The seed-points
// version is not compared.
int XQDisplayParticleTracePtrArray::Find(int groupID, int seedPointIndex, int startIndex) const
{
    for (int i = startIndex < 0 ? 0 : startIndex; i < GetSize(); ++i) {
        const XQDisplayParticleTrace* trace = GetAt(i);
        if (trace && trace->GetGroupID() == groupID && trace->GetSeedPointIndex() == seedPointIndex) {
            return i;
        }
    }
    return -1;
}

// Orders the slots by group, then by seed. If a group with three traces gets two new points, its
// version rises, so the three are deleted and two fresh ones made. If an earlier group is removed,
// the later groups' traces move forward and keep their data.
bool XQDisplayParticleTracePtrArray::SyncWithParameterArray(const XQParticleTraceManager* manager, XQFrame* frame)
{
    XQ_ASSERT_TEXT_RETURN_VALUE(frame, "pParent", true);
    ZRF_ASSERT_RETURN_VALUE(manager, true);
    const int total = manager->GetTotalNumTraces();
    const int held = GetSize();
    // The new slots are made aside: out of memory leaves every slot as it was.
    std::vector<XQDisplayParticleTrace*> order;
    order.reserve(static_cast<size_t>(total > 0 ? total : 0));
    std::vector<bool> taken(static_cast<size_t>(held), false);
    std::vector<std::unique_ptr<XQDisplayParticleTrace>> created;
    for (int g = 0; g < manager->GetNumGroups(); ++g) {
        const XQParticleTraceGroup* group = manager->GetGroup(g);
        if (!group) {
            continue;
        }
        const int groupID = group->GetID();
        const int version = group->GetSeedPointsVersion();
        for (int s = 0; s < group->GetNumTraces(); ++s) {
            // Only a trace of the current seed points stays or moves; one of older seed points is never shown.
            XQDisplayParticleTrace* kept = nullptr;
            for (int k = 0; k < held && !kept; ++k) {
                XQDisplayParticleTrace* trace = GetAt(k);
                // The taken flag lets a held trace fill only one slot. Two groups with the same ID
                // and version could otherwise put one pointer in two slots, and it would be
                // deleted twice.
                if (!taken[static_cast<size_t>(k)] && trace && trace->GetGroupID() == groupID &&
                    trace->GetSeedPointIndex() == s && trace->GetSeedPointsVersion() == version) {
                    taken[static_cast<size_t>(k)] = true;
                    kept = trace;
                }
            }
            if (!kept) {
                std::unique_ptr<XQDisplayParticleTrace> fresh(new XQDisplayParticleTrace(frame, groupID, s, version));
                kept = fresh.get();
                created.push_back(std::move(fresh));
            }
            order.push_back(kept);
        }
    }
    const int count = static_cast<int>(order.size());
    if (count > held) {
        SetSize(count);
    }
    // Nothing below allocates.
    for (int k = 0; k < held; ++k) {
        // Unclaimed traces are deleted before the next loop overwrites the slots that point to
        // them.
        if (!taken[static_cast<size_t>(k)]) {
            delete GetAt(k);
        }
    }
    for (int i = 0; i < count; ++i) {
        SetAt(i, order[static_cast<size_t>(i)]);
    }
    for (std::unique_ptr<XQDisplayParticleTrace>& trace : created) {
        // The slots own these traces now; without the release the vector would delete them on
        // return.
        trace.release();
    }
    // When fewer traces remain, the tail still holds pointers that were deleted or moved forward.
    // Cutting it off keeps DeleteAll from deleting them again.
    SetSize(count);
    return true;
}
