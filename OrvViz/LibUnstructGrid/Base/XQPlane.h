#pragma once

#include "LibUnstructGrid/Base/XQVector.h"

class XQMatrix4;
class XQVectorArray;

/// Infinite plane a x + b y + c z + d = 0 in double precision. (a, b, c) is the normal; every operation
/// that builds or transforms a plane except SetFromPoints leaves it at unit length. A plane with the normal
/// (0, 0, 0) is degenerate: distances from it are the undefined value DBL_MAX. A plain copyable value.
class XQPlane
{
public:
    /// The degenerate plane (0, 0, 0, 0).
    constexpr XQPlane() : a(0.0), b(0.0), c(0.0), d(0.0) {}
    /// A plane from its four coefficients.
    constexpr XQPlane(double pa, double pb, double pc, double pd) : a(pa), b(pb), c(pc), d(pd) {}

    /// The plane through point with the normalised normal.
    void SetFromPointAndNormal(XQVector const& point, XQVector const& normal);
    /// The plane through three points with the normal (p2 - p1) x (p3 - p1), not normalised.
    void SetFromPoints(XQVector const& p1, XQVector const& p2, XQVector const& p3);
    /// Best-fit plane of a closed polygon (Newell's method) through the centroid; false and (0, 0, 0, 0)
    /// for no points or a zero normal.
    bool SetFromPolygon(XQVectorArray const& points);
    /// As SetFromPolygon for count points of a plain buffer.
    bool SetFromPolygon(XQVector const* points, int count);
    /// Scales the four coefficients to a unit normal; a degenerate plane stays unchanged.
    void Normalize();
    /// Negates the four coefficients.
    void Flip();
    /// Equal when both planes, each normalised, match coefficient by coefficient within the relative
    /// tolerance 1e-12.
    bool operator==(XQPlane const& other) const;
    /// Negation of operator==.
    bool operator!=(XQPlane const& other) const { return !(*this == other); }
    /// The unit normal; false when the normal cannot be normalised.
    bool GetNormal(XQVector* normal) const;
    /// Signed distance of the origin's foot point, -d / |normal|; DBL_MAX for a degenerate plane.
    double GetDistanceToOrigin() const;
    /// The point of the plane nearest the origin (the origin for a degenerate plane).
    void GetPoint(XQVector* point) const;
    /// Signed distance of p, positive on the side the normal points to; DBL_MAX for a degenerate plane.
    double GetDistance(XQVector const& p) const;
    /// a x + b y + c z + d without normalising; its sign tells the side.
    double GetDistanceSignOnly(XQVector const& p) const { return a * p.x + b * p.y + c * p.z + d; }
    /// normal . (p - pointOnPlane).
    static double Evaluate(XQVector const& normal, XQVector const& pointOnPlane, XQVector const& p);
    /// The part of v lying in the plane; false (out untouched) when it is zero within 1e-60.
    bool ProjectVector(XQVector const& v, XQVector* out) const;
    /// The orthogonal projection of p onto the plane.
    void ProjectPoint(XQVector const& p, XQVector* out) const;
    /// A default direction in the plane: the y axis for a normal along x, else the x axis projected onto
    /// the plane (not normalised).
    void GetDefaultOrientation(XQVector* out) const;
    /// Moves the plane by a matrix (exact for rotations, translations and uniform scaling).
    void Transform(XQMatrix4 const& matrix);
    /// The intersection line with another plane: a point on it and (optional) its unit direction; false
    /// (outputs untouched) for parallel planes.
    bool Intersect(XQPlane const& other, XQVector* point, XQVector* direction) const;
    /// False only when a, b and c are all exactly 0.
    bool IsValid() const { return a != 0.0 || b != 0.0 || c != 0.0; }

    /// Normal x component.
    double a;
    /// Normal y component.
    double b;
    /// Normal z component.
    double c;
    /// Constant term.
    double d;

private:
    double NormalLength() const;
};
