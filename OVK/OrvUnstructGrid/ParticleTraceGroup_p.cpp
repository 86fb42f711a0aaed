/*
 * Carries particle traces between the caller's trace records and the display library's frames, for
 * one trace group. Reading and replacing traces both go through checkedFrame first, then find the
 * display traces by group ID and seed index, so seed i and trace i belong together. Replacing also
 * derives the group's seed points from the traces, because the frame's display traces are
 * synchronised from the manager's groups. The frame set is shared by these methods and is null
 * while the group is in no model. Changes to the group itself pass through a separate gate that
 * asks the model's work account first.
 */
#include "OrvUnstructGrid/ParticleTraceGroup_p.h"

#include "OrvUnstructGrid/Convert.h"
#include "OrvUnstructGrid/FrameSet.h"
#include "OrvUnstructGrid/ParticleTraceData.h"
#include "OrvUnstructGrid/ParticleTraceData_p.h"
#include "OrvUnstructGrid/UnstructGridModel_p.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfString.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOParticleTraceDisplay.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQRealRange.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Derived/XQParticleTraceData.h"

#include <algorithm>
#include <climits>
#include <limits>

namespace orv {
namespace ug {

namespace {

// Why a trace given to setTraceData cannot be stored, or null when it can.
const char* particleTraceDataDefect(const ParticleTraceDataPrivate& trace)
{
    // This check guards the later call of front() on the positions, which is undefined on an empty
    // vector.
    if (trace.m_positions.empty()) return "has no positions";
    if (trace.m_positions.size() > static_cast<size_t>(INT_MAX)) return "has more positions than a trace can hold";
    // Surplus values are accepted and missing ones are not: 5 positions with 4 time stamps are
    // refused, while 7 time stamps pass and the last two are dropped in the conversion. An empty
    // list means that the trace has no times at all.
    if (!trace.m_timeStamps.empty() && trace.m_timeStamps.size() < trace.m_positions.size()) return "has fewer time stamps than positions";
    if (!trace.m_scalarValues.empty() && trace.m_scalarValues.size() < trace.m_positions.size()) return "has fewer scalar values than positions";
    return nullptr;
}

// The display library's trace of a given trace: the positions with, when given, one time stamp and one
// scalar value per position.
zrf::ref<XQParticleTraceData> particleTraceDataToXQ(const ParticleTraceDataPrivate& trace)
{
    // The cast cannot overflow, since setTraceData has refused any trace with more than INT_MAX
    // positions before it converts one.
    const int count = static_cast<int>(trace.m_positions.size());
    const bool withTimes = !trace.m_timeStamps.empty();
    const bool withScalars = !trace.m_scalarValues.empty();

    XQVectorArray points;
    points.AllocForOverwrite(count);
    XQVector* outPoints = points.GetData();
    for (int i = 0; i < count; ++i)
    {
        const Vec3d& position = trace.m_positions[static_cast<size_t>(i)];
        outPoints[i] = XQVector(position.x(), position.y(), position.z());
    }
    XQRealArray times;
    if (withTimes)
    {
        times.AllocForOverwrite(count);
        // Stops at count rather than at end(), as the source may be longer than the array
        // allocated for it.
        std::copy(trace.m_timeStamps.begin(), trace.m_timeStamps.begin() + count, times.GetData());
    }
    XQRealArray scalars;
    if (withScalars)
    {
        scalars.AllocForOverwrite(count);
        std::copy(trace.m_scalarValues.begin(), trace.m_scalarValues.begin() + count, scalars.GetData());
    }

    zrf::ref<XQParticleTraceData> data = new XQParticleTraceData;
    // A null pointer tells an absent list from a present one; traceData tests for the same null
    // when it reads the trace back.
    data->Set(points, withTimes ? &times : nullptr, withScalars ? &scalars : nullptr);
    return data;
}

} // namespace

ParticleTraceGroupPrivate::ParticleTraceGroupPrivate() : m_xqParticleTraceGroup(new XQParticleTraceGroup)
{
}

// The checks run in order of dependence: the frame set is needed for the count, and the count for
// the frame. With 3 frames, index 2 passes, 3 is reported as out of bounds, and 2147483648 becomes
// -1 and is reported as invalid.
XQFrame* ParticleTraceGroupPrivate::checkedFrame(size_t frameIndex) const
{
    ZRF_ASSERT_RETURN_VALUE(m_frameSet.notNull(), nullptr);
    // An index beyond the int range counts as negative, as the frame set counts with int.
    const int index = frameIndex > static_cast<size_t>(INT_MAX) ? -1 : static_cast<int>(frameIndex);
    if (index < 0)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "frameIndex >= 0", "Invalid frameIndex");
        return nullptr;
    }
    if (index >= m_frameSet->GetNumFrames())
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "frameIndex < m_frameSet->GetNumFrames()",
                                        "frameIndex out of bounds");
        return nullptr;
    }
    XQFrame* frame = m_frameSet->GetFrame(index);
    ZRF_ASSERT_RETURN_VALUE(frame, nullptr);
    const XQParticleTraceManager* particleTraceManager = m_frameSet->GetParticleTraceManager();
    // A missing manager gives -1 as well, so the one assertion below covers both that and a group
    // the manager does not hold.
    const int groupIdx = particleTraceManager ? particleTraceManager->GetGroupIndex(xqGroup()) : -1;
    ZRF_ASSERT_RETURN_VALUE(groupIdx >= 0, nullptr);
    return frame;
}

