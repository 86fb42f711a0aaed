/*
 * Cuts texts down to what a viewport can show, splits them into lines, and sets up the GL state
 * and camera that drawing them needs. The shownText overloads all end in the one that takes
 * explicit limits; the viewport overload gets its limits from viewportCapacity. textLines then
 * finds the lines of a text as offsets into it. The fixed-function helpers work as a pair around
 * the drawing: beginUnlitFixedFunction before it, endFixedFunctionText after it.
 */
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
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <string>

namespace zrf {
namespace text_drawing {

namespace {

const unsigned int kTextDrawingGlTexture2D = 0x0DE1;  // GL_TEXTURE_2D
const unsigned int kTextDrawingGlProjection = 0x1701; // GL_PROJECTION
const unsigned int kTextDrawingGlModelView = 0x1700;  // GL_MODELVIEW
const unsigned int kTextDrawingGlScissorTest = 0x0C11; // GL_SCISSOR_TEST
const unsigned int kTextDrawingGlScissorBox = 0x0C10;  // GL_SCISSOR_BOX

} // namespace

String shownText(const String& text)
{
    return shownText(text.c_str(), text.size());
}

String shownText(const wchar_t* chars, size_t size)
{
    return shownText(chars, size, SHOWN_LINES, SHOWN_LINE_LENGTH);
}

// Copies line by line and adds marks as it goes. For "ab\ncdef\ng" with two lines of three
// characters the result is "ab\ncde...": the second line is cut and marked, so the missing third
// line adds no second mark.
String shownText(const wchar_t* chars, size_t size, size_t maxLines, size_t maxLineLength)
{
    // Limits of 0 become 1 and larger ones fall to the constants, so a caller can only narrow the
    // view.
    maxLines = std::max<size_t>(1, std::min(maxLines, SHOWN_LINES));
    maxLineLength = std::max<size_t>(1, std::min(maxLineLength, SHOWN_LINE_LENGTH));
    // No more of the text is looked at than a view could show in all: a line's end is not looked for beyond.
    const size_t looked = std::min(size, SHOWN_LINES * SHOWN_LINE_LENGTH);
    std::wstring shown;
    size_t lineStart = 0;
    bool lineCut = false;
    // lineStart may equal looked: a text ending in a newline gets one more pass, which adds an
    // empty last line and so keeps that newline.
    for (size_t line = 0; lineStart <= looked; ++line)
    {
        if (line == maxLines)
        {
            // One mark for a last line cut short and the lines left out.
            if (lineStart < size && !lineCut) shown += L"...";
            break;
        }
        const wchar_t* const found = std::wmemchr(chars + lineStart, L'\n', looked - lineStart);
        const size_t lineEnd = found ? static_cast<size_t>(found - chars) : looked;
        if (line > 0) shown += L'\n';
        shown.append(chars + lineStart, std::min(lineEnd - lineStart, maxLineLength));
        // A line without a newline that stops at looked counts as cut even when it is short,
        // because the text goes on behind it.
        lineCut = lineEnd - lineStart > maxLineLength || (!found && looked < size);
        if (lineCut) shown += L"...";
        if (!found) break;
        lineStart = lineEnd + 1;
    }
    return String(shown);
}

// For 800 x 600 the diagonal is 1000, which gives 1000 / 8 + 2 = 127 lines and 1000 / 4 + 2 = 252
// columns. An empty viewport still gives 2 of each.
Vec2ui viewportCapacity(const Vec2ui& viewportSize)
{
    const double diagonal = std::ceil(std::hypot(static_cast<double>(viewportSize.x()), static_cast<double>(viewportSize.y())));
    const size_t lines = static_cast<size_t>(diagonal) / LEGIBLE_LINE_PIXELS + 2;
    const size_t columns = static_cast<size_t>(diagonal) / LEGIBLE_ADVANCE_PIXELS + 2;
    return Vec2ui(static_cast<unsigned int>(std::min(columns, SHOWN_LINE_LENGTH)), static_cast<unsigned int>(std::min(lines, SHOWN_LINES)));
}

String shownText(const String& text, const Vec2ui& viewportSize)
{
    const Vec2ui capacity = viewportCapacity(viewportSize);
    // The capacity holds columns in x and lines in y, while shownText takes the lines first.
    return shownText(text.c_str(), text.size(), capacity.y(), capacity.x());
}

// "a\n\nb" gives (0, 1) and (3, 1). The offsets hold only for this very text, so find them again
// after cutting it.
void textLines(const String& text, std::vector<std::pair<size_t, size_t>>* lines)
{
    lines->clear();
    const wchar_t* const chars = text.c_str();
    const size_t size = text.size();
    size_t start = 0;
    while (start < size)
    {
        const wchar_t* const found = std::wmemchr(chars + start, L'\n', size - start);
        const size_t end = found ? static_cast<size_t>(found - chars) : size;
        if (end > start) lines->emplace_back(start, end - start);
        start = end + 1;
    }
}

// Intersects half-open ranges; when it returns false the outputs are left untouched. A rectangle
// at (-10, 0) of 100 x 50 with a scissor box of 60 x 40 at the origin gives (0, 0) and 60 x 40.
bool visiblePart(OpenGLContext* oglContext, const Vec2i& position, const Vec2ui& size, Vec2i* visiblePosition, Vec2ui* visibleSize)
{
    ZRF_ASSERT_RETURN_VALUE(oglContext && visiblePosition && visibleSize, false);
    // 64 bits, because a signed position plus an unsigned size can exceed the range of int.
    int64_t x0 = position.x();
    int64_t y0 = position.y();
    int64_t x1 = x0 + size.x();
    int64_t y1 = y0 + size.y();
    OpenGLFunctions* glf = oglContext->functions();
    if (glf && glf->glIsEnabled(kTextDrawingGlScissorTest))
    {
        int box[4] = {0, 0, 0, 0};
        glf->glGetIntegerv(kTextDrawingGlScissorBox, box);
        x0 = std::max<int64_t>(x0, box[0]);
        y0 = std::max<int64_t>(y0, box[1]);
        x1 = std::min<int64_t>(x1, int64_t(box[0]) + box[2]);
        y1 = std::min<int64_t>(y1, int64_t(box[1]) + box[3]);
    }
    if (x1 <= x0 || y1 <= y0) return false;
    *visiblePosition = Vec2i(static_cast<int>(x0), static_cast<int>(y0));
    *visibleSize = Vec2ui(static_cast<unsigned int>(x1 - x0), static_cast<unsigned int>(y1 - y0));
    return true;
}

ref<Camera> pixelExactCamera(const Vec2i& position, const Vec2ui& size)
{
    ref<Camera> camera = new Camera;
    // The projection call takes no size, so the viewport is set before it.
    camera->setViewport(position.x(), position.y(), size.x(), size.y());
    camera->setProjectionAsPixelExact2D();
    camera->setViewMatrix(Mat4d::IDENTITY);
    return camera;
}

void beginUnlitFixedFunction(OpenGLContext* oglContext)
{
    // A program still in use would take the place of fixed-function lighting and texturing.
    // Contexts without shader support have none to switch off.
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
    // Without the fixed functions it returns here, before any state is restored.
    ZRF_ASSERT_RETURN(glff);
    glff->glMatrixMode(kTextDrawingGlProjection);
    glff->glLoadMatrixf(matrixState.projectionMatrix().ptr());
    glff->glMatrixMode(kTextDrawingGlModelView);
    // Only the view matrix is loaded; a caller with a model transform of its own has to apply it
    // again.
    glff->glLoadMatrixf(matrixState.viewMatrix().ptr());
    RenderStateMaterial_FF().applyOpenGL(oglContext);
    RenderStateLighting_FF(true).applyOpenGL(oglContext);
    glf->glDisable(kTextDrawingGlTexture2D);
}

// Eight floats are four corners of two coordinates each. The pointer leads into the glyph's array
// without a copy, so don't keep it longer than that array.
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
