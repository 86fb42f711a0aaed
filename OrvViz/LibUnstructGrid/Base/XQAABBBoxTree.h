#pragma once

#include "LibUnstructGrid/Base/XQAABBTree.h"

class XQBox;

/// Bounding-box tree over caller-given item boxes: item i is box i. The boxes are read by BuildTree and
/// not kept (the caller keeps them alive until BuildTree returns). Grouping is off by default, as in
/// the base tree.
class XQAABBBoxTree : public XQAABBTree
{
public:
    /// No boxes.
    XQAABBBoxTree() = default;
    /// A tree over count boxes (set only; call BuildTree).
    XQAABBBoxTree(XQBox const* boxes, int count) : m_boxes(boxes), m_count(count) {}
    ~XQAABBBoxTree() override;

    /// Sets the item boxes for the next BuildTree.
    void SetBoxes(XQBox const* boxes, int count)
    {
        m_boxes = boxes;
        m_count = count;
    }

    /// One leaf per box.
    void CreateLeaves() override;

private:
    XQBox const* m_boxes = nullptr;
    int m_count = 0;
};
