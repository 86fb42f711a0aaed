#include "OrvVisualization/Viewer.h"

namespace orv {
namespace vis {

Viewer::Viewer()
{
}

Viewer::~Viewer()
{
}

} // namespace vis
} // namespace orv
