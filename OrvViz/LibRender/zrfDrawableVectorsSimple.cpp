#include "LibRender/zrfDrawableVectorsSimple.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfRay.h"
#include "LibRender/zrfBufferObjectManaged.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfGlyphRendering.h"
#include "LibRender/zrfHitDetailDrawableVectors.h"
#include "LibRender/zrfOpenGLAuxFunctions.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfPrimitiveSetIndexedUShort.h"
#include "LibRender/zrfRenderStateLine.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfUniformFloat.h"

#include <cstdint>

namespace zrf {

namespace {
const unsigned int kSimpleVectorsLineWidth = 0x0B21;  // GL_LINE_WIDTH
const unsigned int kSimpleVectorsLineSmooth = 0x0B20; // GL_LINE_SMOOTH
} // namespace

DrawableVectorsSimple::DrawableVectorsSimple() : DrawableVectorsSimple(String(), String()) {}

DrawableVectorsSimple::DrawableVectorsSimple(const String& matrixUniformName, const String& colorUniformName)
    : m_vectorMatrixUniformName(matrixUniformName),
      m_colorUniformName(colorUniformName),
      m_singleColor(1.0f, 1.0f, 1.0f),
      m_vectorMatArray(new Array<float>),
      m_headRelativeLength(0.2f),
      m_headRelativeRadius(0.07f),
      m_lineWidth(1.0f),
      m_intersectable(false),
      m_useBufferObjects(true),
      m_cachedDisplaced(false),
      m_cachedDisplacement(0.0f)
{
}

DrawableVectorsSimple::~DrawableVectorsSimple()
{
    DrawableVectorsSimple::releaseBufferObjectsGPU();
}

void DrawableVectorsSimple::emptyMatrixCache()
{
    if (m_vectorMatArray.notNull()) m_vectorMatArray->clear();
}

void DrawableVectorsSimple::setVectors(Array<Vector3<float>>* vertices, Array<Vector3<float>>* vectors)
{
    ZRF_ASSERT_RETURN(vertices && vectors);
    ZRF_ASSERT_RETURN(vertices->size() > 0 && vertices->size() == vectors->size());
    m_vertexArray = vertices;
    m_vectorArray = vectors;
    m_boundingBox.add(*vertices);
    emptyMatrixCache();
}

void DrawableVectorsSimple::setColors(Array<Color3f>* colors)
{
    m_colorArray = colors;
}

void DrawableVectorsSimple::setUndisplacedVertices(Array<Vector3<float>>* undisplacedVertices, UniformFloat* displacementScale)
{
    m_undisplacedVertexArray = undisplacedVertices;
    m_displacementScale = displacementScale;
    emptyMatrixCache();
}

size_t DrawableVectorsSimple::vectorCount() const
{
    if (m_vertexArray.isNull() || m_vectorArray.isNull()) return 0;
    ZRF_ASSERT(m_vertexArray->size() == m_vectorArray->size());
    return m_vertexArray->size();
}

void DrawableVectorsSimple::generate()
{
    const float l = m_headRelativeLength;
    const float r = m_headRelativeRadius;
    ref<Array<Vector3<float>>> vertices = new Array<Vector3<float>>(7);
    (*vertices)[0] = Vector3<float>(0.0f, 0.0f, 0.0f);
    (*vertices)[1] = Vector3<float>(0.0f, 0.0f, 1.0f);
    (*vertices)[2] = Vector3<float>(r, 0.0f, 1.0f - l);
    (*vertices)[3] = Vector3<float>(-r, 0.0f, 1.0f - l);
    (*vertices)[4] = Vector3<float>(0.0f, r, 1.0f - l);
    (*vertices)[5] = Vector3<float>(0.0f, -r, 1.0f - l);
    (*vertices)[6] = Vector3<float>(0.0f, 0.0f, 1.0f - 0.8f * l);

    const unsigned short triangleIndices[] = {2, 3, 1, 4, 5, 1};
    const unsigned short lineIndices[] = {0, 6};
    m_trianglePrimitiveSet = new PrimitiveSetIndexedUShort(PT_TRIANGLES, new Array<unsigned short>(triangleIndices, 6));
    m_linePrimitiveSet = new PrimitiveSetIndexedUShort(PT_LINES, new Array<unsigned short>(lineIndices, 2));

    m_vectorGlyph = new DrawableGeo;
    m_vectorGlyph->setVertexArray(vertices.p());
    m_vectorGlyph->addPrimitiveSet(m_trianglePrimitiveSet.p());
    m_vectorGlyph->addPrimitiveSet(m_linePrimitiveSet.p());
    m_vectorGlyph->computeNormals();
    m_vectorGlyph->setRenderMode(DrawableGeo::GPU_BUFFERS);

    m_glyphBoundingBox.reset();
    m_glyphBoundingBox.add(*vertices);
    releaseBufferObjectsGPU();
}

bool DrawableVectorsSimple::displacement(float* scale) const
{
    if (m_undisplacedVertexArray.isNull() || m_displacementScale.isNull() || m_vertexArray.isNull()) return false;
    if (m_undisplacedVertexArray->size() != m_vertexArray->size()) return false;
    const float* value = m_displacementScale->floatPtr();
    if (!value || m_displacementScale->valueCount() == 0) return false;
    *scale = value[0];
    return true;
}

void DrawableVectorsSimple::vectorMatrix(size_t index, float* matrix) const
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

void DrawableVectorsSimple::updateVectorMatrices()
{
    ZRF_ASSERT_RETURN(m_vectorArray.notNull());
    ZRF_ASSERT_RETURN(m_vectorMatArray.notNull());
    ZRF_ASSERT_RETURN(!m_vectorMatArray->isShared());
    const size_t count = vectorCount();
    m_vectorMatArray->resize(16 * count);
    for (size_t i = 0; i < count; ++i) vectorMatrix(i, m_vectorMatArray->ptr() + 16 * i);
    m_cachedDisplaced = displacement(&m_cachedDisplacement);
}

void DrawableVectorsSimple::ensureVectorMatrices()
{
    float scale = 0.0f;
    const bool displaced = displacement(&scale);
    if (m_vectorMatArray->size() == 0 || displaced != m_cachedDisplaced || (displaced && scale != m_cachedDisplacement))
        updateVectorMatrices();
}

bool DrawableVectorsSimple::drawable() const
{
    if (m_vertexArray.isNull() || m_vectorArray.isNull()) return false;
    ZRF_ASSERT_RETURN_VALUE(m_vertexArray->size() == m_vectorArray->size(), false);
    ZRF_ASSERT_RETURN_VALUE(m_colorArray.isNull() || m_colorArray->size() == m_vertexArray->size(), false);
    ZRF_ASSERT(m_undisplacedVertexArray.isNull() || m_undisplacedVertexArray->size() == m_vertexArray->size());
    return true;
}

void DrawableVectorsSimple::render(OpenGLContext* oglContext, ShaderProgram* shaderProgram, const MatrixState&)
{
    ZRF_ASSERT_RETURN(shaderProgram);
    ZRF_ASSERT_RETURN(shaderProgram->isProgramUsed(oglContext));
    if (!drawable()) return;
    ZRF_ASSERT_RETURN(m_vectorGlyph.notNull());
    ZRF_ASSERT_RETURN(m_vectorGlyph->primitiveSetCount() == 2);
    ZRF_ASSERT_RETURN(m_vectorMatArray.notNull());

    OpenGLFunctions* gl = oglContext->functions();
    glyph_rendering::bindVec3Attribute(oglContext, 0, m_useBufferObjects ? m_vertexBuffer.p() : nullptr, m_vectorGlyph->vertexArray());
    glyph_rendering::bindVec3Attribute(oglContext, 2, m_useBufferObjects ? m_normalBuffer.p() : nullptr, m_vectorGlyph->normalArray());
    const int matrixLocation = glyph_rendering::uniformLocation(shaderProgram, m_vectorMatrixUniformName);
    const int colorLocation = glyph_rendering::uniformLocation(shaderProgram, m_colorUniformName);
    ZRF_ASSERT(matrixLocation != -1);
    ZRF_ASSERT(colorLocation != -1);

    const unsigned int triangleMin = m_trianglePrimitiveSet->minIndex();
    const unsigned int triangleMax = m_trianglePrimitiveSet->maxIndex();
    const int triangleCount = static_cast<int>(m_trianglePrimitiveSet->indexCount());
    const unsigned int lineMin = m_linePrimitiveSet->minIndex();
    const unsigned int lineMax = m_linePrimitiveSet->maxIndex();
    const int lineCount = static_cast<int>(m_linePrimitiveSet->indexCount());

    ensureVectorMatrices();
    const size_t count = m_vertexArray->size();
    ZRF_ASSERT(m_vectorMatArray->size() == 16 * count);

    // The shafts take this drawable's width; the width in force before is put back afterwards.
    double previousLineWidth = 1.0;
    if (gl->auxFunctions()) gl->auxFunctions()->glGetDoublev(kSimpleVectorsLineWidth, &previousLineWidth);
    const bool desktop = oglContext->capabilities()->isDesktopOpenGL();
    const bool previousSmooth = desktop && gl->glIsEnabled(kSimpleVectorsLineSmooth) != 0;
    RenderStateLine(m_lineWidth).applyOpenGL(oglContext);

    const void* triangleSource = nullptr;
    const void* lineSource = nullptr;
    if (m_indexBuffer.notNull() && m_indexBuffer->isUploaded())
    {
        m_indexBuffer->bindBuffer(oglContext);
        triangleSource = nullptr;
        lineSource = reinterpret_cast<const void*>(static_cast<uintptr_t>(triangleCount * sizeof(unsigned short)));
    }
    else
    {
        gl->glBindBuffer(0x8893, 0); // GL_ELEMENT_ARRAY_BUFFER
        triangleSource = m_trianglePrimitiveSet->indices()->ptr();
        lineSource = m_linePrimitiveSet->indices()->ptr();
    }

    if (matrixLocation != -1 && colorLocation != -1 && m_vectorMatArray->size() == 16 * count)
    {
        if (m_colorArray.isNull()) gl->glUniform3fv(colorLocation, 1, m_singleColor.ptr());
        const float* matrices = m_vectorMatArray->ptr();
        for (size_t i = 0; i < count; ++i)
        {
            gl->glUniformMatrix4fv(matrixLocation, 1, 0, matrices + 16 * i);
            if (m_colorArray.notNull()) gl->glUniform3fv(colorLocation, 1, (*m_colorArray)[i].ptr());
            gl->glDrawRangeElements(0x0004, triangleMin, triangleMax, triangleCount, 0x1403, triangleSource); // GL_TRIANGLES
            gl->glDrawRangeElements(0x0001, lineMin, lineMax, lineCount, 0x1403, lineSource);                 // GL_LINES
        }
    }

    glyph_rendering::finishGlyphAttributes(oglContext);
    gl->glLineWidth(static_cast<float>(previousLineWidth));
    if (previousSmooth) gl->glEnable(kSimpleVectorsLineSmooth);
    ZRF_CHECK_OGL(oglContext);
}

void DrawableVectorsSimple::renderFixedFunctionPaths(OpenGLContext* oglContext, const MatrixState& matrixState, bool immediateMode)
{
    ZRF_ASSERT_RETURN(oglContext);
    if (!drawable()) return;
    ZRF_ASSERT_RETURN(m_vectorGlyph.notNull());
    ZRF_ASSERT_RETURN(m_vectorMatArray.notNull());
    ensureVectorMatrices();
    const size_t count = m_vertexArray->size();
    ZRF_ASSERT_RETURN(m_vectorMatArray->size() == 16 * count);
    const float* matrices = m_vectorMatArray->ptr();
    glyph_rendering::renderCopiesFixedFunction(
        oglContext, matrixState, m_vectorGlyph.p(), count,
        [matrices](size_t i, float* out) {
            for (int e = 0; e < 16; ++e) out[e] = matrices[16 * i + e];
        },
        m_colorArray.p(), m_singleColor, immediateMode);
    ZRF_CHECK_OGL(oglContext);
}

void DrawableVectorsSimple::renderFixedFunction(OpenGLContext* oglContext, const MatrixState& matrixState)
{
    renderFixedFunctionPaths(oglContext, matrixState, false);
}

void DrawableVectorsSimple::renderImmediateMode(OpenGLContext* oglContext, const MatrixState& matrixState)
{
    renderFixedFunctionPaths(oglContext, matrixState, true);
}

void DrawableVectorsSimple::createUploadBufferObjectsGPU(OpenGLContext* oglContext)
{
    if (!m_useBufferObjects || vectorCount() == 0 || m_vectorGlyph.isNull() || m_trianglePrimitiveSet.isNull() || m_linePrimitiveSet.isNull())
        return;
    glyph_rendering::uploadVec3Buffer(oglContext, m_vectorGlyph->vertexArray(), &m_vertexBuffer);
    glyph_rendering::uploadVec3Buffer(oglContext, m_vectorGlyph->normalArray(), &m_normalBuffer);
    if (m_indexBuffer.isNull() || !m_indexBuffer->isUploaded())
    {
        const Array<unsigned short>& triangles = *m_trianglePrimitiveSet->indices();
        const Array<unsigned short>& lines = *m_linePrimitiveSet->indices();
        m_combinedIndices = new Array<unsigned short>(triangles.size() + lines.size());
        m_combinedIndices->copyData(triangles, triangles.size(), 0, 0);
        m_combinedIndices->copyData(lines, lines.size(), triangles.size(), 0);
        m_indexBuffer = nullptr;
        uploadIndexBuffer(oglContext, m_combinedIndices.p(), &m_indexBuffer);
    }
}

void DrawableVectorsSimple::releaseBufferObjectsGPU()
{
    m_vertexBuffer = nullptr;
    m_normalBuffer = nullptr;
    m_indexBuffer = nullptr;
    m_combinedIndices = nullptr;
    if (m_vectorGlyph.notNull()) m_vectorGlyph->releaseBufferObjectsGPU();
}

uint64_t DrawableVectorsSimple::vertexCount() const
{
    return m_vectorGlyph.notNull() ? m_vectorGlyph->vertexCount() * vectorCount() : 0;
}

uint64_t DrawableVectorsSimple::triangleCount() const
{
    return m_vectorGlyph.notNull() ? m_vectorGlyph->triangleCount() * vectorCount() : 0;
}

uint64_t DrawableVectorsSimple::faceCount() const
{
    return m_vectorGlyph.notNull() ? m_vectorGlyph->faceCount() * vectorCount() : 0;
}

bool DrawableVectorsSimple::rayIntersectCreateDetail(const Ray& ray, Vector3<double>* intersectionPoint, ref<HitDetail>* hitDetail) const
{
    ZRF_ASSERT_RETURN_VALUE(intersectionPoint, false);
    if (!m_intersectable || vectorCount() == 0) return false;
    ZRF_ASSERT_RETURN_VALUE(m_vectorGlyph.notNull(), false);

    // The cache serves only while it matches the current displacement.
    float scale = 0.0f;
    const bool displaced = displacement(&scale);
    const bool cacheCurrent = m_vectorMatArray.notNull() && m_vectorMatArray->size() == 16 * vectorCount() && displaced == m_cachedDisplaced &&
                              (!displaced || scale == m_cachedDisplacement);
    const Array<Vector3<float>>& vectors = *m_vectorArray;
    size_t vectorHit = 0;
    const bool hit = glyph_rendering::pickNearestCopy(
        ray, *m_vectorGlyph, m_glyphBoundingBox, vectors.size(),
        [&](size_t i, Matrix4<double>* matrix) {
            if (vectors[i].isZero()) return false;
            Matrix4<float> m;
            if (cacheCurrent)
            {
                const float* cached = m_vectorMatArray->ptr() + 16 * i;
                for (int e = 0; e < 16; ++e) m.ptr()[e] = cached[e];
            }
            else
            {
                vectorMatrix(i, m.ptr());
            }
            *matrix = Matrix4<double>(m);
            return true;
        },
        intersectionPoint, &vectorHit);
    if (hit && hitDetail) *hitDetail = new HitDetailDrawableVectors(vectorHit);
    return hit;
}

} // namespace zrf
