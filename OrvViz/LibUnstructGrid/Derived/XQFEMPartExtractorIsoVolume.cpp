/*
 * Builds the boundary of an isovolume, the region of a part where a scalar lies between a minimum
 * and a maximum, as one triangle set with optional mapped scalars and vectors. ComputeIsoVolume
 * drives the work: for scalars that vary inside elements it cuts one level surface at each limit,
 * then GenerateHullTriangles adds the parts of the outer faces that lie within the range and so
 * closes the volume. With one scalar per element there is nothing to cut, and the boundary
 * consists of whole element faces. The pieces are joined in a fixed order, minimum surface,
 * maximum surface, hull, and the vertex, triangle, source element and value arrays must all grow
 * in that order to stay matched.
 */
#include "LibUnstructGrid/Derived/XQFEMPartExtractor.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfTimer.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQIntersectFunctions.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Derived/XQIsoSurfaceIntersector.h"
#include "LibUnstructGrid/Derived/XQIsoSurfaceParameters.h"
#include "LibUnstructGrid/Derived/XQIsoVolumeParameters.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

#include <memory>
#include <vector>

namespace {

using UIntArray = zrf::Array<unsigned int>;

// Without flags every element counts as selected. Otherwise only the bits in mask are compared, so
// criterion has to be given in those same bit positions.
bool IsoVolumeSelected(unsigned char const* flags, int e, unsigned char mask, unsigned char criterion)
{
    return !flags || (flags[e] & mask) == criterion;
}

// Triangles of a face of k corners: fixed patterns for 6 and 8 corners, a fan otherwise.
int FacePattern(int k, int (*triangles)[3], int maxTriangles)
{
    // Positions run round the face. The triangles cut off positions 0, 2 and 4 and leave 1-3-5 in
    // the middle, so no triangle joins three neighbouring positions along one side of the middle
    // triangle.
    static int const six[4][3] = {{0, 1, 5}, {1, 3, 5}, {1, 2, 3}, {5, 3, 4}};
    // The same idea for eight positions: 0, 2, 4 and 6 are cut off, and the remaining quad 1-3-5-7
    // is split along 3-7.
    static int const eight[6][3] = {{0, 1, 7}, {1, 2, 3}, {3, 4, 5}, {5, 6, 7}, {1, 3, 7}, {3, 5, 7}};
    int count = 0;
    if (k == 6) {
        for (; count < 4; ++count) {
            std::copy(six[count], six[count] + 3, triangles[count]);
        }
    } else if (k == 8) {
        for (; count < 6; ++count) {
            std::copy(eight[count], eight[count] + 3, triangles[count]);
        }
    } else {
        // A fan round position 0 gives k - 2 triangles, for example (0,1,2), (0,2,3), (0,3,4) for
        // k = 5. Only this branch looks at maxTriangles; the fixed patterns need room for 4 or 6
        // rows.
        for (int i = 1; i + 1 < k && count < maxTriangles; ++i, ++count) {
            triangles[count][0] = 0;
            triangles[count][1] = i;
            triangles[count][2] = i + 1;
        }
    }
    // The triples are positions in the face's corner list, not node numbers, so the caller must
    // look them up through its face array.
    return count;
}

// One vertex of a hull triangle with its mapped values.
struct HullPoint
{
    XQVector position;
    double scalar = XQ_UNDEFINED_REAL;
    XQVector vector = XQ_UNDEFINED_VECTOR;
};

// Removes the values of the lines an isovolume drops: element-based values of lines follow those of the
// triangles, so the first T (per element) or 3T (per element node) values stay.
void DropLines(XQFeatureExtractionResult* surface)
{
    surface->m_lines = nullptr;
    surface->m_lineSourceElements = nullptr;
    // A surface without a triangle array counts as zero triangles, so its element-based values are
    // all dropped.
    const int numTriangles = surface->m_triangles.notNull() ? static_cast<int>(surface->m_triangles->size() / 3) : 0;
    if (XQDataPartScalarResult* r = surface->m_mapScalarResult) {
        const XQFEMResultMappingType mapping = r->GetResultMapping();
        if (mapping == XQFEM_RESMAPPING_ELEMENT || mapping == XQFEM_RESMAPPING_ELEMENT_NODES) {
            const int keep = mapping == XQFEM_RESMAPPING_ELEMENT ? numTriangles : 3 * numTriangles;
            if (r->GetNumResults() > keep) {
                r->SetNumResults(keep);
                // The stored range may have come from a line value that has just been cut off, so
                // it is worked out again from the remaining values.
                r->RecomputeMinMax();
            }
        }
    }
    if (XQDataPartVectorResult* r = surface->m_mapVectorResult) {
        const XQFEMResultMappingType mapping = r->GetResultMapping();
        if (mapping == XQFEM_RESMAPPING_ELEMENT || mapping == XQFEM_RESMAPPING_ELEMENT_NODES) {
            const int keep = mapping == XQFEM_RESMAPPING_ELEMENT ? numTriangles : 3 * numTriangles;
            if (r->GetNumVectors() > keep) {
                r->SetNumVectors(keep);
                r->RecomputeMinMax();
            }
        }
    }
}

// Turns every triangle over (with its element-node values), so that the lower level surface faces out of
// the isovolume, towards lower values.
void FlipTriangles(XQFeatureExtractionResult* surface)
{
    if (surface->m_triangles.isNull()) {
        return;
    }
    UIntArray& triangles = *surface->m_triangles;
    const size_t numTriangles = triangles.size() / 3;
    for (size_t t = 0; t < numTriangles; ++t) {
        std::swap(triangles[3 * t + 1], triangles[3 * t + 2]);
    }
    if (XQDataPartScalarResult* r = surface->m_mapScalarResult) {
        // The size test keeps the swaps within the array; a result with fewer than three values
        // per triangle is left as it is.
        if (r->GetResultMapping() == XQFEM_RESMAPPING_ELEMENT_NODES && r->GetNumResults() >= static_cast<int>(3 * numTriangles)) {
            XQRealArray& v = *r->GetResults();
            for (size_t t = 0; t < numTriangles; ++t) {
                std::swap(v[static_cast<int>(3 * t + 1)], v[static_cast<int>(3 * t + 2)]);
            }
        }
    }
    if (XQDataPartVectorResult* r = surface->m_mapVectorResult) {
        if (r->GetResultMapping() == XQFEM_RESMAPPING_ELEMENT_NODES && r->GetNumVectors() >= static_cast<int>(3 * numTriangles)) {
            XQVectorArray& v = *r->GetVectors();
            for (size_t t = 0; t < numTriangles; ++t) {
                std::swap(v[static_cast<int>(3 * t + 1)], v[static_cast<int>(3 * t + 2)]);
            }
        }
    }
}

} // namespace

