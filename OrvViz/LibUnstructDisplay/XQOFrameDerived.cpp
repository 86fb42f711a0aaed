/*
 * Keeps the derived displays of a frame (cut planes, cut surfaces, isosurfaces, isovolumes and
 * particle traces) in one struct that is made on first use. An update syncs the displays with
 * their parameters, finds the stale ones by version and digest, and passes those to a compute
 * method, which asks the data reader first and otherwise works part by part. A plane, surface or
 * volume is filled in a fresh display that replaces the old one only on success, so a display has
 * to be fetched by index again after a compute. Particle traces are stepped from part to part,
 * with FindElementInParts locating the next element; a box tree shared through PartSearchScope
 * speeds that search up. Const methods also write to the struct (counters, the tree), so constness
 * here does not mean that nothing changes.
 */
#include "LibUnstructDisplay/XQOFrame.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfTimer.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOCutPlaneDisplay.h"
#include "LibUnstructDisplay/XQOCutSurface.h"
#include "LibUnstructDisplay/XQOCutSurfaceDisplay.h"
#include "LibUnstructDisplay/XQOFrameDerivedInputs.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFramePartLocator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOIsoSurface.h"
#include "LibUnstructDisplay/XQOIsoSurfaceDisplay.h"
#include "LibUnstructDisplay/XQOIsoVolume.h"
#include "LibUnstructDisplay/XQOIsoVolumeDisplay.h"
#include "LibUnstructDisplay/XQOMirrorHandler.h"
#include "LibUnstructDisplay/XQOOutOfMemoryLog.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOParticleTrace.h"
#include "LibUnstructDisplay/XQOParticleTraceDisplay.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"
#include "LibUnstructGrid/Data/XQDataInterface.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Derived/XQCutPlaneGrid.h"
#include "LibUnstructGrid/Derived/XQCutSurfaceResult.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Derived/XQParticleComputeStatus.h"
#include "LibUnstructGrid/Derived/XQParticleTraceData.h"
#include "LibUnstructGrid/Derived/XQParticleTraceMethod.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

// The frame's mutable derived state behind m_derived. It is reached through Derived(), which makes
// it, or through a test of m_derived where having none should simply mean zero, null or -1.
struct XQFrameDerivedObjects
{
    // The display arrays hold plain pointers. After a sync the entry at i belongs to the
    // parameters at i; an entry may be null, so the loops below test it before use.
    XQDisplayCutPlanePtrArray cutPlanes;
    XQDisplayCutSurfacePtrArray cutSurfaces;
    XQDisplayIsoSurfacePtrArray isoSurfaces;
    XQDisplayIsoVolumePtrArray isoVolumes;
    XQDisplayParticleTracePtrArray particleTraces;
    // Planes of the frame's own, each standing in for the frame set's plane of its ID while that one keeps the
    // version it had when this was given.
    std::vector<std::unique_ptr<XQCutPlaneParameters>> ownCutPlanes;
    // The box tree over the parts while a part search scope lives, and the scopes open.
    std::unique_ptr<XQFramePartLocator> partLocator;
    // Counts nested scopes, not searches: the tree is built on the step from 0 to 1 and dropped on
    // the step from 1 to 0.
    int partSearchScopes = 0;
    // Counts the parts whose box was asked for; partElementSearches counts those that passed the
    // box test and were searched element by element. The gap between the two shows how much work
    // the boxes save.
    int64_t partBoxTests = 0;
    int64_t partElementSearches = 0;
    // Stays 0 until SetParticleTraceInputs is called. It is only stored and handed back here; no
    // decision in this code depends on it.
    uint64_t particleTraceInputs = 0;
};

// The struct is complete only in this source, so the delete has to stand here: deleting through an
// incomplete type would skip the destructor and with it the own planes and the box tree.
void XQFrameDerivedObjectsDeleter::operator()(XQFrameDerivedObjects* objects) const
{
    delete objects;
}

// Makes the struct on first use, even from const methods, hence the const_cast. The allocation can
// throw std::bad_alloc, which is why the update and trace methods call this inside their try
// blocks. Plain getters test m_derived instead, so that merely asking a frame for its displays
// allocates nothing.
XQFrameDerivedObjects& XQFrame::Derived() const
{
    if (!m_derived) {
        const_cast<XQFrame*>(this)->m_derived.reset(new XQFrameDerivedObjects);
    }
    return *m_derived;
}

// The count goes up only after the tree is built: if building it throws, the count is still 0 and
// no destructor runs, so the next scope starts afresh. Two nested scopes build one tree: the outer
// one makes it and takes the count to 1, the inner one only takes it to 2.
XQFrame::PartSearchScope::PartSearchScope(const XQFrame& frame) : m_frame(frame)
{
    XQFrameDerivedObjects& derived = frame.Derived();
    if (derived.partSearchScopes == 0) {
        derived.partLocator.reset(new XQFramePartLocator(frame));
    }
    ++derived.partSearchScopes;
}

// The scope that brings the count back to 0 drops the tree, whichever scope that is. The tree is
// not rebuilt while a scope is open, so a scope should not span changes to the frame's parts.
XQFrame::PartSearchScope::~PartSearchScope()
{
    XQFrameDerivedObjects& derived = m_frame.Derived();
    if (--derived.partSearchScopes == 0) {
        derived.partLocator.reset();
    }
}

void XQFrame::ResetPartSearchStatistics() const
{
    Derived().partBoxTests = 0;
    Derived().partElementSearches = 0;
}

int64_t XQFrame::GetNumPartBoxTests() const
{
    return Derived().partBoxTests;
}

int64_t XQFrame::GetNumPartElementSearches() const
{
    return Derived().partElementSearches;
}

uint64_t XQFrame::GetParticleTraceInputs() const
{
    return Derived().particleTraceInputs;
}

void XQFrame::SetParticleTraceInputs(uint64_t inputs)
{
    Derived().particleTraceInputs = inputs;
}

// Looks for the element nearest to the point over the parts allowed. onlySlot and exceptSlot are
// slots in m_parts (-1 for no restriction), whereas excluded lists part indices as GetPartIndex
// gives them. Without a hit the slot is -1 and the method returns false; elementIndex and
// faceIndex are then left as the caller had them, so callers set them beforehand.
bool XQFrame::FindElementInParts(const XQVector& point, const XQIntArray* excluded, int onlySlot, int exceptSlot,
                                 double tolerance, bool useSearchTree, int* slot, int* elementIndex,
                                 int* faceIndex) const
{
    XQFrameDerivedObjects& derived = Derived();
    *slot = -1;
    // A hit has to be strictly nearer than this start value. The distance passed to a part starts
    // at the same number, so a part that reports an element but leaves the distance alone is not
    // taken. Of two parts at equal distance the one visited first wins.
    double best = 1.0000000150474662e30;
    auto search = [&](int i) {
        // A slot outside the array, an empty slot and the excepted slot all end the search of that
        // slot here, so the callers of this lambda need no checks of their own.
        const XQPart* part = i >= 0 && i < m_parts.GetSize() && i != exceptSlot ? m_parts[i] : nullptr;
        if (!part) {
            return;
        }
        for (int k = 0; excluded && k < excluded->GetNumItems(); ++k) {
            if ((*excluded)[k] == part->GetPartIndex()) {
                return;
            }
        }
        // Counted before the box is fetched, so a part without a box counts as tested too.
        ++derived.partBoxTests;
        XQBox box;
        // The cheap rejection: the element search below runs only for parts whose box takes the
        // point, under the same tolerance that the element search gets.
        if (!part->GetNodesBoundingBox(&box) || !box.PointInBox(point, tolerance)) {
            return;
        }
        ++derived.partElementSearches;
        int element = -1;
        int face = -1;
        double distance = 1.0000000150474662e30;
        if (part->FindElementFromPoint(point, &element, &face, tolerance, &distance, useSearchTree) && element >= 0 &&
            distance < best) {
            best = distance;
            *elementIndex = element;
            *faceIndex = face;
            *slot = i;
        }
    };
    // Three ways to pick the slots. A single wanted slot is searched directly. Otherwise the tree
    // of an open scope proposes candidates, but only if it was made for as many slots as the frame
    // has now; a tree of another size would give slots that no longer fit. Without a usable tree
    // the slots are walked in order.
    if (onlySlot >= 0) {
        search(onlySlot);
    } else if (derived.partLocator && derived.partLocator->GetNumSlots() == m_parts.GetSize()) {
        derived.partLocator->ForEachCandidate(point, tolerance, search);
    } else {
        for (int i = 0; i < m_parts.GetSize(); ++i) {
            search(i);
        }
    }
    return *slot >= 0;
}

namespace XQFrameDerivedDetail {

constexpr int INTERFACE_BLOCK_FILE = 1;
constexpr int INTERFACE_CONTAINER = 2;
// The largest finite double. GetParticleTraceTimeRange compares the ends of the traces' ranges
// with it.
constexpr double UNDEFINED = 1.7976931348623157e308;
// The points a trace's buffers hold before they grow.
constexpr int TRACE_BUFFER_START = 256;

// Bounds-checked access that gives null for an index outside the array. The return type is taken
// from the array's own GetAt, so one template serves the display arrays of all kinds.
template <class Array>
auto At(const Array& array, int index) -> decltype(array.GetAt(0))
{
    return index >= 0 && index < array.GetSize() ? array.GetAt(index) : nullptr;
}

// The reader, when its type is among the accepted ones.
XQDataInterface* Reader(XQFrameSet* frameSet, bool containerToo)
{
    // A missing frame set, database or reader gives null, which the compute methods take as the
    // sign to work from the parts themselves.
    XQDatabase* database = frameSet ? frameSet->GetDatabase() : nullptr;
    XQDataInterface* reader = database ? database->GetDataInterface() : nullptr;
    if (!reader) {
        return nullptr;
    }
    // With containerToo false only type 1 is accepted, with true types 1 and 2. Planes, surfaces
    // and volumes ask with true, pre-computed particle traces with false, so a reader of type 2 is
    // asked for planes but not for traces.
    const int type = reader->GetType();
    return type == INTERFACE_BLOCK_FILE || (containerToo && type == INTERFACE_CONTAINER) ? reader : nullptr;
}

// A slot without attributes counts as hidden. In a frame without a frame set, or for slots beyond
// the set's entries, a cut limited to visible parts therefore skips the part. The slot must not be
// negative; callers pass loop indices from 0.
bool PartVisible(const XQFrameSet* frameSet, int slot)
{
    const XQFrameSetPartAttributes* attributes =
        frameSet && slot < frameSet->GetNumParts() ? frameSet->GetPartAttributes(slot) : nullptr;
    return attributes && attributes->GetPartAttributes().GetVisible();
}

// Writes the generator's element mask into the parameters, so callers give it their own copy and
// keep the original free of it. Parameters that are not limited to visible parts are left without
// a mask.
template <class Parameters>
void ApplyVisibleMask(const XQFrameSet* frameSet, Parameters* parameters)
{
    if (frameSet && parameters->GetVisiblePartsOnly() && frameSet->GetGenerator()) {
        parameters->SetElementVisibleMask(frameSet->GetGenerator()->GetElementVisibleMask(),
                                          frameSet->GetGenerator()->GetElementVisibleCriterion());
    }
}

// The point and the normal take different transforms: a position has to follow the matrix's
// translation, while a direction must not be shifted by it.
void TransformPlane(const XQMatrix4& matrix, XQCutPlaneParameters* parameters)
{
    XQVector point = parameters->GetPos();
    XQVector normal = parameters->GetNormal();
    point.TransformPoint(matrix);
    normal.TransformVector(matrix);
    parameters->SetPos(point);
    parameters->SetNormal(normal);
}

// Turns a flat index list into a number of primitives: 12 indices at 3 per triangle give 4, 10
// indices at 2 per line give 5. A null list counts as 0.
int Count(const zrf::Array<unsigned int>* indices, int per)
{
    return indices ? static_cast<int>(indices->size()) / per : 0;
}

} // namespace XQFrameDerivedDetail

