/*
 * Holds a part's elements, nodes and face set by reference and counts their changes in version
 * numbers. The setters swap the reference and raise the matching version; CreateSearchTree
 * compares the node and element versions with those noted at the last build to tell whether its
 * tree still fits. Code that edits nodes or elements in place has to raise the version itself, or
 * the old tree stays in use. The geometry ID and slot index are read through the owner pointer and
 * are -1 without an owner.
 */
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"

#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Fem/XQAABBFEMPartElementsTree.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQElement.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Fem/XQNode.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

#include <memory>

namespace
{

zrf::Logger* PartLogger()
{
    return ZRF_LOGGER(zrf::String("orv.zrf.unstruct"));
}

// Replaces a referenced object: references the new one before releasing the old one.
template <class T>
void ReplaceReference(T** member, T* object)
{
    // Setting the same object again leaves its count alone, but the setters still raise their
    // version, so a dependent search tree is rebuilt on the next request.
    if (*member == object)
        return;
    XQRefCountClass::SafeAddRef(object);
    XQRefCountClass::SafeRelease(*member);
    *member = object;
}

} // namespace

XQDataFEMPart::XQDataFEMPart() = default;

// The owner pointer needs no care here: a geometry holds a reference while the part is in a slot
// and clears the pointer before giving that reference back.
XQDataFEMPart::~XQDataFEMPart()
{
    XQRefCountClass::SafeRelease(m_elements);
    XQRefCountClass::SafeRelease(m_nodes);
    XQRefCountClass::SafeRelease(m_ifs);
    delete m_searchTree;
    delete m_matrix;
}

XQPartID XQDataFEMPart::GetPartID() const
{
    return XQPartID(GetGeometryID(), m_id);
}

int XQDataFEMPart::GetGeometryID() const
{
    return m_owner ? m_owner->GetID() : -1;
}

int XQDataFEMPart::GetFEMGeoPartIndex() const
{
    return m_owner ? m_owner->GetPartIndex(m_id) : -1;
}

void XQDataFEMPart::SetElements(XQDataFEMElements* elements)
{
    ReplaceReference(&m_elements, elements);
    ++m_elementVersion;
}

int XQDataFEMPart::GetNumElements() const
{
    return m_elements ? m_elements->GetNumElements() : 0;
}

void XQDataFEMPart::SetNodes(XQNodes* nodes)
{
    ReplaceReference(&m_nodes, nodes);
    ++m_nodeVersion;
}

int XQDataFEMPart::GetNumNodes() const
{
    return m_nodes ? m_nodes->GetNumNodes() : 0;
}

void XQDataFEMPart::SetIFS(XQIFS* ifs)
{
    ReplaceReference(&m_ifs, ifs);
    ++m_ifsVersion;
}

bool XQDataFEMPart::GetNode(int index, XQNode* node) const
{
    if (!m_nodes)
    {
        ZRF_LOG_DEBUG(PartLogger(), zrf::String("No nodes available"));
        return false;
    }
    m_nodes->GetNode(index, node);
    return true;
}

void XQDataFEMPart::SetTransformationMatrix(XQMatrix4 const& matrix)
{
    // No version is raised, so a new matrix does not make an existing search tree count as
    // outdated.
    if (!m_matrix)
        m_matrix = new XQMatrix4(matrix);
    else
        *m_matrix = matrix;
}

bool XQDataFEMPart::GetElement(int e, XQElement* element, bool nodeIDs, bool withNodes) const
{
    if (!m_elements || !m_nodes)
    {
        ZRF_LOG_DEBUG(PartLogger(), zrf::String("No elements or nodes available"));
        return false;
    }
    m_elements->GetElement(e, element);
    XQIntArray const* connects = element->GetConnects();
    const int count = connects ? connects->GetNumItems() : 0;
    if (nodeIDs)
    {
        // The IDs are collected in a separate array because connects belongs to the element whose
        // connectivity SetConnects replaces. Node indices 4 and 9 with user IDs 100 and 205 become
        // 100 and 205.
        XQIntArray ids;
        ids.Alloc(count, -1, true);
        for (int k = 0; k < count; ++k)
            ids[k] = m_nodes->GetID((*connects)[k]);
        element->SetConnects(ids);
    }
    else if (withNodes)
    {
        // At least one record is allocated, even for an element without nodes. The array is handed
        // to the element and not deleted here.
        auto* records = new XQNode[static_cast<size_t>(count > 0 ? count : 1)];
        for (int k = 0; k < count; ++k)
            m_nodes->GetNode((*connects)[k], &records[k]);
        element->SetNodes(records);
    }
    return true;
}

bool XQDataFEMPart::CreateSearchTree(bool force)
{
    // A tree built at node version 3 is outdated once SetNodes makes it 4. The versions are cast
    // because the noted ones are signed, with -1 for no tree.
    const bool current = m_searchTree && static_cast<int>(m_nodeVersion) == m_treeNodeVersion &&
                         static_cast<int>(m_elementVersion) == m_treeElementVersion;
    if (current && !force)
        return true;
    // A tree over other nodes or elements would answer with elements the part may no longer have: it goes
    // before anything is built, so that no failure below can leave it in use.
    if (!current)
        DeleteSearchTree();
    // Built aside and swapped in whole: where memory runs out on the way (the exception goes to the caller),
    // the part keeps the tree it had, and the half-built one is released.
    auto tree = std::make_unique<XQAABBFEMPartElementsTree>();
    // The part and the group-node setting must be in place before BuildTree runs. In a forced
    // rebuild of a current tree, the old and the new tree exist side by side until the swap.
    tree->SetFEMPart(this);
    tree->SetUseGroupNodes(true);
    tree->BuildTree();
    delete m_searchTree;
    m_searchTree = tree.release();
    // The versions are noted only after the swap, so they describe the tree now in use; if the
    // build throws, the earlier values stay with the earlier tree.
    m_treeNodeVersion = static_cast<int>(m_nodeVersion);
    m_treeElementVersion = static_cast<int>(m_elementVersion);
    return true;
}

// Also works without a tree, since deleting null does nothing. Resetting both noted versions to -1
// keeps them from describing a tree that is gone.
void XQDataFEMPart::DeleteSearchTree()
{
    delete m_searchTree;
    m_searchTree = nullptr;
    m_treeNodeVersion = -1;
    m_treeElementVersion = -1;
}
