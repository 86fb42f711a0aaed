/*
 * Stores the points of one element as parallel arrays of positions, result vectors and arrow
 * styles. Add appends to all three at once, while SetNumResults resizes them so that the indexed
 * setters can fill the points.
 */
#include "LibUnstructGrid/Data/XQDataElementResult3D.h"

#include "LibUnstructGrid/Base/XQConstants.h"

bool XQDataElementResult3D::Copy(const XQDataElementResult3D& other)
{
    m_positions = other.m_positions;
    m_results = other.m_results;
    m_vectorTypes = other.m_vectorTypes;
    m_localCoordinates = other.m_localCoordinates;
    m_localResult = other.m_localResult;
    return true;
}

XQVector XQDataElementResult3D::GetResult(int i) const
{
    return i >= 0 && i < m_results.GetNumItems() ? m_results[i] : XQ_UNDEFINED_VECTOR;
}

void XQDataElementResult3D::SetResult(int i, const XQVector& result)
{
    if (i >= 0 && i < m_results.GetNumItems()) {
        m_results[i] = result;
    }
}

XQVector XQDataElementResult3D::GetPosition(int i) const
{
    return i >= 0 && i < m_positions.GetNumItems() ? m_positions[i] : XQ_UNDEFINED_VECTOR;
}

void XQDataElementResult3D::SetPosition(int i, const XQVector& position)
{
    if (i >= 0 && i < m_positions.GetNumItems()) {
        m_positions[i] = position;
    }
}

XQVectorType XQDataElementResult3D::GetVectorType(int i) const
{
    // The style is stored as an int, so -1 can be returned through the cast although it marks a
    // missing point; check for it before using the style.
    return static_cast<XQVectorType>(i >= 0 && i < m_vectorTypes.GetNumItems() ? m_vectorTypes[i] : -1);
}

void XQDataElementResult3D::SetVectorType(int i, XQVectorType type)
{
    if (i >= 0 && i < m_vectorTypes.GetNumItems()) {
        m_vectorTypes[i] = static_cast<int>(type);
    }
}

void XQDataElementResult3D::Add(const XQVector& position, const XQVector& result, XQVectorType type)
{
    m_positions.AddGrow(position);
    m_results.AddGrow(result);
    m_vectorTypes.AddGrow(static_cast<int>(type));
}

void XQDataElementResult3D::SetNumResults(int n)
{
    if (n < 1) {
        m_positions.Free();
        m_results.Free();
        m_vectorTypes.SetNumItems(0);
        return;
    }
    // The old counts must be read before Alloc changes them. With capacity 3 and 1 point, n = 3
    // fills points 1 and 2; with any other capacity the fill starts at 0.
    const int oldPositions = m_positions.GetNumAllocated() == n ? m_positions.GetNumItems() : 0;
    const int oldResults = m_results.GetNumAllocated() == n ? m_results.GetNumItems() : 0;
    m_positions.Alloc(n, -1, true);
    m_results.Alloc(n, -1, true);
    for (int i = oldPositions; i < n; ++i) {
        m_positions[i] = XQ_UNDEFINED_VECTOR;
    }
    for (int i = oldResults; i < n; ++i) {
        m_results[i] = XQ_UNDEFINED_VECTOR;
    }
    m_vectorTypes.Alloc(n, -1, true);
    // The style is set for all n points, including those whose position and result the fills above
    // passed over.
    m_vectorTypes.SetAllItems(static_cast<int>(XQ_VECTOR_NORMAL_ARROW));
}