// ---- Accessors ----

int XQFrame::GetNumCutPlanes() const { return m_derived ? m_derived->cutPlanes.GetSize() : 0; }
// The counts do not make the struct: a frame that never had a derived display answers 0 from
// m_derived being null.
int XQFrame::GetNumCutSurfaces() const { return m_derived ? m_derived->cutSurfaces.GetSize() : 0; }
int XQFrame::GetNumIsoSurfaces() const { return m_derived ? m_derived->isoSurfaces.GetSize() : 0; }
int XQFrame::GetNumIsoVolumes() const { return m_derived ? m_derived->isoVolumes.GetSize() : 0; }
int XQFrame::GetNumParticleTraces() const { return m_derived ? m_derived->particleTraces.GetSize() : 0; }

// Null means that nothing has been made yet, that the index is out of range, or that the entry is
// empty. Do not hold the pointer across an update: a successful compute deletes the display and
// puts another at the same index.
XQDisplayCutPlane* XQFrame::GetCutPlane(int index) const
{
    return m_derived ? XQFrameDerivedDetail::At(m_derived->cutPlanes, index) : nullptr;
}
XQDisplayCutSurface* XQFrame::GetCutSurface(int index) const
{
    return m_derived ? XQFrameDerivedDetail::At(m_derived->cutSurfaces, index) : nullptr;
}
XQDisplayIsoSurface* XQFrame::GetIsoSurface(int index) const
{
    return m_derived ? XQFrameDerivedDetail::At(m_derived->isoSurfaces, index) : nullptr;
}
XQDisplayIsoVolume* XQFrame::GetIsoVolume(int index) const
{
    return m_derived ? XQFrameDerivedDetail::At(m_derived->isoVolumes, index) : nullptr;
}
XQDisplayParticleTrace* XQFrame::GetParticleTrace(int index) const
{
    return m_derived ? XQFrameDerivedDetail::At(m_derived->particleTraces, index) : nullptr;
}

// The Find methods give -1 while the frame has no derived objects, the same way their getters give
// null, and do not make the struct.
int XQFrame::FindCutPlane(int id) const { return m_derived ? m_derived->cutPlanes.Find(id, 0) : -1; }
int XQFrame::FindCutSurface(int id) const { return m_derived ? m_derived->cutSurfaces.Find(id, 0) : -1; }
int XQFrame::FindIsoSurface(int id) const { return m_derived ? m_derived->isoSurfaces.Find(id, 0) : -1; }
int XQFrame::FindIsoVolume(int id) const { return m_derived ? m_derived->isoVolumes.Find(id, 0) : -1; }
int XQFrame::FindParticleTrace(int groupID, int seedPointIndex) const
{
    return m_derived ? m_derived->particleTraces.Find(groupID, seedPointIndex, 0) : -1;
}

namespace XQFrameDerivedDetail {

// The arrays hold plain pointers, so emptying one is not enough: the displays are deleted first
// and the array is cleared after, which leaves no dangling entries. Null entries are harmless to
// delete.
template <class Array>
void DeleteAllOf(Array* array)
{
    for (int i = 0; i < array->GetSize(); ++i) {
        delete array->GetAt(i);
    }
    array->RemoveAll();
}

} // namespace XQFrameDerivedDetail

// Removes the displays only. The planes given through SetOwnCutPlane stay in the struct and apply
// again at the next UpdateCutPlanes.
void XQFrame::DeleteAllCutPlanes()
{
    if (m_derived) {
        XQFrameDerivedDetail::DeleteAllOf(&m_derived->cutPlanes);
    }
}
void XQFrame::DeleteAllCutSurfaces()
{
    if (m_derived) {
        XQFrameDerivedDetail::DeleteAllOf(&m_derived->cutSurfaces);
    }
}
void XQFrame::DeleteAllIsoSurfaces()
{
    if (m_derived) {
        XQFrameDerivedDetail::DeleteAllOf(&m_derived->isoSurfaces);
    }
}
void XQFrame::DeleteAllIsoVolumes()
{
    if (m_derived) {
        XQFrameDerivedDetail::DeleteAllOf(&m_derived->isoVolumes);
    }
}
void XQFrame::DeleteAllParticleTraces()
{
    if (m_derived) {
        // The trace array deletes its displays through a method of its own, so DeleteAllOf is not
        // used for this kind.
        m_derived->particleTraces.DeleteAll();
    }
}

// Adds the parts of isosurfaces, then isovolumes, then cut surfaces. Planes and traces have append
// methods of their own, so a caller can put them into another model or leave them out.
void XQFrame::AppendIsoAndCutSurfacePartsToModel(zrf::ModelBasicList* model)
{
    if (!m_derived) {
        return;
    }
    for (int i = 0; i < m_derived->isoSurfaces.GetSize(); ++i) {
        if (m_derived->isoSurfaces[i]) {
            m_derived->isoSurfaces[i]->AppendVisiblePartsToModel(model);
        }
    }
    for (int i = 0; i < m_derived->isoVolumes.GetSize(); ++i) {
        if (m_derived->isoVolumes[i]) {
            m_derived->isoVolumes[i]->AppendVisiblePartsToModel(model);
        }
    }
    for (int i = 0; i < m_derived->cutSurfaces.GetSize(); ++i) {
        if (m_derived->cutSurfaces[i]) {
            m_derived->cutSurfaces[i]->AppendVisiblePartsToModel(model);
        }
    }
}

void XQFrame::AppendCutPlanePartsToModel(zrf::ModelBasicList* model)
{
    if (!m_derived) {
        return;
    }
    for (int i = 0; i < m_derived->cutPlanes.GetSize(); ++i) {
        if (m_derived->cutPlanes[i]) {
            m_derived->cutPlanes[i]->AppendVisiblePartsToModel(model);
        }
    }
}

// ---- Quick update, ranges and boxes of the displays ----

void XQFrame::QuickUpdateDerivedObjects(XQQuickUpdateTask task, int frameIndex)
{
    // The managers and attributes used below come from the frame set, so a frame outside a set has
    // nothing to update quickly.
    if (!m_parent) {
        return;
    }
    // Only this task can make a new cut necessary: for the others the displays are quick-updated
    // from what they already hold.
    const bool renderParts = task == XQ_QUT_RENDER_PARTS;
    // An update may resync the displays with their manager: counts and displays are read again after it.
    XQCutPlaneManager* planes = m_parent->GetCutPlaneManager();
    // One update brings every plane up to date: the planes that cut visible parts only ask for it.
    bool visibleOnly = false;
    // Looks for the first plane limited to visible parts and stops there, since one is enough to
    // call for the update. The index is checked against both the displays and the manager, whose
    // counts need not agree at this point.
    for (int i = 0; renderParts && planes && !visibleOnly && i < GetNumCutPlanes() && i < planes->GetNumPlanes(); ++i) {
        const XQCutPlaneParameters* parameters = planes->GetParameters(i);
        visibleOnly = parameters && parameters->GetVisiblePartsOnly();
    }
    // A change of visibility changes what such a plane is cut from, so the cuts are brought up to
    // date before the quick update works on them. The update is not forced.
    if (visibleOnly) {
        m_parent->UpdateCutPlanes(frameIndex, false, nullptr);
    }
    // Counts and displays are fetched anew in each round, because the update above may have
    // replaced displays. Display and attributes are matched by index, and a pair with either side
    // missing is passed over.
    for (int i = 0; planes && i < GetNumCutPlanes() && i < planes->GetNumPlanes(); ++i) {
        XQDisplayCutPlane* display = GetCutPlane(i);
        const XQCutPlaneAttributes* attributes = planes->GetAttributes(i);
        if (display && attributes) {
            display->QuickUpdate(task, m_parent, *attributes, frameIndex);
        }
    }
    // Isosurfaces follow the same pattern as the planes: at most one update of the kind for the
    // visible-only ones, then a quick update by index. The isovolumes below do too.
    XQIsoSurfaceManager* isoSurfaces = m_parent->GetIsoSurfaceManager();
    visibleOnly = false;
    for (int i = 0; renderParts && isoSurfaces && !visibleOnly && i < GetNumIsoSurfaces() &&
                    i < isoSurfaces->GetNumSurfaces();
         ++i) {
        const XQIsoSurfaceParameters* parameters = isoSurfaces->GetParameters(i);
        visibleOnly = parameters && parameters->GetVisiblePartsOnly();
    }
    if (visibleOnly) {
        m_parent->UpdateIsoSurfaces(frameIndex, false, nullptr);
    }
    for (int i = 0; isoSurfaces && i < GetNumIsoSurfaces() && i < isoSurfaces->GetNumSurfaces(); ++i) {
        XQDisplayIsoSurface* display = GetIsoSurface(i);
        const XQIsoSurfaceAttributes* attributes = isoSurfaces->GetAttributes(i);
        if (display && attributes) {
            display->QuickUpdate(task, m_parent, *attributes);
        }
    }
    XQIsoVolumeManager* isoVolumes = m_parent->GetIsoVolumeManager();
    visibleOnly = false;
    for (int i = 0; renderParts && isoVolumes && !visibleOnly && i < GetNumIsoVolumes() &&
                    i < isoVolumes->GetNumVolumes();
         ++i) {
        const XQIsoVolumeParameters* parameters = isoVolumes->GetParameters(i);
        visibleOnly = parameters && parameters->GetVisiblePartsOnly();
    }
    if (visibleOnly) {
        m_parent->UpdateIsoVolumes(frameIndex, false, nullptr);
    }
    for (int i = 0; isoVolumes && i < GetNumIsoVolumes() && i < isoVolumes->GetNumVolumes(); ++i) {
        XQDisplayIsoVolume* display = GetIsoVolume(i);
        const XQIsoVolumeAttributes* attributes = isoVolumes->GetAttributes(i);
        if (display && attributes) {
            display->QuickUpdate(task, m_parent, *attributes);
        }
    }
    // Traces have no visible-only step and need no manager here; they get the frame set and the
    // frame's index directly.
    for (int i = 0; i < GetNumParticleTraces(); ++i) {
        if (XQDisplayParticleTrace* trace = GetParticleTrace(i)) {
            trace->QuickUpdate(task, m_parent, frameIndex);
        }
    }
}

