/*
 * Hands out the collected isovolume arrays, which live in the private part. The four getters go
 * through copyDerivedDataArray, passing the source array, the caller's vector and that parameter's
 * name as text.
 */
#include "OrvUnstructGrid/IsovolumeData.h"

#include "OrvUnstructGrid/DerivedDataCopy_p.h"
#include "OrvUnstructGrid/IsoData_p.h"

#include "OrvCore/Vec3d.h"

namespace orv {
namespace ug {

// Starts with a newly made private part; whoever fills the arrays reaches them through
// internal_private().
IsovolumeData::IsovolumeData() : m_pimpl(new IsovolumeDataPrivate) {}

IsovolumeData::~IsovolumeData() = default;

void IsovolumeData::allTriangles(std::vector<unsigned int>* triangles) const
{
    copyDerivedDataArray(m_pimpl->triangles, triangles, "triangles");
}

void IsovolumeData::allVertices(std::vector<Vec3d>* vertices) const
{
    copyDerivedDataArray(m_pimpl->vertices, vertices, "vertices");
}

void IsovolumeData::allScalarResults(std::vector<double>* scalarResult) const
{
    copyDerivedDataArray(m_pimpl->scalarResults, scalarResult, "scalarResult");
}

void IsovolumeData::allVectorResults(std::vector<Vec3d>* vectorResult) const
{
    copyDerivedDataArray(m_pimpl->vectorResults, vectorResult, "vectorResult");
}

// The non-const overload gives write access to the arrays, the const one only reading.
IsovolumeDataPrivate* IsovolumeData::internal_private() { return m_pimpl.get(); }
const IsovolumeDataPrivate* IsovolumeData::internal_private() const { return m_pimpl.get(); }

} // namespace ug
} // namespace orv
