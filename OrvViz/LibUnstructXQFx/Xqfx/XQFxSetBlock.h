#pragma once

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Fem/XQItemType.h"
#include "LibUnstructXQFx/Xqfx/XQFxBlock.h"

/// The items of a set in one referenced block: element indices, or element IDs.
class XQFxSetBlockItems
{
public:
    XQFxSetBlockItems() = default;

    int m_blockID = -1;
    XQFxBlockType m_blockType = XQFX_BLOCK_INVALID;
    XQIntArray m_items;
};

/// One named element set, its items listed per element block ("Set" block). The metadata are read when
/// the database is parsed, the items on demand.
class XQFxSetBlock : public XQFxBlock
{
public:
    XQFxSetBlock(XQFxDatabase* database, int id);
    ~XQFxSetBlock() override;

    bool ReadMetaData() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    using XQFxBlock::WriteBlock;
    /// Frees the item numbers; the lists with their block IDs and the metadata stay.
    void FreeBlock() override;
    /// Reads the root's attributes; false unless the item type is element.
    bool DoReadMetaData(zrf::XmlElement* root);

    int GetSetID() const { return m_setID; }
    void SetSetID(int id) { m_setID = id; }
    /// A name read from a file may be long: read it in place; a caller that keeps it copies it.
    XQString const& GetName() const { return m_name; }
    void SetName(XQString const& name) { m_name = name; }
    /// The name moved out of the block, which keeps it empty from then on (reading the block again leaves it so):
    /// a caller that keeps the name takes it, and a long name is held once. A second take reads it again from
    /// the block's text (empty, logged, when that cannot be read).
    XQString TakeName();
    bool GetItemsSpecifiedAsIDs() const { return m_itemsSpecifiedAsIDs; }
    void SetItemsSpecifiedAsIDs(bool asIDs) { m_itemsSpecifiedAsIDs = asIDs; }
    void SetTotalNumItems(int total) { m_totalNumItems = total; }
    /// The stored total when not negative; otherwise the largest int before anything is known, else the
    /// summed length of the lists.
    int GetTotalNumItems() const;
    void SetShellsOnlyFlag(bool shellsOnly) { m_shellsOnly = shellsOnly; }
    XQItemType GetItemType() const { return m_itemType; }
    /// Only element sets exist: false for any other type.
    bool SetItemType(XQItemType type);

    int GetNumBlocks() const { return m_blockItems.GetSize(); }
    XQFxSetBlockItems* GetBlockItems(int index) { return m_blockItems[index]; }
    XQFxSetBlockItems const* GetBlockItems(int index) const { return m_blockItems[index]; }
    /// Appends and owns the list.
    bool AddBlockItems(XQFxSetBlockItems* items);
    /// Appends to the first list of the block, created (as an element list) when there is none.
    bool AddItems(int const* items, int count, int blockID);
    bool AddItem(int item, int blockID);

private:
    XQFxSetBlockItems* ItemsOfBlock(int blockID);

    int m_setID = -1;
    XQString m_name;
    // The name was taken (TakeName): the block does not decode it again.
    bool m_nameTaken = false;
    XQItemType m_itemType = XQ_ITEM_ELEMENT;
    bool m_itemsSpecifiedAsIDs = false;
    int m_totalNumItems = -1;
    bool m_shellsOnly = false;
    XQOArray<XQFxSetBlockItems*, XQFxSetBlockItems*> m_blockItems;
    bool m_metaDataResult = false;
};
