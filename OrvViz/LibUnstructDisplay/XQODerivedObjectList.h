#pragma once

#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Base/XQString.h"

#include <algorithm>
#include <climits>
#include <vector>

class XQResultIDArray;

// Rules shared by the lists of cutting planes, isosurfaces, isovolumes and cut surfaces: two parallel
// arrays addressed by index, stable IDs stored in the parameters, -1 standing for every entry in the bulk
// setters.
namespace XQDerivedObjectList {

/// The index range of a bulk setter: -1 gives every entry (last -1 for an empty list), a valid index gives
/// itself; below -1 or at or above the count gives false.
inline bool ValidateIndexRange(int index, int count, int* first, int* last)
{
    if (index < -1 || index >= count) {
        return false;
    }
    if (index == -1) {
        *first = 0;
        *last = count - 1;
    } else {
        *first = index;
        *last = index;
    }
    return true;
}

/// The lowest ID at or above start that no entry of the parameter array holds; -1 when none is left.
template <class PtrArray>
int LowestFreeID(const PtrArray& parameters, int start)
{
    std::vector<int> ids;
    ids.reserve(static_cast<size_t>(parameters.GetSize()));
    for (int i = 0; i < parameters.GetSize(); ++i) {
        if (parameters[i]) {
            ids.push_back(parameters[i]->GetID());
        }
    }
    std::sort(ids.begin(), ids.end());
    int candidate = start;
    for (int id : ids) {
        if (id < candidate) {
            continue;
        }
        if (id > candidate) {
            break;
        }
        if (candidate == INT_MAX) {
            return -1;
        }
        ++candidate;
    }
    return candidate;
}

/// The index that becomes active after the active entry at removedIndex was removed and remaining
/// entries are left: the entry now at that index, else the new last one; -1 when none remains.
inline int IndexToActivateAfterRemoval(int removedIndex, int remaining)
{
    if (remaining <= 0) {
        return -1;
    }
    return removedIndex < remaining ? removedIndex : remaining - 1;
}

/// What a list's traits give unless they say otherwise. A list's traits also name its Parameters,
/// Attributes and ParameterArray types and its idText, the assertion of a negative ID in Find.
struct DefaultTraits
{
    /// true: parameter objects are owned and deleted; false: one reference is held on each.
    static constexpr bool ownsParameters = false;
    /// The bulk setters report a missing element ("m_apParameters[i]", "m_apAttributes[i]").
    static constexpr bool reportsMissingElements = false;
    /// The result-ID collectors report a null array ("paScalarIDs", "paVectorIDs").
    static constexpr bool reportsNullResultArray = true;
    /// Reported by Add(int, bool) for an ID below -1.
    static constexpr const char* newIDText = "iID >= -1";
    /// Reported by RemoveByID for a negative ID.
    static constexpr const char* removeIDText = "iID >= 0";
    /// Reported by SetActiveID for an ID below -1; null: no report.
    static constexpr const char* activeIDText = nullptr;
};

} // namespace XQDerivedObjectList

/// The list mechanics of a derived-object manager: parameters and attributes in parallel arrays with one
/// reference held on every attribute object (and on every parameter object unless the traits own them),
/// stable IDs in the parameters, an active entry remembered by ID, -1 for every entry in the bulk
/// setters. An index operation given an invalid index reports it and answers neutrally (null, -1, empty,
/// no change). The member definitions are instantiated by each manager's source file.
template <class Traits>
class XQDerivedObjectManager
{
public:
    using Parameters = typename Traits::Parameters;
    using Attributes = typename Traits::Attributes;
    using ParameterArray = typename Traits::ParameterArray;

    XQDerivedObjectManager(const XQDerivedObjectManager&) = delete;
    XQDerivedObjectManager& operator=(const XQDerivedObjectManager&) = delete;

    /// Removes the entry at the index (-1: all), reselecting the active one when it was removed.
    void Remove(int index);
    /// Removes the first entry with the ID; false when none has it.
    bool RemoveByID(int id);
    /// As Remove(-1).
    void RemoveAll();

    /// Index of the first entry with the ID (0 or more), or -1.
    int Find(int id) const;
    /// The lowest free ID at or above start (0 or more); -1 when none is left.
    int FindNextID(int start) const;
    /// Makes the entry at the index active.
    void SetActive(int index);
    /// Index of the active entry, or -1.
    int FindActive() const;
    /// -1 clears the active entry; another ID makes its entry active, false when none has it.
    bool SetActiveID(int id);
    int GetActiveID() const { return m_activeID; }

