#include "OrvVisualization/Clipping_p.h"

namespace orv {
namespace vis {

ClippingPrivate::ClippingPrivate() : m_mustBeBehindAllPlanesToClip(false)
{
}

} // namespace vis
} // namespace orv
