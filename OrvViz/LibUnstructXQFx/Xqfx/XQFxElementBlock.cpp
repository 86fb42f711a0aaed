/*
 * Loads an element block from its database into groups of a single element type, writes such
 * groups back, and builds one FEM element set from them. ReadBlock takes the block-wide attributes
 * from the root XML first, because ReadGroup decides by them what a group must supply; property
 * columns and the item counts follow. Connectivity is one-based in the files and zero-based in
 * memory, unless the block maps to node IDs, which pass through unchanged. Groups and columns are
 * held as raw pointers that the block owns until DeleteContent. GetFEMElements works on the groups
 * in memory, so ReadBlock or AddElementGroup has to come first.
 */
#include "LibUnstructXQFx/Xqfx/XQFxElementBlock.h"

#include "LibIo/zrfXmlAttributeUtf8.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Base/XQUtils.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQFEMElement.h"
#include "LibUnstructGrid/Fem/XQFEMElementDescription.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

// These names are shared by ReadGroup and WriteBlock: an array is looked up in the group's XML
// under the same name it was registered with. Changing a text makes arrays in existing databases
// go unnoticed, since a missing entry is mostly treated as an absent optional array.
wchar_t const* const XQFxElementBlock::sm_szElementIndices = L"ElementIndices";
wchar_t const* const XQFxElementBlock::sm_szElementToCrossSectionIDMapping = L"ElementToCrossSectionMapping";
wchar_t const* const XQFxElementBlock::sm_szDirections = L"Directions";
wchar_t const* const XQFxElementBlock::sm_szEccentricities = L"Eccentricities";
wchar_t const* const XQFxElementBlock::sm_szPolyhedronElementNodeCounts = L"PolyhedronElementNodeCounts";
wchar_t const* const XQFxElementBlock::sm_szPolyhedronFaceCounts = L"PolyhedronFaceCounts";
wchar_t const* const XQFxElementBlock::sm_szPolyhedronFaceLocalNodes = L"PolyhedronFaceLocalNodes";
wchar_t const* const XQFxElementBlock::sm_szPolyhedronFaceNodeCounts = L"PolyhedronFaceNodeCounts";

namespace {

// The element type a group's "Type" names. The names are short ASCII texts, so a value longer than the longest of
// them names no type and is not decoded: the group is read again with every state its geometry is loaded for.
XQFEMElementType elementGroupType(zrf::XmlElement const& groupElement)
{
    // Computed once, on the first call, from the type description table, so a type added there
    // with a longer name raises the limit by itself.
    static const size_t longestName = [] {
        size_t longest = 0;
        for (int type = 0; type < XQFEM_NUM_ELEMENT_TYPES; ++type)
            longest = std::max(longest, std::strlen(XQFEM_ELEMENT_DESCRIPTIONS[type].m_name));
        return longest;
    }();
    std::string const* text = zrf::xmlAttributeUtf8(groupElement, "Type");
    if (text && text->size() > longestName) return XQFEM_UNKNOWN;
    return XQFEMGetElementTypeFromName(groupElement.getAttributeString("Type", zrf::String()));
}

// Node count of element k of a group: the polyhedron count, or the type's.
int elementGroupNodeCount(XQFxElementBlockGroup const& group, int k)
{
    // A polyhedron without an entry in the count array yields -1, which GetFEMElements rejects as
    // an inconsistent group instead of reading past the array.
    if (group.m_elementType == XQFEM_POLYHEDRONS)
        return k < group.m_polyhedronElementNodeCounts.GetNumItems() ? group.m_polyhedronElementNodeCounts[k] : -1;
    return XQFEMGetNumElementNodes(group.m_elementType);
}

} // namespace

XQFxElementBlock::XQFxElementBlock(XQFxDatabase* database, int id) : XQFxBlock(database, id)
{
    m_type = XQFX_BLOCK_ELEMENTS;
}

XQFxElementBlock::~XQFxElementBlock()
{
    DeleteContent();
}