    /// The parameter array itself, for keeping displays in step.
    const ParameterArray& GetParameterArray() const { return m_apParameters; }
    /// The objects at an index, or null after the failed index assertion.
    Parameters* GetParameters(int index);
    const Parameters* GetParameters(int index) const;
    Attributes* GetAttributes(int index);
    const Attributes* GetAttributes(int index) const;

    void SetID(int index, int id);
    int GetID(int index) const;
    void SetDescription(int index, const XQString& description);
    XQString GetDescription(int index) const;
    XQResultID GetMapScalarID(int index) const;
    XQResultID GetMapVectorID(int index) const;

    /// The range of a bulk setter: -1 every entry, a valid index itself, anything else false.
    bool ValidateIdxAndGetRange(int index, int* first, int* last) const;
    /// Assigns every parameter value, ID and version included.
    void SetParameters(int index, const Parameters& parameters);
    /// Copies every display value.
    void SetAttributes(int index, const Attributes& attributes);
    void SetMapScalarID(int index, const XQResultID& id);
    void SetMapVectorID(int index, const XQResultID& id);
    /// Raises the parameter version so that every frame recomputes.
    void ForceRecompute(int index);

    /// Element mask and wanted value on every entry.
    void SetElementVisibleMask(unsigned char mask, unsigned char criterion);
    /// Index of the first entry mapping the result (result and section ID), or -1.
    int FindMapScalarID(const XQResultID& id) const;
    int FindMapVectorID(const XQResultID& id) const;
    /// Fills the array with the mapped vector results (set ones, each once); the count.
    int GetAllReferencedVectorIDs(XQResultIDArray* ids) const;

protected:
    XQDerivedObjectManager() = default;
    /// Releases every entry.
    ~XQDerivedObjectManager();

    /// The entry count, after the equal-length check.
    int GetCount() const;
    /// The ID a new entry gets: the lowest free one for -1, the ID itself when free; else -1.
    int NewEntryID(int id) const;
    /// Appends new objects (taking the list's references) under the ID, copying the active entry with the
    /// flag, and makes them active. The new index.
    int AppendNewEntry(int id, bool copyFromActive, Parameters* parameters, Attributes* attributes);
    /// Appends both objects as they are; the new index.
    int AppendEntry(Parameters* parameters, Attributes* attributes);
    bool CheckParameterIndex(int index) const;
    bool CheckAttributeIndex(int index) const;

    /// Runs apply on the parameters of every entry in the bulk range of index.
    template <class Apply>
    void ForEachParameters(int index, Apply apply);
    /// Index of the first entry whose parameters match, or -1.
    template <class Match>
    int FindFirst(Match match) const;
    /// Empties the array, then lets add(parameters, ids) add to it for every entry; the count.
    template <class Add>
    int CollectResultIDs(XQResultIDArray* ids, const char* nullText, Add add) const;
    /// Adds a result whose result ID is 0 or more, once.
    static void AddResultID(XQResultIDArray* ids, const XQResultID& id);

    int m_activeID = -1;
    ParameterArray m_apParameters;
    XQOArray<Attributes*, Attributes*> m_apAttributes;

private:
    template <class Array, class Apply>
    void ForEachInRange(int index, Array& array, const char* missingText, Apply apply);
    void ReleaseParameters(Parameters* parameters);
};

/// A derived-object manager whose parameter objects are shared by reference count, so that ready-made
/// objects can be added.
template <class Traits>
class XQSharedDerivedObjectManager : public XQDerivedObjectManager<Traits>
{
public:
    using Parameters = typename Traits::Parameters;
    using Attributes = typename Traits::Attributes;

    /// Appends and references both objects (both required); a negative parameter ID becomes the lowest
    /// free one. No duplicate test; the active ID stays. The new index, or -1.
    int Add(Parameters* parameters, Attributes* attributes);
    /// Adds a new entry with the ID (-1: the lowest free), optionally copying the active one, and makes it
    /// active. -1 when the ID is taken or none is free.
    int Add(int id, bool copyFromActive);

protected:
    XQSharedDerivedObjectManager() = default;
    ~XQSharedDerivedObjectManager() = default;
};

/// A shared derived-object manager of iso extractions (isosurfaces, isovolumes), each computed from an iso
/// scalar result.
template <class Traits>
class XQIsoDerivedObjectManager : public XQSharedDerivedObjectManager<Traits>
{
public:
    XQResultID GetIsoScalarID(int index) const;
    /// Bulk setter of the result the entries are computed from.
    void SetIsoScalarID(int index, const XQResultID& id);
    /// The lowest index computed from the result (result and section ID), or -1.
    int FindComputeID(const XQResultID& id) const;

protected:
    XQIsoDerivedObjectManager() = default;
    ~XQIsoDerivedObjectManager() = default;
};
