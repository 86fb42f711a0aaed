/*
 * Gives callers the triangles, vertices and mapped results of an isosurface by copying each array
 * into a vector they supply. The arrays belong to the private part, which Isosurface::data passes
 * on to be filled; the getters here only read it.
 */
#include "OrvUnstructGrid/IsosurfaceData.h"

#include "OrvUnstructGrid/DerivedDataCopy_p.h"
#include "OrvUnstructGrid/IsoData_p.h"

#include "OrvCore/Vec3d.h"

namespace orv {
namespace ug {

IsosurfaceData::IsosurfaceData() : m_pimpl(new IsosurfaceDataPrivate) {}

IsosurfaceData::~IsosurfaceData() = default;

void IsosurfaceData::allTriangles(std::vector<unsigned int>* triangles) const
{
    // The text names the argument for the copy helper, so keep it equal to the parameter's name.
    copyDerivedDataArray(m_pimpl->triangles, triangles, "triangles");
}

void IsosurfaceData::allVertices(std::vector<Vec3d>* vertices) const
{
    copyDerivedDataArray(m_pimpl->vertices, vertices, "vertices");
}

void IsosurfaceData::allScalarResults(std::vector<double>* scalarResult) const
{
    copyDerivedDataArray(m_pimpl->scalarResults, scalarResult, "scalarResult");
}

void IsosurfaceData::allVectorResults(std::vector<Vec3d>* vectorResult) const
{
    copyDerivedDataArray(m_pimpl->vectorResults, vectorResult, "vectorResult");
}

IsosurfaceDataPrivate* IsosurfaceData::internal_private() { return m_pimpl.get(); }
const IsosurfaceDataPrivate* IsosurfaceData::internal_private() const { return m_pimpl.get(); }

} // namespace ug
} // namespace orv
