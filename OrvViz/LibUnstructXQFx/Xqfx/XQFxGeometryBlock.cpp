/*
 * Holds, for each state, which element and face-set blocks make up each geometry, and derives
 * geometry IDs from that. ReadBlock parses either of two XML forms into owned XQFxGeometryState
 * records, and WriteBlock emits the current form only. UpdateGeometryIDsBasedOnStateInfo then
 * walks the records and hands IDs to the state infos and geometry infos. It numbers distinct block
 * lists through m_blockIdCombinations, which persists between calls so that equal lists keep their
 * ID until FreeBlock clears it.
 */
#include "LibUnstructXQFx/Xqfx/XQFxGeometryBlock.h"

#include "LibIo/zrfXmlAttributeUtf8.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Data/XQDataFEMGeometryInfo.h"
#include "LibUnstructGrid/Data/XQDataStateInfo.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"

#include <tinyxml.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <utility>

namespace {

// Present and an integer.
bool geometryIntAttribute(TiXmlElement const* element, char const* name, int* value)
{
    bool found = false;
    *value = XQFxGeometryBlock::ListedInt(element, name, 1, &found);
    return found;
}

} // namespace

// A count of zero or less gives no groups at all, so no geometry index is then valid for the
// accessors, which do not check their index.
XQFxGeometryState::XQFxGeometryState(int stateID, int geometryCount)
    : m_stateID(stateID)
    , m_apiGeometryIDs(static_cast<size_t>(geometryCount > 0 ? geometryCount : 0), -1)
    , m_groups(static_cast<size_t>(geometryCount > 0 ? geometryCount : 0))
{
}

// A miss is told by block ID -1, not by the type, since a default part carries the Elements type.
// Asking for part ID -1 finds the first part that was listed without an ID.
XQFxGeometryPart XQFxGeometryState::GetPartByID(int geometryIndex, int partID) const
{
    for (XQFxGeometryPart const& part : m_groups[static_cast<size_t>(geometryIndex)])
        if (part.m_partID == partID) return part;
    return XQFxGeometryPart();
}

// Keeps part order and duplicates. The result serves as a lookup key, so {3, 5} and {5, 3} count
// as different geometries.
std::vector<int> XQFxGeometryState::GetBlockIDs(int geometryIndex) const
{
    std::vector<int> ids;
    for (XQFxGeometryPart const& part : m_groups[static_cast<size_t>(geometryIndex)]) ids.push_back(part.m_blockID);
    return ids;
}

XQFxGeometryBlock::XQFxGeometryBlock(XQFxDatabase* database, int id) : XQFxBlock(database, id)
{
    m_type = XQFX_BLOCK_GEOMETRY;
}

XQFxGeometryBlock::~XQFxGeometryBlock()
{
    DeleteStates();
}

// The array holds raw pointers, so the states are deleted before it is emptied; a second call then
// finds nothing to delete.
void XQFxGeometryBlock::DeleteStates()
{
    for (int i = 0; i < m_states.GetSize(); ++i) delete m_states[i];
    m_states.RemoveAll();
}

// Beyond what a failed read undoes, this forgets the numbered block lists, so a later update
// starts again at ID 0. Clearing m_loaded makes the next ReadBlock parse the text again.
void XQFxGeometryBlock::FreeBlock()
{
    DeleteListedStates();
    m_blockIdCombinations.clear();
    m_loaded = false;
}

// Leaves m_blockIdCombinations and m_loaded alone, because a read that fails must not renumber
// geometries already given an ID.
void XQFxGeometryBlock::DeleteListedStates()
{
    DeleteStates();
    m_countAttribute = false;
    m_firstStateParts.clear();
}

// On any other element name it logs, returns false and leaves *part as it was; callers then give
// up the whole read.
bool XQFxGeometryBlock::ReadPart(TiXmlElement const* element, XQFxGeometryPart* part)
{
    // Only these two element names name a part (the names of the block types, as GetBlockType reads them).
    std::string const& name = element->ValueStr();
    const XQFxBlockType type = name == "Elements" ? XQFX_BLOCK_ELEMENTS : name == "IndexedFaceSet" ? XQFX_BLOCK_INDEXED_FACE_SET : XQFX_BLOCK_INVALID;
    if (type == XQFX_BLOCK_INVALID)
    {
        ZRF_LOG_ERROR(m_logger, "Only Elements and Indexed face sets are allowed in geometry spec");
        return false;
    }
    *part = XQFxGeometryPart(ListedInt(element, "PartID", -1), ListedInt(element, "BlockID", -1), type);
    return true;
}

