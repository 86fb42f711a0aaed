#pragma once

#include "OrvVisualization/Viewer.h"

#include "OrvCore/PimplPointerHolder.h"

namespace orv {
namespace vis {

class OpenGLContextGroup;
class OpenGLInfo;
class ViewerUIFrameworkPrivate;

// A viewer for a UI toolkit: binds one framework OpenGL context to the toolkit's widget, registered
// in the context group from construction on, and turns the context operations the framework needs
// into the five hooks the toolkit class implements.
class ViewerUIFramework : public Viewer
{
public:
    explicit ViewerUIFramework(OpenGLContextGroup* contextGroup);
    ~ViewerUIFramework() override;

    // With the toolkit's context current. The first viewer to initialise initialises the group's
    // functions from its own context; false when they fail to initialise (the call may be repeated).
    bool initializeComponentInternalOpenGL();
    // With the toolkit's context current, before the toolkit destroys it. The group's last context
    // frees every OpenGL resource of the group and leaves it uninitialised.
    void shutdownComponentInternalOpenGL();
    OpenGLInfo openGLInfo() const;

    void internal_requestRedraw() override;
    void internal_requestImmediateRedraw() override;
    bool internal_makeOpenGLContextCurrent() override;
    zrf::OpenGLContext* internal_zrfOpenGLContext() override;

protected:
    virtual void doRequestRedraw() = 0;
    virtual void doRequestImmediateRedraw() = 0;
    virtual bool doMakeCurrent() = 0;
    virtual bool doIsCurrent() = 0;
    // The toolkit's framebuffer, which stands for the framework's default framebuffer.
    virtual unsigned int doGetDefaultFramebufferObject() = 0;

private:
    friend class ForwardingOpenGLContext;
    internal::PimplPointerHolder<ViewerUIFrameworkPrivate> m_pimpl;
};

} // namespace vis
} // namespace orv
