#include "OrvUnstructGrid/IsosurfaceData.h"

#include "OrvUnstructGrid/IsoData_p.h"

#include "OrvCore/Vec3d.h"

#include "LibCore/zrfAssert.h"

namespace orv {
namespace ug {

IsosurfaceData::IsosurfaceData() : m_pimpl(new IsosurfaceDataPrivate) {}

IsosurfaceData::~IsosurfaceData() = default;

void IsosurfaceData::allTriangles(std::vector<unsigned int>* triangles) const
{
    if (!triangles)
    {
        ZRF_ASSERT_MSG(triangles, "Parameter cannot be NULL");
        return;
    }
    *triangles = m_pimpl->triangles;
}

void IsosurfaceData::allVertices(std::vector<Vec3d>* vertices) const
{
    if (!vertices)
    {
        ZRF_ASSERT_MSG(vertices, "Parameter cannot be NULL");
        return;
    }
    *vertices = m_pimpl->vertices;
}

void IsosurfaceData::allScalarResults(std::vector<double>* scalarResult) const
{
    if (!scalarResult)
    {
        ZRF_ASSERT_MSG(scalarResult, "Parameter cannot be NULL");
        return;
    }
    *scalarResult = m_pimpl->scalarResults;
}

void IsosurfaceData::allVectorResults(std::vector<Vec3d>* vectorResult) const
{
    if (!vectorResult)
    {
        ZRF_ASSERT_MSG(vectorResult, "Parameter cannot be NULL");
        return;
    }
    *vectorResult = m_pimpl->vectorResults;
}

IsosurfaceDataPrivate* IsosurfaceData::internal_private() { return m_pimpl.get(); }
const IsosurfaceDataPrivate* IsosurfaceData::internal_private() const { return m_pimpl.get(); }

} // namespace ug
} // namespace orv
