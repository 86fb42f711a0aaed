#pragma once

#include "LibUnstructGrid/Base/XQTypedArray.h"

extern template class XQTypedArray<unsigned char>;

/// Growable array of bytes (per-item flags, raw data sections) with bit-flag operations on ranges.
class XQUbyteArray : public XQTypedArray<unsigned char>
{
public:
    XQUbyteArray() = default;
    /// Copies all capacity slots, the count and the growth step.
    XQUbyteArray(const XQUbyteArray& src);
    XQUbyteArray(XQUbyteArray&& src) noexcept;
    ~XQUbyteArray() override;
    /// Copies all capacity slots, the count and the growth step.
    XQUbyteArray& operator=(const XQUbyteArray& src);
    XQUbyteArray& operator=(XQUbyteArray&& src) noexcept;
    /// Same count and equal bytes.
    bool operator==(const XQUbyteArray& o) const;
    bool operator!=(const XQUbyteArray& o) const { return !(*this == o); }

    /// ORs the mask into n items (-1: to the end) from start.
    void AddBitFlags(unsigned char mask, int start = 0, int n = -1);
    /// Clears the mask bits in n items (-1: to the end) from start.
    void RemoveBitFlags(unsigned char mask, int start = 0, int n = -1);
    /// OR of n items (-1: to the end) from start; 0 for an empty range.
    unsigned char GetCombinedBitMask(int start = 0, int n = -1) const;
    /// Grows the capacity to at least count (exactly) and raises the count to at least count, copying the
    /// first count bytes of data. Does nothing for null data or a non-zero flags argument.
    void Set(int count, const unsigned char* data, int flags = 0);

private:
    bool ResolveRange(int* start, int* n) const;
};
