/*
 * Finds the element of a part that contains a point, with a tree built from the element boxes.
 * Both methods fetch elements and nodes from the part afresh instead of keeping them, so
 * SetFEMPart must precede the build, and switching parts without rebuilding would test old boxes
 * against new elements.
 */
#include "LibUnstructGrid/Fem/XQAABBFEMPartElementsTree.h"

#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

XQAABBFEMPartElementsTree::XQAABBFEMPartElementsTree()
{
    SetUseGroupNodes(true);
    SetGroupNodeLimit(33);
}

XQAABBFEMPartElementsTree::~XQAABBFEMPartElementsTree()
{
    Free();
}

void XQAABBFEMPartElementsTree::CreateLeaves()
{
    XQDataFEMElements const* elements = m_part ? m_part->GetElements() : nullptr;
    XQNodes const* nodes = m_part ? m_part->GetNodes() : nullptr;
    // The count comes from the part, while indices 0 to n - 1 go straight to the element block.
    const int n = elements && nodes ? m_part->GetNumElements() : 0;
    if (n <= 0)
    {
        AllocLeaves(0);
        return;
    }
    CreateLeavesFromBoxes(n, [elements, nodes](int i, XQBox* box) { elements->GetBoundingBox(i, nodes, box); });
}

bool XQAABBFEMPartElementsTree::FindElement(XQVector const& p, int* elementIndex, double const& tol) const
{
    XQDataFEMElements const* elements = m_part ? m_part->GetElements() : nullptr;
    XQNodes const* nodes = m_part ? m_part->GetNodes() : nullptr;
    if (!elements || !nodes)
        return false;
    return FindFirstItem(p, elementIndex, tol, [&](int element) {
        int face = -1;
        return elements->PointInElement(element, p, nodes, &face, tol);
    });
}
