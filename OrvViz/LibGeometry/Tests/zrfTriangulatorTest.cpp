/*
 * Checks that Triangulator cuts simple polygons, convex or concave and in either orientation, into
 * counter-clockwise triangles. The result is a flat list of points, three to a triangle, with a
 * flag that tells whether the whole polygon was covered. The helper triangulate() wraps one run;
 * signedArea() and polygonArea() then allow coverage to be proved by comparing areas, without
 * fixing which triangles are chosen.
 */
#include "LibGeometry/zrfTriangulator.h"

#include "LibCore/zrfArray.h"

#include <gtest/gtest.h>

#include <cmath>

using zrf::Array;
using zrf::Triangulator;
using zrf::Vec2d;

namespace {

std::vector<Vec2d> triangulate(const std::vector<Vec2d>& polygon, bool* complete)
{
    // A named array, so the points outlive the temporary Triangulator below.
    Array<Vec2d> points(polygon);
    std::vector<Vec2d> triangles;
    *complete = Triangulator(points).triangulate(&triangles);
    return triangles;
}

double signedArea(const Vec2d& a, const Vec2d& b, const Vec2d& c)
{
    // Positive for counter-clockwise corners: (0, 0), (1, 0), (0, 1) gives 0.5.
    return 0.5*((b.x() - a.x())*(c.y() - a.y()) - (b.y() - a.y())*(c.x() - a.x()));
}

double polygonArea(const std::vector<Vec2d>& p)
{
    double area = 0.0;
    for (size_t i = 0; i < p.size(); ++i) {
        // q is the corner before p[i]. Adding the size before taking 1 off keeps the unsigned
        // index from wrapping: for i = 0 and 4 corners it is 3, the closing edge.
        const Vec2d& q = p[(i + p.size() - 1) % p.size()];
        area += q.x()*p[i].y() - q.y()*p[i].x();
    }
    // Signed like signedArea(): the unit square gives 1 counter-clockwise and -1 clockwise.
    return 0.5*area;
}

} // namespace

TEST(ZrfTriangulator, SquareInEitherOrientationGivesCounterClockwiseTriangles)
{
    bool complete = false;
    const std::vector<Vec2d> ccw = triangulate({Vec2d(0, 0), Vec2d(1, 0), Vec2d(1, 1), Vec2d(0, 1)}, &complete);
    EXPECT_TRUE(complete);
    // Fixes the exact order as well: the first triangle is cut at corner 0 with its neighbours 3
    // and 1, and the rest follows. Another valid split of the square would fail here.
    EXPECT_EQ((std::vector<Vec2d>{Vec2d(0, 1), Vec2d(0, 0), Vec2d(1, 0), Vec2d(1, 0), Vec2d(1, 1), Vec2d(0, 1)}), ccw);

    const std::vector<Vec2d> cw = triangulate({Vec2d(0, 0), Vec2d(0, 1), Vec2d(1, 1), Vec2d(1, 0)}, &complete);
    EXPECT_TRUE(complete);
    EXPECT_EQ((std::vector<Vec2d>{Vec2d(0, 0), Vec2d(1, 0), Vec2d(1, 1), Vec2d(1, 1), Vec2d(0, 1), Vec2d(0, 0)}), cw);
}

TEST(ZrfTriangulator, ConcavePolygonsAreCoveredExactly)
{
    std::vector<Vec2d> star;
    for (int i = 0; i < 14; ++i) {
        const double angle = 2*3.141592653589793*i/14;
        // Radii 3 and 1 alternate, which gives seven spikes with a reflex corner between each two.
        const double radius = i % 2 == 0 ? 3.0 : 1.0;
        star.push_back(Vec2d(radius*std::cos(angle), radius*std::sin(angle)));
    }
    const struct
    {
        const char* name;
        std::vector<Vec2d> polygon;
    } cases[] = {
        {"L", {Vec2d(0, 0), Vec2d(2, 0), Vec2d(2, 1), Vec2d(1, 1), Vec2d(1, 2), Vec2d(0, 2)}},
        {"star", star},
        {"clockwise comb", {Vec2d(0, 0), Vec2d(0, 3), Vec2d(1, 3), Vec2d(1, 1), Vec2d(2, 1), Vec2d(2, 3), Vec2d(3, 3),
                            Vec2d(3, 0)}},
    };
    for (const auto& c : cases) {
        bool complete = false;
        const std::vector<Vec2d> triangles = triangulate(c.polygon, &complete);
        EXPECT_TRUE(complete) << c.name;
        // A simple polygon with n corners splits into n - 2 triangles, so the L with 6 gives 4
        // triangles or 12 points. The loop relies on this when it reads t + 1 and t + 2.
        ASSERT_EQ(3*(c.polygon.size() - 2), triangles.size()) << c.name;
        double total = 0.0;
        for (size_t t = 0; t < triangles.size(); t += 3) {
            const double area = signedArea(triangles[t], triangles[t + 1], triangles[t + 2]);
            // The clockwise comb must give positive triangles too. Its own signed area is -7,
            // which is why the comparison below takes the absolute value.
            EXPECT_GT(area, 0.0) << c.name;
            total += area;
        }
        // Positive triangles whose areas add up to the polygon's area cover it without overlap.
        EXPECT_NEAR(std::fabs(polygonArea(c.polygon)), total, 1e-9) << c.name;
    }

    // None of the L's triangles covers the notch [1, 2] x [1, 2].
    bool complete = false;
    const std::vector<Vec2d> l =
        triangulate({Vec2d(0, 0), Vec2d(2, 0), Vec2d(2, 1), Vec2d(1, 1), Vec2d(1, 2), Vec2d(0, 2)}, &complete);
    ASSERT_EQ(12u, l.size());
    for (size_t t = 0; t < l.size(); t += 3) {
        // The centroid lies inside its triangle, so one in the notch would show a triangle
        // reaching outside the L.
        const Vec2d centroid = (l[t] + l[t + 1] + l[t + 2])*(1.0/3.0);
        EXPECT_FALSE(centroid.x() > 1.0 && centroid.y() > 1.0);
    }
}

TEST(ZrfTriangulator, DegeneratePolygonsFail)
{
    // Starts as true, so that the expected false has to come from the call.
    bool complete = true;
    EXPECT_TRUE(triangulate({Vec2d(0, 0), Vec2d(1, 1), Vec2d(2, 2)}, &complete).empty());
    EXPECT_FALSE(complete);
    complete = true;
    EXPECT_TRUE(triangulate({Vec2d(0, 0), Vec2d(1, 1)}, &complete).empty());
    EXPECT_FALSE(complete);

    // Output is appended to, not replaced.
    Array<Vec2d> square(std::vector<Vec2d>{Vec2d(0, 0), Vec2d(1, 0), Vec2d(1, 1), Vec2d(0, 1)});
    // Two marker points come first; the square adds two triangles, which makes 2 + 6 = 8 points,
    // and the second marker must still be in place.
    std::vector<Vec2d> triangles(2, Vec2d(5, 5));
    EXPECT_TRUE(Triangulator(square).triangulate(&triangles));
    EXPECT_EQ(8u, triangles.size());
    EXPECT_EQ(Vec2d(5, 5), triangles[1]);
}
