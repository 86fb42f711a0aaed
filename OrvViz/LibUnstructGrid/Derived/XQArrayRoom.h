#pragma once

#include <algorithm>

// Makes room for extra more items of an optional array, at least doubling the capacity, so that a large
// output is copied only a logarithmic number of times.
template <class Array>
inline void XQEnsureRoom(Array* array, int extra)
{
    if (!array) {
        return;
    }
    const int needed = array->GetNumItems() + extra;
    if (needed > array->GetNumAllocated()) {
        array->Realloc(std::max(needed, 2 * array->GetNumAllocated()), array->GetStoredGrowBy(), false);
    }
}
