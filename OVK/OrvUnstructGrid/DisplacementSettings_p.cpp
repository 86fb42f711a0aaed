/*
 * Reads and sets the displacement scale factor of one result through the database of the bound
 * frame set. Both calls assert when there is no frame set or no database, and then fall back to
 * 1.0 or to no change. Setting a factor first looks up the vector result that shares the
 * displacement result's name, then hands both ids to the database in one call.
 */
#include "OrvUnstructGrid/DisplacementSettings_p.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"

#include <cmath>

namespace orv {
namespace ug {

namespace {

// The vector result named like the displacement result, with section -1; "no result" without one.
XQResultID displacementSettingsCompanion(const XQDatabaseMetaData* metaData, int displacementId)
{
    if (!metaData) return XQResultID(-1, -1);
    const XQDataResultInfo* displacementInfo = nullptr;
    for (int i = 0; i < metaData->m_displacementInfos.GetSize() && !displacementInfo; ++i)
    {
        const XQDataResultInfo* info = metaData->m_displacementInfos[i];
        if (info && info->GetID() == displacementId) displacementInfo = info;
    }
    if (!displacementInfo) return XQResultID(-1, -1);
    // The name is the only link between the two lists of results: the first vector result with an
    // equal name is taken, and null entries are passed over.
    for (int i = 0; i < metaData->m_vectorInfos.GetSize(); ++i)
    {
        const XQDataResultInfo* info = metaData->m_vectorInfos[i];
        if (info && info->m_name == displacementInfo->m_name) return XQResultID(info->GetID(), -1);
    }
    return XQResultID(-1, -1);
}

} // namespace

double DisplacementSettingsPrivate::scaleFactor() const
{
    const XQDatabase* database = m_frameSet.notNull() ? m_frameSet->GetDatabase() : nullptr;
    ZRF_ASSERT_RETURN_VALUE(database, 1.0);
    const double factor = database->GetDisplacementScaleFactor(m_resultId);
    return factor > 1e308 ? 1.0 : factor;
}

void DisplacementSettingsPrivate::setScaleFactor(double factor)
{
    XQDatabase* database = m_frameSet.notNull() ? m_frameSet->GetDatabase() : nullptr;
    ZRF_ASSERT_RETURN(database);
    // A factor that is not finite would make every displaced position NaN; it is ignored like 0.
    if (!std::isfinite(factor) || std::fabs(factor) < 1e-60 || factor > 1e308) return;
    const XQResultID companion = displacementSettingsCompanion(database->GetMetaData(), m_resultId);
    database->ScaleDisplacements(factor, m_resultId, companion);
}

} // namespace ug
} // namespace orv
