#pragma once

namespace orv {
namespace vis {

// Mouse buttons of an input event; combined with bitwise or.
enum MouseButton : int
{
    NO_BUTTON = 0,
    LEFT_BUTTON = 1,
    RIGHT_BUTTON = 2,
    MIDDLE_BUTTON = 4
};

// Keyboard modifiers held during an input event; combined with bitwise or.
enum KeyboardModifier : int
{
    NO_MODIFIER = 0,
    SHIFT_MODIFIER = 0x10,
    CONTROL_MODIFIER = 0x20
};

// A mouse event as the host widget hands it to a camera input handler: window position in pixels
// (origin at the lower left corner, the viewport offset included), the buttons held (an or of
// MouseButton values) and the modifiers held (an or of KeyboardModifier values).
class MouseEvent
{
public:
    MouseEvent(int x, int y, int buttons, int modifiers);
    virtual ~MouseEvent();

    int x() const;
    int y() const;
    int buttons() const;
    int modifiers() const;

private:
    int m_x;
    int m_y;
    int m_buttons;
    int m_modifiers;
};

} // namespace vis
} // namespace orv
