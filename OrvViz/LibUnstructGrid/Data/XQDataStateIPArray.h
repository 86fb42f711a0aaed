#pragma once

#include "LibUnstructGrid/Base/XQAIP.h"
#include "LibUnstructGrid/Base/XQFirstIndexOfID.h"
#include "LibUnstructGrid/Data/XQDataState.h"

#include <new>

class XQDatabase;

/// The state list of a results database: each slot holds one reference to a state; storing a state makes
/// the array's parent (the database) its database, and every way of letting a state go (removal, resize,
/// replacement, destruction) first clears that back pointer, so a state that outlives the database or the
/// list does not point to it.
///
/// Lookups by ID go through an index of the first slot of each ID, so that finding a state (or missing one)
/// costs the same however many states the list holds. The list is changed only through its own members
/// (the pointer array is a private base, and slots are read by value), each of which counts as an edit
/// unless it appends; appended slots join the index at the next lookup, any edit or an ID change of a listed
/// state (XQDataState::GetListedIDChangeCount) makes the next lookup rebuild it.
class XQDataStateIPArray
    : private XQAIP<XQDataState*, XQARC<XQDataState*>, XQDatabase*, XQAP<XQDataState*, XQDatabase*>>
{
    using Base = XQAIP<XQDataState*, XQARC<XQDataState*>, XQDatabase*, XQAP<XQDataState*, XQDatabase*>>;

public:
    /// An empty list whose states get the database as their database.
    explicit XQDataStateIPArray(XQDatabase* database) : Base(database) {}
    /// Clears the back pointers and releases every state.
    ~XQDataStateIPArray() override { SetSize(0, -1); }

    using Base::FindUnusedID;
    using Base::GetAt;
    using Base::GetGrowBy;
    using Base::GetNumAllocated;
    using Base::GetParent;
    using Base::GetSize;

    /// The state in slot i (unchecked); slots are written through SetAt.
    XQDataState* operator[](int i) const { return this->m_pData[i]; }
    /// The slots (null when empty), read-only.
    XQDataState* const* GetData() const { return this->m_pData; }

    /// The number of edits so far: every change of the list other than Add (and AddUniqueID) counts. While
    /// it stays the same, each slot below an earlier size holds the state it held then.
    unsigned long long GetEditCount() const { return m_edits; }

    /// Index of the first state with the ID (searching only the listed indexes when given), or -1.
    int FindID(int id, const XQIntArray* indexes = nullptr) const
    {
        return indexes ? Base::FindID(id, indexes) : IndexedFind(id);
    }
    /// The first state with the ID, or null.
    XQDataState* GetByID(int id, const XQIntArray* indexes = nullptr)
    {
        const int i = FindID(id, indexes);
        return i < 0 ? nullptr : this->m_pData[i];
    }
    /// The first state with the ID, or null.
    const XQDataState* GetByID(int id, const XQIntArray* indexes = nullptr) const
    {
        const int i = FindID(id, indexes);
        return i < 0 ? nullptr : this->m_pData[i];
    }

    /// Takes a reference to the state and appends it; returns the index.
    int Add(XQDataState* state) { return Base::Add(state); }
    /// Appends the state keeping IDs unique (see XQAIP::AddUniqueID); the index, or -1 when refused.
    using Base::AddUniqueID;
    /// Inserts n copies of the state before i (one reference per slot).
    bool InsertAt(int i, XQDataState* state, int n = 1)
    {
        ++m_edits;
        return Base::InsertAt(i, state, n);
    }
    /// Releases the states at and beyond n (clearing their back pointers), then resizes.
    bool SetSize(int n, int growBy = -1)
    {
        ++m_edits;
        for (int k = n < 0 ? this->m_nSize : n; k < this->m_nSize; ++k) {
            Detach(this->m_pData[k]);
        }
        return Base::SetSize(n, growBy);
    }
    /// Releases every state.
    void RemoveAll() { SetSize(0, -1); }
    /// Replaces the state in slot i; the state let go loses its back pointer when released.
    void SetAt(int i, XQDataState* state, bool release = true)
    {
        ++m_edits;
        if (release && i >= 0 && i < this->m_nSize && this->m_pData[i] != state) {
            Detach(this->m_pData[i]);
        }
        Base::SetAt(i, state, release);
    }
    /// As SetAt, growing the list first when needed.
    bool SetAtGrow(int i, XQDataState* state, bool release = true)
    {
        ++m_edits;
        if (release && i >= 0 && i < this->m_nSize && this->m_pData[i] != state) {
            Detach(this->m_pData[i]);
        }
        return Base::SetAtGrow(i, state, release);
    }
    /// Removes n states from i; with release they lose their back pointers and are released.
    void RemoveAt(int i, int n = 1, bool release = true)
    {
        ++m_edits;
        if (release && i >= 0 && n >= 0 && i + n <= this->m_nSize) {
            for (int k = i; k < i + n; ++k) {
                Detach(this->m_pData[k]);
            }
        }
        Base::RemoveAt(i, n, release);
    }
    /// Removes the first state with the ID; false when none has it.
    bool DeleteByID(int id)
    {
        const int i = FindID(id);
        if (i < 0) {
            return false;
        }
        RemoveAt(i, 1, true);
        return true;
    }

private:
    void Detach(XQDataState* state) const
    {
        if (state && state->GetDatabase() == this->m_parent) {
            state->SetDatabase(nullptr);
        }
    }
    // The first slot with the ID, the index brought up to date first.
    int IndexedFind(int id) const
    {
        const unsigned long long idChanges = XQDataState::GetListedIDChangeCount();
        if (m_indexedEdits != m_edits || m_indexedIDChanges != idChanges || m_index.GetCount() > this->m_nSize) {
            m_index.Clear();
            m_indexedEdits = m_edits;
            m_indexedIDChanges = idChanges;
        }
        try {
            for (int i = m_index.GetCount(); i < this->m_nSize; ++i) {
                if (const XQDataState* state = this->m_pData[i]) {
                    m_index.Add(state->GetID());
                } else {
                    m_index.AddEmpty();
                }
            }
        } catch (std::bad_alloc const&) {
            // Without memory for the index, the slots it does not cover yet are searched one by one: the index
            // keeps what it covers, and a later lookup goes on from there.
            const int found = m_index.Find(id);
            if (found >= 0) {
                return found;
            }
            for (int i = m_index.GetCount(); i < this->m_nSize; ++i) {
                if (this->m_pData[i] && this->m_pData[i]->GetID() == id) {
                    return i;
                }
            }
            return -1;
        }
        return m_index.Find(id);
    }

    unsigned long long m_edits = 0;
    // The index covers the leading slots as they were after m_indexedEdits edits and m_indexedIDChanges ID
    // changes; lookups are not safe from several threads at once.
    mutable XQFirstIndexOfID m_index;
    mutable unsigned long long m_indexedEdits = 0;
    mutable unsigned long long m_indexedIDChanges = 0;
};
