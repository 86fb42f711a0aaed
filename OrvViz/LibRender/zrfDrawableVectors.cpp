/*
 * Draws one copy of a shared glyph mesh per vector, each placed by its own 4 x 4 matrix. The
 * setters only store the arrays, and drawing, counting and picking read them back through the view
 * made by vectorArrays(). Matrices are computed when needed and not kept, so a new displacement
 * scale takes effect at the next draw or pick without any refresh. A glyph and vectors have to be
 * set before anything is drawn, and uploading the glyph's buffers is a step separate from
 * rendering.
 */
#include "LibRender/zrfDrawableVectors.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfRay.h"
#include "LibRender/zrfBufferObjectManaged.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfGlyphRendering.h"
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
    // Named with its class because a destructor does not dispatch to a subclass override; a
    // subclass with buffers of its own must release them in its own destructor.
    DrawableVectors::releaseBufferObjectsGPU();
}

void DrawableVectors::setGlyph(Array<unsigned short>* triangleIndices, Array<Vector3<float>>* vertices)
{
    // Kept as a member besides being part of the glyph, since render() and the upload need the raw
    // indices.
    m_glyphPrimitiveSet = new PrimitiveSetIndexedUShort(PT_TRIANGLES);
    m_glyphPrimitiveSet->setIndices(triangleIndices);
    m_vectorGlyph = glyph_rendering::makeGlyph(vertices, {m_glyphPrimitiveSet.p()});
    // Reset first so that the extent of a former glyph does not linger in the box used for
    // picking. Null or empty vertices leave it empty.
    m_glyphBoundingBox.reset();
    if (vertices && vertices->size() > 0) m_glyphBoundingBox.add(*vertices);
    // The old buffers hold the former mesh and would no longer fit the new indices; the next
    // upload creates fresh ones.
    releaseBufferObjectsGPU();
}

void DrawableVectors::setVectors(Array<Vector3<float>>* vertices, Array<Vector3<float>>* vectors)
{
    // The result can be ignored because there is no matrix cache to invalidate.
    glyph_rendering::assignVectors(vertices, vectors, &m_vertexArray, &m_vectorArray, &m_boundingBox);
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

glyph_rendering::VectorArrays DrawableVectors::vectorArrays() const
{
    // The view holds raw pointers into the members, so use it at once and do not keep it across a
    // setter call.
    return {m_vertexArray.p(), m_vectorArray.p(), m_colorArray.p(), m_undisplacedVertexArray.p(), m_displacementScale.p()};
}

size_t DrawableVectors::vectorCount() const
{
    return vectorArrays().count();
}

void DrawableVectors::vectorMatrix(size_t index, float* matrix) const
{
    vectorArrays().matrix(index, matrix);
}

void DrawableVectors::render(OpenGLContext* oglContext, ShaderProgram* shaderProgram, const MatrixState&)
{
    ZRF_ASSERT_RETURN(shaderProgram);
    // Uniform values go to the program currently in use, so the given one must already be active.
    ZRF_ASSERT_RETURN(shaderProgram->isProgramUsed(oglContext));
    // Leaves before the glyph is checked, so a drawable without vectors needs no glyph.
    if (!vectorArrays().drawable()) return;
    ZRF_ASSERT_RETURN(m_vectorGlyph.notNull());
    // The draw call below covers the indices of a single set; further sets would be left out.
    ZRF_ASSERT_RETURN(m_vectorGlyph->primitiveSetCount() == 1);

    OpenGLFunctions* gl = oglContext->functions();
    int matrixLocation = -1;
    int colorLocation = -1;
    const bool uniformsFound =
        glyph_rendering::bindGlyphForShader(oglContext, shaderProgram, *m_vectorGlyph, m_useBufferObjects ? m_vertexBuffer.p() : nullptr,
                                            m_useBufferObjects ? m_normalBuffer.p() : nullptr, m_vectorMatrixUniformName, m_colorUniformName,
                                            &matrixLocation, &colorLocation);
    const size_t indexCount = m_glyphPrimitiveSet->indexCount();
    // If the uniforms are missing only the drawing is skipped; the attributes bound above are
    // still cleaned up below.
    if (indexCount > 0 && uniformsFound)
    {
        const void* indexSource = bindIndexSource(oglContext, m_indexBuffer.p(), *m_glyphPrimitiveSet->indices(), 0);
        // The index range tells the driver which part of the vertex arrays the draw call can
        // touch.
        const unsigned int minIndex = m_glyphPrimitiveSet->minIndex();
        const unsigned int maxIndex = m_glyphPrimitiveSet->maxIndex();
        // The matrix callback writes into the scratch space it is given and returns that same
        // pointer, so no storage per vector is needed.
        glyph_rendering::drawCopiesWithUniforms(
            oglContext, matrixLocation, colorLocation, m_vertexArray->size(),
            [this](size_t i, float* scratch) {
                vectorMatrix(i, scratch);
                return static_cast<const float*>(scratch);
            },
            m_colorArray.p(), m_singleColor,
            [&]() { gl->glDrawRangeElements(0x0004, minIndex, maxIndex, static_cast<int>(indexCount), 0x1403, indexSource); }); // GL_TRIANGLES, GL_UNSIGNED_SHORT
    }

    glyph_rendering::finishGlyphAttributes(oglContext);
    ZRF_CHECK_OGL(oglContext);
}

void DrawableVectors::renderFixedFunctionPaths(OpenGLContext* oglContext, const MatrixState& matrixState, bool immediateMode)
{
    ZRF_ASSERT_RETURN(oglContext);
    if (!vectorArrays().drawable()) return;
    ZRF_ASSERT_RETURN(m_vectorGlyph.notNull());
    // The matrices come from the same vectorMatrix() as in the shader path, so both place the
    // glyphs alike.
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
    // Only the glyph is uploaded, not the vectors, so the buffers stay valid when setVectors()
    // changes their number.
    if (!m_useBufferObjects || vectorCount() == 0 || m_vectorGlyph.isNull() || m_glyphPrimitiveSet.isNull()) return;
    glyph_rendering::uploadGlyphBuffers(oglContext, *m_vectorGlyph, &m_vertexBuffer, &m_normalBuffer);
    uploadIndexBuffer(oglContext, m_glyphPrimitiveSet->indices(), &m_indexBuffer);
}

void DrawableVectors::releaseBufferObjectsGPU()
{
    // The glyph may still be null here, as when a drawable is destroyed before setGlyph() was
    // called.
    glyph_rendering::releaseGlyphBuffers(m_vectorGlyph.p(), &m_vertexBuffer, &m_normalBuffer, &m_indexBuffer);
}

uint64_t DrawableVectors::vertexCount() const
{
    return m_vectorGlyph.notNull() ? m_vectorGlyph->vertexCount() * vectorCount() : 0;
}

uint64_t DrawableVectors::triangleCount() const
{
    // Totals as drawn: a glyph of 10 triangles and 500 vectors count as 5000.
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

    // Uses the matrices the drawing uses, including the current displacement, so hits agree with
    // what is on screen.
    return glyph_rendering::pickNearestVector(
        ray, *m_vectorGlyph, m_glyphBoundingBox, *m_vectorArray, [this](size_t i, float* matrix) { vectorMatrix(i, matrix); }, intersectionPoint,
        hitDetail);
}

} // namespace zrf