// The work sits in two callbacks given to ReadListing. onRoot has to run before onState, because
// it settles the form and the geometry count by which each state record is sized and parsed.
bool XQFxGeometryBlock::ReadBlock()
{
    if (m_loaded) return true;
    bool currentForm = false;
    auto onRoot = [&](TiXmlElement const* root, size_t numStates) {
        int count = 1;
        currentForm = geometryIntAttribute(root, "GeometryCountPerState", &count);
        m_countAttribute = currentForm;
        if (currentForm && count > 0)
        {
            // Every geometry index of every state is written as a "Geometry" element: a count that the text of
            // the block could not hold is damage (and would size every state's groups from nothing).
            const uint64_t written = static_cast<uint64_t>(count) * std::max<uint64_t>(numStates, 1) * kMinGeometryElementBytes;
            // For example, a count of 1000 over 2 states needs at least 1000 * 2 * 21 = 42000
            // bytes, so a text of 40000 bytes is refused. With no states listed, one is assumed,
            // so the count is still bounded.
            if (written > GetXmlNumBytes())
            {
                ZRF_LOG_ERROR(m_logger, zrf::String("GeometryCountPerState %1 exceeds what the Geometry block holds").arg(count));
                return false;
            }
        }
        // The older form has a single geometry per state, kept at index 0. A stated count of zero
        // or less is stored as it stands, and every Index is then refused below.
        m_geometryCountPerState = currentForm ? count : 1;
        // One allocation for the records of every listed state.
        m_states.SetSize(0, static_cast<int>(std::min<size_t>(numStates, INT_MAX)));
        return true;
    };
    auto onState = [&](TiXmlElement const* stateElement) {
        auto state = std::make_unique<XQFxGeometryState>(ListedInt(stateElement, "ID", -1), m_geometryCountPerState);
        if (currentForm)
        {
            for (TiXmlElement const* geometry = stateElement->FirstChildElement("Geometry"); geometry;
                 geometry = geometry->NextSiblingElement("Geometry"))
            {
                const int index = ListedInt(geometry, "Index", -1);
                // A missing Index reads as -1 and is refused too. The setters below index their
                // vectors unchecked, so this test is what keeps them in range.
                if (index < 0 || index >= m_geometryCountPerState)
                {
                    ZRF_LOG_ERROR(m_logger, "Illegal Geometry Index specified in Geometry::State::Geometry block");
                    return false;
                }
                const int apiId = ListedInt(geometry, "APIGeometryID", -1);
                // Without an API ID the entry stays -1, which tells
                // UpdateGeometryIDsBasedOnStateInfo to derive an ID from the block list.
                if (apiId >= 0) state->SetAPIGeometryID(index, apiId);
                std::vector<XQFxGeometryPart> parts;
                for (TiXmlElement const* child = geometry->FirstChildElement(); child; child = child->NextSiblingElement())
                {
                    XQFxGeometryPart part;
                    if (!ReadPart(child, &part)) return false;
                    parts.push_back(part);
                }
                // Replaces the group: if an Index is repeated within a state, the last element's
                // parts win.
                state->SetGeometryParts(index, std::move(parts));
            }
        }
        else
        {
            // Taken before this state is added, so it holds only while no state has been stored
            // yet.
            bool const first = m_states.GetSize() == 0;
            for (TiXmlElement const* child = stateElement->FirstChildElement(); child; child = child->NextSiblingElement())
            {
                // This element is no part; ReadPart would refuse it and fail the read.
                if (child->ValueStr() == "LumarqAPIGeometryIDs") continue;
                XQFxGeometryPart part;
                if (!ReadPart(child, &part)) return false;
                // The parts of the first state are the older form's geometry info (GetLegacyGeometryInfo).
                if (first)
                {
                    // The position is counted before the part is added. PartIDs 7, none, none are
                    // recorded as 7, 1, 2, while the state's own parts keep -1 where the ID is
                    // missing.
                    int const position = state->GetPartCount(0);
                    m_firstStateParts.emplace_back(part.m_partID < 0 ? position : part.m_partID, ListedString(child, "PartName"));
                }
                state->AddGeometryPart(0, part);
            }
        }
        // The unique_ptr gives up the state only once the array holds it, so every early return
        // above, or an exception from Add, still deletes it.
        m_states.Add(state.get());
        state.release();
        return true;
    };
    const bool read = ReadListing("State", onRoot, onState, [this] { DeleteListedStates(); }, true);
    // Later additions grow the array by the usual steps.
    m_states.SetSize(m_states.GetSize(), 0);
    // After a failure no partial listing remains and m_loaded stays false, so a later call tries
    // again.
    if (!read)
    {
        DeleteListedStates();
        return false;
    }
    m_loaded = true;
    return true;
}

