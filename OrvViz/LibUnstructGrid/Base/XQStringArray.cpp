/*
 * Adds the text work to the typed array of strings: sorting, searching, splitting a text into
 * items and joining items into a text. BinSearch and RemoveDuplicates rely on ascending order,
 * which Sort establishes and IsSorted tests. Splitting uses the read position kept inside the
 * string itself: the two Set methods fetch token after token and pass each to AppendToken, which
 * decides whether it is stored and whether the walk ends. Both add behind the items already
 * present, so a caller who wants only the new ones must empty the array first.
 */
#include "LibUnstructGrid/Base/XQStringArray.h"

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQSort.h"
#include "LibUnstructGrid/Base/XQTypedArrayImpl.h"

#include <climits>

// Pairs with the extern template declaration in the header: the template code for strings is
// generated here once, and other users of the header link to it.
template class XQTypedArray<XQString>;

XQStringArray::XQStringArray(const XQStringArray& src) : XQTypedArray<XQString>(src) {}

XQStringArray::XQStringArray(XQStringArray&& src) noexcept : XQTypedArray<XQString>(std::move(src))
{
    m_iGrowBy = -1;
}

XQStringArray::~XQStringArray() = default;

XQStringArray& XQStringArray::operator=(const XQStringArray& src)
{
    AssignFrom(src, false);
    return *this;
}

XQStringArray& XQStringArray::operator=(XQStringArray&& src) noexcept
{
    // Free would destroy the items about to be moved if source and target were the same array.
    if (&src != this) {
        Free();
        MoveFrom(src);
    }
    return *this;
}

void XQStringArray::Sort(bool onlyIfUnsorted)
{
    if (m_iNumItems == 0 || (onlyIfUnsorted && IsSorted())) {
        return;
    }
    XQStringQSort(m_pData, m_iNumItems);
}

// The items stay where they are; for "c", "a", "b" the buffer starts 1, 2, 0. Entries past the
// item count are left uninitialized, and an array with capacity but no items still returns a
// buffer to release.
int* XQStringArray::GetSortedIndex(bool checkSorted) const
{
    if (m_iNumAllocated == 0) {
        return nullptr;
    }
    int* order = new int[m_iNumAllocated];
    if (checkSorted && IsSorted()) {
        for (int k = 0; k < m_iNumItems; ++k) {
            order[k] = k;
        }
    } else if (m_iNumItems > 0) {
        XQStringIndexQSort(m_pData, order, m_iNumItems);
    }
    return order;
}

bool XQStringArray::IsSorted() const
{
    for (int k = 0; k + 1 < m_iNumItems; ++k) {
        // Only a strictly greater left neighbour breaks the order, so equal neighbours pass, as do
        // arrays of zero or one item.
        if (m_pData[k] > m_pData[k + 1]) {
            return false;
        }
    }
    return true;
}

int XQStringArray::Find(const XQString& text, int start, bool caseSensitive) const
{
    if (!m_pData || start < 0 || start >= m_iNumItems) {
        return -1;
    }
    for (int k = start; k < m_iNumItems; ++k) {
        if (caseSensitive ? m_pData[k] == text : m_pData[k].CompareNoCase(text, -1) == 0) {
            return k;
        }
    }
    return -1;
}

int XQStringArray::FindSubstring(const XQString& text, int start, bool caseSensitive, int* position) const
{
    if (position) {
        *position = -1;
    }
    if (!m_pData || start < 0 || start >= m_iNumItems) {
        return -1;
    }
    for (int k = start; k < m_iNumItems; ++k) {
        const int p = m_pData[k].Find(text, 0, true, caseSensitive);
        if (p >= 0) {
            if (position) {
                *position = p;
            }
            return k;
        }
    }
    return -1;
}

int XQStringArray::FindSubstringBestMatch(const XQString& text, int* ties) const
{
    int count = 0;
    int best = INT_MAX;
    int result = -1;
    for (int k = 0; k < m_iNumItems; ++k) {
        const int p = m_pData[k].Find(text, 0, true, false);
        if (p < 0) {
            continue;
        }
        // Strictly smaller, so the first item wins a tie. Searching "ab" in "xab", "ab", "abc"
        // gives positions 1, 0, 0: the result is item 1 with a tie count of 2.
        if (p < best) {
            best = p;
            result = k;
            count = 1;
        } else if (p == best) {
            ++count;
        }
    }
    if (ties) {
        *ties = count;
    }
    return result;
}

// Returns whichever matching item the halving meets first, not the start of a run: in "a", "b",
// "b", "b", "c" a search for "b" hits index 2 at once. Use BinSearchAllMatches when the start
// matters.
int XQStringArray::BinSearch(const XQString& text, int n, int first, int last) const
{
    if (!m_pData || m_iNumItems == 0) {
        return -1;
    }
    if (last == -1 || last >= m_iNumItems) {
        last = m_iNumItems - 1;
    }
    if (first < 0) {
        first = 0;
    }
    while (first <= last) {
        const int mid = first + (last - first) / 2;
        const int c = text.Compare(m_pData[mid], n);
        if (c == 0) {
            return mid;
        }
        if (c > 0) {
            first = mid + 1;
        } else {
            last = mid - 1;
        }
    }
    return -1;
}

