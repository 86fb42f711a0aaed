// The model's cutting planes, isosurfaces, isovolumes and particle-trace groups: the four lists kept in
// step with the frame set's managers, the objects stored in a file wrapped as precomputed objects, the
// result sections completed before each update, and the particle-trace time range.

#include "OrvUnstructGrid/UnstructGridModel_p.h"

#include "OrvUnstructGrid/CuttingPlane.h"
#include "OrvUnstructGrid/CuttingPlane_p.h"
#include "OrvUnstructGrid/DataSource.h"
#include "OrvUnstructGrid/DataSourceXQF.h"
#include "OrvUnstructGrid/DataSourceXQFx.h"
#include "OrvUnstructGrid/DataSource_p.h"
#include "OrvUnstructGrid/Isosurface.h"
#include "OrvUnstructGrid/Isosurface_p.h"
#include "OrvUnstructGrid/Isovolume.h"
#include "OrvUnstructGrid/Isovolume_p.h"
#include "OrvUnstructGrid/ParticleTraceGroup.h"
#include "OrvUnstructGrid/ParticleTraceGroup_p.h"

#include "OrvCore/PtrRef.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfString.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOIsoSurface.h"
#include "LibUnstructDisplay/XQOIsoVolume.h"
#include "LibUnstructDisplay/XQOParticleTrace.h"
#include "LibUnstructDisplay/XQOWorkBudget.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"
#include "LibUnstructGrid/Derived/XQIsoSurfaceParameters.h"
#include "LibUnstructGrid/Derived/XQIsoVolumeParameters.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFInterface.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include <algorithm>
#include <limits>

namespace orv {
namespace ug {

namespace {

// The frame's displayed objects of one kind, dropped in every frame of the set.
template <typename DeleteAll>
void derivedDropDisplayed(XQFrameSet* frameSet, DeleteAll deleteAll)
{
    // Removing an entry from a manager does not by itself clear what the frames already show, so
    // the frames are walked separately. The callable picks the kind, which lets the four kinds
    // share this loop.
    for (int i = 0; i < frameSet->GetNumFrames(); ++i)
    {
        XQFrame* frame = frameSet->GetFrame(i);
        // A missing frame is reported and skipped, so the frames after it are still cleared.
        if (!frame)
        {
            zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "frame", nullptr);
            continue;
        }
        deleteAll(frame);
    }
}

// The list and its manager have the same length; false after the failed assertion.
bool derivedSameLength(size_t listLength, int managerLength, const char* text)
{
    // The sign is tested before the cast, since -1 as a size_t would turn into the largest value
    // of that type. Equal lengths are what allow one index to be used for both the list and the
    // manager.
    if (managerLength >= 0 && listLength == static_cast<size_t>(managerLength)) return true;
    zrf::Assert::handleFailedAssert(__FILE__, __LINE__, text, nullptr);
    return false;
}

// The object's index in the list by identity, or the list's length.
template <typename T>
size_t derivedIndexOf(const std::vector<DerivedObjectRef<T>>& list, const T* object)
{
    // The comparison is by address, so two objects with equal parameters stay distinct. The list's
    // length stands for not found, and callers must test for it before they use the result as an
    // index. A null object matches nothing, because null is never listed.
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (list[i].get() == object) return i;
    }
    return list.size();
}

// Adds a cutting plane, isosurface or isovolume: its parameters and attributes go to the manager (which
// gives a negative id the lowest free one), the object to the list, and it is bound to the frame set.
template <typename T, typename Manager>
bool derivedAdd(T* object, std::vector<DerivedObjectRef<T>>* list, Manager* manager, int managerLength,
                FrameSet* frameSet, const char* inUseText, const char* inUseMessage, const char* lengthText)
{
    if (!object)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "object", nullptr);
        return false;
    }
    auto* d = object->internal_private();
    // A set m_frameSet marks an object as belonging to a model. The test therefore also stops the
    // same object from being added twice to one model, and it passes again once a removal has
    // cleared the mark.
    if (d->m_frameSet.notNull())
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, inUseText, inUseMessage);
        return false;
    }
    // Tested before anything is changed, so a mismatch leaves the object, the list and the manager
    // as they were.
    if (!derivedSameLength(list->size(), managerLength, lengthText)) return false;
    // The manager comes first because it can refuse. On a negative index the list has not grown
    // yet, and the two stay at the same length.
    if (manager->Add(d->m_xqParameters.p(), d->m_xqAttributes.p()) < 0)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "index >= 0", nullptr);
        return false;
    }
    list->emplace_back(object);
    d->m_frameSet = frameSet;
    d->setValidResultSections();
    return true;
}

