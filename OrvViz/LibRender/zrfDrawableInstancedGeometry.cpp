/*
 * Draws and picks many placed copies of one small indexed mesh while storing its vertices and
 * indices once. The setters keep the glyph, the matrices and the colours, and refresh the box over
 * all copies; each draw then reads those shared arrays afresh. Uploading is a separate call that
 * skips an index buffer already uploaded, so a change of glyph has to release the buffers first.
 * Both picking entry points run through pickInstances and differ in whether the matrices are
 * rescaled for the camera. The loops over the copies live in glyph_rendering, which receives small
 * callbacks supplying the matrix of copy i.
 */
#include "LibRender/zrfDrawableInstancedGeometry.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfRay.h"
#include "LibCore/zrfVector4.h"
#include "LibRender/zrfBufferObjectManaged.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfGlyphRendering.h"
#include "LibRender/zrfHitDetailDrawableInstancedGeometry.h"
#include "LibRender/zrfMatrixState.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfPrimitiveSetIndexedUShort.h"
#include "LibRender/zrfShaderProgram.h"

namespace zrf {

DrawableInstancedGeometry::DrawableInstancedGeometry() : DrawableInstancedGeometry(PT_TRIANGLES, String(), String()) {}

DrawableInstancedGeometry::DrawableInstancedGeometry(PrimitiveType primitiveType, const String& matrixUniformName, const String& colorUniformName)
    : m_vectorMatrixUniformName(matrixUniformName),
      m_colorUniformName(colorUniformName),
      m_singleColor(1.0f, 1.0f, 1.0f),
      m_primitiveType(primitiveType)
{
}

DrawableInstancedGeometry::~DrawableInstancedGeometry()
{
    // The qualified name fixes the call to this class's version, since an override in a derived
    // class is already out of reach during destruction.
    DrawableInstancedGeometry::releaseBufferObjectsGPU();
}

void DrawableInstancedGeometry::setGlyph(Array<unsigned short>* indices, Array<Vector3<float>>* vertices)
{
    // Kept as a member besides being part of the glyph, because render needs its index array and
    // index range directly.
    m_glyphPrimitiveSet = new PrimitiveSetIndexedUShort(m_primitiveType);
    m_glyphPrimitiveSet->setIndices(indices);
    m_vectorGlyph = glyph_rendering::makeGlyph(vertices, {m_glyphPrimitiveSet.p()});
    // An index buffer left uploaded would be skipped by createUploadBufferObjectsGPU, and the new
    // vertices would be drawn with the old indices.
    releaseBufferObjectsGPU();
    updateBoundingBox();
}

// Draws read the shared matrices directly, but the box is computed only here and in setGlyph. A
// caller that edits matrices in place must call updateBoundingBox itself.
void DrawableInstancedGeometry::setInstanceTransformArray(Array<Matrix4<float>>* transformArr)
{
    ZRF_ASSERT_RETURN(transformArr);
    m_transformArray = transformArr;
    updateBoundingBox();
}

// The length is checked by the draw calls, not here, so colours and matrices can be replaced in
// either order as long as their sizes agree by the next draw.
void DrawableInstancedGeometry::setColors(Array<Color3f>* colors)
{
    m_colorArray = colors;
}

void DrawableInstancedGeometry::updateBoundingBox()
{
    // Until both parts are set the box keeps its value, so the setters can run in either order and
    // the second one computes it. An empty matrix array passes this test and leaves the box reset.
    if (m_transformArray.isNull() || m_vectorGlyph.isNull()) return;
    m_boundingBox.reset();
    const BoundingBox glyphBox = m_vectorGlyph->boundingBox();
    for (size_t i = 0; i < m_transformArray->size(); ++i) m_boundingBox.add(glyphBox.getTransformed(Matrix4<double>((*m_transformArray)[i])));
}

void DrawableInstancedGeometry::render(OpenGLContext* oglContext, ShaderProgram* shaderProgram, const MatrixState&)
{
    ZRF_ASSERT_RETURN(shaderProgram);
    ZRF_ASSERT_RETURN(shaderProgram->isProgramUsed(oglContext));
    ZRF_ASSERT_RETURN(m_vectorGlyph.notNull());
    ZRF_ASSERT_RETURN(m_vectorGlyph->primitiveSetCount() == 1);
    // Having no instances is a normal state and returns quietly, before the colour count is
    // compared; a missing glyph is reported as an error.
    if (m_transformArray.isNull() || m_transformArray->size() == 0) return;
    ZRF_ASSERT_RETURN(m_colorArray.isNull() || (m_colorArray->size() == m_transformArray->size()));

    OpenGLFunctions* gl = oglContext->functions();
    int matrixLocation = -1;
    int colorLocation = -1;
    const bool uniformsFound = glyph_rendering::bindGlyphForShader(oglContext, shaderProgram, *m_vectorGlyph, m_vertexBuffer.p(), m_normalBuffer.p(),
                                                                   m_vectorMatrixUniformName, m_colorUniformName, &matrixLocation, &colorLocation);
    const size_t indexCount = m_glyphPrimitiveSet->indexCount();
    // A failed uniform lookup skips only the draws. The attribute clean-up below still has to run,
    // because the glyph has already been bound.
    if (indexCount > 0 && uniformsFound)
    {
        const void* indexSource = bindIndexSource(oglContext, m_indexBuffer.p(), *m_glyphPrimitiveSet->indices(), 0);
        const unsigned int minIndex = m_glyphPrimitiveSet->minIndex();
        const unsigned int maxIndex = m_glyphPrimitiveSet->maxIndex();
        const Array<Matrix4<float>>& matrices = *m_transformArray;
        // The matrix callback returns a pointer straight into the shared array and leaves its
        // scratch argument unused. The index source and range fetched above serve all copies, so
        // the last callback only issues the draw.
        glyph_rendering::drawCopiesWithUniforms(
            oglContext, matrixLocation, colorLocation, matrices.size(), [&matrices](size_t i, float*) { return matrices[i].ptr(); }, m_colorArray.p(),
            m_singleColor, [&]() {
                if (m_primitiveType == PT_TRIANGLES || m_primitiveType == PT_LINES)
                    gl->glDrawRangeElements(m_glyphPrimitiveSet->primitiveTypeOpenGL(), minIndex, maxIndex, static_cast<int>(indexCount), 0x1403,
                                            indexSource);
                else
                    ZRF_FAIL_MSG("DrawableInstancedGeometry: Illegal primitive type.");
            });
    }

    glyph_rendering::finishGlyphAttributes(oglContext);
    ZRF_CHECK_OGL(oglContext);
}

void DrawableInstancedGeometry::renderFixedFunctionPaths(OpenGLContext* oglContext, const MatrixState& matrixState, bool immediateMode)
{
    ZRF_ASSERT_RETURN(oglContext);
    ZRF_ASSERT_RETURN(m_vectorGlyph.notNull());
    if (m_transformArray.isNull()) return;
    ZRF_ASSERT_RETURN(m_colorArray.isNull() || (m_colorArray->size() == m_transformArray->size()));
    const Array<Matrix4<float>>& matrices = *m_transformArray;
    // This callback copies the 16 floats into the buffer it is given, so whatever is done to them
    // there leaves the shared matrices unchanged.
    glyph_rendering::renderCopiesFixedFunction(
        oglContext, matrixState, m_vectorGlyph.p(), matrices.size(),
        [&matrices](size_t i, float* out) {
            const float* m = matrices[i].ptr();
            for (int e = 0; e < 16; ++e) out[e] = m[e];
        },
        m_colorArray.p(), m_singleColor, immediateMode);
    ZRF_CHECK_OGL(oglContext);
}

void DrawableInstancedGeometry::renderFixedFunction(OpenGLContext* oglContext, const MatrixState& matrixState)
{
    renderFixedFunctionPaths(oglContext, matrixState, false);
}

void DrawableInstancedGeometry::renderImmediateMode(OpenGLContext* oglContext, const MatrixState& matrixState)
{
    renderFixedFunctionPaths(oglContext, matrixState, true);
}

void DrawableInstancedGeometry::createUploadBufferObjectsGPU(OpenGLContext* oglContext)
{
    // Nothing is uploaded while there are no instances, so the call has to be repeated once some
    // have been set.
    if (instanceCount() == 0 || m_vectorGlyph.isNull() || m_glyphPrimitiveSet.isNull()) return;
    glyph_rendering::uploadGlyphBuffers(oglContext, *m_vectorGlyph, &m_vertexBuffer, &m_normalBuffer);
    if (m_indexBuffer.isNull() || !m_indexBuffer->isUploaded()) uploadIndexBuffer(oglContext, m_glyphPrimitiveSet->indices(), &m_indexBuffer);
}

void DrawableInstancedGeometry::releaseBufferObjectsGPU()
{
    glyph_rendering::releaseGlyphBuffers(m_vectorGlyph.p(), &m_vertexBuffer, &m_normalBuffer, &m_indexBuffer);
}

// Counts what is drawn, not what is stored: a glyph of 24 vertices with 500 instances gives 12000.
// The triangle and face counts work the same way.
uint64_t DrawableInstancedGeometry::vertexCount() const
{
    return m_vectorGlyph.notNull() ? m_vectorGlyph->vertexCount() * instanceCount() : 0;
}

uint64_t DrawableInstancedGeometry::triangleCount() const
{
    return m_vectorGlyph.notNull() ? m_vectorGlyph->triangleCount() * instanceCount() : 0;
}

uint64_t DrawableInstancedGeometry::faceCount() const
{
    return m_vectorGlyph.notNull() ? m_vectorGlyph->faceCount() * instanceCount() : 0;
}

// Tests the ray against the glyph under each instance's matrix and keeps the nearest hit. A null
// scaleCamera uses the matrices as they are; otherwise each is first scaled for its distance from
// the camera.
bool DrawableInstancedGeometry::pickInstances(const Ray& ray, const Matrix4<float>* scaleCamera, float pixelHeightAtUnitDistance,
                                              Vector3<double>* intersectionPoint, ref<HitDetail>* hitDetail) const
{
    if (m_transformArray.isNull() || m_vectorGlyph.isNull()) return false;
    const Array<Matrix4<float>>& matrices = *m_transformArray;
    size_t instanceHit = 0;
    const bool hit = glyph_rendering::pickNearestCopy(
        ray, *m_vectorGlyph, m_vectorGlyph->boundingBox(), matrices.size(),
        [&](size_t i, Matrix4<double>* matrix) {
            // A working copy, so the scaling never reaches the shared array.
            Matrix4<float> m = matrices[i];
            if (scaleCamera)
            {
                // One glyph unit spans one pixel at the depth of the instance's origin.
                const float w = ((*scaleCamera) * m * Vector4<float>(0.0f, 0.0f, 0.0f, 1.0f)).w();
                // With a pixel height of 0.001 at unit distance and w = 50, s is 0.05: a glyph 20
                // units long then spans 1 scene unit, which is 20 pixels at that depth if the
                // instance matrix itself does not scale.
                const float s = pixelHeightAtUnitDistance * w;
                for (int row = 0; row < 4; ++row)
                {
                    // The fourth column holds the translation and is left out, so the instance
                    // grows or shrinks about its own origin and stays in place.
                    for (int col = 0; col < 3; ++col) m(row, col) *= s;
                }
            }
            *matrix = Matrix4<double>(m);
            return true;
        },
        intersectionPoint, &instanceHit);
    // The detail is created only on a hit; after a miss the caller's reference is unchanged.
    if (hit && hitDetail) *hitDetail = new HitDetailDrawableInstancedGeometry(static_cast<unsigned int>(instanceHit));
    return hit;
}

bool DrawableInstancedGeometry::rayIntersectCreateDetail(const Ray& ray, Vector3<double>* intersectionPoint, ref<HitDetail>* hitDetail) const
{
    // The null matrix switches the scaling off, so the pixel height of 0 is not used.
    return pickInstances(ray, nullptr, 0.0f, intersectionPoint, hitDetail);
}

bool DrawableInstancedGeometry::rayIntersectFixedPixelSize(const Ray& ray, const Camera& camera, Vector3<double>* intersectionPoint,
                                                           ref<HitDetail>* hitDetail) const
{
    const MatrixState matrixState(camera);
    const Matrix4<float> modelViewProjection = matrixState.modelViewProjectionMatrix();
    return pickInstances(ray, &modelViewProjection, matrixState.pixelHeightAtUnitDistance(), intersectionPoint, hitDetail);
}

} // namespace zrf
