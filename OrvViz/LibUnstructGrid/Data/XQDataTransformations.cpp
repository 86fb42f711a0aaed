/*
 * Keeps one matrix per part index, with bounds-checked access and a resize that resets slots it
 * does not keep.
 */
#include "LibUnstructGrid/Data/XQDataTransformations.h"

#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"

const XQMatrix4& XQDataTransformations::GetMatrix(int i) const
{
    return i >= 0 && i < m_matrices.GetNumItems() ? m_matrices[i] : XQ_UNDEFINED_MATRIX4;
}

bool XQDataTransformations::SetMatrix(int i, const XQMatrix4& matrix)
{
    if (i < 0 || i >= m_matrices.GetNumItems()) {
        return false;
    }
    m_matrices[i] = matrix;
    return true;
}

void XQDataTransformations::SetNumMatrices(int n)
{
    if (n <= 0) {
        m_matrices.Free();
        return;
    }
    // Matrices survive only when the capacity stays; every other slot starts as the identity.
    const int kept = m_matrices.GetNumAllocated() == n ? m_matrices.GetNumItems() : 0;
    // With capacity 4 and 3 matrices, asking for 4 keeps three and resets slot 3; asking for 5
    // resets all five.
    m_matrices.Alloc(n, -1, true);
    for (int i = kept; i < n; ++i) {
        m_matrices[i] = XQMatrix4();
    }
}

bool XQDataTransformations::MatchesGeometry(const XQDataFEMGeometry* geometry) const
{
    // The counts must be equal; a null geometry never matches.
    return geometry && m_matrices.GetNumItems() == geometry->GetNumParts();
}
