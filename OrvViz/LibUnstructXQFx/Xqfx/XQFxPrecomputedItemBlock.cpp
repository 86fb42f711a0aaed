/*
 * Handles a general precomputed item whose type keyword decides what its states contain. ReadBlock
 * resolves ItemType first, then reads each State element: parts for every type, trace block IDs
 * only for particle traces and a grid only for cut planes. WriteBlock applies the same type tests,
 * so data that does not belong to the current type is not stored. The two GetItemType overloads
 * translate between keyword and enum value, and the states are owned by the block and released by
 * DeleteStates.
 */
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedItemBlock.h"

#include "LibIo/zrfXmlAttributeUtf8.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"

#include <cwchar>
#include <string>

XQFxPrecomputedItemBlock::XQFxPrecomputedItemBlock(XQFxDatabase* database, int id) : XQFxBlock(database, id)
{
    m_type = XQFX_BLOCK_PRECOMPUTED_ITEM;
}

XQFxPrecomputedItemBlock::~XQFxPrecomputedItemBlock()
{
    DeleteStates();
}

void XQFxPrecomputedItemBlock::DeleteStates()
{
    for (int i = 0; i < m_states.GetSize(); ++i) delete m_states[i];
    // Prevents a second deletion when the destructor follows FreeBlock.
    m_states.RemoveAll();
}

void XQFxPrecomputedItemBlock::FreeBlock()
{
    DeleteStates();
    // The type and the IDs stay in memory, but the next ReadBlock parses and replaces them along
    // with the states.
    m_loaded = false;
}

XQFxPrecomputedType XQFxPrecomputedItemBlock::GetItemType(XQString const& text) const
{
    // Comparing in upper case makes the match independent of case, so the mixed-case names that
    // WriteBlock stores are found again: "IsoSurface" becomes "ISOSURFACE". A new keyword must be
    // added here in upper case and in the other overload.
    const XQString upper = text.AsUpper();
    if (upper == L"CUTPLANE") return XQFX_PRECOMPUTED_CUTPLANE;
    if (upper == L"ISOSURFACE") return XQFX_PRECOMPUTED_ISOSURFACE;
    if (upper == L"ISOVOLUME") return XQFX_PRECOMPUTED_ISOVOLUME;
    if (upper == L"CUTSURFACE") return XQFX_PRECOMPUTED_CUTSURFACE;
    if (upper == L"PARTICLETRACE") return XQFX_PRECOMPUTED_PARTICLETRACE;
    return XQFX_PRECOMPUTED_UNKNOWN;
}

XQString XQFxPrecomputedItemBlock::GetItemType(XQFxPrecomputedType type) const
{
    // There is no default label, so a compiler that warns about incomplete switches can point out
    // a newly added type.
    switch (type)
    {
    case XQFX_PRECOMPUTED_CUTPLANE: return XQString(L"Cutplane");
    case XQFX_PRECOMPUTED_ISOSURFACE: return XQString(L"IsoSurface");
    case XQFX_PRECOMPUTED_ISOVOLUME: return XQString(L"IsoVolume");
    case XQFX_PRECOMPUTED_CUTSURFACE: return XQString(L"CutSurface");
    case XQFX_PRECOMPUTED_PARTICLETRACE: return XQString(L"ParticleTrace");
    case XQFX_PRECOMPUTED_UNKNOWN: break;
    }
    // Not a keyword of the other overload, so it reads back as XQFX_PRECOMPUTED_UNKNOWN.
    return XQString(L"Unknown");
}

bool XQFxPrecomputedItemBlock::AddState(XQFxPrecomputedItemState* state)
{
    if (!state) return false;
    // The block deletes the state later; adding one pointer twice would delete it twice.
    m_states.Add(state);
    return true;
}

XQFxPrecomputedItemState* XQFxPrecomputedItemBlock::GetStateByID(int stateID) const
{
    // A single state with ID -1 stands for all states and is returned whatever ID is asked for:
    // with only that state, ID 7 yields it. With two states, -1 and 3, the rule no longer applies
    // and ID 7 yields null.
    if (m_states.GetSize() == 1 && m_states[0]->m_stateID == -1) return m_states[0];
    for (int i = 0; i < m_states.GetSize(); ++i)
        if (m_states[i]->m_stateID == stateID) return m_states[i];
    return nullptr;
}

