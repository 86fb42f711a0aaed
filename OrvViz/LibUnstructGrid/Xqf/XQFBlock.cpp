/*
 * Gives the block types their shared reading and writing, in a text and a binary form chosen by
 * IsAscii(). A block header is parsed first; then the ReadData, Read1DData and Read3DData methods
 * check their arguments and the item count against the input left, and only then size arrays and
 * take items. Binary items pass through chunked decoders that swap bytes when the parser says so,
 * while text items are scanned one line each. They work from the parser's current file position,
 * which the methods share and move, so calls must follow the order of the file. SetBlockStart()
 * keeps a position to which GotoBlockStart() and Clone() can return.
 */
#include "LibUnstructGrid/Xqf/XQFBlock.h"

#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfShownText.h"
#include "LibCore/zrfWorkCounter.h"
#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Derived/XQArrayRoom.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFTextScan.h"
#include "LibUnstructGrid/Xqf/XQFWordDecode.h"

#include <cfloat>
#include <climits>
#include <cstring>
#include <string>

namespace
{

// Text lines of the item readers may be shorter than the items asked for; the end of the file then
// reads as empty lines. Beyond this many items past the end of the file a count is refused.
constexpr int64_t TEXT_ITEM_SLACK = 4096;

// Decodes n items of [ID] nc int32 from a view. Without IDs and swapping the items are one block of memory.
template <bool Swap>
void DecodeInts(unsigned char const* p, int n, int nc, int* values, int* ids)
{
    // The product is formed in size_t, because n * nc can exceed the range of int even when both
    // factors fit.
    size_t const total = static_cast<size_t>(n) * static_cast<size_t>(nc);
    if (!ids)
    {
        // With no IDs between the values and no swapping, source and target have the same layout,
        // so a single copy replaces the loop.
        if constexpr (!Swap)
        {
            std::memcpy(values, p, total * 4);
        }
        else
        {
            for (size_t k = 0; k < total; ++k)
            {
                values[k] = XQFLoadInt<true>(p + 4 * k);
            }
        }
        return;
    }
    for (int i = 0; i < n; ++i)
    {
        ids[i] = XQFLoadInt<Swap>(p);
        p += 4;
        if (nc == 0)
        {
            // Items of IDs only: there may be no value array at all.
            continue;
        }
        // The offset is widened to 64 bits before the multiplication; n * nc in int could overflow
        // on large blocks.
        int* out = values + static_cast<int64_t>(i) * nc;
        if constexpr (!Swap)
        {
            std::memcpy(out, p, static_cast<size_t>(nc) * 4);
        }
        else
        {
            for (int k = 0; k < nc; ++k)
            {
                out[k] = XQFLoadInt<true>(p + 4 * k);
            }
        }
        p += 4 * static_cast<size_t>(nc);
    }
}

// Decodes n items of [ID] 3 float32 into vectors; the loop is chosen once, not per item.
template <bool Swap, bool WithIDs>
void DecodeVectorItems(unsigned char const* p, int n, int* ids, XQVector* out)
{
    // An item is three 4-byte floats, 12 bytes, with 4 more for a leading ID. The stride is a
    // compile-time constant, so the loop carries no test for the ID.
    constexpr size_t STRIDE = WithIDs ? 16 : 12;
    for (int i = 0; i < n; ++i, p += STRIDE)
    {
        if constexpr (WithIDs)
        {
            ids[i] = XQFLoadInt<Swap>(p);
        }
        unsigned char const* xyz = WithIDs ? p + 4 : p;
        out[i].Set(XQFLoadFloat<Swap>(xyz), XQFLoadFloat<Swap>(xyz + 4), XQFLoadFloat<Swap>(xyz + 8));
    }
}

// Decodes n items of [ID] 3 float32 [extra float32 or 3 more float32] from a view.
template <bool Swap>
void DecodeVectors(unsigned char const* p, int n, int* ids, XQVector* first, float* scalar, XQVector* second)
{
    // Plain vectors are the simple case and go to the specialised loop; items with an extra scalar
    // or second vector take the general loop below.
    if (!scalar && !second)
    {
        ids ? DecodeVectorItems<Swap, true>(p, n, ids, first) : DecodeVectorItems<Swap, false>(p, n, ids, first);
        return;
    }
    // The order of these steps is the byte order of an item: ID, first vector, scalar, second
    // vector. Each part moves p by its own size, and the sum of these moves must equal itemBytes
    // in ReadVectorItems(), or the items after the first are decoded from wrong offsets.
    for (int i = 0; i < n; ++i)
    {
        if (ids)
        {
            ids[i] = XQFLoadInt<Swap>(p);
            p += 4;
        }
        first[i].Set(XQFLoadFloat<Swap>(p), XQFLoadFloat<Swap>(p + 4), XQFLoadFloat<Swap>(p + 8));
        p += 12;
        if (scalar)
        {
            scalar[i] = XQFLoadFloat<Swap>(p);
            p += 4;
        }
        if (second)
        {
            second[i].Set(XQFLoadFloat<Swap>(p), XQFLoadFloat<Swap>(p + 4), XQFLoadFloat<Swap>(p + 8));
            p += 12;
        }
    }
}

// Bytes of one chunk of items taken from a raw section at a time: few enough to stay in the cache from
// their read to their decoding.
constexpr int64_t CHUNK_BYTES = int64_t(1) << 18;

// Reads n items of itemBytes each in chunks and hands each chunk to decode(view, firstItem, count). The
// caller checked that the items are there.
template <class Decode>
bool ReadItemChunks(XQFParser* parser, int n, int64_t itemBytes, Decode&& decode)
{
    // Items per chunk, at least 1 so that the loop advances even for items larger than a chunk.
    // With 16-byte items, 262144 / 16 gives 16384 per chunk, so 40000 items are read as 16384,
    // 16384 and 7232.
    int64_t const perChunk = itemBytes > 0 && itemBytes < CHUNK_BYTES ? CHUNK_BYTES / itemBytes : 1;
    for (int first = 0; first < n;)
    {
        int const count = static_cast<int>(n - first < perChunk ? n - first : perChunk);
        // count is at most perChunk, so the request stays within CHUNK_BYTES unless a single item
        // is larger than that.
        unsigned char const* view = parser->ReadView(count * itemBytes);
        if (!view)
        {
            return false;
        }
        decode(view, first, count);
        first += count;
    }
    return true;
}

// Reads n items of [ID] nc int32 (or float32, bit for bit) into values and ids.
bool ReadIntItems(XQFParser* parser, int n, int nc, int* values, int* ids)
{
    // Items are nc values of 4 bytes plus 4 for the ID if there is one; nc = 8 with IDs gives 36
    // bytes. The sum is 64-bit because nc comes from the caller.
    int64_t const itemBytes = 4 * (static_cast<int64_t>(nc) + (ids ? 1 : 0));
    if (!ids && !parser->IsSwapped())
    {
        // The items are one block of memory in the file's order: one read straight into the array.
        return parser->ReadBytes(reinterpret_cast<unsigned char*>(values), static_cast<int>(itemBytes * n));
    }
    bool const swap = parser->IsSwapped();
    return ReadItemChunks(parser, n, itemBytes, [&](unsigned char const* view, int first, int count) {
        // The decoder counts from 0 within its chunk, so the output pointers are moved to the
        // chunk's first item here. Values advance by nc per item, IDs by one.
        int* out = values + static_cast<int64_t>(first) * nc;
        int* idOut = ids ? ids + first : nullptr;
        swap ? DecodeInts<true>(view, count, nc, out, idOut) : DecodeInts<false>(view, count, nc, out, idOut);
    });
}

// Reads n items of [ID] 3 float32 [1 or 3 more float32] into vectors, scalars and second vectors.
bool ReadVectorItems(XQFParser* parser, int n, int* ids, XQVector* first, float* scalar, XQVector* second)
{
    // Must describe the same layout that DecodeVectors() walks through. An ID with two vectors
    // gives 4 + 12 + 12 = 28 bytes, a vector with a scalar 12 + 4 = 16.
    int64_t const itemBytes = (ids ? 4 : 0) + 12 + (scalar ? 4 : 0) + (second ? 12 : 0);
    bool const swap = parser->IsSwapped();
    return ReadItemChunks(parser, n, itemBytes, [&](unsigned char const* view, int from, int count) {
        int* idOut = ids ? ids + from : nullptr;
        float* scalarOut = scalar ? scalar + from : nullptr;
        XQVector* secondOut = second ? second + from : nullptr;
        swap ? DecodeVectors<true>(view, count, idOut, first + from, scalarOut, secondOut)
             : DecodeVectors<false>(view, count, idOut, first + from, scalarOut, secondOut);
    });
}

// Reads up to count floats the way "%f %f ..." does; returns how many were read.
int ScanFloats(wchar_t const* text, float* values, int count)
{
    // Stops at the first number that cannot be read and leaves the later entries untouched, so
    // callers set their defaults in values before the call.
    for (int k = 0; k < count; ++k)
    {
        if (!XQFScanFloat(text, &values[k]))
        {
            return k;
        }
    }
    return count;
}

// Reads up to count integers the way "%d %d ..." does; returns how many were read.
int ScanInts(wchar_t const* text, int* values, int count)
{
    // As in ScanFloats(), entries after the first unreadable number keep what the caller put
    // there.
    for (int k = 0; k < count; ++k)
    {
        if (!XQFScanInt(text, &values[k]))
        {
            return k;
        }
    }
    return count;
}

// Makes room for exactly n items (count n) unless the array already has room for them. Fresh storage is
// left unset for the reader to overwrite, or filled with the fill value when asked (text reads, which may
// leave values unset).
template <class Array, class T>
void SizeArray(Array* array, int64_t n, bool fill, T const& value)
{
    // The narrowing relies on the callers having refused totals above INT_MAX beforehand.
    int const count = static_cast<int>(n);
    // Storage that is already large enough is kept and only its count is set, so repeated reads
    // into one array need no new allocation.
    if (array->GetNumAllocated() < count)
    {
        array->AllocForOverwrite(count);
        XQPrepareFresh(array->GetData(), static_cast<size_t>(count) * sizeof(*array->GetData()));
        if (fill)
        {
            for (int i = 0; i < count; ++i)
            {
                (*array)[i] = value;
            }
        }
    }
    else
    {
        array->SetNumItems(count);
    }
}

// Parses one word of an integer list: an integer, or a range "first-last".
void ParseListWord(wchar_t const* begin, wchar_t const* end, int64_t* first, int64_t* last)
{
    // Splits at the first dash: "12" gives 12 and 12, "3-7" gives 3 and 7. A side left out counts
    // as 0, so "7-" gives 7 and 0, a descending range that the callers treat as holding no values.
    wchar_t const* dash = begin;
    while (dash < end && *dash != L'-')
    {
        ++dash;
    }
    if (dash == end)
    {
        *first = *last = XQFWordToInt(begin, end, 0);
        return;
    }
    *first = dash > begin ? XQFWordToInt(begin, dash, 0) : 0;
    *last = dash + 1 < end ? XQFWordToInt(dash + 1, end, 0) : 0;
}

} // namespace

