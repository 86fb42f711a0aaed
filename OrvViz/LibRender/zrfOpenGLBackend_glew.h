#pragma once

#include "LibRender/zrfOpenGLFunctionSlots.h"

// The only code that sees GLEW's headers: resolving the tables' entry points and probing the driver.
namespace zrf {
namespace glew_backend {

// What GLEW reports about the current context.
struct Detection
{
    unsigned int majorVersion = 1;
    unsigned int minorVersion = 0;
    bool coreProfile = false;
    bool arbFramebufferObject = false;
    bool arbTextureFloat = false;
    bool arbTextureRg = false;
    bool arbTextureRectangle = false;
    bool extGpuShader4 = false;
    bool extFramebufferBlit = false;
    bool extFramebufferObject = false;
    // Aliased line widths and point sizes the context draws (0, 0 when it did not say).
    float lineWidthRange[2] = {0.0f, 0.0f};
    float pointSizeRange[2] = {0.0f, 0.0f};
};

// glGetString of the current context, or null.
const char* glString(unsigned int name);
// glGetError straight from the OpenGL library.
unsigned int libraryGetError();
// glewContextInit() on the current context; 0 on success.
unsigned int contextInit();
Detection detect();

void resolve(OpenGLEntryPoints* entryPoints, bool useExtForFramebufferBind);
void resolve(OpenGLFixedEntryPoints* entryPoints);
void resolve(OpenGLAuxEntryPoints* entryPoints);

const unsigned int VERSION_STRING = 0x1F02;
const unsigned int VENDOR_STRING = 0x1F00;
const unsigned int RENDERER_STRING = 0x1F01;

} // namespace glew_backend
} // namespace zrf
