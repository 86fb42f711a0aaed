#include "OrvUnstructGrid/CuttingPlane_p.h"

#include "LibUnstructDisplay/XQOCutPlaneDisplay.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"

#include "LibCore/zrfAssert.h"

namespace orv {
namespace ug {

namespace {

// The id completed with the first section the metadata lists for it; the id as it is when the result is
// not listed or lists no section.
XQResultID cuttingPlaneSectionOf(const XQDatabaseMetaData& metaData, XQFEMResultType type, const XQResultID& id)
{
    if (id.GetResultID() < 0) return id;
    const XQDataResultInfoINPArray* infos = metaData.GetResults(type);
    for (int i = 0; infos && i < infos->GetSize(); ++i)
    {
        const XQDataResultInfo* info = (*infos)[i];
        if (!info || info->GetID() != id.GetResultID()) continue;
        if (info->m_sectionIDs.GetNumItems() > 0) return XQResultID(id.GetResultID(), info->m_sectionIDs[0]);
        return id;
    }
    return id;
}

} // namespace

CuttingPlanePrivate::CuttingPlanePrivate()
    : m_xqParameters(new XQCutPlaneParameters), m_xqAttributes(new XQCutPlaneAttributes)
{
}

CuttingPlanePrivate::~CuttingPlanePrivate()
{
    m_frameSet = nullptr;
    m_xqAttributes = nullptr;
    m_xqParameters = nullptr;
}

void CuttingPlanePrivate::setValidResultSections()
{
    // A model without a data source has no database: the ids keep their sections until the model
    // completes them before its next update.
    if (m_frameSet.isNull() || !m_frameSet->GetDatabase() || !m_frameSet->GetDatabase()->GetMetaData()) return;
    const XQDatabaseMetaData& metaData = *m_frameSet->GetDatabase()->GetMetaData();
    m_xqParameters->SetMapScalarID(cuttingPlaneSectionOf(metaData, XQ_RESTYPE_SCALAR, m_xqParameters->GetMapScalarID()));
    m_xqParameters->SetMapVectorID(cuttingPlaneSectionOf(metaData, XQ_RESTYPE_VECTOR, m_xqParameters->GetMapVectorID()));
}

XQDisplayCutPlane* CuttingPlanePrivate::displayedPlane(int stateId) const
{
    if (m_frameSet.isNull()) return nullptr;
    const int frameIndex = m_frameSet->FindFrame(stateId);
    const int planeIndex = m_frameSet->GetCutPlaneManager()->Find(m_xqParameters->GetID());
    if (frameIndex < 0 || planeIndex < 0) return nullptr;
    XQFrame* pFrame = m_frameSet->GetFrame(frameIndex);
    ZRF_ASSERT_RETURN_VALUE(pFrame, nullptr);
    if (planeIndex >= pFrame->GetNumCutPlanes()) return nullptr;
    XQDisplayCutPlane* display = pFrame->GetCutPlane(planeIndex);
    // A display at the index that was computed for another plane (the frame not updated since the lists
    // changed) is not this plane's section.
    if (!display || display->GetID() != m_xqParameters->GetID()) return nullptr;
    return display;
}

} // namespace ug
} // namespace orv
