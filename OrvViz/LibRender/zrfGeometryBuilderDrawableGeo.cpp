/*
 * Collects vertices and faces in two growing vectors and turns them into a drawable geometry. A
 * face is stored as its corner count followed by its indices, so triangles and quads share one
 * list. The index returned by addVertices is the base for the face indices of that batch.
 * drawableGeo() copies the vertices, passes the face list as a view and computes the normals last,
 * once the faces are in place.
 */
#include "LibRender/zrfGeometryBuilderDrawableGeo.h"

#include "LibCore/zrfAssert.h"
#include "LibRender/zrfDrawableGeo.h"

namespace zrf {

GeometryBuilderDrawableGeo::GeometryBuilderDrawableGeo() = default;
GeometryBuilderDrawableGeo::~GeometryBuilderDrawableGeo() = default;

unsigned int GeometryBuilderDrawableGeo::addVertices(const Array<Vec3f>& vertices)
{
    const unsigned int first = static_cast<unsigned int>(m_vertices.size());
    m_vertices.insert(m_vertices.end(), vertices.ptr(), vertices.ptr() + vertices.size());
    return first;
}

unsigned int GeometryBuilderDrawableGeo::vertexCount() const
{
    return static_cast<unsigned int>(m_vertices.size());
}

void GeometryBuilderDrawableGeo::transformVertexRange(unsigned int first, unsigned int last, const Mat4f& transformation)
{
    if (last < first) return;
    // Checking last covers the whole range, because first is at most last here.
    ZRF_ASSERT_RETURN(last < m_vertices.size());
    for (unsigned int i = first; i <= last; ++i) m_vertices[i].transformPoint(transformation);
}

void GeometryBuilderDrawableGeo::addTriangle(unsigned int i0, unsigned int i1, unsigned int i2)
{
    // Indices are stored unchecked, so a face may be added before its vertices.
    m_faceList.insert(m_faceList.end(), {3u, i0, i1, i2});
}

void GeometryBuilderDrawableGeo::addQuad(unsigned int i0, unsigned int i1, unsigned int i2, unsigned int i3)
{
    m_faceList.insert(m_faceList.end(), {4u, i0, i1, i2, i3});
}

ref<DrawableGeo> GeometryBuilderDrawableGeo::drawableGeo() const
{
    ref<DrawableGeo> geo = new DrawableGeo;
    if (!m_vertices.empty())
    {
        ref<Array<Vec3f>> vertices = new Array<Vec3f>(m_vertices);
        geo->setVertexArray(vertices.p());
    }
    if (!m_faceList.empty())
    {
        // A view of the builder's list: setFromFaceList only reads it.
        Array<unsigned int> faceList;
        faceList.setSharedPtr(const_cast<unsigned int*>(m_faceList.data()), m_faceList.size());
        geo->setFromFaceList(faceList);
    }
    geo->computeNormals();
    return geo;
}

} // namespace zrf