// Turns an element and a node number into an index according to the mapping, then reads the value.
// NODES ignores e, and ELEMENT ignores nodeIndex, which is why callers pass -1 there. A missing
// array or an index outside it gives XQ_UNDEFINED_REAL, so callers have to test the result before
// calculating with it.
double XQFEMPartExtractor::GetScalarValue(XQFEMResultMappingType mapping, XQRealArray const* values, int e,
                                          int nodeIndex) const
{
    int index;
    switch (mapping) {
    case XQFEM_RESMAPPING_NODES:
        index = nodeIndex;
        break;
    case XQFEM_RESMAPPING_ELEMENT:
        index = e;
        break;
    case XQFEM_RESMAPPING_ELEMENT_NODES: {
        XQDataFEMElements const* elements = m_part.GetElements();
        // Values per element node are stored by connectivity position, so the node number must
        // first be translated within element e. The element range is checked before the lookup,
        // and -1 leads to the undefined result below.
        index = elements && e >= 0 && e < elements->GetNumElements()
                    ? elements->GetElementNodeFromElementAndNodeIndex(e, nodeIndex)
                    : -1;
        break;
    }
    default:
        ZRF_FAIL_MSG("Mapping not supported");
        return XQ_UNDEFINED_REAL;
    }
    if (!values || index < 0 || index >= values->GetNumItems()) {
        return XQ_UNDEFINED_REAL;
    }
    return (*values)[index];
}

// The vector counterpart of GetScalarValue, with the same index rules and XQ_UNDEFINED_VECTOR for
// anything that cannot be read. The two must be kept in step, since hull points take their scalar
// and vector by the same element and node.
XQVector XQFEMPartExtractor::GetVectorValue(XQFEMResultMappingType mapping, XQVectorArray const* values, int e,
                                            int nodeIndex) const
{
    int index;
    switch (mapping) {
    case XQFEM_RESMAPPING_NODES:
        index = nodeIndex;
        break;
    case XQFEM_RESMAPPING_ELEMENT:
        index = e;
        break;
    case XQFEM_RESMAPPING_ELEMENT_NODES: {
        XQDataFEMElements const* elements = m_part.GetElements();
        index = elements && e >= 0 && e < elements->GetNumElements()
                    ? elements->GetElementNodeFromElementAndNodeIndex(e, nodeIndex)
                    : -1;
        break;
    }
    default:
        ZRF_FAIL_MSG("Mapping not supported");
        return XQ_UNDEFINED_VECTOR;
    }
    if (!values || index < 0 || index >= values->GetNumItems()) {
        return XQ_UNDEFINED_VECTOR;
    }
    return (*values)[index];
}

