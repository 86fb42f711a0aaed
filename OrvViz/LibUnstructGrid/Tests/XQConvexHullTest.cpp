#include "LibUnstructGrid/Base/XQNumericFunctions.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Derived/XQConvexHull.h"

#include <gtest/gtest.h>

#include <stack>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

std::vector<int> Hull(std::vector<XQVector> const& points, XQVector const& normal)
{
    XQIntArray order = XQGrahamScan(points.data(), static_cast<int>(points.size()), normal);
    return std::vector<int>(order.GetData(), order.GetData() + order.GetNumItems());
}

// The plain form the frame normal is checked against: the distances sorted in full, the vector library's own
// normalisation and comparison.
bool ReferenceFrameNormal(std::vector<XQVector> const& points, XQVector* normal)
{
    const int m = static_cast<int>(points.size());
    std::vector<int> byDistance(points.size());
    std::vector<double> distances(points.size());
    for (int i = 0; i < m; ++i) {
        byDistance[i] = i;
        distances[i] = XQPointL2Dist(points[i], points[0]);
    }
    for (int i = 1; i < m; ++i) {
        const int moving = byDistance[i];
        int j = i;
        for (; j > 0 && distances[byDistance[j - 1]] > distances[moving]; --j) {
            byDistance[j] = byDistance[j - 1];
        }
        byDistance[j] = moving;
    }
    const XQVector a = points[byDistance[m - 1]] - points[0];
    for (int j = m - 2; j >= 0; --j) {
        *normal = (points[byDistance[j]] - points[0]).Cross(a);
        if (normal->Normalize() && XQFeq(normal->Length(), 1.0, XQ_DOUBLE_TOLERANCE)) {
            return true;
        }
    }
    return false;
}

// The corners of integer points in the plane z = 0 (as their (x, y)), by a monotone chain in exact
// integer arithmetic: points in the middle of a side are not corners.
std::set<std::pair<long long, long long>> ExactPlaneCorners(std::vector<XQVector> const& points)
{
    std::vector<std::pair<long long, long long>> p;
    for (XQVector const& q : points) {
        p.emplace_back(std::llround(q.x), std::llround(q.y));
    }
    std::sort(p.begin(), p.end());
    p.erase(std::unique(p.begin(), p.end()), p.end());
    auto const cross = [](std::pair<long long, long long> const& o, std::pair<long long, long long> const& a,
                          std::pair<long long, long long> const& b) {
        return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
    };
    std::vector<std::pair<long long, long long>> hull;
    for (int pass = 0; pass < 2; ++pass) {
        const size_t start = hull.size();
        for (auto const& q : p) {
            while (hull.size() >= start + 2 && cross(hull[hull.size() - 2], hull.back(), q) <= 0) {
                hull.pop_back();
            }
            hull.push_back(q);
        }
        hull.pop_back();
        std::reverse(p.begin(), p.end());
    }
    std::set<std::pair<long long, long long>> corners(hull.begin(), hull.end());
    return corners.size() >= 3 ? corners : std::set<std::pair<long long, long long>>();
}

std::set<std::vector<double>> Positions(std::vector<XQVector> const& points, std::vector<int> const& order)
{
    std::set<std::vector<double>> positions;
    for (int i : order) {
        XQVector const& p = points[static_cast<size_t>(i)];
        positions.insert({p.x, p.y, p.z});
    }
    return positions;
}

// The scan sees the points along the normal of its frame (the first axis from the first point to the first
// that differs, the second across it and the given normal), which is the given normal where that is
// perpendicular to the first axis; turned so that the order runs counter-clockwise around it.
XQVector ProjectedAlong(std::vector<XQVector> const& points, XQVector const& normal)
{
    XQVector u;
    for (size_t k = 1; k < points.size(); ++k) {
        u = points[k] - points[0];
        if (u.Normalize()) {
            break;
        }
    }
    XQVector v = u.Cross(normal);
    v.Normalize();
    return v.Cross(u);
}

