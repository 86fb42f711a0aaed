#pragma once

// Small inline helpers on single values: range tests, clamping and swapping.

/// True when min <= value <= max.
inline bool XQValueInRange(int value, int min, int max) { return min <= value && value <= max; }
/// True when min <= value <= max.
inline bool XQValueInRange(unsigned int value, unsigned int min, unsigned int max) { return min <= value && value <= max; }
/// True when min <= value <= max; a NaN is never in range.
inline bool XQValueInRange(float value, float min, float max) { return min <= value && value <= max; }

namespace XQDetail {
template <class T>
inline bool clampValue(T* value, T min, T max)
{
    if (*value < min) {
        *value = min;
        return true;
    }
    if (*value > max) {
        *value = max;
        return true;
    }
    return false;
}
} // namespace XQDetail

/// Clamps *value into [min, max]; returns true when the value was changed.
inline bool XQClampValue(int* value, int min, int max) { return XQDetail::clampValue(value, min, max); }
/// Clamps *value into [min, max]; returns true when the value was changed.
inline bool XQClampValue(unsigned int* value, unsigned int min, unsigned int max) { return XQDetail::clampValue(value, min, max); }
/// Clamps *value into [min, max]; a NaN is left unchanged (false).
inline bool XQClampValue(float* value, float min, float max) { return XQDetail::clampValue(value, min, max); }
/// Clamps *value into [min, max]; a NaN is left unchanged (false).
inline bool XQClampValue(double* value, double min, double max) { return XQDetail::clampValue(value, min, max); }

/// Exchanges two values.
inline void XQSwapValues(int* a, int* b) { int t = *a; *a = *b; *b = t; }
/// Exchanges two values.
inline void XQSwapValues(unsigned int* a, unsigned int* b) { unsigned int t = *a; *a = *b; *b = t; }
/// Exchanges two values.
inline void XQSwapValues(float* a, float* b) { float t = *a; *a = *b; *b = t; }
/// Exchanges two pointers.
inline void XQSwapPointers(void** a, void** b) { void* t = *a; *a = *b; *b = t; }
