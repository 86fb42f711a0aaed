/*
 * Draws each vector as a light arrow, a line for the shaft and two crossed triangles for the head,
 * and caches the matrices that place the copies. generate() builds the arrow and has to run before
 * drawing, as the constructor does not call it. Setting vectors or undisplaced points empties the
 * cache, and both drawing paths refill it through ensureVectorMatrices() when it is empty or the
 * displacement has changed. Picking is const, so it reads the cache only while that is current and
 * otherwise computes the matrices itself.
 */
#include "LibRender/zrfDrawableVectorsSimple.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfRay.h"
#include "LibRender/zrfBufferObjectManaged.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfGlyphRendering.h"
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

// The matrix array starts out empty, which marks the cache as not yet computed. The head
// proportions are fractions of the vector's length and take effect only when generate() runs.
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
    // Size 0 is the sign for a stale cache that ensureVectorMatrices() looks for; the array object
    // itself is kept for the next fill.
    if (m_vectorMatArray.notNull()) m_vectorMatArray->clear();
}

void DrawableVectorsSimple::setVectors(Array<Vector3<float>>* vertices, Array<Vector3<float>>* vectors)
{
    // The cached matrices are dropped only if the new arrays were accepted. Values edited directly
    // in arrays already set are not noticed by the cache.
    if (glyph_rendering::assignVectors(vertices, vectors, &m_vertexArray, &m_vectorArray, &m_boundingBox)) emptyMatrixCache();
}

void DrawableVectorsSimple::setColors(Array<Color3f>* colors)
{
    // Colours are not part of the matrices, so the cache stays valid.
    m_colorArray = colors;
}

void DrawableVectorsSimple::setUndisplacedVertices(Array<Vector3<float>>* undisplacedVertices, UniformFloat* displacementScale)
{
    m_undisplacedVertexArray = undisplacedVertices;
    m_displacementScale = displacementScale;
    // Needed even though the scale is compared before each draw: swapping in other points under
    // the same scale would go unnoticed there.
    emptyMatrixCache();
}

glyph_rendering::VectorArrays DrawableVectorsSimple::vectorArrays() const
{
    return {m_vertexArray.p(), m_vectorArray.p(), m_colorArray.p(), m_undisplacedVertexArray.p(), m_displacementScale.p()};
}

size_t DrawableVectorsSimple::vectorCount() const
{
    return vectorArrays().count();
}

void DrawableVectorsSimple::generate()
{
    const float l = m_headRelativeLength;
    const float r = m_headRelativeRadius;
    // Vertex 0 is the tail, 1 the tip, 2 to 5 the corners of the head's base and 6 the end of the
    // shaft. With the default proportions the base lies at z = 0.8 with corners 0.07 from the
    // axis, and the shaft ends at 1 - 0.8 * 0.2 = 0.84. It thus reaches a little into the head,
    // leaving no gap, but stops short of the tip, where a wide line would stick out.
    ref<Array<Vector3<float>>> vertices = new Array<Vector3<float>>(7);
    (*vertices)[0] = Vector3<float>(0.0f, 0.0f, 0.0f);
    (*vertices)[1] = Vector3<float>(0.0f, 0.0f, 1.0f);
    (*vertices)[2] = Vector3<float>(r, 0.0f, 1.0f - l);
    (*vertices)[3] = Vector3<float>(-r, 0.0f, 1.0f - l);
    (*vertices)[4] = Vector3<float>(0.0f, r, 1.0f - l);
    (*vertices)[5] = Vector3<float>(0.0f, -r, 1.0f - l);
    (*vertices)[6] = Vector3<float>(0.0f, 0.0f, 1.0f - 0.8f * l);

    // One triangle lies in the XZ plane and one in the YZ plane, so when one is seen edge-on from
    // the side the other shows its face.
    const unsigned short triangleIndices[] = {2, 3, 1, 4, 5, 1};
    const unsigned short lineIndices[] = {0, 6};
    m_trianglePrimitiveSet = new PrimitiveSetIndexedUShort(PT_TRIANGLES, new Array<unsigned short>(triangleIndices, 6));
    m_linePrimitiveSet = new PrimitiveSetIndexedUShort(PT_LINES, new Array<unsigned short>(lineIndices, 2));

    // render() asserts that the glyph has exactly two primitive sets and draws these two members
    // directly, so a further set needs changes there too.
    m_vectorGlyph = glyph_rendering::makeGlyph(vertices.p(), {m_trianglePrimitiveSet.p(), m_linePrimitiveSet.p()});

    m_glyphBoundingBox.reset();
    // With the default proportions this box runs from -0.07 to 0.07 in x and y and from 0 to 1 in
    // z, in glyph coordinates.
    m_glyphBoundingBox.add(*vertices);
    // Required because the upload leaves an existing index buffer alone, so old indices would
    // otherwise survive a new glyph.
    releaseBufferObjectsGPU();
}

bool DrawableVectorsSimple::displacement(float* scale) const
{
    // Tells whether displacement applies at present and passes out its scale; the two together
    // identify the state the cache was built for.
    return vectorArrays().displacement(scale);
}

