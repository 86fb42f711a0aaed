/*
 * Measures the work in a frame or model as counts of parts, elements, vertices, segments, render
 * parts and triangles, and turns these counts into common units. A model's budget is a multiple of
 * its own units, and the limits on mirror copies, animation frames and contour segments are
 * divided out of it. The costing functions keep no state. An XQWorkBudget instance adds an account
 * of charges keyed by holder and kind, which UnitsLeft() compares with the budget. XQWorkCharge is
 * such a holder: it enters its cost in a budget and withdraws it when it changes to another one.
 */
#include "LibUnstructDisplay/XQOWorkBudget.h"

#include "LibCore/zrfLogger.h"
#include "LibCore/zrfString.h"
#include "LibRender/zrfDrawable.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOMirrorHandler.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOPartResults.h"
#include "LibUnstructDisplay/XQOParticleTrace.h"
#include "LibUnstructDisplay/XQOVizPartBundle.h"
#include "LibUnstructDisplay/XQOZrfPartOptimizer.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Data/XQDataFEMGeometryInfo.h"
#include "LibUnstructGrid/Data/XQDataState.h"
#include "LibUnstructGrid/Data/XQDataStateInfo.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"

#include <algorithm>
#include <limits>
#include <vector>

// Leaves renderParts and triangles untouched, so the result suits ModelUnits() but not
// CopyUnits(), which needs the counts of FrameWork().
XQFrameWork XQWorkBudget::ModelWork(const XQFrame& frame)
{
    XQFrameWork work;
    for (int i = 0; i < frame.GetNumParts(); ++i) {
        const XQPart* part = frame.GetPart(i);
        if (!part) {
            continue;
        }
        ++work.parts;
        work.elements += std::max(0, part->GetNumElements());
        if (const XQVizDataVertices* vertices = part->GetVizDataVertices()) {
            work.vertices += static_cast<int64_t>(vertices->totalVertexCount());
        }
        if (const XQPartContourLines* lines = part->GetContourLines()) {
            work.segments += lines->GetNumHeldSegments();
        }
    }
    return work;
}

// Starts from ModelWork() and then fills in the drawing side by collecting the render parts in a
// temporary list and counting their faces. The result depends on the current visibility of the
// parts, unlike the model counts.
XQFrameWork XQWorkBudget::FrameWork(const XQFrame& frame)
{
    XQFrameWork work = ModelWork(frame);
    // The render parts as the frame's render model takes them: each visible part's own, and the batches of the
    // part optimiser when the frame set batches the parts.
    zrf::ref<zrf::ModelBasicList> drawn = new zrf::ModelBasicList;
    for (int i = 0; i < frame.GetNumParts(); ++i) {
        const XQPart* part = frame.GetPart(i);
        const XQFrameSetPartAttributes* attributes = part ? part->GetPartAttributes() : nullptr;
        if (attributes && attributes->GetPartAttributes().GetVisible()) {
            part->AppendVisiblePartsToModel(drawn.p());
        }
    }
    if (frame.GetParent() && frame.GetParent()->GetOptimizeZrfParts()) {
        frame.GetPartOptimizer()->AppendPartsToModel(drawn.p());
    }
    for (size_t k = 0; k < drawn->partCount(); ++k) {
        const zrf::Part* renderPart = drawn->part(k);
        const zrf::Drawable* drawable = renderPart ? renderPart->drawable() : nullptr;
        // Counted before the drawable is looked at: a render part without one still costs its
        // share in CopyUnits().
        ++work.renderParts;
        if (drawable) {
            work.triangles += static_cast<int64_t>(drawable->faceCount());
        }
    }
    return work;
}

