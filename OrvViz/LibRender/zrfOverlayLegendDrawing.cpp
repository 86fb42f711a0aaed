/*
 * Supplies the steps that legends have in common: measuring text, splitting and joining titles,
 * setting up a pixel camera and drawing an outlined box. The camera comes first, since the box
 * functions take their coordinates as they are and set no matrices. The box exists once for
 * shaders with indexed vertices and once for immediate mode.
 */
#include "LibRender/zrfOverlayLegendDrawing.h"

#include "LibRender/zrfCamera.h"
#include "LibRender/zrfFont.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLFixedFunctions.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfRenderStateLine.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfTextDrawingUtils.h"
#include "LibRender/zrfUniformFloat.h"
#include "LibRender/zrfViewport.h"

namespace zrf {
namespace legend_drawing {

namespace {
const unsigned int kLegendDrawingGlLines = 0x0001;         // GL_LINES
const unsigned int kLegendDrawingGlTriangles = 0x0004;     // GL_TRIANGLES
const unsigned int kLegendDrawingGlTriangleFan = 0x0006;   // GL_TRIANGLE_FAN
const unsigned int kLegendDrawingGlUnsignedShort = 0x1403; // GL_UNSIGNED_SHORT
} // namespace

float glyphHeightOfA(Font* font)
{
    if (!font) return 0.0f;
    ref<Glyph> glyph = font->getGlyph(L'A');
    return glyph.notNull() ? static_cast<float>(glyph->height()) : 0.0f;
}

std::vector<String> splitTitle(const String& title)
{
    if (title.isEmpty()) return {};
    return text_drawing::shownText(title).split(String("\n"));
}

String joinTitle(const std::vector<String>& lines)
{
    String joined;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        // The separator goes between lines only, so "A" and "B" give "A\nB" and an empty list
        // gives an empty string.
        if (i > 0) joined += String("\n");
        joined += lines[i];
    }
    return joined;
}

ref<Camera> applyPixelCamera(OpenGLContext* oglContext, const Vec2i& position, const Vec2ui& size)
{
    ref<Camera> camera = new Camera;
    camera->setViewport(position.x(), position.y(), size.x(), size.y());
    camera->setProjectionAsPixelExact2D();
    camera->setViewMatrix(Mat4d::IDENTITY);
    camera->applyOpenGL(oglContext);
    camera->viewport()->applyOpenGL(oglContext, Viewport::CLEAR_DEPTH);
    return camera;
}

void drawOutlinedBox(OpenGLContext* oglContext, ShaderProgram* program, const Color3f& fillColor, const Color3f& lineColor, int lineWidth,
                     const unsigned short* triangleIndices, const unsigned short* lineIndices)
{
    OpenGLFunctions* gl = oglContext->functions();
    if (program) program->applyUniform(oglContext, UniformFloat("u_color", Color4f(fillColor, 1.0f)));
    // The indices are passed as a client memory address, which requires that no element array
    // buffer is bound.
    gl->glDrawElements(kLegendDrawingGlTriangles, 6, kLegendDrawingGlUnsignedShort, triangleIndices);

    RenderStateLine(static_cast<float>(lineWidth)).applyOpenGL(oglContext);
    if (program) program->applyUniform(oglContext, UniformFloat("u_color", Color4f(lineColor, 1.0f)));
    // Eight indices are four separate segments, one per side.
    gl->glDrawElements(kLegendDrawingGlLines, 8, kLegendDrawingGlUnsignedShort, lineIndices);
}

void drawOutlinedBoxImmediateMode(OpenGLFixedFunctions* glff, float x0, float x1, float bottom, float top, const Color3f& lineColor)
{
    const float v[4][3] = {{x0, bottom, 0}, {x1, bottom, 0}, {x1, top, 0}, {x0, top, 0}};
    glff->glBegin(kLegendDrawingGlTriangleFan);
    // The fill uses the colour the caller has set; lineColor replaces it afterwards and is still
    // current on return.
    for (int idx : {0, 1, 2, 3}) glff->glVertex3fv(v[idx]);
    glff->glEnd();

    glff->glColor3fv(lineColor.ptr());
    glff->glBegin(kLegendDrawingGlLines);
    // Index pairs for the sides 0-1, 1-2, 2-3 and 3-0.
    for (int idx : {0, 1, 1, 2, 2, 3, 3, 0}) glff->glVertex3fv(v[idx]);
    glff->glEnd();
}

} // namespace legend_drawing
} // namespace zrf
