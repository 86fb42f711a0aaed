/*
 * Draws texts that lie on planes in model space, and tests rays against such texts or measures
 * them with the same glyph geometry. Texts, positions, directions and up vectors are kept in
 * parallel arrays, joined by a cached layout that is brought up to date at the start of each
 * repaint. Rendering sets up either the fixed-function or the shader pipeline, walks each text
 * line by line in font pixels, clips against the view volume and draws one textured quad per
 * visible glyph. Picking and bounding boxes walk the glyphs without clipping and need no OpenGL
 * context.
 */
#include "LibRender/zrfTextDrawer3d.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfMatrix4.h"
#include "LibCore/zrfVector4.h"
#include "LibCore/zrfWorkCounter.h"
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
#include "LibRender/zrfRenderState_FF.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfTextDrawingUtils.h"
#include "LibRender/zrfUniformFloat.h"
#include "LibRender/zrfUniformInt.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace zrf {

namespace {

const unsigned int kText3dGlTexture2D = 0x0DE1;     // GL_TEXTURE_2D
const unsigned int kText3dGlTexture0 = 0x84C0;      // GL_TEXTURE0
const unsigned int kText3dGlArrayBuffer = 0x8892;   // GL_ARRAY_BUFFER
const unsigned int kText3dGlElementBuffer = 0x8893; // GL_ELEMENT_ARRAY_BUFFER
const unsigned int kText3dGlFloat = 0x1406;         // GL_FLOAT
const unsigned int kText3dGlUnsignedShort = 0x1403; // GL_UNSIGNED_SHORT
const unsigned int kText3dGlTriangles = 0x0004;     // GL_TRIANGLES

// The plane of one text: unit baseline and up directions and s, the model units per font pixel.
struct Text3dFrame
{
    // The length of up sets the text size, as the height of a capital 'A' in model units; the
    // length of direction has no effect. With up of length 2 and an 'A' 20 pixels high, s is 0.1.
    Text3dFrame(Font* font, const Vector3<float>& direction, const Vector3<float>& up)
        : xAxis(direction.normalized()), yAxis(up.normalized()), s(0.0f)
    {
        // Without a usable 'A', s stays 0 and every quad collapses onto the position; doRender
        // tests for this and skips the text.
        const ref<Glyph> capitalA = font->getGlyph(L'A');
        if (capitalA.notNull() && capitalA->height() > 0) s = up.length() / static_cast<float>(capitalA->height());
    }
    Vector3<float> xAxis;
    Vector3<float> yAxis;
    float s;
};

// The corners of a glyph's quad on a line whose pen is at pen: lower-left, lower-right, upper-right, upper-left.
void text3dGlyphQuad(const Text3dFrame& frame, const Vector3<float>& pen, float v, const Glyph& glyph, Vector3<float> corners[4])
{
    const float s = frame.s;
    const float w = static_cast<float>(glyph.width());
    const float h = static_cast<float>(glyph.height());
    const Vector3<float> q = pen + frame.xAxis * (static_cast<float>(glyph.horizontalBearingX()) * s);
    // Distance from the baseline to the bottom edge of the quad, in model units. A glyph 20 pixels
    // high with a vertical bearing of 15 and v = 0 gives -5 * s, so its top ends at 15 * s.
    const float d = v * s + (static_cast<float>(glyph.horizontalBearingY()) * s - h * s);
    corners[0] = q + frame.yAxis * d;
    corners[1] = corners[0] + frame.xAxis * (w * s);
    corners[2] = corners[1] + frame.yAxis * (h * s);
    corners[3] = corners[0] + frame.yAxis * (h * s);
}

// Walks the glyph quads of one text, last line first, calling quad(glyph, c0, c1, c2, c3) with the
// lower-left, lower-right, upper-right and upper-left corners. Characters without a glyph are skipped.
template <typename QuadFunction>
void forEachText3dGlyphQuad(Font* font, const String& text, const Vector3<float>& position, const Vector3<float>& direction,
                            const Vector3<float>& up, int verticalOffset, QuadFunction quad)
{
    // The callback returns true to go on and false to end the whole walk, not just the current
    // line.
    const Text3dFrame frame(font, direction, up);
    const float lineSpacing = font->lineSpacing();
    const float v = static_cast<float>(verticalOffset);

    std::vector<std::pair<size_t, size_t>> lines;
    text_drawing::textLines(text, &lines);
    Vector3<float> corners[4];
    for (size_t k = 0; k < lines.size(); ++k)
    {
        const wchar_t* const line = text.c_str() + lines[lines.size() - 1 - k].first;
        const size_t count = lines[lines.size() - 1 - k].second;
        // k counts from the bottom: the last line sits at position and each earlier line one line
        // spacing higher, so a text grows upwards from its position.
        Vector3<float> pen = position + frame.yAxis * (static_cast<float>(k) * lineSpacing * frame.s);
        for (size_t i = 0; i < count; ++i)
        {
            WorkCounter::add(1);
            const ref<Glyph> glyph = font->getGlyph(line[i]);
            // The pen does not move for a character without a glyph, so the next character takes
            // its place. doRender does the same, which keeps picked and measured quads where the
            // drawn ones are.
            if (glyph.isNull()) continue;
            text3dGlyphQuad(frame, pen, v, *glyph, corners);
            if (!quad(glyph.p(), corners[0], corners[1], corners[2], corners[3])) return;
            // The advance depends on the pair of neighbouring characters, so the last character of
            // a line has none.
            if (i + 1 < count) pen += frame.xAxis * (static_cast<float>(font->advance(line[i], line[i + 1])) * frame.s);
        }
    }
}

// Where a text's plane is in view, as six linear functions of a point's font-pixel coordinates in the plane (u
// along the baseline, w up from the position): the clip-space half-spaces -w <= x, y, z <= w. A point is in view
// where all six are at least 0; a quad none of whose corners is inside one of them is out of view.
class Text3dViewClip
{
public:
    Text3dViewClip(const Mat4d& modelViewProjection, const Text3dFrame& frame, const Vector3<float>& position)
    {
        // The position has fourth component 1 and the two directions have 0, so the matrix's
        // translation enters once, through the origin. The clip coordinates of a point are then
        // origin + u * perU + w * perW.
        const Vector4<double> origin = modelViewProjection * Vector4<double>(position.x(), position.y(), position.z(), 1.0);
        const Vector3<double> alongU = Vector3<double>(frame.xAxis) * static_cast<double>(frame.s);
        const Vector3<double> alongW = Vector3<double>(frame.yAxis) * static_cast<double>(frame.s);
        const Vector4<double> perU = modelViewProjection * Vector4<double>(alongU.x(), alongU.y(), alongU.z(), 0.0);
        const Vector4<double> perW = modelViewProjection * Vector4<double>(alongW.x(), alongW.y(), alongW.z(), 0.0);
        for (int p = 0; p < 6; ++p)
        {
            // Plane p tests axis p / 2, with the plus sign for even p: p = 0 gives w + x >= 0 and
            // p = 1 gives w - x >= 0, where w is the clip coordinate.
            Vector4<double> plane(0.0, 0.0, 0.0, 1.0);
            plane[p / 2] = (p % 2 == 0) ? 1.0 : -1.0;
            m_a[p] = plane.dot(origin);
            m_u[p] = plane.dot(perU);
            m_w[p] = plane.dot(perW);
        }
    }

