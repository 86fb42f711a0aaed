/*
 * Moves the part lists of each geometry index (IDs, names and boundary-condition flags) between
 * the block's XML and memory. The length of m_geometryInfos is itself the geometry count, so no
 * separate number has to be kept in step. ReadBlock parses once and sets m_loaded; FreeBlock and
 * TakeGeometryInfos reset it, and the next ReadBlock parses again.
 */
#include "LibUnstructXQFx/Xqfx/XQFxGeometryInfoBlock.h"

#include "LibIo/zrfXmlAttributeUtf8.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Base/XQStringUtf8.h"

XQFxGeometryInfoBlock::XQFxGeometryInfoBlock(XQFxDatabase* database, int id) : XQFxBlock(database, id)
{
    m_type = XQFX_BLOCK_GEOMETRY_INFO;
}

XQFxGeometryInfoBlock::~XQFxGeometryInfoBlock() = default;

void XQFxGeometryInfoBlock::FreeBlock()
{
    m_geometryInfos.clear();
    m_loaded = false;
}

std::vector<XQFxGeometryInfo> XQFxGeometryInfoBlock::TakeGeometryInfos()
{
    // The list is moved out before FreeBlock clears the member, so the parts survive the reset. A
    // second call without a read in between returns an empty list.
    std::vector<XQFxGeometryInfo> taken = std::move(m_geometryInfos);
    FreeBlock();
    return taken;
}

// Zero and negative counts empty the list; a smaller count drops the infos past it.
void XQFxGeometryInfoBlock::SetGeometryCountPerState(int count)
{
    m_geometryInfos.resize(count > 0 ? static_cast<size_t>(count) : 0);
}

bool XQFxGeometryInfoBlock::ReadBlock()
{
    if (m_loaded) return true;
    zrf::ref<zrf::XmlDocument> doc;
    zrf::XmlElement* root = GetRootElement(&doc);
    if (!root)
    {
        ZRF_LOG_ERROR(m_logger, "Invalid XML");
        return false;
    }
    // A missing count reads as -1 and fails the read. A count of 100 needs at least 100 * 21 =
    // 2100 bytes of text.
    const int count = root->getAttributeInt("GeometryCountPerState", -1);
    // Every geometry index is written as a "Geometry" element: a count that the text could not hold is
    // damage and must not size the list.
    if (count < 0 || static_cast<uint64_t>(count) * kMinGeometryElementBytes > GetXmlNumBytes())
    {
        ZRF_LOG_ERROR(m_logger, "GeometryInfo::GeometryCountPerState invalid");
        return false;
    }
    SetGeometryCountPerState(count);
    for (zrf::XmlElement const* geometry = root->firstChildElement("Geometry"); geometry; geometry = geometry->nextSiblingElement("Geometry"))
    {
        const int index = geometry->getAttributeInt("Index", -1);
        if (index < 0 || index >= count)
        {
            ZRF_LOG_ERROR(m_logger, "GeometryInfo::Geometry::Index invalid");
            return false;
        }
        // Elements may come in any order. A repeated Index adds its parts to the same info instead
        // of replacing them.
        XQFxGeometryInfo& info = m_geometryInfos[static_cast<size_t>(index)];
        for (zrf::XmlElement const* part = geometry->firstChildElement("Part"); part; part = part->nextSiblingElement("Part"))
        {
            // The name is decoded once, straight from the stored bytes, and moved into the list.
            std::string const* name = zrf::xmlAttributeUtf8(*part, "PartName");
            // Missing IDs become -1 and a missing name becomes an empty one; neither fails the
            // read.
            info.AddPartInfo(XQFxPartInfo(part->getAttributeInt("PartID", -1), part->getAttributeInt("ParentPartID", -1),
                                          XQStringFromUtf8(name ? name->data() : "", name ? name->size() : 0),
                                          part->getAttributeBool("BoundaryCondition", false)));
        }
    }
    m_loaded = true;
    return true;
}

bool XQFxGeometryInfoBlock::WriteBlock()
{
    if (!m_database) return false;
    zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
    zrf::XmlElement* root = CreateRootElement(doc.p());
    root->setAttributeInt("GeometryCountPerState", GetGeometryCountPerState());
    for (int index = 0; index < GetGeometryCountPerState(); ++index)
    {
        // Written even for an index without parts, so the text holds one element per counted
        // index, as the size check in ReadBlock expects.
        zrf::XmlElement* geometry = root->addChildElement("Geometry");
        geometry->setAttributeInt("Index", index);
        XQFxGeometryInfo const& info = m_geometryInfos[static_cast<size_t>(index)];
        for (int i = 0; i < info.GetNumPartInfos(); ++i)
        {
            XQFxPartInfo const& part = info.GetPartInfo(i);
            zrf::XmlElement* element = geometry->addChildElement("Part");
            element->setAttributeInt("PartID", part.m_partID);
            element->setAttributeInt("ParentPartID", part.m_parentPartID);
            element->setAttributeString("PartName", part.m_partName);
            element->setAttributeBool("BoundaryCondition", part.m_boundaryCondition);
        }
    }
    return WriteBlockXml(*doc);
}
