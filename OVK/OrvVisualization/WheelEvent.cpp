/*
 * Keeps the signed wheel rotation unscaled and hands position, buttons and modifiers to the
 * MouseEvent base.
 */
#include "OrvVisualization/WheelEvent.h"

namespace orv {
namespace vis {

WheelEvent::WheelEvent(int delta, int x, int y, int buttons, int modifiers) : MouseEvent(x, y, buttons, modifiers), m_delta(delta)
{
}

WheelEvent::~WheelEvent()
{
}

int WheelEvent::delta() const
{
    return m_delta;
}

} // namespace vis
} // namespace orv
