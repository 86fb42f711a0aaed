/*
 * Computes length and point transforms of float triples in single precision.
 */
#include "LibUnstructGrid/Base/XQVectorFloat.h"

#include "LibUnstructGrid/Base/XQMatrix4.h"

#include <cmath>

float XQVectorFloat::Length() const
{
    return std::sqrt(x * x + y * y + z * z);
}

void XQVectorFloat::TransformPoint(const XQMatrix4& m)
{
    const double* e = m.GetData();
    // Narrowing the elements first keeps the sums in float; multiplying by e directly would
    // promote them to double and could change the results.
    float f[16];
    for (int i = 0; i < 16; ++i) {
        f[i] = static_cast<float>(e[i]);
    }
    const float nx = ((f[0] * x + f[4] * y) + f[8] * z) + f[12];
    const float ny = ((f[1] * x + f[5] * y) + f[9] * z) + f[13];
    const float nz = ((f[2] * x + f[6] * y) + f[10] * z) + f[14];
    x = nx;
    y = ny;
    z = nz;
}
