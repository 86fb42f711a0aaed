#pragma once

#include "LibUnstructGrid/Base/XQFile.h"

/// A binary file that optionally reverses the bytes of every multi-byte item it reads or writes
/// (files written with the other byte order).
class XQBinaryFile : public XQFile
{
public:
    /// As XQFile, plus the swap flag.
    XQBinaryFile(XQString const& name, unsigned int mode, bool swap);

    /// Reads count items of size bytes; with swapping on, each item of 2 to 32 bytes has its bytes
    /// reversed unless the read stopped on a stream error. Returns the number of items read.
    int Read(void* buffer, int size, int count) override;

    /// Sets the swap flag.
    virtual void SetSwap(bool swap) { m_swap = swap; }
    /// The swap flag.
    virtual bool GetSwap() const { return m_swap; }

    /// Reads one 4-byte int (reversed when swapping); false when it cannot be read.
    bool ReadVal(int* value);
    /// Reads one 4-byte float (reversed when swapping); false when it cannot be read.
    bool ReadVal(float* value);
    /// Writes one 4-byte int, its bytes reversed when swapping (the value itself is unchanged).
    bool WriteVal(int value);
    /// Writes one 4-byte float, its bytes reversed when swapping.
    bool WriteVal(float value);

private:
    bool m_swap;
};