// The block starts out neither parsed nor read, with no start position and no subtype. The
// reference count starts at 0, so a Release() on a block that nobody has counted yet deletes it.
XQFBlock::XQFBlock(XQFParser* parser, int id)
    : m_id(id)
    , m_parsed(false)
    , m_read(false)
    , m_type(XQF_UNKNOWN)
    , m_parser(parser)
    , m_blockStart()
    , m_hasBlockStart(false)
    , m_dataSectionSize(-1)
    , m_refCount(0)
    , m_subType(-1)
    , m_logger(zrf::LogManager::instance()->logger("orv.zrf.unstruct.xqf"))
{
}

XQFBlock::~XQFBlock() = default;

XQString XQFBlock::GetBlockInfo()
{
    return XQString::MakeFormWide(L"%ls - ID: %d", ~GetToken(), m_id);
}

bool XQFBlock::VerifyBlock()
{
    return true;
}

XQString XQFBlock::GetToken() const
{
    return GetBlockToken(m_type);
}

// A subtype of 0 or more replaces the block type in the token; the initial -1 means there is none
// and the type itself is used. WriteHeader() does not use this token but that of m_type.
XQString XQFBlock::GetFileToken() const
{
    return GetBlockToken(static_cast<XQFBlockType>(m_subType >= 0 ? m_subType : static_cast<int>(m_type)));
}