// Returns the point where the iso scalar reaches level on the edge from nodeA to nodeB, and
// interpolates the mapped values with the same factor. Node numbers are used directly as
// coordinate indices, so they must already be valid. The factor is not clamped, so level has to
// lie between the two end values for the point to fall on the edge.
XQVector XQFEMPartExtractor::InterpolateNode(XQFEMResultMappingType isoMapping, XQRealArray const* isoScalars,
                                             XQNodes const& nodes, int e, int nodeA, int nodeB, double level,
                                             XQFEMResultMappingType scalarMapping, XQRealArray const* mappedScalars,
                                             double* outScalar, XQFEMResultMappingType vectorMapping,
                                             XQVectorArray const* mappedVectors, XQVector* outVector) const
{
    const double a = GetScalarValue(isoMapping, isoScalars, e, nodeA);
    const double b = GetScalarValue(isoMapping, isoScalars, e, nodeB);
    // The edge is always walked from its lower to its higher value, whatever the argument order.
    // Two triangles sharing an edge and its values therefore compute identical points, which helps
    // the later merging of duplicates.
    const int low = a < b ? nodeA : nodeB;
    const int high = a < b ? nodeB : nodeA;
    const double range = std::fabs(a - b);
    // With end values 2 and 6 and level 3, f is (3 - 2) / 4 = 0.25, a quarter of the way from the
    // lower end. Equal end values would divide by zero, so f becomes 1, which selects nodeA
    // because nodeB is then taken as the low end.
    const double f = range > 0.0 ? (level - (a < b ? a : b)) / range : 1.0;
    XQVectorArray const& coordinates = *nodes.GetNodeArray();
    XQVector const& pLow = coordinates[low];
    XQVector const& pHigh = coordinates[high];
    // The output is written only when there are values to map; otherwise the caller's initial
    // value remains. One undefined end makes the interpolated value undefined too.
    if (mappedScalars && outScalar) {
        const double sLow = GetScalarValue(scalarMapping, mappedScalars, e, low);
        const double sHigh = GetScalarValue(scalarMapping, mappedScalars, e, high);
        *outScalar = XQIsUndefined(sLow) || XQIsUndefined(sHigh) ? XQ_UNDEFINED_REAL : sLow + f * (sHigh - sLow);
    }
    if (mappedVectors && outVector) {
        const XQVector vLow = GetVectorValue(vectorMapping, mappedVectors, e, low);
        const XQVector vHigh = GetVectorValue(vectorMapping, mappedVectors, e, high);
        *outVector = vLow.IsUndefined() || vHigh.IsUndefined() ? XQ_UNDEFINED_VECTOR : vLow + f * (vHigh - vLow);
    }
    return pLow + f * (pHigh - pLow);
}

