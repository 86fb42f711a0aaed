/*
 * Supplies the byte-specific parts of a growable array: copying, comparing and bit-flag work on
 * ranges. The three flag methods first pass start and n through ResolveRange, which turns -1 into
 * a real count and tells whether there is anything to process. They then loop over m_pData
 * directly.
 */
#include "LibUnstructGrid/Base/XQUbyteArray.h"

#include "LibUnstructGrid/Base/XQTypedArrayImpl.h"

#include <cstring>

// The header declares this instantiation extern, so units that include it link to the code
// generated here.
template class XQTypedArray<unsigned char>;

XQUbyteArray::XQUbyteArray(const XQUbyteArray& src) : XQTypedArray<unsigned char>(src)
{
    m_iGrowBy = src.m_iGrowBy;
}

XQUbyteArray::XQUbyteArray(XQUbyteArray&& src) noexcept : XQTypedArray<unsigned char>(std::move(src)) {}

XQUbyteArray::~XQUbyteArray() = default;

XQUbyteArray& XQUbyteArray::operator=(const XQUbyteArray& src)
{
    AssignFrom(src, true);
    return *this;
}

XQUbyteArray& XQUbyteArray::operator=(XQUbyteArray&& src) noexcept
{
    // Without this test a self-move would free the data before moving it.
    if (&src != this) {
        Free();
        MoveFrom(src);
        m_iGrowBy = src.m_iGrowBy;
    }
    return *this;
}

bool XQUbyteArray::operator==(const XQUbyteArray& o) const
{
    return m_iNumItems == o.m_iNumItems &&
           (m_iNumItems == 0 || std::memcmp(m_pData, o.m_pData, static_cast<size_t>(m_iNumItems)) == 0);
}

bool XQUbyteArray::ResolveRange(int* start, int* n) const
{
    // With 10 items, start 4 and n -1 give n 6.
    if (*n == -1) {
        *n = m_iNumItems - *start;
    }
    ZRF_ASSERT_RETURN_VALUE(*start >= 0 && *n >= 0 && *start + *n <= m_iNumItems, false);
    return *n > 0;
}

void XQUbyteArray::AddBitFlags(unsigned char mask, int start, int n)
{
    if (!ResolveRange(&start, &n)) {
        return;
    }
    for (int k = start; k < start + n; ++k) {
        m_pData[k] |= mask;
    }
}

void XQUbyteArray::RemoveBitFlags(unsigned char mask, int start, int n)
{
    if (!ResolveRange(&start, &n)) {
        return;
    }
    const unsigned char keep = static_cast<unsigned char>(~mask);
    for (int k = start; k < start + n; ++k) {
        m_pData[k] &= keep;
    }
}

unsigned char XQUbyteArray::GetCombinedBitMask(int start, int n) const
{
    // An empty array returns before the range check, so a non-zero start cannot trip the
    // assertion.
    if (m_iNumItems == 0 || !ResolveRange(&start, &n)) {
        return 0;
    }
    unsigned char combined = 0;
    for (int k = start; k < start + n; ++k) {
        combined |= m_pData[k];
    }
    return combined;
}

void XQUbyteArray::Set(int count, const unsigned char* data, int flags)
{
    if (!data || flags != 0 || count < 0) {
        return;
    }
    CopyData(data, count, 0);
}
