/*
 * Keeps the OpenGL state that several contexts share: one function table, one record of detected
 * capabilities and info, one resource manager. A context has to be added with addContext before
 * initializeContextGroup accepts it; the first successful call fills the shared state and later
 * calls return at once. functions() then hands out the table, set up again for the caller's
 * context if the one it was prepared with has left. contextAboutToBeShutdown takes a context out,
 * and when the last one goes the group returns to its uninitialised state.
 */
#include "LibRender/zrfOpenGLContextGroup.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfOpenGLFunctions_glew.h"
#include "LibRender/zrfOpenGLResourceManager.h"

namespace zrf {

OpenGLContextGroup::OpenGLContextGroup()
    : m_isInitialized(false),
      m_resourceManager(new OpenGLResourceManager),
      m_logger(LogManager::instance()->logger("orv.zrf.OpenGL")),
      m_functions(nullptr),
      m_functionsContext(nullptr),
      m_functionsNeedReinit(false),
      m_hasOverriddenCapabilities(false)
{
}

OpenGLContextGroup::~OpenGLContextGroup()
{
    ZRF_ASSERT(!m_resourceManager->hasAnyOpenGLResources());
    // A context can outlive the group if someone else holds a reference, so its back pointer is
    // cleared here. The list is emptied afterwards because uninitializeContextGroup asserts that
    // it is empty.
    for (ref<OpenGLContext>& context : m_contexts)
    {
        context->m_contextGroup = nullptr;
    }
    m_contexts.clear();
    if (m_isInitialized) uninitializeContextGroup();
    delete m_functions;
    m_functions = nullptr;
}

OpenGLFunctions* OpenGLContextGroup::createDefaultOpenGLFunctionsObject()
{
    return new OpenGLFunctions_glew;
}

void OpenGLContextGroup::setFunctions(OpenGLFunctions* functions)
{
    if (functions == m_functions) return;
    delete m_functions;
    m_functions = functions;
}

bool OpenGLContextGroup::initializeContextGroup(OpenGLContext* currentContext)
{
    ZRF_ASSERT_RETURN_VALUE(currentContext, false);
    ZRF_ASSERT_RETURN_VALUE(containsContext(currentContext), false);
    if (m_isInitialized) return true;

    if (!m_functions) m_functions = createDefaultOpenGLFunctionsObject();

    // On failure the group stays uninitialised but keeps the table, so a later call can try again
    // with the same one.
    if (!m_functions->initializeFunctions(currentContext, &m_capabilities, &m_info))
    {
        m_logger->error("Failed to intitialize OpenGL functions in context group", ZRF_CODE_LOCATION);
        return false;
    }

    m_functionsContext = currentContext;
    m_functionsNeedReinit = false;
    m_logger->debug("OpenGL functions initialized in context group", ZRF_CODE_LOCATION);
    m_logger->debug(String("  version:  ") + m_info.version(), ZRF_CODE_LOCATION);
    m_logger->debug(String("  vendor:   ") + m_info.vendor(), ZRF_CODE_LOCATION);
    m_logger->debug(String("  renderer: ") + m_info.renderer(), ZRF_CODE_LOCATION);
    m_logger->debug(String("  backend:  ") + m_info.backendDetails(), ZRF_CODE_LOCATION);
    m_isInitialized = true;
    return true;
}

OpenGLContext* OpenGLContextGroup::context(size_t index)
{
    ZRF_ASSERT_RETURN_VALUE(index < m_contexts.size(), nullptr);
    return m_contexts[index].p();
}

OpenGLResourceManager* OpenGLContextGroup::resourceManager()
{
    ZRF_ASSERT(m_resourceManager.notNull());
    return m_resourceManager.p();
}

const OpenGLCapabilities* OpenGLContextGroup::capabilities() const
{
    // Overrides replace the detected set as a whole and are not merged with it. m_capabilities
    // still holds the detected values, which functions() needs for its comparison on
    // re-initialisation.
    return m_hasOverriddenCapabilities ? &m_overriddenCapabilities : &m_capabilities;
}

void OpenGLContextGroup::setOverriddenCapabilities(const OpenGLCapabilities& capabilities)
{
    m_hasOverriddenCapabilities = true;
    m_overriddenCapabilities = capabilities;
}

OpenGLInfo OpenGLContextGroup::info() const
{
    if (!m_hasOverriddenCapabilities) return m_info;

    // With overrides of 2.1 and fixed function, a detected version text "4.6" becomes "FORCED ver:
    // 2.1, ff: true [org: 4.6]"; the other texts stay as detected.
    OpenGLInfo forced;
    const String version = String("FORCED ver: %1.%2, ff: %3 [org: %4]")
                               .arg(m_overriddenCapabilities.majorOpenGLVer())
                               .arg(m_overriddenCapabilities.minorOpenGLVer())
                               .arg(String(m_overriddenCapabilities.supportsFixedFunction() ? "true" : "false"))
                               .arg(m_info.version());
    forced.setOpenGLStrings(version, m_info.vendor(), m_info.renderer());
    forced.setBackendDetails(m_info.backendDetails());
    return forced;
}

OpenGLFunctions* OpenGLContextGroup::functions(OpenGLContext* currentContext)
{
    if (!m_functions) return nullptr;

    if (m_functionsNeedReinit)
    {
        ZRF_ASSERT(currentContext && currentContext->isCurrent());
        m_logger->debug("Re-initializing OpenGL functions in context group", ZRF_CODE_LOCATION);
        // Locals receive the result, so the shared capabilities and info keep their values. The
        // assertions below state the rule that contexts of one group must report the same OpenGL,
        // since one record serves them all.
        OpenGLCapabilities freshCapabilities;
        OpenGLInfo freshInfo;
        const bool ok = m_functions->initializeFunctions(currentContext, &freshCapabilities, &freshInfo);
        ZRF_ASSERT(ok);
        ZRF_ASSERT(freshCapabilities == m_capabilities);
        ZRF_ASSERT(freshInfo.version() == m_info.version());
        ZRF_ASSERT(freshInfo.vendor() == m_info.vendor());
        ZRF_ASSERT(freshInfo.renderer() == m_info.renderer());
        ZRF_ASSERT(freshInfo.backendDetails() == m_info.backendDetails());
        m_functionsContext = currentContext;
        m_functionsNeedReinit = false;
    }

    return m_functions;
}

bool OpenGLContextGroup::containsContext(const OpenGLContext* context) const
{
    const bool contained = m_contexts.contains(context);
    // Membership is recorded twice, in the list and in the context's back pointer, and the two
    // must agree.
    ZRF_ASSERT(!context || contained == (context->m_contextGroup == this));
    return contained;
}

void OpenGLContextGroup::addContext(OpenGLContext* contextToAdd)
{
    ZRF_ASSERT_RETURN(contextToAdd);
    ZRF_ASSERT_RETURN(!m_contexts.contains(contextToAdd));
    // A context may already name this group as its own before it is listed, but one that belongs
    // to another group is refused.
    ZRF_ASSERT_RETURN(contextToAdd->m_contextGroup == nullptr || contextToAdd->m_contextGroup == this);
    m_contexts.push_back(contextToAdd);
    contextToAdd->m_contextGroup = this;
}

void OpenGLContextGroup::removeContext(OpenGLContext* context)
{
    // Somebody besides the group must still hold the context.
    ZRF_ASSERT(context->refCount() > 1);
    context->m_contextGroup = nullptr;
    m_contexts.erase(context);
}

void OpenGLContextGroup::contextAboutToBeShutdown(OpenGLContext* currentContextToShutdown)
{
    ZRF_ASSERT_RETURN(currentContextToShutdown);
    ZRF_ASSERT_RETURN(containsContext(currentContextToShutdown));

    const bool isFunctionsContext = (currentContextToShutdown == m_functionsContext);

    // The last context is the final chance to delete OpenGL objects, as this needs a current
    // context of the group. While others remain, the resources stay for them.
    if (m_contexts.size() == 1)
    {
        if (m_resourceManager->hasAnyOpenGLResources() && currentContextToShutdown->isContextValid())
        {
            if (!m_resourceManager->deleteAllOpenGLResources(currentContextToShutdown))
            {
                // The cleanup was refused (context not current): the OpenGL objects cannot be reached
                // any more, so the group lets go of its records without calling OpenGL.
                m_resourceManager->forgetAllOpenGLResources();
            }
        }
        removeContext(currentContextToShutdown);
        uninitializeContextGroup();
    }
    else
    {
        removeContext(currentContextToShutdown);
    }

    if (isFunctionsContext)
    {
        // The next call of functions() prepares the table again with its caller's context. If the
        // group is now empty, the next successful initializeContextGroup does so and clears the
        // flag.
        m_functionsNeedReinit = true;
        m_functionsContext = nullptr;
    }
}

void OpenGLContextGroup::uninitializeContextGroup()
{
    ZRF_ASSERT(m_contexts.empty());
    ZRF_ASSERT(!m_resourceManager->hasAnyOpenGLResources());
    // The function table and any override survive, so a context added later initialises the group
    // with the same table.
    m_capabilities = OpenGLCapabilities();
    m_isInitialized = false;
}

} // namespace zrf