// The order is a convex polygon turning counter-clockwise around the normal, and no point lies outside it
// by more than a rounding error.
::testing::AssertionResult EnclosesAllPoints(std::vector<XQVector> const& points, std::vector<int> const& order,
                                              XQVector const& normal)
{
    const size_t h = order.size();
    if (h < 3) {
        return ::testing::AssertionFailure() << h << " corners";
    }
    auto const at = [&](size_t k) { return points[static_cast<size_t>(order[k % h])]; };
    for (size_t k = 0; k < h; ++k) {
        if (!((at(k + 1) - at(k)).Cross(at(k + 2) - at(k + 1)).Dot(normal) > 0.0)) {
            return ::testing::AssertionFailure() << "no left turn at corner " << order[(k + 1) % h];
        }
        const XQVector side = at(k + 1) - at(k);
        for (size_t i = 0; i < points.size(); ++i) {
            if (side.Cross(points[i] - at(k)).Dot(normal) < -1e-8 * side.Length()) {
                return ::testing::AssertionFailure() << "point " << i << " outside side " << k;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

bool SameBits(XQVector const& a, XQVector const& b)
{
    return std::memcmp(&a, &b, sizeof(XQVector)) == 0;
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

TEST(XQConvexHullTest, SideMiddlesGoAndCornersStayInEveryOrder)
{
    // A lowest point only by a rounding error, in the middle of the bottom side: not a corner.
    const std::vector<Point2D> level = {{0, 0.0, 0.0}, {1, 0.5, -1e-17}, {2, 1.0, 0.0}, {3, 0.5, 1.0}};
    XQIntArray const hull = convexHull(level);
    EXPECT_EQ((std::vector<int>{0, 3, 2}), std::vector<int>(hull.GetData(), hull.GetData() + hull.GetNumItems()));

    // Triangles in tilted planes with points on their sides, placed as a cut places them on an edge (so a
    // hair off the side): in every order of the points, the three corners and nothing else.
    std::mt19937 random(20261217);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_real_distribution<double> along(0.05, 0.95);
    for (int trial = 0; trial < 40; ++trial) {
        const XQVector normal = XQVector(unit(random), unit(random), unit(random)).GetNormalized();
        const XQVector u = normal.GetPerpendicularVector().GetNormalized();
        const XQVector v = normal.Cross(u);
        const XQVector origin = XQVector(unit(random), unit(random), unit(random)) * 4.0;
        std::vector<XQVector> points;
        for (int k = 0; k < 3; ++k) {
            const double angle = 2.0943951023931953 * (k + 0.3 * unit(random));
            points.push_back(origin + (std::cos(angle) * u + std::sin(angle) * v) * (0.5 + 0.5 * along(random)));
        }
        for (int k = 0; k < 3; ++k) {
            if (k < 2 || trial % 2 == 0) {
                XQVector const& a = points[static_cast<size_t>(k)];
                XQVector const& b = points[static_cast<size_t>((k + 1) % 3)];
                points.push_back(a + (b - a) * along(random));
            }
        }
        std::vector<int> numbering(points.size());
        std::iota(numbering.begin(), numbering.end(), 0);
        int orders = 0;
        do {
            std::vector<XQVector> numbered;
            for (int i : numbering) {
                numbered.push_back(points[static_cast<size_t>(i)]);
            }
            std::vector<int> corners;
            for (int i : Hull(numbered, normal)) {
                corners.push_back(numbering[static_cast<size_t>(i)]);
            }
            std::sort(corners.begin(), corners.end());
            ASSERT_EQ((std::vector<int>{0, 1, 2}), corners) << "trial " << trial << ", order " << orders;
            ++orders;
        } while (std::next_permutation(numbering.begin(), numbering.end()));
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

TEST(XQConvexHullTest, FrameNormalMatchesThePlainFormAndOrderKeepsTheCornersOnRandomPolygons)
{
    // Cut-polygon-like rings (a tilted plane, slightly bumpy) and points on a coarse lattice, where equal
    // distances, coincident and collinear points are common; a few hold an undefined coordinate.
    std::mt19937 random(20261215);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> lattice(-2, 2);
    int frameNormals = 0;
    int orders = 0;
    for (int trial = 0; trial < 20000; ++trial) {
        // Now and then more points than the frame normal picks one by one.
        const int m = trial % 500 == 7 ? 70 : 3 + trial % 10;
        const int kind = (trial / 10) % 4;
        const XQVector axis(unit(random), unit(random), unit(random));
        const XQVector side = axis.GetPerpendicularVector().GetNormalized();
        const XQVector up = axis.Cross(side).GetNormalized();
        std::vector<XQVector> points;
        for (int i = 0; i < m; ++i) {
            if (kind == 0) {
                const double angle = 6.283185307179586 * (i + 0.3 * unit(random)) / m;
                points.push_back(std::cos(angle) * side + std::sin(angle) * up + 1e-3 * unit(random) * axis);
            } else {
                points.push_back(XQVector(lattice(random), lattice(random), kind == 1 ? 0 : lattice(random)));
            }
        }
        if (kind == 3 && trial % 40 == 3) {
            points[static_cast<size_t>(trial % m)].y = std::numeric_limits<double>::quiet_NaN();
        }
        XQVector expected;
        XQVector normal;
        const bool expectedFound = ReferenceFrameNormal(points, &expected);
        ASSERT_EQ(expectedFound, XQPolygonFrameNormal(points.data(), m, &normal)) << trial;
        if (expectedFound) {
            ASSERT_TRUE(SameBits(expected, normal)) << trial;
            ++frameNormals;
        }
        const XQVector scanNormal = expectedFound ? expected : axis.GetNormalized();
        std::vector<int> order(static_cast<size_t>(m));
        const int h = XQGrahamScanOrder(points.data(), m, scanNormal, order.data());
        order.resize(static_cast<size_t>(h));
        // The same points backwards: another frame origin and axis.
        std::vector<XQVector> const backwards(points.rbegin(), points.rend());
        std::vector<int> other(static_cast<size_t>(m));
        other.resize(static_cast<size_t>(XQGrahamScanOrder(backwards.data(), m, scanNormal, other.data())));
        const bool undefined = kind == 3 && trial % 40 == 3;
        if (undefined) {
            continue;
        }
        if (kind <= 1) {
            // Points in a plane (up to the bumps): the frame is another in the other order, the corners the same.
            ASSERT_TRUE(Positions(points, order) == Positions(backwards, other)) << trial;
        }
        if (kind == 1) {
            // Plane lattice points: exactly the corners exact arithmetic finds.
            std::set<std::pair<long long, long long>> found;
            for (int i : order) {
                XQVector const& p = points[static_cast<size_t>(i)];
                found.emplace(std::llround(p.x), std::llround(p.y));
            }
            ASSERT_EQ(ExactPlaneCorners(points), found) << trial;
            ASSERT_EQ(found.size(), order.size()) << trial;
        }
        if (h > 0) {
            ASSERT_TRUE(EnclosesAllPoints(points, order, ProjectedAlong(points, scanNormal))) << trial;
        }
        orders += h > 0 ? 1 : 0;
    }
    // Most trials give a normal and an order, so both were compared.
    EXPECT_GT(frameNormals, 15000);
    EXPECT_GT(orders, 12000);
}
