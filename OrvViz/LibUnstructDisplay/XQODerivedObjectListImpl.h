/*
 * Keeps the entries of a derived-object manager in two parallel arrays, where one index names the
 * parameters and the attributes of the same entry. Entries join through AppendEntry and leave
 * through Remove, which change both arrays together. The selection is held as an ID in m_activeID,
 * not as an index, so it survives the shifting of entries, and FindActive turns it back into an
 * index. Setters run over a validated range through ForEachInRange, while getters check one index
 * and fall back to a neutral value. The Traits class decides how parameters are released and which
 * failures are reported.
 */
#pragma once

// Member definitions of the derived-object managers' list mechanics. Only the manager source files include
// this, each instantiating its own list:
//   template class XQDerivedObjectManager<Traits>;
// and likewise every layer above it that the manager derives from.

#include "LibUnstructDisplay/XQODerivedObjectList.h"
#include "LibUnstructGrid/Base/XQAssertText.h"
#include "LibUnstructGrid/Base/XQRefCountClass.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"

template <class Traits>
XQDerivedObjectManager<Traits>::~XQDerivedObjectManager()
{
    RemoveAll();
}

// Deletes parameters directly when the manager owns them, and otherwise drops the one reference
// taken when the entry was added. The choice is made at compile time, so an owned parameter class
// needs no reference counting at all.
template <class Traits>
void XQDerivedObjectManager<Traits>::ReleaseParameters(Parameters* parameters)
{
    if constexpr (Traits::ownsParameters) {
        delete parameters;
    } else {
        XQRefCountClass::SafeRelease(parameters);
    }
}

template <class Traits>
int XQDerivedObjectManager<Traits>::GetCount() const
{
    // Each index has to exist in both arrays, so a difference in length means that some change
    // reached one array and not the other.
    XQ_ASSERT_TEXT(m_apParameters.GetSize() == m_apAttributes.GetSize(),
                   "m_apParameters.GetSize() == m_apAttributes.GetSize()");
    return m_apParameters.GetSize();
}

// Rejects an index outside the array as well as an empty slot, so a caller may dereference the
// entry after a true result. There is no "all entries" value here: -1 fails like every other index
// out of range.
template <class Traits>
bool XQDerivedObjectManager<Traits>::CheckParameterIndex(int index) const
{
    XQ_ASSERT_TEXT_RETURN_VALUE(index >= 0 && index < m_apParameters.GetSize(),
                                "iIndex >= 0 && iIndex < m_apParameters.GetSize()", false);
    XQ_ASSERT_TEXT_RETURN_VALUE(m_apParameters[index], "m_apParameters[iIndex]", false);
    return true;
}

// Attributes get a check of their own because a slot can hold parameters and still have no
// attributes, or the reverse.
template <class Traits>
bool XQDerivedObjectManager<Traits>::CheckAttributeIndex(int index) const
{
    XQ_ASSERT_TEXT_RETURN_VALUE(index >= 0 && index < m_apAttributes.GetSize(),
                                "iIndex >= 0 && iIndex < m_apAttributes.GetSize()", false);
    XQ_ASSERT_TEXT_RETURN_VALUE(m_apAttributes[index], "m_apAttributes[iIndex]", false);
    return true;
}

// Settles the ID of an entry about to be created. -1 asks for a free one, searched from 0, and any
// other ID is accepted if no entry has it. With ID 3 in the list, asking for 3 gives -1 and asking
// for 7 gives 7. Callers take a negative result as a refusal.
template <class Traits>
int XQDerivedObjectManager<Traits>::NewEntryID(int id) const
{
    XQ_ASSERT_TEXT_RETURN_VALUE(id >= -1, Traits::newIDText, -1);
    if (id == -1) {
        return XQDerivedObjectList::LowestFreeID(m_apParameters, 0);
    }
    return m_apParameters.Find(id) >= 0 ? -1 : id;
}

