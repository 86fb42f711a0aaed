#pragma once

#include "LibUnstructGrid/Base/XQArrayPolicies.h"
#include "LibUnstructGrid/Base/XQOArray.h"

/// Pointer array with an element policy (XQARC reference-counts its elements, XQANRC owns and deletes
/// them) and a parent policy (XQAP stamps each added element with the array's parent). Every way of
/// storing an element (Add, SetAt, SetAtGrow, InsertAt) lets the policy take its claim; removal,
/// replacement with release and destruction give it back.
template <class TYPE, class ELEMENT_POLICY, class PARENT, class PARENT_POLICY>
class XQAEX : public XQOArray<TYPE, TYPE>
{
    typedef XQOArray<TYPE, TYPE> Base;

public:
    /// An empty array without parent.
    XQAEX() = default;
    /// An empty array whose added elements get the parent.
    explicit XQAEX(PARENT parent) : m_parent(parent) {}
    XQAEX(const XQAEX&) = delete;
    XQAEX& operator=(const XQAEX&) = delete;
    /// Releases every element by the element policy, then frees the storage.
    virtual ~XQAEX() { SetSize(0, -1); }

    /// The parent stamped on added elements.
    PARENT GetParent() const { return m_parent; }
    /// Sets the parent stamped on elements added from now on.
    void SetParent(PARENT parent) { m_parent = parent; }

    /// Releases the elements at and beyond n, then resizes (0 frees the storage).
    bool SetSize(int n, int growBy = -1)
    {
        ZRF_ASSERT_RETURN_VALUE(n >= 0, false);
        for (int k = n; k < this->m_nSize; ++k) {
            TYPE e = this->m_pData[k];
            this->m_pData[k] = nullptr;
            ELEMENT_POLICY::Release(e);
        }
        return Base::SetSize(n, growBy);
    }
    /// Removes every element.
    void RemoveAll() { SetSize(0, -1); }

    /// Takes the policy's claim on e, stamps the parent and appends; returns the index. Where memory runs out,
    /// e is left unclaimed, as it came.
    int Add(TYPE e)
    {
        const int index = Base::Add(e);
        if (index >= 0) {
            Claim(e);
        }
        return index;
    }
    /// Replaces element i (0..size-1); storing the element already there does nothing.
    /// With release the previous element is released first.
    void SetAt(int i, TYPE e, bool release = true)
    {
        ZRF_ASSERT_RETURN(i >= 0 && i < this->m_nSize);
        TYPE old = this->m_pData[i];
        if (old == e) {
            return;
        }
        Claim(e);
        this->m_pData[i] = e;
        if (release) {
            ELEMENT_POLICY::Release(old);
        }
    }
    /// As SetAt, growing the size to i + 1 first when needed.
    bool SetAtGrow(int i, TYPE e, bool release = true)
    {
        ZRF_ASSERT_RETURN_VALUE(i >= 0, false);
        if (i >= this->m_nSize && !Base::SetSize(i + 1, -1)) {
            return false;
        }
        SetAt(i, e, release);
        return true;
    }
    /// Inserts n copies of e before i; the policy takes one claim per stored copy.
    bool InsertAt(int i, TYPE e, int n = 1)
    {
        ZRF_ASSERT_RETURN_VALUE(i >= 0 && n >= 1, false);
        // An owning array would delete one element once per slot.
        ZRF_ASSERT_RETURN_VALUE(ELEMENT_POLICY::kSharesElements || !e || n == 1, false);
        // Room first: where memory runs out, e is left unclaimed, as it came.
        if (!Base::InsertAt(i, e, n)) {
            return false;
        }
        for (int k = 0; k < n; ++k) {
            Claim(e);
        }
        return true;
    }
    /// Removes n elements from i; with release they are released by the element policy first.
    void RemoveAt(int i, int n = 1, bool release = true)
    {
        ZRF_ASSERT_RETURN(i >= 0 && n >= 0 && i + n <= this->m_nSize);
        if (release) {
            for (int k = i; k < i + n; ++k) {
                TYPE e = this->m_pData[k];
                this->m_pData[k] = nullptr;
                ELEMENT_POLICY::Release(e);
            }
        }
        Base::RemoveAt(i, n);
    }

protected:
    void Claim(TYPE e)
    {
        ELEMENT_POLICY::AddRef(e);
        PARENT_POLICY::SetParent(e, m_parent);
    }

    PARENT m_parent = PARENT();
};
