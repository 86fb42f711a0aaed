/*
 * Checks a tensor result against a geometry by comparing parts of equal index.
 */
#include "LibUnstructGrid/Data/XQDataTensorResult.h"

#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"

bool XQDataTensorResult::MatchesGeometry(const XQDataFEMGeometry* geometry) const
{
    // Fewer slots than parts is accepted: 3 slots against 5 parts compares indexes 0 to 2.
    if (!geometry || GetNumParts() > geometry->GetNumParts()) {
        return false;
    }
    for (int i = 0; i < GetNumParts(); ++i) {
        const XQDataPartTensorResult* part = GetPart(i);
        if (part && !part->MatchesPart(geometry->GetPart(i))) {
            return false;
        }
    }
    return true;
}
