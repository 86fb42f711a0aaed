#pragma once

#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Fem/XQItemType.h"
#include "LibUnstructGrid/Xqf/XQFBlock.h"
#include "LibUnstructGrid/Xqf/XQFSetBlockItems.h"

/// Binary header record of the set block (112 bytes).
struct XQFSetBlockHeader
{
    /// Size of the record in bytes.
    int m_headerSize = 112;
    /// Bytes of the data section as stored.
    int m_dataSize = 0;
    /// ID of the set.
    int m_setID = -1;
    /// Item type (4, element).
    int m_itemType = XQ_ITEM_ELEMENT;
    /// Non-zero: items are element user IDs.
    int m_itemsAsIDs = 0;
    /// Number of element block records.
    int m_numBlocks = 0;
    /// ID of the geometry the set belongs to; -1 none.
    int m_geometryID = -1;
    /// Total number of items; 0 none stated.
    int m_totalNumItems = 0;
};

/// Binary header of one element block record of the set block (12 bytes).
struct XQFSetBlockSubHeader
{
    /// Size of the record header in bytes.
    int m_size = 12;
    /// ID of the element block.
    int m_blockID = -1;
    /// Number of items that follow.
    int m_numItems = 0;
};

/// "*SET" (type 32): one element set: a set ID, a name and, per element block, a list of its elements
/// given by element user ID or by 1-based position in the element block (0-based in memory).
///
/// Text form: "%NAME", "%SET_ID", "%GEOMETRY_ID", "%TOTAL_NUM_ITEMS", "%ELEMENT_SET", "%MAP_ITEM_IDS",
/// "%MAP_ITEM_INDICES" and per element block "%BLOCK #<id>" followed by one item per line; other "%" lines
/// are passed over, also between item lines. Binary form: XQFSetBlockHeader and a data section of records
/// (XQFSetBlockSubHeader and int32 items), read in bulk.
class XQFSetBlock : public XQFBlock
{
public:
    /// Set block without records, set ID -1, items as positions.
    XQFSetBlock(XQFParser* parser, int id);
    /// Deletes the records.
    ~XQFSetBlock() override;

    bool ParseBlock() override;
    /// Loads the items of every record; positions become 0-based (an item below 1 fails the read).
    bool ReadBlock() override;
    bool WriteBlock() override;
    /// Same as GetTotalNumItems.
    int GetSize() override { return GetTotalNumItems(); }
    /// Frees the items of every record; records, block IDs and line counts stay.
    void FreeBlock() override;

    /// The set ID.
    int GetSetID() const { return m_setID; }
    /// Sets the set ID.
    void SetSetID(int id) { m_setID = id; }
    /// The name.
    XQString const& GetName() const { return m_name; }
    /// Sets the name.
    void SetName(XQString const& name) { m_name = name; }
    /// The item type (element).
    XQItemType GetItemType() const { return m_itemType; }
    /// Accepts only XQ_ITEM_ELEMENT; false (type unchanged) for any other.
    bool SetItemType(XQItemType type);
    /// Whether items are element user IDs (else positions).
    bool GetItemsSpecifiedAsIDs() const { return m_itemsAsIDs; }
    /// Sets whether items are element user IDs.
    void SetItemsSpecifiedAsIDs(bool ids) { m_itemsAsIDs = ids; }
    /// The geometry ID (-1 none).
    int GetGeometryID() const { return m_geometryID; }
    /// Sets the geometry ID.
    void SetGeometryID(int id) { m_geometryID = id; }
    /// Number of element block records.
    int GetNumBlocks() const { return m_records.GetSize(); }
    /// The record at an index, or null.
    XQFSetBlockItems* GetBlockItems(int index);
    /// The record at an index, or null.
    XQFSetBlockItems const* GetBlockItems(int index) const;
    /// The total the file states when above 0; else 2147483647 while parsed but not loaded; else the sum
    /// of the records' item counts.
    int GetTotalNumItems() const;
    /// Appends a record and takes ownership; false for null.
    bool AddBlockItems(XQFSetBlockItems* items);
    /// Appends n items to the record of an element block, creating it at the end when there is none.
    bool AddItems(int const* items, int n, int blockID);
    /// Appends one item to the record of an element block.
    bool AddItem(int item, int blockID);

private:
    bool ParseText();
    bool ParseBinary();
    bool ReadText();
    bool ReadBinary();
    bool WriteText();
    bool WriteBinary();
    void DeleteRecords();
    void FreeItems();

    int m_setID;
    XQString m_name;
    XQItemType m_itemType;
    bool m_itemsAsIDs;
    int m_geometryID;
    int m_totalNumItems;
    XQOArray<XQFSetBlockItems*, XQFSetBlockItems*> m_records;
};