    // Whether the rectangle u0..u1, w0..w1 lies wholly outside one of the half-spaces.
    bool outside(double u0, double u1, double w0, double w1) const
    {
        for (int p = 0; p < 6; ++p)
        {
            // A linear function is largest at a corner of the rectangle, and the larger term can
            // be chosen for u and w separately. If even that maximum is negative, the whole
            // rectangle is outside this half-space. A false result does not prove visibility,
            // because a rectangle can miss the view without lying wholly behind a single plane.
            if (m_a[p] + std::max(m_u[p] * u0, m_u[p] * u1) + std::max(m_w[p] * w0, m_w[p] * w1) < 0.0) return true;
        }
        return false;
    }

    // The range of u outside of which no point of the band w0..w1 is in view; false when none is.
    bool bandRange(double w0, double w1, double* uMin, double* uMax) const
    {
        *uMin = -std::numeric_limits<double>::infinity();
        *uMax = std::numeric_limits<double>::infinity();
        for (int p = 0; p < 6; ++p)
        {
            // The most favourable height in the band is taken, so the range may be too wide but
            // does not cut off a visible point.
            const double rest = m_a[p] + std::max(m_w[p] * w0, m_w[p] * w1);
            // Solves rest + m_u * u >= 0 for u. With rest = 50, a slope of 2 gives u >= -25 and a
            // slope of -2 gives u <= 25. With slope 0 the plane does not limit u, and a negative
            // rest rules out the whole band.
            if (m_u[p] > 0.0) *uMin = std::max(*uMin, -rest / m_u[p]);
            else if (m_u[p] < 0.0) *uMax = std::min(*uMax, rest / -m_u[p]);
            else if (rest < 0.0) return false;
        }
        return *uMin <= *uMax;
    }

private:
    // For half-space p, the value at the point (u, w) is m_a[p] + m_u[p] * u + m_w[p] * w: the
    // value at the text's position plus the change per font pixel along each axis.
    double m_a[6];
    double m_u[6];
    double m_w[6];
};

} // namespace

