#pragma once

#include <algorithm>
#include <climits>
#include <vector>

// Rules shared by the lists of cutting planes, isosurfaces and cut surfaces: two parallel arrays addressed
// by index, stable IDs stored in the parameters, -1 standing for every entry in the bulk setters.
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

} // namespace XQDerivedObjectList