// The arrays hold plain pointers, so the objects are deleted before the pointers to them are
// dropped. Pointers handed out by GetElementGroup or GetProperties dangle afterwards.
void XQFxElementBlock::DeleteContent()
{
    for (int i = 0; i < m_groups.GetSize(); ++i) delete m_groups[i];
    m_groups.RemoveAll();
    for (int i = 0; i < m_properties.GetSize(); ++i) delete m_properties[i];
    m_properties.RemoveAll();
}

void XQFxElementBlock::FreeBlock()
{
    DeleteContent();
    // With the flag cleared and no groups left, GetNumElements goes back to the counts in the XML
    // and the next ReadBlock reads the files again. m_countsRead is deliberately not reset here.
    m_loaded = false;
}

// Builds the group privately and appends it to m_groups only when everything it needs has been
// read, so a failed group leaves no partial entry behind. Relies on ReadBlock having set m_withId,
// m_crossSectionsBlockId and m_elementNodeIdMapping.
bool XQFxElementBlock::ReadGroup(zrf::XmlElement const* groupElement)
{
    auto group = std::make_unique<XQFxElementBlockGroup>();
    group->m_elementType = elementGroupType(*groupElement);
    const int numElementNodes = groupElement->getAttributeInt("NumElementNodes", -1);
    // A skipped group counts as success and none of its files are read. It leaves no entry in
    // m_groups, so group numbers and element counts after loading cover only the groups that were
    // kept.
    if (m_shellsOnly && (XQFEMIsVolumeElement(group->m_elementType) || group->m_elementType == XQFEM_POLYHEDRONS)) return true;

    XQString fileName;
    XQString idsName;
    int numItems = -1;
    if (!m_database->GetFile(groupElement, &fileName, &numItems, &idsName))
    {
        ZRF_LOG_ERROR(m_logger, zrf::String("Cannot get element info from Xml (Element block ID %1)").arg(m_id));
        return false;
    }
    // Polyhedrons differ in node count, so their attribute states the length of the whole
    // connectivity; for other types the length is nodes per element times elements. The product is
    // formed in 64 bits: 8 nodes times 300,000,000 elements is 2,400,000,000, which exceeds
    // INT_MAX and is refused below instead of wrapping.
    const long long connects = group->m_elementType == XQFEM_POLYHEDRONS
                                   ? static_cast<long long>(numElementNodes)
                                   : static_cast<long long>(XQFEMGetNumElementNodes(group->m_elementType)) * numItems;
    // A length of zero or less reads nothing and leaves the connectivity empty; whether that is
    // acceptable is decided by the backing check further down.
    if (connects > INT_MAX || (connects > 0 && !m_database->ReadDataInt(fileName, &group->m_connects, static_cast<int>(connects))))
    {
        ZRF_LOG_ERROR(m_logger, "Error reading element data");
        return false;
    }
    group->m_numElements = numItems < 0 ? 0 : numItems;
    if (m_withId)
    {
        // Every group must carry its IDs: the combined ID array is indexed by block-wide position.
        if (idsName.IsBlank() || !m_database->ReadDataInt(idsName, &group->m_ids, numItems))
        {
            ZRF_LOG_ERROR(m_logger, "Error reading element data");
            return false;
        }
    }
    // The element count sizes the whole block's element arrays: it must be backed by the entries read for
    // it, the connectivity (at least one value per element) or, for a type without nodes, the IDs.
    const long long backing = group->m_elementType == XQFEM_POLYHEDRONS || XQFEMGetNumElementNodes(group->m_elementType) > 0
                                  ? static_cast<long long>(group->m_connects.GetNumItems())
                                  : static_cast<long long>(group->m_ids.GetNumItems());
    // This is a lower bound only: 10 polyhedrons with 6 connectivity entries fail, while 10 with
    // 40 pass. Whether the entries suffice for each element's nodes is checked in GetFEMElements.
    if (group->m_numElements > backing)
    {
        ZRF_LOG_ERROR(m_logger, "Error reading element data");
        return false;
    }
    XQString name;
    int count = -1;
    // The array is optional: without an entry the indices stay empty and the elements keep their
    // running order. An entry whose data cannot be read fails the group.
    if (m_database->GetFileInfo(groupElement, sm_szElementIndices, &name, &count) &&
        !m_database->ReadDataInt(name, &group->m_elementIndices, count))
    {
        ZRF_LOG_ERROR(m_logger, "Error reading element indices");
        return false;
    }
    // Cross-section data is looked at only when the block refers to a cross sections block. Once
    // the mapping is present, directions and eccentricities become mandatory, and the chain of
    // "ok" stops at the first one missing.
    if (m_crossSectionsBlockId >= 0 && m_database->GetFileInfo(groupElement, sm_szElementToCrossSectionIDMapping, &name, &count))
    {
        bool ok = m_database->ReadDataInt(name, &group->m_crossSectionMapping, count);
        ok = ok && m_database->GetFileInfo(groupElement, sm_szDirections, &name, &count) &&
             m_database->ReadDataVector(name, &group->m_directions, count);
        ok = ok && m_database->GetFileInfo(groupElement, sm_szEccentricities, &name, &count) &&
             m_database->ReadDataVector(name, &group->m_eccentricities, count);
        if (!ok)
        {
            ZRF_LOG_ERROR(m_logger, "Error reading element data");
            return false;
        }
    }
    struct PolyhedronArray
    {
        wchar_t const* element;
        XQIntArray* values;
        char const* message;
    };
    const PolyhedronArray polyhedronArrays[] = {
        {sm_szPolyhedronElementNodeCounts, &group->m_polyhedronElementNodeCounts, "Error reading polyhedrons (PolyhedronElementNodeCounts)"},
        {sm_szPolyhedronFaceCounts, &group->m_polyhedronFaceCounts, "Error reading polyhedrons (PolyhedronFaceCounts)"},
        {sm_szPolyhedronFaceLocalNodes, &group->m_polyhedronFaceLocalNodes, "Error reading polyhedrons (PolyhedronFaceLocalNodes)"},
        {sm_szPolyhedronFaceNodeCounts, &group->m_polyhedronFaceNodeCounts, "Error reading polyhedrons (PolyhedronFaceNodeCounts)"},
    };
    // Looked up for every group whatever its type; a group that lists none of these arrays passes
    // through with them empty. Missing polyhedron node counts therefore show up only later, in
    // GetFEMElements.
    for (PolyhedronArray const& array : polyhedronArrays)
    {
        if (m_database->GetFileInfo(groupElement, array.element, &name, &count) && !m_database->ReadDataInt(name, array.values, count))
        {
            ZRF_LOG_ERROR(m_logger, array.message);
            return false;
        }
    }
    // Stored node numbers 1, 2, 3, 4 become 0, 1, 2, 3. With node ID mapping the values are IDs,
    // not positions, and must not be shifted. WriteBlock applies the reverse step under the same
    // condition.
    if (!m_elementNodeIdMapping && group->m_connects.GetNumItems() > 0 &&
        !XQArrayOneToZeroBased(group->m_connects.GetData(), group->m_connects.GetNumItems()))
    {
        ZRF_LOG_ERROR(m_logger, "Internal XQF Error!");
        return false;
    }
    // Handed over only once the list holds it: growing the list may fail.
    m_groups.Add(group.get());
    group.release();
    return true;
}

