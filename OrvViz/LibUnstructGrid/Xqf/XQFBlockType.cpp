/*
 * Converts block types between the enum value, the text keyword and the binary block ID. The
 * keyword table is indexed by the enum value in both directions, and binary IDs are a constant
 * offset from it. The functions keep no state, and unmatched input yields a defined type or
 * keyword instead of an error.
 */
#include "LibUnstructGrid/Xqf/XQFBlockType.h"

#include <cwchar>

namespace
{

// The order must match XQFBlockType: GetBlockType returns the index found here as the type.
char const* const KEYWORDS[XQF_NUM_BLOCK_TYPES] = {
    "*NODES",
    "*DUMMY1",
    "*COLORS",
    "*MATERIALS",
    "*DESCRIPTION",
    "*INDEXEDFACESET",
    "*ELEMENTS",
    "*LUMARQGEOMETRY",
    "*RESULTS",
    "*LUMARQSCALAR",
    "*LUMARQVECTOR",
    "*LUMARQVISIBILITY",
    "*TRANSFORMATIONS",
    "*VIEWPOINTS",
    "*LUMARQCOMMANDS",
    "*2DPLOTSERIES",
    "*PARTATTRIBUTES",
    "*SETTINGS",
    "*ITEMS",
    "*TEXTURES",
    "*USER",
    "*INTERNALSTRING",
    "*POSITIONRESULTS",
    "*LUMARQPOSITIONRESULT",
    "*DUMMY2",
    "*TRANSFORMATIONRESULT",
    "*LUMARQTRANSFORMATION",
    "*CROSSECTIONS",
    "*DIRECTIONS",
    "*PROPERTIES",
    "*LUMARQSTATEINFO",
    "*LUMARQDISPLACEMENT",
    "*SET",
    "*2DPLOTDATA",
    "*ELEMENTPROPERTIES",
    "*PROPERTIES_NEW",
    "*UNKNOWN",
};

// Compares a wide text with an ASCII keyword exactly.
bool EqualsKeyword(wchar_t const* text, char const* keyword)
{
    // A text shorter than the keyword fails at its terminator, so nothing beyond it is read.
    while (*keyword != '\0')
    {
        if (*text != static_cast<wchar_t>(static_cast<unsigned char>(*keyword)))
        {
            return false;
        }
        ++text;
        ++keyword;
    }
    // Rejects longer texts: "*PROPERTIES_NEW" does not match "*PROPERTIES".
    return *text == L'\0';
}

} // namespace

int XQFBlockTypeToBinaryBlockTypeID(XQFBlockType type)
{
    return static_cast<int>(type) + XQF_FIRST_BINARY_BLOCK_ID;
}

XQFBlockType XQFBinaryBlockTypeToXQFBlockType(int binaryID)
{
    // The upper bound is exclusive: 1036 gives 35, and 1037 falls through to the unknown range.
    if (binaryID >= XQF_FIRST_BINARY_BLOCK_ID && binaryID < XQF_FIRST_BINARY_BLOCK_ID + XQF_UNKNOWN)
    {
        return static_cast<XQFBlockType>(binaryID - XQF_FIRST_BINARY_BLOCK_ID);
    }
    if (binaryID >= XQF_FIRST_BINARY_BLOCK_ID + XQF_UNKNOWN && binaryID <= XQF_LAST_BINARY_BLOCK_ID)
    {
        return XQF_UNKNOWN;
    }
    return XQF_ILLEGAL_BLOCK_TYPE;
}

XQFBlockType GetBlockType(XQString const& keyword)
{
    wchar_t const* text = ~keyword;
    if (text[0] != L'*')
    {
        return XQF_UNKNOWN;
    }
    for (int type = 0; type < XQF_NUM_BLOCK_TYPES; ++type)
    {
        if (EqualsKeyword(text, KEYWORDS[type]))
        {
            return static_cast<XQFBlockType>(type);
        }
    }
    return XQF_UNKNOWN;
}

char const* XQFGetBlockKeyword(int type)
{
    return XQFIsValidBlockType(type) ? KEYWORDS[type] : KEYWORDS[XQF_UNKNOWN];
}

XQString GetBlockToken(XQFBlockType type)
{
    return XQString(XQFGetBlockKeyword(type));
}
