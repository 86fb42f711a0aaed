/*
 * Shared steps for blocks that exist in text and binary form. Record visitors read or write one
 * field per call and stop touching the file after the first failure. The block functions handle
 * positioning, the order of header and data section, and cleanup, while callbacks supply the
 * content. Reading a section expects the file to stand at the block start, which XQFReadBlockForms
 * arranges before it calls back.
 */
#include "LibUnstructGrid/Xqf/XQFRecord.h"

#include "LibUnstructGrid/Xqf/XQFBlockLine.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"

#include <climits>
#include <cwchar>
#include <utility>

XQFRecordReader::XQFRecordReader(XQFParser& parser, int begin, int end)
    : m_parser(parser)
    , m_begin(begin)
    , m_end(end)
{
}

// Fields are recognised by address, so this must be called before the record is visited, with
// members of that same object.
void XQFRecordReader::Omit(std::initializer_list<void const*> fields)
{
    for (void const* field : fields)
    {
        if (m_numOmitted < static_cast<int>(sizeof(m_omitted) / sizeof(m_omitted[0])))
        {
            m_omitted[m_numOmitted++] = field;
        }
    }
}

// Decides whether a field is read. An omitted field takes no room in the file and leaves the
// offset alone; any other advances it, even when it is not read. With a range of 8 to 16,
// four-byte fields at offsets 8 and 12 are read, while those at 0, 4 and 16 keep their values.
// After a failure nothing more is read.
bool XQFRecordReader::Take(void const* field, int width)
{
    for (int i = 0; i < m_numOmitted; ++i)
    {
        if (m_omitted[i] == field)
        {
            return false;
        }
    }
    int const offset = m_offset;
    m_offset += width;
    return m_ok && offset >= m_begin && offset < m_end;
}

void XQFRecordReader::operator()(int& value)
{
    if (Take(&value, 4))
    {
        m_ok = m_parser.ReadOneInt(&value);
    }
}

void XQFRecordReader::operator()(float& value)
{
    if (Take(&value, 4))
    {
        m_ok = m_parser.ReadOneFloat(&value);
    }
}

void XQFRecordReader::operator()(XQFText80& value)
{
    if (Take(&value, 80))
    {
        m_ok = m_parser.ReadC80AsString(&value.m_text);
    }
}

void XQFRecordWriter::operator()(int const& value)
{
    m_ok = m_ok && m_parser.Write(value);
}

void XQFRecordWriter::operator()(float const& value)
{
    m_ok = m_ok && m_parser.Write(value);
}

void XQFRecordWriter::operator()(XQFText80 const& value)
{
    // Cut to one character less than the field size before it is written.
    m_ok = m_ok && m_parser.WriteC80(value.m_text.Left(XQF_C80_SIZE - 1));
}

bool XQFReadHeaderSizes(XQFBlock& block, int* headerSize, int* dataSize, int minimumSize)
{
    XQFParser* parser = block.GetParser();
    if (!parser)
    {
        return false;
    }
    // Restarts the byte count so that it covers the header from its first size field.
    parser->SetBytesRead(0);
    return parser->ReadOneInt(headerSize) && parser->ReadOneInt(dataSize) &&
           block.ValidateHeaderSize(*headerSize, minimumSize);
}

// The callbacks run in a fixed order: writeData fills the section, then writeHeader receives its
// stored size, and only then is the section itself written. If writeData fails, writeHeader is not
// called.
bool XQFWriteSectionBlock(XQFBlock& block, int64_t dataSize, char const* tooLargeMessage,
                          std::function<bool()> const& writeData,
                          std::function<bool(int storedSize)> const& writeHeader)
{
    XQFParser* parser = block.GetParser();
    if (!parser)
    {
        return false;
    }
    // Must precede the cast to int below, which could otherwise cut off a large size.
    if (dataSize > XQF_MAX_SECTION_SIZE)
    {
        return block.Error(tooLargeMessage, ZRF_CODE_LOCATION);
    }
    if (!parser->StartWriteDataBlock(static_cast<int>(dataSize)))
    {
        return false;
    }
    bool const ok = writeData();
    int storedSize = 0;
    if (!parser->FinishWriteDataBlock(&storedSize))
    {
        return block.Error("Error writing data block to file", ZRF_CODE_LOCATION);
    }
    if (!ok || !writeHeader(storedSize))
    {
        // Leaves the section state of the parser clean.
        parser->WriteDataBlock();
        return false;
    }
    if (!parser->WriteDataBlock())
    {
        return block.Error("Error writing data block to file", ZRF_CODE_LOCATION);
    }
    return block.WriteEOB();
}

bool XQFReadSectionBlock(XQFBlock& block, int64_t maxRawSize, std::function<bool()> const& readData)
{
    XQFParser* parser = block.GetParser();
    if (!parser || !block.SkipHeader())
    {
        return false;
    }
    if (!parser->StartReadDataBlock(block.GetDataSectionSize(), nullptr, maxRawSize))
    {
        ZRF_LOG_ERROR(parser->GetLogger(), zrf::String("Error reading start of data block"));
        return false;
    }
    // Kept in a variable so that the data block is finished whether or not the callback succeeded.
    bool const ok = readData();
    parser->FinishReadDataBlock();
    return ok;
}

