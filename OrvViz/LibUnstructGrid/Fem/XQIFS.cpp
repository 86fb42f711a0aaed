/*
 * Keeps a set of polygons as one flat list of corner node indices, m_connects, with optional
 * parallel arrays for each polygon's start, corner count, source index and source sub-index.
 * Without a start array the layout is implied by m_polygonType, whose single-type values double as
 * the corner count. Adding a polygon first appends its corners and then one entry to each parallel
 * array that exists, so all of them stay in step. The plain adds fail when capacity runs out,
 * while the growing ones reserve room first. Whole-set operations compact or rebuild the arrays,
 * and a free function at the end turns a finite element into polygons.
 */
#include "LibUnstructGrid/Fem/XQIFS.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQHash.h"
#include "LibUnstructGrid/Base/XQUbyteArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Fem/XQFEMElement.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Fem/XQPolygon.h"

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace
{
// Sub-indices are stored as bytes, so this value is taken out of their range to mean that a
// polygon has none.
constexpr unsigned char NO_SUB_INDEX = 255;
// Corner counts are stored as bytes in m_numVertices, which limits a polygon to this many corners.
constexpr int MAX_POLYGON_CORNERS = 255;

// The accepted values run from 1 to 4 corners without a gap, which is why the code may multiply by
// the type and cast a corner count to it.
bool IsSingleType(int type)
{
    return type >= XQ_POLYGON_POINTS && type <= XQ_POLYGON_QUADS;
}

// Writes a cleaned copy of a polygon's corners to out and returns its corner count: 0 for fewer than 2
// corners or when all corners are equal; with removeRepeats each run of equal consecutive corners (the
// last and the first count as consecutive) becomes one corner. out may overlap corners when it does
// not lie behind it (in-place cleaning of a face set).
int CleanPolygon(int const* corners, int count, bool removeRepeats, int* out)
{
    // A one-corner polygon counts as collapsed too, so cleaning a set of points drops them.
    if (count < 2)
        return 0;
    bool allEqual = true;
    for (int k = 1; k < count && allEqual; ++k)
        allEqual = corners[k] == corners[0];
    if (allEqual)
        return 0;
    if (!removeRepeats)
    {
        // The two ranges may overlap when a face set is cleaned in place, so this has to be
        // memmove and not memcpy.
        if (out != corners)
            std::memmove(out, corners, sizeof(int) * count);
        return count;
    }
    int n = 0;
    for (int k = 0; k < count; ++k)
    {
        int const c = corners[k]; // read before the write below can reach it
        // Compares with the last corner written, not the last one read. As n never exceeds k, the
        // write cannot run ahead of the read. With 5 5 7 7 5 this leaves 5 7 5.
        if (n == 0 || out[n - 1] != c)
            out[n++] = c;
    }
    // One step is enough, because neighbours already differ: 5 7 5 becomes 5 7. Since polygons
    // with all corners equal were sent away above, at least two corners remain.
    if (n > 1 && out[n - 1] == out[0])
        --n;
    return n;
}

// Capacity left in a typed array.
template <class ARRAY>
int Room(ARRAY const* array)
{
    return array->GetNumAllocated() - array->GetNumItems();
}

// Makes room for extra more items, growing by the array's step.
template <class ARRAY>
void Reserve(ARRAY* array, int extra)
{
    // A null array is accepted, so callers can pass the optional arrays without testing them.
    if (!array || Room(array) >= extra)
        return;
    // The extra step beyond what is needed keeps a run of single adds from reallocating each time.
    array->Realloc(array->GetNumItems() + extra + array->GetGrowBy(), array->GetStoredGrowBy(), false);
}
} // namespace

XQIFS::XQIFS() = default;

// The base is default-constructed, so none of its state is taken from other. Copy deletes the
// optional arrays before filling them, so their pointers must already be null when it runs here.
XQIFS::XQIFS(XQIFS const& other) : XQRefCountClass()
{
    Copy(other);
}

XQIFS::~XQIFS()
{
    DeleteOptionalArrays();
}

// The pointers are reset because a null pointer means "this array does not exist" throughout the
// class, and Copy and Free go on using the object afterwards.
void XQIFS::DeleteOptionalArrays()
{
    delete m_polygonStart;
    delete m_numVertices;
    delete m_sourceIndices;
    delete m_sourceSubIndices;
    delete m_sourceFlags;
    m_polygonStart = nullptr;
    m_numVertices = nullptr;
    m_sourceIndices = nullptr;
    m_sourceSubIndices = nullptr;
    m_sourceFlags = nullptr;
}

bool XQIFS::Copy(XQIFS const& other)
{
    // Without this test the arrays would be deleted below before they are read.
    if (&other == this)
        return true;
    DeleteOptionalArrays();
    m_connects = other.m_connects;
    // Counts are taken over only together with starts, and sub-indices only together with source
    // indices; a lone dependent array in other is not copied.
    if (other.m_polygonStart)
    {
        m_polygonStart = new XQIntArray(*other.m_polygonStart);
        if (other.m_numVertices)
            m_numVertices = new XQUbyteArray(*other.m_numVertices);
    }
    if (other.m_sourceIndices)
    {
        m_sourceIndices = new XQIntArray(*other.m_sourceIndices);
        if (other.m_sourceSubIndices)
            m_sourceSubIndices = new XQUbyteArray(*other.m_sourceSubIndices);
    }
    if (other.m_sourceFlags)
        m_sourceFlags = new XQUbyteArray(*other.m_sourceFlags);
    m_polygonType = other.m_polygonType;
    m_numPolygons = other.m_numPolygons;
    return true;
}

