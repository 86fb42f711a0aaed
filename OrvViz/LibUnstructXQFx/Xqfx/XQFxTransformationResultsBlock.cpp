/*
 * Keeps a named transformation result with its result ID and a list of states, each holding the
 * IDs of its values blocks, and moves it to and from XML. ReadMetaData goes through ReadBlock,
 * which has DoReadMetaData take the root's attributes and then builds the states. The block owns
 * its states: the destructor and FreeBlock delete them, and m_loaded tells ReadBlock whether they
 * are in memory.
 */
#include "LibUnstructXQFx/Xqfx/XQFxTransformationResultsBlock.h"

#include "LibIo/zrfXmlAttributeUtf8.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Base/XQStringUtf8.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"

XQFxTransformationResultsBlock::XQFxTransformationResultsBlock(XQFxDatabase* database, int id) : XQFxBlock(database, id)
{
    m_type = XQFX_BLOCK_TRANSFORMATION_RESULTS;
}

XQFxTransformationResultsBlock::~XQFxTransformationResultsBlock()
{
    DeleteStates();
}

void XQFxTransformationResultsBlock::DeleteStates()
{
    for (int i = 0; i < m_states.GetSize(); ++i) delete m_states[i];
    m_states.RemoveAll();
}

void XQFxTransformationResultsBlock::FreeBlock()
{
    DeleteStates();
    // The next ReadBlock parses the text again and rebuilds the states. ReadMetaData does not, as
    // it only repeats its stored outcome.
    m_loaded = false;
}

bool XQFxTransformationResultsBlock::ReadMetaData()
{
    // Read once: later calls give the first outcome.
    if (m_metaDataRead) return m_metaDataResult;
    m_metaDataRead = true;
    // The reader lists every transformation result's states right after the metadata: the block is read whole, once,
    // so that its text is not parsed and its name not decoded a second time.
    m_metaDataResult = ReadBlock();
    return m_metaDataResult;
}

bool XQFxTransformationResultsBlock::DoReadMetaData(zrf::XmlElement* root)
{
    if (!root) return false;
    // The name is decoded once, straight from the stored bytes.
    if (!m_nameTaken)
    {
        std::string const* name = zrf::xmlAttributeUtf8(*root, "Name");
        m_name = XQStringFromUtf8(name ? name->data() : "", name ? name->size() : 0);
    }
    m_resultID = root->getAttributeInt("ResultID", -1);
    return true;
}

XQString XQFxTransformationResultsBlock::TakeName()
{
    return TakeListedName(&m_name, &m_nameTaken, "State");
}

bool XQFxTransformationResultsBlock::ReadBlock()
{
    if (m_loaded) return true;
    zrf::ref<zrf::XmlDocument> doc;
    zrf::XmlElement* root = GetRootElement(&doc);
    if (!root)
    {
        ZRF_LOG_ERROR(m_logger, "Invalid XML");
        return false;
    }
    // Runs on a reload after FreeBlock too, so a result ID set meanwhile is replaced by the stored
    // one. The return value needs no check because root is not null here.
    DoReadMetaData(root);
    for (zrf::XmlElement const* element = root->firstChildElement("State"); element; element = element->nextSiblingElement("State"))
    {
        // A state without an ID gets -1; one without "ResultValues" is still listed, so each
        // "State" element adds one entry.
        auto* state = new XQFxResultState(element->getAttributeInt("ID", -1));
        if (zrf::XmlElement const* values = element->firstChildElement("ResultValues")) XQFxAccess::GetIntArray(values, &state->m_valueBlockIDs);
        m_states.Add(state);
    }
    m_loaded = true;
    return true;
}

bool XQFxTransformationResultsBlock::WriteBlock()
{
    if (!m_database) return false;
    zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
    zrf::XmlElement* root = CreateRootElement(doc.p());
    root->setAttributeString("Name", m_name);
    root->setAttributeInt("ResultID", m_resultID);
    for (int i = 0; i < m_states.GetSize(); ++i)
    {
        zrf::XmlElement* element = root->addChildElement("State");
        element->setAttributeInt("ID", m_states[i]->m_stateID);
        // An empty list gets no element, which ReadBlock accepts as a state without values.
        if (m_states[i]->m_valueBlockIDs.GetNumItems() > 0)
            XQFxAccess::SetIntArray(element->addChildElement("ResultValues"), m_states[i]->m_valueBlockIDs);
    }
    return WriteBlockXml(*doc);
}

bool XQFxTransformationResultsBlock::AddState(XQFxResultState* state)
{
    // Null is refused because WriteBlock and GetStateByID dereference each entry without a check.
    if (!state) return false;
    m_states.Add(state);
    return true;
}

XQFxResultState* XQFxTransformationResultsBlock::GetStateByID(int stateID)
{
    for (int i = 0; i < m_states.GetSize(); ++i)
        if (m_states[i]->m_stateID == stateID) return m_states[i];
    return nullptr;
}

XQFxResultState const* XQFxTransformationResultsBlock::GetStateByID(int stateID) const
{
    // Shares the search of the other overload, which changes nothing in the block.
    return const_cast<XQFxTransformationResultsBlock*>(this)->GetStateByID(stateID);
}
