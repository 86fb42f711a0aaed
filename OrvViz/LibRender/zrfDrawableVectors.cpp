#include "LibRender/zrfDrawableVectors.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfRay.h"
#include "LibRender/zrfBufferObjectManaged.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfGlyphRendering.h"
#include "LibRender/zrfHitDetailDrawableVectors.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfPrimitiveSetIndexedUShort.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfUniformFloat.h"

namespace zrf {

DrawableVectors::DrawableVectors() : DrawableVectors(String(), String()) {}

DrawableVectors::DrawableVectors(const String& matrixUniformName, const String& colorUniformName)
    : m_vectorMatrixUniformName(matrixUniformName),
      m_colorUniformName(colorUniformName),
      m_singleColor(1.0f, 1.0f, 1.0f),
      m_intersectable(false),
      m_useBufferObjects(true)
{
}

DrawableVectors::~DrawableVectors()
{
    DrawableVectors::releaseBufferObjectsGPU();
}

void DrawableVectors::setGlyph(Array<unsigned short>* triangleIndices, Array<Vector3<float>>* vertices)
{
    m_vectorGlyph = new DrawableGeo;
    m_glyphPrimitiveSet = new PrimitiveSetIndexedUShort(PT_TRIANGLES);
    m_glyphPrimitiveSet->setIndices(triangleIndices);
    m_vectorGlyph->setVertexArray(vertices);
    m_vectorGlyph->addPrimitiveSet(m_glyphPrimitiveSet.p());
    m_vectorGlyph->computeNormals();
    m_vectorGlyph->setRenderMode(DrawableGeo::GPU_BUFFERS);
    m_glyphBoundingBox.reset();
    if (vertices && vertices->size() > 0) m_glyphBoundingBox.add(*vertices);
    releaseBufferObjectsGPU();
}

void DrawableVectors::setVectors(Array<Vector3<float>>* vertices, Array<Vector3<float>>* vectors)
{
    ZRF_ASSERT_RETURN(vertices && vectors);
    ZRF_ASSERT_RETURN(vertices->size() > 0 && vertices->size() == vectors->size());
    m_vertexArray = vertices;
    m_vectorArray = vectors;
    m_boundingBox.add(*vertices);
}

void DrawableVectors::setColors(Array<Color3f>* colors)
{
    m_colorArray = colors;
}

void DrawableVectors::setUndisplacedVertices(Array<Vector3<float>>* undisplacedVertices, UniformFloat* displacementScale)
{
    m_undisplacedVertexArray = undisplacedVertices;
    m_displacementScale = displacementScale;
}

size_t DrawableVectors::vectorCount() const
{
    if (m_vertexArray.isNull() || m_vectorArray.isNull()) return 0;
    ZRF_ASSERT(m_vertexArray->size() == m_vectorArray->size());
    return m_vertexArray->size();
}

bool DrawableVectors::displacement(float* scale) const
{
    if (m_undisplacedVertexArray.isNull() || m_displacementScale.isNull() || m_vertexArray.isNull()) return false;
    // Points of another model are never read out of range; drawing asserts the mismatch.
    if (m_undisplacedVertexArray->size() != m_vertexArray->size()) return false;
    const float* value = m_displacementScale->floatPtr();
    if (!value || m_displacementScale->valueCount() == 0) return false;
    *scale = value[0];
    return true;
}

void DrawableVectors::vectorMatrix(size_t index, float* matrix) const
{
    Vector3<float> start = (*m_vertexArray)[index];
    float scale = 0.0f;
    if (displacement(&scale))
    {
        const Vector3<float>& undisplaced = (*m_undisplacedVertexArray)[index];
        start = undisplaced + (start - undisplaced) * scale;
    }
    glyph_rendering::vectorMatrix(start, (*m_vectorArray)[index], matrix);
}

bool DrawableVectors::drawable() const
{
    if (m_vertexArray.isNull() || m_vectorArray.isNull()) return false;
    ZRF_ASSERT_RETURN_VALUE(m_vertexArray->size() == m_vectorArray->size(), false);
    ZRF_ASSERT_RETURN_VALUE(m_colorArray.isNull() || m_colorArray->size() == m_vertexArray->size(), false);
    ZRF_ASSERT(m_undisplacedVertexArray.isNull() || m_undisplacedVertexArray->size() == m_vertexArray->size());
    return true;
}

void DrawableVectors::render(OpenGLContext* oglContext, ShaderProgram* shaderProgram, const MatrixState&)
{
    ZRF_ASSERT_RETURN(shaderProgram);
    ZRF_ASSERT_RETURN(shaderProgram->isProgramUsed(oglContext));
    if (!drawable()) return;
    ZRF_ASSERT_RETURN(m_vectorGlyph.notNull());
    ZRF_ASSERT_RETURN(m_vectorGlyph->primitiveSetCount() == 1);

    OpenGLFunctions* gl = oglContext->functions();
    glyph_rendering::bindVec3Attribute(oglContext, 0, m_useBufferObjects ? m_vertexBuffer.p() : nullptr, m_vectorGlyph->vertexArray());
    glyph_rendering::bindVec3Attribute(oglContext, 2, m_useBufferObjects ? m_normalBuffer.p() : nullptr, m_vectorGlyph->normalArray());

    const int matrixLocation = glyph_rendering::uniformLocation(shaderProgram, m_vectorMatrixUniformName);
    const int colorLocation = glyph_rendering::uniformLocation(shaderProgram, m_colorUniformName);
    ZRF_ASSERT(matrixLocation != -1);
    ZRF_ASSERT(colorLocation != -1);
    const size_t indexCount = m_glyphPrimitiveSet->indexCount();
    if (indexCount > 0 && matrixLocation != -1 && colorLocation != -1)
    {
        const void* indexSource = bindIndexSource(oglContext, m_indexBuffer.p(), *m_glyphPrimitiveSet->indices(), 0);
        const unsigned int minIndex = m_glyphPrimitiveSet->minIndex();
        const unsigned int maxIndex = m_glyphPrimitiveSet->maxIndex();
        if (m_colorArray.isNull()) gl->glUniform3fv(colorLocation, 1, m_singleColor.ptr());
        float matrix[16];
        const size_t count = m_vertexArray->size();
        for (size_t i = 0; i < count; ++i)
        {
            vectorMatrix(i, matrix);
            gl->glUniformMatrix4fv(matrixLocation, 1, 0, matrix);
            if (m_colorArray.notNull()) gl->glUniform3fv(colorLocation, 1, (*m_colorArray)[i].ptr());
            gl->glDrawRangeElements(0x0004, minIndex, maxIndex, static_cast<int>(indexCount), 0x1403, indexSource); // GL_TRIANGLES, GL_UNSIGNED_SHORT
        }
    }

    glyph_rendering::finishGlyphAttributes(oglContext);
    ZRF_CHECK_OGL(oglContext);
}

void DrawableVectors::renderFixedFunctionPaths(OpenGLContext* oglContext, const MatrixState& matrixState, bool immediateMode)
{
    ZRF_ASSERT_RETURN(oglContext);
    if (!drawable()) return;
    ZRF_ASSERT_RETURN(m_vectorGlyph.notNull());
    glyph_rendering::renderCopiesFixedFunction(
        oglContext, matrixState, m_vectorGlyph.p(), m_vertexArray->size(), [this](size_t i, float* out) { vectorMatrix(i, out); },
        m_colorArray.p(), m_singleColor, immediateMode);
    ZRF_CHECK_OGL(oglContext);
}

void DrawableVectors::renderFixedFunction(OpenGLContext* oglContext, const MatrixState& matrixState)
{
    renderFixedFunctionPaths(oglContext, matrixState, false);
}

void DrawableVectors::renderImmediateMode(OpenGLContext* oglContext, const MatrixState& matrixState)
{
    renderFixedFunctionPaths(oglContext, matrixState, true);
}

void DrawableVectors::createUploadBufferObjectsGPU(OpenGLContext* oglContext)
{
    if (!m_useBufferObjects || vectorCount() == 0 || m_vectorGlyph.isNull() || m_glyphPrimitiveSet.isNull()) return;
    glyph_rendering::uploadVec3Buffer(oglContext, m_vectorGlyph->vertexArray(), &m_vertexBuffer);
    glyph_rendering::uploadVec3Buffer(oglContext, m_vectorGlyph->normalArray(), &m_normalBuffer);
    uploadIndexBuffer(oglContext, m_glyphPrimitiveSet->indices(), &m_indexBuffer);
}

void DrawableVectors::releaseBufferObjectsGPU()
{
    m_vertexBuffer = nullptr;
    m_normalBuffer = nullptr;
    m_indexBuffer = nullptr;
    if (m_vectorGlyph.notNull()) m_vectorGlyph->releaseBufferObjectsGPU();
}

uint64_t DrawableVectors::vertexCount() const
{
    return m_vectorGlyph.notNull() ? m_vectorGlyph->vertexCount() * vectorCount() : 0;
}

uint64_t DrawableVectors::triangleCount() const
{
    return m_vectorGlyph.notNull() ? m_vectorGlyph->triangleCount() * vectorCount() : 0;
}

uint64_t DrawableVectors::faceCount() const
{
    return m_vectorGlyph.notNull() ? m_vectorGlyph->faceCount() * vectorCount() : 0;
}

bool DrawableVectors::rayIntersectCreateDetail(const Ray& ray, Vector3<double>* intersectionPoint, ref<HitDetail>* hitDetail) const
{
    ZRF_ASSERT_RETURN_VALUE(intersectionPoint, false);
    if (!m_intersectable || vectorCount() == 0) return false;
    ZRF_ASSERT_RETURN_VALUE(m_vectorGlyph.notNull(), false);

    const Array<Vector3<float>>& vectors = *m_vectorArray;
    size_t vectorHit = 0;
    const bool hit = glyph_rendering::pickNearestCopy(
        ray, *m_vectorGlyph, m_glyphBoundingBox, vectors.size(),
        [&](size_t i, Matrix4<double>* matrix) {
            if (vectors[i].isZero()) return false;
            Matrix4<float> m;
            vectorMatrix(i, m.ptr());
            *matrix = Matrix4<double>(m);
            return true;
        },
        intersectionPoint, &vectorHit);
    if (hit && hitDetail) *hitDetail = new HitDetailDrawableVectors(vectorHit);
    return hit;
}

} // namespace zrf