// A block read in the older form comes out in the current one, with a Geometry of Index 0 under
// each state. Part names gathered from the first state are not written.
bool XQFxGeometryBlock::WriteBlock()
{
    if (!m_database) return false;
    zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
    zrf::XmlElement* root = CreateRootElement(doc.p());
    root->setAttributeInt("GeometryCountPerState", m_geometryCountPerState);
    for (int s = 0; s < m_states.GetSize(); ++s)
    {
        XQFxGeometryState const& state = *m_states[s];
        zrf::XmlElement* stateElement = root->addChildElement("State");
        stateElement->setAttributeInt("ID", state.GetStateID());
        // States handed in through AddState may have another group count than the block. The
        // smaller count keeps g in range: with 3 in the block and 2 in the state, Index 0 and 1
        // are written.
        const int count = std::min(m_geometryCountPerState, state.GetGeometryCountPerState());
        for (int g = 0; g < count; ++g)
        {
            zrf::XmlElement* geometry = stateElement->addChildElement("Geometry");
            geometry->setAttributeInt("Index", g);
            if (state.GetAPIGeometryID(g) >= 0) geometry->setAttributeInt("APIGeometryID", state.GetAPIGeometryID(g));
            for (int i = 0; i < state.GetPartCount(g); ++i)
            {
                const XQFxGeometryPart part = state.GetPart(g, i);
                zrf::XmlElement* partElement = geometry->addChildElement(XQFxDatabase::GetBlockElementName(part.m_blockType));
                partElement->setAttributeInt("BlockID", part.m_blockID);
                partElement->setAttributeInt("PartID", part.m_partID);
            }
        }
    }
    return WriteBlockXml(*doc);
}

// Null is refused because the other methods dereference each entry. A second state with the same
// ID is accepted, but lookup by ID finds the first.
bool XQFxGeometryBlock::AddState(XQFxGeometryState* state)
{
    if (!state) return false;
    m_states.Add(state);
    return true;
}

XQFxGeometryState* XQFxGeometryBlock::GetStateByID(int stateID) const
{
    if (m_states.GetSize() == 1) return m_states[0];
    for (int i = 0; i < m_states.GetSize(); ++i)
        if (m_states[i]->GetStateID() == stateID) return m_states[i];
    return nullptr;
}

// Strict where GetStateByID is lenient: with a single state of ID 5, asking for 9 gives false
// here, yet GetStateByID returns that state.
bool XQFxGeometryBlock::HasStateWithID(int stateID) const
{
    for (int i = 0; i < m_states.GetSize(); ++i)
        if (m_states[i]->GetStateID() == stateID) return true;
    return false;
}

bool XQFxGeometryBlock::HasGeometryCountPerState()
{
    // A loaded block read its root already.
    if (m_loaded) return m_countAttribute;
    // An unloaded block parses its root for this question alone and keeps nothing. An unreadable
    // root answers false, just as the older form does.
    zrf::ref<zrf::XmlDocument> doc;
    zrf::XmlElement* root = ReadRootElement(&doc);
    if (!root) return false;
    int count = 0;
    return geometryIntAttribute(zrf::xmlParsedElement(*root), "GeometryCountPerState", &count);
}

// The first match in state order wins. A geometry with the right ID but without the part does not
// end the search, since a later one may carry the same ID. It sees only API IDs stored in the
// states, not those derived by UpdateGeometryIDsBasedOnStateInfo. On -1, *type is left untouched.
int XQFxGeometryBlock::GetBlockID(int geometryID, int partID, XQFxBlockType* type) const
{
    for (int s = 0; s < m_states.GetSize(); ++s)
    {
        XQFxGeometryState const& state = *m_states[s];
        for (int g = 0; g < state.GetGeometryCountPerState(); ++g)
        {
            if (state.GetAPIGeometryID(g) != geometryID) continue;
            for (int i = 0; i < state.GetPartCount(g); ++i)
            {
                const XQFxGeometryPart part = state.GetPart(g, i);
                if (part.m_partID != partID) continue;
                if (type) *type = part.m_blockType;
                return part.m_blockID;
            }
        }
    }
    return -1;
}

