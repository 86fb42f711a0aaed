/*
 * Implements indexed geometry: one vertex bundle shared by a list of primitive sets whose indices
 * point into it. Drawing binds the bundle and then renders the sets in order, while picking walks
 * the same sets on the CPU and numbers their faces consecutively across them. The editing
 * operations build new vertex or index arrays and put them in place of the old ones. The bounding
 * box is stored, so operations that move or replace vertices compute it again, except where the
 * caller supplies one.
 */
#include "LibRender/zrfDrawableGeo.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfMatrix3.h"
#include "LibCore/zrfRay.h"
#include "LibCore/zrfString.h"
#include "LibGeometry/zrfVertexWelder.h"
#include "LibRender/zrfBufferObjectManaged.h"
#include "LibRender/zrfHitDetailDrawableGeo.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFixedFunctions.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfPrimitiveSetIndexedUInt.h"
#include "LibRender/zrfPrimitiveSetIndexedUIntScoped.h"
#include "LibRender/zrfPrimitiveSetIndexedUShort.h"
#include "LibRender/zrfPrimitiveSetIndexedUShortScoped.h"
#include "LibRender/zrfPrimitiveSetIndexAccess.h"
#include "LibRender/zrfVertexBundleUsage.h"

#include <algorithm>
#include <cmath>

namespace zrf {

namespace drawable_geo_detail {

using primitive_index_access::withPrimitiveIndices;

// Calls f(a, b, c) for every triangle of a triangle, strip or fan set; point and line sets have none.
template <typename F>
void forEachTriangle(const PrimitiveSet& set, F&& f)
{
    // The loops below test t + 2 < m or k + 2 < m instead of subtracting from m, because m - 2
    // would wrap around to a huge unsigned value for fewer than two indices.
    const size_t m = set.indexCount();
    const PrimitiveType type = set.primitiveType();
    switch (type)
    {
    case PT_POINTS:
    case PT_LINES:
    case PT_LINE_LOOP:
    case PT_LINE_STRIP: return;
    case PT_TRIANGLES: ZRF_ASSERT(m % 3 == 0); break;
    case PT_TRIANGLE_STRIP:
    case PT_TRIANGLE_FAN: break;
    default: ZRF_FAIL_MSG("Illegal primitive type"); return;
    }
    withPrimitiveIndices(set, [&](const auto& index) {
        if (type == PT_TRIANGLES)
        {
            for (size_t t = 0; t + 2 < m; t += 3) f(index(t), index(t + 1), index(t + 2));
        }
        else if (type == PT_TRIANGLE_STRIP)
        {
            for (size_t k = 0; k + 2 < m; ++k)
            {
                // Every second triangle of a strip runs the other way round, so its last two
                // corners are swapped to keep one winding. Indices 0 1 2 3 give (0, 1, 2) and (1,
                // 3, 2).
                if (k % 2 == 0)
                    f(index(k), index(k + 1), index(k + 2));
                else
                    f(index(k), index(k + 2), index(k + 1));
            }
        }
        else
        {
            // The first index is the corner common to the whole fan: indices 0 1 2 3 give (0, 1,
            // 2) and (0, 2, 3).
            for (size_t k = 0; k + 2 < m; ++k) f(index(0), index(k + 1), index(k + 2));
        }
    });
}

// Cheap conservative test before the exact ray/triangle test: the triangle is projected onto the plane
// through the ray's origin perpendicular to its direction, and rejected when all three corners lie
// clearly on one side of the ray there. Triangles touching the ray (within a relative tolerance) pass.
class RayTriangleRejector
{
public:
    explicit RayTriangleRejector(const Ray& ray) : m_origin(ray.origin())
    {
        const Vector3<double>& d = ray.direction();
        // The helper axis must not be parallel to the direction, or the cross product vanishes.
        // For a unit direction with |x| of 0.6 or more, |y| is at most 0.8, so the y axis will do.
        // Direction (0, 0, 1) takes the x axis and gives m_u = (0, 1, 0) and m_v = (-1, 0, 0).
        const Vector3<double> helper = std::fabs(d.x()) < 0.6 ? Vector3<double>(1, 0, 0) : Vector3<double>(0, 1, 0);
        m_u = d.cross(helper).normalized();
        m_v = d.cross(m_u).normalized();
        m_valid = !d.isZero();
    }

    bool rejects(const Vector3<double>& a, const Vector3<double>& b, const Vector3<double>& c) const
    {
        // A ray without direction has no perpendicular plane, so nothing is rejected and the exact
        // test decides.
        if (!m_valid) return false;
        const Vector3<double> da = a - m_origin;
        const Vector3<double> db = b - m_origin;
        const Vector3<double> dc = c - m_origin;
        // The ray itself projects to the point (0, 0) of this plane, so three corners on the same
        // side of either axis cannot enclose it. A triangle that passes may still miss the ray,
        // for instance one lying diagonally beside it.
        return oneSide(da.dot(m_u), db.dot(m_u), dc.dot(m_u)) || oneSide(da.dot(m_v), db.dot(m_v), dc.dot(m_v));
    }

private:
    static bool oneSide(double p, double q, double r)
    {
        // The tolerance grows with the size of the three values, and the tiny constant keeps it
        // above 0 when they are all 0. Values 2, 3 and 5 give about 1e-8, so they count as one
        // side; 0, 3 and 5 do not, because the first corner touches the axis. A NaN fails the
        // comparisons and is therefore not rejected.
        const double tolerance = 1e-9 * (std::fabs(p) + std::fabs(q) + std::fabs(r)) + 1e-300;
        return (p > tolerance && q > tolerance && r > tolerance) || (p < -tolerance && q < -tolerance && r < -tolerance);
    }

