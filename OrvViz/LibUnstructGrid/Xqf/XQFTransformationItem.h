#pragma once

#include "LibUnstructGrid/Base/XQMatrix4.h"

/// One matrix of the transformations block and the block it moves.
class XQFTransformationItem
{
public:
    /// No block (-1), identity matrix.
    XQFTransformationItem() = default;

    /// ID of the element block or indexed face set the matrix moves; -1 when the file gives none.
    int m_blockID = -1;
    /// The transformation; the fourth row is 0, 0, 0, 1.
    XQMatrix4 m_matrix;
};
