#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Derived/XQConvexHull.h"

#include <gtest/gtest.h>

#include <stack>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

std::vector<int> Hull(std::vector<XQVector> const& points, XQVector const& normal)
{
    XQIntArray order = XQGrahamScan(points.data(), static_cast<int>(points.size()), normal);
    return std::vector<int>(order.GetData(), order.GetData() + order.GetNumItems());
}

} // namespace

TEST(XQConvexHullTest, SquareComesBackInReverseCounterClockwiseOrder)
{
    const std::vector<XQVector> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), Hull(square, XQVector(0, 0, 1)));
}

TEST(XQConvexHullTest, PointsOnEdgesAndInsideAreDropped)
{
    const std::vector<XQVector> points = {{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, {0.5, 0.5, 0}, {1, 1, 0}, {0, 1, 0}};
    std::vector<int> hull = Hull(points, XQVector(0, 0, 1));
    std::sort(hull.begin(), hull.end());
    EXPECT_EQ((std::vector<int>{0, 2, 4, 5}), hull);
}

TEST(XQConvexHullTest, DegenerateInputGivesNoOrder)
{
    const std::vector<XQVector> line = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    EXPECT_TRUE(Hull(line, XQVector(0, 0, 1)).empty());
    EXPECT_TRUE(Hull(line, XQVector(1, 0, 0)).empty());
    const std::vector<XQVector> same = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    EXPECT_TRUE(Hull(same, XQVector(0, 0, 1)).empty());
    EXPECT_TRUE(Hull({}, XQVector(0, 0, 1)).empty());
}

TEST(XQConvexHullTest, CoincidentFirstPointsUseTheFirstDistinctAxis)
{
    const std::vector<XQVector> points = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    std::vector<int> hull = Hull(points, XQVector(0, 0, 1));
    ASSERT_EQ(4u, hull.size());
    EXPECT_NE(hull.end(), std::find(hull.begin(), hull.end(), 2));
    EXPECT_NE(hull.end(), std::find(hull.begin(), hull.end(), 3));
    EXPECT_NE(hull.end(), std::find(hull.begin(), hull.end(), 4));
}

TEST(XQConvexHullTest, ScanKeepsExactlyTheRingOfATiltedPolygon)
{
    // Twelve points on a circle in a tilted plane, shuffled with interior points.
    const XQVector normal = XQVector(1, 2, 3).GetNormalized();
    XQVector u = normal.GetPerpendicularVector().GetNormalized();
    XQVector v = normal.Cross(u);
    std::vector<XQVector> points;
    for (int k = 0; k < 12; ++k) {
        const double a = (5 * k % 12) * 3.141592653589793 / 6.0;
        points.push_back(XQVector(1, 1, 1) + std::cos(a) * u + std::sin(a) * v);
        points.push_back(XQVector(1, 1, 1) + 0.3 * std::cos(a + 0.2) * u + 0.4 * std::sin(a) * v);
    }
    std::vector<int> hull = Hull(points, normal);
    ASSERT_EQ(12u, hull.size());
    for (int index : hull) {
        EXPECT_EQ(0, index % 2) << index;
    }
    // Consecutive hull points turn counter-clockwise around the normal.
    for (size_t i = 0; i < hull.size(); ++i) {
        const XQVector& a = points[static_cast<size_t>(hull[i])];
        const XQVector& b = points[static_cast<size_t>(hull[(i + 1) % hull.size()])];
        const XQVector& c = points[static_cast<size_t>(hull[(i + 2) % hull.size()])];
        EXPECT_GT((b - a).Cross(c - b).Dot(normal), 0.0);
    }
}

TEST(XQConvexHullTest, TwoDimensionalHelpers)
{
    const Point2D o{0, 0, 0};
    const Point2D east{1, 2, 0};
    const Point2D north{2, 0, 2};
    const Point2D far{3, 4, 0};
    EXPECT_EQ(2, orientation(o, east, north));
    EXPECT_EQ(1, orientation(o, north, east));
    EXPECT_EQ(0, orientation(o, east, far));
    EXPECT_EQ(-1, compare(o, east, north));
    EXPECT_EQ(1, compare(o, north, east));
    // Collinear: -1 when p2 lies at least as far from p1 as from p0.
    EXPECT_EQ(1, compare(o, east, far));
    EXPECT_EQ(-1, compare(o, far, east));
    EXPECT_EQ(4.0 + 4.0, distSq(east, north));

    Point2D a = east;
    Point2D b = north;
    swap(a, b);
    EXPECT_EQ(2, a.index);
    EXPECT_EQ(1, b.index);

    std::stack<Point2D> stack;
    for (const Point2D& p : {o, east, north}) {
        stack.push(p);
    }
    EXPECT_EQ(1, nextToTop(&stack).index);
    EXPECT_EQ(3u, stack.size());
    EXPECT_EQ(2, stack.top().index);

    // Polar order around point 0, nearer first among equal angles.
    std::vector<Point2D> points = {o, north, far, Point2D{4, 1, 1}, east};
    insertionSort(&points);
    std::vector<int64_t> order;
    for (const Point2D& p : points) {
        order.push_back(p.index);
    }
    EXPECT_EQ((std::vector<int64_t>{0, 1, 3, 4, 2}), order);

    std::vector<Point2D> projected;
    const std::vector<XQVector> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    ASSERT_TRUE(convertToPlanePolygon(square.data(), 4, XQVector(0, 0, 1), &projected));
    ASSERT_EQ(4u, projected.size());
    EXPECT_DOUBLE_EQ(1.0, projected[2].x);
    XQIntArray hull = convexHull(projected);
    EXPECT_EQ(4, hull.GetNumItems());
    EXPECT_FALSE(convertToPlanePolygon(square.data(), 4, XQVector(1, 0, 0), &projected));
    EXPECT_EQ(0, convexHull({}).GetNumItems());
}
