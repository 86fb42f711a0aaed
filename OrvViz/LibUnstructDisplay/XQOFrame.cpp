/*
 * Holds one frame of a model: it owns the parts, shares a reference-counted data state and points
 * back to its frame set, which it doesn't own. Ranges and boxes are gathered from the parts first
 * and then from the data state or the derived objects. Render models are rebuilt on request from
 * the visible parts, the optimizer's batches and the derived objects, with mirror copies added
 * last except for cutting planes. A quick update refreshes the existing render data, or hands over
 * to the generator's full update when a visible part lacks what its drawing style needs. Empty
 * part slots are allowed throughout, so that part indices stay fixed.
 */
#include "LibUnstructDisplay/XQOFrame.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCollection.h"
#include "LibCore/zrfLogManager.h"
#include "LibRender/zrfRenderStateFrontFace.h"
#include "LibRender/zrfRenderStateSet.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOMirrorHandler.h"
#include "LibUnstructDisplay/XQOOutOfMemoryLog.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQScalarSettings.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQPartInstanceIDArray.h"
#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"
#include "LibUnstructGrid/Data/XQDataResultInfo.h"
#include "LibUnstructGrid/Data/XQDataState.h"
#include "LibUnstructGrid/Data/XQDataStateInfo.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfTransform.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

XQFrame::XQFrame()
    : m_zrfModel(new zrf::ModelBasicList), m_zrfParticleTraceModel(new zrf::ModelBasicList),
      m_logger(zrf::LogManager::instance()->logger("orv.zrf.unstruct"))
{
    m_boundingBox.SetZero();
    // The zero box is a placeholder. Marked stale, it is never returned from the cache before
    // UpdateBoundingBox has filled it.
    m_boundingBox.SetStale(true);
    m_zrfModel->setName("XQFrame::m_zrfModel");
    m_zrfParticleTraceModel->setName("XQFrame::m_zrfParticleTraceModel");
}

XQFrame::~XQFrame()
{
    // The array holds plain pointers, so shrinking it to nothing is what deletes the parts.
    SetNumParts(0);
    XQRefCountClass::SafeRelease(m_dataState);
}

XQFrame* XQFrame::Clone() const
{
    // Where copying runs out of memory, the partial copy is released.
    std::unique_ptr<XQFrame> frame(new XQFrame);
    frame->CopyMembers(*this);
    // Reached once the copy is complete. From here on the caller owns the frame.
    return frame.release();
}

// Parts are cloned, while the data state is shared through another reference. The copy also gets
// the same parent pointer, but nothing here enters it into the frame set, so FindOwnIndex finds it
// only after the set has taken it in.
void XQFrame::CopyMembers(const XQFrame& source)
{
    m_dataStateID = source.m_dataStateID;
    m_frameType = source.m_frameType;
    m_boundingBox = source.m_boundingBox;
    SetParent(source.m_parent);
    SetDataState(source.m_dataState);
    const int count = source.GetNumParts();
    if (count < 1) {
        return;
    }
    // Parts beyond the new size are deleted first, because shrinking an array of plain pointers
    // would lose them.
    for (int i = count; i < GetNumParts(); ++i) {
        SetPart(i, nullptr);
    }
    m_parts.SetSize(count);
    for (int i = 0; i < count; ++i) {
        const XQPart* part = source.m_parts[i];
        // An empty slot stays empty in the copy, which keeps every part at the index it has in the
        // source.
        if (!part) {
            continue;
        }
        ZRF_ASSERT_MSG(m_parts[i] == nullptr, "m_apParts[i] == NULL");
        delete m_parts[i];
        XQPart* clone = part->Clone();
        clone->SetParentFrame(this);
        m_parts[i] = clone;
    }
}

// The part optimizer keeps its own pointer to the frame set, so the parent has to be changed
// through here for the two to agree.
void XQFrame::SetParent(XQFrameSet* frameSet)
{
    m_parent = frameSet;
    m_partOptimizer.SetFrameSet(frameSet);
}

