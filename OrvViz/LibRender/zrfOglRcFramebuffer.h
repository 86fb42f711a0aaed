#pragma once

#include "LibRender/zrfOglRc.h"

namespace zrf {

// Handle of an OpenGL framebuffer name.
class OglRcFramebuffer : public OglRc
{
public:
    static ref<OglRcFramebuffer> create(OpenGLContext* oglContext);
    void deleteResource(OpenGLContext* oglContext) override;
};

} // namespace zrf
