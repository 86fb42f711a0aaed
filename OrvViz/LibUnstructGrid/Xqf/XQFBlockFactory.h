#pragma once

#include "LibUnstructGrid/Xqf/XQFBlockType.h"

class XQFBlock;
class XQFParser;

// The table of block classes: one row per keyword of the keyword table. A keyword whose block class
// exists creates that class; the older settings blocks (*PARTATTRIBUTES, *SETTINGS, *ITEMS) and kinds
// without a block class create an XQFUnknownBlock that remembers the keyword's type; the placeholder
// rows and *UNKNOWN create nothing.

/// Where the database files the block that the file holds under a keyword type and ID.
struct XQFBlockKey
{
    /// Database array (the block's own type).
    XQFBlockType m_type;
    /// Created-for type of unknown blocks, -1 otherwise.
    int m_subType;
    /// Block ID in the database.
    int m_id;
};

/// A new block object (reference count 0) for a keyword type and file ID; null for the placeholder
/// rows, XQF_UNKNOWN and values outside the table.
XQFBlock* XQFCreateBlock(XQFParser* parser, XQFBlockType type, int id);
/// The database key of the block XQFCreateBlock makes for a keyword type and file ID; false when it
/// makes none.
bool XQFGetBlockKey(XQFBlockType type, int id, XQFBlockKey* key);
