/*
 * Holds the borrowed arrays of one extraction, turns the sides of an element's corners into its
 * list of cut edges, and keeps a list of per-node arrays to prefetch. A second constructor makes a
 * copy on a subset of nodes: it registers each per-node array, fills them all in one pass, and
 * points the members at the gathered items. GatherNodeRecords may then pack coordinates and one
 * value array into aligned records; it reads the gathered items, so it has to come after the fill.
 * Mappings other than per node keep the source arrays, because element indices and connectivity
 * positions do not change in the copy.
 */
#include "LibUnstructGrid/Derived/XQSurfaceIntersector.h"

#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQUbyteArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQFEMElement.h"

#include <algorithm>
#include <memory>
#include <cstring>
#include <utility>
#include <vector>

XQSurfaceIntersector::XQSurfaceIntersector(XQResultID const& mappedScalarID, XQRealArray const* mappedScalars,
                                           XQFEMResultMappingType mappedScalarMapping,
                                           XQResultID const& mappedVectorID, XQVectorArray const* mappedVectors,
                                           XQFEMResultMappingType mappedVectorMapping, XQResultID const& contourID,
                                           XQRealArray const* contourValues, XQFEMResultMappingType contourMapping,
                                           XQVectorArray const* nodeCoordinates, XQBox const* nodeBox)
    : m_mappedScalars(mappedScalars),
      m_contourValues(contourValues),
      m_mappedVectors(mappedVectors),
      m_mappedScalarID(mappedScalarID),
      m_contourID(contourID),
      m_mappedVectorID(mappedVectorID),
      m_mappedScalarMapping(mappedScalarMapping),
      m_contourMapping(contourMapping),
      m_mappedVectorMapping(mappedVectorMapping),
      m_nodeCoordinates(nodeCoordinates)
{
    if (nodeBox) {
        m_nodeBox = *nodeBox;
    } else {
        m_nodeBox.Reset();
    }
    // At most four of the five prefetch slots are taken here, and fewer when two roles share an
    // array: contour values that are also the mapped scalars are listed once.
    if (nodeCoordinates) {
        AddPrefetchArray(nodeCoordinates->GetData(), sizeof(XQVector), nodeCoordinates->GetNumItems(),
                         XQFEM_RESMAPPING_NODES);
    }
    if (mappedScalars) {
        AddPrefetchArray(mappedScalars->GetData(), sizeof(double), mappedScalars->GetNumItems(), mappedScalarMapping);
    }
    if (mappedVectors) {
        AddPrefetchArray(mappedVectors->GetData(), sizeof(XQVector), mappedVectors->GetNumItems(),
                         mappedVectorMapping);
    }
    if (contourValues) {
        AddPrefetchArray(contourValues->GetData(), sizeof(double), contourValues->GetNumItems(), contourMapping);
    }
}

struct XQSurfaceIntersector::LocalArrays
{
    // The items of one array at the nodes, in room the thread keeps for its next copy.
    template <class Array, class Item>
    struct Gathering
    {
        // The source array; its address is the key by which Add finds a gathering again.
        Array const* values = nullptr;
        XQSpareRoom<Item> room;
        // Points into room, so it is usable only as long as room lives.
        Array local;
        // Set as soon as a pass plans the copy, so that no later pass takes the array again.
        bool filled = false;
    };
    // Each gathering is allocated on its own because Add hands out pointers to its local array,
    // which must stay valid when the vector grows.
    template <class Array, class Item>
    using Gatherings = std::vector<std::unique_ptr<Gathering<Array, Item>>>;

    // Borrowed from the caller and read by Fill, so every fill has to happen while the caller's
    // node list still exists.
    int const* nodes = nullptr;
    int count = 0;
    Gatherings<XQRealArray, double> reals;
    Gatherings<XQVectorArray, XQVector> vectors;
    // The node records, by their bytes: the records start at the first multiple of their size.
    XQSpareRoom<unsigned char> recordRoom;

