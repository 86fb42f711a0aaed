/*
 * Holds one error code for the loading operations and translates the data libraries' errors into
 * that code set, so callers deal only with the component's own values.
 */
#include "OrvUnstructGrid/Error.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Base/XQError.h"

namespace orv {
namespace ug {

Error::Error() : m_errorCode(NO_ERROR)
{
}

void Error::setErrorCode(Code code)
{
    m_errorCode = code;
}

Error::Code Error::errorCode() const
{
    // The cast back is sound because the constructor and setErrorCode store nothing but Code
    // values.
    return static_cast<Code>(m_errorCode);
}

void Error::safeSetErrorCode(Error* error, Code code)
{
    // The null test lets a caller without an error object report through the same call.
    if (error) error->setErrorCode(code);
}

Error::Code XQErrorCodeToErrorCode(const XQError& xqError)
{
    switch (xqError.GetError())
    {
        case XQError::XQ_ERR_NOT_SET: return Error::NO_ERROR;
        case XQError::XQ_ERR_USER_ABORT: return Error::USER_ABORT;
        case XQError::XQ_ERR_INCONSISTENT_DATA: return Error::INCONSISTENT_DATA;
        case XQError::XQ_ERR_FILE_NOT_FOUND: return Error::FILE_NOT_FOUND;
        // A denied read and a container open failure both become FILE_OPEN_ERROR, so the caller
        // can't tell them apart afterwards.
        case XQError::XQ_ERR_NO_READ_ACCESS: return Error::FILE_OPEN_ERROR;
        case XQError::XQ_ERR_CONTAINER_OPEN: return Error::FILE_OPEN_ERROR;
        case XQError::XQ_ERR_READ: return Error::FILE_READ_ERROR;
        case XQError::XQ_ERR_UNSUPPORTED: return Error::UNSUPPORTED_FILE_TYPE;
        case XQError::XQ_ERR_INVALID_FORMAT: return Error::INVALID_FILE_FORMAT;
        case XQError::XQ_ERR_WRONG_PASSWORD: return Error::WRONG_PASSWORD;
    }
    ZRF_FAIL_MSG("Error code not handled");
    return Error::NO_ERROR;
}

} // namespace ug
} // namespace orv