// Records are gathered in a local vector and swapped in at the end, so a failure midway leaves the
// caller's vector as it was. On success its former contents are replaced, also by an empty result
// when the frame has no traces.
bool ParticleTraceGroupPrivate::traceData(size_t frameIndex, std::vector<ParticleTraceData>* groupDataArr) const
{
    if (!groupDataArr)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "groupDataArr", "groupDataArr cannot be NULL");
        return false;
    }
    const XQFrame* frame = checkedFrame(frameIndex);
    if (!frame) return false;

    std::vector<ParticleTraceData> records;
    if (frame->GetNumParticleTraces() > 0)
    {
        const XQParticleTraceManager* particleTraceManager = m_frameSet->GetParticleTraceManager();
        ZRF_ASSERT_RETURN_VALUE(particleTraceManager, false);
        const XQParticleTraceGroup* particleTraceGroup =
            particleTraceManager->GetGroup(particleTraceManager->GetGroupIndex(xqGroup()));
        ZRF_ASSERT_RETURN_VALUE(particleTraceGroup, false);

        const int seedCount = particleTraceGroup->GetNumTraces();
        records.reserve(static_cast<size_t>(seedCount));
        for (int seed = 0; seed < seedCount; ++seed)
        {
            const int traceIndex = frame->FindParticleTrace(particleTraceGroup->GetID(), seed);
            // A seed with no display trace fails the whole call, unlike a display trace without
            // data, which is skipped below.
            ZRF_ASSERT_RETURN_VALUE(traceIndex >= 0, false);
            ZRF_ASSERT_RETURN_VALUE(traceIndex < frame->GetNumParticleTraces(), false);
            const XQDisplayParticleTrace* displayPT = frame->GetParticleTrace(traceIndex);
            ZRF_ASSERT_RETURN_VALUE(displayPT, false);

            // A seed outside the model leaves its trace without data: like a trace without points, it
            // gives no record.
            const XQParticleTraceData* ptData = displayPT->GetData();
            const int pointCount = ptData ? ptData->GetNumPoints() : 0;
            // Skipping makes record positions differ from seed indexes: if seed 1 of seeds 0 to 3
            // has no points, three records come back and record 1 holds seed 2.
            if (pointCount <= 0) continue;

            records.emplace_back();
            // The reference points into the last element of records, so it must not be used after
            // another record is added.
            ParticleTraceDataPrivate& record = *records.back().internal_private();
            const XQVector* points = ptData->GetPositionArray().GetData();
            record.m_positions.reserve(static_cast<size_t>(pointCount));
            for (int i = 0; i < pointCount; ++i) record.m_positions.emplace_back(points[i].x, points[i].y, points[i].z);
            // Computed and stored traces always carry time values; a trace given without them has none.
            if (const XQRealArray* times = ptData->GetTimeArray())
            {
                record.m_timeStamps.assign(times->GetData(), times->GetData() + pointCount);
            }
            if (const XQRealArray* scalars = ptData->GetMapScalarArray())
            {
                record.m_scalarValues.assign(scalars->GetData(), scalars->GetData() + pointCount);
            }
        }
    }
    groupDataArr->swap(records);
    return true;
}

