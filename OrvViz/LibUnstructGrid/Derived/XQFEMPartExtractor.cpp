#include "LibUnstructGrid/Derived/XQFEMPartExtractor.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQIntersectFunctions.h"
#include "LibUnstructGrid/Base/XQNumericFunctions.h"
#include "LibUnstructGrid/Base/XQAssertText.h"
#include "LibUnstructGrid/Derived/XQArrayRoom.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQSort.h"
#include "LibUnstructGrid/Base/XQUbyteArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Derived/XQConvexHull.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Derived/XQIsecSurfBuffer.h"
#include "LibUnstructGrid/Derived/XQIsoSurfaceIntersector.h"
#include "LibUnstructGrid/Derived/XQIsoSurfaceParameters.h"
#include "LibUnstructGrid/Derived/XQPlaneIntersector.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQElementEdgeHardTab.h"
#include "LibUnstructGrid/Fem/XQFEMElement.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <unordered_set>
#include <vector>

namespace {

using UIntArray = zrf::Array<unsigned int>;

// The node box when it is current; a stale box would give a wrong merge distance, so the intersector then
// measures the coordinates itself.
XQBox const* CurrentNodeBox(XQNodes const& nodes)
{
    return nodes.IsBoundingBoxStale() ? nullptr : nodes.GetBoundingBox(nullptr);
}

// Per element type: the fewest vertices a cut polygon needs (3 for volume types, 2 for the others).
struct MinVerticesTable
{
    unsigned char value[XQFEM_NUM_ELEMENT_TYPES];
    MinVerticesTable()
    {
        for (int t = 0; t < XQFEM_NUM_ELEMENT_TYPES; ++t) {
            value[t] = XQFEM_ELEMENT_DESCRIPTIONS[t].m_volume ? 3 : 2;
        }
    }
};

zrf::ref<UIntArray> ToUIntArray(std::vector<unsigned int> const& values)
{
    return values.empty() ? zrf::ref<UIntArray>() : zrf::ref<UIntArray>(new UIntArray(values));
}

std::unique_ptr<XQRealArray> ToRealArray(std::vector<double> const& values)
{
    auto a = std::make_unique<XQRealArray>();
    if (!values.empty()) {
        a->CopyData(values.data(), static_cast<int>(values.size()), 0);
    }
    return a;
}

std::unique_ptr<XQVectorArray> ToVectorArray(std::vector<XQVector> const& values)
{
    auto a = std::make_unique<XQVectorArray>();
    if (!values.empty()) {
        a->CopyData(values.data(), static_cast<int>(values.size()), 0);
    }
    return a;
}

// A per-part scalar result holding values under a mapping.
std::unique_ptr<XQDataPartScalarResult> ScalarResult(std::unique_ptr<XQRealArray> values, XQFEMResultMappingType mapping)
{
    auto result = std::make_unique<XQDataPartScalarResult>();
    result->SetResults(values.release());
    result->SetResultMapping(mapping);
    return result;
}

// A per-part vector result holding values under a mapping.
std::unique_ptr<XQDataPartVectorResult> VectorResult(std::unique_ptr<XQVectorArray> values, XQFEMResultMappingType mapping)
{
    auto result = std::make_unique<XQDataPartVectorResult>();
    result->SetVectors(values.release());
    result->SetResultMapping(mapping);
    return result;
}

// Replaces an owned result by a new one.
template <class Result>
void Replace(Result** slot, std::unique_ptr<Result> result)
{
    delete *slot;
    *slot = result.release();
}

// The vertices in single precision, their pages faulted in at once.
zrf::ref<zrf::Array<zrf::Vec3f>> SinglePrecision(XQVectorArray const& vertices)
{
    zrf::ref<zrf::Array<zrf::Vec3f>> result = new zrf::Array<zrf::Vec3f>;
    const int count = vertices.GetNumItems();
    if (count > 0) {
        result->resize(static_cast<size_t>(count));
        XQPrefault(result->ptr(), static_cast<size_t>(count) * sizeof(zrf::Vec3f));
        zrf::Vec3f* out = result->ptr();
        XQVector const* in = vertices.GetData();
        for (int i = 0; i < count; ++i) {
            out[i] = XQZrfConvertApi::toVec3f(in[i]);
        }
    }
    return result;
}

// Nodes within this fraction of the model size from a cutting plane (or of the iso values' magnitude from
// the level) lie on the surface, and cut points of their edges are the nodes themselves. It covers the
// rounding of coordinates and values stored in single precision.
constexpr double ON_SURFACE_TOLERANCE = 1e-6;

// True when a triangle has no area: its cross product vanishes against its longest edge squared.
bool ZeroArea(XQVector const& a, XQVector const& b, XQVector const& c)
{
    const XQVector ab = b - a;
    const XQVector ac = c - a;
    const XQVector bc = c - b;
    const double longest = std::max({ab.Dot(ab), ac.Dot(ac), bc.Dot(bc)});
    const XQVector cross = ab.Cross(ac);
    return cross.Dot(cross) <= 1e-24 * longest * longest;
}

bool Selected(unsigned char const* flags, int e, unsigned char mask, unsigned char criterion)
{
    return !flags || (flags[e] & mask) == criterion;
}

// True when element e is certainly not cut: the corners of a table type all lie on one side, or one is
// never cut. Anything else (polyhedra, bad node indices, mixed sides) is left to the intersector.
inline bool NotCut(XQDataFEMElements const& elements, int e, unsigned char const* sides, int numSides)
{
    const XQFEMElementType type = elements.GetElementType(e);
    if (type == XQFEM_POLYHEDRONS || !XQFEMIsValidElementType(type)) {
        return false;
    }
    const int numCorners = XQFEM_ELEMENT_DESCRIPTIONS[type].m_numCornerNodes;
    int const* nodes = elements.GetElementNodes(e);
    unsigned int any = 0;
    unsigned int all = 3;
    for (int i = 0; i < numCorners; ++i) {
        const unsigned int node = static_cast<unsigned int>(nodes[i]);
        if (node >= static_cast<unsigned int>(numSides)) {
            return false;
        }
        any |= sides[node];
        all &= sides[node];
    }
    return (any & 2) != 0 || any == all;
}

// NotCut for a type of N corners, cheaper and coarser: sides 0 and 1 only sum to 1..N-1 when mixed. An
// element with an undefined corner (side 2) may pass; the intersector then finds it uncut.
template <int N>
inline bool NotCutCorners(int const* nodes, unsigned char const* sides, unsigned int numSides)
{
    unsigned int sum = 0;
    for (int i = 0; i < N; ++i) {
        const unsigned int node = static_cast<unsigned int>(nodes[i]);
        if (node >= numSides) {
            return false;
        }
        sum += sides[node];
    }
    return sum - 1 >= static_cast<unsigned int>(N - 1);
}

// Connectivity entries between the line a candidate listing asks for and the line it reads: the hardware
// fetches a plain stream ahead, but the side reads in between keep it from running far enough ahead.
constexpr int CONNECT_PREFETCH_AHEAD = 2048;

// Writes the elements first..last of N corners each that may be cut to out; returns their count. sideOf
// gives the side of a node index masked by indexMask, so that a corner costs a load or two and an add, with
// no check. An element of corners on one side only sums to 0 or N and is left out; one with an undefined
// corner (side 2) may pass, and the intersector finds it uncut. A bad node index reads some side: the
// element passes or not, and either way no polygon results (the intersector never cuts an element with a
// bad node index). With outNodes, the N nodes of each element listed go there too, and their sides to
// outSides.
template <int N, class SideOf>
int ListCandidatesWith(int const* connects, int const* starts, int first, int last, SideOf const& sideOf,
                       unsigned int indexMask, int* out, int* outNodes, unsigned char* outSides)
{
    constexpr int perLine = 16 / N > 0 ? 16 / N : 1;
    constexpr int ahead = CONNECT_PREFETCH_AHEAD / N;
    int count = 0;
    for (int e = first; e <= last; ++e) {
        if (e % perLine == 0 && e + ahead <= last) {
            XQPrefetch(connects + starts[e + ahead]);
        }
        int const* nodes = connects + starts[e];
        unsigned int sum = 0;
        for (int i = 0; i < N; ++i) {
            sum += sideOf(static_cast<unsigned int>(nodes[i]) & indexMask);
        }
        const bool candidate = sum - 1u < static_cast<unsigned int>(N - 1);
        if (outNodes) {
            // Candidates are few: a branch costs less than N stores an element.
            if (candidate) {
                std::copy(nodes, nodes + N, outNodes + static_cast<size_t>(count) * N);
                // Read again: the lines are at hand, and the loop keeps only the sum.
                for (int i = 0; i < N; ++i) {
                    outSides[static_cast<size_t>(count) * N + i] =
                        static_cast<unsigned char>(sideOf(static_cast<unsigned int>(nodes[i]) & indexMask));
                }
                out[count++] = e;
            }
        } else {
            out[count] = e;
            count += candidate ? 1 : 0;
        }
    }
    return count;
}

// ListCandidatesWith on side bytes, indexMask + 1 of them (see XQSurfaceIntersector::GetNodeSides).
template <int N>
#if defined(__GNUC__)
__attribute__((noinline))
#endif
int ListCandidates(int const* connects, int const* starts, int first, int last, unsigned char const* sides,
                   unsigned int indexMask, int* out, int* outNodes, unsigned char* outSides)
{
    return ListCandidatesWith<N>(
        connects, starts, first, last, [sides](unsigned int node) { return static_cast<unsigned int>(sides[node]); },
        indexMask, out, outNodes, outSides);
}

// The sides 0 and 1 of nodes packed one bit per node, for ListCandidateBits: a node numbering in no spatial
// order reads them at random, and an eighth of the bytes stays in the cache. indexMask + 1 bits, those past
// the nodes 0. Empty when a node has another side (an undefined value), which the bits cannot tell.
std::vector<uint64_t> SideBits(unsigned char const* sides, int numSides, unsigned int indexMask)
{
    std::vector<uint64_t> bits((static_cast<size_t>(indexMask) + 64) / 64, 0);
    unsigned int other = 0;
    for (int w = 0; 64 * w < numSides; ++w) {
        const int first = 64 * w;
        const int count = std::min(64, numSides - first);
        uint64_t word = 0;
        for (int i = 0; i < count; ++i) {
            const unsigned int side = sides[first + i];
            other |= side & ~1u;
            word |= static_cast<uint64_t>(side & 1u) << i;
        }
        bits[static_cast<size_t>(w)] = word;
    }
    if (other != 0) {
        bits.clear();
    }
    return bits;
}

// ListCandidatesWith on side bits of indexMask + 1 nodes: the elements ListCandidates lists, but for those
// with a bad node index.
template <int N>
#if defined(__GNUC__)
__attribute__((noinline))
#endif
int ListCandidateBits(int const* connects, int const* starts, int first, int last, uint64_t const* bits,
                      unsigned int indexMask, int* out, int* outNodes, unsigned char* outSides)
{
    return ListCandidatesWith<N>(
        connects, starts, first, last,
        [bits](unsigned int node) { return static_cast<unsigned int>(bits[node >> 6] >> (node & 63)) & 1u; },
        indexMask, out, outNodes, outSides);
}

// True when elements next to each other in the numbering name nodes far apart (a mesh numbered in no
// spatial order), judged on the first corners of up to 1024 pairs spread over the elements.
bool ScatteredNodes(int const* connects, int const* starts, int numElements, int numNodes)
{
    if (numElements < 2 || numNodes < 4096) {
        return false;
    }
    const int step = std::max(1, numElements / 1024);
    int64_t distance = 0;
    int pairs = 0;
    for (int e = 0; e + 1 < numElements && pairs < 1024; e += step, ++pairs) {
        distance += std::abs(static_cast<int64_t>(connects[starts[e + 1]]) - connects[starts[e]]);
    }
    return distance > static_cast<int64_t>(pairs) * (numNodes / 64);
}

// Per pattern of corners above the surface (bit i for corner i) of an element type of at most 8 corners:
// its cut edges (those whose ends lie on different sides) as a mask, and the corners they end at. An element
// then finds its cut edges by one look-up, with no branch on each edge, which the sides would make fail half
// the time.
struct CutEdgePatterns
{
    static constexpr int MAX_CORNERS = 8;
    // False, the masks unset, for types of more corners or of edges past bit 30.
    bool usable = false;
    int edgeMask[1 << MAX_CORNERS];
    unsigned char ends[1 << MAX_CORNERS];

