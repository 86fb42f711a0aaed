#pragma once

class XQVector;
class XQVector4;
class XQMatrix4;

namespace zrf {
template <typename T>
class Array;
template <typename S>
class Vector3;
} // namespace zrf

// Tolerant comparisons, rounding, quaternions and small geometric helpers of the data libraries.

/// |x| < 1e-60.
bool XQFeqZero(double x);
/// |x| < 1e-30 in single precision.
bool XQFeqZero(float x);
/// Relative equality: both 0 gives true; when the smaller-magnitude value is exactly 0 the other must be
/// below 1e-60; otherwise small/large must lie in [1 - tol, 1 + tol] (opposite signs are never equal).
bool XQFeq(double a, double b, const double& tol);
/// Single-precision twin of XQFeq (exactly equal values are equal at once).
bool XQFeq(float a, float b, const float& tol);
/// a < b unless a and b are equal within a relative 1e-6.
bool XQFIsLess(float a, float b);
/// a > b unless a and b are equal within a relative 1e-6.
bool XQFIsGreater(float a, float b);
/// a <= b, or a and b equal within a relative 1e-6.
bool XQFIsLessOrEqual(float a, float b);
/// a >= b, or a and b equal within a relative 1e-6.
bool XQFIsGreaterOrEqual(float a, float b);

/// a / b in single precision truncated toward zero; INT_MAX when |b| < 1e-30.
int XQFloatDIV(float a, float b);
/// v * v, negated when keepSign and v < 0.
int XQSquared(int v, bool keepSign);
/// v * v (0 when |v| < 1e-18), negated when keepSign and v < 0.
float XQSquared(float v, bool keepSign);
/// v * v (0 when |v| < 1e-18), negated when keepSign and v < 0.
double XQSquared(double v, bool keepSign);
/// The smallest power of two not below n (shift count modulo 32); 1 for n <= 1.
int XQRoundUpPow2(unsigned int n);
/// 1 << (n modulo 32).
int XQPow2(unsigned int n);
/// Base-2 logarithm.
double XQLog2(double x);
/// -1 for x < 0, else 1.
int XQSign(float x);
/// -1 for x < 0, else 1.
int XQSign(double x);
/// Rounds half away from zero.
double XQRound(double x);
/// Rounds half away from zero (computed in double).
float XQRound(float x);
/// Rounds to the given number of decimal places (may be negative), half away from zero.
double XQRound(double x, int digits);
/// Rounds to the given number of decimal places in single precision.
float XQRound(float x, int digits);
/// Rounds to the given number of significant digits.
double XQRoundToDigits(double x, int digits);

/// Rotates about x with the given cosine and sine; nothing for a null vector.
void XQRotateX(XQVector* v, double cos, double sin);
/// Rotates about y with the given cosine and sine; nothing for a null vector.
void XQRotateY(XQVector* v, double cos, double sin);
/// Rotates about z with the given cosine and sine; nothing for a null vector.
void XQRotateZ(XQVector* v, double cos, double sin);
/// Distance from q to the infinite line through p1 and p2 (to p1 when p1 equals p2).
double XQLinePointDist(const XQVector& p1, const XQVector& p2, const XQVector& q);
/// Squared distance from q to the infinite line through p1 and p2.
double XQLinePointL2Dist(const XQVector& p1, const XQVector& p2, const XQVector& q);

/// Rotation quaternion of the angle (radians) about the axis; a zero axis gives (0, 0, 0, cos(angle/2)).
void XQAxisToQuat(XQVector axis, double angle, XQVector4* q);
/// As above with the axis given by components.
void XQAxisToQuat(double x, double y, double z, double angle, XQVector4* q);
/// Axis and angle of a quaternion; the axis is left unscaled when sin(angle/2) < 0.0005.
void XQQuatToAxis(const XQVector4& q, XQVector* axis, double* angle);
/// Normalises the quaternion; unchanged when its norm is below 1e-60.
void XQNormalizeQuat(XQVector4* q);
/// out = a (x) b (Hamilton product), normalised; out may be a or b.
void XQMultiplyQuats(const XQVector4& a, const XQVector4& b, XQVector4* out);
/// The rigid transformation taking coordinate system 1 (two axes, optional origin) onto system 2.
bool XQGetCoordSystemTransformation(const XQVector* axes1, const XQVector* axes2, const XQVector* origin1,
                                    const XQVector* origin2, XQMatrix4* m);

/// Roots of a*x^2 + b*x + c = 0, r1 the larger. Nothing unless both outputs are given. No real root
/// (negative discriminant, or a = b = 0) gives 0 and 0; a = 0 gives the root of the linear equation twice.
void XQ2ndDegEq(double a, double b, double c, double* r1, double* r2);
/// Inverse-distance interpolation at a point over at most the first 16 listed nodes; power 1 weights
/// by 1/d^2, any other power by 1/d^4. A point on a node takes that node's values.
void XQShepard3D(const XQVector* nodes, const int* indices, int count, const double* scalars,
                 const XQVector* vectors, int power, const XQVector* point, double* scalarOut, XQVector* vectorOut);
/// As above with the node coordinates taken from a framework array of float vectors (widened to double).
void XQShepard3D(const zrf::Array<zrf::Vector3<float>>* nodes, const unsigned int* indices, int count,
                 const double* scalars, const XQVector* vectors, int power, const XQVector* point, double* scalarOut,
                 XQVector* vectorOut);
