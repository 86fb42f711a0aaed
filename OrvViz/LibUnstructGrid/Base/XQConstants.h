#pragma once

#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQPlane.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Base/XQVector.h"

// Shared constants of the data libraries. All are compile-time values, so no source file depends on
// another file's static initialisation. The empty text XQ_EMPTY_STRING is declared with XQString.

/// Relative tolerance of double comparisons (XQFeq).
inline constexpr double XQ_DOUBLE_TOLERANCE = 1e-12;
/// The same tolerance under a second name; used by point-in-element searches.
inline constexpr double XQ_REAL_TOLERANCE = 1e-12;
/// Relative tolerance of float comparisons (XQFeq).
inline constexpr float XQ_FLOAT_TOLERANCE = 1e-6f;
/// An undefined double value (DBL_MAX).
inline constexpr double XQ_UNDEFINED_REAL = 1.7976931348623157e308;
/// An undefined float value (FLT_MAX).
inline constexpr float XQ_UNDEFINED_FLOAT = 3.40282346638528859811704183484516925e+38f;
/// An undefined int value (INT_MAX).
inline constexpr int XQ_UNDEFINED_INT = 2147483647;
/// An undefined point or vector.
inline constexpr XQVector XQ_UNDEFINED_VECTOR(XQ_UNDEFINED_REAL, XQ_UNDEFINED_REAL, XQ_UNDEFINED_REAL);
/// An undefined matrix (every element DBL_MAX).
inline constexpr XQMatrix4 XQ_UNDEFINED_MATRIX4(XQ_UNDEFINED_REAL);
/// No result (-1, -1).
inline constexpr XQResultID XQ_NO_RESULT_ID(-1, -1);
/// The origin, the zero vector.
inline constexpr XQVector XQ_ZERO_VEC(0.0, 0.0, 0.0);
/// Unit axes.
inline constexpr XQVector XQ_XAXIS_VEC(1.0, 0.0, 0.0);
inline constexpr XQVector XQ_YAXIS_VEC(0.0, 1.0, 0.0);
inline constexpr XQVector XQ_ZAXIS_VEC(0.0, 0.0, 1.0);
/// Negative unit axes.
inline constexpr XQVector XQ_NEG_XAXIS_VEC(-1.0, 0.0, 0.0);
inline constexpr XQVector XQ_NEG_YAXIS_VEC(0.0, -1.0, 0.0);
inline constexpr XQVector XQ_NEG_ZAXIS_VEC(0.0, 0.0, -1.0);
/// The plane z = 0.
inline constexpr XQPlane XQ_XY_PLANE(0.0, 0.0, 1.0, 0.0);
/// The plane x = 0.
inline constexpr XQPlane XQ_YZ_PLANE(1.0, 0.0, 0.0, 0.0);

/// Undefined-value test of a float item (above 2.99e38).
inline bool XQIsUndefined(float v) { return v > 2.99e38f; }
/// Undefined-value test of a double item (above 1e308).
inline bool XQIsUndefined(double v) { return v > 1e308; }
/// Undefined-value test of an int item (equal to INT_MAX).
inline bool XQIsUndefined(int v) { return v == XQ_UNDEFINED_INT; }
/// Undefined-value test of a vector (any component above 1e308).
inline bool XQIsUndefined(const XQVector& v) { return v.IsUndefined(); }