    explicit CutEdgePatterns(XQFEMElementDescription const* description, int numCorners)
    {
        usable = description && description->m_edges && numCorners > 0 && numCorners <= MAX_CORNERS &&
                 description->m_numEdges <= 31;
        if (!usable) {
            return;
        }
        for (unsigned int above = 0; above < (1u << numCorners); ++above) {
            int mask = 0;
            unsigned int corners = 0;
            for (int i = 0; i < description->m_numEdges; ++i) {
                const int a = description->m_edges[i].m_nodes[0];
                const int b = description->m_edges[i].m_nodes[1];
                if (a < numCorners && b < numCorners && ((above >> a) & 1u) != ((above >> b) & 1u)) {
                    mask |= 1 << i;
                    corners |= (1u << a) | (1u << b);
                }
            }
            edgeMask[above] = mask;
            ends[above] = static_cast<unsigned char>(corners);
        }
    }
};

// Places of corners that GatherCorners gives no node: a node index outside the nodes, and a node on no cut edge.
constexpr int PLACE_OUTSIDE = -1;
constexpr int PLACE_UNCUT = -2;

// Gives each of count corner nodes its place among the distinct nodes (in places), which go to nodes in
// ascending order (their number to *numNodesGathered). Only the corners with a nonzero wanted byte (all
// without wanted) are placed; the others get PLACE_UNCUT, and a node index outside 0..numNodes-1
// PLACE_OUTSIDE. The nodes are marked in a bit per node, which stays in the cache however they are numbered;
// a node's place is the count of marked nodes before it. False, nothing set, for more corners than an int
// counts.
bool GatherCorners(int const* corners, unsigned char const* wanted, int* places, size_t count, int numNodes,
                   XQSpareRoom<int>* nodes, int* numNodesGathered)
{
    if (count > static_cast<size_t>(INT32_MAX) || numNodes <= 0) {
        return false;
    }
    const unsigned int limit = static_cast<unsigned int>(numNodes);
    const size_t numWords = (static_cast<size_t>(numNodes) + 63) / 64;
    XQSpareRoom<uint64_t> bitRoom;
    uint64_t* marks = bitRoom.Reserve(numWords);
    std::fill(marks, marks + numWords, uint64_t(0));
    // The corners were listed long ago, and the hardware fetches their plain streams too late: the lines a
    // few kilobytes ahead are asked for.
    auto fetchAhead = [&](size_t c) {
        constexpr size_t AHEAD = 1024;
        if (c % 16 == 0 && c + AHEAD < count) {
            XQPrefetch(corners + c + AHEAD);
            if (wanted && c % 64 == 0) {
                XQPrefetch(wanted + c + AHEAD);
            }
        }
    };
    // Whether a corner is wanted follows no pattern: a branch on it would fail half the time. Every corner
    // sets a bit, of its node when marked, else none.
    for (size_t c = 0; c < count; ++c) {
        fetchAhead(c);
        const unsigned int node = static_cast<unsigned int>(corners[c]);
        const bool valid = node < limit;
        const unsigned int at = valid ? node : 0u;
        const uint64_t marked = valid && (!wanted || wanted[c]) ? 1u : 0u;
        marks[at >> 6] |= marked << (at & 63);
    }
    // Marked nodes before each word of marks.
    XQSpareRoom<int> rankRoom;
    int* ranks = rankRoom.Reserve(numWords);
    int* out = nodes->Reserve(std::max<size_t>(1, std::min(count, static_cast<size_t>(numNodes))));
    int size = 0;
    for (size_t w = 0; w < numWords; ++w) {
        ranks[w] = size;
        for (uint64_t word = marks[w]; word != 0; word &= word - 1) {
            out[size++] = static_cast<int>(64 * w) + __builtin_ctzll(word);
        }
    }
    for (size_t c = 0; c < count; ++c) {
        fetchAhead(c);
        const unsigned int node = static_cast<unsigned int>(corners[c]);
        if (node >= limit) {
            places[c] = PLACE_OUTSIDE;
        } else if (wanted && !wanted[c]) {
            places[c] = PLACE_UNCUT;
        } else {
            const uint64_t before = (uint64_t(1) << (node & 63)) - 1;
            places[c] = ranks[node >> 6] + XQBitCount(marks[node >> 6] & before);
        }
    }
    *numNodesGathered = size;
    return true;
}

// True when an intersector cuts exactly the edges whose end nodes lie on different sides (0 and 1) of its
// per-node classification: isosurfaces of per-node values and cutting planes.
bool SidesDecideCuts(XQSurfaceIntersector const& intersector)
{
    if (auto const* iso = dynamic_cast<XQIsoSurfaceIntersector const*>(&intersector)) {
        return iso->GetIsoMapping() == XQFEM_RESMAPPING_NODES;
    }
    return dynamic_cast<XQPlaneIntersector const*>(&intersector) != nullptr;
}

// Elements listed in one call when the candidates of all elements are listed at once.
constexpr int LIST_CHUNK = 1 << 16;

// Side bytes of at most this many nodes are read as bytes however the nodes are numbered.
constexpr int SIDE_BYTES_CACHED = 1 << 21;

// Candidates of this many batches are listed at once, and the nodes of the candidate this many places ahead
// are asked for while one is cut.
constexpr int CANDIDATE_WINDOW_BATCHES = 16;
constexpr int PREFETCH_AHEAD = 16;
// Polygon corners between the hint for a vertex and its use when the polygons become triangles.
constexpr int CORNER_PREFETCH_AHEAD = 32;

// Polygon corners the buffer gathers, batch after batch, before they are merged into the outputs: the merge
// asks for the table entries of the finds a few dozen corners ahead, and a batch of a surface that passes
// few of its elements holds fewer corners than that.
constexpr int MERGE_BATCH_CORNERS = 1024;

// Most vertices a cut polygon can have: one per element edge.
constexpr int MAX_POLYGON_VERTICES = 256;

// Room for n items of a trivially copyable type on the stack when they are few (standard elements cut at
// most 12 edges), else on the heap. The items are not constructed: each is placed when written.
template <class T>
struct LocalArray
{
    static_assert(std::is_trivially_copyable<T>::value && std::is_trivially_destructible<T>::value,
                  "LocalArray holds plain items");
    static constexpr int SMALL = 16;
    alignas(T) unsigned char small[SMALL * sizeof(T)];
    std::unique_ptr<unsigned char[]> large;
    T* data;
    explicit LocalArray(int n) : data(n > 0 ? reinterpret_cast<T*>(small) : nullptr)
    {
        if (n > SMALL) {
            large.reset(new unsigned char[static_cast<size_t>(n) * sizeof(T)]);
            data = reinterpret_cast<T*>(large.get());
        }
    }
    void Set(int i, T const& item) { new (data + i) T(item); }
};

// Appends items[order[0..m-1]] to an optional array.
template <class Array, class T>
void AppendOrdered(Array* array, T const* items, int const* order, int m)
{
    if (!array) {
        return;
    }
    XQEnsureRoom(array, m);
    T* out = array->GetData() + array->GetNumItems();
    for (int j = 0; j < m; ++j) {
        out[j] = items[order[j]];
    }
    array->SetNumItems(array->GetNumItems() + m);
}

// IntersectEdge of an intersector, inline where its type is known.
inline void PlaceOnEdge(XQSurfaceIntersector const& intersector, int node0, int node1, int e, int elementNode0,
                        int elementNode1, XQVector* position, double* mappedScalar, XQVector* mappedVector,
                        double* contourValue, XQVector* normal, double* edgeParameter)
{
    intersector.IntersectEdge(node0, node1, e, elementNode0, elementNode1, position, mappedScalar, mappedVector,
                              contourValue, normal, edgeParameter);
}
inline void PlaceOnEdge(XQIsoSurfaceIntersector const& intersector, int node0, int node1, int e, int elementNode0,
                        int elementNode1, XQVector* position, double* mappedScalar, XQVector* mappedVector,
                        double* contourValue, XQVector* normal, double* edgeParameter)
{
    intersector.PlaceOnEdge(node0, node1, e, elementNode0, elementNode1, position, mappedScalar, mappedVector,
                            contourValue, normal, edgeParameter);
}
inline void PlaceOnEdge(XQPlaneIntersector const& intersector, int node0, int node1, int e, int elementNode0,
                        int elementNode1, XQVector* position, double* mappedScalar, XQVector* mappedVector,
                        double* contourValue, XQVector* normal, double* edgeParameter)
{
    intersector.PlaceOnEdge(node0, node1, e, elementNode0, elementNode1, position, mappedScalar, mappedVector,
                            contourValue, normal, edgeParameter);
}

// XQFEMPartExtractor::CreatePolygon on the elements, for an intersector of type Intersector (its edge cuts
// inline for the intersector types that are final).
template <class Intersector>
int CutPolygon(XQDataFEMElements const& elements, int minVertices, Intersector const& intersector, int e,
               XQUbyteArray const* cutEdges, int cutEdgeMask, XQVectorArray* vertices, XQIntArray* nearestNodes,
               XQIntArray* connectivity, XQRealArray* mappedScalars, XQVectorArray* mappedVectors,
               XQRealArray* contourValues, int const* cornerNodes, int const* localNodes)
{
    const int c = cutEdges ? cutEdges->GetNumItems() : 0;
    if (c < 2) {
        return 0;
    }
    const XQFEMElementType type = elements.GetElementType(e);
    const int start = elements.GetElementStart(e);
    const bool fromCorners = cornerNodes && type != XQFEM_POLYHEDRONS && XQFEMIsValidElementType(type);
    int const* elementNodes = fromCorners ? cornerNodes : elements.GetElementNodes(e);
    const int numElementNodes =
        fromCorners ? XQFEM_ELEMENT_DESCRIPTIONS[type].m_numCornerNodes : elements.GetNumElementNodes(e);
    if (!fromCorners) {
        localNodes = nullptr;
    }
    // The edge order table serves masks of up to 12 edges; polyhedra follow their cut-edge list.
    const bool tableOrder = type != XQFEM_POLYHEDRONS && cutEdgeMask >= 0 && cutEdgeMask < XQ_HARDTAB_ROWS;
    XQFEMElementEdge const* edgeTable = type != XQFEM_POLYHEDRONS ? XQFEMGetElementDescription(type).m_edges : nullptr;

    // The polygon is built in local arrays and appended once it is complete.
    const int capacity = std::min(c, MAX_POLYGON_VERTICES);
    LocalArray<XQVector> pointStore(capacity);
    LocalArray<XQVector> vectorStore(mappedVectors ? capacity : 0);
    XQVector* points = pointStore.data;
    XQVector* vectors = vectorStore.data;
    int nearest[MAX_POLYGON_VERTICES];
    double scalars[MAX_POLYGON_VERTICES];
    double contour[MAX_POLYGON_VERTICES];
    int nodesUsed[MAX_POLYGON_VERTICES];
    int numNodesUsed = 0;
    int m = 0;
    XQVector normalSum(0.0, 0.0, 0.0);

    for (int k = 0; k < c && k < MAX_POLYGON_VERTICES; ++k) {
        int edge;
        if (tableOrder) {
            edge = k < XQ_HARDTAB_SLOTS ? XQLookupElementEdgeHardTab(cutEdgeMask, k) : -1;
        } else {
            edge = (*cutEdges)[k];
        }
        if (edge < 0) {
            break;
        }
        unsigned char a;
        unsigned char b;
        if (!XQSurfaceIntersector::EdgeCorners(elements, e, edgeTable, edge, &a, &b)) {
            continue;
        }
        if (a >= numElementNodes || b >= numElementNodes) {
            continue;
        }
        const int node0 = elementNodes[a];
        const int node1 = elementNodes[b];
        XQVector position;
        XQVector normal;
        double s = XQ_UNDEFINED_REAL;
        double q = XQ_UNDEFINED_REAL;
        XQVector v = XQ_UNDEFINED_VECTOR;
        double t = 0.0;
        PlaceOnEdge(intersector, localNodes ? localNodes[a] : node0, localNodes ? localNodes[b] : node1, e, start + a,
                    start + b, &position, mappedScalars ? &s : nullptr, mappedVectors ? &v : nullptr,
                    contourValues ? &q : nullptr, &normal, &t);
        // A cut at a node (the intersector puts cut points within its tolerance of a node on the node)
        // yields one vertex per polygon, however many of the node's edges are cut.
        int atNode = -1;
        if (t <= 0.0) {
            atNode = node0;
        } else if (t >= 1.0) {
            atNode = node1;
        }
        if (atNode >= 0) {
            if (std::find(nodesUsed, nodesUsed + numNodesUsed, atNode) != nodesUsed + numNodesUsed) {
                continue;
            }
            nodesUsed[numNodesUsed++] = atNode;
        }
        pointStore.Set(m, position);
        // A vertex in the middle of its edge belongs to the lower node index, so that neighbours that run
        // the edge in opposite directions still share it.
        nearest[m] = t >= 0.5 ? node1 : node0;
        if (std::fabs(t - 0.5) <= 1e-9) {
            nearest[m] = std::min(node0, node1);
        }
        scalars[m] = s;
        if (vectors) {
            vectorStore.Set(m, v);
        }
        contour[m] = q;
        normalSum += normal;
        ++m;
    }

    int order[MAX_POLYGON_VERTICES];
    for (int j = 0; j < m; ++j) {
        order[j] = j;
    }
    if (m >= 4) {
        XQVector frameNormal = intersector.GetNormalContribution();
        const bool haveNormal = (intersector.ReturnsNormalContribution() && XQUnitNormal(&frameNormal)) ||
                                XQPolygonFrameNormal(points, m, &frameNormal);
        if (!haveNormal) {
            return 0;
        }
        m = XQGrahamScanOrder(points, m, frameNormal, order);
    }
    if (m < minVertices) {
        return 0;
    }
    // Vertex j of the polygon is local vertex order[j]; the corners run backwards when the normals point
    // the other way.
    bool backwards = false;
    if (intersector.ReturnsNormalContribution()) {
        XQVector polygonNormal;
        XQComputePolygonNormal(order, m, points, &polygonNormal);
        backwards = polygonNormal.Dot(normalSum) < 0.0;
    }
    AppendOrdered(vertices, points, order, m);
    AppendOrdered(nearestNodes, nearest, order, m);
    AppendOrdered(mappedScalars, scalars, order, m);
    AppendOrdered(mappedVectors, vectors, order, m);
    AppendOrdered(contourValues, contour, order, m);
    XQEnsureRoom(connectivity, m);
    int* corners = connectivity->GetData() + connectivity->GetNumItems();
    const int vertexStart = vertices->GetNumItems() - m;
    // The direction by arithmetic: whether a polygon runs backwards cannot be foreseen.
    const int flip = backwards ? 1 : 0;
    for (int j = 0; j < m; ++j) {
        corners[j] = vertexStart + j + flip * (m - 1 - 2 * j);
    }
    connectivity->SetNumItems(connectivity->GetNumItems() + m);
    return m;
}

} // namespace

