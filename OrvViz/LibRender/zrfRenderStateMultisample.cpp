/*
 * Switches multisampling in contexts that qualify and leaves others alone.
 */
#include "LibRender/zrfRenderStateMultisample.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFunctions.h"

namespace zrf {

RenderStateMultisample::RenderStateMultisample(bool enableMultisample) : RenderState(MULTISAMPLE), m_enableMultisample(enableMultisample) {}

void RenderStateMultisample::applyOpenGL(OpenGLContext* oglContext) const
{
    const OpenGLCapabilities* caps = oglContext->capabilities();
    // Both conditions must hold before the switch is touched. In other contexts the flag is
    // ignored without a logged error, and a request to turn multisampling off has no effect
    // either.
    if (caps->isDesktopOpenGL() && caps->supportsDesktopOpenGLVer(2, 0))
    {
        const unsigned int multisample = 0x809D; // GL_MULTISAMPLE
        if (m_enableMultisample)
            oglContext->functions()->glEnable(multisample);
        else
            oglContext->functions()->glDisable(multisample);
    }
    // Runs in every context, including those where nothing was sent.
    ZRF_CHECK_OGL(oglContext);
}

} // namespace zrf
