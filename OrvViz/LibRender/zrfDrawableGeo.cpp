#include "LibRender/zrfDrawableGeo.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfRay.h"
#include "LibRender/zrfBufferObjectManaged.h"
#include "LibRender/zrfHitDetailDrawableGeo.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFixedFunctions.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfVertexBundleUsage.h"

namespace zrf {

DrawableGeo::DrawableGeo()
    : m_vertexBundle(new VertexBundle), m_renderMode(CLIENT_MEMORY)
{
}

DrawableGeo::~DrawableGeo()
{
    DrawableGeo::releaseBufferObjectsGPU();
    m_primitiveSets.clear();
    m_vertexBundle = nullptr;
}

void DrawableGeo::setVertexArray(const Array<Vector3<float>>* vertices)
{
    m_vertexBundle->setVertexArray(vertices);
    recomputeBoundingBox();
}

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
    m_boundingBox.reset();
    const Array<Vector3<float>>* vertices = m_vertexBundle->vertexArray();
    if (!vertices || m_vertexBundle->vertexCount() == 0) return;
    m_boundingBox.add(*vertices);
}

void DrawableGeo::setRenderMode(RenderMode renderMode)
{
    if (renderMode == m_renderMode) return;
    m_renderMode = renderMode;
    releaseBufferObjectsGPU();
}

void DrawableGeo::render(OpenGLContext* oglContext, ShaderProgram* shaderProgram, const MatrixState&)
{
    if (m_primitiveSets.empty() || m_vertexBundle->vertexCount() == 0) return;
    VertexBundleUsage usage;
    m_vertexBundle->useBundle(oglContext, &usage, shaderProgram);
    for (const ref<PrimitiveSet>& set : m_primitiveSets) set->render(oglContext);
    ZRF_CHECK_OGL(oglContext);
    m_vertexBundle->finishUseBundle(oglContext, &usage);
}

void DrawableGeo::renderFixedFunction(OpenGLContext* oglContext, const MatrixState&)
{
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
            const unsigned int i = set->index(j);
            if (normals) ff->glNormal3fv((*normals)[i].ptr());
            if (colors) ff->glColor3ubv((*colors)[i].ptr());
            if (texCoords) ff->glTexCoord2fv((*texCoords)[i].ptr());
            ff->glVertex3fv((*vertices)[i].ptr());
        }
        ff->glEnd();
    }
}

void DrawableGeo::createUploadBufferObjectsGPU(OpenGLContext* oglContext)
{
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
    const Array<Vector3<float>>* vertices = m_vertexBundle->vertexArray();
    if (!vertices) return false;

    bool hit = false;
    double nearest = 0.0;
    Vector3<double> nearestPoint;
    size_t nearestFace = 0;
    size_t faceBase = 0;
    Array<unsigned int> face;
    for (const ref<PrimitiveSet>& set : m_primitiveSets)
    {
        const size_t count = set->faceCount();
        const PrimitiveType type = set->primitiveType();
        if (type == PT_TRIANGLES || type == PT_TRIANGLE_STRIP || type == PT_TRIANGLE_FAN)
        {
            for (size_t f = 0; f < count; ++f)
            {
                set->getFaceIndices(f, &face);
                Vector3<double> point;
                if (!ray.triangleIntersect(Vector3<double>((*vertices)[face[0]]), Vector3<double>((*vertices)[face[1]]),
                                           Vector3<double>((*vertices)[face[2]]), &point))
                    continue;
                const double distance = (point - ray.origin()).lengthSquared();
                if (!hit || distance < nearest)
                {
                    hit = true;
                    nearest = distance;
                    nearestPoint = point;
                    nearestFace = faceBase + f;
                }
            }
        }
        faceBase += count;
    }

    if (!hit) return false;
    if (intersectionPoint) *intersectionPoint = nearestPoint;
    if (hitDetail) *hitDetail = new HitDetailDrawableGeo(static_cast<unsigned int>(nearestFace));
    return true;
}

} // namespace zrf