bool XQFxElementBlock::ReadBlock()
{
    if (m_loaded) return true;
    zrf::ref<zrf::XmlDocument> doc;
    zrf::XmlElement* root = ReadRootElement(&doc);
    if (!root) return false;
    // These attributes must be set before the loop over the groups, since ReadGroup depends on
    // them. Absent IDs become -1, which stands for "none", and absent flags become false.
    m_nodeBlockId = root->getAttributeInt("NodeBlock", -1);
    m_elementNodeIdMapping = root->getAttributeBool("MapToNodeIDs", false);
    m_withId = root->getAttributeBool("WithID", false);
    m_crossSectionsBlockId = root->getAttributeInt("CrossSectionsID", -1);
    m_numEccPerElement = root->getAttributeInt("NumEccPerElement", -1);
    for (zrf::XmlElement const* group = root->firstChildElement("ElementGroup"); group; group = group->nextSiblingElement("ElementGroup"))
    {
        if (!ReadGroup(group)) return false;
    }
    // Leaving out volume groups tears gaps into the element indices. If solids held 0 to 9 and
    // shells 10 to 14, the five remaining elements would all be out of range for GetFEMElements;
    // renumbering turns them into 0 to 4.
    if (m_shellsOnly) AssignConsecutivesElementIndicesForAllGroups();
    for (zrf::XmlElement const* column = root->firstChildElement("Properties"); column; column = column->nextSiblingElement("Properties"))
    {
        XQString fileName;
        int numItems = -1;
        // An entry without usable file information is passed over, and later columns take the next
        // free index. A file that is named but cannot be read fails the whole block.
        if (!m_database->GetFile(column, &fileName, &numItems, nullptr)) continue;
        auto values = std::make_unique<XQIntArray>();
        if (!m_database->ReadDataInt(fileName, values.get(), numItems))
        {
            ZRF_LOG_ERROR(m_logger, "Error reading element data");
            return false;
        }
        m_properties.Add(values.get());
        values.release();
    }
    CountItemsRead();
    // Set last, so a read that fails part way never marks the block as loaded.
    m_loaded = true;
    return true;
}

