/*
 * Builds a bounding-box tree from an element block and its nodes, then uses it to find the element
 * holding a point. CreateLeaves supplies one box per element index; FindElement lets the tree pick
 * candidates and leaves the final decision on each to PointInElement.
 */
#include "LibUnstructGrid/Fem/XQAABBFEMElementsTree.h"

#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

XQAABBFEMElementsTree::XQAABBFEMElementsTree(XQDataFEMElements const* elements, XQNodes const* nodes)
    : m_elements(elements), m_nodes(nodes)
{
    SetUseGroupNodes(true);
    SetGroupNodeLimit(33);
}

XQAABBFEMElementsTree::~XQAABBFEMElementsTree()
{
    Free();
}

void XQAABBFEMElementsTree::CreateLeaves()
{
    const int n = m_elements && m_nodes ? m_elements->GetNumElements() : 0;
    if (n <= 0)
    {
        AllocLeaves(0);
        return;
    }
    CreateLeavesFromBoxes(n, [this](int i, XQBox* box) { m_elements->GetBoundingBox(i, m_nodes, box); });
}

bool XQAABBFEMElementsTree::FindElement(XQVector const& p, int* elementIndex, double const& tol) const
{
    if (!m_elements || !m_nodes)
        return false;
    return FindFirstItem(p, elementIndex, tol, [&](int element) {
        // PointInElement also takes a face output, which is discarded here.
        int face = -1;
        return m_elements->PointInElement(element, p, m_nodes, &face, tol);
    });
}
