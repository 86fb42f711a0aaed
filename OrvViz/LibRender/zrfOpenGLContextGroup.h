#pragma once

#include "LibCore/zrfCollection.h"
#include "LibCore/zrfObject.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLInfo.h"

#include <cstddef>

namespace zrf {

class Logger;
class OpenGLContext;
class OpenGLFunctions;
class OpenGLResourceManager;

// The OpenGL state shared by all contexts of a group: function table, capabilities, info and resources.
class OpenGLContextGroup : public Object
{
public:
    OpenGLContextGroup();
    ~OpenGLContextGroup() override;

    static OpenGLFunctions* createDefaultOpenGLFunctionsObject();
    // Installs a function table; the group takes ownership.
    void setFunctions(OpenGLFunctions* functions);

    bool initializeContextGroup(OpenGLContext* currentContext);
    bool isContextGroupInitialized() const { return m_isInitialized; }

    size_t contextCount() const { return m_contexts.size(); }
    OpenGLContext* context(size_t index);

    OpenGLResourceManager* resourceManager();
    Logger* logger() { return m_logger.p(); }

    const OpenGLCapabilities* capabilities() const;
    void setOverriddenCapabilities(const OpenGLCapabilities& capabilities);
    OpenGLInfo info() const;

    // The function table, re-initialised from the current context when its own context has left.
    OpenGLFunctions* functions(OpenGLContext* currentContext);

    bool containsContext(const OpenGLContext* context) const;
    void addContext(OpenGLContext* contextToAdd);
    void contextAboutToBeShutdown(OpenGLContext* currentContextToShutdown);
    void uninitializeContextGroup();

private:
    void removeContext(OpenGLContext* context);

    bool m_isInitialized;
    Collection<OpenGLContext> m_contexts;
    ref<OpenGLResourceManager> m_resourceManager;
    ref<Logger> m_logger;
    OpenGLCapabilities m_capabilities;
    OpenGLInfo m_info;
    OpenGLFunctions* m_functions;
    OpenGLContext* m_functionsContext;
    bool m_functionsNeedReinit;
    bool m_hasOverriddenCapabilities;
    OpenGLCapabilities m_overriddenCapabilities;
};

} // namespace zrf