void XQFxElementBlock::CountItemsRead()
{
    ItemCounts counts;
    // The defaults of -1 mean "never read", so the sums have to start from zero explicitly.
    counts.m_elements = counts.m_elementNodes = counts.m_elementFaces = 0;
    for (int g = 0; g < m_groups.GetSize(); ++g)
    {
        XQFxElementBlockGroup const& group = *m_groups[g];
        counts.m_elements += group.m_numElements;
        // The type's node count is clamped at zero so that a type reporting a negative number
        // cannot lower the sum, and widened before multiplying. A group of 10 four-node elements
        // with 40 connectivity entries adds 40 either way.
        counts.m_elementNodes += std::max<long long>(group.m_connects.GetNumItems(),
                                                     static_cast<long long>(std::max(XQFEMGetNumElementNodes(group.m_elementType), 0)) * group.m_numElements);
        // Negative face counts from the file are taken as zero so that they cannot cancel the
        // faces of other elements.
        for (int k = 0; k < group.m_polyhedronFaceCounts.GetNumItems(); ++k) counts.m_elementFaces += std::max(group.m_polyhedronFaceCounts[k], 0);
    }
    // The six faces are added for every element, polyhedrons included, on top of the faces listed:
    // two polyhedrons with 5 and 7 faces give 12 + 12 = 24.
    counts.m_elementFaces += 6 * counts.m_elements;
    m_countsRead = counts;
}

