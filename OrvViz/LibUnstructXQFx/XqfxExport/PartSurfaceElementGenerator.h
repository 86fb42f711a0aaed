#pragma once

#include "LibCore/zrfRef.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Surface-shown parts are exported through the generator below (else as their display primitives).
inline constexpr bool FEATURE_FLAG_SURFACE_EXPORT = true;

class XQDataFEMElements;
class XQFxElementBlock;
class XQFxNodeBlock;
class XQIntArray;
class XQMatrix4;
class XQPart;
class XQVizDataIFS;
class XQVizDataVertices;

/// The polygon model of one display part: every visible element face the display triangles cover becomes one
/// element (triangle, quadrilateral, 6-node triangle, 8-node quadrilateral or polyhedron face), every display
/// line a beam and every display point a point element. Nodes are the display vertices (triangles, then lines,
/// then points). Keeps per element and element node the FEM element, face and element node it came from.
class PartSurfaceElementGenerator
{
public:
    explicit PartSurfaceElementGenerator(XQPart const* part);

    void processPart();
    size_t elementCount();
    size_t elementNodeCount();
    /// One element group per element type, in ascending type order; false when the block refuses a group.
    bool addElementBlocks(XQFxElementBlock* block);
    void addNodeBlock(XQFxNodeBlock* block, XQIntArray const* nodeIds, XQMatrix4* matrix);
    void setNodeIndices(XQIntArray* out);
    void setElementIndices(XQIntArray* out);
    void setElementNodeIndices(XQIntArray* out);
    void setElementSurfaceIndices(XQIntArray* out, XQDataFEMElements const* elements);
    static void copyData(XQIntArray* out, std::vector<int> const& values);

private:
    /// Own triangles of the visible outer faces, split only at sharp edges, where the display splits per
    /// face (fringes not node-mapped) or per triangle (flat shading).
    void generateSharpEdgeVerticesIfNeeded();
    XQVizDataIFS const* triangleIndexData() const;
    XQVizDataVertices const* triangleVertexData() const;
    void addSurface(int const* slots, int const* surfaceNodes, int numSurfaceConnects, int element, int surface);
    size_t triangleVertexCount() const;

    XQPart const* m_part;
    bool m_processed = false;
    std::vector<int> m_elementIndices;
    std::vector<int> m_elementNodeIndices;
    std::vector<uint8_t> m_surfaceIndices;
    std::vector<unsigned int> m_nodeIndices;
    std::vector<uint64_t> m_elementStarts;
    std::vector<uint8_t> m_nodeCounts;
    zrf::ref<XQVizDataIFS> m_ownIndexData;
    zrf::ref<XQVizDataVertices> m_ownVertexData;
};
