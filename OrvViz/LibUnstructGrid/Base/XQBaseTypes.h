#pragma once

// Scalar type names used in the signatures of the data libraries.
typedef int XQint;
typedef unsigned int XQuint;
typedef float XQfloat;
typedef double XQreal;
typedef unsigned char XQubyte;
typedef bool XQbool;
