#pragma once

#include "LibGeometry/zrfGeometryBuilder.h"

#include <vector>

namespace zrf {

// In-memory geometry builder: collects vertex positions and triangle indices and hands out copies.
class GeometryBuilderTriangles : public GeometryBuilder
{
public:
    // An empty builder.
    GeometryBuilderTriangles();
    ~GeometryBuilderTriangles() override;


    // Reserves room for that many vertices.
    void setTotalVertexCountHint(size_t totalVertexCountHint) override;
    // Appends the positions; returns the index of the first one.
    unsigned int addVertices(const Array<Vec3f>& vertices) override;
    // Number of positions held.
    unsigned int vertexCount() const override;
    // Nothing happens when first > last. A range past the last vertex asserts; only the vertices that
    // exist are transformed.
    void transformVertexRange(unsigned int first, unsigned int last, const Mat4f& transformation) override;
    // Stores the three indices unchecked; triangles may name vertices that are added later.
    void addTriangle(unsigned int i0, unsigned int i1, unsigned int i2) override;

    // A new array with a copy of all positions (empty when there are none).
    ref<Array<Vec3f>> vertices() const;
    // A new array with a copy of all triangle indices, three per triangle.
    ref<Array<unsigned int>> triangles() const;
    // The triangle indices narrowed to 16 bits. Asserts that every index fits (at most 0xFFFF);
    // an index that does not fit keeps only its low 16 bits.
    ref<Array<unsigned short>> trianglesUShort() const;

private:
    std::vector<Vec3f> m_vertices;
    std::vector<unsigned int> m_triangles;
};

} // namespace zrf
