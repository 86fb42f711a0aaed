/*
 * Maps a keyword type to a new block object and to the key under which the database files that
 * object. One constant table indexed by the type answers both questions: XQFCreateBlock follows
 * the row to a constructor, and XQFGetBlockKey reads the same row without building anything. The
 * two must stay in step, since the key is meant to describe the object the other function would
 * make. There is no shared mutable state; the parser is just passed on to the new block.
 */
#include "LibUnstructGrid/Xqf/XQFBlockFactory.h"

#include "LibUnstructGrid/Xqf/XQF2DPlotDataBlock.h"
#include "LibUnstructGrid/Xqf/XQF2DPlotSeriesBlock.h"
#include "LibUnstructGrid/Xqf/XQFColorBlock.h"
#include "LibUnstructGrid/Xqf/XQFCrossections.h"
#include "LibUnstructGrid/Xqf/XQFDescriptionBlock.h"
#include "LibUnstructGrid/Xqf/XQFDirections.h"
#include "LibUnstructGrid/Xqf/XQFElementBlock.h"
#include "LibUnstructGrid/Xqf/XQFElementPropertiesBlock.h"
#include "LibUnstructGrid/Xqf/XQFIndexedFaceSetBlock.h"
#include "LibUnstructGrid/Xqf/XQFInternalStringBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqCommandBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqGeometryBlock.h"
#include "LibUnstructGrid/Xqf/XQFMaterialBlock.h"
#include "LibUnstructGrid/Xqf/XQFNodeBlock.h"
#include "LibUnstructGrid/Xqf/XQFPropertiesBlock.h"
#include "LibUnstructGrid/Xqf/XQFTextureBlock.h"
#include "LibUnstructGrid/Xqf/XQFUnknownBlock.h"
#include "LibUnstructGrid/Xqf/XQFUserBlock.h"
#include "LibUnstructGrid/Xqf/XQFViewpointBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqDisplacementBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqPositionResultBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqScalarBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqStateInfoBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqTransformationBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqVectorBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqVisibilityBlock.h"
#include "LibUnstructGrid/Xqf/XQFPositionResultBlock.h"
#include "LibUnstructGrid/Xqf/XQFResultBlock.h"
#include "LibUnstructGrid/Xqf/XQFSetBlock.h"
#include "LibUnstructGrid/Xqf/XQFTransformationBlock.h"
#include "LibUnstructGrid/Xqf/XQFTransformationResultBlock.h"

