/*
 * Converts a polygon list between its stored and its in-memory form. In memory, m_connects holds
 * the corners of the polygons back to back, counted from 0, and m_polygonStart holds the index of
 * each polygon's first corner. ReadBlock decodes the stored entry into these arrays and sets
 * m_loaded, which makes later reads return at once until FreeBlock. WriteBlock encodes whatever
 * the arrays hold, whether they came from ReadBlock, from the setters, or from Allocate followed
 * by AddPolygon.
 */
#include "LibUnstructXQFx/Xqfx/XQFxIndexedFaceSetBlock.h"

#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructXQFx/Xqfx/XQFxBlockIds.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"

#include <algorithm>
#include <climits>

XQFxIndexedFaceSetBlock::XQFxIndexedFaceSetBlock(XQFxDatabase* database, int id) : XQFxBlock(database, id)
{
    m_type = XQFX_BLOCK_INDEXED_FACE_SET;
}

XQFxIndexedFaceSetBlock::~XQFxIndexedFaceSetBlock() = default;

// Decodes in place: the raw entry is read into m_connects and each value is then overwritten. A
// failure returns before m_loaded is set, so the next call starts again from the XML.
bool XQFxIndexedFaceSetBlock::ReadBlock()
{
    if (m_loaded) return true;
    zrf::ref<zrf::XmlDocument> doc;
    zrf::XmlElement* root = GetRootElement(&doc);
    if (!root) return false;
    m_nodeBlockId = root->getAttributeInt("NodeBlock", -1);
    m_polygonNodeIdMapping = root->getAttributeBool("MapToNodeIDs", false);
    const bool withId = root->getAttributeBool("WithID", false);
    const int numPolygons = root->getAttributeInt("NumPolygons", 0);
    XQString fileName;
    XQString idsName;
    int numItems = -1;
    // WriteBlock names no file for a block without connects, so finding none here is a successful
    // read and not an error.
    if (!m_database->GetFile(root, &fileName, &numItems, &idsName))
    {
        m_loaded = true;
        return true;
    }
    if (!m_database->ReadDataInt(fileName, &m_connects, numItems))
    {
        ZRF_LOG_ERROR(m_logger, zrf::String("Error reading IFS connects (IFS block ID %1)").arg(m_id));
        return false;
    }
    m_polygonStart.Free();
    if (numItems > 0 && numPolygons > 0)
    {
        // Each polygon end takes one stored int, so there can be no more starts than items. An
        // announced 1000000 polygons over 8 items reserves room for 8.
        m_polygonStart.Alloc(std::min(numPolygons, numItems));
        int start = 0;
        int* values = m_connects.GetData();
        // The entry 1, 2, -3, 3, 2, -4 becomes the corners 0, 1, 2, 2, 1, 3 with the starts 0 and
        // 3.
        for (int i = 0; i < numItems; ++i)
        {
            int v = values[i];
            // A polygon's end is stored negated: the one int without a positive counterpart is none.
            if (v == INT_MIN)
            {
                ZRF_LOG_ERROR(m_logger, zrf::String("Error reading IFS connects (IFS block ID %1)").arg(m_id));
                return false;
            }
            if (v < 0)
            {
                // More polygon ends than announced would overrun the starts.
                if (m_polygonStart.GetNumItems() >= numPolygons)
                {
                    ZRF_LOG_ERROR(m_logger, zrf::String("Error reading IFS connects (IFS block ID %1)").arg(m_id));
                    return false;
                }
                // The start is recorded when the polygon's end is reached, so an unfinished
                // polygon never gets one.
                m_polygonStart.Add(start);
                v = -v;
                start = i + 1;
            }
            values[i] = v - 1;
        }
        // Corners after the last end belong to no polygon.
        if (start != numItems)
        {
            ZRF_LOG_ERROR(m_logger, zrf::String("Error reading IFS connects (IFS block ID %1)").arg(m_id));
            return false;
        }
    }
    if (!XQFxReadBlockIds(m_database, m_logger, withId, idsName, numPolygons, &m_ids, "Error reading IFS IDs")) return false;
    m_loaded = true;
    return true;
}

