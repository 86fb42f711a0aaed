/*
 * Keeps one malloc buffer and its byte count together; a move hands both over and empties the
 * source, so that the buffer is freed once.
 */
#include "LibUnstructXQFx/Xqfx/XQFxZipRawData.h"

#include "LibUnstructGrid/Base/XQFileFunctions.h"

#include <cstdlib>

XQFxZipRawData::~XQFxZipRawData()
{
    std::free(m_dataPtr);
}

XQFxZipRawData::XQFxZipRawData(XQFxZipRawData&& other) noexcept : m_dataPtr(other.m_dataPtr), m_numBytes(other.m_numBytes)
{
    other.m_dataPtr = nullptr;
    other.m_numBytes = 0;
}

XQFxZipRawData& XQFxZipRawData::operator=(XQFxZipRawData&& other) noexcept
{
    // Without this test a self-move would free the bytes it is about to keep.
    if (this != &other)
    {
        std::free(m_dataPtr);
        m_dataPtr = other.m_dataPtr;
        m_numBytes = other.m_numBytes;
        other.m_dataPtr = nullptr;
        other.m_numBytes = 0;
    }
    return *this;
}

void XQFxZipRawData::SetPayload(unsigned char* data, unsigned int numBytes)
{
    // Handing back the held pointer only updates the count.
    if (data != m_dataPtr) std::free(m_dataPtr);
    m_dataPtr = data;
    m_numBytes = data ? numBytes : 0;
}

void XQFxZipRawData::Clear()
{
    std::free(m_dataPtr);
    m_dataPtr = nullptr;
    m_numBytes = 0;
}

void XQFxZipRawData::ByteSwapData(unsigned int valueSize)
{
    if (!m_dataPtr || valueSize == 0 || m_numBytes < valueSize) return;
    // Integer division leaves a partial last value out: 10 bytes with size 4 swap 2 values.
    XQByteSwap(m_dataPtr, valueSize, m_numBytes / valueSize);
}