// Deletes the block once the count falls to 0 or below and returns 0 then. After a return value of
// 0 the caller must not touch the block again.
int XQFBlock::Release()
{
    int const count = --m_refCount;
    if (count <= 0)
    {
        delete this;
        return 0;
    }
    return count;
}

// A block without a parser counts as text. A false result therefore also proves that m_parser is
// set, but a true one does not, so code on the text path needs its own check for null.
bool XQFBlock::IsAscii() const
{
    return !m_parser || m_parser->IsAsciiFile();
}

// Stores the parser's present file position. The flag is set only after the position was obtained,
// since GotoBlockStart() and Clone() take it as proof that m_blockStart is usable.
bool XQFBlock::SetBlockStart()
{
    if (!m_parser || !m_parser->GetCurrentFilePos(&m_blockStart))
    {
        return false;
    }
    m_hasBlockStart = true;
    return true;
}

// GotoFilePos() reports success as 0, hence the comparison. Fails without a parser or before a
// start position has been stored.
bool XQFBlock::GotoBlockStart()
{
    return m_parser && m_hasBlockStart && m_parser->GotoFilePos(m_blockStart) == 0;
}

// Moves the parser past the header to the data. In text form this drops the lines that begin with
// '%'; in binary form it uses the size stored at the front of the header.
bool XQFBlock::SkipHeader()
{
    if (!m_parser)
    {
        return false;
    }
    if (IsAscii())
    {
        XQString line;
        for (;;)
        {
            // An empty line before any data line counts as failure, which also ends the loop when
            // the input runs out. It makes the access to the first character below meaningful too.
            if (!m_parser->ReadLine(&line) || line.IsEmpty())
            {
                return false;
            }
            if ((~line)[0] != L'%')
            {
                // This line already belongs to the data, so it is handed back for the next
                // ReadLine() to deliver again.
                m_parser->SetPendingLine();
                return true;
            }
        }
    }
    int headerSize = 0;
    int dataSize = 0;
    if (!m_parser->ReadOneInt(&headerSize) || !m_parser->ReadOneInt(&dataSize))
    {
        return false;
    }
    // The stored size includes the two ints just read, so a value below 8 is impossible, and the
    // seek below would get a negative distance from it.
    if (headerSize < 8 || headerSize > XQF_MAX_HEADER_SIZE)
    {
        return Error("Illegal header size found.", ZRF_CODE_LOCATION);
    }
    // Of the header, 8 bytes are already consumed: a size of 276 leaves 268 to skip.
    return m_parser->SeekForward(headerSize - 8);
}

