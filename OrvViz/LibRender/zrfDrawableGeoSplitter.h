#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfCollection.h"
#include "LibCore/zrfVector2.h"
#include "LibCore/zrfVector3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zrf {

class DrawableGeo;
class PrimitiveSet;

// Cuts a geometry of one point, line or triangle set into geometries of a fixed number of primitives,
// each covering a compact region of space and holding only the vertices (normals, texture
// coordinates, generic attributes of three floats per vertex) it references. A primitive is placed by
// its first vertex.
class DrawableGeoSplitter
{
public:
    // One list of source primitive indices per produced geometry.
    using BatchList = std::vector<std::vector<unsigned int>>;

    DrawableGeoSplitter();
    ~DrawableGeoSplitter();

    // Cuts srcGeo into ceil(P / N) geometries, all but the last of N primitives. Cells are visited by
    // index, or nearest to sortPoint first when it is given (may be null).
    void split(const DrawableGeo& srcGeo, size_t primitivesPerOutputGeo, const Vector3<double>* sortPoint);
    // As split without a sort point; returns the primitives of each geometry, in order.
    BatchList splitAndCaptureBatches(const DrawableGeo& srcGeo, size_t primitivesPerOutputGeo);
    // One geometry per batch, primitives in the batch's order, without spatial work. A batch list
    // that names a primitive the source lacks or holds an empty batch is logged and the source is
    // split afresh (batch size: the largest given batch).
    void splitUsingPrescribedBatches(const DrawableGeo& srcGeo, const BatchList& batches);

    // The geometries of the last split.
    size_t geoCount() const { return m_geos.size(); }
    DrawableGeo* geo(size_t index);

private:
    // Per-vertex state of one split, allocated once and reused for every batch.
    struct VertexWorkspace
    {
        std::vector<uint8_t> referenced;
        std::vector<unsigned int> newIndex;
        std::vector<unsigned int> batchIndices;

        // Sized for the source's vertices and batches of up to batchIndexCount indices; also reserves
        // the list of a batch's used vertices.
        void prepare(size_t vertexCount, size_t batchIndexCount, std::vector<unsigned int>* usedVertices);
    };

    void split_uniformGrid(const DrawableGeo& srcGeo, size_t primitivesPerOutputGeo, const Vector3<double>* sortPoint, BatchList* capture);
    void processBatch(const unsigned int* primitiveIndices, size_t numPrimitivesInBatch, const PrimitiveSet& primitiveSet,
                      const DrawableGeo& srcGeo, VertexWorkspace* workspace, std::vector<unsigned int>* usedVertexIndexArr);

    Collection<DrawableGeo> m_geos;
};

} // namespace zrf
