/*
 * Finds out which label anchors are unobstructed by drawing test points against the depth already
 * in the frame buffer. All three render entry points lead to findVisiblePositions, which sets the
 * probe state, works out a distance limit and passes each anchor through the clip planes, that
 * limit, the projection and finally the pixel probe. The outcome is one flag per anchor, which
 * isLabelVisible reads afterwards. The occluding scene has to be drawn before this runs, because
 * the answer depends on the depth and colour present at that moment.
 */
#include "LibRender/zrfDrawableTextDetectVisible.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfFrustum.h"
#include "LibGeometry/zrfGeometryUtils.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfMatrixState.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLFixedFunctions.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfRenderStateBlending.h"
#include "LibRender/zrfRenderStateDepth.h"
#include "LibRender/zrfRenderStatePoint.h"
#include "LibRender/zrfRenderStatePolygonOffset.h"
#include "LibRender/zrfRenderState_FF.h"
#include "LibRender/zrfShaderProgram.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace zrf {

namespace {

const unsigned int kLabelProbeGlRgba = 0x1908;          // GL_RGBA
const unsigned int kLabelProbeGlUnsignedByte = 0x1401;  // GL_UNSIGNED_BYTE
const unsigned int kLabelProbeGlFloat = 0x1406;         // GL_FLOAT
const unsigned int kLabelProbeGlPoints = 0x0000;        // GL_POINTS
const unsigned int kLabelProbeGlArrayBuffer = 0x8892;   // GL_ARRAY_BUFFER
const unsigned int kLabelProbeGlPackAlignment = 0x0D05; // GL_PACK_ALIGNMENT
// Thresholds at or above this mean "no limit".
const float kLabelNoThresholdLimit = 2.99e38f;

} // namespace

DrawableTextDetectVisible::DrawableTextDetectVisible(const std::vector<Vector3<float>>& positions, size_t maxNumLabelsToDraw)
    : m_positionArr(positions), m_maxNumLabelsToDraw(maxNumLabelsToDraw)
{
    // The anchors are copied and the box is built once; no method here changes either of them
    // later.
    for (const Vector3<float>& p : m_positionArr) m_boundingBox.add(p);
}

DrawableTextDetectVisible::~DrawableTextDetectVisible() = default;

void DrawableTextDetectVisible::setClipPlaneSet(const ClipPlaneSet* clipPlaneSet)
{
    // Null is accepted and means that no anchor is clipped.
    m_clipPlaneSet = clipPlaneSet;
}

void DrawableTextDetectVisible::render(OpenGLContext* oglContext, ShaderProgram* shaderProgram, const MatrixState& matrixState)
{
    findVisiblePositions(oglContext, shaderProgram, matrixState);
}

void DrawableTextDetectVisible::renderFixedFunction(OpenGLContext* oglContext, const MatrixState& matrixState)
{
    // The null program selects the software path, which draws its points with glBegin and glEnd;
    // immediate mode therefore shares it unchanged.
    findVisiblePositions(oglContext, nullptr, matrixState);
}

void DrawableTextDetectVisible::renderImmediateMode(OpenGLContext* oglContext, const MatrixState& matrixState)
{
    findVisiblePositions(oglContext, nullptr, matrixState);
}

bool DrawableTextDetectVisible::isLabelVisible(size_t index) const
{
    // Before the first probe (or for an anchor that does not exist) nothing counts as visible.
    if (m_positionArr.size() != m_positionVisibleArr.size() || index >= m_positionVisibleArr.size()) return false;
    return m_positionVisibleArr[index];
}

bool DrawableTextDetectVisible::isPointClipped(const Vector3<float>& point, const MatrixState& matrixState) const
{
    return isLabelPointClipped(m_clipPlaneSet.p(), point, matrixState);
}

bool DrawableTextDetectVisible::isLabelPointClipped(const ClipPlaneSet* clipPlaneSet, const Vector3<float>& point, const MatrixState& matrixState)
{
    // Without planes the answer is known, so the matrix multiplication is skipped.
    if (!clipPlaneSet || clipPlaneSet->planeCount() == 0) return false;
    // The planes are tested in world coordinates, so the anchor has to go through the model matrix
    // first.
    const Vector3<float> world = point.getTransformedPoint(matrixState.modelMatrix());
    return clipPlaneSet->isPointClipped(Vector3<double>(world));
}

bool DrawableTextDetectVisible::labelAnchorVisible(OpenGLContext* oglContext, Vector3<double> windowCoord, const Vector3<float>& position, bool software) const
{
    return probeLabelAnchor(oglContext, windowCoord, position, software);
}