// Writes each group's arrays as separate data files and refers to them from the block's XML, in
// the layout ReadGroup expects. The first data file that cannot be written ends the call with
// false.
bool XQFxElementBlock::WriteBlock()
{
    if (!m_database) return false;
    zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
    zrf::XmlElement* root = CreateRootElement(doc.p());
    root->setAttributeInt("NodeBlock", m_nodeBlockId);
    root->setAttributeBool("MapToNodeIDs", m_elementNodeIdMapping);
    root->setAttributeBool("WithID", m_withId);
    // Without a cross sections block both attributes are left out, and ReadBlock then falls back
    // to -1 for them.
    if (m_crossSectionsBlockId >= 0)
    {
        root->setAttributeInt("CrossSectionsID", m_crossSectionsBlockId);
        root->setAttributeInt("NumEccPerElement", m_numEccPerElement);
    }
    const XQString base = GetBaseFilename();
    for (int g = 0; g < m_groups.GetSize(); ++g)
    {
        XQFxElementBlockGroup const& group = *m_groups[g];
        // Numbers start at one and are padded to four digits, so the first group's files begin
        // with the base name and "-0001". The arrays of a group differ only in the suffix added to
        // this prefix.
        const XQString prefix = base + XQString::MakeForm("-%.4d", g + 1);
        zrf::XmlElement* groupElement = root->addChildElement("ElementGroup");
        groupElement->setAttributeString("Type", XQFEMGetElementName(group.m_elementType));
        // This is the length of the whole connectivity, not the nodes per element. ReadGroup needs
        // it for polyhedrons and derives the length from the type otherwise.
        groupElement->setAttributeInt("NumElementNodes", group.m_connects.GetNumItems());
        const XQString idsName = m_withId ? prefix + L"-IDs" : XQString();
        if (m_withId && !m_database->WriteDataInt(idsName, group.m_ids, 1)) return false;
        // Element indices are written as they are, zero-based, because ReadGroup does not shift
        // them either.
        if (group.m_elementIndices.GetNumItems() > 0)
        {
            if (!m_database->WriteDataInt(prefix + L"-ElementIndices", group.m_elementIndices, 1)) return false;
            m_database->AddFileInfo(groupElement, sm_szElementIndices, prefix + L"-ElementIndices", group.m_elementIndices.GetNumItems());
        }
        if (m_elementNodeIdMapping)
        {
            if (!m_database->WriteDataInt(prefix, group.m_connects, 1)) return false;
        }
        else
        {
            // The shift to one-based numbers is done on a copy, so the group in memory stays
            // zero-based and the block can still be used or written again.
            XQIntArray stored(group.m_connects);
            for (int i = 0; i < stored.GetNumItems(); ++i) stored[i] += 1;
            if (!m_database->WriteDataInt(prefix, stored, 1)) return false;
        }
        if (!m_database->AddFile(groupElement, prefix, group.m_numElements, idsName))
        {
            ZRF_LOG_ERROR(m_logger, zrf::String("Error adding '%1' to database.").arg(prefix));
            return false;
        }
        // The three arrays are written and registered together, because ReadGroup rejects a group
        // that has the mapping but lacks directions or eccentricities.
        if (m_crossSectionsBlockId >= 0 && group.m_crossSectionMapping.GetNumItems() > 0)
        {
            if (!m_database->WriteDataInt(prefix + L"-ExpansionMapping", group.m_crossSectionMapping, 1) ||
                !m_database->WriteDataVector(prefix + L"-Directions", group.m_directions) ||
                !m_database->WriteDataVector(prefix + L"-Eccentricities", group.m_eccentricities))
                return false;
            m_database->AddFileInfo(groupElement, sm_szElementToCrossSectionIDMapping, prefix + L"-ExpansionMapping",
                                    group.m_crossSectionMapping.GetNumItems());
            m_database->AddFileInfo(groupElement, sm_szDirections, prefix + L"-Directions", group.m_directions.GetNumItems());
            m_database->AddFileInfo(groupElement, sm_szEccentricities, prefix + L"-Eccentricities", group.m_eccentricities.GetNumItems());
        }
        if (group.m_elementType == XQFEM_POLYHEDRONS)
        {
            struct PolyhedronArray
            {
                wchar_t const* element;
                wchar_t const* suffix;
                XQIntArray const* values;
            };
            // The suffix only forms the file name, while the element name is what ReadGroup
            // searches for. The two need not match: the node counts, for instance, go to a file
            // ending in "-PolyhedronStartNodes".
            const PolyhedronArray arrays[] = {
                {sm_szPolyhedronElementNodeCounts, L"-PolyhedronStartNodes", &group.m_polyhedronElementNodeCounts},
                {sm_szPolyhedronFaceCounts, L"-PolyhedronFaceCounts", &group.m_polyhedronFaceCounts},
                {sm_szPolyhedronFaceLocalNodes, L"-PolyhedronFaceLocalNodes", &group.m_polyhedronFaceLocalNodes},
                {sm_szPolyhedronFaceNodeCounts, L"-PolyhedronFaceNodeCounts", &group.m_polyhedronFaceNodeCounts},
            };
            for (PolyhedronArray const& array : arrays)
            {
                if (!m_database->WriteDataInt(prefix + array.suffix, *array.values, 1)) return false;
            }
            for (PolyhedronArray const& array : arrays)
                m_database->AddFileInfo(groupElement, array.element, prefix + array.suffix, array.values->GetNumItems());
        }
    }
    for (int c = 0; c < m_properties.GetSize(); ++c)
    {
        XQIntArray const& column = *m_properties[c];
        // An empty column is not stored, but the file number still follows the column's index:
        // with the second of three columns empty, the files are numbered 0001 and 0003. Read back,
        // they become columns 0 and 1.
        if (column.GetNumItems() == 0) continue;
        const XQString name = base + XQString::MakeForm("-%.4d-Properties", c + 1);
        m_database->AddFile(root->addChildElement("Properties"), name, column.GetNumItems(), XQString());
        if (!m_database->WriteDataInt(name, column, 1)) return false;
    }
    // The XML goes out last, after the data files it refers to.
    return WriteBlockXml(*doc);
}

