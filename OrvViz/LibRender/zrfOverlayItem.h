#pragma once

#include "LibCore/zrfObject.h"
#include "LibCore/zrfVector2.h"

namespace zrf {

class OpenGLContext;

// Flat rectangle drawn over a rendering's 3D content (legends, text boxes, images, navigation cube).
// The rendering lays the items out; an item knows only its preferred size, visibility, priority
// and, for absolute placement, its offset from a corner. Rectangles are in window pixels, y upwards.
class OverlayItem : public Object
{
public:
    enum LayoutCorner
    {
        TOP_LEFT = 0,
        TOP_RIGHT = 1,
        BOTTOM_LEFT = 2,
        BOTTOM_RIGHT = 3,
        CENTER = 4
    };

    enum LayoutDirection
    {
        HORIZONTAL = 0,
        VERTICAL = 1,
        ABSOLUTE_POSITION = 2
    };

    ~OverlayItem() override;

    virtual Vector2<unsigned int> sizeHint() = 0;
    virtual Vector2<unsigned int> maximumSize() = 0;
    virtual Vector2<unsigned int> minimumSize() = 0;

    // Shader-based drawing into the given rectangle.
    virtual void render(OpenGLContext* oglContext, const Vector2<int>& position, const Vector2<unsigned int>& size,
                        LayoutCorner corner) = 0;
    // Fixed-function drawing into the given rectangle.
    virtual void renderSoftware(OpenGLContext* oglContext, const Vector2<int>& position, const Vector2<unsigned int>& size,
                                LayoutCorner corner) = 0;
    // True when (x, y) lies strictly inside the rectangle of a visible item.
    virtual bool pick(int x, int y, const Vector2<int>& position, const Vector2<unsigned int>& size, LayoutCorner corner);

    void setAbsolutePosition(const Vector2<int>& position) { m_absolutePosition = position; }
    Vector2<int> absolutePosition() const { return m_absolutePosition; }

    // Items are drawn in ascending priority: higher values end up on top.
    void setPriority(int priority) { m_priority = priority; }
    int priority() const { return m_priority; }

    // Invisible items take no place in the layout and are neither drawn nor picked.
    void setVisible(bool visible) { m_visible = visible; }
    bool visible() const { return m_visible; }

protected:
    OverlayItem();

private:
    Vector2<int> m_absolutePosition;
    bool m_visible;
    int m_priority;
};

} // namespace zrf
