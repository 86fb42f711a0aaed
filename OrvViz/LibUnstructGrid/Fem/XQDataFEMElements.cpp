/*
 * Holds finite elements in flat arrays. All node lists lie end to end in one connectivity array,
 * and an element's count is the distance from its start to the next one. IDs, global indices,
 * types and user properties are optional columns that exist once their pointer is set; without a
 * type array a single type covers all elements. Adding, replacing or deleting an element shifts
 * these columns together and drops the neighbour information. Polyhedra add face lists filled
 * through setters, and ComputeDerivedPolyhedronData must succeed on them before face nodes can be
 * queried.
 */
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibUnstructGrid/Fem/XQElement.h"
#include "LibUnstructGrid/Fem/XQElementExpansionManager.h"

#include <algorithm>
#include <cstring>

namespace
{

constexpr int MAX_PROPERTY_COLUMNS = 3;

// Growth of the per-element arrays and the connectivity: one eighth of the capacity, at least 4. The
// step is not capped, so that appending millions of elements one by one stays linear.
int GrowthStep(int capacity)
{
    // A capacity of 80 grows by 10, while 16 grows by the minimum of 4.
    return std::max(capacity / 8, 4);
}

zrf::Logger* ElementsLogger()
{
    return ZRF_LOGGER(zrf::String("orv.zrf.unstruct"));
}

} // namespace

// An invalid type falls back to the XQFEM_NULL entry, so the table is not indexed with an
// out-of-range value.
XQFEMElementDescription const& XQDataFEMElements::Desc(XQFEMElementType type)
{
    return XQFEM_ELEMENT_DESCRIPTIONS[XQFEMIsValidElementType(type) ? type : XQFEM_NULL];
}

XQDataFEMElements::XQDataFEMElements() = default;

// Creates empty columns, whose non-null pointers record which data this object is to carry.
// Property counts above three are cut to three.
XQDataFEMElements::XQDataFEMElements(bool withTypes, bool withIDs, bool withGlobalIndices, int numProperties)
{
    // One slot is enough to mark per-element types. m_typesCapacity is not raised for it, so the
    // slot does not count as room for an element.
    if (withTypes)
        m_types = new XQFEMElementType[1];
    if (withIDs)
        m_ids = new XQIntArray;
    if (withGlobalIndices)
        m_globalIndices = new XQIntArray;
    for (int i = 0; i < std::min(numProperties, MAX_PROPERTY_COLUMNS); ++i)
        m_properties[i] = new XQIntArray;
}

// The expansion manager is owned but lies outside FreeMembers, so it survives Deallocate and is
// deleted here.
XQDataFEMElements::~XQDataFEMElements()
{
    FreeMembers();
    delete m_expansionManager;
}

void XQDataFEMElements::Deallocate()
{
    FreeMembers();
    ++m_version;
}

// The caller owns the result. The expansion manager is not cloned, while the version number is
// taken over from the source.
XQDataFEMElements* XQDataFEMElements::Clone() const
{
    auto* copy = new XQDataFEMElements;
    if (!copy->CopyMembers(*this))
    {
        delete copy;
        return nullptr;
    }
    return copy;
}

// Returns to the empty state. The pointers are set to null as well as deleted, because the object
// stays in use and a null pointer means that the column is absent; optional columns must therefore
// be requested again afterwards.
void XQDataFEMElements::FreeMembers()
{
    m_connects.Free();
    m_starts.Free();
    delete m_ids;
    m_ids = nullptr;
    delete m_globalIndices;
    m_globalIndices = nullptr;
    delete[] m_types;
    m_types = nullptr;
    m_typesCapacity = 0;
    m_singleType = XQFEM_NULL;
    DeleteNeighbourInformation();
    for (XQIntArray*& column : m_properties)
    {
        delete column;
        column = nullptr;
    }
    m_polyIndices.clear();
    ClearPolyhedronData();
    ++m_version;
}

// Leaves m_polyIndices alone, so a caller that also wants the element-to-record mapping gone must
// clear it separately.
void XQDataFEMElements::ClearPolyhedronData()
{
    m_polyFaceCounts.clear();
    m_polyFaceLocalNodes.clear();
    m_polyFaceLocalNodesStart.clear();
    m_polyFaceNodeCounts.clear();
    m_polyFaceNodeCountsStart.clear();
    m_polyEdgeCounts.clear();
    m_polyEdgeLocalNodes.clear();
    m_polyEdgeLocalNodesStart.clear();
    m_polyFaceStart.clear();
    m_polyValid = false;
}

