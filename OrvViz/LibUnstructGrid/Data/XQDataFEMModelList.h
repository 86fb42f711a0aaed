#pragma once

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Base/XQAEX.h"

/// One result list of an XQDataFEMModel (and the model list of an XQDataState): slots that each hold one
/// reference to an element of type T (null allowed), looked up by the element's GetID() of type ID. The
/// first slot in slot order wins every lookup; empty slots are passed over. IDs are not checked on adding.
template <class T, class ID>
class XQDataFEMModelList
{
public:
    XQDataFEMModelList() = default;
    XQDataFEMModelList(const XQDataFEMModelList&) = delete;
    XQDataFEMModelList& operator=(const XQDataFEMModelList&) = delete;

    /// Number of slots.
    int GetNum() const { return m_items.GetSize(); }
    /// Sets the number of slots: elements of removed slots are released, new slots are empty, 0 frees the
    /// storage. True (false only for a negative count, after an assertion).
    bool SetNum(int n) { return m_items.SetSize(n, -1); }
    /// The element of a slot (may be null); an index outside the slots is a failed assertion (null).
    T* Get(int i)
    {
        ZRF_ASSERT_RETURN_VALUE(i >= 0 && i < m_items.GetSize(), nullptr);
        return m_items[i];
    }
    /// Const twin of Get.
    const T* Get(int i) const
    {
        ZRF_ASSERT_RETURN_VALUE(i >= 0 && i < m_items.GetSize(), nullptr);
        return m_items[i];
    }
    /// Index of the first non-empty slot whose element has the ID, or -1.
    int IndexOf(const ID& id) const
    {
        for (int i = 0; i < m_items.GetSize(); ++i) {
            if (m_items[i] && m_items[i]->GetID() == id) {
                return i;
            }
        }
        return -1;
    }
    /// The element of that slot, or null.
    T* GetByID(const ID& id)
    {
        const int i = IndexOf(id);
        return i < 0 ? nullptr : m_items[i];
    }
    /// Const twin of GetByID.
    const T* GetByID(const ID& id) const
    {
        const int i = IndexOf(id);
        return i < 0 ? nullptr : m_items[i];
    }
    /// Stores an element in a slot: the element already there does nothing, otherwise the old one is
    /// released and the new one (null allowed) referenced.
    void Set(int i, T* element)
    {
        ZRF_ASSERT_RETURN(i >= 0 && i < m_items.GetSize());
        m_items.SetAt(i, element, true);
    }
    /// References the element and appends it in a new slot; returns the index.
    int Add(T* element) { return m_items.Add(element); }
    /// Releases the element of a slot and removes the slot; false, nothing changed, for an empty slot (or an
    /// index outside the slots).
    bool Delete(int i)
    {
        if (i < 0 || i >= m_items.GetSize() || !m_items[i]) {
            return false;
        }
        m_items.RemoveAt(i, 1, true);
        return true;
    }
    /// Deletes the first non-empty slot whose element has the ID; false when there is none.
    bool DeleteByID(const ID& id) { return Delete(IndexOf(id)); }
    /// Releases every element and frees the storage.
    void Clear() { m_items.SetSize(0, -1); }
    /// Direct slot read for walks (unchecked).
    T* At(int i) const { return m_items[i]; }

private:
    XQAEX<T*, XQARC<T*>, XQADP*, XQANP<T*, XQADP*>> m_items;
};