XQFEMPartExtractor::XQFEMPartExtractor(XQDataFEMPart const& part) : m_part(part) {}

void XQFEMPartExtractor::SetMappedScalarsAbsent(XQFeatureExtractionResult* result)
{
    if (!result) {
        return;
    }
    // An empty value array with the unknown mapping.
    Replace(&result->m_mapScalarResult, std::make_unique<XQDataPartScalarResult>());
}

XQFeatureExtractionResult* XQFEMPartExtractor::ComputeCutPlane(XQCutPlaneParameters const& params,
                                                               XQFEMResultMappingType scalarMapping,
                                                               XQFEMResultMappingType vectorMapping,
                                                               XQNodes const& nodes, unsigned char const* elementFlags,
                                                               XQRealArray const* mappedScalars,
                                                               XQVectorArray const* mappedVectors,
                                                               XQFEMResultMappingType contourMapping,
                                                               XQRealArray const* contourValues) const
{
    if (!m_part.GetNodes() || !nodes.GetNodeArray()) {
        return nullptr;
    }
    XQPlaneIntersector intersector(params, mappedScalars, scalarMapping, contourValues, contourMapping, mappedVectors,
                                   vectorMapping, nodes.GetNodeArray(), CurrentNodeBox(nodes));
    // Nodes a hair off the plane count as on it, so that a plane through a node layer cuts at the nodes.
    XQBox box;
    intersector.GetNodesBoundingBox(&box);
    const double size = box.IsValid() ? box.LargestExtent() : 0.0;
    intersector.SetSideTolerance(size > 0.0 ? ON_SURFACE_TOLERANCE * size : 1e-7);

    unsigned char mask = 0;
    unsigned char criterion = 0;
    params.GetElementVisibleMask(&mask, &criterion);
    std::unique_ptr<XQFeatureExtractionResult> result(new XQFeatureExtractionResult);
    if (!ComputeIntersectionSurface(result.get(), &intersector, elementFlags, mask, criterion)) {
        return nullptr;
    }
    result->ComputeNodeAverageValues();
    if (!mappedScalars && params.GetMapScalarID().IsValid()) {
        SetMappedScalarsAbsent(result.get());
    }
    return result.release();
}