// Sets up capacity before polygons are added. m_polygonType is not touched: with singleType no
// start array exists, so the caller must set a matching type before polygons are read by index.
bool XQIFS::Allocate(int numPolygons, int numConnects, bool withSourceIndices, int numSourceFlags, bool withSubIndices,
                     bool singleType, bool setPolygonCount)
{
    // Unless the caller asks for the full count at once, counting starts at 0 and
    // AppendPolygonEntries raises it with each polygon.
    m_numPolygons = setPolygonCount ? numPolygons : 0;
    if (singleType)
    {
        delete m_polygonStart;
        delete m_numVertices;
        m_polygonStart = nullptr;
        m_numVertices = nullptr;
    }
    else
    {
        if (!m_polygonStart)
            m_polygonStart = new XQIntArray;
        if (!m_numVertices)
            m_numVertices = new XQUbyteArray;
        m_polygonStart->Alloc(numPolygons, -1, false);
        m_numVertices->Alloc(numPolygons, -1, false);
    }
    if (withSourceIndices)
    {
        if (!m_sourceIndices)
            m_sourceIndices = new XQIntArray;
        m_sourceIndices->Alloc(numPolygons, -1, false);
    }
    else
    {
        delete m_sourceIndices;
        m_sourceIndices = nullptr;
    }
    // Sub-indices only exist together with source indices, and always in step with them.
    delete m_sourceSubIndices;
    m_sourceSubIndices = nullptr;
    if (withSourceIndices && withSubIndices)
    {
        m_sourceSubIndices = new XQUbyteArray;
        m_sourceSubIndices->Alloc(numPolygons, -1, false);
    }
    m_connects.Alloc(numConnects, -1, false);
    // With a count of 0 an existing flag array is left as it is; it is neither cleared nor
    // deleted.
    if (numSourceFlags > 0)
    {
        if (!m_sourceFlags)
            m_sourceFlags = new XQUbyteArray;
        m_sourceFlags->Alloc(numSourceFlags, -1, true);
        std::memset(m_sourceFlags->GetData(), 0, static_cast<size_t>(numSourceFlags));
    }
    return true;
}

// m_polygonType keeps its value, so a set that is refilled afterwards starts out with the old
// type.
void XQIFS::Free()
{
    m_connects.Free();
    DeleteOptionalArrays();
    m_numPolygons = 0;
}

// Replaces the corners only. Polygon count, starts and counts stay as they are, so the caller must
// keep them matching the new list.
void XQIFS::SetConnects(XQIntArray const& connects)
{
    if (&connects != &m_connects)
        m_connects = connects;
}

// The pointer leads into the shared corner list and is valid for GetNumPolygonVertices(i) entries.
// Anything that reallocates that list, such as a growing add, makes it stale.
int const* XQIFS::GetConnects(int i) const
{
    return m_connects.GetData() + GetPolygonStart(i);
}

int XQIFS::GetPolygonStart(int i) const
{
    if (m_polygonStart)
        return (*m_polygonStart)[i];
    // With a single type each polygon has the same size, so in a set of triangles polygon 5 starts
    // at 5 * 3 = 15.
    if (IsSingleType(m_polygonType))
        return i * m_polygonType;
    ZRF_FAIL_MSG("Unhandled polygon type");
    return 0;
}

// Takes the count from the best record there is: the count array, then the distance to the next
// start, then the type. With starts 0, 3, 7 and 12 corners in total the distances give 3, 4 and 5.
// This relies on starts that ascend and leave no gaps.
int XQIFS::GetNumPolygonVertices(int i) const
{
    if (m_polygonStart)
    {
        // A count array that is shorter than the polygon list is passed over here, and the starts
        // decide instead.
        if (m_numVertices && i < m_numVertices->GetNumItems())
            return (*m_numVertices)[i];
        // The last polygon has no next start, so it ends where the corner list ends. Changing the
        // length of m_connects therefore changes the last polygon's count when there is no count
        // array.
        int const end = i + 1 < m_numPolygons ? (*m_polygonStart)[i + 1] : m_connects.GetNumItems();
        return end - (*m_polygonStart)[i];
    }
    if (IsSingleType(m_polygonType))
        return m_polygonType;
    ZRF_FAIL_MSG("Unhandled polygon type");
    return 0;
}

// Takes ownership of starts and deletes the old array, unless the same pointer is passed again.
// The polygon count follows the array's length, and null sets it to 0.
void XQIFS::SetPolygonStart(XQIntArray* starts)
{
    if (starts != m_polygonStart)
    {
        delete m_polygonStart;
        m_polygonStart = starts;
    }
    // A count array of the old starts would no longer match.
    delete m_numVertices;
    m_numVertices = nullptr;
    m_numPolygons = starts ? starts->GetNumItems() : 0;
}

// Writes the starts as a running sum of corner counts, taken from the count array or, failing
// that, from the single type. Counts 3, 4, 3 give starts 0, 3, 7.
bool XQIFS::ComputePolygonStart()
{
    int const n = m_numPolygons;
    // The count array is used only if it covers each polygon; a shorter one would be read past its
    // end below.
    bool const haveCounts = m_numVertices && m_numVertices->GetNumItems() >= n;
    if (!haveCounts && m_polygonStart)
        return true; // the starts are the only record of the layout
    if (!haveCounts && !IsSingleType(m_polygonType) && n > 0)
    {
        ZRF_FAIL_MSG("Unhandled polygon type");
        return false;
    }
    if (!m_polygonStart)
        m_polygonStart = new XQIntArray;
    if (n == 0)
    {
        m_polygonStart->Free();
        return true;
    }
    m_polygonStart->Realloc(n, -1, true);
    int* starts = m_polygonStart->GetData();
    int start = 0;
    for (int i = 0; i < n; ++i)
    {
        starts[i] = start;
        start += haveCounts ? static_cast<int>((*m_numVertices)[i]) : static_cast<int>(m_polygonType);
    }
    return true;
}

// Derives the counts from the distances between starts, so it needs a start array as soon as there
// are polygons. Each count is narrowed to a byte and is right only up to 255 corners.
bool XQIFS::ComputeNumPolygonVertices()
{
    if (m_numPolygons == 0)
        return true;
    if (!m_polygonStart)
        return false;
    // Filled completely before the old array is deleted, so m_numVertices is swapped in one go.
    auto counts = std::make_unique<XQUbyteArray>();
    counts->Alloc(m_numPolygons, -1, true);
    int const* starts = m_polygonStart->GetData();
    for (int i = 0; i < m_numPolygons; ++i)
    {
        int const end = i + 1 < m_numPolygons ? starts[i + 1] : m_connects.GetNumItems();
        (*counts)[i] = static_cast<unsigned char>(end - starts[i]);
    }
    delete m_numVertices;
    m_numVertices = counts.release();
    return true;
}