// A frame doesn't store its position. It searches the parent for its own address, which costs time
// in proportion to the number of frames. The flag lets callers choose whether a missing frame is
// an error or just gives -1.
int XQFrame::FindOwnIndex(bool assertFound) const
{
    if (m_parent) {
        for (int i = 0; i < m_parent->GetNumFrames(); ++i) {
            if (m_parent->GetFrame(i) == this) {
                return i;
            }
        }
    }
    if (assertFound) {
        ZRF_FAIL_MSG("Unexpected error while finding frame index");
    }
    return -1;
}

int XQFrame::GetFrameIndex() const
{
    return FindOwnIndex(true);
}

// In shape mode the frames of a set count up from the stored ID: with a stored ID of 5, the frame
// at index 3 reports 8. A frame that isn't in a set reports the stored ID unchanged, without an
// assertion.
int XQFrame::GetDataStateID() const
{
    if (m_frameType == XQ_FRAME_MODE_SHAPE) {
        const int index = FindOwnIndex(false);
        if (index >= 0) {
            return m_dataStateID + index;
        }
    }
    return m_dataStateID;
}

// Swaps the held reference. The early return for the same state matters because the old one is
// released first, which could destroy it if this frame held the last reference.
void XQFrame::SetDataState(XQDataState* state)
{
    if (state == m_dataState) {
        return;
    }
    XQRefCountClass::SafeRelease(m_dataState);
    m_dataState = state;
    XQRefCountClass::SafeAddRef(m_dataState);
}

double XQFrame::GetTime() const
{
    const XQDataStateInfo* info = m_dataState ? m_dataState->GetMetaData() : nullptr;
    // A frame without usable time information returns the largest finite double, so callers must
    // test for that value before calculating with the time.
    if (!info || info->m_referenceType != 0) {
        return 1.7976931348623157e308;
    }
    return info->m_referenceValue;
}

// ---------------------------------------------------------------------------------------------------------
// Parts

bool XQFrame::SetNumParts(int count)
{
    count = count < 0 ? 0 : count;
    // Shrinking deletes the parts past the new end: going from 8 slots to 5 deletes those at 5, 6
    // and 7. A negative count was turned into 0 above and so clears the frame.
    for (int i = count; i < m_parts.GetSize(); ++i) {
        delete m_parts[i];
        m_parts[i] = nullptr;
    }
    m_parts.SetSize(count);
    return true;
}

// Takes ownership of part and deletes the one that was there. A null part just empties the slot.
// The index must already exist, as the array isn't grown here.
void XQFrame::SetPart(int index, XQPart* part)
{
    delete m_parts[index];
    m_parts[index] = nullptr;
    if (part) {
        part->SetParentFrame(this);
        part->SetPartIndex(index);
        m_parts[index] = part;
    }
}

int XQFrame::AddPart(XQPart* part)
{
    if (part) {
        part->SetParentFrame(this);
        // Part IDs are unique within a frame. On -1 the part hasn't been stored, so it still
        // belongs to the caller.
        if (GetPartByID(part->GetID())) {
            return -1;
        }
    }
    // A null part is accepted and takes up an empty slot, with no check for duplicates.
    const int index = m_parts.Add(part);
    if (index >= 0 && part) {
        part->SetPartIndex(index);
    }
    return index;
}

// Hands the part to the caller, who must now delete it. The slot remains as an empty one, so the
// indices of the other parts don't move.
XQPart* XQFrame::StealPart(int index)
{
    XQPart* part = m_parts[index];
    m_parts[index] = nullptr;
    return part;
}

XQPart* XQFrame::GetPartByID(const XQPartInstanceID& id)
{
    for (int i = 0; i < m_parts.GetSize(); ++i) {
        if (m_parts[i] && m_parts[i]->GetID().IsEqual(id, false, true, true)) {
            return m_parts[i];
        }
    }
    return nullptr;
}