void DrawableVectorsSimple::vectorMatrix(size_t index, float* matrix) const
{
    vectorArrays().matrix(index, matrix);
}

void DrawableVectorsSimple::updateVectorMatrices()
{
    ZRF_ASSERT_RETURN(m_vectorArray.notNull());
    ZRF_ASSERT_RETURN(m_vectorMatArray.notNull());
    // The array is resized and overwritten in place, which would change the data under any other
    // holder.
    ZRF_ASSERT_RETURN(!m_vectorMatArray->isShared());
    const size_t count = vectorCount();
    m_vectorMatArray->resize(16 * count);
    // The matrices lie back to back, 16 floats each, so the one of vector 3 starts at float 48.
    for (size_t i = 0; i < count; ++i) vectorMatrix(i, m_vectorMatArray->ptr() + 16 * i);
    // Stored together with the matrices, since the later checks for a current cache compare
    // against exactly this pair.
    m_cachedDisplaced = displacement(&m_cachedDisplacement);
}

void DrawableVectorsSimple::ensureVectorMatrices()
{
    float scale = 0.0f;
    const bool displaced = displacement(&scale);
    // The scale counts only while displacement applies. If the cache was built for 0.5 and the
    // uniform now holds 0.6, all matrices are rebuilt, so an animation does this for each new
    // scale; a still image reuses them.
    if (m_vectorMatArray->size() == 0 || displaced != m_cachedDisplaced || (displaced && scale != m_cachedDisplacement))
        updateVectorMatrices();
}

void DrawableVectorsSimple::render(OpenGLContext* oglContext, ShaderProgram* shaderProgram, const MatrixState&)
{
    ZRF_ASSERT_RETURN(shaderProgram);
    ZRF_ASSERT_RETURN(shaderProgram->isProgramUsed(oglContext));
    if (!vectorArrays().drawable()) return;
    ZRF_ASSERT_RETURN(m_vectorGlyph.notNull());
    ZRF_ASSERT_RETURN(m_vectorGlyph->primitiveSetCount() == 2);
    ZRF_ASSERT_RETURN(m_vectorMatArray.notNull());

    OpenGLFunctions* gl = oglContext->functions();
    int matrixLocation = -1;
    int colorLocation = -1;
    const bool uniformsFound =
        glyph_rendering::bindGlyphForShader(oglContext, shaderProgram, *m_vectorGlyph, m_useBufferObjects ? m_vertexBuffer.p() : nullptr,
                                            m_useBufferObjects ? m_normalBuffer.p() : nullptr, m_vectorMatrixUniformName, m_colorUniformName,
                                            &matrixLocation, &colorLocation);

    const unsigned int triangleMin = m_trianglePrimitiveSet->minIndex();
    const unsigned int triangleMax = m_trianglePrimitiveSet->maxIndex();
    const int triangleCount = static_cast<int>(m_trianglePrimitiveSet->indexCount());
    const unsigned int lineMin = m_linePrimitiveSet->minIndex();
    const unsigned int lineMax = m_linePrimitiveSet->maxIndex();
    const int lineCount = static_cast<int>(m_linePrimitiveSet->indexCount());

    // Has to come before the data pointer is taken below, because a refill may move the array's
    // storage.
    ensureVectorMatrices();
    const size_t count = m_vertexArray->size();
    ZRF_ASSERT(m_vectorMatArray->size() == 16 * count);

    // The shafts take this drawable's width; the width in force before is put back afterwards.
    double previousLineWidth = 1.0;
    // Where the query is not available, the OpenGL default width of 1 is what gets restored.
    if (gl->auxFunctions()) gl->auxFunctions()->glGetDoublev(kSimpleVectorsLineWidth, &previousLineWidth);
    const bool desktop = oglContext->capabilities()->isDesktopOpenGL();
    // OpenGL ES has no line smoothing state in its shader-based versions, so asking for it there
    // would raise an error.
    const bool previousSmooth = desktop && gl->glIsEnabled(kSimpleVectorsLineSmooth) != 0;
    RenderStateLine(m_lineWidth).applyOpenGL(oglContext);

    const void* triangleSource = nullptr;
    const void* lineSource = nullptr;
    if (m_indexBuffer.notNull() && m_indexBuffer->isUploaded())
    {
        m_indexBuffer->bindBuffer(oglContext);
        triangleSource = nullptr;
        // With an element buffer bound, the last argument of the draw call is a byte offset. The
        // lines follow the 6 triangle indices of 2 bytes each, so they start at byte 12.
        lineSource = reinterpret_cast<const void*>(static_cast<uintptr_t>(triangleCount * sizeof(unsigned short)));
    }
    else
    {
        // Unbinding makes the pointers below count as client memory; a buffer left bound by other
        // code would turn them into offsets.
        gl->glBindBuffer(0x8893, 0); // GL_ELEMENT_ARRAY_BUFFER
        triangleSource = m_trianglePrimitiveSet->indices()->ptr();
        lineSource = m_linePrimitiveSet->indices()->ptr();
    }

    // The size test keeps every matrix pointer inside the array. If it fails only the drawing is
    // skipped, and the line state is still restored.
    if (uniformsFound && m_vectorMatArray->size() == 16 * count)
    {
        const float* matrices = m_vectorMatArray->ptr();
        // The callback returns a pointer straight into the cache and ignores the scratch space, so
        // nothing is copied per vector.
        glyph_rendering::drawCopiesWithUniforms(
            oglContext, matrixLocation, colorLocation, count, [matrices](size_t i, float*) { return matrices + 16 * i; }, m_colorArray.p(),
            m_singleColor, [&]() {
                gl->glDrawRangeElements(0x0004, triangleMin, triangleMax, triangleCount, 0x1403, triangleSource); // GL_TRIANGLES
                gl->glDrawRangeElements(0x0001, lineMin, lineMax, lineCount, 0x1403, lineSource);                 // GL_LINES
            });
    }

    glyph_rendering::finishGlyphAttributes(oglContext);
    // Line width is global OpenGL state and would otherwise carry over to whatever is drawn next.
    gl->glLineWidth(static_cast<float>(previousLineWidth));
    if (previousSmooth) gl->glEnable(kSimpleVectorsLineSmooth);
    ZRF_CHECK_OGL(oglContext);
}