// Looks for one common corner count. Starts 0, 3, 6 with 9 corners give 3 for each polygon and so
// a single type; a common count of 5 stays mixed. Call it only with a start array present: the
// type is overwritten first, and without starts it is the sole record of the layout.
bool XQIFS::ComputePolygonType()
{
    m_polygonType = XQ_POLYGON_MIXED;
    if (m_numPolygons == 0)
        return true;
    if (!m_polygonStart)
        return false;
    int const* starts = m_polygonStart->GetData();
    int const last = m_numPolygons - 1;
    // The last polygon serves as the yardstick, because its size needs the total corner count,
    // while the loop can compare the others by neighbouring starts.
    int const d = m_connects.GetNumItems() - starts[last];
    for (int i = 0; i < last; ++i)
    {
        if (starts[i + 1] - starts[i] != d)
            return true;
    }
    if (IsSingleType(d))
        m_polygonType = static_cast<XQPolygonType>(d);
    return true;
}

bool XQIFS::Prepare()
{
    // A type that is already set, mixed included, is kept, so repeated calls do not scan the
    // starts again.
    if (m_polygonType != XQ_POLYGON_UNDEFINED)
        return true;
    ComputePolygonType();
    return true;
}

int XQIFS::GetSourceIndex(int i) const
{
    return m_sourceIndices ? (*m_sourceIndices)[i] : -1;
}

// Takes ownership of the array and deletes the previous one, unless both are the same.
void XQIFS::SetSourceIndices(XQIntArray* sourceIndices)
{
    if (sourceIndices != m_sourceIndices)
    {
        delete m_sourceIndices;
        m_sourceIndices = sourceIndices;
    }
    // Sub-indices are matched to source indices by position, so they are dropped when the source
    // indices go away or have another length.
    if (!m_sourceIndices ||
        (m_sourceSubIndices && m_sourceSubIndices->GetNumItems() != m_sourceIndices->GetNumItems()))
    {
        delete m_sourceSubIndices;
        m_sourceSubIndices = nullptr;
    }
}

unsigned char const* XQIFS::GetSourceSubIndices() const
{
    return m_sourceSubIndices ? m_sourceSubIndices->GetData() : nullptr;
}

// Returns an int so that -1, for no array at all, stays distinct from each stored byte, including
// 255 for a polygon without a sub-index.
int XQIFS::GetSourceSubIndex(int i) const
{
    return m_sourceSubIndices ? (*m_sourceSubIndices)[i] : -1;
}

// Takes ownership. The length is not compared with the source indices here, so the caller must
// pass one entry per polygon.
void XQIFS::SetSourceSubIndices(XQUbyteArray* subIndices)
{
    if (subIndices != m_sourceSubIndices)
    {
        delete m_sourceSubIndices;
        m_sourceSubIndices = subIndices;
    }
}

int XQIFS::GetNumSourceFlags() const
{
    return m_sourceFlags ? m_sourceFlags->GetNumItems() : 0;
}

unsigned char const* XQIFS::GetSourceFlags() const
{
    return m_sourceFlags ? m_sourceFlags->GetData() : nullptr;
}

unsigned char* XQIFS::GetSourceFlags()
{
    return m_sourceFlags ? m_sourceFlags->GetData() : nullptr;
}

void XQIFS::SetSourceFlags(unsigned char* flags, int count)
{
    if (!m_sourceFlags)
        m_sourceFlags = new XQUbyteArray;
    m_sourceFlags->SetDataPtr(flags, count);
}

// Builds a histogram in which entry c is the number of polygons with c corners. The first pass
// finds the largest count to size the array. Two triangles and a quad give 0, 0, 0, 2, 1; an empty
// set gives a single 0.
void XQIFS::GetPolygonCounts(XQIntArray* counts) const
{
    int maxCount = 0;
    for (int i = 0; i < m_numPolygons; ++i)
    {
        int const c = GetNumPolygonVertices(i);
        maxCount = c > maxCount ? c : maxCount;
    }
    counts->Alloc(maxCount + 1, -1, true);
    counts->SetAllItems(0);
    for (int i = 0; i < m_numPolygons; ++i)
        ++(*counts)[GetNumPolygonVertices(i)];
}

// Covers only nodes that polygons refer to, not each node in nodes. For a set without corners the
// box stays in its reset state but is still marked as up to date.
bool XQIFS::ComputeBoundingBox(XQNodes const* nodes, XQBox* box) const
{
    box->Reset();
    if (m_connects.GetNumItems() > 0)
        box->Add(nodes->GetNodePtr(), m_connects.GetData(), m_connects.GetNumItems());
    box->SetStale(false);
    return true;
}

// The box is not reset first, so the polygon is added to whatever the box already covers.
bool XQIFS::GetBoundingBox(int i, XQNodes const* nodes, XQBox* box) const
{
    return box->Add(nodes->GetNodePtr(), GetConnects(i), GetNumPolygonVertices(i));
}

// ---- Adding polygons ---------------------------------------------------------------------------------

bool XQIFS::HasRoom(int count) const
{
    // All arrays are checked before any of them is written, so a refused polygon leaves no array
    // one entry longer than the others.
    if (Room(&m_connects) < count)
        return false;
    if (m_polygonStart && Room(m_polygonStart) < 1)
        return false;
    if (m_numVertices && Room(m_numVertices) < 1)
        return false;
    if (m_sourceIndices && Room(m_sourceIndices) < 1)
        return false;
    if (m_sourceSubIndices && Room(m_sourceSubIndices) < 1)
        return false;
    return true;
}

