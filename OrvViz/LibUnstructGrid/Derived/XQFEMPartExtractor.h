#pragma once

#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Data/XQDataTypes.h"

class XQCutPlaneParameters;
class XQCutSurfaceResult;
class XQDataFEMPart;
class XQDataPartScalarResult;
class XQDataPartVectorResult;
class XQFeatureExtractionResult;
class XQIntArray;
class XQIsoSurfaceParameters;
class XQIsoVolumeParameters;
class XQMatrix4;
class XQNodes;
class XQRealArray;
class XQSurfaceIntersector;
class XQUbyteArray;
class XQVectorArray;

// The derived-geometry computations on one FEM part: cutting planes, isosurfaces, isovolumes and the
// resampling of results onto a cutting surface. XQDataFEMPart's ComputeCutPlane, ComputeIsoSurface,
// ComputeIsoVolume and ResampleResults forward here. The extractor only reads the part and the arrays it is
// given; it keeps no state between calls.
//
// Element selection: every extraction takes an optional array of one byte per element (null: all elements)
// with a mask and a criterion; element i takes part when (flags[i] AND mask) equals the criterion.
// Result arrays are indexed by their mapping: per node by node index, per element by element index, per
// element node by connectivity position.
//
// The surface extraction makes one pass over the elements in batches; cut vertices are merged across the
// whole part through a hash addressed by the nearest node of each vertex's cut edge.
class XQFEMPartExtractor
{
public:
    // Default number of elements per batch after the first (each batch holds one element more).
    static constexpr int DEFAULT_BATCH_SIZE = 1000;

    // Works on the part, which must outlive the extractor.
    explicit XQFEMPartExtractor(XQDataFEMPart const& part);

    // ---- Entry points ----

    // The cut of the plane of params through the part with the values mapped onto it, or null when the
    // part has no nodes or nothing is cut. The caller owns the result.
    XQFeatureExtractionResult* ComputeCutPlane(XQCutPlaneParameters const& params, XQFEMResultMappingType scalarMapping,
                                               XQFEMResultMappingType vectorMapping, XQNodes const& nodes,
                                               unsigned char const* elementFlags, XQRealArray const* mappedScalars,
                                               XQVectorArray const* mappedVectors,
                                               XQFEMResultMappingType contourMapping,
                                               XQRealArray const* contourValues) const;
    // The isosurface of isoScalars at the parameters' level, or null when the part has no nodes, there are
    // no iso values or nothing is cut. Without mappedScalars the iso scalar itself is mapped. A per-element
    // iso scalar gives the element faces between elements on either side of the level (possibly empty,
    // never null). The caller owns the result.
    XQFeatureExtractionResult* ComputeIsoSurface(XQIsoSurfaceParameters const& params, XQFEMResultMappingType isoMapping,
                                                 XQFEMResultMappingType scalarMapping,
                                                 XQFEMResultMappingType vectorMapping, XQNodes const& nodes,
                                                 XQRealArray const* isoScalars, unsigned char const* elementFlags,
                                                 XQRealArray const* mappedScalars, XQVectorArray const* mappedVectors,
                                                 XQFEMResultMappingType contourMapping,
                                                 XQRealArray const* contourValues) const;
    // The closed boundary of the region where isoScalars lies in the parameters' range: the two level
    // surfaces and the part of the outer surface inside the range, oriented outwards. Null when the part has
    // no nodes, there are no iso values or the boundary is empty. The caller owns the result.
    XQFeatureExtractionResult* ComputeIsoVolume(XQIsoVolumeParameters const& params, XQFEMResultMappingType isoMapping,
                                                XQFEMResultMappingType scalarMapping,
                                                XQFEMResultMappingType vectorMapping, XQNodes const& nodes,
                                                XQRealArray const* isoScalars, unsigned char const* elementFlags,
                                                XQRealArray const* mappedScalars,
                                                XQVectorArray const* mappedVectors) const;
    // Samples scalars and vectors at the cutting surface's nodes (transformed by matrix when given) from the
    // elements containing them; nodes outside the part keep their values. nodes: the part's node
    // coordinates to use (null: its own). False, nothing changed, without an element block or when the
    // surface nodes or a needed result object are missing.
    bool ResampleResults(XQCutSurfaceResult* result, XQMatrix4 const* matrix, XQDataPartScalarResult const* scalars,
                         XQDataPartVectorResult const* vectors, XQNodes const* nodes) const;

    // ---- Steps of the surface extraction ----

