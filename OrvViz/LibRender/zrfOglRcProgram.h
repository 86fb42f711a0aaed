#pragma once

#include "LibRender/zrfOglRc.h"

namespace zrf {

// Handle of an OpenGL program name.
class OglRcProgram : public OglRc
{
public:
    static ref<OglRcProgram> create(OpenGLContext* oglContext);
    void deleteResource(OpenGLContext* oglContext) override;
};

} // namespace zrf
