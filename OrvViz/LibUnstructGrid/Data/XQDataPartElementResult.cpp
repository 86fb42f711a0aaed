/*
 * Manages one part's result lists in two arrays of owning pointers, one for lists of real values
 * and one for lists of vectors. A slot may be null, and the counting and range methods skip it.
 * The public methods forward to shared templates that grow, shift, compact or deep-copy an array
 * and delete a list when its slot is dropped or overwritten. Insert and Remove apply the same slot
 * numbers to both arrays.
 */
#include "LibUnstructGrid/Data/XQDataPartElementResult.h"

#include <vector>

XQDataPartElementResult::~XQDataPartElementResult()
{
    Resize(&m_lists1D, 0);
    Resize(&m_lists3D, 0);
}

int XQDataPartElementResult::GetNum1DResultPoints() const
{
    int n = 0;
    for (int i = 0; i < m_lists1D.GetSize(); ++i) {
        if (m_lists1D[i]) {
            n += m_lists1D[i]->GetNumResults();
        }
    }
    return n;
}

int XQDataPartElementResult::GetNum3DResultPoints() const
{
    int n = 0;
    for (int i = 0; i < m_lists3D.GetSize(); ++i) {
        if (m_lists3D[i]) {
            n += m_lists3D[i]->GetNumResults();
        }
    }
    return n;
}

// Shrinking deletes the lists in the cut-off slots first, because the array holds plain pointers;
// a size of 0 therefore frees everything.
template <class LIST>
void XQDataPartElementResult::Resize(XQOArray<LIST*, LIST*>* lists, int n)
{
    if (n < 0) {
        return;
    }
    for (int i = n; i < lists->GetSize(); ++i) {
        delete (*lists)[i];
        (*lists)[i] = nullptr;
    }
    lists->SetSize(n, -1);
}

// Takes ownership of the list on success; a negative index returns false and leaves it with the
// caller. One list must not sit in two slots, or it would be deleted twice.
template <class LIST>
bool XQDataPartElementResult::SetList(XQOArray<LIST*, LIST*>* lists, int i, LIST* list)
{
    if (i < 0) {
        return false;
    }
    if (i >= lists->GetSize()) {
        // Setting slot 5 of 3 grows the array to 6; new slots have to be null, since the old
        // pointer is deleted below.
        lists->SetSize(i + 1, -1);
    }
    LIST* old = (*lists)[i];
    if (old != list) {
        (*lists)[i] = list;
        delete old;
    }
    return true;
}

template <class LIST>
void XQDataPartElementResult::InsertSlots(XQOArray<LIST*, LIST*>* lists, int index, int count)
{
    // An empty array stays empty rather than filling up with null slots.
    if (lists->GetSize() == 0 || index < 0) {
        return;
    }
    // Past the end, growth itself supplies the first new slot: with size 3, index 5 and count 2,
    // the array grows to 6 and one more slot is inserted at 5, giving 7.
    if (index >= lists->GetSize()) {
        lists->SetSize(index + 1, -1);
        --count;
    }
    if (count > 0) {
        lists->InsertAt(index, nullptr, count);
    }
}

template <class LIST>
void XQDataPartElementResult::RemoveSlots(XQOArray<LIST*, LIST*>* lists, const XQIntArray& indices)
{
    const int n = lists->GetSize();
    if (n == 0 || indices.GetNumItems() == 0) {
        return;
    }
    // Marking first lets indices be unsorted, repeated or out of range: removing {1, 1, 9} from 4
    // slots deletes slot 1 and moves 2 and 3 to 1 and 2.
    std::vector<char> removed(static_cast<size_t>(n), 0);
    for (int k = 0; k < indices.GetNumItems(); ++k) {
        const int i = indices[k];
        if (i >= 0 && i < n) {
            removed[static_cast<size_t>(i)] = 1;
        }
    }
    // One compaction pass keeps the removal linear in the slot count.
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        LIST* list = (*lists)[i];
        (*lists)[i] = nullptr;
        if (removed[static_cast<size_t>(i)]) {
            delete list;
        } else {
            (*lists)[kept++] = list;
        }
    }
    lists->SetSize(kept, -1);
}

template <class LIST>
void XQDataPartElementResult::CopyLists(XQOArray<LIST*, LIST*>* lists, const XQOArray<LIST*, LIST*>& source)
{
    Resize(lists, 0);
    if (source.GetSize() == 0) {
        return;
    }
    lists->SetSize(source.GetSize(), -1);
    for (int i = 0; i < source.GetSize(); ++i) {
        // Null source slots are left unfilled, so slot numbers match the source.
        if (const LIST* list = source[i]) {
            LIST* copy = new LIST;
            copy->Copy(*list);
            (*lists)[i] = copy;
        }
    }
}

bool XQDataPartElementResult::Set1DResult(int i, XQDataElementResult1D* list)
{
    return SetList(&m_lists1D, i, list);
}

bool XQDataPartElementResult::Set3DResult(int i, XQDataElementResult3D* list)
{
    return SetList(&m_lists3D, i, list);
}

void XQDataPartElementResult::SetNum1DResults(int n)
{
    Resize(&m_lists1D, n);
}

void XQDataPartElementResult::SetNum3DResults(int n)
{
    Resize(&m_lists3D, n);
}

// Extends the caller's range without resetting it, so calls on several parts can accumulate; the
// return value judges the range as a whole.
bool XQDataPartElementResult::GetMinMax1D(XQRealRange* range) const
{
    if (!range) {
        return false;
    }
    for (int i = 0; i < m_lists1D.GetSize(); ++i) {
        const XQDataElementResult1D* list = m_lists1D[i];
        if (!list) {
            continue;
        }
        const XQRealArray& values = list->GetValues();
        for (int k = 0; k < values.GetNumItems(); ++k) {
            range->Update(values[k], true);
        }
    }
    return range->IsValid(false);
}

bool XQDataPartElementResult::GetMinMax3D(XQRealRange* range) const
{
    if (!range) {
        return false;
    }
    for (int i = 0; i < m_lists3D.GetSize(); ++i) {
        const XQDataElementResult3D* list = m_lists3D[i];
        if (!list) {
            continue;
        }
        const XQVectorArray& results = list->GetResults();
        for (int k = 0; k < results.GetNumItems(); ++k) {
            // Undefined vectors are left out, as their length would distort the range.
            if (!results[k].IsUndefined()) {
                range->Update(results[k].Length(), true);
            }
        }
    }
    return range->IsValid(false);
}

bool XQDataPartElementResult::Insert(int index, int count)
{
    if (count <= 0) {
        return true;
    }
    InsertSlots(&m_lists1D, index, count);
    InsertSlots(&m_lists3D, index, count);
    return true;
}

bool XQDataPartElementResult::Remove(const XQIntArray& indices)
{
    RemoveSlots(&m_lists1D, indices);
    RemoveSlots(&m_lists3D, indices);
    return true;
}

void XQDataPartElementResult::Copy(const XQDataPartElementResult& other)
{
    if (&other == this) {
        return;
    }
    CopyLists(&m_lists1D, other.m_lists1D);
    CopyLists(&m_lists3D, other.m_lists3D);
}