namespace XQFrameDerivedDetail {

// Merges the display's range of the result where it gives a valid one; whether it did.
template <class Display, class Range>
bool MergeDisplayRange(const Display* display, XQRealMinMax* minMax, Range range)
{
    // The display writes into a local range first, so a display that fails or reports an invalid
    // range leaves the caller's range untouched.
    XQRealMinMax own;
    if (!display || !range(*display, &own) || !own.IsValid()) {
        return false;
    }
    minMax->Update(own, true);
    return true;
}

} // namespace XQFrameDerivedDetail

// Widens minMax by the range of the result in planes, isosurfaces, isovolumes and traces. It
// returns true when at least one of them gave a valid range; with false, minMax is as the caller
// passed it. Cut surfaces do not take part.
bool XQFrame::MergeDerivedScalarMinMax(const XQResultID& id, XQRealMinMax* minMax) const
{
    if (!m_derived) {
        return false;
    }
    bool any = false;
    // The parameter is generic so that the same lambda can be called on the four unrelated display
    // types.
    auto scalar = [&id](const auto& display, XQRealMinMax* range) { return display.GetScalarMinMax(id, range); };
    for (int i = 0; i < m_derived->cutPlanes.GetSize(); ++i) {
        // The merge has to stand to the left of the ||. Written as any || Merge..., the first hit
        // would short-circuit the rest: with ranges 0 to 1 on the first plane and 5 to 9 on the
        // second, the result would stay at 0 to 1.
        any = XQFrameDerivedDetail::MergeDisplayRange(m_derived->cutPlanes[i], minMax, scalar) || any;
    }
    for (int i = 0; i < m_derived->isoSurfaces.GetSize(); ++i) {
        any = XQFrameDerivedDetail::MergeDisplayRange(m_derived->isoSurfaces[i], minMax, scalar) || any;
    }
    for (int i = 0; i < m_derived->isoVolumes.GetSize(); ++i) {
        any = XQFrameDerivedDetail::MergeDisplayRange(m_derived->isoVolumes[i], minMax, scalar) || any;
    }
    for (int i = 0; i < m_derived->particleTraces.GetSize(); ++i) {
        any = XQFrameDerivedDetail::MergeDisplayRange(m_derived->particleTraces[i], minMax, scalar) || any;
    }
    return any;
}

// The vector counterpart of MergeDerivedScalarMinMax, over planes, isosurfaces and isovolumes;
// particle traces contribute to the scalar range only.
bool XQFrame::MergeDerivedVectorMinMax(const XQResultID& id, XQRealMinMax* minMax) const
{
    if (!m_derived) {
        return false;
    }
    bool any = false;
    auto vector = [&id](const auto& display, XQRealMinMax* range) { return display.GetVectorMinMax(id, range); };
    for (int i = 0; i < m_derived->cutPlanes.GetSize(); ++i) {
        any = XQFrameDerivedDetail::MergeDisplayRange(m_derived->cutPlanes[i], minMax, vector) || any;
    }
    for (int i = 0; i < m_derived->isoSurfaces.GetSize(); ++i) {
        any = XQFrameDerivedDetail::MergeDisplayRange(m_derived->isoSurfaces[i], minMax, vector) || any;
    }
    for (int i = 0; i < m_derived->isoVolumes.GetSize(); ++i) {
        any = XQFrameDerivedDetail::MergeDisplayRange(m_derived->isoVolumes[i], minMax, vector) || any;
    }
    return any;
}

namespace XQFrameDerivedDetail {

// Adds the valid boxes of one kind of display. While found is false the box is taken to hold
// nothing of worth, so the first valid display box clears it before being added; later ones only
// extend it. Without a valid display box both box and found stay as they were.
template <class Array>
void AddDisplayBoxes(const Array& displays, XQBox* box, bool* found)
{
    for (int i = 0; i < displays.GetSize(); ++i) {
        if (!displays[i]) {
            continue;
        }
        const XQBox own = displays[i]->GetBoundingBox();
        if (!own.IsValid()) {
            continue;
        }
        if (!*found) {
            box->Reset();
        }
        box->Add(own);
        *found = true;
    }
}

} // namespace XQFrameDerivedDetail

// The same found flag runs through the three calls, so the box is cleared at most once: a plane's
// box is not lost when the isosurfaces are added. Cut surfaces and particle traces do not extend
// the box.
void XQFrame::AddDerivedBoundingBoxes(XQBox* box, bool* found) const
{
    if (!m_derived) {
        return;
    }
    XQFrameDerivedDetail::AddDisplayBoxes(m_derived->cutPlanes, box, found);
    XQFrameDerivedDetail::AddDisplayBoxes(m_derived->isoSurfaces, box, found);
    XQFrameDerivedDetail::AddDisplayBoxes(m_derived->isoVolumes, box, found);
}

void XQFrame::AppendParticleTracePartsToModel(double time, zrf::ModelBasicList* model)
{
    if (!m_derived) {
        return;
    }
    for (int i = 0; i < m_derived->particleTraces.GetSize(); ++i) {
        if (m_derived->particleTraces[i]) {
            m_derived->particleTraces[i]->GetZrfVisualRepresentation(time, model);
        }
    }
}

// ---- Updates ----

// A display is computed aside: a new one is filled, its picture and the parameters it shows together, and it
// takes the place of the old one only when whole. Out of memory leaves the old one as it was, with the version
// it was computed from, so that the next update computes it again. The new display takes its parameters before
// its render parts, which are made from them.

namespace XQFrameDerivedDetail {

// The messages of a failure, made at start-up so that logging them asks for no more than the log's record.
const zrf::String TRACE_OUT_OF_MEMORY("Particle trace not computed: out of memory.");
const zrf::String READ_TRACES_OUT_OF_MEMORY("Pre-computed particle traces not read: out of memory.");

using Piece = std::unique_ptr<XQFeatureExtractionResult>;
using Pieces = std::vector<Piece>;

// Syncs the displays with the parameters and brings each up to date: it is computed again when forced, when its
// parameters changed or when what it is computed over did (the frame's state, parts, nodes, the results it reads,
// the settings a computation reads); while only what its render parts are built with changed (its look, the
// legends), its render parts are built again from its computation. Counts into computed those that took their new
// picture.
template <class Displays, class ParamArray, class Manager, class Compute>
void UpdateKind(XQFrame& frame, int frameIndex, Displays* displays, const ParamArray& parameters,
                const Manager* manager, bool force, bool* computed, Compute compute)
{
    // The sync comes first, since everything after it relies on display i belonging to parameters
    // i. The smaller of the two counts bounds the loop, so neither array is read past its end.
    displays->SyncWithParameterArray(parameters);
    const int count = std::min(parameters.GetSize(), displays->GetSize());
    if (count == 0) {
        return;
    }
    XQFrameSet* frameSet = frame.GetParent();
    // Made once for the whole kind and after the early return, so an update without any objects
    // does not pay for gathering what the frame is made of.
    const XQFrameDerivedInputs inputs(frame, parameters, frameIndex);
    for (int i = 0; i < count; ++i) {
        auto* display = displays->GetAt(i);
        const auto* params = parameters[i];
        if (!display || !params) {
            continue;
        }
        // The attributes the computation builds with: those at the object's index.
        const auto* attributes = manager ? manager->GetAttributes(i) : nullptr;
        // Two digests separate dear from cheap work. If the first differs, the object is computed
        // anew. If only the second does, just the render parts are rebuilt. If version and both
        // digests match and nothing is forced, the display is left alone.
        const uint64_t over = inputs.Compute(*params);
        const uint64_t build = inputs.Build(*params, attributes);
        if (force || params->GetVersion() != display->GetComputedParameters().GetVersion() ||
            over != display->GetComputeInputs()) {
            // On failure the digests are not stored and the old display keeps its old version. The
            // comparison above therefore finds it stale again at the next update, and the loop
            // goes on with the other objects.
            if (!compute(*params, i, display)) {
                continue;
            }
            *computed = true;
            // The computation put a new display in the old one's place.
            if (auto* fresh = displays->GetAt(i)) {
                // The digests go to the display now in the array. The pointer taken at the top of
                // the loop must not be used any more, because a successful compute deleted that
                // display.
                fresh->SetComputeInputs(over);
                fresh->SetBuildInputs(build);
            }
        } else if (build != display->GetBuildInputs()) {
            if (attributes && frameSet) {
                display->UpdateZrfParts(frameSet, *attributes);
            }
            // Stored even when there were no attributes or no frame set to build with; otherwise
            // the same mismatch would come up at each update.
            display->SetBuildInputs(build);
        }
    }
}

// The parameters with the frame's own planes in place of those they stand in for (given itself when the frame
// has none); withOwn holds the list when one is made.
inline const XQCutPlaneParametersPtrArray& WithOwnCutPlanes(const XQCutPlaneParametersPtrArray& given,
                                                            const std::vector<std::unique_ptr<XQCutPlaneParameters>>& own,
                                                            XQCutPlaneParametersPtrArray* withOwn)
{
    // The result refers either to the given array or to withOwn, so withOwn has to live as long as
    // the result is used.
    if (own.empty()) {
        return given;
    }
    for (int i = 0; i < given.GetSize(); ++i) {
        XQCutPlaneParameters* parameters = given[i];
        for (const std::unique_ptr<XQCutPlaneParameters>& plane : own) {
            // Both the ID and the version must match. If the frame's own plane was given at
            // version 4 and the set's plane is still at 4, the own one is used; once the set's
            // plane moves to 5, the own one is passed over without being removed.
            if (parameters && plane->GetID() == parameters->GetID() && plane->GetVersion() == parameters->GetVersion()) {
                parameters = plane.get();
            }
        }
        // Empty entries are added too, so the indices stay those of the given array. A negative
        // return means that the entry was not added; it is turned into std::bad_alloc so that the
        // surrounding guard ends the update rather than work with shifted indices.
        if (withOwn->Add(parameters) < 0) {
            throw std::bad_alloc();
        }
    }
    return *withOwn;
}

// Runs an update of one kind; out of memory ends it, every display kept or replaced whole. Whether any display
// was computed.
template <class Update>
bool GuardedUpdate(zrf::Logger* logger, const char* kind, Update update)
{
    // Filled through a pointer rather than returned by the update, so it survives an exception:
    // when the third of five planes runs out of memory, the two already done still make the result
    // true.
    bool computed = false;
    auto make = [kind] {
        return zrf::String("Out of memory updating the %1: the displays not computed keep their previous pictures.")
            .arg(kind);
    };
    // Declared outside the try so the handler can reach it, and formed before the update starts,
    // while there is still memory for it. The handler also passes on the function that makes the
    // text.
    zrf::String message;
    try {
        message = make();
        update(&computed);
    } catch (std::bad_alloc const&) {
        XQOutOfMemoryLog::Error(logger, message, make);
    }
    return computed;
}

// Builds the display aside and puts it in place of the one the frame holds (held() gives the frame's displays of
// the kind); a display the frame does not hold is built in place. done() follows once the display is in place (the
// frame's box, the message). False when out of memory, logged with the failure's text, the display as it was.
template <class Held, class Display, class Failure, class Build, class Done>
bool ComputeAside(Held held, Display* display, zrf::Logger* logger, Failure failure, Build build, Done done)
{
    // Declared before the try and formed first inside it, so that the failure text exists before
    // the large allocations of the build begin.
    zrf::String message;
    try {
        message = failure();
        auto* displays = held();
        // Searches for the display by pointer. The loop ends as soon as slot is no longer -1; a
        // display the array does not hold leaves it at -1.
        int slot = -1;
        for (int i = 0; i < displays->GetSize() && slot < 0; ++i) {
            slot = displays->GetAt(i) == display ? i : -1;
        }
        // A new display is made only for one that sits in the frame's array. While it is being
        // built the unique_ptr owns it, so an exception from build deletes the half-filled display
        // and leaves the array entry untouched.
        std::unique_ptr<Display> fresh(slot >= 0 ? new Display : nullptr);
        build(fresh ? fresh.get() : display);
        if (fresh) {
            // The new display enters the array before the old one is deleted, so the array does
            // not hold a deleted pointer in between. From here on the caller's own display pointer
            // is dead and has to be fetched again from the array.
            displays->SetAt(slot, fresh.release());
            delete display;
        }
    } catch (std::bad_alloc const&) {
        XQOutOfMemoryLog::Error(logger, message, failure);
        return false;
    }
    // A second try, so that a failure in here does not turn the result into false: the callers
    // would then skip storing the digests and compute a display again that is already complete.
    try {
        done();
    } catch (std::bad_alloc const&) {
        // The display is in place and whole; only its message is lost.
    }
    return true;
}

// Hands the pieces to the display, which owns each once added.
template <class Display>
void AddPieces(Display* display, Pieces* pieces)
{
    // The piece is released only after the display has accepted it. If adding throws, the
    // unique_ptr still owns the piece and deletes it; releasing first would leak it. Empty pieces,
    // as XQFrameCutPlanePieces leaves for slots without a cut, are skipped.
    for (Piece& piece : *pieces) {
        if (piece) {
            display->AddFeatureExtractionResults(piece.get());
            piece.release();
        }
    }
}

// The pieces a reader fills, deleted unless taken.
struct ReadPieces
{
    // Plain pointers, because the readers fill an array of this type. The destructor frees what
    // has not been taken, for instance when a read fails halfway. Copying is ruled out, as two
    // copies would delete the same pieces.
    XQFeatureExtractionResultPtrArray array;

