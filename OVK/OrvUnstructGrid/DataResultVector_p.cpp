/*
 * Holds the per-part wrappers of a vector result and computes from them, either into a separate
 * scalar result or as node averages on the parts. The methods share m_parts, which updateLkObjects
 * rebuilds from m_xqResult and which must be current before a derive or average call. Requests are
 * checked before any part is handled, and a rejected one returns false.
 */
#include "OrvUnstructGrid/DataResultVector_p.h"

#include "OrvUnstructGrid/DataResultVector.h"
#include "OrvUnstructGrid/DataPartVector_p.h"
#include "OrvUnstructGrid/DataGeometry.h"
#include "OrvUnstructGrid/DataPartScalar.h"
#include "OrvUnstructGrid/DataPart_p.h"
#include "OrvUnstructGrid/DataResultScalar.h"

#include "OrvCore/Vec3d.h"

#include "OrvUnstructGrid/PartWrapperList_p.h"

#include "LibCore/zrfAssert.h"

namespace orv {
namespace ug {

DataResultVectorPrivate::DataResultVectorPrivate() : m_xqResult(new XQDataVectorResult)
{
}

DataPartVector* DataResultVectorPrivate::findPart(const XQDataPartVectorResult* xqPart) const
{
    return findPartWrapper<DataPartVectorPrivate>(m_parts, xqPart);
}

void DataResultVectorPrivate::updateLkObjects(DataSourcePrivate* /*source*/)
{
    rebuildPartWrappers<DataPartVectorPrivate>(m_parts, m_xqResult.p());
}

DataResultVectorPrivate* DataResultVectorPrivate::get(DataResultVector* result)
{
    return result ? result->m_pimpl.get() : nullptr;
}

const DataResultVectorPrivate* DataResultVectorPrivate::get(const DataResultVector* result)
{
    return result ? result->m_pimpl.get() : nullptr;
}

bool DataResultVectorPrivate::deriveScalar(DeriveOperation operation, DataResultScalar* derivedScalar) const
{
    if (!derivedScalar)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "derivedScalar", nullptr);
        return false;
    }
    // Operations are compared one by one here, so the test does not depend on where MAGNITUDE
    // stands in the enumeration.
    if (operation != COMPONENT_X && operation != COMPONENT_Y && operation != COMPONENT_Z && operation != MAGNITUDE)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "0", "Unsupported derive operation for a vector result");
        return false;
    }
    derivePartwise<DataPartScalar>(
        m_parts, derivedScalar,
        [operation](size_t, const DataPartVector& source, DataPartScalar& output, size_t count) {
            output.resize(count);
            const double* in = source.rawValuePointer();
            double* out = output.rawValuePointer();
            if (operation == MAGNITUDE)
            {
                // Advances the input by one vector of three doubles per value; a vector (3, 4, 0)
                // gives 5.
                for (size_t j = 0; j < count; ++j, in += 3) out[j] = Vec3d(in[0], in[1], in[2]).length();
            }
            else
            {
                // The distance from COMPONENT_X selects the double within a vector, so the
                // component enumerators must be consecutive in storage order. Distance 1 for j = 2
                // reads in[7].
                const size_t component = static_cast<size_t>(operation - COMPONENT_X);
                for (size_t j = 0; j < count; ++j) out[j] = in[3 * j + component];
            }
            output.updateMinMax();
            return true;
        });
    return true;
}

bool DataResultVectorPrivate::computeNodeAverage(const DataGeometry* geometry)
{
    // Parts and geometry parts are paired by index, so a missing geometry or a different part
    // count is refused before any averaging starts.
    if (!geometry || geometry->partCount() != m_parts.size())
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "geometry && geometry->partCount() == partCount()", nullptr);
        return false;
    }
    computePartNodeAverages<DataPartVectorPrivate>(m_parts, *geometry);
    return true;
}

} // namespace ug
} // namespace orv