// Works on binary files only; the text form has no stored section size to jump by. On success the
// parser stands just after the end-of-block marker.
bool XQFBlock::SkipDataSection(int size)
{
    if (!m_parser || IsAscii())
    {
        return false;
    }
    // The size is checked against the bytes left before seeking, so a wrong value in the file is
    // reported here and does not send the parser past the end.
    if (size < 0 || size > m_parser->GetRemainingReadBytes())
    {
        return Error("Illegal data section size found.", ZRF_CODE_LOCATION);
    }
    int marker = 0;
    // The three steps depend on each other in this order: the marker is the int directly after the
    // section, so finding it there confirms the size. m_dataSectionSize is set only after that.
    if (!m_parser->SeekForward(size) || !m_parser->ReadOneInt(&marker) || !m_parser->IsEndOfBlock(marker))
    {
        return Error("End of block marker not found at expected position.", ZRF_CODE_LOCATION);
    }
    m_dataSectionSize = size;
    return true;
}

bool XQFBlock::ValidateHeaderSize(int size, int minimum)
{
    // The limit of 8 holds even if the caller passes a smaller minimum, because a header begins
    // with two 4-byte ints, its own size and the data size.
    if (size < minimum || size > XQF_MAX_HEADER_SIZE || size < 8)
    {
        return Error("Illegal header size found.", ZRF_CODE_LOCATION);
    }
    return true;
}

bool XQFBlock::SkipRestOfHeader(int headerSize)
{
    // Skips header bytes the caller did not read, so records longer than the known fields still
    // leave the parser at the data. With a size of 276 and 84 bytes read, 192 are skipped. If the
    // whole record or more has been read, nothing moves and the result is true.
    int64_t const rest = headerSize - m_parser->GetBytesRead();
    return rest <= 0 || (rest <= INT_MAX && m_parser->SeekForward(static_cast<int>(rest)));
}

// Returns false in every case, logged or not, so that a failing check can report and leave with
// one statement: return Error(...).
bool XQFBlock::Error(zrf::String const& message, zrf::CodeLocation const& location) const
{
    zrf::Logger* logger = m_logger.p();
    // The text is put together only if the logger accepts errors, which spares the string work
    // otherwise.
    if (logger && logger->level() >= zrf::Logger::LEVEL_ERROR)
    {
        // Built by concatenation: the message may hold text from the file, which must not be read as
        // placeholders.
        zrf::String text = message;
        text += zrf::String("\nBlock Type: ");
        text += zrf::String(GetToken());
        text += zrf::String(". ID: ");
        text += zrf::String(m_id);
        logger->error(text, location);
    }
    return false;
}

// Copies no contents, only the start position, and then parses the block again through this
// block's own parser. The parser's file position is moved by this, so a caller in the middle of
// reading must restore it.
bool XQFBlock::Clone(XQFBlock const* other)
{
    if (!other || !other->m_hasBlockStart || !m_parser)
    {
        return false;
    }
    m_blockStart = other->m_blockStart;
    m_hasBlockStart = true;
    // Both flags are cleared before the jump, so a failure there leaves the block marked as
    // unparsed, and CheckReadArguments() then refuses to read from it.
    m_parsed = false;
    m_read = false;
    if (!GotoBlockStart())
    {
        return false;
    }
    return ParseBlock();
}

bool XQFBlock::WriteHeader()
{
    if (!m_parser)
    {
        return false;
    }
    // The text form is one line of token and ID; the binary form is the type's binary code
    // followed by the ID, in that order.
    if (IsAscii())
    {
        return m_parser->WriteLineForm(L"%ls %d", ~GetToken(), m_id);
    }
    return m_parser->Write(XQFBlockTypeToBinaryBlockTypeID(m_type)) && m_parser->Write(m_id);
}

bool XQFBlock::WriteEOB()
{
    if (!m_parser)
    {
        return false;
    }
    if (IsAscii())
    {
        // An empty line ends a text block; ReadCommaSeparatedData() stops at such a line as well.
        return m_parser->WriteLine(XQString(L""));
    }
    return m_parser->WriteEOB();
}

// Takes the integer after the first '#', so a line containing "#12" gives 12. A missing '#' or
// number gives 0, which cannot be told apart from a written 0.
int XQFBlock::GetID(XQString const& line)
{
    wchar_t const* text = ~line;
    wchar_t const* hash = std::wcschr(text, L'#');
    if (!hash)
    {
        return 0;
    }
    wchar_t const* p = hash + 1;
    int value = 0;
    return XQFScanInt(p, &value) ? value : 0;
}

// Returns the text between the first two double quotes. There is no escape for a quote inside the
// text, and a missing opening or closing quote gives an empty string.
XQString XQFBlock::GetString(XQString const& line)
{
    wchar_t const* text = ~line;
    wchar_t const* open = std::wcschr(text, L'"');
    if (!open)
    {
        return XQString(L"");
    }
    wchar_t const* close = std::wcschr(open + 1, L'"');
    if (!close)
    {
        return XQString(L"");
    }
    size_t const length = static_cast<size_t>(close - open - 1);
    // Over-long names are cut through ShownText, so a line with a huge quoted text does not end up
    // in the block at full length.
    if (length > zrf::ShownText::MAX_LINE_LENGTH)
    {
        std::wstring const shown = zrf::ShownText::firstLine(open + 1, length);
        return XQString(shown.c_str());
    }
    XQString result;
    result.Assign(open + 1, static_cast<int>(length));
    return result;
}

