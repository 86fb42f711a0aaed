#pragma once

#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Base/XQRefCountClass.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"

class XQNodes;

/// The displacements of one part, stored as the displaced node positions (one per node of the part, in
/// its node order) together with the scale factor they were computed with, and the shortest and longest
/// displacement as last computed. Scaling to 0 keeps the unscaled displacements, so that a later non-zero
/// factor restores the displaced shape.
class XQDataPartDisplacements : public XQRefCountClass
{
public:
    /// No nodes, scale factor 1, empty extremes.
    XQDataPartDisplacements() = default;
    /// Releases the nodes.
    ~XQDataPartDisplacements() override;

    XQDataPartDisplacements(const XQDataPartDisplacements&) = delete;
    XQDataPartDisplacements& operator=(const XQDataPartDisplacements&) = delete;

    /// Copies the scale factor, the extremes, a deep copy of the other's nodes (or none) and the kept
    /// unscaled displacements. Returns true.
    bool Copy(const XQDataPartDisplacements& other);

    /// The displaced nodes, or null.
    XQNodes* GetNodes() { return m_nodes; }
    /// The displaced nodes, or null.
    const XQNodes* GetNodes() const { return m_nodes; }
    /// Releases the old nodes and references the new ones (null allowed); the same object does nothing.
    /// Kept unscaled displacements are dropped with the old nodes.
    void SetNodes(XQNodes* nodes);
    /// The factor the stored positions correspond to.
    double GetCurrentScaleFactor() const { return m_scaleFactor; }
    /// Sets the factor without moving the nodes.
    void SetCurrentScaleFactor(double factor) { m_scaleFactor = factor; }
    /// The unscaled displacements kept while the factor is 0, or null.
    const XQVectorArray* GetUnscaledDisplacements() const { return m_unscaled; }

    /// Shortest and longest displacement with node indices, as last computed.
    const XQRealMinMax& GetMinMax() const { return m_minMax; }
    /// Recomputes the extremes against the undisplaced nodes. False, nothing changed, without displaced
    /// nodes, without undisplaced nodes or when they are fewer than the displaced ones.
    bool ComputeMinMax(const XQNodes* undisplaced);

    /// The container rescales the stored positions (XQDataDisplacements::ScaleDisplacementPart).
    friend class XQDataDisplacements;

private:
    double m_scaleFactor = 1.0;
    XQNodes* m_nodes = nullptr;
    XQRealMinMax m_minMax;
    XQVectorArray* m_unscaled = nullptr;
};
