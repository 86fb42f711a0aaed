#pragma once

#include "LibUnstructGrid/Base/XQAABBTree.h"

class XQDataFEMPart;
class XQVector;

// Bounding-box tree over the elements of one FEM part: one leaf per element with the box of its nodes,
// small ranges packed into leaf groups. The part is not owned; it must outlive the tree and not change
// between BuildTree and the queries (the part rebuilds its tree when its versions change).
class XQAABBFEMPartElementsTree : public XQAABBTree
{
public:
    // No part; leaf groups on, group node limit 33.
    XQAABBFEMPartElementsTree();
    // Releases the tree.
    ~XQAABBFEMPartElementsTree() override;

    // The part whose elements the next BuildTree indexes.
    void SetFEMPart(XQDataFEMPart const* part) { m_part = part; }
    // The part, or null.
    XQDataFEMPart const* GetFEMPart() const { return m_part; }

    // One leaf per element of the part (none without part, elements or nodes).
    void CreateLeaves() override;
    // The first element, in tree order (ascending within a leaf group), that contains p within tol; its
    // index to *elementIndex (when given). False, *elementIndex unchanged, when there is none.
    bool FindElement(XQVector const& p, int* elementIndex, double const& tol) const;

private:
    XQDataFEMPart const* m_part = nullptr;
};