// Works in place and stops at the first value below 1 with false. Values before that one are
// already lowered by then, so after a failure the array holds a mixture of both numberings. An
// empty list succeeds even with a null pointer.
bool XQFBlock::OneBasedToZeroBased(int* values, int count)
{
    if (count > 0 && !values)
    {
        return false;
    }
    for (int i = 0; i < count; ++i)
    {
        if (values[i] < 1)
        {
            return false;
        }
        --values[i];
    }
    return true;
}

// Counts the values a line stands for without storing them: "1, 4-6, 9" gives 1 + 3 + 1 = 5.
// Descending ranges add nothing.
int XQFBlock::GetNumCommaSeparatedValues(XQString const& line)
{
    wchar_t const* text = ~line;
    wchar_t const* begin = nullptr;
    wchar_t const* end = nullptr;
    int64_t count = 0;
    while (XQFNextWord(text, &begin, &end))
    {
        int64_t first = 0;
        int64_t last = 0;
        ParseListWord(begin, end, &first, &last);
        if (last >= first)
        {
            count += last - first + 1;
        }
        // The sum is kept in 64 bits and checked after each word, so a few huge ranges give
        // INT_MAX and not an overflowed count.
        if (count > INT_MAX)
        {
            return INT_MAX;
        }
    }
    return static_cast<int>(count);
}

// Appends to values, keeping what is there, until an empty line or a line that starts with '*' or
// '%'. maxCount limits the total in the array, including entries from before the call.
bool XQFBlock::ReadCommaSeparatedData(XQIntArray* values, int maxCount)
{
    if (!values || !m_parser)
    {
        return false;
    }
    XQString line;
    for (;;)
    {
        if (!m_parser->ReadLine(&line))
        {
            return false;
        }
        wchar_t const* text = ~line;
        if (text[0] == L'\0')
        {
            return true;
        }
        if (text[0] == L'*' || text[0] == L'%')
        {
            // The line opens the next block or keyword and is returned to the parser for whoever
            // reads that.
            m_parser->SetPendingLine();
            return true;
        }
        wchar_t const* begin = nullptr;
        wchar_t const* end = nullptr;
        while (XQFNextWord(text, &begin, &end))
        {
            int64_t first = 0;
            int64_t last = 0;
            ParseListWord(begin, end, &first, &last);
            if (last < first)
            {
                continue;
            }
            // A range is capped by what the caller can expect before anything is stored.
            if (static_cast<int64_t>(values->GetNumItems()) + (last - first + 1) > maxCount)
            {
                return Error("ReadCommaSeparatedData: Internal error. To many values found.", ZRF_CODE_LOCATION);
            }
            int const needed = values->GetNumItems() + static_cast<int>(last - first + 1);
            if (needed > values->GetNumAllocated())
            {
                // Doubles the room, but to no more than maxCount and no less than needed. With
                // room for 8, 9 needed and maxCount 12, doubling gives 16 and is cut to 12. The
                // check above guarantees needed <= maxCount, so the cut room still suffices.
                int64_t grown = static_cast<int64_t>(values->GetNumAllocated()) * 2;
                values->Realloc(static_cast<int>(grown > needed ? (grown > maxCount ? maxCount : grown) : needed), -1, false);
            }
            // The loop variable is 64-bit so that a range ending at INT_MAX can step past its end
            // and terminate.
            for (int64_t v = first; v <= last; ++v)
            {
                values->Add(static_cast<int>(v));
            }
        }
    }
}

// An upper limit for the length of an ID list, for use as maxCount. It is the larger of an eighth
// of the file size and the number of blocks, capped at XQF_MAX_LIST_VALUES, which also makes the
// cast to int fit.
int XQFBlock::GetBlockIDListBound() const
{
    if (!m_parser)
    {
        return 0;
    }
    int64_t bound = m_parser->GetInputFileSize() / 8;
    bound = bound > m_parser->GetNumBlocks() ? bound : m_parser->GetNumBlocks();
    return static_cast<int>(bound < XQF_MAX_LIST_VALUES ? bound : XQF_MAX_LIST_VALUES);
}

bool XQFBlock::ReadCommaSeparatedData(int* values, int count)
{
    if (!values || count < 0)
    {
        return false;
    }
    // The values go to a temporary list first, so the caller's array is written only when exactly
    // count values were found.
    XQIntArray read;
    // One value more than asked is enough to tell that there are too many.
    int const cap = count < XQF_MAX_LIST_VALUES ? count + 1 : XQF_MAX_LIST_VALUES;
    if (!ReadCommaSeparatedData(&read, cap))
    {
        return false;
    }
    // Reached with too few values as well as with one too many; longer lists already fail in the
    // call above. For count = 5, a list of six single values arrives here and a list of seven does
    // not.
    if (read.GetNumItems() != count)
    {
        return Error("ReadCommaSeparatedData: Internal error. To many values found.", ZRF_CODE_LOCATION);
    }
    if (count > 0)
    {
        std::memcpy(values, read.GetData(), sizeof(int) * static_cast<size_t>(count));
    }
    return true;
}

