#pragma once

#include "LibUnstructXQFx/Xqfx/XQFxBlockType.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class XQFxBlock;
class XQFxDatabase;
class XQString;

/// Registry of the blocks of one database: one list per block type, each sorted by strictly ascending ID.
/// Holds one reference on every listed block.
///
/// A block may be registered by type, ID and XML file name alone (AddLazyBlock): it is made (XQFxBlock::CreateBlock
/// with the registry's database, its file name set and its metadata read) when it is first asked for, and kept from
/// then on. A database of hundreds of thousands of blocks costs a few bytes per block until its blocks are used.
class XQFxBlockDB
{
public:
    /// database: what lazily registered blocks are made for (may be null when none are registered).
    explicit XQFxBlockDB(XQFxDatabase* database = nullptr);
    ~XQFxBlockDB();
    XQFxBlockDB(XQFxBlockDB const&) = delete;
    XQFxBlockDB& operator=(XQFxBlockDB const&) = delete;

    /// Releases every block and empties every list.
    void Reset();
    /// Inserts the block at its sorted place; a block of the same type and ID is released and replaced
    /// (replaced set true). False only for a null block.
    bool AddBlock(XQFxBlock* block, bool* replaced);
    /// Registers a block of a type whose class reads no metadata of its own (HasOwnMetaData false) and can be made
    /// (CreateBlock gives one), with its XML file name (UTF-8) relative to the database folder, to be made when it
    /// is first asked for. A later registration of the same type and ID replaces it, as AddBlock does, once
    /// Settle has run. False for such a type or an ID below 0.
    bool AddLazyBlock(XQFxBlockType type, int id, std::string_view fileName);
    /// Sorts the lazily registered blocks into their lists (later registrations of an ID replacing earlier ones).
    /// Lookups before it miss blocks registered out of order since the last Settle.
    void Settle();
    /// Whether blocks of the type may be registered lazily: a class of its own that reads no metadata beyond the
    /// base's (XQFxBlock::ReadMetaData only marks it read), so that making it later changes nothing of the parse.
    static bool MayBeLazy(XQFxBlockType type);

    /// The block at a position counted through all lists in type order, or null.
    XQFxBlock* GetBlock(int index) const;
    /// The block at an index of the type's list, or null.
    XQFxBlock* GetBlock(XQFxBlockType type, int index) const;
    /// The ID and XML file name of the block at an index of the type's list, without making it; false outside the list.
    bool GetListed(XQFxBlockType type, int index, int* id, XQString* fileName) const;
    /// The block at an index of the type's list when it has been made, else null (nothing is made).
    XQFxBlock* GetBlockIfMade(XQFxBlockType type, int index) const;
    /// Index of the block with the ID in the type's list, or -1 (constant time for IDs k at index k - 1 or k).
    int GetBlockIndex(XQFxBlockType type, int id) const;
    XQFxBlock* GetBlockByID(XQFxBlockType type, int id) const;
    int GetNumBlocks() const;
    int GetNumBlocksByType(XQFxBlockType type) const;
    /// How many blocks have been made so far (those registered whole, and those registered lazily once asked for).
    int GetNumBlocksMade() const;
    /// 0 for a type without blocks, else its largest ID plus one; -1 when the largest ID is the largest int.
    int GetUnusedBlockID(XQFxBlockType type) const;
    /// Sorted insertion index of the ID, or -1 when the ID is taken.
    int GetInsertionIndex(XQFxBlockType type, int id) const;

private:
    // One registered block: made (block), or to be made from the file name in m_names (at nameOffset, nameLength
    // bytes), or from its default name (kDefaultName: element name, separator, element name, ID, ".xml").
    struct Record
    {
        int id = 0;
        uint32_t nameLength = 0;
        uint64_t nameOffset = 0;
        mutable XQFxBlock* block = nullptr;
    };
    static constexpr uint32_t kDefaultName = UINT32_MAX;

    static bool IsValidType(XQFxBlockType type) { return type >= 0 && type < XQFX_NUM_BLOCK_TYPES; }
    /// Whether the file name is the block's default one (XQFxBlock::GetBaseFilename() and ".xml").
    static bool IsDefaultName(XQFxBlockType type, int id, std::string_view fileName);
    /// The block of the record, made when it has none yet (null when it cannot be made).
    XQFxBlock* Made(XQFxBlockType type, Record const& record) const;
    static void Release(Record const& record);

    XQFxDatabase* m_database;
    std::vector<Record> m_blocks[XQFX_NUM_BLOCK_TYPES];
    // Lazily registered records not yet sorted into their lists, in registration order.
    std::vector<Record> m_pending[XQFX_NUM_BLOCK_TYPES];
    std::string m_names;
    mutable int m_made = 0;
};
