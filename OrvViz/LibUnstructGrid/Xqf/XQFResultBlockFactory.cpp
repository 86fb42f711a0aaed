/*
 * Maps the type codes of the result family to their block classes. One switch answers whether a
 * type belongs to the family, the other constructs the matching block from the parser and ID it is
 * handed. Neither keeps state, so the calls can come in any order.
 */
#include "LibUnstructGrid/Xqf/XQFResultBlockFactory.h"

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

// Takes a plain int, so a raw type code can be tested before it is treated as an XQFBlockType. The
// cases must stay the same as those of XQFCreateResultFamilyBlock: a type listed here but not
// there would be accepted and then yield a null block.
bool XQFIsResultFamilyType(int type)
{
    switch (type)
    {
    case XQF_RESULTS:
    case XQF_LUMARQSCALAR:
    case XQF_LUMARQVECTOR:
    case XQF_LUMARQVISIBILITY:
    case XQF_TRANSFORMATIONS:
    case XQF_POSITIONRESULTS:
    case XQF_LUMARQPOSITIONRESULT:
    case XQF_TRANSFORMATIONRESULT:
    case XQF_LUMARQTRANSFORMATION:
    case XQF_LUMARQSTATEINFO:
    case XQF_LUMARQDISPLACEMENT:
    case XQF_SET:
        return true;
    default:
        return false;
    }
}

// A new member of the family needs its include, a case here and a case in XQFIsResultFamilyType.
XQFBlock* XQFCreateResultFamilyBlock(XQFParser* parser, XQFBlockType type, int id)
{
    switch (type)
    {
    case XQF_RESULTS:
        return new XQFResultBlock(parser, id);
    case XQF_LUMARQSCALAR:
        return new XQFLumarqScalarBlock(parser, id);
    case XQF_LUMARQVECTOR:
        return new XQFLumarqVectorBlock(parser, id);
    case XQF_LUMARQVISIBILITY:
        return new XQFLumarqVisibilityBlock(parser, id);
    case XQF_TRANSFORMATIONS:
        return new XQFTransformationBlock(parser, id);
    case XQF_POSITIONRESULTS:
        return new XQFPositionResultBlock(parser, id);
    case XQF_LUMARQPOSITIONRESULT:
        return new XQFLumarqPositionResultBlock(parser, id);
    case XQF_TRANSFORMATIONRESULT:
        return new XQFTransformationResultBlock(parser, id);
    case XQF_LUMARQTRANSFORMATION:
        return new XQFLumarqTransformationBlock(parser, id);
    case XQF_LUMARQSTATEINFO:
        return new XQFLumarqStateInfoBlock(parser, id);
    case XQF_LUMARQDISPLACEMENT:
        return new XQFLumarqDisplacementBlock(parser, id);
    case XQF_SET:
        return new XQFSetBlock(parser, id);
    default:
        return nullptr;
    }
}
