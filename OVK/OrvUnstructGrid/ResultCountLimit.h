#pragma once

#include "LibCore/zrfAssert.h"

#include <cstddef>
#include <limits>

namespace orv {
namespace ug {

// Counts of the data library are ints: true when count is below 2147483647, else the failed assertion
// with conditionText is reported.
inline bool resultCountFits(size_t count, const char* fileName, int lineNumber, const char* conditionText)
{
    if (count < static_cast<size_t>(std::numeric_limits<int>::max())) return true;
    zrf::Assert::handleFailedAssert(fileName, lineNumber, conditionText, nullptr);
    return false;
}

// True for an index below count that an int can hold.
inline bool resultIndexInRange(size_t index, size_t count)
{
    return index < count && index < static_cast<size_t>(std::numeric_limits<int>::max());
}

} // namespace ug
} // namespace orv

#define ORV_UG_COUNT_FITS(variable) \
    ::orv::ug::resultCountFits((variable), __FILE__, __LINE__, \
                               #variable " < static_cast<unsigned int>(std::numeric_limits<int>::max())")