// The self check comes first because FreeMembers would otherwise destroy the data about to be
// copied.
bool XQDataFEMElements::CopyMembers(XQDataFEMElements const& source)
{
    if (&source == this)
        return true;
    FreeMembers();
    m_connects = source.m_connects;
    m_starts = source.m_starts;
    if (source.m_ids)
        m_ids = new XQIntArray(*source.m_ids);
    if (source.m_globalIndices)
        m_globalIndices = new XQIntArray(*source.m_globalIndices);
    m_singleType = source.m_singleType;
    if (source.m_types && source.GetNumElements() > 0)
    {
        // The type array gets at least one slot per source element; slots past the last element
        // are set to XQFEM_NULL.
        const int capacity = std::max(GetElementCapacity(), source.GetNumElements());
        m_types = new XQFEMElementType[capacity];
        m_typesCapacity = capacity;
        std::copy(source.m_types, source.m_types + source.GetNumElements(), m_types);
        std::fill(m_types + source.GetNumElements(), m_types + capacity, XQFEM_NULL);
    }
    if (source.m_neighbours)
        m_neighbours = new XQIntArray(*source.m_neighbours);
    if (source.m_surfaceStarts)
        m_surfaceStarts = new XQIntArray(*source.m_surfaceStarts);
    m_noNeighbours = source.m_noNeighbours;
    for (int i = 0; i < MAX_PROPERTY_COLUMNS; ++i)
    {
        if (source.m_properties[i])
            m_properties[i] = new XQIntArray(*source.m_properties[i]);
    }
    m_polyIndices = source.m_polyIndices;
    m_polyFaceCounts = source.m_polyFaceCounts;
    m_polyFaceLocalNodes = source.m_polyFaceLocalNodes;
    m_polyFaceLocalNodesStart = source.m_polyFaceLocalNodesStart;
    m_polyFaceNodeCounts = source.m_polyFaceNodeCounts;
    m_polyFaceNodeCountsStart = source.m_polyFaceNodeCountsStart;
    m_polyEdgeCounts = source.m_polyEdgeCounts;
    m_polyEdgeLocalNodes = source.m_polyEdgeLocalNodes;
    m_polyEdgeLocalNodesStart = source.m_polyEdgeLocalNodesStart;
    m_polyFaceStart = source.m_polyFaceStart;
    m_polyValid = source.m_polyValid;
    // Overwrites the increment made by FreeMembers, so the copy ends with the same version as its
    // source.
    m_version = source.m_version;
    return true;
}

// Discards the old contents first. With no elements requested it still succeeds and leaves the
// object empty, without the optional columns.
bool XQDataFEMElements::Allocate(int numElements, int numConnects, bool withTypes, bool withIDs,
                                 bool withGlobalIndices, int numProperties, bool setSize)
{
    FreeMembers();
    if (numElements <= 0)
        return true;
    if (numConnects > 0)
        m_connects.Alloc(numConnects, -1, setSize);
    m_starts.Alloc(numElements, -1, setSize);
    if (withTypes)
    {
        // The slots are not initialised, so a type must be written for each element before it is
        // read.
        m_types = new XQFEMElementType[numElements];
        m_typesCapacity = numElements;
    }
    if (withIDs)
    {
        m_ids = new XQIntArray;
        m_ids->Alloc(numElements, -1, setSize);
    }
    if (withGlobalIndices)
    {
        m_globalIndices = new XQIntArray;
        m_globalIndices->Alloc(numElements, -1, setSize);
    }
    for (int i = 0; i < std::min(numProperties, MAX_PROPERTY_COLUMNS); ++i)
    {
        m_properties[i] = new XQIntArray;
        m_properties[i]->Alloc(numElements, -1, setSize);
    }
    ++m_version;
    return true;
}

// Brings the starts, the types and all existing columns to the capacity c together, so that one
// capacity is valid for all of them.
void XQDataFEMElements::ReallocNumElementSizeArrays(int c)
{
    // The second half of the test lets the call through when just the type array lags behind,
    // which AddElement uses to catch it up.
    if (c == GetElementCapacity() && (!m_types || m_typesCapacity == c))
        return;
    const int n = GetNumElements();
    if (m_types)
    {
        auto* types = c > 0 ? new XQFEMElementType[c] : nullptr;
        // Limited by the elements in use, the new size and what the old array holds; 10 elements
        // cut to a capacity of 8 keep 8 types.
        const int keep = std::min({n, c, m_typesCapacity});
        std::copy(m_types, m_types + keep, types);
        std::fill(types + keep, types + c, XQFEM_NULL);
        delete[] m_types;
        // An empty array still marks "per-element types": keep one slot so the pointer stays non-null.
        m_types = types ? types : new XQFEMElementType[1];
        m_typesCapacity = c;
    }
    if (m_ids)
        m_ids->Realloc(c, -1, false);
    if (m_globalIndices)
        m_globalIndices->Realloc(c, -1, false);
    for (XQIntArray* column : m_properties)
    {
        if (column)
            column->Realloc(c, -1, false);
    }
    m_starts.Realloc(c, -1, false);
}

// Grows even when the new elements would fit exactly. With 99 elements, capacity 100 and one more
// to come, the new capacity is 99 + 1 + 12 = 112.
void XQDataFEMElements::GrowElementCapacity(int more)
{
    const int n = GetNumElements();
    const int capacity = GetElementCapacity();
    if (n + more >= capacity)
        ReallocNumElementSizeArrays(n + more + GrowthStep(capacity));
}

// Makes room behind the present node list without changing its length. Shared data goes through
// Realloc even when there is room, before the caller writes to it.
void XQDataFEMElements::ReserveConnects(int more)
{
    const int needed = m_connects.GetNumItems() + more;
    const int capacity = m_connects.GetNumAllocated();
    if (needed > capacity || m_connects.IsSharedData())
        m_connects.Realloc(std::max(needed, capacity + GrowthStep(capacity)), -1, false);
}

// Raises capacities to the exact numbers given, without a growth step, and does not shrink
// anything.
void XQDataFEMElements::Reserve(int numElements, int numConnects)
{
    if (numElements > GetElementCapacity())
        ReallocNumElementSizeArrays(numElements);
    if (numConnects > m_connects.GetNumAllocated() && m_connects.GetNumItems() < numConnects)
        m_connects.Realloc(numConnects, -1, false);
}

