/*
 * Finds result records by identifying text with a linear search; both GetByIDString forms rely on
 * FindIDString.
 */
#include "LibUnstructGrid/Data/XQDataResultInfoINPArray.h"

int XQDataResultInfoINPArray::FindIDString(const XQString& idString, const XQIntArray* candidates) const
{
    // An empty candidate list finds nothing, whereas a null one searches all records.
    if (candidates) {
        for (int k = 0; k < candidates->GetNumItems(); ++k) {
            const int i = (*candidates)[k];
            // Null entries are skipped. Comparing through GetIDString lets records with a blank
            // stored text match by their default one.
            if (i >= 0 && i < GetSize() && GetAt(i) && GetAt(i)->GetIDString() == idString) {
                return i;
            }
        }
        return -1;
    }
    for (int i = 0; i < GetSize(); ++i) {
        if (GetAt(i) && GetAt(i)->GetIDString() == idString) {
            return i;
        }
    }
    return -1;
}

XQDataResultInfo* XQDataResultInfoINPArray::GetByIDString(const XQString& idString, const XQIntArray* candidates)
{
    const int i = FindIDString(idString, candidates);
    return i < 0 ? nullptr : GetAt(i);
}

const XQDataResultInfo* XQDataResultInfoINPArray::GetByIDString(const XQString& idString,
                                                                const XQIntArray* candidates) const
{
    const int i = FindIDString(idString, candidates);
    return i < 0 ? nullptr : GetAt(i);
}
