/*
 * Holds four strings, three replaced together by one setter and the fourth by another; getters
 * return by value, so a caller's string is unaffected by later setter calls.
 */
#pragma once

#include "LibCore/zrfString.h"

namespace zrf {

// Driver strings of a context group's detection.
class OpenGLInfo
{
public:
    OpenGLInfo() = default;

    String version() const { return m_version; }
    String vendor() const { return m_vendor; }
    String renderer() const { return m_renderer; }
    String backendDetails() const { return m_backendDetails; }

    void setOpenGLStrings(String version, String vendor, String renderer);
    void setBackendDetails(String details);

private:
    String m_version;
    String m_vendor;
    String m_renderer;
    String m_backendDetails;
};

} // namespace zrf
