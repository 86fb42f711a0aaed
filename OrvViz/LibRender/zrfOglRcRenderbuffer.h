#pragma once

#include "LibRender/zrfOglRc.h"

namespace zrf {

// Handle of an OpenGL renderbuffer name.
class OglRcRenderbuffer : public OglRc
{
public:
    static ref<OglRcRenderbuffer> create(OpenGLContext* oglContext);
    void deleteResource(OpenGLContext* oglContext) override;
};

} // namespace zrf