TextDrawer3d::TextDrawer3d(Font* font) : m_font(font), m_textColor(Color3::GRAY), m_verticalAlignmentOffset(0), m_shownForViewport(0, 0)
{
    ZRF_ASSERT(font);
    ZRF_ASSERT(!font->isEmpty());
}

TextDrawer3d::~TextDrawer3d() = default;

// Only the parallel arrays grow here; the layout in m_shown is added by updateShownTexts at the
// next repaint.
void TextDrawer3d::addText(const String& text, const Vector3<float>& position, const Vector3<float>& direction, const Vector3<float>& up)
{
    const Vector3<float>& pos = position;
    ZRF_ASSERT(!text.isEmpty());
    ZRF_ASSERT(!pos.isUndefined());
    m_texts.push_back(text_drawing::shownText(text));
    m_positions.push_back(position);
    m_directions.push_back(direction);
    m_upVectors.push_back(up);
}

void TextDrawer3d::removeAllTexts()
{
    // The cached layouts must go together with the texts: updateShownTexts compares only the
    // counts, so a leftover entry would be drawn in place of a new text with the same index.
    m_shown.clear();
    m_texts.clear();
    m_positions.clear();
    m_directions.clear();
    m_upVectors.clear();
}

void TextDrawer3d::setVerticalAlignment(TextDrawer::VerticalAlignment alignment)
{
    // The offset is measured in the font once, here, and doRender then uses the stored value for
    // all texts.
    m_verticalAlignmentOffset = static_cast<short>(getVerticalAlignmentInPixels(m_font.p(), alignment));
}

// Returns the shift in font pixels that is added to each glyph's height above the position;
// negative values move the text down. A missing reference glyph gives 0, the same as baseline
// alignment.
int TextDrawer3d::getVerticalAlignmentInPixels(Font* font, TextDrawer::VerticalAlignment alignment)
{
    ZRF_ASSERT_RETURN_VALUE(font, 0);
    ZRF_ASSERT_RETURN_VALUE(!font->isEmpty(), 0);
    switch (alignment)
    {
        case TextDrawer::VA_TOP:
        {
            const ref<Glyph> grave = font->getGlyph(L'`');
            return grave.isNull() ? 0 : -grave->horizontalBearingY();
        }
        case TextDrawer::VA_CENTER:
        {
            const ref<Glyph> a = font->getGlyph(L'A');
            // Half the height of 'A' above the baseline, rounded up: a bearing of 15 gives (15 +
            // 1) >> 1 = 8, so the text moves down by 8.
            return a.isNull() ? 0 : -((a->horizontalBearingY() + 1) >> 1);
        }
        case TextDrawer::VA_BASELINE: return 0;
        case TextDrawer::VA_BOTTOM:
        {
            const ref<Glyph> g = font->getGlyph(L'g');
            // The part of 'g' below the baseline: a height of 14 with a bearing of 10 moves the
            // text up by 4.
            return g.isNull() ? 0 : static_cast<int>(g->height()) - g->horizontalBearingY();
        }
        default: ZRF_FAIL_MSG("Unsupported alignment type"); return 0;
    }
}

