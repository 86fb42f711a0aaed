/*
 * Generates boxes, discs, cones, cylinders, spheres and flat patches, and holds some helpers for
 * normals, projection and index lists. A typical generator computes its positions, appends them
 * with one addVertices() call and adds the returned base index to its local numbering when it
 * emits triangles or quads. Closed shapes are put together from createDisc(), which faces -z. The
 * tesselate functions write indices only, for points the caller lays out row by row. The functions
 * keep no state between calls.
 */
#include "LibGeometry/zrfGeometryUtils.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfMath.h"
#include "LibGeometry/zrfGeometryBuilder.h"
#include "LibGeometry/zrfValueArrayReader.h"

#include <vector>

namespace zrf {

namespace {

const double TWO_PI = 6.283185307179586;
const double PI = 3.141592653589793;

// Ring vertex k of n at the radius, in the plane z: on +y for k = 0, counter-clockwise seen from +z.
// The offsets shift the ring centre; trigonometry and radius products are in double.
inline Vec3f ringVertex(double radius, double angle, double offsetX, double offsetY, float z)
{
    // Angle 0 gives (0, r) and a quarter turn gives (-r, 0), which is what makes the ring run
    // counter-clockwise seen from +z. The windings chosen by the generators below rely on this
    // direction.
    return Vec3f(static_cast<float>(-radius*Math::sin(angle) + offsetX),
                 static_cast<float>(radius*Math::cos(angle) + offsetY), z);
}

// Writes exactly numSlices vertices, so dst must have room for them. The first vertex is not
// repeated at the end; callers close the ring by wrapping the index.
void fillRing(double radius, unsigned int numSlices, float z, Vec3f* dst)
{
    if (numSlices == 0) return;
    const double step = TWO_PI/numSlices;
    for (unsigned int k = 0; k < numSlices; ++k) {
        dst[k] = ringVertex(radius, k*step, 0.0, 0.0, z);
    }
}

// Vertex arrays passed to the builder; Array(0) is not allowed, so size through resize().
Array<Vec3f>& sized(Array<Vec3f>& arr, size_t size)
{
    arr.resize(size);
    return arr;
}

// The oblique cylinder level at fraction t: radius, centre offset and height.
struct CylinderLevel
{
    // Interpolates linearly from the bottom at t = 0 to the top at t = 1. Radii 2 and 1 give 1.5
    // at t = 0.5, with half the offset and half the height.
    CylinderLevel(float bottomRadius, float topRadius, float height, float topOffsetX, float topOffsetY, float t)
        : radius((topRadius - bottomRadius)*t + bottomRadius),
          offsetX(topOffsetX*t),
          offsetY(topOffsetY*t),
          z(height*t)
    {
    }
    Vec3f vertex(double angle) const { return ringVertex(radius, angle, offsetX, offsetY, z); }

