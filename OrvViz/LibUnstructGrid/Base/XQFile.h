#pragma once

#include "LibUnstructGrid/Base/XQString.h"

#include <cstdio>
#include <string>

/// A file of the data libraries over a C stream, named by an XQString and opened with access-mode bits
/// that are translated into a C open-mode string. Every stream operation on a closed file fails cleanly
/// (0 items, false, end of file).
class XQFile
{
public:
    /// Access-mode bits.
    static const unsigned int READ = 1;
    static const unsigned int WRITE = 2;
    static const unsigned int APPEND = 4;
    /// Text mode (binary otherwise).
    static const unsigned int ASCII = 8;
    /// With READ and WRITE: create or truncate.
    static const unsigned int CREATE = 16;
    /// Open an existing file without truncating it; create it when missing.
    static const unsigned int NO_TRUNCATE = 32;
    /// Request Unicode encoding of the stream.
    static const unsigned int UNICODE_ENC = 64;

    /// Stores name and mode; the file is not opened.
    XQFile(XQString const& name, unsigned int mode);
    /// Closes the stream when it is open.
    virtual ~XQFile();

    XQFile(XQFile const&) = delete;
    XQFile& operator=(XQFile const&) = delete;

    /// Closes the file, then opens it by name and mode; false for an empty name or a failed open.
    virtual bool Open();
    /// Closes the stream when open.
    virtual void Close();
    /// Reads count items of size bytes; the number of items read (0 when closed).
    virtual int Read(void* buffer, int size, int count);
    /// Writes count items of size bytes; the number of items written (0 when closed).
    virtual int Write(void const* data, int size, int count);

    /// Flushes the stream; false when closed or when fflush fails.
    bool Flush();
    /// Seeks to the start; false when closed or on failure.
    bool SeekToBegin();
    /// Seeks to the end; false when closed or on failure.
    bool SeekToEnd();
    /// Seeks relative to the current position; false when closed or on failure.
    bool SeekFromCurrent(long offset);
    /// End-of-file indicator; true for a closed file.
    bool GetEof();

    /// True while a stream is open.
    bool IsOpen() const { return m_file != nullptr; }
    /// The open stream, or null.
    FILE* GetFilePtr() const { return m_file; }
    /// The file name given to the constructor.
    XQString const& GetFileName() const { return m_name; }
    /// The access-mode bits.
    unsigned int GetAccessMode() const { return m_accessMode; }

    /// True when no bit above UNICODE_ENC is set and at least one of READ, WRITE and APPEND is.
    static bool IsValidAccessMode(unsigned int mode);
    /// The C open-mode string for the access bits (e.g. "r+b"); *retryWithWrite (when given) tells
    /// whether a failed open is retried with every 'r' replaced by 'w'.
    static std::string MakeOpenMode(unsigned int mode, bool* retryWithWrite);
    /// Opens the named file with the mode bits (name converted to UTF-8); null on failure. A retry
    /// happens at most once, as MakeOpenMode says.
    static FILE* DoOpenFile(XQString const& name, unsigned int mode);

protected:
    FILE* m_file = nullptr;
    XQString m_name;
    unsigned int m_accessMode;
};
