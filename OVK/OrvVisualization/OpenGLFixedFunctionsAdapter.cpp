/*
 * Stores the backend pointer to which the slot overrides generated in the class forward.
 */
#include "OrvVisualization/OpenGLFixedFunctionsAdapter.h"

namespace orv {
namespace vis {

OpenGLFixedFunctionsAdapter::OpenGLFixedFunctionsAdapter(OpenGLFixedFunctionsBackend* backend) : m_backend(backend)
{
}

OpenGLFixedFunctionsAdapter::~OpenGLFixedFunctionsAdapter()
{
}

} // namespace vis
} // namespace orv
