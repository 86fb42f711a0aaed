#pragma once

#include "LibCore/zrfColor3f.h"
#include "LibCore/zrfColor4f.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfString.h"
#include "LibCore/zrfVector2.h"
#include "LibRender/zrfFont.h"
#include "LibRender/zrfOverlayItem.h"
#include "LibRender/zrfTextDrawer.h"

namespace zrf {

// Overlay item showing one text in a rectangle with an optional filled background and border.
class OverlayTextBox : public OverlayItem
{
public:
    enum ContentAlignment
    {
        LEFT = 0,
        CENTER = 1,
        RIGHT = 2
    };

    // The font must be loaded.
    explicit OverlayTextBox(Font* font);
    ~OverlayTextBox() override;

    void setFont(Font* font);
    /// Keeps the part of the text a view can show (text_drawing::shownText). The same text again, or the same font
    /// again, keeps the text's measure and layout.
    void setText(const String& text);
    const String& text() const { return m_text; }
    void setSize(const Vector2<unsigned int>& size) { m_size = size; }
    void setTextColor(const Color3f& color) { m_textColor = color; }
    const Color3f& textColor() const { return m_textColor; }
    // The alpha is the background's opacity.
    void setBackgroundColor(const Color4f& color) { m_backgroundColor = color; }
    const Color4f& backgroundColor() const { return m_backgroundColor; }
    void setBorderColor(const Color3f& color) { m_borderColor = color; }
    const Color3f& borderColor() const { return m_borderColor; }
    void setBorderWidth(float width) { m_borderWidth = width; }
    float borderWidth() const { return m_borderWidth; }
    void setDrawBackground(bool draw) { m_drawBackground = draw; }
    bool drawBackground() const { return m_drawBackground; }
    void setDrawBorder(bool draw) { m_drawBorder = draw; }
    bool drawBorder() const { return m_drawBorder; }
    void setContentAlignment(ContentAlignment alignment) { m_contentAlignment = alignment; }
    ContentAlignment contentAlignment() const { return m_contentAlignment; }

    // Sizes the box to the text plus the margins and border.
    void setSizeToFitText();
    // Takes the text's measure from the other box when that box measured the same text in the same font, so that a
    // box made again for a text (at each update of a view) does not measure it again.
    void takeTextMeasureFrom(const OverlayTextBox& other);

    Vector2<unsigned int> sizeHint() override;
    Vector2<unsigned int> maximumSize() override;
    Vector2<unsigned int> minimumSize() override;

    void render(OpenGLContext* oglContext, const Vector2<int>& position, const Vector2<unsigned int>& size, LayoutCorner corner) override;
    void renderSoftware(OpenGLContext* oglContext, const Vector2<int>& position, const Vector2<unsigned int>& size, LayoutCorner corner) override;

private:
    void render(OpenGLContext* oglContext, const Vector2<int>& position, const Vector2<unsigned int>& size, bool software);
    void renderBackgroundAndBorder(OpenGLContext* oglContext, const Vector2<int>& position, const Vector2<unsigned int>& size, bool software);
    // The text's extent in the font, measured once after the text or the font changes.
    Vec2ui textExtent();

    Vector2<unsigned int> m_size;
    String m_text;
    ref<TextDrawer> m_textDrawer;
    ref<Font> m_font;
    bool m_drawBackground;
    bool m_drawBorder;
    Color3f m_textColor;
    Color4f m_backgroundColor;
    Color3f m_borderColor;
    float m_borderWidth;
    ContentAlignment m_contentAlignment;
    Vec2ui m_textExtent;
    bool m_textExtentValid;
    // The drawer holds the text at this anchor and keeps its layout between repaints; false after the text changes.
    bool m_drawerHoldsText;
    Vector2<float> m_drawerAnchor;
};

} // namespace zrf
