/*
 * Gives the otherwise pure virtual fixed-function interface its constructor and virtual
 * destructor.
 */
#include "OrvVisualization/OpenGLFixedFunctionsBackend.h"

namespace orv {
namespace vis {

OpenGLFixedFunctionsBackend::OpenGLFixedFunctionsBackend()
{
}

OpenGLFixedFunctionsBackend::~OpenGLFixedFunctionsBackend()
{
}

} // namespace vis
} // namespace orv