// Removes one object by identity (if listed) from the list and the manager; the frame set's displayed
// objects of the kind are dropped whether or not it was found.
template <typename T, typename Manager, typename DeleteAll>
void derivedRemove(const T* object, std::vector<DerivedObjectRef<T>>* list, Manager* manager, int managerLength,
                   FrameSet* frameSet, const char* lengthText, DeleteAll deleteAll)
{
    // When the lengths differ, an index found in the list might name another object's entry in the
    // manager, so nothing is taken out of either.
    if (derivedSameLength(list->size(), managerLength, lengthText))
    {
        const size_t index = derivedIndexOf(*list, object);
        if (index < list->size())
        {
            (*list)[index].get()->internal_private()->m_frameSet = nullptr;
            // The list's reference goes after the manager has let go of the shared objects.
            const DerivedObjectRef<T> keep = (*list)[index];
            // Erasing moves the later entries down by one: after index 1 of three goes, the former
            // index 2 is found at 1. The manager has to lose the same index for the positions to
            // keep matching.
            list->erase(list->begin() + static_cast<std::ptrdiff_t>(index));
            manager->Remove(static_cast<int>(index));
        }
    }
    derivedDropDisplayed(frameSet, deleteAll);
}

// Unbinds every listed object and empties the list (the caller empties the manager).
template <typename T>
void derivedUnbindAll(std::vector<DerivedObjectRef<T>>* list)
{
    // The marks are cleared while the list still refers to the objects. An object that someone
    // else keeps alive would otherwise still look bound after the clear and could not be added to
    // a model again.
    for (const DerivedObjectRef<T>& entry : *list) entry.get()->internal_private()->m_frameSet = nullptr;
    list->clear();
}

// True when the model's account holds the objects it has and sections and group more; asked and left, when given,
// take what they would take and what the account leaves them. Otherwise, with a name, an error names what is
// refused.
bool derivedFits(const UnstructGridModelPrivate& model, const char* name, int64_t sections,
                 const XQParticleTraceGroup* group, int64_t* asked = nullptr, int64_t* left = nullptr)
{
    // This is the price of the whole set with the addition, not of the addition alone. With two
    // cutting planes and one isosurface listed and sections 1, four sections are priced, plus the
    // trace groups.
    const int64_t units = model.derivedUnits(sections, group);
    const int64_t unitsLeft = model.derivedUnitsLeft();
    if (asked) *asked = units;
    if (left) *left = unitsLeft;
    // A set that takes exactly what is left still fits.
    if (units <= unitsLeft) return true;
    // Without a name the refusal is silent. The wrapping of stored objects uses this to give one
    // warning for all of them instead of an error for each.
    if (name)
    {
        const XQFrameWork work = model.derivedWork();
        ZRF_LOG_ERROR(model.logger(), zrf::String("The %1 is not added: with it the model's cutting planes, isosurfaces, "
                                                  "isovolumes and particle traces take %2 work units, and a model of "
                                                  "%3 parts and %4 elements has %5 left for them.")
                                          .arg(zrf::String(name))
                                          .arg(static_cast<long>(units))
                                          .arg(static_cast<long>(work.parts))
                                          .arg(static_cast<long>(work.elements))
                                          .arg(static_cast<long>(unitsLeft)));
    }
    return false;
}

// Wraps every entry of the manager into a new public object sharing the entry's parameters and attributes. An
// entry beyond what the model's account leaves is taken out of the manager, and one warning names the entries left
// out and why; the rest are wrapped and charged.
template <typename T, typename Manager, typename Count>
void derivedWrapPrecomputed(UnstructGridModelPrivate* model, const char* names, std::vector<DerivedObjectRef<T>>* list,
                            Manager* manager, Count managerLength, const char* emptyText, const char* lengthText)
{
    // Entries are wrapped from manager index 0 on, so objects already listed would shift every
    // position against the manager.
    if (!list->empty())
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, emptyText, nullptr);
        return;
    }
    // Kept from before the loop, because refused entries leave the manager and the warning has to
    // give the original number.
    const int stored = managerLength();
    zrf::String refusedIds;
    int refused = 0;
    int64_t asked = 0;
    int64_t left = 0;
    // The index moves on only after an entry was wrapped, since a removal brings the next entry to
    // the same index. Say ids 5, 6 and 7 are stored and there is room for one: 5 is wrapped at
    // index 0, then 6 and 7 are both refused at index 1, and the loop ends with a manager length
    // of 1. The warning then reads 2 of the 3, ids 6, 7.
    for (int i = 0; i < managerLength();)
    {
        // The price counts the objects in the model's lists, so entries still waiting in the
        // manager do not weigh on the one being tested.
        if (!derivedFits(*model, nullptr, 1, nullptr, &asked, &left))
        {
            // The id is read before the removal, after which the index would name the following
            // entry. The post-increment puts the separator before the second and later ids only.
            refusedIds += zrf::String(refused++ > 0 ? ", %1" : "%1").arg(manager->GetID(i));
            manager->Remove(i);
            continue;
        }
        // The reference keeps the new object alive until the list has taken its own.
        PtrRef<T> object = new T;
        auto* d = object->internal_private();
        // The wrapper's own parameters and attributes are replaced by the manager's, so that a
        // change made through the public object reaches the entry the frame set works with.
        d->m_xqParameters = manager->GetParameters(i);
        d->m_xqAttributes = manager->GetAttributes(i);
        if (d->m_xqParameters.isNull() || !d->m_xqParameters->GetPrecomputed())
        {
            zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "params->GetPrecomputed()", nullptr);
        }
        // Listed either way, so that the list stays in step with the manager.
        list->emplace_back(object.get());
        d->m_frameSet = model->xqFrameSet();
        // Charged inside the loop, so the account already covers this object when the next entry
        // is tested.
        model->chargeDerivedObjects();
        ++i;
    }
    derivedSameLength(list->size(), managerLength(), lengthText);
    // A refusal does not lengthen the lists, and sections are priced by their number, so entries
    // refused one after another ask for the same units and one pair of figures serves the whole
    // warning.
    if (refused > 0)
    {
        const XQFrameWork work = model->derivedWork();
        ZRF_LOG_WARNING(model->logger(),
                        zrf::String("%1 of the %2 stored %3 are left out (ids %4): with each of them the model's "
                                    "cutting planes, isosurfaces, isovolumes and particle traces would take %5 work "
                                    "units, and a model of %6 parts and %7 elements has %8 left for them.")
                            .arg(refused)
                            .arg(stored)
                            .arg(zrf::String(names))
                            .arg(refusedIds)
                            .arg(static_cast<long>(asked))
                            .arg(static_cast<long>(work.parts))
                            .arg(static_cast<long>(work.elements))
                            .arg(static_cast<long>(left)));
    }
}

