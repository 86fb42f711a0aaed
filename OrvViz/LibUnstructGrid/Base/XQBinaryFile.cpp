/*
 * Adds optional byte reversal to the item transfers of XQFile. Reads are reversed in place in the
 * caller's buffer once the items have arrived, and both ReadVal forms get this by going through
 * Read. The WriteVal forms reverse a local copy of the bytes before writing, so the caller's value
 * keeps its order.
 */
#include "LibUnstructGrid/Base/XQBinaryFile.h"

#include "LibUnstructGrid/Base/XQFileFunctions.h"

#include <cstring>

XQBinaryFile::XQBinaryFile(XQString const& name, unsigned int mode, bool swap) : XQFile(name, mode), m_swap(swap) {}

int XQBinaryFile::Read(void* buffer, int size, int count)
{
    const int numRead = XQFile::Read(buffer, size, count);
    // A read cut short by a stream error is handed back as it came.
    const bool stoppedOnError = numRead < count && m_file && std::ferror(m_file);
    // Only the numRead items counted as read are reversed, not the full count asked for.
    if (m_swap && numRead > 0 && size >= 2 && size <= 32 && !stoppedOnError)
        XQByteSwap(static_cast<unsigned char*>(buffer), static_cast<unsigned int>(size), static_cast<unsigned int>(numRead));
    return numRead;
}

bool XQBinaryFile::ReadVal(int* value)
{
    return value && Read(value, 4, 1) == 1;
}

bool XQBinaryFile::ReadVal(float* value)
{
    return value && Read(value, 4, 1) == 1;
}

bool XQBinaryFile::WriteVal(int value)
{
    unsigned char bytes[4];
    std::memcpy(bytes, &value, 4);
    if (m_swap)
        XQByteSwap(bytes, 4, 1);
    return Write(bytes, 4, 1) == 1;
}

bool XQBinaryFile::WriteVal(float value)
{
    unsigned char bytes[4];
    std::memcpy(bytes, &value, 4);
    if (m_swap)
        XQByteSwap(bytes, 4, 1);
    return Write(bytes, 4, 1) == 1;
}
