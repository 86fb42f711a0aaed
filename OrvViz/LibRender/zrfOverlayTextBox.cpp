/*
 * Draws a text box in two steps: a background quad and four border lines from a small vertex
 * array, then the text on top through a TextDrawer. Either the shader program or the
 * fixed-function calls do the drawing, chosen by one software flag passed down from the two public
 * entry points. Two results are kept between repaints, the text's extent and the layout inside the
 * drawer, and a changed text drops both. The box's size is not updated along with them: after a
 * change of text, font or border, setSizeToFitText() has to be called again for the box to fit.
 */
#include "LibRender/zrfOverlayTextBox.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfMatrix4.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfMatrixState.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibRender/zrfOpenGLFixedFunctions.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfOpenGLResourceManager.h"
#include "LibRender/zrfRenderStateBlending.h"
#include "LibRender/zrfRenderStateDepth.h"
#include "LibRender/zrfRenderStateLine.h"
#include "LibRender/zrfRenderState_FF.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfTextDrawingUtils.h"
#include "LibRender/zrfUniformFloat.h"
#include "LibRender/zrfViewport.h"

#include <utility>

namespace zrf {

namespace {

const unsigned int kTextBoxGlArrayBuffer = 0x8892; // GL_ARRAY_BUFFER
const unsigned int kTextBoxGlFloat = 0x1406;       // GL_FLOAT
const unsigned int kTextBoxGlLines = 0x0001;       // GL_LINES
const unsigned int kTextBoxGlTriangleFan = 0x0006; // GL_TRIANGLE_FAN

} // namespace

OverlayTextBox::OverlayTextBox(Font* font)
    : m_size(200, 50),
      m_textDrawer(new TextDrawer(font)),
      m_font(font),
      m_drawBackground(true),
      m_drawBorder(true),
      m_textColor(1.0f, 1.0f, 1.0f),
      m_backgroundColor(0.2f, 0.2f, 1.0f, 1.0f),
      m_borderColor(0.6f, 0.6f, 1.0f),
      m_borderWidth(3.0f),
      m_contentAlignment(LEFT),
      m_textExtent(0, 0),
      m_textExtentValid(false),
      m_drawerHoldsText(false)
{
    m_textDrawer->setHorizontalAlignment(TextDrawer::HA_LEFT);
    // render() computes y as the bottom edge of the text and relies on this setting, which it
    // never changes; the horizontal alignment it sets anew at each repaint.
    m_textDrawer->setVerticalAlignment(TextDrawer::VA_BOTTOM);
    m_textDrawer->setTextOrientation(TextDrawer::HORIZONTAL);
    // The box paints its own background and border at the size of the box, not of the text, so the
    // drawer's are off.
    m_textDrawer->setDrawBackground(false);
    m_textDrawer->setDrawBorder(false);
    setPriority(12);
}

OverlayTextBox::~OverlayTextBox() = default;

void OverlayTextBox::setText(const String& text)
{
    // The comparison below uses the reduced text, so two long inputs that differ only in the part
    // cut away count as the same text.
    String shown = text_drawing::shownText(text);
    // The text it holds already keeps its measure and its drawer's layout: a box given its text again at every
    // update of its view lays it out once.
    if (shown == m_text) return;
    m_text = std::move(shown);
    m_textExtentValid = false;
    m_drawerHoldsText = false;
}

Vec2ui OverlayTextBox::textExtent()
{
    // A separate flag marks the kept value, so a measured extent of zero is not taken for a
    // missing one.
    if (!m_textExtentValid)
    {
        m_textExtent = m_font->textExtent(m_text);
        m_textExtentValid = true;
    }
    return m_textExtent;
}

void OverlayTextBox::takeTextMeasureFrom(const OverlayTextBox& other)
{
    // Fonts are compared by pointer, so two separate Font objects do not match even if they look
    // alike. The flags and the pointers are checked before the texts, which cost more to compare.
    if (m_textExtentValid || !other.m_textExtentValid || other.m_font.p() != m_font.p() || other.m_text != m_text) return;
    m_textExtent = other.m_textExtent;
    m_textExtentValid = true;
}

void OverlayTextBox::setFont(Font* font)
{
    if (font == m_font.p()) return; // the measure and the layout stay
    m_font = font;
    // The drawer has to follow the box's font, or the text would be drawn in one font and placed
    // by its extent in another.
    m_textDrawer->setFont(font);
    m_textExtentValid = false;
}

void OverlayTextBox::setSizeToFitText()
{
    const Vec2ui extent = textExtent();
    if (m_drawBorder || m_drawBackground)
    {
        // For an extent of 80 x 12, a margin of 4 and a border width of 3, the box becomes 80 + 8
        // + 6 = 94 wide and 12 + 8 + 6 = 26 high.
        const unsigned int m = m_textDrawer->margin();
        unsigned int width = extent.x() + 2 * m;
        unsigned int height = extent.y() + 2 * m;
        if (m_drawBorder)
        {
            // The width is rounded before it is doubled, so both sides get the same whole number
            // of pixels: 2.4 adds 4 and 2.5 adds 6.
            const unsigned int border = 2 * static_cast<unsigned int>(0.5f + m_borderWidth);
            width += border;
            height += border;
        }
        m_size = Vector2<unsigned int>(width, height);
    }
    else
    {
        m_size = Vector2<unsigned int>(extent.x(), extent.y());
    }
}

Vector2<unsigned int> OverlayTextBox::sizeHint()
{
    return m_size;
}

Vector2<unsigned int> OverlayTextBox::maximumSize()
{
    // Both limits equal the hint, so the box reports one fixed size, which only setSize() and
    // setSizeToFitText() change after construction.
    return sizeHint();
}

Vector2<unsigned int> OverlayTextBox::minimumSize()
{
    return sizeHint();
}

void OverlayTextBox::render(OpenGLContext* oglContext, const Vector2<int>& position, const Vector2<unsigned int>& size, LayoutCorner)
{
    render(oglContext, position, size, false);
}

void OverlayTextBox::renderSoftware(OpenGLContext* oglContext, const Vector2<int>& position, const Vector2<unsigned int>& size, LayoutCorner)
{
    render(oglContext, position, size, true);
}

void OverlayTextBox::render(OpenGLContext* oglContext, const Vector2<int>& position, const Vector2<unsigned int>& size, bool software)
{
    // The background comes first because the text is painted over it. A box with an empty text
    // still gets its background and border.
    if (m_drawBorder || m_drawBackground) renderBackgroundAndBorder(oglContext, position, size, software);
    if (m_text.isEmpty()) return;

    const float m = static_cast<float>(m_textDrawer->margin());
    const Vec2ui extent = textExtent();
    // Halving as integers keeps y on a whole pixel, and the signed casts allow a text taller than
    // the box: heights 50 and 13 give 25 - 6 = 19, heights 10 and 30 give 5 - 15 = -10.
    float y = static_cast<float>(static_cast<int>(size.y() / 2) - static_cast<int>(extent.y() / 2));
    float x = 0.0f;
    // In all three cases x is the left edge of the text's extent. With RIGHT, a box 200 wide, an
    // extent of 80, a border of 3 and a margin of 4 give 200 - 80 - 7 = 113.
    switch (m_contentAlignment)
    {
        case LEFT:
            m_textDrawer->setHorizontalAlignment(TextDrawer::HA_LEFT);
            x = m_drawBorder ? m_borderWidth + m : (m_drawBackground ? m : 0.0f);
            break;
        case CENTER:
            m_textDrawer->setHorizontalAlignment(TextDrawer::HA_CENTER);
            x = static_cast<float>(static_cast<int>(size.x() / 2) - static_cast<int>(extent.x() / 2));
            break;
        case RIGHT:
            m_textDrawer->setHorizontalAlignment(TextDrawer::HA_RIGHT);
            x = static_cast<float>(static_cast<int>(size.x()) - static_cast<int>(extent.x()));
            if (m_drawBorder) x -= m_borderWidth + m;
            else if (m_drawBackground) x -= m;
            break;
        default: x = 0.0f; break;
    }

    // The text is drawn in the part of the box that the view shows: a box as large as a long text reaches far
    // past the view, and past the largest viewport OpenGL can map.
    // Where none of it shows, the drawer draws nothing but still leaves the state it leaves after drawing.
    Vec2i shownPosition = position;
    Vec2ui shownSize = size;
    if (text_drawing::visiblePart(oglContext, position, size, &shownPosition, &shownSize))
    {
        // The anchor is relative to the shown rectangle, so it must shift against that rectangle's
        // move for the text to stay in place: with the box at -500 and the shown part starting at
        // 0, an x of 7 becomes -493.
        x += static_cast<float>(position.x() - shownPosition.x());
        y += static_cast<float>(position.y() - shownPosition.y());
    }
    else
    {
        // Falls back to the whole box, whatever the call left in the two outputs.
        shownPosition = position;
        shownSize = size;
    }

    // The drawer keeps what it found of the text from one repaint to the next while the text stays where it is.
    const Vector2<float> anchor(x, y);
    // The flag is tested first, so m_drawerAnchor is not compared before it was first assigned. A
    // box that moves without being cut differently keeps its anchor, and so its layout.
    if (!m_drawerHoldsText || anchor != m_drawerAnchor)
    {
        m_textDrawer->removeAllTexts();
        m_textDrawer->addText(m_text, anchor);
        m_drawerHoldsText = true;
        m_drawerAnchor = anchor;
    }
    // Set at every repaint, which is why setTextColor() has no kept layout to drop.
    m_textDrawer->setTextColor(m_textColor);
    m_textDrawer->render(oglContext, MatrixState(shownPosition, shownSize, Mat4d::IDENTITY, Mat4d::IDENTITY), software);
}

void OverlayTextBox::renderBackgroundAndBorder(OpenGLContext* oglContext, const Vector2<int>& position, const Vector2<unsigned int>& size, bool software)
{
    ZRF_ASSERT_RETURN(oglContext);
    OpenGLFunctions* glf = oglContext->functions();
    OpenGLFixedFunctions* glff = glf->fixedFunctions();
    // glff is used only on the software path, so its absence matters only there.
    if (software) ZRF_ASSERT_RETURN(glff);

    const float w = static_cast<float>(size.x());
    const float h = static_cast<float>(size.y());
    const float b = m_borderWidth;

    ref<Camera> camera = text_drawing::pixelExactCamera(position, size);
    // With the depth test off, the order of painting alone decides what covers what.
    RenderStateDepth(false, RenderStateDepth::LESS, false).applyOpenGL(oglContext);
    camera->viewport()->applyOpenGL(oglContext, Viewport::DO_NOT_CLEAR);

    // 0-3 the background quad, 4-11 the border lines.
    float vertices[12 * 3] = {};
    const auto setVertex = [&vertices](int index, float x, float y) {
        vertices[3 * index] = x;
        vertices[3 * index + 1] = y;
        vertices[3 * index + 2] = 0.0f;
    };
    // The quad is inset by the full border width so that the two do not overlap: a 200 x 50 box
    // with a border of 3 has its quad from (3, 3) to (197, 47).
    const float x0 = m_drawBorder ? b : 0.0f;
    const float y0 = m_drawBorder ? b : 0.0f;
    const float x1 = m_drawBorder ? w - b : w;
    const float y1 = m_drawBorder ? h - b : h;
    setVertex(0, x0, y0);
    setVertex(1, x1, y0);
    setVertex(2, x1, y1);
    setVertex(3, x0, y1);
    // A line spreads evenly to both sides of its path, so half the width inwards puts its outer
    // edge on the box's edge. With a height of 50 and a border of 3, the line at 48.5 covers 47 to
    // 50 and meets the quad at 47.
    const float hb = b / 2.0f;
    setVertex(4, 1.0f, hb);
    setVertex(5, w - 1.0f, hb);
    setVertex(6, w - hb, 1.0f);
    setVertex(7, w - hb, h - 1.0f);
    setVertex(8, w - 1.0f, h - hb);
    setVertex(9, 1.0f, h - hb);
    setVertex(10, hb, 1.0f);
    setVertex(11, hb, h - 1.0f);

    ShaderProgram* program = nullptr;
    if (software)
    {
        text_drawing::beginUnlitFixedFunction(oglContext);
        camera->applyOpenGL(oglContext);
    }
    else
    {
        // With no buffer bound, OpenGL reads the pointer below as an address in client memory
        // instead of an offset into a buffer. The local array must therefore live until the last
        // draw call of this method.
        glf->glBindBuffer(kTextBoxGlArrayBuffer, 0);
        glf->glEnableVertexAttribArray(0);
        glf->glVertexAttribPointer(0, 3, kTextBoxGlFloat, false, 0, vertices);
        // Without a program, both draws of this path are skipped.
        program = oglContext->group()->resourceManager()->getLinkedUnlitColorShaderProgram(oglContext);
        if (program && program->useProgram(oglContext))
        {
            program->clearUniformApplyTracking();
            program->applyFixedUniforms(oglContext, MatrixState(*camera));
        }
    }

    if (m_drawBackground)
    {
        const bool transparent = m_backgroundColor.a() != 1.0f;
        if (transparent)
        {
            RenderStateBlending blending;
            blending.configureTransparencyBlending();
            blending.applyOpenGL(oglContext);
        }
        if (software)
        {
            glff->glColor4fv(m_backgroundColor.ptr());
            glff->glBegin(kTextBoxGlTriangleFan);
            for (int i = 0; i < 4; ++i) glff->glVertex3fv(vertices + 3 * i);
            glff->glEnd();
        }
        else if (program)
        {
            program->applyUniform(oglContext, UniformFloat("u_color", m_backgroundColor));
            glf->glDrawArrays(kTextBoxGlTriangleFan, 0, 4);
        }
        // The default blending state is put back before the border, whose colour carries no alpha.
        if (transparent) RenderStateBlending().applyOpenGL(oglContext);
    }

    if (m_drawBorder)
    {
        if (software)
        {
            glf->glLineWidth(b);
            glff->glColor3fv(m_borderColor.ptr());
            glff->glBegin(kTextBoxGlLines);
            for (int i = 4; i < 12; ++i) glff->glVertex3fv(vertices + 3 * i);
            glff->glEnd();
            // The line width is state of the context and would otherwise carry over to later line
            // drawing.
            glf->glLineWidth(1.0f);
        }
        else if (program)
        {
            program->applyUniform(oglContext, UniformFloat("u_color", Color4f(m_borderColor, 1.0f)));
            RenderStateLine line(b);
            line.enableSmooth(false);
            line.applyOpenGL(oglContext);
            // Starts after the quad's four vertices; eight vertices make the four separate lines.
            glf->glDrawArrays(kTextBoxGlLines, 4, 8);
            RenderStateLine(1.0f).applyOpenGL(oglContext);
        }
    }
}

} // namespace zrf
