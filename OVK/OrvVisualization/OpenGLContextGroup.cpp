/*
 * Wraps the framework's context group and forwards queries to it, converting its details to the
 * public info type on each call.
 */
#include "OrvVisualization/OpenGLContextGroup.h"

#include "OrvVisualization/OpenGLContextGroup_p.h"
#include "OrvVisualization/OpenGLInfo.h"

#include "LibCore/zrfAssert.h"

namespace orv {
namespace vis {

// A null group is reported, but the object still exists: it then counts 0 contexts, returns a
// default info and hands out null.
OpenGLContextGroup::OpenGLContextGroup(zrf::OpenGLContextGroup* zrfContextGroup) : m_pimpl(new OpenGLContextGroupPrivate(zrfContextGroup))
{
    ZRF_ASSERT(zrfContextGroup);
}

OpenGLContextGroup::~OpenGLContextGroup()
{
}

size_t OpenGLContextGroup::contextCount() const
{
    return m_pimpl->m_zrfContextGroup.notNull() ? m_pimpl->m_zrfContextGroup->contextCount() : 0;
}

OpenGLInfo OpenGLContextGroup::info() const
{
    if (m_pimpl->m_zrfContextGroup.isNull()) return OpenGLInfo();
    return OpenGLContextGroupPrivate::toOpenGLInfo(*m_pimpl->m_zrfContextGroup);
}

zrf::OpenGLContextGroup* OpenGLContextGroup::internal_zrfOpenGLContextGroup()
{
    return m_pimpl->m_zrfContextGroup.p();
}

const zrf::OpenGLContextGroup* OpenGLContextGroup::internal_zrfOpenGLContextGroup() const
{
    return m_pimpl->m_zrfContextGroup.p();
}

} // namespace vis
} // namespace orv