// An id completed with the first section the model's database lists for it; no result without a data
// source or database, and unknown ids become no result (the data source logs them).
XQResultID derivedValidResultId(const DataSource* source, XQFEMResultType type, const XQResultID& current)
{
    if (!source) return XQResultID();
    return DataSourcePrivate::get(source)->getXQResultID(type, current.GetResultID());
}

// The ids of the traces stored in the file of a block-file or container source; empty for other sources.
XQIntArray derivedStoredTraceIds(DataSource* source)
{
    if (!source) return XQIntArray();
    // The two file-based kinds of source are let through; a database behind another kind is not
    // asked for stored traces.
    if (!dynamic_cast<DataSourceXQF*>(source) && !dynamic_cast<DataSourceXQFx*>(source)) return XQIntArray();
    XQDatabase* database = source->internal_database();
    if (!database) return XQIntArray();
    // The reader interface behind the database decides which call is made, not the class of the
    // source. When it is neither of the two, the answer is an empty array.
    if (auto* xqf = dynamic_cast<XQDataXQFInterface*>(database->GetDataInterface()))
    {
        return xqf->GetPrecomputedParticleTraceIDs();
    }
    if (auto* xqfx = dynamic_cast<XQDataXQFxInterface*>(database->GetDataInterface()))
    {
        return xqfx->GetPrecomputedParticleTraceIDs();
    }
    return XQIntArray();
}

// The id -1 means no result and is left out. Repeats are kept: the ids 7, -1 and 7 append 7 twice,
// so a caller that wants each id once has to sort that out.
void derivedAppendId(const XQResultID& id, std::vector<int>* ids)
{
    if (id.GetResultID() != -1) ids->push_back(id.GetResultID());
}

} // namespace

// ---- Accessors ----

CuttingPlane* UnstructGridModelPrivate::cuttingPlane(size_t index) const
{
    // An index at or beyond the length, which is any index for an empty list, answers null without
    // an assertion.
    return index < m_cuttingPlanes.size() ? m_cuttingPlanes[index].get() : nullptr;
}

Isosurface* UnstructGridModelPrivate::isosurface(size_t index) const
{
    return index < m_isoSurfaces.size() ? m_isoSurfaces[index].get() : nullptr;
}

Isovolume* UnstructGridModelPrivate::isovolume(size_t index) const
{
    return index < m_isoVolumes.size() ? m_isoVolumes[index].get() : nullptr;
}

ParticleTraceGroup* UnstructGridModelPrivate::particleTraceGroup(size_t index) const
{
    // A bad index is treated as misuse here and reported, while the three accessors above answer
    // null quietly.
    if (index >= m_particleTraceGroups.size())
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "index < particleTraceGroupCount()",
                                        "Illegal particle trace group index specified.");
        return nullptr;
    }
    return m_particleTraceGroups[index].get();
}

// ---- The work account ----

XQFrameWork UnstructGridModelPrivate::derivedWork() const
{
    // Worked out from the frame set at each call and not stored, so prices follow the parts and
    // elements the model has at that moment. A caller that needs the numbers more than once should
    // keep the result.
    return XQWorkBudget::ModelWork(*m_xqFrameSet.p());
}

int64_t UnstructGridModelPrivate::derivedUnitsLeft() const
{
    // The derived objects have a charge of their own within the frame set's budget, and what is
    // left is asked of that charge.
    const XQWorkCharge* charge = m_xqFrameSet->GetOwnWorkCharge(XQWorkBudget::DERIVED_OBJECTS);
    return charge->Left(m_xqFrameSet->GetWorkBudget(), derivedWork());
}

