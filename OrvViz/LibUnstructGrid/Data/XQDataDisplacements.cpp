/*
 * Rescales displaced node positions part by part and answers range, bounding box and consistency
 * questions about them. Parts are matched to the undisplaced geometry by index. A part's
 * m_scaleFactor tells which factor its positions contain, and rescaling without vectors starts
 * from that. Going to factor 0 would lose the displacements, so they are kept at factor 1 in
 * m_unscaled until a later call scales the part up again.
 */
#include "LibUnstructGrid/Data/XQDataDisplacements.h"

#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQNumericFunctions.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Data/XQDataVectorResult.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

// The range is reset first, so a null geometry leaves it empty. Without recompute the ranges
// stored in the parts are merged as they are; a part whose geometry has no nodes is left out
// either way.
void XQDataDisplacements::ComputeMinMax(const XQDataFEMGeometry* geometry, bool recompute)
{
    m_minMax.Reset();
    if (!geometry) {
        return;
    }
    for (int i = 0; i < GetNumParts() && i < geometry->GetNumParts(); ++i) {
        XQDataPartDisplacements* part = GetPart(i);
        const XQDataFEMPart* geometryPart = geometry->GetPart(i);
        if (!part || !geometryPart || !geometryPart->GetNodes()) {
            continue;
        }
        if (recompute) {
            part->ComputeMinMax(geometryPart->GetNodes());
        }
        m_minMax.Update(part->GetMinMax(), false);
    }
}

// With a null box this only tells whether some part has a bounding box. The caller's box is reset
// when the first part box is found, so it stays untouched when the result is false.
bool XQDataDisplacements::GetBoundingBox(XQBox* box)
{
    bool found = false;
    for (int i = 0; i < GetNumParts(); ++i) {
        XQDataPartDisplacements* part = GetPart(i);
        XQNodes* nodes = part ? part->GetNodes() : nullptr;
        XQBox partBox;
        if (!nodes || !nodes->GetBoundingBox(&partBox)) {
            continue;
        }
        if (!found) {
            if (!box) {
                return true;
            }
            box->Reset();
            found = true;
        }
        box->Add(partBox);
    }
    return found;
}

void XQDataDisplacements::ScaleDisplacements(double factor, const XQDataFEMGeometry* geometry,
                                             const XQDataVectorResult* vectors)
{
    if (!geometry) {
        return;
    }
    for (int i = 0; i < GetNumParts() && i < geometry->GetNumParts(); ++i) {
        XQDataPartDisplacements* part = GetPart(i);
        const XQDataFEMPart* geometryPart = geometry->GetPart(i);
        if (part && geometryPart) {
            ScaleDisplacementPart(part, factor, geometryPart->GetNodes(), vectors ? vectors->GetPart(i) : nullptr);
        }
    }
}

