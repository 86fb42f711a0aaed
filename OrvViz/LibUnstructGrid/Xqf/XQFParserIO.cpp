// Reading and writing primitives of the parser: text lines, words, views and data sections on the
// reading side; text, words, sections and output files on the writing side.

#include "LibUnstructGrid/Xqf/XQFParser.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCLocale.h"
#include "LibCore/zrfWorkCounter.h"
#include "LibIo/zrfFile.h"
#include "LibUnstructGrid/Base/XQCompress.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Xqf/XQFNarrowFloat.h"

#include <bzlib.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstring>
#include <cwchar>
#include <string>

namespace
{

// Physical lines are read in pieces of this many bytes (one less for the text), each line whole into a line
// buffer of this size that grows for a longer line.
constexpr int LINE_BUFFER_SIZE = 8192;
// Sections up to this size are stored raw in compressed files.
constexpr int MAX_RAW_SECTION = 4096;
// Least growth of the buffer of a section being inflated; it grows as the reads and the stream go on.
constexpr int64_t INFLATE_STEP = int64_t(1) << 16;

inline uint32_t Swap32(uint32_t v)
{
    return __builtin_bswap32(v);
}

zrf::String ToZrf(XQString const& text)
{
    return zrf::String(~text);
}

// The narrow form of a wide text through the multibyte conversion; characters without one become '?'.
std::string Narrow(XQString const& text)
{
    std::string out;
    wchar_t const* p = ~text;
    std::mbstate_t state{};
    char buffer[MB_LEN_MAX];
    for (; *p != L'\0'; ++p)
    {
        size_t const n = std::wcrtomb(buffer, *p, &state);
        if (n == static_cast<size_t>(-1))
        {
            out.push_back('?');
            state = std::mbstate_t{};
        }
        else
        {
            out.append(buffer, n);
        }
    }
    return out;
}

// One read of a text line's next piece into room of size bytes (at most size - 1 of them and a zero byte):
// *length the bytes of its text up to a zero byte, *goesOn when the piece filled the room before the line
// ended. False at the end of the file or on an error, with nothing read.
bool ReadLinePiece(FILE* file, char* room, int size, size_t* length, bool* goesOn)
{
    // The last byte of the room is only written when the piece fills it, whatever bytes the line holds.
    room[size - 1] = '\1';
    if (!std::fgets(room, size, file))
    {
        return false;
    }
    *length = std::strlen(room);
    *goesOn = room[size - 1] == '\0' && room[size - 2] != '\n';
    return true;
}

// True when the text holds only blanks, tabs and line breaks.
bool IsBlankText(char const* text, size_t length)
{
    for (size_t i = 0; i < length; ++i)
    {
        char const c = text[i];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
        {
            return false;
        }
    }
    return true;
}

// The wide form of a text line of length bytes (no zero byte among them). Bytes below 0x80 are the same
// characters in every locale's multibyte encoding: a line of them alone is widened in one pass; any other goes
// through the locale's conversion, and is null when it does not convert.
XQString WidenLine(char const* text, size_t length)
{
    bool ascii = length < static_cast<size_t>(INT_MAX);
    for (size_t i = 0; ascii && i < length; ++i)
    {
        ascii = static_cast<unsigned char>(text[i]) < 0x80;
    }
    if (!ascii)
    {
        return XQString(text);
    }
    XQString wide;
    if (wide.SetBufferLength(static_cast<int>(length) + 1))
    {
        wchar_t* out = wide.GetBuffer();
        for (size_t i = 0; i < length; ++i)
        {
            out[i] = static_cast<wchar_t>(text[i]);
        }
        out[length] = L'\0';
    }
    return wide;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Reading primitives

bool XQFParser::ReadPhysicalLine(bool* endOfFile)
{
    *endOfFile = false;
    ForgetCurrentLine();
    size_t length = 0;
    bool goesOn = false;
    if (!ReadLinePiece(m_inputFile, m_lineBuffer.data(), LINE_BUFFER_SIZE, &length, &goesOn))
    {
        if (std::feof(m_inputFile))
        {
            *endOfFile = true;
        }
        return false;
    }
    // Lines are counted again each time a block is read again: the count stops at the largest int.
    if (m_lineCount < INT_MAX)
    {
        ++m_lineCount;
    }
    m_lineLength = length;
    char const first = m_lineBuffer[0];
    // A comment line is known by its first character; a text ends at a zero byte. What follows is passed over
    // without being kept.
    if (goesOn && (first == '!' || first == '#' || first == ';' || length < size_t(LINE_BUFFER_SIZE - 1)))
    {
        if (!PassOverRestOfLine())
        {
            return false;
        }
        goesOn = false;
    }
    // A line longer than the buffer is read on, as one line: the buffer doubles, never past room for what the
    // rest of the file holds.
    while (goesOn)
    {
        if (m_lineBuffer.size() - m_lineLength < size_t(LINE_BUFFER_SIZE))
        {
            size_t grown = std::max(2 * m_lineBuffer.size(), m_lineLength + size_t(LINE_BUFFER_SIZE));
            long const at = std::ftell(m_inputFile);
            if (at >= 0 && m_inputFileSize > at)
            {
                grown = std::min(grown, m_lineLength + static_cast<size_t>(m_inputFileSize - at) + size_t(LINE_BUFFER_SIZE));
            }
            m_lineBuffer.resize(grown);
        }
        if (!ReadLinePiece(m_inputFile, m_lineBuffer.data() + m_lineLength, LINE_BUFFER_SIZE, &length, &goesOn))
        {
            m_lineBuffer[m_lineLength] = '\0';
            if (!std::feof(m_inputFile))
            {
                return false;
            }
            break;
        }
        m_lineLength += length;
        if (goesOn && length < size_t(LINE_BUFFER_SIZE - 1))
        {
            if (!PassOverRestOfLine())
            {
                return false;
            }
            break;
        }
    }
    char const last = m_lineLength > 0 ? m_lineBuffer[m_lineLength - 1] : '\0';
    m_lineCut = last != '\n' && last != '\r' && std::feof(m_inputFile);
    return true;
}

bool XQFParser::PassOverRestOfLine()
{
    char piece[1024];
    size_t length = 0;
    bool goesOn = true;
    while (goesOn)
    {
        if (!ReadLinePiece(m_inputFile, piece, sizeof(piece), &length, &goesOn))
        {
            return std::feof(m_inputFile) != 0;
        }
    }
    return true;
}

void XQFParser::ForgetCurrentLine()
{
    if (m_lineBuffer.size() != size_t(LINE_BUFFER_SIZE))
    {
        std::vector<char>(LINE_BUFFER_SIZE).swap(m_lineBuffer);
    }
    m_lineBuffer[0] = '\0';
    m_lineLength = 0;
}

XQString XQFParser::GetCurrentLine() const
{
    return WidenLine(m_lineBuffer.data(), m_lineLength);
}

bool XQFParser::ReadLine(XQString* line)
{
    zrf::WorkCounter::add(1);
    if (m_pendingLine)
    {
        m_pendingLine = false;
        *line = WidenLine(m_lineBuffer.data(), m_lineLength);
        if (line->IsNull())
        {
            *line = XQString(L"");
        }
        return true;
    }
    if (!m_inputFile)
    {
        ForgetCurrentLine();
        *line = XQString(L"");
        LogError("Error reading line from ASCII XQF", ZRF_CODE_LOCATION);
        return false;
    }
    for (;;)
    {
        bool endOfFile = false;
        if (!ReadPhysicalLine(&endOfFile))
        {
            ForgetCurrentLine();
            *line = XQString(L"");
            if (endOfFile)
            {
                return true;
            }
            LogError("Error reading line from ASCII XQF", ZRF_CODE_LOCATION);
            return false;
        }
        // A comment or blank line cut at the end of the file loses nothing.
        char const* text = m_lineBuffer.data();
        char const first = text[0];
        if (first == '!' || first == '#' || first == ';' || IsBlankText(text, m_lineLength))
        {
            m_lineCut = false;
            continue;
        }
        // Lines that do not convert count as blank.
        XQString converted = WidenLine(text, m_lineLength);
        if (converted.IsBlank())
        {
            m_lineCut = false;
            continue;
        }
        *line = std::move(converted);
        return true;
    }
}

bool XQFParser::ReadRaw(void* target, int n, bool* endOfFile)
{
    if (endOfFile)
    {
        *endOfFile = false;
    }
    if (n <= 0)
    {
        return n == 0;
    }
    if (m_inSection)
    {
        if (m_sectionState != zrf::TS_TRUE || n > m_sectionSize - m_sectionPosition)
        {
            return false;
        }
        if (m_sectionFileBacked)
        {
            if (std::fread(target, 1, static_cast<size_t>(n), m_inputFile) != static_cast<size_t>(n))
            {
                return false;
            }
        }
        else
        {
            if (!InflateSectionTo(static_cast<int64_t>(m_sectionPosition) + n))
            {
                return false;
            }
            std::memcpy(target, m_sectionBuffer.GetData() + (m_sectionPosition - m_sectionBufferStart),
                        static_cast<size_t>(n));
        }
        m_sectionPosition += n;
        m_bytesRead += n;
        return true;
    }
    if (!m_inputFile)
    {
        return false;
    }
    size_t const got = std::fread(target, 1, static_cast<size_t>(n), m_inputFile);
    if (got != static_cast<size_t>(n))
    {
        if (endOfFile && got == 0 && std::feof(m_inputFile))
        {
            *endOfFile = true;
        }
        return false;
    }
    m_bytesRead += n;
    return true;
}

bool XQFParser::ReadWord(uint32_t* word, bool* endOfFile, char const* message)
{
    uint32_t read = 0;
    bool end = false;
    if (endOfFile)
    {
        *endOfFile = false;
    }
    if (!ReadRaw(&read, 4, &end))
    {
        if (end && endOfFile)
        {
            *endOfFile = true;
            return true;
        }
        LogError(message, ZRF_CODE_LOCATION);
        return false;
    }
    *word = m_swap ? Swap32(read) : read;
    return true;
}

bool XQFParser::ReadOneInt(int* value, bool* endOfFile)
{
    uint32_t word = 0;
    if (!ReadWord(&word, endOfFile, "Error reading one int from XQF file"))
    {
        return false;
    }
    if (!endOfFile || !*endOfFile)
    {
        *value = static_cast<int>(word);
    }
    return true;
}

bool XQFParser::ReadOneFloat(float* value, bool* endOfFile)
{
    uint32_t word = 0;
    if (!ReadWord(&word, endOfFile, "Error reading one float value"))
    {
        return false;
    }
    if (!endOfFile || !*endOfFile)
    {
        std::memcpy(value, &word, 4);
    }
    return true;
}

bool XQFParser::ReadOneVector(XQVector* value)
{
    uint32_t words[3];
    if (!ReadRaw(words, 12, nullptr))
    {
        LogError("Error reading one vector from file", ZRF_CODE_LOCATION);
        return false;
    }
    float v[3];
    for (int k = 0; k < 3; ++k)
    {
        uint32_t const w = m_swap ? Swap32(words[k]) : words[k];
        std::memcpy(&v[k], &w, 4);
    }
    value->Set(v[0], v[1], v[2]);
    return true;
}

bool XQFParser::ReadC80(char* text)
{
    if (!text || !ReadRaw(text, XQF_C80_SIZE, nullptr))
    {
        LogError("Error reading C80 string from file", ZRF_CODE_LOCATION);
        return false;
    }
    return true;
}

bool XQFParser::ReadC80AsString(XQString* text, bool* endOfFile)
{
    char buffer[XQF_C80_SIZE + 1];
    bool end = false;
    if (!ReadRaw(buffer, XQF_C80_SIZE, &end))
    {
        if (end && endOfFile)
        {
            *endOfFile = true;
            return true;
        }
        if (endOfFile)
        {
            *endOfFile = false;
        }
        LogError("Error reading C80 string from file", ZRF_CODE_LOCATION);
        return false;
    }
    if (endOfFile)
    {
        *endOfFile = false;
    }
    buffer[XQF_C80_SIZE] = '\0';
    XQString converted(buffer);
    *text = converted.IsNull() ? XQString(L"") : converted;
    return true;
}

bool XQFParser::ReadBytes(unsigned char* bytes, int n)
{
    if (!bytes || n < 0 || !ReadRaw(bytes, n, nullptr))
    {
        LogError("Error reading bytes from file", ZRF_CODE_LOCATION);
        return false;
    }
    return true;
}

int64_t XQFParser::GetRemainingReadBytes() const
{
    if (m_inSection)
    {
        return m_sectionSize - m_sectionPosition;
    }
    if (!m_inputFile)
    {
        return 0;
    }
    long const position = std::ftell(m_inputFile);
    if (position < 0 || position > m_inputFileSize)
    {
        return 0;
    }
    return m_inputFileSize - position;
}

bool XQFParser::HasReadBytes(int64_t n)
{
    if (n < 0 || n > GetRemainingReadBytes())
    {
        return false;
    }
    return !m_inSection || m_sectionFileBacked || InflateSectionTo(static_cast<int64_t>(m_sectionPosition) + n);
}

bool XQFParser::SectionHolds(int64_t n)
{
    if (!m_inSection || n < 0 || n > m_sectionSize)
    {
        return false;
    }
    return m_sectionFileBacked || InflateSectionTo(n);
}

unsigned char const* XQFParser::ReadView(int64_t numBytes)
{
    if (numBytes < 0 || numBytes > GetRemainingReadBytes() || numBytes > XQF_MAX_SECTION_SIZE)
    {
        return nullptr;
    }
    int const n = static_cast<int>(numBytes);
    if (m_inSection)
    {
        if (m_sectionState != zrf::TS_TRUE)
        {
            return nullptr;
        }
        if (!m_sectionFileBacked)
        {
            if (!InflateSectionTo(static_cast<int64_t>(m_sectionPosition) + n))
            {
                return nullptr;
            }
            unsigned char const* view = m_sectionBuffer.GetData() + (m_sectionPosition - m_sectionBufferStart);
            m_sectionPosition += n;
            m_bytesRead += n;
            return view;
        }
        m_sectionPosition += n;
    }
    m_scratch.resize(static_cast<size_t>(n) + 1);
    if (n > 0 && std::fread(m_scratch.data(), 1, static_cast<size_t>(n), m_inputFile) != static_cast<size_t>(n))
    {
        return nullptr;
    }
    m_bytesRead += n;
    return m_scratch.data();
}

bool XQFParser::SeekForward(int n)
{
    if (n <= 0)
    {
        return true;
    }
    if (n > GetRemainingReadBytes())
    {
        return false;
    }
    if (m_inSection)
    {
        m_sectionPosition += n;
        if (!m_sectionFileBacked)
        {
            return true;
        }
    }
    return std::fseek(m_inputFile, n, SEEK_CUR) == 0;
}

bool XQFParser::GetCurrentFilePos(fpos_t* position) const
{
    return m_inputFile && position && std::fgetpos(m_inputFile, position) == 0;
}

int XQFParser::GotoFilePos(fpos_t position)
{
    if (!m_inputFile)
    {
        return -1;
    }
    // A data section still open for reading was left by a read that never finished (memory ran out in the
    // middle of a block): the file moves elsewhere, so the section is closed unread, and the next block's
    // section starts afresh.
    if (m_binary && m_sectionState == zrf::TS_TRUE)
    {
        CloseReadDataBlock();
    }
    if (!m_binary)
    {
        m_pendingLine = false;
    }
    return std::fsetpos(m_inputFile, &position);
}

bool XQFParser::StartReadDataBlock(int size, int* bytes, int64_t maxRawSize)
{
    if (bytes)
    {
        *bytes = 0;
    }
    if (!m_binary)
    {
        return true;
    }
    // A section size comes from the file: a negative one is refused below like any other that the file
    // cannot hold, not asserted.
    ZRF_ASSERT_RETURN_VALUE(!m_inSection && m_sectionState == zrf::TS_UNDEFINED, false);
    m_sectionBuffer.SetNumItems(0);
    m_sectionBufferStart = 0;
    m_sectionStreamed = false;
    m_sectionFileBacked = false;
    int sectionSize = 0;
    bool ok = size >= 0 && size <= GetRemainingReadBytes();
    if (ok && size > 0)
    {
        if (!m_compressed)
        {
            // A raw section is not copied as a whole: reads go to the file within the section's bounds,
            // so that the item readers move the bytes straight into their arrays in large chunks.
            m_sectionFileBacked = true;
            sectionSize = size;
        }
        else
        {
            uint32_t word = 0;
            ok = size >= 4 && std::fread(&word, 4, 1, m_inputFile) == 1;
            int const rawSize = static_cast<int>(m_swap ? Swap32(word) : word);
            int const storedSize = size - 4;
            if (ok && rawSize == -1)
            {
                m_sectionBuffer.Alloc(storedSize, -1, true);
                ok = storedSize == 0 ||
                     std::fread(m_sectionBuffer.GetData(), 1, static_cast<size_t>(storedSize), m_inputFile) ==
                         static_cast<size_t>(storedSize);
                sectionSize = storedSize;
            }
            else if (ok)
            {
                ok = rawSize >= 0 && rawSize <= XQF_MAX_SECTION_SIZE;
                if (ok && maxRawSize >= 0 && rawSize > maxRawSize)
                {
                    // Here maxRawSize < rawSize, so it fits an int.
                    LogError(zrf::String("Compressed data section declares %1 bytes, but its block holds %2")
                                 .arg(rawSize)
                                 .arg(static_cast<int>(maxRawSize)),
                             ZRF_CODE_LOCATION);
                    ok = false;
                }
                if (ok)
                {
                    m_scratch.resize(static_cast<size_t>(storedSize) + 1);
                    ok = std::fread(m_scratch.data(), 1, static_cast<size_t>(storedSize), m_inputFile) ==
                             static_cast<size_t>(storedSize) &&
                         StartInflating(storedSize);
                    sectionSize = rawSize;
                }
                // A section the header bounds is read whole by its block: it is inflated at once and checked
                // against its declared size. Otherwise the reads inflate it as far as they go.
                if (ok && maxRawSize >= 0)
                {
                    m_sectionSize = sectionSize;
                    ok = rawSize > 0 ? InflateSectionTo(rawSize) : SectionStreamEndsHere();
                }
                if (!ok)
                {
                    StopInflating();
                }
            }
        }
    }
    if (!ok)
    {
        m_sectionBuffer.Free();
        m_sectionSize = 0;
        LogError("Error reading data section of a block into memory", ZRF_CODE_LOCATION);
        return false;
    }
    m_inSection = true;
    m_sectionState = zrf::TS_TRUE;
    m_sectionPosition = 0;
    m_sectionSize = sectionSize;
    if (bytes)
    {
        *bytes = m_sectionSize;
    }
    return true;
}

struct XQFParser::Inflater
{
    bz_stream m_stream{};
    // The stream's end was met (right after the declared size, or else the section is refused).
    bool m_ended = false;
    // The stream is damaged or ended early: nothing more is read from it.
    bool m_failed = false;
};

void XQFParser::InflaterDeleter::operator()(Inflater* inflater) const
{
    BZ2_bzDecompressEnd(&inflater->m_stream);
    delete inflater;
}

bool XQFParser::StartInflating(int compressedSize)
{
    auto inflater = std::make_unique<Inflater>();
    if (BZ2_bzDecompressInit(&inflater->m_stream, 0, 0) != BZ_OK)
    {
        return false;
    }
    inflater->m_stream.next_in = reinterpret_cast<char*>(m_scratch.data());
    inflater->m_stream.avail_in = static_cast<unsigned int>(compressedSize);
    m_inflater.reset(inflater.release());
    m_sectionBuffer.Free();
    return true;
}

bool XQFParser::InflateSectionTo(int64_t end)
{
    int produced = m_sectionBufferStart + m_sectionBuffer.GetNumItems();
    if (end <= produced)
    {
        return true;
    }
    if (!m_inflater || m_inflater->m_failed || end > m_sectionSize)
    {
        return false;
    }
    bz_stream& stream = m_inflater->m_stream;
    while (produced < end)
    {
        if (m_inflater->m_ended)
        {
            // The stream gives fewer bytes than the section declares.
            m_inflater->m_failed = true;
            return false;
        }
        if (produced - m_sectionBufferStart == m_sectionBuffer.GetNumAllocated())
        {
            if (m_sectionStreamed && m_sectionPosition > m_sectionBufferStart)
            {
                // The bytes already read are dropped and the buffer is filled again from its start.
                int const kept = produced - m_sectionPosition;
                unsigned char* data = m_sectionBuffer.GetData();
                std::memmove(data, data + (m_sectionPosition - m_sectionBufferStart), static_cast<size_t>(kept));
                m_sectionBufferStart = m_sectionPosition;
                m_sectionBuffer.SetNumItems(kept);
            }
            int const held = produced - m_sectionBufferStart;
            if (held == m_sectionBuffer.GetNumAllocated())
            {
                // The buffer grows by half again each time the stream has filled it, never beyond the
                // declared size: neither that size nor a large read costs memory the stream does not fill.
                int64_t grown =
                    std::max<int64_t>(static_cast<int64_t>(held) + held / 2, static_cast<int64_t>(held) + INFLATE_STEP);
                grown = std::min<int64_t>(grown, static_cast<int64_t>(m_sectionSize) - m_sectionBufferStart);
                m_sectionBuffer.Realloc(static_cast<int>(grown), -1, false);
                m_sectionBuffer.SetNumItems(held);
            }
        }
        int const held = produced - m_sectionBufferStart;
        // Never past the declared size: a buffer emptied of the bytes read may have room beyond it.
        unsigned int const room =
            static_cast<unsigned int>(std::min(m_sectionBuffer.GetNumAllocated() - held, m_sectionSize - produced));
        stream.next_out = reinterpret_cast<char*>(m_sectionBuffer.GetData()) + held;
        stream.avail_out = room;
        int const result = BZ2_bzDecompress(&stream);
        int const made = static_cast<int>(room - stream.avail_out);
        produced += made;
        m_inflatedBytes += made;
        m_sectionBuffer.SetNumItems(produced - m_sectionBufferStart);
        if (result == BZ_STREAM_END)
        {
            m_inflater->m_ended = true;
        }
        else if (result != BZ_OK || (made == 0 && stream.avail_in == 0))
        {
            m_inflater->m_failed = true;
            return false;
        }
    }
    // A block that reads its whole section gets the stream checked to its end, as an inflation at once would.
    return produced < m_sectionSize || SectionStreamEndsHere();
}

bool XQFParser::SectionStreamEndsHere()
{
    if (!m_inflater || m_inflater->m_failed)
    {
        return false;
    }
    if (m_inflater->m_ended)
    {
        return true;
    }
    // One spare byte tells a stream that goes on from one that ends here; the stream's checksums are
    // verified on the way to its end.
    bz_stream& stream = m_inflater->m_stream;
    char spare = 0;
    stream.next_out = &spare;
    stream.avail_out = 1;
    int const result = BZ2_bzDecompress(&stream);
    m_inflater->m_ended = result == BZ_STREAM_END && stream.avail_out == 1;
    m_inflater->m_failed = !m_inflater->m_ended;
    return m_inflater->m_ended;
}

bool XQFParser::CompressedSectionInflatesTo(int size, int64_t n)
{
    fpos_t start;
    if (!m_binary || !m_compressed || m_inSection || size < 4 || size > GetRemainingReadBytes() ||
        !GetCurrentFilePos(&start))
    {
        return false;
    }
    uint32_t word = 0;
    std::vector<char> stored(static_cast<size_t>(size - 4));
    bool ok = std::fread(&word, 4, 1, m_inputFile) == 1 &&
              std::fread(stored.data(), 1, stored.size(), m_inputFile) == stored.size();
    int const rawSize = static_cast<int>(m_swap ? Swap32(word) : word);
    bool holds = false;
    if (ok && rawSize == -1)
    {
        holds = n <= static_cast<int64_t>(stored.size());
    }
    else if (ok && rawSize >= n)
    {
        bz_stream stream{};
        if (BZ2_bzDecompressInit(&stream, 0, 0) == BZ_OK)
        {
            stream.next_in = stored.data();
            stream.avail_in = static_cast<unsigned int>(stored.size());
            char chunk[1 << 14];
            int64_t produced = 0;
            int result = BZ_OK;
            while (produced < n && result == BZ_OK)
            {
                stream.next_out = chunk;
                stream.avail_out = sizeof(chunk);
                result = BZ2_bzDecompress(&stream);
                int64_t const made = static_cast<int64_t>(sizeof(chunk) - stream.avail_out);
                produced += made;
                m_inflatedBytes += made;
                if (made == 0 && stream.avail_in == 0 && result == BZ_OK)
                {
                    break;
                }
            }
            holds = produced >= n && (result == BZ_OK || result == BZ_STREAM_END);
            BZ2_bzDecompressEnd(&stream);
        }
    }
    return GotoFilePos(start) == 0 && holds;
}

void XQFParser::StopInflating()
{
    m_inflater.reset();
    if (m_scratch.capacity() > (size_t(1) << 22))
    {
        // The compressed input is not needed any more.
        std::vector<unsigned char>().swap(m_scratch);
    }
}

bool XQFParser::FinishReadDataBlock()
{
    if (!m_binary)
    {
        return true;
    }
    ZRF_ASSERT_RETURN_VALUE(m_sectionState == zrf::TS_TRUE, false);
    bool ok = true;
    if (m_sectionFileBacked && m_sectionPosition < m_sectionSize)
    {
        // The file moves on to the end of the section, as if it had been read whole.
        ok = std::fseek(m_inputFile, m_sectionSize - m_sectionPosition, SEEK_CUR) == 0;
    }
    CloseReadDataBlock();
    return ok;
}

void XQFParser::CloseReadDataBlock()
{
    m_inSection = false;
    m_sectionFileBacked = false;
    m_sectionSize = 0;
    StopInflating();
    m_sectionBuffer.Free();
    m_sectionBufferStart = 0;
    m_sectionStreamed = false;
    m_sectionPosition = 0;
    m_sectionState = zrf::TS_UNDEFINED;
}

// ---------------------------------------------------------------------------------------------------------
// Writing primitives

XQString XQFParser::FormatWide(wchar_t const* format, va_list args)
{
    const zrf::CLocaleScope cNumbers;
    std::vector<wchar_t> buffer(256);
    for (;;)
    {
        va_list copy;
        va_copy(copy, args);
        int const n = std::vswprintf(buffer.data(), buffer.size(), format, copy);
        va_end(copy);
        if (n >= 0 && static_cast<size_t>(n) < buffer.size())
        {
            return XQString(buffer.data());
        }
        if (buffer.size() > (size_t(1) << 26))
        {
            return XQString(L"");
        }
        buffer.resize(buffer.size() * 4);
    }
}

bool XQFParser::WriteText(XQString const& text)
{
    if (!m_outputFile)
    {
        return false;
    }
    std::string const narrow = Narrow(text);
    return narrow.empty() || std::fwrite(narrow.data(), 1, narrow.size(), m_outputFile) == narrow.size();
}

bool XQFParser::WriteLine(XQString const& text)
{
    if (!WriteText(text))
    {
        LogError("Error writing line to XQF file", ZRF_CODE_LOCATION);
        return false;
    }
    if (std::fputc('\n', m_outputFile) == EOF)
    {
        LogError("Error writing new-line to XQF file", ZRF_CODE_LOCATION);
        return false;
    }
    return true;
}

bool XQFParser::WriteLineForm(wchar_t const* format, ...)
{
    va_list args;
    va_start(args, format);
    XQString const text = FormatWide(format, args);
    va_end(args);
    return WriteLine(text);
}

bool XQFParser::Write(XQString const& text)
{
    if (!WriteText(text))
    {
        LogError("Error writing string to XQF file", ZRF_CODE_LOCATION);
        return false;
    }
    return true;
}

bool XQFParser::WriteForm(wchar_t const* format, ...)
{
    va_list args;
    va_start(args, format);
    XQString const text = FormatWide(format, args);
    va_end(args);
    return Write(text);
}

bool XQFParser::WriteRaw(void const* bytes, size_t n)
{
    if (n == 0)
    {
        return true;
    }
    if (m_inSection)
    {
        if (m_sectionState != zrf::TS_FALSE)
        {
            return false;
        }
        int64_t const needed = static_cast<int64_t>(m_sectionPosition) + static_cast<int64_t>(n);
        if (needed > XQF_MAX_SECTION_SIZE)
        {
            return false;
        }
        if (needed > m_sectionBuffer.GetNumAllocated())
        {
            int64_t grown = static_cast<int64_t>(m_sectionBuffer.GetNumAllocated()) * 2;
            if (grown < needed)
            {
                grown = needed;
            }
            if (grown > XQF_MAX_SECTION_SIZE)
            {
                grown = XQF_MAX_SECTION_SIZE;
            }
            m_sectionBuffer.SetNumItems(m_sectionPosition);
            m_sectionBuffer.Realloc(static_cast<int>(grown), -1, false);
        }
        std::memcpy(m_sectionBuffer.GetData() + m_sectionPosition, bytes, n);
        m_sectionPosition += static_cast<int>(n);
        m_sectionBuffer.SetNumItems(m_sectionPosition);
        return true;
    }
    return m_outputFile && std::fwrite(bytes, 1, n, m_outputFile) == n;
}

bool XQFParser::Write(int value)
{
    uint32_t word = static_cast<uint32_t>(value);
    if (m_writeSwapped)
    {
        word = Swap32(word);
    }
    if (!WriteRaw(&word, 4))
    {
        LogError("Error writing one int to file", ZRF_CODE_LOCATION);
        return false;
    }
    return true;
}

bool XQFParser::Write(float value)
{
    uint32_t word;
    std::memcpy(&word, &value, 4);
    if (m_writeSwapped)
    {
        word = Swap32(word);
    }
    if (!WriteRaw(&word, 4))
    {
        LogError("Error writing one float to file", ZRF_CODE_LOCATION);
        return false;
    }
    return true;
}

bool XQFParser::Write(double value)
{
    return Write(XQFNarrowToFloat(value));
}

bool XQFParser::Write(XQVector const& value)
{
    float const v[3] = {XQFNarrowToFloat(value.x), XQFNarrowToFloat(value.y), XQFNarrowToFloat(value.z)};
    return WriteFloats(v, 3);
}

bool XQFParser::WriteInts(int const* values, int n)
{
    if (n <= 0)
    {
        return true;
    }
    bool ok = true;
    if (!m_writeSwapped)
    {
        ok = WriteRaw(values, sizeof(int) * static_cast<size_t>(n));
    }
    else
    {
        // Swapped output goes through a bounded buffer.
        uint32_t buffer[1024];
        for (int start = 0; ok && start < n; start += 1024)
        {
            int const count = n - start < 1024 ? n - start : 1024;
            for (int k = 0; k < count; ++k)
            {
                buffer[k] = Swap32(static_cast<uint32_t>(values[start + k]));
            }
            ok = WriteRaw(buffer, sizeof(uint32_t) * static_cast<size_t>(count));
        }
    }
    if (!ok)
    {
        LogError("Error writing one int to file", ZRF_CODE_LOCATION);
    }
    return ok;
}

bool XQFParser::WriteFloats(float const* values, int n)
{
    static_assert(sizeof(float) == sizeof(int), "float32 items");
    if (n <= 0)
    {
        return true;
    }
    bool ok = true;
    if (!m_writeSwapped)
    {
        ok = WriteRaw(values, sizeof(float) * static_cast<size_t>(n));
    }
    else
    {
        uint32_t buffer[1024];
        for (int start = 0; ok && start < n; start += 1024)
        {
            int const count = n - start < 1024 ? n - start : 1024;
            std::memcpy(buffer, values + start, sizeof(uint32_t) * static_cast<size_t>(count));
            for (int k = 0; k < count; ++k)
            {
                buffer[k] = Swap32(buffer[k]);
            }
            ok = WriteRaw(buffer, sizeof(uint32_t) * static_cast<size_t>(count));
        }
    }
    if (!ok)
    {
        LogError("Error writing one float to file", ZRF_CODE_LOCATION);
    }
    return ok;
}

bool XQFParser::WriteC80(XQString const& text)
{
    char buffer[XQF_C80_SIZE];
    std::memset(buffer, 0, sizeof(buffer));
    std::string const narrow = Narrow(text);
    std::memcpy(buffer, narrow.data(), narrow.size() < sizeof(buffer) ? narrow.size() : sizeof(buffer));
    if (!WriteRaw(buffer, sizeof(buffer)))
    {
        LogError("Error writing C80 string to file", ZRF_CODE_LOCATION);
        return false;
    }
    return true;
}

bool XQFParser::Write(unsigned char const* bytes, int n)
{
    if (n < 0 || (!bytes && n > 0) || !WriteRaw(bytes, static_cast<size_t>(n)))
    {
        LogError("Error writing byte data to file", ZRF_CODE_LOCATION);
        return false;
    }
    return true;
}

bool XQFParser::WriteEOB()
{
    return Write(XQF_END_OF_BLOCK);
}

bool XQFParser::StartWriteDataBlock(int size)
{
    if (!m_binary)
    {
        return true;
    }
    ZRF_ASSERT_RETURN_VALUE(!m_inSection && m_sectionBuffer.GetNumItems() == 0, false);
    m_inSection = true;
    m_sectionState = zrf::TS_FALSE;
    m_sectionPosition = 0;
    m_sectionBuffer.Alloc(size > 0 ? size : 0, -1, false);
    return true;
}

bool XQFParser::FinishWriteDataBlock(int* sectionSize)
{
    ZRF_ASSERT_RETURN_VALUE(m_binary && m_inSection && m_sectionState == zrf::TS_FALSE && sectionSize, false);
    m_inSection = false;
    m_sectionPosition = 0;
    int const length = m_sectionBuffer.GetNumItems();
    if (!m_compressed)
    {
        m_rawSize = -1;
        *sectionSize = length;
        return true;
    }
    if (length <= MAX_RAW_SECTION)
    {
        m_rawSize = -1;
        *sectionSize = length + 4;
        return true;
    }
    // bzip2 output is rarely larger than its input; a second try gets four times the room.
    unsigned int capacity = static_cast<unsigned int>(static_cast<float>(length) * 1.1f);
    std::vector<char> output(capacity);
    bool tooSmall = false;
    unsigned int compressedLength = capacity;
    char* source = reinterpret_cast<char*>(m_sectionBuffer.GetData());
    bool ok = XQCompress(output.data(), &compressedLength, source, static_cast<unsigned int>(length), &tooSmall);
    if (!ok && tooSmall)
    {
        uint64_t const retry = static_cast<uint64_t>(length) * 4;
        capacity = retry > 0xFFFFFFF0u ? 0xFFFFFFF0u : static_cast<unsigned int>(retry);
        output.assign(capacity, 0);
        compressedLength = capacity;
        ok = XQCompress(output.data(), &compressedLength, source, static_cast<unsigned int>(length), nullptr);
    }
    if (!ok || compressedLength > static_cast<unsigned int>(XQF_MAX_SECTION_SIZE - 4))
    {
        LogError("Error compressing block", ZRF_CODE_LOCATION);
        m_sectionBuffer.Free();
        m_sectionState = zrf::TS_UNDEFINED;
        return false;
    }
    m_rawSize = length;
    m_sectionBuffer.Alloc(static_cast<int>(compressedLength), -1, true);
    std::memcpy(m_sectionBuffer.GetData(), output.data(), compressedLength);
    *sectionSize = static_cast<int>(compressedLength) + 4;
    return true;
}

bool XQFParser::WriteDataBlock()
{
    ZRF_ASSERT_RETURN_VALUE(m_sectionState == zrf::TS_FALSE && !m_inSection, false);
    bool ok = true;
    if (m_compressed)
    {
        ok = Write(m_rawSize);
    }
    ok = ok && Write(m_sectionBuffer.GetData(), m_sectionBuffer.GetNumItems());
    m_sectionBuffer.Free();
    m_sectionState = zrf::TS_UNDEFINED;
    if (!ok)
    {
        LogError("Error writing block", ZRF_CODE_LOCATION);
    }
    return ok;
}

bool XQFParser::CreateOutputFile(bool binary, bool compressed)
{
    if (m_outputFileName.IsBlank())
    {
        LogError("Output filename is blank", ZRF_CODE_LOCATION);
        return false;
    }
    m_binary = binary;
    m_compressed = binary && compressed;
    char const* mode = binary ? "wb" : "w";
    if (m_outputFile)
    {
        std::fclose(m_outputFile);
    }
    m_outputFile = zrf::File::shared_fopen(ToZrf(m_outputFileName), zrf::String(mode), zrf::File::SHARE_DENY_NONE);
    if (!m_outputFile)
    {
        LogError(zrf::String("Error creating XQF file: '") + ToZrf(m_outputFileName) + zrf::String("' (mode: '") +
                     zrf::String(mode) + zrf::String("')"),
                 ZRF_CODE_LOCATION);
        return false;
    }
    if (!WriteFileHeader())
    {
        LogError("Error writing header", ZRF_CODE_LOCATION);
        return false;
    }
    return true;
}

bool XQFParser::WriteFileHeader()
{
    if (m_binary)
    {
        if (!Write(XQF_MAGIC_1) || !Write(XQF_MAGIC_2) || !Write(XQF_MAGIC_3))
        {
            return false;
        }
        if (m_compressed)
        {
            m_fileVersion = 2;
            return Write(2) && WriteFileInfo();
        }
        m_fileVersion = 1;
        return Write(1);
    }
    m_fileVersion = 1;
    return WriteLineForm(L"*XQF-%d.00", 1) && WriteLine(XQString(L""));
}

bool XQFParser::WriteFileInfo()
{
    return Write(4) && Write(m_compressed ? 1 : 0);
}

bool XQFParser::AppendFile(XQString const& fileName)
{
    if (fileName.IsEmpty())
    {
        LogError("XQF Parser: No file specified.", ZRF_CODE_LOCATION);
        return false;
    }
    if (!OpenInputFile(fileName, "rb"))
    {
        LogError(zrf::String("Append: File not found: '") + ToZrf(fileName) + zrf::String("'"), ZRF_CODE_LOCATION);
        return false;
    }
    if (!CheckFileHeader())
    {
        LogError(zrf::String("XQF File : '") + ToZrf(fileName) + zrf::String("' has an error in the header"),
                 ZRF_CODE_LOCATION);
        CloseInputFile();
        return false;
    }
    CloseInputFile();
    if (m_outputFile)
    {
        std::fclose(m_outputFile);
    }
    // The added blocks follow the file's own byte order.
    m_writeSwapped = m_binary && m_swap;
    m_outputFileName = fileName;
    m_outputFile =
        zrf::File::shared_fopen(ToZrf(fileName), zrf::String(m_binary ? "ab" : "a+"), zrf::File::SHARE_DENY_NONE);
    if (!m_outputFile)
    {
        LogError(zrf::String("Error opening file '") + ToZrf(fileName) + zrf::String("' for append"), ZRF_CODE_LOCATION);
        return false;
    }
    return true;
}

bool XQFParser::CloseOutputFile()
{
    if (!m_outputFile)
    {
        return false;
    }
    bool const ok = std::fclose(m_outputFile) == 0;
    m_outputFile = nullptr;
    return ok;
}
