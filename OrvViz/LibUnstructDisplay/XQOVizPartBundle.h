#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfBoundingBox.h"
#include "LibCore/zrfObject.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfVector3.h"

#include <vector>

class XQNodes;

namespace zrf {
class Effect;
class ModelBasicList;
class Part;
class RenderState;
} // namespace zrf

/// Context record embedded in the index data; nothing in the display layer reads it after construction.
struct XQVizDataPartContext
{
    void* m_pointer1 = nullptr;
    int m_int1 = 0;
    bool m_flag1 = false;
    void* m_pointer2 = nullptr;
    int m_int2 = 0;
    double m_double1 = 1.0;
    double m_double2 = 1.0;
    bool m_flags[5] = {false, false, false, false, false};
    double m_double3 = 0.0; ///< normal-edge threshold of the build
};

/// The index side of a display part's render data: triangles, line segments and points with their source
/// elements and nodes, and the element and outline meshes. The 16-bit copies let render parts draw with
/// compact index buffers. Arrays are shared by reference between frames of the same geometry.
class XQVizDataIFS : public zrf::Object
{
public:
    XQVizDataIFS();
    ~XQVizDataIFS() override;

    /// Takes the indices; builds the 16-bit copy when maxVertexIndex is at most 65534 (not scanned).
    void setTriangleIndices(zrf::Array<unsigned int>* indices, unsigned long maxVertexIndex);
    zrf::Array<unsigned int>* trianglesIndices() { return m_trianglesIndices.p(); }
    const zrf::Array<unsigned int>* trianglesIndices() const { return m_trianglesIndices.p(); }
    const zrf::Array<unsigned short>* trianglesIndicesUShort() const { return m_trianglesIndicesUShort.p(); }
    unsigned long triangleMaxVertexIndex() const { return m_triangleMaxVertexIndex; }

    /// Takes the mesh indices, scans their largest index and builds the 16-bit copy when it is at most 65534.
    void setElementMeshIndices(zrf::Array<unsigned int>* indices);
    const zrf::Array<unsigned int>* elementMeshIndices() const { return m_elementMeshIndices.p(); }
    const zrf::Array<unsigned short>* elementMeshIndicesUShort() const { return m_elementMeshIndicesUShort.p(); }
    unsigned long elementMeshMaxVertexIndex() const { return m_elementMeshMaxVertexIndex; }
    void setOutlineMeshIndices(zrf::Array<unsigned int>* indices);
    const zrf::Array<unsigned int>* outlineMeshIndices() const { return m_outlineMeshIndices.p(); }
    const zrf::Array<unsigned short>* outlineMeshIndicesUShort() const { return m_outlineMeshIndicesUShort.p(); }
    unsigned long outlineMeshMaxVertexIndex() const { return m_outlineMeshMaxVertexIndex; }

    bool hasTriangles() const;
    bool hasLines() const;
    bool hasPoints() const;
    size_t triangleCount() const;
    size_t lineCount() const;
    size_t pointCount() const;
    size_t totalIndexCount() const;

    /// Share the other record's arrays instead of rebuilding them.
    void reuseTriangleDataFrom(XQVizDataIFS* other);
    void reuseElementMeshDataFrom(XQVizDataIFS* other);
    void reuseOutlineMeshDataFrom(XQVizDataIFS* other);

    zrf::ref<zrf::Array<unsigned int>> linesIndices;
    zrf::ref<zrf::Array<unsigned int>> pointsIndices;
    zrf::ref<zrf::Array<unsigned int>> trianglesSourceElementIndices;
    zrf::ref<zrf::Array<unsigned char>> trianglesSourceElementSurfaceLocalIndices;
    zrf::ref<zrf::Array<unsigned int>> linesSourceElementIndices;
    zrf::ref<zrf::Array<unsigned int>> pointsSourceElementIndices;
    zrf::ref<zrf::Array<int>> trianglesNormalSourceVertexIndices;
    zrf::ref<zrf::Array<unsigned int>> trianglesSourceNodeIndices;
    zrf::ref<zrf::Array<unsigned int>> linesSourceNodeIndices;
    zrf::ref<zrf::Array<unsigned int>> pointsSourceNodeIndices;
    XQVizDataPartContext partContext;

private:
    zrf::ref<zrf::Array<unsigned int>> m_trianglesIndices;
    zrf::ref<zrf::Array<unsigned short>> m_trianglesIndicesUShort;
    unsigned long m_triangleMaxVertexIndex = 0;
    zrf::ref<zrf::Array<unsigned int>> m_elementMeshIndices;
    zrf::ref<zrf::Array<unsigned short>> m_elementMeshIndicesUShort;
    unsigned long m_elementMeshMaxVertexIndex = 0;
    zrf::ref<zrf::Array<unsigned int>> m_outlineMeshIndices;
    zrf::ref<zrf::Array<unsigned short>> m_outlineMeshIndicesUShort;
    unsigned long m_outlineMeshMaxVertexIndex = 0;
};

