#include "OrvUnstructGrid/DataResultDisplacement_p.h"

#include "OrvUnstructGrid/DataResultDisplacement.h"
#include "OrvUnstructGrid/DataPartDisplacement_p.h"

#include "LibUnstructGrid/Fem/XQNodes.h"
#include "OrvUnstructGrid/DataGeometry.h"
#include "OrvUnstructGrid/DataNodes.h"
#include "OrvUnstructGrid/DataPart.h"
#include "OrvUnstructGrid/DataPartScalar.h"
#include "OrvUnstructGrid/DataPartVector.h"
#include "OrvUnstructGrid/DataPartVector_p.h"
#include "OrvUnstructGrid/DataResultScalar.h"
#include "OrvUnstructGrid/DataResultVector.h"

#include "OrvCore/Vec3d.h"

#include "OrvUnstructGrid/PartWrapperList_p.h"

#include "LibCore/zrfAssert.h"

namespace orv {
namespace ug {

DataResultDisplacementPrivate::DataResultDisplacementPrivate() : m_xqResult(new XQDataDisplacements)
{
}

DataPartDisplacement* DataResultDisplacementPrivate::findPart(const XQDataPartDisplacements* xqPart) const
{
    return findPartWrapper<DataPartDisplacementPrivate>(m_parts, xqPart);
}

void DataResultDisplacementPrivate::updateLkObjects(DataSourcePrivate* /*source*/)
{
    // A new wrapper's part always has node storage for the displaced positions.
    rebuildPartWrappers<DataPartDisplacementPrivate>(m_parts, m_xqResult.p(), [](XQDataPartDisplacements* xqPart) {
        if (!xqPart->GetNodes())
        {
            zrf::ref<XQNodes> nodes = new XQNodes;
            xqPart->SetNodes(nodes.p());
        }
    });
}

DataResultDisplacementPrivate* DataResultDisplacementPrivate::get(DataResultDisplacement* result)
{
    return result ? result->m_pimpl.get() : nullptr;
}

const DataResultDisplacementPrivate* DataResultDisplacementPrivate::get(const DataResultDisplacement* result)
{
    return result ? result->m_pimpl.get() : nullptr;
}

namespace {

// The undisplaced nodes of the geometry part matching a displacement part of count positions, or null
// (after the failed assertion) when the part is missing, has no nodes or another node count.
const DataNodes* displacementBaseNodes(const DataGeometry* geometry, size_t partIndex, size_t count)
{
    const DataPart* geoPart = geometry->part(partIndex);
    ZRF_ASSERT_RETURN_VALUE(geoPart, nullptr);
    const DataNodes* nodes = geoPart->nodes();
    ZRF_ASSERT_RETURN_VALUE(nodes, nullptr);
    ZRF_ASSERT_RETURN_VALUE(nodes->nodeCount() == count, nullptr);
    return nodes;
}

// False, after the failed assertion, for an unsupported operation or a geometry of another part count.
bool displacementDeriveInputsValid(bool operationSupported, const DataGeometry* geometry, size_t partCount)
{
    if (!operationSupported)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "0", "Unsupported derive operation for a displacement result");
        return false;
    }
    if (!geometry || geometry->partCount() != partCount)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "geometry->partCount() == partCount()", nullptr);
        return false;
    }
    return true;
}

// Refills derived with one part per displacement part, computed from the displaced positions and the
// undisplaced nodes of the matching geometry part: compute(displaced, base, output, count) fills the sized
// output. False when a part has no matching nodes (its output stays empty).
template <class OutputPart, class DerivedResult, class Compute>
bool deriveFromDisplacements(const std::vector<PtrRef<DataPartDisplacement>>& parts, DerivedResult* derived,
                             const DataGeometry* geometry, Compute compute)
{
    return derivePartwise<OutputPart>(
        parts, derived,
        [geometry, &compute](size_t i, const DataPartDisplacement& source, OutputPart& output, size_t count) {
            const DataNodes* nodes = displacementBaseNodes(geometry, i, count);
            if (!nodes) return false;
            output.resize(count);
            compute(source.rawValuePointer(), nodes->rawNodesPointer(), output, count);
            return true;
        });
}

} // namespace

bool DataResultDisplacementPrivate::deriveScalar(DeriveOperation operation, DataResultScalar* derivedScalar,
                                                 const DataGeometry* geometry) const
{
    if (!derivedScalar)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "derivedScalar", nullptr);
        return false;
    }
    const bool supported =
        operation == COMPONENT_X || operation == COMPONENT_Y || operation == COMPONENT_Z || operation == MAGNITUDE;
    if (!displacementDeriveInputsValid(supported, geometry, m_parts.size())) return false;
    return deriveFromDisplacements<DataPartScalar>(
        m_parts, derivedScalar, geometry,
        [operation](const double* displaced, const double* base, DataPartScalar& output, size_t count) {
            double* out = output.rawValuePointer();
            for (size_t j = 0; j < count; ++j)
            {
                const Vec3d d(displaced[3 * j] - base[3 * j], displaced[3 * j + 1] - base[3 * j + 1],
                              displaced[3 * j + 2] - base[3 * j + 2]);
                out[j] = operation == MAGNITUDE ? d.length() : operation == COMPONENT_X ? d.x() : operation == COMPONENT_Y ? d.y() : d.z();
            }
            output.updateMinMax();
        });
}

bool DataResultDisplacementPrivate::deriveVector(DeriveOperation operation, DataResultVector* derivedVector,
                                                 const DataGeometry* geometry) const
{
    if (!derivedVector)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "derivedVector", nullptr);
        return false;
    }
    if (!displacementDeriveInputsValid(operation == DISPLACEMENT_VECTOR, geometry, m_parts.size())) return false;
    return deriveFromDisplacements<DataPartVector>(
        m_parts, derivedVector, geometry,
        [](const double* displaced, const double* base, DataPartVector& output, size_t count) {
            double* out = output.rawValuePointer();
            for (size_t j = 0; j < 3 * count; ++j) out[j] = displaced[j] - base[j];
            DataPartVectorPrivate::get(&output)->xqPart()->RecomputeMinMax();
        });
}

} // namespace ug
} // namespace orv
