#pragma once

class XQVector;

// Derived quantities of symmetric tensors (stress, strain). A 2D tensor is three doubles xx, yy, xy;
// a 3D tensor six doubles xx, yy, zz, xy, yz, zx. A component above 1e308 marks the tensor undefined.
// Principal values come largest first; in the plane case (2D, or 3D with zz = yz = zx = 0) the two
// in-plane values come first in descending order and the out-of-plane value 0 last. Directions are unit
// vectors, or (0, 0, 0) where the value is repeated.

/// Von Mises equivalent value of a tensor of 3 or 6 components; DBL_MAX for an undefined tensor and
/// for any other count (asserted).
double XQComputeVonMises(double const* t, int count);
/// The three principal values and directions of a 3D tensor; either output may be null.
void XQComputePrincipals3D(double const* t, double* values, XQVector* directions);
/// The two in-plane principal values and directions of a 2D tensor; either output may be null.
void XQComputePrincipals2D(double const* t, double* values, XQVector* directions);
/// One principal value: count 6 (which 0..2) or count 3 (which 0..1); 0 for count <= 0. A bad which or
/// count is asserted ("Unhandled case") and gives DBL_MAX.
double XQComputePrincipal(double const* t, int count, int which);
/// The general form: fills values and directions (two of each for count 3, three for count 6; either
/// may be null) and returns the value selected by which.
double XQComputePrincipalsPrivate(double const* t, int count, int which, double* values, XQVector* directions);
/// Eigenvalues (l1 >= l2) and eigenvectors of the 2x2 matrix [[a, b], [c, d]]; nothing unless l1 and l2
/// are given, vectors only when e1 and e2 are given.
void XQEigen2D(double a, double b, double c, double d, double* l1, double* l2, XQVector* e1, XQVector* e2);
/// An (unnormalised) eigenvector of m for lambda from the cofactors of m - lambda*I; false and v
/// unchanged when the cofactors or the remaining elements are all below 1e-60.
bool XQEigenVector3x3(double const m[3][3], double lambda, double* v);
/// out[i][j] = (-1)^(i+j) * minor(i, j) (not transposed).
void XQCofactor3x3(double const m[3][3], double out[3][3]);
/// Copies the nine values.
void XQCopy3x3(double const src[3][3], double dst[3][3]);