int XQFxElementBlock::GetNumElements()
{
    // Groups added by hand count even though the block was never loaded; the XML is consulted only
    // when there are none.
    if (!m_loaded && m_groups.GetSize() == 0)
    {
        zrf::ref<zrf::XmlDocument> doc;
        zrf::XmlElement* root = GetRootElement(&doc);
        if (!root) return 0;
        m_nodeBlockId = root->getAttributeInt("NodeBlock", -1);
        m_elementNodeIdMapping = root->getAttributeBool("MapToNodeIDs", false);
        m_withId = root->getAttributeBool("WithID", false);
        // Counts as the XML states them, not yet checked against their entries: summed without overflow.
        long long total = 0;
        for (zrf::XmlElement const* group = root->firstChildElement("ElementGroup"); group; group = group->nextSiblingElement("ElementGroup"))
        {
            zrf::XmlElement const* file = group->firstChildElement("File");
            const int count = file ? file->getAttributeInt("NumItems", 0) : 0;
            // Negative counts are ignored and the sum is capped after every group, so the later
            // cast to int is exact or INT_MAX. The volume groups that a shells-only read would
            // skip are still included here.
            if (count > 0) total = std::min<long long>(total + count, INT_MAX);
        }
        return static_cast<int>(total);
    }
    long long total = 0;
    for (int g = 0; g < m_groups.GetSize(); ++g) total = std::min<long long>(total + m_groups[g]->m_numElements, INT_MAX);
    return static_cast<int>(total);
}

// Counts only groups in memory. Polyhedrons contribute their connectivity length, as they have no
// fixed node count per type.
int XQFxElementBlock::GetNumElementNodes() const
{
    int total = 0;
    for (int g = 0; g < m_groups.GetSize(); ++g)
    {
        XQFxElementBlockGroup const& group = *m_groups[g];
        total += group.m_elementType == XQFEM_POLYHEDRONS ? group.m_connects.GetNumItems()
                                                          : XQFEMGetNumElementNodes(group.m_elementType) * group.m_numElements;
    }
    return total;
}

int XQFxElementBlock::GetOrParseNodeBlockID()
{
    if (m_loaded) return m_nodeBlockId;
    // The value is read from the XML but not stored, so an unloaded block keeps its state, unlike
    // with GetNumElements.
    zrf::ref<zrf::XmlDocument> doc;
    zrf::XmlElement* root = GetRootElement(&doc);
    return root ? root->getAttributeInt("NodeBlock", -1) : -1;
}