// Writes the data entries first and the XML that names them last, so a failed entry write returns
// before any XML is stored.
bool XQFxIndexedFaceSetBlock::WriteBlock()
{
    if (!m_database) return false;
    zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
    zrf::XmlElement* root = CreateRootElement(doc.p());
    root->setAttributeInt("NodeBlock", m_nodeBlockId);
    root->setAttributeBool("MapToNodeIDs", m_polygonNodeIdMapping);
    root->setAttributeBool("WithID", m_ids != nullptr);
    // ReadBlock refuses more polygon ends than this number, so it is taken from the starts
    // themselves.
    root->setAttributeInt("NumPolygons", m_polygonStart.GetNumItems());
    if (m_connects.GetNumItems() > 0)
    {
        // Connects without polygon starts cannot be encoded: refuse rather than store an empty face set.
        const int numPolygons = m_polygonStart.GetNumItems();
        if (numPolygons == 0)
        {
            ZRF_LOG_ERROR(m_logger, "File write error");
            return false;
        }
        XQIntArray encoded;
        encoded.Alloc(m_connects.GetNumItems());
        for (int k = 0; k < numPolygons; ++k)
        {
            const int first = m_polygonStart[k];
            // The last polygon has no following start and runs to the end of the connects: starts
            // 0 and 3 over 6 corners give the ranges 0 to 2 and 3 to 5.
            const int last = k + 1 < numPolygons ? m_polygonStart[k + 1] : m_connects.GetNumItems();
            for (int r = first; r < last; ++r)
            {
                // A reference is stored plus one; the largest int has no such form.
                if (m_connects[r] == INT_MAX)
                {
                    ZRF_LOG_ERROR(m_logger, "File write error");
                    return false;
                }
                // Adding one lets corner 0 carry the end mark, since zero has no negative: a last
                // corner 0 is stored as -1, an inner one as 1.
                const int stored = m_connects[r] + 1;
                encoded.AddGrow(r == last - 1 ? -stored : stored);
            }
        }
        const XQString base = GetBaseFilename();
        const XQString idsName = m_ids ? base + L"-IDs" : XQString();
        if (!m_database->WriteDataInt(base, encoded, 1)) return false;
        if (m_ids && !m_database->WriteDataInt(idsName, *m_ids, 1)) return false;
        m_database->AddFile(root, base, encoded.GetNumItems(), idsName);
    }
    return WriteBlockXml(*doc);
}

// Clearing m_loaded makes the next ReadBlock read the entry again. The node block ID and the
// mapping flag keep their values.
void XQFxIndexedFaceSetBlock::FreeBlock()
{
    m_connects.Free();
    m_polygonStart.Free();
    m_ids.reset();
    m_loaded = false;
}

XQIFS* XQFxIndexedFaceSetBlock::GetIFS()
{
    if (!ReadBlock()) return nullptr;
    auto* ifs = new XQIFS();
    ifs->SetConnects(m_connects);
    // The starts are handed over as a separate heap copy, so the block keeps its own array.
    auto* starts = new XQIntArray(m_polygonStart);
    ifs->SetPolygonStart(starts);
    // Runs last, once both the connects and the starts are in place.
    ifs->ComputeNumPolygonVertices();
    return ifs;
}

// Answers from the XML alone when the block is not loaded, without reading the connects and
// without changing m_nodeBlockId.
int XQFxIndexedFaceSetBlock::GetOrParseNodeBlockID()
{
    if (m_loaded) return m_nodeBlockId;
    zrf::ref<zrf::XmlDocument> doc;
    zrf::XmlElement* root = GetRootElement(&doc);
    return root ? root->getAttributeInt("NodeBlock", -1) : -1;
}

// The old content is freed before the new is appended, so the argument must not be the block's own
// array.
void XQFxIndexedFaceSetBlock::SetConnects(XQIntArray const& connects)
{
    m_connects.Free();
    m_connects.AddGrow(connects);
}

void XQFxIndexedFaceSetBlock::SetConnects(int const* connects, int count)
{
    m_connects.Free();
    if (connects && count > 0) m_connects.AddGrow(connects, count);
}

// WriteBlock takes the corners from each start up to the next, so the starts must ascend from 0
// and lie within the connects.
void XQFxIndexedFaceSetBlock::SetPolygonStart(XQIntArray const& starts)
{
    m_polygonStart.Free();
    m_polygonStart.AddGrow(starts);
}

void XQFxIndexedFaceSetBlock::SetPolygonStart(int const* starts, int count)
{
    m_polygonStart.Free();
    if (starts && count > 0) m_polygonStart.AddGrow(starts, count);
}

bool XQFxIndexedFaceSetBlock::SetIDs(XQIntArray const& ids)
{
    // The array is created even for an empty list, and its mere existence makes WriteBlock set
    // "WithID".
    if (!m_ids) m_ids = std::make_unique<XQIntArray>();
    m_ids->Free();
    m_ids->AddGrow(ids);
    return true;
}

bool XQFxIndexedFaceSetBlock::Allocate(int numPolygons, int numConnects, bool withIDs)
{
    m_polygonStart.Free();
    m_connects.Free();
    if (numPolygons > 0) m_polygonStart.Alloc(numPolygons);
    if (numConnects > 0) m_connects.Alloc(numConnects);
    if (withIDs)
    {
        if (!m_ids) m_ids = std::make_unique<XQIntArray>();
        m_ids->Free();
        if (numPolygons > 0) m_ids->Alloc(numPolygons);
    }
    return true;
}

bool XQFxIndexedFaceSetBlock::AddPolygon(int const* nodes, int count, int id)
{
    // The checks come before the first Add, so a refused polygon leaves the arrays unchanged. With
    // room for 8 corners and 4 in use, a polygon of 5 is refused.
    if (m_polygonStart.GetNumItems() >= m_polygonStart.GetNumAllocated() || count < 0 ||
        m_connects.GetNumItems() + count > m_connects.GetNumAllocated())
        return false;
    if ((id < 0 && m_ids) || (id >= 0 && !m_ids)) return false;
    if (m_ids && m_ids->GetNumItems() >= m_ids->GetNumAllocated()) return false;
    // The corner count before the append is the index of the new polygon's first corner, so this
    // must precede adding the nodes.
    m_polygonStart.Add(m_connects.GetNumItems());
    if (id >= 0) m_ids->Add(id);
    if (count > 0) m_connects.Add(nodes, count);
    return true;
}
