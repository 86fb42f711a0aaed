#pragma once

#include "LibUnstructGrid/Base/XQIntArray.h"

/// The elements of one element block in a set block: element user IDs or 0-based element positions.
class XQFSetBlockItems
{
public:
    /// Empty record of no block (ID -1).
    XQFSetBlockItems() = default;

    /// ID of the element block (*ELEMENTS).
    int m_blockID = -1;
    /// Element user IDs, or element positions (1-based in the file, 0-based in memory).
    XQIntArray m_items;
    /// Number of item lines the text parsing pass counted for the record.
    int m_itemLineCount = 0;
};
