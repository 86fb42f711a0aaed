/*
 * Hands a failure code to an optional error object; without one, the code isn't even checked.
 */
#include "LibUnstructGrid/Base/XQError.h"

#include "LibCore/zrfAssert.h"

void XQError::SafeSetError(XQError* error, ErrorCode code)
{
    if (!error)
        return;
    const ErrorCode errorCode = code;
    ZRF_ASSERT(errorCode != XQ_ERR_NOT_SET);
    error->m_errorCode = code;
}
