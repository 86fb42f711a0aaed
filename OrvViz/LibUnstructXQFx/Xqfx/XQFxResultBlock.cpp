/*
 * Holds the description of one result and the IDs of its value blocks per state, and moves both
 * between memory and an XML block. Reading runs through ReadListing, which hands the root to
 * DoReadMetaData and each "State" element to a callback that builds an XQFxResultState.
 * ReadMetaData goes the same way, so after it succeeds the states are present too. Writing builds
 * a new document from the members. Metadata outlive FreeBlock, while the states are deleted and
 * need another ReadBlock.
 */
#include "LibUnstructXQFx/Xqfx/XQFxResultBlock.h"

#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"

#include <tinyxml.h>

#include <algorithm>
#include <climits>

XQFxResultBlock::XQFxResultBlock(XQFxDatabase* database, int id) : XQFxBlock(database, id)
{
    m_type = XQFX_BLOCK_RESULTS;
}

XQFxResultBlock::~XQFxResultBlock()
{
    DeleteStates();
}

void XQFxResultBlock::DeleteStates()
{
    for (int i = 0; i < m_states.GetSize(); ++i) delete m_states[i];
    m_states.RemoveAll();
}

void XQFxResultBlock::FreeBlock()
{
    // Only m_loaded is reset, not m_metaDataRead: a later ReadMetaData returns its stored outcome
    // without bringing the states back, so callers that need states must use ReadBlock.
    DeleteStates();
    m_loaded = false;
}

bool XQFxResultBlock::ReadMetaData()
{
    // Read once: later calls give the first outcome.
    if (m_metaDataRead) return m_metaDataResult;
    // Set before the read, so a failure is remembered as well and not tried again by this method.
    m_metaDataRead = true;
    // The metadata are the root's attributes, but the states follow in the same text: the block is read
    // whole, once (the reader lists every result's states at the open anyway; a text of a result over many
    // states was otherwise parsed twice).
    m_metaDataResult = ReadBlock();
    return m_metaDataResult;
}

bool XQFxResultBlock::DoReadMetaData(TiXmlElement const* root)
{
    if (!root) return false;
    if (!m_nameTaken) m_name = ListedString(root, "Name");
    m_resultType = ListedResultType(root, "ResultType");
    m_strainType = ListedStrainType(root, "StrainType");
    m_resultMapping = ListedMappingType(root, "ResultMapping");
    m_resultID = XQResultID(ListedInt(root, "ResultID", -1), ListedInt(root, "SectionID", -1));
    m_defaultScaleFactor = ListedFloat(root, "DefaultScaleFactor", 1.0f);
    m_relativeDisplacements = ListedBool(root, "RelativeDisplacements", false);
    m_baseResultID = ListedInt(root, "BaseResultID", -1);
    m_baseResultType = ListedResultType(root, "BaseResultType", "Unknown");
    m_deriveOperation = ListedDeriveOperation(root, "DeriveOperation", "None");
    // A second read after FreeBlock meets the attributes kept from the first. AddAttribute ignores
    // names already present, so nothing is doubled, but a value set earlier also wins over the
    // text.
    for (TiXmlElement const* attribute = root->FirstChildElement("Attribute"); attribute; attribute = attribute->NextSiblingElement("Attribute"))
        AddAttribute(ListedString(attribute, "Name"), ListedString(attribute, "Value"));
    return true;
}

XQString XQFxResultBlock::TakeName()
{
    return TakeListedName(&m_name, &m_nameTaken, "State");
}

bool XQFxResultBlock::ReadBlock()
{
    if (m_loaded) return true;
    // The count is clamped before the cast because the array takes int sizes; a larger size_t
    // would not fit.
    auto onRoot = [this](TiXmlElement const* root, size_t numStates) {
        // One allocation for the records of every listed state.
        m_states.SetSize(0, static_cast<int>(std::min<size_t>(numStates, INT_MAX)));
        return DoReadMetaData(root);
    };
    auto onState = [this](TiXmlElement const* stateElement) {
        // A state without an ID gets -1, which GetStateByID treats as valid for every state when
        // it is the only one.
        auto* state = new XQFxResultState(ListedInt(stateElement, "ID", -1));
        // WriteBlock leaves "ResultValues" out for a state without value blocks, so the pointer
        // passed on here can be null.
        ListedIntArray(stateElement->FirstChildElement("ResultValues"), &state->m_valueBlockIDs);
        m_states.Add(state);
        return true;
    };
    // DeleteStates is handed over so that ReadListing can discard the states collected so far.
    const bool read = ReadListing("State", onRoot, onState, [this] { DeleteStates(); }, false);
    // Later additions grow the array by the usual steps.
    m_states.SetSize(m_states.GetSize(), 0);
    if (!read) return false;
    m_loaded = true;
    return true;
}