void DrawableVectorsSimple::renderFixedFunctionPaths(OpenGLContext* oglContext, const MatrixState& matrixState, bool immediateMode)
{
    ZRF_ASSERT_RETURN(oglContext);
    if (!vectorArrays().drawable()) return;
    ZRF_ASSERT_RETURN(m_vectorGlyph.notNull());
    ZRF_ASSERT_RETURN(m_vectorMatArray.notNull());
    ensureVectorMatrices();
    const size_t count = m_vertexArray->size();
    // Leaving early is fine here, since this method has changed no OpenGL state yet.
    ZRF_ASSERT_RETURN(m_vectorMatArray->size() == 16 * count);
    const float* matrices = m_vectorMatArray->ptr();
    glyph_rendering::renderCopiesFixedFunction(
        oglContext, matrixState, m_vectorGlyph.p(), count,
        [matrices](size_t i, float* out) {
            // The helper expects the matrix in its own storage, so the cached one is copied out
            // instead of handed over by pointer.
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
    glyph_rendering::uploadGlyphBuffers(oglContext, *m_vectorGlyph, &m_vertexBuffer, &m_normalBuffer);
    // An uploaded index buffer is kept as it is; generate() releases it when the glyph changes.
    if (m_indexBuffer.isNull() || !m_indexBuffer->isUploaded())
    {
        const Array<unsigned short>& triangles = *m_trianglePrimitiveSet->indices();
        const Array<unsigned short>& lines = *m_linePrimitiveSet->indices();
        // Both index lists share one buffer, triangles first and lines directly behind. render()
        // derives its byte offset for the lines from this order, so the two must change together.
        m_combinedIndices = new Array<unsigned short>(triangles.size() + lines.size());
        m_combinedIndices->copyData(triangles, triangles.size(), 0, 0);
        m_combinedIndices->copyData(lines, lines.size(), triangles.size(), 0);
        // A buffer that exists but was not uploaded is dropped, so the upload starts from none.
        m_indexBuffer = nullptr;
        uploadIndexBuffer(oglContext, m_combinedIndices.p(), &m_indexBuffer);
    }
}

void DrawableVectorsSimple::releaseBufferObjectsGPU()
{
    glyph_rendering::releaseGlyphBuffers(m_vectorGlyph.p(), &m_vertexBuffer, &m_normalBuffer, &m_indexBuffer);
    // The joined copy belongs to the index buffer just released and is rebuilt at the next upload.
    m_combinedIndices = nullptr;
}

uint64_t DrawableVectorsSimple::vertexCount() const
{
    // The glyph's own count times the number of vectors, and 0 until generate() has built a glyph.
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
    // A const method may not refill the cache, so this tests the same conditions as
    // ensureVectorMatrices(), plus the exact size because the lambda below indexes into the array.
    const bool cacheCurrent = m_vectorMatArray.notNull() && m_vectorMatArray->size() == 16 * vectorCount() && displaced == m_cachedDisplaced &&
                              (!displaced || scale == m_cachedDisplacement);
    return glyph_rendering::pickNearestVector(
        ray, *m_vectorGlyph, m_glyphBoundingBox, *m_vectorArray,
        [&](size_t i, float* matrix) {
            // Falls back to computing each matrix, which gives the same placement at a higher
            // cost, for example when picking happens after a scale change but before the next
            // draw.
            if (!cacheCurrent) return vectorMatrix(i, matrix);
            const float* cached = m_vectorMatArray->ptr() + 16 * i;
            for (int e = 0; e < 16; ++e) matrix[e] = cached[e];
        },
        intersectionPoint, hitDetail);
}

} // namespace zrf