namespace {

// The parts, elements and nodes (as vertices) of the loaded state of most parts; no parts when none is loaded.
XQFrameWork WorkBudgetLoadedStateWork(const XQDatabase& database)
{
    XQFrameWork work;
    XQDataState* state = nullptr;
    const int parts = database.GetNumParts(nullptr, nullptr, &state);
    // The zero part count returned here is what makes ModelWork() go on to the directory.
    if (parts <= 0 || !state) {
        return work;
    }
    for (int p = 0; p < parts; ++p) {
        const XQDataFEMPart* part = static_cast<const XQDataState*>(state)->GetFEMPart(p, nullptr);
        if (!part) {
            continue;
        }
        ++work.parts;
        work.elements += std::max(0, part->GetNumElements());
        const XQNodes* nodes = part->GetNodes();
        work.vertices += nodes ? std::max(0, nodes->GetNumNodes()) : 0;
    }
    return work;
}

// The parts the directory lists for the first state: those of each of its geometries; when its geometries are
// not listed, those of the first geometry. Elements and vertices are not in the directory.
XQFrameWork WorkBudgetListedWork(const XQDatabaseMetaData& metaData)
{
    const XQDataFEMGeometryInfoINPArray& geometries = metaData.m_femGeometryInfos;
    // Takes the first listed geometry that knows the ID, and gives 0 for an unknown ID so that it
    // simply adds nothing.
    const auto partsOf = [&geometries](int geometryID) -> int64_t {
        for (int g = 0; g < geometries.GetSize(); ++g) {
            const XQDataFEMGeometryInfo* geometry = geometries.GetAt(g);
            if (geometry && geometry->FindID(geometryID)) {
                return geometry->m_partInfos.GetSize();
            }
        }
        return 0;
    };
    XQFrameWork work;
    const XQDataStateInfoINPArray& states = metaData.m_stateInfos;
    for (int s = 0; s < states.GetSize(); ++s) {
        const XQDataStateInfo* state = states.GetAt(s);
        // State groups are passed over, so the loop stops at the first state that is not a group.
        // If that state uses two geometries of 40 and 25 parts, the result is 65.
        if (!state || state->m_isStateGroup) {
            continue;
        }
        for (int k = 0; k < state->m_femGeometryIDs.GetNumItems(); ++k) {
            work.parts += partsOf(state->m_femGeometryIDs[k]);
        }
        break;
    }
    // Also reached when a state was found but none of its geometry IDs matched, not just when
    // there are no states.
    if (work.parts == 0 && geometries.GetSize() > 0 && geometries.GetAt(0)) {
        work.parts = geometries.GetAt(0)->m_partInfos.GetSize();
    }
    return work;
}

// The most units any sum or product of the account takes: a budget never comes near it (ModelUnits), and the sum
// of a few of them cannot overflow.
constexpr int64_t WORK_BUDGET_MOST_UNITS = std::numeric_limits<int64_t>::max() / 4;

// Saturating product with negative factors taken as 0. The limit is tested by division before
// multiplying, because the product itself could overflow: for 2^40 times 2^30 the limit divided by
// 2^30 is below 2^31, so the limit is returned. Testing units > 0 first avoids a division by zero.
int64_t WorkBudgetTimes(int64_t count, int64_t units)
{
    count = std::max<int64_t>(0, count);
    units = std::max<int64_t>(0, units);
    return units > 0 && count > WORK_BUDGET_MOST_UNITS / units ? WORK_BUDGET_MOST_UNITS
                                                               : std::min(WORK_BUDGET_MOST_UNITS, count * units);
}

// Saturating sum. Two operands at the limit add up to about half the int64_t range, so the
// addition is done before the result is capped.
int64_t WorkBudgetPlus(int64_t a, int64_t b)
{
    return std::min(WORK_BUDGET_MOST_UNITS, std::max<int64_t>(0, a) + std::max<int64_t>(0, b));
}

} // namespace

// Tries the sources from the most to the least exact: the first frame, the loaded state, then the
// directory. A first frame without parts counts as no answer. From the directory only the part
// count is known, so a budget made from it rests on parts alone.
XQFrameWork XQWorkBudget::ModelWork(const XQFrameSet& frameSet)
{
    const XQFrame* first = frameSet.GetNumFrames() > 0 ? frameSet.GetFrame(0) : nullptr;
    if (first) {
        const XQFrameWork work = ModelWork(*first);
        if (work.parts > 0) {
            return work;
        }
    }
    const XQDatabase* database = frameSet.GetDatabase();
    if (!database) {
        return XQFrameWork();
    }
    const XQFrameWork loaded = WorkBudgetLoadedStateWork(*database);
    if (loaded.parts > 0 || !database->GetMetaData()) {
        return loaded;
    }
    return WorkBudgetListedWork(*database->GetMetaData());
}