// Builds a column with -1 for every current element; the caller takes ownership. Its length
// follows GetNumElements, which is why AddElement steps the count back before calling it.
XQIntArray* XQDataFEMElements::CreatePerElementArray() const
{
    auto* array = new XQIntArray;
    const int n = GetNumElements();
    array->Alloc(std::max(GetElementCapacity(), n), -1, false);
    array->SetNumItems(n);
    std::fill(array->GetData(), array->GetData() + n, -1);
    return array;
}

// Switches from one common type to a type per element. Existing elements receive m_singleType, so
// this must run before that member is reset.
void XQDataFEMElements::CreateTypeArray()
{
    const int capacity = std::max(GetElementCapacity(), 1);
    auto* types = new XQFEMElementType[capacity];
    const int n = GetNumElements();
    std::fill(types, types + n, m_singleType);
    std::fill(types + n, types + capacity, XQFEM_NULL);
    delete[] m_types;
    m_types = types;
    m_typesCapacity = capacity;
}

void XQDataFEMElements::SetNumElements(int n)
{
    const int old = GetNumElements();
    if (n != old)
    {
        // A count below one frees everything, including the optional columns.
        if (n < 1)
            FreeMembers();
        else
        {
            ReallocNumElementSizeArrays(n);
            const int connectEnd = m_connects.GetNumItems();
            m_starts.SetNumItems(n);
            // Added elements start at the end of the connectivity and so have no nodes yet.
            for (int e = old; e < n; ++e)
                m_starts[e] = connectEnd;
            auto resize = [old, n](XQIntArray* array) {
                if (!array)
                    return;
                const int from = std::min(old, array->GetNumItems());
                array->SetNumItems(n);
                std::fill(array->GetData() + from, array->GetData() + n, -1);
            };
            resize(m_ids);
            resize(m_globalIndices);
            for (XQIntArray* column : m_properties)
                resize(column);
            // An empty mapping means there are no polyhedra and stays empty; otherwise new
            // elements get -1, no record.
            if (!m_polyIndices.empty())
                m_polyIndices.resize(static_cast<size_t>(n), -1);
            DeleteNeighbourInformation();
        }
    }
    ++m_version;
}

// Sets the total length of the connectivity, not the node count of one element. The starts are
// left as they are, and a negative length counts as zero.
void XQDataFEMElements::SetNumElementNodes(int n)
{
    if (n > m_connects.GetNumAllocated())
        m_connects.Realloc(n, -1, false);
    m_connects.SetNumItems(std::max(n, 0));
    ++m_version;
}

// Writes the nodes at the start already stored for e. The starts of later elements are not moved,
// so a count larger than the room for e runs into the nodes of its successors; SetElement is the
// method that shifts them.
void XQDataFEMElements::SetElementNodes(int e, int count, int const* nodes)
{
    if (count <= 0)
        return;
    const int start = m_starts[e];
    const int end = start + count;
    if (end > m_connects.GetNumAllocated() || m_connects.IsSharedData())
        m_connects.Realloc(std::max(end, m_connects.GetNumAllocated() + GrowthStep(m_connects.GetNumAllocated())),
                           -1, false);
    std::memcpy(m_connects.GetData() + start, nodes, sizeof(int) * static_cast<size_t>(count));
    // The length is raised but not reduced, so elements may be filled in any order.
    if (m_connects.GetNumItems() < end)
        m_connects.SetNumItems(end);
    ++m_version;
}

void XQDataFEMElements::SetElementNode(int e, int local, int node)
{
    m_connects[m_starts[e] + local] = node;
    ++m_version;
}

void XQDataFEMElements::SetSharedElementNodes(int* data, int count)
{
    m_connects.SetSharedDataPtr(data, count);
    ++m_version;
}

// Takes ownership of the array, which must come from new[] and hold one type per current element.
// Null returns to the single type. The array may be replaced by a larger copy and deleted here, so
// the caller must not use its pointer afterwards.
void XQDataFEMElements::SetElementTypes(XQFEMElementType* types)
{
    if (types != m_types)
    {
        delete[] m_types;
        m_types = types;
        m_typesCapacity = types ? GetNumElements() : 0;
        // Keep the shared element capacity, so that appending never writes beyond the given array.
        if (types && m_typesCapacity < GetElementCapacity())
        {
            auto* resized = new XQFEMElementType[GetElementCapacity()];
            std::copy(types, types + m_typesCapacity, resized);
            std::fill(resized + m_typesCapacity, resized + GetElementCapacity(), XQFEM_NULL);
            delete[] m_types;
            m_types = resized;
            m_typesCapacity = GetElementCapacity();
        }
    }
    ++m_version;
}

void XQDataFEMElements::SetElementType(int e, XQFEMElementType type)
{
    // Needs an existing type array; unlike SetElement, this method does not create one.
    ZRF_ASSERT_RETURN(m_types && e < m_typesCapacity);
    m_types[e] = type;
    ++m_version;
}

void XQDataFEMElements::SetSingleElementType(XQFEMElementType type)
{
    // While a type array exists it takes precedence in queries such as HasElementType, and this
    // value does not remove it.
    m_singleType = type;
    ++m_version;
}

void XQDataFEMElements::SetGlobalIndex(int e, int globalIndex)
{
    ZRF_ASSERT_RETURN(m_globalIndices);
    (*m_globalIndices)[e] = globalIndex;
    ++m_version;
}

