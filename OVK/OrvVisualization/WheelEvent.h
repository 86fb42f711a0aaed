#pragma once

#include "OrvVisualization/MouseEvent.h"

namespace orv {
namespace vis {

// A wheel event: the rotation as the host's window system reports it (a positive value zooms in or
// walks forward; only its sign and whether it is 0 matter to the handlers) and the mouse state.
class WheelEvent : public MouseEvent
{
public:
    WheelEvent(int delta, int x, int y, int buttons, int modifiers);
    ~WheelEvent() override;

    int delta() const;

private:
    int m_delta;
};

} // namespace vis
} // namespace orv
