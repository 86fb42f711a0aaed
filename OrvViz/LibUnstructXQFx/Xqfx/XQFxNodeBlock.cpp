/*
 * Holds node coordinates as floats with an optional array of IDs running parallel to them, and
 * moves both between memory and the database. ReadBlock fills them from the entries named in the
 * block's XML; SetNodes, or Allocate followed by AddNode, fills them from a caller, and WriteBlock
 * stores them. Coordinates given or computed as doubles pass through XQFxNarrowToFloat on their
 * way in. The existence of m_ids, not its length, decides whether the block counts as having IDs.
 */
#include "LibUnstructXQFx/Xqfx/XQFxNodeBlock.h"

#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQSortedIntArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructXQFx/Xqfx/XQFxBlockIds.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxNarrow.h"

XQFxNodeBlock::XQFxNodeBlock(XQFxDatabase* database, int id) : XQFxBlock(database, id)
{
    m_type = XQFX_BLOCK_NODES;
}

XQFxNodeBlock::~XQFxNodeBlock() = default;

bool XQFxNodeBlock::ReadBlock()
{
    if (m_loaded) return true;
    zrf::ref<zrf::XmlDocument> doc;
    zrf::XmlElement* root = ReadRootElement(&doc);
    if (!root) return false;
    const bool withId = root->getAttributeBool("WithID", false);
    XQString fileName;
    XQString idsName;
    int numItems = -1;
    // A block written without nodes names no file. It reads as 0 nodes, which GetNumNodesRead can
    // tell from the -1 of a block never read.
    if (!m_database->GetFile(root, &fileName, &numItems, &idsName))
    {
        m_numNodesRead = 0;
        m_loaded = true;
        return true;
    }
    if (!m_database->ReadDataVector(fileName, &m_nodes, numItems))
    {
        ZRF_LOG_ERROR(m_logger, "Error reading node data");
        return false;
    }
    // The IDs are read against the item count of the coordinates, since node i and ID i belong
    // together.
    if (!XQFxReadBlockIds(m_database, m_logger, withId, idsName, numItems, &m_ids, "Error reading node IDs")) return false;
    // Set after the IDs as well have been read, so a failed read keeps the count of the last
    // successful one.
    m_numNodesRead = m_nodes.GetNumItems();
    m_loaded = true;
    return true;
}

bool XQFxNodeBlock::WriteBlock()
{
    if (!m_database) return false;
    zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
    zrf::XmlElement* root = CreateRootElement(doc.p());
    root->setAttributeBool("WithID", WithID());
    if (m_nodes.GetNumItems() > 0)
    {
        const XQString base = GetBaseFilename();
        const XQString idsName = WithID() ? base + L"-IDs" : XQString();
        // The entries are written before AddFile names them and before the XML is stored, so a
        // failure here leaves no new XML behind.
        if (!m_database->WriteDataVector(base, m_nodes)) return false;
        if (WithID() && !m_database->WriteDataInt(idsName, *m_ids, 1)) return false;
        m_database->AddFile(root, base, m_nodes.GetNumItems(), idsName);
    }
    return WriteBlockXml(*doc);
}

void XQFxNodeBlock::FreeBlock()
{
    m_nodes.Free();
    // The sorted index describes the content of m_ids, so the two are dropped together.
    m_sortedIds.reset();
    m_ids.reset();
    m_loaded = false;
}

int XQFxNodeBlock::GetNumNodes()
{
    if (m_loaded) return m_nodes.GetNumItems();
    zrf::ref<zrf::XmlDocument> doc;
    zrf::XmlElement* root = GetRootElement(&doc);
    zrf::XmlElement const* file = root ? root->firstChildElement("File") : nullptr;
    return file ? file->getAttributeInt("NumItems", -1) : 0;
}

void XQFxNodeBlock::GetNodes(XQVectorArray* out) const
{
    if (!out) return;
    const int n = m_nodes.GetNumItems();
    if (n == 0)
    {
        out->Free();
        return;
    }
    // The loop assigns by index, so the items must already exist; bare capacity, as Allocate
    // reserves for AddNode, would not do.
    out->Alloc(n, -1, true);
    for (int i = 0; i < n; ++i) (*out)[i] = XQVector(m_nodes[i].x, m_nodes[i].y, m_nodes[i].z);
}

