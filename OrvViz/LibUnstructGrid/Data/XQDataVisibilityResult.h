#pragma once

#include "LibUnstructGrid/Data/XQDataPartVisibilityResult.h"
#include "LibUnstructGrid/Data/XQDataResultParts.h"

class XQDataFEMGeometry;

/// A visibility result of one state over all parts of a geometry: its ID and one
/// XQDataPartVisibilityResult per part index.
class XQDataVisibilityResult : public XQDataResultParts<XQDataPartVisibilityResult>
{
public:
    /// ID -1, no parts.
    XQDataVisibilityResult() = default;

    /// The ID.
    int GetID() const { return m_id; }
    /// Sets the ID.
    void SetID(int id) { m_id = id; }
    /// True when the geometry has a part for every slot and every part holds one byte per element of its
    /// geometry part. Used to refuse inconsistent results.
    bool MatchesGeometry(const XQDataFEMGeometry* geometry) const;

private:
    int m_id = -1;
};
