/*
 * Adds to the typed array base what is specific to integers: sorting, searching, set operations,
 * index compaction and simple statistics. Methods with "Sorted" in their name and BinSearch expect
 * ascending items, which they do not check in general; the others work on any order unless a flag
 * says otherwise. Bulk insertions first collect or sort the incoming values in a separate vector
 * and then append or merge them, while removals compact the items in place. INT_MAX serves as the
 * undefined value where a method offers to skip or report it, and additions that may overflow wrap
 * around.
 */
#include "LibUnstructGrid/Base/XQIntArray.h"

#include "LibUnstructGrid/Base/XQSort.h"
#include "LibUnstructGrid/Base/XQTypedArrayImpl.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <unordered_set>
#include <vector>

// Instantiates the base class for int here, where the header with its member definitions is
// included, so that other sources can link to these members.
template class XQTypedArray<int>;

namespace {

// Below this many probes a linear scan beats building a lookup structure.
const int kSmallSetSize = 16;

// Adds as unsigned because signed overflow is undefined in C++; INT_MAX + 1 gives INT_MIN.
int wrapAdd(int a, int b)
{
    return static_cast<int>(static_cast<unsigned int>(a) + static_cast<unsigned int>(b));
}

// Ascending copy of n values for membership tests by binary search.
std::vector<int> sortedCopy(const int* values, int n)
{
    std::vector<int> v(values, values + n);
    XQIntQSort(v.data(), n);
    return v;
}

bool sortedContains(const std::vector<int>& sorted, int value)
{
    return std::binary_search(sorted.begin(), sorted.end(), value);
}

// First appearances of the other array's values that self does not hold, in their order.
std::vector<int> collectNewValues(const XQIntArray& self, const XQIntArray& other)
{
    std::vector<int> fresh;
    if (&other == &self || other.GetNumItems() == 0) {
        return fresh;
    }
    // Small inputs, up to 16 by 16 items for instance, are compared directly without building a
    // set. The product is taken in 64 bits, as two int counts can exceed int.
    if (static_cast<long long>(other.GetNumItems()) * self.GetNumItems() <= 256) {
        for (int k = 0; k < other.GetNumItems(); ++k) {
            const int v = other.GetData()[k];
            if (self.Find(v, 0, true) < 0 && std::find(fresh.begin(), fresh.end(), v) == fresh.end()) {
                fresh.push_back(v);
            }
        }
        return fresh;
    }
    std::unordered_set<int> seen(self.GetData(), self.GetData() + self.GetNumItems());
    for (int k = 0; k < other.GetNumItems(); ++k) {
        // insert reports true only for a value not seen before, neither in self nor earlier in
        // other, so repeats within other are dropped too.
        if (seen.insert(other.GetData()[k]).second) {
            fresh.push_back(other.GetData()[k]);
        }
    }
    return fresh;
}

} // namespace

XQIntArray::XQIntArray(const XQIntArray& src) : XQTypedArray<int>(src)
{
    m_iGrowBy = src.m_iGrowBy;
}

XQIntArray::XQIntArray(XQIntArray&& src) noexcept : XQTypedArray<int>(std::move(src)) {}

XQIntArray::~XQIntArray() = default;

XQIntArray& XQIntArray::operator=(const XQIntArray& src)
{
    AssignFrom(src, true);
    return *this;
}

XQIntArray& XQIntArray::operator=(XQIntArray&& src) noexcept
{
    // Without this test, Free would discard the very items that are to be moved.
    if (&src != this) {
        Free();
        MoveFrom(src);
        m_iGrowBy = src.m_iGrowBy;
    }
    return *this;
}

void XQIntArray::Sort(bool onlyIfUnsorted)
{
    if (m_iNumItems == 0) {
        return;
    }
    if (onlyIfUnsorted && IsSorted()) {
        return;
    }
    XQIntQSort(m_pData, m_iNumItems);
}

// Returns the item positions in ascending order of their values and leaves the items alone: 30,
// 10, 20 gives 1, 2, 0. The caller owns the array and frees it with delete[]; an empty array gives
// null.
int* XQIntArray::GetSortedIndex(bool checkSorted) const
{
    if (m_iNumItems == 0) {
        return nullptr;
    }
    int* order = new int[m_iNumItems];
    if (checkSorted && IsSorted()) {
        for (int k = 0; k < m_iNumItems; ++k) {
            order[k] = k;
        }
    } else {
        XQIntIndexQSort(m_pData, order, m_iNumItems);
    }
    return order;
}

