#pragma once

// Fixtures of the Swiftel variant and of the settings blocks of the older viewer generation. Swiftel files
// are written by the block writer through a Swiftel parser whose file header is written here; blocks of the
// older generation, which no class can write, are built from their record layouts.

#include "LibUnstructGrid/Tests/XQFTestSupport.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/Xqf/XQFBlock.h"
#include "LibUnstructGrid/Xqf/XQFBlockType.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/XqfReader/XQFSwiftelParser.h"

#include <cfloat>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace XqfSwiftelTestFiles
{

/// A Swiftel parser that writes the Swiftel file header: five magic words, a sixth word, the version and,
/// for version 2, the file-information record (size 4, compressed flag 0).
class SwiftelWriter : public XQFSwiftelParser
{
public:
    explicit SwiftelWriter(int version = 1)
        : m_version(version)
    {
    }

    bool WriteFileHeader() override
    {
        m_fileVersion = m_version;
        bool ok = Write(XQF_MAGIC_1) && Write(XQF_MAGIC_2) && Write(XQF_SWIFTEL_MAGIC_3) && Write(XQF_SWIFTEL_MAGIC_4) &&
                  Write(XQF_SWIFTEL_MAGIC_5) && Write(7) && Write(m_version);
        if (ok && m_version >= 2)
        {
            ok = Write(4) && Write(0);
        }
        return ok;
    }

private:
    int m_version;
};

/// Writes a Swiftel file through the block writer: the header, whatever writeBlocks writes (blocks end in
/// -47474747); swapped writes the other byte order.
inline bool WriteSwiftelFile(std::string const& path, bool swapped, int version,
                             std::function<bool(XQFParser&)> const& writeBlocks)
{
    SwiftelWriter writer(version);
    writer.SetOutputFile(XQString(path.c_str()));
    writer.SetWriteByteSwapped(swapped);
    if (!writer.CreateOutputFile(true, false))
    {
        return false;
    }
    bool const ok = writeBlocks(writer);
    return writer.CloseOutputFile() && ok;
}

/// The two-part reference model as a Swiftel file, followed by whatever extra writes; empty on failure.
inline std::string TwoPartSwiftelModel(bool swapped, int version = 1, std::function<bool(XQFParser&)> const& extra = nullptr)
{
    std::string const path = XqfTestFiles::TempPath("swiftel");
    bool const ok = WriteSwiftelFile(path, swapped, version, [&](XQFParser& writer) {
        return XqfTestFiles::WriteTwoPartModelBlocks(writer) && (!extra || extra(writer));
    });
    return ok ? path : std::string();
}

/// A record built at byte offsets, in the machine's byte order.
class Record
{
public:
    explicit Record(int size)
        : m_bytes(static_cast<size_t>(size), '\0')
    {
        SetInt(0, size);
    }
    Record& SetInt(int offset, int value) { return Put(offset, &value); }
    Record& SetFloat(int offset, float value) { return Put(offset, &value); }
    Record& SetInts(int from, int to, int value)
    {
        for (int o = from; o < to; o += 4)
        {
            SetInt(o, value);
        }
        return *this;
    }
    Record& SetFloats(int from, int to, float value)
    {
        for (int o = from; o < to; o += 4)
        {
            SetFloat(o, value);
        }
        return *this;
    }
    Record& SetText(int offset, std::string const& text)
    {
        std::memset(&m_bytes[static_cast<size_t>(offset)], 0, XQF_C80_SIZE);
        std::memcpy(&m_bytes[static_cast<size_t>(offset)], text.data(), text.size());
        return *this;
    }
    /// The record with another size word: cut, or padded with zero bytes.
    std::string Sized(int size) const
    {
        std::string bytes = m_bytes;
        bytes.resize(static_cast<size_t>(size), '\0');
        std::memcpy(&bytes[0], &size, 4);
        return bytes;
    }
    std::string const& Bytes() const { return m_bytes; }

private:
    Record& Put(int offset, void const* value)
    {
        std::memcpy(&m_bytes[static_cast<size_t>(offset)], value, 4);
        return *this;
    }
    std::string m_bytes;
};

/// The 1224-byte view settings record filled with the values of its layout table.
inline Record LumarqRecord()
{
    Record r(1224);
    r.SetInts(4, 1224, -1);
    r.SetFloats(52, 136, -1.0f).SetFloats(148, 184, -1.0f);
    for (int text : {192, 440, 528, 612, 704})
    {
        r.SetText(text, "");
    }
    r.SetFloats(324, 340, FLT_MAX).SetFloats(380, 440, FLT_MAX).SetFloats(520, 528, FLT_MAX);
    r.SetFloats(696, 704, FLT_MAX).SetFloats(792, 800, FLT_MAX).SetFloats(824, 856, FLT_MAX);
    r.SetFloat(920, FLT_MAX).SetInt(932, -999).SetFloats(944, 952, FLT_MAX).SetFloats(992, 1004, -1.0f);
    r.SetFloats(1008, 1200, FLT_MAX);
    return r;
}

/// A 220-byte part-attribute record: visible, draw style 1, colour terms 0.2 + 0.3 each, opacity 1.
inline Record PartAttributesRecord()
{
    Record r(220);
    r.SetInts(4, 48, -1).SetFloats(48, 120, -1.0f).SetInts(200, 220, -1);
    r.SetInt(4, 1).SetInt(8, 1).SetInt(100, 0).SetFloats(60, 72, 0.2f).SetFloats(84, 96, 0.3f).SetFloat(104, 1.0f);
    return r;
}

/// A 28-byte scalar-settings record with legend range 0..10 and visible range 1..9.
inline Record ScalarRecord()
{
    Record r(28);
    r.SetFloat(4, 0.0f).SetFloat(8, 10.0f).SetInt(12, 1).SetInt(16, -1).SetFloat(20, 1.0f).SetFloat(24, 9.0f);
    return r;
}

/// A 72-byte vector-settings record with scale factor 2.5.
inline Record VectorRecord()
{
    Record r(72);
    r.SetFloat(4, 2.5f).SetInt(8, -1).SetFloat(12, 0.1f).SetFloats(16, 28, 0.5f).SetInts(28, 40, 1);
    r.SetFloats(40, 52, 3.0f).SetInt(52, 0).SetFloats(56, 64, 4.0f).SetInts(64, 72, 0);
    return r;
}

/// A binary block of the older generation: type word, ID, header size, data size, the further header
/// words, the records and an end-of-block marker; headerSize 0 takes the exact size.
inline std::string OlderBlock(XQFBlockType type, int id, std::vector<int> const& headerWords, std::string const& records,
                              int headerSize = 0, int marker = XQF_SWIFTEL_END_OF_BLOCK)
{
    int const exact = 8 + 4 * static_cast<int>(headerWords.size());
    int const size = headerSize > 0 ? headerSize : exact;
    std::string bytes = XQFTestSupport::Words({XQFBlockTypeToBinaryBlockTypeID(type), id, size,
                                               static_cast<int32_t>(records.size())});
    for (int word : headerWords)
    {
        bytes += XQFTestSupport::Words({word});
    }
    bytes.append(static_cast<size_t>(size - exact), '\0');
    return bytes + records + XQFTestSupport::Words({marker});
}

/// Appends raw bytes to the output of a writer.
inline bool AppendRaw(XQFParser& writer, std::string const& bytes)
{
    return writer.Write(reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<int>(bytes.size()));
}

/// A Swiftel file (version 1, this machine's byte order) holding only the given raw blocks.
inline std::string SwiftelFileOf(std::string const& blocks)
{
    std::string const header = XQFTestSupport::Words(
        {XQF_MAGIC_1, XQF_MAGIC_2, XQF_SWIFTEL_MAGIC_3, XQF_SWIFTEL_MAGIC_4, XQF_SWIFTEL_MAGIC_5, 7, 1});
    std::string const path = XqfTestFiles::TempPath("swiftel-older");
    XqfTestFiles::WriteBytes(path, header + blocks);
    return path;
}

} // namespace XqfSwiftelTestFiles