// Sets each position to original + displacement * factor, taking the displacement from vectors if
// given, otherwise from the present positions or m_unscaled. The early returns for missing or too
// short input come before anything is changed, so m_scaleFactor goes on describing the positions.
void XQDataDisplacements::ScaleDisplacementPart(XQDataPartDisplacements* part, double factor,
                                                const XQNodes* undisplaced, const XQDataPartVectorResult* vectors)
{
    if (!part || !part->m_nodes || !undisplaced) {
        return;
    }
    const int n = part->m_nodes->GetNumNodes();
    if (undisplaced->GetNumNodes() < n) {
        return;
    }
    XQVector* displaced = part->m_nodes->GetNodePtr();
    const XQVector* original = undisplaced->GetNodePtr();
    const bool toZero = XQFeqZero(factor);

    if (vectors) {
        if (vectors->GetNumVectors() < n) {
            return;
        }
        if (n == 0) {
            part->m_scaleFactor = factor;
            return;
        }
        const XQVector* v = vectors->GetVectors()->GetData();
        for (int i = 0; i < n; ++i) {
            displaced[i] = original[i] + v[i] * factor;
        }
        delete part->m_unscaled;
        // At factor 0 the positions no longer hold the displacements, so a copy is kept for a
        // later call without vectors; at other factors they can be recovered from the positions.
        part->m_unscaled = toZero ? new XQVectorArray(*vectors->GetVectors()) : nullptr;
        if (part->m_unscaled) {
            // The source may hold more vectors than the part has nodes; the copy is brought to n
            // entries.
            part->m_unscaled->Realloc(n, -1, true);
        }
    } else {
        const double old = part->m_scaleFactor;
        // Also ends the case of 0 to 0, before the restore branch is reached.
        if (XQFeq(old, factor, XQ_DOUBLE_TOLERANCE)) {
            return;
        }
        if (XQFeqZero(old)) {
            // Without the displacements kept when the part went to 0 there is nothing to restore.
            const XQVectorArray* unscaled = part->m_unscaled;
            if (!unscaled || unscaled->GetNumItems() < n || toZero) {
                return;
            }
            const XQVector* u = unscaled->GetData();
            for (int i = 0; i < n; ++i) {
                // Nodes without a defined displacement become undefined again instead of landing
                // on the undisplaced position.
                displaced[i] = u[i].IsUndefined() ? XQ_UNDEFINED_VECTOR : original[i] + u[i] * factor;
            }
            delete part->m_unscaled;
            part->m_unscaled = nullptr;
        } else if (toZero) {
            // Keep the displacements at factor 1 before the positions collapse onto the undisplaced ones.
            auto* unscaled = new XQVectorArray;
            unscaled->Alloc(n, -1, true);
            XQVector* u = unscaled->GetData();
            const double inverse = 1.0 / old;
            for (int i = 0; i < n; ++i) {
                if (displaced[i].IsUndefined()) {
                    u[i] = XQ_UNDEFINED_VECTOR;
                } else {
                    // Dividing by the old factor gives the displacement at factor 1: original 10,
                    // displaced 14 and old 2 keep 2, and a later factor of 3 restores 10 + 2 * 3 =
                    // 16.
                    u[i] = (displaced[i] - original[i]) * inverse;
                    displaced[i] = original[i];
                }
            }
            delete part->m_unscaled;
            part->m_unscaled = unscaled;
        } else {
            // The present offset is stretched by the ratio: from factor 2 to 3 it is 1.5, so
            // original 10 and displaced 14 give 10 + 4 * 1.5 = 16. The branches above keep old
            // away from zero.
            const double ratio = factor / old;
            for (int i = 0; i < n; ++i) {
                if (!displaced[i].IsUndefined()) {
                    displaced[i] = original[i] + (displaced[i] - original[i]) * ratio;
                }
            }
        }
    }
    // Set only once the positions have been rewritten, since the next call without vectors divides
    // by this factor.
    part->m_scaleFactor = factor;
    part->m_nodes->Modified();
    // GetBoundingBox reads the box from the nodes, so it has to be renewed after the positions
    // move.
    part->m_nodes->ComputeBoundingBox();
}

// Fewer parts than the geometry, null parts and parts without nodes are accepted; a part with
// nodes must have exactly the node count of its geometry part.
bool XQDataDisplacements::MatchesGeometry(const XQDataFEMGeometry* geometry) const
{
    if (!geometry || GetNumParts() > geometry->GetNumParts()) {
        return false;
    }
    for (int i = 0; i < GetNumParts(); ++i) {
        const XQDataPartDisplacements* part = GetPart(i);
        if (!part) {
            continue;
        }
        const XQDataFEMPart* geometryPart = geometry->GetPart(i);
        // A missing geometry part gives -1, which no node count equals, so a part with nodes then
        // fails the match.
        const int expected = geometryPart ? geometryPart->GetNumNodes() : -1;
        const int count = part->GetNodes() ? part->GetNodes()->GetNumNodes() : 0;
        if (count != 0 && count != expected) {
            return false;
        }
    }
    return true;
}
