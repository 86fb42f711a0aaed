#pragma once

#include "LibRender/zrfOpenGLContext.h"

namespace orv {
namespace vis {

class ViewerUIFramework;

// The framework context of a toolkit viewer: its context operations are the viewer's hooks.
class ForwardingOpenGLContext : public zrf::OpenGLContext
{
public:
    // Registers the context in the group.
    ForwardingOpenGLContext(zrf::OpenGLContextGroup* contextGroup, ViewerUIFramework* viewer);
    ~ForwardingOpenGLContext() override;

    bool makeCurrent() override;
    bool isCurrent() const override;
    unsigned int defaultFramebufferObject() const override;

private:
    ViewerUIFramework* m_viewer;
};

} // namespace vis
} // namespace orv
