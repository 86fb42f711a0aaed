#pragma once

#include "OrvCore/RefCountedObject.h"

namespace zrf {
class OverlayItem;
}

namespace orv {
namespace vis {

// Base of the 2D items drawn over a view's scene (legends, text boxes, images, the navigation
// cube, plots). Each item wraps one framework overlay item that draws it; the base holds no data
// of its own and forwards its non-virtual operations to that framework item.
class OverlayItem : public RefCountedObject
{
public:
    enum LayoutCorner : int
    {
        TOP_LEFT = 0,
        TOP_RIGHT = 1,
        BOTTOM_LEFT = 2,
        BOTTOM_RIGHT = 3,
        CENTER = 4
    };

    enum LayoutDirection : int
    {
        // The items of a corner side by side, away from the corner.
        HORIZONTAL = 0,
        // The items of a corner stacked, away from the corner.
        VERTICAL = 1,
        // The item at its absolute position, measured from its corner.
        ABSOLUTE_POSITION = 2
    };

    ~OverlayItem() override;

    // The item's current size in pixels.
    virtual unsigned int width() const = 0;
    virtual unsigned int height() const = 0;
    virtual void setSize(unsigned int width, unsigned int height) = 0;
    // Items are drawn in ascending priority.
    virtual int priority() const = 0;
    virtual void setPriority(int priority) = 0;

    // The framework item that draws this item (not owned by the caller); null only for an image
    // item that has no image yet.
    virtual zrf::OverlayItem* internal_zrfOverlayItem() = 0;

    // Hidden items take no place in the layout and are neither drawn nor picked. Without a
    // framework item the getters give false and 0 and the setters do nothing.
    bool visible() const;
    void setVisible(bool visible);
    // The offset from the item's corner, used only for items added with ABSOLUTE_POSITION.
    int absolutePositionX() const;
    int absolutePositionY() const;
    void setAbsolutePosition(int x, int y);

protected:
    OverlayItem();
};

} // namespace vis
} // namespace orv
