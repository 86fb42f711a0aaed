/*
 * Passes the framework's make-current, is-current and default-framebuffer requests on to the
 * viewer. The viewer is a plain pointer used without a null test, so it has to stay alive while
 * the context is used.
 */
#include "OrvVisualization/ForwardingOpenGLContext.h"

#include "OrvVisualization/ViewerUIFramework.h"

namespace orv {
namespace vis {

ForwardingOpenGLContext::ForwardingOpenGLContext(zrf::OpenGLContextGroup* contextGroup, ViewerUIFramework* viewer)
    : zrf::OpenGLContext(contextGroup), m_viewer(viewer)
{
}

ForwardingOpenGLContext::~ForwardingOpenGLContext()
{
}

bool ForwardingOpenGLContext::makeCurrent()
{
    return m_viewer->doMakeCurrent();
}

bool ForwardingOpenGLContext::isCurrent() const
{
    return m_viewer->doIsCurrent();
}

unsigned int ForwardingOpenGLContext::defaultFramebufferObject() const
{
    return m_viewer->doGetDefaultFramebufferObject();
}

} // namespace vis
} // namespace orv
