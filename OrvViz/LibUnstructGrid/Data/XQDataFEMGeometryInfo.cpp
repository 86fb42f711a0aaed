/*
 * Copies geometry records with their part records, and answers ID queries on them.
 */
#include "LibUnstructGrid/Data/XQDataFEMGeometryInfo.h"

#include "LibUnstructGrid/Data/XQDataUniqueIDCollector.h"

XQDataFEMGeometryInfo::XQDataFEMGeometryInfo(const XQDataFEMGeometryInfo& other)
    : m_ids(other.m_ids), m_name(other.m_name), m_description(other.m_description)
{
    CopyParts(other.m_partInfos);
}

XQDataFEMGeometryInfo& XQDataFEMGeometryInfo::operator=(const XQDataFEMGeometryInfo& other)
{
    // Self-assignment must stop here, since the list emptied below would also be the source.
    if (&other != this) {
        m_ids = other.m_ids;
        m_name = other.m_name;
        m_description = other.m_description;
        // The target's own records are replaced, so the result equals the source.
        m_partInfos.RemoveAll();
        CopyParts(other.m_partInfos);
    }
    return *this;
}

// Appends without clearing, so assignment has to empty the list first. Null records are dropped
// and later ones move up: A, null, B becomes A, B.
void XQDataFEMGeometryInfo::CopyParts(const XQDataFEMPartInfoINPArray& parts)
{
    for (int i = 0; i < parts.GetSize(); ++i) {
        if (const XQDataFEMPartInfo* part = parts.GetAt(i)) {
            m_partInfos.Add(new XQDataFEMPartInfo(*part));
        }
    }
}

bool XQDataFEMGeometryInfo::FindID(int id) const
{
    return m_ids.GetNumItems() == 0 || m_ids.Find(id) >= 0;
}

void XQDataFEMGeometryInfo::GetAllPartIDs(XQIntArray* ids) const
{
    if (!ids) {
        return;
    }
    // The collector filters repeated IDs: parts with IDs 4, 7, 4 give 4, 7.
    XQDataUniqueIDCollector collector(ids);
    for (int i = 0; i < m_partInfos.GetSize(); ++i) {
        if (const XQDataFEMPartInfo* part = m_partInfos.GetAt(i)) {
            collector.Add(part->m_id);
        }
    }
}
