#pragma once

#include "LibUnstructGrid/Base/XQAIP.h"
#include "LibUnstructGrid/Data/XQDataState.h"

class XQDatabase;

/// The state list of a results database: each slot holds one reference to a state; storing a state makes
/// the array's parent (the database) its database, and every way of letting a state go (removal, resize,
/// replacement, destruction) first clears that back pointer, so a state that outlives the database or the
/// list does not point to it.
class XQDataStateIPArray
    : public XQAIP<XQDataState*, XQARC<XQDataState*>, XQDatabase*, XQAP<XQDataState*, XQDatabase*>>
{
    using Base = XQAIP<XQDataState*, XQARC<XQDataState*>, XQDatabase*, XQAP<XQDataState*, XQDatabase*>>;

public:
    /// An empty list whose states get the database as their database.
    explicit XQDataStateIPArray(XQDatabase* database) : Base(database) {}
    /// Clears the back pointers and releases every state.
    ~XQDataStateIPArray() override { SetSize(0, -1); }

    /// Releases the states at and beyond n (clearing their back pointers), then resizes.
    bool SetSize(int n, int growBy = -1)
    {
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
        if (release && i >= 0 && i < this->m_nSize && this->m_pData[i] != state) {
            Detach(this->m_pData[i]);
        }
        Base::SetAt(i, state, release);
    }
    /// As SetAt, growing the list first when needed.
    bool SetAtGrow(int i, XQDataState* state, bool release = true)
    {
        if (release && i >= 0 && i < this->m_nSize && this->m_pData[i] != state) {
            Detach(this->m_pData[i]);
        }
        return Base::SetAtGrow(i, state, release);
    }
    /// Removes n states from i; with release they lose their back pointers and are released.
    void RemoveAt(int i, int n = 1, bool release = true)
    {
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
        const int i = this->FindID(id, nullptr);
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
};
