#pragma once

#include "LibUnstructGrid/Base/XQRealRange.h"

/// A double range that also records the item indexes where the minimum and the maximum occur.
/// Empty state (constructor, Reset): min 1e300, max -1e300, both indexes -1.
class XQRealMinMax : public XQRealRange
{
public:
    /// The empty state.
    XQRealMinMax() = default;

    /// The empty state with both indexes -1.
    void Reset() { SetInvalid(); m_minIndex = -1; m_maxIndex = -1; }
    /// Index of the item that gave the minimum (-1: none).
    int GetMinIndex() const { return m_minIndex; }
    /// Index of the item that gave the maximum (-1: none).
    int GetMaxIndex() const { return m_maxIndex; }
    /// Sets both indexes.
    void SetIndices(int minIndex, int maxIndex) { m_minIndex = minIndex; m_maxIndex = maxIndex; }

    using XQRealRange::Update;
    /// Widens by a value; a new end records the index. With the flag an undefined value is ignored.
    bool Update(double v, int index, bool skipUndefined = false);
    /// Widens by another tracker, taking its index for each end it supplies.
    bool Update(const XQRealMinMax& other, bool skipUndefined = false);

    /// Exact comparison of ends and indexes.
    bool operator==(const XQRealMinMax& o) const
    {
        return XQRealRange::operator==(o) && m_minIndex == o.m_minIndex && m_maxIndex == o.m_maxIndex;
    }
    /// Exact negation of operator==.
    bool operator!=(const XQRealMinMax& o) const { return !(*this == o); }

private:
    int m_minIndex = -1;
    int m_maxIndex = -1;
};
