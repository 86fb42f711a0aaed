#pragma once

#include "LibCore/zrfObject.h"

namespace zrf {

class OpenGLContextGroup;
class OpenGLResourceManager;
class OpenGLCapabilities;
class OpenGLFunctions;

// The framework's handle of one OpenGL context of a context group.
class OpenGLContext : public Object
{
public:
    explicit OpenGLContext(OpenGLContextGroup* contextGroup);
    ~OpenGLContext() override;

    virtual bool makeCurrent() = 0;
    virtual bool isCurrent() const = 0;
    // The framebuffer that stands for the window; 0 by default.
    virtual unsigned int defaultFramebufferObject() const;
    virtual bool initializeContext();
    virtual void shutdownContext();

    bool isContextValid() const;
    OpenGLContextGroup* group() { return m_contextGroup; }
    const OpenGLContextGroup* group() const { return m_contextGroup; }

    OpenGLResourceManager* resourceManager();
    const OpenGLCapabilities* capabilities() const;
    OpenGLFunctions* functions();

private:
    friend class OpenGLContextGroup;
    OpenGLContextGroup* m_contextGroup;
};

} // namespace zrf