// Completes an add whose corners are already in m_connects; start must be the length of that list
// before they went in. Arrays that do not exist are skipped, so their values are dropped.
void XQIFS::AppendPolygonEntries(int start, int count, int sourceIndex, unsigned char subIndex)
{
    if (m_polygonStart)
        m_polygonStart->Add(start);
    if (m_numVertices)
        m_numVertices->Add(static_cast<unsigned char>(count));
    if (m_sourceIndices)
        m_sourceIndices->Add(sourceIndex);
    if (m_sourceSubIndices)
        m_sourceSubIndices->Add(subIndex);
    ++m_numPolygons;
}

// Turns an implied layout into a stored one, which is needed before polygons of different sizes
// can share the set. If neither starts nor a single type describe the existing polygons, nothing
// is created, so callers that depend on the arrays must test for them.
void XQIFS::EnsureStartArrays()
{
    if (m_polygonStart && m_numVertices)
        return;
    if (!m_polygonStart && !ComputePolygonStart())
        return;
    ComputeNumPolygonVertices();
    // For an empty set no counts are computed, yet the array must exist so that the polygons added
    // next record theirs.
    if (!m_numVertices)
        m_numVertices = new XQUbyteArray;
}

// Never grows the arrays; false means there was no room and the set is unchanged. Without a start
// array count must equal m_polygonType, as nothing else records it.
bool XQIFS::AddPolygon(int const* corners, unsigned char count, int sourceIndex)
{
    if (!HasRoom(count))
        return false;
    int const start = m_connects.GetNumItems();
    m_connects.Add(corners, count);
    AppendPolygonEntries(start, count, sourceIndex, NO_SUB_INDEX);
    return true;
}

// Looks up the corners through the element's local numbering: element nodes 10, 11, 12, 13 with
// local nodes 0, 2, 1 give the polygon 10, 12, 11. Like AddPolygon it does not grow the arrays.
bool XQIFS::AddElementPolygon(int const* elementNodes, unsigned char const* localNodes, unsigned char count,
                              int sourceIndex, unsigned char subIndex)
{
    if (!HasRoom(count))
        return false;
    int const start = m_connects.GetNumItems();
    for (int k = 0; k < count; ++k)
        m_connects.Add(elementNodes[localNodes[k]]);
    AppendPolygonEntries(start, count, sourceIndex, subIndex);
    return true;
}

// False can mean that the polygon collapsed or that the arrays are full; the result does not tell
// which.
bool XQIFS::AddPolygonFilterCollapsed(bool removeRepeats, bool allowLines, int const* corners, unsigned char count,
                                      int sourceIndex)
{
    // Large enough for any input, since count is a byte.
    int cleaned[MAX_POLYGON_CORNERS];
    int const n = CleanPolygon(corners, count, removeRepeats, cleaned);
    // A line passed in as two corners is accepted, but a larger polygon that shrank to a line
    // needs allowLines. With removeRepeats, 4 4 9 shrinks to 4 9 and is refused without it.
    if (n < 2 || (count > 2 && n == 2 && !allowLines))
        return false;
    return AddPolygon(cleaned, static_cast<unsigned char>(n), sourceIndex);
}

bool XQIFS::AddGrowPolygon(int const* corners, unsigned char count, int sourceIndex)
{
    // Must come before the type changes below, because the starts of the existing polygons are
    // computed from the old single type. As long as sizes match the type, a filled set without
    // starts stays without them.
    if (!m_polygonStart && (m_numPolygons == 0 || count != m_polygonType))
        EnsureStartArrays();
    if (m_numPolygons > 0 && IsSingleType(m_polygonType) && count != m_polygonType)
        m_polygonType = XQ_POLYGON_MIXED;
    Reserve(&m_connects, count);
    Reserve(m_polygonStart, 1);
    Reserve(m_numVertices, 1);
    Reserve(m_sourceIndices, 1);
    Reserve(m_sourceSubIndices, 1);
    return AddPolygon(corners, count, sourceIndex);
}

// Adds with growth and checks the corner count before anything is changed. The source index array
// is created only when the first polygon with a known source arrives.
bool XQIFS::AddPolygon(XQPolygon const& polygon)
{
    XQIntArray const* indices = polygon.GetNodeIndices();
    if (!indices)
        return false;
    int const count = indices->GetNumItems();
    if (count > MAX_POLYGON_CORNERS)
        return false;
    EnsureStartArrays();
    if (!m_sourceIndices && polygon.GetSourceIndex() >= 0)
    {
        // Earlier polygons have no known source.
        m_sourceIndices = new XQIntArray;
        m_sourceIndices->Alloc(m_numPolygons, -1, true);
        m_sourceIndices->SetAllItems(-1);
    }
    // Done after EnsureStartArrays, which may still need the old type to lay out the earlier
    // polygons.
    if (count != m_polygonType)
        m_polygonType = XQ_POLYGON_MIXED;
    Reserve(&m_connects, count);
    Reserve(m_polygonStart, 1);
    Reserve(m_numVertices, 1);
    Reserve(m_sourceIndices, 1);
    Reserve(m_sourceSubIndices, 1);
    return AddPolygon(indices->GetData(), static_cast<unsigned char>(count), polygon.GetSourceIndex());
}

// Stops at the first polygon that fails; those added before it remain in the set.
bool XQIFS::AddPolygons(XQPolygon const* polygons, int n)
{
    for (int k = 0; k < n; ++k)
    {
        if (!AddPolygon(polygons[k]))
            return false;
    }
    return true;
}

void XQIFS::GetPolygon(int i, XQPolygon* polygon) const
{
    int const count = GetNumPolygonVertices(i);
    // A count derived from starts can exceed a byte, so it is cut to 255 corners instead of
    // wrapping round.
    polygon->Set(GetConnects(i), static_cast<unsigned char>(count > MAX_POLYGON_CORNERS ? MAX_POLYGON_CORNERS : count));
    polygon->SetSourceIndex(GetSourceIndex(i));
}

