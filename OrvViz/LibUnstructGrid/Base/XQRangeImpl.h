#pragma once

// Range arithmetic shared by the int, float and double ranges and min/max trackers. Included only by
// their .cpp files.

namespace XQDetail {

// Writes the ends given; returns lo <= hi.
template <class T>
bool rangeGet(T lo, T hi, T* min, T* max)
{
    if (min) {
        *min = lo;
    }
    if (max) {
        *max = hi;
    }
    return lo <= hi;
}

// Clamps *v into [lo, hi]; true when it changed.
template <class T>
bool rangeClamp(T lo, T hi, T* v)
{
    if (*v < lo) {
        *v = lo;
        return true;
    }
    if (*v > hi) {
        *v = hi;
        return true;
    }
    return false;
}

// Widens [lo, hi] so it takes in vmin and vmax; true when an end changed.
template <class T>
bool rangeWiden(T& lo, T& hi, T vmin, T vmax)
{
    bool changed = false;
    if (vmin < lo) {
        lo = vmin;
        changed = true;
    }
    if (vmax > hi) {
        hi = vmax;
        changed = true;
    }
    return changed;
}

// rangeWiden unless skipUndefined is set and either value is undefined by the predicate.
template <class T, class IsUndefined>
bool rangeUpdate(T& lo, T& hi, T vmin, T vmax, bool skipUndefined, IsUndefined isUndefined)
{
    if (skipUndefined && (isUndefined(vmin) || isUndefined(vmax))) {
        return false;
    }
    return rangeWiden(lo, hi, vmin, vmax);
}

// With the flag false when either end is undefined by the predicate; otherwise lo <= hi.
template <class T, class IsUndefined>
bool rangeIsValid(T lo, T hi, bool undefinedIsInvalid, IsUndefined isUndefined)
{
    if (undefinedIsInvalid && (isUndefined(lo) || isUndefined(hi))) {
        return false;
    }
    return lo <= hi;
}

// rangeWiden that also takes over the item index of each end it replaces.
template <class T>
bool rangeWidenIndexed(T& lo, T& hi, int& loIndex, int& hiIndex, T vmin, T vmax, int vminIndex, int vmaxIndex)
{
    bool changed = false;
    if (vmin < lo) {
        lo = vmin;
        loIndex = vminIndex;
        changed = true;
    }
    if (vmax > hi) {
        hi = vmax;
        hiIndex = vmaxIndex;
        changed = true;
    }
    return changed;
}

} // namespace XQDetail
