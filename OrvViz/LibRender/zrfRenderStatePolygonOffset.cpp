/*
 * Holds a depth offset together with the primitive modes it acts on, and writes both to OpenGL
 * when applied. The two configure methods overwrite all five fields, so they discard earlier
 * setter calls. Changes stay in the object until applyOpenGL runs.
 */
#include "LibRender/zrfRenderStatePolygonOffset.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFunctions.h"

namespace zrf {

RenderStatePolygonOffset::RenderStatePolygonOffset()
    : RenderState(POLYGON_OFFSET), m_factor(0.0f), m_units(0.0f), m_enableFillMode(false), m_enableLineMode(false), m_enablePointMode(false)
{
}

void RenderStatePolygonOffset::configurePolygonPositiveOffset()
{
    m_enableFillMode = true;
    m_enableLineMode = false;
    m_enablePointMode = false;
    // Under a LESS depth test a positive offset moves the surface back. A polygon facing the
    // viewer has depth slope 0, so it moves by 1 * 0 + 1 smallest depth steps.
    m_factor = 1.0f;
    m_units = 1.0f;
}

void RenderStatePolygonOffset::configureLineNegativeOffset()
{
    m_enableFillMode = false;
    m_enableLineMode = true;
    m_enablePointMode = false;
    m_factor = -1.0f;
    m_units = -1.0f;
}

void RenderStatePolygonOffset::applyOpenGL(OpenGLContext* oglContext) const
{
    OpenGLFunctions* gl = oglContext->functions();
    // Factor and units have no effect while the three modes are off, so they are sent just when
    // one is on.
    if (m_enableFillMode || m_enableLineMode || m_enablePointMode) gl->glPolygonOffset(m_factor, m_units);
    auto setEnabled = [gl](unsigned int cap, bool on) {
        if (on)
            gl->glEnable(cap);
        else
            gl->glDisable(cap);
    };
    setEnabled(0x8037, m_enableFillMode); // GL_POLYGON_OFFSET_FILL
    // OpenGL ES has the offset switch for filled polygons alone, so the line and point switches
    // are left to desktop contexts.
    if (oglContext->capabilities()->isDesktopOpenGL())
    {
        setEnabled(0x2A02, m_enableLineMode);  // GL_POLYGON_OFFSET_LINE
        setEnabled(0x2A01, m_enablePointMode); // GL_POLYGON_OFFSET_POINT
    }
    ZRF_CHECK_OGL(oglContext);
}

} // namespace zrf
