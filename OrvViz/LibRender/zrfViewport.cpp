/*
 * Applies a window rectangle to an OpenGL context and optionally clears the color, depth and
 * stencil buffers inside it. The rectangle and clear values are plain state held by the object;
 * nothing reaches the GL until applyOpenGL, which sets the viewport, turns the clear mode into a
 * buffer mask and clears under a temporary scissor rectangle. The scissor state found on entry is
 * put back afterwards, whereas the write masks and clear values stay as the clear set them.
 */
#include "LibRender/zrfViewport.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFunctions.h"

#include <limits>

namespace zrf {

namespace {
const unsigned int kViewportColorBit = 0x4000;   // GL_COLOR_BUFFER_BIT
const unsigned int kViewportDepthBit = 0x0100;   // GL_DEPTH_BUFFER_BIT
const unsigned int kViewportStencilBit = 0x0400; // GL_STENCIL_BUFFER_BIT
const unsigned int kViewportScissorTest = 0x0C11; // GL_SCISSOR_TEST
const unsigned int kViewportScissorBox = 0x0C10;  // GL_SCISSOR_BOX

// A size as the GL takes it: a signed int, which the GL itself limits to the largest viewport it draws. A size
// beyond the int range (an item sized from a file) is the largest int, not a negative size the GL refuses.
int viewportGLSize(unsigned int size)
{
    // The comparison is done unsigned, so the cast runs only on values that fit: 800 stays 800,
    // while 3000000000 becomes 2147483647.
    return size > static_cast<unsigned int>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                              : static_cast<int>(size);
}
} // namespace

// The rectangle is empty until set() is called, and aspectRatio() gives 1 for it.
Viewport::Viewport()
    : m_x(0), m_y(0), m_width(0), m_height(0), m_clearColor(0.69f, 0.77f, 0.87f, 1.0f), m_clearDepth(1.0), m_clearStencil(0)
{
}

Viewport::~Viewport() = default;

void Viewport::set(int x, int y, unsigned int width, unsigned int height)
{
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
}

double Viewport::aspectRatio() const
{
    // An empty height would divide by zero; otherwise 800 x 600 gives 1.333.
    if (m_height == 0) return 1.0;
    return static_cast<double>(m_width) / static_cast<double>(m_height);
}

unsigned int Viewport::clearFlagsOpenGL(ClearMode mode)
{
    // The modes are consecutive numbers, not bit flags, so they cannot be combined or tested as
    // masks: CLEAR_COLOR_DEPTH is 4 and maps to 0x4000 | 0x0100 = 0x4100.
    switch (mode)
    {
        case DO_NOT_CLEAR: return 0;
        case CLEAR_COLOR: return kViewportColorBit;
        case CLEAR_DEPTH: return kViewportDepthBit;
        case CLEAR_STENCIL: return kViewportStencilBit;
        case CLEAR_COLOR_DEPTH: return kViewportColorBit | kViewportDepthBit;
        case CLEAR_COLOR_STENCIL: return kViewportColorBit | kViewportStencilBit;
        case CLEAR_DEPTH_STENCIL: return kViewportDepthBit | kViewportStencilBit;
        case CLEAR_COLOR_DEPTH_STENCIL: return kViewportColorBit | kViewportDepthBit | kViewportStencilBit;
    }
    ZRF_FAIL_MSG("Unhandled clear mode");
    return 0;
}

void Viewport::applyOpenGL(OpenGLContext* oglContext, ClearMode clearMode)
{
    ZRF_CHECK_OGL(oglContext);
    OpenGLFunctions* gl = oglContext->functions();
    gl->glViewport(m_x, m_y, viewportGLSize(m_width), viewportGLSize(m_height));
    ZRF_CHECK_OGL(oglContext);

    if (clearMode == DO_NOT_CLEAR) return;
    // The unsigned cast also turns a negative mode into a large value, so one comparison rejects
    // both ends. The viewport has already been set by then, but no clear state has been touched.
    if (static_cast<unsigned int>(clearMode) > CLEAR_COLOR_DEPTH_STENCIL)
    {
        ZRF_FAIL_MSG("Unhandled clear mode");
        return;
    }

    const unsigned int mask = clearFlagsOpenGL(clearMode);
    // Write masks left by earlier drawing would block the clear.
    if (mask & kViewportColorBit)
    {
        gl->glColorMask(1, 1, 1, 1);
        gl->glClearColor(m_clearColor.r(), m_clearColor.g(), m_clearColor.b(), m_clearColor.a());
    }
    if (mask & kViewportDepthBit)
    {
        gl->glDepthMask(1);
        gl->glClearDepth(m_clearDepth);
    }
    if (mask & kViewportStencilBit)
    {
        gl->glStencilMask(0xFFFFFFFFu);
        gl->glClearStencil(m_clearStencil);
    }

    // Restrict the clear to this rectangle, whatever else shares the window.
    const bool scissorWasEnabled = gl->glIsEnabled(kViewportScissorTest) != 0;
    // The caller's box has to be read before glScissor below overwrites it.
    int box[4] = {0, 0, -1, -1};
    gl->glGetIntegerv(kViewportScissorBox, box);
    gl->glScissor(m_x, m_y, viewportGLSize(m_width), viewportGLSize(m_height));
    gl->glEnable(kViewportScissorTest);

    gl->glClear(mask);

    // The enable flag and the box are separate GL state, so the box is restored even when the test
    // was off; a later glEnable by the caller then finds its old rectangle.
    if (!scissorWasEnabled) gl->glDisable(kViewportScissorTest);
    gl->glScissor(box[0], box[1], box[2], box[3]);
    ZRF_CHECK_OGL(oglContext);
}

String Viewport::debugString() const
{
    String s("Viewport: ");
    s += String("\n Pos:            x=") + String::number(static_cast<double>(m_x)) + String(", y=") + String::number(static_cast<double>(m_y));
    s += String("\n Size:           x=") + String::number(static_cast<double>(m_width)) + String(", y=") + String::number(static_cast<double>(m_height));
    s += String("\n ClearColor:     ") + String::number(m_clearColor.r()) + String(", ") + String::number(m_clearColor.g()) + String(", ") +
         String::number(m_clearColor.b()) + String(", ") + String::number(m_clearColor.a());
    s += String("\n m_clearDepth:   ") + String::number(m_clearDepth);
    s += String("\n m_clearStencil: ") + String::number(static_cast<double>(m_clearStencil));
    return s;
}

} // namespace zrf
