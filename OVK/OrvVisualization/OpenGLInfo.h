#pragma once

#include "OrvCore/PimplPointerHolder.h"

namespace orv {
class Str;

namespace vis {

class OpenGLInfoPrivate;

// Descriptive texts of an OpenGL context group: version, vendor, renderer and backend details.
class OpenGLInfo
{
public:
    // Four empty texts.
    OpenGLInfo();
    OpenGLInfo(const Str& version, const Str& vendor, const Str& renderer, const Str& backendDetails);
    OpenGLInfo(const OpenGLInfo& other);
    ~OpenGLInfo();
    OpenGLInfo& operator=(const OpenGLInfo& other);

    Str version() const;
    Str vendor() const;
    Str renderer() const;
    Str backendDetails() const;

private:
    internal::PimplPointerHolder<OpenGLInfoPrivate> m_pimpl;
};

} // namespace vis
} // namespace orv
