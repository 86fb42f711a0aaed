/*
 * Ties a context to its group and passes requests for resources, capabilities and functions on to
 * it. A context must be out of its group again before it is destroyed.
 */
#include "LibRender/zrfOpenGLContext.h"

#include "LibCore/zrfAssert.h"
#include "LibRender/zrfOpenGLContextGroup.h"

namespace zrf {

namespace {
// Only counts up, so a context created at the address of a destroyed one still gets a new serial.
unsigned long long sl_nextContextSerial = 1;
} // namespace

OpenGLContext::OpenGLContext(OpenGLContextGroup* contextGroup)
    : m_contextGroup(nullptr), m_serial(sl_nextContextSerial++)
{
    ZRF_ASSERT(contextGroup);
    // Runs during construction, when a derived class's part does not exist yet.
    if (contextGroup) contextGroup->addContext(this);
}

OpenGLContext::~OpenGLContext()
{
    ZRF_ASSERT(m_contextGroup == nullptr);
}

unsigned int OpenGLContext::defaultFramebufferObject() const
{
    return 0;
}

bool OpenGLContext::initializeContext()
{
    ZRF_FAIL_MSG("Deprecated, will be removed.");
    return false;
}

void OpenGLContext::shutdownContext()
{
    ZRF_FAIL_MSG("Deprecated, will be removed.");
}

bool OpenGLContext::isContextValid() const
{
    // Accepts a missing group, unlike the getters below, which assert one.
    return m_contextGroup && m_contextGroup->isContextGroupInitialized();
}

OpenGLResourceManager* OpenGLContext::resourceManager()
{
    ZRF_ASSERT(m_contextGroup);
    return m_contextGroup->resourceManager();
}

const OpenGLCapabilities* OpenGLContext::capabilities() const
{
    ZRF_ASSERT(m_contextGroup);
    return m_contextGroup->capabilities();
}

OpenGLFunctions* OpenGLContext::functions()
{
    ZRF_ASSERT(m_contextGroup);
    // Passes this context along, whereas resources and capabilities are asked of the group as a
    // whole.
    return m_contextGroup->functions(this);
}

} // namespace zrf