    ReadPieces() = default;
    ReadPieces(const ReadPieces&) = delete;
    ReadPieces& operator=(const ReadPieces&) = delete;
    ~ReadPieces()
    {
        for (int i = 0; i < array.GetSize(); ++i) {
            delete array[i];
        }
    }

    Pieces Take()
    {
        Pieces pieces;
        // Reserving first is what makes the hand-over sound: the one allocation that can fail
        // happens while the array still owns all pieces. After it, emplace_back does not
        // reallocate, and a piece changes owner and is nulled in the array without anything that
        // can throw in between.
        pieces.reserve(static_cast<size_t>(array.GetSize()));
        for (int i = 0; i < array.GetSize(); ++i) {
            pieces.emplace_back(array[i]);
            array[i] = nullptr;
        }
        array.RemoveAll();
        return pieces;
    }
};

// Hands the display its pieces, then its parameters, then its render parts, which are made from them.
template <class Display, class Parameters, class MakeParts>
void TakePieces(Display* display, Pieces* pieces, const Parameters& parameters, MakeParts makeParts)
{
    // The parameters go in after the pieces but before the render parts. A display thus carries
    // the new version only once its pieces are in it.
    AddPieces(display, pieces);
    display->SetComputedParameters(parameters);
    makeParts();
}

// TakePieces for the pieces a reader read, whose vectors the frame set's automatic scaling takes in.
template <class Display, class Parameters, class MakeParts>
void TakeReadPieces(XQFrameSet* frameSet, Display* display, ReadPieces* results, const Parameters& parameters,
                    MakeParts makeParts)
{
    Pieces pieces = results->Take();
    // Has to come before TakePieces, which builds the render parts: the vectors should be drawn
    // with the scale that already takes in this result.
    frameSet->UpdateVectorAutoScaling(parameters.GetMapVectorID());
    TakePieces(display, &pieces, parameters, makeParts);
}

} // namespace XQFrameDerivedDetail

// Stores a copy, at most one for an ID. The copy is made before the list is touched, so running
// out of memory leaves the list as it was. On a match the swap puts the new plane in and the old
// one goes with the local pointer at return. Nothing is cut here; UpdateCutPlanes picks the plane
// up next time.
void XQFrame::SetOwnCutPlane(const XQCutPlaneParameters& parameters)
{
    std::vector<std::unique_ptr<XQCutPlaneParameters>>& own = Derived().ownCutPlanes;
    std::unique_ptr<XQCutPlaneParameters> copy(new XQCutPlaneParameters(parameters));
    for (std::unique_ptr<XQCutPlaneParameters>& plane : own) {
        if (plane->GetID() == parameters.GetID()) {
            plane.swap(copy);
            return;
        }
    }
    own.push_back(std::move(copy));
}

// Does what UpdateKind does for the other kinds, with two differences that keep it separate.
// Attributes are found by plane ID and not just by index, and a changed clipping plane makes all
// the others stale. The second needs two passes: one to find out what changed, one to compute.
bool XQFrame::UpdateCutPlanes(const XQCutPlaneParametersPtrArray& given, bool force, XQProgress* progress)
{
    return XQFrameDerivedDetail::GuardedUpdate(m_logger.p(), "cut planes", [&](bool* computed) {
        XQCutPlaneParametersPtrArray withOwn;
        const XQCutPlaneParametersPtrArray& parameters =
            XQFrameDerivedDetail::WithOwnCutPlanes(given, Derived().ownCutPlanes, &withOwn);
        XQDisplayCutPlanePtrArray& displays = Derived().cutPlanes;
        displays.SyncWithParameterArray(parameters);
        const int count = std::min(parameters.GetSize(), displays.GetSize());
        if (count == 0) {
            return;
        }
        // A plane is cut again when its parameters changed or what it is cut over did (the frame's state, parts,
        // nodes, results, the settings a cut reads): a display update that changed neither keeps every cut.
        const XQCutPlaneManager* manager = m_parent ? m_parent->GetCutPlaneManager() : nullptr;
        // The index is -1 for a frame without a set, and no per-frame matrix is then applied when
        // the plane is cut.
        const int frameIndex = m_parent ? FindOwnIndex(false) : -1;
        const XQFrameDerivedInputs inputs(*this, parameters, frameIndex);
        std::vector<uint64_t> cuts(static_cast<size_t>(count), 0);
        std::vector<const XQCutPlaneAttributes*> attributes(static_cast<size_t>(count), nullptr);
        std::vector<bool> changed(static_cast<size_t>(count), false);
        // Starts as the caller's wish to compute everything and can be switched on by the loop
        // below; it is not switched off again.
        bool all = force;
        for (int i = 0; i < count; ++i) {
            const XQCutPlaneParameters* params = parameters[i];
            const XQDisplayCutPlane* display = displays[i];
            if (!params || !display) {
                continue;
            }
            const size_t k = static_cast<size_t>(i);
            // Takes the same index when the IDs agree there, and searches the manager only when
            // the orders differ. With parameters for planes 7 and 9 and a manager holding 9 and 7,
            // i = 0 finds ID 9 where 7 is wanted, so Find(7) gives 1. Without a manager the index
            // is -1.
            const int index = !manager ? -1
                              : i < manager->GetNumPlanes() && manager->GetID(i) == params->GetID()
                                  ? i
                                  : manager->Find(params->GetID());
            const XQCutPlaneAttributes* byID = index >= 0 ? manager->GetAttributes(index) : nullptr;
            // The attributes the computation takes: the plane's by its ID, else those at its index.
            attributes[k] = byID ? byID : (manager && i < manager->GetNumPlanes() ? manager->GetAttributes(i) : nullptr);
            cuts[k] = inputs.Cut(*params, attributes[k]);
            // Compared with what the display was last cut from. The flag is kept, not acted on
            // yet, since a plane later in the list may still demand that all be cut.
            changed[k] = params->GetVersion() != display->GetComputedParameters().GetVersion() ||
                         cuts[k] != display->GetCutInputs();
            // A changed clipping plane changes what every other plane shows.
            all = all || (changed[k] && byID && byID->clipping);
        }
        // Starts only when all is final. In a single pass, a changed clipping plane at index 2
        // would be discovered after planes 0 and 1 had already been passed over as unchanged.
        for (int i = 0; i < count; ++i) {
            const XQCutPlaneParameters* params = parameters[i];
            XQDisplayCutPlane* display = displays[i];
            if (!params || !display) {
                continue;
            }
            const size_t k = static_cast<size_t>(i);
            const uint64_t build = inputs.Build(*params, attributes[k]);
            if (all || changed[k]) {
                // A failed cut stores no digests, so the plane is still stale at the next update;
                // the remaining planes are tried all the same.
                if (!ComputeCutPlane(*params, i, display, progress)) {
                    continue;
                }
                *computed = true;
                // The computation put a new display in the old one's place.
                if (XQDisplayCutPlane* fresh = displays[i]) {
                    // Read again from the array because the cut replaced the display; display
                    // itself points to the deleted one by now.
                    fresh->SetCutInputs(cuts[k]);
                    fresh->SetBuildInputs(build);
                }
            } else if (build != display->GetBuildInputs()) {
                // The cut is kept; its render parts are built again from it with the look and legends of now.
                if (attributes[k] && m_parent) {
                    display->UpdateZrfParts(m_parent, *attributes[k], frameIndex);
                }
                display->SetBuildInputs(build);
            }
        }
    });
}

