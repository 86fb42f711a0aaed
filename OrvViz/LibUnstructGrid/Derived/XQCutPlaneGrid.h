#pragma once

#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQUbyteArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"

// A regular grid of sample points in a cutting plane with the values sampled there. The display of
// derived objects fills it and the readers load stored grids; both work on the members directly.
class XQCutPlaneGrid
{
public:
    // numI x numJ points, all undefined, flags 0; the scalar array (all undefined) and the vector array
    // (all undefined) only when asked for. The caller passes positive counts.
    XQCutPlaneGrid(int numI, int numJ, bool withScalars, bool withVectors);
    // Deletes the optional arrays.
    ~XQCutPlaneGrid();
    XQCutPlaneGrid(XQCutPlaneGrid const&) = delete;
    XQCutPlaneGrid& operator=(XQCutPlaneGrid const&) = delete;

    // Point positions row by row: column i of row j is at index j * m_numI + i.
    XQVectorArray m_points;
    // One sampled scalar per point, owned; null when not asked for.
    XQRealArray* m_scalars = nullptr;
    // One sampled vector per point, owned; null when not asked for.
    XQVectorArray* m_vectors = nullptr;
    // Per point: 0 = no values (outside the cut), 1 = found inside a triangle of the cut.
    XQUbyteArray m_pointFlags;
    // Points per row.
    int m_numI = 0;
    // Number of rows.
    int m_numJ = 0;
};
