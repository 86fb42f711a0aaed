/*
 * Gives the sample arrays of a plane grid one common length and fills them with undefined markers
 * or zero flags, so points not yet sampled stay recognisable.
 */
#include "LibUnstructGrid/Derived/XQCutPlaneGrid.h"

#include "LibUnstructGrid/Base/XQConstants.h"

XQCutPlaneGrid::XQCutPlaneGrid(int numI, int numJ, bool withScalars, bool withVectors) : m_numI(numI), m_numJ(numJ)
{
    // Both signs are tested because two negative counts would multiply to a positive length: -2
    // and -3 give 0, not 6.
    const int n = numI > 0 && numJ > 0 ? numI * numJ : 0;
    m_points.Alloc(n, -1, true);
    m_points.SetAllItems(XQ_UNDEFINED_VECTOR);
    m_pointFlags.Alloc(n, -1, true);
    m_pointFlags.SetAllItemsZero();
    if (withScalars) {
        m_scalars = new XQRealArray;
        m_scalars->Alloc(n, -1, true);
        m_scalars->SetAllItems(XQ_UNDEFINED_REAL);
    }
    if (withVectors) {
        m_vectors = new XQVectorArray;
        m_vectors->Alloc(n, -1, true);
        m_vectors->SetAllItems(XQ_UNDEFINED_VECTOR);
    }
}

XQCutPlaneGrid::~XQCutPlaneGrid()
{
    delete m_scalars;
    delete m_vectors;
}
