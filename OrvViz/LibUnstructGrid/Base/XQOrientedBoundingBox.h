#pragma once

#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQPlane.h"
#include "LibUnstructGrid/Base/XQVector.h"

class XQMatrix4;
class XQVectorArray;

/// A box with its own axes u, v, w, a centre and half-extents along the axes. It caches its six side
/// planes (outward normals) and the axis-aligned box around its corners; both are recomputed on demand
/// after a change (dirty flag). It can be dragged by a corner with per-axis locks, re-oriented, tested
/// against rays, points and other oriented boxes, and sampled on a regular grid. A plain value.
///
/// Corner numbering (signs of the u, v, w offsets): 0 (-,-,+), 1 (+,-,+), 2 (+,-,-), 3 (-,-,-),
/// 4 (-,+,+), 5 (+,+,+), 6 (+,+,-), 7 (-,+,-). Sides: 0 -v, 1 +v, 2 +w, 3 -w, 4 -u, 5 +u.
class XQOrientedBoundingBox
{
public:
    /// Centre at the origin, world axes, zero half-extents, no vertex numbers, dirty.
    XQOrientedBoundingBox();
    /// Copies centre, axes, half-extents, bounds and vertex numbers; planes zero and dirty.
    XQOrientedBoundingBox(XQOrientedBoundingBox const& other);
    /// Copies every field, planes and dirty flag included.
    XQOrientedBoundingBox& operator=(XQOrientedBoundingBox const& other) = default;

    /// Sets the centre; dirty.
    void SetCenter(double x, double y, double z);
    /// Sets the half-extents; dirty.
    void SetExtent(double u, double v, double w);
    /// Sets the three axes (not normalised); dirty.
    void SetBasis(XQVector const& u, XQVector const& v, XQVector const& w);
    /// World axes, centre and non-negative half-extents from two opposite corners, which are remembered
    /// as the vertex numbers.
    void SetFromMinMax(XQVector const& p1, XQVector const& p2);
    /// SetFromMinMax(box min, box max).
    void SetFromMinMax(XQBox const& box);
    /// The corner numbers of p1 and p2 judged in world axes.
    void SetVertexNumbersFromPoints(XQVector const& p1, XQVector const& p2);

    /// The centre.
    XQVector const& GetCenter() const { return m_center; }
    /// Axis u, v or w (0, 1, 2).
    XQVector const& GetAxis(int i) const { return m_axes[i]; }
    /// Half-extent along axis 0, 1 or 2.
    double GetExtent(int i) const { return m_extent[i]; }
    /// Number of the first defining corner (-1 unset).
    int GetFirstVertex() const { return m_firstVertex; }
    /// Number of the second defining corner (-1 unset).
    int GetSecondVertex() const { return m_secondVertex; }
    /// Corner 0..7 computed from the current state.
    XQVector GetCorner(int vertex) const;

    /// Without axisAligned and with both vertex numbers set: the two defining corners; otherwise the
    /// cached axis-aligned bounds (recomputed when dirty).
    void GetMinMax(XQVector* min, XQVector* max, bool axisAligned);
    /// As above into a box.
    void GetMinMax(XQBox* box, bool axisAligned);
    /// Centre transformed as a point, axes as directions (not renormalised); dirty.
    void Transform(XQMatrix4 const& matrix);
    /// Drags a corner to a position, keeping the opposite corner; locked axes do not move. Returns the
    /// corner's number afterwards (mirrored across axes whose extent changed sign); a number outside 0..7
    /// is returned unchanged and nothing happens.
    int Resize(int vertex, XQVector const* position, bool lockU, bool lockV, bool lockW);
    /// centre += a*u + b*v + c*w; dirty.
    void MoveCenterAlongBasis(double a, double b, double c);
    /// Half-extents multiplied; dirty.
    void ScaleExtent(double su, double sv, double sw);
    /// x added to each half-extent; dirty.
    void Expand(double x);
    /// Half-extents scaled by the axis lengths, axes normalised; dirty.
    void Normalize();
    /// 8 corners in corner numbering, 24 face indices (sides 0..5) and the 6 side normals taken from the
    /// axes as they are; indices and normals skipped when null.
    void GetFaceSet(XQVector* corners, int* faceIndices, XQVector* normals) const;
    /// The rotation from the axes of from (world axes when null) to this box's axes, followed by the
    /// translation between the centres. Always true.
    bool GetTransformationMatrix(XQOrientedBoundingBox const* from, XQMatrix4* matrix) const;
    /// Side -1: all six cached planes (copied when planes is given), pointer to the first; 0..5: that plane;
    /// anything else: null. Recomputes when dirty.
    XQPlane const* GetSidePlanes(int side, XQPlane* planes);
    /// Midpoints of the six sides; false for null.
    bool GetSideMidpoints(XQVector* midpoints);
    /// Regular grid of nu*nv*nw points, u fastest; an axis with a count below 2 samples the centre.
    void GetPointsFromBox(int nu, int nv, int nw, XQVectorArray* points) const;
    /// The nearest face hit at distance >= 0: its side, nearest corner of that face and hit point (each
    /// written when given and a face is hit). t receives the best distance (1e30 when nothing is hit).
    bool RayIntersect(XQVector const& origin, XQVector const& direction, double* t, int* closestCorner, int* side,
                      XQVector* hit) const;
    /// Separating-axis overlap test over 15 axes; touching counts as overlapping.
    bool BoxIntersect(XQOrientedBoundingBox const& other) const;
    /// Inside or on the box (bounds widened by 1e-12, then the six planes).
    bool PointInBox(XQVector const& point);
    /// Squared distance to the box in its own axes (0 inside); nearest point to *closest when given.
    double GetPointL2Dist(XQVector const& point, XQVector* closest) const;
    /// Distance to the box (0 inside); nearest point to *closest when given.
    double GetPointDist(XQVector const& point, XQVector* closest) const;
    /// Recomputes the cached planes and bounds when dirty.
    void CalcPlanesAndMinMax();
    /// Makes the half-extents non-negative and returns the vertex number mirrored accordingly (-1 for a
    /// number outside 0..7, whose extents are still fixed); dirty.
    int Reorient(int vertex);
    /// Marks the cached planes and bounds stale.
    void FlagDirty() { m_dirty = true; }

private:
    XQVector m_center;
    XQVector m_axes[3];
    double m_extent[3];
    XQPlane m_planes[6];
    XQBox m_bounds;
    int m_firstVertex;
    int m_secondVertex;
    bool m_dirty;
};
