/*
 * Keeps one element's fields and owns its nodes through two raw pointers, of which at most one is
 * non-null. Every change of node form goes through Indices, DropIndices and DropNodes, which keep
 * that rule and free the old storage. The Set overloads check the type before they drop anything,
 * so a refused call leaves the element as it was.
 */
#include "LibUnstructGrid/Fem/XQElement.h"

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Fem/XQFEMElement.h"
#include "LibUnstructGrid/Fem/XQNode.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

#include <vector>

// Assignment frees the held arrays first, which is harmless here because the default member
// initializers have already made both pointers null.
XQElement::XQElement(XQElement const& other)
{
    *this = other;
}

XQElement& XQElement::operator=(XQElement const& other)
{
    // Without this test, self-assignment would delete the arrays it is about to copy from.
    if (&other == this)
        return *this;
    m_type = other.m_type;
    m_userID = other.m_userID;
    m_globalIndex = other.m_globalIndex;
    for (int i = 0; i < 3; ++i)
        m_userProperties[i] = other.m_userProperties[i];
    DropIndices();
    DropNodes();
    // The copy is deep, so each element deletes its own storage. When the other holds neither
    // form, both pointers stay null.
    if (other.m_nodeIndices)
        m_nodeIndices = new XQIntArray(*other.m_nodeIndices);
    else if (other.m_nodes)
    {
        m_nodes = new XQNode[other.m_numNodes];
        for (int k = 0; k < other.m_numNodes; ++k)
            m_nodes[k] = other.m_nodes[k];
        m_numNodes = other.m_numNodes;
    }
    return *this;
}

XQElement::~XQElement()
{
    DropIndices();
    DropNodes();
}

void XQElement::DropIndices()
{
    delete m_nodeIndices;
    m_nodeIndices = nullptr;
}

void XQElement::DropNodes()
{
    delete[] m_nodes;
    m_nodes = nullptr;
    m_numNodes = 0;
}

// Gives the index array ready for writing, created on first use; any node records are gone
// afterwards.
XQIntArray& XQElement::Indices()
{
    DropNodes();
    if (!m_nodeIndices)
        m_nodeIndices = new XQIntArray;
    return *m_nodeIndices;
}

bool XQElement::Set(XQFEMElementType type, XQIntArray const& nodes, int userID, int globalIndex)
{
    if (!XQFEMIsValidElementType(type) || nodes.GetNumItems() != XQFEMGetNumElementNodes(type))
        return false;
    // When the caller passes this element's own array, from GetConnects, the indices are already
    // in place and only the other fields need setting.
    if (&nodes != m_nodeIndices)
        Indices() = nodes;
    m_type = type;
    m_userID = userID;
    m_globalIndex = globalIndex;
    return true;
}

bool XQElement::Set(XQFEMElementType type, int const* nodes, int count, int userID, int globalIndex)
{
    if (!XQFEMIsValidElementType(type))
        return false;
    XQIntArray& indices = Indices();
    // Emptied first so that no entries of a longer earlier list remain; a count of zero or less
    // leaves an empty array, not a null one.
    indices.SetNumItems(0);
    if (count > 0)
        indices.CopyData(nodes, count, 0);
    m_type = type;
    m_userID = userID;
    m_globalIndex = globalIndex;
    return true;
}

bool XQElement::Set(XQFEMElementType type, XQNode const* nodes, int userID, int globalIndex)
{
    if (!XQFEMIsValidElementType(type))
        return false;
    int const count = XQFEMGetNumElementNodes(type);
    // The copy is made before the old records are dropped, so nodes may point at this element's
    // own records.
    XQNode* records = count > 0 ? new XQNode[count] : nullptr;
    for (int k = 0; k < count; ++k)
        records[k] = nodes[k];
    DropIndices();
    DropNodes();
    m_nodes = records;
    m_numNodes = count;
    m_type = type;
    m_userID = userID;
    m_globalIndex = globalIndex;
    return true;
}

void XQElement::SetConnects(XQIntArray const& nodes)
{
    if (&nodes != m_nodeIndices)
        Indices() = nodes;
}

void XQElement::SetNodes(XQNode* nodes)
{
    // Handing back the array already held must do nothing, as DropNodes would delete it.
    if (nodes == m_nodes)
        return;
    DropIndices();
    DropNodes();
    m_nodes = nodes;
    // The count comes from the current type, so the type has to be set before the records are
    // handed over.
    m_numNodes = nodes ? XQFEMGetNumElementNodes(m_type) : 0;
}

int XQElement::GetNumNodes() const
{
    return XQFEMGetNumElementNodes(m_type);
}

bool XQElement::ConvertIDsToIndices(XQNodes const* nodes)
{
    if (!m_nodeIndices || !nodes || !nodes->GetIDArray())
        return false;
    int const count = m_nodeIndices->GetNumItems();
    // Lookups are collected aside and written back only once all have succeeded, so an unknown
    // last ID leaves the earlier ones unconverted too.
    std::vector<int> found(count);
    for (int k = 0; k < count; ++k)
    {
        found[k] = nodes->Find((*m_nodeIndices)[k]);
        if (found[k] < 0)
            return false;
    }
    for (int k = 0; k < count; ++k)
        (*m_nodeIndices)[k] = found[k];
    DropNodes();
    return true;
}