bool XQFxElementBlock::AddElementGroup(XQFxElementBlockGroup* group)
{
    if (!group) return false;
    const bool hasIds = group->m_ids.GetNumItems() > 0;
    // The first group settles whether the block has IDs; later groups must agree, because the
    // functions that walk the IDs treat them as present for all elements or for none.
    if (m_groups.GetSize() == 0)
    {
        m_withId = hasIds;
    }
    else if (hasIds != m_withId)
    {
        ZRF_LOG_ERROR(m_logger, zrf::String("Either all element groups must have IDs or none. (Element block ID %1)").arg(m_id));
        return false;
    }
    m_groups.Add(group);
    return true;
}

// The result counts elements group after group and takes no account of element indices, which is
// the same order GetCombinedElementIDArray uses. With three elements in the first group, the
// second ID of the next group gives 3 + 1 = 4. Among repeated IDs the first one wins.
int XQFxElementBlock::GetElementIndex(int id) const
{
    if (!m_withId) return -1;
    int offset = 0;
    for (int g = 0; g < m_groups.GetSize(); ++g)
    {
        XQFxElementBlockGroup const& group = *m_groups[g];
        for (int k = 0; k < group.m_ids.GetNumItems(); ++k)
            if (group.m_ids[k] == id) return offset + k;
        offset += group.m_numElements;
    }
    return -1;
}

bool XQFxElementBlock::GetCombinedElementIDArray(XQIntArray* out)
{
    if (!out) return false;
    // Earlier content is dropped even if the block has no IDs; the caller then gets an empty array
    // and still true.
    out->Free();
    // Sized from the IDs read, not from counts an unread block's XML states.
    long long numIDs = 0;
    for (int g = 0; g < m_groups.GetSize(); ++g) numIDs += m_groups[g]->m_ids.GetNumItems();
    out->Alloc(static_cast<int>(std::min<long long>(numIDs, INT_MAX)));
    for (int g = 0; g < m_groups.GetSize(); ++g) out->AddGrow(m_groups[g]->m_ids);
    return true;
}

void XQFxElementBlock::AssignConsecutivesElementIndicesForAllGroups()
{
    int next = 0;
    for (int g = 0; g < m_groups.GetSize(); ++g)
    {
        XQIntArray& indices = m_groups[g]->m_elementIndices;
        // Groups without element indices are left alone and do not advance the numbering.
        for (int k = 0; k < indices.GetNumItems(); ++k) indices[k] = next++;
    }
}

bool XQFxElementBlock::AddElementProperties(XQIntArray const& values)
{
    // The block keeps its own copy, so the caller's array may change or go away afterwards.
    m_properties.Add(new XQIntArray(values));
    return true;
}