// Takes no references itself: the caller must already hold the ones that the list will release
// later. Both objects have to land at the same index, which becomes the entry's index.
template <class Traits>
int XQDerivedObjectManager<Traits>::AppendEntry(Parameters* parameters, Attributes* attributes)
{
    const int index = m_apParameters.Add(parameters);
    const int attributeIndex = m_apAttributes.Add(attributes);
    XQ_ASSERT_TEXT(index == attributeIndex, "iIndex1 == iIndex2");
    return index;
}

// Finishes an entry whose objects were just created: takes the references, copies the active entry
// if asked, sets the ID, appends and selects it. The ID should come from NewEntryID, which has
// ruled out duplicates. Owned parameters get no reference, since the list takes over the object
// itself.
template <class Traits>
int XQDerivedObjectManager<Traits>::AppendNewEntry(int id, bool copyFromActive, Parameters* parameters,
                                                   Attributes* attributes)
{
    if constexpr (!Traits::ownsParameters) {
        parameters->addRef();
    }
    attributes->addRef();
    // The active entry is looked up before m_activeID changes below, as it is the source of the
    // copy. With nothing selected, the new objects keep their default values.
    const int active = FindActive();
    if (copyFromActive && active >= 0 && active < m_apAttributes.GetSize() && m_apAttributes[active]) {
        *parameters = *m_apParameters[active];
        *attributes = *m_apAttributes[active];
    }
    // Set after the copy, because the assignment above may have brought along the ID of the active
    // entry.
    parameters->SetID(id);
    const int index = AppendEntry(parameters, attributes);
    m_activeID = id;
    return index;
}

// Removes one entry, or the whole list for -1. Later entries move down by one, so indices held by
// callers go stale while IDs stay good. With IDs 4, 7 and 9 and 9 active, removing index 0 leaves
// 9 active, now found at index 1 instead of 2.
template <class Traits>
void XQDerivedObjectManager<Traits>::Remove(int index)
{
    if (index == -1) {
        // The arrays hold plain pointers, so the objects are released one by one before the arrays
        // are emptied.
        for (int i = 0; i < m_apParameters.GetSize(); ++i) {
            ReleaseParameters(m_apParameters[i]);
        }
        for (int i = 0; i < m_apAttributes.GetSize(); ++i) {
            XQRefCountClass::SafeRelease(m_apAttributes[i]);
        }
        m_apParameters.RemoveAll();
        m_apAttributes.RemoveAll();
        m_activeID = -1;
        return;
    }
    XQ_ASSERT_TEXT_RETURN(index >= 0 && index < m_apParameters.GetSize() && index < m_apAttributes.GetSize(),
                          "(iIndex >= 0) && (iIndex < m_apParameters.GetSize())");
    // Has to be worked out before the release below, after which the parameters may no longer
    // exist.
    const bool wasActive = m_apParameters[index] && m_activeID >= 0 && m_apParameters[index]->GetID() == m_activeID;
    ReleaseParameters(m_apParameters[index]);
    XQRefCountClass::SafeRelease(m_apAttributes[index]);
    m_apParameters.RemoveAt(index);
    m_apAttributes.RemoveAt(index);
    if (wasActive) {
        // The size passed here is the one after removal, so the index that comes back refers to
        // the shortened arrays. If no entry remains to take over, or its slot is empty, the
        // selection becomes -1.
        const int next = XQDerivedObjectList::IndexToActivateAfterRemoval(index, m_apParameters.GetSize());
        m_activeID = next >= 0 && m_apParameters[next] ? m_apParameters[next]->GetID() : -1;
    }
}

// A negative ID is reported as a misuse, whereas an unknown ID is an ordinary false. The test for
// index < 0 also matters because Remove(-1) would clear the whole list.
template <class Traits>
bool XQDerivedObjectManager<Traits>::RemoveByID(int id)
{
    XQ_ASSERT_TEXT_RETURN_VALUE(id >= 0, Traits::removeIDText, false);
    const int index = m_apParameters.Find(id);
    if (index < 0) {
        return false;
    }
    Remove(index);
    return true;
}

