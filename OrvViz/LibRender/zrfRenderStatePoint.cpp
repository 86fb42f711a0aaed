/*
 * Applies point size, sprites and smoothing, on desktop OpenGL only. The path splits on the
 * shader-based pipeline: with it, size may come from the program and sprites are available;
 * without it, both are reported as errors when asked for, and smoothing is applied instead. Within
 * the shader path, the sprite switch is used only if the context also supports fixed function.
 */
#include "LibRender/zrfRenderStatePoint.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFunctions.h"

namespace zrf {

namespace rspointgl {
const unsigned int PROGRAM_POINT_SIZE = 0x8642;
const unsigned int POINT_SPRITE = 0x8861;
const unsigned int POINT_SPRITE_COORD_ORIGIN = 0x8CA0;
const unsigned int LOWER_LEFT = 0x8CA2;
const unsigned int POINT_SMOOTH = 0x0B10;
} // namespace rspointgl

// Starts with size 1 and without sprites or smoothing.
RenderStatePoint::RenderStatePoint(Mode sizeMode)
    : RenderState(POINT), m_sizeMode(sizeMode), m_pointSprite(false), m_pointSize(1.0f), m_pointSmooth(false)
{
}

void RenderStatePoint::applyOpenGL(OpenGLContext* oglContext) const
{
    const OpenGLCapabilities* caps = oglContext->capabilities();
    if (caps->isDesktopOpenGL())
    {
        OpenGLFunctions* gl = oglContext->functions();
        const bool shaders = caps->supportsShaderBasedPipeline();
        // In this mode the stored size is not sent, because the vertex program writes it.
        if (m_sizeMode == PROGRAM_SIZE)
        {
            if (shaders)
                gl->glEnable(rspointgl::PROGRAM_POINT_SIZE);
            else
                logContextError(oglContext, "Context does not support program point size.", ZRF_CODE_LOCATION);
        }
        else
        {
            // While this switch is on, OpenGL ignores glPointSize, so it has to be off for the
            // fixed size to count.
            if (shaders) gl->glDisable(rspointgl::PROGRAM_POINT_SIZE);
            gl->glPointSize(caps->boundedPointSize(m_pointSize));
        }

        if (shaders)
        {
            // Core profiles have no GL_POINT_SPRITE switch (sprites are always on there).
            const bool spriteSwitch = caps->supportsFixedFunction();
            if (m_pointSprite)
            {
                // In a core profile the enum is not accepted and the call would raise an OpenGL
                // error.
                if (spriteSwitch) gl->glEnable(rspointgl::POINT_SPRITE);
                // Makes the vertical sprite coordinate grow upwards; the OpenGL default origin is
                // the upper left.
                gl->glPointParameteri(rspointgl::POINT_SPRITE_COORD_ORIGIN, static_cast<int>(rspointgl::LOWER_LEFT));
            }
            else if (spriteSwitch)
            {
                gl->glDisable(rspointgl::POINT_SPRITE);
            }
        }
        else
        {
            // Only a request for sprites is reported; with the flag off there is nothing to undo
            // here.
            if (m_pointSprite) logContextError(oglContext, "Context does not support point sprites.", ZRF_CODE_LOCATION);
            // The smooth flag is read only on this path, so it has no effect in a context with
            // shaders.
            if (m_pointSmooth)
                gl->glEnable(rspointgl::POINT_SMOOTH);
            else
                gl->glDisable(rspointgl::POINT_SMOOTH);
        }
    }
    ZRF_CHECK_OGL(oglContext);
}

} // namespace zrf