// Works in two passes over the groups: the first only validates and records node counts by
// position, the second fills the element set. The second pass indexes without checks, so a
// condition it depends on has to be tested in the first.
XQDataFEMElements* XQFxElementBlock::GetFEMElements()
{
    const int numElements = GetNumElements();
    const int numGroups = m_groups.GetSize();
    // Check every group before building: node counts within the connectivity, element positions in range
    // and unique, IDs for every element.
    std::vector<int> position(static_cast<size_t>(numElements), -1);
    // Both arrays are indexed by block-wide position. An entry in "position" stays -1 until an
    // element claims the slot, which is how repeated indices are found.
    std::vector<int> nodeCountAt(static_cast<size_t>(numElements), 0);
    {
        int p = 0;
        for (int g = 0; g < numGroups; ++g)
        {
            XQFxElementBlockGroup const& group = *m_groups[g];
            const bool indexed = group.m_elementIndices.GetNumItems() > 0;
            if ((indexed && group.m_elementIndices.GetNumItems() != group.m_numElements) ||
                (m_withId && group.m_ids.GetNumItems() != group.m_numElements))
            {
                ZRF_LOG_ERROR(m_logger, zrf::String("Inconsistent element group %1 (Element block ID %2)").arg(g + 1).arg(m_id));
                return nullptr;
            }
            long long used = 0;
            for (int k = 0; k < group.m_numElements; ++k)
            {
                // Elements without indices continue after the last position used, even across
                // groups: if an indexed group ends at position 7, an unindexed group following it
                // starts at 8.
                const int at = indexed ? group.m_elementIndices[k] : p;
                const int count = elementGroupNodeCount(group, k);
                used += count;
                // The range tests come before the lookup in "position" and keep that access within
                // bounds. Because "used" accumulates in 64 bits, an element whose nodes would run
                // past the end of the group's connectivity is caught at that element.
                if (at < 0 || at >= numElements || position[static_cast<size_t>(at)] >= 0 || count < 0 || used > group.m_connects.GetNumItems())
                {
                    ZRF_LOG_ERROR(m_logger, zrf::String("Inconsistent element group %1 (Element block ID %2)").arg(g + 1).arg(m_id));
                    return nullptr;
                }
                p = at + 1;
                position[static_cast<size_t>(at)] = g;
                nodeCountAt[static_cast<size_t>(at)] = count;
            }
        }
    }
    const int numConnects = GetNumElementNodes();
    auto elements = std::make_unique<XQDataFEMElements>();
    elements->Allocate(numElements, numConnects, numGroups > 1, m_withId, false, 0, true);
    // With a single group the type is set once for the whole set; with several it is set per
    // element in the filling loop.
    if (numGroups == 1) elements->SetSingleElementType(m_groups[0]->m_elementType);
    if (numGroups == 0 || numElements == 0)
    {
        elements->SetNumElements(numElements);
        return elements.release();
    }
    // Starts follow the block-wide element order when the groups carry element indices.
    const bool computedStarts = numGroups > 1 && m_groups[0]->m_elementIndices.GetNumItems() > 0;
    std::vector<int> starts;
    if (computedStarts)
    {
        starts.resize(static_cast<size_t>(numElements));
        // Each start is the sum of the node counts at all lower positions. With four-node elements
        // at positions 0 and 2 in one group and a three-node element at 1 in another, the starts
        // are 0, 4 and 7.
        int sum = 0;
        for (int e = 0; e < numElements; ++e)
        {
            starts[static_cast<size_t>(e)] = sum;
            sum += nodeCountAt[static_cast<size_t>(e)];
        }
    }
    int offset = 0;
    int p = 0;
    for (int g = 0; g < numGroups; ++g)
    {
        XQFxElementBlockGroup const& group = *m_groups[g];
        const bool indexed = group.m_elementIndices.GetNumItems() > 0;
        int groupOffset = 0;
        for (int k = 0; k < group.m_numElements; ++k)
        {
            // Position handling has to mirror the validation pass: an index overrides the running
            // position, and the increment at the end of the loop serves elements without one.
            if (indexed) p = group.m_elementIndices[k];
            const int count = elementGroupNodeCount(group, k);
            // Without computed starts, nodes lie in the order of the groups: the connectivity of
            // earlier groups plus what this group has used so far. The source position in the
            // group's own connectivity is "groupOffset" in either case.
            const int start = computedStarts ? starts[static_cast<size_t>(p)] : offset + groupOffset;
            elements->SetElementStart(p, start);
            if (numGroups > 1) elements->SetElementType(p, group.m_elementType);
            // An element of a type without nodes still gets a start and, where needed, a type and
            // an ID, but no nodes are copied.
            if (count > 0) elements->SetElementNodes(p, count, group.m_connects.GetData() + groupOffset);
            if (m_withId) elements->GetElementIDArray()->SetAt(p, group.m_ids[k]);
            groupOffset += count;
            ++p;
        }
        offset += group.m_connects.GetNumItems();
    }
    elements->SetNumElements(numElements);
    return elements.release();
}