// Replaces one polygon in place. With an unchanged corner count only the corners are overwritten,
// and an implied layout stays implied. Otherwise the corners behind it move and later starts are
// shifted. The sub-index of the polygon is kept.
bool XQIFS::SetPolygon(int i, XQPolygon const& polygon)
{
    XQIntArray const* indices = polygon.GetNodeIndices();
    if (!indices || indices->GetNumItems() > MAX_POLYGON_CORNERS)
        return false;
    int const newCount = indices->GetNumItems();
    int const oldCount = GetNumPolygonVertices(i);
    if (newCount != oldCount)
    {
        EnsureStartArrays();
        if (!m_polygonStart || !m_numVertices)
            return false;
        int const start = GetPolygonStart(i);
        int const diff = newCount - oldCount;
        int const total = m_connects.GetNumItems();
        // Corners behind the polygon. With starts 0, 3, 6 and 9 corners, giving polygon 1 four
        // corners moves 9 - 3 - 3 = 3 corners from position 6 to 7, and the starts become 0, 3, 7.
        int const tail = total - start - oldCount;
        if (diff > 0)
            Reserve(&m_connects, diff);
        // Fetched after Reserve, which may have moved the list to a new block.
        int* data = m_connects.GetData();
        std::memmove(data + start + newCount, data + start + oldCount, sizeof(int) * tail);
        m_connects.SetNumItems(total + diff);
        int* starts = m_polygonStart->GetData();
        for (int j = i + 1; j < m_numPolygons; ++j)
            starts[j] += diff;
        (*m_numVertices)[i] = static_cast<unsigned char>(newCount);
    }
    std::memcpy(m_connects.GetData() + GetPolygonStart(i), indices->GetData(), sizeof(int) * newCount);
    if (m_sourceIndices)
        (*m_sourceIndices)[i] = polygon.GetSourceIndex();
    if (newCount != m_polygonType)
        m_polygonType = XQ_POLYGON_MIXED;
    return true;
}

bool XQIFS::DeletePolygon(int i)
{
    return DeletePolygons(i, 1);
}

// Removes the same range from each parallel array. The type is left alone, so a mixed set stays
// mixed even if the remaining polygons have equal sizes.
bool XQIFS::DeletePolygons(int first, int n)
{
    ZRF_ASSERT_RETURN_VALUE(first >= 0 && n >= 0 && first + n <= m_numPolygons, false);
    if (n == 0)
        return true;
    // Both ends are read before anything is deleted, since they come from the starts or the corner
    // total that change below.
    int const start = GetPolygonStart(first);
    int const end = first + n < m_numPolygons ? GetPolygonStart(first + n) : m_connects.GetNumItems();
    int const removed = end - start;
    if (removed > 0)
        m_connects.Delete(start, removed);
    if (m_polygonStart)
    {
        m_polygonStart->Delete(first, n);
        int* starts = m_polygonStart->GetData();
        // The later polygons have moved down to first, so the correction begins there. Deleting
        // polygon 1 from starts 0, 3, 7 with 10 corners removes 4 corners; 0, 7 then becomes 0, 3.
        for (int j = first; j < m_polygonStart->GetNumItems(); ++j)
            starts[j] -= removed;
    }
    if (m_numVertices)
        m_numVertices->Delete(first, n);
    if (m_sourceIndices)
        m_sourceIndices->Delete(first, n);
    if (m_sourceSubIndices)
        m_sourceSubIndices->Delete(first, n);
    m_numPolygons -= n;
    return true;
}

// ---- Whole-set operations ----------------------------------------------------------------------------

void XQIFS::RebuildStartsFromCounts()
{
    // Uses the count array alone, without falling back on the type, so m_numVertices must exist
    // and hold a count for each polygon.
    if (!m_polygonStart)
        m_polygonStart = new XQIntArray;
    if (m_numPolygons == 0)
    {
        m_polygonStart->Free();
        return;
    }
    m_polygonStart->Realloc(m_numPolygons, -1, true);
    int* starts = m_polygonStart->GetData();
    unsigned char const* counts = m_numVertices->GetData();
    int start = 0;
    for (int i = 0; i < m_numPolygons; ++i)
    {
        starts[i] = start;
        start += counts[i];
    }
}

// Cleans each polygon and closes the gaps in a single pass over the corner list. With
// removeRepeats, the polygons 1 1 2 and 3 4 5 become 1 2 and 3 4 5, with counts 2, 3 and starts 0,
// 2.
bool XQIFS::CleanCollapsedPolygons(bool removeRepeats)
{
    int const n = m_numPolygons;
    if (n == 0)
        return true;
    // The new counts are collected apart, because the loop still reads the old counts and starts
    // to find the polygons ahead.
    std::vector<unsigned char> keptCounts;
    keptCounts.reserve(static_cast<size_t>(n));
    int* data = m_connects.GetData();
    int* sources = m_sourceIndices ? m_sourceIndices->GetData() : nullptr;
    unsigned char* subs = m_sourceSubIndices ? m_sourceSubIndices->GetData() : nullptr;
    int write = 0;
    int kept = 0;
    bool changed = false;
    for (int i = 0; i < n; ++i)
    {
        int const start = GetPolygonStart(i); // the start and count arrays are not touched by the loop
        int const count = GetNumPolygonVertices(i);
        // Cleaned polygons never grow, so write stays at or before start and no corner still to be
        // read is overwritten.
        int const cleaned = CleanPolygon(data + start, count, removeRepeats, data + write);
        if (cleaned < 1)
        {
            changed = true;
            continue;
        }
        changed = changed || cleaned != count;
        if (sources)
            sources[kept] = sources[i];
        if (subs)
            subs[kept] = subs[i];
        keptCounts.push_back(static_cast<unsigned char>(cleaned));
        write += cleaned;
        ++kept;
    }
    // Nothing was dropped or shortened, so the corners kept their places and the starts, counts
    // and type still hold.
    if (!changed)
        return true;

    // The lengths are cut only after the loop, as the corner total may have been needed to find
    // the end of the last polygon.
    m_connects.SetNumItems(write);
    m_numPolygons = kept;
    if (m_sourceIndices)
        m_sourceIndices->SetNumItems(kept);
    if (m_sourceSubIndices)
        m_sourceSubIndices->SetNumItems(kept);
    if (!m_numVertices)
        m_numVertices = new XQUbyteArray;
    if (kept > 0)
        m_numVertices->CopyData(keptCounts.data(), kept, 0);
    m_numVertices->SetNumItems(kept);
    RebuildStartsFromCounts();
    // Dropping or shortening polygons can make a mixed set uniform or a uniform set mixed.
    ComputePolygonType();
    return true;
}

