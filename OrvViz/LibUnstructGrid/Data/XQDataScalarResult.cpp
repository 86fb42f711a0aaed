/*
 * Answers questions about a whole scalar result by walking its part slots and passing over the
 * empty ones: the mapping comes from the first filled part, the extremes are merged over the
 * parts. Nothing is cached at this level, so a query reflects the parts as they are at that
 * moment.
 */
#include "LibUnstructGrid/Data/XQDataScalarResult.h"

#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"

XQFEMResultMappingType XQDataScalarResult::GetResultMapping() const
{
    for (int i = 0; i < GetNumParts(); ++i) {
        if (const XQDataPartScalarResult* part = GetPart(i)) {
            return part->GetResultMapping();
        }
    }
    return XQFEM_RESMAPPING_UNKNOWN;
}

XQRealMinMax XQDataScalarResult::GetMinMax() const
{
    XQRealMinMax minMax;
    for (int i = 0; i < GetNumParts(); ++i) {
        if (const XQDataPartScalarResult* part = GetPart(i)) {
            minMax.Update(part->GetMinMax(), true);
        }
    }
    return minMax;
}

XQRealMinMax XQDataScalarResult::GetNodeAverageMinMax() const
{
    XQRealMinMax minMax;
    for (int i = 0; i < GetNumParts(); ++i) {
        if (const XQDataPartScalarResult* part = GetPart(i)) {
            minMax.Update(part->GetNodeAverageMinMax(), true);
        }
    }
    return minMax;
}

XQRealMinMax XQDataScalarResult::GetMinMax(XQFEMResultMappingType mapping) const
{
    // The result's own mapping is tested first, so a node-based result asked for nodes yields its
    // own extremes, not the averages.
    if (mapping == GetResultMapping()) {
        return GetMinMax();
    }
    return mapping == XQFEM_RESMAPPING_NODES ? GetNodeAverageMinMax() : XQRealMinMax();
}

bool XQDataScalarResult::ComputeNodeAverage(const XQDataFEMGeometry* geometry)
{
    if (!geometry) {
        return true;
    }
    // Stops at the end of the shorter part list. Parts handled before a failure are not rolled
    // back.
    for (int i = 0; i < GetNumParts() && i < geometry->GetNumParts(); ++i) {
        XQDataPartScalarResult* part = GetPart(i);
        const XQDataFEMPart* geometryPart = geometry->GetPart(i);
        if (part && geometryPart && !part->ComputeNodeAverage(geometryPart)) {
            return false;
        }
    }
    return true;
}

bool XQDataScalarResult::MatchesGeometry(const XQDataFEMGeometry* geometry) const
{
    // Empty slots count too: a result with 4 slots does not match a 3-part geometry even when slot
    // 3 is empty.
    if (!geometry || GetNumParts() > geometry->GetNumParts()) {
        return false;
    }
    for (int i = 0; i < GetNumParts(); ++i) {
        const XQDataPartScalarResult* part = GetPart(i);
        if (part && !part->MatchesPart(geometry->GetPart(i))) {
            return false;
        }
    }
    return true;
}
