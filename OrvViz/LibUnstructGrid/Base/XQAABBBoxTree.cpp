/*
 * Supplies BuildTree with one leaf per stored box, or none when the array or count is empty.
 */
#include "LibUnstructGrid/Base/XQAABBBoxTree.h"

#include "LibUnstructGrid/Base/XQBox.h"

XQAABBBoxTree::~XQAABBBoxTree()
{
    Free();
}

void XQAABBBoxTree::CreateLeaves()
{
    if (!m_boxes || m_count <= 0)
    {
        AllocLeaves(0);
        return;
    }
    CreateLeavesFromBoxes(m_count, [this](int i, XQBox* box) { box->Add(m_boxes[i]); });
}
