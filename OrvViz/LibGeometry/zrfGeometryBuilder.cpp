/*
 * Reduces triangle lists, fans, strips, quads and polygons to calls of the virtual addTriangle()
 * and addQuad(). Index-based methods pass the caller's indices on in an order that keeps the
 * winding, while the ByVertices methods first store positions through addVertices() and build on
 * the index it returns. Nothing is stored here; an implementation supplies the storage. The
 * asserts report a bad count, and the loop bounds are chosen so that the whole primitives present
 * are still added.
 */
#include "LibGeometry/zrfGeometryBuilder.h"

#include "LibCore/zrfAssert.h"

namespace zrf {

GeometryBuilder::GeometryBuilder() {}

GeometryBuilder::~GeometryBuilder() {}

void GeometryBuilder::setTotalVertexCountHint(size_t /*totalVertexCountHint*/) {}

// The division rounds down, so 7 indices give two triangles and the seventh is not read. An empty
// array gives no loop pass.
void GeometryBuilder::addTriangles(const Array<unsigned int>& indices)
{
    const size_t numIndices = indices.size();
    const size_t numTriangles = numIndices / 3;
    ZRF_ASSERT(numIndices >= 3);
    ZRF_ASSERT(numIndices % 3 == 0);
    ZRF_ASSERT(numTriangles >= 1);
    ZRF_ASSERT(3*numTriangles == numIndices);

    const unsigned int* idx = indices.ptr();
    for (size_t t = 0; t < numTriangles; ++t) {
        addTriangle(idx[3*t], idx[3*t + 1], idx[3*t + 2]);
    }
}

void GeometryBuilder::addTriangles(const Array<int>& indices)
{
    const size_t numIndices = indices.size();
    const size_t numTriangles = numIndices / 3;
    ZRF_ASSERT(numIndices >= 3);
    ZRF_ASSERT(numIndices % 3 == 0);
    ZRF_ASSERT(numTriangles >= 1);
    ZRF_ASSERT(3*numTriangles == numIndices);

    const int* idx = indices.ptr();
    for (size_t t = 0; t < numTriangles; ++t) {
        const int i0 = idx[3*t];
        const int i1 = idx[3*t + 1];
        const int i2 = idx[3*t + 2];
        // The sign is tested before the casts, because a negative int would turn into a huge
        // unsigned index. Only the affected triangle is dropped and the loop goes on with the
        // next.
        if (i0 < 0 || i1 < 0 || i2 < 0) {
            ZRF_ASSERT(i0 >= 0 && i1 >= 0 && i2 >= 0);
            continue;
        }
        addTriangle(static_cast<unsigned int>(i0), static_cast<unsigned int>(i1), static_cast<unsigned int>(i2));
    }
}

void GeometryBuilder::addTriangleFan(const Array<unsigned int>& indices)
{
    const size_t numIndices = indices.size();
    // Sizes are unsigned, so subtracting 2 from 0 or 1 would wrap to a huge count; the test yields
    // 0 triangles instead.
    const size_t numTriangles = numIndices >= 2 ? numIndices - 2 : 0;
    ZRF_ASSERT(numIndices >= 3);
    ZRF_ASSERT(numTriangles >= 1);

    const unsigned int* idx = indices.ptr();
    for (size_t t = 0; t < numTriangles; ++t) {
        // Five indices give the corners (0,1,2), (0,2,3) and (0,3,4). The fan is not closed by
        // itself: for a full circle the caller repeats the first rim index at the end.
        addTriangle(idx[0], idx[t + 1], idx[t + 2]);
    }
}

void GeometryBuilder::addTriangleStrip(const Array<unsigned int>& indices)
{
    const size_t numIndices = indices.size();
    const size_t numTriangles = numIndices >= 2 ? numIndices - 2 : 0;
    ZRF_ASSERT(numIndices >= 3);
    ZRF_ASSERT(numTriangles >= 1);

    // Every second triangle swaps its first two corners to keep the winding of the strip.
    const unsigned int* idx = indices.ptr();
    // k counts from 1 and names the middle index of the triple. For five indices, k = 1, 2, 3
    // gives (0,1,2), (2,1,3) and (2,3,4).
    for (size_t k = 1; k <= numTriangles; ++k) {
        if (k % 2 == 1) {
            addTriangle(idx[k - 1], idx[k], idx[k + 1]);
        } else {
            addTriangle(idx[k], idx[k - 1], idx[k + 1]);
        }
    }
}

void GeometryBuilder::addTriangleByVertices(const Vec3f& v0, const Vec3f& v1, const Vec3f& v2)
{
    Array<Vec3f> vertices(3);
    vertices[0] = v0;
    vertices[1] = v1;
    vertices[2] = v2;
    // addVertices() returns the index of the first new position, so the three corners are base to
    // base + 2. They are new vertices even if equal positions are already stored.
    const unsigned int base = addVertices(vertices);
    addTriangle(base, base + 1, base + 2);
}

// The split runs along the diagonal from i0 to i2, and both halves keep the winding of the quad.
// The diagonal matters when the four corners do not lie in one plane.
void GeometryBuilder::addQuad(unsigned int i0, unsigned int i1, unsigned int i2, unsigned int i3)
{
    addTriangle(i0, i1, i2);
    addTriangle(i0, i2, i3);
}

void GeometryBuilder::addQuads(const Array<unsigned int>& indices)
{
    const size_t numIndices = indices.size();
    const size_t numQuads = numIndices / 4;
    ZRF_ASSERT(numIndices >= 4);
    ZRF_ASSERT(numIndices % 4 == 0);
    ZRF_ASSERT(numQuads >= 1);
    ZRF_ASSERT(4*numQuads == numIndices);

    const unsigned int* idx = indices.ptr();
    for (size_t q = 0; q < numQuads; ++q) {
        addQuad(idx[4*q], idx[4*q + 1], idx[4*q + 2], idx[4*q + 3]);
    }
}

void GeometryBuilder::addQuads(const Array<int>& indices)
{
    const size_t numIndices = indices.size();
    const size_t numQuads = numIndices / 4;
    ZRF_ASSERT(numIndices >= 4);
    ZRF_ASSERT(numIndices % 4 == 0);
    ZRF_ASSERT(numQuads >= 1);
    ZRF_ASSERT(4*numQuads == numIndices);

    const int* idx = indices.ptr();
    for (size_t q = 0; q < numQuads; ++q) {
        const int i0 = idx[4*q];
        const int i1 = idx[4*q + 1];
        const int i2 = idx[4*q + 2];
        const int i3 = idx[4*q + 3];
        // One negative corner drops the whole quad, so no half of it reaches addQuad().
        if (i0 < 0 || i1 < 0 || i2 < 0 || i3 < 0) {
            ZRF_ASSERT(i0 >= 0 && i1 >= 0 && i2 >= 0 && i3 >= 0);
            continue;
        }
        addQuad(static_cast<unsigned int>(i0), static_cast<unsigned int>(i1), static_cast<unsigned int>(i2),
                static_cast<unsigned int>(i3));
    }
}

void GeometryBuilder::addQuadStrip(const Array<unsigned int>& indices)
{
    const size_t numIndices = indices.size();
    // The first pair only opens the strip and each further pair adds one quad: 6 indices give 2
    // quads, and so do 7, with the last index left unread.
    const size_t numQuads = numIndices >= 2 ? (numIndices - 2)/2 : 0;
    ZRF_ASSERT(numIndices >= 4);
    ZRF_ASSERT(numIndices % 2 == 0);
    ZRF_ASSERT(numQuads >= 1);

    const unsigned int* idx = indices.ptr();
    for (size_t q = 0; q < numQuads; ++q) {
        // The second pair is taken in reverse so that the corners run around the quad instead of
        // crossing it. Indices 0 to 5 give (0,1,3,2) and (2,3,5,4).
        addQuad(idx[2*q], idx[2*q + 1], idx[2*q + 3], idx[2*q + 2]);
    }
}

void GeometryBuilder::addQuadByVertices(const Vec3f& v0, const Vec3f& v1, const Vec3f& v2, const Vec3f& v3)
{
    Array<Vec3f> vertices(4);
    vertices[0] = v0;
    vertices[1] = v1;
    vertices[2] = v2;
    vertices[3] = v3;
    const unsigned int base = addVertices(vertices);
    addQuad(base, base + 1, base + 2, base + 3);
}

void GeometryBuilder::addFace(const Array<unsigned int>& indices)
{
    const size_t numIndices = indices.size();
    ZRF_ASSERT(numIndices >= 3);

    const unsigned int* idx = indices.ptr();
    // Four corners go through addQuad() so that an implementation that keeps quads whole receives
    // one. Larger polygons become a fan from the first corner, which covers convex outlines; fewer
    // than three corners add nothing.
    if (numIndices == 3) {
        addTriangle(idx[0], idx[1], idx[2]);
    } else if (numIndices == 4) {
        addQuad(idx[0], idx[1], idx[2], idx[3]);
    } else if (numIndices > 4) {
        for (size_t t = 0; t + 2 < numIndices; ++t) {
            addTriangle(idx[0], idx[t + 1], idx[t + 2]);
        }
    }
}

} // namespace zrf