// Appends one element and extends each existing column by one entry. A negative id or globalIndex
// means none. The nodes must not point into this object's own connectivity, since reserving space
// may move it.
bool XQDataFEMElements::AddElement(XQFEMElementType type, int const* nodes, int numNodes, int id, int globalIndex)
{
    const int n = GetNumElements();
    GrowElementCapacity(1);
    // The first element decides the common type, so a mesh of one kind needs no type array.
    if (!m_types && n == 0)
        m_singleType = type;

    m_starts.SetNumItems(n + 1);
    // The new element begins where the connectivity ends; without nodes it keeps a count of zero.
    m_starts[n] = m_connects.GetNumItems();
    if (nodes && numNodes > 0)
    {
        ReserveConnects(numNodes);
        std::memcpy(m_connects.GetData() + m_connects.GetNumItems(), nodes, sizeof(int) * static_cast<size_t>(numNodes));
        m_connects.SetNumItems(m_connects.GetNumItems() + numNodes);
    }

    const int capacity = GetElementCapacity();
    // Expects a column holding the n earlier entries, enlarges it if it is short and writes entry
    // n.
    auto append = [n, capacity](XQIntArray* array, int value) {
        if (array->GetNumAllocated() < n + 1)
            array->Realloc(capacity, -1, false);
        array->SetNumItems(n + 1);
        (*array)[n] = value;
    };
    // The first valid id creates the column late. The element count is set back to n meanwhile, so
    // that the earlier elements alone are filled with -1; if the fourth element is the first with
    // an id, the column becomes -1, -1, -1, id.
    if (id >= 0 && !m_ids)
    {
        m_starts.SetNumItems(n);
        m_ids = CreatePerElementArray();
        m_starts.SetNumItems(n + 1);
    }
    if (m_ids)
        append(m_ids, id);
    if (globalIndex >= 0 && !m_globalIndices)
    {
        m_starts.SetNumItems(n);
        m_globalIndices = CreatePerElementArray();
        m_starts.SetNumItems(n + 1);
    }
    if (m_globalIndices)
        append(m_globalIndices, globalIndex);

    // Once a type array exists every new element writes to it. Before that, the first differing
    // type creates it: after A, A a third element B gives the array A, A, B.
    if (type != m_singleType || m_types)
    {
        if (!m_types)
        {
            // The count is set back again, so CreateTypeArray gives the old common type to the
            // earlier elements and not to the new one.
            m_starts.SetNumItems(n);
            CreateTypeArray();
            m_starts.SetNumItems(n + 1);
        }
        else if (m_typesCapacity <= n)
            ReallocNumElementSizeArrays(GetElementCapacity());
        m_types[n] = type;
        // From now on the type array is the source of the types, and XQFEM_NULL no longer matches
        // any valid type.
        m_singleType = XQFEM_NULL;
    }

    for (XQIntArray* column : m_properties)
    {
        if (column)
            append(column, -1);
    }
    // The new element gets no polyhedron record, even if its type is a polyhedron; the mapping
    // merely stays as long as the element list.
    if (!m_polyIndices.empty())
        m_polyIndices.push_back(-1);
    DeleteNeighbourInformation();
    ++m_version;
    return true;
}

bool XQDataFEMElements::AddElements(XQElement const* elements, int count)
{
    if (count <= 0)
        return true;
    // Growing once for the whole batch spares the single AddElement calls from reallocating the
    // per-element arrays.
    GrowElementCapacity(count);
    for (int i = 0; i < count; ++i)
    {
        XQElement const& element = elements[i];
        XQIntArray const* connects = element.GetConnects();
        // Read before the call, so it is the index the new element will get.
        const int n = GetNumElements();
        AddElement(element.GetType(), connects ? connects->GetData() : nullptr, connects ? connects->GetNumItems() : 0,
                   element.GetUserID(), element.GetGlobalIndex());
        for (int column = 0; column < MAX_PROPERTY_COLUMNS; ++column)
        {
            // Replaces the -1 that AddElement put into the property column.
            if (m_properties[column])
                (*m_properties[column])[n] = element.GetUserProperty(column);
        }
    }
    return true;
}

bool XQDataFEMElements::AddElement(XQElement const& element)
{
    return AddElements(&element, 1);
}

void XQDataFEMElements::GetElement(int e, XQElement* out) const
{
    // The stored node count, so that polyhedra keep their nodes too.
    out->Set(GetElementType(e), GetElementNodes(e), GetNumElementNodes(e), GetElementID(e), GetGlobalIndex(e));
    // A column that does not exist is reported as 0.
    for (int column = 0; column < MAX_PROPERTY_COLUMNS; ++column)
        out->SetUserProperty(column, m_properties[column] ? (*m_properties[column])[e] : 0);
}

