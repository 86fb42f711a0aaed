/*
 * Takes the driver strings by value and moves them into the members, so a passed temporary needs
 * no second copy.
 */
#include "LibRender/zrfOpenGLInfo.h"

#include <utility>

namespace zrf {

void OpenGLInfo::setOpenGLStrings(String version, String vendor, String renderer)
{
    m_version = std::move(version);
    m_vendor = std::move(vendor);
    m_renderer = std::move(renderer);
}

void OpenGLInfo::setBackendDetails(String details)
{
    m_backendDetails = std::move(details);
}

} // namespace zrf
