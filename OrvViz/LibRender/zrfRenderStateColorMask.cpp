/*
 * Keeps four write flags and passes them to glColorMask together.
 */
#include "LibRender/zrfRenderStateColorMask.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFunctions.h"

namespace zrf {

// One flag sets all four components; a mixed mask needs a later call to enable.
RenderStateColorMask::RenderStateColorMask(bool writeAllComponents)
    : RenderState(COLOR_MASK), m_writeRed(writeAllComponents), m_writeGreen(writeAllComponents), m_writeBlue(writeAllComponents),
      m_writeAlpha(writeAllComponents)
{
}

// Replaces all four flags, so a caller changing one component must pass the current values of the
// others.
void RenderStateColorMask::enable(bool red, bool green, bool blue, bool alpha)
{
    m_writeRed = red;
    m_writeGreen = green;
    m_writeBlue = blue;
    m_writeAlpha = alpha;
}

void RenderStateColorMask::applyOpenGL(OpenGLContext* oglContext) const
{
    // OpenGL takes the mask as a whole, so no component keeps an earlier setting of the context.
    oglContext->functions()->glColorMask(m_writeRed ? 1 : 0, m_writeGreen ? 1 : 0, m_writeBlue ? 1 : 0, m_writeAlpha ? 1 : 0);
    ZRF_CHECK_OGL(oglContext);
}

} // namespace zrf