XQFeatureExtractionResult* XQFEMPartExtractor::ComputeIsoSurface(
    XQIsoSurfaceParameters const& params, XQFEMResultMappingType isoMapping, XQFEMResultMappingType scalarMapping,
    XQFEMResultMappingType vectorMapping, XQNodes const& nodes, XQRealArray const* isoScalars,
    unsigned char const* elementFlags, XQRealArray const* mappedScalars, XQVectorArray const* mappedVectors,
    XQFEMResultMappingType contourMapping, XQRealArray const* contourValues) const
{
    if (!m_part.GetNodes() || !isoScalars || !isoScalars->GetData() || !nodes.GetNodeArray()) {
        return nullptr;
    }
    // The iso values stand in for the mapped scalar only when the parameters map no other scalar: those of a
    // mapped result that the part does not hold would be shown under its legend, with an unknown mapping.
    const bool mappedAbsent =
        !mappedScalars && params.GetMapScalarID().IsValid() && params.GetMapScalarID() != params.GetIsoScalarID();
    XQRealArray const* scalarToMap = mappedScalars ? mappedScalars : (mappedAbsent ? nullptr : isoScalars);
    std::unique_ptr<XQFeatureExtractionResult> result(new XQFeatureExtractionResult);

    if (isoMapping == XQFEM_RESMAPPING_ELEMENT) {
        ComputePerElementIsoSurface(result.get(), params, XQFEM_RESMAPPING_ELEMENT, scalarMapping, vectorMapping, nodes,
                                    isoScalars, elementFlags, mappedScalars, mappedVectors);
        // The display's line styles colour by node averages, so the face result gets them too.
        result->ComputeNodeAverageValues();
        if (mappedAbsent) {
            SetMappedScalarsAbsent(result.get());
        }
        return result.release();
    }

    XQIsoSurfaceIntersector intersector(params, isoScalars, scalarToMap, isoMapping, scalarMapping, mappedVectors,
                                        vectorMapping, contourValues, contourMapping, nodes.GetNodeArray(),
                                        CurrentNodeBox(nodes));
    intersector.SetLevelTolerance(ON_SURFACE_TOLERANCE);
    unsigned char mask = 0;
    unsigned char criterion = 0;
    params.GetElementVisibleMask(&mask, &criterion);
    if (!ComputeIntersectionSurface(result.get(), &intersector, elementFlags, mask, criterion)) {
        return nullptr;
    }
    result->ComputeNodeAverageValues();
    if (mappedAbsent) {
        SetMappedScalarsAbsent(result.get());
    } else if (params.GetMapScalarID() == params.GetIsoScalarID()) {
        result->SetMapScalarResultAllEqual();
    }
    return result.release();
}

