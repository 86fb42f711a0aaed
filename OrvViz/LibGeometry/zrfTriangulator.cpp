/*
 * Ear clipping on a shrinking list of corner indices. The points are copied, the sign of their
 * area fixes a counter-clockwise order, and a cursor then walks round that order testing three
 * neighbours at a time. A corner that turns left and has no other corner in its triangle is
 * emitted and its index erased, until two remain.
 */
#include "LibGeometry/zrfTriangulator.h"

#include "LibCore/zrfAssert.h"

namespace zrf {

namespace {

const double EAR_TOLERANCE = 1e-10;

// Whether p lies inside or on the counter-clockwise triangle (a, b, c).
bool insideTriangle(const Vec2d& a, const Vec2d& b, const Vec2d& c, const Vec2d& p)
{
    return (c.x() - b.x())*(p.y() - b.y()) - (c.y() - b.y())*(p.x() - b.x()) >= 0.0 &&
           (a.x() - c.x())*(p.y() - c.y()) - (a.y() - c.y())*(p.x() - c.x()) >= 0.0 &&
           (b.x() - a.x())*(p.y() - a.y()) - (b.y() - a.y())*(p.x() - a.x()) >= 0.0;
}

} // namespace

Triangulator::Triangulator(const ValueArray<Vec2d>& points) : m_points(points) {}

bool Triangulator::triangulate(std::vector<Vec2d>* triangles) const
{
    ZRF_ASSERT(triangles);
    if (!triangles) return false;

    const size_t n = m_points.size();
    if (n < 3) return false;

    std::vector<Vec2d> corners(n);
    for (size_t i = 0; i < n; ++i) corners[i] = m_points.val(i);

    double area = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const Vec2d& previous = corners[i == 0 ? n - 1 : i - 1];
        const Vec2d& current = corners[i];
        area += previous.x()*current.y() - previous.y()*current.x();
    }
    area *= 0.5;

    // Working order: counter-clockwise, so that every emitted triangle is counter-clockwise.
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = area > 0.0 ? i : n - 1 - i;

    size_t m = n;
    // Two rounds of tries without a cut mean that no ear is left: a four-cornered polygon gives up
    // after 8 failed tries. Each cut restores the allowance for the smaller polygon.
    size_t budget = 2*m;
    size_t cursor = m - 1;
    while (m > 2) {
        if (budget == 0) return false;
        --budget;

        const size_t a = cursor >= m ? 0 : cursor;
        const size_t b = a + 1 >= m ? 0 : a + 1;
        const size_t d = b + 1 >= m ? 0 : b + 1;
        // After a cut, slot b holds the old C, so the walk goes on from there. When b was the last
        // slot, the cursor equals the new m and wraps to 0.
        cursor = b;
        const Vec2d& A = corners[order[a]];
        const Vec2d& B = corners[order[b]];
        const Vec2d& C = corners[order[d]];

        // Reflex, straight or nearly straight corner.
        if ((B.x() - A.x())*(C.y() - A.y()) - (B.y() - A.y())*(C.x() - A.x()) < EAR_TOLERANCE) continue;

        bool isEar = true;
        for (size_t p = 0; p < m && isEar; ++p) {
            if (p == a || p == b || p == d) continue;
            if (insideTriangle(A, B, C, corners[order[p]])) isEar = false;
        }
        if (!isEar) continue;

        triangles->push_back(A);
        triangles->push_back(B);
        triangles->push_back(C);
        order.erase(order.begin() + static_cast<std::ptrdiff_t>(b));
        --m;
        budget = 2*m;
    }
    return true;
}

} // namespace zrf