    Vector3<double> m_origin;
    Vector3<double> m_u;
    Vector3<double> m_v;
    bool m_valid;
};

// A 32-bit index set of the same type with every index increased by offset.
ref<PrimitiveSetIndexedUInt> offsetIndexSet(const PrimitiveSet& set, unsigned int offset)
{
    // An empty set yields an empty set of the same type, so the number and order of sets is kept
    // when geometries are merged. The largest index plus the offset must fit 32 bits, as the sum
    // is not checked.
    const size_t count = set.indexCount();
    ref<Array<unsigned int>> indices = new Array<unsigned int>;
    if (count > 0)
    {
        indices->resize(count);
        unsigned int* out = indices->ptr();
        withPrimitiveIndices(set, [&](const auto& index) {
            for (size_t i = 0; i < count; ++i) out[i] = index(i) + offset;
        });
    }
    return new PrimitiveSetIndexedUInt(set.primitiveType(), indices.p());
}

// Cuts each index to 16 bits without a check, so the caller must make sure beforehand that they
// all fit. A null or empty input gives an empty array, not null.
ref<Array<unsigned short>> narrowIndices(const Array<unsigned int>* indices)
{
    ref<Array<unsigned short>> narrowed = new Array<unsigned short>;
    if (!indices || indices->size() == 0) return narrowed;
    narrowed->resize(indices->size());
    const unsigned int* src = indices->ptr();
    unsigned short* dst = narrowed->ptr();
    for (size_t i = 0; i < indices->size(); ++i) dst[i] = static_cast<unsigned short>(src[i]);
    return narrowed;
}

// Callers count the skipped triangles and report them once per operation, which keeps a badly
// broken mesh from flooding the log.
void logSkippedTriangles(const char* operation, size_t skipped, size_t vertexCount)
{
    Logger* logger = LogManager::instance()->logger("orv.zrf");
    ZRF_LOG_ERROR(logger, String("%1: skipped %2 triangles with a vertex index at or beyond the vertex count %3")
                              .arg(String(operation))
                              .arg(static_cast<unsigned long>(skipped))
                              .arg(static_cast<unsigned long>(vertexCount)));
}

// Hit of the ray on one face of 1 (point), 2 (line) or 3 (triangle) vertices; other sizes are never hit.
// The normal (may be null) is written for triangles only.
bool faceRayHit(const Ray& ray, const Vector3<float>* v, const Array<unsigned int>& faceIndices, Vector3<double>* point, Vector3<double>* normal)
{
    switch (faceIndices.size())
    {
    case 1: return ray.pointIntersect(Vector3<double>(v[faceIndices[0]]), point);
    case 2: return ray.lineIntersect(Vector3<double>(v[faceIndices[0]]), Vector3<double>(v[faceIndices[1]]), point);
    case 3:
        return ray.triangleIntersect_sphereRejectTest(Vector3<double>(v[faceIndices[0]]), Vector3<double>(v[faceIndices[1]]),
                                                      Vector3<double>(v[faceIndices[2]]), point, normal);
    default: return false;
    }
}

} // namespace drawable_geo_detail

// Starts in client memory mode, in which createUploadBufferObjectsGPU() does nothing until
// setRenderMode() selects GPU buffers.
DrawableGeo::DrawableGeo()
    : m_vertexBundle(new VertexBundle), m_renderMode(CLIENT_MEMORY)
{
}

DrawableGeo::~DrawableGeo()
{
    // The buffers are released through the bundle and the primitive sets, so this has to come
    // before both are let go.
    DrawableGeo::releaseBufferObjectsGPU();
    m_primitiveSets.clear();
    m_vertexBundle = nullptr;
}

void DrawableGeo::setVertexArray(const Array<Vector3<float>>* vertices)
{
    m_vertexBundle->setVertexArray(vertices);
    recomputeBoundingBox();
}

// Takes the given box as it is and saves the pass over the vertices. The box must enclose them:
// weldVertices() also derives its cell size from it.
void DrawableGeo::setVertexArray(const Array<Vector3<float>>* vertices, const BoundingBox& boundingBox)
{
    m_vertexBundle->setVertexArray(vertices);
    m_boundingBox = boundingBox;
}

void DrawableGeo::setNormalArray(const Array<Vector3<float>>* normals) { m_vertexBundle->setNormalArray(normals); }
void DrawableGeo::setTextureCoordArray(const Array<Vector2<float>>* textureCoords) { m_vertexBundle->setTextureCoordArray(textureCoords); }
void DrawableGeo::setColorArray(const Array<Color3ub>* colors) { m_vertexBundle->setColorArray(colors); }
void DrawableGeo::setVertexAttribute(VertexAttribute* attribute) { m_vertexBundle->setGenericAttribute(attribute); }
const Array<Vector3<float>>* DrawableGeo::vertexArray() const { return m_vertexBundle->vertexArray(); }
const Array<Vector3<float>>* DrawableGeo::normalArray() const { return m_vertexBundle->normalArray(); }
const Array<Vector2<float>>* DrawableGeo::textureCoordArray() const { return m_vertexBundle->textureCoordArray(); }

void DrawableGeo::addPrimitiveSet(PrimitiveSet* primitiveSet)
{
    ZRF_ASSERT_RETURN(primitiveSet);
    m_primitiveSets.push_back(primitiveSet);
}

const PrimitiveSet* DrawableGeo::primitiveSet(size_t index) const
{
    ZRF_ASSERT_RETURN_VALUE(index < m_primitiveSets.size(), nullptr);
    return m_primitiveSets[index].p();
}

PrimitiveSet* DrawableGeo::primitiveSet(size_t index)
{
    ZRF_ASSERT_RETURN_VALUE(index < m_primitiveSets.size(), nullptr);
    return m_primitiveSets[index].p();
}

void DrawableGeo::removeAllPrimitiveSets()
{
    m_primitiveSets.clear();
}

// Finds the set that holds a face by its number across all sets. With sets of 10 and 5 faces, face
// 12 is face 2 of the second set. A number past the last face leaves the array empty. The ray
// tests report faces in the same numbering, so a hit face can be looked up here.
void DrawableGeo::getFaceIndices(size_t faceIndex, Array<unsigned int>* indices) const
{
    ZRF_ASSERT_RETURN(indices);
    indices->resize(0);
    size_t facesBefore = 0;
    for (const ref<PrimitiveSet>& set : m_primitiveSets)
    {
        const size_t count = set->faceCount();
        if (faceIndex < facesBefore + count)
        {
            set->getFaceIndices(faceIndex - facesBefore, indices);
            return;
        }
        facesBefore += count;
    }
}

void DrawableGeo::recomputeBoundingBox()
{
    // Reset first, so geometry without vertices ends up with an empty box and not with the
    // previous one. The box covers all vertices of the array, including those no primitive uses.
    m_boundingBox.reset();
    const Array<Vector3<float>>* vertices = m_vertexBundle->vertexArray();
    if (!vertices || m_vertexBundle->vertexCount() == 0) return;
    m_boundingBox.add(*vertices);
}

void DrawableGeo::setRenderMode(RenderMode renderMode)
{
    if (renderMode == m_renderMode) return;
    m_renderMode = renderMode;
    // Buffers made under the old mode are dropped. After a change to GPU buffers,
    // createUploadBufferObjectsGPU() has to be called to make new ones; setting the same mode
    // again keeps what is there.
    releaseBufferObjectsGPU();
}

void DrawableGeo::render(OpenGLContext* oglContext, ShaderProgram* shaderProgram, const MatrixState&)
{
    // Returning before the bundle is put to use means there is nothing to undo for empty geometry.
    if (m_primitiveSets.empty() || m_vertexBundle->vertexCount() == 0) return;
    // Carries what useBundle() set up over to finishUseBundle(), so the two calls must be given
    // the same object and enclose the drawing of all sets.
    VertexBundleUsage usage;
    m_vertexBundle->useBundle(oglContext, &usage, shaderProgram);
    for (const ref<PrimitiveSet>& set : m_primitiveSets) set->render(oglContext);
    ZRF_CHECK_OGL(oglContext);
    m_vertexBundle->finishUseBundle(oglContext, &usage);
}

void DrawableGeo::renderFixedFunction(OpenGLContext* oglContext, const MatrixState&)
{
    // Both requirements are checked even for empty geometry, before the early return.
    ZRF_ASSERT_RETURN(oglContext->capabilities()->supportsFixedFunction());
    ZRF_ASSERT_RETURN(BufferObjectManaged::supportedOpenGL(oglContext));
    if (m_primitiveSets.empty() || m_vertexBundle->vertexCount() == 0) return;
    VertexBundleUsage usage;
    m_vertexBundle->useBundleFixedFunction(oglContext, &usage);
    for (const ref<PrimitiveSet>& set : m_primitiveSets) set->render(oglContext);
    ZRF_CHECK_OGL(oglContext);
    m_vertexBundle->finishUseBundle(oglContext, &usage);
}

void DrawableGeo::renderImmediateMode(OpenGLContext* oglContext, const MatrixState&)
{
    ZRF_ASSERT_RETURN(oglContext);
    OpenGLFixedFunctions* ff = oglContext->functions()->fixedFunctions();
    ZRF_ASSERT_RETURN(ff);

    const Array<Vector3<float>>* vertices = m_vertexBundle->vertexArray();
    const Array<Vector3<float>>* normals = m_vertexBundle->normalArray();
    const Array<Vector2<float>>* texCoords = m_vertexBundle->textureCoordArray();
    const Array<Color3ub>* colors = m_vertexBundle->colorArray();
    if (!vertices) return;

    for (const ref<PrimitiveSet>& set : m_primitiveSets)
    {
        ff->glBegin(set->primitiveTypeOpenGL());
        const size_t count = set->indexCount();
        for (size_t j = 0; j < count; ++j)
        {
            // The one index selects from all the arrays, so normals, colours and texture
            // coordinates, where present, need an entry for every vertex in use.
            const unsigned int i = set->index(j);
            if (normals) ff->glNormal3fv((*normals)[i].ptr());
            if (colors) ff->glColor3ubv((*colors)[i].ptr());
            if (texCoords) ff->glTexCoord2fv((*texCoords)[i].ptr());
            // Has to come last: in OpenGL the vertex call emits a vertex with the normal, colour
            // and texture coordinate current at that moment. Called earlier, it would pick up
            // those of the preceding vertex.
            ff->glVertex3fv((*vertices)[i].ptr());
        }
        ff->glEnd();
    }
}

void DrawableGeo::createUploadBufferObjectsGPU(OpenGLContext* oglContext)
{
    // Callers may call this in any mode; only the GPU buffer mode uploads the bundle and the sets.
    if (m_renderMode != GPU_BUFFERS) return;
    m_vertexBundle->createUploadBufferObjectsGPU(oglContext);
    for (ref<PrimitiveSet>& set : m_primitiveSets) set->createUploadBufferObjectsGPU(oglContext);
}

void DrawableGeo::releaseBufferObjectsGPU()
{
    m_vertexBundle->releaseBufferObjectsGPU();
    for (ref<PrimitiveSet>& set : m_primitiveSets) set->releaseBufferObjectsGPU();
}

uint64_t DrawableGeo::vertexCount() const
{
    return m_vertexBundle->vertexCount();
}

uint64_t DrawableGeo::triangleCount() const
{
    uint64_t count = 0;
    for (const ref<PrimitiveSet>& set : m_primitiveSets) count += set->triangleCount();
    return count;
}

uint64_t DrawableGeo::faceCount() const
{
    uint64_t count = 0;
    for (const ref<PrimitiveSet>& set : m_primitiveSets) count += set->faceCount();
    return count;
}

bool DrawableGeo::rayIntersectCreateDetail(const Ray& ray, Vector3<double>* intersectionPoint, ref<HitDetail>* hitDetail) const
{
    Vector3<double> normal;
    unsigned int faceHit = 0;
    // On a miss the function returns before it touches hitDetail, so a detail the caller already
    // holds stays in place.
    if (!rayIntersect(ray, intersectionPoint, &normal, &faceHit)) return false;
    if (hitDetail) *hitDetail = new HitDetailDrawableGeo(faceHit);
    return true;
}

// Calls the visitor for each face the ray hits, in the order of sets and faces and not by
// distance, and returns whether there was any hit. The public ray queries built on it differ only
// in what their visitor keeps.
template <typename Visitor>
bool DrawableGeo::visitRayHits(const Ray& ray, Visitor&& visitor) const
{
    const Array<Vector3<float>>* vertices = m_vertexBundle->vertexArray();
    if (!vertices || m_primitiveSets.empty()) return false;
    const Vector3<float>* v = vertices->ptr();

    const drawable_geo_detail::RayTriangleRejector rejector(ray);
    bool anyHit = false;
    // Counts on through all sets. It is advanced in the loop headers, so the faces left with
    // continue are counted too and the numbers agree with getFaceIndices().
    unsigned int face = 0;
    Array<unsigned int> faceIndices;
    for (const ref<PrimitiveSet>& set : m_primitiveSets)
    {
        const size_t faceCount = set->faceCount();
        // Triangle lists take a faster path: corners are read straight from the indices, face t at
        // 3t to 3t + 2, and the cheap rejector runs before the exact test. Other types ask the set
        // for the indices of each face.
        if (set->primitiveType() == PT_TRIANGLES)
        {
            primitive_index_access::withPrimitiveIndices(*set, [&](const auto& index) {
                for (size_t t = 0; t < faceCount; ++t, ++face)
                {
                    const Vector3<double> a(v[index(3 * t)]);
                    const Vector3<double> b(v[index(3 * t + 1)]);
                    const Vector3<double> c(v[index(3 * t + 2)]);
                    if (rejector.rejects(a, b, c)) continue;
                    Vector3<double> point;
                    Vector3<double> normal(0.0, 0.0, 0.0);
                    if (!ray.triangleIntersect_sphereRejectTest(a, b, c, &point, &normal)) continue;
                    anyHit = true;
                    visitor(point, normal, face);
                }
            });
            continue;
        }
        for (size_t f = 0; f < faceCount; ++f, ++face)
        {
            set->getFaceIndices(f, &faceIndices);
            Vector3<double> point;
            // Points and lines have no normal, so their hits reach the visitor with this zero
            // vector.
            Vector3<double> normal(0.0, 0.0, 0.0);
            if (!drawable_geo_detail::faceRayHit(ray, v, faceIndices, &point, &normal)) continue;
            anyHit = true;
            visitor(point, normal, face);
        }
    }
    return anyHit;
}

// Reports the hit nearest to the ray's origin. The output pointers may each be null, and on a miss
// nothing is written through them.
bool DrawableGeo::rayIntersect(const Ray& ray, Vector3<double>* intersectionPoint, Vector3<double>* normal, unsigned int* faceHit) const
{
    double best = 1e300;
    bool improved = false;
    visitRayHits(ray, [&](const Vector3<double>& point, const Vector3<double>& pointNormal, unsigned int face) {
        // Squared distances order the hits just as distances do and save the square root: hits 5
        // and 3 away compare as 25 and 9, and the second replaces the first.
        const double distanceSquared = (point - ray.origin()).lengthSquared();
        // Of two hits equally far away the first face found is kept. Written as a negation, the
        // test also drops a distance that is NaN.
        if (!(distanceSquared < best)) return;
        best = distanceSquared;
        improved = true;
        if (intersectionPoint) *intersectionPoint = point;
        if (normal) *normal = pointNormal;
        if (faceHit) *faceHit = face;
    });
    return improved;
}

// Appends to the given vectors without clearing them, so a caller can gather the hits of several
// geometries. Entry i of each vector added by one call belongs to the same hit. The hits come in
// face order, so a caller that needs the nearest first has to sort by distance.
bool DrawableGeo::rayIntersectAllHits(const Ray& ray, std::vector<Vector3<double>>* points, std::vector<Vector3<double>>* normals,
                                      std::vector<unsigned int>* faceIndices, std::vector<double>* distances) const
{
    return visitRayHits(ray, [&](const Vector3<double>& point, const Vector3<double>& normal, unsigned int face) {
        if (points) points->push_back(point);
        if (normals) normals->push_back(normal);
        if (faceIndices) faceIndices->push_back(face);
        if (distances) distances->push_back(std::sqrt((point - ray.origin()).lengthSquared()));
    });
}

bool DrawableGeo::rayIntersect(const Ray& ray, Array<Vector3<double>>* points, Array<unsigned int>* facesHit) const
{
    // Cleared up front, so unlike the vector variant the results hold the hits of this call alone
    // and are empty on a miss.
    if (points) points->resize(0);
    if (facesHit) facesHit->resize(0);
    const Array<Vector3<float>>* vertices = m_vertexBundle->vertexArray();
    if (!vertices) return false;
    const Vector3<float>* v = vertices->ptr();

    std::vector<Vector3<double>> hitPoints;
    std::vector<unsigned int> hitFaces;
    unsigned int face = 0;
    Array<unsigned int> faceIndices;
    for (const ref<PrimitiveSet>& set : m_primitiveSets)
    {
        const size_t faceCount = set->faceCount();
        for (size_t f = 0; f < faceCount; ++f, ++face)
        {
            set->getFaceIndices(f, &faceIndices);
            Vector3<double> point;
            // The normal is not wanted here, hence the null pointer.
            if (!drawable_geo_detail::faceRayHit(ray, v, faceIndices, &point, nullptr)) continue;
            hitPoints.push_back(point);
            hitFaces.push_back(face);
        }
    }
    if (hitPoints.empty()) return false;
    if (points) points->assign(hitPoints);
    if (facesHit) facesHit->assign(hitFaces);
    return true;
}

// Writes each triangle as a record of four numbers, the count 3 and its corners, the format
// setFromFaceList() reads. Strips and fans are split into single triangles; points and lines are
// left out.
ref<Array<unsigned int>> DrawableGeo::toFaceList() const
{
    size_t triangleTotal = 0;
    for (const ref<PrimitiveSet>& set : m_primitiveSets)
    {
        const size_t m = set->indexCount();
        switch (set->primitiveType())
        {
        case PT_TRIANGLES: triangleTotal += m / 3; break;
        case PT_TRIANGLE_STRIP:
        // A strip or fan of m indices holds m - 2 triangles: 5 indices give 3, which take 12
        // entries in the list. The test for m >= 3 keeps the unsigned subtraction from wrapping.
        case PT_TRIANGLE_FAN: triangleTotal += m >= 3 ? m - 2 : 0; break;
        default: break;
        }
    }
    ref<Array<unsigned int>> faceList = new Array<unsigned int>;
    faceList->reserve(4 * triangleTotal);
    for (const ref<PrimitiveSet>& set : m_primitiveSets)
    {
        drawable_geo_detail::forEachTriangle(*set, [&](unsigned int a, unsigned int b, unsigned int c) {
            faceList->add(3);
            faceList->add(a);
            faceList->add(b);
            faceList->add(c);
        });
    }
    return faceList;
}

// Replaces the primitive sets by one triangle list made from records of a corner count n followed
// by n indices. Polygons are split as fans from their first corner: 4 0 1 2 3 becomes (0, 1, 2)
// and (0, 2, 3), which suits convex faces. The vertex array must be set beforehand, because
// indices are checked against its size.
void DrawableGeo::setFromFaceList(const Array<unsigned int>& faceList)
{
    removeAllPrimitiveSets();
    const size_t vertexCount = m_vertexBundle->vertexCount();
    const size_t size = faceList.size();
    const unsigned int* records = faceList.ptr();

    // Room for every triangle: a record of n corners gives n - 2 of them.
    size_t triangleTotal = 0;
    for (size_t r = 0; r < size;)
    {
        const size_t n = records[r];
        if (n >= 3) triangleTotal += n - 2;
        r += n + 1;
    }

    std::vector<unsigned int> triangles;
    triangles.reserve(3 * triangleTotal);
    size_t skipped = 0;
    unsigned int largest = 0;
    for (size_t r = 0; r < size;)
    {
        const size_t n = records[r];
        // The last corner of the record sits at r + n and must lie inside the list. A record that
        // is too short or cut off ends the reading, since the start of the next one is then
        // unknown; the triangles read so far are kept.
        if (n < 3 || r + n >= size)
        {
            ZRF_ASSERT_MSG(n >= 3 && r + n < size, "DrawableGeo::setFromFaceList(): face record needs at least 3 indices");
            break;
        }
        const unsigned int* corners = records + r + 1;
        for (size_t k = 1; k + 1 < n; ++k)
        {
            const unsigned int a = corners[0];
            const unsigned int b = corners[k];
            const unsigned int c = corners[k + 1];
            // Only the triangle with the bad index is dropped; the others of the same polygon
            // stay.
            if (a >= vertexCount || b >= vertexCount || c >= vertexCount)
            {
                ++skipped;
                continue;
            }
            triangles.push_back(a);
            triangles.push_back(b);
            triangles.push_back(c);
            // Taken from the kept triangles alone, so a skipped index cannot force the wider index
            // type.
            largest = std::max(largest, std::max(a, std::max(b, c)));
        }
        r += n + 1;
    }
    if (skipped > 0) drawable_geo_detail::logSkippedTriangles("DrawableGeo::setFromFaceList()", skipped, vertexCount);

    // Decided by the largest index in use and not by the vertex count: up to 65534 the indices are
    // stored in 16 bits, from 65535 on in 32 bits.
    if (largest > 65534)
    {
        ref<Array<unsigned int>> indices = new Array<unsigned int>(triangles);
        addPrimitiveSet(new PrimitiveSetIndexedUInt(PT_TRIANGLES, indices.p()));
        return;
    }
    ref<Array<unsigned short>> indices = new Array<unsigned short>;
    if (!triangles.empty())
    {
        indices->resize(triangles.size());
        unsigned short* out = indices->ptr();
        for (size_t i = 0; i < triangles.size(); ++i) out[i] = static_cast<unsigned short>(triangles[i]);
    }
    // Without any valid triangle this still adds a set, an empty one.
    addPrimitiveSet(new PrimitiveSetIndexedUShort(PT_TRIANGLES, indices.p()));
}

// Takes every three successive vertices as a triangle, so the index list simply counts 0, 1, 2 and
// so on. No vertex is shared, and computeNormals() therefore gives flat shading until
// weldVertices() joins corners.
void DrawableGeo::setFromTriangleVertexArray(Array<Vector3<float>>* vertices)
{
    ZRF_ASSERT_RETURN(vertices);
    m_vertexBundle->setVertexArray(vertices);
    removeAllPrimitiveSets();
    const size_t count = vertices->size();
    ref<Array<unsigned int>> indices = new Array<unsigned int>;
    if (count > 0)
    {
        indices->resize(count);
        for (size_t i = 0; i < count; ++i) (*indices)[i] = static_cast<unsigned int>(i);
    }
    addPrimitiveSet(new PrimitiveSetIndexedUInt(PT_TRIANGLES, indices.p()));
    recomputeBoundingBox();
}

void DrawableGeo::setFromQuadVertexArray(Array<Vector3<float>>* vertices)
{
    ZRF_ASSERT_RETURN(vertices);
    ZRF_ASSERT(vertices->size() % 4 == 0);
    m_vertexBundle->setVertexArray(vertices);
    removeAllPrimitiveSets();
    // Rounds down, so vertices left over after the last full quad stay in the array but are not
    // drawn.
    const size_t quadCount = vertices->size() / 4;
    ref<Array<unsigned int>> indices = new Array<unsigned int>;
    if (quadCount > 0)
    {
        indices->resize(6 * quadCount);
        unsigned int* out = indices->ptr();
        for (size_t q = 0; q < quadCount; ++q)
        {
            const unsigned int first = static_cast<unsigned int>(4 * q);
            // Splits the quad along the diagonal from corner 0 to corner 2, with both halves wound
            // like the quad. The second quad starts at vertex 4 and gives 4 5 6 and 4 6 7.
            for (unsigned int corner : {0u, 1u, 2u, 0u, 2u, 3u}) *out++ = first + corner;
        }
    }
    addPrimitiveSet(new PrimitiveSetIndexedUInt(PT_TRIANGLES, indices.p()));
    recomputeBoundingBox();
}

void DrawableGeo::transform(const Matrix4<double>& transformation)
{
    const Array<Vector3<float>>* vertices = m_vertexBundle->vertexArray();
    const size_t count = m_vertexBundle->vertexCount();
    if (!vertices || count == 0) return;

    // The result goes to a new array and the one in the bundle is only read. The points are
    // computed in double and rounded to float once, at the end.
    ref<Array<Vector3<float>>> transformed = new Array<Vector3<float>>(count);
    const Vector3<float>* src = vertices->ptr();
    Vector3<float>* dst = transformed->ptr();
    for (size_t i = 0; i < count; ++i) dst[i] = Vector3<float>(Vector3<double>(src[i]).getTransformedPoint(transformation));
    m_vertexBundle->setVertexArray(transformed.p());

    // Normals follow the inverse transpose of the linear part; a translation leaves them alone.
    const Array<Vector3<float>>* normals = m_vertexBundle->normalArray();
    Matrix3<double> normalMatrix;
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c) normalMatrix(r, c) = transformation(r, c);
    }
    // A mirror turns the outward faces of a closed surface inward.
    const Matrix3<double>& m = normalMatrix;
    // Has to be computed before invert() below, because m refers to the matrix that call
    // overwrites. A scale of (-1, 1, 1) gives -1 and clears the flag; a determinant of 0 or NaN
    // clears it too.
    const double determinant = m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) -
                               m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
                               m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
    if (!(determinant > 0.0)) m_closedSurface = false;
    // When the linear part has no inverse, as with a scale of 0 along one axis, the normals keep
    // their old values although the vertices have moved.
    if (normals && normals->size() > 0 && normalMatrix != Matrix3<double>() && normalMatrix.invert())
    {
        normalMatrix.transpose();
        const size_t normalCount = normals->size();
        ref<Array<Vector3<float>>> newNormals = new Array<Vector3<float>>(normalCount);
        const Vector3<float>* n = normals->ptr();
        Vector3<float>* out = newNormals->ptr();
        // A scale by 2 along x turns the normal direction (1, 1, 0) into (0.5, 1, 0), which stays
        // perpendicular to the stretched surface; normalizing restores unit length.
        for (size_t i = 0; i < normalCount; ++i) out[i] = Vector3<float>((normalMatrix * Vector3<double>(n[i])).normalized());
        m_vertexBundle->setNormalArray(newNormals.p());
    }
    recomputeBoundingBox();
}