// Replaces element e in place. When the node count changes, the rest of the connectivity and all
// later starts move by the difference, so the cost then grows with the number of elements behind
// e.
bool XQDataFEMElements::SetElement(int e, XQElement const& element)
{
    XQIntArray const* connects = element.GetConnects();
    const XQFEMElementType type = element.GetType();
    // Refused before anything is changed: an element without a node array, an invalid type or a
    // polyhedron.
    if (!connects || !XQFEMIsValidElementType(type) || type == XQFEM_POLYHEDRONS)
        return false;

    // If e was a polyhedron, its faces refer to the old nodes and have to go with them.
    const bool detached = DetachPolyhedronRecord(e);
    const int oldCount = GetNumElementNodes(e);
    const int newCount = connects->GetNumItems();
    const int start = m_starts[e];
    const int delta = newCount - oldCount;
    if (delta != 0)
    {
        // Must come before the data pointer is fetched, because reserving may move the array.
        if (delta > 0)
            ReserveConnects(delta);
        int* data = m_connects.GetData();
        const int tail = m_connects.GetNumItems() - (start + oldCount);
        // Source and target overlap, hence memmove. With start 10, 4 old and 6 new nodes and 20 in
        // total, the tail of 6 moves from 14 to 16, the total becomes 22 and the later starts rise
        // by 2.
        std::memmove(data + start + newCount, data + start + oldCount, sizeof(int) * static_cast<size_t>(tail));
        m_connects.SetNumItems(m_connects.GetNumItems() + delta);
        for (int k = e + 1; k < GetNumElements(); ++k)
            m_starts[k] += delta;
    }
    if (newCount > 0)
        std::memcpy(m_connects.GetData() + start, connects->GetData(), sizeof(int) * static_cast<size_t>(newCount));

    // A negative ID or global index in the new element leaves the stored value as it was.
    if (element.GetUserID() >= 0)
    {
        if (!m_ids)
            m_ids = CreatePerElementArray();
        (*m_ids)[e] = element.GetUserID();
    }
    if (element.GetGlobalIndex() >= 0)
    {
        if (!m_globalIndices)
            m_globalIndices = CreatePerElementArray();
        (*m_globalIndices)[e] = element.GetGlobalIndex();
    }
    if (type != m_singleType)
    {
        // The array has to be created before m_singleType is reset, since it is filled from it.
        if (!m_types)
            CreateTypeArray();
        m_types[e] = type;
        m_singleType = XQFEM_NULL;
    }
    for (int column = 0; column < MAX_PROPERTY_COLUMNS; ++column)
    {
        if (m_properties[column])
            (*m_properties[column])[e] = element.GetUserProperty(column);
    }
    // Done once starts and nodes are final, because the derived data is computed from both.
    if (detached)
        RecomputePolyhedronDataAfterEdit();
    DeleteNeighbourInformation();
    ++m_version;
    return true;
}

// Removes e from every column and closes the gaps, so all later elements move down by one index.
bool XQDataFEMElements::DeleteElement(int e)
{
    const int n = GetNumElements();
    ZRF_ASSERT_RETURN_VALUE(e >= 0 && e < n, false);
    // Must run while e still matches its entry in m_polyIndices.
    const bool detached = DetachPolyhedronRecord(e);
    // Count and start are read before the arrays are cut, since both depend on the neighbouring
    // entries.
    const int count = GetNumElementNodes(e);
    const int start = m_starts[e];
    if (count > 0)
        m_connects.Delete(start, count);
    m_starts.Delete(e, 1);
    // Position e now holds the former element e+1. Starts 0, 4, 8 without element 0 and its 4
    // nodes first become 4, 8 and then 0, 4.
    for (int k = e; k < n - 1; ++k)
        m_starts[k] -= count;
    if (m_ids && m_ids->GetNumItems() > e)
        m_ids->Delete(e, 1);
    if (m_globalIndices && m_globalIndices->GetNumItems() > e)
        m_globalIndices->Delete(e, 1);
    for (XQIntArray* column : m_properties)
    {
        if (column && column->GetNumItems() > e)
            column->Delete(e, 1);
    }
    if (m_types)
    {
        // Shifts the later types down and clears the slot that falls free at the end.
        std::copy(m_types + e + 1, m_types + std::min(n, m_typesCapacity), m_types + e);
        m_types[std::min(n, m_typesCapacity) - 1] = XQFEM_NULL;
    }
    if (static_cast<size_t>(e) < m_polyIndices.size())
        m_polyIndices.erase(m_polyIndices.begin() + e);
    if (detached)
        RecomputePolyhedronDataAfterEdit();
    DeleteNeighbourInformation();
    ++m_version;
    return true;
}

bool XQDataFEMElements::DeleteElements(int first, int count)
{
    // Runs backwards so that the indices still to be deleted stay valid. If one deletion fails,
    // those already made are kept.
    for (int e = first + count - 1; e >= first; --e)
    {
        if (!DeleteElement(e))
            return false;
    }
    return true;
}

// A negative e asks for the length of the whole connectivity. The last element has no successor,
// so it ends where the array ends: starts 0, 8 with 12 nodes give counts of 8 and 4.
int XQDataFEMElements::GetNumElementNodes(int e) const
{
    if (e < 0)
        return m_connects.GetNumItems();
    const int n = GetNumElements();
    const int end = e + 1 < n ? m_starts[e + 1] : m_connects.GetNumItems();
    return end - m_starts[e];
}

// Counts the nodes from first to last, both included. A negative first means the beginning and a
// negative last means the end.
int XQDataFEMElements::GetNumElementNodesRange(int first, int last) const
{
    const int n = GetNumElements();
    if (n == 0)
        return 0;
    const int begin = m_starts[std::max(first, 0)];
    const int end = (last < 0 || last >= n - 1) ? m_connects.GetNumItems() : m_starts[last + 1];
    return end - begin;
}

int XQDataFEMElements::GetNumElementPrimaryNodes(int e) const
{
    const XQFEMElementType type = GetElementType(e);
    // A polyhedron has no fixed corner count, so all its stored nodes count as primary.
    if (type == XQFEM_POLYHEDRONS)
        return GetNumElementNodes(e);
    return Desc(type).m_numCornerNodes;
}

