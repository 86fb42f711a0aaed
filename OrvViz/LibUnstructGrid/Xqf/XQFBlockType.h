#pragma once

#include "LibUnstructGrid/Base/XQString.h"

#include <cstdint>

// Block types of the XQF block file: the row of the keyword table. The binary block ID of a type is
// type + 1001; a binary ID of 1037..1500 is a kind this reader does not know (skipped); any other value
// is illegal.
enum XQFBlockType : int
{
    XQF_NODES = 0,
    XQF_DUMMY1 = 1,
    XQF_COLORS = 2,
    XQF_MATERIALS = 3,
    XQF_DESCRIPTION = 4,
    XQF_INDEXEDFACESET = 5,
    XQF_ELEMENTS = 6,
    XQF_LUMARQGEOMETRY = 7,
    XQF_RESULTS = 8,
    XQF_LUMARQSCALAR = 9,
    XQF_LUMARQVECTOR = 10,
    XQF_LUMARQVISIBILITY = 11,
    XQF_TRANSFORMATIONS = 12,
    XQF_VIEWPOINTS = 13,
    XQF_LUMARQCOMMANDS = 14,
    XQF_2DPLOTSERIES = 15,
    XQF_PARTATTRIBUTES = 16,
    XQF_SETTINGS = 17,
    XQF_ITEMS = 18,
    XQF_TEXTURES = 19,
    XQF_USER = 20,
    XQF_INTERNALSTRING = 21,
    XQF_POSITIONRESULTS = 22,
    XQF_LUMARQPOSITIONRESULT = 23,
    XQF_DUMMY2 = 24,
    XQF_TRANSFORMATIONRESULT = 25,
    XQF_LUMARQTRANSFORMATION = 26,
    XQF_CROSSECTIONS = 27,
    XQF_DIRECTIONS = 28,
    XQF_PROPERTIES = 29,
    XQF_LUMARQSTATEINFO = 30,
    XQF_LUMARQDISPLACEMENT = 31,
    XQF_SET = 32,
    XQF_2DPLOTDATA = 33,
    XQF_ELEMENTPROPERTIES = 34,
    XQF_PROPERTIES_NEW = 35,
    XQF_UNKNOWN = 36,
    XQF_ILLEGAL_BLOCK_TYPE = 500
};

/// Number of rows of the keyword table (types 0 to 36).
inline constexpr int XQF_NUM_BLOCK_TYPES = 37;
/// Binary block ID of type 0.
inline constexpr int XQF_FIRST_BINARY_BLOCK_ID = 1001;
/// Largest binary block ID that is skipped as an unknown kind rather than refused.
inline constexpr int XQF_LAST_BINARY_BLOCK_ID = 1500;
/// The three magic words that open a binary file (the first one also tells the byte order).
inline constexpr int XQF_MAGIC_1 = 231272;
inline constexpr int XQF_MAGIC_2 = -160871;
inline constexpr int XQF_MAGIC_3 = 251271;
/// The word that ends every binary block.
inline constexpr int XQF_END_OF_BLOCK = -999;
/// Largest header record a binary block may have.
inline constexpr int XQF_MAX_HEADER_SIZE = 1024;
/// Size of the fixed text fields of binary headers and records.
inline constexpr int XQF_C80_SIZE = 80;
/// Largest data section (raw or inflated) the parser loads into memory.
inline constexpr int XQF_MAX_SECTION_SIZE = 0x7FFFFFF0;
/// The inflated size of a section whose block header does not fix it (XQFParser::StartReadDataBlock).
inline constexpr int64_t XQF_SECTION_SIZE_OPEN = -1;

/// True for a row of the keyword table.
constexpr bool XQFIsValidBlockType(int type)
{
    return type >= 0 && type < XQF_NUM_BLOCK_TYPES;
}

/// type + 1001.
int XQFBlockTypeToBinaryBlockTypeID(XQFBlockType type);
/// 0..35 for 1001..1036, XQF_UNKNOWN for 1037..1500, XQF_ILLEGAL_BLOCK_TYPE for anything else.
XQFBlockType XQFBinaryBlockTypeToXQFBlockType(int binaryID);
/// The type whose keyword equals the text exactly (case matters); XQF_UNKNOWN when none does.
XQFBlockType GetBlockType(XQString const& keyword);
/// The keyword of a type ("*NODES", ...); "*UNKNOWN" for a value outside the table.
XQString GetBlockToken(XQFBlockType type);
/// The keyword of a type as a static narrow text; "*UNKNOWN" for a value outside the table.
char const* XQFGetBlockKeyword(int type);
