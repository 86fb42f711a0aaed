#pragma once

class XQError;

namespace orv {
namespace ug {

// Error code holder filled by the loading operations; a plain value.
class Error
{
public:
    enum Code
    {
        NO_ERROR = 0,
        USER_ABORT = 1,
        INCONSISTENT_DATA = 2,
        FILE_NOT_FOUND = 3,
        FILE_OPEN_ERROR = 4,
        FILE_READ_ERROR = 5,
        UNSUPPORTED_FILE_TYPE = 6,
        INVALID_FILE_FORMAT = 7,
        WRONG_PASSWORD = 8,
        // Memory ran short: an open is refused (nothing is told of the file's format), other work is not whole
        // (a frame not built, say).
        OUT_OF_MEMORY = 9
    };

    Error();

    void setErrorCode(Code code);
    Code errorCode() const;

    // Stores the code when error is not null.
    static void safeSetErrorCode(Error* error, Code code);

private:
    int m_errorCode;
};

// The component's code for an error of the data libraries; an unknown code is reported and gives
// NO_ERROR.
Error::Code XQErrorCodeToErrorCode(const XQError& xqError);

} // namespace ug
} // namespace orv