bool XQIntArray::IsSorted() const
{
    return XQIsSorted(m_pData, m_iNumItems);
}

int XQIntArray::Find(int value, int start, bool forward) const
{
    if (!m_pData) {
        return -1;
    }
    // A start of -1 stands for the last item, which suits a backward search; a forward search from
    // there looks at that one item only. On an empty array it stays -1 and the range test below
    // ends the search.
    if (start == -1) {
        start = m_iNumItems - 1;
    }
    if (start < 0 || start >= m_iNumItems) {
        return -1;
    }
    if (forward) {
        for (int k = start; k < m_iNumItems; ++k) {
            if (m_pData[k] == value) {
                return k;
            }
        }
    } else {
        for (int k = start; k >= 0; --k) {
            if (m_pData[k] == value) {
                return k;
            }
        }
    }
    return -1;
}

// Needs ascending items between first and last. A last of -1 or beyond the end means the last
// item, and a negative first means 0. For a value not found, position receives the place where
// inserting it keeps the order, which AddSorted and AddSortedUniqueGrow rely on.
int XQIntArray::BinSearch(int value, int first, int last, int* position) const
{
    if (!m_pData || m_iNumItems == 0) {
        if (position) {
            *position = 0;
        }
        return -1;
    }
    if (last == -1 || last >= m_iNumItems) {
        last = m_iNumItems - 1;
    }
    if (first < 0) {
        first = 0;
    }
    return XQBinarySearch(m_pData, value, first, last, position);
}

// Returns start if it is not among the items, else the next higher value that is free. With
// ascending false the items may be in any order and are read through a sorted index, so the array
// itself is not changed.
int XQIntArray::FindUnusedValue(int start, bool ascending) const
{
    if (!m_pData || m_iNumItems == 0) {
        return start;
    }
    std::unique_ptr<int[]> order;
    int k;
    if (ascending) {
        k = XQBinarySearch(m_pData, start, 0, m_iNumItems - 1, nullptr);
    } else {
        order.reset(GetSortedIndex(true));
        k = XQBinaryIndexSearch(m_pData, order.get(), start, 0, m_iNumItems - 1, nullptr);
    }
    if (k < 0) {
        return start;
    }
    int candidate = start + 1;
    // With items 3, 3, 4, 6 and start 3 the candidate begins at 4, stays there for a second 3,
    // becomes 5 after the 4, and the 6 leaves 5 as the result. The INT_MAX test keeps item + 1
    // from overflowing.
    for (int p = k + 1; p < m_iNumItems; ++p) {
        const int item = order ? m_pData[order[p]] : m_pData[p];
        if (item == INT_MAX || item > candidate) {
            break;
        }
        candidate = item + 1;
    }
    return candidate;
}

void XQIntArray::AddUnique(int value, bool* added)
{
    bool isNew = Find(value, 0, true) < 0;
    if (isNew) {
        // The non-growing form needs room made by the caller; a full array adds nothing.
        isNew = m_iNumItems < m_iNumAllocated;
        Add(value);
    }
    if (added) {
        *added = isNew;
    }
}

void XQIntArray::AddUnique(const XQIntArray& other, bool* added)
{
    const std::vector<int> fresh = collectNewValues(*this, other);
    // Taken before Add, which changes the item count. The caller is told of an addition only if
    // there was room for all the new values.
    const bool fits = m_iNumItems + static_cast<int>(fresh.size()) <= m_iNumAllocated;
    if (!fresh.empty()) {
        Add(fresh.data(), static_cast<int>(fresh.size()));
    }
    if (added) {
        *added = !fresh.empty() && fits;
    }
}

void XQIntArray::AddUniqueGrow(int value, bool* added)
{
    const bool isNew = Find(value, 0, true) < 0;
    if (isNew) {
        SetAtGrow(m_iNumItems, value);
    }
    if (added) {
        *added = isNew;
    }
}

void XQIntArray::AddUniqueGrow(const XQIntArray& other, bool* added)
{
    const std::vector<int> fresh = collectNewValues(*this, other);
    if (!fresh.empty()) {
        AddGrow(fresh.data(), static_cast<int>(fresh.size()));
    }
    if (added) {
        *added = !fresh.empty();
    }
}

void XQIntArray::Union(const XQIntArray& other)
{
    AddUniqueGrow(other, nullptr);
}

void XQIntArray::AddSorted(int value)
{
    int position = 0;
    BinSearch(value, 0, -1, &position);
    Insert(position, value);
}