template <class Traits>
void XQDerivedObjectManager<Traits>::RemoveAll()
{
    Remove(-1);
}

template <class Traits>
int XQDerivedObjectManager<Traits>::Find(int id) const
{
    XQ_ASSERT_TEXT_RETURN_VALUE(id >= 0, Traits::idText, -1);
    return m_apParameters.Find(id);
}

template <class Traits>
int XQDerivedObjectManager<Traits>::FindNextID(int start) const
{
    XQ_ASSERT_TEXT_RETURN_VALUE(start >= 0, "iStartID >= 0", -1);
    return XQDerivedObjectList::LowestFreeID(m_apParameters, start);
}

// Stores the ID found at the index. If the check fails, the earlier selection stays.
template <class Traits>
void XQDerivedObjectManager<Traits>::SetActive(int index)
{
    if (CheckParameterIndex(index)) {
        m_activeID = m_apParameters[index]->GetID();
    }
}

// Gives -1 both when nothing is selected and when no entry carries the selected ID. The test for a
// negative ID comes first, so having no selection isn't treated as a search.
template <class Traits>
int XQDerivedObjectManager<Traits>::FindActive() const
{
    return m_activeID >= 0 ? m_apParameters.Find(m_activeID) : -1;
}

template <class Traits>
bool XQDerivedObjectManager<Traits>::SetActiveID(int id)
{
    // -1 deselects, as the grid component passes it.
    if (id == -1) {
        m_activeID = -1;
        return true;
    }
    if (id < 0) {
        // Traits without a text let a negative ID other than -1 fail silently. Either way the
        // selection is left as it was.
        if (Traits::activeIDText) {
            XQ_ASSERT_TEXT(false, Traits::activeIDText);
        }
        return false;
    }
    if (m_apParameters.Find(id) < 0) {
        return false;
    }
    m_activeID = id;
    return true;
}

template <class Traits>
typename Traits::Parameters* XQDerivedObjectManager<Traits>::GetParameters(int index)
{
    return CheckParameterIndex(index) ? m_apParameters[index] : nullptr;
}

template <class Traits>
const typename Traits::Parameters* XQDerivedObjectManager<Traits>::GetParameters(int index) const
{
    return CheckParameterIndex(index) ? m_apParameters[index] : nullptr;
}

template <class Traits>
typename Traits::Attributes* XQDerivedObjectManager<Traits>::GetAttributes(int index)
{
    return CheckAttributeIndex(index) ? m_apAttributes[index] : nullptr;
}

template <class Traits>
const typename Traits::Attributes* XQDerivedObjectManager<Traits>::GetAttributes(int index) const
{
    return CheckAttributeIndex(index) ? m_apAttributes[index] : nullptr;
}

template <class Traits>
void XQDerivedObjectManager<Traits>::SetID(int index, int id)
{
    if (CheckParameterIndex(index)) {
        m_apParameters[index]->SetID(id);
    }
}

template <class Traits>
int XQDerivedObjectManager<Traits>::GetID(int index) const
{
    return CheckParameterIndex(index) ? m_apParameters[index]->GetID() : -1;
}

template <class Traits>
void XQDerivedObjectManager<Traits>::SetDescription(int index, const XQString& description)
{
    if (CheckParameterIndex(index)) {
        m_apParameters[index]->SetDescription(description);
    }
}

template <class Traits>
XQString XQDerivedObjectManager<Traits>::GetDescription(int index) const
{
    return CheckParameterIndex(index) ? m_apParameters[index]->GetDescription() : XQString();
}

template <class Traits>
XQResultID XQDerivedObjectManager<Traits>::GetMapScalarID(int index) const
{
    return CheckParameterIndex(index) ? m_apParameters[index]->GetMapScalarID() : XQResultID();
}