void TextDrawer3d::render(OpenGLContext* oglContext, const MatrixState& matrixState)
{
    doRender(oglContext, matrixState, false);
}

void TextDrawer3d::renderSoftware(OpenGLContext* oglContext, const MatrixState& matrixState)
{
    doRender(oglContext, matrixState, true);
}

void TextDrawer3d::doRender(OpenGLContext* oglContext, const MatrixState& matrixState, bool software)
{
    ZRF_ASSERT_RETURN(oglContext);
    OpenGLFunctions* glf = oglContext->functions();
    ZRF_ASSERT_RETURN(glf);
    OpenGLFixedFunctions* glff = glf->fixedFunctions();
    // The fixed functions may be null in the shader path, which does not use them.
    if (software) ZRF_ASSERT_RETURN(glff);
    ZRF_ASSERT_RETURN(m_positions.size() == m_texts.size());

    // Shared by the clipping loop, which fills them, and drawQuad, which draws them. In the shader
    // path the vertex attributes point straight at this array and at textureCoordinates, so both
    // must stay in place until drawing ends.
    Vector3<float> corners[4];
    float textureCoordinates[8] = {};
    // Two triangles that share the diagonal from the lower-left to the upper-right corner.
    static const unsigned short kText3dQuadIndices[6] = {0, 1, 2, 0, 2, 3};

    if (software)
    {
        text_drawing::beginUnlitFixedFunction(oglContext);
        const OpenGLCapabilities* caps = oglContext->capabilities();
        // Enabling GL_TEXTURE_2D acts on the active texture unit, so unit 0 is selected first.
        if (caps && caps->supportsShaderBasedPipeline()) glf->glActiveTexture(kText3dGlTexture0);
        glf->glEnable(kText3dGlTexture2D);
        glff->glColor3fv(m_textColor.ptr());
    }
    else
    {
        // With no array buffer bound, the attribute pointers below are taken as addresses in
        // client memory. Each draw call reads the current contents, so the pointers are set once
        // and only the arrays change from glyph to glyph.
        glf->glBindBuffer(kText3dGlArrayBuffer, 0);
        glf->glEnableVertexAttribArray(0);
        glf->glVertexAttribPointer(0, 3, kText3dGlFloat, false, 0, corners[0].ptr());
        // Likewise, without an element buffer glDrawElements reads kText3dQuadIndices as a memory
        // address instead of a buffer offset.
        glf->glBindBuffer(kText3dGlElementBuffer, 0);
        ShaderProgram* textShader = oglContext->group()->resourceManager()->getLinkedTextShaderProgram(oglContext);
        if (textShader && textShader->useProgram(oglContext))
        {
            textShader->clearUniformApplyTracking();
            textShader->applyFixedUniforms(oglContext, matrixState);
            textShader->applyUniform(oglContext, UniformFloat("u_color", m_textColor));
            textShader->applyUniform(oglContext, UniformInt("u_texture2D", 0));
        }
        glf->glEnableVertexAttribArray(8);
        glf->glVertexAttribPointer(8, 2, kText3dGlFloat, false, 0, textureCoordinates);
        glf->glActiveTexture(kText3dGlTexture0);
    }

    RenderStateBlending blending;
    blending.configureTransparencyBlending();
    blending.applyOpenGL(oglContext);

    const auto drawQuad = [&](Glyph* glyph) {
        glyph->setupAndBindTexture(oglContext, software, true);
        const float* textureCoordinatesPtr = text_drawing::glyphTextureCoordinates(*glyph);
        if (!textureCoordinatesPtr) return false;
        if (software)
        {
            glff->glBegin(kText3dGlTriangles);
            for (unsigned short corner : kText3dQuadIndices)
            {
                glff->glTexCoord2fv(textureCoordinatesPtr + 2 * corner);
                glff->glVertex3fv(corners[corner].ptr());
            }
            glff->glEnd();
        }
        else
        {
            // Attribute 8 points at the local array, so the glyph's coordinates are copied there;
            // the fixed-function branch can read them where they are.
            std::copy(textureCoordinatesPtr, textureCoordinatesPtr + 8, textureCoordinates);
            glf->glDrawElements(kText3dGlTriangles, 6, kText3dGlUnsignedShort, kText3dQuadIndices);
        }
        return true;
    };

    // Must run before the loop, which reads m_shown at every text index.
    updateShownTexts(matrixState.viewportSize());
    const Mat4d modelViewProjection(matrixState.modelViewProjectionMatrix());
    const float lineSpacing = m_font->lineSpacing();
    const float v = static_cast<float>(m_verticalAlignmentOffset);
    // A line's glyphs lie within two line spacings of its baseline.
    const double band = lineSpacing > 0.0f ? 2.0 * static_cast<double>(lineSpacing) : std::numeric_limits<double>::infinity();
    for (size_t textIndex = 0; textIndex < m_texts.size(); ++textIndex)
    {
        const Text3dFrame frame(m_font.p(), m_directions[textIndex], m_upVectors[textIndex]);
        // A text of no size shows nothing.
        if (!(frame.s > 0.0f)) continue;
        const Text3dViewClip clip(modelViewProjection, frame, m_positions[textIndex]);
        const ShownText3d& shown = m_shown[textIndex];
        const size_t lineCount = shown.lines.size();
        // Lines wholly out of view are passed over; of a line, the glyphs before the view are measured but not drawn,
        // and those after it are not laid out. A glyph that cannot be drawn ends its text.
        bool drawing = true;
        for (size_t k = 0; k < lineCount && drawing; ++k)
        {
            // Height of the line's baseline in font pixels. With a line spacing of 20, k = 2 and v
            // = -8 it is 32, and the band tested for visibility runs from -8 to 72.
            const double baseline = static_cast<double>(k) * lineSpacing + v;
            double uMin = 0.0;
            double uMax = 0.0;
            if (!clip.bandRange(baseline - band, baseline + band, &uMin, &uMax)) continue;
            const std::pair<size_t, size_t>& span = shown.lines[lineCount - 1 - k];
            const wchar_t* const line = shown.text.c_str() + span.first;
            const size_t count = span.second;
            // The pen is in model units and places the quad, while u is the same distance in font
            // pixels and serves the clipping. Both must advance together, or glyphs would be
            // clipped at places other than where they are drawn.
            Vector3<float> pen = m_positions[textIndex] + frame.yAxis * (static_cast<float>(k) * lineSpacing * frame.s);
            double u = 0.0;
            for (size_t i = 0; i < count; ++i)
            {
                WorkCounter::add(1);
                const ref<Glyph> glyph = m_font->getGlyph(line[i]);
                if (glyph.isNull()) continue;
                const double u0 = u + glyph->horizontalBearingX();
                if (u0 > uMax) break;
                const double u1 = u0 + glyph->width();
                // Bottom edge of the glyph in font pixels, matching the distance text3dGlyphQuad
                // computes in model units. With k = 1, a line spacing of 20, v = 0, a bearing of
                // 15 and a height of 20, the quad reaches from 15 to 35.
                const double w0 = static_cast<double>(k) * lineSpacing + v + glyph->horizontalBearingY() - static_cast<double>(glyph->height());
                // The range from bandRange holds for the whole band, so the glyph's own rectangle
                // is tested as well. A glyph that fails still falls through to the advance below,
                // since the following ones depend on it.
                if (u1 >= uMin && !clip.outside(u0, u1, w0, w0 + glyph->height()))
                {
                    text3dGlyphQuad(frame, pen, v, *glyph, corners);
                    if (!drawQuad(glyph.p()))
                    {
                        // The flag ends the loop over lines and the break the loop over glyphs;
                        // the next text starts afresh.
                        drawing = false;
                        break;
                    }
                }
                if (i + 1 < count)
                {
                    const unsigned int advance = m_font->advance(line[i], line[i + 1]);
                    pen += frame.xAxis * (static_cast<float>(advance) * frame.s);
                    u += advance;
                }
            }
        }
    }

    if (software)
    {
        text_drawing::endFixedFunctionText(oglContext, matrixState);
    }
    else
    {
        // The attributes point at local arrays that cease to exist on return, so they must not
        // stay enabled for later draw calls.
        glf->glDisableVertexAttribArray(8);
        glf->glDisableVertexAttribArray(0);
        ShaderProgram::useNoProgram(oglContext);
    }
    RenderStateBlending().applyOpenGL(oglContext);
    RenderStateDepth(true, RenderStateDepth::LESS, true).applyOpenGL(oglContext);
    ZRF_CHECK_OGL(oglContext);
}

