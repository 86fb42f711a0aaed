/*
 * Carries one mouse event as four integers, fixed at construction and read back unchanged; button
 * and modifier masks are not checked.
 */
#include "OrvVisualization/MouseEvent.h"

namespace orv {
namespace vis {

MouseEvent::MouseEvent(int x, int y, int buttons, int modifiers) : m_x(x), m_y(y), m_buttons(buttons), m_modifiers(modifiers)
{
}

MouseEvent::~MouseEvent()
{
}

int MouseEvent::x() const
{
    return m_x;
}

int MouseEvent::y() const
{
    return m_y;
}

int MouseEvent::buttons() const
{
    return m_buttons;
}

int MouseEvent::modifiers() const
{
    return m_modifiers;
}

} // namespace vis
} // namespace orv
