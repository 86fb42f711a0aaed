/*
 * Pins the axis-aligned box: how it grows from empty, how it tests points and other boxes, and how
 * it behaves under expansion and transformation. The empty state is encoded in the corners
 * themselves, with min above max, and several tests check that it survives operations that could
 * turn it into a valid box. Exact comparison is used where the arithmetic is exact, and tolerances
 * only for the rotation.
 */
#include "LibCore/zrfArray.h"
#include "LibCore/zrfBoundingBox.h"
#include "LibCore/zrfString.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

using zrf::BoundingBox;
using zrf::Mat4d;
using zrf::Vec3d;
using zrf::Vec3f;

TEST(BoundingBoxTest, EmptyBoxAndFirstPoint)
{
    BoundingBox box;
    EXPECT_FALSE(box.isValid());
    // Min starts at the largest double and max at the lowest, so the first added point replaces
    // both without a special case.
    EXPECT_EQ(Vec3d(DBL_MAX, DBL_MAX, DBL_MAX), box.min());
    EXPECT_EQ(Vec3d(-DBL_MAX, -DBL_MAX, -DBL_MAX), box.max());
    // Not checked for validity.
    EXPECT_EQ(Vec3d(0, 0, 0), box.center());
    // The extent is -DBL_MAX - DBL_MAX, which overflows to minus infinity; the radius comes from
    // its length and is therefore positive. Callers have to test isValid() before using these
    // values.
    EXPECT_EQ(-std::numeric_limits<double>::infinity(), box.extent().x());
    EXPECT_EQ(std::numeric_limits<double>::infinity(), box.radius());

    box.add(Vec3d(1, 2, 3));
    EXPECT_TRUE(box.isValid());
    EXPECT_EQ(Vec3d(1, 2, 3), box.min());
    EXPECT_EQ(Vec3d(1, 2, 3), box.max());
    EXPECT_TRUE(box.extent().isZero());
    EXPECT_EQ(0.0, box.radius());

    box.add(Vec3f(-1, 4, 3));
    EXPECT_EQ(Vec3d(-1, 2, 3), box.min());
    EXPECT_EQ(Vec3d(1, 4, 3), box.max());
    EXPECT_EQ(Vec3d(0, 3, 3), box.center());
    // The extent is (2, 2, 0), so the diagonal is sqrt(8) and the radius half of it.
    EXPECT_DOUBLE_EQ(std::sqrt(8.0) / 2.0, box.radius());

    box.reset();
    EXPECT_FALSE(box.isValid());
}

TEST(BoundingBoxTest, AddBoxesAndArrays)
{
    const BoundingBox unit(Vec3d(0, 0, 0), Vec3d(1, 1, 1));
    BoundingBox box = unit;
    // An empty box must add nothing; its extreme corners may not leak into the result.
    box.add(BoundingBox());
    EXPECT_EQ(unit.min(), box.min());
    EXPECT_EQ(unit.max(), box.max());

    BoundingBox empty;
    empty.add(unit);
    EXPECT_EQ(unit.min(), empty.min());
    EXPECT_EQ(unit.max(), empty.max());

    zrf::ref<zrf::Array<Vec3f>> points = new zrf::Array<Vec3f>(3);
    (*points)[0] = Vec3f(5, 0, 0);
    (*points)[1] = Vec3f(0, -2, 0);
    (*points)[2] = Vec3f(0, 0, 7);
    box.add(*points);
    // The points supply -2, 5 and 7, while the 1 in max y is left over from the unit box: adding
    // an array extends the box and does not restart it.
    EXPECT_EQ(Vec3d(0, -2, 0), box.min());
    EXPECT_EQ(Vec3d(5, 1, 7), box.max());

    BoundingBox fromEmptyArray;
    fromEmptyArray.add(zrf::Array<Vec3d>());
    EXPECT_FALSE(fromEmptyArray.isValid());

    // One inverted axis is enough to make a box invalid, and the constructor keeps the corners as
    // given instead of sorting them. A box of zero size is valid.
    const BoundingBox inverted(Vec3d(1, 0, 0), Vec3d(0, 1, 1));
    EXPECT_FALSE(inverted.isValid());
    EXPECT_EQ(Vec3d(1, 0, 0), inverted.min());
    EXPECT_TRUE(BoundingBox(Vec3f(0, 0, 0), Vec3f(0, 0, 0)).isValid());
}