bool XQFBlock::WriteCommaSeparatedData(XQIntArray const& values)
{
    if (!m_parser)
    {
        return false;
    }
    int const n = values.GetNumItems();
    XQString line;
    for (int i = 0; i < n; ++i)
    {
        line += XQString(values[i]);
        if (i + 1 < n)
        {
            line += L", ";
        }
        // Breaks after indices 8, 18, 28 and so on, and after the last value: 25 values give lines
        // of 9, 10 and 6. The separator is added before the break, so lines other than the last
        // end in ", ". An empty list writes no line.
        if (i % 10 == 8 || i + 1 == n)
        {
            if (!m_parser->WriteLine(line))
            {
                return false;
            }
            line = L"";
        }
    }
    return true;
}

// Guards allocations against counts the input cannot hold. With 100 bytes left, 16-byte binary
// items are limited to 6, while text allows 100 + 4096 = 4196 lines. The binary limit is tested by
// division first, so the product n * bytesPerItem formed afterwards cannot overflow.
bool XQFBlock::CheckItemCount(int64_t n, int64_t bytesPerItem, char const* message) const
{
    int64_t const available = m_parser ? m_parser->GetRemainingReadBytes() : 0;
    bool fits = n >= 0;
    if (fits)
    {
        if (IsAscii())
        {
            // Text items are lines of at least one byte; missing lines at the very end read as empty.
            fits = n <= available + TEXT_ITEM_SLACK;
        }
        else
        {
            // The bytes must really be there, not only declared by a compressed section.
            fits = bytesPerItem <= 0 ||
                   (n <= available / bytesPerItem && m_parser && m_parser->HasReadBytes(n * bytesPerItem));
        }
    }
    if (!fits)
    {
        return Error(message, ZRF_CODE_LOCATION);
    }
    return true;
}

// Zero counts get the caller's own message, negative ones a general one. ncMayBeZero is for items
// that consist of an ID alone. A true result also guarantees that m_parser is set, which the
// readers rely on.
bool XQFBlock::CheckReadArguments(int n, int nc, bool ncMayBeZero, char const* zeroMessage) const
{
    if (!m_parsed)
    {
        return Error("Block not parsed", ZRF_CODE_LOCATION);
    }
    if (n == 0 || (nc == 0 && !ncMayBeZero))
    {
        return Error(zeroMessage, ZRF_CODE_LOCATION);
    }
    if (n < 0 || nc < 0 || !m_parser)
    {
        return Error("Illegal item count.", ZRF_CODE_LOCATION);
    }
    return true;
}

bool XQFBlock::ReadData(XQFloatArray* values, int nc, int n, XQIntArray* ids)
{
    if (!values || !CheckReadArguments(n, nc, false, "No nodes in block. Cannot read block"))
    {
        return false;
    }
    int64_t const itemBytes = 4 * (static_cast<int64_t>(nc) + (ids ? 1 : 0));
    // The count is checked before any array is sized, so a wrong number in the file cannot cause a
    // huge allocation. The total must also fit the arrays' int count.
    if (!CheckItemCount(n, itemBytes, "Item count exceeds the data of the block.") ||
        static_cast<int64_t>(n) * nc > INT_MAX)
    {
        return false;
    }
    // Each entry the block reads is a unit of the program's work.
    zrf::WorkCounter::add(n);
    bool const text = IsAscii();
    SizeArray(values, static_cast<int64_t>(n) * nc, text, FLT_MAX);
    if (ids)
    {
        SizeArray(ids, n, text, -1);
    }
    float* out = values->GetData();
    int* idOut = ids ? ids->GetData() : nullptr;
    if (!IsAscii())
    {
        // Floats and ints are both 4 bytes wide, so the int reader moves the bits unchanged and
        // swaps them if needed; no number is converted.
        return ReadIntItems(m_parser, n, nc, reinterpret_cast<int*>(out), idOut);
    }
    XQString line;
    for (int i = 0; i < n; ++i)
    {
        if (!m_parser->ReadLine(&line))
        {
            return false;
        }
        float* item = out + static_cast<int64_t>(i) * nc;
        wchar_t const* text = ~line;
        if (nc <= 3)
        {
            // FLT_MAX marks a missing value. If the line has no readable ID, the scan is skipped
            // below and the first component keeps this mark.
            item[0] = FLT_MAX;
            if (idOut)
            {
                idOut[i] = -1;
                if (!XQFScanInt(text, &idOut[i]))
                {
                    continue;
                }
            }
            ScanFloats(text, item, nc);
            continue;
        }
        // Wider items are split into words, so one that is not a number does not stop the words
        // after it from being read. Missing words give FLT_MAX, or -1 for the ID.
        wchar_t const* begin = nullptr;
        wchar_t const* end = nullptr;
        if (idOut)
        {
            idOut[i] = XQFNextWord(text, &begin, &end) ? XQFWordToInt(begin, end, -1) : -1;
        }
        for (int k = 0; k < nc; ++k)
        {
            item[k] = XQFNextWord(text, &begin, &end) ? XQFWordToFloat(begin, end, FLT_MAX) : FLT_MAX;
        }
    }
    return true;
}

