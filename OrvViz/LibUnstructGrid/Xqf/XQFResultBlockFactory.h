#pragma once

#include "LibUnstructGrid/Xqf/XQFBlockType.h"

class XQFBlock;
class XQFParser;

// The block classes of the result family: results and position results, the scalar, vector,
// displacement, transformation, visibility and position-result step blocks, transformation result and
// transformations blocks, sets and state info.

/// True for the keyword types of the result family.
bool XQFIsResultFamilyType(int type);
/// A new block of the result family (reference count 0) for a keyword type and ID; null for other types.
XQFBlock* XQFCreateResultFamilyBlock(XQFParser* parser, XQFBlockType type, int id);