// Prices what the four lists hold plus the given extras. Passing 0 and null gives the price of the
// present objects, which is what chargeDerivedObjects() records.
int64_t UnstructGridModelPrivate::derivedUnits(int64_t sections, const XQParticleTraceGroup* group) const
{
    std::vector<const XQParticleTraceGroup*> groups;
    groups.reserve(m_particleTraceGroups.size() + 1);
    for (const DerivedObjectRef<ParticleTraceGroup>& entry : m_particleTraceGroups)
    {
        groups.push_back(entry.get()->internal_private()->xqGroup());
    }
    // The extra group is appended even when it is null, so DerivedObjectUnits() has to cope with a
    // null entry. The space reserved above includes this one.
    groups.push_back(group);
    // Cutting planes, isosurfaces and isovolumes count alike, as one section each. Trace groups
    // are handed over one by one, because their price depends on their seeds and steps.
    sections += static_cast<int64_t>(m_cuttingPlanes.size() + m_isoSurfaces.size() + m_isoVolumes.size());
    return XQWorkBudget::DerivedObjectUnits(sections, groups, derivedWork());
}

// Asks whether a listed group may take new numbers of seeds and steps. It changes nothing itself,
// so the caller must ask before applying them and keep the old settings on false.
bool UnstructGridModelPrivate::derivedTraceGroupChangeFits(const XQParticleTraceGroup& group, int64_t seeds,
                                                           int64_t steps, const char* change) const
{
    const XQFrameWork work = derivedWork();
    // The group's present price is swapped for the new one within the total. If all objects take
    // 100 units, the group 30 of them and the changed group 50, then 120 is compared with what is
    // left. The group has to be in the model's list already, or a price would be subtracted that
    // the total does not contain.
    const int64_t units = derivedUnits(0, nullptr) - XQWorkBudget::TraceGroupUnits(group, work) +
                          XQWorkBudget::TraceGroupUnits(seeds, steps, work);
    const int64_t left = derivedUnitsLeft();
    if (units <= left) return true;
    ZRF_LOG_ERROR(logger(), zrf::String("The particle-trace group's %1 are refused: with them the model's cutting planes, "
                                        "isosurfaces, isovolumes and particle traces take %2 work units, and a model of "
                                        "%3 parts and %4 elements has %5 left for them. The group keeps its settings.")
                                .arg(zrf::String(change))
                                .arg(static_cast<long>(units))
                                .arg(static_cast<long>(work.parts))
                                .arg(static_cast<long>(work.elements))
                                .arg(static_cast<long>(left)));
    return false;
}

void UnstructGridModelPrivate::chargeDerivedObjects()
{
    // The full price of the listed objects is set, not a difference added, so calling this again
    // without a change gives the same charge. It has to follow each change of the lists, since the
    // account does not watch them.
    m_xqFrameSet->GetOwnWorkCharge(XQWorkBudget::DERIVED_OBJECTS)
        ->Set(m_xqFrameSet->GetWorkBudget(), derivedUnits(0, nullptr));
}

namespace {

// Adds a cutting plane, isosurface or isovolume (derivedAdd) when the account holds one more section, and charges
// it; false when it was refused or not added.
template <typename T, typename Manager>
bool derivedAddSection(UnstructGridModelPrivate* model, const char* name, bool logRefusal, T* object,
                       std::vector<DerivedObjectRef<T>>* list, Manager* manager, int managerLength,
                       const char* inUseText, const char* inUseMessage, const char* lengthText)
{
    // A null object skips the price test so that derivedAdd() reports it as a failed assertion.
    // The price is tested before the object is bound or listed, so a refusal leaves nothing to
    // undo.
    if (object && !derivedFits(*model, logRefusal ? name : nullptr, 1, nullptr)) return false;
    if (!derivedAdd(object, list, manager, managerLength, model->xqFrameSet(), inUseText, inUseMessage, lengthText))
        return false;
    // Only after the object is listed does the price include it.
    model->chargeDerivedObjects();
    return true;
}

} // namespace

// ---- Adding ----

bool UnstructGridModelPrivate::addCuttingPlane(CuttingPlane* cuttingPlane, bool logRefusal)
{
    XQCutPlaneManager* cpm = m_xqFrameSet->GetCutPlaneManager();
    // The manager's length is read before the call and passed by value, so it is the length from
    // before the addition, which is what the list is compared with.
    return derivedAddSection(this, "cutting plane", logRefusal, cuttingPlane, &m_cuttingPlanes, cpm, cpm->GetNumPlanes(),
                             "cuttingplane->m_pimpl->m_frameSet.isNull()",
                             "Cutting planes cannot be shared between models.",
                             "(int)m_cuttingPlanes.size() == cpm->GetNumPlanes()");
}

