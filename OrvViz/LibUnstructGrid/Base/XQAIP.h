#pragma once

#include "LibUnstructGrid/Base/XQAEX.h"
#include "LibUnstructGrid/Base/XQIntArray.h"

#include <algorithm>
#include <vector>

/// Pointer array whose elements carry an integer ID (GetID()); adds lookup and removal by ID. Adding and
/// replacing never look at IDs; AddUniqueID() is the checked form for owners that keep IDs unique.
template <class TYPE, class ELEMENT_POLICY, class PARENT, class PARENT_POLICY>
class XQAIP : public XQAEX<TYPE, ELEMENT_POLICY, PARENT, PARENT_POLICY>
{
public:
    using XQAEX<TYPE, ELEMENT_POLICY, PARENT, PARENT_POLICY>::XQAEX;

    /// Index of the first element with the ID (searching only the listed indexes when given), or -1.
    int FindID(int id, const XQIntArray* indexes = nullptr) const
    {
        if (indexes) {
            for (int k = 0; k < indexes->GetNumItems(); ++k) {
                const int i = (*indexes)[k];
                if (i >= 0 && i < this->m_nSize && this->m_pData[i] && this->m_pData[i]->GetID() == id) {
                    return i;
                }
            }
            return -1;
        }
        for (int i = 0; i < this->m_nSize; ++i) {
            if (this->m_pData[i] && this->m_pData[i]->GetID() == id) {
                return i;
            }
        }
        return -1;
    }
    /// The element with the ID, or null.
    TYPE GetByID(int id, const XQIntArray* indexes = nullptr)
    {
        const int i = FindID(id, indexes);
        return i < 0 ? nullptr : this->m_pData[i];
    }
    /// The element with the ID, or null.
    const std::remove_pointer_t<TYPE>* GetByID(int id, const XQIntArray* indexes = nullptr) const
    {
        const int i = FindID(id, indexes);
        return i < 0 ? nullptr : this->m_pData[i];
    }
    /// Releases and removes the first element with the ID; false when there is none.
    bool DeleteByID(int id)
    {
        const int i = FindID(id, nullptr);
        if (i < 0) {
            return false;
        }
        this->RemoveAt(i, 1, true);
        return true;
    }
    /// The lowest ID not below start that no element carries.
    int FindUnusedID(int start = 0) const
    {
        std::vector<int> ids;
        ids.reserve(static_cast<size_t>(this->m_nSize));
        for (int i = 0; i < this->m_nSize; ++i) {
            if (this->m_pData[i] && this->m_pData[i]->GetID() >= start) {
                ids.push_back(this->m_pData[i]->GetID());
            }
        }
        std::sort(ids.begin(), ids.end());
        int candidate = start;
        for (int id : ids) {
            if (id > candidate) {
                break;
            }
            if (id == candidate) {
                ++candidate;
            }
        }
        return candidate;
    }
    /// Adds e keeping IDs unique: a negative ID is replaced by the lowest unused ID (SetID), an ID already
    /// taken is refused. Returns the index, or -1 when refused (the array then takes no claim on e).
    int AddUniqueID(TYPE e)
    {
        if (!e) {
            return -1;
        }
        if (e->GetID() < 0) {
            e->SetID(FindUnusedID(0));
        } else if (FindID(e->GetID(), nullptr) >= 0) {
            return -1;
        }
        return this->Add(e);
    }
};
