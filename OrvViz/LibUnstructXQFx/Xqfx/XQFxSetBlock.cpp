/*
 * Keeps the element numbers of a set in one owned list per referenced block and moves them between
 * memory and the database's XML and data files. Attributes and numbers are read separately:
 * ReadMetaData parses the root once and remembers the outcome, while ReadBlock parses it again and
 * then fetches each list through the database. FreeBlock empties the lists but leaves them in the
 * array, and a later ReadBlock refills them by position. WriteBlock goes the other way, with one
 * data file for each list that has items.
 */
#include "LibUnstructXQFx/Xqfx/XQFxSetBlock.h"

#include "LibIo/zrfXmlAttributeUtf8.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Base/XQStringUtf8.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"

#include <climits>

XQFxSetBlock::XQFxSetBlock(XQFxDatabase* database, int id) : XQFxBlock(database, id)
{
    m_type = XQFX_BLOCK_SET;
}

XQFxSetBlock::~XQFxSetBlock()
{
    for (int i = 0; i < m_blockItems.GetSize(); ++i) delete m_blockItems[i];
    m_blockItems.RemoveAll();
}

// Only the number arrays are emptied, so list pointers got from GetBlockItems stay valid.
void XQFxSetBlock::FreeBlock()
{
    for (int i = 0; i < m_blockItems.GetSize(); ++i) m_blockItems[i]->m_items.Free();
    m_loaded = false;
}

int XQFxSetBlock::GetTotalNumItems() const
{
    // Zero counts as a stored total; the lists are summed only when it is negative, as in a new
    // block.
    if (m_totalNumItems >= 0) return m_totalNumItems;
    if (!m_loaded && m_blockItems.GetSize() == 0) return INT_MAX;
    // Summed in long long because an int could overflow: lists of 2000000000 and 1000000000 items
    // give 3000000000, returned as INT_MAX.
    long long total = 0;
    for (int i = 0; i < m_blockItems.GetSize(); ++i) total += m_blockItems[i]->m_items.GetNumItems();
    return total > INT_MAX ? INT_MAX : static_cast<int>(total);
}

bool XQFxSetBlock::SetItemType(XQItemType type)
{
    if (type != XQ_ITEM_ELEMENT) return false;
    m_itemType = type;
    return true;
}

// The destructor deletes each entry, so a list must come from new, have no other owner and be
// added only once.
bool XQFxSetBlock::AddBlockItems(XQFxSetBlockItems* items)
{
    if (!items) return false;
    m_blockItems.Add(items);
    return true;
}

// The first match wins when AddBlockItems has appended two lists for one block. A new list gets
// the elements type because ReadBlock refuses any other when the set is read back.
XQFxSetBlockItems* XQFxSetBlock::ItemsOfBlock(int blockID)
{
    for (int i = 0; i < m_blockItems.GetSize(); ++i)
        if (m_blockItems[i]->m_blockID == blockID) return m_blockItems[i];
    auto* items = new XQFxSetBlockItems;
    items->m_blockID = blockID;
    items->m_blockType = XQFX_BLOCK_ELEMENTS;
    m_blockItems.Add(items);
    return items;
}

// The list is looked up before the loop, so a count of zero still creates an empty list for a new
// block.
bool XQFxSetBlock::AddItems(int const* items, int count, int blockID)
{
    XQFxSetBlockItems* list = ItemsOfBlock(blockID);
    for (int i = 0; i < count; ++i) list->m_items.AddGrow(items[i]);
    return true;
}

bool XQFxSetBlock::AddItem(int item, int blockID)
{
    return AddItems(&item, 1, blockID);
}

bool XQFxSetBlock::ReadMetaData()
{
    // Read once: later calls give the first outcome.
    if (m_metaDataRead) return m_metaDataResult;
    // Set before parsing, so that a failure is remembered too: m_metaDataResult is still false
    // then, and later calls return it without parsing again.
    m_metaDataRead = true;
    zrf::ref<zrf::XmlDocument> doc;
    zrf::XmlElement* root = GetRootElement(&doc);
    if (!root)
    {
        ZRF_LOG_ERROR(m_logger, "Invalid XML");
        return false;
    }
    m_metaDataResult = DoReadMetaData(root);
    return m_metaDataResult;
}

