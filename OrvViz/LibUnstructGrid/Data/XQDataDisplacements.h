#pragma once

#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Data/XQDataPartDisplacements.h"
#include "LibUnstructGrid/Data/XQDataResultParts.h"

class XQBox;
class XQDataFEMGeometry;
class XQDataPartVectorResult;
class XQDataVectorResult;
class XQNodes;

/// A displacement result of one state over all parts of a geometry: its ID, one XQDataPartDisplacements per
/// part index and the extremes merged over the parts.
class XQDataDisplacements : public XQDataResultParts<XQDataPartDisplacements>
{
public:
    /// ID -1, no parts, empty extremes.
    XQDataDisplacements() = default;

    /// The ID.
    int GetID() const { return m_id; }
    /// Sets the ID.
    void SetID(int id) { m_id = id; }
    /// The merged extremes, as last computed.
    const XQRealMinMax& GetMinMax() const { return m_minMax; }

    /// Merges the parts' extremes (undefined bounds included) over the part indices that have a part and a
    /// geometry part with nodes, recomputing each part against the geometry's nodes first with the flag.
    void ComputeMinMax(const XQDataFEMGeometry* geometry, bool recompute);
    /// The box of all displaced nodes; false, box untouched, when no part has nodes.
    bool GetBoundingBox(XQBox* box);
    /// Rescales every part that has a geometry part to the factor, from the vector result's part at the
    /// same index when a vector result is given.
    void ScaleDisplacements(double factor, const XQDataFEMGeometry* geometry, const XQDataVectorResult* vectors);
    /// Rescales one part: with a vector part, positions become undisplaced + vector * factor; otherwise
    /// the displacements are scaled by factor / current factor. Undefined positions stay undefined.
    /// Scaling to 0 keeps the unscaled displacements, from which a later factor restores the shape; a part
    /// at factor 0 without them, or a factor equal to the current one, changes nothing. Nothing happens for
    /// a null part, missing nodes or counts that do not match the displaced nodes.
    static void ScaleDisplacementPart(XQDataPartDisplacements* part, double factor, const XQNodes* undisplaced,
                                      const XQDataPartVectorResult* vectors);
    /// True when the geometry has a part for every slot and every part's displaced node count equals its
    /// geometry part's node count. Used to refuse inconsistent results.
    bool MatchesGeometry(const XQDataFEMGeometry* geometry) const;

private:
    int m_id = -1;
    XQRealMinMax m_minMax;
};