bool XQFParseBlockForms(XQFBlock& block, std::function<bool()> const& parseText,
                        std::function<bool()> const& parseBinary)
{
    XQFParser* parser = block.GetParser();
    if (!parser || !block.SetBlockStart())
    {
        return false;
    }
    return parser->IsAsciiFile() ? parseText() : parseBinary();
}

bool XQFStartTextBlock(XQFBlock& block)
{
    XQFParser* parser = block.GetParser();
    if (!parser || !block.SetBlockStart())
    {
        return false;
    }
    return parser->IsAsciiFile() || block.Error("Binary version of block is not supported.", ZRF_CODE_LOCATION);
}

// Joins consecutive lines that belong to the text, without adding separators. The first pass adds
// up the lengths, the second copies into a buffer of that size. Lines "ab" and "cde" give length
// 5, a buffer of 6 and a terminator at index 5. The first line that does not belong is consumed
// and handed back in last. Both outputs are set only on success.
bool XQFReadTextLines(XQFBlock& block, std::function<bool(wchar_t const*)> const& belongs, XQString* text,
                      XQString* last)
{
    XQFParser* parser = block.GetParser();
    fpos_t start;
    if (!parser || !parser->GetCurrentFilePos(&start))
    {
        return false;
    }
    int64_t length = 0;
    XQString line;
    for (;;)
    {
        if (!parser->ReadLine(&line))
        {
            return false;
        }
        if (!belongs(~line))
        {
            break;
        }
        length += line.Length();
    }
    // INT_MAX itself is refused too, since the terminator needs one more character.
    if (length >= INT_MAX)
    {
        return block.Error("Text too long for one string.", ZRF_CODE_LOCATION);
    }
    if (parser->GotoFilePos(start) != 0)
    {
        return false;
    }
    XQString joined(L"");
    if (length > 0 && !joined.SetBufferLength(static_cast<int>(length) + 1))
    {
        return false;
    }
    wchar_t* out = joined.GetBuffer();
    int64_t at = 0;
    for (;;)
    {
        if (!parser->ReadLine(&line))
        {
            return false;
        }
        if (!belongs(~line))
        {
            break;
        }
        int const n = line.Length();
        // The file changed between the two reads.
        if (n > length - at)
        {
            return false;
        }
        std::wmemcpy(out + at, ~line, static_cast<size_t>(n));
        at += n;
    }
    out[at] = L'\0';
    *text = std::move(joined);
    *last = std::move(line);
    return true;
}

bool XQFSkipBlock(XQFBlock& block, int* headerSize)
{
    XQFParser* parser = block.GetParser();
    if (!parser || !block.SetBlockStart())
    {
        return false;
    }
    if (parser->IsAsciiFile())
    {
        XQString line;
        XQFBlockLine got = XQFBlockLine::Line;
        while ((got = XQFNextBlockLine(*parser, &line)) == XQFBlockLine::Line)
        {
        }
        // Any result other than the regular end of the block counts as failure.
        return got == XQFBlockLine::End;
    }
    int size = 0;
    int dataSize = 0;
    // Only the two size fields are required here, hence the minimum of 8 bytes.
    if (!XQFReadHeaderSizes(block, &size, &dataSize, 8) || !block.SkipRestOfHeader(size) ||
        !block.SkipDataSection(dataSize))
    {
        return false;
    }
    // Set for the binary form only; for text files the caller's value stays untouched.
    if (headerSize)
    {
        *headerSize = size;
    }
    return true;
}

// Success does not mark the block as read here, so the callback has to do that for the early
// return to take effect.
bool XQFReadBlockForms(XQFBlock& block, std::function<bool()> const& readText, std::function<bool()> const& readBinary)
{
    if (block.IsRead())
    {
        return true;
    }
    XQFParser* parser = block.GetParser();
    if (!parser || !block.GotoBlockStart())
    {
        return false;
    }
    if (!(parser->IsAsciiFile() ? readText() : readBinary()))
    {
        // Discards what a failed callback has already stored, so no half-read content remains.
        block.FreeBlock();
        return false;
    }
    return true;
}

bool XQFWriteBlockForms(XQFBlock& block, bool hasContent, char const* emptyMessage,
                        std::function<bool()> const& writeText, std::function<bool()> const& writeBinary)
{
    XQFParser* parser = block.GetParser();
    if (!parser)
    {
        return false;
    }
    // Checked before WriteHeader so that an empty block leaves no header in the file.
    if (!hasContent)
    {
        return block.Error(emptyMessage, ZRF_CODE_LOCATION);
    }
    if (!block.WriteHeader())
    {
        return block.Error("Error writing the header", ZRF_CODE_LOCATION);
    }
    return parser->IsAsciiFile() ? writeText() : writeBinary();
}
