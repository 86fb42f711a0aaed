#pragma once

#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Xqf/XQFBlockType.h"

class XQFBlock;

/// The blocks of one XQF file: one array per block type, each sorted by ascending key without two
/// blocks of the same key. The key of a block is its ID; blocks of type XQF_UNKNOWN are keyed by the
/// block type they were created for and then the ID, so that two unknown blocks of different kinds never
/// replace each other. The database holds one reference on every block it stores. The global order is
/// type 0's blocks by key, then type 1's, and so on.
class XQFBlockDB
{
public:
    XQFBlockDB();
    /// Releases every block.
    ~XQFBlockDB();
    XQFBlockDB(XQFBlockDB const&) = delete;
    XQFBlockDB& operator=(XQFBlockDB const&) = delete;

    /// Files a block by its type and key, taking a reference. A block already stored under the same
    /// type and key is released and replaced; *replaced (optional) tells whether that happened. False
    /// for null or a block whose type is outside the table.
    bool AddBlock(XQFBlock* block, bool* replaced);
    /// True when a block of that type and key is stored (subType -1 for every type but XQF_UNKNOWN).
    bool Contains(XQFBlockType type, int subType, int id) const;

    /// Block at a global index (type order, then key), or null.
    XQFBlock* GetBlock(int index) const;
    /// Block at an index within its type, or null.
    XQFBlock* GetBlock(XQFBlockType type, int index) const;
    /// Index within the type of the block with that ID (for XQF_UNKNOWN the first of any created-for
    /// type), or -1.
    int GetBlockIndex(XQFBlockType type, int id) const;
    /// Index within the type of the block with that created-for type and ID, or -1.
    int GetBlockIndex(XQFBlockType type, int subType, int id) const;
    /// The block of that type and ID (see GetBlockIndex), or null.
    XQFBlock* GetBlockByID(XQFBlockType type, int id) const;
    /// The block of that type, created-for type and ID, or null.
    XQFBlock* GetBlockByID(XQFBlockType type, int subType, int id) const;
    /// Total number of blocks.
    int GetNumBlocks() const;
    /// Number of blocks of a type (0 outside the table).
    int GetNumBlocksByType(XQFBlockType type) const;
    /// 0 when the type has no blocks, else the largest ID of the type + 1.
    int GetUnusedBlockID(XQFBlockType type) const;
    /// Position at which a block of that key would be inserted; -1 when the key is present.
    int GetInsertionIndex(XQFBlockType type, int subType, int id) const;
    /// Insertion position for an ID in an array of plain IDs (see the three-argument form).
    int GetInsertionIndex(XQFBlockType type, int id) const;
    /// Releases every block and empties all arrays.
    void Reset();

private:
    using BlockArray = XQOArray<XQFBlock*, XQFBlock*>;

    // Binary search of a key; index when found, else -1 with the insertion index in *insertAt.
    int Search(BlockArray const& blocks, int subType, int id, int* insertAt) const;

    BlockArray m_blocks[XQF_NUM_BLOCK_TYPES];
};
