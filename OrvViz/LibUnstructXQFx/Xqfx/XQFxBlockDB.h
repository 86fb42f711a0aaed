#pragma once

#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructXQFx/Xqfx/XQFxBlockType.h"

class XQFxBlock;

/// Registry of the blocks of one database: one list per block type, each sorted by strictly ascending ID.
/// Holds one reference on every listed block.
class XQFxBlockDB
{
public:
    XQFxBlockDB();
    ~XQFxBlockDB();
    XQFxBlockDB(XQFxBlockDB const&) = delete;
    XQFxBlockDB& operator=(XQFxBlockDB const&) = delete;

    /// Releases every block and empties every list.
    void Reset();
    /// Inserts the block at its sorted place; a block of the same type and ID is released and replaced
    /// (replaced set true). False only for a null block.
    bool AddBlock(XQFxBlock* block, bool* replaced);

    /// The block at a position counted through all lists in type order, or null.
    XQFxBlock* GetBlock(int index) const;
    /// The block at an index of the type's list, or null.
    XQFxBlock* GetBlock(XQFxBlockType type, int index) const;
    /// Index of the block with the ID in the type's list, or -1 (constant time for IDs k at index k - 1 or k).
    int GetBlockIndex(XQFxBlockType type, int id) const;
    XQFxBlock* GetBlockByID(XQFxBlockType type, int id) const;
    int GetNumBlocks() const;
    int GetNumBlocksByType(XQFxBlockType type) const;
    /// 0 for a type without blocks, else its largest ID plus one; -1 when the largest ID is the largest int.
    int GetUnusedBlockID(XQFxBlockType type) const;
    /// Sorted insertion index of the ID, or -1 when the ID is taken.
    int GetInsertionIndex(XQFxBlockType type, int id) const;

private:
    static bool IsValidType(XQFxBlockType type) { return type >= 0 && type < XQFX_NUM_BLOCK_TYPES; }

    XQOArray<XQFxBlock*, XQFxBlock*> m_blocks[XQFX_NUM_BLOCK_TYPES];
};
