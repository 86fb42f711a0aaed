#include "LibUnstructGrid/Derived/XQConvexHull.h"

#include "LibUnstructGrid/Base/XQVector.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

using std::size_t;

namespace {

// Cut polygons have at most one vertex per element edge; larger inputs use the heap.
constexpr int SMALL_COUNT = 256;
// Points whose frame normal is found picking the farthest remaining point in turn.
constexpr int PICKED_COUNT = 64;

// Three points count as collinear in the scan when one lies within this fraction of the coordinates' scale
// of the line through the other two. Cut points and their projection carry rounding errors of a few units
// of the last place of the coordinates, so that a vertex in the middle of a polygon side turns a hair
// either way; a vertex nearer the side than this is below what single-precision vertices can show.
constexpr double FLATNESS = 1e-9;

// orientation and distSq, inline (the exported ones may be replaced at link time, so calls to them are never
// inlined).
inline int Turn(Point2D const& p, Point2D const& q, Point2D const& r)
{
    const double d = (q.y - p.y) * (r.x - q.x) - (q.x - p.x) * (r.y - q.y);
    if (d == 0.0) {
        return 0;
    }
    return d > 0.0 ? 1 : 2;
}

inline double SquaredDistance(Point2D const& p, Point2D const& q)
{
    const double dx = p.x - q.x;
    const double dy = p.y - q.y;
    return dx * dx + dy * dy;
}

// How flat three points of a scan may be and still count as collinear: the distance of one from the line
// through the other two, and a bound of twice the area of such a triangle (distance times the longest
// distance of two points of the scan), beyond which no side lengths need to be looked at.
struct Flatness
{
    double distance;
    double area;
};

// The turn of p, q, r as the scan judges it: 0 (collinear) when one of them lies within the flatness of the
// line through the other two, else as Turn. |d| is twice the area of the triangle, so |d| over its longest
// side is the distance of the third point from that side.
inline int FlatTurn(Point2D const& p, Point2D const& q, Point2D const& r, Flatness const& flat)
{
    const double d = (q.y - p.y) * (r.x - q.x) - (q.x - p.x) * (r.y - q.y);
    if (d == 0.0 || (std::fabs(d) <= flat.area &&
                     d * d <= flat.distance * flat.distance *
                                  std::max({SquaredDistance(p, q), SquaredDistance(q, r), SquaredDistance(p, r)}))) {
        return 0;
    }
    return d > 0.0 ? 1 : 2;
}

// Whether q and r, collinear with the pivot, lie on the same side of it.
inline bool SameSide(Point2D const& pivot, Point2D const& q, Point2D const& r)
{
    return (q.x - pivot.x) * (r.x - pivot.x) + (q.y - pivot.y) * (r.y - pivot.y) >= 0.0;
}

// The flatness of a scan of n points projected from coordinates of the given magnitude: FLATNESS of the
// larger of it and the 2D coordinates' own.
Flatness ScanFlatness(Point2D const* points, size_t n, double magnitude)
{
    double largest = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double m = std::max(std::fabs(points[i].x), std::fabs(points[i].y));
        if (m > largest) {
            largest = m;
        }
    }
    const double distance = FLATNESS * std::max(magnitude, largest);
    // Two points in the square of half side largest are at most 2 sqrt(2) largest apart.
    return Flatness{distance, distance * 3.0 * largest};
}

// Stable insertion sort of points 1 onwards by polar angle around point 0, nearer points first among
// equal angles. Points collinear with the pivot on both sides of it (the pivot lowest only by a rounding
// error, in the middle of a level side) go by their x, the one at angle 0 first.
void sortByAngle(Point2D* points, size_t n, Flatness const& flatness)
{
    if (n < 3) {
        return;
    }
    Point2D const pivot = points[0];
    for (size_t i = 2; i < n; ++i) {
        Point2D const q = points[i];
        size_t j = i;
        while (j > 1) {
            Point2D const& p = points[j - 1];
            const int o = FlatTurn(pivot, p, q, flatness);
            if (o == 2) {
                break;
            }
            if (o == 0) {
                if (SameSide(pivot, p, q) ? SquaredDistance(pivot, q) >= SquaredDistance(pivot, p) : p.x >= q.x) {
                    break;
                }
            }
            points[j] = points[j - 1];
            --j;
        }
        points[j] = q;
    }
}

