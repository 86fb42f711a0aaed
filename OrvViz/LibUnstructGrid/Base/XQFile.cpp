/*
 * Keeps one C stream whose null pointer stands for the closed state, which the operations test
 * before they call the C library. Open passes the stored name and mode to DoOpenFile, which takes
 * its mode string from MakeOpenMode and may try twice. IsValidAccessMode is a separate test that
 * Open does not make.
 */
#include "LibUnstructGrid/Base/XQFile.h"

#include "LibCore/zrfString.h"

XQFile::XQFile(XQString const& name, unsigned int mode) : m_name(name), m_accessMode(mode) {}

XQFile::~XQFile()
{
    // A derived override of Close does not run from here, because the derived part is already
    // destroyed; such a class needs its own clean-up.
    if (m_file)
    {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

bool XQFile::Open()
{
    // Comes before the name check, so a failed Open also leaves the earlier stream closed.
    Close();
    if (m_name.IsEmpty())
        return false;
    m_file = DoOpenFile(m_name, m_accessMode);
    return m_file != nullptr;
}

void XQFile::Close()
{
    if (m_file)
    {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

int XQFile::Read(void* buffer, int size, int count)
{
    if (!m_file || !buffer || size <= 0 || count <= 0)
        return 0;
    // Counts whole items: with 10 bytes left and a size of 4, the result is 2.
    return static_cast<int>(std::fread(buffer, static_cast<size_t>(size), static_cast<size_t>(count), m_file));
}

int XQFile::Write(void const* data, int size, int count)
{
    if (!m_file || !data || size <= 0 || count <= 0)
        return 0;
    return static_cast<int>(std::fwrite(data, static_cast<size_t>(size), static_cast<size_t>(count), m_file));
}

bool XQFile::Flush()
{
    return m_file && std::fflush(m_file) == 0;
}

bool XQFile::SeekToBegin()
{
    return m_file && std::fseek(m_file, 0, SEEK_SET) == 0;
}

bool XQFile::SeekToEnd()
{
    return m_file && std::fseek(m_file, 0, SEEK_END) == 0;
}

bool XQFile::SeekFromCurrent(long offset)
{
    return m_file && std::fseek(m_file, offset, SEEK_CUR) == 0;
}

bool XQFile::GetEof()
{
    // The indicator is set by a read that meets the end, not by position: after SeekToEnd it is
    // still false.
    return !m_file || std::feof(m_file) != 0;
}

bool XQFile::IsValidAccessMode(unsigned int mode)
{
    if (mode & ~(READ | WRITE | APPEND | ASCII | CREATE | NO_TRUNCATE | UNICODE_ENC))
        return false;
    return (mode & (READ | WRITE | APPEND)) != 0;
}

std::string XQFile::MakeOpenMode(unsigned int mode, bool* retryWithWrite)
{
    const bool read = (mode & READ) != 0;
    const bool write = (mode & WRITE) != 0;
    const bool create = (mode & CREATE) != 0;
    const bool noTruncate = (mode & NO_TRUNCATE) != 0;

    std::string openMode;
    bool retry = false;
    // APPEND is tested first and so overrides CREATE and NO_TRUNCATE. READ, WRITE, CREATE and
    // NO_TRUNCATE together give "r+b" with a retry.
    if (mode & APPEND)
        openMode = read ? "a+" : "a";
    else if (read && write && !create)
        openMode = "r+";
    else if (read && write && noTruncate)
    {
        openMode = "r+";
        retry = true;
    }
    else if (read && write)
        openMode = "w+";
    else if (read)
        openMode = "r";
    else if (!write)
        openMode.clear();
    else if (noTruncate)
    {
        openMode = "r+";
        retry = true;
    }
    else
        openMode = "w";

    openMode += (mode & ASCII) ? "t" : "b";
    if (mode & UNICODE_ENC)
        openMode += ",ccs=UNICODE";
    if (retryWithWrite)
        *retryWithWrite = retry;
    return openMode;
}

FILE* XQFile::DoOpenFile(XQString const& name, unsigned int mode)
{
    bool retry = false;
    std::string openMode = MakeOpenMode(mode, &retry);
    const std::string fileName = zrf::String(~name).toUtf8String();

    FILE* file = std::fopen(fileName.c_str(), openMode.c_str());
    if (!file && retry)
    {
        // Turns "r+b" into "w+b", which creates the missing file; the suffixes contain no small r.
        for (char& c : openMode)
        {
            if (c == 'r')
                c = 'w';
        }
        file = std::fopen(fileName.c_str(), openMode.c_str());
    }
    return file;
}