// Collects the hull in local vectors and copies them out at the end. Each triangle gets three
// vertices of its own and one source element. Mapped values are one per triangle for ELEMENT
// mapping and three otherwise, in vertex order. Connectivity comes from m_part but coordinates
// from nodes, so the two must use the same node numbering. Returns false when inputs are missing
// or no triangle results, and then leaves the output arrays untouched.
bool XQFEMPartExtractor::GenerateHullTriangles(XQNodes const& nodes, double min, double max,
                                               XQFEMResultMappingType isoMapping, XQRealArray const* isoScalars,
                                               XQFEMResultMappingType scalarMapping, XQRealArray const* mappedScalars,
                                               XQFEMResultMappingType vectorMapping, XQVectorArray const* mappedVectors,
                                               unsigned char const* elementFlags, unsigned char mask,
                                               unsigned char criterion, XQVectorArray* outVertices,
                                               XQRealArray* outScalars, XQVectorArray* outVectors,
                                               XQIntArray* outSourceElements) const
{
    XQDataFEMElements const* elements = m_part.GetElements();
    if (!elements || !isoScalars || !nodes.GetNodeArray()) {
        return false;
    }
    XQVectorArray const& coordinates = *nodes.GetNodeArray();
    const int numNodes = coordinates.GetNumItems();
    const int n = elements->GetNumElements();
    const bool wantScalars = mappedScalars && outScalars;
    const bool wantVectors = mappedVectors && outVectors;
    const bool scalarsPerElement = scalarMapping == XQFEM_RESMAPPING_ELEMENT;
    const bool vectorsPerElement = vectorMapping == XQFEM_RESMAPPING_ELEMENT;

    std::vector<XQVector> vertices;
    std::vector<double> scalars;
    std::vector<XQVector> vectors;
    std::vector<int> sources;

    // Both limits belong to the range. The corner sorting further down follows the same rule, so a
    // value exactly on a limit is treated alike in both places.
    auto inside = [min, max](double v) { return v >= min && v <= max; };
    // A face node with its values: the value at its connectivity position per element node, else its own.
    auto facePoint = [&](int e, int node) {
        HullPoint p;
        p.position = coordinates[node];
        if (wantScalars && !scalarsPerElement) {
            // Every mapping other than ELEMENT_NODES is read as NODES here, so GetScalarValue does
            // not reach its unsupported mapping branch from this call.
            p.scalar = GetScalarValue(scalarMapping == XQFEM_RESMAPPING_ELEMENT_NODES ? XQFEM_RESMAPPING_ELEMENT_NODES : XQFEM_RESMAPPING_NODES,
                                      mappedScalars, e, node);
        }
        if (wantVectors && !vectorsPerElement) {
            p.vector = GetVectorValue(vectorMapping == XQFEM_RESMAPPING_ELEMENT_NODES ? XQFEM_RESMAPPING_ELEMENT_NODES : XQFEM_RESMAPPING_NODES,
                                      mappedVectors, e, node);
        }
        return p;
    };
    // The mapped arrays are withheld for ELEMENT mapping, because emit then reads one value per
    // triangle and interpolating along the edge would be wasted.
    auto edgePoint = [&](int e, int nodeA, int nodeB, double level) {
        HullPoint p;
        p.position = InterpolateNode(isoMapping, isoScalars, nodes, e, nodeA, nodeB, level, scalarMapping,
                                     wantScalars && !scalarsPerElement ? mappedScalars : nullptr, &p.scalar,
                                     vectorMapping, wantVectors && !vectorsPerElement ? mappedVectors : nullptr,
                                     &p.vector);
        return p;
    };
    // Appends one triangle; turned over when it faces against the face triangle it was clipped from.
    auto emit = [&](int e, XQVector const& faceNormal, HullPoint const& a, HullPoint b, HullPoint c) {
        if ((b.position - a.position).Cross(c.position - a.position).Dot(faceNormal) < 0.0) {
            std::swap(b, c);
        }
        vertices.push_back(a.position);
        vertices.push_back(b.position);
        vertices.push_back(c.position);
        sources.push_back(e);
        if (wantScalars) {
            if (scalarsPerElement) {
                scalars.push_back(GetScalarValue(XQFEM_RESMAPPING_ELEMENT, mappedScalars, e, -1));
            } else {
                scalars.push_back(a.scalar);
                scalars.push_back(b.scalar);
                scalars.push_back(c.scalar);
            }
        }
        if (wantVectors) {
            if (vectorsPerElement) {
                vectors.push_back(GetVectorValue(XQFEM_RESMAPPING_ELEMENT, mappedVectors, e, -1));
            } else {
                vectors.push_back(a.vector);
                vectors.push_back(b.vector);
                vectors.push_back(c.vector);
            }
        }
    };

    // Both buffers are reused for every face. GetElementSurface is told the limit of 256 nodes,
    // and a fan over that many corners needs 254 rows, so pattern is large enough.
    int face[256];
    int pattern[256][3];
    for (int e = 0; e < n; ++e) {
        if (!IsoVolumeSelected(elementFlags, e, mask, criterion)) {
            continue;
        }
        const int numFaces = elements->GetNumElementSurfaces(e);
        for (int s = 0; s < numFaces; ++s) {
            int neighbour = -1;
            elements->GetNeighbour(e, s, &neighbour, nullptr);
            // A neighbour that is not selected, or whose index is not below n, counts as no
            // neighbour. The face towards a hidden element thus becomes an outer face, and the
            // volume is closed there as well.
            if (neighbour >= n || (neighbour >= 0 && !IsoVolumeSelected(elementFlags, neighbour, mask, criterion))) {
                neighbour = -1;
            }
            // With node-based scalars a face between two selected elements lies inside the part
            // and is never on the hull. Per element scalars must go on, because the value can jump
            // from inside to outside the range across such a face.
            if (isoMapping != XQFEM_RESMAPPING_ELEMENT && neighbour >= 0) {
                continue;
            }
            if (isoMapping != XQFEM_RESMAPPING_ELEMENT && isoMapping != XQFEM_RESMAPPING_NODES &&
                isoMapping != XQFEM_RESMAPPING_ELEMENT_NODES) {
                ZRF_FAIL_MSG("Mapping not supported");
                continue;
            }
            int k = 0;
            if (!elements->GetElementSurface(e, static_cast<unsigned char>(s), face, 256, &k, true) || k < 3) {
                continue;
            }
            // The node numbers index the coordinate array directly below, so a single number
            // outside it discards the whole face.
            bool validNodes = true;
            for (int i = 0; i < k; ++i) {
                validNodes = validNodes && face[i] >= 0 && face[i] < numNodes;
            }
            if (!validNodes) {
                continue;
            }

            if (isoMapping == XQFEM_RESMAPPING_ELEMENT) {
                // Faces between an element inside the range and one outside it (or the part's outside).
                const double v = GetScalarValue(XQFEM_RESMAPPING_ELEMENT, isoScalars, e, -1);
                const double w = neighbour >= 0 ? GetScalarValue(XQFEM_RESMAPPING_ELEMENT, isoScalars, neighbour, -1)
                                                : XQ_UNDEFINED_REAL;
                // For a range of 2 to 5 and neighbours with values 3 and 7, the face is added
                // while visiting the element with 3 and skipped while visiting the one with 7, so
                // it appears once. If both are inside, both skip it. The value w only counts when
                // there is a neighbour.
                if (!inside(v) || (neighbour >= 0 && inside(w))) {
                    continue;
                }
                for (int i = 1; i + 1 < k; ++i) {
                    const HullPoint a = facePoint(e, face[0]);
                    const HullPoint b = facePoint(e, face[i]);
                    const HullPoint c = facePoint(e, face[i + 1]);
                    // Nothing is clipped here, so the points are stored in the face's own order
                    // without the orientation test of emit. The order and number of values must
                    // match what emit stores, as both fill the same vectors.
                    vertices.push_back(a.position);
                    vertices.push_back(b.position);
                    vertices.push_back(c.position);
                    sources.push_back(e);
                    if (wantScalars) {
                        if (scalarsPerElement) {
                            scalars.push_back(GetScalarValue(XQFEM_RESMAPPING_ELEMENT, mappedScalars, e, -1));
                        } else {
                            scalars.insert(scalars.end(), {a.scalar, b.scalar, c.scalar});
                        }
                    }
                    if (wantVectors) {
                        if (vectorsPerElement) {
                            vectors.push_back(GetVectorValue(XQFEM_RESMAPPING_ELEMENT, mappedVectors, e, -1));
                        } else {
                            vectors.insert(vectors.end(), {a.vector, b.vector, c.vector});
                        }
                    }
                }
                continue;
            }

            // Outer face of a per-node or per-element-node iso scalar: clip its triangles to the range.
            double values[256];
            bool allInside = true;
            for (int i = 0; i < k; ++i) {
                values[i] = GetScalarValue(isoMapping, isoScalars, e, face[i]);
                allInside = allInside && inside(values[i]);
            }
            const int numTriangles = FacePattern(k, pattern, 256);
            for (int t = 0; t < numTriangles; ++t) {
                int const* tri = pattern[t];
                const int g[3] = {face[tri[0]], face[tri[1]], face[tri[2]]};
                XQVector const& p0 = coordinates[g[0]];
                // Taken from the unclipped triangle, so that every piece cut from it is compared
                // with the same direction.
                const XQVector faceNormal = (coordinates[g[1]] - p0).Cross(coordinates[g[2]] - p0);
                // With all corners of the face in range its triangles are taken over whole,
                // without sorting corners or interpolating.
                if (allInside) {
                    emit(e, faceNormal, facePoint(e, g[0]), facePoint(e, g[1]), facePoint(e, g[2]));
                    continue;
                }
                const double v[3] = {values[tri[0]], values[tri[1]], values[tri[2]]};
                // An undefined corner gives no usable crossing point on its edges, so only this
                // triangle is left out and the others of the face are still handled.
                if (XQIsUndefined(v[0]) || XQIsUndefined(v[1]) || XQIsUndefined(v[2])) {
                    continue;
                }
                int in[3];
                int below[3];
                int above[3];
                int numIn = 0;
                int numBelow = 0;
                int numAbove = 0;
                // Sorts the corners by side. For a range of 2 to 5, the values 1, 2 and 6 give
                // below = {0}, in = {1} and above = {2}. Each list keeps ascending corner order,
                // which the cases below rely on when they choose the order of their points.
                for (int c = 0; c < 3; ++c) {
                    if (v[c] < min) {
                        below[numBelow++] = c;
                    } else if (v[c] > max) {
                        above[numAbove++] = c;
                    } else {
                        in[numIn++] = c;
                    }
                }
                auto node = [&](int c) { return facePoint(e, g[c]); };
                // The ends may be given in either order because InterpolateNode sorts them by
                // value. Its equal value case does not arise between an inside and an outside
                // corner, as only one of them lies beyond the limit.
                auto cut = [&](int from, int to, double level) { return edgePoint(e, g[from], g[to], level); };
                if (numIn == 3) {
                    emit(e, faceNormal, node(0), node(1), node(2));
                } else if (numIn == 2) {
                    // One corner is cut off, leaving a quad of the two inside corners and the two
                    // cuts, split into two triangles. For values 1, 3, 4 and range 2 to 5, corner
                    // 0 is cut at level 2: p lies halfway from corner 0 to 1, q a third of the way
                    // from corner 0 to 2.
                    const int o = numBelow == 1 ? below[0] : above[0];
                    const double level = numBelow == 1 ? min : max;
                    const HullPoint p = cut(in[0], o, level);
                    const HullPoint q = cut(in[1], o, level);
                    // When corner 1 is outside, the inside corners are 0 and 2 and the way round
                    // the quad leads from the first over p and q to the second. Otherwise it leads
                    // directly from the first to the second and back over q and p.
                    if (o == 1) {
                        emit(e, faceNormal, node(in[0]), p, q);
                        emit(e, faceNormal, node(in[0]), q, node(in[1]));
                    } else {
                        emit(e, faceNormal, node(in[0]), q, p);
                        emit(e, faceNormal, node(in[0]), node(in[1]), q);
                    }
                } else if (numIn == 1 && (numBelow == 2 || numAbove == 2)) {
                    // Two corners beyond the same limit leave a small triangle at the inside
                    // corner. For values 3, 1, 0 and range 2 to 5, p lies halfway between corners
                    // 0 and 1, and q two thirds of the way from corner 2 to corner 0.
                    int const* outside = numBelow == 2 ? below : above;
                    const double level = numBelow == 2 ? min : max;
                    const HullPoint p = cut(in[0], outside[0], level);
                    const HullPoint q = cut(in[0], outside[1], level);
                    if (in[0] == 1) {
                        emit(e, faceNormal, p, node(in[0]), q);
                    } else {
                        emit(e, faceNormal, p, q, node(in[0]));
                    }
                } else if (numIn == 1) {
                    // One corner inside, one below and one above leave a pentagon: i, x, y, w, z
                    // in order round its edge, fanned from i. With values i = 3, l = 1, h = 6 and
                    // range 2 to 5, the edge from l to h is cut twice, w at 0.2 and y at 0.8 of
                    // its length. A single cut on that edge would let the piece run beyond a
                    // limit.
                    const int i = in[0];
                    const int l = below[0];
                    const int h = above[0];
                    const HullPoint x = cut(i, h, max);
                    const HullPoint z = cut(i, l, min);
                    const HullPoint y = cut(l, h, max);
                    const HullPoint w = cut(l, h, min);
                    emit(e, faceNormal, node(i), x, y);
                    emit(e, faceNormal, node(i), y, w);
                    emit(e, faceNormal, node(i), w, z);
                } else if (numBelow > 0 && numAbove > 0) {
                    // The band between the two level lines across a triangle with corners on both sides.
                    const int lone = numBelow == 1 ? below[0] : above[0];
                    int const* others = numBelow == 1 ? above : below;
                    const HullPoint a = cut(lone, others[0], min);
                    const HullPoint b = cut(lone, others[0], max);
                    const HullPoint c = cut(lone, others[1], min);
                    const HullPoint d = cut(lone, others[1], max);
                    emit(e, faceNormal, a, b, c);
                    emit(e, faceNormal, b, d, c);
                }
            }
        }
    }

    // Each output is allocated only when there is something to store, so the caller can tell an
    // absent result by its item count of zero.
    if (!vertices.empty()) {
        outVertices->Alloc(static_cast<int>(vertices.size()), -1, false);
        outVertices->CopyData(vertices.data(), static_cast<int>(vertices.size()), 0);
    }
    if (outScalars && !scalars.empty()) {
        outScalars->Alloc(static_cast<int>(scalars.size()), -1, false);
        outScalars->CopyData(scalars.data(), static_cast<int>(scalars.size()), 0);
    }
    if (outVectors && !vectors.empty()) {
        outVectors->Alloc(static_cast<int>(vectors.size()), -1, false);
        outVectors->CopyData(vectors.data(), static_cast<int>(vectors.size()), 0);
    }
    if (outSourceElements && !sources.empty()) {
        outSourceElements->Alloc(static_cast<int>(sources.size()), -1, false);
        outSourceElements->CopyData(sources.data(), static_cast<int>(sources.size()), 0);
    }
    return !vertices.empty();
}