bool XQFrame::UpdateCutSurfaces(const XQCutSurfaceParametersPtrArray& parameters, bool force, XQProgress* progress)
{
    return XQFrameDerivedDetail::GuardedUpdate(m_logger.p(), "cut surfaces", [&](bool* computed) {
        // Surfaces and volumes share UpdateKind, which pairs attributes by index, and so do
        // ComputeCutSurface, ComputeIsoSurface and ComputeIsoVolume. Keep the two in step: the
        // build digest has to describe the attributes that the compute method really draws with.
        XQFrameDerivedDetail::UpdateKind(
            *this, m_parent ? FindOwnIndex(false) : -1, &Derived().cutSurfaces, parameters,
            m_parent ? m_parent->GetCutSurfaceManager() : nullptr, force, computed,
            [&](const XQCutSurfaceParameters& params, int i, XQDisplayCutSurface* display) {
                return ComputeCutSurface(params, i, display, progress);
            });
    });
}

bool XQFrame::UpdateIsoSurfaces(const XQIsoSurfaceParametersPtrArray& parameters, bool force, XQProgress* progress)
{
    return XQFrameDerivedDetail::GuardedUpdate(m_logger.p(), "iso surfaces", [&](bool* computed) {
        XQFrameDerivedDetail::UpdateKind(
            *this, m_parent ? FindOwnIndex(false) : -1, &Derived().isoSurfaces, parameters,
            m_parent ? m_parent->GetIsoSurfaceManager() : nullptr, force, computed,
            [&](const XQIsoSurfaceParameters& params, int i, XQDisplayIsoSurface* display) {
                return ComputeIsoSurface(params, i, display, progress);
            });
    });
}

bool XQFrame::UpdateIsoVolumes(const XQIsoVolumeParametersPtrArray& parameters, bool force, XQProgress* progress)
{
    return XQFrameDerivedDetail::GuardedUpdate(m_logger.p(), "iso volumes", [&](bool* computed) {
        XQFrameDerivedDetail::UpdateKind(
            *this, m_parent ? FindOwnIndex(false) : -1, &Derived().isoVolumes, parameters,
            m_parent ? m_parent->GetIsoVolumeManager() : nullptr, force, computed,
            [&](const XQIsoVolumeParameters& params, int i, XQDisplayIsoVolume* display) {
                return ComputeIsoVolume(params, i, display, progress);
            });
    });
}

// ---- Cutting planes ----

namespace XQFrameDerivedDetail {

// Multiplies the mapped scalars of a piece by the frame's mode-shape factor when the generator asks for it.
void ScaleModeShape(const XQFrame& frame, XQFeatureExtractionResult* piece)
{
    // Scales the values in place, so it must run once per piece: a second call with factor 0.5
    // would leave a quarter of the values instead of half. Mapped vectors are not touched. Frames
    // of another type, and sets whose generator does not ask for it, leave the piece as it is.
    const XQFrameSet* frameSet = frame.GetParent();
    if (!piece || !piece->m_mapScalarResult || frame.GetFrameType() != XQ_FRAME_MODE_SHAPE || !frameSet ||
        !frameSet->GetGenerator() || !frameSet->GetGenerator()->GetModeShapeInterpolateScalars()) {
        return;
    }
    bool found = false;
    // The factor is applied only for a frame that its set really holds; having a parent pointer is
    // not enough.
    for (int i = 0; i < frameSet->GetNumFrames(); ++i) {
        found = found || frameSet->GetFrame(i) == &frame;
    }
    if (found) {
        piece->m_mapScalarResult->GetResults()->Scale(frame.GetModeShapeInterpolationFactor());
        // The stored range still belongs to the unscaled values, and MergeDerivedScalarMinMax
        // later gathers ranges from the displays, so it is worked out again right after the
        // scaling.
        piece->m_mapScalarResult->RecomputeMinMax();
    }
}

} // namespace XQFrameDerivedDetail

namespace {

// Pieces of every part that passes the filter, by slot: the deformed ones, then the undeformed ones; a slot
// without a piece is empty.
XQFrameDerivedDetail::Pieces XQFrameCutPlanePieces(XQFrame& frame, const XQCutPlaneParameters& copy)
{
    XQFrameSet* frameSet = frame.GetParent();
    const int count = frame.GetNumParts();
    // Needs both the frame set's setting and the plane's own wish. It can be true only with a
    // frame set, which is what lets the code below use frameSet without another test.
    const bool undeformed = frameSet && frameSet->GetAttributes().m_showUndeformedModel &&
                            copy.GetAlsoComputeForUndeformedModel();
    // With 3 parts and the undeformed model shown there are 6 entries: part 1 has its deformed cut
    // at 1 and its undeformed cut at 3 + 1 = 4. Parts that are filtered out keep an empty entry,
    // so the positions do not shift.
    XQFrameDerivedDetail::Pieces slots(static_cast<size_t>(undeformed ? 2 * count : count));
    for (int i = 0; i < count; ++i) {
        XQPart* part = frame.GetPart(i);
        if (!part || (copy.GetVisiblePartsOnly() && !XQFrameDerivedDetail::PartVisible(frameSet, i))) {
            continue;
        }
        XQFrameDerivedDetail::Piece& piece = slots[static_cast<size_t>(i)];
        // The piece is owned from the moment the part returns it, so a failure on a later part
        // frees the cuts already made.
        piece.reset(part->ComputeCutPlane(copy));
        XQFrameDerivedDetail::ScaleModeShape(frame, piece.get());
        if (undeformed) {
            XQFrameDerivedDetail::Piece& back = slots[static_cast<size_t>(count + i)];
            back.reset(part->ComputeUndeformedCutPlane(copy));
            if (back) {
                XQFrameDerivedDetail::ScaleModeShape(frame, back.get());
                // The undeformed cut gets the colour and draw style of the undeformed model, to
                // match what it cuts instead of the plane's own look.
                back->SetOverrideSurfaceColor(frameSet->GetAttributes().m_undeformedModelColor);
                back->SetOverrideDrawStyle(static_cast<XQDrawStyle>(frameSet->GetAttributes().m_undeformedModelDrawStyle));
            }
        }
    }
    return slots;
}

} // namespace

bool XQFrame::ComputeCutPlane(const XQCutPlaneParameters& parameters, int index, XQDisplayCutPlane* display,
                              XQProgress* progress)
{
    // A null display gives true, because false stands for running out of memory. The update loops
    // skip null displays before they get here.
    ZRF_ASSERT_RETURN_VALUE(display, true);
    zrf::Timer timer;
    XQCutPlaneManager* manager = m_parent ? m_parent->GetCutPlaneManager() : nullptr;
    // The ID decides which attributes are used; the index is the fallback when the manager does
    // not know the ID. UpdateCutPlanes prefers them in the same order, so its digests describe the
    // look that is built here.
    const int attributesIndex = manager ? manager->Find(parameters.GetID()) : -1;
    const XQCutPlaneAttributes* attributes =
        manager && attributesIndex >= 0 ? manager->GetAttributes(attributesIndex)
                                        : (manager ? manager->GetAttributes(index) : nullptr);
    const int frameIndex = m_parent ? FindOwnIndex(false) : -1;
    bool read = false;
    int triangles = 0;
    int lines = 0;

    // Fills the target in a fixed order: pieces, grid, parameters, render parts. It works on the
    // display it is handed, which ComputeAside makes fresh for a display the frame holds.
    auto build = [&](XQDisplayCutPlane* target) {
        // Matters when the target is built in place: its former pieces would otherwise be mixed
        // with the new ones.
        target->ClearAll();
        if (XQDataInterface* reader = XQFrameDerivedDetail::Reader(m_parent, true)) {
            XQFrameDerivedDetail::ReadPieces results;
            XQCutPlaneGrid* readGrid = nullptr;
            read = reader->GetCutPlane(parameters, GetDataStateID(), &results.array, &readGrid, progress, nullptr);
            // Takes the grid at once, before looking at the result, so it is freed if the read
            // failed or if something below throws before SetGrid.
            std::unique_ptr<XQCutPlaneGrid> grid(readGrid);
            if (read) {
                XQFrameDerivedDetail::Pieces pieces = results.Take();
                XQFrameDerivedDetail::AddPieces(target, &pieces);
                target->SetGrid(grid.release());
                // m_parent cannot be null in here, since Reader gives no reader without a frame
                // set. The scaling is updated before the render parts that draw the vectors are
                // made.
                m_parent->UpdateVectorAutoScaling(parameters.GetMapVectorID());
                target->SetComputedParameters(parameters);
                if (attributes) {
                    target->UpdateZrfParts(m_parent, *attributes, frameIndex);
                }
                // A cut that was read is taken as it is: no per-frame matrix, mirrored copies or
                // grid of this code's making are added to it.
                return;
            }
        }

        // The matrix, the per-node switch and the element mask below change this copy only. The
        // display is given the original parameters, so what it reports and what the next update
        // compares is the plane as the user set it.
        XQCutPlaneParameters copy(parameters);
        // Per-frame matrices apply only to a frame that its frame set holds, and only within their count.
        const XQMatrix4Array& matrices = parameters.GetPerFrameTransformationMatrices();
        // With 3 matrices, frames 0 to 2 have the plane moved by their own matrix, and frame 3
        // uses the plane unmoved. A frame outside its set has index -1 and is not moved either.
        if (frameIndex >= 0 && frameIndex < matrices.GetNumItems()) {
            XQFrameDerivedDetail::TransformPlane(matrices[frameIndex], &copy);
        }
        // Lines and outlines are drawn with values at the nodes, so these two styles override the
        // mapping chosen in the parameters.
        if (attributes && (attributes->drawStyle == XQ_CPDS_LINE || attributes->drawStyle == XQ_CPDS_OUTLINE)) {
            copy.SetUsePerNodeScalarResult(true);
        }
        XQFrameDerivedDetail::ApplyVisibleMask(m_parent, &copy);

        XQFrameDerivedDetail::Pieces pieces = XQFrameCutPlanePieces(*this, copy);
        // Counted before AddPieces, which gives the pieces away and leaves the list empty-handed.
        // The cuts of mirrored copies come later and are not in the logged counts.
        for (const XQFrameDerivedDetail::Piece& piece : pieces) {
            if (piece) {
                triangles += XQFrameDerivedDetail::Count(piece->m_triangles.p(), 3);
                lines += XQFrameDerivedDetail::Count(piece->m_lines.p(), 2);
            }
        }
        XQFrameDerivedDetail::AddPieces(target, &pieces);
        // Passes the adjusted copy, not the original, so the mirrored cuts start from the moved
        // plane and use the same mask and mapping as the main cut.
        if (const XQMirrorHandler* handler = m_parent ? m_parent->GetDrawnMirrorHandler(*this) : nullptr) {
            AddMirrorCuttingPlanes(*handler, copy, target);
        }
        // The grid is laid out over the frame's box. Without a valid box the plane is shown
        // without a grid, and the cut itself stands.
        if (copy.GetComputeGrid()) {
            XQBox box;
            if (GetBoundingBox(&box, false, true, false) && box.IsValid()) {
                target->ComputeGrid(copy, box);
            }
        }
        target->SetComputedParameters(parameters);
        if (attributes && m_parent) {
            target->UpdateZrfParts(m_parent, *attributes, frameIndex);
        }
    };
    auto done = [&] {
        if (read) {
            ZRF_LOG_INFO(m_logger.p(), "Pre-computed cutplane read from interface.");
            return;
        }
        // The planes' boxes count towards the frame's box in AddDerivedBoundingBoxes, so a new cut
        // makes the stored one out of date.
        FlagBoundingBoxDirty();
        const XQVector& p = parameters.GetPos();
        const XQVector& n = parameters.GetNormal();
        // The values are given in the order of the placeholder numbers, not of the text: the line
        // count belongs to %10 and therefore comes last, although it is printed third.
        ZRF_LOG_INFO(m_logger.p(), zrf::String("Cut plane (%1) computed. Triangle count: %2. Line count: %10. "
                                               "Time: %3. Point: <%4, %5, %6>, Normal: <%7, %8, %9>")
                                       .arg(index + 1)
                                       .arg(triangles)
                                       .arg(timer.time())
                                       .arg(p.x)
                                       .arg(p.y)
                                       .arg(p.z)
                                       .arg(n.x)
                                       .arg(n.y)
                                       .arg(n.z)
                                       .arg(lines));
    };
    return XQFrameDerivedDetail::ComputeAside(
        [this] { return &Derived().cutPlanes; }, display, m_logger.p(),
        [index] { return zrf::String("Cut plane (%1) not computed: out of memory.").arg(index + 1); },
        build, done);
}

