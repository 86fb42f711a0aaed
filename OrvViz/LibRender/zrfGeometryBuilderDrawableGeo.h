#pragma once

#include "LibGeometry/zrfGeometryBuilder.h"

#include <vector>

namespace zrf {

class DrawableGeo;

// Geometry builder whose product is a drawable geometry: collects vertices and a face list (triangles
// and quads kept whole) and builds a triangle geometry with per-vertex normals on request.
class GeometryBuilderDrawableGeo : public GeometryBuilder
{
public:
    GeometryBuilderDrawableGeo();
    ~GeometryBuilderDrawableGeo() override;

    unsigned int addVertices(const Array<Vec3f>& vertices) override;
    unsigned int vertexCount() const override;
    // Transforms vertices first to last (both included) as points; nothing when last < first.
    void transformVertexRange(unsigned int first, unsigned int last, const Mat4f& transformation) override;
    void addTriangle(unsigned int i0, unsigned int i1, unsigned int i2) override;
    // Kept as a quad record; becomes the triangles (i0, i1, i2) and (i0, i2, i3) in drawableGeo().
    void addQuad(unsigned int i0, unsigned int i1, unsigned int i2, unsigned int i3) override;

    // A new geometry of what was collected so far: one triangle set (16-bit indices when the largest
    // index is at most 65534) and normals. Faces naming a vertex that was never added are skipped
    // and logged. The builder is left unchanged.
    ref<DrawableGeo> drawableGeo() const;

private:
    std::vector<Vec3f> m_vertices;
    std::vector<unsigned int> m_faceList;
};

} // namespace zrf