// Returns the position in the whole connectivity, not within the element: a match at local place 2
// of an element starting at 8 gives 10. The result is -1 if the node does not occur.
int XQDataFEMElements::GetElementNodeFromElementAndNodeIndex(int e, int node) const
{
    const int count = GetNumElementNodes(e);
    int const* nodes = GetElementNodes(e);
    for (int k = 0; k < count; ++k)
    {
        if (nodes[k] == node)
            return m_starts[e] + k;
    }
    return -1;
}

// Returns the element index for a user ID; without an ID column no element can be found.
int XQDataFEMElements::Find(int id) const
{
    if (!m_ids)
        return -1;
    return m_ids->Find(id, 0, true);
}

bool XQDataFEMElements::HasElementType(XQFEMElementType type) const
{
    // The single type is compared without looking at the element count.
    if (!m_types)
        return m_singleType == type;
    const int n = GetNumElements();
    return std::find(m_types, m_types + n, type) != m_types + n;
}

bool XQDataFEMElements::HasVolumeElements() const
{
    if (!m_types)
        return Desc(m_singleType).m_volume != 0;
    const int n = GetNumElements();
    for (int e = 0; e < n; ++e)
    {
        if (Desc(m_types[e]).m_volume)
            return true;
    }
    return false;
}

// ---- User properties ---------------------------------------------------------------------------------------

bool XQDataFEMElements::AddUserProperty(XQIntArray const& values)
{
    // The column must hold one value per element. The values are copied into the first free of the
    // three places; false is returned on a wrong length or when no place is free.
    if (values.GetNumItems() != GetNumElements())
        return false;
    for (XQIntArray*& column : m_properties)
    {
        if (column)
            continue;
        column = new XQIntArray;
        column->Alloc(std::max(GetElementCapacity(), values.GetNumItems()), -1, false);
        column->SetNumItems(values.GetNumItems());
        if (values.GetNumItems() > 0)
            std::copy(values.GetData(), values.GetData() + values.GetNumItems(), column->GetData());
        ++m_version;
        return true;
    }
    return false;
}

// Creates or removes columns until the first n exist. Columns that are kept are reset to 0 as
// well, so their old values are lost.
void XQDataFEMElements::SetNumUserProperties(int n)
{
    const int numElements = GetNumElements();
    for (int i = 0; i < MAX_PROPERTY_COLUMNS; ++i)
    {
        if (i < n)
        {
            if (!m_properties[i])
                m_properties[i] = new XQIntArray;
            XQIntArray& column = *m_properties[i];
            if (numElements == 0)
            {
                // Without elements the column stays as an empty object, which still marks it as
                // present for elements added later.
                column.Free();
                continue;
            }
            column.Alloc(std::max(GetElementCapacity(), numElements), -1, false);
            column.SetNumItems(numElements);
            std::fill(column.GetData(), column.GetData() + numElements, 0);
        }
        else
        {
            delete m_properties[i];
            m_properties[i] = nullptr;
        }
    }
}

int XQDataFEMElements::GetNumUserProperties() const
{
    int count = 0;
    for (XQIntArray const* column : m_properties)
    {
        if (column)
            ++count;
    }
    return count;
}

// Returns null for a column number out of range as well as for a missing column. The array remains
// owned by this object.
XQIntArray* XQDataFEMElements::GetUserPropertiesArray(int column) const
{
    return column >= 0 && column < MAX_PROPERTY_COLUMNS ? m_properties[column] : nullptr;
}

int* XQDataFEMElements::GetUserPropertiesPtr(int column) const
{
    XQIntArray* array = GetUserPropertiesArray(column);
    return array ? array->GetData() : nullptr;
}

bool XQDataFEMElements::GetUserPropertyByID(int column, int id, int* value) const
{
    XQIntArray const* array = GetUserPropertiesArray(column);
    const int e = Find(id);
    // On failure *value is left untouched.
    if (!array || e < 0)
        return false;
    *value = (*array)[e];
    return true;
}

bool XQDataFEMElements::SetUserPropertyByID(int column, int id, int value)
{
    XQIntArray* array = GetUserPropertiesArray(column);
    const int e = Find(id);
    if (!array || e < 0)
        return false;
    (*array)[e] = value;
    return true;
}

// ---- Expansion manager -------------------------------------------------------------------------------------

void XQDataFEMElements::SetExpansionManager(XQElementExpansionManager* manager)
{
    // Takes ownership of the manager. Passing the one already held must do nothing, as the delete
    // below would destroy it.
    if (manager == m_expansionManager)
        return;
    delete m_expansionManager;
    m_expansionManager = manager;
}

// Ownership passes to the caller, and the destructor no longer deletes the manager.
XQElementExpansionManager* XQDataFEMElements::StealExpansionManager()
{
    XQElementExpansionManager* manager = m_expansionManager;
    m_expansionManager = nullptr;
    return manager;
}

// ---- Polyhedra ---------------------------------------------------------------------------------------------

void XQDataFEMElements::SetNumPolyhedrons(int numPolyhedrons)
{
    const size_t p = static_cast<size_t>(std::max(numPolyhedrons, 0));
    // Every current element loses its record, so the element count must be set before this call
    // and the records assigned after it.
    m_polyIndices.assign(static_cast<size_t>(GetNumElements()), -1);
    m_polyFaceCounts.resize(p, 0);
    m_polyFaceLocalNodesStart.resize(p, 0);
    m_polyFaceNodeCountsStart.resize(p, 0);
    // The setters do not size this array, and ComputeDerivedPolyhedronData does no work while it
    // is empty, so this method belongs before it when polyhedra are set up.
    m_polyEdgeCounts.resize(p, 0);
    m_polyEdgeLocalNodesStart.resize(p, 0);
    m_polyValid = false;
    ++m_version;
}

