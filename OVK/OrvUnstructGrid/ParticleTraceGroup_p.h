#pragma once

#include "OrvCore/Vec3d.h"

#include "LibCore/zrfRef.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOParticleTrace.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class XQFrame;

namespace orv {
namespace ug {

class ParticleTraceData;

// Private part of ParticleTraceGroup: the model's frame set (null while the group is in no model) and
// the display library's trace group, shared with the frame set's particle-trace manager once the group
// is in a model.
class ParticleTraceGroupPrivate
{
public:
    // A new trace group with its defaults.
    ParticleTraceGroupPrivate();

    XQParticleTraceGroup* xqGroup() const { return m_xqParticleTraceGroup.p(); }

    // The frame of the group's model at the index after the preconditions shared by traceData and
    // setTraceData (in a model, index below the frame count, the frame exists, the group is in the
    // manager); null when one of them fails its assertion.
    XQFrame* checkedFrame(size_t frameIndex) const;
    // The traces of the frame (see ParticleTraceGroup::traceData); false when a precondition fails.
    bool traceData(size_t frameIndex, std::vector<ParticleTraceData>* traces) const;
    // Replaces the traces of the frame; false, with the error logged and nothing changed, for a trace
    // without positions, with fewer time stamps or scalar values than positions, or a failed precondition.
    bool setTraceData(size_t frameIndex, const std::vector<ParticleTraceData>& traces);
    // Time range of all traces of the frame; false (outputs untouched) when the group is in no model or
    // the frame does not exist.
    bool traceTimeRange(size_t frameIndex, double* minimumTime, double* maximumTime) const;
    // Changes the group by change when it is in no model, or when its model's account holds the group with seeds
    // seed points whose traces take steps steps at the most, and then charges the model's objects again; false,
    // with an error naming what (text of the refused change) and the group unchanged, when it does not.
    bool changeWithinAccount(int64_t seeds, int64_t steps, const char* what, const std::function<void()>& change);

    // Members, in construction order.
    zrf::ref<XQFrameSet> m_frameSet;
    zrf::ref<XQParticleTraceGroup> m_xqParticleTraceGroup;
};

} // namespace ug
} // namespace orv
