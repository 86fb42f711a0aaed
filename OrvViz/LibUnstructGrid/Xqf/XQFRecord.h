#pragma once

#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Xqf/XQFBlock.h"

#include <cstdint>
#include <functional>
#include <initializer_list>

class XQFParser;

/// Binary records of the block file (block headers and the per-step sub-headers) are each described once:
/// a record type lists its fields in file order in a static
///
///     template <class Record, class Visitor> static void Fields(Record& record, Visitor& visit);
///
/// which hands every field (int32, float32 or an 80-byte text) to the visitor. Reading, writing and the
/// record's size all walk that one list.

/// An 80-byte text field: read up to its first zero byte, written as at most 79 characters padded with
/// zero bytes.
struct XQFText80
{
    XQString m_text;
};

/// Visitor that reads the fields of a record in file order, keeping the offset of each field within the
/// record. A field is read when its offset lies in [begin, end); a field beyond end keeps its value (an
/// older, shorter record), and fields before begin were read already. An omitted field is not in the file
/// at all (an optional field whose flag is off) and takes no bytes.
class XQFRecordReader
{
public:
    /// Reader of the fields from offset begin (up to end) of a record at the parser's position.
    explicit XQFRecordReader(XQFParser& parser, int begin = 0, int end = 0x7FFFFFFF);

    /// Fields that the file does not hold.
    void Omit(std::initializer_list<void const*> fields);

    void operator()(int& value);
    void operator()(float& value);
    void operator()(XQFText80& value);

    /// False after a failed read; later fields are then left alone.
    bool IsOk() const { return m_ok; }
    /// Bytes of the record walked so far, omitted fields not counted.
    int GetOffset() const { return m_offset; }

private:
    // Whether the field at the current offset is to be read; advances the offset by its width.
    bool Take(void const* field, int width);

    XQFParser& m_parser;
    int m_begin;
    int m_end;
    int m_offset = 0;
    bool m_ok = true;
    void const* m_omitted[4] = {};
    int m_numOmitted = 0;
};

/// Visitor that writes every field of a record in file order.
class XQFRecordWriter
{
public:
    explicit XQFRecordWriter(XQFParser& parser)
        : m_parser(parser)
    {
    }

    void operator()(int const& value);
    void operator()(float const& value);
    void operator()(XQFText80 const& value);

    /// False after a failed write.
    bool IsOk() const { return m_ok; }

private:
    XQFParser& m_parser;
    bool m_ok = true;
};

/// Visitor that adds up the widths of a record's fields.
class XQFRecordSizer
{
public:
    void operator()(int const&) { m_size += 4; }
    void operator()(float const&) { m_size += 4; }
    void operator()(XQFText80 const&) { m_size += 80; }
    int GetSize() const { return m_size; }

private:
    int m_size = 0;
};

/// Size in bytes of a record with all its fields.
template <class Record>
int XQFRecordSize()
{
    Record const record;
    XQFRecordSizer sizer;
    Record::Fields(record, sizer);
    return sizer.GetSize();
}

/// Reads a whole record at the parser's position.
template <class Record>
bool XQFReadRecord(XQFParser& parser, Record& record)
{
    XQFRecordReader reader(parser);
    Record::Fields(record, reader);
    return reader.IsOk();
}

/// Writes a whole record.
template <class Record>
bool XQFWriteRecord(XQFParser& parser, Record const& record)
{
    XQFRecordWriter writer(parser);
    Record::Fields(record, writer);
    return writer.IsOk();
}

/// Reads the header size and the data size of a block header (its first two fields) and checks the size
/// (minimumSize to XQF_MAX_HEADER_SIZE, else the block's "Illegal header size found."). Resets the parser's
/// byte counter first.
bool XQFReadHeaderSizes(XQFBlock& block, int* headerSize, int* dataSize, int minimumSize);

/// Reads a block header record whose first two fields are the header size and the data size: both sizes
/// and the check of the header size, then the other fields as far as the header size holds them (fields
/// beyond it keep their values), and skips the bytes of a header longer than the record.
template <class Header>
bool XQFReadHeader(XQFBlock& block, Header& header, int minimumSize)
{
    if (!XQFReadHeaderSizes(block, &header.m_headerSize, &header.m_dataSize, minimumSize))
    {
        return false;
    }
    XQFRecordReader reader(*block.GetParser(), 8, header.m_headerSize);
    Header::Fields(header, reader);
    return reader.IsOk() && block.SkipRestOfHeader(header.m_headerSize);
}

/// Writes the binary form of a block after its type and ID: the data section of dataSize bytes built by
/// writeData, then the header record that writeHeader writes for the stored size of the section, the
/// section itself and the end marker. A section larger than the format allows fails with the block's
/// tooLargeMessage; a section that cannot be finished or written fails with "Error writing data block to
/// file".
bool XQFWriteSectionBlock(XQFBlock& block, int64_t dataSize, char const* tooLargeMessage,
                          std::function<bool()> const& writeData,
                          std::function<bool(int storedSize)> const& writeHeader);

/// Reads the data section of a binary block with readData: skips the header, opens the section (failing
/// with "Error reading start of data block" at error level) and leaves it again after the read. maxRawSize is
/// the most the block's header lets the section hold, or XQF_SECTION_SIZE_OPEN (XQFParser::StartReadDataBlock).
bool XQFReadSectionBlock(XQFBlock& block, int64_t maxRawSize, std::function<bool()> const& readData);

/// ParseBlock of a block that has a text and a binary form: remembers the block start and parses the form
/// of the input file. The caller sets the parsed flag by the result.
bool XQFParseBlockForms(XQFBlock& block, std::function<bool()> const& parseText,
                        std::function<bool()> const& parseBinary);

/// Start of ParseBlock of a block that has only a text form: remembers the block start; a binary input file
/// fails with "Binary version of block is not supported.".
bool XQFStartTextBlock(XQFBlock& block);

/// ParseBlock of a block whose content is not parsed: remembers the block start and skips the block (text,
/// its lines up to the end of the file or the next keyword line; binary, the header by its size, at least 8
/// bytes, and the data section). The binary header size goes to *headerSize when given.
bool XQFSkipBlock(XQFBlock& block, int* headerSize = nullptr);

/// Reads the lines of a text from the parser's place on for as long as belongs(line) says they are the text's:
/// the text into *text, the line that ended it into *last. The lines are read twice, measured and then copied,
/// so that a text of any length is held once. False when a line cannot be read, and with the block's "Text too
/// long for one string." for a text of 2^31 characters or more.
bool XQFReadTextLines(XQFBlock& block, std::function<bool(wchar_t const*)> const& belongs, XQString* text,
                      XQString* last);

/// ReadBlock of a block that has a text and a binary form: true at once for a block that is read already;
/// else moves to the block start and reads the form of the input file, and a failed read frees the block.
/// The caller sets the read flag by the result.
bool XQFReadBlockForms(XQFBlock& block, std::function<bool()> const& readText, std::function<bool()> const& readBinary);

/// WriteBlock of a block that has a text and a binary form: fails with the block's emptyMessage when it
/// holds nothing, writes the keyword line or the type and ID ("Error writing the header" on failure), then
/// the form of the output file.
bool XQFWriteBlockForms(XQFBlock& block, bool hasContent, char const* emptyMessage,
                        std::function<bool()> const& writeText, std::function<bool()> const& writeBinary);