// Gives each vertex the normalized sum of the unit normals of its triangles. A large and a small
// triangle therefore weigh the same: faces with normals (0, 0, 1) and (1, 0, 0) yield about (0.71,
// 0, 0.71) at a shared vertex. Smoothing reaches only across shared indices, not across separate
// vertices at the same place.
void DrawableGeo::computeNormals()
{
    const Array<Vector3<float>>* vertices = m_vertexBundle->vertexArray();
    const size_t count = m_vertexBundle->vertexCount();
    if (!vertices || count == 0)
    {
        m_vertexBundle->setNormalArray(nullptr);
        return;
    }

    ref<Array<Vector3<float>>> normals = new Array<Vector3<float>>(count);
    Vector3<float>* n = normals->ptr();
    // The face normals are added up in place, so the sums must start from zero.
    std::fill(n, n + count, Vector3<float>(0.0f, 0.0f, 0.0f));
    const Vector3<float>* v = vertices->ptr();
    size_t skipped = 0;
    for (const ref<PrimitiveSet>& set : m_primitiveSets)
    {
        drawable_geo_detail::forEachTriangle(*set, [&](unsigned int a, unsigned int b, unsigned int c) {
            if (a >= count || b >= count || c >= count)
            {
                ++skipped;
                return;
            }
            // Points to the side from which a, b, c run counter-clockwise, so it relies on
            // forEachTriangle() keeping the winding of strips.
            const Vector3<float> faceNormal = (v[b] - v[a]).cross(v[c] - v[a]).normalized();
            n[a] += faceNormal;
            n[b] += faceNormal;
            n[c] += faceNormal;
        });
    }
    if (skipped > 0) drawable_geo_detail::logSkippedTriangles("DrawableGeo::computeNormals()", skipped, count);
    for (size_t i = 0; i < count; ++i) n[i].normalize();
    m_vertexBundle->setNormalArray(normals.p());
}