void XQIntArray::AddSorted(const XQIntArray& other)
{
    const int n = other.m_iNumItems;
    if (n == 0) {
        return;
    }
    if (n <= kSmallSetSize || !IsSorted()) {
        // The values are read from a copy because other may be this array, whose items shift with
        // each insertion.
        const XQIntArray copy(other);
        for (int k = 0; k < n; ++k) {
            AddSorted(copy.m_pData[k]);
        }
        return;
    }
    // Merge of two ascending lists into one new buffer.
    std::vector<int> add = sortedCopy(other.m_pData, n);
    const int total = m_iNumItems + n;
    int* merged = new int[total + GetGrowBy()];
    std::merge(m_pData, m_pData + m_iNumItems, add.begin(), add.end(), merged);
    // The growth step is saved and put back, so the array keeps it whatever SetDataPtr does to it.
    // The item count is likewise set after that call.
    const int growBy = m_iGrowBy;
    const int capacity = total + GetGrowBy();
    SetDataPtr(merged, capacity);
    m_iNumItems = total;
    m_iGrowBy = growBy;
}

void XQIntArray::AddSortedUnique(int value, bool* added)
{
    AddSortedUniqueGrow(value, added, nullptr);
}

// Writes position only when the value is inserted; for a value already present the caller's
// variable keeps its old content.
void XQIntArray::AddSortedUniqueGrow(int value, bool* added, int* position)
{
    int p = 0;
    const bool isNew = BinSearch(value, 0, -1, &p) < 0;
    if (isNew) {
        Insert(p, value);
        if (position) {
            *position = p;
        }
    }
    if (added) {
        *added = isNew;
    }
}

void XQIntArray::AddSortedUnique(const XQIntArray& other, bool* added)
{
    if (added) {
        *added = false;
    }
    const int n = other.m_iNumItems;
    if (n == 0 || &other == this) {
        return;
    }
    if (n <= kSmallSetSize || !IsSorted()) {
        for (int k = 0; k < n; ++k) {
            bool one = false;
            AddSortedUniqueGrow(other.m_pData[k], &one, nullptr);
            if (one && added) {
                *added = true;
            }
        }
        return;
    }
    std::vector<int> add = sortedCopy(other.m_pData, n);
    // std::unique drops adjacent repeats only, which is enough after sorting. Walking the result
    // in order keeps fresh ascending, as the merge below requires.
    add.erase(std::unique(add.begin(), add.end()), add.end());
    std::vector<int> fresh;
    for (int v : add) {
        if (!std::binary_search(m_pData, m_pData + m_iNumItems, v)) {
            fresh.push_back(v);
        }
    }
    if (fresh.empty()) {
        return;
    }
    const int total = m_iNumItems + static_cast<int>(fresh.size());
    const int capacity = total + GetGrowBy();
    int* merged = new int[capacity];
    std::merge(m_pData, m_pData + m_iNumItems, fresh.begin(), fresh.end(), merged);
    const int growBy = m_iGrowBy;
    SetDataPtr(merged, capacity);
    m_iNumItems = total;
    m_iGrowBy = growBy;
    if (added) {
        *added = true;
    }
}

void XQIntArray::GetUniqueItems(XQIntArray* out) const
{
    // An out that is this array is refused because Alloc prepares out before the items are read.
    if (!out || out == this) {
        return;
    }
    out->Alloc(m_iNumItems, -1, false);
    if (m_iNumItems > 0) {
        const int n = XQFindUnique(m_pData, m_iNumItems, out->m_pData);
        out->m_iNumItems = n < 0 ? 0 : n;
    }
    out->Realloc(-1, -1, false);
}

bool XQIntArray::DeleteByValue(int value)
{
    int kept = 0;
    // The write position never passes the read position, so the items can be compacted in place.
    // Their order and the capacity stay as they are.
    for (int k = 0; k < m_iNumItems; ++k) {
        if (m_pData[k] != value) {
            m_pData[kept++] = m_pData[k];
        }
    }
    const bool removed = kept != m_iNumItems;
    m_iNumItems = kept;
    return removed;
}

bool XQIntArray::DeleteByValue(const XQIntArray& values)
{
    if (values.m_iNumItems == 0 || m_iNumItems == 0) {
        return false;
    }
    // The sorted copy makes each test a binary search, and it also holds the values apart from the
    // items being overwritten should both arrays be the same.
    const std::vector<int> sorted = sortedCopy(values.m_pData, values.m_iNumItems);
    int kept = 0;
    for (int k = 0; k < m_iNumItems; ++k) {
        if (!sortedContains(sorted, m_pData[k])) {
            m_pData[kept++] = m_pData[k];
        }
    }
    const bool removed = kept != m_iNumItems;
    m_iNumItems = kept;
    return removed;
}