// An empty model still counts as one part. Each vertex counts two units, while elements are
// divided with rounding down, so fewer than ELEMENTS_PER_UNIT of them add nothing.
int64_t XQWorkBudget::OwnUnits(const XQFrameWork& work)
{
    return std::max<int64_t>(1, work.parts) * RENDER_PART_UNITS + 2 * std::max<int64_t>(0, work.vertices) +
           std::max<int64_t>(0, work.elements) / ELEMENTS_PER_UNIT;
}

int64_t XQWorkBudget::ModelUnits(const XQFrameWork& work)
{
    // The counts a frame holds stay far below this; held to it, the product and the bytes of AnimationBytes()
    // cannot overflow.
    constexpr int64_t ownMost = std::numeric_limits<int64_t>::max() / MODEL_UNITS_PER_OWN_UNIT / BYTES_PER_UNIT;
    const int64_t own = std::min(OwnUnits(work), ownMost);
    return std::max(MODEL_UNITS_MINIMUM, own * MODEL_UNITS_PER_OWN_UNIT);
}

// The minimum is applied again after the division, so a small model's share can be as large as its
// whole budget.
int64_t XQWorkBudget::DerivedObjectsShare(const XQFrameWork& work)
{
    return std::max(MODEL_UNITS_MINIMUM, ModelUnits(work) / DERIVED_OBJECTS_SHARE);
}

int64_t XQWorkBudget::MirrorCopies(const XQMirrorHandler& handler)
{
    if (!handler.GetMirrorDrawing()) {
        return 0;
    }
    XQMatrix4 master;
    const int64_t passes = std::max(0, handler.GetNumRepeats());
    // Counts the copies beyond the original. A master plane doubles the original together with its
    // repeats: 3 repeats give 4 images, doubled 8, less the original 7. Without a master plane the
    // same handler gives 3.
    return handler.GetMasterPlaneMatrix(&master) ? 2 * (passes + 1) - 1 : passes;
}

// Cost of drawing the model once more. At least one render part is charged, so that
// MaxMirrorCopies() has a divisor even for an empty frame.
int64_t XQWorkBudget::CopyUnits(const XQFrameWork& work)
{
    return std::max<int64_t>(1, work.renderParts) * RENDER_PART_UNITS + work.triangles +
           work.elements / ELEMENTS_PER_UNIT;
}

int64_t XQWorkBudget::MaxMirrorCopies(const XQFrameWork& work)
{
    return ModelUnits(work) / CopyUnits(work);
}

bool XQWorkBudget::MirrorCopiesFit(int64_t copies, const XQFrameWork& work)
{
    return copies <= MaxMirrorCopies(work);
}

// Without own vertices the vertex count is taken as 0. The segments are added on top of the
// minimum frame size, not absorbed by it.
int64_t XQWorkBudget::FrameBytes(const XQFrameWork& work, bool ownVertices)
{
    return FrameBytes(work.parts, ownVertices ? work.vertices : 0) +
           std::max<int64_t>(0, work.segments) * SEGMENT_UNITS * BYTES_PER_UNIT;
}

int64_t XQWorkBudget::FrameBytes(int64_t parts, int64_t vertices)
{
    return std::max(FRAME_BYTES_MINIMUM, std::max<int64_t>(0, parts) * PART_FRAME_BYTES +
                                             std::max<int64_t>(0, vertices) * VERTEX_FRAME_BYTES);
}

int64_t XQWorkBudget::SectionFrameBytes(const XQFrameWork& work)
{
    return FrameBytes(work, true) + work.elements * SECTION_ELEMENT_BYTES;
}