// Joins vertices that lie within the weld distance and rewrites the indices of all sets to the
// remaining ones. With a box radius of 50 and a distance of 0.1 the cell size is 0.5, the larger
// of 0.5 and 0.21. The bounding box must be up to date, because its radius enters here.
void DrawableGeo::weldVertices(double weldDistance)
{
    const Array<Vector3<float>>* vertices = m_vertexBundle->vertexArray();
    const size_t count = m_vertexBundle->vertexCount();
    if (!vertices || count == 0 || m_primitiveSets.empty()) return;

    // Coincident vertices have a radius of 0; the welder needs a cell wider than twice the distance.
    const double cellSize = std::max({m_boundingBox.radius() / 100.0, 2.1 * weldDistance, 1e-12});
    // One welder serves all sets, so vertices are also joined across set borders.
    VertexWelder welder;
    welder.initialize(weldDistance, cellSize, static_cast<unsigned int>(count));
    welder.reserveVertices(static_cast<unsigned int>(count));

    const Vector3<float>* v = vertices->ptr();
    Collection<PrimitiveSet> weldedSets;
    weldedSets.reserve(m_primitiveSets.size());
    for (const ref<PrimitiveSet>& set : m_primitiveSets)
    {
        const size_t indexCount = set->indexCount();
        ref<Array<unsigned int>> indices = new Array<unsigned int>;
        if (indexCount > 0)
        {
            indices->resize(indexCount);
            unsigned int* out = indices->ptr();
            primitive_index_access::withPrimitiveIndices(*set, [&](const auto& index) {
                // The number of indices stays the same, so a triangle whose corners were joined
                // remains as a degenerate one and face numbers do not shift.
                for (size_t i = 0; i < indexCount; ++i) out[i] = welder.weldVertex(v[index(i)], nullptr);
            });
        }
        // Every set becomes a plain 32-bit set of the same primitive type, whatever its index type
        // was; convertFromUIntToUShort() can narrow it afterwards.
        weldedSets.push_back(new PrimitiveSetIndexedUInt(set->primitiveType(), indices.p()));
    }

    releaseBufferObjectsGPU();
    // The other arrays are ordered by the old vertex numbers and would no longer match, so only
    // the vertices are put back. Normals have to be computed anew.
    m_vertexBundle->clear();
    ref<Array<Vector3<float>>> welded = welder.createVertexArray();
    m_vertexBundle->setVertexArray(welded.p());
    m_primitiveSets = weldedSets;
    recomputeBoundingBox();
}