    float radius;
    float offsetX;
    float offsetY;
    float z;
};

// The top disc of a cylinder: built like the bottom disc, turned to face +z and moved on top.
void addCylinderTopDisc(float topRadius, float height, float topOffsetX, float topOffsetY, unsigned int numSlices,
                        GeometryBuilder* builder)
{
    // The counts before and after createDisc() delimit the new vertices. With zero slices the disc
    // adds none, and the early return keeps end - 1 from naming a vertex that belongs to something
    // else.
    const unsigned int first = builder->vertexCount();
    GeometryUtils::createDisc(topRadius, numSlices, builder);
    const unsigned int end = builder->vertexCount();
    if (end <= first) return;

    // Half a turn about the y axis maps (x, y, 0) to (-x, y, 0) and flips the facing from -z to +z
    // without changing the triangles. The translation is pre-multiplied so that it acts after the
    // rotation; the other way round, the height would be negated.
    Mat4f m = Mat4f::fromRotation(Vec3f::Y_AXIS, Math::toRadians(180.0f));
    m.translatePreMultiply(Vec3f(topOffsetX, topOffsetY, height));
    builder->transformVertexRange(first, end - 1, m);
}

} // namespace

// Lists the corners in the order the eight-corner overload expects: the lower face
// counter-clockwise seen from +z, starting at the minimum, then the upper face in the same order.
// The faces point outwards as long as min is not above max on an axis.
void GeometryUtils::createBox(const Vec3f& min, const Vec3f& max, GeometryBuilder* builder)
{
    createBox(Vec3f(min.x(), min.y(), min.z()), Vec3f(max.x(), min.y(), min.z()), Vec3f(max.x(), max.y(), min.z()),
              Vec3f(min.x(), max.y(), min.z()), Vec3f(min.x(), min.y(), max.z()), Vec3f(max.x(), min.y(), max.z()),
              Vec3f(max.x(), max.y(), max.z()), Vec3f(min.x(), max.y(), max.z()), builder);
}

// The extents are full side lengths: an extentX of 2 reaches from 1 below the centre to 1 above
// it.
void GeometryUtils::createBox(const Vec3f& centre, float extentX, float extentY, float extentZ,
                              GeometryBuilder* builder)
{
    const Vec3f half(extentX*0.5f, extentY*0.5f, extentZ*0.5f);
    createBox(centre - half, centre + half, builder);
}

// c0 to c3 go round the bottom and c4 to c7 lie above them in the same order. Each face adds four
// vertices of its own, 24 in all, so every corner position is stored three times and the faces can
// be shaded with sharp edges.
void GeometryUtils::createBox(const Vec3f& c0, const Vec3f& c1, const Vec3f& c2, const Vec3f& c3, const Vec3f& c4,
                              const Vec3f& c5, const Vec3f& c6, const Vec3f& c7, GeometryBuilder* builder)
{
    builder->addQuadByVertices(c0, c3, c2, c1); // bottom, -z
    builder->addQuadByVertices(c4, c5, c6, c7); // top, +z
    builder->addQuadByVertices(c4, c0, c1, c5); // front, -y
    builder->addQuadByVertices(c5, c1, c2, c6); // right, +x
    builder->addQuadByVertices(c6, c2, c3, c7); // back, +y
    builder->addQuadByVertices(c7, c3, c0, c4); // left, -x
}

// The centre is local vertex 0 and the rim is 1 to n. The triangles run clockwise seen from +z, so
// the disc faces -z and serves directly as the bottom of a cone or cylinder.
void GeometryUtils::createDisc(double radius, unsigned int numSlices, GeometryBuilder* builder)
{
    ZRF_ASSERT(numSlices >= 4);
    ZRF_ASSERT(builder);
    if (!builder || numSlices == 0) return;

    const unsigned int n = numSlices;
    Array<Vec3f> vertices;
    sized(vertices, n + 1);
    vertices[0] = Vec3f::ZERO;
    fillRing(radius, n, 0.0f, vertices.ptr() + 1);
    const unsigned int b = builder->addVertices(vertices);

    // Closes the rim between its first and last vertex; the loop then covers the remaining n - 1
    // slices from the last backwards. For n = 4 the triangles are (0,1,4), (0,4,3), (0,3,2) and
    // (0,2,1).
    builder->addTriangle(b, b + 1, b + n);
    for (unsigned int k = n - 1; k >= 1; --k) {
        builder->addTriangle(b, b + k + 1, b + k);
    }
}

// A ring with a hole, facing -z like the full disc. Inner and outer vertices alternate, so slice k
// has its inner vertex at 2k and its outer one at 2k + 1.
void GeometryUtils::createDisc(double outerRadius, double innerRadius, unsigned int numSlices,
                               GeometryBuilder* builder)
{
    ZRF_ASSERT(numSlices >= 4);
    ZRF_ASSERT(builder);
    if (!builder || numSlices == 0) return;

    const unsigned int n = numSlices;
    Array<Vec3f> vertices;
    sized(vertices, 2*size_t(n));
    const double step = TWO_PI/n;
    for (unsigned int k = 0; k < n; ++k) {
        vertices[2*k] = ringVertex(innerRadius, k*step, 0.0, 0.0, 0.0f);
        vertices[2*k + 1] = ringVertex(outerRadius, k*step, 0.0, 0.0, 0.0f);
    }
    const unsigned int b = builder->addVertices(vertices);

    for (unsigned int k = 0; k + 1 < n; ++k) {
        builder->addTriangle(b + 2*k, b + 2*k + 3, b + 2*k + 1);
        builder->addTriangle(b + 2*k + 2, b + 2*k + 3, b + 2*k);
    }
    // The last slice joins vertex pair n - 1 to pair 0. It is written out separately because the
    // indices 2k + 2 and 2k + 3 used in the loop would run past the end.
    builder->addTriangle(b, b + 1, b + 2*n - 1);
    builder->addTriangle(b, b + 2*n - 1, b + 2*n - 2);
}

// A full disc cut into concentric bands of equal width. Local vertex 0 is the centre and ring i,
// counted from 1, starts at 1 + (i - 1)*n. The innermost band is a triangle fan, the others are
// rings of quads, and all of them face -z.
void GeometryUtils::createMultibandDisc(double radius, unsigned int numSectors, unsigned int numBands,
                                        GeometryBuilder* builder)
{
    ZRF_ASSERT(numSectors >= 4);
    if (numSectors < 4) ZRF_ASSERT(numSectors >= 1);
    ZRF_ASSERT(builder);
    ZRF_ASSERT(numBands >= 1);
    if (!builder || numSectors == 0 || numBands == 0) return;

    const unsigned int n = numSectors;
    Array<Vec3f> vertices;
    sized(vertices, 1 + size_t(numBands)*n);
    vertices[0] = Vec3f::ZERO;
    const double bandWidth = radius/numBands;
    for (unsigned int i = 1; i <= numBands; ++i) {
        fillRing(i*bandWidth, n, 0.0f, vertices.ptr() + 1 + size_t(i - 1)*n);
    }
    const unsigned int b = builder->addVertices(vertices);

    builder->addTriangle(b, b + 1, b + n);
    for (unsigned int k = n - 1; k >= 1; --k) {
        builder->addTriangle(b, b + k + 1, b + k);
    }

    for (unsigned int i = 2; i <= numBands; ++i) {
        // For n = 4 and i = 2 the inner ring is local vertices 1 to 4 and the outer one 5 to 8.
        // The modulo below joins the last sector to the first.
        const unsigned int inner = b + 1 + (i - 2)*n;
        const unsigned int outer = b + 1 + (i - 1)*n;
        for (unsigned int k = 0; k < n; ++k) {
            const unsigned int k1 = (k + 1) % n;
            builder->addQuad(inner + k, inner + k1, outer + k1, outer + k);
        }
    }
}

// The base ring comes first, followed by either one apex or one apex per slice. Separate apexes
// share a position but not an index, so each slice can get its own normal at the tip. The base
// disc has its own vertices and faces -z for either value of normalsOutwards.
void GeometryUtils::createCone(float bottomRadius, float height, unsigned int numSlices, bool normalsOutwards,
                               bool closedBot, bool singleTopNode, GeometryBuilder* builder)
{
    const unsigned int n = numSlices;
    const size_t numApexes = singleTopNode ? 1 : n;
    Array<Vec3f> vertices;
    sized(vertices, n + numApexes);
    fillRing(bottomRadius, n, 0.0f, vertices.ptr());
    for (size_t a = 0; a < numApexes; ++a) {
        vertices[n + a] = Vec3f(0.0f, 0.0f, height);
    }
    const unsigned int b = builder->addVertices(vertices);

    for (unsigned int k = 0; k < n; ++k) {
        // Wraps to 0 for the last slice, so the side closes without a repeated ring vertex.
        const unsigned int k1 = (k + 1) % n;
        const unsigned int apex = singleTopNode ? b + n : b + n + k;
        if (normalsOutwards) {
            builder->addTriangle(b + k, b + k1, apex);
        } else {
            builder->addTriangle(b + k1, b + k, apex);
        }
    }

    if (closedBot) createDisc(bottomRadius, n, builder);
}

// Places numPolysZDir + 1 rings from bottom to top and joins each to the one before it.
// Neighbouring quads share ring vertices, which suits smooth shading, whereas the end discs bring
// their own vertices and so keep a hard edge. With zero segments no side is made, but the discs
// still are.
void GeometryUtils::createObliqueCylinder(float bottomRadius, float topRadius, float height, float topOffsetX,
                                          float topOffsetY, unsigned int numSlices, bool normalsOutwards,
                                          bool closedBot, bool closedTop, unsigned int numPolysZDir,
                                          GeometryBuilder* builder)
{
    const unsigned int n = numSlices;
    const unsigned int numSegments = numPolysZDir;
    if (numSegments > 0) {
        const double segmentFraction = 1.0/numSegments;
        const double step = n > 0 ? TWO_PI/n : 0.0;
        Array<Vec3f> ring;
        sized(ring, n);
        unsigned int previous = 0;
        for (unsigned int j = 0; j <= numSegments; ++j) {
            const float t = static_cast<float>(j*segmentFraction);
            const CylinderLevel level(bottomRadius, topRadius, height, topOffsetX, topOffsetY, t);
            for (unsigned int k = 0; k < n; ++k) {
                ring[k] = level.vertex(k*step);
            }
            const unsigned int current = builder->addVertices(ring);

            // The first ring has nothing below it, so quads start with the second. For 3 segments
            // there are 4 rings and 3 bands of quads.
            if (j >= 1) {
                const unsigned int p = previous;
                const unsigned int c = current;
                for (unsigned int k = 0; k < n; ++k) {
                    const unsigned int k1 = (k + 1) % n;
                    if (normalsOutwards) {
                        builder->addQuad(p + k, p + k1, c + k1, c + k);
                    } else {
                        builder->addQuad(p + k1, p + k, c + k, c + k1);
                    }
                }
            }
            previous = current;
        }
    }

    if (closedBot) createDisc(bottomRadius, n, builder);
    if (closedTop) addCylinderTopDisc(topRadius, height, topOffsetX, topOffsetY, n, builder);
}

// Makes the same shape as createObliqueCylinder() but gives every quad four vertices of its own,
// so that normals are not averaged across facets. A side of n slices and s segments takes 4*n*s
// vertices instead of n*(s + 1).
void GeometryUtils::createObliqueCylinderFlatShading(float bottomRadius, float topRadius, float height,
                                                     float topOffsetX, float topOffsetY, unsigned int numSlices,
                                                     bool normalsOutwards, bool closedBot, bool closedTop,
                                                     unsigned int numPolysZDir, GeometryBuilder* builder)
{
    const unsigned int n = numSlices;
    const unsigned int numSegments = numPolysZDir;
    if (numSegments > 0 && n > 0) {
        const double segmentFraction = 1.0/numSegments;
        const double step = TWO_PI/n;
        for (unsigned int i = 1; i <= numSegments; ++i) {
            const CylinderLevel lower(bottomRadius, topRadius, height, topOffsetX, topOffsetY,
                                      static_cast<float>((i - 1)*segmentFraction));
            const CylinderLevel upper(bottomRadius, topRadius, height, topOffsetX, topOffsetY,
                                      static_cast<float>(i*segmentFraction));
            for (unsigned int k = 0; k < n; ++k) {
                const double phi0 = k*step;
                // For the last slice this is a full turn, back at the start of the ring. No index
                // has to wrap, because the facets share no vertices.
                const double phi1 = (k + 1)*step;
                const Vec3f p0 = lower.vertex(phi0);
                const Vec3f p1 = lower.vertex(phi1);
                const Vec3f p2 = upper.vertex(phi1);
                const Vec3f p3 = upper.vertex(phi0);
                if (normalsOutwards) {
                    builder->addQuadByVertices(p0, p1, p2, p3);
                } else {
                    builder->addQuadByVertices(p0, p3, p2, p1);
                }
            }
        }
    }

    if (closedBot) createDisc(bottomRadius, n, builder);
    if (closedTop) addCylinderTopDisc(topRadius, height, topOffsetX, topOffsetY, n, builder);
}

// Stores the north pole, then the m - 1 rings between the poles from north to south, then the
// south pole. With 8 slices and 4 stacks that is 8*3 + 2 = 26 vertices. Too few slices or stacks
// assert and add nothing.
void GeometryUtils::createSphere(double radius, unsigned int numSlices, unsigned int numStacks,
                                 GeometryBuilder* builder)
{
    ZRF_ASSERT(numSlices >= 3);
    ZRF_ASSERT(numStacks >= 2);
    if (numSlices < 3 || numStacks < 2) return;

    const unsigned int n = numSlices;
    const unsigned int m = numStacks;
    Array<Vec3f> vertices;
    sized(vertices, size_t(n)*(m - 1) + 2);
    vertices[0] = Vec3f(0.0f, 0.0f, static_cast<float>(radius));
    const double sliceStep = TWO_PI/n;
    const double stackStep = PI/m;
    size_t v = 1;
    for (unsigned int s = 1; s < m; ++s) {
        // The angle is measured from the +z axis, and s runs from 1 to m - 1, so the poles are
        // left out here. Each of them is one vertex instead of a ring of n equal ones.
        const double theta = s*stackStep;
        const double sinTheta = Math::sin(theta);
        const float z = static_cast<float>(Math::cos(theta)*radius);
        for (unsigned int k = 0; k < n; ++k) {
            const double phi = k*sliceStep;
            vertices[v++] = Vec3f(static_cast<float>(-Math::sin(phi)*sinTheta*radius),
                                  static_cast<float>(Math::cos(phi)*sinTheta*radius), z);
        }
    }
    vertices[v] = Vec3f(0.0f, 0.0f, static_cast<float>(-radius));
    const unsigned int b = builder->addVertices(vertices);

    const unsigned int north = b;
    const unsigned int south = b + 1 + (m - 1)*n;
    auto ringVertexIndex = [b, n](unsigned int s, unsigned int k) { return b + 1 + (s - 1)*n + k; };

    // One slot for the pole, n for the ring and one to repeat the first ring vertex, because
    // addTriangleFan() does not close the circle. The same array is refilled for the south pole.
    Array<unsigned int> fan(n + 2);
    fan[0] = north;
    for (unsigned int k = 0; k < n; ++k) fan[k + 1] = ringVertexIndex(1, k);
    fan[n + 1] = ringVertexIndex(1, 0);
    builder->addTriangleFan(fan);

    Array<unsigned int> strip(2*size_t(n) + 2);
    // Joins ring s to ring s + 1 by a quad strip whose final pair repeats the first to close the
    // band. With two stacks there is a single ring, so the loop does not run and the two fans meet
    // there.
    for (unsigned int s = 1; s + 1 < m; ++s) {
        for (unsigned int k = 0; k < n; ++k) {
            strip[2*k] = ringVertexIndex(s, k);
            strip[2*k + 1] = ringVertexIndex(s + 1, k);
        }
        strip[2*n] = ringVertexIndex(s, 0);
        strip[2*n + 1] = ringVertexIndex(s + 1, 0);
        builder->addQuadStrip(strip);
    }

    const unsigned int last = south - 1;
    fan[0] = south;
    // The last ring is walked backwards, since seen from below its order is reversed; this keeps
    // the southern triangles facing outwards.
    for (unsigned int k = 0; k < n; ++k) fan[k + 1] = last - k;
    fan[n + 1] = last;
    builder->addTriangleFan(fan);
}

// uUnit and vUnit are the steps of a single cell, not the size of the whole patch. The points are
// stored row by row along u, (U + 1)*(V + 1) of them, and the quads face the direction of uUnit x
// vUnit.
void GeometryUtils::createPatch(const Vec3f& origin, const Vec3f& uUnit, const Vec3f& vUnit, unsigned int uCellCount,
                                unsigned int vCellCount, GeometryBuilder* builder)
{
    ZRF_ASSERT(uCellCount > 0);
    ZRF_ASSERT(vCellCount > 0);
    if (uCellCount == 0 || vCellCount == 0) return;

    const unsigned int U = uCellCount;
    const unsigned int V = vCellCount;
    Array<Vec3f> vertices;
    sized(vertices, size_t(U + 1)*(V + 1));
    size_t v = 0;
    for (unsigned int j = 0; j <= V; ++j) {
        for (unsigned int k = 0; k <= U; ++k) {
            vertices[v++] = (uUnit*static_cast<float>(k) + origin) + vUnit*static_cast<float>(j);
        }
    }
    const unsigned int b = builder->addVertices(vertices);
    auto q = [b, U](unsigned int k, unsigned int j) { return b + j*(U + 1) + k; };

    Array<unsigned int> quads(4*size_t(U)*V);
    size_t i = 0;
    for (unsigned int j = 0; j < V; ++j) {
        for (unsigned int k = 0; k < U; ++k) {
            // With U = 2, V = 1 and base 0 the points are 0 to 5, and the first quad is 3, 0, 1,
            // 4.
            quads[i++] = q(k, j + 1);
            quads[i++] = q(k, j);
            quads[i++] = q(k + 1, j);
            quads[i++] = q(k + 1, j + 1);
        }
    }
    builder->addQuads(quads);
}

// Appends to the list without clearing it, so several patches can be collected in one array. The
// counts are points, not cells, and the points must be laid out row by row along u, starting at
// indexOffset. On bad arguments the list stays as it was.
void GeometryUtils::tesselatePatchAsQuads(unsigned int pointCountU, unsigned int pointCountV,
                                          unsigned int indexOffset, bool windingCCW, Array<unsigned int>* indices)
{
    ZRF_ASSERT(pointCountU >= 2);
    ZRF_ASSERT(pointCountV >= 2);
    ZRF_ASSERT(indices);
    if (pointCountU < 2 || pointCountV < 2 || !indices) return;

    indices->reserve(indices->size() + 4*size_t(pointCountU - 1)*(pointCountV - 1));
    auto p = [=](unsigned int k, unsigned int j) { return indexOffset + j*pointCountU + k; };
    for (unsigned int j = 1; j < pointCountV; ++j) {
        for (unsigned int k = 0; k + 1 < pointCountU; ++k) {
            // For 3 by 2 points and an offset of 10, the first cell gives 13, 10, 11, 14 when
            // windingCCW is set and 10, 13, 14, 11 otherwise.
            if (windingCCW) {
                indices->add(p(k, j));
                indices->add(p(k, j - 1));
                indices->add(p(k + 1, j - 1));
                indices->add(p(k + 1, j));
            } else {
                indices->add(p(k, j - 1));
                indices->add(p(k, j));
                indices->add(p(k + 1, j));
                indices->add(p(k + 1, j - 1));
            }
        }
    }
}

// Takes the same point layout as tesselatePatchAsQuads() and also appends, but writes six indices
// per cell.
void GeometryUtils::tesselatePatchAsTriangles(unsigned int pointCountU, unsigned int pointCountV,
                                              unsigned int indexOffset, bool windingCCW,
                                              Array<unsigned int>* indices)
{
    ZRF_ASSERT(pointCountU >= 2);
    ZRF_ASSERT(pointCountV >= 2);
    ZRF_ASSERT(indices);
    if (pointCountU < 2 || pointCountV < 2 || !indices) return;

    indices->reserve(indices->size() + 6*size_t(pointCountU - 1)*(pointCountV - 1));
    auto p = [=](unsigned int k, unsigned int j) { return indexOffset + j*pointCountU + k; };
    for (unsigned int j = 1; j < pointCountV; ++j) {
        for (unsigned int k = 0; k + 1 < pointCountU; ++k) {
            // Each winding splits the quad from its own first corner, so the two settings cut a
            // cell along different diagonals. On a patch that is not flat, switching the winding
            // therefore changes the surface slightly as well as its facing.
            if (windingCCW) {
                indices->add(p(k, j));
                indices->add(p(k, j - 1));
                indices->add(p(k + 1, j - 1));
                indices->add(p(k, j));
                indices->add(p(k + 1, j - 1));
                indices->add(p(k + 1, j));
            } else {
                indices->add(p(k, j - 1));
                indices->add(p(k, j));
                indices->add(p(k + 1, j));
                indices->add(p(k, j - 1));
                indices->add(p(k + 1, j));
                indices->add(p(k + 1, j - 1));
            }
        }
    }
}

// A quad is convex when each diagonal has the other two corners on opposite sides. The cross
// products with the diagonal then point in opposite directions and their dot product is negative.
// A corner lying on a diagonal gives 0 and counts as not convex; the negated comparison also turns
// NaN into false.
bool GeometryUtils::isConvexQuad(const Vec3f& a, const Vec3f& b, const Vec3f& c, const Vec3f& d)
{
    const Vec3f bd = d - b;
    if (!(bd.cross(c - b).dot(bd.cross(a - b)) < 0.0f)) return false;
    const Vec3f ac = c - a;
    return ac.cross(b - a).dot(ac.cross(d - a)) < 0.0f;
}

// Crosses the two diagonals, so all four corners contribute even if they are not in one plane. The
// unit square taken counter-clockwise gives (1,1,0) x (-1,1,0) = (0,0,2), normalised to +z.
// Parallel diagonals yield the zero vector instead of a division by zero.
Vec3f GeometryUtils::quadNormal(const Vec3f& a, const Vec3f& b, const Vec3f& c, const Vec3f& d)
{
    const Vec3f n = (c - a).cross(d - b);
    const float length = n.length();
    if (!(length > 0.0f)) return Vec3f::ZERO;
    return n/length;
}

Vec3f GeometryUtils::polygonNormal(const ValueArray<Vec3f>& vertices, const unsigned int* indices,
                                   unsigned int numIndices)
{
    // Tested before the pointer, so a null list with a count of zero is accepted without an
    // assert.
    if (numIndices == 0) return Vec3f::ZERO;
    ZRF_ASSERT(indices);
    if (!indices) return Vec3f::ZERO;

    const ValueArrayReader<Vec3f> positions(vertices);
    const size_t numVertices = positions.size();
    // All indices are checked before any position is read, so one bad corner gives the zero vector
    // rather than a normal from part of the outline.
    for (unsigned int i = 0; i < numIndices; ++i) {
        if (indices[i] >= numVertices) {
            ZRF_ASSERT_MSG(indices[i] < numVertices, "GeometryUtils::polygonNormal(): corner index out of range");
            return Vec3f::ZERO;
        }
    }

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // Newell's method: each edge from p to q adds its share to the normal, and starting at the
    // last corner includes the closing edge. This also works for concave outlines. The triangle
    // (0,0,0), (1,0,0), (0,1,0) sums to (0,0,1), whose length is twice the area.
    Vec3f p = positions[indices[numIndices - 1]];
    for (unsigned int i = 0; i < numIndices; ++i) {
        const Vec3f q = positions[indices[i]];
        x += (p.y() - q.y())*(p.z() + q.z());
        y += (p.z() - q.z())*(p.x() + q.x());
        z += (p.x() - q.x())*(p.y() + q.y());
        p = q;
    }
    const Vec3f n(x, y, z);
    const float length = n.length();
    if (!(length > 0.0f)) return Vec3f::ZERO;
    return n/length;
}

bool GeometryUtils::project(const Mat4d& projectionMultViewMatrix, const Vec2i& viewportPosition,
                            const Vec2ui& viewportSize, const Vec3d& point, Vec3d* out)
{
    ZRF_ASSERT(out);
    if (!out) return false;

    // Element (row r, column c) is at index 4c + r.
    const double* e = projectionMultViewMatrix.ptr();
    const double x = point.x();
    const double y = point.y();
    const double z = point.z();
    // The perspective divisor. When it is exactly 0 the function returns false and out keeps its
    // old value.
    const double w = e[3]*x + e[7]*y + e[11]*z + e[15];
    if (w == 0.0) return false;

    const double ndcX = (e[0]*x + e[4]*y + e[8]*z + e[12])/w;
    const double ndcY = (e[1]*x + e[5]*y + e[9]*z + e[13])/w;
    const double ndcZ = (e[2]*x + e[6]*y + e[10]*z + e[14])/w;
    // Maps -1..1 to 0..1 on each axis, then scales x and y to the viewport; depth stays in 0..1
    // for points inside the clip range. With a viewport at x = 100 and 800 wide, ndcX = 0 lands at
    // 500.
    out->set(viewportPosition.x() + viewportSize.x()*(ndcX*0.5 + 0.5),
             viewportPosition.y() + viewportSize.y()*(ndcY*0.5 + 0.5), ndcZ*0.5 + 0.5);
    return true;
}

// Renumbers the used vertices without gaps, in their old order. The indices 5, 2, 7, 2, 7, 9 with
// maxVertexCount 10 give the mapping 2, 5, 7, 9 and the new indices 1, 0, 2, 0, 2, 3.
void GeometryUtils::removeUnusedVertices(const ValueArray<unsigned int>& triangleIndices,
                                         Array<unsigned int>* newTriangleIndices,
                                         Array<unsigned int>* newToOldMapping, unsigned int maxVertexCount)
{
    ZRF_ASSERT(newTriangleIndices && newToOldMapping);
    if (!newTriangleIndices || !newToOldMapping) return;

    const ValueArrayReader<unsigned int> indices(triangleIndices);
    const size_t numIndices = indices.size();
    // Returns before either output is touched, so the arrays keep whatever the caller had in them.
    if (numIndices == 0 || maxVertexCount == 0) return;

    // Only whole triangles with every corner below maxVertexCount are kept; the others, and a trailing
    // partial triangle, are left out of the output.
    const size_t numTriangles = numIndices/3;
    auto isKept = [&](size_t t) {
        return indices[3*t] < maxVertexCount && indices[3*t + 1] < maxVertexCount && indices[3*t + 2] < maxVertexCount;
    };

    // oldToNew first marks the used vertices (0), then receives their new numbers.
    std::vector<unsigned int> oldToNew(maxVertexCount, UNDEFINED_UINT);
    size_t numKept = 0;
    for (size_t t = 0; t < numTriangles; ++t) {
        if (!isKept(t)) continue;
        ++numKept;
        for (size_t k = 0; k < 3; ++k) oldToNew[indices[3*t + k]] = 0;
    }
    ZRF_ASSERT_MSG(numKept == numTriangles, "GeometryUtils::removeUnusedVertices(): vertex index out of range");
    ZRF_ASSERT_MSG(numIndices % 3 == 0, "GeometryUtils::removeUnusedVertices(): index count not a multiple of 3");

    unsigned int numUsed = 0;
    // Going through the vertices in ascending order is what preserves their order. Unused ones
    // keep UNDEFINED_UINT and take no number.
    for (unsigned int v = 0; v < maxVertexCount; ++v) {
        if (oldToNew[v] != UNDEFINED_UINT) oldToNew[v] = numUsed++;
    }

    newToOldMapping->resize(numUsed);
    if (numUsed > 0) {
        unsigned int* mapping = newToOldMapping->ptr();
        for (unsigned int v = 0; v < maxVertexCount; ++v) {
            if (oldToNew[v] != UNDEFINED_UINT) mapping[oldToNew[v]] = v;
        }
    }

    // The second pass applies the same isKept() test as the counting pass, so it fills exactly
    // 3*numKept entries, and each corner it looks up has received a new number.
    newTriangleIndices->resize(3*numKept);
    unsigned int* dst = newTriangleIndices->ptr();
    size_t n = 0;
    for (size_t t = 0; t < numTriangles; ++t) {
        if (!isKept(t)) continue;
        for (size_t k = 0; k < 3; ++k) dst[n++] = oldToNew[indices[3*t + k]];
    }
}

} // namespace zrf