// Adds the cuts of the mirrored copies. Instead of mirroring the whole model, it carries the plane
// back through the inverse of a copy's matrix, cuts the unmirrored parts there, and gives the
// pieces the copy's matrix to be drawn with.
void XQFrame::AddMirrorCuttingPlanes(const XQMirrorHandler& handler, const XQCutPlaneParameters& parameters,
                                     XQDisplayCutPlane* display)
{
    const int repeats = handler.GetNumRepeats();
    XQMatrix4 master;
    const bool hasMaster = handler.GetMasterPlaneMatrix(&master);
    // Round 0 covers the copies without the master plane, round 1 those reflected by it as well.
    // With 2 repeats and a master plane this gives j = 1, 2 and then j = 0, 1, 2, five copies
    // besides the original. Round 0 leaves out j = 0 because that is the unmirrored cut
    // ComputeCutPlane has already added.
    for (int o = 0; o < (hasMaster ? 2 : 1); ++o) {
        for (int j = o == 0 ? 1 : 0; j <= repeats; ++j) {
            XQMatrix4 mirror;
            mirror.LoadIdentity();
            if (o == 1) {
                mirror = master;
            }
            if (j > 0) {
                XQMatrix4 pass;
                // Pass j is stored at j - 1, as j = 0 stands for no repeat. A pass without a
                // matrix is left out and the others still get their cuts.
                if (!handler.GetTransformationMatrix(j - 1, &pass)) {
                    continue;
                }
                mirror = mirror * pass;
            }
            XQMatrix4 inverse = mirror;
            // A matrix that cannot be inverted offers no way to bring the plane back into the
            // model, so that copy gets no cut.
            if (!inverse.Invert()) {
                continue;
            }
            // The plane carried back into the unmirrored model cuts what the copy shows.
            XQCutPlaneParameters back(parameters);
            // For a copy mirrored about x = 0 and a plane at x = 3, the parts are cut at x = -3,
            // and the mirror matrix then brings the result to x = 3 where the plane is shown.
            XQFrameDerivedDetail::TransformPlane(inverse, &back);
            const zrf::Mat4d matrix = XQZrfConvertApi::toMat4d(mirror);
            XQFrameDerivedDetail::Pieces pieces = XQFrameCutPlanePieces(*this, back);
            for (XQFrameDerivedDetail::Piece& piece : pieces) {
                if (piece) {
                    // Multiplied in front of the matrix the piece already has, so that a part's
                    // own transformation is kept and the mirroring is put on top of it.
                    piece->m_transformationMatrix = matrix * piece->m_transformationMatrix;
                }
            }
            XQFrameDerivedDetail::AddPieces(display, &pieces);
        }
    }
}

// ---- Isosurfaces, isovolumes and cut surfaces ----

namespace XQFrameDerivedDetail {

// Collects the pieces of the parts that pass the visibility filter. Unlike the planes' list it has
// no empty entries, so a position in it says nothing about the slot the piece came from.
template <class Parameters, class ComputeOnPart>
Pieces IsoPieces(XQFrame& frame, const Parameters& copy, ComputeOnPart compute)
{
    Pieces pieces;
    for (int i = 0; i < frame.GetNumParts(); ++i) {
        XQPart* part = frame.GetPart(i);
        if (!part || (copy.GetVisiblePartsOnly() && !PartVisible(frame.GetParent(), i))) {
            continue;
        }
        Piece piece(compute(part));
        if (piece) {
            ScaleModeShape(frame, piece.get());
            pieces.push_back(std::move(piece));
        }
    }
    return pieces;
}

// Fills an isosurface's or isovolume's display: with the pieces the reader has (read set), else with the pieces
// computeOnPart makes of the frame's parts, counting their triangles into triangles when given. The display takes its parameters, then its
// render parts.
template <class Display, class Parameters, class Attributes, class ReadOnReader, class ComputeOnPart>
void BuildIso(XQFrame& frame, Display* target, const Parameters& parameters, const Attributes* attributes,
              ReadOnReader readOnReader, ComputeOnPart computeOnPart, bool* read, int* triangles)
{
    // Shared by isosurfaces and isovolumes, which differ only in the two calls passed in. The
    // reader is tried first; the parts are worked on only when there is no accepted reader or it
    // does not have the result.
    XQFrameSet* frameSet = frame.GetParent();
    target->ClearAll();
    // Run last by TakePieces. Without attributes or a frame set the display still gets its pieces
    // and parameters, only no render parts.
    auto makeParts = [&] {
        if (attributes && frameSet) {
            target->UpdateZrfParts(frameSet, *attributes);
        }
    };
    if (XQDataInterface* reader = Reader(frameSet, true)) {
        ReadPieces results;
        *read = readOnReader(reader, &results.array);
        if (*read) {
            TakeReadPieces(frameSet, target, &results, parameters, makeParts);
            return;
        }
    }
    // The mask goes into this copy, while the display is given the original, whose version the
    // next update compares.
    Parameters copy(parameters);
    ApplyVisibleMask(frameSet, &copy);
    Pieces pieces = IsoPieces(frame, copy, [&](XQPart* part) { return computeOnPart(part, copy); });
    for (const Piece& piece : pieces) {
        // Null for isovolumes, whose log message gives no triangle count.
        if (triangles) {
            *triangles += Count(piece->m_triangles.p(), 3);
        }
    }
    TakePieces(target, &pieces, parameters, makeParts);
}

} // namespace XQFrameDerivedDetail

bool XQFrame::ComputeIsoSurface(const XQIsoSurfaceParameters& parameters, int index, XQDisplayIsoSurface* display,
                                XQProgress* progress)
{
    ZRF_ASSERT_RETURN_VALUE(display, true);
    zrf::Timer timer;
    XQIsoSurfaceManager* manager = m_parent ? m_parent->GetIsoSurfaceManager() : nullptr;
    // Matched by index, as UpdateKind does for the digests, so parameters and manager have to list
    // the surfaces in the same order.
    const XQIsoSurfaceAttributes* attributes = manager ? manager->GetAttributes(index) : nullptr;
    bool read = false;
    int triangles = 0;

    // Captures by reference and runs inside ComputeAside: read and triangles are set here and then
    // read by done once the display is in place.
    auto build = [&](XQDisplayIsoSurface* target) {
        XQFrameDerivedDetail::BuildIso(
            *this, target, parameters, attributes,
            [&](XQDataInterface* reader, XQFeatureExtractionResultPtrArray* results) {
                return reader->GetIsoSurface(parameters, GetDataStateID(), results, progress, nullptr);
            },
            [](XQPart* part, const XQIsoSurfaceParameters& copy) { return part->ComputeIsoSurface(copy); }, &read,
            &triangles);
    };
    auto done = [&] {
        if (read) {
            ZRF_LOG_INFO(m_logger.p(), "Pre-computed iso surface read from interface.");
            return;
        }
        // An isosurface's box is part of the frame's box, so the frame's is marked for renewal
        // once the new surface is in place.
        FlagBoundingBoxDirty();
        ZRF_LOG_INFO(m_logger.p(), zrf::String("Iso surface (%1) computed. Triangle count: %2. Time: %3. Isovalue: %4")
                                       .arg(index + 1)
                                       .arg(triangles)
                                       .arg(timer.time())
                                       .arg(parameters.GetIsoScalarValue()));
    };
    return XQFrameDerivedDetail::ComputeAside(
        [this] { return &Derived().isoSurfaces; }, display, m_logger.p(),
        [index] { return zrf::String("Iso surface (%1) not computed: out of memory.").arg(index + 1); },
        build, done);
}

