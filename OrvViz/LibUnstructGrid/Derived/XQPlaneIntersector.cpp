/*
 * Computes the plane's signed value once per node, stores one side byte for it, and lets element
 * tests read those bytes instead of coordinates. ClassifyNodes does the arithmetic; GetNodeSides
 * and EvaluateElement call it when the byte array's size differs from the node count. An element
 * with corners on both sides goes on to CollectCutEdges, and IntersectEdge places the point on a
 * cut edge. The bytes are a mutable member filled from const methods, so the first fill must
 * finish before threads share one intersector.
 */
#include "LibUnstructGrid/Derived/XQPlaneIntersector.h"

#include "LibUnstructGrid/Base/XQNumericFunctions.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The normal keeps its length, so plane values are scaled distances. With position (0,0,3) and
// normal (0,0,2) the constant is 6 and the length 2; a node at z = 4 gives 8 - 6 = 2, twice its
// distance of 1.
XQPlaneIntersector::XQPlaneIntersector(XQCutPlaneParameters const& params, XQRealArray const* mappedScalars,
                                       XQFEMResultMappingType mappedScalarMapping, XQRealArray const* contourValues,
                                       XQFEMResultMappingType contourMapping, XQVectorArray const* mappedVectors,
                                       XQFEMResultMappingType mappedVectorMapping,
                                       XQVectorArray const* nodeCoordinates, XQBox const* nodeBox)
    : XQSurfaceIntersector(params.GetMapScalarID(), mappedScalars, mappedScalarMapping, params.GetMapVectorID(),
                           mappedVectors, mappedVectorMapping, params.GetContourLinesID(), contourValues,
                           contourMapping, nodeCoordinates, nodeBox),
      m_planePoint(params.GetPos()),
      m_planeNormal(params.GetNormal()),
      m_planeConstant(params.GetPos().Dot(params.GetNormal())),
      m_normalLength(params.GetNormal().Length())
{
    // Assigned in the body because the member is inherited, and the base constructor called above
    // takes no threshold.
    m_duplicateThreshold = params.GetRemoveDuplicateNodeDistThreshold();
}

// m_nodeSides is not taken over and starts empty, so the new object classifies its own nodes on
// first use.
XQPlaneIntersector::XQPlaneIntersector(XQPlaneIntersector const& from, int const* nodes, int count)
    : XQSurfaceIntersector(from, nodes, count),
      m_planePoint(from.m_planePoint),
      m_planeNormal(from.m_planeNormal),
      m_planeConstant(from.m_planeConstant),
      m_normalLength(from.m_normalLength),
      m_sideTolerance(from.m_sideTolerance)
{
    // Scalars are handed over only when mapped per node; PlaceOnEdge finds values of the other
    // mappings through PickIndices.
    GatherNodeRecords(m_mappedScalarMapping == XQFEM_RESMAPPING_NODES ? m_mappedScalars : nullptr);
}

XQPlaneIntersector::~XQPlaneIntersector() = default;

std::unique_ptr<XQSurfaceIntersector> XQPlaneIntersector::OnNodes(int const* nodes, int count) const
{
    // Plain new, because std::make_unique could not reach the private constructor.
    return std::unique_ptr<XQSurfaceIntersector>(new XQPlaneIntersector(*this, nodes, count));
}

