#pragma once

#include "LibRender/zrfOglRc.h"

namespace zrf {

// Handle of an OpenGL shader name.
class OglRcShader : public OglRc
{
public:
    static ref<OglRcShader> create(OpenGLContext* oglContext, unsigned int shaderType);
    void deleteResource(OpenGLContext* oglContext) override;
};

} // namespace zrf
