#include "OrvVisualization/ViewerUIFramework_p.h"

namespace orv {
namespace vis {

ViewerUIFrameworkPrivate::ViewerUIFrameworkPrivate()
{
}

} // namespace vis
} // namespace orv