void XQPlaneIntersector::ClassifyNodes() const
{
    const int numNodes = m_nodeCoordinates->GetNumItems();
    XQVector const* coordinates = m_nodeCoordinates->GetData();
    const double nx = m_planeNormal.x;
    const double ny = m_planeNormal.y;
    const double nz = m_planeNormal.z;
    // Scaled by the normal's length to match the unnormalised values: a tolerance of 0.1 with
    // length 2 compares against 0.2.
    const double tolerance = m_sideTolerance * m_normalLength;
    const double constant = m_planeConstant;
    m_nodeSides.Resize(numNodes);
    // Locals only: a byte store may alias any member, which would be read again per node.
    unsigned char* sides = m_nodeSides.data();
    int i = 0;
#if defined(__SSE2__)
    // Two nodes at a time, each lane summing as the loop below does.
    const __m128d vx = _mm_set1_pd(nx);
    const __m128d vy = _mm_set1_pd(ny);
    const __m128d vz = _mm_set1_pd(nz);
    const __m128d vc = _mm_set1_pd(constant);
    const __m128d vt = _mm_set1_pd(tolerance);
    double const* c = &coordinates[0].x;
    static_assert(sizeof(XQVector) == 3 * sizeof(double), "coordinates lie side by side");
    // The coordinates are one stream, which the hardware alone fetches too late here: the three lines of the
    // eight nodes a few kilobytes ahead are asked for with every eight nodes.
    constexpr int AHEAD = 256;
    for (; i + 2 <= numNodes; i += 2) {
        double const* p = c + 3 * static_cast<size_t>(i);
        // The bound keeps the requested addresses inside the array. With 300 nodes the last
        // request is made at i = 32, as 32 + 264 is 296 and 40 + 264 would be 304.
        if (i % 8 == 0 && i + AHEAD + 8 <= numNodes) {
            double const* ahead = p + 3 * AHEAD;
            XQPrefetch(ahead);
            XQPrefetch(ahead + 8);
            XQPrefetch(ahead + 16);
        }
        const __m128d a = _mm_loadu_pd(p);     // x0 y0
        const __m128d b = _mm_loadu_pd(p + 2); // z0 x1
        const __m128d d = _mm_loadu_pd(p + 4); // y1 z1
        // Mask 2 takes the low lane of the first operand and the high lane of the second, giving
        // (x0, x1); mask 1 takes high then low, giving (y0, y1).
        const __m128d x = _mm_shuffle_pd(a, b, 2);
        const __m128d y = _mm_shuffle_pd(a, d, 1);
        const __m128d z = _mm_shuffle_pd(b, d, 2);
        const __m128d xy = _mm_add_pd(_mm_mul_pd(vx, x), _mm_mul_pd(vy, y));
        const __m128d w = _mm_sub_pd(_mm_add_pd(xy, _mm_mul_pd(vz, z)), vc);
        // Bit 0 belongs to node i and bit 1 to node i + 1, so a mask of 2 writes the bytes 0 and
        // 1.
        const int above = _mm_movemask_pd(_mm_cmpgt_pd(w, vt));
        sides[i] = static_cast<unsigned char>(above & 1);
        sides[i + 1] = static_cast<unsigned char>(above >> 1);
    }
#endif
    // Takes the last node of an odd count, or all nodes without SSE2.
    for (; i < numNodes; ++i) {
        XQVector const& p = coordinates[i];
        sides[i] = nx * p.x + ny * p.y + nz * p.z - constant > tolerance ? 1 : 0;
    }
}

unsigned char const* XQPlaneIntersector::GetNodeSides(int* count) const
{
    const int numNodes = m_nodeCoordinates ? m_nodeCoordinates->GetNumItems() : 0;
    if (count) {
        *count = numNodes;
    }
    if (numNodes == 0) {
        return nullptr;
    }
    // SetSideTolerance empties the array, which makes this test fail and brings the new tolerance
    // into effect.
    if (m_nodeSides.size() != static_cast<size_t>(numNodes)) {
        ClassifyNodes();
    }
    return m_nodeSides.data();
}

int XQPlaneIntersector::EvaluateElement(XQDataFEMElements const& elements, int e, int* cutEdgeMask,
                                        XQUbyteArray* cutEdges) const
{
    if (!m_nodeCoordinates) {
        return 0;
    }
    const int numNodes = m_nodeCoordinates->GetNumItems();
    if (m_nodeSides.size() != static_cast<size_t>(numNodes)) {
        ClassifyNodes();
    }
    const int numCorners = NumCorners(elements, e);
    int const* nodes = elements.GetElementNodes(e);
    unsigned char const* sides = m_nodeSides.data();

    // One byte per corner, so NumCorners must not exceed 256.
    unsigned char above[256];
    int numAbove = 0;
    for (int i = 0; i < numCorners; ++i) {
        const int node = nodes[i];
        // A node index outside the coordinates makes the whole element count as uncut, and
        // *cutEdgeMask stays unwritten.
        if (node < 0 || node >= numNodes) {
            return 0;
        }
        above[i] = sides[node];
        numAbove += above[i];
    }
    // The bytes are 0 or 1, so their sum counts the corners above: 0 or 8 of 8 means uncut, 3 of 8
    // means cut. A corner exactly on the plane counts as not above.
    if (numAbove == 0 || numAbove == numCorners) {
        if (cutEdgeMask) {
            *cutEdgeMask = 0;
        }
        return 0;
    }
    return CollectCutEdges(elements, e, above, numCorners, cutEdgeMask, cutEdges);
}

void XQPlaneIntersector::IntersectEdge(int node0, int node1, int e, int elementNode0, int elementNode1,
                                       XQVector* position, double* mappedScalar, XQVector* mappedVector,
                                       double* contourValue, XQVector* normal, double* edgeParameter) const
{
    PlaceOnEdge(node0, node1, e, elementNode0, elementNode1, position, mappedScalar, mappedVector, contourValue,
                normal, edgeParameter);
}
