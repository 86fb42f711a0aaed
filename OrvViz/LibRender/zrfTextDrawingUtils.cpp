#include "LibRender/zrfTextDrawingUtils.h"

#include "LibCore/zrfArray.h"
#include "LibCore/zrfAssert.h"
#include "LibCore/zrfMatrix4.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfGlyph.h"
#include "LibRender/zrfMatrixState.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLFixedFunctions.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfRenderState_FF.h"
#include "LibRender/zrfShaderProgram.h"

#include <algorithm>
#include <cwchar>
#include <string>

namespace zrf {
namespace text_drawing {

namespace {

const unsigned int kTextDrawingGlTexture2D = 0x0DE1;  // GL_TEXTURE_2D
const unsigned int kTextDrawingGlProjection = 0x1701; // GL_PROJECTION
const unsigned int kTextDrawingGlModelView = 0x1700;  // GL_MODELVIEW

} // namespace

String shownText(const String& text)
{
    return shownText(text.c_str(), text.size());
}

String shownText(const wchar_t* chars, size_t size)
{
    // No more of the text is looked at than a view could show in all: a line's end is not looked for beyond.
    const size_t looked = std::min(size, SHOWN_LINES * SHOWN_LINE_LENGTH);
    std::wstring shown;
    size_t lineStart = 0;
    for (size_t line = 0; lineStart <= looked; ++line)
    {
        if (line == SHOWN_LINES)
        {
            shown += L"...";
            break;
        }
        const wchar_t* const found = std::wmemchr(chars + lineStart, L'\n', looked - lineStart);
        const size_t lineEnd = found ? static_cast<size_t>(found - chars) : looked;
        if (line > 0) shown += L'\n';
        shown.append(chars + lineStart, std::min(lineEnd - lineStart, SHOWN_LINE_LENGTH));
        if (lineEnd - lineStart > SHOWN_LINE_LENGTH || (!found && looked < size)) shown += L"...";
        if (!found) break;
        lineStart = lineEnd + 1;
    }
    return String(shown);
}

ref<Camera> pixelExactCamera(const Vec2i& position, const Vec2ui& size)
{
    ref<Camera> camera = new Camera;
    camera->setViewport(position.x(), position.y(), size.x(), size.y());
    camera->setProjectionAsPixelExact2D();
    camera->setViewMatrix(Mat4d::IDENTITY);
    return camera;
}

void beginUnlitFixedFunction(OpenGLContext* oglContext)
{
    if (ShaderProgram::supportedOpenGL(oglContext)) ShaderProgram::useNoProgram(oglContext);
    RenderStateMaterial_FF material;
    material.enableColorMaterial(true);
    material.applyOpenGL(oglContext);
    RenderStateLighting_FF(false).applyOpenGL(oglContext);
}

void endFixedFunctionText(OpenGLContext* oglContext, const MatrixState& matrixState)
{
    OpenGLFunctions* glf = oglContext->functions();
    OpenGLFixedFunctions* glff = glf->fixedFunctions();
    ZRF_ASSERT_RETURN(glff);
    glff->glMatrixMode(kTextDrawingGlProjection);
    glff->glLoadMatrixf(matrixState.projectionMatrix().ptr());
    glff->glMatrixMode(kTextDrawingGlModelView);
    glff->glLoadMatrixf(matrixState.viewMatrix().ptr());
    RenderStateMaterial_FF().applyOpenGL(oglContext);
    RenderStateLighting_FF(true).applyOpenGL(oglContext);
    glf->glDisable(kTextDrawingGlTexture2D);
}

const float* glyphTextureCoordinates(const Glyph& glyph)
{
    const Array<float>* textureCoordinates = glyph.textureCoordinates();
    ZRF_ASSERT_RETURN_VALUE(textureCoordinates, nullptr);
    ZRF_ASSERT_RETURN_VALUE(textureCoordinates->size() == 8, nullptr);
    const float* textureCoordinatesPtr = textureCoordinates->ptr();
    ZRF_ASSERT_RETURN_VALUE(textureCoordinatesPtr, nullptr);
    return textureCoordinatesPtr;
}

} // namespace text_drawing
} // namespace zrf
