#pragma once

#include <cmath>

class XQMatrix4;
class XQVector4;

/// Three doubles x, y, z: points, directions, normals and vector results of the data libraries.
/// A plain value; the default is the zero vector. The undefined vector holds DBL_MAX in every component.
class XQVector
{
public:
    /// The zero vector.
    constexpr XQVector() : x(0.0), y(0.0), z(0.0) {}
    /// A vector from its components.
    constexpr XQVector(double vx, double vy, double vz) : x(vx), y(vy), z(vz) {}

    /// Component 0, 1 or 2 (unchecked).
    double& operator[](int i) { return (&x)[i]; }
    /// Component 0, 1 or 2 (unchecked).
    double operator[](int i) const { return (&x)[i]; }
    /// Pointer to the three components.
    double* GetData() { return &x; }
    /// Pointer to the three components.
    const double* GetData() const { return &x; }
    /// Sets the three components.
    void Set(double vx, double vy, double vz) { x = vx; y = vy; z = vz; }

    /// Exact comparison of the components.
    bool operator==(const XQVector& o) const { return x == o.x && y == o.y && z == o.z; }
    /// Exact negation of operator==.
    bool operator!=(const XQVector& o) const { return !(*this == o); }

    XQVector& operator+=(const XQVector& o) { x += o.x; y += o.y; z += o.z; return *this; }
    XQVector& operator-=(const XQVector& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    XQVector& operator*=(double s) { x *= s; y *= s; z *= s; return *this; }
    XQVector& operator/=(double s) { x /= s; y /= s; z /= s; return *this; }
    XQVector operator-() const { return XQVector(-x, -y, -z); }

    /// Dot product.
    double Dot(const XQVector& o) const { return x * o.x + y * o.y + z * o.z; }
    /// Cross product this x o.
    XQVector Cross(const XQVector& o) const { return XQVector(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x); }

    /// With exact set, all components equal 0; otherwise each is below 1e-60 in magnitude.
    bool IsZero(bool exact = false) const;
    /// True when any component is above 1e308.
    bool IsUndefined() const { return x > 1e308 || y > 1e308 || z > 1e308; }
    /// Sets all three components to DBL_MAX.
    void SetUndefined();
    /// Euclidean length.
    double Length() const;
    /// Squared length.
    double LengthSquared() const { return x * x + y * y + z * z; }
    /// Scales to length 1; a vector of squared length <= 1e-60 becomes (0, 0, 0) and false is returned.
    /// Inline: cut polygons normalise several vectors each.
    bool Normalize()
    {
        const double s = x * x + y * y + z * z;
        if (s > 1e-60) {
            const double f = 1.0 / std::sqrt(s);
            x *= f;
            y *= f;
            z *= f;
            return true;
        }
        x = y = z = 0.0;
        return false;
    }
    /// Normalised copy by the rule of Normalize().
    XQVector GetNormalized() const;
    /// Scales to the given length (negative reverses). A zero vector or a length of 0 gives (0, 0, 0);
    /// the result is then true only for a length of 0.
    bool SetLength(double length);
    /// Rounds each component half away from zero.
    void Round();
    /// Largest (signed) component; its index 0..2 to *index when given (ties: lower index).
    double MaxComponent(int* index = nullptr) const;
    /// Index of the component of largest magnitude (ties: lower index).
    int FindClosestAxis() const;
    /// Replaces the vector by m * (x, y, z, 1), first three rows.
    void TransformPoint(const XQMatrix4& m);
    /// Replaces the vector by the upper 3x3 block of m times the vector.
    void TransformVector(const XQMatrix4& m);
    /// Rotates about the x axis by an angle in radians.
    void RotateVectorX(double angle);
    /// Rotates about the y axis by an angle in radians.
    void RotateVectorY(double angle);
    /// Rotates about the z axis by an angle in radians.
    void RotateVectorZ(double angle);
    /// Rotates about an axis through the origin; a (near) zero axis leaves the vector unchanged.
    void RotateVector(XQVector axis, double angle);
    /// Rotates by a rotation quaternion (x, y, z, w).
    void RotateVector(const XQVector4& quat);
    /// Projects the vector onto the plane through the origin with the given normal;
    /// false (unchanged) when it is parallel to the normal or either is zero.
    bool ProjectVectorOntoPlane(const XQVector& normal);
    /// A vector perpendicular to this one (not normalised).
    XQVector GetPerpendicularVector() const;

    double x;
    double y;
    double z;
};

inline XQVector operator+(const XQVector& a, const XQVector& b) { return XQVector(a.x + b.x, a.y + b.y, a.z + b.z); }
inline XQVector operator-(const XQVector& a, const XQVector& b) { return XQVector(a.x - b.x, a.y - b.y, a.z - b.z); }
inline XQVector operator*(const XQVector& a, double s) { return XQVector(a.x * s, a.y * s, a.z * s); }
inline XQVector operator*(double s, const XQVector& a) { return XQVector(a.x * s, a.y * s, a.z * s); }
inline XQVector operator/(const XQVector& a, double s) { return XQVector(a.x / s, a.y / s, a.z / s); }
/// Dot product.
inline double operator*(const XQVector& a, const XQVector& b) { return a.Dot(b); }
/// Cross product.
inline XQVector operator^(const XQVector& a, const XQVector& b) { return a.Cross(b); }

/// Component-wise XQFeq with the double tolerance 1e-12.
bool XQVectorsEqual(const XQVector& a, const XQVector& b);
/// True when a = k * b for some factor k of either sign; a zero a is parallel to every b.
bool XQVectorsParallell(const XQVector& a, const XQVector& b);
/// Euclidean distance.
double XQPointDist(const XQVector& a, const XQVector& b);
/// Squared Euclidean distance.
double XQPointL2Dist(const XQVector& a, const XQVector& b);
/// Angle between two vectors in radians (degrees with the flag); 0 when either is zero.
double XQVectorGetAngle(const XQVector& a, const XQVector& b, bool degrees);
