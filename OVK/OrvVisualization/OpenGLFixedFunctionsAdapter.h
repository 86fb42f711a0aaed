#pragma once

#include "OrvVisualization/OpenGLFixedFunctionsBackend.h"

#include "LibRender/zrfOpenGLFixedFunctions.h"

namespace orv {
namespace vis {

// Forwarding expansion: the backend's operation of the same name, arguments and result unchanged.
#define ORV_VIS_FORWARD_SLOT(ret, name, params, args) \
    ret name params override { return m_backend->name args; }

// The framework's fixed-function table over an application's fixed-function backend (not owned).
class OpenGLFixedFunctionsAdapter : public zrf::OpenGLFixedFunctions
{
public:
    explicit OpenGLFixedFunctionsAdapter(OpenGLFixedFunctionsBackend* backend);
    ~OpenGLFixedFunctionsAdapter() override;

    ZRF_OGL_FIXED_FUNCTION_SLOTS(ORV_VIS_FORWARD_SLOT)

private:
    OpenGLFixedFunctionsBackend* m_backend;
};

} // namespace vis
} // namespace orv