const XQPart* XQFrame::GetPartByID(const XQPartInstanceID& id) const
{
    // Shares the search with the other overload. The cast is harmless because that search changes
    // nothing, and the result is const again.
    return const_cast<XQFrame*>(this)->GetPartByID(id);
}

// Lists the IDs of an inclusive range of parts. A negative first means from the start and a
// negative last means to the end, so -1 and -1 on five parts give indices 0 to 4. A range that
// reaches past the end fails as a whole and leaves the array empty.
bool XQFrame::GetPartIDs(int first, int last, XQPartInstanceIDArray* ids) const
{
    ids->SetNumItems(0);
    const int count = m_parts.GetSize();
    if (count < 1) {
        return false;
    }
    last = last < 0 ? count - 1 : last;
    first = first < 0 ? 0 : first;
    if (last >= count || last < first || first >= count) {
        return false;
    }
    for (int i = first; i <= last; ++i) {
        // An empty slot adds a default ID, so entry n of the result belongs to part first + n.
        ids->AddGrow(m_parts[i] ? m_parts[i]->GetID() : XQPartInstanceID());
    }
    return true;
}

// Counts all parts whether visible or not, with an empty slot counting as 0. The three sums below
// work in the same way.
int XQFrame::GetNumPolygons() const
{
    int sum = 0;
    for (int i = 0; i < m_parts.GetSize(); ++i) {
        sum += m_parts[i] ? m_parts[i]->GetNumPolygons() : 0;
    }
    return sum;
}

int XQFrame::GetNumNodes() const
{
    int sum = 0;
    for (int i = 0; i < m_parts.GetSize(); ++i) {
        sum += m_parts[i] ? m_parts[i]->GetNumNodes() : 0;
    }
    return sum;
}

int XQFrame::GetNumConnects() const
{
    int sum = 0;
    for (int i = 0; i < m_parts.GetSize(); ++i) {
        sum += m_parts[i] ? m_parts[i]->GetNumConnects() : 0;
    }
    return sum;
}

int XQFrame::GetNumElements() const
{
    int sum = 0;
    for (int i = 0; i < m_parts.GetSize(); ++i) {
        sum += m_parts[i] ? m_parts[i]->GetNumElements() : 0;
    }
    return sum;
}

const XQDataPartScalarResult* XQFrame::GetDataPartScalar(const XQPartInstanceID& part, const XQResultID& id) const
{
    return m_dataState ? m_dataState->GetScalarPart(part, id) : nullptr;
}

