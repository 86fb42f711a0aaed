#pragma once

#include "LibCore/zrfBoundingBox.h"
#include "LibCore/zrfColor3f.h"
#include "LibCore/zrfObject.h"
#include "LibCore/zrfRay.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfString.h"
#include "LibCore/zrfVector2.h"
#include "LibCore/zrfVector3.h"
#include "LibRender/zrfFont.h"
#include "LibRender/zrfTextDrawer.h"

#include <utility>
#include <vector>

namespace zrf {

class MatrixState;
class OpenGLContext;

// Draws texts that lie in planes of the scene: each text starts at a model-space position, runs along
// a baseline direction and rises along an up vector whose length is the height of a capital 'A'.
// Drawn with the caller's camera and model transform, so texts turn, shrink and hide with the scene.
class TextDrawer3d : public Object
{
public:
    explicit TextDrawer3d(Font* font);
    ~TextDrawer3d() override;

    void addText(const String& text, const Vector3<float>& position, const Vector3<float>& direction, const Vector3<float>& up);
    void removeAllTexts();

    void setTextColor(const Color3f& color) { m_textColor = color; }
    const Color3f& textColor() const { return m_textColor; }
    void setVerticalAlignment(TextDrawer::VerticalAlignment alignment);

    // Glyph offset in font pixels for an alignment; 0 for an unsupported value.
    static int getVerticalAlignmentInPixels(Font* font, TextDrawer::VerticalAlignment alignment);

    void render(OpenGLContext* oglContext, const MatrixState& matrixState);
    void renderSoftware(OpenGLContext* oglContext, const MatrixState& matrixState);
    void doRender(OpenGLContext* oglContext, const MatrixState& matrixState, bool software);

    // The first glyph quad the ray passes through; intersectionPoint may be null.
    static bool pickText(Ray ray, const String& text, const Vector3<float>& position, const Vector3<float>& direction, const Vector3<float>& up,
                         Font* font, TextDrawer::VerticalAlignment alignment, Vector3<double>* intersectionPoint);
    // Box of all glyph quads of a text; empty for a text without lines.
    static BoundingBox textBoundingBox(const String& text, const Vector3<float>& position, const Vector3<float>& direction, const Vector3<float>& up,
                                       Font* font, TextDrawer::VerticalAlignment alignment);

private:
    // What a text shows in a viewport of the size it was cut for, and its lines (start and length in it, first
    // line first, none empty).
    struct ShownText3d
    {
        String text;
        std::vector<std::pair<size_t, size_t>> lines;
    };
    // Cuts the texts not yet cut for the viewport size, all of them when the size changed.
    void updateShownTexts(const Vec2ui& viewportSize);

    ref<Font> m_font;
    std::vector<Vector3<float>> m_positions;
    std::vector<Vector3<float>> m_directions;
    std::vector<Vector3<float>> m_upVectors;
    std::vector<String> m_texts;
    Color3f m_textColor;
    short m_verticalAlignmentOffset;
    std::vector<ShownText3d> m_shown; // the first texts of m_texts, cut for m_shownForViewport
    Vec2ui m_shownForViewport;
};

} // namespace zrf