bool XQFBlock::ReadData(XQIntArray* values, int nc, int n, XQIntArray* ids)
{
    if (!values || !CheckReadArguments(n, nc, false, "No values in block. Cannot read block"))
    {
        return false;
    }
    int64_t const itemBytes = 4 * (static_cast<int64_t>(nc) + (ids ? 1 : 0));
    if (!CheckItemCount(n, itemBytes, "Item count exceeds the data of the block.") ||
        static_cast<int64_t>(n) * nc > INT_MAX)
    {
        return false;
    }
    // Each entry the block reads is a unit of the program's work.
    zrf::WorkCounter::add(n);
    SizeArray(values, static_cast<int64_t>(n) * nc, false, 0);
    if (ids)
    {
        SizeArray(ids, n, false, 0);
    }
    // After sizing, the pointer version does the reading, so both share one set of rules for text
    // and binary items.
    return ReadData(values->GetData(), nc, n, ids ? ids->GetData() : nullptr);
}

bool XQFBlock::ReadData(XQIntArray* values, int n)
{
    return ReadData(values, 1, n, nullptr);
}

bool XQFBlock::ReadData(int* values, int nc, int n, int* ids)
{
    // values may be null only when nc is 0, and nc may be 0 only when IDs are asked for; otherwise
    // there would be nothing to read.
    if ((!values && nc > 0) || !CheckReadArguments(n, nc, ids != nullptr, "No nodes in block. Cannot read block"))
    {
        return false;
    }
    int64_t const itemBytes = 4 * (static_cast<int64_t>(nc) + (ids ? 1 : 0));
    if (!CheckItemCount(n, itemBytes, "Item count exceeds the data of the block."))
    {
        return false;
    }
    // Each entry the block reads is a unit of the program's work.
    zrf::WorkCounter::add(n);
    if (!IsAscii())
    {
        return ReadIntItems(m_parser, n, nc, values, ids);
    }
    XQString line;
    for (int i = 0; i < n; ++i)
    {
        if (!m_parser->ReadLine(&line))
        {
            return false;
        }
        int* item = values ? values + static_cast<int64_t>(i) * nc : nullptr;
        wchar_t const* text = ~line;
        // Up to 8 values are scanned in sequence, where the first unreadable one ends the line.
        // Above that the line is taken word by word, and a bad word costs only its own value.
        if (nc <= 8)
        {
            // Numbers the line does not give are 0, so that a short line never leaves stale values.
            int scanned[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
            // At most 8 values plus an ID, which is exactly the 9 entries of scanned. Raising the
            // limit of 8 requires a larger array.
            int const wanted = nc + (ids ? 1 : 0);
            ScanInts(text, scanned, wanted);
            int k0 = 0;
            if (ids)
            {
                ids[i] = scanned[0];
                k0 = 1;
            }
            for (int k = 0; k < nc; ++k)
            {
                item[k] = scanned[k0 + k];
            }
            continue;
        }
        wchar_t const* begin = nullptr;
        wchar_t const* end = nullptr;
        if (ids)
        {
            ids[i] = XQFNextWord(text, &begin, &end) ? XQFWordToInt(begin, end, 0) : 0;
        }
        for (int k = 0; k < nc; ++k)
        {
            item[k] = XQFNextWord(text, &begin, &end) ? XQFWordToInt(begin, end, 0) : 0;
        }
    }
    return true;
}

// Unlike the XQFloatArray version, this one gives 0 for missing IDs and values, not -1 and
// FLT_MAX. The caller provides room for n * nc floats and, if wanted, n IDs.
bool XQFBlock::ReadData(float* values, int nc, int n, int* ids)
{
    if (!values || !CheckReadArguments(n, nc, false, "No nodes in block. Cannot read block"))
    {
        return false;
    }
    int64_t const itemBytes = 4 * (static_cast<int64_t>(nc) + (ids ? 1 : 0));
    if (!CheckItemCount(n, itemBytes, "Item count exceeds the data of the block."))
    {
        return false;
    }
    // Each entry the block reads is a unit of the program's work.
    zrf::WorkCounter::add(n);
    if (!IsAscii())
    {
        return ReadIntItems(m_parser, n, nc, reinterpret_cast<int*>(values), ids);
    }
    XQString line;
    for (int i = 0; i < n; ++i)
    {
        if (!m_parser->ReadLine(&line))
        {
            return false;
        }
        float* item = values + static_cast<int64_t>(i) * nc;
        wchar_t const* text = ~line;
        wchar_t const* begin = nullptr;
        wchar_t const* end = nullptr;
        if (nc <= 3)
        {
            // The numbers are scanned into a zeroed buffer and then copied, so a short line or an
            // unreadable ID yields zeros and not old contents of the caller's array.
            float scanned[3] = {0.0f, 0.0f, 0.0f};
            if (ids)
            {
                ids[i] = 0;
                if (!XQFScanInt(text, &ids[i]))
                {
                    ids[i] = 0;
                }
                else
                {
                    ScanFloats(text, scanned, nc);
                }
            }
            else
            {
                ScanFloats(text, scanned, nc);
            }
            for (int k = 0; k < nc; ++k)
            {
                item[k] = scanned[k];
            }
            continue;
        }
        if (ids)
        {
            ids[i] = XQFNextWord(text, &begin, &end) ? XQFWordToInt(begin, end, 0) : 0;
        }
        for (int k = 0; k < nc; ++k)
        {
            item[k] = XQFNextWord(text, &begin, &end) ? XQFWordToFloat(begin, end, 0.0f) : 0.0f;
        }
    }
    return true;
}

namespace
{

// Reads the text form of one vector item: [ID] x y z [further numbers]; components the line does not give
// repeat the previous item's (kept in previous).
void ScanVectorLine(wchar_t const* text, int* id, float* previous, int count)
{
    if (id)
    {
        // Without a readable ID the rest of the line is not scanned, so previous stays as it is
        // and the item repeats the one before.
        if (!XQFScanInt(text, id))
        {
            return;
        }
    }
    ScanFloats(text, previous, count);
}

} // namespace

bool XQFBlock::ReadData(XQVectorArray* values, int n, XQIntArray* ids)
{
    if (!values || !CheckReadArguments(n, 3, false, "No nodes in block. Cannot read block"))
    {
        return false;
    }
    int64_t const itemBytes = ids ? 16 : 12;
    if (!CheckItemCount(n, itemBytes, "Item count exceeds the data of the block."))
    {
        return false;
    }
    // Each entry the block reads is a unit of the program's work.
    zrf::WorkCounter::add(n);
    SizeArray(values, n, false, XQVector());
    if (ids)
    {
        SizeArray(ids, n, false, 0);
    }
    XQVector* out = values->GetData();
    int* idOut = ids ? ids->GetData() : nullptr;
    if (!IsAscii())
    {
        return ReadVectorItems(m_parser, n, idOut, out, nullptr, nullptr);
    }
    XQString line;
    // Carried from line to line: after 5 6 7, a line with only "1 2" gives 1 2 7. Missing
    // components of the first item are 0.
    float previous[3] = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < n; ++i)
    {
        if (!m_parser->ReadLine(&line))
        {
            return false;
        }
        if (idOut)
        {
            // Set before the scan so that a line without an ID is marked -1.
            idOut[i] = -1;
        }
        ScanVectorLine(~line, idOut ? &idOut[i] : nullptr, previous, 3);
        out[i].Set(previous[0], previous[1], previous[2]);
    }
    return true;
}

