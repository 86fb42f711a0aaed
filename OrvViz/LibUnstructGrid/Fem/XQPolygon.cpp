/*
 * Holds a polygon's corners in one of two owned heap forms, an index array or node records. The
 * Set overloads reach the array through Indices, which deletes any records, while the record
 * methods delete the indices, so at most one pointer is non-null. Copying and GetNumNodes rely on
 * that to pick the form.
 */
#include "LibUnstructGrid/Fem/XQPolygon.h"

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Fem/XQNode.h"

// The in-class initialisers have already made both pointers null, so assignment finds nothing to
// delete.
XQPolygon::XQPolygon(XQPolygon const& other)
{
    *this = other;
}

XQPolygon& XQPolygon::operator=(XQPolygon const& other)
{
    if (&other == this)
        return *this;
    m_sourceIndex = other.m_sourceIndex;
    if (other.m_nodeIndices)
        Set(*other.m_nodeIndices);
    else if (other.m_nodes)
        CopyNodes(other.m_nodes, other.m_numNodes);
    else
    {
        DropIndices();
        DropNodes();
    }
    return *this;
}

XQPolygon::~XQPolygon()
{
    DropIndices();
    DropNodes();
}

void XQPolygon::DropIndices()
{
    delete m_nodeIndices;
    m_nodeIndices = nullptr;
}

void XQPolygon::DropNodes()
{
    delete[] m_nodes;
    m_nodes = nullptr;
    m_numNodes = 0;
}

XQIntArray& XQPolygon::Indices()
{
    DropNodes();
    if (!m_nodeIndices)
        m_nodeIndices = new XQIntArray;
    return *m_nodeIndices;
}

int XQPolygon::GetNumNodes() const
{
    if (m_nodes)
        return m_numNodes;
    return m_nodeIndices ? m_nodeIndices->GetNumItems() : 0;
}

void XQPolygon::Set(int first, int second, int third, int fourth, int fifth, int sixth)
{
    XQIntArray& indices = Indices();
    int values[6] = {first, second, third, fourth, fifth, sixth};
    // The first value is kept even if negative; later ones are packed over the gaps, so 4, -1, 9
    // followed by -1s gives 4, 9 and a count of 2.
    int count = 1;
    for (int k = 1; k < 6; ++k)
    {
        if (values[k] >= 0)
            values[count++] = values[k];
    }
    indices.SetNumItems(0);
    if (indices.GetNumAllocated() < count)
        indices.Realloc(6, 6, false);
    indices.Add(values, count);
}

void XQPolygon::Set(int const* nodes, unsigned char count)
{
    XQIntArray& indices = Indices();
    indices.SetNumItems(0);
    if (count > 0)
        indices.CopyData(nodes, count, 0);
}

void XQPolygon::Set(XQIntArray const& nodes)
{
    if (&nodes == m_nodeIndices)
        return;
    Indices() = nodes;
}

void XQPolygon::SetNodes(XQNode* nodes, unsigned char count)
{
    DropIndices();
    DropNodes();
    m_nodes = nodes;
    // A null array gets a count of 0 whatever the caller passed, so the count never promises
    // absent records.
    m_numNodes = nodes ? count : 0;
}

void XQPolygon::CopyNodes(XQNode const* nodes, unsigned char count)
{
    // Copying from the array already held would read it after DropNodes deleted it.
    if (nodes == m_nodes)
        return;
    DropIndices();
    DropNodes();
    if (count == 0 || !nodes)
        return;
    m_nodes = new XQNode[count];
    for (int k = 0; k < count; ++k)
        m_nodes[k] = nodes[k];
    m_numNodes = count;
}
