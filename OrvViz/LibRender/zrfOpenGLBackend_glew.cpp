// GLEW's macros rename the OpenGL entry points: this file is kept out of unity builds.
#include <GL/glew.h>

#include <GL/glu.h>

#include "LibRender/zrfOpenGLBackend_glew.h"

namespace zrf {
namespace glew_backend {

const char* glString(unsigned int name)
{
    return reinterpret_cast<const char*>(::glGetString(name));
}

// Reading an error also clears it in OpenGL, so a later query no longer sees it.
unsigned int libraryGetError()
{
    return ::glGetError();
}

// Has to succeed before detect() and resolve() are used, because GLEW fills its version flags and
// function pointers here.
unsigned int contextInit()
{
    // Debian's GLEW exports no glewContextInit(); glewInit() runs it and the window-system part.
    return glewInit();
}

Detection detect()
{
    Detection d;
    struct VersionFlag
    {
        bool reported;
        unsigned int major;
        unsigned int minor;
    };
    // Ordered from newest to oldest, since GLEW also sets the flags of the versions below the
    // context's own. A 3.3 context matches at 3.3 and not at 3.2; one newer than 4.1 is recorded
    // as 4.1. With no match the defaults 1 and 0 remain.
    const VersionFlag versions[] = {
        { GLEW_VERSION_4_1 != 0, 4, 1 }, { GLEW_VERSION_4_0 != 0, 4, 0 }, { GLEW_VERSION_3_3 != 0, 3, 3 },
        { GLEW_VERSION_3_2 != 0, 3, 2 }, { GLEW_VERSION_3_1 != 0, 3, 1 }, { GLEW_VERSION_3_0 != 0, 3, 0 },
        { GLEW_VERSION_2_1 != 0, 2, 1 }, { GLEW_VERSION_2_0 != 0, 2, 0 }, { GLEW_VERSION_1_5 != 0, 1, 5 },
        { GLEW_VERSION_1_4 != 0, 1, 4 }, { GLEW_VERSION_1_3 != 0, 1, 3 }, { GLEW_VERSION_1_2 != 0, 1, 2 },
        { GLEW_VERSION_1_1 != 0, 1, 1 },
    };
    for (const VersionFlag& v : versions)
    {
        if (v.reported)
        {
            d.majorVersion = v.major;
            d.minorVersion = v.minor;
            break;
        }
    }

    // The profile mask exists from 3.2 on; asking an older context would raise an OpenGL error.
    if (GLEW_VERSION_3_2)
    {
        // Stays 0 if the query writes nothing, which reads as no core profile.
        GLint profileMask = 0;
        ::glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profileMask);
        d.coreProfile = (profileMask & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
    }

    d.arbFramebufferObject = GLEW_ARB_framebuffer_object != 0;
    d.arbTextureFloat = GLEW_ARB_texture_float != 0;
    d.arbTextureRg = GLEW_ARB_texture_rg != 0;
    d.arbTextureRectangle = GLEW_ARB_texture_rectangle != 0;
    d.extGpuShader4 = GLEW_EXT_gpu_shader4 != 0;
    d.extFramebufferBlit = GLEW_EXT_framebuffer_blit != 0;
    d.extFramebufferObject = GLEW_EXT_framebuffer_object != 0;

    // A core profile knows no aliased point sizes apart from its point size range.
    ::glGetFloatv(GL_ALIASED_LINE_WIDTH_RANGE, d.lineWidthRange);
    ::glGetFloatv(d.coreProfile ? GL_POINT_SIZE_RANGE : GL_ALIASED_POINT_SIZE_RANGE, d.pointSizeRange);
    // Drains errors the queries may have left, so that later checks do not report them. The bound
    // of 8 ends the loop even where glGetError keeps returning an error.
    for (int i = 0; i < 8 && ::glGetError() != GL_NO_ERROR; ++i)
    {
    }
    return d;
}

// The pasted member name keeps the plain OpenGL name, while the bare name in the cast is first
// expanded by GLEW's macro, if it has one, to GLEW's pointer.
#define ZRF_GLEW_RESOLVE_SLOT(ret, name, params, args) entryPoints->p_##name = reinterpret_cast<decltype(entryPoints->p_##name)>(name);

void resolve(OpenGLEntryPoints* entryPoints, bool useExtForFramebufferBind)
{
    ZRF_OGL_FUNCTION_SLOTS(ZRF_GLEW_RESOLVE_SLOT)
    if (useExtForFramebufferBind)
    {
        // Must follow the slot list, which would otherwise overwrite it; the other framebuffer
        // entries keep what the list gave them.
        entryPoints->p_glBindFramebuffer = reinterpret_cast<decltype(entryPoints->p_glBindFramebuffer)>(glBindFramebufferEXT);
    }
}

void resolve(OpenGLFixedEntryPoints* entryPoints)
{
    ZRF_OGL_FIXED_FUNCTION_SLOTS(ZRF_GLEW_RESOLVE_SLOT)
}

void resolve(OpenGLAuxEntryPoints* entryPoints)
{
    ZRF_OGL_AUX_FUNCTION_SLOTS(ZRF_GLEW_RESOLVE_SLOT)
}

#undef ZRF_GLEW_RESOLVE_SLOT

} // namespace glew_backend
} // namespace zrf
