#pragma once

#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Data/XQDataPartElementResult.h"
#include "LibUnstructGrid/Data/XQDataResultParts.h"

class XQDataFEMGeometry;

/// A position result of one state over all parts of a geometry: its result ID and one
/// XQDataPartElementResult per part index (the per-part container of XQDataResultParts).
class XQDataElementResult : public XQDataResultParts<XQDataPartElementResult>
{
public:
    /// ID (-1, -1), no parts.
    XQDataElementResult() = default;

    /// The result ID.
    const XQResultID& GetID() const { return m_id; }
    /// Sets the result ID.
    void SetID(const XQResultID& id) { m_id = id; }
    /// True when the geometry has a part for every slot and every part's 1D and 3D slot counts are 0 or
    /// its geometry part's element count. Used to refuse inconsistent results.
    bool MatchesGeometry(const XQDataFEMGeometry* geometry) const;

private:
    XQResultID m_id;
};
