#pragma once

/// Owner of the bytes of one extracted container entry. Movable, not copyable: a copy would either share
/// the buffer (double free) or duplicate a large entry behind the caller's back.
class XQFxZipRawData
{
public:
    /// Null bytes, count 0.
    XQFxZipRawData() = default;
    /// Frees the bytes.
    ~XQFxZipRawData();
    XQFxZipRawData(XQFxZipRawData const&) = delete;
    XQFxZipRawData& operator=(XQFxZipRawData const&) = delete;
    /// Takes the other's bytes, leaving it empty.
    XQFxZipRawData(XQFxZipRawData&& other) noexcept;
    /// Frees the own bytes, then takes the other's, leaving it empty.
    XQFxZipRawData& operator=(XQFxZipRawData&& other) noexcept;

    /// Takes bytes allocated with malloc and their count. Meant for an empty record; whatever it held is
    /// freed first so nothing leaks.
    void SetPayload(unsigned char* data, unsigned int numBytes);
    /// Frees the bytes; the record is empty afterwards.
    void Clear();
    /// The bytes (null when empty).
    unsigned char* DataPtr() const { return m_dataPtr; }
    /// The number of bytes.
    unsigned int NumBytes() const { return m_numBytes; }
    /// Reverses the byte order of every whole value of valueSize bytes in place; trailing bytes that do not
    /// fill a value stay. Sizes 1 and above 32 change nothing.
    void ByteSwapData(unsigned int valueSize);

private:
    unsigned char* m_dataPtr = nullptr;
    unsigned int m_numBytes = 0;
};
