#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

bool XQDataXQFxInterface::GetScalar(const XQFEMResultSpec& /*spec*/, XQDataScalarResult* /*result*/,
                                    XQProgress* /*progress*/, XQError* /*error*/)
{
    return false;
}

bool XQDataXQFxInterface::GetVector(const XQFEMResultSpec& /*spec*/, XQDataVectorResult* /*result*/,
                                    XQProgress* /*progress*/, XQError* /*error*/)
{
    return false;
}

bool XQDataXQFxInterface::GetDisplacement(const XQFEMResultSpec& /*spec*/, XQDataDisplacements* /*result*/,
                                          XQProgress* /*progress*/, XQError* /*error*/)
{
    return false;
}

bool XQDataXQFxInterface::GetVisibility(const XQFEMResultSpec& /*spec*/, XQDataVisibilityResult* /*result*/,
                                        XQProgress* /*progress*/, XQError* /*error*/)
{
    return false;
}

bool XQDataXQFxInterface::GetTensor(const XQFEMResultSpec& /*spec*/, XQDataTensorResult* /*result*/,
                                    XQProgress* /*progress*/, XQError* /*error*/)
{
    return false;
}

bool XQDataXQFxInterface::GetElementResult(const XQFEMResultSpec& /*spec*/, XQDataElementResult* /*result*/,
                                           XQProgress* /*progress*/, XQError* /*error*/)
{
    return false;
}

bool XQDataXQFxInterface::ApplyScalarResultBlock(const XQDataFEMGeometry* /*geometry*/,
                                                 XQFxResultValuesBlock* /*block*/, XQFEMResultMappingType /*mapping*/,
                                                 XQDataScalarResult* /*result*/)
{
    return false;
}

bool XQDataXQFxInterface::ApplyVectorResultBlock(const XQDataFEMGeometry* /*geometry*/,
                                                 XQFxResultValuesBlock* /*block*/, XQFEMResultMappingType /*mapping*/,
                                                 XQDataVectorResult* /*result*/)
{
    return false;
}

bool XQDataXQFxInterface::ApplyTensorResultBlock(const XQDataFEMGeometry* /*geometry*/,
                                                 XQFxResultValuesBlock* /*block*/, XQFEMResultMappingType /*mapping*/,
                                                 XQDataTensorResult* /*result*/)
{
    return false;
}

bool XQDataXQFxInterface::ApplyDisplacementResultBlock(const XQDataFEMGeometry* /*geometry*/,
                                                       XQFxResultValuesBlock* /*block*/,
                                                       XQDataDisplacements* /*result*/, bool /*relative*/)
{
    return false;
}

bool XQDataXQFxInterface::ApplyVisibilityResultBlock(const XQDataFEMGeometry* /*geometry*/,
                                                     XQFxResultValuesBlock* /*block*/,
                                                     XQDataVisibilityResult* /*result*/)
{
    return false;
}

bool XQDataXQFxInterface::ApplyElementResultBlock(const XQDataFEMGeometry* /*geometry*/,
                                                  XQFxPositionResultValuesBlock* /*block*/,
                                                  XQDataElementResult* /*result*/)
{
    return false;
}

XQFxResultBlock* XQDataXQFxInterface::GetResultBlock(XQFEMResultType /*type*/, XQResultID /*resultID*/) const
{
    return nullptr;
}

int XQDataXQFxInterface::GetMapResultBlockID(int /*partID*/, int /*geometryIndex*/,
                                             XQFEMResultMappingType /*mapping*/, int /*stateID*/)
{
    return -1;
}

bool XQDataXQFxInterface::CreateDisplacementFromVector(const XQFEMResultSpec& /*spec*/,
                                                       XQDataDisplacements* /*result*/, XQProgress* /*progress*/,
                                                       XQError* /*error*/)
{
    return false;
}

void XQDataXQFxInterface::ConvertUndefinedFloatToUndefinedRealIfNeeded(XQRealArray* /*values*/)
{
}

void XQDataXQFxInterface::ConvertUndefinedFloatToUndefinedRealIfNeeded(XQVectorArray* /*vectors*/)
{
}
