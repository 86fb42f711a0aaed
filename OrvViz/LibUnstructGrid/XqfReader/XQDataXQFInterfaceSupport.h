#pragma once

// Helpers shared by the implementation files of XQDataXQFInterface; not part of the reader's interface.

#include "LibCore/zrfLogger.h"
#include "LibCore/zrfString.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Xqf/XQFBlock.h"
#include "LibUnstructGrid/Xqf/XQFBlockType.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"

#include <cfloat>

/// Stores the code in the error holder (when given) and logs the message on the reader's logger; the
/// message expression is evaluated only when the logger passes errors.
#define XQF_READER_FAIL(errorHolder, code, message) \
    do \
    { \
        XQError::SafeSetError((errorHolder), (code)); \
        ZRF_LOG_ERROR(GetLogger(), (message)); \
    } while (false)

/// Logs the message on the reader's logger (no code).
#define XQF_READER_LOG(message) ZRF_LOG_ERROR(GetLogger(), (message))

namespace XQFReaderSupport
{

/// Largest value of a float widened to double that is still defined: 2.99e38 taken as a float.
inline constexpr double UNDEFINED_FLOAT_LIMIT = static_cast<double>(2.99e38f);

/// True when a value that came from a float is undefined.
inline bool IsUndefinedFloat(double value)
{
    return value > UNDEFINED_FLOAT_LIMIT;
}

/// True when any component of a vector that came from floats is undefined.
inline bool IsUndefinedFloatVector(double x, double y, double z)
{
    return x > UNDEFINED_FLOAT_LIMIT || y > UNDEFINED_FLOAT_LIMIT || z > UNDEFINED_FLOAT_LIMIT;
}

/// The block cast to the class of its type, or null when it is null or of another type (a kind the parser
/// keeps as an unknown block is never taken for its class).
template <class BLOCK>
BLOCK* AsBlock(XQFBlock* block, XQFBlockType type)
{
    return block && block->GetType() == type ? static_cast<BLOCK*>(block) : nullptr;
}

/// The block of a type and ID, cast to the class of the type, or null. Looked up in the blocks filed under
/// the type itself, so that a block kept as unknown for that keyword is never returned.
template <class BLOCK>
BLOCK* GetBlock(XQFParser const* parser, XQFBlockType type, int id)
{
    if (!parser)
    {
        return nullptr;
    }
    int const index = parser->GetBlockIndex(type, id);
    return index >= 0 ? AsBlock<BLOCK>(parser->GetBlockByIndex(type, index), type) : nullptr;
}

/// The block at an index among the blocks of a type, cast to the class of the type, or null.
template <class BLOCK>
BLOCK* GetBlockByIndex(XQFParser const* parser, XQFBlockType type, int index)
{
    return parser ? AsBlock<BLOCK>(parser->GetBlockByIndex(type, index), type) : nullptr;
}

/// Number of blocks of a type (0 without a parser).
inline int GetNumBlocks(XQFParser const* parser, XQFBlockType type)
{
    return parser ? parser->GetNumBlocks(type) : 0;
}

} // namespace XQFReaderSupport
