#pragma once

/// Four doubles; as a rotation quaternion (x, y, z) is the vector part and w the scalar part.
class XQVector4
{
public:
    /// The identity rotation (0, 0, 0, 1).
    constexpr XQVector4() : x(0.0), y(0.0), z(0.0), w(1.0) {}
    /// A value from its components.
    constexpr XQVector4(double vx, double vy, double vz, double vw) : x(vx), y(vy), z(vz), w(vw) {}

    /// Component 0..3 (unchecked).
    double& operator[](int i) { return (&x)[i]; }
    /// Component 0..3 (unchecked).
    double operator[](int i) const { return (&x)[i]; }
    /// Sets the four components.
    void Set(double vx, double vy, double vz, double vw) { x = vx; y = vy; z = vz; w = vw; }

    /// Exact comparison of the four components.
    bool operator==(const XQVector4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    /// Exact negation of operator==.
    bool operator!=(const XQVector4& o) const { return !(*this == o); }

    double x;
    double y;
    double z;
    double w;
};