// Keeps the items that also occur in other, with their order and repeats: 5, 2, 5, 9 with 9, 5
// leaves 5, 5, 9. An empty other frees the storage, while otherwise the capacity is kept.
void XQIntArray::Intersect(const XQIntArray& other)
{
    if (other.m_iNumItems == 0) {
        Free();
        return;
    }
    if (&other == this) {
        return;
    }
    std::vector<int> sorted;
    const int* lookup = other.m_pData;
    if (!other.IsSorted()) {
        sorted = sortedCopy(other.m_pData, other.m_iNumItems);
        lookup = sorted.data();
    }
    int kept = 0;
    for (int k = 0; k < m_iNumItems; ++k) {
        if (std::binary_search(lookup, lookup + other.m_iNumItems, m_pData[k])) {
            m_pData[kept++] = m_pData[k];
        }
    }
    m_iNumItems = kept;
}

// Sorts first if needed, so the original order is lost. Passing true for unsorted items removes
// only adjacent repeats: 1, 2, 1 stays as it is.
void XQIntArray::RemoveDuplicates(bool alreadyAscending)
{
    if (m_iNumItems == 0) {
        return;
    }
    if (!alreadyAscending && m_iNumItems >= 2 && !IsSorted()) {
        XQIntQSort(m_pData, m_iNumItems);
    }
    const int formerCount = m_iNumItems;
    int kept = 1;
    for (int k = 1; k < m_iNumItems; ++k) {
        if (m_pData[k] != m_pData[k - 1]) {
            m_pData[kept++] = m_pData[k];
        }
    }
    if (kept != formerCount) {
        m_iNumItems = kept;
        Realloc(formerCount, -1, false);
    }
}

// Renumbers the items to 0, 1, 2 and so on without gaps, in the order of their values: 7, 2, 7, 4
// becomes 2, 0, 2, 1 with a largest new index of 2. The map has an entry for each old index up to
// maxIndex, -1 where it is unused. When false is returned, the items and both outputs are
// untouched.
bool XQIntArray::CompactIndices(int maxIndex, XQIntArray* oldToNew, int* maxNewIndex)
{
    if (m_iNumItems == 0) {
        return false;
    }
    int minItem = m_pData[0];
    int maxItem = m_pData[0];
    for (int k = 1; k < m_iNumItems; ++k) {
        minItem = std::min(minItem, m_pData[k]);
        maxItem = std::max(maxItem, m_pData[k]);
    }
    // Without a given limit the map reaches just to the largest item. INT_MAX is refused below
    // because the map size maxIndex + 1 would overflow.
    if (maxIndex == -1) {
        maxIndex = maxItem;
    }
    // Every item must be an index in 0..maxIndex; anything else would write outside the map.
    if (minItem < 0 || maxItem > maxIndex || maxIndex == INT_MAX) {
        return false;
    }
    XQIntArray localMap;
    XQIntArray* map = oldToNew ? oldToNew : &localMap;
    map->Alloc(maxIndex + 1, -1, true);
    int* m = map->GetData();
    std::fill(m, m + maxIndex + 1, -1);
    // A 0 marks an old index as used. The first new index is 0 as well, but the numbering pass
    // visits each entry once, so the two are not confused.
    for (int k = 0; k < m_iNumItems; ++k) {
        m[m_pData[k]] = 0;
    }
    int next = 0;
    for (int v = 0; v <= maxIndex; ++v) {
        if (m[v] == 0) {
            m[v] = next++;
        }
    }
    if (maxNewIndex) {
        *maxNewIndex = next - 1;
    }
    for (int k = 0; k < m_iNumItems; ++k) {
        m_pData[k] = m[m_pData[k]];
    }
    return true;
}

// Writes start, start + 1 and so on into the first n items, growing the array if needed. A longer
// array keeps its count and the items after them.
void XQIntArray::AssignConsecutive(int n, int start)
{
    ZRF_ASSERT_RETURN(n >= 0);
    if (m_iNumAllocated < n) {
        Realloc(n, m_iGrowBy, false);
    }
    for (int k = 0; k < n; ++k) {
        m_pData[k] = wrapAdd(start, k);
    }
    if (m_iNumItems < n) {
        m_iNumItems = n;
    }
}

void XQIntArray::SetRange(int start, int n, int value)
{
    if (n < 0) {
        n = m_iNumItems - start;
    }
    ZRF_ASSERT_RETURN(start >= 0 && n >= 0 && start + n <= m_iNumItems);
    std::fill(m_pData + start, m_pData + start + n, value);
}

