/*
 * Supplies the one default: a backend that does not override fixedFunctionsBackend() offers no
 * fixed-function calls.
 */
#include "OrvVisualization/OpenGLFunctionsBackend.h"

namespace orv {
namespace vis {

OpenGLFunctionsBackend::OpenGLFunctionsBackend()
{
}

OpenGLFunctionsBackend::~OpenGLFunctionsBackend()
{
}

OpenGLFixedFunctionsBackend* OpenGLFunctionsBackend::fixedFunctionsBackend()
{
    return nullptr;
}

} // namespace vis
} // namespace orv