void XQDataFEMElements::SetElementPolyhedronIndex(int e, int record)
{
    // The mapping must already cover e, which SetNumPolyhedrons ensures for the elements present
    // at that time.
    ZRF_ASSERT_RETURN(e >= 0 && static_cast<size_t>(e) < m_polyIndices.size());
    m_polyIndices[static_cast<size_t>(e)] = record;
    m_polyValid = false;
    ++m_version;
}

void XQDataFEMElements::SetElementPolyhedronIndices(std::vector<int> const& indices)
{
    m_polyIndices = indices;
    m_polyValid = false;
    ++m_version;
}

// One face count per record, looked up by record number. Like the other polyhedron setters it
// invalidates the derived data until that is computed again.
void XQDataFEMElements::SetPolyhedronFaceCounts(std::vector<unsigned char> const& counts)
{
    m_polyFaceCounts = counts;
    m_polyValid = false;
    ++m_version;
}

// The local node numbers of all faces in one list, ordered by element and then by face, not by
// record number.
void XQDataFEMElements::SetPolyhedronFaceLocalNodes(std::vector<unsigned char> const& localNodes)
{
    m_polyFaceLocalNodes = localNodes;
    m_polyValid = false;
    ++m_version;
}

// One node count per face, in the same element order as the local nodes.
void XQDataFEMElements::SetPolyhedronFaceNodeCounts(std::vector<unsigned char> const& counts)
{
    m_polyFaceNodeCounts = counts;
    m_polyValid = false;
    ++m_version;
}

// Returns -1 for an ordinary element and for an index beyond the mapping.
int XQDataFEMElements::GetPolyhedronIndexFromElementIndex(int e) const
{
    if (e < 0 || static_cast<size_t>(e) >= m_polyIndices.size())
        return -1;
    return m_polyIndices[static_cast<size_t>(e)];
}

// Walks the elements once, checks the face lists and derives where each record and face begins and
// which edges it has. On a contradiction it logs the reason, drops the face data and returns
// false.
bool XQDataFEMElements::ComputeDerivedPolyhedronData()
{
    m_polyValid = false;
    // Missing input is not an error: the result is true, but m_polyValid stays false and face
    // queries return nothing.
    if (m_polyIndices.empty() || m_polyFaceCounts.empty() || m_polyFaceLocalNodes.empty() ||
        m_polyFaceNodeCounts.empty() || m_polyEdgeCounts.empty())
        return true;

    const int numRecords = GetNumPolyhedrons();
    const int n = std::min(GetNumElements(), static_cast<int>(m_polyIndices.size()));
    m_polyFaceLocalNodesStart.assign(static_cast<size_t>(numRecords), 0);
    m_polyFaceNodeCountsStart.assign(static_cast<size_t>(numRecords), 0);
    m_polyEdgeCounts.assign(static_cast<size_t>(numRecords), 0);
    m_polyEdgeLocalNodesStart.assign(static_cast<size_t>(numRecords), 0);
    m_polyFaceStart.assign(m_polyFaceNodeCounts.size(), 0);
    m_polyEdgeLocalNodes.clear();
    m_polyEdgeLocalNodes.reserve(static_cast<size_t>(numRecords) * 10);

    // Marks records already met, since a record may belong to one element at most.
    std::vector<char> used(static_cast<size_t>(numRecords), 0);
    auto fail = [this](char const* reason) {
        ZRF_LOG_DEBUG(ElementsLogger(), zrf::String("ComputeDerivedPolyhedronData(): %1").arg(zrf::String(reason)));
        ClearPolyhedronData();
        ++m_version;
        return false;
    };

    // Running positions in the face node counts and the local nodes, carried on from element to
    // element. A first tetrahedron with 4 faces of 3 nodes moves them to 4 and 12, where the next
    // polyhedron begins.
    size_t f = 0;
    size_t l = 0;
    for (int e = 0; e < n; ++e)
    {
        const int p = m_polyIndices[static_cast<size_t>(e)];
        if (p < 0)
            continue;
        if (p >= numRecords || used[static_cast<size_t>(p)])
            return fail("polyhedron record out of range or used twice");
        used[static_cast<size_t>(p)] = 1;
        const int numNodes = GetNumElementNodes(e);
        int const* nodes = GetElementNodes(e);
        const size_t edgeStart = m_polyEdgeLocalNodes.size();
        m_polyFaceNodeCountsStart[static_cast<size_t>(p)] = static_cast<int>(f);
        m_polyFaceLocalNodesStart[static_cast<size_t>(p)] = static_cast<int>(l);
        m_polyEdgeLocalNodesStart[static_cast<size_t>(p)] = static_cast<int>(edgeStart);
        const int numFaces = m_polyFaceCounts[static_cast<size_t>(p)];
        for (int face = 0; face < numFaces; ++face)
        {
            if (f >= m_polyFaceNodeCounts.size())
                return fail("face node counts too short");
            const int c = m_polyFaceNodeCounts[f];
            if (l + static_cast<size_t>(c) > m_polyFaceLocalNodes.size())
                return fail("face local nodes too short");
            unsigned char const* local = m_polyFaceLocalNodes.data() + l;
            for (int i = 0; i < c; ++i)
            {
                // Local numbers index the element's own node list, so each must be below its node
                // count; the edge step reads nodes through them.
                if (local[i] >= numNodes)
                    return fail("face local node beyond the element's nodes");
            }
            for (int i = 0; i < c; ++i)
            {
                const unsigned char a = local[i];
                // The modulo adds the closing edge from the last face node to the first. If one
                // face runs from node 5 to node 9 and its neighbour from 9 to 5, the first one
                // alone stores the edge.
                const unsigned char b = local[(i + 1) % c];
                // An edge shared by two faces that run through it in opposite directions is recorded once.
                if (nodes[a] < nodes[b])
                {
                    m_polyEdgeLocalNodes.push_back(a);
                    m_polyEdgeLocalNodes.push_back(b);
                }
            }
            const size_t numEdges = (m_polyEdgeLocalNodes.size() - edgeStart) / 2;
            // The count is stored in an unsigned char, which ends at 255.
            if (numEdges > 255)
                return fail("more than 255 edges in one polyhedron");
            m_polyEdgeCounts[static_cast<size_t>(p)] = static_cast<unsigned char>(numEdges);
            // Stored before l advances, so it points to the first local node of this face.
            m_polyFaceStart[f] = static_cast<int>(l);
            ++f;
            l += static_cast<size_t>(c);
        }
    }
    m_polyValid = true;
    return true;
}

