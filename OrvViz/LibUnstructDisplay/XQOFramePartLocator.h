#pragma once

#include "LibUnstructGrid/Base/XQAABBBoxTree.h"
#include "LibUnstructGrid/Base/XQBox.h"

#include <algorithm>
#include <vector>

class XQFrame;
class XQVector;

/// The parts of a frame whose node box (in the frame's coordinates, as XQPart::GetNodesBoundingBox gives it) may
/// hold a point, found through a box tree over the parts' boxes as they stood when the locator was made: a search
/// costs a few box tests however many parts the frame holds. The candidates are a superset of the parts whose box
/// holds the point (the tree's boxes are widened by a rounding margin); the caller tests each part's own box.
class XQFramePartLocator
{
public:
    /// The boxes of the frame's part slots; an empty slot and a part without nodes hold no point. Throws
    /// std::bad_alloc when memory runs out.
    explicit XQFramePartLocator(const XQFrame& frame);
    XQFramePartLocator(const XQFramePartLocator&) = delete;
    XQFramePartLocator& operator=(const XQFramePartLocator&) = delete;

    /// Calls visit(slot) for every part slot whose box may hold the point widened by tolerance, in ascending slot
    /// order (so that the earlier part wins ties as in a scan of the slots). Not reentrant.
    template <class Visit>
    void ForEachCandidate(const XQVector& point, double tolerance, Visit&& visit) const;

    /// The number of part slots the locator was made over.
    int GetNumSlots() const { return static_cast<int>(m_boxes.size()); }

private:
    std::vector<XQBox> m_boxes;
    XQAABBBoxTree m_tree;
    double m_margin = 0.0;
    mutable std::vector<int> m_found;
};

template <class Visit>
void XQFramePartLocator::ForEachCandidate(const XQVector& point, double tolerance, Visit&& visit) const
{
    m_found.clear();
    m_tree.VisitPoint(point, tolerance + m_margin, [this](const XQAABBTreeNode* node) {
        if (node->GetType() == XQAABBTreeNode::NODE_LEAF) {
            m_found.push_back(static_cast<const XQAABBTreeNodeLeaf*>(node)->GetIndex());
        } else {
            const XQIntArray& indices = static_cast<const XQAABBTreeNodeLeafGroup*>(node)->GetIndices();
            m_found.insert(m_found.end(), indices.GetData(), indices.GetData() + indices.GetNumItems());
        }
        return false;
    });
    std::sort(m_found.begin(), m_found.end());
    for (const int slot : m_found) {
        visit(slot);
    }
}