TEST(BoundingBoxTest, ContainsAndIntersects)
{
    const BoundingBox unit(Vec3d(0, 0, 0), Vec3d(1, 1, 1));
    EXPECT_TRUE(unit.contains(Vec3d(0.5, 0.5, 0.5)));
    EXPECT_TRUE(unit.contains(Vec3d(1, 0.5, 0.5)));
    EXPECT_TRUE(unit.contains(Vec3d(0, 0, 0)));
    // The faces belong to the box, but there is no tolerance beyond them.
    EXPECT_FALSE(unit.contains(Vec3d(1.0000001, 0.5, 0.5)));

    struct Case { const char* name; BoundingBox other; bool intersects; };
    const Case cases[] = {
        {"face", BoundingBox(Vec3d(1, 0, 0), Vec3d(2, 1, 1)), true},
        {"edge", BoundingBox(Vec3d(1, 1, 0), Vec3d(2, 2, 1)), true},
        {"corner", BoundingBox(Vec3d(1, 1, 1), Vec3d(2, 2, 2)), true},
        {"inside", BoundingBox(Vec3d(0.2, 0.2, 0.2), Vec3d(0.3, 0.3, 0.3)), true},
        {"apart in z", BoundingBox(Vec3d(0, 0, 1.5), Vec3d(1, 1, 2)), false},
        {"apart below", BoundingBox(Vec3d(-2, 0, 0), Vec3d(-0.5, 1, 1)), false},
    };
    // Intersection has to be symmetric, so each pair is tested in both orders. Touching in a face,
    // an edge or a single corner counts.
    for (const Case& c : cases) {
        EXPECT_EQ(c.intersects, unit.intersects(c.other)) << c.name;
        EXPECT_EQ(c.intersects, c.other.intersects(unit)) << c.name;
    }
}

TEST(BoundingBoxTest, CornersAndExpand)
{
    const BoundingBox box(Vec3d(0, 1, 2), Vec3d(10, 11, 12));
    Vec3d corners[8];
    box.cornerVertices(corners);
    // The order is a contract: around the lower z face starting at min, then the upper face in the
    // same order, so corner i + 4 lies straight above corner i.
    const Vec3d expected[8] = {Vec3d(0, 1, 2),   Vec3d(10, 1, 2),  Vec3d(10, 11, 2), Vec3d(0, 11, 2),
                               Vec3d(0, 1, 12),  Vec3d(10, 1, 12), Vec3d(10, 11, 12), Vec3d(0, 11, 12)};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(expected[i], corners[i]) << i;

    BoundingBox grown = box;
    // The argument is the total growth per axis, so each side moves by half of it, here 1.
    grown.expand(2);
    EXPECT_EQ(Vec3d(-1, 0, 1), grown.min());
    EXPECT_EQ(Vec3d(11, 12, 13), grown.max());

    BoundingBox shrunk(Vec3d(0, 0, 0), Vec3d(1, 1, 1));
    // Each side moves in by 1.5, giving min 1.5 and max -0.5, so shrinking too far ends in an
    // invalid box.
    shrunk.expand(-3);
    EXPECT_FALSE(shrunk.isValid());
}

TEST(BoundingBoxTest, Transform)
{
    const BoundingBox unit(Vec3d(0, 0, 0), Vec3d(1, 1, 1));
    // The unit square turns to the corners (0, 0), (0.707, 0.707), (0, 1.414) and (-0.707, 0.707),
    // and the result is the axis-aligned box around them.
    const BoundingBox rotated = unit.getTransformed(Mat4d::fromRotation(Vec3d::Z_AXIS, zrf::Math::toRadians(45.0)));
    EXPECT_NEAR(-0.70710678, rotated.min().x(), 1e-8);
    EXPECT_NEAR(0.70710678, rotated.max().x(), 1e-8);
    EXPECT_NEAR(0.0, rotated.min().y(), 1e-12);
    EXPECT_NEAR(1.41421356, rotated.max().y(), 1e-8);
    EXPECT_EQ(0.0, rotated.min().z());
    EXPECT_EQ(1.0, rotated.max().z());

    BoundingBox moved = unit;
    moved.transform(Mat4d::fromTranslation(Vec3d(1, 2, 3)));
    EXPECT_EQ(Vec3d(1, 2, 3), moved.min());
    EXPECT_EQ(Vec3d(2, 3, 4), moved.max());

    BoundingBox empty;
    // Moving the corners of an empty box one by one and collecting them would give a huge valid
    // box, so emptiness has to be kept explicitly.
    empty.transform(Mat4d::fromTranslation(Vec3d(1, 2, 3)));
    EXPECT_FALSE(empty.isValid());
    EXPECT_EQ(Vec3d(DBL_MAX, DBL_MAX, DBL_MAX), empty.min());
}

TEST(BoundingBoxTest, DebugString)
{
    const BoundingBox box(Vec3d(0, -1.5, 2), Vec3d(1e20, 3, 4));
    EXPECT_EQ(zrf::String("BoundingBox: min: x=0 y=-1.5 z=2 max: x=1e+20 y=3 z=4"), box.debugString());
}

} // namespace