bool UnstructGridModelPrivate::addIsosurface(Isosurface* isosurface, bool logRefusal)
{
    XQIsoSurfaceManager* ism = m_xqFrameSet->GetIsoSurfaceManager();
    return derivedAddSection(this, "isosurface", logRefusal, isosurface, &m_isoSurfaces, ism, ism->GetNumSurfaces(),
                             "isosurf->m_pimpl->m_frameSet.isNull()", "Isosurfaces cannot be shared between models.",
                             "(int)m_isoSurfaces.size() == ism->GetNumSurfaces()");
}

bool UnstructGridModelPrivate::addIsovolume(Isovolume* isovolume, bool logRefusal)
{
    XQIsoVolumeManager* ism = m_xqFrameSet->GetIsoVolumeManager();
    return derivedAddSection(this, "isovolume", logRefusal, isovolume, &m_isoVolumes, ism, ism->GetNumVolumes(),
                             "isosurf->m_pimpl->m_frameSet.isNull()", "Isovolumes cannot be shared between models.",
                             "(int)m_isoVolumes.size() == ism->GetNumVolumes()");
}

// Follows the same steps as derivedAddSection(), written out because the manager takes the group
// object itself instead of parameters and attributes, and because a group also needs an id and
// possibly a link to stored traces.
bool UnstructGridModelPrivate::addParticleTraceGroup(ParticleTraceGroup* group, bool logRefusal)
{
    if (!group)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "group", "Cannot add NULL groups");
        return false;
    }
    ParticleTraceGroupPrivate* d = group->internal_private();
    if (d->m_frameSet.notNull())
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "group->m_pimpl->m_frameSet.isNull()",
                                        "Particle trace groups cannot be shared between models.");
        return false;
    }
    XQParticleTraceManager* ptm = m_xqFrameSet->GetParticleTraceManager();
    // Compared before the list or the manager is touched, so that a mismatch leaves the group
    // unbound and free to be added elsewhere.
    if (!derivedSameLength(m_particleTraceGroups.size(), ptm->GetNumGroups(),
                           "(int)m_particleTraceGroups.size() == ptm->GetNumGroups()"))
    {
        return false;
    }
    XQParticleTraceGroup* xqGroup = d->xqGroup();
    // Priced with no extra section and with the group as the extra. This must come before the
    // group is listed, or it would be counted twice.
    if (!derivedFits(*this, logRefusal ? "particle-trace group" : nullptr, 0, xqGroup)) return false;
    m_particleTraceGroups.emplace_back(group);
    d->m_frameSet = m_xqFrameSet.p();
    ptm->AddGroup(xqGroup);
    chargeDerivedObjects();

    // The n-th group added to a model over a file with stored traces shows the n-th stored trace set.
    const int position = ptm->GetNumGroups() - 1;
    const XQIntArray storedIds = derivedStoredTraceIds(m_dataSource.get());
    // The position counts from 0 and must be below the number of stored ids. With stored ids 4 and
    // 9, the first group gets 4, the second gets 9, and a third at position 2 gets no stored id.
    if (position >= 0 && storedIds.GetNumItems() > position)
    {
        // The stored id replaces whatever id the group came with, because the id is what ties it
        // to the stored traces.
        xqGroup->SetID(storedIds[position]);
        xqGroup->SetPrecomputed(true);
    }
    // A group that matched no stored set keeps an id of 0 or more that it brought along; only a
    // negative one is replaced by an unused id.
    if (xqGroup->GetID() < 0) xqGroup->SetID(ptm->GetUnusedGroupID());
    return true;
}

// ---- Removing ----

void UnstructGridModelPrivate::removeCuttingPlane(const CuttingPlane* cuttingPlane)
{
    XQCutPlaneManager* cpm = m_xqFrameSet->GetCutPlaneManager();
    derivedRemove(cuttingPlane, &m_cuttingPlanes, cpm, cpm->GetNumPlanes(), m_xqFrameSet.p(),
                  "(int)m_cuttingPlanes.size() == cpm->GetNumPlanes()", [](XQFrame* frame) { frame->DeleteAllCutPlanes(); });
    // Runs after the list has shrunk. When the plane was not listed, the price is simply worked
    // out again for the same objects.
    chargeDerivedObjects();
}

void UnstructGridModelPrivate::removeIsosurface(const Isosurface* isosurface)
{
    XQIsoSurfaceManager* ism = m_xqFrameSet->GetIsoSurfaceManager();
    derivedRemove(isosurface, &m_isoSurfaces, ism, ism->GetNumSurfaces(), m_xqFrameSet.p(),
                  "(int)m_isoSurfaces.size() == ism->GetNumSurfaces()", [](XQFrame* frame) { frame->DeleteAllIsoSurfaces(); });
    chargeDerivedObjects();
}

void UnstructGridModelPrivate::removeIsovolume(const Isovolume* isovolume)
{
    XQIsoVolumeManager* ism = m_xqFrameSet->GetIsoVolumeManager();
    derivedRemove(isovolume, &m_isoVolumes, ism, ism->GetNumVolumes(), m_xqFrameSet.p(),
                  "(int)m_isoVolumes.size() == ism->GetNumVolumes()", [](XQFrame* frame) { frame->DeleteAllIsoVolumes(); });
    chargeDerivedObjects();
}