int64_t XQWorkBudget::AnimationBytes(const XQFrameWork& work)
{
    return ModelUnits(work) * BYTES_PER_UNIT;
}

// One frame is granted even when it is larger than the whole animation budget.
int64_t XQWorkBudget::MaxFrames(int64_t frameBytes, const XQFrameWork& work)
{
    return std::max<int64_t>(1, AnimationBytes(work) / std::max<int64_t>(1, frameBytes));
}

// Counterpart of FrameUnits(), rounding down where that one rounds up. With frames of half
// BYTES_PER_UNIT, 3 frames cost 2 units and 2 units hold 4 frames, so converting a frame count to
// units and back does not lose frames.
int64_t XQWorkBudget::FramesOfUnits(int64_t units, int64_t frameBytes)
{
    // Units stay below the model's budget, whose bytes cannot overflow (ModelUnits).
    return std::max<int64_t>(1, std::max<int64_t>(0, units) * BYTES_PER_UNIT / std::max<int64_t>(1, frameBytes));
}

int64_t XQWorkBudget::FrameUnits(int64_t frames, int64_t frameBytes)
{
    // A single frame is free, which matches FramesOfUnits() giving one frame for 0 units.
    if (frames <= 1) {
        return 0;
    }
    return (frames * std::max<int64_t>(1, frameBytes) + BYTES_PER_UNIT - 1) / BYTES_PER_UNIT;
}

int64_t XQWorkBudget::SectionUnits(const XQFrameWork& work)
{
    const int64_t pieces = WorkBudgetTimes(std::max<int64_t>(1, work.parts), SECTION_PIECE_UNITS);
    return WorkBudgetPlus(WorkBudgetPlus(SECTION_UNITS, pieces), std::max<int64_t>(0, work.elements) / ELEMENTS_PER_UNIT);
}

// The point limit applies per direction: 500 points traced both ways make 1000 steps, and a group
// with neither direction makes none.
int64_t XQWorkBudget::TraceSteps(const XQParticleTraceGroup& group)
{
    const int64_t directions = (group.GetForward() ? 1 : 0) + (group.GetBackward() ? 1 : 0);
    return directions * std::max(0, group.GetMaxNumPoints());
}

int64_t XQWorkBudget::TraceGroupUnits(const XQParticleTraceGroup& group, const XQFrameWork& work)
{
    return TraceGroupUnits(group.GetSeedPoints().GetNumItems(), TraceSteps(group), work);
}

int64_t XQWorkBudget::TraceGroupUnits(int64_t seeds, int64_t steps, const XQFrameWork& work)
{
    // Each step is costed as a search through the parts: 1000 steps in 20 parts count as 20000
    // before the division by ELEMENTS_PER_UNIT. Without seeds only the fixed SECTION_UNITS remain.
    const int64_t searched = WorkBudgetTimes(steps, std::max<int64_t>(1, work.parts));
    const int64_t seed = WorkBudgetPlus(TRACE_SEED_UNITS, searched / ELEMENTS_PER_UNIT);
    return WorkBudgetPlus(SECTION_UNITS, WorkBudgetTimes(seeds, seed));
}

int64_t XQWorkBudget::DerivedObjectUnits(int64_t sections, const std::vector<const XQParticleTraceGroup*>& groups,
                                         const XQFrameWork& work)
{
    int64_t units = WorkBudgetTimes(sections, SectionUnits(work));
    // Null groups are skipped, and the saturating sum keeps a long list from wrapping to a small
    // or negative cost.
    for (const XQParticleTraceGroup* group : groups) {
        if (group) {
            units = WorkBudgetPlus(units, TraceGroupUnits(*group, work));
        }
    }
    return units;
}

int64_t XQWorkBudget::MaxContourSegments(const XQFrameWork& work)
{
    return ModelUnits(work) / SEGMENT_UNITS;
}

XQWorkBudget::XQWorkBudget() = default;

XQWorkBudget::~XQWorkBudget() = default;

