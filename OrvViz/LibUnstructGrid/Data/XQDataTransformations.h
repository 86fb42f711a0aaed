#pragma once

#include "LibUnstructGrid/Base/XQMatrix4Array.h"
#include "LibUnstructGrid/Base/XQRefCountClass.h"

class XQDataFEMGeometry;

/// A transformation result: one 4x4 matrix per part index, in the geometry's part order. Reads outside the
/// matrices give the undefined matrix; writes outside them are refused.
class XQDataTransformations : public XQRefCountClass
{
public:
    /// ID -1, no matrices.
    XQDataTransformations() = default;

    XQDataTransformations(const XQDataTransformations&) = delete;
    XQDataTransformations& operator=(const XQDataTransformations&) = delete;

    /// The ID.
    int GetID() const { return m_id; }
    /// Sets the ID.
    void SetID(int id) { m_id = id; }
    /// Number of matrices.
    int GetNumMatrices() const { return m_matrices.GetNumItems(); }
    /// Appends a matrix.
    void AddMatrix(const XQMatrix4& matrix) { m_matrices.AddGrow(matrix); }
    /// The matrix of a part index; the undefined matrix (every element DBL_MAX) outside the matrices.
    const XQMatrix4& GetMatrix(int i) const;
    /// The matrix of a part index for changing in place; null outside the matrices.
    XQMatrix4* GetMatrixPtr(int i) { return i >= 0 && i < m_matrices.GetNumItems() ? &m_matrices[i] : nullptr; }
    /// Assigns the matrix of a part index; false (nothing changed) outside the matrices.
    bool SetMatrix(int i, const XQMatrix4& matrix);
    /// True when there is one matrix per part of the geometry. Used to refuse inconsistent results.
    bool MatchesGeometry(const XQDataFEMGeometry* geometry) const;
    /// n matrices (capacity exactly n); matrices are kept only when the capacity stays, other slots are the
    /// identity until assigned. 0 frees the array.
    void SetNumMatrices(int n);

private:
    int m_id = -1;
    XQMatrix4Array m_matrices;
};