int XQStringArray::BinSearchAllMatches(const XQString& text, int n, int first, int last, int* matches) const
{
    if (matches) {
        *matches = 0;
    }
    // BinSearch adjusts only its own copies of the limits, so they are normalized here as well for
    // the widening loops below.
    if (last == -1 || last >= m_iNumItems) {
        last = m_iNumItems - 1;
    }
    if (first < 0) {
        first = 0;
    }
    const int m = BinSearch(text, n, first, last);
    if (m < 0) {
        return -1;
    }
    // Widens the hit in both directions without leaving first..last. With "a", "b", "b", "b", "c"
    // the hit 2 grows to 1..3, so 1 is returned and *matches is 3.
    int lo = m;
    while (lo > first && text.Compare(m_pData[lo - 1], n) == 0) {
        --lo;
    }
    int hi = m;
    while (hi < last && text.Compare(m_pData[hi + 1], n) == 0) {
        ++hi;
    }
    if (matches) {
        *matches = hi - lo + 1;
    }
    return lo;
}

// Expects found to tell whether a separator ended the token. The first token is exempt from the
// early stop, so an empty text still yields one empty item when keepBlank is set.
void XQStringArray::AppendToken(XQString& token, bool first, bool found, bool trim, bool keepBlank, bool* stop)
{
    if (trim) {
        token.Trim(false);
    }
    const bool blank = token.IsBlank();
    // A blank token that closes the text (no separator after it) ends the list unappended.
    if (!first && blank && !found) {
        *stop = true;
        return;
    }
    if (keepBlank || !blank) {
        if (token.IsNull()) {
            token = L"";
        }
        SetAtGrow(m_iNumItems, token);
    }
    *stop = !found;
}

// The text is taken by value because fetching tokens moves its read position; the caller's string
// keeps its own.
void XQStringArray::SetFromString(XQString text, const XQString& separator, bool trim, bool keepBlank)
{
    bool found = false;
    bool stop = false;
    XQString token = text.GetFirstToken(separator, &found);
    AppendToken(token, true, found, trim, keepBlank, &stop);
    while (!stop) {
        token = text.GetNextToken(separator, &found);
        AppendToken(token, false, found, trim, keepBlank, &stop);
    }
}

void XQStringArray::SetFromQuotedString(XQString text, wchar_t separator, bool trim, bool keepBlank)
{
    bool found = false;
    bool stop = false;
    XQString token = text.GetFirstToken(separator, L'"', L'"', &found);
    // Quotes come off before AppendToken tests for blankness, so a token of just two quotes counts
    // as blank and is dropped without keepBlank.
    token.Unquote(L'"', false);
    AppendToken(token, true, found, trim, keepBlank, &stop);
    while (!stop) {
        token = text.GetNextToken(separator, L'"', L'"', &found);
        token.Unquote(L'"', false);
        AppendToken(token, false, found, trim, keepBlank, &stop);
    }
}

XQString XQStringArray::GetAsString(const XQString& separator) const
{
    XQString result(L"");
    if (m_iNumItems == 0) {
        return result;
    }
    // The full length is summed first so that the buffer is sized once. Items "a" and "bc" with
    // separator ", " give 2 + 3 = 5, plus 1 for the terminator.
    int total = separator.Length() * (m_iNumItems - 1);
    for (int k = 0; k < m_iNumItems; ++k) {
        total += m_pData[k].Length();
    }
    result.SetBufferLength(total + 1);
    result += m_pData[0];
    for (int k = 1; k < m_iNumItems; ++k) {
        result += separator;
        result += m_pData[k];
    }
    return result;
}

XQString XQStringArray::Concatenate(const XQString& separator) const
{
    return GetAsString(separator);
}

XQString XQStringArray::ConcatenateFixedWidth(const XQIntArray& widths, const XQString& separator, wchar_t fill,
                                              bool padAfter, bool truncate) const
{
    XQString result(L"");
    if (!m_pData || m_iNumItems == 0) {
        return result;
    }
    for (int k = 0; k < m_iNumItems; ++k) {
        // Pad changes the string in place, so it works on a copy and the stored item keeps its
        // text.
        XQString item(m_pData[k]);
        if (k < widths.GetNumItems() && widths[k] > 0) {
            item.Pad(widths[k], fill, padAfter, truncate);
        }
        result += item;
        if (k + 1 < m_iNumItems) {
            result += separator;
        }
    }
    return result;
}

// With alreadyAscending set for unordered items, only neighbouring repeats go: "a", "b", "a" keeps
// all three.
void XQStringArray::RemoveDuplicates(bool alreadyAscending)
{
    if (m_iNumItems == 0) {
        return;
    }
    if (!alreadyAscending && m_iNumItems >= 2 && !IsSorted()) {
        XQStringQSort(m_pData, m_iNumItems);
    }
    const int formerCount = m_iNumItems;
    int kept = 1;
    for (int k = 1; k < m_iNumItems; ++k) {
        // Compares with the last kept item, since slot k - 1 may already have been moved from. For
        // a, a, b, b, c the b goes to slot 1 and the c to slot 2, leaving kept at 3.
        if (m_pData[k] != m_pData[kept - 1]) {
            if (kept != k) {
                m_pData[kept] = std::move(m_pData[k]);
            }
            ++kept;
        }
    }
    if (kept == formerCount) {
        return;
    }
    // Slots behind the kept items still hold duplicates or moved-from strings; they are reset
    // because unused slots must hold null strings.
    for (int k = kept; k < formerCount; ++k) {
        m_pData[k] = XQString();
    }
    m_iNumItems = kept;
    Realloc(formerCount, m_iGrowBy, false);
}