void XQIntArray::GetRange(XQIntArray* out, int start, int n) const
{
    if (n < 0) {
        n = m_iNumItems - start;
    }
    ZRF_ASSERT_RETURN(out && out != this && start >= 0 && n >= 0 && start + n <= m_iNumItems);
    out->Alloc(n, -1, true);
    XQDetail::copyItems(out->m_pData, m_pData + start, n);
}

// Later arguments equal to INT_MAX are left out and the rest close up: 4, INT_MAX, 6 followed by
// INT_MAX values gives 4, 6. The first argument is stored whatever its value. The caller owns the
// new array.
XQIntArray* XQIntArray::Make(int a, int b, int c, int d, int e, int f, int g, int h)
{
    XQIntArray* array = new XQIntArray;
    array->Alloc(1, 9, false);
    array->m_pData[0] = a;
    array->m_iNumItems = 1;
    for (int v : {b, c, d, e, f, g, h}) {
        if (v != INT_MAX) {
            array->SetAtGrow(array->m_iNumItems, v);
        }
    }
    return array;
}

void XQIntArray::Swap(int i, int j)
{
    ZRF_ASSERT_RETURN(i >= 0 && j >= 0 && i < m_iNumItems && j < m_iNumItems);
    std::swap(m_pData[i], m_pData[j]);
}

// Reverses the items from first to last inclusive: 1, 2, 3, 4, 5 with first 1 and last 3 becomes
// 1, 4, 3, 2, 5. A negative last means the last item.
void XQIntArray::SwapArrayRange(int first, int last)
{
    if (last < 0) {
        last = m_iNumItems - 1;
    }
    ZRF_ASSERT_RETURN(first >= 0 && last < m_iNumItems);
    if (first < last) {
        std::reverse(m_pData + first, m_pData + last + 1);
    }
}

// Limits the range to the items present: with 10 items, start 7 and n 5 become n 3, and a negative
// n also means up to the end. False means there is nothing to visit, including a start just past
// the last item.
bool XQIntArray::ResolveRange(int* start, int* n) const
{
    if (*start < 0 || *start > m_iNumItems) {
        return false;
    }
    if (*n < 0 || *start + *n > m_iNumItems) {
        *n = m_iNumItems - *start;
    }
    return *n > 0 && m_pData;
}

// Returns false and leaves min and max unwritten if the range is empty or holds only skipped
// items.
bool XQIntArray::FindMinMax(int* min, int* max, int start, int n, bool skipUndefined) const
{
    if (!ResolveRange(&start, &n)) {
        return false;
    }
    // Seeded with the first item that counts, so any defined value can be an extreme.
    bool found = false;
    int mn = 0;
    int mx = 0;
    for (int k = start; k < start + n; ++k) {
        const int v = m_pData[k];
        if (skipUndefined && v == INT_MAX) {
            continue;
        }
        if (!found) {
            mn = mx = v;
            found = true;
            continue;
        }
        mn = std::min(mn, v);
        mx = std::max(mx, v);
    }
    if (!found) {
        return false;
    }
    if (min) {
        *min = mn;
    }
    if (max) {
        *max = mx;
    }
    return true;
}

int XQIntArray::Sum(int start, int n, bool undefinedAware) const
{
    if (!ResolveRange(&start, &n)) {
        return 0;
    }
    int sum = 0;
    for (int k = start; k < start + n; ++k) {
        // One undefined item makes the whole sum undefined, so the rest need not be read. An empty
        // range gives 0 instead.
        if (undefinedAware && m_pData[k] == INT_MAX) {
            return INT_MAX;
        }
        sum = wrapAdd(sum, m_pData[k]);
    }
    return sum;
}

float XQIntArray::ComputeAverage(int start, int n) const
{
    // Resolved here as well as in Sum, because the divisor must be the limited n: with 10 items,
    // start 7 and n 5 the sum is divided by 3. It also excludes a division by zero.
    if (!ResolveRange(&start, &n)) {
        return 0.0f;
    }
    return static_cast<float>(Sum(start, n, false)) / static_cast<float>(n);
}

void XQIntArray::Offset(int value, bool skipUndefined)
{
    if (value == 0) {
        return;
    }
    for (int k = 0; k < m_iNumItems; ++k) {
        // Leaves undefined items at INT_MAX; adding to them would turn them into ordinary numbers.
        if (skipUndefined && m_pData[k] == INT_MAX) {
            continue;
        }
        m_pData[k] = wrapAdd(m_pData[k], value);
    }
}
