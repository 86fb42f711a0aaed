/*
 * Checks each filled visibility slot against the geometry part with the same index.
 */
#include "LibUnstructGrid/Data/XQDataVisibilityResult.h"

#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"

bool XQDataVisibilityResult::MatchesGeometry(const XQDataFEMGeometry* geometry) const
{
    if (!geometry || GetNumParts() > geometry->GetNumParts()) {
        return false;
    }
    for (int i = 0; i < GetNumParts(); ++i) {
        const XQDataPartVisibilityResult* part = GetPart(i);
        if (!part) {
            continue;
        }
        const XQDataFEMPart* geometryPart = geometry->GetPart(i);
        const int count = part->GetVisibility() ? part->GetVisibility()->GetNumItems() : 0;
        // A filled slot without visibility data counts 0 and fits any number of elements, but it
        // still needs a geometry part.
        if (!geometryPart || (count != 0 && count != geometryPart->GetNumElements())) {
            return false;
        }
    }
    return true;
}
