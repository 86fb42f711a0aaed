/*
 * Checks the stored state and the default hit test of an overlay item through a minimal subclass.
 * No OpenGL context is needed, as picking works on the position and size passed in and not on the
 * position stored in the item.
 */
#include "LibRender/zrfOverlayItem.h"

#include <gtest/gtest.h>

using namespace zrf;

namespace {

// Supplies a fixed size and empty drawing only, so that the setters and pick under test are those
// of the base class.
class OverlayItemTestBox : public OverlayItem
{
public:
    Vector2<unsigned int> sizeHint() override { return Vector2<unsigned int>(10, 10); }
    Vector2<unsigned int> maximumSize() override { return sizeHint(); }
    Vector2<unsigned int> minimumSize() override { return sizeHint(); }
    void render(OpenGLContext*, const Vector2<int>&, const Vector2<unsigned int>&, LayoutCorner) override {}
    void renderSoftware(OpenGLContext*, const Vector2<int>&, const Vector2<unsigned int>&, LayoutCorner) override {}
};

} // namespace

TEST(OverlayItem, DefaultsAndSetters)
{
    ref<OverlayItem> item = new OverlayItemTestBox;
    EXPECT_TRUE(item->visible());
    EXPECT_EQ(10, item->priority());
    EXPECT_EQ(Vector2<int>(0, 0), item->absolutePosition());

    item->setPriority(-3);
    item->setVisible(false);
    item->setAbsolutePosition(Vector2<int>(4, -7));
    EXPECT_EQ(-3, item->priority());
    EXPECT_FALSE(item->visible());
    EXPECT_EQ(Vector2<int>(4, -7), item->absolutePosition());
}

TEST(OverlayItem, DefaultPickIsStrictlyInside)
{
    ref<OverlayItem> item = new OverlayItemTestBox;
    const Vector2<int> pos(0, 0);
    const Vector2<unsigned int> size(10, 10);
    EXPECT_TRUE(item->pick(5, 5, pos, size, OverlayItem::TOP_LEFT));
    EXPECT_TRUE(item->pick(9, 1, pos, size, OverlayItem::CENTER));
    // The borders do not count: from position 0 with size 10, hits run from 1 to 9 on each axis,
    // so 0 and 10 both miss.
    const int outside[][2] = {{0, 5}, {10, 5}, {5, 0}, {5, 10}, {-1, 5}, {5, 11}};
    for (const auto& p : outside)
        EXPECT_FALSE(item->pick(p[0], p[1], pos, size, OverlayItem::TOP_LEFT)) << p[0] << "," << p[1];

    // Negative positions: sizes are added as signed integers.
    EXPECT_TRUE(item->pick(-15, -15, Vector2<int>(-20, -20), size, OverlayItem::BOTTOM_RIGHT));

    // A hidden item is not hit even at a point that was a hit while it was visible.
    item->setVisible(false);
    EXPECT_FALSE(item->pick(5, 5, pos, size, OverlayItem::TOP_LEFT));
}