namespace
{

using CreateFunction = XQFBlock* (*)(XQFParser* parser, int id);

// Instantiating this for a class yields an ordinary function with the CreateFunction signature, so
// its address can stand in a constexpr table. The class must derive from XQFBlock and have a
// (parser, id) constructor, or the row does not compile.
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

// What both functions need to know about one keyword. The type itself is not stored: it is the
// row's position in ROWS, so rows must stay in the order of the XQFBlockType values, and a new
// type needs its row at the matching index.
struct Row
{
    Kind m_kind;
    CreateFunction m_create;  // Kind::Class only
    // Differs from the row's own index for *PROPERTIES_NEW: row 35 names XQF_PROPERTIES (29), so
    // both property keywords end up in one database array.
    XQFBlockType m_filedAs;   // database array of Kind::Class blocks (the class's own type)
    // Any value of 0 or more counts as fixed; just a negative one lets the file's ID through.
    int m_fixedID;            // Kind::Unknown: the ID every block of the keyword gets, or -1 for the file's
};

// Shared by rows 1, 24 and 36. Its null creator is never called, because Kind::None leaves both
// switches before the pointer is used.
constexpr Row NONE = {Kind::None, nullptr, XQF_ILLEGAL_BLOCK_TYPE, -1};
// A kind without a block class of its own would use {Kind::Unknown, nullptr, XQF_UNKNOWN, -1}: it is parsed
// and kept as an unknown block remembering its type.

constexpr Row ROWS[XQF_NUM_BLOCK_TYPES] = {
    /*  0 *NODES                */ {Kind::Class, &Create<XQFNodeBlock>, XQF_NODES, -1},
    /*  1 *DUMMY1               */ NONE,
    /*  2 *COLORS               */ {Kind::Class, &Create<XQFColorBlock>, XQF_COLORS, -1},
    /*  3 *MATERIALS            */ {Kind::Class, &Create<XQFMaterialBlock>, XQF_MATERIALS, -1},
    /*  4 *DESCRIPTION          */ {Kind::Class, &Create<XQFDescriptionBlock>, XQF_DESCRIPTION, -1},
    /*  5 *INDEXEDFACESET       */ {Kind::Class, &Create<XQFIndexedFaceSetBlock>, XQF_INDEXEDFACESET, -1},
    /*  6 *ELEMENTS             */ {Kind::Class, &Create<XQFElementBlock>, XQF_ELEMENTS, -1},
    /*  7 *LUMARQGEOMETRY       */ {Kind::Class, &Create<XQFLumarqGeometryBlock>, XQF_LUMARQGEOMETRY, -1},
    /*  8 *RESULTS              */ {Kind::Class, &Create<XQFResultBlock>, XQF_RESULTS, -1},
    /*  9 *LUMARQSCALAR         */ {Kind::Class, &Create<XQFLumarqScalarBlock>, XQF_LUMARQSCALAR, -1},
    /* 10 *LUMARQVECTOR         */ {Kind::Class, &Create<XQFLumarqVectorBlock>, XQF_LUMARQVECTOR, -1},
    /* 11 *LUMARQVISIBILITY     */ {Kind::Class, &Create<XQFLumarqVisibilityBlock>, XQF_LUMARQVISIBILITY, -1},
    /* 12 *TRANSFORMATIONS      */ {Kind::Class, &Create<XQFTransformationBlock>, XQF_TRANSFORMATIONS, -1},
    /* 13 *VIEWPOINTS           */ {Kind::Class, &Create<XQFViewpointBlock>, XQF_VIEWPOINTS, -1},
    /* 14 *LUMARQCOMMANDS       */ {Kind::Class, &Create<XQFLumarqCommandBlock>, XQF_LUMARQCOMMANDS, -1},
    /* 15 *2DPLOTSERIES         */ {Kind::Class, &Create<XQF2DPlotSeriesBlock>, XQF_2DPLOTSERIES, -1},
    /* 16 *PARTATTRIBUTES       */ {Kind::Unknown, nullptr, XQF_UNKNOWN, -1},
    /* 17 *SETTINGS             */ {Kind::Unknown, nullptr, XQF_UNKNOWN, 1002},
    /* 18 *ITEMS                */ {Kind::Unknown, nullptr, XQF_UNKNOWN, 1001},
    /* 19 *TEXTURES             */ {Kind::Class, &Create<XQFTextureBlock>, XQF_TEXTURES, -1},
    /* 20 *USER                 */ {Kind::Class, &Create<XQFUserBlock>, XQF_USER, -1},
    /* 21 *INTERNALSTRING       */ {Kind::Class, &Create<XQFInternalStringBlock>, XQF_INTERNALSTRING, -1},
    /* 22 *POSITIONRESULTS      */ {Kind::Class, &Create<XQFPositionResultBlock>, XQF_POSITIONRESULTS, -1},
    /* 23 *LUMARQPOSITIONRESULT */ {Kind::Class, &Create<XQFLumarqPositionResultBlock>, XQF_LUMARQPOSITIONRESULT, -1},
    /* 24 *DUMMY2               */ NONE,
    /* 25 *TRANSFORMATIONRESULT */ {Kind::Class, &Create<XQFTransformationResultBlock>, XQF_TRANSFORMATIONRESULT, -1},
    /* 26 *LUMARQTRANSFORMATION */ {Kind::Class, &Create<XQFLumarqTransformationBlock>, XQF_LUMARQTRANSFORMATION, -1},
    /* 27 *CROSSECTIONS         */ {Kind::Class, &Create<XQFCrossections>, XQF_CROSSECTIONS, -1},
    /* 28 *DIRECTIONS           */ {Kind::Class, &Create<XQFDirections>, XQF_DIRECTIONS, -1},
    /* 29 *PROPERTIES           */ {Kind::Class, &Create<XQFPropertiesBlock>, XQF_PROPERTIES, -1},
    /* 30 *LUMARQSTATEINFO      */ {Kind::Class, &Create<XQFLumarqStateInfoBlock>, XQF_LUMARQSTATEINFO, -1},
    /* 31 *LUMARQDISPLACEMENT   */ {Kind::Class, &Create<XQFLumarqDisplacementBlock>, XQF_LUMARQDISPLACEMENT, -1},
    /* 32 *SET                  */ {Kind::Class, &Create<XQFSetBlock>, XQF_SET, -1},
    /* 33 *2DPLOTDATA           */ {Kind::Class, &Create<XQF2DPlotDataBlock>, XQF_2DPLOTDATA, -1},
    /* 34 *ELEMENTPROPERTIES    */ {Kind::Class, &Create<XQFElementPropertiesBlock>, XQF_ELEMENTPROPERTIES, -1},
    /* 35 *PROPERTIES_NEW       */ {Kind::Class, &Create<XQFPropertiesBlock>, XQF_PROPERTIES, -1},
    /* 36 *UNKNOWN              */ NONE,
};

} // namespace

// Looks up the row and either calls its creator or builds an unknown block. For example, type 17
// with file ID 5 gives an XQFUnknownBlock with ID 1002 created for type 17, while type 0 with ID 5
// gives an XQFNodeBlock with ID 5.
XQFBlock* XQFCreateBlock(XQFParser* parser, XQFBlockType type, int id)
{
    // The type indexes ROWS directly, and XQF_ILLEGAL_BLOCK_TYPE (500) lies far beyond the 37
    // rows, so this test has to come first.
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
        // The keyword's type goes along as the third argument; without it, blocks from
        // *PARTATTRIBUTES, *SETTINGS and *ITEMS could not be told apart by kind. *PARTATTRIBUTES
        // has -1 in its row and so keeps the file's ID.
        return new XQFUnknownBlock(parser, row.m_fixedID >= 0 ? row.m_fixedID : id, type);
    case Kind::None:
        break;
    }
    return nullptr;
}

// Computes the key from the same row and the same fixed-ID rule as XQFCreateBlock; a change to one
// must be made in the other too. When it returns false, *key is left untouched.
bool XQFGetBlockKey(XQFBlockType type, int id, XQFBlockKey* key)
{
    if (!XQFIsValidBlockType(type) || !key)
    {
        return false;
    }
    Row const& row = ROWS[type];
    switch (row.m_kind)
    {
    // Type 35 with ID 3 gives {29, -1, 3}, the same key as *PROPERTIES with ID 3, so in the
    // database one of these blocks replaces the other.
    case Kind::Class:
        *key = {row.m_filedAs, -1, id};
        return true;
    // The keyword type becomes the sub type, which keeps kinds apart even when IDs agree:
    // *SETTINGS always gives {36, 17, 1002}, and a *PARTATTRIBUTES block with file ID 1002 gives
    // {36, 16, 1002}.
    case Kind::Unknown:
        *key = {XQF_UNKNOWN, static_cast<int>(type), row.m_fixedID >= 0 ? row.m_fixedID : id};
        return true;
    case Kind::None:
        break;
    }
    return false;
}