// Serves both ReadMetaData and ReadBlock. The item type is checked last, so on false the other
// fields already hold the values of the file.
bool XQFxSetBlock::DoReadMetaData(zrf::XmlElement* root)
{
    if (!root) return false;
    m_setID = root->getAttributeInt("SetID", -1);
    // The name is decoded once, straight from the stored bytes.
    if (!m_nameTaken)
    {
        std::string const* name = zrf::xmlAttributeUtf8(*root, "Name");
        m_name = XQStringFromUtf8(name ? name->data() : "", name ? name->size() : 0);
    }
    m_itemsSpecifiedAsIDs = root->getAttributeBool("ItemsSpecifiedAsIDs", false);
    m_totalNumItems = root->getAttributeInt("TotalNumItems", 0);
    // "element" is the one type read: a value too long to be it is not decoded.
    std::string const* itemTypeText = zrf::xmlAttributeUtf8(*root, "ItemType");
    // A missing ItemType passes through the default, and " ELEMENT " passes once lowered and
    // trimmed.
    if ((itemTypeText && TrimmedIsLonger(*itemTypeText, 7)) ||
        XQString(root->getAttributeString("ItemType", "Element")).AsLower().AsTrimmed() != L"element")
    {
        ZRF_LOG_ERROR(m_logger, "Only element sets are supported");
        return false;
    }
    return true;
}

XQString XQFxSetBlock::TakeName()
{
    return TakeListedName(&m_name, &m_nameTaken, "Items");
}

bool XQFxSetBlock::ReadBlock()
{
    if (m_loaded) return true;
    // Succeeds without loading anything; m_loaded stays false, so the items can still be read once
    // the flag is cleared.
    if (m_shellsOnly) return true;
    zrf::ref<zrf::XmlDocument> doc;
    zrf::XmlElement* root = GetRootElement(&doc);
    if (!root)
    {
        ZRF_LOG_ERROR(m_logger, "Invalid XML");
        return false;
    }
    if (!DoReadMetaData(root)) return false;
    // Lists kept by FreeBlock are filled again in their places.
    int index = 0;
    for (zrf::XmlElement const* element = root->firstChildElement("Items"); element; element = element->nextSiblingElement("Items"), ++index)
    {
        const int blockID = element->getAttributeInt("BlockID", -1);
        const XQFxBlockType blockType = XQFxDatabase::GetBlockType(XQString(element->getAttributeString("BlockType", zrf::String())));
        if (blockType != XQFX_BLOCK_ELEMENTS)
        {
            ZRF_LOG_ERROR(m_logger, "Only element sets are supported");
            return false;
        }
        // Elements and lists are matched by position: with 2 lists kept and 3 Items elements,
        // indices 0 and 1 reuse their lists and index 2 allocates a new one.
        const bool kept = index < m_blockItems.GetSize();
        XQFxSetBlockItems* items = kept ? m_blockItems[index] : new XQFxSetBlockItems;
        items->m_blockID = blockID;
        items->m_blockType = blockType;
        items->m_items.Free();
        XQString fileName;
        int numItems = -1;
        // When GetFile returns false the read is skipped and the list stays empty without an
        // error, which suits the Items elements WriteBlock leaves without a file.
        if (m_database->GetFile(element, &fileName, &numItems, nullptr) && !m_database->ReadDataInt(fileName, &items->m_items, numItems))
        {
            // A new list is not in the array yet and would leak; a kept one still belongs to the
            // array. Since m_loaded stays false, the next call starts again at the first list.
            if (!kept) delete items;
            ZRF_LOG_ERROR(m_logger, "Error reading set data");
            return false;
        }
        if (!kept) m_blockItems.Add(items);
    }
    m_loaded = true;
    return true;
}

bool XQFxSetBlock::WriteBlock()
{
    if (!m_database) return false;
    if (m_itemType != XQ_ITEM_ELEMENT)
    {
        ZRF_LOG_ERROR(m_logger, "Only element sets are supported");
        return false;
    }
    zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
    zrf::XmlElement* root = CreateRootElement(doc.p());
    root->setAttributeInt("SetID", m_setID);
    root->setAttributeString("Name", m_name);
    root->setAttributeBool("ItemsSpecifiedAsIDs", m_itemsSpecifiedAsIDs);
    root->setAttributeInt("TotalNumItems", GetTotalNumItems());
    root->setAttributeString("ItemType", "Element");
    const XQString base = GetBaseFilename();
    for (int k = 0; k < m_blockItems.GetSize(); ++k)
    {
        XQFxSetBlockItems const* items = m_blockItems[k];
        zrf::XmlElement* element = root->addChildElement("Items");
        element->setAttributeInt("BlockID", items->m_blockID);
        element->setAttributeString("BlockType", XQFxDatabase::GetBlockElementName(items->m_blockType));
        // An empty list keeps its Items element, and with it its block ID and position, but gets
        // no data file.
        if (items->m_items.GetNumItems() == 0) continue;
        // The suffix follows the position of the list, not the number of files: when the second of
        // three lists is empty, the files end in -0001 and -0003.
        const XQString name = base + XQString::MakeForm("-%.4d", k + 1);
        if (!m_database->WriteDataInt(name, items->m_items, 1)) return false;
        m_database->AddFile(element, name, items->m_items.GetNumItems(), XQString());
    }
    return WriteBlockXml(*doc);
}