// Works in three stages: check all the input, replace the group's seeds, then attach the data to
// the frame's display traces. An empty list passes the checks and leaves the group with no seeds.
bool ParticleTraceGroupPrivate::setTraceData(size_t frameIndex, const std::vector<ParticleTraceData>& traces)
{
    XQFrame* frame = checkedFrame(frameIndex);
    if (!frame) return false;

    // Every trace is checked before anything changes, so a refused call leaves seeds and traces as they were.
    if (traces.size() > static_cast<size_t>(INT_MAX))
    {
        ZRF_LOG_ERROR(ZRF_LOGGER("orv.comp.UnstructGrid"),
                      zrf::String("setTraceData(): Too many traces (%1). Nothing was changed.").arg(static_cast<unsigned long>(traces.size())));
        return false;
    }
    for (size_t i = 0; i < traces.size(); ++i)
    {
        if (const char* defect = particleTraceDataDefect(*traces[i].internal_private()))
        {
            ZRF_LOG_ERROR(ZRF_LOGGER("orv.comp.UnstructGrid"),
                          zrf::String("setTraceData(): Trace %1 %2. Nothing was changed.").arg(static_cast<int>(i)).arg(zrf::String(defect)));
            return false;
        }
    }

    const int traceCount = static_cast<int>(traces.size());
    XQVectorArray seedPoints;
    seedPoints.AllocForOverwrite(traceCount);
    for (int i = 0; i < traceCount; ++i)
    {
        // Each trace's first position becomes its seed, which gives the group exactly one seed per
        // trace in the same order.
        seedPoints[i] = Convert::toXQVector(traces[static_cast<size_t>(i)].internal_private()->m_positions.front());
    }
    XQParticleTraceGroup* particleTraceGroup = xqGroup();
    particleTraceGroup->SetSeedPoints(seedPoints);

    // Must follow SetSeedPoints and precede the loop: the lookups below expect a display trace for
    // each of the new seeds.
    frame->SyncDisplayParticleTracesWithManager(m_frameSet->GetParticleTraceManager());
    for (int i = 0; i < traceCount; ++i)
    {
        const int traceIndex = frame->FindParticleTrace(particleTraceGroup->GetID(), i);
        XQDisplayParticleTrace* displayPT = traceIndex >= 0 ? frame->GetParticleTrace(traceIndex) : nullptr;
        if (!displayPT)
        {
            zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "displayPT", nullptr);
            // The seeds are already replaced here, so the loop goes on and stores the remaining
            // traces instead of stopping halfway.
            continue;
        }
        zrf::ref<XQParticleTraceData> data = particleTraceDataToXQ(*traces[static_cast<size_t>(i)].internal_private());
        displayPT->SetData(data.p());
        displayPT->SetUserDefinedData(true);
    }
    // Runs once after the loop, when all the data is attached. The cast keeps the value, as
    // checkedFrame has limited the index to the frame count.
    m_frameSet->UpdateParticleTracesVisualRepresentation(static_cast<int>(frameIndex), true);
    return true;
}

// Returns false without an assertion, so it can be asked before the group is in a model. It
// doesn't look the group up in the manager, and the range is that of the frame, not of this group
// alone.
bool ParticleTraceGroupPrivate::traceTimeRange(size_t frameIndex, double* minimumTime, double* maximumTime) const
{
    // The comparison is made in size_t, so an index beyond the int range is refused before the
    // cast below could change it.
    if (m_frameSet.isNull() || frameIndex >= static_cast<size_t>(m_frameSet->GetNumFrames())) return false;
    const XQFrame* frame = m_frameSet->GetFrame(static_cast<int>(frameIndex));
    if (!frame) return false;
    const XQRealRange range = frame->GetParticleTraceTimeRange();
    *minimumTime = range.GetMin();
    *maximumTime = range.GetMax();
    return true;
}

bool ParticleTraceGroupPrivate::changeWithinAccount(int64_t seeds, int64_t steps, const char* what,
                                                    const std::function<void()>& change)
{
    // The cast gives null both for a null frame set and for one that is not a FrameSet; either way
    // there is no account to ask and the change runs unchecked.
    auto* frameSet = dynamic_cast<FrameSet*>(m_frameSet.p());
    UnstructGridModelPrivate* model = frameSet ? frameSet->model() : nullptr;
    // The account is asked before change() runs, because nothing here could undo the change
    // afterwards.
    if (model && !model->derivedTraceGroupChangeFits(*xqGroup(), seeds, steps, what)) return false;
    change();
    // Charging comes after change(), so that the account is brought up to date with the group as
    // it now stands.
    if (model) model->chargeDerivedObjects();
    return true;
}

} // namespace ug
} // namespace orv
