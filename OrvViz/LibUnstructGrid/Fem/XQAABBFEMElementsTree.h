#pragma once

#include "LibUnstructGrid/Base/XQAABBTree.h"

class XQDataFEMElements;
class XQNodes;
class XQVector;

// Bounding-box tree over an element block together with its node block: one leaf per element with the box
// of its nodes, small ranges packed into leaf groups. Neither block is owned; both must outlive the tree
// and not change between BuildTree and the queries.
class XQAABBFEMElementsTree : public XQAABBTree
{
public:
    // A tree over the blocks (set only; call BuildTree); leaf groups on, group node limit 33.
    XQAABBFEMElementsTree(XQDataFEMElements const* elements, XQNodes const* nodes);
    // Releases the tree.
    ~XQAABBFEMElementsTree() override;

    // One leaf per element (none without elements or nodes).
    void CreateLeaves() override;
    // The first element, in tree order (ascending within a leaf group), that contains p within tol; its
    // index to *elementIndex (when given). False, *elementIndex unchanged, when there is none.
    bool FindElement(XQVector const& p, int* elementIndex, double const& tol) const;

private:
    XQDataFEMElements const* m_elements;
    XQNodes const* m_nodes;
};