    // The array of values at the nodes, one per array listed in gatherings; its items are set by Fill.
    template <class Array, class Item>
    Array const* Add(Gatherings<Array, Item>* gatherings, Array const& values)
    {
        for (auto const& gathering : *gatherings) {
            if (gathering->values == &values) {
                return &gathering->local;
            }
        }
        std::unique_ptr<Gathering<Array, Item>> gathering(new Gathering<Array, Item>);
        gathering->values = &values;
        // A count of 0 still reserves one item, so the room is never asked for zero items.
        Item* items = gathering->room.Reserve(static_cast<size_t>(std::max(1, count)));
        XQPrefault(items, static_cast<size_t>(count) * sizeof(Item));
        gathering->local.SetSharedDataPtr(items, count);
        gatherings->push_back(std::move(gathering));
        return &gatherings->back()->local;
    }

    // The array of values at the nodes when they are per node (its items set now when fill, else by the next
    // Fill), else values itself.
    template <class Array, class Item>
    Array const* Local(Gatherings<Array, Item>* gatherings, Array const* values, XQFEMResultMappingType mapping,
                       bool fill)
    {
        // Arrays of other mappings are not indexed by node, so renumbering the nodes leaves their
        // indices right and they are shared with the source.
        if (!values || mapping != XQFEM_RESMAPPING_NODES) {
            return values;
        }
        Array const* local = Add(gatherings, *values);
        // Without fill the returned array already has its size and address but not its items; the
        // caller must run Fill before anything reads them.
        if (fill) {
            Fill();
        }
        return local;
    }

    // Sets the items of the arrays added since the last fill (undefined past the end of their values), all in
    // one pass over the nodes, so that the reads of all arrays overlap: the nodes of a range come in no order
    // within it, and the items a few nodes ahead are asked for.
    void Fill()
    {
        struct Copy
        {
            char const* in;
            char* out;
            size_t stride;
            unsigned int size;
            void const* undefined;
        };
        static const double undefinedReal = XQ_UNDEFINED_REAL;
        static const XQVector undefinedVector = XQ_UNDEFINED_VECTOR;
        constexpr int MAX_COPIES = 8;
        Copy copies[MAX_COPIES];
        int numCopies = 0;
        // Takes up to eight unfilled arrays into this pass; the rest stay unfilled for the next
        // one.
        auto plan = [&](auto& gatherings, void const* undefined) {
            for (auto& gathering : gatherings) {
                if (!gathering->filled && numCopies < MAX_COPIES) {
                    gathering->filled = true;
                    copies[numCopies++] = Copy{reinterpret_cast<char const*>(gathering->values->GetData()),
                                               reinterpret_cast<char*>(gathering->room.data()),
                                               sizeof(*gathering->room.data()),
                                               static_cast<unsigned int>(gathering->values->GetNumItems()), undefined};
                }
            }
        };
        plan(reals, &undefinedReal);
        plan(vectors, &undefinedVector);
        constexpr int AHEAD = 24;
        for (int i = 0; i < count; ++i) {
            const unsigned int node = static_cast<unsigned int>(nodes[i]);
            // Near the end there is no node 24 places on, so node 0 stands in, which costs only a
            // needless hint. With count 100, i = 75 looks at nodes[99] and i = 76 falls back to 0.
            const unsigned int ahead = i + AHEAD < count ? static_cast<unsigned int>(nodes[i + AHEAD]) : 0u;
            for (int k = 0; k < numCopies; ++k) {
                Copy const& copy = copies[k];
                if (ahead < copy.size) {
                    XQPrefetch(copy.in + ahead * copy.stride);
                }
                // The unsigned conversion lets one comparison catch both ends: a node of -1
                // becomes 4294967295, fails the test and receives the undefined item, as does a
                // node past the end.
                char const* item = node < copy.size ? copy.in + node * copy.stride
                                                    : static_cast<char const*>(copy.undefined);
                char* out = copy.out + static_cast<size_t>(i) * copy.stride;
                // A real or a vector: fixed sizes, copied inline.
                if (copy.stride == sizeof(double)) {
                    std::memcpy(out, item, sizeof(double));
                } else {
                    std::memcpy(out, item, sizeof(XQVector));
                }
            }
        }
        // Arrays beyond one pass's copies get the next pass.
        if (numCopies == MAX_COPIES) {
            // The filled flags make the recursion end: ten arrays take passes of eight and two,
            // while exactly eight take one more pass that copies nothing.
            Fill();
        }
    }
};

