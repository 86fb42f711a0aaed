#pragma once

#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataResultParts.h"

class XQDataFEMGeometry;

/// A scalar result of one state over all parts of a geometry: its result ID (result and section) and one
/// XQDataPartScalarResult per part index of the geometry (a slot may be empty).
class XQDataScalarResult : public XQDataResultParts<XQDataPartScalarResult>
{
public:
    /// ID (-1, -1), no parts.
    XQDataScalarResult() = default;

    /// The result ID.
    const XQResultID& GetID() const { return m_id; }
    /// Sets the result ID.
    void SetID(const XQResultID& id) { m_id = id; }
    /// Mapping of the first non-empty part; 99 when there is none.
    XQFEMResultMappingType GetResultMapping() const;
    /// The extremes merged over the parts (a part with an undefined bound is skipped); the indices are
    /// those within the part that supplied each bound.
    XQRealMinMax GetMinMax() const;
    /// The same over the parts' node-average extremes.
    XQRealMinMax GetNodeAverageMinMax() const;
    /// GetMinMax() for the result's mapping, GetNodeAverageMinMax() for nodes, else empty.
    XQRealMinMax GetMinMax(XQFEMResultMappingType mapping) const;
    /// Node averages of every part that has a part result and a geometry part; false at the first part
    /// that fails, else true.
    bool ComputeNodeAverage(const XQDataFEMGeometry* geometry);
    /// True when the geometry has a part for every slot and every part result's value count matches its
    /// geometry part (XQDataPartScalarResult::MatchesPart). Used to refuse inconsistent results.
    bool MatchesGeometry(const XQDataFEMGeometry* geometry) const;

private:
    XQResultID m_id;
};
