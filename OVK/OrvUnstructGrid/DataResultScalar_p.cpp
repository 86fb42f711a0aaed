/*
 * Owns the library result behind a scalar result and rebuilds or searches its part wrappers
 * through the shared part-list templates.
 */
#include "OrvUnstructGrid/DataResultScalar_p.h"

#include "OrvUnstructGrid/DataResultScalar.h"
#include "OrvUnstructGrid/DataPartScalar_p.h"
#include "OrvUnstructGrid/DataGeometry.h"
#include "OrvUnstructGrid/DataPart_p.h"

#include "OrvUnstructGrid/PartWrapperList_p.h"

#include "LibCore/zrfAssert.h"

namespace orv {
namespace ug {

// Creates a library result right away, because the public constructor sets the id on it
// immediately.
DataResultScalarPrivate::DataResultScalarPrivate() : m_xqResult(new XQDataScalarResult)
{
}

DataPartScalar* DataResultScalarPrivate::findPart(const XQDataPartScalarResult* xqPart) const
{
    return findPartWrapper<DataPartScalarPrivate>(m_parts, xqPart);
}

// The source is not used, so callers can pass null.
void DataResultScalarPrivate::updateLkObjects(DataSourcePrivate* /*source*/)
{
    rebuildPartWrappers<DataPartScalarPrivate>(m_parts, m_xqResult.p());
}

DataResultScalarPrivate* DataResultScalarPrivate::get(DataResultScalar* result)
{
    return result ? result->m_pimpl.get() : nullptr;
}

const DataResultScalarPrivate* DataResultScalarPrivate::get(const DataResultScalar* result)
{
    return result ? result->m_pimpl.get() : nullptr;
}

bool DataResultScalarPrivate::computeNodeAverage(const DataGeometry* geometry)
{
    // Parts are paired by index, so 3 result parts against 4 geometry parts are refused before
    // averaging starts; zero on both sides passes.
    if (!geometry || geometry->partCount() != m_parts.size())
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "geometry && geometry->partCount() == partCount()",
                                        "Geometry part count does not match the scalar result part count");
        return false;
    }
    computePartNodeAverages<DataPartScalarPrivate>(m_parts, *geometry);
    // Reports only that the counts matched, not how the averaging of single parts went.
    return true;
}

} // namespace ug
} // namespace orv
