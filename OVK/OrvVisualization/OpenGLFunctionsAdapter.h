#pragma once

#include "OrvVisualization/OpenGLFixedFunctionsAdapter.h"
#include "OrvVisualization/OpenGLFunctionsBackend.h"

#include "LibRender/zrfOpenGLFunctions.h"

#include <memory>

namespace orv {
namespace vis {

// The framework's function table over an application's backend (not owned). Each call is this
// table's virtual call, then the backend's, and nothing else.
class OpenGLFunctionsAdapter : public zrf::OpenGLFunctions
{
public:
    explicit OpenGLFunctionsAdapter(OpenGLFunctionsBackend* backend);
    ~OpenGLFunctionsAdapter() override;

    // Initialises the backend on the current context (the context argument is not used), then
    // configures the capabilities and fills the info from what it reports.
    bool initializeFunctions(zrf::OpenGLContext* currentContext, zrf::OpenGLCapabilities* capabilities, zrf::OpenGLInfo* info) override;
    // The adapter over the backend's fixed-function calls, or null.
    zrf::OpenGLFixedFunctions* fixedFunctions() override;
    // Always null: a backend serves none of the auxiliary calls.
    zrf::OpenGLAuxFunctions* auxFunctions() override;

    ZRF_OGL_FUNCTION_SLOTS(ORV_VIS_FORWARD_SLOT)

private:
    OpenGLFunctionsBackend* m_backend;
    std::unique_ptr<OpenGLFixedFunctionsAdapter> m_fixedFunctionsAdapter;
};

} // namespace vis
} // namespace orv
