#pragma once

#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Data/XQDataPartTensorResult.h"
#include "LibUnstructGrid/Data/XQDataResultParts.h"

class XQDataFEMGeometry;

/// A tensor result of one state over all parts of a geometry: its result ID and one XQDataPartTensorResult
/// per part index.
class XQDataTensorResult : public XQDataResultParts<XQDataPartTensorResult>
{
public:
    /// ID (-1, -1), no parts.
    XQDataTensorResult() = default;

    /// The result ID.
    const XQResultID& GetID() const { return m_id; }
    /// Sets the result ID.
    void SetID(const XQResultID& id) { m_id = id; }
    /// Mapping of the first non-empty part; 99 when there is none.
    XQFEMResultMappingType GetResultMapping() const
    {
        for (int i = 0; i < GetNumParts(); ++i) {
            if (const XQDataPartTensorResult* part = GetPart(i)) {
                return part->GetResultMapping();
            }
        }
        return XQFEM_RESMAPPING_UNKNOWN;
    }
    /// True when the geometry has a part for every slot and every part result matches its geometry part.
    /// Used to refuse inconsistent results.
    bool MatchesGeometry(const XQDataFEMGeometry* geometry) const;

private:
    XQResultID m_id;
};