// The array pointers start null and are set in the body, because Gathered needs m_local, which is
// declared after them and so is constructed later, with its nodes and count already in place.
XQSurfaceIntersector::XQSurfaceIntersector(XQSurfaceIntersector const& from, int const* nodes, int count)
    : m_mappedScalars(nullptr),
      m_contourValues(nullptr),
      m_mappedVectors(nullptr),
      m_mappedScalarID(from.m_mappedScalarID),
      m_contourID(from.m_contourID),
      m_mappedVectorID(from.m_mappedVectorID),
      m_mappedScalarMapping(from.m_mappedScalarMapping),
      m_contourMapping(from.m_contourMapping),
      m_mappedVectorMapping(from.m_mappedVectorMapping),
      m_nodeCoordinates(nullptr),
      m_nodeBox(from.m_nodeBox),
      m_duplicateThreshold(from.m_duplicateThreshold),
      m_local(new LocalArrays)
{
    m_local->nodes = nodes;
    m_local->count = std::max(0, count);
    // All four are registered without filling, so the single Fill below serves them together.
    // Their addresses are final already, but their items are not set until then.
    m_nodeCoordinates = Gathered(from.m_nodeCoordinates, XQFEM_RESMAPPING_NODES, false);
    m_mappedScalars = Gathered(from.m_mappedScalars, from.m_mappedScalarMapping, false);
    m_mappedVectors = Gathered(from.m_mappedVectors, from.m_mappedVectorMapping, false);
    m_contourValues = Gathered(from.m_contourValues, from.m_contourMapping, false);
    m_local->Fill();
    if (m_nodeCoordinates) {
        AddPrefetchArray(m_nodeCoordinates->GetData(), sizeof(XQVector), m_nodeCoordinates->GetNumItems(),
                         XQFEM_RESMAPPING_NODES);
    }
    if (m_mappedScalars) {
        AddPrefetchArray(m_mappedScalars->GetData(), sizeof(double), m_mappedScalars->GetNumItems(),
                         m_mappedScalarMapping);
    }
}

XQRealArray const* XQSurfaceIntersector::Gathered(XQRealArray const* values, XQFEMResultMappingType mapping, bool fill)
{
    // An intersector that is no node copy has no m_local and gets its own array back, so callers
    // need not tell the two cases apart.
    return m_local ? m_local->Local(&m_local->reals, values, mapping, fill) : values;
}

XQVectorArray const* XQSurfaceIntersector::Gathered(XQVectorArray const* values, XQFEMResultMappingType mapping,
                                                    bool fill)
{
    return m_local ? m_local->Local(&m_local->vectors, values, mapping, fill) : values;
}

std::unique_ptr<XQSurfaceIntersector> XQSurfaceIntersector::OnNodes(int const*, int) const { return nullptr; }