// Shown texts depend on the viewport size, so a change of size discards them all. Otherwise only
// missing entries are appended: with three texts and two layouts, just index 2 is laid out. This
// relies on texts being added at the end and removed all at once.
void TextDrawer3d::updateShownTexts(const Vec2ui& viewportSize)
{
    if (viewportSize != m_shownForViewport)
    {
        m_shown.clear();
        m_shownForViewport = viewportSize;
    }
    while (m_shown.size() < m_texts.size())
    {
        ShownText3d shown;
        shown.text = text_drawing::shownText(m_texts[m_shown.size()], viewportSize);
        // The lines are offsets into shown.text, not into the entry of m_texts, so the two are
        // stored together.
        text_drawing::textLines(shown.text, &shown.lines);
        m_shown.push_back(std::move(shown));
    }
}

// Tests the ray against each glyph's rectangle, not its visible shape, and stops at the first hit
// in walking order. The spaces between rectangles do not count as hits. The intersection point is
// optional and is written only on a hit.
bool TextDrawer3d::pickText(Ray ray, const String& text, const Vector3<float>& position, const Vector3<float>& direction, const Vector3<float>& up,
                            Font* font, TextDrawer::VerticalAlignment alignment, Vector3<double>* intersectionPoint)
{
    ZRF_ASSERT_RETURN_VALUE(font, false);
    const int v = getVerticalAlignmentInPixels(font, alignment);
    bool hit = false;
    forEachText3dGlyphQuad(font, text, position, direction, up, v,
                           [&](Glyph*, const Vector3<float>& c0, const Vector3<float>& c1, const Vector3<float>& c2, const Vector3<float>& c3) {
                               Vector3<double> point;
                               // Returning true on a miss continues with the next glyph.
                               if (!ray.quadIntersect(Vector3<double>(c0), Vector3<double>(c1), Vector3<double>(c2), Vector3<double>(c3), &point)) return true;
                               if (intersectionPoint) *intersectionPoint = point;
                               hit = true;
                               return false;
                           });
    return hit;
}

// Encloses the quads of all glyphs, in the same coordinates as position. If the font is null or no
// character has a glyph, nothing is added and the box is returned as constructed.
BoundingBox TextDrawer3d::textBoundingBox(const String& text, const Vector3<float>& position, const Vector3<float>& direction, const Vector3<float>& up,
                                          Font* font, TextDrawer::VerticalAlignment alignment)
{
    BoundingBox box;
    ZRF_ASSERT_RETURN_VALUE(font, box);
    const int v = getVerticalAlignmentInPixels(font, alignment);
    forEachText3dGlyphQuad(font, text, position, direction, up, v,
                           [&](Glyph*, const Vector3<float>& c0, const Vector3<float>& c1, const Vector3<float>& c2, const Vector3<float>& c3) {
                               box.add(c0);
                               box.add(c1);
                               box.add(c2);
                               box.add(c3);
                               return true;
                           });
    return box;
}

} // namespace zrf
