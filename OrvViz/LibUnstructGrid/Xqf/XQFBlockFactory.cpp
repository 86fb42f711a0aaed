#include "LibUnstructGrid/Xqf/XQFBlockFactory.h"

#include "LibUnstructGrid/Xqf/XQFElementBlock.h"
#include "LibUnstructGrid/Xqf/XQFIndexedFaceSetBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqGeometryBlock.h"
#include "LibUnstructGrid/Xqf/XQFNodeBlock.h"
#include "LibUnstructGrid/Xqf/XQFUnknownBlock.h"

namespace
{

using CreateFunction = XQFBlock* (*)(XQFParser* parser, int id);

template <class Block>
XQFBlock* Create(XQFParser* parser, int id)
{
    return new Block(parser, id);
}

// How a keyword is kept.
enum class Kind
{
    None,    // placeholder rows and *UNKNOWN: no block
    Class,   // its own block class
    Unknown  // an XQFUnknownBlock remembering the keyword's type
};

struct Row
{
    Kind m_kind;
    CreateFunction m_create;  // Kind::Class only
    XQFBlockType m_filedAs;   // database array of Kind::Class blocks (the class's own type)
    int m_fixedID;            // Kind::Unknown: the ID every block of the keyword gets, or -1 for the file's
};

constexpr Row NONE = {Kind::None, nullptr, XQF_ILLEGAL_BLOCK_TYPE, -1};
// A kind whose block class is not there: parsed and kept as an unknown block of that type.
constexpr Row KEPT = {Kind::Unknown, nullptr, XQF_UNKNOWN, -1};

constexpr Row ROWS[XQF_NUM_BLOCK_TYPES] = {
    /*  0 *NODES                */ {Kind::Class, &Create<XQFNodeBlock>, XQF_NODES, -1},
    /*  1 *DUMMY1               */ NONE,
    /*  2 *COLORS               */ KEPT,
    /*  3 *MATERIALS            */ KEPT,
    /*  4 *DESCRIPTION          */ KEPT,
    /*  5 *INDEXEDFACESET       */ {Kind::Class, &Create<XQFIndexedFaceSetBlock>, XQF_INDEXEDFACESET, -1},
    /*  6 *ELEMENTS             */ {Kind::Class, &Create<XQFElementBlock>, XQF_ELEMENTS, -1},
    /*  7 *LUMARQGEOMETRY       */ {Kind::Class, &Create<XQFLumarqGeometryBlock>, XQF_LUMARQGEOMETRY, -1},
    /*  8 *RESULTS              */ KEPT,
    /*  9 *LUMARQSCALAR         */ KEPT,
    /* 10 *LUMARQVECTOR         */ KEPT,
    /* 11 *LUMARQVISIBILITY     */ KEPT,
    /* 12 *TRANSFORMATIONS      */ KEPT,
    /* 13 *VIEWPOINTS           */ KEPT,
    /* 14 *LUMARQCOMMANDS       */ KEPT,
    /* 15 *2DPLOTSERIES         */ KEPT,
    /* 16 *PARTATTRIBUTES       */ {Kind::Unknown, nullptr, XQF_UNKNOWN, -1},
    /* 17 *SETTINGS             */ {Kind::Unknown, nullptr, XQF_UNKNOWN, 1002},
    /* 18 *ITEMS                */ {Kind::Unknown, nullptr, XQF_UNKNOWN, 1001},
    /* 19 *TEXTURES             */ KEPT,
    /* 20 *USER                 */ KEPT,
    /* 21 *INTERNALSTRING       */ KEPT,
    /* 22 *POSITIONRESULTS      */ KEPT,
    /* 23 *LUMARQPOSITIONRESULT */ KEPT,
    /* 24 *DUMMY2               */ NONE,
    /* 25 *TRANSFORMATIONRESULT */ KEPT,
    /* 26 *LUMARQTRANSFORMATION */ KEPT,
    /* 27 *CROSSECTIONS         */ KEPT,
    /* 28 *DIRECTIONS           */ KEPT,
    /* 29 *PROPERTIES           */ KEPT,
    /* 30 *LUMARQSTATEINFO      */ KEPT,
    /* 31 *LUMARQDISPLACEMENT   */ KEPT,
    /* 32 *SET                  */ KEPT,
    /* 33 *2DPLOTDATA           */ KEPT,
    /* 34 *ELEMENTPROPERTIES    */ KEPT,
    /* 35 *PROPERTIES_NEW       */ KEPT,
    /* 36 *UNKNOWN              */ NONE,
};

} // namespace

XQFBlock* XQFCreateBlock(XQFParser* parser, XQFBlockType type, int id)
{
    if (!XQFIsValidBlockType(type))
    {
        return nullptr;
    }
    Row const& row = ROWS[type];
    switch (row.m_kind)
    {
    case Kind::Class:
        return row.m_create(parser, id);
    case Kind::Unknown:
        return new XQFUnknownBlock(parser, row.m_fixedID >= 0 ? row.m_fixedID : id, type);
    case Kind::None:
        break;
    }
    return nullptr;
}

bool XQFGetBlockKey(XQFBlockType type, int id, XQFBlockKey* key)
{
    if (!XQFIsValidBlockType(type) || !key)
    {
        return false;
    }
    Row const& row = ROWS[type];
    switch (row.m_kind)
    {
    case Kind::Class:
        *key = {row.m_filedAs, -1, id};
        return true;
    case Kind::Unknown:
        *key = {XQF_UNKNOWN, static_cast<int>(type), row.m_fixedID >= 0 ? row.m_fixedID : id};
        return true;
    case Kind::None:
        break;
    }
    return false;
}
