#include "LibUnstructXQFx/Tests/XQFxExportTestSupport.h"

#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataResultInfo.h"
#include "LibUnstructGrid/Data/XQDataScalarResult.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Data/XQFEMResultSpec.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

bool XQFxExpTestNodeScalarSource::GetMetaData(XQDatabaseMetaData* metaData, XQProgress* progress, XQError* error)
{
    if (!XQTestDataInterface::GetMetaData(metaData, progress, error)) return false;
    for (int i = 0; i < metaData->m_scalarInfos.GetSize(); ++i)
        if (metaData->m_scalarInfos[i] && metaData->m_scalarInfos[i]->m_id == 1)
            metaData->m_scalarInfos[i]->m_resultMapping = XQFEM_RESMAPPING_NODES;
    return true;
}

bool XQFxExpTestNodeScalarSource::GetScalar(XQFEMResultSpec const& spec, XQDataScalarResult* result, XQProgress* progress,
                                            XQError* error)
{
    if (spec.m_resultID != 1) return XQTestDataInterface::GetScalar(spec, result, progress, error);
    XQDataFEMGeometry const* geometry = spec.GetFEMGeometry();
    result->SetNumParts(geometry->GetNumParts());
    for (int p = 0; p < geometry->GetNumParts(); ++p)
    {
        XQNodes const* nodes = geometry->GetPart(p)->GetNodes();
        zrf::ref<XQDataPartScalarResult> part(new XQDataPartScalarResult);
        part->SetResultMapping(XQFEM_RESMAPPING_NODES);
        part->SetNumResults(nodes->GetNumNodes());
        for (int n = 0; n < nodes->GetNumNodes(); ++n)
        {
            XQVector const& position = nodes->GetNodeCoordinates(n);
            part->SetValue(n, 10.0 * position.x + position.y + (spec.m_stateID - 100));
        }
        part->RecomputeMinMax();
        result->SetPart(p, part.p());
    }
    return true;
}