bool XQFEMPartExtractor::ComputeIntersectionSurface(XQFeatureExtractionResult* result,
                                                    XQSurfaceIntersector const* intersector,
                                                    unsigned char const* elementFlags, unsigned char mask,
                                                    unsigned char criterion) const
{
    if (!result || !intersector) {
        return false;
    }
    const XQFEMResultMappingType scalarMapping = intersector->GetMappedScalarMapping();
    const XQFEMResultMappingType vectorMapping = intersector->GetMappedVectorMapping();
    const XQFEMResultMappingType contourMapping = intersector->GetContourMapping();

    std::unique_ptr<XQRealArray> scalars(intersector->GetMappedScalars() ? new XQRealArray : nullptr);
    std::unique_ptr<XQVectorArray> vectors(intersector->GetMappedVectors() ? new XQVectorArray : nullptr);
    std::unique_ptr<XQRealArray> contour;
    if (intersector->GetContourValues()) {
        const bool supported =
            contourMapping == XQFEM_RESMAPPING_NODES || contourMapping == XQFEM_RESMAPPING_ELEMENT_NODES;
        XQ_ASSERT_TEXT(supported, "pIntersector->GetContourMapping() == XQFEM_RESMAPPING_NODES || "
                                  "pIntersector->GetContourMapping() == XQFEM_RESMAPPING_ELEMENT_NODES");
        if (supported) {
            contour.reset(new XQRealArray);
        }
    }

    // The outputs double as they grow; vertices and connectivity start on whole huge pages where their estimate
    // takes 256 KB or more (see FindIntersectionsAndGenSurf).
    XQVectorArray vertices;
    XQIntArray connectivity;
    XQUbyteArray sizes;
    XQIntArray sources;
    if (!FindIntersectionsAndGenSurf(*intersector, elementFlags, mask, criterion, &vertices, &connectivity, &sizes,
                                     &sources, scalars.get(), vectors.get(), contour.get()) ||
        sizes.GetNumItems() == 0) {
        return false;
    }

    // Everything is built aside and the result takes it on at the end, in steps that take no memory: where
    // memory runs out on the way, the result is left as it was.
    const zrf::ref<zrf::Array<zrf::Vec3f>> singleVertices = SinglePrecision(vertices);

    const int numPolygons = sizes.GetNumItems();
    const bool scalarsPerNode = scalarMapping == XQFEM_RESMAPPING_NODES;
    const bool scalarsPerPolygon = scalarMapping == XQFEM_RESMAPPING_ELEMENT;
    const bool vectorsPerNode = vectorMapping == XQFEM_RESMAPPING_NODES;
    const bool vectorsPerPolygon = vectorMapping == XQFEM_RESMAPPING_ELEMENT;
    const bool contourPerNode = contourMapping == XQFEM_RESMAPPING_NODES;

    // Triangles and their sources go straight into the result's arrays, with room for the most the fans
    // of the polygons can give: size - 2 triangles per polygon (none for a line).
    const size_t fanTriangles = static_cast<size_t>(std::max(0, connectivity.GetNumItems() - 2 * numPolygons));
    zrf::ref<UIntArray> triangles = new UIntArray;
    zrf::ref<UIntArray> triangleSources = new UIntArray;
    triangles->reserve(3 * fanTriangles);
    triangleSources->reserve(fanTriangles);
    XQPrefault(triangles->ptr(), 3 * fanTriangles * sizeof(unsigned int));
    XQPrefault(triangleSources->ptr(), fanTriangles * sizeof(unsigned int));
    std::vector<unsigned int> lines;
    std::vector<unsigned int> lineSources;
    std::vector<double> triangleScalars;
    std::vector<double> lineScalars;
    std::vector<XQVector> triangleVectors;
    std::vector<XQVector> lineVectors;
    std::vector<double> triangleContour;

    int const* conn = connectivity.GetData();
    const int numCorners = connectivity.GetNumItems();
    XQVector const* vertexData = vertices.GetData();
    std::vector<int> cleaned;
    int offset = 0;
    int askedUpTo = 0;
    for (int p = 0; p < numPolygons; offset += sizes[p], ++p) {
        const int size = sizes[p];
        // The corners' vertices are read at random when the nodes come in no spatial order; those of the
        // polygons a few ahead are asked for now.
        for (const int upTo = std::min(numCorners, offset + size + CORNER_PREFETCH_AHEAD); askedUpTo < upTo;
             ++askedUpTo) {
            XQPrefetch(vertexData + conn[askedUpTo]);
        }
        int const* corners = conn + offset;
        const unsigned int source = static_cast<unsigned int>(sources[p]);
        if (size == 2) {
            lines.push_back(static_cast<unsigned int>(corners[0]));
            lines.push_back(static_cast<unsigned int>(corners[1]));
            lineSources.push_back(source);
            if (scalars && !scalarsPerNode) {
                if (scalarsPerPolygon) {
                    lineScalars.push_back((*scalars)[p]);
                } else {
                    lineScalars.push_back((*scalars)[offset]);
                    lineScalars.push_back((*scalars)[offset + 1]);
                }
            }
            if (vectors && !vectorsPerNode) {
                if (vectorsPerPolygon) {
                    lineVectors.push_back((*vectors)[p]);
                } else {
                    lineVectors.push_back((*vectors)[offset]);
                    lineVectors.push_back((*vectors)[offset + 1]);
                }
            }
            continue;
        }
        cleaned.resize(static_cast<size_t>(size));
        const int m = XQCleanCollapsedPolygon(corners, size, true, cleaned.data());
        if (m <= 2) {
            continue;
        }
        // Element-node values belong to the corners: a cleaned corner takes the value of the first
        // uncleaned corner naming the same vertex.
        auto cornerEntry = [&](int vertex) { return offset + std::max(0, XQFindInt(corners, size, vertex, 1)); };
        for (int k = 1; k + 1 < m; ++k) {
            const int tri[3] = {cleaned[0], cleaned[static_cast<size_t>(k)], cleaned[static_cast<size_t>(k) + 1]};
            if (ZeroArea(vertices[tri[0]], vertices[tri[1]], vertices[tri[2]])) {
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                triangles->add(static_cast<unsigned int>(tri[c]));
            }
            triangleSources->add(source);
            if (scalars && !scalarsPerNode) {
                if (scalarsPerPolygon) {
                    triangleScalars.push_back((*scalars)[p]);
                } else {
                    for (int c = 0; c < 3; ++c) {
                        triangleScalars.push_back((*scalars)[cornerEntry(tri[c])]);
                    }
                }
            }
            if (vectors && !vectorsPerNode) {
                if (vectorsPerPolygon) {
                    triangleVectors.push_back((*vectors)[p]);
                } else {
                    for (int c = 0; c < 3; ++c) {
                        triangleVectors.push_back((*vectors)[cornerEntry(tri[c])]);
                    }
                }
            }
            if (contour && !contourPerNode) {
                for (int c = 0; c < 3; ++c) {
                    triangleContour.push_back((*contour)[cornerEntry(tri[c])]);
                }
            }
        }
    }

    const zrf::ref<UIntArray> lineArray = ToUIntArray(lines);
    const zrf::ref<UIntArray> lineSourceArray = ToUIntArray(lineSources);
    std::unique_ptr<XQDataPartScalarResult> mapScalarResult;
    if (scalars) {
        std::unique_ptr<XQRealArray> values = std::move(scalars);
        if (!scalarsPerNode) {
            triangleScalars.insert(triangleScalars.end(), lineScalars.begin(), lineScalars.end());
            values = ToRealArray(triangleScalars);
        }
        mapScalarResult = ScalarResult(std::move(values), scalarMapping);
    }
    std::unique_ptr<XQDataPartScalarResult> contourResult;
    if (contour) {
        std::unique_ptr<XQRealArray> values = std::move(contour);
        if (!contourPerNode) {
            values = ToRealArray(triangleContour);
        }
        contourResult = ScalarResult(std::move(values), contourMapping);
    }
    std::unique_ptr<XQDataPartVectorResult> mapVectorResult;
    if (vectors) {
        std::unique_ptr<XQVectorArray> values = std::move(vectors);
        if (!vectorsPerNode) {
            triangleVectors.insert(triangleVectors.end(), lineVectors.begin(), lineVectors.end());
            values = ToVectorArray(triangleVectors);
        }
        mapVectorResult = VectorResult(std::move(values), vectorMapping);
    }

    result->m_partInstanceID = XQPartInstanceID(XQPartID(m_part.GetGeometryID(), m_part.GetID()), -1, -1);
    result->m_vertices = singleVertices;
    if (triangleSources->size() > 0) {
        result->m_triangles = triangles;
        result->m_triangleSourceElements = triangleSources;
    }
    result->m_lines = lineArray;
    result->m_lineSourceElements = lineSourceArray;
    if (mapScalarResult) {
        Replace(&result->m_mapScalarResult, std::move(mapScalarResult));
    }
    if (contourResult) {
        Replace(&result->m_contourLinesScalarResult, std::move(contourResult));
    }
    if (mapVectorResult) {
        Replace(&result->m_mapVectorResult, std::move(mapVectorResult));
    }
    return true;
}

int XQFEMPartExtractor::CutElement(XQSurfaceIntersector const& intersector, int e, unsigned char const* minVertices,
                                   XQUbyteArray* cutEdges, XQVectorArray* vertices, XQIntArray* nearestNodes,
                                   XQIntArray* connectivity, XQRealArray* mappedScalars, XQVectorArray* mappedVectors,
                                   XQRealArray* contourValues, int* numCutEdges) const
{
    XQDataFEMElements const& elements = *m_part.GetElements();
    const XQFEMElementType type = elements.GetElementType(e);
    const int minimum = XQFEMIsValidElementType(type) ? minVertices[type] : 2;
    int mask = -1;
    const int k = intersector.EvaluateElement(elements, e, &mask, cutEdges);
    if (numCutEdges) {
        *numCutEdges = k;
    }
    if (k < minimum) {
        return 0;
    }
    const int m = CreateIntersectionPolyOneElement(minimum, intersector, e, cutEdges, mask, vertices, nearestNodes,
                                                   connectivity, mappedScalars, mappedVectors, contourValues);
    if (m < 0) {
        return -1;
    }
    return m >= minimum ? m : 0;
}

