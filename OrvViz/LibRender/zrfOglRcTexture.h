#pragma once

#include "LibRender/zrfOglRc.h"

namespace zrf {

// Handle of an OpenGL texture name.
class OglRcTexture : public OglRc
{
public:
    static ref<OglRcTexture> create(OpenGLContext* oglContext);
    void deleteResource(OpenGLContext* oglContext) override;
};

} // namespace zrf
