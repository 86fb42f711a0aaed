/*
 * Checks part by part whether an element result fits a geometry; it may cover fewer parts than the
 * geometry, not more.
 */
#include "LibUnstructGrid/Data/XQDataElementResult.h"

#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"

bool XQDataElementResult::MatchesGeometry(const XQDataFEMGeometry* geometry) const
{
    if (!geometry || GetNumParts() > geometry->GetNumParts()) {
        return false;
    }
    for (int i = 0; i < GetNumParts(); ++i) {
        const XQDataPartElementResult* part = GetPart(i);
        if (!part) {
            continue;
        }
        const XQDataFEMPart* geometryPart = geometry->GetPart(i);
        if (!geometryPart) {
            return false;
        }
        const int numElements = geometryPart->GetNumElements();
        const int num1D = part->GetNum1DResults();
        const int num3D = part->GetNum3DResults();
        // A count of 0 means no results of that kind: with 8 elements, 0 and 8 pass and 7 fails.
        if ((num1D != 0 && num1D != numElements) || (num3D != 0 && num3D != numElements)) {
            return false;
        }
    }
    return true;
}