bool XQFEMPartExtractor::FindIntersectionsAndGenSurf(XQSurfaceIntersector const& intersector,
                                                     unsigned char const* elementFlags, unsigned char mask,
                                                     unsigned char criterion, XQVectorArray* vertices,
                                                     XQIntArray* connectivity, XQUbyteArray* polygonSizes,
                                                     XQIntArray* sourceElements, XQRealArray* mappedScalars,
                                                     XQVectorArray* mappedVectors, XQRealArray* contourValues,
                                                     int batchSize) const
{
    XQDataFEMElements const* elements = m_part.GetElements();
    const int n = elements ? elements->GetNumElements() : 0;
    if (n == 0) {
        return true;
    }

    // A surface through a block of n elements meets about n^(2/3) of them; the outputs start with room for
    // twice that many polygons (never more than one per ten elements) and double whenever a batch needs more.
    const int perPolygon = std::max(10, std::min(n > 99 ? n / 10 : 10,
                                                 static_cast<int>(2.0 * std::pow(static_cast<double>(n), 2.0 / 3.0))));
    const int perVertex = 4 * perPolygon;
    // A fresh small page costs a fault on its first write, and the vertices and connectivity of an isosurface
    // through a million elements span hundreds of them; where their estimate takes 256 KB or more they start on
    // whole huge pages, a fault each. A plane cut that writes a few thousand vertices then clears a huge page
    // where it would have faulted a few dozen small ones, about the same time.
    XQAllocRoom(vertices, XQWholeHugePages<XQVector>(perVertex));
    XQAllocRoom(connectivity, XQWholeHugePages<int>(perVertex));
    XQAllocRoom(mappedScalars, perVertex);
    XQAllocRoom(mappedVectors, perVertex);
    XQAllocRoom(contourValues, perVertex);
    XQAllocRoom(polygonSizes, perPolygon);
    XQAllocRoom(sourceElements, perPolygon);

    XQBox box;
    intersector.GetNodesBoundingBox(&box);
    const double mergeDistance = (box.IsValid() ? box.LargestExtent() : 0.0) *
                                 intersector.GetRemoveDuplicateNodeDistThreshold();
    const double squaredThreshold = mergeDistance * mergeDistance;
    // Cut points are merged per nearest node; the table is sized by the expected output, not the nodes.
    XQNodeVertexTable table;
    table.Init(perPolygon, intersector.GetNumNodes(), perVertex);

    XQIsecSurfBuffer buffer;
    buffer.Configure(mappedScalars != nullptr, mappedVectors != nullptr, contourValues != nullptr);
    const int b = std::max(1, std::min(n, batchSize));
    buffer.Alloc(b / 2, 2 * b);

    static MinVerticesTable const minVertices;
    XQUbyteArray cutEdges;
    cutEdges.Alloc(12, -1, false);

    int numSides = 0;
    unsigned char const* sides = intersector.GetNodeSides(&numSides);
    // Elements of one type with four or eight corners skip the per-element type look-up.
    const XQFEMElementType singleType = elements->GetElementTypes() ? XQFEM_NULL : elements->GetElementType(0);
    const int fixedCorners = sides && singleType != XQFEM_POLYHEDRONS && XQFEMIsValidElementType(singleType)
                                 ? XQFEM_ELEMENT_DESCRIPTIONS[singleType].m_numCornerNodes
                                 : 0;
    int const* connects = elements->GetElementNodeArray().GetData();
    int const* starts = elements->GetElementStartArray().GetData();
    auto notCut = [&](int e) {
        if (fixedCorners == 4) {
            return NotCutCorners<4>(connects + starts[e], sides, static_cast<unsigned int>(numSides));
        }
        if (fixedCorners == 8) {
            return NotCutCorners<8>(connects + starts[e], sides, static_cast<unsigned int>(numSides));
        }
        return sides && NotCut(*elements, e, sides, numSides);
    };
    // Elements of one table type whose cut edges follow from the node sides get them here, without asking
    // the intersector; -2 leaves an element (a bad node index, an undefined corner) to CutElement.
    XQFEMElementDescription const* description =
        fixedCorners > 0 && fixedCorners <= 32 ? &XQFEM_ELEMENT_DESCRIPTIONS[singleType] : nullptr;
    const CutEdgePatterns patterns(description && SidesDecideCuts(intersector) ? description : nullptr, fixedCorners);
    const bool fastEdges = patterns.usable;
    const int minimum = fastEdges ? minVertices.value[singleType] : 0;
    std::vector<uint64_t> sideBits;
    // Nodes numbered in no spatial order are read at random, each as often as elements share it. The
    // candidates of all elements are then listed at once with their corners (cornerNodes, fixedCorners a
    // candidate), and the nodes these name gathered once, range by range of their numbers, into a copy of
    // the intersector that holds only them (gathered, gatheredNodes naming them; cornerPlaces gives the
    // corners' places among them, cornerSides their sides).
    const bool tight = !elementFlags && (fixedCorners == 4 || fixedCorners == 8);
    const bool scattered = tight && ScatteredNodes(connects, starts, n, numSides);
    const bool gather = scattered && fastEdges && intersector.GetNumNodes() >= numSides;
    XQSpareRoom<int> candidates;
    XQSpareRoom<int> cornerNodes;
    XQSpareRoom<int> cornerPlaces;
    XQSpareRoom<int> gatheredNodes;
    int numGathered = 0;
    XQSpareRoom<unsigned char> cornerSides;
    std::unique_ptr<XQSurfaceIntersector> gathered;
    // The intersector that cuts the candidates, and it again by its type when that is known, so that its
    // edge cuts are inline.
    XQSurfaceIntersector const* cutter = &intersector;
    XQIsoSurfaceIntersector const* isoCutter = nullptr;
    XQPlaneIntersector const* planeCutter = nullptr;
    auto CutEdgesFromSides = [&](size_t c) {
        const int e = candidates.data()[c];
        const size_t first = c * static_cast<size_t>(fixedCorners);
        int const* nodes = gather ? cornerNodes.data() + first : connects + starts[e];
        int const* localNodes = gathered ? cornerPlaces.data() + first : nullptr;
        unsigned char above[CutEdgePatterns::MAX_CORNERS];
        if (localNodes) {
            for (int i = 0; i < fixedCorners; ++i) {
                const unsigned char side = cornerSides.data()[first + static_cast<size_t>(i)];
                if (localNodes[i] == PLACE_OUTSIDE || side > 1) {
                    return -2;
                }
                above[i] = side;
            }
        } else if (!sideBits.empty()) {
            // The bits the candidates were listed from, an eighth of the bytes, are still in the cache.
            for (int i = 0; i < fixedCorners; ++i) {
                const unsigned int node = static_cast<unsigned int>(nodes[i]);
                if (node >= static_cast<unsigned int>(numSides)) {
                    return -2;
                }
                above[i] = static_cast<unsigned char>((sideBits[node >> 6] >> (node & 63)) & 1u);
            }
        } else {
            for (int i = 0; i < fixedCorners; ++i) {
                const unsigned int node = static_cast<unsigned int>(nodes[i]);
                if (node >= static_cast<unsigned int>(numSides) || sides[node] > 1) {
                    return -2;
                }
                above[i] = sides[node];
            }
        }
        const int numEdges = description->m_numEdges;
        if (cutEdges.GetNumAllocated() < numEdges) {
            cutEdges.Alloc(numEdges, -1, false);
        }
        unsigned char* list = cutEdges.GetData();
        unsigned int pattern = 0;
        for (int i = 0; i < fixedCorners; ++i) {
            pattern |= static_cast<unsigned int>(above[i]) << i;
        }
        const int edgeMask = patterns.edgeMask[pattern];
        int count = 0;
        for (unsigned int rest = static_cast<unsigned int>(edgeMask); rest != 0; rest &= rest - 1) {
            list[count++] = static_cast<unsigned char>(__builtin_ctz(rest));
        }
        cutEdges.SetNumItems(count);
        if (count < minimum) {
            return 0;
        }
        auto cut = [&](auto const& by) {
            return CutPolygon(*elements, minimum, by, e, &cutEdges, edgeMask, buffer.GetVertices(),
                              buffer.GetNearestNodes(), buffer.GetConnectivity(), buffer.GetMappedScalars(),
                              buffer.GetMappedVectors(), buffer.GetContourValues(), gather ? nodes : nullptr,
                              localNodes);
        };
        const int m = isoCutter ? cut(*isoCutter) : (planeCutter ? cut(*planeCutter) : cut(*cutter));
        return m < 0 ? -1 : (m >= minimum ? m : 0);
    };
    // The elements that may be cut are listed first in a tight loop where no flags select, for several
    // batches at once (all at once, above): the nodes of a candidate a few places ahead are asked for while
    // the current one is cut, also across the end of a batch.
    auto prefetchCandidate = [&](size_t c) {
        if (fixedCorners == 0) {
            return;
        }
        if (gathered) {
            XQPrefetch(starts + candidates.data()[c]);
            int const* localNodes = cornerPlaces.data() + c * static_cast<size_t>(fixedCorners);
            for (int i = 0; i < fixedCorners; ++i) {
                gathered->PrefetchNode(localNodes[i]);
            }
            return;
        }
        int const* nodes = gather ? cornerNodes.data() + c * static_cast<size_t>(fixedCorners)
                                  : connects + starts[candidates.data()[c]];
        for (int i = 0; i < fixedCorners; ++i) {
            intersector.PrefetchNode(nodes[i]);
        }
    };
    const unsigned int indexMask = static_cast<unsigned int>(XQSurfaceIntersector::NodeSidesRoom(numSides) - 1);
    // A byte per node serves while the bytes stay in the cache; read at random, as the nodes of a mesh
    // numbered in no spatial order are, more bytes than that are read as bits.
    if (scattered && numSides > SIDE_BYTES_CACHED) {
        sideBits = SideBits(sides, numSides, indexMask);
    }
    // Appends the candidates among the elements first..last to the count listed (with their corners when
    // gathering); returns the new count.
    auto listCandidates = [&](int first, int last, int count) {
        const size_t room = static_cast<size_t>(count) + static_cast<size_t>(last - first) + 2;
        int* out = candidates.Reserve(room, static_cast<size_t>(count)) + count;
        int* outNodes = nullptr;
        unsigned char* outSides = nullptr;
        if (gather) {
            const size_t perCandidate = static_cast<size_t>(fixedCorners);
            const size_t listed = static_cast<size_t>(count) * perCandidate;
            outNodes = cornerNodes.Reserve(room * perCandidate, listed) + listed;
            outSides = cornerSides.Reserve(room * perCandidate, listed) + listed;
        }
        if (tight && fixedCorners == 4 && !sideBits.empty()) {
            return count + ListCandidateBits<4>(connects, starts, first, last, sideBits.data(), indexMask, out,
                                                 outNodes, outSides);
        }
        if (tight && fixedCorners == 8 && !sideBits.empty()) {
            return count + ListCandidateBits<8>(connects, starts, first, last, sideBits.data(), indexMask, out,
                                                 outNodes, outSides);
        }
        if (tight && fixedCorners == 4) {
            return count + ListCandidates<4>(connects, starts, first, last, sides, indexMask, out, outNodes, outSides);
        }
        if (tight && fixedCorners == 8) {
            return count + ListCandidates<8>(connects, starts, first, last, sides, indexMask, out, outNodes, outSides);
        }
        for (int e = first; e <= last; ++e) {
            if (Selected(elementFlags, e, mask, criterion) && !notCut(e)) {
                *out++ = e;
                ++count;
            }
        }
        return count;
    };
    int numCandidates = 0;
    int listedUpTo = -1;
    if (gather) {
        for (int first = 0; first < n; first += LIST_CHUNK) {
            numCandidates = listCandidates(first, std::min(n - 1, first + (LIST_CHUNK - 1)), numCandidates);
        }
        listedUpTo = n - 1;
        const size_t numCorners = static_cast<size_t>(numCandidates) * static_cast<size_t>(fixedCorners);
        // Only the ends of cut edges are gathered: a corner whose neighbours along the edges all lie on its
        // side takes no part in the cut. The ends follow from the corners above (a bit each), by a table of
        // all their patterns; a corner of another side (undefined) leaves the element to CutElement, which
        // reads no gathered node.
        XQSpareRoom<unsigned char> wantedRoom;
        unsigned char* wanted = wantedRoom.Reserve(std::max<size_t>(1, numCorners));
        for (size_t first = 0; first < numCorners; first += static_cast<size_t>(fixedCorners)) {
            unsigned char const* corners = cornerSides.data() + first;
            if (first % 64 == 0) {
                XQPrefetch(corners + 4096);
            }
            unsigned int above = 0;
            for (int i = 0; i < fixedCorners; ++i) {
                above |= static_cast<unsigned int>(corners[i] & 1u) << i;
            }
            const unsigned int ends = patterns.ends[above];
            for (int i = 0; i < fixedCorners; ++i) {
                wanted[first + static_cast<size_t>(i)] = static_cast<unsigned char>((ends >> i) & 1u);
            }
        }
        const bool placed =
            GatherCorners(cornerNodes.data(), wanted, cornerPlaces.Reserve(std::max<size_t>(1, numCorners)), numCorners,
                          numSides, &gatheredNodes, &numGathered);
        if (placed) {
            gathered = intersector.OnNodes(gatheredNodes.data(), numGathered);
        }
    }
    if (gathered) {
        cutter = gathered.get();
    }
    isoCutter = dynamic_cast<XQIsoSurfaceIntersector const*>(cutter);
    planeCutter = dynamic_cast<XQPlaneIntersector const*>(cutter);
    const int windowEnd = static_cast<int>(std::min<int64_t>(n, int64_t(CANDIDATE_WINDOW_BATCHES) * (b + 1)));
    size_t next = 0;
    buffer.SetNumItemsZero();
    for (int start = 0; start < n;) {
        const int end = std::min(start + b, n - 1);
        if (end > listedUpTo) {
            // A window ends where a batch ends, so every candidate listed has been cut by now.
            const int first = listedUpTo + 1;
            const int last = std::min(n - 1, first + std::max(windowEnd - 1, end - first));
            numCandidates = listCandidates(first, last, 0);
            next = 0;
            listedUpTo = last;
        }
        const size_t listed = static_cast<size_t>(numCandidates);
        for (; next < listed && candidates.data()[next] <= end; ++next) {
            if (next + PREFETCH_AHEAD < listed) {
                prefetchCandidate(next + PREFETCH_AHEAD);
            }
            const int e = candidates.data()[next];
            int m = fastEdges ? CutEdgesFromSides(next) : -2;
            if (m == -2) {
                m = CutElement(intersector, e, minVertices.value, &cutEdges, buffer.GetVertices(),
                               buffer.GetNearestNodes(), buffer.GetConnectivity(), buffer.GetMappedScalars(),
                               buffer.GetMappedVectors(), buffer.GetContourValues(), nullptr);
            }
            if (m < 0) {
                return false;
            }
            if (m > 0) {
                buffer.GetPolygonSizes()->AddGrow(static_cast<unsigned char>(std::min(m, 255)));
                buffer.GetSourceElements()->AddGrow(e);
            }
        }
        start = end + 1;
        const int corners = buffer.GetConnectivity()->GetNumItems();
        if (start < n && corners < MERGE_BATCH_CORNERS) {
            continue;
        }
        const int polygons = buffer.GetPolygonSizes()->GetNumItems();
        XQEnsureRoom(vertices, corners);
        XQEnsureRoom(connectivity, corners);
        XQEnsureRoom(mappedScalars, corners);
        XQEnsureRoom(mappedVectors, corners);
        XQEnsureRoom(contourValues, corners);
        XQEnsureRoom(polygonSizes, polygons);
        XQEnsureRoom(sourceElements, polygons);
        buffer.ExtractPolygonsNoDups(&table, squaredThreshold, vertices, connectivity, polygonSizes, sourceElements,
                                     intersector.GetMappedScalarMapping(), mappedScalars,
                                     intersector.GetMappedVectorMapping(), mappedVectors,
                                     intersector.GetContourMapping(), contourValues);
        buffer.SetNumItemsZero();
    }
    return true;
}

