#pragma once

#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQNumericFunctions.h"
#include "LibUnstructGrid/Base/XQVector.h"

#include <cmath>
#include <cstdint>
#include <stack>
#include <vector>

// Ordering of the vertices of a cut polygon by their convex hull: the 3D points are projected into a 2D
// frame of the polygon's plane and a Graham scan returns the hull vertices in order. Points inside the
// hull or on a hull edge between two others are dropped. The scan takes three points for collinear when
// one lies within 1e-9 of the coordinates' scale (the largest magnitude of a coordinate) of the line
// through the other two, so that rounding errors neither keep a vertex in the middle of a side nor, in
// some numbering of the points, drop a corner in its place.

// Scales normal to length 1 (XQVector::Normalize); true when it could and the result has length 1 within the
// double tolerance, as XQFeq compares the length with 1.
inline bool XQUnitNormal(XQVector* normal)
{
    if (!normal->Normalize()) {
        return false;
    }
    // The ratio of the smaller to the larger of the length and 1 lies within the tolerance of 1: surely so
    // when the squared length lies within a tenth of the tolerance of 1 (a scaled vector's does, but for
    // rounding), so the root is taken only otherwise.
    const double squared = normal->x * normal->x + normal->y * normal->y + normal->z * normal->z;
    if (squared >= 1.0 - 0.1 * XQ_DOUBLE_TOLERANCE && squared <= 1.0 + 0.1 * XQ_DOUBLE_TOLERANCE) {
        return true;
    }
    return XQFeq(std::sqrt(squared), 1.0, XQ_DOUBLE_TOLERANCE);
}

// The normal of the plane of count points (count at least 2): the farthest point from the first crossed
// with the others, from the farthest down (equal distances: the later point first), the first that gives a
// unit normal (XQUnitNormal). False when none does.
bool XQPolygonFrameNormal(XQVector const* points, int count, XQVector* normal);

// One projected point: its position in the input and its 2D coordinates.
struct Point2D
{
    int64_t index;
    double x;
    double y;
};

// The hull order of count points as their input positions: counter-clockwise in the 2D frame read
// backwards (the pivot, the lowest then leftmost point, last). Empty when no order can be formed (fewer
// than three non-collinear points, or a degenerate frame).
XQIntArray XQGrahamScan(XQVector const* points, int count, XQVector const& normal);

// As XQGrahamScan, writing the hull order into order (room for count entries); returns its length. Works
// without heap allocation for up to 256 points.
int XQGrahamScanOrder(XQVector const* points, int count, XQVector const& normal, int* order);

// Projects the points into a frame with origin p0: the first axis from p0 to the first point that
// differs from it, the second axis (first axis x normal). False when no frame can be formed.
bool convertToPlanePolygon(XQVector const* points, int count, XQVector const& normal, std::vector<Point2D>* out);

// Graham scan of 2D points (their own coordinates giving the scale); the index fields of the hull points from
// the top of the scan's stack down.
XQIntArray convexHull(std::vector<Point2D> points);

// 0 when p, q, r are collinear (exactly: the scan's own test allows for rounding), 1 when they turn
// clockwise, 2 when counter-clockwise.
int orientation(Point2D const& p, Point2D const& q, Point2D const& r);

// Polar-angle comparator around p0: 1 when p0, p1, p2 turn clockwise, -1 counter-clockwise; for
// collinear points -1 when p2 is at least as far from p1 as from p0, else 1.
int compare(Point2D const& p0, Point2D const& p1, Point2D const& p2);

// Stable sort of points 1 onwards by polar angle around point 0, nearer points first among equal
// angles, with the scan's collinearity; points collinear with point 0 on both sides of it go by their x,
// the larger first. Nothing for fewer than three points.
void insertionSort(std::vector<Point2D>* points);

// The element just below the top of a stack of at least two points (the stack is left as it was).
Point2D nextToTop(std::stack<Point2D>* stack);

// Exchanges two points.
void swap(Point2D& a, Point2D& b);

// Squared distance of two points.
double distSq(Point2D const& p, Point2D const& q);
