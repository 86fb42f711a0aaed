/*
 * Stores labels in parallel arrays and, on each draw, picks out the ones to show before passing
 * them to a flat and a 3D text drawer. A label's up vector decides its kind: zero means a screen
 * label, anything else a 3D one. All draw entry points lead to renderText, where a null shader
 * program selects the software path. Drawing and picking share shownTexts, a cache of texts cut
 * for one viewport size, so both work on the same strings. The font must be set before drawing,
 * picking or adding 3D labels, and the default visibility check needs a query as well.
 */
#include "LibRender/zrfDrawableText.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfFrustum.h"
#include "LibCore/zrfRay.h"
#include "LibGeometry/zrfGeometryUtils.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfDrawableTextDetectVisible.h"
#include "LibRender/zrfMatrixState.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfOpenGLResourceManager.h"
#include "LibRender/zrfRenderStatePoint.h"
#include "LibRender/zrfRenderState_FF.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfTextDrawer3d.h"
#include "LibRender/zrfTextDrawingUtils.h"
#include "LibRender/zrfViewport.h"

namespace zrf {

// The visibility check starts switched on while the query starts null, and renderText refuses that
// pair. Before the first draw, either set a query or turn the check off.
DrawableText::DrawableText()
    : m_absoluteOffset(0, 0),
      m_relativeOffset(0.0, 0.0),
      m_verticalAlignment(TextDrawer::VA_BASELINE),
      m_horizontalAlignment(TextDrawer::HA_LEFT),
      m_textOrientation(TextDrawer::HORIZONTAL),
      m_textColor(0.0f, 0.0f, 0.0f),
      m_backgroundColor(1.0f, 1.0f, 0.8f),
      m_borderColor(0.0f, 0.0f, 0.0f),
      m_markerColor(1.0f, 0.0f, 1.0f),
      m_borderWidth(1.0f),
      m_markerPointSize(5.0f),
      m_drawBackground(true),
      m_drawBorder(true),
      m_drawMarker(false),
      m_offsetTextToFitInView(false),
      m_checkPosVisible(true),
      m_useDepthBuffer(false),
      m_maxNumLabelsToDraw(0),
      m_labelVisibilityQuery(nullptr),
      m_shownForViewport(0, 0)
{
}

DrawableText::~DrawableText() = default;

// The zero direction and up vector mark a screen label and keep the four arrays equally long,
// since they are read by a common index. Only the anchor enters the box, because the extent of
// flat text depends on the view.
void DrawableText::addText(const String& text, const Vector3<float>& position)
{
    m_positions.push_back(position);
    m_texts.push_back(text_drawing::shownText(text));
    m_directions.push_back(Vector3<float>(0.0f, 0.0f, 0.0f));
    m_upVectors.push_back(Vector3<float>(0.0f, 0.0f, 0.0f));
    m_boundingBox.add(position);
}

// The up vector must not be zero, or the label is drawn and picked as a screen label.
void DrawableText::addText3d(const String& text, const Vector3<float>& position, const Vector3<float>& direction, const Vector3<float>& up)
{
    m_positions.push_back(position);
    m_texts.push_back(text_drawing::shownText(text));
    m_directions.push_back(direction);
    m_upVectors.push_back(up);
    // The check follows the four insertions, so the arrays stay equally long even when the font is
    // missing; only the box is then left without this label.
    ZRF_ASSERT_RETURN(m_font.notNull());
    m_boundingBox.add(TextDrawer3d::textBoundingBox(m_texts.back(), position, direction, up, m_font.p(), m_verticalAlignment));
}

void DrawableText::removeAllTexts()
{
    m_positions.clear();
    m_texts.clear();
    // The cached cuts must go along with the texts: shownTexts only appends beyond what it holds,
    // so old strings would otherwise appear at the positions of new labels.
    m_shownTexts.clear();
    m_directions.clear();
    m_upVectors.clear();
    m_boundingBox.reset();
}

void DrawableText::setFont(Font* font)
{
    m_font = font;
}

ref<Font> DrawableText::font() const
{
    return m_font;
}

// The vertical alignment also shapes the box of a 3D label at the moment it is added; changing it
// later does not recompute boxes already merged.
void DrawableText::setAlignment(TextDrawer::VerticalAlignment vertical, TextDrawer::HorizontalAlignment horizontal)
{
    m_verticalAlignment = vertical;
    m_horizontalAlignment = horizontal;
}

void DrawableText::setClipPlaneSet(const ClipPlaneSet* clipPlaneSet)
{
    m_clipPlaneSet = clipPlaneSet;
}

void DrawableText::render(OpenGLContext* oglContext, ShaderProgram* shaderProgram, const MatrixState& matrixState)
{
    renderText(oglContext, shaderProgram, matrixState);
}

void DrawableText::renderFixedFunction(OpenGLContext* oglContext, const MatrixState& matrixState)
{
    renderText(oglContext, nullptr, matrixState);
}

void DrawableText::renderImmediateMode(OpenGLContext* oglContext, const MatrixState& matrixState)
{
    renderText(oglContext, nullptr, matrixState);
}

void DrawableText::renderSoftware(OpenGLContext* oglContext, const MatrixState& matrixState)
{
    renderText(oglContext, nullptr, matrixState);
}

// Each character counts as one quad: the texts "abc" and "de" give 5 faces, hence 20 vertices and
// 10 triangles.
uint64_t DrawableText::faceCount() const
{
    uint64_t count = 0;
    for (const String& text : m_texts) count += text.size();
    return count;
}

uint64_t DrawableText::vertexCount() const
{
    return 4 * faceCount();
}

uint64_t DrawableText::triangleCount() const
{
    return 2 * faceCount();
}

bool DrawableText::isPointClipped(const Vector3<float>& point, const MatrixState& matrixState) const
{
    return DrawableTextDetectVisible::isLabelPointClipped(m_clipPlaneSet.p(), point, matrixState);
}

bool DrawableText::labelAnchorVisible(OpenGLContext* oglContext, Vector3<double> windowCoord, const Vector3<float>& position, bool software) const
{
    return DrawableTextDetectVisible::probeLabelAnchor(oglContext, windowCoord, position, software);
}

// Works in three stages: select labels with the probe states set, restore those states, then fill
// both drawers and draw. Labels are only collected during selection, so no text is drawn under the
// probe states.
void DrawableText::renderText(OpenGLContext* oglContext, ShaderProgram* shaderProgram, const MatrixState& matrixState)
{
    ZRF_ASSERT_RETURN(m_font.notNull());
    ZRF_ASSERT_RETURN(!m_font->isEmpty());
    ZRF_ASSERT_RETURN(oglContext);
    ZRF_ASSERT_RETURN(!shaderProgram || ShaderProgram::supportedOpenGL(oglContext));
    ZRF_ASSERT_RETURN(!m_checkPosVisible || m_labelVisibilityQuery);
    if (m_texts.empty()) return;
    ZRF_ASSERT_RETURN(m_positions.size() == m_texts.size());

    const bool software = shaderProgram == nullptr;
    // The states are set once around the whole selection loop, in which the query is asked about
    // one label after another. The matching restore after the loop depends on the same flag and
    // the same software choice.
    if (m_checkPosVisible)
    {
        if (!software)
        {
            ShaderProgram* nudge = oglContext->group()->resourceManager()->getLinkedNudgeShaderProgram(oglContext);
            if (nudge && nudge->useProgram(oglContext))
            {
                nudge->clearUniformApplyTracking();
                nudge->applyFixedUniforms(oglContext, matrixState);
            }
            RenderStatePoint(RenderStatePoint::PROGRAM_SIZE).applyOpenGL(oglContext);
        }
        else
        {
            // A bound program would override fixed-function shading, so it is switched off before
            // the lighting state is set.
            if (ShaderProgram::supportedOpenGL(oglContext)) ShaderProgram::useNoProgram(oglContext);
            RenderStateLighting_FF(false).applyOpenGL(oglContext);
        }
        DrawableTextDetectVisible::applyLabelProbeStates(oglContext);
    }

    Vector3<float> eye;
    Frustum frustum;
    // Also fills eye and frustum, which the distance test in the loop needs together with the
    // threshold.
    const float threshold = DrawableTextDetectVisible::labelDistanceThreshold(m_positions, m_maxNumLabelsToDraw, matrixState, &eye, &frustum);

    struct SelectedLabel
    {
        Vector3<float> position;
        size_t index;
    };
    std::vector<SelectedLabel> selected;
    const Mat4d modelViewProjection(matrixState.modelViewProjectionMatrix());
    const Vector2<int> viewportPosition = matrixState.viewportPosition();
    const Vector2<unsigned int> viewportSize = matrixState.viewportSize();
    const Vector3<float> zero(0.0f, 0.0f, 0.0f);
    for (size_t i = 0; i < m_texts.size(); ++i)
    {
        const Vector3<float>& anchor = m_positions[i];
        if (m_checkPosVisible && !m_labelVisibilityQuery->isLabelVisible(i)) continue;
        if (isPointClipped(anchor, matrixState)) continue;
        if (DrawableTextDetectVisible::isBeyondLabelLimit(anchor, m_maxNumLabelsToDraw, eye, frustum, threshold)) continue;
        SelectedLabel label{anchor, i};
        // Screen labels are moved into viewport coordinates here, while 3D labels keep their
        // anchor in scene coordinates.
        if (m_upVectors[i] == zero)
        {
            Vector3<double> window;
            // An anchor in the eye's plane has no place on the screen.
            if (!GeometryUtils::project(modelViewProjection, viewportPosition, viewportSize, Vector3<double>(anchor), &window)) continue;
            // Window coordinates become relative to the viewport's corner, and depth 0 to 1 is
            // turned round to run from 1 to -1. With the viewport at (100, 20), a window point
            // (350, 220, 0.25) becomes (250, 200, 0.5). rayIntersect places its labels by the same
            // formula, so the two must change together.
            label.position = Vector3<float>(static_cast<float>(window.x() - viewportPosition.x()), static_cast<float>(window.y() - viewportPosition.y()),
                                            static_cast<float>(1.0 - 2.0 * window.z()));
        }
        selected.push_back(label);
        // Caps the number however many labels pass the distance test, for instance when several
        // are equally far away. With a limit of 3, the first three that pass, in the order added,
        // are kept and the rest are not examined.
        if (m_maxNumLabelsToDraw != 0 && selected.size() >= m_maxNumLabelsToDraw) break;
    }

    // Must come before the drawers run, so that they do not inherit the probe states.
    if (m_checkPosVisible) DrawableTextDetectVisible::restoreLabelProbeStates(oglContext, software);

    ref<TextDrawer> drawer = new TextDrawer(m_font.p());
    drawer->setVerticalAlignment(m_verticalAlignment);
    drawer->setHorizontalAlignment(m_horizontalAlignment);
    drawer->setTextColor(m_textColor);
    drawer->setBackgroundColor(m_backgroundColor);
    drawer->setBorderColor(m_borderColor);
    drawer->setBorderWidth(m_borderWidth);
    drawer->setDrawBorder(m_drawBorder);
    drawer->setDrawBackground(m_drawBackground);
    drawer->setDrawMarker(m_drawMarker);
    drawer->setOffsetTextToFitInView(m_offsetTextToFitInView);
    drawer->setMarkerColor(m_markerColor);
    drawer->setMarkerPointSize(m_markerPointSize);
    drawer->setUseDepthBuffer(m_useDepthBuffer);
    drawer->setTextOrientation(m_textOrientation);
    drawer->setAbsoluteOffset(m_absoluteOffset);
    drawer->setRelativeOffset(m_relativeOffset);
    // The 3D drawer takes only font, vertical alignment and text colour; background, border,
    // marker, offsets and orientation apply to screen labels alone.
    ref<TextDrawer3d> drawer3d = new TextDrawer3d(m_font.p());
    drawer3d->setVerticalAlignment(m_verticalAlignment);
    drawer3d->setTextColor(m_textColor);

    // Each label is handed over as far as a viewport of this size shows it.
    const std::vector<String>& shown = shownTexts(viewportSize);
    for (const SelectedLabel& label : selected)
    {
        // The selection skips labels, so the stored index, not the position in the selection,
        // leads back to the text and its vectors.
        const size_t i = label.index;
        if (m_upVectors[i] != zero) drawer3d->addText(shown[i], label.position, m_directions[i], m_upVectors[i]);
        else drawer->addText(shown[i], label.position);
    }

    if (!software)
    {
        drawer->render(oglContext, matrixState, false);
        drawer3d->render(oglContext, matrixState);
        // Selection and the text drawers may have left another program in use, so the caller's
        // program is made current again.
        shaderProgram->useProgram(oglContext);
    }
    else
    {
        drawer->render(oglContext, matrixState, true);
        drawer3d->renderSoftware(oglContext, matrixState);
    }
}

// Cuts only what is missing. With three texts cut for 800 x 600, adding a fourth cuts just that
// one, while a new viewport size cuts all four again. The returned reference is to the cache
// itself, whose contents change when texts are removed or another size is asked for.
const std::vector<String>& DrawableText::shownTexts(const Vec2ui& viewportSize)
{
    if (viewportSize != m_shownForViewport)
    {
        m_shownTexts.clear();
        m_shownForViewport = viewportSize;
    }
    while (m_shownTexts.size() < m_texts.size()) m_shownTexts.push_back(text_drawing::shownText(m_texts[m_shownTexts.size()], viewportSize));
    return m_shownTexts;
}

// Returns the first label hit in the order added, which need not be the nearest. The optional
// transform is applied to the anchors, and for 3D labels to their direction and up vectors too.
bool DrawableText::rayIntersect(const Ray& ray, const Camera& camera, Vector3<double>* intersectionPoint, const Matrix4<double>* transform)
{
    ZRF_ASSERT_RETURN_VALUE(m_font.notNull(), false);
    const Viewport* viewport = camera.viewport();
    Vector3<double> origin;
    // Screen labels are compared in window space, so the ray is reduced to the projection of its
    // origin; if that has no projection, nothing is picked.
    if (!camera.project(ray.origin(), &origin)) return false;
    const Vector3<float> pickCoord(static_cast<float>(origin.x() - viewport->x()), static_cast<float>(origin.y() - viewport->y()), static_cast<float>(origin.z()));
    const Vector3<float> zero(0.0f, 0.0f, 0.0f);
    // A label is picked where it is drawn: as far as the camera's viewport shows it.
    const std::vector<String>& shown = shownTexts(Vec2ui(viewport->width(), viewport->height()));

    for (size_t i = 0; i < m_texts.size(); ++i)
    {
        if (m_upVectors[i] == zero)
        {
            Vector3<double> anchor(m_positions[i]);
            if (transform) anchor.transformPoint(*transform);
            Vector3<double> window;
            // An anchor that cannot be projected has no place on the screen; the remaining labels
            // are still tried.
            if (!camera.project(anchor, &window)) continue;
            const Vector3<float> placed(static_cast<float>(window.x() - viewport->x()), static_cast<float>(window.y() - viewport->y()),
                                        static_cast<float>(1.0 - 2.0 * window.z()));
            if (TextDrawer::pickText(pickCoord, shown[i], placed, m_font.p()))
            {
                // Without depth testing the reported point is the ray's own origin, at distance
                // zero, so the label comes ahead of geometry when hits are compared by distance.
                // With it, the transformed anchor gives the label its real depth.
                if (intersectionPoint) *intersectionPoint = m_useDepthBuffer ? anchor : ray.origin();
                return true;
            }
        }
        else
        {
            // Local copies, so the transform does not alter the stored label. The kind of label
            // was already decided from the stored up vector.
            Vector3<float> position = m_positions[i];
            Vector3<float> direction = m_directions[i];
            Vector3<float> up = m_upVectors[i];
            if (transform)
            {
                const Mat4f transformF(*transform);
                position.transformPoint(transformF);
                direction.transformVector(transformF);
                up.transformVector(transformF);
            }
            if (TextDrawer3d::pickText(ray, shown[i], position, direction, up, m_font.p(), m_verticalAlignment, intersectionPoint)) return true;
        }
    }
    return false;
}

} // namespace zrf