bool XQFEMPartExtractor::FindIntersectionsAndGenSurfElementRange(
    XQSurfaceIntersector const& intersector, int first, int last, unsigned char const* elementFlags,
    unsigned char mask, unsigned char criterion, XQVectorArray* vertices, XQIntArray* nearestNodes,
    XQIntArray* connectivity, XQUbyteArray* polygonSizes, XQIntArray* sourceElements, XQRealArray* mappedScalars,
    XQVectorArray* mappedVectors, XQRealArray* contourValues, int* maxCutEdges) const
{
    if (maxCutEdges) {
        *maxCutEdges = 0;
    }
    XQDataFEMElements const* elements = m_part.GetElements();
    const int n = elements ? elements->GetNumElements() : 0;
    if (first < 0 || first >= n || last < first || last >= n) {
        return false;
    }
    static MinVerticesTable const minVertices;
    XQUbyteArray cutEdges;
    cutEdges.Alloc(12, -1, false);
    for (int e = first; e <= last; ++e) {
        if (!Selected(elementFlags, e, mask, criterion)) {
            continue;
        }
        int k = 0;
        const int m = CutElement(intersector, e, minVertices.value, &cutEdges, vertices, nearestNodes, connectivity,
                                 mappedScalars, mappedVectors, contourValues, &k);
        if (maxCutEdges) {
            *maxCutEdges = std::max(*maxCutEdges, k);
        }
        if (m < 0) {
            return false;
        }
        if (m > 0) {
            polygonSizes->AddGrow(static_cast<unsigned char>(std::min(m, 255)));
            sourceElements->AddGrow(e);
        }
    }
    return true;
}