// Appends the other geometry's vertices behind the own ones and adds its primitive sets with
// shifted indices. The transformation, if given, applies to the appended vertices alone, and the
// other geometry stays unchanged.
void DrawableGeo::mergeInto(const DrawableGeo& other, const Matrix4<double>* transformation)
{
    const size_t ownCount = m_vertexBundle->vertexCount();
    const size_t otherCount = other.vertexCount();
    if (ownCount + otherCount == 0) return;
    const Array<Vector3<float>>* otherVertices = other.vertexArray();
    ZRF_ASSERT_RETURN(otherVertices);
    ZRF_ASSERT_RETURN(transformation || otherCount > 0);

    ref<Array<Vector3<float>>> merged = new Array<Vector3<float>>(ownCount + otherCount);
    Vector3<float>* dst = merged->ptr();
    if (ownCount > 0) std::copy(vertexArray()->ptr(), vertexArray()->ptr() + ownCount, dst);
    for (const ref<PrimitiveSet>& set : other.m_primitiveSets)
        m_primitiveSets.push_back(drawable_geo_detail::offsetIndexSet(*set, static_cast<unsigned int>(ownCount)).p());

    const Vector3<float>* src = otherVertices->ptr();
    if (transformation)
    {
        for (size_t i = 0; i < otherCount; ++i)
            dst[ownCount + i] = Vector3<float>(Vector3<double>(src[i]).getTransformedPoint(*transformation));
    }
    else
    {
        std::copy(src, src + otherCount, dst + ownCount);
    }

    // Only the joined vertices go back into the bundle; attributes such as normals must be set or
    // computed again after a merge.
    m_vertexBundle->clear();
    m_vertexBundle->setVertexArray(merged.p());
    recomputeBoundingBox();
}