template <class Traits>
XQResultID XQDerivedObjectManager<Traits>::GetMapVectorID(int index) const
{
    return CheckParameterIndex(index) ? m_apParameters[index]->GetMapVectorID() : XQResultID();
}

// Translates an index argument into an inclusive range of entries. GetCount supplies the limit and
// also checks that the two arrays agree.
template <class Traits>
bool XQDerivedObjectManager<Traits>::ValidateIdxAndGetRange(int index, int* first, int* last) const
{
    return XQDerivedObjectList::ValidateIndexRange(index, GetCount(), first, last);
}

template <class Traits>
template <class Array, class Apply>
void XQDerivedObjectManager<Traits>::ForEachInRange(int index, Array& array, const char* missingText, Apply apply)
{
    // This start describes an empty range, as last lies before first.
    int first = 0;
    int last = -1;
    if (!ValidateIdxAndGetRange(index, &first, &last)) {
        return;
    }
    // The range was checked against the number of parameters, but array may be the attributes, so
    // its own size limits the loop too.
    for (int i = first; i <= last && i < array.GetSize(); ++i) {
        if (!array[i]) {
            // An empty slot never stops the loop. Whether it is reported depends on the traits.
            if (Traits::reportsMissingElements) {
                XQ_ASSERT_TEXT(false, missingText);
            }
            continue;
        }
        apply(*array[i]);
    }
}

template <class Traits>
template <class Apply>
void XQDerivedObjectManager<Traits>::ForEachParameters(int index, Apply apply)
{
    ForEachInRange(index, m_apParameters, "m_apParameters[i]", apply);
}

// Assigns into the existing objects and doesn't replace them, so pointers obtained from
// GetParameters stay valid and reference counts don't change.
template <class Traits>
void XQDerivedObjectManager<Traits>::SetParameters(int index, const Parameters& parameters)
{
    ForEachParameters(index, [&parameters](Parameters& target) { target = parameters; });
}

template <class Traits>
void XQDerivedObjectManager<Traits>::SetAttributes(int index, const Attributes& attributes)
{
    ForEachInRange(index, m_apAttributes, "m_apAttributes[i]",
                   [&attributes](Attributes& target) { target = attributes; });
}

template <class Traits>
void XQDerivedObjectManager<Traits>::SetMapScalarID(int index, const XQResultID& id)
{
    ForEachParameters(index, [&id](Parameters& parameters) { parameters.SetMapScalarID(id); });
}

template <class Traits>
void XQDerivedObjectManager<Traits>::SetMapVectorID(int index, const XQResultID& id)
{
    ForEachParameters(index, [&id](Parameters& parameters) { parameters.SetMapVectorID(id); });
}

// Computes nothing here. It raises the version of the parameters, which marks them as changed for
// whoever compares versions.
template <class Traits>
void XQDerivedObjectManager<Traits>::ForceRecompute(int index)
{
    ForEachParameters(index, [](Parameters& parameters) { parameters.IncreaseVersion(); });
}

// Applies to the whole list and skips empty slots without a report, unlike the setters that go
// through ForEachInRange.
template <class Traits>
void XQDerivedObjectManager<Traits>::SetElementVisibleMask(unsigned char mask, unsigned char criterion)
{
    for (int i = 0; i < m_apParameters.GetSize(); ++i) {
        if (m_apParameters[i]) {
            m_apParameters[i]->SetElementVisibleMask(mask, criterion);
        }
    }
}

// Returns the lowest index whose parameters satisfy match, so when several entries share a result
// the earliest one wins.
template <class Traits>
template <class Match>
int XQDerivedObjectManager<Traits>::FindFirst(Match match) const
{
    for (int i = 0; i < m_apParameters.GetSize(); ++i) {
        if (m_apParameters[i] && match(*m_apParameters[i])) {
            return i;
        }
    }
    return -1;
}

template <class Traits>
int XQDerivedObjectManager<Traits>::FindMapScalarID(const XQResultID& id) const
{
    return FindFirst([&id](const Parameters& parameters) { return parameters.GetMapScalarID() == id; });
}