    // Fills result with the polygons the intersector cuts from the selected elements: vertices, triangles
    // (polygons fanned), lines (cuts of elements without volume), source elements and the mapped values.
    // False, result untouched, when nothing is cut.
    bool ComputeIntersectionSurface(XQFeatureExtractionResult* result, XQSurfaceIntersector const* intersector,
                                    unsigned char const* elementFlags, unsigned char mask,
                                    unsigned char criterion) const;
    // Cuts the selected elements batch by batch (batchSize + 1 elements per batch) and appends the merged
    // polygons to the outputs (emptied first), those of batches that cut few elements merged together:
    // vertices, per-corner vertex indices, polygon sizes (2 for a line), source elements and the value arrays
    // given (laid out by their mapping: per vertex, per polygon or per connectivity entry). True unless a
    // polygon could not be built.
    bool FindIntersectionsAndGenSurf(XQSurfaceIntersector const& intersector, unsigned char const* elementFlags,
                                     unsigned char mask, unsigned char criterion, XQVectorArray* vertices,
                                     XQIntArray* connectivity, XQUbyteArray* polygonSizes, XQIntArray* sourceElements,
                                     XQRealArray* mappedScalars, XQVectorArray* mappedVectors,
                                     XQRealArray* contourValues, int batchSize = DEFAULT_BATCH_SIZE) const;
    // Cuts the selected elements first..last and appends their polygons unmerged (one vertex per corner,
    // per-vertex values) to the arrays given; *maxCutEdges receives the largest cut-edge count seen. False
    // for a range outside the elements.
    bool FindIntersectionsAndGenSurfElementRange(XQSurfaceIntersector const& intersector, int first, int last,
                                                 unsigned char const* elementFlags, unsigned char mask,
                                                 unsigned char criterion, XQVectorArray* vertices,
                                                 XQIntArray* nearestNodes, XQIntArray* connectivity,
                                                 XQUbyteArray* polygonSizes, XQIntArray* sourceElements,
                                                 XQRealArray* mappedScalars, XQVectorArray* mappedVectors,
                                                 XQRealArray* contourValues, int* maxCutEdges) const;
    // Appends the cut polygon of one element: one vertex per cut edge (a node hit exactly gives one vertex
    // per polygon), ordered by the edge order table or, with four vertices or more, by their convex hull,
    // and oriented along the intersector's normals. Returns its vertex count, 0 when it has fewer than
    // minVertices (nothing is appended then).
    int CreateIntersectionPolyOneElement(int minVertices, XQSurfaceIntersector const& intersector, int e,
                                         XQUbyteArray const* cutEdges, int cutEdgeMask, XQVectorArray* vertices,
                                         XQIntArray* nearestNodes, XQIntArray* connectivity,
                                         XQRealArray* mappedScalars, XQVectorArray* mappedVectors,
                                         XQRealArray* contourValues) const;
    // Isosurface of a per-element scalar: the faces between two selected elements whose values lie strictly
    // on either side of the level, as a triangle soup with shared indices.
    void ComputePerElementIsoSurface(XQFeatureExtractionResult* result, XQIsoSurfaceParameters const& params,
                                     XQFEMResultMappingType computeScalarMapping, XQFEMResultMappingType scalarMapping,
                                     XQFEMResultMappingType vectorMapping, XQNodes const& nodes,
                                     XQRealArray const* isoScalars, unsigned char const* elementFlags,
                                     XQRealArray const* mappedScalars, XQVectorArray const* mappedVectors) const;

    // ---- Steps of the isovolume ----

    // Triangles of the selected elements' outer faces clipped to the value range min..max (per-element iso
    // scalars: the faces between an element inside the range and one outside it, or the outside). Three
    // vertices per triangle; values per triangle (per element) or per corner. True when any vertex results.
    bool GenerateHullTriangles(XQNodes const& nodes, double min, double max, XQFEMResultMappingType isoMapping,
                               XQRealArray const* isoScalars, XQFEMResultMappingType scalarMapping,
                               XQRealArray const* mappedScalars, XQFEMResultMappingType vectorMapping,
                               XQVectorArray const* mappedVectors, unsigned char const* elementFlags,
                               unsigned char mask, unsigned char criterion, XQVectorArray* outVertices,
                               XQRealArray* outScalars, XQVectorArray* outVectors, XQIntArray* outSourceElements) const;
    // The value of node nodeIndex of element e under a mapping; undefined when it cannot be looked up.
    double GetScalarValue(XQFEMResultMappingType mapping, XQRealArray const* values, int e, int nodeIndex) const;
    // The vector of node nodeIndex of element e under a mapping; undefined when it cannot be looked up.
    XQVector GetVectorValue(XQFEMResultMappingType mapping, XQVectorArray const* values, int e, int nodeIndex) const;
    // The point on the edge nodeA-nodeB of element e where the iso scalar reaches level, with the mapped
    // scalar and vector there (each only when its array and output are given).
    XQVector InterpolateNode(XQFEMResultMappingType isoMapping, XQRealArray const* isoScalars, XQNodes const& nodes,
                             int e, int nodeA, int nodeB, double level, XQFEMResultMappingType scalarMapping,
                             XQRealArray const* mappedScalars, double* outScalar, XQFEMResultMappingType vectorMapping,
                             XQVectorArray const* mappedVectors, XQVector* outVector) const;

private:
    // Gives a result whose parameters map a scalar that the part does not hold (no values were given) an empty
    // mapped scalar result: drawn with the mapped scalar's legend, every vertex takes the undefined value, as
    // for any empty value list, where values of another result would be shown under an unknown mapping.
    static void SetMappedScalarsAbsent(XQFeatureExtractionResult* result);

    // CreateIntersectionPolyOneElement; with cornerNodes (the element's corners, its table type's corner count)
    // the element's nodes are read there instead, and with localNodes too the intersector is a copy made by
    // OnNodes and localNodes gives the corners' places among its nodes.
    int CreatePolygon(int minVertices, XQSurfaceIntersector const& intersector, int e, XQUbyteArray const* cutEdges,
                      int cutEdgeMask, XQVectorArray* vertices, XQIntArray* nearestNodes, XQIntArray* connectivity,
                      XQRealArray* mappedScalars, XQVectorArray* mappedVectors, XQRealArray* contourValues,
                      int const* cornerNodes, int const* localNodes) const;

    // Runs the per-element steps of the element loops for element e; returns the polygon size appended
    // (0 when none, -1 on failure).
    int CutElement(XQSurfaceIntersector const& intersector, int e, unsigned char const* minVertices,
                   XQUbyteArray* cutEdges, XQVectorArray* vertices, XQIntArray* nearestNodes,
                   XQIntArray* connectivity, XQRealArray* mappedScalars, XQVectorArray* mappedVectors,
                   XQRealArray* contourValues, int* numCutEdges) const;

    XQDataFEMPart const& m_part;
};
