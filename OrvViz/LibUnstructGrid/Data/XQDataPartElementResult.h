#pragma once

#include "LibUnstructGrid/Base/XQByteColor.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Base/XQRealRange.h"
#include "LibUnstructGrid/Base/XQRefCountClass.h"
#include "LibUnstructGrid/Data/XQDataElementResult1D.h"
#include "LibUnstructGrid/Data/XQDataElementResult3D.h"

/// The position result of one part: one slot per element index for 1D point lists and one for 3D point
/// lists (a slot is null when the element has no points), the arrow colour and the arrow scaling of the
/// part. The part result owns its lists. Reads outside the slots give null.
class XQDataPartElementResult : public XQRefCountClass
{
public:
    /// No slots, white arrows, scaling factor 1.
    XQDataPartElementResult() = default;
    /// Deletes every list.
    ~XQDataPartElementResult() override;

    XQDataPartElementResult(const XQDataPartElementResult&) = delete;
    XQDataPartElementResult& operator=(const XQDataPartElementResult&) = delete;

    /// Number of 1D slots.
    int GetNum1DResults() const { return m_lists1D.GetSize(); }
    /// Number of 3D slots.
    int GetNum3DResults() const { return m_lists3D.GetSize(); }
    /// Sum of the point counts of all 1D lists.
    int GetNum1DResultPoints() const;
    /// Sum of the point counts of all 3D lists.
    int GetNum3DResultPoints() const;
    /// The 1D list in slot i; null for an empty slot or outside the slots.
    XQDataElementResult1D* Get1DResult(int i) { return i >= 0 && i < m_lists1D.GetSize() ? m_lists1D[i] : nullptr; }
    /// Const twin of Get1DResult.
    const XQDataElementResult1D* Get1DResult(int i) const { return i >= 0 && i < m_lists1D.GetSize() ? m_lists1D[i] : nullptr; }
    /// The 3D list in slot i; null for an empty slot or outside the slots.
    XQDataElementResult3D* Get3DResult(int i) { return i >= 0 && i < m_lists3D.GetSize() ? m_lists3D[i] : nullptr; }
    /// Const twin of Get3DResult.
    const XQDataElementResult3D* Get3DResult(int i) const { return i >= 0 && i < m_lists3D.GetSize() ? m_lists3D[i] : nullptr; }
    /// Appends a 1D slot holding the list (taking ownership); returns its index.
    int Add1DResult(XQDataElementResult1D* list) { return m_lists1D.Add(list); }
    /// Appends a 3D slot holding the list (taking ownership); returns its index.
    int Add3DResult(XQDataElementResult3D* list) { return m_lists3D.Add(list); }
    /// Stores the list (taking ownership) in slot i, deleting the previous one; the slots grow to i + 1
    /// when needed. A negative index is refused (false; the caller keeps the list).
    bool Set1DResult(int i, XQDataElementResult1D* list);
    /// As Set1DResult for the 3D slots.
    bool Set3DResult(int i, XQDataElementResult3D* list);
    /// Deletes the 1D lists in slots n and above and resizes the slots to n (new slots empty).
    void SetNum1DResults(int n);
    /// Deletes the 3D lists in slots n and above and resizes the slots to n (new slots empty).
    void SetNum3DResults(int n);

    /// Widens the range (not reset first) by every defined value of every 1D list; returns whether the
    /// range is valid afterwards.
    bool GetMinMax1D(XQRealRange* range) const;
    /// Widens the range by the length of every defined result vector of every 3D list; returns whether the
    /// range is valid afterwards.
    bool GetMinMax3D(XQRealRange* range) const;

    /// The arrow colour.
    const XQByteColor& GetVectorColor() const { return m_vectorColor; }
    /// Sets the arrow colour.
    void SetVectorColor(const XQByteColor& color) { m_vectorColor = color; }
    /// The arrow scaling of the part.
    float GetScalingFactor() const { return m_scalingFactor; }
    /// Sets the arrow scaling of the part.
    void SetScalingFactor(float factor) { m_scalingFactor = factor; }

    /// Inserts count empty slots at the index in each kind that has slots (an index at or beyond the end
    /// first grows that kind to index + 1 slots). Returns true.
    bool Insert(int index, int count);
    /// Removes the slots named by the indices (deleting their lists) from each kind that has slots; later
    /// slots move down. Indices outside a kind's slots are skipped. Returns true.
    bool Remove(const XQIntArray& indices);
    /// Replaces every list by deep copies of the other's (same slot counts); colour and scaling stay.
    void Copy(const XQDataPartElementResult& other);

private:
    template <class LIST>
    static void Resize(XQOArray<LIST*, LIST*>* lists, int n);
    template <class LIST>
    static bool SetList(XQOArray<LIST*, LIST*>* lists, int i, LIST* list);
    template <class LIST>
    static void InsertSlots(XQOArray<LIST*, LIST*>* lists, int index, int count);
    template <class LIST>
    static void RemoveSlots(XQOArray<LIST*, LIST*>* lists, const XQIntArray& indices);
    template <class LIST>
    static void CopyLists(XQOArray<LIST*, LIST*>* lists, const XQOArray<LIST*, LIST*>& source);

    XQOArray<XQDataElementResult1D*, XQDataElementResult1D*> m_lists1D;
    XQOArray<XQDataElementResult3D*, XQDataElementResult3D*> m_lists3D;
    XQByteColor m_vectorColor = XQByteColor::WHITE;
    float m_scalingFactor = 1.0f;
};