bool XQFrame::ComputeIsoVolume(const XQIsoVolumeParameters& parameters, int index, XQDisplayIsoVolume* display,
                               XQProgress* progress)
{
    ZRF_ASSERT_RETURN_VALUE(display, true);
    zrf::Timer timer;
    XQIsoVolumeManager* manager = m_parent ? m_parent->GetIsoVolumeManager() : nullptr;
    const XQIsoVolumeAttributes* attributes = manager ? manager->GetAttributes(index) : nullptr;
    bool read = false;

    // The same route as for isosurfaces, without a count: the reader is asked for a volume first,
    // and only if it has none do the parts compute one.
    auto build = [&](XQDisplayIsoVolume* target) {
        XQFrameDerivedDetail::BuildIso(
            *this, target, parameters, attributes,
            [&](XQDataInterface* reader, XQFeatureExtractionResultPtrArray* results) {
                return reader->GetIsoVolume(parameters, GetDataStateID(), results, progress, nullptr);
            },
            [](XQPart* part, const XQIsoVolumeParameters& copy) { return part->ComputeIsoVolume(copy); }, &read,
            nullptr);
    };
    auto done = [&] {
        if (read) {
            ZRF_LOG_INFO(m_logger.p(), "Pre-computed iso volume read from interface.");
            return;
        }
        FlagBoundingBoxDirty();
        ZRF_LOG_INFO(m_logger.p(), zrf::String("Iso volume (%1) computed. Time: %2").arg(index + 1).arg(timer.time()));
    };
    return XQFrameDerivedDetail::ComputeAside(
        [this] { return &Derived().isoVolumes; }, display, m_logger.p(),
        [index] { return zrf::String("Iso volume (%1) not computed: out of memory.").arg(index + 1); },
        build, done);
}

// Samples scalars and vectors on a surface that the parameters bring along, instead of deriving
// new geometry from the parts. That is why there is one result for the whole display, which the
// parts fill in turn, and not a piece for each part.
bool XQFrame::ComputeCutSurface(const XQCutSurfaceParameters& parameters, int index, XQDisplayCutSurface* display,
                                XQProgress* progress)
{
    ZRF_ASSERT_RETURN_VALUE(display, true);
    zrf::Timer timer;
    XQCutSurfaceManager* manager = m_parent ? m_parent->GetCutSurfaceManager() : nullptr;
    const XQCutSurfaceAttributes* attributes = manager ? manager->GetAttributes(index) : nullptr;
    bool read = false;

    auto build = [&](XQDisplayCutSurface* target) {
        XQFeatureExtractionResult* result = target->GetFeatureExtractionResults();
        // Fresh destinations for the sampled values: node-mapped scalars, vectors, each only when mapped.
        delete result->m_mapScalarResult;
        result->m_mapScalarResult = nullptr;
        delete result->m_mapVectorResult;
        result->m_mapVectorResult = nullptr;
        // A result that is not mapped stays null. The two pointers were cleared after their
        // deletes, so the display does not keep deleted results if an allocation here throws.
        if (parameters.GetMapScalarID().IsValid()) {
            result->m_mapScalarResult = new XQDataPartScalarResult;
            result->m_mapScalarResult->SetResultMapping(XQFEM_RESMAPPING_NODES);
        }
        if (parameters.GetMapVectorID().IsValid()) {
            result->m_mapVectorResult = new XQDataPartVectorResult;
        }
        if (XQDataInterface* reader = XQFrameDerivedDetail::Reader(m_parent, true)) {
            // Bundles pointers for the reader: the surface comes from the parameters, the
            // destinations are those of the display's result, so what is read lands there without
            // a copy. The const_casts are needed because the record's fields are not const.
            XQCutSurfaceResult record;
            record.m_ifs = const_cast<XQIFS*>(parameters.GetIFS());
            record.m_nodes = const_cast<XQNodes*>(parameters.GetNodes());
            record.m_scalarResult = result->m_mapScalarResult;
            record.m_vectorResult = result->m_mapVectorResult;
            read = reader->GetCutSurface(parameters, GetDataStateID(), &record, progress, nullptr);
        }
        // Entered also when no reader was accepted, since read is then still false.
        if (!read) {
            for (int i = 0; i < GetNumParts(); ++i) {
                XQPart* part = GetPart(i);
                if (!part || (parameters.GetVisiblePartsOnly() && !XQFrameDerivedDetail::PartVisible(m_parent, i))) {
                    continue;
                }
                // A frame set may hold fewer attribute entries than the frame has slots: no entry, no displacements.
                const XQFrameSetPartAttributes* entry =
                    m_parent && i < m_parent->GetNumParts() ? m_parent->GetPartAttributes(i) : nullptr;
                const bool displaced = entry && entry->GetPartAttributes().GetDisplacements();
                // The search tree is asked for only when the part is not shown with displacements,
                // and before the sampling that follows. A slot without a data part goes straight
                // to the sampling.
                if (!displaced && part->GetDataPart()) {
                    part->GetDataPart()->CreateSearchTree(false);
                }
                // The same result goes to each part in turn; a part adds its share to what the
                // parts before it have sampled.
                part->ComputeCutSurface(parameters, result);
            }
        }
        target->SetComputedParameters(parameters);
        if (attributes && m_parent) {
            target->UpdateZrfParts(m_parent, *attributes);
        }
    };
    // No box is marked dirty here, in contrast to planes and isosurfaces: AddDerivedBoundingBoxes
    // does not take cut surfaces in.
    auto done = [&] {
        if (read) {
            ZRF_LOG_INFO(m_logger.p(), "Pre-computed cut surface read from interface.");
        }
        ZRF_LOG_INFO(m_logger.p(), zrf::String("cut surface (%1) computed. Time: %2").arg(index + 1).arg(timer.time()));
    };
    return XQFrameDerivedDetail::ComputeAside(
        [this] { return &Derived().cutSurfaces; }, display, m_logger.p(),
        [index] { return zrf::String("cut surface (%1) not computed: out of memory.").arg(index + 1); },
        build, done);
}

// ---- Particle traces ----

void XQFrame::SyncDisplayParticleTracesWithManager(const XQParticleTraceManager* manager)
{
    // LoadPrecomputedParticleTraces finds its displays by a running number over the manager's
    // groups, so this sync has to come before it whenever traces were added or removed.
    Derived().particleTraces.SyncWithParameterArray(manager, this);
}

// Returns true only when there is a trace to show. When no part holds the start point, the display
// still takes the parameters along with null data, so an earlier trace disappears instead of
// standing at the wrong place. Running out of memory also gives false, but then the display is
// left as it was.
bool XQFrame::ComputeParticleTrace(const XQParticleTraceParameters& parameters, XQDisplayParticleTrace* display)
{
    ZRF_ASSERT_RETURN_VALUE(display, false);
    // The trace is computed aside: out of memory leaves the display with its previous trace and parameters.
    try {
        // The costly work is finished before the display is touched, which is what keeps its
        // previous trace whole when this line throws.
        zrf::ref<XQParticleTraceData> data = TraceAside(parameters);
        display->SetComputedParameters(parameters, false);
        display->SetData(data.p());
        return data.notNull();
    } catch (std::bad_alloc const&) {
        XQOutOfMemoryLog::Error(m_logger.p(), XQFrameDerivedDetail::TRACE_OUT_OF_MEMORY);
        return false;
    }
}

// Finds the element at the start point and traces backward, forward or both ways from there into
// one data object. Null means that no part holds the start point or that a part reported a
// failure.
zrf::ref<XQParticleTraceData> XQFrame::TraceAside(const XQParticleTraceParameters& parameters) const
{
    const XQVector& start = parameters.GetStartPosition();
    const double threshold = parameters.GetPointOnSurfaceThreshold();
    const XQParticleTraceManager* manager = m_parent ? m_parent->GetParticleTraceManager() : nullptr;
    const bool useSearchTree = manager ? manager->GetUseSearchTree() : true;

    // The traces of one update share the box tree over the parts; a trace on its own makes it for itself.
    PartSearchScope scope(*this);
    int bestPart = -1;
    int bestElement = -1;
    int bestFace = -1;
    FindElementInParts(start, nullptr, -1, -1, threshold, useSearchTree, &bestPart, &bestElement, &bestFace);
    if (bestPart < 0) {
        return nullptr;
    }

    const bool mapScalar = parameters.GetMapScalarID().GetResultID() >= 0;
    zrf::ref<XQParticleTraceData> data = new XQParticleTraceData;
    // Asks for no more than 256 points to begin with: a limit of 100 reserves 100, a limit of 5000
    // reserves 256 and grows if the trace gets that long.
    data->Configure(true, mapScalar, true,
                    std::min(parameters.GetMaxNumPoints(), XQFrameDerivedDetail::TRACE_BUFFER_START));
    // Backward has to come first. Its points are added in reverse, from the far end to the start,
    // and the forward points follow, so the finished trace runs in one direction. The two share
    // the limit on points: what backward uses up is missing for forward.
    if ((parameters.GetBackward() &&
         !ComputeParticleTraceOneDirection(parameters, data.p(), bestPart, bestElement, bestFace, true)) ||
        (parameters.GetForward() &&
         !ComputeParticleTraceOneDirection(parameters, data.p(), bestPart, bestElement, bestFace, false))) {
        return nullptr;
    }
    data->FreeUnusedMemory();
    return data;
}

