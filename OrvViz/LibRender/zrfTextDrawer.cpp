/*
 * Draws texts at anchor points given in viewport pixels, with an optional background, border and
 * marker, through either the fixed-function pipeline or shader programs. Adding a text splits it
 * into lines once; sizes are measured later, when placement needs them, and cached until the font
 * changes. Rendering handles one text after another: it works out the offsets, fills a shared
 * vertex array with the box, builds a text transform, finds the lines that can show, then gathers
 * glyph quads and draws them grouped by glyph. Texts, positions and layouts are parallel lists
 * with one common index and must grow and shrink together.
 */
#include "LibRender/zrfTextDrawer.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfColor4f.h"
#include "LibCore/zrfMath.h"
#include "LibCore/zrfMatrix4.h"
#include "LibCore/zrfVector4.h"
#include "LibCore/zrfWorkCounter.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfMatrixState.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFixedFunctions.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfOpenGLResourceManager.h"
#include "LibRender/zrfRenderStateBlending.h"
#include "LibRender/zrfRenderStateDepth.h"
#include "LibRender/zrfRenderStateLine.h"
#include "LibRender/zrfRenderStatePoint.h"
#include "LibRender/zrfRenderStatePolygonOffset.h"
#include "LibRender/zrfRenderState_FF.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfTextDrawingUtils.h"
#include "LibRender/zrfUniformFloat.h"
#include "LibRender/zrfUniformInt.h"
#include "LibRender/zrfViewport.h"