int XQFEMPartExtractor::CreateIntersectionPolyOneElement(int minVertices, XQSurfaceIntersector const& intersector,
                                                         int e, XQUbyteArray const* cutEdges, int cutEdgeMask,
                                                         XQVectorArray* vertices, XQIntArray* nearestNodes,
                                                         XQIntArray* connectivity, XQRealArray* mappedScalars,
                                                         XQVectorArray* mappedVectors, XQRealArray* contourValues) const
{
    return CreatePolygon(minVertices, intersector, e, cutEdges, cutEdgeMask, vertices, nearestNodes, connectivity,
                         mappedScalars, mappedVectors, contourValues, nullptr, nullptr);
}

int XQFEMPartExtractor::CreatePolygon(int minVertices, XQSurfaceIntersector const& intersector, int e,
                                      XQUbyteArray const* cutEdges, int cutEdgeMask, XQVectorArray* vertices,
                                      XQIntArray* nearestNodes, XQIntArray* connectivity, XQRealArray* mappedScalars,
                                      XQVectorArray* mappedVectors, XQRealArray* contourValues,
                                      int const* cornerNodes, int const* localNodes) const
{
    return CutPolygon(*m_part.GetElements(), minVertices, intersector, e, cutEdges, cutEdgeMask, vertices,
                      nearestNodes, connectivity, mappedScalars, mappedVectors, contourValues, cornerNodes,
                      localNodes);
}

void XQFEMPartExtractor::ComputePerElementIsoSurface(XQFeatureExtractionResult* result,
                                                     XQIsoSurfaceParameters const& params,
                                                     XQFEMResultMappingType computeScalarMapping,
                                                     XQFEMResultMappingType scalarMapping,
                                                     XQFEMResultMappingType vectorMapping, XQNodes const& nodes,
                                                     XQRealArray const* isoScalars, unsigned char const* elementFlags,
                                                     XQRealArray const* mappedScalars,
                                                     XQVectorArray const* mappedVectors) const
{
    ZRF_ASSERT(computeScalarMapping == XQFEM_RESMAPPING_ELEMENT);
    XQDataFEMElements const* elements = m_part.GetElements();
    if (!result || !elements || !isoScalars || !nodes.GetNodeArray()) {
        return;
    }
    unsigned char mask = 0;
    unsigned char criterion = 0;
    params.GetElementVisibleMask(&mask, &criterion);
    const double level = params.GetIsoScalarValue();
    const int n = elements->GetNumElements();
    const int numIso = isoScalars->GetNumItems();
    XQVectorArray const& coordinates = *nodes.GetNodeArray();
    const int numNodes = coordinates.GetNumItems();

    std::vector<XQVector> corners;
    std::vector<unsigned int> sources;
    std::vector<double> values;
    std::vector<XQVector> vectors;
    std::unordered_set<uint64_t> pairsUsed;
    int face[XQFEM_MAX_FACE_NODES + 156];

    for (int e = 0; e < n && e < numIso; ++e) {
        if (!Selected(elementFlags, e, mask, criterion)) {
            continue;
        }
        const double a = (*isoScalars)[e];
        if (XQIsUndefined(a)) {
            continue;
        }
        const int numFaces = elements->GetNumElementSurfaces(e);
        for (int s = 0; s < numFaces; ++s) {
            int neighbour = -1;
            elements->GetNeighbour(e, s, &neighbour, nullptr);
            if (neighbour < 0 || neighbour >= n || neighbour >= numIso ||
                !Selected(elementFlags, neighbour, mask, criterion)) {
                continue;
            }
            const double b = (*isoScalars)[neighbour];
            if (XQIsUndefined(b) || !((a > level && level > b) || (a < level && level < b))) {
                continue;
            }
            const uint64_t key = (static_cast<uint64_t>(std::min(e, neighbour)) << 32) |
                                 static_cast<uint32_t>(std::max(e, neighbour));
            if (!pairsUsed.insert(key).second) {
                continue;
            }
            int count = 0;
            if (!elements->GetElementSurface(e, static_cast<unsigned char>(s), face,
                                             static_cast<int>(sizeof(face) / sizeof(face[0])), &count, false)) {
                continue;
            }
            for (int k = 1; k + 1 < count; ++k) {
                const int tri[3] = {face[0], face[k], face[k + 1]};
                if (tri[0] < 0 || tri[0] >= numNodes || tri[1] < 0 || tri[1] >= numNodes || tri[2] < 0 ||
                    tri[2] >= numNodes) {
                    continue;
                }
                for (int c = 0; c < 3; ++c) {
                    corners.push_back(coordinates[tri[c]]);
                }
                sources.push_back(static_cast<unsigned int>(e));
                if (mappedScalars) {
                    if (scalarMapping == XQFEM_RESMAPPING_ELEMENT) {
                        values.push_back(GetScalarValue(XQFEM_RESMAPPING_ELEMENT, mappedScalars, e, -1));
                    } else {
                        for (int c = 0; c < 3; ++c) {
                            values.push_back(GetScalarValue(scalarMapping == XQFEM_RESMAPPING_ELEMENT_NODES
                                                                ? XQFEM_RESMAPPING_ELEMENT_NODES
                                                                : XQFEM_RESMAPPING_NODES,
                                                            mappedScalars, e, tri[c]));
                        }
                    }
                }
                if (mappedVectors) {
                    if (vectorMapping == XQFEM_RESMAPPING_ELEMENT) {
                        vectors.push_back(GetVectorValue(XQFEM_RESMAPPING_ELEMENT, mappedVectors, e, -1));
                    } else {
                        for (int c = 0; c < 3; ++c) {
                            vectors.push_back(GetVectorValue(vectorMapping == XQFEM_RESMAPPING_ELEMENT_NODES
                                                                 ? XQFEM_RESMAPPING_ELEMENT_NODES
                                                                 : XQFEM_RESMAPPING_NODES,
                                                             mappedVectors, e, tri[c]));
                        }
                    }
                }
            }
        }
    }
    if (sources.empty()) {
        return;
    }

    // A triangle soup whose coinciding corners share one index.
    const int numCorners = static_cast<int>(corners.size());
    std::vector<int> indices(corners.size());
    for (int i = 0; i < numCorners; ++i) {
        indices[static_cast<size_t>(i)] = i;
    }
    XQRemoveDuplicatedNodes(indices.data(), numCorners, corners.data(), numCorners);
    // Built whole before the result takes any of it on, as in ComputeIntersectionSurface.
    zrf::ref<zrf::Array<zrf::Vec3f>> soup = new zrf::Array<zrf::Vec3f>;
    soup->resize(corners.size());
    zrf::ref<UIntArray> triangles = new UIntArray;
    triangles->resize(corners.size());
    for (size_t i = 0; i < corners.size(); ++i) {
        (*soup)[i] = XQZrfConvertApi::toVec3f(corners[i]);
        (*triangles)[i] = static_cast<unsigned int>(indices[i]);
    }
    const zrf::ref<UIntArray> triangleSources = ToUIntArray(sources);
    std::unique_ptr<XQDataPartScalarResult> mapScalarResult;
    if (!values.empty()) {
        mapScalarResult = ScalarResult(ToRealArray(values), scalarMapping);
    }
    std::unique_ptr<XQDataPartVectorResult> mapVectorResult;
    if (!vectors.empty()) {
        mapVectorResult = VectorResult(ToVectorArray(vectors), vectorMapping);
    }
    result->SetVertexArray(soup.p());
    result->m_triangles = triangles;
    result->m_triangleSourceElements = triangleSources;
    if (mapScalarResult) {
        Replace(&result->m_mapScalarResult, std::move(mapScalarResult));
    }
    if (mapVectorResult) {
        Replace(&result->m_mapVectorResult, std::move(mapVectorResult));
    }
}
