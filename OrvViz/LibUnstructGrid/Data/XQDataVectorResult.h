#pragma once

#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Data/XQDataResultParts.h"

class XQDataFEMGeometry;

/// A vector result of one state over all parts of a geometry: its result ID and one XQDataPartVectorResult
/// per part index of the geometry (a slot may be empty).
class XQDataVectorResult : public XQDataResultParts<XQDataPartVectorResult>
{
public:
    /// ID (-1, -1), no parts.
    XQDataVectorResult() = default;

    /// The result ID.
    const XQResultID& GetID() const { return m_id; }
    /// Sets the result ID.
    void SetID(const XQResultID& id) { m_id = id; }
    /// Mapping of the first non-empty part; 99 when there is none.
    XQFEMResultMappingType GetResultMapping() const;
    /// The length extremes merged over the parts (a part with an undefined bound is skipped).
    XQRealMinMax GetVectorMinMax() const;
    /// Node averages of every part that has a part result and a geometry part; false at the first part
    /// that fails, else true.
    bool ComputeNodeAverage(const XQDataFEMGeometry* geometry);
    /// True when the geometry has a part for every slot and every part result's vector count matches its
    /// geometry part. Used to refuse inconsistent results.
    bool MatchesGeometry(const XQDataFEMGeometry* geometry) const;

private:
    XQResultID m_id;
};