bool DrawableTextDetectVisible::probeLabelAnchor(OpenGLContext* oglContext, const Vector3<double>& windowCoord, const Vector3<float>& position, bool software)
{
    ZRF_ASSERT_RETURN_VALUE(oglContext, false);
    OpenGLFunctions* glf = oglContext->functions();
    // Lower-left corner of a 3 x 3 block centred on the anchor's pixel. For a window x of 120.7
    // the cast gives 120 and px is 119, so columns 119 to 121 are read.
    const int px = static_cast<int>(windowCoord.x()) - 1;
    const int py = static_cast<int>(windowCoord.y()) - 1;

    // 3 x 3 pixels of 4 bytes each make 36 bytes.
    unsigned char before[36];
    unsigned char after[36];
    // Both buffers start out equal, so if neither read delivers anything the comparison reports
    // the anchor as not visible.
    std::memset(before, 0, sizeof(before));
    std::memset(after, 0, sizeof(after));
    // A row takes 12 bytes, a multiple of 4, so no padding is added. An alignment of 8 would pad
    // rows to 16 bytes and write past the 36-byte buffers.
    glf->glPixelStorei(kLabelProbeGlPackAlignment, 4);
    glf->glReadPixels(px, py, 3, 3, kLabelProbeGlRgba, kLabelProbeGlUnsignedByte, before);

    if (software)
    {
        OpenGLFixedFunctions* glff = glf->fixedFunctions();
        ZRF_ASSERT_RETURN_VALUE(glff, false);
        glf->glPointSize(3.0f);
        // With additive blending 0.02 adds about 5 of 255 steps to an 8-bit channel, enough for
        // the byte comparison but hardly noticeable in the image.
        glff->glColor3f(0.02f, 0.02f, 0.02f);
        glff->glBegin(kLabelProbeGlPoints);
        glff->glVertex3fv(position.ptr());
        glff->glEnd();
    }
    else
    {
        // With no array buffer bound, the pointer given below is read as a client memory address;
        // with one bound it would be taken as an offset into that buffer.
        glf->glBindBuffer(kLabelProbeGlArrayBuffer, 0);
        glf->glEnableVertexAttribArray(0);
        glf->glVertexAttribPointer(0, 3, kLabelProbeGlFloat, false, 0, position.ptr());
        glf->glDrawArrays(kLabelProbeGlPoints, 0, 1);
    }

    glf->glReadPixels(px, py, 3, 3, kLabelProbeGlRgba, kLabelProbeGlUnsignedByte, after);
    // The depth test decides whether the point leaves any fragments, so one changed byte is enough
    // to call the anchor visible.
    return std::memcmp(before, after, sizeof(before)) != 0;
}

void DrawableTextDetectVisible::applyLabelProbeStates(OpenGLContext* oglContext)
{
    // LEQUAL lets a point at exactly the stored depth pass. Depth writes are off so that a probe
    // cannot hide later probes or the labels themselves.
    RenderStateDepth(true, RenderStateDepth::LEQUAL, false).applyOpenGL(oglContext);
    RenderStatePolygonOffset offset;
    offset.enablePointMode(true);
    offset.setFactor(-3.0f);
    offset.setUnits(-3.0f);
    offset.applyOpenGL(oglContext);
    RenderStateBlending blending;
    blending.enableBlending(true);
    // ONE and ONE add the point's colour to what is there, so the picture is kept instead of being
    // overwritten.
    blending.setFunction(RenderStateBlending::ONE, RenderStateBlending::ONE);
    blending.setEquation(RenderStateBlending::FUNC_ADD);
    blending.applyOpenGL(oglContext);
}

void DrawableTextDetectVisible::restoreLabelProbeStates(OpenGLContext* oglContext, bool software)
{
    // These are default-constructed states, not the values in force before the probe; a caller
    // with settings of its own has to apply them again.
    RenderStatePolygonOffset().applyOpenGL(oglContext);
    RenderStateBlending().applyOpenGL(oglContext);
    if (software)
    {
        ZRF_ASSERT_RETURN(oglContext->functions()->fixedFunctions());
        // The software path switched lighting off and set a current colour, so material and
        // lighting are put back as well.
        RenderStateMaterial_FF().applyOpenGL(oglContext);
        RenderStateLighting_FF(true).applyOpenGL(oglContext);
    }
}