// Follows the particle one way through as many parts as it crosses. Points gather in local arrays
// and reach data only at the end, so a failure on the way adds nothing to it. Each round lets one
// part step the particle until it stops or leaves, then looks for the part where it goes on.
bool XQFrame::ComputeParticleTraceOneDirection(const XQParticleTraceParameters& parameters, XQParticleTraceData* data,
                                               int partIndex, int elementIndex, int faceIndex, bool backward) const
{
    if (partIndex < 0 || partIndex >= m_parts.GetSize() || !m_parts[partIndex] || !data) {
        return false;
    }
    const double stateTime = GetTime();
    // A state time above 1e308 is treated as not set and the trace starts at 0, since steps could
    // not be added to a number of that size in any useful way.
    const double startTime = stateTime <= 1e308 ? stateTime : 0.0;
    XQParticleComputeStatus status;
    status.SetMembersFromParams(parameters);
    status.SetLocation(partIndex, elementIndex, faceIndex);
    status.SetStatus(startTime, XQPARTICLE_IN_PART);
    status.m_velocity = parameters.GetStartVelocity();

    const int maxPoints = parameters.GetMaxNumPoints();
    const bool mapScalar = data->HasMapScalars();
    XQVectorArray points;
    XQRealArray times;
    XQRealArray scalars;
    XQVectorArray orientations;
    // The steps never hold more than the remaining points (plus the start point). Most traces end far sooner, in a
    // model of many parts or when they leave it: the buffers start small and grow with the trace.
    const int capacity = std::min((maxPoints > 0 ? maxPoints : 0) + 2, XQFrameDerivedDetail::TRACE_BUFFER_START);
    // A limit of 50 points reserves 52 places, a limit of 10000 reserves 256, and a limit of 0 or
    // less still reserves 2.
    points.Alloc(capacity);
    times.Alloc(capacity);
    orientations.Alloc(capacity);
    if (mapScalar) {
        scalars.Alloc(capacity);
    }
    // Starts from what data already holds. With a limit of 1000 and 300 points from the backward
    // trace, the forward one may add 700.
    int collected = data->GetNumPoints();
    const XQParticleTraceManager* manager = m_parent ? m_parent->GetParticleTraceManager() : nullptr;
    const bool useSearchTree = manager ? manager->GetUseSearchTree() : true;
    const bool extrapolate = parameters.GetExtrapolateOutOfPart();
    const double threshold = parameters.GetPointOnSurfaceThreshold();
    // With extrapolation the direct search is strict, because the probes below will look further
    // along the path with the threshold. Without it the threshold is the only means of bridging a
    // small gap between parts.
    const double tolerance = extrapolate ? 0.0 : threshold;

    while (true) {
        // Before the first point there is no last time, and the start time stands in; the time
        // limit is tested only once there are points.
        const double lastTime = times.GetNumItems() > 0 ? times[times.GetNumItems() - 1] : startTime;
        if (times.GetNumItems() > 0 && lastTime > parameters.GetMaxTime()) {
            break;
        }
        const int remaining = maxPoints - collected;
        if (remaining < 1) {
            break;
        }
        // Not null: the first part is checked at the top of the method, and each following one
        // before its location is set at the end of the round.
        XQPart* part = m_parts[status.m_partIndex];
        XQParticleComputeStatus after;
        int lastElement = -1;
        XQVector lastVelocity;
        const int added = part->ComputeParticleTrace(parameters.GetMethod(), remaining, parameters.GetMaxTime(),
                                                     backward, status, &after, &points, &times,
                                                     mapScalar ? &scalars : nullptr, &orientations, &lastElement,
                                                     &lastVelocity);
        // A negative count is a failure of the whole trace, as opposed to 0, which merely adds no
        // points.
        if (added < 0) {
            return false;
        }
        collected += added;
        status = after;
        // Only a particle that left its part is carried on; any other status ends the trace here
        // with the points it has.
        if (status.m_status != XQPARTICLE_LEFT_PART) {
            break;
        }

        // Where the particle continues: other parts, extrapolated into other parts, then the same part.
        const int currentPart = status.m_partIndex;
        int nextPart = -1;
        int nextElement = -1;
        int nextFace = -1;
        // The current part is left out at first. The particle sits on its border, so the search
        // could find the element it has just left and keep the trace from passing to a neighbour.
        bool found = FindElementInParts(status.m_position, nullptr, -1, currentPart, tolerance, useSearchTree, &nextPart,
                                        &nextElement, &nextFace);
        XQVector step;
        int iterations = parameters.GetNumExtrapolateIterations();
        if (extrapolate && iterations > 0 && lastElement >= 0) {
            const XQVector centroid = part->GetElementCentroid(lastElement, true);
            // The probes together reach twice the distance from the element's centroid to the exit
            // point, times the ratio. With a distance of 0.5, a ratio of 1 and 10 iterations a
            // step is 0.1 long and the last probe lies 1.0 away. Tracing backward turns the sign,
            // so the steps go against the velocity.
            const double length = 2.0 * (status.m_position - centroid).Length() *
                                  parameters.GetExtrapolateLengthRatio() / iterations * (backward ? -1.0 : 1.0);
            XQVector direction = lastVelocity;
            direction.Normalize();
            step = direction * length;
        } else {
            // With zero iterations stepSearch finds nothing, so both later calls of it need no
            // test of their own for a missing last element.
            iterations = 0;
        }
        // Walks along the last velocity and takes the first probe that lies in an element. Only a
        // hit moves the particle, to the probe's position; after a miss the later searches still
        // start from the exit point. In the same part the last element is refused, as that would
        // put the particle back where it came from.
        auto stepSearch = [&](bool samePart) {
            XQVector probe = status.m_position;
            for (int k = 0; k < iterations; ++k) {
                probe += step;
                int p = -1;
                int e = -1;
                int f = -1;
                if (FindElementInParts(probe, nullptr, samePart ? currentPart : -1, samePart ? -1 : currentPart,
                                       threshold, useSearchTree, &p, &e, &f) &&
                    (!samePart || e != lastElement)) {
                    status.m_position = probe;
                    nextPart = p;
                    nextElement = e;
                    nextFace = f;
                    return true;
                }
            }
            return false;
        };
        // Other parts are preferred to the same part, and the direct search to probing, so the
        // particle goes on to a neighbour wherever there is one.
        if (!found && extrapolate) {
            found = stepSearch(false);
        }
        if (!found) {
            int p = -1;
            int e = -1;
            int f = -1;
            // The fallback for a particle that re-enters the part it left, for example across a
            // gap inside it. It counts only when it lands in another element than the last one;
            // otherwise the loop would repeat the same exit without getting on.
            if (FindElementInParts(status.m_position, nullptr, currentPart, -1, tolerance, useSearchTree, &p, &e, &f) &&
                e != lastElement) {
                nextPart = p;
                nextElement = e;
                nextFace = f;
                found = true;
            }
        }
        if (!found && extrapolate) {
            found = stepSearch(true);
        }
        // Ends the loop but not the trace: the points gathered so far are still handed over below,
        // and the method returns true.
        if (!found || nextPart < 0 || !m_parts[nextPart]) {
            status.m_status = XQPARTICLE_NO_PART;
            break;
        }
        // The time is carried over unchanged, so the jump across a gap made by extrapolation takes
        // no time in the trace.
        status.SetLocation(nextPart, nextElement, nextFace);
        status.SetStatus(status.m_time, XQPARTICLE_IN_PART);
    }

    const int count = points.GetNumItems();
    for (int n = 0; n < count; ++n) {
        // For a backward trace of 4 points, k runs 3, 2, 1, 0: the point farthest from the start
        // is added first.
        const int k = backward ? count - 1 - n : n;
        const int index = data->AddPoint(points[k]);
        // The value arrays may be shorter than the points, so each is checked by itself; a point
        // without a value keeps what AddPoint gave it.
        if (k < times.GetNumItems()) {
            data->SetTimeValue(index, times[k]);
        }
        if (k < orientations.GetNumItems()) {
            data->SetOrientation(index, orientations[k]);
        }
        if (mapScalar && k < scalars.GetNumItems()) {
            data->SetMapScalarValue(index, scalars[k]);
        }
    }
    return true;
}

// Takes traces from the reader instead of computing them. True means that there was nothing to do
// or that the traces were all read; false tells the caller that the reader could not supply them.
bool XQFrame::LoadPrecomputedParticleTraces(const XQParticleTraceManager* manager, bool force, XQProgress* progress)
{
    if (!manager || manager->GetTotalNumTraces() == 0) {
        return true;
    }
    // Stricter than for planes and surfaces: only reader type 1 is asked for traces.
    XQDataInterface* reader = XQFrameDerivedDetail::Reader(m_parent, false);
    if (!reader) {
        return false;
    }
    int upToDate = 0;
    int read = 0;
    int total = 0;
    int k = 0;
    // Each trace is read aside and taken whole; out of memory ends the reading, the traces not read as they were.
    try {
        XQDisplayParticleTracePtrArray& displays = Derived().particleTraces;
        for (int g = 0; g < manager->GetNumGroups(); ++g) {
            const XQParticleTraceGroup* group = manager->GetGroup(g);
            // k numbers the traces across groups, in step with the display array. With groups of 3
            // and 2 traces, the first of the second group is k = 3. It is advanced in the loop
            // header, so a trace that is skipped by continue keeps the numbering right.
            for (int s = 0; group && s < group->GetNumTraces(); ++s, ++k) {
                ++total;
                const XQParticleTraceParameters* parameters = group->internal_GetParticleTraceParameters(s);
                XQDisplayParticleTrace* display = XQFrameDerivedDetail::At(displays, k);
                if (!parameters || !display) {
                    continue;
                }
                // The version is the only test here: a trace read from the same version is kept
                // unless the caller forces the read.
                if (!force && parameters->GetVersion() == display->GetComputedParameters().GetVersion()) {
                    ++upToDate;
                    continue;
                }
                // A new object for each trace, so a read that fails halfway does not damage the
                // shown one; it is then dropped and the display keeps its old data and version.
                zrf::ref<XQParticleTraceData> data = new XQParticleTraceData;
                if (reader->GetParticleTrace(group->GetID(), s, *parameters, GetDataStateID(), data.p(), progress,
                                             nullptr)) {
                    display->SetComputedParameters(*parameters, parameters->GetMethod() != nullptr);
                    display->SetData(data.p());
                    ++read;
                }
            }
        }
    } catch (std::bad_alloc const&) {
        XQOutOfMemoryLog::Error(m_logger.p(), XQFrameDerivedDetail::READ_TRACES_OUT_OF_MEMORY);
        return false;
    }
    if (upToDate == total) {
        return true;
    }
    if (read == total) {
        ZRF_LOG_INFO(m_logger.p(), "All pre-computed particle trace(s) read from interface.");
        return true;
    }
    ZRF_LOG_INFO(m_logger.p(), "Some pre-computed particle trace(s) read from interface.");
    return false;
}

// Spans the time ranges of the traces that have data: ranges 0 to 2 and 1 to 5 give 0 to 5. With
// no such trace the range comes back invalid, so callers have to test it.
XQRealRange XQFrame::GetParticleTraceTimeRange() const
{
    XQRealRange range;
    range.SetInvalid();
    for (int i = 0; i < GetNumParticleTraces(); ++i) {
        const XQDisplayParticleTrace* display = GetParticleTrace(i);
        const XQParticleTraceData* data = display ? display->GetData() : nullptr;
        if (!data) {
            continue;
        }
        const XQRealMinMax& traceRange = data->GetTimeRange();
        // A range whose minimum lies above its maximum holds no times and is passed over, here and
        // for the upper end below.
        if (traceRange.GetMin() <= XQFrameDerivedDetail::UNDEFINED && traceRange.GetMin() <= traceRange.GetMax()) {
            range.Update(traceRange.GetMin());
        }
        if (traceRange.GetMax() < XQFrameDerivedDetail::UNDEFINED && traceRange.GetMin() <= traceRange.GetMax()) {
            range.Update(traceRange.GetMax());
        }
    }
    return range;
}