int XQFxNodeBlock::GetNodeIndex(int id)
{
    // Without IDs, 5 nodes answer ID 4 with index 4 and ID 5 with -1.
    if (!m_ids) return id < m_nodes.GetNumItems() ? id : -1;
    if (!m_sortedIds) m_sortedIds = std::make_unique<XQSortedIntArray>(m_ids.get());
    return m_sortedIds->IndexBinSearch(id);
}

void XQFxNodeBlock::TransformNodes(XQMatrix4 const& matrix)
{
    for (int i = 0; i < m_nodes.GetNumItems(); ++i)
    {
        XQVector p(m_nodes[i].x, m_nodes[i].y, m_nodes[i].z);
        p.TransformPoint(matrix);
        // The point is computed in double and narrowed back, so a coordinate that grows to 1e39 is
        // kept as FLT_MAX.
        m_nodes[i] = XQVectorFloat(XQFxNarrowToFloat(p.x), XQFxNarrowToFloat(p.y), XQFxNarrowToFloat(p.z));
    }
}

// A null pointer removes the IDs, while a non-null one with count 0 leaves an empty array, so
// WithID stays true.
void XQFxNodeBlock::SetIDs(int const* ids, int count)
{
    if (!ids)
    {
        m_ids.reset();
        return;
    }
    if (!m_ids) m_ids = std::make_unique<XQIntArray>();
    m_ids->Free();
    if (count > 0) m_ids->AddGrow(ids, count);
}

bool XQFxNodeBlock::SetNodes(float const* xyz, int count, int const* ids)
{
    m_nodes.Free();
    // Reads 3 * count floats from xyz, taking XQVectorFloat as three packed floats: a count of 2
    // needs 6 values.
    if (xyz && count > 0) m_nodes.AddGrow(reinterpret_cast<XQVectorFloat const*>(xyz), count);
    SetIDs(ids, count);
    return true;
}

bool XQFxNodeBlock::SetNodes(XQVectorFloatArray const& nodes, XQIntArray const* ids)
{
    m_nodes.Free();
    m_nodes.AddGrow(nodes);
    SetIDs(ids ? ids->GetData() : nullptr, ids ? ids->GetNumItems() : 0);
    // An empty ID array may have no data pointer, which SetIDs takes as no IDs at all. This
    // restores the empty array so that WithID still reflects what the caller passed.
    if (ids && !m_ids) m_ids = std::make_unique<XQIntArray>();
    return true;
}

bool XQFxNodeBlock::SetNodesFromXQVectorArray(XQVectorArray const& nodes, XQIntArray const* ids)
{
    const int n = nodes.GetNumItems();
    m_nodes.Free();
    if (n > 0) m_nodes.Alloc(n, -1, true);
    for (int i = 0; i < n; ++i)
        m_nodes[i] = XQVectorFloat(XQFxNarrowToFloat(nodes[i].x), XQFxNarrowToFloat(nodes[i].y), XQFxNarrowToFloat(nodes[i].z));
    SetIDs(ids ? ids->GetData() : nullptr, ids ? ids->GetNumItems() : 0);
    if (ids && !m_ids) m_ids = std::make_unique<XQIntArray>();
    return true;
}

bool XQFxNodeBlock::Allocate(int count, bool withIDs)
{
    // A refused count leaves the present nodes and IDs untouched.
    if (count <= 0) return false;
    m_nodes.Free();
    m_nodes.Alloc(count);
    if (withIDs)
    {
        if (!m_ids) m_ids = std::make_unique<XQIntArray>();
        m_ids->Free();
        m_ids->Alloc(count);
    }
    else
    {
        m_ids.reset();
    }
    return true;
}

bool XQFxNodeBlock::AddNode(XQVectorFloat const& node, int id)
{
    if (m_nodes.GetNumItems() >= m_nodes.GetNumAllocated()) return false;
    m_nodes.Add(node);
    // A negative ID appends coordinates only, so a block with IDs needs an ID >= 0 in each call to
    // keep both arrays parallel.
    if (id < 0) return true;
    if (!m_ids || m_ids->GetNumItems() >= m_ids->GetNumAllocated()) return false;
    m_ids->Add(id);
    return true;
}