// The sum does not depend on corner order, so a face listed in the opposite direction lands in the
// same bucket: 7, 2, 9 and 9, 2, 7 both give 18, which is bucket 3 of 5. Unsigned addition wraps
// without undefined behaviour.
int XQIFS::HashPolygon(int i, int tableSize) const
{
    if (tableSize <= 0)
        return 0;
    int const count = GetNumPolygonVertices(i);
    int const* corners = GetConnects(i);
    unsigned int sum = 0;
    for (int k = 0; k < count; ++k)
        sum += static_cast<unsigned int>(corners[k]);
    return static_cast<int>(sum % static_cast<unsigned int>(tableSize));
}

// Equal means that the counts match and each corner of i occurs somewhere in j. Starting corner
// and direction do not matter, so a face shared by two elements is recognised from either side.
bool XQIFS::PolygonsEqual(int i, int j) const
{
    int const count = GetNumPolygonVertices(i);
    if (count != GetNumPolygonVertices(j))
        return false;
    int const* a = GetConnects(i);
    int const* b = GetConnects(j);
    for (int k = 0; k < count; ++k)
    {
        bool found = false;
        for (int l = 0; l < count && !found; ++l)
            found = a[k] == b[l];
        if (!found)
            return false;
    }
    return true;
}

// Flags start at 255 for undecided. Polygons with a copy in the bucket get 0, and a polygon alone
// in its bucket gets 1. Those compared without a match stay at 255, which the caller also treats
// as kept.
void XQIFS::ProcessBucket(XQUbyteArray* flags, XQHashElement const* bucket) const
{
    if (!bucket)
        return;
    unsigned char* f = flags->GetData();
    if (!bucket->next)
    {
        // Equal polygons have equal corner sums and share a bucket, so one that is alone needs no
        // comparison.
        f[bucket->value] = 1;
        return;
    }
    for (XQHashElement const* e = bucket; e; e = e->next)
    {
        if (f[e->value] != 255)
            continue;
        // Compared with every later polygon, also after a first match, so that all copies are caught.
        for (XQHashElement const* p = e->next; p; p = p->next)
        {
            if (f[p->value] == 255 && PolygonsEqual(e->value, p->value))
            {
                f[e->value] = 0;
                f[p->value] = 0;
            }
        }
    }
}

// Drops every copy of a polygon that occurs more than once, not just the duplicates, since a face
// shared by two elements lies inside the body. Of 1 2 3, 3 2 1 and 2 3 4 only the last one
// remains.
bool XQIFS::RemoveInteriorPolygons()
{
    int const n = m_numPolygons;
    if (n == 0)
        return true;
    XQUbyteArray flags;
    flags.Alloc(n, -1, true);
    flags.SetAllItems(255);
    // A single polygon gives 0 buckets; there is nothing to compare it with, and its flag stays at
    // 255.
    int const buckets = n / 2;
    if (buckets > 0)
    {
        XQHash hash;
        hash.Init(n, buckets);
        for (int i = 0; i < n; ++i)
            hash.Insert(HashPolygon(i, buckets), i);
        for (int b = 0; b < buckets; ++b)
            ProcessBucket(&flags, hash.GetBucket(b));
    }

    unsigned char const* f = flags.GetData();
    int kept = 0;
    int keptConnects = 0;
    for (int i = 0; i < n; ++i)
    {
        if (f[i] != 0)
        {
            ++kept;
            keptConnects += GetNumPolygonVertices(i);
        }
    }
    // If nothing would remain, the set is left unchanged and the call reports false.
    if (kept == 0)
        return false;
    if (kept == n)
        return true;

    XQIntArray connects;
    // The exact number of kept corners was counted above, so the adds below fit without growing.
    connects.Alloc(keptConnects, m_connects.GetStoredGrowBy(), false);
    int* starts = m_polygonStart ? m_polygonStart->GetData() : nullptr;
    unsigned char* counts = m_numVertices ? m_numVertices->GetData() : nullptr;
    int* sources = m_sourceIndices ? m_sourceIndices->GetData() : nullptr;
    unsigned char* subs = m_sourceSubIndices ? m_sourceSubIndices->GetData() : nullptr;
    int k = 0;
    for (int i = 0; i < n; ++i)
    {
        if (f[i] == 0)
            continue;
        // Count and corners are read before the writes below, as entry i may be overwritten when k
        // equals i. Entries after i still hold old values, which a count taken from the starts
        // needs.
        int const count = GetNumPolygonVertices(i);
        int const* corners = GetConnects(i);
        // Entries move down only (k <= i), so the per-polygon arrays compact in place.
        if (starts)
            starts[k] = connects.GetNumItems();
        if (counts)
            counts[k] = static_cast<unsigned char>(count);
        if (sources)
            sources[k] = sources[i];
        if (subs)
            subs[k] = subs[i];
        connects.Add(corners, count);
        ++k;
    }
    // Replaced only after the loop, because corners pointed into the old list until then.
    m_connects = std::move(connects);
    if (m_polygonStart)
        m_polygonStart->SetNumItems(kept);
    if (m_numVertices && m_numVertices->GetNumItems() >= kept)
        m_numVertices->SetNumItems(kept);
    if (m_sourceIndices)
        m_sourceIndices->SetNumItems(kept);
    if (m_sourceSubIndices)
        m_sourceSubIndices->SetNumItems(kept);
    m_numPolygons = kept;
    return true;
}

