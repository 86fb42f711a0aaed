/*
 * Stores the points of one element as parallel arrays of positions and values, growing them
 * together and checking every index on access.
 */
#include "LibUnstructGrid/Data/XQDataElementResult1D.h"

#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Data/XQDataTypes.h"

bool XQDataElementResult1D::Copy(const XQDataElementResult1D& other)
{
    m_positions = other.m_positions;
    m_values = other.m_values;
    m_localCoordinates = other.m_localCoordinates;
    return true;
}

double XQDataElementResult1D::GetResult(int i) const
{
    return i >= 0 && i < m_values.GetNumItems() ? m_values[i] : XQ_UNDEFINED_REAL;
}

void XQDataElementResult1D::SetResult(int i, double value)
{
    if (i >= 0 && i < m_values.GetNumItems()) {
        m_values[i] = value;
    }
}

XQVector XQDataElementResult1D::GetPosition(int i) const
{
    return i >= 0 && i < m_positions.GetNumItems() ? m_positions[i] : XQ_UNDEFINED_VECTOR;
}

void XQDataElementResult1D::SetPosition(int i, const XQVector& position)
{
    if (i >= 0 && i < m_positions.GetNumItems()) {
        m_positions[i] = position;
    }
}

void XQDataElementResult1D::Add(const XQVector& position, const float& value)
{
    const double widened = value;
    m_positions.AddGrow(position);
    // Single-precision input has its own undefined marker, which is mapped to the double one so
    // that later tests recognise it.
    m_values.AddGrow(widened > XQ_UNDEFINED_FLOAT_THRESHOLD ? XQ_UNDEFINED_REAL : widened);
}

void XQDataElementResult1D::SetNumResults(int n)
{
    if (n < 1) {
        m_positions.Free();
        m_values.Free();
        return;
    }
    // Existing points are spared only when the capacity already equals n. With capacity 4 and 2
    // points, n = 4 fills points 2 and 3 as undefined; with capacity 8, all 4 are filled.
    const int oldPositions = m_positions.GetNumAllocated() == n ? m_positions.GetNumItems() : 0;
    const int oldValues = m_values.GetNumAllocated() == n ? m_values.GetNumItems() : 0;
    m_positions.Alloc(n, -1, true);
    m_values.Alloc(n, -1, true);
    for (int i = oldPositions; i < n; ++i) {
        m_positions[i] = XQ_UNDEFINED_VECTOR;
    }
    for (int i = oldValues; i < n; ++i) {
        m_values[i] = XQ_UNDEFINED_REAL;
    }
}