// Projects the points into the frame of p0; magnitude receives the largest coordinate of the points.
bool projectPoints(XQVector const* points, int count, XQVector const& normal, Point2D* out, double* magnitude)
{
    if (!points || count < 2) {
        return false;
    }
    XQVector const& p0 = points[0];
    XQVector u;
    bool found = false;
    for (int k = 1; k < count && !found; ++k) {
        u = points[k] - p0;
        found = u.Normalize();
    }
    if (!found) {
        return false;
    }
    XQVector v = u.Cross(normal);
    if (!v.Normalize()) {
        return false;
    }
    double largest = 0.0;
    out[0] = Point2D{0, 0.0, 0.0};
    for (int i = 0; i < count; ++i) {
        XQVector const& p = points[i];
        const double m = std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
        if (m > largest) {
            largest = m;
        }
        if (i > 0) {
            const XQVector d = p - p0;
            out[i] = Point2D{i, d.Dot(u), d.Dot(v)};
        }
    }
    *magnitude = largest;
    return true;
}

// Graham scan over n points (reordered in place) projected from coordinates of the given magnitude; stack
// needs room for n points. Writes the index fields from the top of the stack down into out and returns
// their number. Collinear means within the flatness of the coordinates' scale, so that a vertex in the
// middle of a side is dropped and the corners kept in any numbering of the points.
int scanHull(Point2D* points, size_t n, double magnitude, Point2D* stack, int* out)
{
    if (n == 0) {
        return 0;
    }
    size_t lowest = 0;
    for (size_t i = 1; i < n; ++i) {
        if (points[i].y < points[lowest].y || (points[i].y == points[lowest].y && points[i].x < points[lowest].x)) {
            lowest = i;
        }
    }
    std::swap(points[0], points[lowest]);
    const Flatness flatness = ScanFlatness(points, n, magnitude);
    sortByAngle(points, n, flatness);
    if (n <= 1) {
        return 0;
    }

    // Of each run of points at one angle from the pivot only the farthest (the last) stays.
    size_t m = 1;
    for (size_t i = 1; i < n; ++i) {
        while (i + 1 < n && FlatTurn(points[0], points[i], points[i + 1], flatness) == 0 &&
               SameSide(points[0], points[i], points[i + 1])) {
            ++i;
        }
        points[m++] = points[i];
    }
    if (m < 3) {
        return 0;
    }

    size_t top = 0;
    stack[top++] = points[0];
    stack[top++] = points[1];
    stack[top++] = points[2];
    for (size_t i = 3; i < m; ++i) {
        // Pop only while more than two points remain, so the scan never runs the stack dry.
        while (top > 2 && FlatTurn(stack[top - 2], stack[top - 1], points[i], flatness) != 2) {
            --top;
        }
        stack[top++] = points[i];
    }
    // A pivot lowest only by a rounding error may lie in the middle of the side from the last point to the
    // first; with it, points on one line would make a flat triangle.
    const size_t bottom = FlatTurn(stack[top - 1], stack[0], stack[1], flatness) == 0 ? 1 : 0;
    const size_t h = top - bottom;
    if (h < 3) {
        return 0;
    }
    for (size_t k = 0; k < h; ++k) {
        out[k] = static_cast<int>(stack[top - 1 - k].index);
    }
    return static_cast<int>(h);
}