// The ID is the list's position in m_blockIdCombinations: with {3, 5} and {5, 3} stored, {5, 3}
// gives 1. Empty lists are stored there as well, but never match.
int XQFxGeometryBlock::GetAPIGeometryIDFromBlockIDs(std::vector<int> const& blockIDs) const
{
    if (blockIDs.empty()) return -1;
    for (size_t i = 0; i < m_blockIdCombinations.size(); ++i)
        if (m_blockIdCombinations[i] == blockIDs) return static_cast<int>(i);
    return -1;
}

bool XQFxGeometryBlock::GetLegacyGeometryInfo(XQDataFEMGeometryInfoINPArray* infos, XQError* error)
{
    // A block loaded in the older form kept its first state's parts: its text is not read again.
    if (m_loaded && !m_countAttribute)
    {
        if (m_states.GetSize() == 0 || !infos) return true;
        auto info = std::make_unique<XQDataFEMGeometryInfo>();
        // The info's ID is the position it is about to take: with two infos already present it
        // gets 2.
        info->m_ids.AddGrow(infos->GetSize());
        for (auto const& listed : m_firstStateParts)
        {
            auto part = std::make_unique<XQDataFEMPartInfo>();
            part->m_id = listed.first;
            part->m_name = listed.second;
            info->m_partInfos.Add(part.get());
            part.release();
        }
        infos->Add(info.get());
        info.release();
        return true;
    }
    // Reached by a block that is not loaded, and also by one loaded in the current form, whose
    // text is parsed again.
    zrf::ref<zrf::XmlDocument> doc;
    zrf::XmlElement* root = ReadRootElement(&doc);
    if (!root) return false;
    zrf::XmlElement const* state = root->firstChildElement("State");
    if (!state || !infos) return true;
    auto info = std::make_unique<XQDataFEMGeometryInfo>();
    info->m_ids.AddGrow(infos->GetSize());
    for (zrf::XmlElement const* child = state->firstChildElement(); child; child = child->nextSiblingElement())
    {
        if (child->name() == zrf::String("LumarqAPIGeometryIDs")) continue;
        const XQFxBlockType type = XQFxDatabase::GetBlockType(child->name());
        // The error code is set for this case only; an unreadable root returns false without one.
        // The unfinished info is freed and infos stays unchanged.
        if (type != XQFX_BLOCK_ELEMENTS && type != XQFX_BLOCK_INDEXED_FACE_SET)
        {
            ZRF_LOG_ERROR(m_logger, "Only Elements and Indexed face sets are allowed in geometry spec");
            XQError::SafeSetError(error, XQError::XQ_ERR_INVALID_FORMAT);
            return false;
        }
        auto part = std::make_unique<XQDataFEMPartInfo>();
        // Absent and negative PartIDs both become the position, the rule ReadBlock follows, so
        // both paths of this method give the same IDs.
        const int position = info->m_partInfos.GetSize();
        part->m_id = child->getAttributeInt("PartID", position);
        if (part->m_id < 0) part->m_id = position;
        part->m_name = child->getAttributeString("PartName", zrf::String());
        info->m_partInfos.Add(part.get());
        part.release();
    }
    infos->Add(info.get());
    info.release();
    return true;
}

