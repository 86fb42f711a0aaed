#include "OrvVisualization/Font_p.h"

namespace orv {
namespace vis {

FontPrivate::FontPrivate() : m_pointSize(0)
{
}

} // namespace vis
} // namespace orv