const XQDataPartVectorResult* XQFrame::GetDataPartVector(const XQPartInstanceID& part, const XQResultID& id) const
{
    return m_dataState ? m_dataState->GetVectorPart(part, id) : nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Ranges and boxes

bool XQFrame::GetScalarMinMax(const XQResultID& id, XQRealMinMax* minMax) const
{
    // The settings for this scalar decide whether hidden parts count and whether the current
    // result mapping is used. Without a parent or settings both are off.
    const XQScalarSettings* settings = m_parent ? m_parent->GetScalarSettings(id) : nullptr;
    const bool visibleOnly = settings && settings->GetComputeMinMaxFromVisibleItems();
    const bool currentMapping = settings && settings->GetComputeMinMaxFromCurrentResultMapping();
    for (int i = 0; i < m_parts.GetSize(); ++i) {
        const XQPart* part = m_parts[i];
        if (!part || !part->GetScalarResult()) {
            continue;
        }
        if (visibleOnly) {
            // With visible items only, a part counts if it is shown and also draws fringes, since
            // without them its scalar colors aren't on screen.
            const XQFrameSetPartAttributes* attributes = part->GetPartAttributes();
            if (!attributes || !attributes->GetPartAttributes().GetVisible() ||
                !attributes->GetScalarAttributes().GetFringes()) {
                continue;
            }
        }
        XQRealMinMax range;
        if (part->GetScalarMinMax(id, &range, visibleOnly, currentMapping)) {
            // Widens the caller's range, which isn't reset on entry, unlike in GetVectorMinMax. A
            // range that is already valid therefore stays included and also keeps the fallbacks
            // below from running.
            minMax->Update(range, true);
        }
    }
    // Reached when no part supplied a range, so the whole data state is asked instead. It needs to
    // know how the result is mapped, which is looked up in the database's metadata, with nodes
    // assumed if the result isn't listed.
    if (!minMax->IsValid() && m_dataState) {
        XQFEMResultMappingType mapping = XQFEM_RESMAPPING_NODES;
        const XQDatabase* database = m_dataState->GetDatabase();
        const XQDatabaseMetaData* metaData = database ? database->GetMetaData() : nullptr;
        if (metaData) {
            for (int i = 0; i < metaData->m_scalarInfos.GetSize(); ++i) {
                const XQDataResultInfo* info = metaData->m_scalarInfos.GetAt(i);
                if (info && info->GetID() == id.GetResultID()) {
                    mapping = info->m_resultMapping;
                    break;
                }
            }
        }
        XQRealMinMax range;
        if (m_dataState->GetScalarMinMax(-1, id, &range, mapping)) {
            minMax->Update(range, true);
        }
    }
    // Results that only derived objects carry, precomputed ones from files above all.
    if (!minMax->IsValid()) {
        MergeDerivedScalarMinMax(id, minMax);
    }
    return minMax->IsValid();
}

// Tries three sources in turn and stops at the first that yields a range: the parts, the data
// state, then the derived objects. The range passed in is reset, so nothing from an earlier call
// is carried over.
bool XQFrame::GetVectorMinMax(XQRealMinMax* minMax, const XQResultID& id) const
{
    minMax->Reset();
    for (int i = 0; i < m_parts.GetSize(); ++i) {
        XQRealMinMax range;
        if (m_parts[i] && m_parts[i]->GetVectorMinMax(&range, id)) {
            minMax->Update(range, true);
        }
    }
    if (minMax->IsValid()) {
        return true;
    }
    if (m_dataState) {
        XQRealMinMax range;
        const bool found = m_dataState->GetVectorMinMax(-1, id, &range);
        if (found) {
            minMax->Update(range, true);
        }
        if (found || minMax->IsValid()) {
            return true;
        }
    }
    return MergeDerivedVectorMinMax(id, minMax);
}

bool XQFrame::GetDisplacementMinMax(XQRealMinMax* minMax) const
{
    minMax->Reset();
    bool valid = false;
    for (int i = 0; i < m_parts.GetSize(); ++i) {
        XQRealMinMax range;
        if (m_parts[i] && m_parts[i]->GetDisplacementMinMax(&range)) {
            minMax->Update(range, true);
            // A part may report success with a range that adds nothing valid, so the combined
            // range is tested as well.
            valid = valid || minMax->IsValid();
        }
    }
    return valid;
}

// Joins the boxes of the parts and the derived objects. On failure the mirror branch leaves the
// caller's box untouched. The mirror branch calls this method again without copies and then adds
// the transformed boxes to that result.
bool XQFrame::GetBoundingBox(XQBox* box, bool skipTransformations, bool useCachedPartBoxes, bool includeMirrorCopies) const
{
    if (includeMirrorCopies) {
        XQBox base;
        if (!GetBoundingBox(&base, skipTransformations, useCachedPartBoxes, false)) {
            return false;
        }
        *box = base;
        if (const XQMirrorHandler* handler = m_parent ? m_parent->GetDrawnMirrorHandler(*this) : nullptr) {
            AddMirrorCopyBoxes(*handler, base, box);
        }
        return true;
    }
    // The frame's own cached box was built with transformations and from cached part boxes, so it
    // can answer only a request for exactly that.
    if (!skipTransformations && useCachedPartBoxes && !m_boundingBox.IsStale()) {
        *box = m_boundingBox;
        box->SetStale(false);
        return true;
    }
    bool found = false;
    for (int i = 0; i < m_parts.GetSize(); ++i) {
        XQBox partBox;
        if (m_parts[i] && m_parts[i]->GetBoundingBox(&partBox, skipTransformations, useCachedPartBoxes)) {
            // The caller's box is reset when the first part box arrives, so whatever it held
            // before doesn't leak into the result.
            if (!found) {
                box->Reset();
            }
            box->Add(partBox);
            found = true;
        }
    }
    AddDerivedBoundingBoxes(box, &found);
    return found;
}

// Walks the same combinations of passes and master plane as BuildMirrorZrfModel, so the box covers
// what is drawn. Two repeats and a master plane give five copies: passes 1 and 2, then the master
// plane alone and with each of the two passes.
void XQFrame::AddMirrorCopyBoxes(const XQMirrorHandler& handler, const XQBox& base, XQBox* box)
{
    XQMatrix4 master;
    const bool hasMaster = handler.GetMasterPlaneMatrix(&master);
    const int passes = std::max(0, handler.GetNumRepeats()) + 1;
    for (int o = 0; o < (hasMaster ? 2 : 1); ++o) {
        // Without the master plane, pass 0 would be the original, which is already in the box, so
        // that round starts at 1.
        for (int k = o == 0 ? 1 : 0; k < passes; ++k) {
            // The copy's matrix as the render copies get it: the pass first, the master plane after it.
            XQMatrix4 matrix;
            matrix.LoadIdentity();
            if (o == 1) {
                matrix = master;
            }
            XQMatrix4 pass;
            // If a pass has no matrix, the box of the round without a pass is added again, which
            // doesn't enlarge the result.
            if (k > 0 && handler.GetTransformationMatrix(k - 1, &pass)) {
                matrix = matrix * pass;
            }
            XQBox copy = base;
            copy.Transform(matrix);
            box->Add(copy);
        }
    }
}

// Refreshes the boxes of the parts and then the cached box of the frame. Unless force is set, a
// box that isn't stale is kept. If nothing has a box, the result is false and the cache stays
// stale.
bool XQFrame::UpdateBoundingBox(bool force)
{
    if (!force && !m_boundingBox.IsStale()) {
        return true;
    }
    // Must come before the call to GetBoundingBox below, which would otherwise return the old
    // cached box instead of joining the new part boxes.
    m_boundingBox.SetStale(true);
    for (int i = 0; i < m_parts.GetSize(); ++i) {
        if (m_parts[i]) {
            m_parts[i]->ComputeBoundingBox(false);
        }
    }
    XQBox box;
    // Mirror copies are left out, because GetBoundingBox adds them to the cached box whenever they
    // are asked for.
    const bool ok = GetBoundingBox(&box, false, true, false);
    if (ok) {
        m_boundingBox = box;
        m_boundingBox.SetStale(false);
    }
    return ok;
}

// ---------------------------------------------------------------------------------------------------------
// Render models

zrf::ModelBasicList* XQFrame::GetZrfModel()
{
    // The same model object is emptied and refilled on each call, so a pointer from an earlier
    // call shows the new contents.
    m_zrfModel->removeAllParts();
    zrf::ref<zrf::ModelBasicList> temporary = new zrf::ModelBasicList;
    for (int i = 0; i < m_parts.GetSize(); ++i) {
        const XQPart* part = m_parts[i];
        const XQFrameSetPartAttributes* attributes = part ? part->GetPartAttributes() : nullptr;
        if (attributes && attributes->GetPartAttributes().GetVisible()) {
            part->AppendVisiblePartsToModel(temporary.p());
        }
    }
    // The optimizer's batches are added beside what the visible parts append themselves, and only
    // when the frame set has optimizing turned on.
    if (m_parent && m_parent->GetOptimizeZrfParts()) {
        m_partOptimizer.AppendPartsToModel(temporary.p());
    }
    AppendIsoAndCutSurfacePartsToModel(temporary.p());
    for (size_t i = 0; i < temporary->partCount(); ++i) {
        m_zrfModel->addPart(temporary->part(i));
    }
    if (const XQMirrorHandler* handler = m_parent ? m_parent->GetDrawnMirrorHandler(*this) : nullptr) {
        zrf::Collection<zrf::Part> parts;
        // Takes a separate list of the parts present now. The copies go into this same model, and
        // reading from the list keeps them from being mirrored again.
        m_zrfModel->allParts(&parts);
        BuildMirrorZrfModel(*handler, &parts, m_zrfModel.p());
    }
    // Cutting planes come after the mirror copies and get none: the plane the user placed cuts each
    // mirrored copy of the model, and those pieces are part of the plane's own results.
    AppendCutPlanePartsToModel(m_zrfModel.p());
    m_zrfModel->updateBoundingBoxesRecursive();
    return m_zrfModel.p();
}

// Builds the traces for the given time in a model of their own, so they can be renewed without
// rebuilding the rest of the frame. As in GetZrfModel, the sources are listed before mirror copies
// are added to the same model.
zrf::ModelBasicList* XQFrame::GetParticleTraceZrfModel(double time)
{
    m_zrfParticleTraceModel->removeAllParts();
    AppendParticleTracePartsToModel(time, m_zrfParticleTraceModel.p());
    const XQMirrorHandler* handler = m_parent ? m_parent->GetDrawnMirrorHandler(*this) : nullptr;
    if (handler && m_zrfParticleTraceModel->partCount() > 0) {
        zrf::Collection<zrf::Part> parts;
        m_zrfParticleTraceModel->allParts(&parts);
        BuildMirrorZrfModel(*handler, &parts, m_zrfParticleTraceModel.p());
    }
    m_zrfParticleTraceModel->updateBoundingBoxesRecursive();
    return m_zrfParticleTraceModel.p();
}

namespace {

// The effect of a reflected copy: the source's program, uniforms and states, and front faces clockwise, since
// a reflection reverses the winding.
zrf::ref<zrf::Effect> XQFrameReflectedEffect(const zrf::Effect* sourceEffect)
{
    zrf::ref<zrf::Effect> effect = new zrf::Effect;
    // The states go into a new set, since adding the front face state to the source's own set
    // would also change how the original is drawn.
    zrf::ref<zrf::RenderStateSet> states = new zrf::RenderStateSet;
    if (sourceEffect) {
        effect->setShaderProgram(const_cast<zrf::ShaderProgram*>(sourceEffect->shaderProgram()));
        effect->setUniformSet(const_cast<zrf::UniformSet*>(sourceEffect->uniformSet()));
        if (const zrf::RenderStateSet* sourceStates = sourceEffect->renderStateSet()) {
            for (unsigned int k = 0; k < sourceStates->count(); ++k) {
                states->setRenderState(const_cast<zrf::RenderState*>(sourceStates->renderState(k)));
            }
        }
    }
    // Added after the source's states, so that one of those can't override it.
    states->setRenderState(new zrf::RenderStateFrontFace(zrf::RenderStateFrontFace::CW));
    effect->setRenderStateSet(states.p());
    return effect;
}

} // namespace

// Adds a shallow copy of every source for each mirror combination, so geometry is shared and just
// the transform, and for reflected copies the effect, differ. The list must not be the model's own
// storage, as the model grows during the loop.
void XQFrame::BuildMirrorZrfModel(const XQMirrorHandler& handler, zrf::Collection<zrf::Part>* parts,
                                  zrf::ModelBasicList* model)
{
    const int repeats = handler.GetNumRepeats();
    XQMatrix4 master;
    const bool hasMaster = handler.GetMasterPlaneMatrix(&master);
    // The sources as every copy needs them: the transform a copy's own starts from, and the effect of the
    // reflected copies, made once per source and shared by all of them.
    struct MirrorSource
    {
        zrf::Part* part = nullptr;
        // Both matrices stay identity for a part without a transform, which is then mirrored
        // directly in world space.
        zrf::Mat4d parentWorld = zrf::Mat4d::IDENTITY;
        zrf::Mat4d local = zrf::Mat4d::IDENTITY;
        zrf::ref<zrf::Effect> reflectedEffect;
    };
    std::vector<MirrorSource> sources(parts->size());
    for (size_t i = 0; i < parts->size(); ++i) {
        MirrorSource& source = sources[i];
        source.part = (*parts)[i].p();
        // A copy's transform stands alone, its source's parent's world transform taken in: hanging it under
        // that parent would leave every earlier build's copies among the parent's children.
        if (const zrf::Transform* transform = source.part->transform()) {
            source.local = transform->localTransform();
            if (const zrf::Transform* parent = transform->getParent()) {
                source.parentWorld = parent->worldTransform();
            }
        }
    }
    for (int o = 0; o < (hasMaster ? 2 : 1); ++o) {
        // The combination of no master plane and no pass is the original, which is already in the
        // model.
        for (int j = o == 0 ? 1 : 0; j <= repeats; ++j) {
            XQMatrix4 mirror;
            mirror.LoadIdentity();
            if (o == 1) {
                mirror = master;
            }
            if (j > 0) {
                XQMatrix4 pass;
                if (!handler.GetTransformationMatrix(j - 1, &pass)) {
                    // Without a matrix for this pass the copy would coincide with another one and
                    // be drawn twice, so it is skipped.
                    continue;
                }
                mirror = mirror * pass;
            }
            // Two reflections cancel out. A reflecting pass combined with the master plane keeps
            // the original winding, while either one alone reverses it.
            const bool reflected = j == 0 ? o == 1 : handler.IsPassReflected(j - 1) != (o == 1);
            const zrf::Mat4d mirrorMatrix = XQZrfConvertApi::toMat4d(mirror);
            for (MirrorSource& source : sources) {
                zrf::ref<zrf::Part> copy = source.part->shallowCopy();
                zrf::ref<zrf::Transform> transform = new zrf::Transform;
                // Read from right to left: the part's own transform, the mirror, then the
                // parent's. With a local shift of 2 along x, a mirror at x = 0 and a parent shift
                // of 10, the part's origin goes to 2, then -2, then 8.
                transform->setLocalTransform(source.parentWorld * (mirrorMatrix * source.local));
                copy->setTransform(transform.p());
                if (reflected) {
                    // Made when the first reflected copy needs it, so sources with no reflected
                    // copies cost no extra effect.
                    if (source.reflectedEffect.isNull()) {
                        source.reflectedEffect = XQFrameReflectedEffect(source.part->effect());
                    }
                    copy->setEffect(source.reflectedEffect.p());
                }
                model->addPart(copy.p());
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Quick update

void XQFrame::QuickUpdate(XQQuickUpdateTask task, int frameIndex)
{
    // Out of memory cuts the update short: the part optimizer keeps the batches it drew, each part keeps its
    // render parts or takes new ones whole, and the next update makes them again.
    auto make = [frameIndex] {
        return zrf::String("XQFrame::QuickUpdate(): out of memory; frame %1 is left as far as the update came, for "
                           "the next one to finish")
            .arg(frameIndex);
    };
    zrf::String message;
    try {
        // The text is prepared while memory is still available. If even this fails, message is
        // empty and the log call still has make to build it from.
        message = make();
        RunQuickUpdate(task, frameIndex);
    } catch (std::bad_alloc const&) {
        XQOutOfMemoryLog::Error(m_logger.p(), message, make);
    }
}

// Does the work in order: clear the batches, check that render data is complete, update the parts,
// batch them again, then update the derived objects. It may throw std::bad_alloc, which
// QuickUpdate catches.
void XQFrame::RunQuickUpdate(XQQuickUpdateTask task, int frameIndex)
{
    const bool optimize = m_parent && m_parent->GetOptimizeZrfParts();
    if (optimize) {
        // Batches from the last update are dropped before the parts change, and new ones are made
        // from the updated parts further down.
        m_partOptimizer.Clear();
    }
    if (task == XQ_QUT_RENDER_PARTS && m_parent) {
        for (int i = 0; i < m_parts.GetSize(); ++i) {
            const XQFrameSetPartAttributes* attributes = i < m_parent->GetNumParts() ? m_parent->GetPartAttributes(i) : nullptr;
            ZRF_ASSERT_MSG(attributes, "partAttr");
            const XQPart* part = m_parts[i];
            // Hidden or empty parts draw nothing, so missing render data on them is no reason for
            // a full update.
            if (!attributes || !part || !attributes->GetPartAttributes().GetVisible() || part->GetNumElements() < 1 ||
                part->GetNumNodes() < 1) {
                continue;
            }
            const XQPartAttributes& pa = attributes->GetPartAttributes();
            const XQVizDataIFS* ifs = part->GetVizDataIFS();
            // Checks that the vertices and the index lists for the current style exist. For
            // example, drawing as lines with the mesh on needs both the line indices and the
            // element mesh indices, while an outline style needs the outline indices whether or
            // not the outline mesh is on.
            const bool ready =
                ifs && part->GetVizDataVertices() &&
                (pa.GetDrawStyle() != XQ_DRAWSTYLE_OUTLINE || ifs->outlineMeshIndices()) &&
                (pa.GetDrawStyle() != XQ_DRAWSTYLE_LINES || ifs->linesIndices.notNull()) &&
                (pa.GetDrawStyle() != XQ_DRAWSTYLE_POINTS || ifs->pointsIndices.notNull()) &&
                (!pa.GetMesh() || ifs->elementMeshIndices()) && (!pa.GetOutlineMesh() || ifs->outlineMeshIndices());
            if (!ready) {
                ZRF_LOG_INFO(m_logger.p(), "XQFrame::QuickUpdate() - Quick Update causing a normal update due to part "
                                           "becoming visible and is not up-to-date.");
                if (!m_parent->GetGenerator()->UpdateVizModel(frameIndex, nullptr, false)) {
                    ZRF_LOG_ERROR(m_logger.p(),
                                  "XQFrame::QuickUpdate() - Error updating full viz model caused by initial visible part.");
                }
                // One incomplete part is enough: the generator has been asked for the full model
                // of this frame, so the quick steps below are skipped, even if that update
                // reported an error.
                return;
            }
        }
    }
    // Vectors are counted over all parts and all vector results before any part is updated,
    // because every part is given the total for the frame and not its own share.
    int vectorCount = 0;
    if (m_parent) {
        const XQResultIDArray& ids = m_parent->GetGenerator()->GetVectorResultIDs();
        for (int k = 0; k < ids.GetNumItems(); ++k) {
            for (int i = 0; i < m_parts.GetSize(); ++i) {
                vectorCount += m_parts[i] ? m_parts[i]->GetNumVisibleVectors(ids.Get(k)) : 0;
            }
        }
    }
    for (int i = 0; i < m_parts.GetSize(); ++i) {
        if (m_parts[i]) {
            m_parts[i]->QuickUpdate(task, vectorCount);
        }
    }
    if (optimize) {
        // Has to follow the loop above, so that the batches are made from the parts in their
        // updated state.
        m_partOptimizer.OptimizeParts(nullptr);
    }
    QuickUpdateDerivedObjects(task, frameIndex);
}

// ---------------------------------------------------------------------------------------------------------
// Picking and item positions

