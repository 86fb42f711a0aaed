/*
 * Implements a value type of four texts held in a private object. Each record allocates its own
 * object and copying duplicates the texts, so assigning to or destroying one record leaves the
 * others alone.
 */
#include "OrvVisualization/OpenGLInfo.h"

#include "OrvVisualization/OpenGLInfo_p.h"

namespace orv {
namespace vis {

OpenGLInfo::OpenGLInfo() : m_pimpl(new OpenGLInfoPrivate)
{
}

OpenGLInfo::OpenGLInfo(const Str& version, const Str& vendor, const Str& renderer, const Str& backendDetails)
    : m_pimpl(new OpenGLInfoPrivate)
{
    m_pimpl->m_version = version;
    m_pimpl->m_vendor = vendor;
    m_pimpl->m_renderer = renderer;
    m_pimpl->m_backendDetails = backendDetails;
}

OpenGLInfo::OpenGLInfo(const OpenGLInfo& other) : m_pimpl(new OpenGLInfoPrivate(*other.m_pimpl))
{
}

OpenGLInfo::~OpenGLInfo()
{
}

// Copies the contents and not the pointer; self-assignment merely copies the texts onto
// themselves.
OpenGLInfo& OpenGLInfo::operator=(const OpenGLInfo& other)
{
    *m_pimpl = *other.m_pimpl;
    return *this;
}

Str OpenGLInfo::version() const
{
    return m_pimpl->m_version;
}

Str OpenGLInfo::vendor() const
{
    return m_pimpl->m_vendor;
}

Str OpenGLInfo::renderer() const
{
    return m_pimpl->m_renderer;
}

Str OpenGLInfo::backendDetails() const
{
    return m_pimpl->m_backendDetails;
}

} // namespace vis
} // namespace orv