bool XQFxResultBlock::WriteBlock()
{
    if (!m_database) return false;
    zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
    zrf::XmlElement* root = CreateRootElement(doc.p());
    root->setAttributeString("Name", m_name);
    root->setAttributeString("ResultType", XQFxBlock::GetResultType(m_resultType));
    if (m_strainType != XQ_STRAIN_NONE) root->setAttributeString("StrainType", XQFxBlock::GetStrainType(m_strainType));
    root->setAttributeString("ResultMapping", XQFxBlock::GetMappingType(m_resultMapping));
    root->setAttributeInt("ResultID", m_resultID.GetResultID());
    root->setAttributeInt("SectionID", m_resultID.GetSectionID());
    root->setAttributeFloat("DefaultScaleFactor", m_defaultScaleFactor);
    root->setAttributeBool("RelativeDisplacements", m_relativeDisplacements);
    root->setAttributeInt("BaseResultID", m_baseResultID);
    root->setAttributeString("BaseResultType", XQFxBlock::GetResultType(m_baseResultType));
    root->setAttributeString("DeriveOperation", XQFxBlock::GetDeriveOperation(m_deriveOperation));
    for (auto const& attribute : m_attributes)
    {
        zrf::XmlElement* element = root->addChildElement("Attribute");
        element->setAttributeString("Name", attribute.first);
        element->setAttributeString("Value", attribute.second);
    }
    for (int i = 0; i < m_states.GetSize(); ++i)
    {
        zrf::XmlElement* stateElement = root->addChildElement("State");
        stateElement->setAttributeInt("ID", m_states[i]->m_stateID);
        // An empty list writes no child, and the state itself is still kept with its ID.
        if (m_states[i]->m_valueBlockIDs.GetNumItems() > 0)
            XQFxAccess::SetIntArray(stateElement->addChildElement("ResultValues"), m_states[i]->m_valueBlockIDs);
    }
    return WriteBlockXml(*doc);
}

void XQFxResultBlock::AddAttribute(XQString const& name, XQString const& value)
{
    m_attributes.emplace(name, value);
}

XQString XQFxResultBlock::GetAttribute(XQString const& name) const
{
    const auto it = m_attributes.find(name);
    // An unknown name gives the same empty text as an attribute stored with an empty value;
    // GetAttributeNames tells them apart.
    return it != m_attributes.end() ? it->second : XQString(L"");
}

XQStringArray XQFxResultBlock::GetAttributeNames() const
{
    XQStringArray names;
    // Names come in the sort order of the map, not in the order they were added.
    for (auto const& attribute : m_attributes) names.AddGrow(attribute.first);
    return names;
}

bool XQFxResultBlock::AddState(XQFxResultState* state)
{
    // On false the caller still owns the pointer. IDs are not checked for duplicates; of two equal
    // ones GetStateByID finds the first.
    if (!state) return false;
    m_states.Add(state);
    return true;
}

XQFxResultState* XQFxResultBlock::GetStateByID(int stateID) const
{
    // With the single state -1, a query for 7 returns that state. With states -1 and 3, a query
    // for 7 returns null, because -1 is then compared like any other ID.
    if (m_states.GetSize() == 1 && m_states[0]->m_stateID == -1) return m_states[0];
    for (int i = 0; i < m_states.GetSize(); ++i)
        if (m_states[i]->m_stateID == stateID) return m_states[i];
    return nullptr;
}

XQIntArray XQFxResultBlock::GetStateIDs() const
{
    XQIntArray ids;
    // Entry i belongs to GetState(i), and a state for every ID appears as -1.
    for (int i = 0; i < m_states.GetSize(); ++i) ids.AddGrow(m_states[i]->m_stateID);
    return ids;
}