#include <cstdint>
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace zrf {

namespace {

const unsigned int kTextGlTexture2D = 0x0DE1;       // GL_TEXTURE_2D
const unsigned int kTextGlColorMaterial = 0x0B57;   // GL_COLOR_MATERIAL
const unsigned int kTextGlTexture0 = 0x84C0;        // GL_TEXTURE0
const unsigned int kTextGlArrayBuffer = 0x8892;     // GL_ARRAY_BUFFER
const unsigned int kTextGlElementBuffer = 0x8893;   // GL_ELEMENT_ARRAY_BUFFER
const unsigned int kTextGlFloat = 0x1406;           // GL_FLOAT
const unsigned int kTextGlRgb = 0x1907;             // GL_RGB
const unsigned int kTextGlPoints = 0x0000;          // GL_POINTS
const unsigned int kTextGlLines = 0x0001;           // GL_LINES
const unsigned int kTextGlTriangles = 0x0004;       // GL_TRIANGLES
const unsigned int kTextGlTriangleFan = 0x0006;     // GL_TRIANGLE_FAN
// Attribute slots for positions and texture coordinates. The vertex shaders of the programs used
// here must read these inputs at the same locations.
const unsigned int kTextVertexAttrib = 0;
const unsigned int kTextTexCoordAttrib = 8;

// Makes a shared program current and applies its fixed uniforms; null when it cannot be made current.
ShaderProgram* useTextDrawerProgram(OpenGLContext* oglContext, ShaderProgram* program, const MatrixState& matrixState)
{
    // A null program short-circuits before the call, so callers may pass on a failed lookup and
    // test only the result.
    if (!program || !program->useProgram(oglContext)) return nullptr;
    program->clearUniformApplyTracking();
    program->applyFixedUniforms(oglContext, matrixState);
    return program;
}

} // namespace

TextDrawer::TextDrawer(Font* font)
    : m_font(font),
      m_drawBackground(false),
      m_drawBorder(false),
      m_drawMarker(false),
      m_offsetTextToFitInView(false),
      m_textColor(Color3::GRAY),
      m_useTextColorBasedOnBackgroundBrightness(false),
      m_backgroundColor(1.0f, 1.0f, 0.8f),
      m_borderColor(Color3::DARK_GRAY),
      m_borderWidth(1.0f),
      m_markerColor(Color3::DARK_GRAY),
      m_markerPointSize(1.0f),
      m_useDepthBuffer(false),
      m_absoluteOffset{0.0f, 0.0f},
      m_relativeOffset{0.0f, 0.0f},
      m_verticalAlignment(VA_BASELINE),
      m_horizontalAlignment(HA_LEFT),
      m_textOrientation(HORIZONTAL),
      m_marginMode(MARGIN_DEFAULT),
      m_textureCoordinates{}
{
    ZRF_ASSERT(font);
    ZRF_ASSERT(!font->isEmpty());
}

TextDrawer::~TextDrawer() = default;

// A 2D position is the 3D case with z = 0.
void TextDrawer::addText(const String& text, const Vector2<float>& pos)
{
    addText(text, Vector3<float>(pos.x(), pos.y(), 0.0f));
}

// Appends to the three parallel lists. The line spans are offsets into the stored result of
// shownText, not into the caller's string, so a stored text must not be edited without finding its
// lines again. A width of -1 marks a line as not yet measured; lineWidth fills it in on first use.
void TextDrawer::addText(const String& text, const Vector3<float>& pos)
{
    ZRF_ASSERT(!text.isEmpty());
    ZRF_ASSERT(!pos.isUndefined());
    m_texts.push_back(text_drawing::shownText(text));
    m_positions.push_back(pos);

    // The lines, found once here rather than on every repaint.
    TextLayout layout;
    text_drawing::textLines(m_texts.back(), &layout.lines);
    layout.lineWidths.assign(layout.lines.size(), -1.0f);
    m_layouts.push_back(std::move(layout));
}

// The lists are emptied together, since render returns at once when texts and positions differ in
// number and uses the same index for the layouts.
void TextDrawer::removeAllTexts()
{
    m_texts.clear();
    m_positions.clear();
    m_layouts.clear();
}

// Drops the cached measurements but keeps the line spans, which do not depend on the font.
// Clearing the pointer matters even though textLayout compares fonts: a new font could sit at the
// address of a freed one, or the same font could be set again, and the old extent would then pass
// as current.
void TextDrawer::setFont(Font* font)
{
    m_font = font;
    for (TextLayout& layout : m_layouts)
    {
        layout.font = nullptr;
        std::fill(layout.lineWidths.begin(), layout.lineWidths.end(), -1.0f);
    }
}

// Returns the layout with an extent valid for the current font, measuring the whole text only when
// the cached font pointer differs. Line widths are reset at the same moment, so they never outlive
// the extent they belong to.
const TextDrawer::TextLayout& TextDrawer::textLayout(size_t textIndex)
{
    TextLayout& layout = m_layouts[textIndex];
    if (layout.font != m_font.p())
    {
        const Vec2ui extent = m_font->textExtent(m_texts[textIndex]);
        layout.extent = Vector2<float>(static_cast<float>(extent.x()), static_cast<float>(extent.y()));
        std::fill(layout.lineWidths.begin(), layout.lineWidths.end(), -1.0f);
        layout.font = m_font.p();
    }
    return layout;
}

// Measures one line on first use and caches the result; a negative value means unmeasured. It does
// not check the font itself, so textLayout has to run first for the same text. render ensures
// this, because centered and right alignment both make it ask for the extent.
float TextDrawer::lineWidth(size_t textIndex, size_t lineIndex)
{
    TextLayout& layout = m_layouts[textIndex];
    float& width = layout.lineWidths[lineIndex];
    if (width < 0.0f)
    {
        const std::pair<size_t, size_t>& span = layout.lines[lineIndex];
        const String line(std::wstring(m_texts[textIndex].c_str() + span.first, span.second));
        width = static_cast<float>(m_font->textExtent(line).x());
    }
    return width;
}

void TextDrawer::setVerticalAlignment(VerticalAlignment alignment)
{
    if (alignment == m_verticalAlignment) return;
    ZRF_ASSERT(m_font.notNull());
    ZRF_ASSERT(!m_font->isEmpty());
    m_verticalAlignment = alignment;
}

void TextDrawer::setHorizontalAlignment(HorizontalAlignment alignment)
{
    if (alignment == m_horizontalAlignment) return;
    ZRF_ASSERT(m_font.notNull());
    ZRF_ASSERT(!m_font->isEmpty());
    m_horizontalAlignment = alignment;
}

// A fraction of the text's padded size, so its effect in pixels differs from text to text.
void TextDrawer::setRelativeOffset(const Vector2<double>& offset)
{
    m_relativeOffset[0] = static_cast<float>(offset.x());
    m_relativeOffset[1] = static_cast<float>(offset.y());
}

// A shift in whole pixels, the same for each text.
void TextDrawer::setAbsoluteOffset(const Vector2<int>& offset)
{
    m_absoluteOffset[0] = static_cast<float>(offset.x());
    m_absoluteOffset[1] = static_cast<float>(offset.y());
}

// Half the larger side of the glyph 'A', in integer division: 9 by 13 pixels give 6. Without a
// font or that glyph the margin is 0, and the box then fits the text extent closely.
unsigned int TextDrawer::margin() const
{
    if (m_font.isNull()) return 0;
    const ref<Glyph> glyph = m_font->getGlyph(L'A');
    if (glyph.isNull()) return 0;
    return std::max(glyph->width(), glyph->height()) / 2;
}

// Gives the shift, in pixels, that render adds to each baseline; a negative value moves the text
// down. It is taken from sample glyphs of the font and not from the text itself, so texts with
// different letters still line up. A missing sample glyph gives 0.
short TextDrawer::calcTextVerticalAlignmentOffset(VerticalAlignment alignment) const
{
    ZRF_ASSERT_RETURN_VALUE(m_font.notNull(), 0);
    ZRF_ASSERT_RETURN_VALUE(!m_font->isEmpty(), 0);

    // How far 'g' reaches below the baseline: height 10 with bearing 7 gives 3, which lifts the
    // text so that descenders end at the anchor. The height is cast to int first so the
    // subtraction is done in signed arithmetic.
    const auto descentOfG = [this]() -> short {
        const ref<Glyph> g = m_font->getGlyph(L'g');
        return g.isNull() ? short(0) : static_cast<short>(static_cast<int>(g->height()) - g->horizontalBearingY());
    };
    // With a box the requested alignment is ignored: the text has to sit inside the box, whose
    // lower edge is placed from the anchor.
    if (m_drawBackground || m_drawBorder) return descentOfG();

    switch (alignment)
    {
        case VA_TOP:
        {
            const ref<Glyph> grave = m_font->getGlyph(L'`');
            return grave.isNull() ? short(0) : static_cast<short>(-grave->horizontalBearingY());
        }
        case VA_CENTER:
        {
            const ref<Glyph> a = m_font->getGlyph(L'A');
            // Half the height of 'A' above the baseline, rounded up: a bearing of 11 gives (11 +
            // 1) >> 1 = 6, so the text moves down by 6.
            return a.isNull() ? short(0) : static_cast<short>(-((a->horizontalBearingY() + 1) >> 1));
        }
        case VA_BOTTOM: return descentOfG();
        case VA_BASELINE:
        default: return 0;
    }
}

// Gives the shift of one line within the block's width. The floor keeps glyphs on whole pixels: in
// a block 100 wide, a line of 41 is shifted by floor(50 - 20.5) = 29 when centered and by 59 when
// right-aligned.
float TextDrawer::calcTextHorizontalAlignmentOffset(HorizontalAlignment alignment, const String& line, const Vector2<float>& textExtent) const
{
    if (alignment == HA_CENTER) return Math::floor(0.5f * textExtent.x() - 0.5f * static_cast<float>(m_font->textExtent(line).x()));
    if (alignment == HA_RIGHT) return Math::floor(textExtent.x() - static_cast<float>(m_font->textExtent(line).x()));
    return 0.0f;
}

// Fills the array that the box and marker are drawn from. Index 0 is the rounded anchor, 1 to 4
// are the background corners, and 5 to 12 are four border lines of two points each. The draw calls
// in render use these indices directly, so the layout must change in both places. These points are
// final pixel positions, including orientation and offset, and must not go through the text
// transform as well.
void TextDrawer::updateVertexArray(const Vector3<float>& anchor, const Vector2<float>& textExtent, float textOffsetX, float textOffsetY)
{
    const float z = anchor.z();
    m_vertexArray[0] = Vector3<float>(Math::round(anchor.x()), Math::round(anchor.y()), z);
    for (size_t i = 1; i < 17; ++i) m_vertexArray[i] = Vector3<float>(0.0f, 0.0f, z);
    if (!m_drawBackground && !m_drawBorder) return;

    const float m = static_cast<float>(margin());
    const float b = m_drawBorder ? m_borderWidth : 0.0f;
    const Vector3<float>& c = m_vertexArray[0];
    // The box is the extent plus a margin on both sides. Horizontal example: anchor (10, 20),
    // extent 50 by 12, margin 6, border 1 and no offset give a size of 62 by 24 with its lower
    // left corner at (11, 21).
    float sx = textExtent.x() + 2.0f * m;
    float sy = textExtent.y() + 2.0f * m;
    float bx = 0.0f;
    float by = 0.0f;
    switch (m_textOrientation)
    {
        // Text running upwards has its own x axis pointing up and its own y axis pointing left.
        // Width and height therefore swap, the x offset moves the box up and the y offset moves it
        // left. The added 1 is matched by the + 1.0 in the text transform; changing one alone
        // would shift glyphs against the box.
        case VERTICAL_UP:
            std::swap(sx, sy);
            bx = Math::round(c.x() - b - textOffsetY - sx + 1.0f);
            by = Math::round(c.y() + b + textOffsetX);
            break;
        case VERTICAL_DOWN:
            std::swap(sx, sy);
            bx = Math::round(c.x() + b + textOffsetY);
            by = Math::round(c.y() - b - textOffsetX - sy + 1.0f);
            break;
        case HORIZONTAL:
        default:
            bx = Math::round(c.x() + b + textOffsetX);
            by = Math::round(c.y() + b + textOffsetY);
            break;
    }
    m_vertexArray[1] = Vector3<float>(bx, by, z);
    m_vertexArray[2] = Vector3<float>(bx + sx, by, z);
    m_vertexArray[3] = Vector3<float>(bx + sx, by + sy, z);
    m_vertexArray[4] = Vector3<float>(bx, by + sy, z);

    if (m_drawBorder)
    {
        const float w = m_borderWidth;
        // Moves the line's center by half its width, rounded down to a whole pixel. For the box
        // from (11, 21) to (73, 45) with width 1 this is 0, and the lower line runs from (11, 20)
        // to (73, 20), just outside the background.
        const float h = Math::floor(w / 2.0f);
        m_vertexArray[5] = Vector3<float>(bx - w + 1.0f, by - w + h, z);
        m_vertexArray[6] = Vector3<float>(bx + sx + w - 1.0f, by - w + h, z);
        m_vertexArray[7] = Vector3<float>(bx + sx + h, by - w + 1.0f, z);
        m_vertexArray[8] = Vector3<float>(bx + sx + h, by + sy + w - 1.0f, z);
        m_vertexArray[9] = Vector3<float>(bx - w + 1.0f, by + sy + h, z);
        m_vertexArray[10] = Vector3<float>(bx + sx + w - 1.0f, by + sy + h, z);
        m_vertexArray[11] = Vector3<float>(bx - w + h, by + sy + w - 1.0f, z);
        m_vertexArray[12] = Vector3<float>(bx - w + h, by - w + 1.0f, z);
    }
}

// Draws all texts. The caller's matrix state supplies the viewport, and in software mode it is
// also passed to the closing step; positions are taken as pixels, not as scene coordinates. Depth
// and blending are left at fixed values at the end, not at what they were before the call.
void TextDrawer::render(OpenGLContext* oglContext, const MatrixState& matrixState, bool software)
{
    ZRF_ASSERT_RETURN(oglContext);
    ZRF_ASSERT_RETURN(m_positions.size() == m_texts.size());
    ZRF_ASSERT_RETURN(m_font.notNull());

    const Vector2<int> viewportPosition = matrixState.viewportPosition();
    const Vector2<unsigned int> viewportSize = matrixState.viewportSize();
    ref<Camera> camera = text_drawing::pixelExactCamera(viewportPosition, viewportSize);
    MatrixState textMatrixState(*camera);

    // Box, marker and glyphs of a text share the anchor's z, so with the depth test on, LEQUAL is
    // needed: LESS would reject glyphs over a box drawn just before at equal depth.
    RenderStateDepth(m_useDepthBuffer, RenderStateDepth::LEQUAL, m_useDepthBuffer).applyOpenGL(oglContext);
    camera->viewport()->applyOpenGL(oglContext, Viewport::DO_NOT_CLEAR);

    OpenGLFunctions* glf = oglContext->functions();
    ZRF_ASSERT_RETURN(glf);
    OpenGLFixedFunctions* glff = nullptr;
    const OpenGLCapabilities* caps = oglContext->capabilities();
    const bool boxed = m_drawBackground || m_drawBorder;

    ShaderProgram* colorShader = nullptr;
    ShaderProgram* pointShader = nullptr;
    ref<ShaderProgram> textShader;
    if (software)
    {
        glff = glf->fixedFunctions();
        ZRF_ASSERT_RETURN(glff);
        text_drawing::beginUnlitFixedFunction(oglContext);
        if (caps && caps->supportsShaderBasedPipeline()) glf->glActiveTexture(kTextGlTexture0);
        glf->glDisable(kTextGlTexture2D);
        camera->applyOpenGL(oglContext);
    }
    else
    {
        // With no buffer bound, the pointers below are read as addresses in client memory. The
        // vertex array can thus be refilled for each text without being specified again, as long
        // as the attribute still points to it.
        glf->glBindBuffer(kTextGlArrayBuffer, 0);
        glf->glEnableVertexAttribArray(kTextVertexAttrib);
        glf->glVertexAttribPointer(kTextVertexAttrib, 3, kTextGlFloat, false, 0, m_vertexArray[0].ptr());
        glf->glEnableVertexAttribArray(kTextTexCoordAttrib);
        glf->glVertexAttribPointer(kTextTexCoordAttrib, 2, kTextGlFloat, false, 0, m_textureCoordinates);
        glf->glBindBuffer(kTextGlElementBuffer, 0);
        glf->glActiveTexture(kTextGlTexture0);

        OpenGLResourceManager* resources = oglContext->group()->resourceManager();
        // The box and point programs get their matrices here, before any text transform is set, so
        // they keep drawing in plain viewport pixels during the loop.
        if (boxed) colorShader = useTextDrawerProgram(oglContext, resources->getLinkedUnlitColorShaderProgram(oglContext), textMatrixState);
        if (m_drawMarker) pointShader = useTextDrawerProgram(oglContext, resources->getLinkedUnlitPointsColorShaderProgram(oglContext), textMatrixState);
        textShader = resources->getLinkedTextShaderProgram(oglContext);
        if (useTextDrawerProgram(oglContext, textShader.p(), textMatrixState))
        {
            textShader->applyUniform(oglContext, UniformFloat("u_color", m_textColor));
            // Sampler 0 matches the texture unit made active above.
            textShader->applyUniform(oglContext, UniformInt("u_texture2D", 0));
        }
    }

    RenderStateBlending blending;
    blending.configureTransparencyBlending();
    blending.applyOpenGL(oglContext);

    const float lineSpacing = m_font->lineSpacing();
    const float m = static_cast<float>(margin());
    // Distance from the box's outer side to the text, the same on both axes: margin 6 and border 1
    // give 7. It must agree with the margin and border width used in updateVertexArray, or the
    // glyphs would not be centered in the box.
    const float pad = boxed ? m + (m_drawBorder ? m_borderWidth : 0.0f) : 0.0f;
    const short v = calcTextVerticalAlignmentOffset(boxed ? VA_BOTTOM : m_verticalAlignment);

    // What can show anything, in viewport pixels: the viewport, and within it the scissor box where one is on.
    Vec2i visiblePosition;
    Vec2ui visibleSize;
    const bool anyVisible = text_drawing::visiblePart(oglContext, viewportPosition, viewportSize, &visiblePosition, &visibleSize);
    // A viewport may lie far outside the window (an overlay of a stored size of billions of pixels): the
    // difference of two positions is taken in 64 bits.
    const float visibleX0 = static_cast<float>(int64_t(visiblePosition.x()) - viewportPosition.x());
    const float visibleY0 = static_cast<float>(int64_t(visiblePosition.y()) - viewportPosition.y());
    // When nothing is visible the range collapses to zero width, which the loop later reads as no
    // line shown. Otherwise a viewport at x = 100 with a scissor box at 150, 200 wide, gives 50 to
    // 250.
    const float visibleX1 = anyVisible ? visibleX0 + static_cast<float>(visibleSize.x()) : visibleX0;
    const float visibleY1 = anyVisible ? visibleY0 + static_cast<float>(visibleSize.y()) : visibleY0;

    // The extent is measured (once per text and font) only where placing the text needs it.
    const bool needsExtent = boxed || m_offsetTextToFitInView || m_relativeOffset[0] != 0.0f || m_relativeOffset[1] != 0.0f ||
                             m_horizontalAlignment == HA_CENTER || m_horizontalAlignment == HA_RIGHT;

    for (size_t textIndex = 0; textIndex < m_texts.size(); ++textIndex)
    {
        const String& text = m_texts[textIndex];
        const Vector3<float>& anchor = m_positions[textIndex];
        const TextLayout& layout = needsExtent ? textLayout(textIndex) : m_layouts[textIndex];
        const Vector2<float> extent = needsExtent ? layout.extent : Vector2<float>(0.0f, 0.0f);

        float fitX = 0.0f;
        float fitY = 0.0f;
        if (m_offsetTextToFitInView)
        {
            const float sizeX = extent.x() + 2.0f * pad;
            const float sizeY = extent.y() + 2.0f * pad;
            // A text that would cross the upper or right edge is moved back by its full padded
            // size. With a viewport 100 wide, an anchor at 90 and a size of 30, 120 exceeds 100,
            // so fitX is -30 and the text ends at the anchor instead of starting there.
            if (sizeY + anchor.y() > static_cast<float>(viewportSize.y())) fitY = -sizeY;
            if (sizeX + anchor.x() > static_cast<float>(viewportSize.x())) fitX = -sizeX;
        }
        // The relative part scales with the padded size: -0.5 with extent 50 and pad 7 gives -32,
        // which centers the box on the anchor. Rounding the sum keeps glyphs on whole pixels.
        const float tx = Math::round(fitX + m_absoluteOffset[0] + m_relativeOffset[0] * (extent.x() + 2.0f * pad));
        const float ty = Math::round(fitY + m_absoluteOffset[1] + m_relativeOffset[1] * (extent.y() + 2.0f * pad));

        updateVertexArray(anchor, extent, tx, ty);

        // Text transform about the rounded anchor.
        const Vector3<double> c(m_vertexArray[0]);
        // Glyphs are laid out horizontally from the anchor, and this matrix then moves them into
        // place. For vertical text, read it from right to left: bring the anchor to the origin,
        // turn by 90 degrees, then move to the anchor plus offset and padding. The offsets here
        // mirror those of the box in updateVertexArray.
        Mat4d textTransform;
        if (m_textOrientation == VERTICAL_UP)
        {
            textTransform = Mat4d::fromTranslation(Vector3<double>(c.x() - ty - pad + 1.0, c.y() + tx + pad, c.z())) *
                            Mat4d::fromRotation(Vector3<double>::Z_AXIS, Math::PI_D / 2.0) * Mat4d::fromTranslation(-c);
        }
        else if (m_textOrientation == VERTICAL_DOWN)
        {
            textTransform = Mat4d::fromTranslation(Vector3<double>(c.x() + ty + pad, c.y() - tx - pad + 1.0, c.z())) *
                            Mat4d::fromRotation(Vector3<double>::Z_AXIS, -Math::PI_D / 2.0) * Mat4d::fromTranslation(-c);
        }
        else
        {
            textTransform = Mat4d::fromTranslation(Vector3<double>(tx + pad, ty + pad, 0.0));
        }
        textMatrixState.setModelMatrix(textTransform);

        // The visible part in the text's own pixels (before the text transform). Lines wholly outside it are not
        // laid out, and of a line only the glyphs up to its right edge are; glyphs left of it are not drawn.
        float textX0 = -std::numeric_limits<float>::max();
        // These limits exclude nothing, so if the transform cannot be inverted all lines and
        // glyphs are kept.
        float textY0 = -std::numeric_limits<float>::max();
        float textX1 = std::numeric_limits<float>::max();
        float textY1 = std::numeric_limits<float>::max();
        bool invertible = false;
        const Mat4d toText = textTransform.getInverted(&invertible);
        if (invertible)
        {
            // The range starts inverted so that the first corner sets all four limits. All four
            // corners are taken because a quarter turn swaps the axes and can reverse their
            // direction.
            textX0 = textY0 = std::numeric_limits<float>::max();
            textX1 = textY1 = -std::numeric_limits<float>::max();
            for (const float cornerX : {visibleX0, visibleX1})
            {
                for (const float cornerY : {visibleY0, visibleY1})
                {
                    const Vector4<double> p = toText * Vector4<double>(cornerX, cornerY, c.z(), 1.0);
                    textX0 = std::min(textX0, static_cast<float>(p.x()));
                    textX1 = std::max(textX1, static_cast<float>(p.x()));
                    textY0 = std::min(textY0, static_cast<float>(p.y()));
                    textY1 = std::max(textY1, static_cast<float>(p.y()));
                }
            }
        }

        // Glyphs, last line on the anchor's baseline, earlier lines higher. A line's glyphs lie within two line
        // spacings of its baseline.
        const size_t lineCount = layout.lines.size();
        bool anyLineShown = lineCount > 0 && visibleX1 > visibleX0 && visibleY1 > visibleY0;
        const float firstBaseline = m_vertexArray[0].y() + static_cast<float>(v);
        size_t firstK = 0;
        size_t lastK = lineCount > 0 ? lineCount - 1 : 0;
        if (anyLineShown && lineSpacing > 0.0f && invertible)
        {
            // Here lines are counted from the bottom, with k = 0 the last line. With spacing 20,
            // first baseline 10 and visible y from 0 to 100, low is ceil(-2.5) = -2 and high is
            // floor(6.5) = 6, so of 50 lines only k = 0 to 6 are laid out.
            const double low = std::ceil((static_cast<double>(textY0) - firstBaseline - 2.0 * lineSpacing) / lineSpacing);
            const double high = std::floor((static_cast<double>(textY1) - firstBaseline + 2.0 * lineSpacing) / lineSpacing);
            // Compared as doubles before any cast, because converting a negative or huge value to
            // size_t would be undefined.
            if (high < 0.0 || low > static_cast<double>(lastK)) anyLineShown = false;
            if (low > 0.0 && anyLineShown) firstK = static_cast<size_t>(low);
            if (high < static_cast<double>(lastK) && anyLineShown) lastK = static_cast<size_t>(high);
        }
        // A text none of whose lines shows and that has no box or marker costs no drawing state.
        if (!anyLineShown && !boxed && !m_drawMarker) continue;

        // Box, border and marker in window pixels.
        if (software)
        {
            // The box is drawn with the view matrix alone, as its vertices already contain offset
            // and orientation. The model part is added further down, for the glyphs.
            glff->glLoadMatrixf(textMatrixState.viewMatrix().ptr());
            if (m_drawBackground)
            {
                glf->glEnable(kTextGlColorMaterial);
                glf->glDisable(kTextGlTexture2D);
                glff->glColor3fv(m_backgroundColor.ptr());
                glff->glBegin(kTextGlTriangleFan);
                for (size_t i = 1; i <= 4; ++i) glff->glVertex3fv(m_vertexArray[i].ptr());
                glff->glEnd();
            }
            if (m_drawBorder)
            {
                glf->glDisable(kTextGlTexture2D);
                glf->glLineWidth(m_borderWidth);
                glff->glColor3fv(m_borderColor.ptr());
                glff->glBegin(kTextGlLines);
                for (size_t i = 5; i <= 12; ++i) glff->glVertex3fv(m_vertexArray[i].ptr());
                glff->glEnd();
                glf->glLineWidth(1.0f);
            }
            if (m_drawMarker)
            {
                RenderStatePoint point(RenderStatePoint::FIXED_SIZE);
                point.setSize(m_markerPointSize);
                point.applyOpenGL(oglContext);
                glf->glEnable(kTextGlColorMaterial);
                glf->glDisable(kTextGlTexture2D);
                glff->glColor3fv(m_markerColor.ptr());
                glff->glBegin(kTextGlPoints);
                glff->glVertex3fv(m_vertexArray[0].ptr());
                glff->glEnd();
            }
        }
        else
        {
            // Only makes the program current and does not reapply the fixed uniforms:
            // textMatrixState now holds the text transform, which would displace the box a second
            // time.
            if (boxed && colorShader) colorShader->useProgram(oglContext);
            if (m_drawBackground && colorShader)
            {
                colorShader->applyUniform(oglContext, UniformFloat("u_color", Color4f(m_backgroundColor, 1.0f)));
                glf->glDrawArrays(kTextGlTriangleFan, 1, 4);
            }
            if (m_drawBorder && colorShader)
            {
                colorShader->applyUniform(oglContext, UniformFloat("u_color", Color4f(m_borderColor, 1.0f)));
                RenderStateLine line(m_borderWidth);
                line.enableSmooth(false);
                line.applyOpenGL(oglContext);
                // One draw per border line, from the point pairs 5-6, 7-8, 9-10 and 11-12.
                for (int first = 5; first <= 11; first += 2) glf->glDrawArrays(kTextGlLines, first, 2);
                RenderStateLine(1.0f).applyOpenGL(oglContext);
            }
            if (m_drawMarker && pointShader)
            {
                // The point size comes from the vertex program here, through u_pointSize, so this
                // state and that uniform go together.
                RenderStatePoint(RenderStatePoint::PROGRAM_SIZE).applyOpenGL(oglContext);
                pointShader->useProgram(oglContext);
                pointShader->applyUniform(oglContext, UniformFloat("u_pointSize", m_markerPointSize));
                pointShader->applyUniform(oglContext, UniformFloat("u_color", Color4f(m_markerColor, 1.0f)));
                glf->glDrawArrays(kTextGlPoints, 0, 1);
            }
        }

        if (software)
        {
            if (m_useDepthBuffer) RenderStatePolygonOffset().applyOpenGL(oglContext);
            glf->glEnable(kTextGlTexture2D);
            glff->glColor3fv(m_textColor.ptr());
            blending.applyOpenGL(oglContext);
            glff->glLoadMatrixf(textMatrixState.modelViewMatrix().ptr());
        }
        else
        {
            // The fixed uniforms are applied again for each text because the model matrix has
            // changed, and because the box or marker may have left another program current.
            useTextDrawerProgram(oglContext, textShader.p(), textMatrixState);
        }

        if (m_useTextColorBasedOnBackgroundBrightness)
        {
            // Reads the pixel under the anchor after this text's box and marker but before its
            // glyphs. Light ground gives black text and dark ground white: pure blue has a
            // luminance of 0.0721 and gets white. The zeros mean that a read which writes nothing
            // also leads to white.
            float rgb[3] = {0.0f, 0.0f, 0.0f};
            glf->glReadPixels(static_cast<int>(anchor.x()) + viewportPosition.x(), static_cast<int>(anchor.y()) + viewportPosition.y(), 1, 1,
                              kTextGlRgb, kTextGlFloat, rgb);
            const float luminance = 0.2125f * rgb[0] + 0.7154f * rgb[1] + 0.0721f * rgb[2];
            const Color3f color = luminance > 0.5f ? Color3f(0.0f, 0.0f, 0.0f) : Color3f(1.0f, 1.0f, 1.0f);
            if (software)
            {
                glff->glColor3fv(color.ptr());
            }
            else
            {
                ZRF_ASSERT(textShader.notNull());
                if (textShader.notNull()) textShader->applyUniform(oglContext, UniformFloat("u_color", color));
            }
        }

        // A box or marker has already been drawn by now, so a text without visible lines can stop
        // here.
        if (!anyLineShown) continue;
        for (size_t k = firstK; k <= lastK; ++k)
        {
            const size_t lineIndex = lineCount - 1 - k;
            const std::pair<size_t, size_t>& span = layout.lines[lineIndex];
            const wchar_t* const line = text.c_str() + span.first;
            const float baseline = m_vertexArray[0].y() + static_cast<float>(k) * lineSpacing;
            float h = 0.0f;
            if (m_horizontalAlignment == HA_CENTER) h = Math::floor(0.5f * extent.x() - 0.5f * lineWidth(textIndex, lineIndex));
            else if (m_horizontalAlignment == HA_RIGHT) h = Math::floor(extent.x() - lineWidth(textIndex, lineIndex));
            float pen = m_vertexArray[0].x();
            const size_t count = span.second;
            for (size_t i = 0; i < count; ++i)
            {
                WorkCounter::add(1);
                const ref<Glyph> glyph = m_font->getGlyph(line[i]);
                if (glyph.isNull()) continue; // nothing to draw, no advance

                const float width = static_cast<float>(glyph->width());
                const float height = static_cast<float>(glyph->height());
                const float x0 = static_cast<float>(glyph->horizontalBearingX()) + pen + h;
                // The pen moves right along the line, so the remaining glyphs are taken to lie
                // beyond the edge too. This keeps the cost of a very long line down to the part up
                // to the visible edge.
                if (x0 > textX1) break;
                if (x0 + width < textX0)
                {
                    // A skipped glyph still has to move the pen, or the visible rest of the line
                    // would slide left. The advance depends on the pair of characters, so the last
                    // one, having no successor, needs none.
                    if (i + 1 < count) pen += static_cast<float>(m_font->advance(line[i], line[i + 1]));
                    continue;
                }
                // The quad's lower edge: with baseline 20, bearing 7, height 10 and no vertical
                // shift it is 17, so the glyph reaches 3 pixels below the baseline.
                const float y0 = static_cast<float>(glyph->horizontalBearingY()) + baseline - height + static_cast<float>(v);
                m_glyphQuads.push_back(GlyphQuad{glyph, x0, y0, x0 + width, y0 + height, anchor.z()});

                if (i + 1 < count) pen += static_cast<float>(m_font->advance(line[i], line[i + 1]));
            }
        }
        // Drawn before moving on, because the matrix, and possibly the color, belong to this text
        // alone.
        drawGlyphQuads(oglContext, software);
        if (!software)
        {
            // The box, border and marker of the next text are drawn from the drawer's own arrays.
            glf->glVertexAttribPointer(kTextVertexAttrib, 3, kTextGlFloat, false, 0, m_vertexArray[0].ptr());
            glf->glVertexAttribPointer(kTextTexCoordAttrib, 2, kTextGlFloat, false, 0, m_textureCoordinates);
        }
    }

    if (software)
    {
        text_drawing::endFixedFunctionText(oglContext, matrixState);
    }
    else
    {
        glf->glDisableVertexAttribArray(kTextTexCoordAttrib);
        glf->glDisableVertexAttribArray(kTextVertexAttrib);
        ShaderProgram::useNoProgram(oglContext);
    }

    // Sets fixed end values: default blending, and depth test LESS with writing on. A caller that
    // needs something else has to apply it again.
    RenderStateBlending().applyOpenGL(oglContext);
    RenderStateDepth(true, RenderStateDepth::LESS, true).applyOpenGL(oglContext);
    ZRF_CHECK_OGL(oglContext);
}

// Draws and then empties the quads gathered for one text, with one texture bind and one draw call
// per distinct glyph. For the text "abab" that is two draws of two quads each. The caller must
// already have set matrix, color and, in shader mode, the text program.
void TextDrawer::drawGlyphQuads(OpenGLContext* oglContext, bool software)
{
    // Same-coloured glyphs blend alike in any order: the quads of one shape are drawn together.
    std::stable_sort(m_glyphQuads.begin(), m_glyphQuads.end(),
                     [](const GlyphQuad& a, const GlyphQuad& b) { return a.glyph.p() < b.glyph.p(); });
    OpenGLFunctions* glf = oglContext->functions();
    // Two triangles sharing the diagonal from corner 0 to corner 2. Positions and texture
    // coordinates use the same index, so the glyph's four coordinate pairs must follow the corner
    // order below: lower left, lower right, upper right, upper left.
    static const int kTextQuadCorners[6] = {0, 1, 2, 0, 2, 3};
    for (size_t first = 0; first < m_glyphQuads.size();)
    {
        Glyph* glyph = m_glyphQuads[first].glyph.p();
        size_t end = first;
        while (end < m_glyphQuads.size() && m_glyphQuads[end].glyph.p() == glyph) ++end;

        glyph->setupAndBindTexture(oglContext, software, false);
        const float* textureCoordinates = text_drawing::glyphTextureCoordinates(*glyph);
        if (!textureCoordinates) break;
        // Clearing keeps the vectors' capacity, so later groups and texts can reuse the memory.
        m_glyphVertices.clear();
        m_glyphTextureCoordinates.clear();
        for (size_t q = first; q < end; ++q)
        {
            const GlyphQuad& quad = m_glyphQuads[q];
            const float corners[4][3] = {{quad.x0, quad.y0, quad.z}, {quad.x1, quad.y0, quad.z}, {quad.x1, quad.y1, quad.z}, {quad.x0, quad.y1, quad.z}};
            for (int corner : kTextQuadCorners)
            {
                m_glyphVertices.insert(m_glyphVertices.end(), corners[corner], corners[corner] + 3);
                m_glyphTextureCoordinates.insert(m_glyphTextureCoordinates.end(), textureCoordinates + 2 * corner,
                                                 textureCoordinates + 2 * corner + 2);
            }
        }
        // Three floats per corner and six corners per quad: three quads give 54 floats and 18
        // corners.
        const size_t cornerCount = m_glyphVertices.size() / 3;
        if (software)
        {
            OpenGLFixedFunctions* glff = glf->fixedFunctions();
            glff->glBegin(kTextGlTriangles);
            for (size_t c = 0; c < cornerCount; ++c)
            {
                glff->glTexCoord2fv(&m_glyphTextureCoordinates[2 * c]);
                glff->glVertex3fv(&m_glyphVertices[3 * c]);
            }
            glff->glEnd();
        }
        else
        {
            // Set again for each group, since refilling the vectors may have moved their storage.
            // In client memory the data is read during the draw call, so the vectors must stay
            // unchanged until it returns.
            glf->glVertexAttribPointer(kTextVertexAttrib, 3, kTextGlFloat, false, 0, m_glyphVertices.data());
            glf->glVertexAttribPointer(kTextTexCoordAttrib, 2, kTextGlFloat, false, 0, m_glyphTextureCoordinates.data());
            glf->glDrawArrays(kTextGlTriangles, 0, static_cast<int>(cornerCount));
        }
        first = end;
    }
    // Also releases the glyph references that the quads held, and lets the next text start from an
    // empty list.
    m_glyphQuads.clear();
}

// Tests a point against an upright rectangle whose lower left corner is the given position. It
// works from the arguments alone, so alignment, offsets and orientation have no influence. Points
// exactly on the edge do not count. Unlike margin, the padding is taken per axis: an 'A' of 9 by
// 13 gives 4 and 6, so a text of 50 by 12 at (100, 200) is hit for x between 100 and 158 and y
// between 200 and 224.
bool TextDrawer::pickText(const Vector3<float>& pickCoord, const String& text, const Vector3<float>& position, Font* font)
{
    ZRF_ASSERT_RETURN_VALUE(font, false);
    const ref<Glyph> a = font->getGlyph(L'A');
    if (a.isNull()) return false;
    const float mx = Math::floor(0.5f * static_cast<float>(a->width()));
    const float my = Math::floor(0.5f * static_cast<float>(a->height()));
    const Vec2ui extent = font->textExtent(text);
    return position.x() < pickCoord.x() && pickCoord.x() < position.x() + static_cast<float>(extent.x()) + 2.0f * mx &&
           position.y() < pickCoord.y() && pickCoord.y() < position.y() + static_cast<float>(extent.y()) + 2.0f * my;
}

} // namespace zrf