// Does the work of derivedRemove() by hand, since this manager's call is RemoveGroup() and not
// Remove(). A group that is not listed still leads to the displayed traces being dropped.
void UnstructGridModelPrivate::removeParticleTraceGroup(const ParticleTraceGroup* group)
{
    XQParticleTraceManager* ptm = m_xqFrameSet->GetParticleTraceManager();
    if (derivedSameLength(m_particleTraceGroups.size(), ptm->GetNumGroups(),
                          "(int)m_particleTraceGroups.size() == ptm->GetNumGroups()"))
    {
        const size_t index = derivedIndexOf(m_particleTraceGroups, group);
        if (index < m_particleTraceGroups.size())
        {
            // Clearing the mark makes the group free to join this or another model later.
            m_particleTraceGroups[index].get()->internal_private()->m_frameSet = nullptr;
            // The list may hold the last reference to the group, and the manager still refers to
            // its inner object. The copy keeps both alive until RemoveGroup() below is done.
            const DerivedObjectRef<ParticleTraceGroup> keep = m_particleTraceGroups[index];
            m_particleTraceGroups.erase(m_particleTraceGroups.begin() + static_cast<std::ptrdiff_t>(index));
            ptm->RemoveGroup(static_cast<int>(index));
        }
    }
    derivedDropDisplayed(m_xqFrameSet.p(), [](XQFrame* frame) { frame->DeleteAllParticleTraces(); });
    chargeDerivedObjects();
}

void UnstructGridModelPrivate::removeAllCuttingPlanes()
{
    XQCutPlaneManager* cpm = m_xqFrameSet->GetCutPlaneManager();
    // The answer is not used: a mismatch is reported, but the removal goes on, and since both
    // sides are emptied they are in step again afterwards.
    derivedSameLength(m_cuttingPlanes.size(), cpm->GetNumPlanes(), "(int)m_cuttingPlanes.size() == cpm->GetNumPlanes()");
    // Unlisting comes before the manager is emptied, and objects held elsewhere survive unbound
    // and can be added again.
    derivedUnbindAll(&m_cuttingPlanes);
    cpm->RemoveAll();
    derivedDropDisplayed(m_xqFrameSet.p(), [](XQFrame* frame) { frame->DeleteAllCutPlanes(); });
    // With this list empty, the charge falls to the price of the three other kinds.
    chargeDerivedObjects();
}

void UnstructGridModelPrivate::removeAllIsosurfaces()
{
    XQIsoSurfaceManager* ism = m_xqFrameSet->GetIsoSurfaceManager();
    derivedSameLength(m_isoSurfaces.size(), ism->GetNumSurfaces(), "(int)m_isoSurfaces.size() == ism->GetNumSurfaces()");
    derivedUnbindAll(&m_isoSurfaces);
    ism->RemoveAll();
    derivedDropDisplayed(m_xqFrameSet.p(), [](XQFrame* frame) { frame->DeleteAllIsoSurfaces(); });
    chargeDerivedObjects();
}

void UnstructGridModelPrivate::removeAllIsovolumes()
{
    XQIsoVolumeManager* ism = m_xqFrameSet->GetIsoVolumeManager();
    derivedSameLength(m_isoVolumes.size(), ism->GetNumVolumes(), "(int)m_isoVolumes.size() == ism->GetNumVolumes()");
    derivedUnbindAll(&m_isoVolumes);
    ism->RemoveAll();
    derivedDropDisplayed(m_xqFrameSet.p(), [](XQFrame* frame) { frame->DeleteAllIsoVolumes(); });
    chargeDerivedObjects();
}

void UnstructGridModelPrivate::removeAllParticleTraceGroups()
{
    XQParticleTraceManager* ptm = m_xqFrameSet->GetParticleTraceManager();
    derivedSameLength(m_particleTraceGroups.size(), ptm->GetNumGroups(),
                      "(int)m_particleTraceGroups.size() == ptm->GetNumGroups()");
    // Unbinds the public groups first; the next call empties the manager, so that a group added
    // later starts again at position 0 and can take the first stored trace set.
    derivedUnbindAll(&m_particleTraceGroups);
    ptm->RemoveAllGroups();
    derivedDropDisplayed(m_xqFrameSet.p(), [](XQFrame* frame) { frame->DeleteAllParticleTraces(); });
    chargeDerivedObjects();
}

// Empties the lists but, unlike the removeAll methods, leaves the managers and the frames alone.
// The frame set has to be emptied or replaced before anything is added again, or the length checks
// will fail.
void UnstructGridModelPrivate::releaseDerivedObjects()
{
    derivedUnbindAll(&m_cuttingPlanes);
    derivedUnbindAll(&m_isoSurfaces);
    derivedUnbindAll(&m_isoVolumes);
    derivedUnbindAll(&m_particleTraceGroups);
    // Nothing is left to price: the charge is dropped without working the model out again, which takes memory,
    // and this runs from the destructor.
    m_xqFrameSet->GetOwnWorkCharge(XQWorkBudget::DERIVED_OBJECTS)->Set(m_xqFrameSet->GetWorkBudget(), 0);
}

