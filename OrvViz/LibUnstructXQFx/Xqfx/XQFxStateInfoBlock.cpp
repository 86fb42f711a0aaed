/*
 * Holds the state records of a database and converts them from and to the State elements of its
 * XML. ReadBlock passes callbacks to ReadListing, which build one owned record per state, and
 * WriteBlock writes the records back with their export settings. TakeName moves names out and sets
 * a flag, which makes the next ReadBlock discard the records and read them all again. Record
 * pointers therefore last only until FreeBlock or such a second read.
 */
#include "LibUnstructXQFx/Xqfx/XQFxStateInfoBlock.h"

#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"

#include <tinyxml.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cwchar>
#include <string>
#include <string_view>
#include <utility>

// FLT_MAX marks a reference value that was not given; ReadBlock uses the same default for a
// missing RefValue.
XQFxStateInfo::XQFxStateInfo()
    : m_stateID(-1)
    , m_refValue(FLT_MAX)
    , m_refType(XQFEM_REFTYPE_TIME)
    , m_parentID(-1)
    , m_group(false)
    , m_polygonModel(true)
    , m_visiblePartsOnly(false)
    , m_firstOrderNodesOnly(false)
{
}

XQFxStateInfoBlock::XQFxStateInfoBlock(XQFxDatabase* database, int id) : XQFxBlock(database, id)
{
    m_type = XQFX_BLOCK_STATE_INFO;
}

XQFxStateInfoBlock::~XQFxStateInfoBlock()
{
    DeleteStateInfos();
}

void XQFxStateInfoBlock::DeleteStateInfos()
{
    for (int i = 0; i < m_stateInfos.GetSize(); ++i) delete m_stateInfos[i];
    m_stateInfos.RemoveAll();
}

// The records themselves are deleted, so pointers from GetStateInfo are dangling afterwards. The
// flag is reset because no record with a moved-out name is left.
void XQFxStateInfoBlock::FreeBlock()
{
    DeleteStateInfos();
    m_loaded = false;
    m_namesTaken = false;
}

// The index must be below GetNumStates. One taken name is enough to make the next ReadBlock
// replace all the records.
XQString XQFxStateInfoBlock::TakeName(int index)
{
    m_namesTaken = true;
    return std::move(m_stateInfos[index]->m_name);
}

bool XQFxStateInfoBlock::AddStateInfo(XQFxStateInfo* info)
{
    if (!info) return false;
    m_stateInfos.Add(info);
    return true;
}

XQFxStateInfo* XQFxStateInfoBlock::GetStateInfoByID(int stateID)
{
    for (int i = 0; i < m_stateInfos.GetSize(); ++i)
        if (m_stateInfos[i]->m_stateID == stateID) return m_stateInfos[i];
    return nullptr;
}

// The cast lets both overloads share one search; the search changes nothing, and the result is
// const again for the caller.
XQFxStateInfo const* XQFxStateInfoBlock::GetStateInfoByID(int stateID) const
{
    return const_cast<XQFxStateInfoBlock*>(this)->GetStateInfoByID(stateID);
}

// The whole text must match after the change to upper case, so "LoadCase" as written by the other
// overload comes back as LOADCASE.
XQFEMReferenceType XQFxStateInfoBlock::GetRefType(XQString const& text) const
{
    const XQString upper = text.AsUpper();
    if (upper == L"TIME") return XQFEM_REFTYPE_TIME;
    if (upper == L"FREQUENCY") return XQFEM_REFTYPE_FREQUENCY;
    if (upper == L"LOADCASE") return XQFEM_REFTYPE_LOADCASE;
    return XQFEM_REFTYPE_OTHER;
}

// The switch has no default, so a value such as 7 falls through to "Unknown", which the text
// overload reads back as OTHER.
XQString XQFxStateInfoBlock::GetRefType(XQFEMReferenceType type) const
{
    switch (type)
    {
    case XQFEM_REFTYPE_TIME: return XQString(L"Time");
    case XQFEM_REFTYPE_FREQUENCY: return XQString(L"Frequency");
    case XQFEM_REFTYPE_LOADCASE: return XQString(L"LoadCase");
    case XQFEM_REFTYPE_OTHER: return XQString(L"Other");
    }
    return XQString(L"Unknown");
}

