#pragma once

class XQMatrix4;

/// Three floats x, y, z: single-precision points and vectors. The default is the zero vector.
class XQVectorFloat
{
public:
    /// The zero vector.
    constexpr XQVectorFloat() : x(0.0f), y(0.0f), z(0.0f) {}
    /// A vector from its components.
    constexpr XQVectorFloat(float vx, float vy, float vz) : x(vx), y(vy), z(vz) {}

    /// Component 0, 1 or 2 (unchecked).
    float& operator[](int i) { return (&x)[i]; }
    /// Component 0, 1 or 2 (unchecked).
    float operator[](int i) const { return (&x)[i]; }
    /// Sets the three components.
    void Set(float vx, float vy, float vz) { x = vx; y = vy; z = vz; }

    /// Exact comparison.
    bool operator==(const XQVectorFloat& o) const { return x == o.x && y == o.y && z == o.z; }
    /// Exact negation of operator==.
    bool operator!=(const XQVectorFloat& o) const { return !(*this == o); }

    /// Euclidean length in single precision.
    float Length() const;
    /// m * (x, y, z, 1) with the matrix elements rounded to float and single-precision arithmetic.
    void TransformPoint(const XQMatrix4& m);

    float x;
    float y;
    float z;
};
