#pragma once

// Change tracking shared by the parameter records of derived objects: a setter stores a value and raises
// the record's version only when the stored value really changes. Values are compared with operator==,
// so doubles compare exactly and a NaN on either side always counts as a change.

/// Stores value in field and increments version when they differ; returns whether it changed.
template <class T>
inline bool XQSetParameter(T& field, T const& value, int& version)
{
    if (field == value) {
        return false;
    }
    field = value;
    ++version;
    return true;
}
