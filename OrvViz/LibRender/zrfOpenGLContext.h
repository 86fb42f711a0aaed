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
    // Numbers the contexts of the process in construction order, from 1; never reused, so that an
    // object made in one context can tell another context apart even at the same address.
    unsigned long long serial() const { return m_serial; }
    OpenGLContextGroup* group() { return m_contextGroup; }
    const OpenGLContextGroup* group() const { return m_contextGroup; }

    OpenGLResourceManager* resourceManager();
    const OpenGLCapabilities* capabilities() const;
    OpenGLFunctions* functions();

private:
    friend class OpenGLContextGroup;
    OpenGLContextGroup* m_contextGroup;
    unsigned long long m_serial;
};

} // namespace zrf
