#pragma once

#include "OrvCore/Str.h"

namespace orv {
namespace vis {

// What an OpenGL functions backend reports about the current context when it initialises.
struct OpenGLBackendInfo
{
    // Bits of capabilityFlags; bits above CAP_FRAMEBUFFER_BLIT are ignored.
    enum CapabilityFlag : int
    {
        CAP_FRAMEBUFFER_OBJECT = 1,
        CAP_TEXTURE_FLOAT = 2,
        CAP_TEXTURE_RG = 4,
        CAP_TEXTURE_RECTANGLE = 8,
        CAP_GPU_SHADER4 = 16,
        CAP_FRAMEBUFFER_BLIT = 32
    };

    OpenGLBackendInfo();

    int majorVersion;
    int minorVersion;
    bool isOpenGLES;
    int capabilityFlags;
    Str version;
    Str vendor;
    Str renderer;
    // One line describing the backend.
    Str backendDetails;
};

} // namespace vis
} // namespace orv