// Keeps only nodes that polygons use and renumbers the corners to match, with the nodes in their
// old order. Of 5 nodes with corners 4, 1, 3, nodes 1, 3, 4 become 0, 1, 2 and the corners become
// 2, 0, 1. IDs and source indices are carried over where both node sets have the arrays.
bool XQIFS::RemoveUnusedNodes(XQNodes const& from, XQNodes* to)
{
    if (m_numPolygons == 0)
    {
        to->SetNumNodes(0);
        return true;
    }
    int const numConnects = m_connects.GetNumItems();
    int const numNodes = from.GetNumNodes();
    if (numConnects == 0)
        return false;
    int* corners = m_connects.GetData();
    std::vector<int> oldToNew(static_cast<size_t>(numNodes), -1);
    for (int k = 0; k < numConnects; ++k)
    {
        // Each index is checked before any corner is rewritten, so on failure both the polygons
        // and the nodes are unchanged.
        if (corners[k] < 0 || corners[k] >= numNodes)
            return false;
        oldToNew[corners[k]] = 0;
    }
    int used = 0;
    for (int& entry : oldToNew)
    {
        // Here 0 is still the mark for "used". Each entry is visited once, so the new index 0 is
        // not mistaken for that mark.
        if (entry == 0)
            entry = used++;
    }
    for (int k = 0; k < numConnects; ++k)
        corners[k] = oldToNew[corners[k]];

    bool const inPlace = to == &from;
    // The target is resized before the old coordinates are read, so working in place needs a
    // separate node set, created with the same optional arrays as the source.
    XQNodes* target = inPlace ? new XQNodes(from.GetIDArray() != nullptr, from.GetSourceIndexArray() != nullptr) : to;
    target->SetNumNodes(used);
    XQVector const* coordinates = from.GetNodePtr();
    XQVector* targetCoordinates = target->GetNodePtr();
    XQIntArray const* ids = from.GetIDArray();
    XQIntArray* targetIDs = target->GetIDArray();
    XQIntArray const* sources = from.GetSourceIndexArray();
    XQIntArray* targetSources = target->GetSourceIndexArray();
    for (int old = 0; old < numNodes; ++old)
    {
        int const index = oldToNew[old];
        if (index < 0)
            continue;
        targetCoordinates[index] = coordinates[old];
        if (ids && targetIDs)
            (*targetIDs)[index] = (*ids)[old];
        if (sources && targetSources)
            (*targetSources)[index] = (*sources)[old];
    }
    target->Modified();
    if (inPlace)
    {
        to->Copy(*target);
        delete target;
    }
    return true;
}

// Provides capacity for n polygons in the per-polygon arrays without changing the polygon count.
// It never shrinks them and does not enlarge the corner list, which the caller must reserve
// itself.
bool XQIFS::ReallocGrow(int n)
{
    if (n == m_numPolygons)
        return true;
    EnsureStartArrays();
    int const extra = n - m_numPolygons;
    if (extra <= 0)
        return true;
    for (XQIntArray* array : {m_polygonStart, m_sourceIndices})
    {
        if (array && array->GetNumAllocated() < n)
            array->Realloc(n, array->GetStoredGrowBy(), false);
    }
    for (XQUbyteArray* array : {m_numVertices, m_sourceSubIndices})
    {
        if (array && array->GetNumAllocated() < n)
            array->Realloc(n, array->GetStoredGrowBy(), false);
    }
    return true;
}

bool XQIFS::Merge(XQIFS const& other, int nodeOffset)
{
    if (&other == this)
    {
        // Appending to the set while reading from it would change the data under the loop, so a
        // snapshot is merged instead.
        XQIFS const copy(other);
        return Merge(copy, nodeOffset);
    }
    XQIFSConstPtrArray sets(1, &other);
    XQIntArray offsets;
    offsets.AddGrow(nodeOffset);
    return MergeMultiple(sets, offsets);
}

// Appends the polygons of several sets, adding to each corner the offset for its set; offset 100
// turns 0, 1, 2 into 100, 101, 102. There must be one offset per set. Null and empty sets are
// skipped, and if nothing is left to add the call succeeds without a change.
bool XQIFS::MergeMultiple(XQIFSConstPtrArray const& sets, XQIntArray const& nodeOffsets)
{
    if (sets.empty() || static_cast<int>(sets.size()) != nodeOffsets.GetNumItems())
        return false;
    int totalPolygons = 0;
    int totalConnects = 0;
    for (XQIFS const* set : sets)
    {
        if (set && set->m_numPolygons > 0 && set->GetNumConnects() > 0)
        {
            totalPolygons += set->m_numPolygons;
            totalConnects += set->GetNumConnects();
        }
    }
    if (totalPolygons == 0)
        return true;
    for (XQIFS const* set : sets)
    {
        if (set == this)
        {
            // Merging into itself: work from a snapshot.
            XQIFS const copy(*this);
            XQIFSConstPtrArray replaced(sets);
            // Each entry that refers to this set is replaced by the one snapshot, so the nested
            // call finds no such entry and goes no deeper. The snapshot outlives that call.
            for (XQIFS const*& entry : replaced)
                entry = entry == this ? &copy : entry;
            return MergeMultiple(replaced, nodeOffsets);
        }
    }

    // Creates the start arrays while m_polygonType still describes the old polygons alone, and
    // must therefore come before anything is appended.
    ReallocGrow(m_numPolygons + totalPolygons);
    Reserve(&m_connects, totalConnects);
    for (size_t s = 0; s < sets.size(); ++s)
    {
        XQIFS const* set = sets[s];
        if (!set || set->m_numPolygons == 0 || set->GetNumConnects() == 0)
            continue;
        int const offset = nodeOffsets[static_cast<int>(s)];
        for (int i = 0; i < set->m_numPolygons; ++i)
        {
            int const count = set->GetNumPolygonVertices(i);
            int const start = m_connects.GetNumItems();
            int const* corners = set->GetConnects(i);
            for (int k = 0; k < count; ++k)
                m_connects.Add(corners[k] + offset);
            int const subIndex = set->GetSourceSubIndex(i);
            // A set without source data supplies -1 and no sub-index. If this set has no such
            // arrays itself, the values are dropped.
            AppendPolygonEntries(start, count, set->GetSourceIndex(i),
                                 subIndex < 0 ? NO_SUB_INDEX : static_cast<unsigned char>(subIndex));
        }
    }
    m_polygonType = XQ_POLYGON_MIXED;
    // Sets of the same single type merge into that type again, while differing sizes leave the
    // result mixed.
    ComputePolygonType();
    return true;
}