// ---- Precomputed objects ----

void UnstructGridModelPrivate::addPrecomputedCuttingPlanes()
{
    XQCutPlaneManager* cpm = m_xqFrameSet->GetCutPlaneManager();
    // The entries must already be in the manager. Its length is passed as a callable because
    // refused entries are removed during the wrapping, which makes a number read beforehand too
    // large.
    derivedWrapPrecomputed(this, "cutting planes", &m_cuttingPlanes, cpm, [cpm] { return cpm->GetNumPlanes(); },
                           "m_cuttingPlanes.size() == 0", "(int)m_cuttingPlanes.size() == cpm->GetNumPlanes()");
    // Charged once more at the end, so the account is right even when no entry was stored or none
    // was wrapped.
    chargeDerivedObjects();
}

void UnstructGridModelPrivate::addPrecomputedIsosurfaces()
{
    XQIsoSurfaceManager* ism = m_xqFrameSet->GetIsoSurfaceManager();
    derivedWrapPrecomputed(this, "isosurfaces", &m_isoSurfaces, ism, [ism] { return ism->GetNumSurfaces(); },
                           "m_isoSurfaces.size() == 0", "(int)m_isoSurfaces.size() == ism->GetNumSurfaces()");
    chargeDerivedObjects();
}

void UnstructGridModelPrivate::addPrecomputedIsovolumes()
{
    XQIsoVolumeManager* ism = m_xqFrameSet->GetIsoVolumeManager();
    derivedWrapPrecomputed(this, "isovolumes", &m_isoVolumes, ism, [ism] { return ism->GetNumVolumes(); },
                           "m_isoVolumes.size() == 0", "(int)m_isoVolumes.size() == ism->GetNumVolumes()");
    chargeDerivedObjects();
}

// ---- Result sections ----

void UnstructGridModelPrivate::updateCutIsoParticleResultSectionIDs()
{
    // The source may be null. Each id below then becomes no result, so this should run only once
    // the source the model is to show has been set.
    const DataSource* source = m_dataSource.get();
    XQCutPlaneManager* cpm = m_xqFrameSet->GetCutPlaneManager();
    // Goes over the manager's entries and not the public list, because the parameters there are
    // the ones the frame set uses.
    for (int i = 0; i < cpm->GetNumPlanes(); ++i)
    {
        XQCutPlaneParameters* params = cpm->GetParameters(i);
        if (!params)
        {
            zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "params", nullptr);
            continue;
        }
        // Only the bare result id is carried over, and a section chosen earlier is replaced. Id 7
        // comes back as 7 with the first section the database lists for scalars, or as no result
        // if the database does not know it.
        params->SetMapScalarID(derivedValidResultId(source, XQ_RESTYPE_SCALAR, params->GetMapScalarID()));
        params->SetMapVectorID(derivedValidResultId(source, XQ_RESTYPE_VECTOR, params->GetMapVectorID()));
    }
    // A generic lambda, since the parameters of isosurfaces and isovolumes are separate types that
    // offer the same calls. Compared with a cutting plane they have one id more, the iso scalar.
    auto completeIso = [source](auto* params) {
        if (!params)
        {
            zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "params", nullptr);
            return;
        }
        params->SetIsoScalarID(derivedValidResultId(source, XQ_RESTYPE_SCALAR, params->GetIsoScalarID()));
        params->SetMapScalarID(derivedValidResultId(source, XQ_RESTYPE_SCALAR, params->GetMapScalarID()));
        params->SetMapVectorID(derivedValidResultId(source, XQ_RESTYPE_VECTOR, params->GetMapVectorID()));
    };
    XQIsoSurfaceManager* surfaces = m_xqFrameSet->GetIsoSurfaceManager();
    for (int i = 0; i < surfaces->GetNumSurfaces(); ++i) completeIso(surfaces->GetParameters(i));
    XQIsoVolumeManager* volumes = m_xqFrameSet->GetIsoVolumeManager();
    for (int i = 0; i < volumes->GetNumVolumes(); ++i) completeIso(volumes->GetParameters(i));
    XQParticleTraceManager* ptm = m_xqFrameSet->GetParticleTraceManager();
    for (int i = 0; i < ptm->GetNumGroups(); ++i)
    {
        XQParticleTraceGroup* group = ptm->GetGroup(i);
        if (!group)
        {
            zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "group", nullptr);
            continue;
        }
        // A trace group has no iso scalar and no map vector; its own vector and its map scalar are
        // completed.
        group->SetVectorID(derivedValidResultId(source, XQ_RESTYPE_VECTOR, group->GetVectorID()));
        group->SetMapScalarID(derivedValidResultId(source, XQ_RESTYPE_SCALAR, group->GetMapScalarID()));
    }
}