// Adds up the sizes first, so the vertices are copied once into one array, where merging the
// geometries one at a time would copy the growing array at each step.
void DrawableGeo::mergeInto(const Collection<DrawableGeo>& geometries)
{
    size_t total = m_vertexBundle->vertexCount();
    for (const ref<DrawableGeo>& geo : geometries) total += geo->vertexCount();
    if (total == 0) return;

    ref<Array<Vector3<float>>> merged = new Array<Vector3<float>>(total);
    Vector3<float>* dst = merged->ptr();
    // The number of vertices placed so far, and so the shift for the next geometry's indices. With
    // 10 own vertices and geometries of 5 and 20, the shifts are 10 and 15 and the total is 35.
    size_t offset = m_vertexBundle->vertexCount();
    if (offset > 0) std::copy(vertexArray()->ptr(), vertexArray()->ptr() + offset, dst);
    for (const ref<DrawableGeo>& geo : geometries)
    {
        const Array<Vector3<float>>* vertices = geo->vertexArray();
        ZRF_ASSERT(vertices && vertices->size() > 0);
        // A geometry without vertices added nothing to the total, so passing over it keeps the
        // offsets right; its primitive sets are left out too.
        if (!vertices || vertices->size() == 0) continue;
        for (const ref<PrimitiveSet>& set : geo->m_primitiveSets)
            m_primitiveSets.push_back(drawable_geo_detail::offsetIndexSet(*set, static_cast<unsigned int>(offset)).p());
        std::copy(vertices->ptr(), vertices->ptr() + vertices->size(), dst + offset);
        offset += vertices->size();
    }

    m_vertexBundle->clear();
    m_vertexBundle->setVertexArray(merged.p());
    recomputeBoundingBox();
}

