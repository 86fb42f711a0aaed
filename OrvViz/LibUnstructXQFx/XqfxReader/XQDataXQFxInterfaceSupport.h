#pragma once

// Helpers shared by the implementation files of XQDataXQFxInterface; not part of the reader's interface.

#include "LibCore/zrfLogger.h"
#include "LibCore/zrfString.h"
#include "LibUnstructGrid/Base/XQError.h"

/// Stores the code in the error holder (when given) and logs the message on the reader's logger; the
/// message expression is evaluated only when the logger passes errors.
#define XQFX_READER_FAIL(errorHolder, code, message) \
    do \
    { \
        XQError::SafeSetError((errorHolder), (code)); \
        ZRF_LOG_ERROR(GetLogger(), (message)); \
    } while (false)

/// Logs the message on the reader's logger (no code).
#define XQFX_READER_LOG(message) ZRF_LOG_ERROR(GetLogger(), (message))

namespace XQFxReaderSupport
{

/// Float data above this value are undefined.
inline constexpr float UNDEFINED_FLOAT_LIMIT = 2.99e38f;

/// True when a value that came from a float is undefined.
inline bool IsUndefinedFloat(double value)
{
    return value > static_cast<double>(UNDEFINED_FLOAT_LIMIT);
}

} // namespace XQFxReaderSupport
