/*
 * Presents the display library's trace group through the public interface. No setting is cached
 * here: getters read the library group held by the private part, and setters write to it. Settings
 * that determine how much tracing is done (seed points, point limit, directions) go through
 * changeWithinAccount, which gets the seed count and steps per seed as they would be after the
 * change, a text naming the change, and the change itself as a lambda. Stored traces and time
 * ranges are handled by the private part.
 */
#include "OrvUnstructGrid/ParticleTraceGroup.h"

#include "OrvUnstructGrid/Convert.h"
#include "OrvUnstructGrid/DerivedAttributeChecks_p.h"
#include "OrvUnstructGrid/ParticleTraceGroup_p.h"

#include "OrvCore/Color3f.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructDisplay/XQOWorkBudget.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace orv {
namespace ug {

namespace {

// The display library's draw type of a style; a value outside the enumeration draws lines.
XQParticleTraceDrawType particleTraceDrawTypeOfStyle(ParticleTraceGroup::VisualizationStyle style)
{
    // The styles are mapped one by one because the two enumerations number them differently:
    // CYLINDERS is 0 here but 1 in the display library, where 0 means lines, so a plain cast would
    // draw cylinders as lines. A new style needs a case here and in the reverse mapping below.
    switch (style)
    {
    case ParticleTraceGroup::CYLINDERS: return XQ_PTDT_CYLINDERS;
    case ParticleTraceGroup::SPHERES: return XQ_PTDT_SPHERES;
    case ParticleTraceGroup::RIBBONS: return XQ_PTDT_RIBBONS;
    case ParticleTraceGroup::COMETS: return XQ_PTDT_COMETS;
    case ParticleTraceGroup::LINES: return XQ_PTDT_LINES;
    case ParticleTraceGroup::ARROWS: return XQ_PTDT_ARROWS;
    }
    return XQ_PTDT_LINES;
}

// Reverses the mapping above, so each of the six styles reads back as it was set. A draw type
// without a case reads as LINES, the same fallback as in the other direction.
ParticleTraceGroup::VisualizationStyle particleTraceStyleOfDrawType(XQParticleTraceDrawType drawType)
{
    switch (drawType)
    {
    case XQ_PTDT_CYLINDERS: return ParticleTraceGroup::CYLINDERS;
    case XQ_PTDT_SPHERES: return ParticleTraceGroup::SPHERES;
    case XQ_PTDT_RIBBONS: return ParticleTraceGroup::RIBBONS;
    case XQ_PTDT_COMETS: return ParticleTraceGroup::COMETS;
    case XQ_PTDT_LINES: return ParticleTraceGroup::LINES;
    case XQ_PTDT_ARROWS: return ParticleTraceGroup::ARROWS;
    }
    return ParticleTraceGroup::LINES;
}

} // namespace

ParticleTraceGroup::ParticleTraceGroup() : m_pimpl(new ParticleTraceGroupPrivate)
{
}

ParticleTraceGroup::~ParticleTraceGroup()
{
}

bool ParticleTraceGroup::visible() const
{
    return m_pimpl->xqGroup()->GetAttributes().GetShowTrace();
}

void ParticleTraceGroup::setVisible(bool visible)
{
    // Attributes are changed in place through the reference the library group hands out. They
    // affect how traces are drawn, not how many steps are computed, so no work account is
    // consulted here or in the other attribute setters.
    m_pimpl->xqGroup()->GetAttributes().SetShowTrace(visible);
}

int ParticleTraceGroup::vectorResultId() const
{
    return m_pimpl->xqGroup()->GetVectorID().GetResultID();
}

void ParticleTraceGroup::setVectorResultId(int resultId)
{
    m_pimpl->xqGroup()->SetVectorID(XQResultID(resultId, -1));
}

int ParticleTraceGroup::mapScalarResultId() const
{
    return m_pimpl->xqGroup()->GetMapScalarID().GetResultID();
}

void ParticleTraceGroup::setMapScalarResultId(int resultId)
{
    m_pimpl->xqGroup()->SetMapScalarID(XQResultID(resultId, -1));
}

bool ParticleTraceGroup::computeForward() const
{
    return m_pimpl->xqGroup()->GetForward();
}

void ParticleTraceGroup::setComputeForward(bool forward)
{
    XQParticleTraceGroup* group = m_pimpl->xqGroup();
    // Steps per seed are the directions that would be active times the point limit. With backward
    // on and a limit of 5000, switching forward on gives (1 + 1) * 5000 = 10000, and switching it
    // off gives 5000. A negative limit counts as zero steps.
    const int64_t steps = ((forward ? 1 : 0) + (group->GetBackward() ? 1 : 0)) * std::max(0, group->GetMaxNumPoints());
    // The library setter runs only as part of an accepted change, so a refusal leaves the
    // direction as it was.
    m_pimpl->changeWithinAccount(group->GetSeedPoints().GetNumItems(), steps, "traces forward",
                                 [group, forward] { group->SetForward(forward); });
}

bool ParticleTraceGroup::computeBackward() const
{
    return m_pimpl->xqGroup()->GetBackward();
}

void ParticleTraceGroup::setComputeBackward(bool backward)
{
    XQParticleTraceGroup* group = m_pimpl->xqGroup();
    // Mirrors setComputeForward: the requested backward flag replaces the stored one, while
    // forward is taken from the group. With both off, the steps are 0.
    const int64_t steps = ((group->GetForward() ? 1 : 0) + (backward ? 1 : 0)) * std::max(0, group->GetMaxNumPoints());
    m_pimpl->changeWithinAccount(group->GetSeedPoints().GetNumItems(), steps, "traces backward",
                                 [group, backward] { group->SetBackward(backward); });
}

int ParticleTraceGroup::maximumNumberOfPointsToCompute() const
{
    return m_pimpl->xqGroup()->GetMaxNumPoints();
}

void ParticleTraceGroup::setMaximumNumberOfPointsToCompute(int count)
{
    XQParticleTraceGroup* group = m_pimpl->xqGroup();
    // The direction count is 64-bit so that the product below is too: with both directions on and
    // a count of 2000000000, the result 4000000000 would not fit in a 32-bit int.
    const int64_t directions = (group->GetForward() ? 1 : 0) + (group->GetBackward() ? 1 : 0);
    // Held in a local because only its character pointer is passed on, and the text has to outlive
    // the call.
    const std::string what = std::to_string(count) + " points to compute";
    m_pimpl->changeWithinAccount(group->GetSeedPoints().GetNumItems(), directions * std::max(0, count), what.c_str(),
                                 [group, count] { group->SetMaxNumPoints(count); });
}

double ParticleTraceGroup::extrapolateRatioLength() const
{
    return m_pimpl->xqGroup()->GetExtrapolateRatio();
}

void ParticleTraceGroup::setExtrapolateRatioLength(double ratio)
{
    m_pimpl->xqGroup()->SetExtrapolateRatio(ratio);
}

std::vector<Vec3d> ParticleTraceGroup::seedPoints() const
{
    // Each call converts the library's array into a new vector, so a loop over the seeds should
    // fetch it once.
    std::vector<Vec3d> points;
    Convert::toStdVectorVec3d(m_pimpl->xqGroup()->GetSeedPoints(), &points);
    return points;
}

void ParticleTraceGroup::setSeedPoints(const std::vector<Vec3d>& seedPoints)
{
    XQParticleTraceGroup* group = m_pimpl->xqGroup();
    const std::string what = std::to_string(seedPoints.size()) + " seed points";
    // Only the number of seeds changes here, so the steps per seed come from the group's present
    // directions and limit.
    m_pimpl->changeWithinAccount(static_cast<int64_t>(seedPoints.size()), XQWorkBudget::TraceSteps(*group), what.c_str(),
                                 [group, &seedPoints] {
                                     // The conversion is part of the change, so a refused set of
                                     // seeds is never converted. The lambda refers to the caller's
                                     // vector, so it must run before this method returns and must
                                     // not be stored.
                                     XQVectorArray points;
                                     Convert::toXQVectorArray(seedPoints, &points);
                                     group->SetSeedPoints(points);
                                 });
}

ParticleTraceGroup::VisualizationStyle ParticleTraceGroup::visualizationStyle() const
{
    return particleTraceStyleOfDrawType(m_pimpl->xqGroup()->GetAttributes().GetDrawType());
}

void ParticleTraceGroup::setVisualizationStyle(VisualizationStyle style)
{
    m_pimpl->xqGroup()->GetAttributes().SetDrawType(particleTraceDrawTypeOfStyle(style));
}

Color3f ParticleTraceGroup::color() const
{
    return Convert::toColor3f(m_pimpl->xqGroup()->GetAttributes().GetColor());
}

void ParticleTraceGroup::setColor(const Color3f& color)
{
    // A refused colour leaves the previous one in place. An accepted one is reduced to bytes, so
    // color() may return slightly different components from those given here.
    if (!derivedColorAccepted(color)) return;
    m_pimpl->xqGroup()->GetAttributes().SetColor(Convert::toXQByteColor(color));
}

ParticleTraceGroup::ScaleMode ParticleTraceGroup::scaleMode() const
{
    return m_pimpl->xqGroup()->GetAttributes().Get3DPrimitiveRadiusRelativeToModelExtent() ? RELATIVE : ABSOLUTE;
}

double ParticleTraceGroup::scaleFactor() const
{
    return m_pimpl->xqGroup()->GetAttributes().Get3DPrimitiveRadius();
}

void ParticleTraceGroup::set3DPrimitiveRadius(ScaleMode mode, double factor)
{
    XQParticleTraceAttributes& attributes = m_pimpl->xqGroup()->GetAttributes();
    // Mode and factor are set together because the factor means nothing alone: 1.0 is one model
    // unit in ABSOLUTE mode but scales with the model extent in RELATIVE mode. A mode other than
    // RELATIVE is stored as absolute.
    attributes.Set3DPrimitiveRadiusRelativeToModelExtent(mode == RELATIVE);
    attributes.Set3DPrimitiveRadius(factor);
}

double ParticleTraceGroup::ribbonRelativeWidth() const
{
    return m_pimpl->xqGroup()->GetAttributes().GetRibbonRelativeWidth();
}

void ParticleTraceGroup::setRibbonRelativeWidth(double width)
{
    m_pimpl->xqGroup()->GetAttributes().SetRibbonRelativeWidth(width);
}

double ParticleTraceGroup::ribbonRelativeThickness() const
{
    return m_pimpl->xqGroup()->GetAttributes().GetRibbonRelativeThickness();
}

void ParticleTraceGroup::setRibbonRelativeThickness(double thickness)
{
    m_pimpl->xqGroup()->GetAttributes().SetRibbonRelativeThickness(thickness);
}

double ParticleTraceGroup::cometLength() const
{
    return m_pimpl->xqGroup()->GetAttributes().GetCometLength();
}

void ParticleTraceGroup::setCometLength(double length)
{
    m_pimpl->xqGroup()->GetAttributes().SetCometLength(length);
}

double ParticleTraceGroup::arrowLength() const
{
    return m_pimpl->xqGroup()->GetAttributes().GetArrowLength();
}

void ParticleTraceGroup::setArrowLength(double length)
{
    m_pimpl->xqGroup()->GetAttributes().SetArrowLength(length);
}

double ParticleTraceGroup::pointSamplingNumberOfPulses() const
{
    return m_pimpl->xqGroup()->GetAttributes().GetPointSamplingNumPulses();
}

void ParticleTraceGroup::setPointSamplingNumberOfPulses(double pulses)
{
    m_pimpl->xqGroup()->GetAttributes().SetPointSamplingNumPulses(pulses);
}

bool ParticleTraceGroup::isPrecomputed() const
{
    return m_pimpl->xqGroup()->IsPrecomputed();
}

double ParticleTraceGroup::minimumTraceTime(size_t frameIndex) const
{
    // Both values start at the largest double, which is what the caller gets when the query has no
    // model or frame to read and leaves them untouched. Test for it before using the result as a
    // time.
    double minimumTime = std::numeric_limits<double>::max();
    double maximumTime = std::numeric_limits<double>::max();
    m_pimpl->traceTimeRange(frameIndex, &minimumTime, &maximumTime);
    return minimumTime;
}

double ParticleTraceGroup::maximumTraceTime(size_t frameIndex) const
{
    // The maximum also starts at the largest double, not the lowest, so an unavailable frame gives
    // the same value from both methods. A frame that exists but has no traces differs: its minimum
    // of 1e300 lies above its maximum of -1e300.
    double minimumTime = std::numeric_limits<double>::max();
    double maximumTime = std::numeric_limits<double>::max();
    m_pimpl->traceTimeRange(frameIndex, &minimumTime, &maximumTime);
    return maximumTime;
}

bool ParticleTraceGroup::traceData(size_t frameIndex, std::vector<ParticleTraceData>* traces) const
{
    return m_pimpl->traceData(frameIndex, traces);
}

bool ParticleTraceGroup::setTraceData(size_t frameIndex, const std::vector<ParticleTraceData>& traces)
{
    return m_pimpl->setTraceData(frameIndex, traces);
}

// The group keeps ownership; the pointer must not be deleted or used after the group is gone.
ParticleTraceGroupPrivate* ParticleTraceGroup::internal_private()
{
    return m_pimpl.get();
}

const ParticleTraceGroupPrivate* ParticleTraceGroup::internal_private() const
{
    return m_pimpl.get();
}

} // namespace ug
} // namespace orv