/// The vertex side of a display part's render data: positions and triangle normals, their undisplaced
/// copies for shader-based mode-shape animation, and the box of the triangle vertices.
class XQVizDataVertices : public zrf::Object
{
public:
    XQVizDataVertices();
    ~XQVizDataVertices() override;

    /// Takes the array (or null) and recomputes the box over its vertices.
    void setTrianglesVertexArray(zrf::Array<zrf::Vector3<float>>* vertices);
    zrf::Array<zrf::Vector3<float>>* trianglesVertexArray() { return m_trianglesVertexArray.p(); }
    const zrf::Array<zrf::Vector3<float>>* trianglesVertexArray() const { return m_trianglesVertexArray.p(); }
    const zrf::BoundingBox& boundingBox() const { return m_boundingBox; }
    size_t totalVertexCount() const;

    void reuseTriangleDataFrom(XQVizDataVertices* other);
    /// One normal per triangle vertex: the mean of the unit normals of the triangles that use it.
    void computeTriangleNormals(const zrf::Array<unsigned int>* triangleIndices);
    void computeUndisplacedTriangleNormals(const zrf::Array<unsigned int>* triangleIndices);
    /// Undisplaced twins of the vertex arrays from the source nodes of every vertex. A kind whose vertex-to-node
    /// map does not cover its vertices or names a node past the nodes given gets none (null), logged at error level.
    void updateUndisplacedVertexData(const XQNodes& nodes, const XQVizDataIFS& ifs);

    zrf::ref<zrf::Array<zrf::Vector3<float>>> trianglesNormalArray;
    zrf::ref<zrf::Array<zrf::Vector3<float>>> linesVertexArray;
    zrf::ref<zrf::Array<zrf::Vector3<float>>> pointsVertexArray;
    zrf::ref<zrf::Array<zrf::Vector3<float>>> undisplacedTrianglesVertexArray;
    zrf::ref<zrf::Array<zrf::Vector3<float>>> undisplacedTrianglesNormalArray;
    zrf::ref<zrf::Array<zrf::Vector3<float>>> undisplacedLinesVertexArray;
    zrf::ref<zrf::Array<zrf::Vector3<float>>> undisplacedPointsVertexArray;

private:
    zrf::ref<zrf::Array<zrf::Vector3<float>>> m_trianglesVertexArray;
    zrf::BoundingBox m_boundingBox;
};

/// The render parts of a display part, each tagged with its kind so that effects, priorities and render
/// states can be applied per kind.
class XQVizPartBundle
{
public:
    enum PartType
    {
        TRIANGLES = 0,
        LINES = 1,
        POINTS = 2,
        SURFACE_MESH = 3,
        VECTORS = 4,
        CONTOUR_LINES = 5
    };

    XQVizPartBundle();
    ~XQVizPartBundle();
    XQVizPartBundle(const XQVizPartBundle&) = delete;
    XQVizPartBundle& operator=(const XQVizPartBundle&) = delete;

    void addPart(zrf::Part* part, PartType type);
    void removeAllParts();
    /// Exchanges the parts of the two bundles; takes no memory.
    void swap(XQVizPartBundle& other) noexcept;
    size_t partCount() const;
    zrf::Part* part(size_t index);
    const zrf::Part* part(size_t index) const;
    PartType partType(size_t index) const;
    bool hasPartType(PartType type) const;

    void setEffectOnParts(PartType type, zrf::Effect* effect);
    void setPriorityOnParts(PartType type, int priority);
    /// Sets the state on the effect of every render part that has one.
    void setRenderStateOnParts(zrf::RenderState* state);
    void appendVisiblePartsToModel(zrf::ModelBasicList* model) const;

private:
    std::vector<zrf::ref<zrf::Part>> m_parts;
    std::vector<PartType> m_partTypes;
};
