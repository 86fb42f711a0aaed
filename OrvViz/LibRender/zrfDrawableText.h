#pragma once

#include "LibCore/zrfBoundingBox.h"
#include "LibCore/zrfColor3f.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfString.h"
#include "LibCore/zrfVector2.h"
#include "LibCore/zrfVector3.h"
#include "LibRender/zrfClipPlaneSet.h"
#include "LibRender/zrfDrawable.h"
#include "LibRender/zrfFont.h"
#include "LibRender/zrfTextDrawer.h"

#include <vector>

namespace zrf {

class Camera;
class LabelVisibilityQuery;

// Text labels anchored at points of a part: screen labels drawn flat at the projection of their anchor,
// or 3D labels lying in a plane of the scene. Each draw selects the labels to show: unclipped anchors,
// optionally only the nearest ones, and optionally only those a visibility query reports visible.
class DrawableText : public Drawable
{
public:
    DrawableText();
    ~DrawableText() override;

    // A screen label.
    void addText(const String& text, const Vector3<float>& position);
    // A 3D label; the font must be set first (it sizes the bounding box).
    void addText3d(const String& text, const Vector3<float>& position, const Vector3<float>& direction, const Vector3<float>& up);
    void removeAllTexts();

    void setFont(Font* font);
    ref<Font> font() const;
    void setAlignment(TextDrawer::VerticalAlignment vertical, TextDrawer::HorizontalAlignment horizontal);
    void setVerticalAlignment(TextDrawer::VerticalAlignment alignment) { m_verticalAlignment = alignment; }
    void setHorizontalAlignment(TextDrawer::HorizontalAlignment alignment) { m_horizontalAlignment = alignment; }
    void setTextOrientation(TextDrawer::TextOrientation orientation) { m_textOrientation = orientation; }
    void setTextColor(const Color3f& color) { m_textColor = color; }
    void setBackgroundColor(const Color3f& color) { m_backgroundColor = color; }
    void setBorderColor(const Color3f& color) { m_borderColor = color; }
    void setMarkerColor(const Color3f& color) { m_markerColor = color; }
    void setDrawBackground(bool draw) { m_drawBackground = draw; }
    void setDrawBorder(bool draw) { m_drawBorder = draw; }
    void setDrawMarker(bool draw) { m_drawMarker = draw; }
    void setOffsetTextToFitInView(bool offset) { m_offsetTextToFitInView = offset; }
    // Only labels the visibility query reports visible are drawn.
    void setCheckPosVisible(bool check) { m_checkPosVisible = check; }
    void setUseDepthBuffer(bool use) { m_useDepthBuffer = use; }
    bool useDepthBuffer() const { return m_useDepthBuffer; }
    void setRelativeOffset(const Vector2<double>& offset) { m_relativeOffset = offset; }
    void setAbsoluteOffset(const Vector2<int>& offset) { m_absoluteOffset = offset; }
    // 0: no limit.
    void setMaxNumLabelsToDraw(size_t maxNumLabels) { m_maxNumLabelsToDraw = maxNumLabels; }
    void setClipPlaneSet(const ClipPlaneSet* clipPlaneSet);
    void setBorderWidth(float width) { m_borderWidth = width; }
    void setMarkerPointSize(float size) { m_markerPointSize = size; }
    // Not owned; the caller keeps it alive while the drawable uses it.
    void setLabelVisibilityQuery(LabelVisibilityQuery* query) { m_labelVisibilityQuery = query; }

    void render(OpenGLContext* oglContext, ShaderProgram* shaderProgram, const MatrixState& matrixState) override;
    void renderFixedFunction(OpenGLContext* oglContext, const MatrixState& matrixState) override;
    void renderImmediateMode(OpenGLContext* oglContext, const MatrixState& matrixState) override;
    void renderSoftware(OpenGLContext* oglContext, const MatrixState& matrixState);
    void createUploadBufferObjectsGPU(OpenGLContext*) override {}
    void releaseBufferObjectsGPU() override {}
    // Characters of all texts; four vertices and two triangles each.
    uint64_t vertexCount() const override;
    uint64_t triangleCount() const override;
    uint64_t faceCount() const override;
    BoundingBox boundingBox() const override { return m_boundingBox; }
    bool rayIntersectCreateDetail(const Ray&, Vector3<double>*, ref<HitDetail>*) const override { return false; }

    // Whether the ray hits a label; labels are tried in the order they were added.
    bool rayIntersect(const Ray& ray, const Camera& camera, Vector3<double>* intersectionPoint, const Matrix4<double>* transform);

    bool isPointClipped(const Vector3<float>& point, const MatrixState& matrixState) const;
    bool labelAnchorVisible(OpenGLContext* oglContext, Vector3<double> windowCoord, const Vector3<float>& position, bool software) const;

private:
    // The texts as far as a viewport of the size shows them, cut when a text is added or the size changes.
    const std::vector<String>& shownTexts(const Vec2ui& viewportSize);
    void renderText(OpenGLContext* oglContext, ShaderProgram* shaderProgram, const MatrixState& matrixState);

    std::vector<Vector3<float>> m_positions;
    std::vector<Vector3<float>> m_directions;
    std::vector<Vector3<float>> m_upVectors;
    std::vector<String> m_texts;
    ref<Font> m_font;
    Vector2<int> m_absoluteOffset;
    Vector2<double> m_relativeOffset;
    TextDrawer::VerticalAlignment m_verticalAlignment;
    TextDrawer::HorizontalAlignment m_horizontalAlignment;
    TextDrawer::TextOrientation m_textOrientation;
    Color3f m_textColor;
    Color3f m_backgroundColor;
    Color3f m_borderColor;
    Color3f m_markerColor;
    float m_borderWidth;
    float m_markerPointSize;
    bool m_drawBackground;
    bool m_drawBorder;
    bool m_drawMarker;
    bool m_offsetTextToFitInView;
    bool m_checkPosVisible;
    bool m_useDepthBuffer;
    cref<ClipPlaneSet> m_clipPlaneSet;
    size_t m_maxNumLabelsToDraw;
    BoundingBox m_boundingBox;
    LabelVisibilityQuery* m_labelVisibilityQuery;
    std::vector<String> m_shownTexts; // the first texts of m_texts, cut for m_shownForViewport
    Vec2ui m_shownForViewport;
};

} // namespace zrf
