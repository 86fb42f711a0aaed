#pragma once

/// Error code carried out of the data readers and the display-model generation. Operations that can
/// fail take an optional XQError* (null when the caller does not care), log the reason, return false
/// and store a code here. A plain value.
class XQError
{
public:
    /// Error codes; 0 is the initial state and is never stored by SafeSetError.
    enum ErrorCode : int
    {
        XQ_ERR_NOT_SET = 0,
        XQ_ERR_USER_ABORT = 1,
        XQ_ERR_INCONSISTENT_DATA = 2,
        XQ_ERR_FILE_NOT_FOUND = 3,
        XQ_ERR_NO_READ_ACCESS = 4,
        XQ_ERR_CONTAINER_OPEN = 5,
        XQ_ERR_READ = 6,
        XQ_ERR_UNSUPPORTED = 7,
        XQ_ERR_INVALID_FORMAT = 8,
        XQ_ERR_WRONG_PASSWORD = 9
    };

    /// Code XQ_ERR_NOT_SET.
    XQError() = default;

    /// The stored code.
    ErrorCode GetError() const { return static_cast<ErrorCode>(m_errorCode); }

    /// Stores the code in *error when error is not null; a later code replaces an earlier one.
    /// Storing XQ_ERR_NOT_SET is a programming error (asserted; stored all the same when execution continues).
    static void SafeSetError(XQError* error, ErrorCode code);

private:
    int m_errorCode = XQ_ERR_NOT_SET;
};