bool XQFxStateInfoBlock::ReadBlock()
{
    if (m_loaded && !m_namesTaken) return true;
    // Records whose names were taken are read again whole.
    if (m_loaded) FreeBlock();
    // Listings repeat a few reference types: the text of the last one read is kept with its type.
    std::string lastRefTypeText;
    XQFEMReferenceType lastRefType = XQFEM_REFTYPE_OTHER;
    // Tells an empty cache from a cached empty text, so that a first state with an empty or
    // missing RefType also goes through GetRefType.
    bool refTypeRead = false;
    // The size stays 0 and the state count becomes the growth step, clamped because SetSize takes
    // an int.
    auto onRoot = [this](TiXmlElement const*, size_t numStates) {
        // One allocation for the records of every listed state.
        m_stateInfos.SetSize(0, static_cast<int>(std::min<size_t>(numStates, INT_MAX)));
        return true;
    };
    auto onState = [&](TiXmlElement const* element) {
        auto* info = new XQFxStateInfo;
        info->m_stateID = ListedInt(element, "ID", -1);
        info->m_name = ListedString(element, "Name");
        info->m_refValue = ListedFloat(element, "RefValue", FLT_MAX);
        std::string const* refTypeText = ListedAttribute(element, "RefType");
        // A text longer than the longest key ("FREQUENCY") is no key, and is not decoded.
        std::string_view const refType(refTypeText ? refTypeText->data() : "",
                                       refTypeText ? BytesBeforeNul(*refTypeText) : 0);
        if (refTypeText && LongerThanKeywords(*refTypeText, std::wcslen(L"FREQUENCY")))
            info->m_refType = XQFEM_REFTYPE_OTHER;
        else
        {
            // Only the last text is kept: Time, Time, Frequency, Time takes three conversions,
            // while a listing with a single type takes one. A missing RefType counts as empty text
            // and gives OTHER, not the TIME of a new record.
            if (!refTypeRead || refType != lastRefTypeText)
            {
                // The view points into the attribute of the current element, so the cache needs
                // its own copy to compare with later states.
                lastRefTypeText.assign(refType);
                lastRefType = GetRefType(XQString(zrf::String::fromUtf8(lastRefTypeText)));
                refTypeRead = true;
            }
            info->m_refType = lastRefType;
        }
        info->m_parentID = ListedInt(element, "ParentID", -1);
        info->m_group = ListedBool(element, "Group", false);
        // Without this element the record keeps the constructor's export values, which equal the
        // defaults used here for missing attributes.
        if (TiXmlElement const* exportInfo = element->FirstChildElement("XQFxExportInfo"))
        {
            info->m_polygonModel = ListedBool(exportInfo, "PolygonModel", true);
            info->m_visiblePartsOnly = ListedBool(exportInfo, "VisiblePartsOnly", false);
            info->m_firstOrderNodesOnly = ListedBool(exportInfo, "FirstOrderNodesOnly", false);
            if (TiXmlElement const* ids = exportInfo->FirstChildElement("VisibleSetIDs")) ListedIntArray(ids, &info->m_visibleSetIDs);
            if (TiXmlElement const* flags = exportInfo->FirstChildElement("PartFlags")) ListedIntArray(flags, &info->m_partFlags);
        }
        m_stateInfos.Add(info);
        return true;
    };
    // The callbacks capture locals by reference and are valid only during this call.
    const bool read = ReadListing("State", onRoot, onState, [this] { DeleteStateInfos(); }, true);
    // Later additions grow the array by the usual steps.
    m_stateInfos.SetSize(m_stateInfos.GetSize(), 0);
    // The growth step is reset before this check, so it is back to normal after a failed read too.
    // m_loaded is set only on success, so a failed read is tried again by the next call.
    if (!read) return false;
    m_loaded = true;
    return true;
}

// Writes the records as they are in memory and does not load the block first. A name moved out by
// TakeName would be written empty, so call ReadBlock before writing in that case.
bool XQFxStateInfoBlock::WriteBlock()
{
    if (!m_database) return false;
    zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
    zrf::XmlElement* root = CreateRootElement(doc.p());
    for (int i = 0; i < m_stateInfos.GetSize(); ++i)
    {
        XQFxStateInfo const* info = m_stateInfos[i];
        zrf::XmlElement* element = root->addChildElement("State");
        element->setAttributeInt("ID", info->m_stateID);
        element->setAttributeString("Name", info->m_name);
        element->setAttributeFloat("RefValue", info->m_refValue);
        element->setAttributeString("RefType", GetRefType(info->m_refType));
        element->setAttributeInt("ParentID", info->m_parentID);
        element->setAttributeBool("Group", info->m_group);
        // Written for each state, even with default values and empty arrays, so the export
        // settings do not depend on the reader's defaults.
        zrf::XmlElement* exportInfo = element->addChildElement("XQFxExportInfo");
        exportInfo->setAttributeBool("PolygonModel", info->m_polygonModel);
        exportInfo->setAttributeBool("VisiblePartsOnly", info->m_visiblePartsOnly);
        exportInfo->setAttributeBool("FirstOrderNodesOnly", info->m_firstOrderNodesOnly);
        XQFxAccess::SetIntArray(exportInfo->addChildElement("VisibleSetIDs"), info->m_visibleSetIDs);
        XQFxAccess::SetIntArray(exportInfo->addChildElement("PartFlags"), info->m_partFlags);
    }
    return WriteBlockXml(*doc);
}
