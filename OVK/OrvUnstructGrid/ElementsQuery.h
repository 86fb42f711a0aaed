#pragma once

#include "OrvUnstructGrid/UnstructGridTypes.h"

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/Vec3d.h"

#include <cstddef>
#include <vector>

namespace orv {
namespace ug {

class DataElements;
class DataNodes;
class DataPartDisplacement;
class DataPartScalar;
class ElementsQueryPrivate;
class UnstructGridModel;

// Geometric and topological questions about the elements of one part: positions of nodes, elements and
// element surfaces, the numbering of elements, surfaces, nodes and connectivity positions, the elements that
// share a node, an edge or a surface, the element containing a point, and scalar values at a point.
//
// A plain object made for one task: the node-to-elements index and the element search tree are built on
// first use and kept as long as the query. Indexes are those of the element block; an answer that finds
// nothing is orv::UNDEFINED_SIZE_T. Index and argument errors are assertions with a message.
class ElementsQuery
{
public:
    // Positions from the part's own nodes. Both must be given.
    ElementsQuery(const DataElements* elements, const DataNodes* nodes);
    // Positions from the displaced node positions of a displacement part. Both must be given.
    ElementsQuery(const DataElements* elements, const DataPartDisplacement* displacements);
    // Positions as frame frameIndex of the model shows part partId of geometry geometryIndex: its displaced
    // nodes when it shows displacement, else its own nodes. On a mode-shape frame the positions reported by
    // the position functions lie at the frame's interpolation factor between the two; volumes, the point
    // search and the scalar mapping use the displaced nodes. The model must be given, the frame index below
    // model->frameCount() and partId not negative.
    ElementsQuery(const UnstructGridModel* model, size_t frameIndex, size_t geometryIndex, int partId);
    ~ElementsQuery();

    ElementsQuery(const ElementsQuery&) = delete;
    ElementsQuery& operator=(const ElementsQuery&) = delete;

    // ---- Positions ----

    // The node's position; the index must be below the node count.
    Vec3d nodeCoordinate(size_t nodeIndex);
    // The mean of the element's node positions.
    Vec3d elementCentroid(size_t elementIndex) const;
    // Resized to 3 x element count and filled with x, y, z of every element's centroid. Must be given.
    void allElementCentroids(std::vector<double>* values) const;
    // The mean of the positions of the surface's nodes.
    Vec3d elementSurfaceCentroid(size_t elementIndex, size_t localSurfaceIndex) const;
    // Volume of a volume element from the current positions, 0 for other elements; no index test. The
    // undefined value when the element uses a node beyond the node array.
    double elementVolume(size_t elementIndex) const;
    // One volume per element.
    std::vector<double> elementVolumes() const;
    // The positions of the element's nodes in connectivity order.
    std::vector<Vec3d> elementCoordinates(size_t elementIndex) const;
    // The positions of the surface's nodes in the surface's node order.
    std::vector<Vec3d> elementSurfaceCoordinates(size_t elementIndex, size_t localSurfaceIndex) const;
    // Three positions per triangle of the surface's triangulation (polyhedron faces as fans).
    std::vector<Vec3d> elementSurfaceTriangles(size_t elementIndex, size_t localSurfaceIndex) const;

    // ---- Numbering ----

    // The element's node indexes in connectivity order.
    std::vector<unsigned int> elementVertices(size_t elementIndex) const;
    // The node indexes of the surface; surface 255 of an element without surfaces (points, beams) gives all
    // the element's node indexes.
    std::vector<unsigned int> elementSurfaceVertices(size_t elementIndex, size_t localSurfaceIndex) const;
    // The node indexes of the element's edges, two per edge.
    std::vector<unsigned int> elementEdges(size_t elementIndex);
    // The node index stored at a connectivity position (below the connectivity length).
    size_t nodeIndexFromElementNodeIndex(size_t elementNodeIndex) const;
    // The connectivity position of the node's first occurrence in the element, or orv::UNDEFINED_SIZE_T.
    size_t elementNodeFromElementAndNodeIndex(size_t elementIndex, size_t nodeIndex) const;
    // The node's first position within the element (0-based), or orv::UNDEFINED_SIZE_T.
    size_t elementLocalNodeIndexFromElementAndNodeIndex(size_t elementIndex, size_t nodeIndex) const;
    // The connectivity position of the element's first node.
    size_t elementStartIndex(size_t elementIndex) const;
    // The block-wide index of the element's surface (the surfaces of all elements numbered element by
    // element).
    size_t elementSurfaceIndex(size_t elementIndex, size_t localSurfaceIndex) const;
    // The element and local surface of a block-wide surface index (below the block's surface count). Both
    // outputs must be given.
    void elementAndSurfaceIndexFromElementSurfaceIndex(size_t elementSurfaceIndex, size_t* elementIndex,
                                                       size_t* localSurfaceIndex) const;

    // ---- Topology ----

    // The element across the surface and its surface index there. False when there is none or the element
    // block holds no neighbour information. Either output may be null.
    bool elementNeighbor(size_t elementIndex, size_t localSurfaceIndex, size_t* neighborElementIndex,
                         size_t* neighborLocalSurfaceIndex) const;
    // The elements that use the node, ascending (polyhedra are not listed); true when there is one. A node
    // index at or above the node count gives false and an empty list. The list must be given.
    bool elementsContainingNode(size_t nodeIndex, std::vector<size_t>* elementIndices);
    // The elements that use both nodes, ascending; true when there is one. A node index at or above the
    // node count gives false and an empty list. The list must be given.
    bool elementsContainingEdge(size_t nodeIndex1, size_t nodeIndex2, std::vector<size_t>* elementIndices);

    // ---- Point search and scalar mapping ----

    // The first volume element, in the search tree's order, that contains the point within 1e-12. The
    // output (optional) is set to orv::UNDEFINED_SIZE_T first. Surface, line and point elements never
    // contain a point. False when the node array does not cover the connectivity.
    bool elementContainingCoordinate(const Vec3d& coordinate, size_t* elementIndex);
    // The value of the scalar part at a point of the element: PER_ELEMENT the element's value; PER_NODE and
    // PER_ELEMENT_NODE the inverse-distance mean (weights 1/d^4) of the values at the element's first 16
    // nodes, a point on a node giving that node's value, an undefined or missing value elsewhere giving the
    // undefined value; any other mapping the undefined value (the largest double). The part must be given.
    double mapScalarResult(size_t elementIndex, const Vec3d& coordinate, const DataPartScalar* scalarPart,
                           ResultMapping mapping) const;
    // For every point, searched once, the value in its containing element; points in no element leave their
    // entry as it was. values is resized to the point count (new entries 0). Part and values must be given.
    void mapScalarResults(const std::vector<Vec3d>& coordinates, const DataPartScalar* scalarPart,
                          ResultMapping mapping, std::vector<double>* values);

    // ---- Changing the positions ----

    // The displaced positions of the part become the current positions of every later query; the search
    // tree is renewed on its next use. Must be given.
    void setDisplacements(const DataPartDisplacement* displacements);

private:
    internal::PimplPointerHolder<ElementsQueryPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