// Replaces 32-bit index sets by 16-bit ones and returns how many were replaced. The order of the
// sets is kept, so face numbers stay valid.
unsigned int DrawableGeo::convertFromUIntToUShort()
{
    // Bounds every valid index at once: with 65534 vertices the highest is 65533, so the narrowing
    // below loses nothing. A return of 0 can thus mean too many vertices or no set to convert.
    if (vertexCount() > 65534) return 0;
    unsigned int converted = 0;
    Collection<PrimitiveSet> sets;
    sets.reserve(m_primitiveSets.size());
    for (const ref<PrimitiveSet>& set : m_primitiveSets)
    {
        if (const PrimitiveSetIndexedUInt* plain = dynamic_cast<const PrimitiveSetIndexedUInt*>(set.p()))
        {
            ref<PrimitiveSetIndexedUShort> narrowed = new PrimitiveSetIndexedUShort(set->primitiveType());
            ref<Array<unsigned short>> indices = drawable_geo_detail::narrowIndices(plain->indices());
            // The range is already known from the wide set and is handed on with the indices; an
            // empty set has no range to hand on.
            if (plain->indexCount() > 0)
                narrowed->setIndicesKnownMinMax(indices.p(), static_cast<unsigned short>(plain->minIndex()), static_cast<unsigned short>(plain->maxIndex()));
            else
                narrowed->setIndices(indices.p());
            sets.push_back(narrowed.p());
            ++converted;
        }
        else if (const PrimitiveSetIndexedUIntScoped* scoped = dynamic_cast<const PrimitiveSetIndexedUIntScoped*>(set.p()))
        {
            ref<PrimitiveSetIndexedUShortScoped> narrowed = new PrimitiveSetIndexedUShortScoped(set->primitiveType());
            // Narrowing keeps every index at its place in the array, so the scope's first element
            // and count carry over unchanged.
            if (scoped->indices() && scoped->indices()->size() > 0)
                narrowed->setIndices(drawable_geo_detail::narrowIndices(scoped->indices()).p(), scoped->scopeFirstElement(), scoped->scopeElementCount());
            sets.push_back(narrowed.p());
            ++converted;
        }
        else
        {
            // Sets of other kinds are taken over as the same object and are not counted.
            sets.push_back(const_cast<PrimitiveSet*>(set.p()));
        }
    }
    m_primitiveSets = sets;
    return converted;
}

// The copy has its own list of sets but shares the set objects: adding a set to one geometry
// leaves the other alone, while changing a shared set shows in both.
ref<DrawableGeo> DrawableGeo::shallowCopy() const
{
    ref<DrawableGeo> copy = new DrawableGeo;
    copy->m_vertexBundle = m_vertexBundle->shallowCopy();
    for (const ref<PrimitiveSet>& set : m_primitiveSets) copy->m_primitiveSets.push_back(const_cast<PrimitiveSet*>(set.p()));
    copy->m_boundingBox = m_boundingBox;
    // Set directly: a mode change would release the buffers the copy shares with this geometry.
    copy->m_renderMode = m_renderMode;
    copy->m_closedSurface = m_closedSurface;
    return copy;
}

// Gathers count vertices by index and widens them to double. The indices must be below the vertex
// count, and out needs room for count points.
void DrawableGeo::getVerticesAsDouble(size_t count, const Array<Vector3<float>>* vertices, const unsigned int* indices, Vector3<double>* out)
{
    ZRF_ASSERT_RETURN(vertices && indices && out);
    const Vector3<float>* v = vertices->ptr();
    for (size_t k = 0; k < count; ++k) out[k] = Vector3<double>(v[indices[k]]);
}

} // namespace zrf
