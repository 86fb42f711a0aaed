#pragma once

#include "LibUnstructGrid/Base/XQRealRange.h"
#include "LibUnstructGrid/Base/XQVector.h"

class XQIntArray;
class XQMatrix4;
class XQPlane;
class XQVector4;
class XQVectorArray;

/// Axis-aligned box of the data libraries in double precision: lowest and highest corner, led by a
/// one-byte stale flag that owners of cached boxes use as their "box out of date" flag (node arrays,
/// frames, display parts). The constructors set the flag, assignment copies it, and nothing else of the
/// box reads or changes it; equality ignores it.
///
/// The default box is the zero-size box at the origin (valid). Reset() makes the empty box, min 1e30 and
/// max -1e30 (single-precision 1e30 widened), which the first added point replaces. A box is valid unless
/// min > max on some axis.
class XQBox
{
public:
    /// Zero-size box at the origin; stale flag set.
    XQBox();
    /// Box from its corners (not reordered); stale flag set.
    XQBox(XQVector const& min, XQVector const& max);
    /// Box from min x, y, z and max x, y, z; stale flag set.
    XQBox(double x0, double y0, double z0, double x1, double y1, double z1);

    /// Corners equal (the stale flag is not compared).
    bool operator==(XQBox const& other) const { return m_min == other.m_min && m_max == other.m_max; }
    /// Negation of operator==.
    bool operator!=(XQBox const& other) const { return !(*this == other); }

    /// The leading flag byte: true while the owner considers the box out of date.
    bool IsStale() const { return m_stale != 0; }
    /// Sets the leading flag byte.
    void SetStale(bool stale) { m_stale = stale ? 1 : 0; }

    /// Lowest corner.
    XQVector const& GetMin() const { return m_min; }
    /// Highest corner.
    XQVector const& GetMax() const { return m_max; }
    /// Sets both corners (not reordered).
    void Set(XQVector const& min, XQVector const& max) { m_min = min; m_max = max; }
    /// Sets the lowest corner.
    void SetMin(XQVector const& min) { m_min = min; }
    /// Sets the highest corner.
    void SetMax(XQVector const& max) { m_max = max; }

    /// False exactly when min > max on some axis.
    bool IsValid() const;
    /// min = centre - extent/2, max = centre + extent/2.
    void BoxFromPointAndExtent(XQVector const& centre, XQVector const& extent);
    /// Moves each side out by s times the extent of its axis.
    void ScaleExtent(double sx, double sy, double sz);
    /// Moves every side out by x.
    void Expand(double x);
    /// min + (max - min) / 2.
    XQVector Center() const;
    /// max - min.
    XQVector Extent() const;
    /// The largest of the three extents.
    double LargestExtent() const;
    /// Axis (0, 1, 2) of the largest extent; ties go to the higher axis.
    int LargestExtentAxis() const;
    /// Half the length of the extent vector.
    double Radius() const;
    /// The 8 corners: 0 (x0,y0,z0), 1 (x1,y0,z0), 2 (x1,y1,z0), 3 (x0,y1,z0), 4..7 the same at z1.
    void GetCornerPoints(XQVector* corners) const;
    /// The 8 corners in face-set order, 24 face indices (6 quads) and 6 unit normals (indices and
    /// normals skipped when null). Face order: -y, +y, +z, -z, -x, +x.
    void GetFaceSet(XQVector* corners, int* faceIndices, XQVector* normals) const;
    /// Squared distance from the point to the nearest corner (first wins ties); that corner to *closest.
    double FindClosestNode(XQVector const& point, XQVector* closest) const;
    /// Slab test of the ray; an origin inside gives t = 0 and the origin. t and hit written on a hit only.
    bool RayIntersect(XQVector const& origin, XQVector const& direction, double* t, XQVector* hit) const;
    /// min - tol <= point <= max + tol on every axis.
    bool PointInBox(XQVector const& point, double const& tolerance) const;
    /// Overlap on every axis; touching counts.
    bool BoxIntersect(XQBox const& other) const;
    /// Against planes (a, b, c, d), inside where a*x + b*y + c*z - d >= 0: -1 outside one plane, else 1
    /// (or, with classify, 0 when the box crosses a plane).
    int PlanesBoxIntersect(XQVector4 const* planes, int count, bool classify) const;
    /// Range of the signed distances of the corners to the plane; invalid for an invalid box or plane.
    XQRealRange PlaneMinMaxDist(XQPlane const& plane) const;
    /// Squared distance to the box (0 inside); the nearest point of the box to *closest when given.
    double GetPointL2Dist(XQVector const& point, XQVector* closest) const;
    /// Distance to the box (0 inside); the nearest point of the box to *closest when given.
    double GetPointDist(XQVector const& point, XQVector* closest) const;
    /// Widens the box to include the point; true when it changed.
    bool Add(XQVector const& point);
    /// Widens the box to include the other; true when it changed.
    bool Add(XQBox const& other);
    /// Includes every point; false for an empty array.
    bool Add(XQVectorArray const& points);
    /// Includes count points; false for count < 1.
    bool Add(XQVector const* points, int count);
    /// Includes the points selected by the indices; false without indices.
    bool Add(XQVectorArray const& points, XQIntArray const& indices);
    /// Includes the points selected by count indices; false without indices.
    bool Add(XQVector const* points, int const* indices, int count);
    /// The empty box (the stale flag is left alone).
    void Reset();
    /// Both corners at the origin.
    void SetZero();
    /// Replaces a valid box by the box around its eight transformed corners; an invalid box stays.
    void Transform(XQMatrix4 const& matrix);
    /// Regular grid of nx*ny*nz points, x fastest; an axis with a count below 2 samples its centre.
    void GetPointsFromBox(int nx, int ny, int nz, XQVectorArray* points) const;

    /// The coordinate of the empty box's minimum corner (single-precision 1e30 widened).
    static constexpr double EMPTY_LIMIT = 1.0000000150474662e30;

private:
    unsigned char m_stale;
    XQVector m_min;
    XQVector m_max;
};
