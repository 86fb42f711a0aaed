/*
 * Answers questions about a whole vector result by walking its part slots and asking each filled
 * one. Empty slots are skipped throughout, and slot i is paired with geometry part i.
 */
#include "LibUnstructGrid/Data/XQDataVectorResult.h"

#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"

XQFEMResultMappingType XQDataVectorResult::GetResultMapping() const
{
    for (int i = 0; i < GetNumParts(); ++i) {
        if (const XQDataPartVectorResult* part = GetPart(i)) {
            return part->GetResultMapping();
        }
    }
    return XQFEM_RESMAPPING_UNKNOWN;
}

XQRealMinMax XQDataVectorResult::GetVectorMinMax() const
{
    XQRealMinMax minMax;
    for (int i = 0; i < GetNumParts(); ++i) {
        if (const XQDataPartVectorResult* part = GetPart(i)) {
            minMax.Update(part->GetMinMax(), true);
        }
    }
    return minMax;
}

bool XQDataVectorResult::ComputeNodeAverage(const XQDataFEMGeometry* geometry)
{
    if (!geometry) {
        return true;
    }
    // Slots beyond the geometry's part count are passed over, and a null geometry counts as
    // success; MatchesGeometry refuses both.
    for (int i = 0; i < GetNumParts() && i < geometry->GetNumParts(); ++i) {
        XQDataPartVectorResult* part = GetPart(i);
        const XQDataFEMPart* geometryPart = geometry->GetPart(i);
        if (part && geometryPart && !part->ComputeNodeAverage(geometryPart)) {
            return false;
        }
    }
    return true;
}

bool XQDataVectorResult::MatchesGeometry(const XQDataFEMGeometry* geometry) const
{
    // Fewer slots than geometry parts are accepted: 2 slots against 3 parts pass this test, 4
    // against 3 do not.
    if (!geometry || GetNumParts() > geometry->GetNumParts()) {
        return false;
    }
    for (int i = 0; i < GetNumParts(); ++i) {
        const XQDataPartVectorResult* part = GetPart(i);
        if (part && !part->MatchesPart(geometry->GetPart(i))) {
            return false;
        }
    }
    return true;
}