bool XQFxPrecomputedItemBlock::ReadBlock()
{
    // Also protects pointers handed out earlier, since a loaded block keeps its state objects.
    if (m_loaded) return true;
    zrf::ref<zrf::XmlDocument> doc;
    zrf::XmlElement* root = GetRootElement(&doc);
    if (!root) return false;
    // An item type longer than every keyword names none of them: it is not decoded.
    std::string const* itemType = zrf::xmlAttributeUtf8(*root, "ItemType");
    // The limit is the length of the longest keyword, 13 characters; a longer keyword added to
    // GetItemType must replace it here, or its text would be turned away before the comparison.
    // When the attribute is absent the pointer is null, and the test stops before dereferencing
    // it.
    m_itemType = itemType && LongerThanKeywords(*itemType, std::wcslen(L"PARTICLETRACE"))
                     ? XQFX_PRECOMPUTED_UNKNOWN
                     : GetItemType(XQString(root->getAttributeString("ItemType", zrf::String())));
    m_itemID = root->getAttributeInt("ItemID", -1);
    m_caseID = root->getAttributeInt("CaseID", -1);
    for (zrf::XmlElement const* element = root->firstChildElement("State"); element; element = element->nextSiblingElement("State"))
    {
        auto* state = new XQFxPrecomputedItemState;
        state->m_stateID = element->getAttributeInt("ID", -1);
        // Depends on m_itemType, which must be set before this loop. For other types a
        // ParticleTrace element is ignored and the trace IDs stay as the state initialized them.
        zrf::XmlElement const* trace = m_itemType == XQFX_PRECOMPUTED_PARTICLETRACE ? element->firstChildElement("ParticleTrace") : nullptr;
        if (trace)
        {
            state->m_tracePositionNodeBlockID = trace->getAttributeInt("PositionNodeBlockID", -1);
            state->m_traceTimeBlockID = trace->getAttributeInt("TimeResultBlockID", -1);
            state->m_traceScalarBlockID = trace->getAttributeInt("ScalarResultBlockID", -1);
            state->m_traceVectorBlockID = trace->getAttributeInt("VectorResultBlockID", -1);
        }
        // This block has no surface color of its own, so white is passed where the specialized
        // blocks pass theirs.
        XQFxReadPrecomputedParts(element, false, XQByteColor(255, 255, 255), &state->m_parts);
        // Same rule as for the trace: only a cut plane looks for a grid.
        zrf::XmlElement const* grid = m_itemType == XQFX_PRECOMPUTED_CUTPLANE ? element->firstChildElement("Grid") : nullptr;
        if (grid)
        {
            state->m_gridNodeBlockID = grid->getAttributeInt("NodeBlockID", -1);
            state->m_gridSizeI = grid->getAttributeInt("NumI", -1);
            state->m_gridSizeJ = grid->getAttributeInt("NumJ", -1);
            state->m_gridPointFlagsBlockID = grid->getAttributeInt("ComputedResultBlockID", -1);
            state->m_gridScalarBlockID = grid->getAttributeInt("ScalarResultBlockID", -1);
            state->m_gridVectorBlockID = grid->getAttributeInt("VectorResultBlockID", -1);
        }
        m_states.Add(state);
    }
    // Last step, so that the flag stands for a complete list of states.
    m_loaded = true;
    return true;
}

bool XQFxPrecomputedItemBlock::WriteBlock()
{
    if (!m_database) return false;
    zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
    zrf::XmlElement* root = CreateRootElement(doc.p());
    // Stores the name of the enum value, not the text that was read: an unrecognized keyword is
    // written back as "Unknown".
    root->setAttributeString("ItemType", GetItemType(m_itemType));
    root->setAttributeInt("ItemID", m_itemID);
    root->setAttributeInt("CaseID", m_caseID);
    for (int i = 0; i < m_states.GetSize(); ++i)
    {
        XQFxPrecomputedItemState const* state = m_states[i];
        zrf::XmlElement* element = root->addChildElement("State");
        element->setAttributeInt("ID", state->m_stateID);
        if (m_itemType == XQFX_PRECOMPUTED_PARTICLETRACE)
        {
            zrf::XmlElement* trace = element->addChildElement("ParticleTrace");
            // Negative IDs are left out and read back as the default -1, so a trace without a
            // vector result simply lacks that attribute. The ParticleTrace element itself is
            // written even if all four IDs are negative.
            if (state->m_tracePositionNodeBlockID >= 0) trace->setAttributeInt("PositionNodeBlockID", state->m_tracePositionNodeBlockID);
            if (state->m_traceTimeBlockID >= 0) trace->setAttributeInt("TimeResultBlockID", state->m_traceTimeBlockID);
            if (state->m_traceScalarBlockID >= 0) trace->setAttributeInt("ScalarResultBlockID", state->m_traceScalarBlockID);
            if (state->m_traceVectorBlockID >= 0) trace->setAttributeInt("VectorResultBlockID", state->m_traceVectorBlockID);
        }
        XQFxWritePrecomputedParts(element, false, state->m_parts);
        // The node block decides whether there is a grid at all. Once it is set, the remaining
        // values are written as they are, including -1 for a missing result block, unlike the
        // trace attributes above.
        if (m_itemType == XQFX_PRECOMPUTED_CUTPLANE && state->m_gridNodeBlockID >= 0)
        {
            zrf::XmlElement* grid = element->addChildElement("Grid");
            grid->setAttributeInt("NodeBlockID", state->m_gridNodeBlockID);
            grid->setAttributeInt("NumI", state->m_gridSizeI);
            grid->setAttributeInt("NumJ", state->m_gridSizeJ);
            grid->setAttributeInt("ComputedResultBlockID", state->m_gridPointFlagsBlockID);
            grid->setAttributeInt("ScalarResultBlockID", state->m_gridScalarBlockID);
            grid->setAttributeInt("VectorResultBlockID", state->m_gridVectorBlockID);
        }
    }
    return WriteBlockXml(*doc);
}
