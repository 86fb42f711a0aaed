#pragma once

#include "LibCore/zrfColor3f.h"
#include "LibCore/zrfObject.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfString.h"
#include "LibCore/zrfVector2.h"
#include "LibCore/zrfVector3.h"
#include "LibRender/zrfFont.h"

#include <vector>

namespace zrf {

class MatrixState;
class OpenGLContext;

// Draws a batch of short texts flat on the screen, each at its own anchor in viewport pixels, all in
// one font and style, with optional box, border and anchor marker. Draws through the shader pipeline
// or the fixed-function pipeline and leaves depth test LESS with writes on and blending off.
class TextDrawer : public Object
{
public:
    enum VerticalAlignment
    {
        VA_TOP = 0,      // the top of the font's highest glyph
        VA_CENTER = 1,   // half the height of a capital letter
        VA_BASELINE = 2, // the baseline
        VA_BOTTOM = 3    // the bottom of the descender
    };
    enum HorizontalAlignment
    {
        HA_LEFT = 0,
        HA_CENTER = 1,
        HA_RIGHT = 2
    };
    // 0 horizontal, 1 reading upwards (90 degrees counter-clockwise), 2 reading downwards.
    enum TextOrientation
    {
        HORIZONTAL = 0,
        VERTICAL_UP = 1,
        VERTICAL_DOWN = 2
    };
    // Stored only.
    enum MarginMode
    {
        MARGIN_DEFAULT = 0
    };

    explicit TextDrawer(Font* font);
    ~TextDrawer() override;

    void addText(const String& text, const Vector2<float>& pos);
    // z: depth in the pixel-exact projection's range -1 to 1.
    void addText(const String& text, const Vector3<float>& pos);
    void removeAllTexts();

    void setFont(Font* font);
    Font* font() { return m_font.p(); }

    void setVerticalAlignment(VerticalAlignment alignment);
    VerticalAlignment verticalAlignment() const { return m_verticalAlignment; }
    void setHorizontalAlignment(HorizontalAlignment alignment);
    HorizontalAlignment horizontalAlignment() const { return m_horizontalAlignment; }

    void setTextColor(const Color3f& color) { m_textColor = color; }
    const Color3f& textColor() const { return m_textColor; }
    void setBackgroundColor(const Color3f& color) { m_backgroundColor = color; }
    const Color3f& backgroundColor() const { return m_backgroundColor; }
    void setBorderColor(const Color3f& color) { m_borderColor = color; }
    const Color3f& borderColor() const { return m_borderColor; }
    void setMarkerColor(const Color3f& color) { m_markerColor = color; }
    void setDrawBackground(bool draw) { m_drawBackground = draw; }
    bool drawBackground() const { return m_drawBackground; }
    void setDrawBorder(bool draw) { m_drawBorder = draw; }
    bool drawBorder() const { return m_drawBorder; }
    void setDrawMarker(bool draw) { m_drawMarker = draw; }
    // Flips a text to the other side of its anchor where it would cross the top or right viewport edge.
    void setOffsetTextToFitInView(bool offset) { m_offsetTextToFitInView = offset; }
    void setUseDepthBuffer(bool use) { m_useDepthBuffer = use; }
    // Black or white text by the brightness of the picture under each anchor.
    void setUseTextColorBasedOnBackgroundBrightness(bool use) { m_useTextColorBasedOnBackgroundBrightness = use; }
    bool useTextColorBasedOnBackgroundBrightness() const { return m_useTextColorBasedOnBackgroundBrightness; }
    void setBorderWidth(float width) { m_borderWidth = width; }
    float borderWidth() const { return m_borderWidth; }
    void setMarkerPointSize(float size) { m_markerPointSize = size; }
    void setTextOrientation(TextOrientation orientation) { m_textOrientation = orientation; }
    TextOrientation textOrientation() const { return m_textOrientation; }
    void setMarginMode(MarginMode mode) { m_marginMode = mode; }
    MarginMode marginMode() const { return m_marginMode; }
    // Offset as a fraction of the text box size.
    void setRelativeOffset(const Vector2<double>& offset);
    // Offset in pixels.
    void setAbsoluteOffset(const Vector2<int>& offset);

    // Gap between a text and its box edge: half the larger side of the font's 'A'.
    unsigned int margin() const;

    void render(OpenGLContext* oglContext, const MatrixState& matrixState, bool software);

    // Whether a window point lies on an unrotated text without offsets whose box starts at position.
    static bool pickText(const Vector3<float>& pickCoord, const String& text, const Vector3<float>& position, Font* font);

    short calcTextVerticalAlignmentOffset(VerticalAlignment alignment) const;
    float calcTextHorizontalAlignmentOffset(HorizontalAlignment alignment, const String& line, const Vector2<float>& textExtent) const;

private:
    // What render keeps of one text from one repaint to the next: its lines, found once, and its extent and line
    // widths in the font they were measured with. A text from a file can be long; a repaint then lays out only the
    // lines and glyphs that fall inside the viewport.
    struct TextLayout
    {
        std::vector<std::pair<size_t, size_t>> lines; // start and length in the text, first line first, none empty
        const Font* font = nullptr;                   // the font of the extent and the widths; null: not measured
        Vector2<float> extent;
        std::vector<float> lineWidths;                // negative: not measured yet
    };
    const TextLayout& textLayout(size_t textIndex);
    float lineWidth(size_t textIndex, size_t lineIndex);

    void updateVertexArray(const Vector3<float>& anchor, const Vector2<float>& textExtent, float textOffsetX, float textOffsetY);

    ref<Font> m_font;
    std::vector<Vector3<float>> m_positions;
    std::vector<String> m_texts;
    std::vector<TextLayout> m_layouts; // same length as m_texts
    bool m_drawBackground;
    bool m_drawBorder;
    bool m_drawMarker;
    bool m_offsetTextToFitInView;
    Color3f m_textColor;
    bool m_useTextColorBasedOnBackgroundBrightness;
    Color3f m_backgroundColor;
    Color3f m_borderColor;
    float m_borderWidth;
    Color3f m_markerColor;
    float m_markerPointSize;
    bool m_useDepthBuffer;
    float m_absoluteOffset[2];
    float m_relativeOffset[2];
    VerticalAlignment m_verticalAlignment;
    HorizontalAlignment m_horizontalAlignment;
    TextOrientation m_textOrientation;
    MarginMode m_marginMode;
    // 0 the anchor, 1-4 the box, 5-12 the border lines.
    Vector3<float> m_vertexArray[17];
    float m_textureCoordinates[17 * 2];

    // The visible glyphs of one text, gathered as it is laid out and then drawn with one draw per glyph shape:
    // a long text shows thousands of glyphs of a few dozen shapes, and a draw call for each would cost more than
    // the glyphs themselves. Kept from one repaint to the next, so that a repaint allocates nothing.
    struct GlyphQuad
    {
        ref<Glyph> glyph;
        float x0, y0, x1, y1, z;
    };
    void drawGlyphQuads(OpenGLContext* oglContext, bool software);
    std::vector<GlyphQuad> m_glyphQuads;
    std::vector<float> m_glyphVertices;           // 6 corners of 3 coordinates for each quad of one shape
    std::vector<float> m_glyphTextureCoordinates; // 6 corners of 2 coordinates for each quad of one shape
};

} // namespace zrf
