#include "LibRender/zrfTextDrawer3d.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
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

namespace zrf {

namespace {

const unsigned int kText3dGlTexture2D = 0x0DE1;     // GL_TEXTURE_2D
const unsigned int kText3dGlTexture0 = 0x84C0;      // GL_TEXTURE0
const unsigned int kText3dGlArrayBuffer = 0x8892;   // GL_ARRAY_BUFFER
const unsigned int kText3dGlElementBuffer = 0x8893; // GL_ELEMENT_ARRAY_BUFFER
const unsigned int kText3dGlFloat = 0x1406;         // GL_FLOAT
const unsigned int kText3dGlUnsignedShort = 0x1403; // GL_UNSIGNED_SHORT
const unsigned int kText3dGlTriangles = 0x0004;     // GL_TRIANGLES

// Walks the glyph quads of one text, last line first, calling quad(glyph, c0, c1, c2, c3) with the
// lower-left, lower-right, upper-right and upper-left corners. Characters without a glyph are skipped.
template <typename QuadFunction>
void forEachText3dGlyphQuad(Font* font, const String& text, const Vector3<float>& position, const Vector3<float>& direction,
                            const Vector3<float>& up, int verticalOffset, QuadFunction quad)
{
    const Vector3<float> xAxis = direction.normalized();
    const Vector3<float> yAxis = up.normalized();
    const ref<Glyph> capitalA = font->getGlyph(L'A');
    const float s = (capitalA.notNull() && capitalA->height() > 0) ? up.length() / static_cast<float>(capitalA->height()) : 0.0f;
    const float lineSpacing = font->lineSpacing();
    const float v = static_cast<float>(verticalOffset);

    const std::vector<String> lines = text.split("\n");
    for (size_t k = 0; k < lines.size(); ++k)
    {
        const String& line = lines[lines.size() - 1 - k];
        Vector3<float> pen = position + yAxis * (static_cast<float>(k) * lineSpacing * s);
        const size_t count = line.size();
        for (size_t i = 0; i < count; ++i)
        {
            const ref<Glyph> glyph = font->getGlyph(line[i]);
            if (glyph.isNull()) continue;
            const float w = static_cast<float>(glyph->width());
            const float h = static_cast<float>(glyph->height());
            const Vector3<float> q = pen + xAxis * (static_cast<float>(glyph->horizontalBearingX()) * s);
            const float d = v * s + (static_cast<float>(glyph->horizontalBearingY()) * s - h * s);
            const Vector3<float> c0 = q + yAxis * d;
            const Vector3<float> c1 = c0 + xAxis * (w * s);
            const Vector3<float> c2 = c1 + yAxis * (h * s);
            const Vector3<float> c3 = c0 + yAxis * (h * s);
            if (!quad(glyph.p(), c0, c1, c2, c3)) return;
            if (i + 1 < count) pen += xAxis * (static_cast<float>(font->advance(line[i], line[i + 1])) * s);
        }
    }
}

} // namespace

TextDrawer3d::TextDrawer3d(Font* font) : m_font(font), m_textColor(Color3::GRAY), m_verticalAlignmentOffset(0)
{
    ZRF_ASSERT(font);
    ZRF_ASSERT(!font->isEmpty());
}

TextDrawer3d::~TextDrawer3d() = default;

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
    m_texts.clear();
    m_positions.clear();
    m_directions.clear();
    m_upVectors.clear();
}

void TextDrawer3d::setVerticalAlignment(TextDrawer::VerticalAlignment alignment)
{
    m_verticalAlignmentOffset = static_cast<short>(getVerticalAlignmentInPixels(m_font.p(), alignment));
}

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
            return a.isNull() ? 0 : -((a->horizontalBearingY() + 1) >> 1);
        }
        case TextDrawer::VA_BASELINE: return 0;
        case TextDrawer::VA_BOTTOM:
        {
            const ref<Glyph> g = font->getGlyph(L'g');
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
    if (software) ZRF_ASSERT_RETURN(glff);
    ZRF_ASSERT_RETURN(m_positions.size() == m_texts.size());

    Vector3<float> corners[4];
    float textureCoordinates[8] = {};
    static const unsigned short kText3dQuadIndices[6] = {0, 1, 2, 0, 2, 3};

    if (software)
    {
        text_drawing::beginUnlitFixedFunction(oglContext);
        const OpenGLCapabilities* caps = oglContext->capabilities();
        if (caps && caps->supportsShaderBasedPipeline()) glf->glActiveTexture(kText3dGlTexture0);
        glf->glEnable(kText3dGlTexture2D);
        glff->glColor3fv(m_textColor.ptr());
    }
    else
    {
        glf->glBindBuffer(kText3dGlArrayBuffer, 0);
        glf->glEnableVertexAttribArray(0);
        glf->glVertexAttribPointer(0, 3, kText3dGlFloat, false, 0, corners[0].ptr());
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

    for (size_t i = 0; i < m_texts.size(); ++i)
    {
        forEachText3dGlyphQuad(m_font.p(), m_texts[i], m_positions[i], m_directions[i], m_upVectors[i], m_verticalAlignmentOffset,
                               [&](Glyph* glyph, const Vector3<float>& c0, const Vector3<float>& c1, const Vector3<float>& c2, const Vector3<float>& c3) {
                                   glyph->setupAndBindTexture(oglContext, software, true);
                                   const float* textureCoordinatesPtr = text_drawing::glyphTextureCoordinates(*glyph);
                                   if (!textureCoordinatesPtr) return false;
                                   corners[0] = c0;
                                   corners[1] = c1;
                                   corners[2] = c2;
                                   corners[3] = c3;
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
                                       std::copy(textureCoordinatesPtr, textureCoordinatesPtr + 8, textureCoordinates);
                                       glf->glDrawElements(kText3dGlTriangles, 6, kText3dGlUnsignedShort, kText3dQuadIndices);
                                   }
                                   return true;
                               });
    }

    if (software)
    {
        text_drawing::endFixedFunctionText(oglContext, matrixState);
    }
    else
    {
        glf->glDisableVertexAttribArray(8);
        glf->glDisableVertexAttribArray(0);
        ShaderProgram::useNoProgram(oglContext);
    }
    RenderStateBlending().applyOpenGL(oglContext);
    RenderStateDepth(true, RenderStateDepth::LESS, true).applyOpenGL(oglContext);
    ZRF_CHECK_OGL(oglContext);
}

bool TextDrawer3d::pickText(Ray ray, const String& text, const Vector3<float>& position, const Vector3<float>& direction, const Vector3<float>& up,
                            Font* font, TextDrawer::VerticalAlignment alignment, Vector3<double>* intersectionPoint)
{
    ZRF_ASSERT_RETURN_VALUE(font, false);
    const int v = getVerticalAlignmentInPixels(font, alignment);
    bool hit = false;
    forEachText3dGlyphQuad(font, text, position, direction, up, v,
                           [&](Glyph*, const Vector3<float>& c0, const Vector3<float>& c1, const Vector3<float>& c2, const Vector3<float>& c3) {
                               Vector3<double> point;
                               if (!ray.quadIntersect(Vector3<double>(c0), Vector3<double>(c1), Vector3<double>(c2), Vector3<double>(c3), &point)) return true;
                               if (intersectionPoint) *intersectionPoint = point;
                               hit = true;
                               return false;
                           });
    return hit;
}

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