// Each geometry takes its API ID if it has one, else the index of its block list among the known
// combinations. States are matched to state infos by position, not by state ID.
bool XQFxGeometryBlock::UpdateGeometryIDsBasedOnStateInfo(XQDataFEMGeometryInfoINPArray* geometryInfos, XQDataStateInfoINPArray* stateInfos)
{
    const int count = m_geometryCountPerState;
    // A single state serves every state info; otherwise there must be at least one state per info.
    // So 1 state for 10 infos passes, 2 for 3 fails, and 3 for 2 passes.
    if (!geometryInfos || !stateInfos || geometryInfos->GetSize() < count || m_states.GetSize() == 0 ||
        (m_states.GetSize() >= 2 && m_states.GetSize() < stateInfos->GetSize()))
        return false;
    // Checked for all states before anything is changed, so a false return leaves both arrays as
    // they were, and the unchecked lookups by g below stay in range.
    for (int s = 0; s < m_states.GetSize(); ++s)
        if (m_states[s]->GetGeometryCountPerState() < count) return false;
    for (int g = 0; g < count; ++g)
        if (geometryInfos->GetAt(g)) geometryInfos->GetAt(g)->m_ids.Free();
    // A listing whose geometry changes with every state stays near linear: the combinations are looked up in
    // order (the first of equal ones, as GetAPIGeometryIDFromBlockIDs finds it), and each geometry info's IDs
    // are collected and listed once each, in the order they first occur, after the walk.
    std::map<std::vector<int>, int> combinations;
    for (size_t i = 0; i < m_blockIdCombinations.size(); ++i)
        if (!m_blockIdCombinations[i].empty()) combinations.emplace(m_blockIdCombinations[i], static_cast<int>(i));
    std::vector<std::vector<int>> seen(static_cast<size_t>(count));
    for (int k = 0; k < stateInfos->GetSize(); ++k)
    {
        XQDataStateInfo* stateInfo = stateInfos->GetAt(k);
        XQFxGeometryState const& state = *m_states[m_states.GetSize() < 2 ? 0 : k];
        XQIntArray geometryIds;
        XQIntArray indices;
        for (int g = 0; g < count; ++g)
        {
            int id = state.GetAPIGeometryID(g);
            if (id < 0)
            {
                std::vector<int> blockIds = state.GetBlockIDs(g);
                // No blocks match no combination: each such geometry gets an ID of its own.
                auto const found = blockIds.empty() ? combinations.end() : combinations.find(blockIds);
                if (found != combinations.end())
                {
                    id = found->second;
                }
                else
                {
                    // The new ID is the index the list is about to occupy. Starting empty, the
                    // lists {3, 5}, {7}, {3, 5} get 0, 1, 0, and a geometry without blocks then
                    // gets 2.
                    id = static_cast<int>(m_blockIdCombinations.size());
                    // The map copies the list here, before the next line moves it away.
                    if (!blockIds.empty()) combinations.emplace(blockIds, id);
                    m_blockIdCombinations.push_back(std::move(blockIds));
                }
            }
            std::vector<int>& ids = seen[static_cast<size_t>(g)];
            // Drops only direct repeats, which keeps the list short when the geometry seldom
            // changes: 4, 4, 6, 4 is kept as 4, 6, 4.
            if (ids.empty() || ids.back() != id) ids.push_back(id);
            geometryIds.AddGrow(id);
            indices.AddGrow(g);
        }
        // A null state info receives nothing, but its geometries were still numbered and recorded
        // above. The two lists filled here run parallel, one entry per geometry index.
        if (stateInfo)
        {
            stateInfo->m_femGeometryIDs.Free();
            stateInfo->m_femGeometryIDs.AddGrow(geometryIds);
            stateInfo->m_femModelIDs.Free();
            stateInfo->m_femModelIDs.AddGrow(indices);
        }
    }
    for (int g = 0; g < count; ++g)
    {
        XQDataFEMGeometryInfo* info = geometryInfos->GetAt(g);
        std::vector<int> const& ids = seen[static_cast<size_t>(g)];
        if (!info || ids.empty()) continue;
        // The first occurrence of each ID: the positions sorted by ID, the first position of each ID kept.
        std::vector<size_t> order(ids.size());
        std::iota(order.begin(), order.end(), size_t(0));
        // Stability keeps equal IDs in position order, so the first of each run is the earliest.
        // For 4, 6, 4 the order is 0, 2, 1, positions 0 and 1 are marked, and the info lists 4, 6.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return ids[a] < ids[b]; });
        std::vector<char> first(ids.size(), 0);
        int distinct = 0;
        for (size_t i = 0; i < order.size(); ++i)
        {
            if (i > 0 && ids[order[i]] == ids[order[i - 1]]) continue;
            first[order[i]] = 1;
            ++distinct;
        }
        info->m_ids.Alloc(distinct);
        for (size_t i = 0; i < ids.size(); ++i)
            if (first[i]) info->m_ids.AddGrow(ids[i]);
    }
    return true;
}
