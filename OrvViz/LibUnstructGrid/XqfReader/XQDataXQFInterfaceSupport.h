#pragma once

// Helpers shared by the implementation files of XQDataXQFInterface; not part of the reader's interface.

#include "LibCore/zrfLogger.h"
#include "LibCore/zrfString.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Xqf/XQFBlock.h"
#include "LibUnstructGrid/Xqf/XQFBlockType.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFResultStepBlockBase.h"
#include "LibUnstructGrid/Xqf/XQFResultStepInfo.h"
#include "LibUnstructGrid/Xqf/XQFStepBlockBase.h"

#include <cfloat>
#include <climits>
#include <cstdint>
#include <unordered_map>
#include <vector>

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

/// A value that came from a float, the undefined marker becoming the largest double.
inline double WidenFloat(double value)
{
    return IsUndefinedFloat(value) ? DBL_MAX : value;
}

/// Whether the n values count up by one from first. Chunk by chunk, without a branch per value, so that the
/// compiler vectorises the comparison; a chunk that differs ends the scan. Once the whole run first ..
/// first + n - 1 is known to lie in the range of int, values and run agree exactly where they agree modulo
/// 2^32, so the comparison goes in 32-bit lanes.
inline bool CountsUpFrom(int const* values, int n, int64_t first)
{
    if (n <= 0)
    {
        return true;
    }
    if (first < INT_MIN || first > static_cast<int64_t>(INT_MAX) - (n - 1))
    {
        return false;
    }
    uint32_t const base = static_cast<uint32_t>(first);
    constexpr int CHUNK = 4096;
    for (int start = 0, end = 0; start < n; start = end)
    {
        end = n - start < CHUNK ? n : start + CHUNK;
        uint32_t differs = 0;
        for (int i = start; i < end; ++i)
        {
            differs |= (static_cast<uint32_t>(values[i]) - static_cast<uint32_t>(i)) ^ base;
        }
        if (differs != 0)
        {
            return false;
        }
    }
    return true;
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

/// The index of the step record in force at a zero-based state index of a block that keeps its steps in a step
/// table (position results, visibility); -1 when none is.
template <class BLOCK>
int StepTableIndex(BLOCK const* block, int stateIndex)
{
    XQIntArray const* numbers = block ? block->GetStepNumbers() : nullptr;
    return numbers ? XQGetStepIndex(stateIndex, numbers->GetData(), numbers->GetNumItems()) : -1;
}

/// The positions, among the count references of a step to other blocks (ids[i] the block ID of reference i),
/// that a request acts on: each referenced block once, at its last reference, in reference order. A later
/// block overrides what an earlier one set, so this gives the result of the whole list, while a damaged step
/// that lists one block thousands of times has it read and applied once.
inline std::vector<int> DistinctReferences(int const* ids, int count)
{
    std::vector<int> positions;
    std::unordered_map<int, int> last;
    for (int i = 0; i < count; ++i)
    {
        last[ids[i]] = i;
    }
    positions.reserve(last.size());
    for (int i = 0; i < count; ++i)
    {
        if (last[ids[i]] == i)
        {
            positions.push_back(i);
        }
    }
    return positions;
}

/// The same over a list.
inline std::vector<int> DistinctReferences(std::vector<int> const& ids)
{
    return DistinctReferences(ids.data(), static_cast<int>(ids.size()));
}

/// Number of blocks of a type (0 without a parser).
inline int GetNumBlocks(XQFParser const* parser, XQFBlockType type)
{
    return parser ? parser->GetNumBlocks(type) : 0;
}

} // namespace XQFReaderSupport
