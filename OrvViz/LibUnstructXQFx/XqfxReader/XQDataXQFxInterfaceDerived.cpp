#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

void XQDataXQFxInterface::AddDerivedResultInfos(XQDatabaseMetaData* /*metaData*/)
{
}

void XQDataXQFxInterface::RegisterNewDerivedResultInfo(XQDatabaseMetaData* /*metaData*/,
                                                       XQFEMResultType /*resultType*/,
                                                       const XQDataResultInfo& /*baseInfo*/,
                                                       XQFEMResultDeriveOperation /*operation*/,
                                                       XQDataResultInfoINPArray* /*targetInfos*/, int /*newID*/)
{
}

int XQDataXQFxInterface::GetNextResultInfoID(const XQDataResultInfoINPArray& /*infos*/)
{
    return 0;
}

void XQDataXQFxInterface::OrderByRoot(XQDatabaseMetaData* /*metaData*/, XQFEMResultType /*resultType*/)
{
}

const XQDataResultInfo* XQDataXQFxInterface::GetRootResultInfo(const XQDataResultInfo* info,
                                                               const XQDatabaseMetaData* /*metaData*/) const
{
    return info;
}

XQDataResultInfo XQDataXQFxInterface::FindDerivedResult(const XQFEMResultType& /*resultType*/, int /*resultID*/) const
{
    return XQDataResultInfo();
}

XQFxResultBlock* XQDataXQFxInterface::GetBaseResultBlockFromDeriveOperation(XQResultID /*resultID*/,
                                                                            XQFEMResultDeriveOperation /*operation*/)
{
    return nullptr;
}

bool XQDataXQFxInterface::GetDerivedScalar(int /*baseResultID*/, XQFEMResultType /*baseType*/,
                                           XQFEMResultDeriveOperation /*operation*/, const XQFEMResultSpec& /*spec*/,
                                           XQDataScalarResult* /*result*/, XQProgress* /*progress*/,
                                           XQError* /*error*/)
{
    return false;
}

bool XQDataXQFxInterface::GetDerivedVector(int /*baseResultID*/, XQFEMResultType /*baseType*/,
                                           XQFEMResultDeriveOperation /*operation*/, const XQFEMResultSpec& /*spec*/,
                                           XQDataVectorResult* /*result*/, XQProgress* /*progress*/,
                                           XQError* /*error*/)
{
    return false;
}

bool XQDataXQFxInterface::ApplyDerivedScalarResultBlock(const XQDataFEMGeometry* /*geometry*/,
                                                        XQFxResultValuesBlock* /*block*/, XQFEMResultType /*baseType*/,
                                                        XQFEMResultDeriveOperation /*operation*/,
                                                        XQFEMResultMappingType /*mapping*/,
                                                        XQDataScalarResult* /*result*/, bool /*relative*/,
                                                        bool /*engineeringStrain*/)
{
    return false;
}

bool XQDataXQFxInterface::ApplyDerivedVectorResultBlock(const XQDataFEMGeometry* /*geometry*/,
                                                        XQFxResultValuesBlock* /*block*/, XQFEMResultType /*baseType*/,
                                                        XQFEMResultDeriveOperation /*operation*/,
                                                        XQFEMResultMappingType /*mapping*/,
                                                        XQDataVectorResult* /*result*/, bool /*relative*/,
                                                        bool /*engineeringStrain*/)
{
    return false;
}

void XQDataXQFxInterface::ComputeDerivedScalarArray(XQFEMResultDeriveOperation /*operation*/,
                                                    XQFEMResultType /*baseType*/, XQFEMResultMappingType /*mapping*/,
                                                    bool /*relative*/, bool /*engineeringStrain*/,
                                                    const float* /*baseValues*/, int /*numBaseValues*/,
                                                    int /*valuesPerItem*/, const XQDataFEMPart* /*part*/,
                                                    XQFloatArray* /*out*/) const
{
}

bool XQDataXQFxInterface::DeriveFromBaseValues(XQFEMResultDeriveOperation /*operation*/,
                                               const XQRealArray& /*baseItem*/, double* /*scalar*/,
                                               XQVector* /*vector*/, bool* /*isScalar*/,
                                               bool /*engineeringStrain*/) const
{
    return false;
}