// Packs the gathered coordinates and values into records. The items are copied, so the arrays must
// have been filled before, and later changes to them do not reach the records.
void XQSurfaceIntersector::GatherNodeRecords(XQRealArray const* values)
{
    const int count = m_local ? m_local->count : 0;
    if (!m_nodeCoordinates || count <= 0 || m_nodeCoordinates->GetNumItems() != count) {
        return;
    }
    // Values of another length cannot be matched to the nodes one by one. They are dropped: the
    // records then hold 0.0, and m_nodeRecordValues stays null to tell readers that these are not
    // values.
    if (values && values->GetNumItems() != count) {
        values = nullptr;
    }
    constexpr size_t size = sizeof(NodeRecord);
    static_assert(size == 32, "a record is half a cache line");
    const size_t bytes = static_cast<size_t>(count) * size;
    // One record more than needed is reserved, since aligning the start can skip up to 31 bytes.
    unsigned char* room = m_local->recordRoom.Reserve(bytes + size);
    XQPrefault(room, bytes + size);
    // With the room 20 bytes past a multiple of 32, the start moves by 32 - 20 = 12 bytes; with a
    // remainder of 0, the outer modulo turns 32 into 0 and nothing is skipped. Aligned this way,
    // no record straddles a 64-byte cache line.
    NodeRecord* records = reinterpret_cast<NodeRecord*>(room + ((size - reinterpret_cast<uintptr_t>(room) % size) % size));
    XQVector const* positions = m_nodeCoordinates->GetData();
    double const* items = values ? values->GetData() : nullptr;
    for (int i = 0; i < count; ++i) {
        records[i].position = positions[i];
        records[i].value = items ? items[i] : 0.0;
    }
    m_nodeRecords = records;
    m_numNodeRecords = static_cast<unsigned int>(count);
    m_nodeRecordValues = values;
    // The records are asked for in place of the arrays they hold.
    int kept = 0;
    // Compacts the list in place: kept never runs ahead of i, so no entry is overwritten before it
    // is read. Null items match nothing, as null data is never listed.
    for (int i = 0; i < m_numPrefetchArrays; ++i) {
        char const* data = m_prefetchArrays[i].data;
        if (data != reinterpret_cast<char const*>(positions) && data != reinterpret_cast<char const*>(items)) {
            m_prefetchArrays[kept++] = m_prefetchArrays[i];
        }
    }
    m_numPrefetchArrays = kept;
    AddPrefetchArray(records, size, count, XQFEM_RESMAPPING_NODES);
}

// PrefetchNode indexes every listed array by node, hence the per-node condition. An array that
// finds the list full is left out silently, which affects speed and not results. The count is
// known to be positive before it is made unsigned.
void XQSurfaceIntersector::AddPrefetchArray(void const* data, size_t stride, int count, XQFEMResultMappingType mapping)
{
    if (!data || count <= 0 || mapping != XQFEM_RESMAPPING_NODES ||
        m_numPrefetchArrays == static_cast<int>(sizeof(m_prefetchArrays) / sizeof(m_prefetchArrays[0]))) {
        return;
    }
    char const* bytes = static_cast<char const*>(data);
    for (int i = 0; i < m_numPrefetchArrays; ++i) {
        if (m_prefetchArrays[i].data == bytes) {
            return;
        }
    }
    m_prefetchArrays[m_numPrefetchArrays++] = PrefetchArray{bytes, stride, static_cast<unsigned int>(count)};
}

// Defined here because destroying m_local needs the complete LocalArrays, which the header only
// declares.
XQSurfaceIntersector::~XQSurfaceIntersector() = default;

XQVector XQSurfaceIntersector::GetNormalContribution() const { return XQVector(0.0, 0.0, 0.0); }

bool XQSurfaceIntersector::ReturnsNormalContribution() const { return false; }

bool XQSurfaceIntersector::ValidateVertex(int nodeIndex, int scalarIndex, int contourIndex) const
{
    if (!m_nodeCoordinates || nodeIndex < 0 || nodeIndex >= m_nodeCoordinates->GetNumItems()) {
        return false;
    }
    // An array that is not held puts no condition on its index: without mapped scalars, a
    // scalarIndex of -1 passes. Coordinates, by contrast, are required.
    if (m_mappedScalars && (scalarIndex < 0 || scalarIndex >= m_mappedScalars->GetNumItems())) {
        return false;
    }
    if (m_contourValues && (contourIndex < 0 || contourIndex >= m_contourValues->GetNumItems())) {
        return false;
    }
    if (m_mappedVectors && nodeIndex >= m_mappedVectors->GetNumItems()) {
        return false;
    }
    return true;
}

