/*
 * Hands out copies of the arrays that hold a cutting plane's section. The accessors only read the
 * private part and leave the result in a vector the caller owns, so a copy once taken does not
 * change when the data object is filled further. The filling itself does not pass through them: it
 * needs internal_private(), which exposes the arrays directly.
 */
#include "OrvUnstructGrid/CuttingPlaneData.h"

#include "OrvUnstructGrid/CuttingPlaneData_p.h"
#include "OrvUnstructGrid/DerivedDataCopy_p.h"

#include "LibCore/zrfAssert.h"

namespace orv {
namespace ug {

CuttingPlaneData::CuttingPlaneData() : m_pimpl(new CuttingPlaneDataPrivate)
{
}

CuttingPlaneData::~CuttingPlaneData()
{
}

void CuttingPlaneData::allTriangles(std::vector<unsigned int>* triangles) const
{
    copyDerivedDataArray(m_pimpl->m_triangles, triangles, "triangles");
}

void CuttingPlaneData::allVertices(std::vector<Vec3d>* vertices) const
{
    copyDerivedDataArray(m_pimpl->m_vertices, vertices, "vertices");
}

void CuttingPlaneData::allScalarResults(std::vector<double>* scalarResult) const
{
    copyDerivedDataArray(m_pimpl->m_scalarResults, scalarResult, "scalarResult");
}

void CuttingPlaneData::allVectorResults(std::vector<Vec3d>* vectorResult) const
{
    copyDerivedDataArray(m_pimpl->m_vectorResults, vectorResult, "vectorResult");
}

void CuttingPlaneData::allTrianglesSourceElementIndices(std::vector<size_t>* elementIndices) const
{
    copyDerivedDataArray(m_pimpl->m_triangleSourceElementIndices, elementIndices, "elementIndices");
}

void CuttingPlaneData::allTrianglesSourcePartIndices(std::vector<size_t>* partIndices) const
{
    copyDerivedDataArray(m_pimpl->m_triangleSourcePartIndices, partIndices, "partIndices");
}

void CuttingPlaneData::allLines(std::vector<unsigned int>* lines) const
{
    // The check has always named this parameter "triangles".
    copyDerivedDataArray(m_pimpl->m_lines, lines, "triangles");
}

void CuttingPlaneData::allLinesSourceElementIndices(std::vector<size_t>* elementIndices) const
{
    copyDerivedDataArray(m_pimpl->m_lineSourceElementIndices, elementIndices, "elementIndices");
}

void CuttingPlaneData::allLinesSourcePartIndices(std::vector<size_t>* partIndices) const
{
    copyDerivedDataArray(m_pimpl->m_lineSourcePartIndices, partIndices, "partIndices");
}

void CuttingPlaneData::allOriginalTriangles(std::vector<unsigned int>* triangles, std::vector<Vec3d>* vertices) const
{
    // Both pointers are tested before either vector is written, so a call with one null pointer
    // cannot hand over triangles without the vertices they index. The return keeps this true when
    // the assertion lets execution go on.
    ZRF_ASSERT_MSG(triangles && vertices, "Parameters cannot be NULL");
    if (!triangles || !vertices) return;
    *triangles = m_pimpl->m_unsplitTriangles;
    *vertices = m_pimpl->m_unsplitVertices;
}

// The data object keeps ownership: the pointer must not be deleted and ends with the object.
CuttingPlaneDataPrivate* CuttingPlaneData::internal_private()
{
    return m_pimpl.get();
}

const CuttingPlaneDataPrivate* CuttingPlaneData::internal_private() const
{
    return m_pimpl.get();
}

} // namespace ug
} // namespace orv
