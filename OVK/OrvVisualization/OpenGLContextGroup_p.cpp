/*
 * Keeps a framework context group in a zrf::ref and copies that group's info texts into the public
 * record. The four strings are passed by position: version, vendor, renderer, then backend
 * details.
 */
#include "OrvVisualization/OpenGLContextGroup_p.h"

#include "OrvVisualization/OpenGLInfo.h"

#include "OrvCore/Convert.h"

#include "LibRender/zrfOpenGLInfo.h"

namespace orv {
namespace vis {

OpenGLContextGroupPrivate::OpenGLContextGroupPrivate(zrf::OpenGLContextGroup* zrfContextGroup) : m_zrfContextGroup(zrfContextGroup)
{
}

OpenGLInfo OpenGLContextGroupPrivate::toOpenGLInfo(const zrf::OpenGLContextGroup& zrfContextGroup)
{
    const zrf::OpenGLInfo info = zrfContextGroup.info();
    return OpenGLInfo(Convert::toStr(info.version()), Convert::toStr(info.vendor()), Convert::toStr(info.renderer()),
                      Convert::toStr(info.backendDetails()));
}

} // namespace vis
} // namespace orv