// Removes the polyhedron record of e from the face lists and renumbers the rest. Returns false and
// changes nothing if e has no record; after true, the caller must finish with
// RecomputePolyhedronDataAfterEdit.
bool XQDataFEMElements::DetachPolyhedronRecord(int e)
{
    const int p = GetPolyhedronIndexFromElementIndex(e);
    if (p < 0 || p >= GetNumPolyhedrons())
        return false;
    // The face arrays hold the records in element order: p's faces follow those of the records of the
    // elements before e.
    size_t f = 0;
    size_t l = 0;
    for (int k = 0; k < e; ++k)
    {
        const int record = m_polyIndices[static_cast<size_t>(k)];
        if (record < 0 || record >= GetNumPolyhedrons())
            continue;
        // Skips the faces of earlier elements, adding up their nodes, until f and l stand at the
        // first face and first local node of e.
        for (int face = 0; face < m_polyFaceCounts[static_cast<size_t>(record)] && f < m_polyFaceNodeCounts.size(); ++face)
            l += m_polyFaceNodeCounts[f++];
    }
    // The ends are clamped because the raw lists may be shorter than the counts say, and erase
    // needs a valid range.
    const size_t faceEnd = std::min(f + m_polyFaceCounts[static_cast<size_t>(p)], m_polyFaceNodeCounts.size());
    size_t localEnd = l;
    for (size_t k = f; k < faceEnd; ++k)
        localEnd += m_polyFaceNodeCounts[k];
    localEnd = std::min(localEnd, m_polyFaceLocalNodes.size());
    l = std::min(l, localEnd);
    m_polyFaceNodeCounts.erase(m_polyFaceNodeCounts.begin() + static_cast<std::ptrdiff_t>(f),
                               m_polyFaceNodeCounts.begin() + static_cast<std::ptrdiff_t>(faceEnd));
    m_polyFaceLocalNodes.erase(m_polyFaceLocalNodes.begin() + static_cast<std::ptrdiff_t>(l),
                               m_polyFaceLocalNodes.begin() + static_cast<std::ptrdiff_t>(localEnd));
    m_polyFaceCounts.erase(m_polyFaceCounts.begin() + p);
    m_polyIndices[static_cast<size_t>(e)] = -1;
    for (int& record : m_polyIndices)
    {
        // Records above the removed one move down with the erased face count: the mapping 0, 1, 2
        // without record 1 becomes 0, -1, 1.
        if (record > p)
            --record;
    }
    // These arrays are just cut to the new number of records; their contents are stale until the
    // recomputation, which m_polyValid = false signals.
    const size_t records = m_polyFaceCounts.size();
    m_polyFaceLocalNodesStart.resize(records);
    m_polyFaceNodeCountsStart.resize(records);
    m_polyEdgeCounts.resize(records);
    m_polyEdgeLocalNodesStart.resize(records);
    m_polyValid = false;
    return true;
}

void XQDataFEMElements::RecomputePolyhedronDataAfterEdit()
{
    // With the last record gone the mapping is emptied too, so later edits treat the mesh as
    // having no polyhedra.
    if (m_polyFaceCounts.empty())
    {
        m_polyIndices.clear();
        ClearPolyhedronData();
        return;
    }
    ComputeDerivedPolyhedronData();
}

// Returns the local node numbers of one face, to be used as indices into the element's node list.
// The pointer leads into the stored list, so it holds until the polyhedron data changes.
unsigned char const* XQDataFEMElements::GetPolyhedronFaceLocalNodes(int e, unsigned char face,
                                                                   unsigned char* count) const
{
    *count = 0;
    // Data that has not been computed successfully counts as no record, which gives null and a
    // count of 0.
    const int p = m_polyValid ? GetPolyhedronIndexFromElementIndex(e) : -1;
    if (p < 0 || face >= m_polyFaceCounts[static_cast<size_t>(p)])
        return nullptr;
    // The index over all faces: if the record begins at face 4, its face 2 is entry 6.
    const size_t f = static_cast<size_t>(m_polyFaceNodeCountsStart[static_cast<size_t>(p)]) + face;
    *count = m_polyFaceNodeCounts[f];
    return m_polyFaceLocalNodes.data() + m_polyFaceStart[f];
}
