#pragma once

#include "OrvCore/Vec3d.h"

#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Fem/XQAABBFEMElementsTree.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace orv {
namespace ug {

class DataPartScalar;

// Private part of ElementsQuery: the element block, the current and (from a model) the undisplaced node
// arrays, the mode-shape factor of the frame, and the two lookup structures built on first use.
class ElementsQueryPrivate
{
public:
    ElementsQueryPrivate();

    const XQDataFEMElements* xqElements() const { return m_xqElements.p(); }
    size_t nodeCount() const;

    // Node i of the current array; the undefined vector beyond it.
    XQVector currentNode(size_t nodeIndex) const;
    // Node i as the position functions report it: on a mode-shape frame between the undisplaced and the
    // current position at the frame's factor.
    Vec3d shownNode(size_t nodeIndex) const;
    // The mean of the listed nodes as shown (on a mode-shape frame the two means, interpolated); the
    // undefined vector when a node lies beyond an array.
    Vec3d shownMean(const int* nodes, int count) const;

    // Builds the node-to-elements index over the current node count, unless it is up to date.
    void ensureNodeIndex();
    // Builds the search tree over the current nodes unless built; false when no search is possible
    // (the connectivity refers to nodes beyond the node array).
    bool ensureSearchTree();
    // The element containing p within the search tolerance, or -1 (the tree must be usable).
    int findElement(const Vec3d& p) const;
    // A new current node array: the search tree is renewed on its next use.
    void setCurrentNodes(const XQNodes* nodes);

    // The value of the part at p in element e (index checked by the caller).
    double mapValue(size_t e, const Vec3d& p, const DataPartScalar* part, int mapping) const;

    zrf::cref<XQDataFEMElements> m_xqElements;
    zrf::cref<XQNodes> m_xqNodes;
    zrf::cref<XQNodes> m_xqBaseNodes;
    bool m_modeShape = false;
    float m_modeShapeFactor = 1.0f;

    std::unique_ptr<XQAABBFEMElementsTree> m_searchTree;
    // 1 when every connectivity entry names a node of the current array, 0 when not, -1 not yet known.
    int m_connectivityCovered = -1;

    // Node-to-elements index: the elements of node n are m_nodeElements[m_nodeElementStarts[n]] up to the
    // start of node n + 1; built for m_nodeIndexNodeCount nodes.
    std::vector<size_t> m_nodeElementStarts;
    std::vector<unsigned int> m_nodeElements;
    size_t m_nodeIndexNodeCount = 0;
    bool m_nodeIndexBuilt = false;
};

} // namespace ug
} // namespace orv