int64_t XQWorkBudget::GetCharged(Count count) const
{
    // The range check guards the array index; an unknown kind reads as 0.
    return count >= 0 && count < COUNT_KINDS ? m_kindCharged[count] : 0;
}

int64_t XQWorkBudget::GetCharge(const void* holder, Count count) const
{
    const auto charged = m_charges.find(ChargeKey{holder, count});
    return charged != m_charges.end() ? charged->second : 0;
}

// The holder's own charge is given back first, because Charge() will replace it. With a budget of
// 1000, 900 charged and 200 of that its own, 300 are left. A null holder asks as a newcomer and
// gets 100. An overdrawn account gives 0.
int64_t XQWorkBudget::UnitsLeft(const void* holder, Count count, const XQFrameWork& work) const
{
    const int64_t own = holder ? GetCharge(holder, count) : 0;
    return std::max<int64_t>(0, ModelUnits(work) - (m_charged - own));
}

// Replaces the holder's charge of this kind; it does not add to it. The budget is not checked
// here, so callers ask UnitsLeft() beforehand.
void XQWorkBudget::Charge(const void* holder, Count count, int64_t units)
{
    if (count < 0 || count >= COUNT_KINDS) {
        return;
    }
    // The old entry leaves both totals before the new one enters, which keeps m_charged and
    // m_kindCharged equal to the sums over m_charges.
    const auto charged = m_charges.find(ChargeKey{holder, count});
    if (charged != m_charges.end()) {
        m_charged -= charged->second;
        m_kindCharged[count] -= charged->second;
        m_charges.erase(charged);
    }
    // Zero or negative units thus just remove the entry.
    if (holder && units > 0) {
        m_charges.emplace(ChargeKey{holder, count}, units);
        m_charged += units;
        m_kindCharged[count] += units;
    }
}

void XQWorkBudget::RefuseContourLevels(int levels, int64_t asked, int64_t left, const XQFrameWork& work,
                                       zrf::Logger* logger)
{
    // The message appears once per refused level count; repeating the request with the same count
    // stays silent but still empties the line sets.
    if (levels != m_refusedContourLevels && logger) {
        const zrf::String made = asked > 0 ? zrf::String("which make at least %1 segments").arg(static_cast<long>(asked))
                                           : zrf::String("more than the segments it can hold");
        ZRF_LOG_ERROR(logger, zrf::String("The contour lines ask for %1 levels, %2 on a model of %3 parts and %4 "
                                          "elements; a model of this size holds at most %5 contour segments. The "
                                          "level count is refused: the model is drawn without contour lines.")
                                  .arg(levels)
                                  .arg(made)
                                  .arg(static_cast<long>(work.parts))
                                  .arg(static_cast<long>(work.elements))
                                  .arg(static_cast<long>(left)));
    }
    m_refusedContourLevels = levels;
    // Emptying a line set takes it off the account, so walk a copy.
    std::vector<XQPartContourLines*> charged;
    for (const auto& entry : m_charges) {
        if (entry.first.count == PART_CONTOUR_SEGMENTS) {
            // The cast requires that charges of this kind were entered with an XQPartContourLines
            // pointer as holder, since the key keeps only an untyped address.
            charged.push_back(static_cast<XQPartContourLines*>(const_cast<void*>(entry.first.holder)));
        }
    }
    for (XQPartContourLines* lines : charged) {
        lines->Empty();
    }
}

void XQWorkCharge::Set(XQWorkBudget* budget, int64_t units)
{
    if (budget != m_budget) {
        if (m_budget) {
            // The charge is withdrawn while the reference is still held, because releasing it may
            // destroy the old budget. Otherwise the old account would keep an entry for this
            // object.
            m_budget->Charge(this, m_count, 0);
        }
        XQRefCountClass::SafeRelease(m_budget);
        m_budget = budget;
        XQRefCountClass::SafeAddRef(m_budget);
    }
    // A null budget only detaches the charge, and the units are then recorded nowhere. With an
    // unchanged budget this call just replaces the earlier amount.
    if (m_budget) {
        m_budget->Charge(this, m_count, units);
    }
}
