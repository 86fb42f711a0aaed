#pragma once

#include "OrvCore/Str.h"

namespace orv {
namespace vis {

// Private part of orv::vis::OpenGLInfo.
class OpenGLInfoPrivate
{
public:
    OpenGLInfoPrivate();

    Str m_version;
    Str m_vendor;
    Str m_renderer;
    Str m_backendDetails;
};

} // namespace vis
} // namespace orv
