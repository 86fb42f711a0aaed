/*
 * Starts a backend report at version 0.0 with no capabilities set.
 */
#include "OrvVisualization/OpenGLBackendInfo.h"

namespace orv {
namespace vis {

OpenGLBackendInfo::OpenGLBackendInfo() : majorVersion(0), minorVersion(0), isOpenGLES(false), capabilityFlags(0)
{
}

} // namespace vis
} // namespace orv