// order[i] names the old polygon that goes to position i, so 2, 0, 1 puts the last of three
// polygons first. The source flags are not moved.
bool XQIFS::ReorderPolygons(XQIntArray const& order)
{
    int const n = m_numPolygons;
    if (order.GetNumItems() != n)
        return false;
    for (int i = 0; i < n; ++i)
    {
        // Only the range is checked, not repeats. A repeated index copies its polygon again, so
        // the corner total can exceed the old one; the growth test in the loop below covers that.
        if (order[i] < 0 || order[i] >= n)
            return false;
    }
    XQIntArray connects;
    connects.Alloc(m_connects.GetNumItems(), m_connects.GetStoredGrowBy(), false);
    XQIntArray* starts = new XQIntArray;
    starts->Alloc(n, -1, true);
    XQIntArray* sources = nullptr;
    XQUbyteArray* subs = nullptr;
    if (m_sourceIndices)
    {
        sources = new XQIntArray;
        sources->Alloc(n, -1, true);
    }
    if (m_sourceSubIndices)
    {
        subs = new XQUbyteArray;
        subs->Alloc(n, -1, true);
    }
    for (int i = 0; i < n; ++i)
    {
        int const old = order[i];
        int const count = GetNumPolygonVertices(old);
        if (connects.GetNumItems() + count > connects.GetNumAllocated())
            connects.Realloc(connects.GetNumItems() + count + connects.GetGrowBy(), connects.GetStoredGrowBy(), false);
        (*starts)[i] = connects.GetNumItems();
        connects.Add(GetConnects(old), count);
        if (sources)
            (*sources)[i] = (*m_sourceIndices)[old];
        if (subs)
            (*subs)[i] = (*m_sourceSubIndices)[old];
    }
    // The old arrays had to stay intact through the loop, which reads polygons in arbitrary order.
    m_connects = std::move(connects);
    delete m_polygonStart;
    m_polygonStart = starts;
    if (sources)
    {
        delete m_sourceIndices;
        m_sourceIndices = sources;
    }
    if (subs)
    {
        delete m_sourceSubIndices;
        m_sourceSubIndices = subs;
    }
    // These counts are still in the old order, so they are dropped and derived again from the new
    // starts.
    delete m_numVertices;
    m_numVertices = nullptr;
    ComputeNumPolygonVertices();
    return true;
}

bool XQIFS::ReorderPolygonsByType()
{
    // Polygons of one size already form a single group.
    if (IsSingleType(m_polygonType))
        return true;
    int const n = m_numPolygons;
    // Stable counting order: groups of 1, 2, 3 and 4 corners, then every other count.
    auto group = [](int count) { return count >= 1 && count <= 4 ? count - 1 : 4; };
    // Counts go one slot too high, so that after summing, entry g is the first position of group
    // g. Polygons with 4, 3, 3 and 7 corners give 0, 0, 0, 2, 3, 4.
    int groupStart[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < n; ++i)
        ++groupStart[group(GetNumPolygonVertices(i)) + 1];
    for (int g = 1; g < 6; ++g)
        groupStart[g] += groupStart[g - 1];
    XQIntArray order;
    order.Alloc(n, -1, true);
    // Each polygon takes the next free position of its group, and going through them in ascending
    // order keeps the old order within a group. The example above yields the order 1, 2, 0, 3.
    for (int i = 0; i < n; ++i)
        order[groupStart[group(GetNumPolygonVertices(i))]++] = i;
    return ReorderPolygons(order);
}

// Adds an element's polygons to ifs, either all of them or, with surface at 0 or above, those of
// one face. The polygons refer to the nodes in elementNodes. Room must have been allocated
// beforehand, as the adds used here do not grow the arrays. An unknown type, or one without the
// needed table, adds nothing and still succeeds.
bool XQCreateIFSFromElement(XQFEMElementType type, int const* elementNodes, XQIFS* ifs, int sourceIndex, int surface,
                            bool firstOrder)
{
    if (type == XQFEM_UNKNOWN)
        return true;
    XQFEMElementDescription const& desc = XQFEMGetElementDescription(type);
    if (firstOrder)
    {
        if (surface >= 0)
        {
            if (!desc.m_firstOrderFaces)
                return true;
            ZRF_ASSERT_RETURN_VALUE(surface < desc.m_numFaces, false);
            XQFEMElementFace const& face = desc.m_firstOrderFaces[surface];
            // The face number is stored as the sub-index, so the polygon can be traced back to its
            // face.
            return ifs->AddElementPolygon(elementNodes, face.m_nodes, face.m_numNodes, sourceIndex,
                                          static_cast<unsigned char>(surface));
        }
        if (type == XQFEM_BEAMS_3)
        {
            // The element is drawn as a straight line between local nodes 0 and 2, leaving out
            // local node 1.
            static unsigned char const ends[2] = {0, 2};
            return ifs->AddElementPolygon(elementNodes, ends, 2, sourceIndex, XQFEM_NO_FACE);
        }
        if (!desc.m_polygons)
            return true;
        XQFEMElementPolygon const& polygon = desc.m_polygons[0];
        return ifs->AddElementPolygon(elementNodes, polygon.m_nodes, polygon.m_numVertices, sourceIndex, polygon.m_face);
    }
    if (!desc.m_polygons)
        return true;
    for (int p = 0; p < desc.m_numPolygons; ++p)
    {
        XQFEMElementPolygon const& polygon = desc.m_polygons[p];
        // The search goes on after a match, because several polygons may carry the same face
        // number.
        if (surface >= 0 && polygon.m_face != surface)
            continue;
        // Fails when the arrays are full; polygons of this element that were added before that
        // stay in the set.
        if (!ifs->AddElementPolygon(elementNodes, polygon.m_nodes, polygon.m_numVertices, sourceIndex, polygon.m_face))
            return false;
    }
    return true;
}