// Reads items of a position and one value into arrays the caller has sized for n entries; ids may
// be null. A binary item is 12 + 4 bytes, plus 4 with an ID.
bool XQFBlock::Read1DData(int* ids, XQVector* positions, float* values, int n)
{
    if (!positions || !values || !CheckReadArguments(n, 4, false, "No nodes in block. Cannot read block"))
    {
        return false;
    }
    int64_t const itemBytes = ids ? 20 : 16;
    if (!CheckItemCount(n, itemBytes, "Item count exceeds the data of the block."))
    {
        return false;
    }
    // Each entry the block reads is a unit of the program's work.
    zrf::WorkCounter::add(n);
    if (!IsAscii())
    {
        return ReadVectorItems(m_parser, n, ids, positions, values, nullptr);
    }
    XQString line;
    float previous[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < n; ++i)
    {
        if (!m_parser->ReadLine(&line))
        {
            return false;
        }
        if (ids)
        {
            ids[i] = -1;
        }
        // The value is the fourth number of the line and follows the same rule as the coordinates:
        // if it is missing, the previous item's value is repeated.
        ScanVectorLine(~line, ids ? &ids[i] : nullptr, previous, 4);
        positions[i].Set(previous[0], previous[1], previous[2]);
        values[i] = previous[3];
    }
    return true;
}

// Reads one or two vectors per item into arrays the caller has sized for n entries. Leaving out
// second changes the binary item from 24 to 12 bytes plus ID, so it may be null only if the file
// stores one vector per item.
bool XQFBlock::Read3DData(int* ids, XQVector* first, XQVector* second, int n)
{
    if (!first || !CheckReadArguments(n, 3, false, "No nodes in block. Cannot read block"))
    {
        return false;
    }
    int64_t const itemBytes = (ids ? 4 : 0) + (second ? 24 : 12);
    if (!CheckItemCount(n, itemBytes, "Item count exceeds the data of the block."))
    {
        return false;
    }
    // Each entry the block reads is a unit of the program's work.
    zrf::WorkCounter::add(n);
    if (!IsAscii())
    {
        return ReadVectorItems(m_parser, n, ids, first, nullptr, second);
    }
    XQString line;
    float previous[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    // Without a second vector only three numbers are scanned, and further numbers on the line are
    // ignored.
    int const count = second ? 6 : 3;
    for (int i = 0; i < n; ++i)
    {
        if (!m_parser->ReadLine(&line))
        {
            return false;
        }
        if (ids)
        {
            ids[i] = -1;
        }
        ScanVectorLine(~line, ids ? &ids[i] : nullptr, previous, count);
        first[i].Set(previous[0], previous[1], previous[2]);
        if (second)
        {
            second[i].Set(previous[3], previous[4], previous[5]);
        }
    }
    return true;
}
