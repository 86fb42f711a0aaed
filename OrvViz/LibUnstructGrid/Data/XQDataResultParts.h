#pragma once

#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Base/XQRefCountClass.h"

/// Base of the result containers: one slot per part index of the geometry, each holding a reference to a
/// per-part result object of type PART (an XQRefCountClass) or nothing. Reads outside the slots give null;
/// writes outside them are refused.
template <class PART>
class XQDataResultParts : public XQRefCountClass
{
public:
    XQDataResultParts() = default;
    /// Releases every part.
    ~XQDataResultParts() override { SetNumParts(0); }

    XQDataResultParts(const XQDataResultParts&) = delete;
    XQDataResultParts& operator=(const XQDataResultParts&) = delete;

    /// Number of slots.
    int GetNumParts() const { return m_parts.GetSize(); }
    /// Sets the number of slots: parts of removed slots are released, new slots are empty; 0 frees the
    /// storage. False (nothing changed) for a negative count.
    bool SetNumParts(int n)
    {
        if (n < 0) {
            return false;
        }
        for (int i = n; i < m_parts.GetSize(); ++i) {
            PART* part = m_parts[i];
            m_parts[i] = nullptr;
            XQRefCountClass::SafeRelease(part);
        }
        return m_parts.SetSize(n, -1);
    }
    /// The part in slot i; null for an empty slot or an index outside the slots.
    PART* GetPart(int i) { return i >= 0 && i < m_parts.GetSize() ? m_parts[i] : nullptr; }
    /// The part in slot i; null for an empty slot or an index outside the slots.
    const PART* GetPart(int i) const { return i >= 0 && i < m_parts.GetSize() ? m_parts[i] : nullptr; }
    /// Stores the part (null allowed) in slot i, releasing the previous one and referencing the new one;
    /// storing the part already there does nothing. False for an index outside the slots.
    bool SetPart(int i, PART* part)
    {
        if (i < 0 || i >= m_parts.GetSize()) {
            return false;
        }
        PART* old = m_parts[i];
        if (old != part) {
            XQRefCountClass::SafeAddRef(part);
            m_parts[i] = part;
            XQRefCountClass::SafeRelease(old);
        }
        return true;
    }
    /// Appends a slot holding the part (referenced); returns its index.
    int AddPart(PART* part)
    {
        XQRefCountClass::SafeAddRef(part);
        return m_parts.Add(part);
    }

protected:
    XQOArray<PART*, PART*> m_parts;
};
