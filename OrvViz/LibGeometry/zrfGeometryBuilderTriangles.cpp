/*
 * Keeps the geometry in two growing vectors, one of positions and one of flat index triples.
 * addVertices() hands out the index at which a batch starts, and callers use it to form the
 * triangles they add next. The getters copy the vectors into new arrays, so later additions do not
 * change an array already handed out.
 */
#include "LibGeometry/zrfGeometryBuilderTriangles.h"

#include "LibCore/zrfAssert.h"

namespace zrf {

GeometryBuilderTriangles::GeometryBuilderTriangles() {}

GeometryBuilderTriangles::~GeometryBuilderTriangles() {}

void GeometryBuilderTriangles::setTotalVertexCountHint(size_t totalVertexCountHint)
{
    m_vertices.reserve(totalVertexCountHint);
}

unsigned int GeometryBuilderTriangles::addVertices(const Array<Vec3f>& vertices)
{
    // Must be read before the insert, since the old size is the index of the first new vertex.
    const unsigned int first = static_cast<unsigned int>(m_vertices.size());
    const size_t count = vertices.size();
    if (count > 0) {
        const Vec3f* src = vertices.ptr();
        m_vertices.insert(m_vertices.end(), src, src + count);
    }
    return first;
}

unsigned int GeometryBuilderTriangles::vertexCount() const
{
    return static_cast<unsigned int>(m_vertices.size());
}

void GeometryBuilderTriangles::transformVertexRange(unsigned int first, unsigned int last, const Mat4f& transformation)
{
    if (first > last) return;

    const size_t numVertices = m_vertices.size();
    ZRF_ASSERT_MSG(last < numVertices, "GeometryBuilderTriangles::transformVertexRange(): range past the last vertex");
    if (first >= numVertices) return;
    // Turns the inclusive last index into an exclusive end, cut off at the stored count. With 10
    // vertices, the range 8 to 20 asserts and then transforms vertices 8 and 9.
    const size_t end = last < numVertices ? size_t(last) + 1 : numVertices;

    for (size_t i = first; i < end; ++i) {
        m_vertices[i].transformPoint(transformation);
    }
}

void GeometryBuilderTriangles::addTriangle(unsigned int i0, unsigned int i1, unsigned int i2)
{
    m_triangles.push_back(i0);
    m_triangles.push_back(i1);
    m_triangles.push_back(i2);
}

ref<Array<Vec3f>> GeometryBuilderTriangles::vertices() const
{
    ref<Array<Vec3f>> arr = new Array<Vec3f>;
    if (!m_vertices.empty()) arr->assign(m_vertices.data(), m_vertices.size());
    return arr;
}

ref<Array<unsigned int>> GeometryBuilderTriangles::triangles() const
{
    ref<Array<unsigned int>> arr = new Array<unsigned int>;
    if (!m_triangles.empty()) arr->assign(m_triangles.data(), m_triangles.size());
    return arr;
}

ref<Array<unsigned short>> GeometryBuilderTriangles::trianglesUShort() const
{
    ref<Array<unsigned short>> arr = new Array<unsigned short>;
    const size_t count = m_triangles.size();
    if (count == 0) return arr;

    arr->resize(count);
    unsigned short* dst = arr->ptr();
    // The loop only tracks the largest index, so a list with many oversized indices raises one
    // assert after it rather than one per index. An index of 65537 is stored as 1.
    unsigned int largest = 0;
    for (size_t i = 0; i < count; ++i) {
        const unsigned int index = m_triangles[i];
        if (index > largest) largest = index;
        dst[i] = static_cast<unsigned short>(index & 0xFFFFu);
    }
    ZRF_ASSERT_MSG(largest <= 0xFFFFu, "GeometryBuilderTriangles::trianglesUShort(): an index does not fit in 16 bits");
    return arr;
}

} // namespace zrf
