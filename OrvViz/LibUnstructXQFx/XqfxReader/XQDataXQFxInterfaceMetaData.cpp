#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

bool XQDataXQFxInterface::GetMetaData(XQDatabaseMetaData* /*metaData*/, XQProgress* /*progress*/, XQError* /*error*/)
{
    return false;
}

bool XQDataXQFxInterface::GetResultMinMax(XQFEMResultType /*type*/, XQResultID /*resultID*/, int /*reserved*/,
                                          int /*stateID*/, XQRealMinMax* /*minMax*/)
{
    return false;
}

bool XQDataXQFxInterface::GetSimulationInfo(XQDataFEMSimulationInfo* /*info*/)
{
    return false;
}

bool XQDataXQFxInterface::GetGeometryAndModelInfo(XQDataFEMGeometryInfoINPArray* /*geometryInfos*/,
                                                  XQDataFEMModelInfoINPArray* /*modelInfos*/, XQError* /*error*/)
{
    return false;
}

bool XQDataXQFxInterface::GetGeometryInfoFromGeometryInfoBlock(XQDataFEMGeometryInfoINPArray* /*geometryInfos*/,
                                                               XQDataFEMModelInfoINPArray* /*modelInfos*/,
                                                               XQError* /*error*/)
{
    return false;
}

bool XQDataXQFxInterface::GetStateInfo(XQDataStateInfoINPArray* /*stateInfos*/, XQError* /*error*/)
{
    return false;
}

bool XQDataXQFxInterface::UpdateGeometryIDs(XQDatabaseMetaData* /*metaData*/, XQError* /*error*/)
{
    return false;
}

bool XQDataXQFxInterface::GetResultInfo(XQDatabaseMetaData* /*metaData*/, XQError* /*error*/)
{
    return false;
}

void XQDataXQFxInterface::AddResultInfoFromLegacyPrecomputedItems(XQDatabaseMetaData* /*metaData*/)
{
}

void XQDataXQFxInterface::AddResultInfoFromPrecomputedItems(XQDatabaseMetaData* /*metaData*/)
{
}

void XQDataXQFxInterface::AssignPerStateResults(XQDatabaseMetaData* /*metaData*/)
{
}

bool XQDataXQFxInterface::GetTransformationInfo(XQDataTransformationInfoINPArray* /*infos*/, XQError* /*error*/)
{
    return false;
}

bool XQDataXQFxInterface::GetResultSectionInfo(XQDataResultSectionInfoINPArray* /*sections*/,
                                               const XQDataResultInfoINPArray* /*scalars*/,
                                               const XQDataResultInfoINPArray* /*vectors*/)
{
    return false;
}

bool XQDataXQFxInterface::GetSetInfo(XQDataSetInfoINPArray* /*infos*/, XQError* /*error*/)
{
    return false;
}

void XQDataXQFxInterface::AddPrecomputeScalarResult(XQDataResultInfoINPArray* /*infos*/, XQResultID /*resultID*/)
{
}

void XQDataXQFxInterface::AddPrecomputeVectorResult(XQDataResultInfoINPArray* /*infos*/, XQResultID /*resultID*/)
{
}
