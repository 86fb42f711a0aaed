#include "LibUnstructDisplay/XQOFramePartLocator.h"

#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOPart.h"

#include <cmath>

XQFramePartLocator::XQFramePartLocator(const XQFrame& frame)
{
    const int slots = frame.GetNumParts();
    m_boxes.resize(static_cast<size_t>(slots));
    double largest = 1.0;
    for (int i = 0; i < slots; ++i) {
        XQBox& box = m_boxes[static_cast<size_t>(i)];
        const XQPart* part = frame.GetPart(i);
        if (!part || !part->GetNodesBoundingBox(&box) || !box.IsValid()) {
            box.Reset();
            continue;
        }
        for (const XQVector& corner : {box.GetMin(), box.GetMax()}) {
            largest = std::max({largest, std::fabs(corner.x), std::fabs(corner.y), std::fabs(corner.z)});
        }
    }
    // The tree keeps centre and half extent: the corners it gives back may differ from the boxes' by rounding.
    m_margin = largest * 1e-12;
    m_tree.SetBoxes(m_boxes.data(), slots);
    m_tree.BuildTree();
    m_found.reserve(16);
}
