#include "OrvVisualization/OpenGLInfo_p.h"

namespace orv {
namespace vis {

OpenGLInfoPrivate::OpenGLInfoPrivate()
{
}

} // namespace vis
} // namespace orv