// Appends to what ids already holds, in the order cutting planes, isosurfaces, isovolumes, trace
// groups; ids must not be null. Missing parameters are passed over without the assertion that the
// section update raises for them.
void UnstructGridModelPrivate::appendDerivedObjectScalarIds(std::vector<int>* ids) const
{
    const XQCutPlaneManager* cpm = m_xqFrameSet->GetCutPlaneManager();
    for (int i = 0; i < cpm->GetNumPlanes(); ++i)
    {
        if (const XQCutPlaneParameters* params = cpm->GetParameters(i)) derivedAppendId(params->GetMapScalarID(), ids);
    }
    // Both scalars of an object are added, even if they are the same. With map scalar 3 and iso
    // scalar 3 the list gets 3 twice, and with no map scalar it gets 3 once.
    auto appendIso = [ids](const auto* params) {
        if (!params) return;
        derivedAppendId(params->GetMapScalarID(), ids);
        derivedAppendId(params->GetIsoScalarID(), ids);
    };
    const XQIsoSurfaceManager* surfaces = m_xqFrameSet->GetIsoSurfaceManager();
    for (int i = 0; i < surfaces->GetNumSurfaces(); ++i) appendIso(surfaces->GetParameters(i));
    const XQIsoVolumeManager* volumes = m_xqFrameSet->GetIsoVolumeManager();
    for (int i = 0; i < volumes->GetNumVolumes(); ++i) appendIso(volumes->GetParameters(i));
    const XQParticleTraceManager* ptm = m_xqFrameSet->GetParticleTraceManager();
    for (int i = 0; i < ptm->GetNumGroups(); ++i)
    {
        if (const XQParticleTraceGroup* group = ptm->GetGroup(i)) derivedAppendId(group->GetMapScalarID(), ids);
    }
}

// The counterpart for vectors, with the same order, the same treatment of repeats and the same
// skipping of missing parameters. Iso scalars play no part here.
void UnstructGridModelPrivate::appendDerivedObjectVectorIds(std::vector<int>* ids) const
{
    const XQCutPlaneManager* cpm = m_xqFrameSet->GetCutPlaneManager();
    for (int i = 0; i < cpm->GetNumPlanes(); ++i)
    {
        if (const XQCutPlaneParameters* params = cpm->GetParameters(i)) derivedAppendId(params->GetMapVectorID(), ids);
    }
    const XQIsoSurfaceManager* surfaces = m_xqFrameSet->GetIsoSurfaceManager();
    for (int i = 0; i < surfaces->GetNumSurfaces(); ++i)
    {
        if (const XQIsoSurfaceParameters* params = surfaces->GetParameters(i)) derivedAppendId(params->GetMapVectorID(), ids);
    }
    const XQIsoVolumeManager* volumes = m_xqFrameSet->GetIsoVolumeManager();
    for (int i = 0; i < volumes->GetNumVolumes(); ++i)
    {
        if (const XQIsoVolumeParameters* params = volumes->GetParameters(i)) derivedAppendId(params->GetMapVectorID(), ids);
    }
    const XQParticleTraceManager* ptm = m_xqFrameSet->GetParticleTraceManager();
    for (int i = 0; i < ptm->GetNumGroups(); ++i)
    {
        // For a group this is GetVectorID(), where the other three kinds give their map vector.
        if (const XQParticleTraceGroup* group = ptm->GetGroup(i)) derivedAppendId(group->GetVectorID(), ids);
    }
}

// ---- Particle-trace time ----

bool UnstructGridModelPrivate::particleTraceTimeRange(size_t frameIndex, double* minimumTime, double* maximumTime) const
{
    // Both pointers are checked before anything is written, so a call with one null pointer leaves
    // the other output untouched.
    if (!minimumTime)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "minimumTime", "minimumTime cannot be NULL");
        return false;
    }
    if (!maximumTime)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "maximumTime", "maximumTime cannot be NULL");
        return false;
    }
    // The range starts inside out, so the first group's times replace both ends. Groups with the
    // ranges 0 to 4 and 2 to 9 give 0 and 9.
    double minimum = std::numeric_limits<double>::max();
    // The negated maximum is needed because min() of a double is its smallest positive normal
    // value, which would hide negative times.
    double maximum = -std::numeric_limits<double>::max();
    for (const DerivedObjectRef<ParticleTraceGroup>& entry : m_particleTraceGroups)
    {
        const ParticleTraceGroup* group = entry.get();
        if (!group)
        {
            zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "group", nullptr);
            continue;
        }
        // The frame index is not checked here; it goes to each group as it is.
        minimum = std::min(minimum, group->minimumTraceTime(frameIndex));
        maximum = std::max(maximum, group->maximumTraceTime(frameIndex));
    }
    *minimumTime = minimum;
    *maximumTime = maximum;
    // If no group narrowed the range, the minimum is still above the maximum and the answer is
    // false. The outputs have been written all the same, so callers must test the answer before
    // they use them.
    return minimum <= maximum;
}

} // namespace ug
} // namespace orv
