#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfMatrix4.h"
#include "LibCore/zrfObject.h"
#include "LibCore/zrfVector3.h"

#include <cstddef>

namespace zrf {

// Abstract sink for triangle geometry: vertex positions and triangles that name them by index.
// Indices count from the first vertex ever added. The base class reduces every higher-level primitive
// to addTriangle() and addQuad(); an implementation stores vertices and triangles and may keep quads
// whole by overriding addQuad(). Index arrays are only read during the call.
class GeometryBuilder : public Object
{
public:
    // Holds no data.
    GeometryBuilder();
    ~GeometryBuilder() override;

    // Expected total number of vertices; the base class ignores it.
    virtual void setTotalVertexCountHint(size_t totalVertexCountHint);
    // Appends the positions; returns the index of the first one (the old count, also for an empty array).
    virtual unsigned int addVertices(const Array<Vec3f>& vertices) = 0;
    // Number of vertices held.
    virtual unsigned int vertexCount() const = 0;
    // Transforms vertices first to last (both included) as points by the upper three rows of the matrix.
    virtual void transformVertexRange(unsigned int first, unsigned int last, const Mat4f& transformation) = 0;
    // Adds one triangle; its corners face the side from which they run counter-clockwise.
    virtual void addTriangle(unsigned int i0, unsigned int i1, unsigned int i2) = 0;

    // Three indices per triangle. Asserts a whole, non-empty list; trailing indices are ignored.
    virtual void addTriangles(const Array<unsigned int>& indices);
    // As above with int indices; a triangle with a negative index asserts and is skipped.
    virtual void addTriangles(const Array<int>& indices);
    // A fan around the first index: (0, t+1, t+2). Asserts at least three indices.
    virtual void addTriangleFan(const Array<unsigned int>& indices);
    // A strip with alternating winding: (0,1,2), (2,1,3), (2,3,4) ... Asserts at least three indices.
    virtual void addTriangleStrip(const Array<unsigned int>& indices);
    // Adds three vertices and the triangle joining them.
    virtual void addTriangleByVertices(const Vec3f& v0, const Vec3f& v1, const Vec3f& v2);
    // One quad; by default the triangles (i0, i1, i2) and (i0, i2, i3).
    virtual void addQuad(unsigned int i0, unsigned int i1, unsigned int i2, unsigned int i3);
    // Four indices per quad. Asserts a whole, non-empty list; trailing indices are ignored.
    virtual void addQuads(const Array<unsigned int>& indices);
    // As above with int indices; a quad with a negative index asserts and is skipped.
    virtual void addQuads(const Array<int>& indices);
    // A quad strip: pairs of indices, quad q is (2q, 2q+1, 2q+3, 2q+2). Asserts an even count of at least 4.
    virtual void addQuadStrip(const Array<unsigned int>& indices);
    // Adds four vertices and the quad joining them.
    virtual void addQuadByVertices(const Vec3f& v0, const Vec3f& v1, const Vec3f& v2, const Vec3f& v3);
    // One polygon: a triangle, a quad or a fan around its first corner. Asserts at least three indices.
    virtual void addFace(const Array<unsigned int>& indices);
};

} // namespace zrf
