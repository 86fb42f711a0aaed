#pragma once

#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Data/XQDataTypes.h"

#include <cmath>

// Linear scans and updates of the extremes of result values, shared by the scalar and vector results.

/// True for an undefined double value (above 1e308).
inline bool XQDataIsUndefined(double v)
{
    return v > XQ_UNDEFINED_REAL_THRESHOLD;
}

/// Extremes of the defined values with the first index of each; the empty record when none is defined.
inline void XQDataScanMinMax(const double* data, int n, XQRealMinMax* minMax)
{
    double min = 1e300;
    double max = -1e300;
    int minIndex = -1;
    int maxIndex = -1;
    for (int k = 0; k < n; ++k) {
        const double v = data[k];
        if (XQDataIsUndefined(v)) {
            continue;
        }
        if (v < min) {
            min = v;
            minIndex = k;
        }
        if (v > max) {
            max = v;
            maxIndex = k;
        }
    }
    minMax->Set(min, max);
    minMax->SetIndices(minIndex, maxIndex);
}

/// Extremes of the lengths of the defined vectors (compared squared, stored as lengths) with the first
/// index of each; the empty record when none is defined.
inline void XQDataScanLengthMinMax(const XQVector* data, int n, XQRealMinMax* minMax)
{
    double min = 1e300;
    double max = -1e300;
    int minIndex = -1;
    int maxIndex = -1;
    for (int k = 0; k < n; ++k) {
        const XQVector& v = data[k];
        if (v.IsUndefined()) {
            continue;
        }
        const double squared = v.x * v.x + v.y * v.y + v.z * v.z;
        if (squared < min) {
            min = squared;
            minIndex = k;
        }
        if (squared > max) {
            max = squared;
            maxIndex = k;
        }
    }
    if (min <= max && min >= 0.0) {
        min = std::sqrt(min);
        max = std::sqrt(max);
    }
    minMax->Set(min, max);
    minMax->SetIndices(minIndex, maxIndex);
}

/// Adjusts the extremes for value i becoming v without a scan where possible: an index that holds no
/// extreme, or an extreme that moves outward, is a simple widening. Returns true when the caller must
/// rescan after storing v (an extreme moves inward or becomes undefined).
inline bool XQDataUpdateMinMaxForSet(XQRealMinMax* minMax, int i, double v)
{
    const bool isMin = i == minMax->GetMinIndex();
    const bool isMax = i == minMax->GetMaxIndex();
    if (!isMin && !isMax) {
        minMax->Update(v, i, true);
        return false;
    }
    if (XQDataIsUndefined(v)) {
        return true;
    }
    if (isMin) {
        if (v > minMax->GetMin()) {
            return true;
        }
        minMax->SetMin(v);
        if (!isMax) {
            minMax->Update(v, i, true);
            return false;
        }
    }
    if (v >= minMax->GetMax()) {
        minMax->SetMax(v);
        minMax->Update(v, i, true);
        return false;
    }
    return true;
}