float DrawableTextDetectVisible::labelDistanceThreshold(const std::vector<Vector3<float>>& positions, size_t maxNumLabels, const MatrixState& matrixState,
                                                        Vector3<float>* eye, Frustum* frustum)
{
    *eye = Vector3<float>(0.0f, 0.0f, 0.0f).getTransformedPoint(matrixState.viewMatrixInverse());
    *frustum = Camera::computeViewFrustum(Mat4d(matrixState.projectionMatrix() * matrixState.viewMatrix()));
    // Eye and frustum are already filled in here, so the caller gets them even without a limit.
    if (maxNumLabels == 0) return std::numeric_limits<float>::max();

    std::vector<float> distances;
    distances.reserve(positions.size());
    for (const Vector3<float>& p : positions)
    {
        if (!frustum->isOutside(Vector3<double>(p))) distances.push_back(eye->distanceSquared(p));
    }
    // This also guards the selection below, which needs an element at index maxNumLabels.
    if (distances.size() <= maxNumLabels) return std::numeric_limits<float>::max();
    // A partial sort is enough to place the (max+1)-th smallest value. For squared distances 9, 1,
    // 16, 4 and a limit of 2 the threshold is 9: the anchors at 1, 4 and 9 stay candidates and 16
    // is dropped.
    std::nth_element(distances.begin(), distances.begin() + static_cast<std::ptrdiff_t>(maxNumLabels), distances.end());
    return distances[maxNumLabels];
}

bool DrawableTextDetectVisible::isBeyondLabelLimit(const Vector3<float>& anchor, size_t maxNumLabels, const Vector3<float>& eye, const Frustum& frustum,
                                                   float threshold)
{
    if (maxNumLabels == 0) return false;
    if (frustum.isOutside(Vector3<double>(anchor))) return true;
    // The "no limit" result is the largest float, above the constant, so the distance is not even
    // computed then. Both sides are squared distances, and ties with the threshold are kept.
    return threshold < kLabelNoThresholdLimit && eye.distanceSquared(anchor) > threshold;
}

void DrawableTextDetectVisible::findVisiblePositions(OpenGLContext* oglContext, ShaderProgram* shaderProgram, const MatrixState& matrixState)
{
    ZRF_ASSERT_RETURN(oglContext);
    const bool software = shaderProgram == nullptr;
    if (software)
    {
        if (m_positionArr.empty()) return;
        ZRF_ASSERT_RETURN(oglContext->functions()->fixedFunctions());
        // A program still in use would take the place of the fixed-function pipeline.
        if (ShaderProgram::supportedOpenGL(oglContext)) ShaderProgram::useNoProgram(oglContext);
        // With lighting on, the colour set by glColor3f would not reach the pixels directly.
        RenderStateLighting_FF(false).applyOpenGL(oglContext);
    }
    else
    {
        ZRF_ASSERT_RETURN(!shaderProgram || ShaderProgram::supportedOpenGL(oglContext));
        if (m_positionArr.empty()) return;
        RenderStatePoint(RenderStatePoint::PROGRAM_SIZE).applyOpenGL(oglContext);
    }
    applyLabelProbeStates(oglContext);

    Vector3<float> eye;
    Frustum frustum;
    const float threshold = labelDistanceThreshold(m_positionArr, m_maxNumLabelsToDraw, matrixState, &eye, &frustum);

    // Flags of an earlier run are discarded, so every anchor skipped below or not reached after
    // the break counts as not visible.
    m_positionVisibleArr.assign(m_positionArr.size(), false);
    const Mat4d modelViewProjection(matrixState.modelViewProjectionMatrix());
    const Vector2<int> viewportPosition = matrixState.viewportPosition();
    const Vector2<unsigned int> viewportSize = matrixState.viewportSize();
    size_t visibleCount = 0;
    for (size_t i = 0; i < m_positionArr.size(); ++i)
    {
        const Vector3<float>& anchor = m_positionArr[i];
        // The tests on the CPU come first because each probe reads pixels back twice, which makes
        // the CPU wait for the GPU.
        if (isPointClipped(anchor, matrixState)) continue;
        if (isBeyondLabelLimit(anchor, m_maxNumLabelsToDraw, eye, frustum, threshold)) continue;
        Vector3<double> windowCoord;
        if (!GeometryUtils::project(modelViewProjection, viewportPosition, viewportSize, Vector3<double>(anchor), &windowCoord)) continue;
        if (probeLabelAnchor(oglContext, windowCoord, anchor, software))
        {
            m_positionVisibleArr[i] = true;
            ++visibleCount;
        }
        // Visible anchors are counted in array order, not by distance. With a limit of 2 and three
        // candidates, the third is probed only if one of the first two turned out hidden.
        if (m_maxNumLabelsToDraw != 0 && visibleCount >= m_maxNumLabelsToDraw) break;
    }

    restoreLabelProbeStates(oglContext, software);
}

} // namespace zrf
