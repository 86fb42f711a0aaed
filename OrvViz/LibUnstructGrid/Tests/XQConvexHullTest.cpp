#include "LibUnstructGrid/Base/XQNumericFunctions.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Derived/XQConvexHull.h"

#include <gtest/gtest.h>

#include <stack>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

std::vector<int> Hull(std::vector<XQVector> const& points, XQVector const& normal)
{
    XQIntArray order = XQGrahamScan(points.data(), static_cast<int>(points.size()), normal);
    return std::vector<int>(order.GetData(), order.GetData() + order.GetNumItems());
}

// The plain forms the ordering is checked against: the distances sorted in full, the vector library's own
// normalisation and comparison, and the scan written out step by step.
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

int ReferenceTurn(Point2D const& p, Point2D const& q, Point2D const& r)
{
    const double d = (q.y - p.y) * (r.x - q.x) - (q.x - p.x) * (r.y - q.y);
    return d == 0.0 ? 0 : (d > 0.0 ? 1 : 2);
}

double ReferenceSquaredDistance(Point2D const& p, Point2D const& q)
{
    return (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y);
}

std::vector<int> ReferenceScan(std::vector<XQVector> const& points, XQVector const& normal)
{
    const size_t n = points.size();
    XQVector u;
    bool found = false;
    for (size_t k = 1; k < n && !found; ++k) {
        u = points[k] - points[0];
        found = u.Normalize();
    }
    XQVector v = u.Cross(normal);
    if (!found || !v.Normalize()) {
        return {};
    }
    std::vector<Point2D> p(n);
    for (size_t i = 0; i < n; ++i) {
        const XQVector d = points[i] - points[0];
        p[i] = i == 0 ? Point2D{0, 0.0, 0.0} : Point2D{static_cast<int64_t>(i), d.Dot(u), d.Dot(v)};
    }
    size_t lowest = 0;
    for (size_t i = 1; i < n; ++i) {
        if (p[i].y < p[lowest].y || (p[i].y == p[lowest].y && p[i].x < p[lowest].x)) {
            lowest = i;
        }
    }
    std::swap(p[0], p[lowest]);
    for (size_t i = 2; i < n; ++i) {
        const Point2D q = p[i];
        size_t j = i;
        for (; j > 1; --j) {
            const int o = ReferenceTurn(p[0], p[j - 1], q);
            if (o == 2 || (o == 0 && ReferenceSquaredDistance(p[0], q) >= ReferenceSquaredDistance(p[0], p[j - 1]))) {
                break;
            }
            p[j] = p[j - 1];
        }
        p[j] = q;
    }
    std::vector<Point2D> kept = {p[0]};
    for (size_t i = 1; i < n; ++i) {
        while (i + 1 < n && ReferenceTurn(p[0], p[i], p[i + 1]) == 0) {
            ++i;
        }
        kept.push_back(p[i]);
    }
    if (kept.size() < 3) {
        return {};
    }
    std::vector<Point2D> stack(kept.begin(), kept.begin() + 3);
    for (size_t i = 3; i < kept.size(); ++i) {
        while (stack.size() > 2 && ReferenceTurn(stack[stack.size() - 2], stack.back(), kept[i]) != 2) {
            stack.pop_back();
        }
        stack.push_back(kept[i]);
    }
    std::vector<int> order;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        order.push_back(static_cast<int>(it->index));
    }
    return order;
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

TEST(XQConvexHullTest, FrameNormalAndOrderMatchThePlainFormsOnRandomPolygons)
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
        ASSERT_EQ(ReferenceScan(points, scanNormal), order) << trial;
        orders += h > 0 ? 1 : 0;
    }
    // Most trials give a normal and an order, so both were compared.
    EXPECT_GT(frameNormals, 15000);
    EXPECT_GT(orders, 12000);
}