template <class Traits>
int XQDerivedObjectManager<Traits>::FindMapVectorID(const XQResultID& id) const
{
    return FindFirst([&id](const Parameters& parameters) { return parameters.GetMapVectorID() == id; });
}

// Drops invalid IDs, so an entry with no result assigned leaves no trace in the list.
template <class Traits>
void XQDerivedObjectManager<Traits>::AddResultID(XQResultIDArray* ids, const XQResultID& id)
{
    if (id.IsValid()) {
        ids->AddUniqueGrow(id);
    }
}

// Refills ids from the start: what it held before is lost, even if no entry adds anything. The add
// callback decides which IDs of an entry count. The result is the number of IDs in the array, or 0
// for a null array.
template <class Traits>
template <class Add>
int XQDerivedObjectManager<Traits>::CollectResultIDs(XQResultIDArray* ids, const char* nullText, Add add) const
{
    if (!ids) {
        if (Traits::reportsNullResultArray) {
            XQ_ASSERT_TEXT(false, nullText);
        }
        return 0;
    }
    ids->Free();
    for (int i = 0; i < m_apParameters.GetSize(); ++i) {
        if (m_apParameters[i]) {
            add(*m_apParameters[i], ids);
        }
    }
    return ids->GetNumItems();
}

template <class Traits>
int XQDerivedObjectManager<Traits>::GetAllReferencedVectorIDs(XQResultIDArray* ids) const
{
    return CollectResultIDs(ids, "paVectorIDs", [](const Parameters& parameters, XQResultIDArray* out) {
        AddResultID(out, parameters.GetMapVectorID());
    });
}

// ---------------------------------------------------------------------------------------------------------

template <class Traits>
int XQSharedDerivedObjectManager<Traits>::Add(Parameters* parameters, Attributes* attributes)
{
    // Tested before anything is changed, so a refused call leaves both objects without a new ID or
    // an extra reference.
    ZRF_ASSERT_RETURN_VALUE(parameters && attributes, -1);
    if (parameters->GetID() < 0) {
        // The base class depends on Traits, so its members are found only when written with
        // this->.
        const int id = XQDerivedObjectList::LowestFreeID(this->m_apParameters, 0);
        if (id < 0) {
            return -1;
        }
        parameters->SetID(id);
    }
    // The list takes references of its own and the caller keeps those it had. Unlike the overload
    // that creates the objects, this one leaves the selection alone.
    parameters->addRef();
    attributes->addRef();
    return this->AppendEntry(parameters, attributes);
}

// Creates an entry with default or copied values and makes it the active one. The ID is settled
// before the objects are allocated, so a refused ID leaves nothing to free.
template <class Traits>
int XQSharedDerivedObjectManager<Traits>::Add(int id, bool copyFromActive)
{
    id = this->NewEntryID(id);
    if (id < 0) {
        return -1;
    }
    return this->AppendNewEntry(id, copyFromActive, new Parameters, new Attributes);
}

// ---------------------------------------------------------------------------------------------------------

template <class Traits>
XQResultID XQIsoDerivedObjectManager<Traits>::GetIsoScalarID(int index) const
{
    return this->CheckParameterIndex(index) ? this->m_apParameters[index]->GetIsoScalarID() : XQResultID();
}

template <class Traits>
void XQIsoDerivedObjectManager<Traits>::SetIsoScalarID(int index, const XQResultID& id)
{
    this->ForEachParameters(index, [&id](typename Traits::Parameters& parameters) { parameters.SetIsoScalarID(id); });
}

// Looks for the entry whose iso scalar is the given result, not the scalar mapped onto it, which
// FindMapScalarID compares.
template <class Traits>
int XQIsoDerivedObjectManager<Traits>::FindComputeID(const XQResultID& id) const
{
    return this->FindFirst(
        [&id](const typename Traits::Parameters& parameters) { return parameters.GetIsoScalarID() == id; });
}