unsigned char const* XQSurfaceIntersector::GetNodeSides(int* count) const
{
    if (count) {
        *count = 0;
    }
    return nullptr;
}

void XQSurfaceIntersector::GetNodesBoundingBox(XQBox* box) const
{
    if (!box) {
        return;
    }
    // In a node copy this box was taken over from the source intersector, so it is the source's
    // box and not one fitted to the gathered nodes.
    if (m_nodeBox.IsValid()) {
        *box = m_nodeBox;
        return;
    }
    box->Reset();
    if (m_nodeCoordinates) {
        box->Add(*m_nodeCoordinates);
    }
}

int XQSurfaceIntersector::GetNumNodes() const { return m_nodeCoordinates ? m_nodeCoordinates->GetNumItems() : 0; }

// An edge is cut when its two corners lie on different sides. For edges 0-1, 1-2 and 2-0 with
// above = {1, 0, 0}, edges 0 and 2 are cut: the result is 2 and the mask is 1 + 4 = 5.
int XQSurfaceIntersector::CollectCutEdges(XQDataFEMElements const& elements, int e, unsigned char const* above,
                                          int numCorners, int* cutEdgeMask, XQUbyteArray* cutEdges) const
{
    const XQFEMElementType type = elements.GetElementType(e);
    const bool polyhedron = type == XQFEM_POLYHEDRONS;
    const int numEdges = elements.GetNumElementEdges(e, type);
    if (cutEdgeMask) {
        *cutEdgeMask = 0;
    }
    // The caller's array is reused from element to element and allocated again only when it has
    // too little room for all edges of this one.
    if (cutEdges->GetNumAllocated() < numEdges) {
        cutEdges->Alloc(numEdges, -1, false);
    } else {
        cutEdges->SetNumItems(0);
    }
    // A polyhedron has no fixed edge table; the null table makes EdgeCorners ask the element
    // itself.
    XQFEMElementEdge const* table = polyhedron ? nullptr : XQFEMGetElementDescription(type).m_edges;
    int count = 0;
    for (int i = 0; i < numEdges; ++i) {
        unsigned char a;
        unsigned char b;
        if (!EdgeCorners(elements, e, table, i, &a, &b)) {
            continue;
        }
        // The range tests must come first, as above holds only numCorners flags.
        if (a >= numCorners || b >= numCorners || above[a] == above[b]) {
            continue;
        }
        cutEdges->Add(static_cast<unsigned char>(i));
        ++count;
        // Bit 31 is the sign bit of the mask, so edges from index 31 on appear only in cutEdges
        // and the count.
        if (cutEdgeMask && !polyhedron && i < 31) {
            *cutEdgeMask |= 1 << i;
        }
    }
    return count;
}

// Kept out of the header, where XQDataFEMElements is only declared and its members cannot be
// called.
bool XQSurfaceIntersector::ElementEdgeCorners(XQDataFEMElements const& elements, int e, int edge, unsigned char* a,
                                              unsigned char* b)
{
    return elements.GetElementEdge(e, static_cast<unsigned char>(edge), a, b);
}

int XQSurfaceIntersector::NumCorners(XQDataFEMElements const& elements, int e)
{
    const XQFEMElementType type = elements.GetElementType(e);
    // Neither kind may index the description table, so the element's own node count is used.
    // Corner positions are held in unsigned char, hence the cap: 300 primary nodes give 255
    // corners, at positions 0 to 254.
    if (type == XQFEM_POLYHEDRONS || !XQFEMIsValidElementType(type)) {
        return std::min(elements.GetNumElementPrimaryNodes(e), 255);
    }
    return XQFEM_ELEMENT_DESCRIPTIONS[type].m_numCornerNodes;
}