// The farthest of count points from the first by their squared distances, picked in turn from the farthest
// down (equal distances: the later point first) until one crossed with the farthest gives a unit normal. The
// distances are ordered in full where some are undefined (the order of a stable sort of them) or the points
// are many.
bool FrameNormalByDistance(XQVector const* points, int count, XQVector* normal)
{
    XQVector const& p0 = points[0];
    std::vector<double> heapDistances;
    double smallDistances[PICKED_COUNT];
    double* distances = smallDistances;
    if (count > PICKED_COUNT) {
        heapDistances.resize(static_cast<size_t>(count));
        distances = heapDistances.data();
    }
    bool ordered = count <= PICKED_COUNT;
    for (int i = 0; i < count; ++i) {
        distances[i] = (points[i] - p0).LengthSquared();
        ordered = ordered && distances[i] == distances[i];
    }
    if (ordered) {
        uint64_t taken = 0;
        auto pickFarthest = [&]() {
            int best = -1;
            for (int i = 0; i < count; ++i) {
                if (!((taken >> i) & 1u) && (best < 0 || distances[i] >= distances[best])) {
                    best = i;
                }
            }
            taken |= uint64_t(1) << best;
            return best;
        };
        const XQVector a = points[pickFarthest()] - p0;
        for (int k = 1; k < count; ++k) {
            *normal = (points[pickFarthest()] - p0).Cross(a);
            if (XQUnitNormal(normal)) {
                return true;
            }
        }
        return false;
    }
    // Stable insertion sort of the positions by distance.
    std::vector<int> byDistance(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        byDistance[static_cast<size_t>(i)] = i;
        const int moving = i;
        int j = i;
        for (; j > 0 && distances[byDistance[static_cast<size_t>(j - 1)]] > distances[moving]; --j) {
            byDistance[static_cast<size_t>(j)] = byDistance[static_cast<size_t>(j - 1)];
        }
        byDistance[static_cast<size_t>(j)] = moving;
    }
    const XQVector a = points[byDistance[static_cast<size_t>(count - 1)]] - p0;
    for (int j = count - 2; j >= 0; --j) {
        *normal = (points[byDistance[static_cast<size_t>(j)]] - p0).Cross(a);
        if (XQUnitNormal(normal)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool XQPolygonFrameNormal(XQVector const* points, int count, XQVector* normal)
{
    if (!points || !normal || count < 2) {
        return false;
    }
    return FrameNormalByDistance(points, count, normal);
}

double distSq(Point2D const& p, Point2D const& q)
{
    return SquaredDistance(p, q);
}

void swap(Point2D& a, Point2D& b)
{
    Point2D const t = a;
    a = b;
    b = t;
}

int orientation(Point2D const& p, Point2D const& q, Point2D const& r)
{
    return Turn(p, q, r);
}

int compare(Point2D const& p0, Point2D const& p1, Point2D const& p2)
{
    const int o = Turn(p0, p1, p2);
    if (o != 0) {
        return o == 1 ? 1 : -1;
    }
    return SquaredDistance(p1, p2) >= SquaredDistance(p0, p2) ? -1 : 1;
}

void insertionSort(std::vector<Point2D>* points)
{
    if (points) {
        sortByAngle(points->data(), points->size(), ScanFlatness(points->data(), points->size(), 0.0));
    }
}

Point2D nextToTop(std::stack<Point2D>* stack)
{
    Point2D const top = stack->top();
    stack->pop();
    Point2D const below = stack->top();
    stack->push(top);
    return below;
}

bool convertToPlanePolygon(XQVector const* points, int count, XQVector const& normal, std::vector<Point2D>* out)
{
    if (!out || !points || count < 2) {
        return false;
    }
    std::vector<Point2D> projected(static_cast<size_t>(count));
    double magnitude = 0.0;
    if (!projectPoints(points, count, normal, projected.data(), &magnitude)) {
        return false;
    }
    *out = std::move(projected);
    return true;
}

XQIntArray convexHull(std::vector<Point2D> points)
{
    XQIntArray hull;
    if (points.empty()) {
        return hull;
    }
    std::vector<Point2D> stack(points.size());
    std::vector<int> order(points.size());
    const int h = scanHull(points.data(), points.size(), 0.0, stack.data(), order.data());
    if (h > 0) {
        hull.CopyData(order.data(), h, 0);
    }
    return hull;
}

int XQGrahamScanOrder(XQVector const* points, int count, XQVector const& normal, int* order)
{
    if (!points || count < 2 || !order) {
        return 0;
    }
    if (count <= SMALL_COUNT) {
        Point2D projected[SMALL_COUNT];
        Point2D stack[SMALL_COUNT];
        double magnitude = 0.0;
        if (!projectPoints(points, count, normal, projected, &magnitude)) {
            return 0;
        }
        return scanHull(projected, static_cast<size_t>(count), magnitude, stack, order);
    }
    std::vector<Point2D> projected(static_cast<size_t>(count));
    std::vector<Point2D> stack(static_cast<size_t>(count));
    double magnitude = 0.0;
    if (!projectPoints(points, count, normal, projected.data(), &magnitude)) {
        return 0;
    }
    return scanHull(projected.data(), projected.size(), magnitude, stack.data(), order);
}

XQIntArray XQGrahamScan(XQVector const* points, int count, XQVector const& normal)
{
    XQIntArray hull;
    if (!points || count < 2) {
        return hull;
    }
    std::vector<int> order(static_cast<size_t>(count));
    const int h = XQGrahamScanOrder(points, count, normal, order.data());
    if (h > 0) {
        hull.CopyData(order.data(), h, 0);
    }
    return hull;
}
