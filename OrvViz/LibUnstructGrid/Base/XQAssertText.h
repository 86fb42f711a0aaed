#pragma once

#include "LibCore/zrfAssert.h"

// Assertions reported under a fixed text, for checks whose documented text differs from the spelling of
// the expression in this code (other member or parameter names).

/// Checks expr; a failure reports text as the failed condition.
#define XQ_ASSERT_TEXT(expr, text) \
    ((expr) ? static_cast<void>(0) : ::zrf::Assert::handleFailedAssert(__FILE__, __LINE__, (text), nullptr))

/// As XQ_ASSERT_TEXT, returning from the function after a failure.
#define XQ_ASSERT_TEXT_RETURN(expr, text) \
    do { \
        if (!(expr)) { \
            ::zrf::Assert::handleFailedAssert(__FILE__, __LINE__, (text), nullptr); \
            return; \
        } \
    } while (0)

/// As XQ_ASSERT_TEXT, returning value from the function after a failure.
#define XQ_ASSERT_TEXT_RETURN_VALUE(expr, text, value) \
    do { \
        if (!(expr)) { \
            ::zrf::Assert::handleFailedAssert(__FILE__, __LINE__, (text), nullptr); \
            return (value); \
        } \
    } while (0)