// The returned object belongs to the caller. Null means that nodes or iso scalars are missing, or
// that no part of the boundary was found. The mapped arrays may be null, in which case the
// geometry is built without those values.
XQFeatureExtractionResult* XQFEMPartExtractor::ComputeIsoVolume(
    XQIsoVolumeParameters const& params, XQFEMResultMappingType isoMapping, XQFEMResultMappingType scalarMapping,
    XQFEMResultMappingType vectorMapping, XQNodes const& nodes, XQRealArray const* isoScalars,
    unsigned char const* elementFlags, XQRealArray const* mappedScalars, XQVectorArray const* mappedVectors) const
{
    zrf::Timer timer;
    if (!m_part.GetNodes() || !isoScalars || !isoScalars->GetData() || !nodes.GetNodeArray()) {
        return nullptr;
    }
    zrf::Logger* logger = ZRF_LOGGER(zrf::String("orv.zrf.unstruct"));
    unsigned char mask = 0;
    unsigned char criterion = 0;
    params.GetElementVisibleMask(&mask, &criterion);
    const double min = params.GetMinIsoScalarValue();
    const double max = params.GetMaxIsoScalarValue();
    // A stale bounding box is not used; the intersector then gets a null box instead.
    XQBox const* box = nodes.IsBoundingBoxStale() ? nullptr : nodes.GetBoundingBox(nullptr);

    std::unique_ptr<XQFeatureExtractionResult> minSurface;
    std::unique_ptr<XQFeatureExtractionResult> maxSurface;
    // One value per element has no gradient to cut, so both level surfaces stay null and the hull
    // supplies the entire boundary.
    if (isoMapping != XQFEM_RESMAPPING_ELEMENT) {
        XQIsoSurfaceParameters level;
        // A negative ID is not passed on, so the surface parameters keep the ID they were created
        // with.
        if (params.GetID() >= 0) {
            level.SetID(params.GetID());
        }
        level.SetIsoScalarID(params.GetIsoScalarID());
        level.SetMapScalarID(params.GetMapScalarID());
        level.SetMapVectorID(params.GetMapVectorID());
        level.SetElementVisibleMask(mask, criterion);
        // One level surface, without lines (an isovolume has none) and without their values.
        auto levelSurface = [&](double value) {
            level.SetIsoScalarValue(value);
            XQIsoSurfaceIntersector intersector(level, isoScalars, mappedScalars, isoMapping, scalarMapping,
                                                mappedVectors, vectorMapping, nullptr, XQFEM_RESMAPPING_UNKNOWN,
                                                nodes.GetNodeArray(), box);
            std::unique_ptr<XQFeatureExtractionResult> surface(new XQFeatureExtractionResult);
            if (!ComputeIntersectionSurface(surface.get(), &intersector, elementFlags, mask, criterion)) {
                surface.reset();
            } else {
                // The lines have to go before the pieces are joined. Hull values are added at the
                // end of the arrays, so leftover line values would push them out of step with
                // their triangles.
                DropLines(surface.get());
            }
            return surface;
        };
        timer.lapTime();
        minSurface = levelSurface(min);
        ZRF_LOG_DEBUG(logger, zrf::String("  - min: time used: %2").arg(timer.lapTime()));
        maxSurface = levelSurface(max);
        ZRF_LOG_DEBUG(logger, zrf::String("  - max: time used: %2").arg(timer.lapTime()));
    }

    std::unique_ptr<XQFeatureExtractionResult> result(new XQFeatureExtractionResult);
    // Level surfaces face towards higher values; the lower one is turned to face out of the volume.
    if (minSurface && minSurface->m_triangles.notNull() && minSurface->m_triangles->size() > 0) {
        // Must happen before appending, while the arrays hold the minimum surface alone;
        // afterwards the flip would also turn the triangles of the other pieces.
        FlipTriangles(minSurface.get());
        result->Append(*minSurface);
    }
    if (maxSurface && maxSurface->m_triangles.notNull() && maxSurface->m_triangles->size() > 0) {
        result->Append(*maxSurface);
    }
    minSurface.reset();
    maxSurface.reset();

    XQVectorArray hullVertices;
    XQRealArray hullScalars;
    XQVectorArray hullVectors;
    XQIntArray hullSources;
    if (GenerateHullTriangles(nodes, min, max, isoMapping, isoScalars, scalarMapping, mappedScalars, vectorMapping,
                              mappedVectors, elementFlags, mask, criterion, &hullVertices, &hullScalars, &hullVectors,
                              &hullSources)) {
        const int count = hullVertices.GetNumItems();
        // Every hull triangle starts with three vertices of its own, so the index list begins as
        // 0, 1, 2 and so on, and is then handed over for merging equal positions.
        std::vector<int> indices(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            indices[static_cast<size_t>(i)] = i;
        }
        XQRemoveDuplicatedNodes(indices.data(), count, hullVertices.GetData(), count);

        if (result->m_vertices.isNull()) {
            result->m_vertices = new zrf::Array<zrf::Vec3f>;
        }
        // Hull indices count from zero, while the level surfaces may already have filled the
        // vertex array. With 120 vertices present, hull index 5 must become 125. All count
        // vertices are added, merged or not, so that node-based hull values still match them one
        // to one.
        const size_t base = result->m_vertices->size();
        result->m_vertices->resize(base + static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            (*result->m_vertices)[base + static_cast<size_t>(i)] = XQZrfConvertApi::toVec3f(hullVertices[i]);
        }
        // Creates the target array on first use, which is needed when neither level surface
        // contributed anything.
        auto append = [](zrf::ref<UIntArray>& to, int const* values, int n, unsigned int offset) {
            if (to.isNull()) {
                to = new UIntArray;
            }
            const size_t start = to->size();
            to->resize(start + static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) {
                (*to)[start + static_cast<size_t>(i)] = static_cast<unsigned int>(values[i]) + offset;
            }
        };
        append(result->m_triangles, indices.data(), count, static_cast<unsigned int>(base));
        // The offset is zero because element numbers refer to the part and do not shift when
        // vertices are added.
        append(result->m_triangleSourceElements, hullSources.GetData(), hullSources.GetNumItems(), 0);

        if (mappedScalars && hullScalars.GetNumItems() > 0) {
            // A result taken over from the level surfaces is extended; only when there is none is
            // a new one made, with the mapping that decided how many values per triangle the hull
            // produced.
            if (!result->m_mapScalarResult) {
                result->m_mapScalarResult = new XQDataPartScalarResult;
                result->m_mapScalarResult->SetResultMapping(scalarMapping);
            }
            result->m_mapScalarResult->GetResults()->AddGrow(hullScalars);
            result->m_mapScalarResult->RecomputeMinMax();
        }
        if (hullVectors.GetNumItems() > 0) {
            if (!result->m_mapVectorResult) {
                result->m_mapVectorResult = new XQDataPartVectorResult;
                result->m_mapVectorResult->SetResultMapping(vectorMapping);
            }
            // The vector array may still be null at this point, so it is supplied before the hull
            // vectors are added.
            if (!result->m_mapVectorResult->GetVectors()) {
                result->m_mapVectorResult->SetVectors(new XQVectorArray);
            }
            result->m_mapVectorResult->GetVectors()->AddGrow(hullVectors);
            result->m_mapVectorResult->RecomputeMinMax();
        }
    }
    ZRF_LOG_DEBUG(logger, zrf::String("  - hull: time used: %2").arg(timer.lapTime()));

    if (result->m_vertices.isNull() || result->m_vertices->size() == 0) {
        result.reset();
    } else {
        // Runs after all pieces are joined, so that the averages take in the hull as well as the
        // level surfaces.
        result->ComputeNodeAverageValues();
        // The parameters name a map scalar, yet no values for it were passed in. The result is
        // marked accordingly, which keeps this case apart from one where no mapping was asked for.
        if (!mappedScalars && params.GetMapScalarID().IsValid()) {
            SetMappedScalarsAbsent(result.get());
        }
    }
    ZRF_LOG_DEBUG(logger, zrf::String("IsoVol - Part %1, time used: %2").arg(m_part.GetID()).arg(timer.time()));
    return result.release();
}
