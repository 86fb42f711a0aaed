// Doubles of the results database narrowed to the floats that the container's blocks store.
#pragma once

#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Base/XQVectorFloat.h"
#include "LibUnstructGrid/Base/XQVectorFloatArray.h"
#include "LibUnstructXQFx/Xqfx/XQFxNarrow.h"

// Component by component: beyond the float range (the undefined double included) the largest float of its sign.
inline XQVectorFloat XQFxExportNarrowVector(XQVector const& v)
{
    return XQVectorFloat(XQFxNarrowToFloat(v.x), XQFxNarrowToFloat(v.y), XQFxNarrowToFloat(v.z));
}

// Every vector of the array, in order.
inline XQVectorFloatArray XQFxExportNarrowVectors(XQVectorArray const& vectors)
{
    XQVectorFloatArray out;
    if (vectors.GetNumItems() > 0) out.Alloc(vectors.GetNumItems(), -1, true);
    for (int i = 0; i < vectors.GetNumItems(); ++i) out[i] = XQFxExportNarrowVector(vectors[i]);
    return out;
}
