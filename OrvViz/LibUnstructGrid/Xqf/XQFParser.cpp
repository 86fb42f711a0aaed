/*
 * Opens a block file, tells its binary from its text form and turns it into a database of block
 * objects. ParseFile checks the file header, then ParseBlocks alternates between FindNextBlock,
 * which reads a block's type and ID, and the block's own ParseBlock, which takes in the rest.
 * ReadBlocks makes a second pass over the same blocks to load their data, so it needs the database
 * from the first. These steps share the file position, the line state and the byte-order flag, and
 * each relies on where the one before it stopped.
 */
#include "LibUnstructGrid/Xqf/XQFParser.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfShownText.h"
#include "LibIo/zrfFile.h"
#include "LibUnstructGrid/Base/XQProgress.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Xqf/XQFBlock.h"
#include "LibUnstructGrid/Xqf/XQFBlockFactory.h"
#include "LibUnstructGrid/Xqf/XQFNarrowText.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstring>
#include <cwchar>
#include <string>

namespace
{

// Physical lines are read in pieces of this many bytes (one less for the text), each line whole into a line
// buffer of this size that grows for a longer line.
constexpr int PARSER_LINE_BUFFER_SIZE = 8192;
// The recognition test reads at most this many bytes of the first text line.
constexpr int RECOGNITION_LINE_SIZE = 1023;

inline uint32_t ParserSwap32(uint32_t v)
{
    return __builtin_bswap32(v);
}

// A size of 0 stands for failure as well as for an empty file; ParseBlocks then reports no
// percentages, which also keeps it from dividing by zero.
int64_t FileSizeOf(FILE* file)
{
    struct stat info;
    if (!file || fstat(fileno(file), &info) != 0)
    {
        return 0;
    }
    return static_cast<int64_t>(info.st_size);
}

zrf::String ParserToZrf(XQString const& text)
{
    return zrf::String(~text);
}

// A text line of the file as a message shows it: whole when it is no longer than a shown line, else as much of
// it as a shown line takes (ShownText::firstLine), the cut marked; only those bytes are converted.
XQString ShownLine(char const* text, size_t length)
{
    constexpr size_t SHOWN = zrf::ShownText::MAX_LINE_LENGTH;
    if (length <= SHOWN)
    {
        return XQFFromNarrowText(text, static_cast<int>(length));
    }
    // Enough bytes for one character more than is shown, of whatever width.
    size_t const head = std::min(length, (SHOWN + 1) * MB_LEN_MAX);
    XQString const wide = XQFFromNarrowText(text, static_cast<int>(head));
    std::wstring const shown = zrf::ShownText::firstLine(~wide, static_cast<size_t>(wide.Length()));
    return XQString(shown.c_str());
}

// Reads up to two words at the file's position, in the file's byte order, and goes back there; returns how many
// were whole, or -1 when the position cannot be kept.
int PeekTwoWords(FILE* file, bool swap, long* position, int32_t words[2])
{
    *position = std::ftell(file);
    if (*position < 0)
    {
        return -1;
    }
    // fread counts whole words: with 6 bytes left it returns 1, and the 2 odd bytes do not enter
    // the result.
    size_t const got = std::fread(words, 4, 2, file);
    // Going back also clears the stream's end-of-file flag, so a peek at the end of the file does
    // not pass for a failed scan in ReportBinaryCutShort.
    if (std::fseek(file, *position, SEEK_SET) != 0)
    {
        return -1;
    }
    for (size_t i = 0; i < got && swap; ++i)
    {
        words[i] = static_cast<int32_t>(ParserSwap32(static_cast<uint32_t>(words[i])));
    }
    return static_cast<int>(got);
}

zrf::String FirstWordsCutText(int64_t blockStart)
{
    return zrf::String("The file is cut short: it ends inside the first words of the block at file position %1.")
        .arg(static_cast<long>(blockStart));
}

// The message that the binary block whose header record starts at the file's position runs past the end of the
// file, which holds size bytes; empty when it does not. The file stays where it is.
zrf::String BlockPastEndMessage(FILE* file, int64_t size, bool swap, XQString const& keyword, int id)
{
    // The header record starts with its size H (counted from that word on) and the data size D; the data and
    // the end marker follow the record.
    long headerStart = 0;
    int32_t sizes[2] = {0, 0};
    int const got = PeekTwoWords(file, swap, &headerStart, sizes);
    // Sizes that cannot be are the block's own parse to report.
    if (got < 0 || (got == 2 && (sizes[0] < 8 || sizes[1] < 0)))
    {
        return zrf::String();
    }
    // Header size, data size and the 4-byte end marker are added in 64 bits: a header of 16 with
    // 1200 data bytes needs 1220 bytes from the header's start. When fewer than two whole words
    // are there, 12 is the least a block can take, the two size words and the marker.
    int64_t const needed = got == 2 ? static_cast<int64_t>(sizes[0]) + sizes[1] + 4 : 12;
    int64_t const held = size - headerStart;
    if (needed <= held)
    {
        return zrf::String();
    }
    return zrf::String(got == 2 ? "The file is cut short: block %1 %2 needs %3 bytes from file position %4, the file "
                                  "holds %5 of them."
                                : "The file is cut short: block %1 %2 needs at least %3 bytes from file position %4, "
                                  "the file holds %5 of them.")
        .arg(ParserToZrf(keyword))
        .arg(id)
        .arg(static_cast<long>(needed))
        .arg(headerStart)
        .arg(static_cast<long>(held));
}

// The message that the file, which holds size bytes, ends inside the first words of the next binary block (its
// block type and block ID, after an end marker left by the block before); empty when it does not. The file
// stays where it is.
zrf::String FirstWordsCutMessage(XQFParser const& parser, FILE* file, int64_t size, bool swap)
{
    long start = 0;
    int32_t words[2] = {0, 0};
    int const got = PeekTwoWords(file, swap, &start, words);
    if (got < 0)
    {
        return zrf::String();
    }
    // The previous block's parse may stop in front of its end marker, so a marker found here is
    // counted out before the next block's words are measured: with a marker at position 100, the
    // block starts at 104.
    int const marker = got >= 1 && parser.IsEndOfBlock(words[0]) ? 1 : 0;
    int64_t const blockStart = start + 4 * static_cast<int64_t>(marker);
    // The case looked for has 1 to 7 bytes left: with none the file simply ends, and 8 hold both
    // type and ID. Six bytes, for example, give one whole word, and the message appears if that
    // word is a legal block type.
    int64_t const held = size - blockStart;
    // A whole first word must open a block: any other word is the scan's to report.
    if (held <= 0 || held >= 8 || (got > marker && XQFBinaryBlockTypeToXQFBlockType(words[marker]) == XQF_ILLEGAL_BLOCK_TYPE))
    {
        return zrf::String();
    }
    return FirstWordsCutText(blockStart);
}

} // namespace

// Opens nothing; ParseFile opens the file under this name. Fast parsing is on from the start, so
// ParseFile leaves out the verification of the blocks unless it is switched off.
XQFParser::XQFParser(XQString const& fileName)
    : m_inputFileName(fileName)
    , m_inputFile(nullptr)
    , m_outputFile(nullptr)
    , m_inputFileSize(0)
    , m_binary(false)
    , m_swap(false)
    , m_writeSwapped(false)
    , m_bytesRead(0)
    , m_lineCount(0)
    , m_pendingLine(false)
    , m_parsed(false)
    , m_fileVersion(0)
    , m_fastParsing(true)
    , m_sectionFileBacked(false)
    , m_inflatedBytes(0)
    , m_sectionSize(0)
    , m_inSection(false)
    , m_sectionPosition(0)
    , m_rawSize(-1)
    , m_sectionState(zrf::TS_UNDEFINED)
    , m_compressed(false)
    , m_lineBuffer(PARSER_LINE_BUFFER_SIZE)
    , m_lineCut(false)
    , m_scanStart(-1)
    , m_logger(zrf::LogManager::instance()->logger("orv.zrf.unstruct.xqf"))
{
}

XQFParser::~XQFParser()
{
    m_db.Reset();
    CloseInputFile();
    if (m_outputFile)
    {
        std::fclose(m_outputFile);
        m_outputFile = nullptr;
    }
}

void XQFParser::Reset()
{
    m_db.Reset();
    CloseInputFile();
    if (m_outputFile)
    {
        std::fclose(m_outputFile);
        m_outputFile = nullptr;
    }
    m_inputFileName = XQString();
    m_binary = false;
    m_swap = false;
    m_writeSwapped = false;
    m_bytesRead = 0;
    ForgetCurrentLine();
    m_lineCount = 0;
    m_pendingLine = false;
    m_lineCut = false;
    m_blockLine = XQString();
    m_parsed = false;
    m_fileVersion = 0;
    // Back to the initial setting: a caller that switched fast parsing off has to do so again
    // after a reset.
    m_fastParsing = true;
    m_inflater.reset();
    m_inflatedBytes = 0;
    m_sectionBuffer.Free();
    m_sectionBufferStart = 0;
    m_sectionStreamed = false;
    m_sectionFileBacked = false;
    m_sectionSize = 0;
    m_inSection = false;
    m_sectionPosition = 0;
    m_rawSize = -1;
    m_sectionState = zrf::TS_UNDEFINED;
    m_compressed = false;
    m_scratch.clear();
    m_scratch.shrink_to_fit();
}

void XQFParser::LogError(zrf::String const& message, zrf::CodeLocation const& location) const
{
    zrf::Logger* logger = m_logger.p();
    if (logger && logger->level() >= zrf::Logger::LEVEL_ERROR)
    {
        logger->error(message, location);
    }
}

void XQFParser::CloseInputFile()
{
    if (m_inputFile)
    {
        std::fclose(m_inputFile);
        m_inputFile = nullptr;
    }
    m_inputFileSize = 0;
}

bool XQFParser::OpenInputFile(XQString const& fileName, char const* mode)
{
    // An earlier file is closed first; if the new one cannot be opened, the parser is left without
    // an input file and with size 0.
    CloseInputFile();
    m_inputFile = zrf::File::shared_fopen(ParserToZrf(fileName), zrf::String(mode), zrf::File::SHARE_DENY_NONE);
    if (!m_inputFile)
    {
        return false;
    }
    m_inputFileSize = FileSizeOf(m_inputFile);
    // Line number, pending line and block line belong to the file read before and would mislead
    // the messages and the block search in the new one.
    m_lineCount = 0;
    m_pendingLine = false;
    ForgetCurrentLine();
    m_lineCut = false;
    m_blockLine = XQString();
    return true;
}

// Text for error messages. A binary file has no lines, so its position is given, or -1 without an
// open file; a text file gives the number and the shortened contents of the current line.
XQString XQFParser::GetFileContext() const
{
    if (m_binary)
    {
        long const position = m_inputFile ? std::ftell(m_inputFile) : -1;
        return XQString::MakeFormWide(L"Filepos: %ld", position);
    }
    XQString context = XQString::MakeFormWide(L"\nLine: %d\nContents: ", m_lineCount);
    context += ShownLine(m_lineBuffer.data(), m_lineLength);
    return context;
}

// Judges by the first 1024 bytes. A control byte other than tab, line feed and carriage return, or
// the byte 255, makes the file binary; bytes from 128 to 254 pass as text, so 8-bit characters do
// not turn a text file into a binary one. An empty file counts as text. The file is left at its
// start.
bool XQFParser::CheckBinary(FILE* file) const
{
    if (!file)
    {
        return false;
    }
    std::rewind(file);
    unsigned char buffer[1024];
    size_t const n = std::fread(buffer, 1, sizeof(buffer), file);
    std::rewind(file);
    // A leading FF FE is the UTF-16 little-endian byte order mark. It is tested first because the
    // byte 255 and the zero bytes of such text would otherwise read as binary.
    if (n > 4 && buffer[0] == 0xFF && buffer[1] == 0xFE)
    {
        return false;
    }
    for (size_t i = 0; i < n; ++i)
    {
        unsigned char const c = buffer[i];
        if (c != 9 && c != 10 && c != 13 && (c < 32 || c > 254))
        {
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------
// Virtual file-level rules

bool XQFParser::IsSwiftelFile() const
{
    return false;
}

bool XQFParser::IsEndOfBlock(int word) const
{
    return word == XQF_END_OF_BLOCK;
}

// Leaves the parser's own input alone, since it opens and closes a handle of its own. The text
// test is looser than the one in CheckFileHeader: the mark may stand anywhere in the part of the
// first line that is read. When the file cannot be opened, variantHeader stays as it was.
bool XQFParser::IsXQFFile(XQString const& fileName, bool* variantHeader)
{
    FILE* file = zrf::File::shared_fopen(ParserToZrf(fileName), zrf::String("rb"), zrf::File::SHARE_DENY_NONE);
    if (!file)
    {
        return false;
    }
    if (variantHeader)
    {
        *variantHeader = false;
    }
    bool result = false;
    if (CheckBinary(file))
    {
        int32_t words[6] = {0, 0, 0, 0, 0, 0};
        if (std::fread(words, 4, 6, file) >= 3)
        {
            // If the first word matches after a byte swap, the file was written in the other byte
            // order, and the six words are swapped together before the three magic words are
            // compared.
            if (words[0] != XQF_MAGIC_1 && static_cast<int32_t>(ParserSwap32(static_cast<uint32_t>(words[0]))) == XQF_MAGIC_1)
            {
                for (int32_t& w : words)
                {
                    w = static_cast<int32_t>(ParserSwap32(static_cast<uint32_t>(w)));
                }
            }
            result = words[0] == XQF_MAGIC_1 && words[1] == XQF_MAGIC_2 && words[2] == XQF_MAGIC_3;
        }
    }
    else
    {
        char line[RECOGNITION_LINE_SIZE + 1];
        if (std::fgets(line, sizeof(line), file))
        {
            result = std::strstr(line, "*XQF-") != nullptr;
        }
    }
    std::fclose(file);
    return result;
}

bool XQFParser::CheckFileHeader()
{
    if (!m_inputFile)
    {
        return false;
    }
    m_binary = CheckBinary(m_inputFile);
    if (m_binary)
    {
        m_swap = false;
        int32_t first = 0;
        if (std::fread(&first, 4, 1, m_inputFile) != 1)
        {
            return false;
        }
        // The first word is read raw because it decides m_swap; the header words are then read
        // again from the start through ReadOneInt, with that decision in place.
        if (first != XQF_MAGIC_1)
        {
            if (static_cast<int32_t>(ParserSwap32(static_cast<uint32_t>(first))) != XQF_MAGIC_1)
            {
                return false;
            }
            m_swap = true;
        }
        std::rewind(m_inputFile);
        int magic[3] = {0, 0, 0};
        int version = 0;
        if (!ReadOneInt(&magic[0]) || !ReadOneInt(&magic[1]) || !ReadOneInt(&magic[2]) || !ReadOneInt(&version))
        {
            return false;
        }
        if (magic[0] != XQF_MAGIC_1 || magic[1] != XQF_MAGIC_2 || magic[2] != XQF_MAGIC_3)
        {
            return false;
        }
        if (version > 2)
        {
            LogError("Wrong XQF file version", ZRF_CODE_LOCATION);
            return false;
        }
        m_fileVersion = version;
        m_compressed = false;
        bool const ok = ReadFileInfo();
        m_bytesRead = 0;
        return ok;
    }
    XQString line;
    if (!ReadLine(&line))
    {
        LogError("Error reading XQF ASCII header", ZRF_CODE_LOCATION);
        return false;
    }
    wchar_t const* text = ~line;
    wchar_t const* dash = std::wcschr(text, L'-');
    // The dash has to be the fifth character, right behind "*XQF". From "*XQF-1.20-" the version
    // text is "1.20", which becomes 1.
    if (!dash || dash - text != 4 || std::wcsncmp(text, L"*XQF", 4) != 0)
    {
        LogError("Illegal XQF ASCII header", ZRF_CODE_LOCATION);
        return false;
    }
    // The version is the text up to the next '-' (or the line end) read as a number, truncated.
    wchar_t const* versionText = dash + 1;
    wchar_t const* nextDash = std::wcschr(versionText, L'-');
    XQString version;
    version.Assign(versionText, nextDash ? static_cast<int>(nextDash - versionText) : -1);
    double const value = version.AsDouble(0.0);
    // Clamped before the cast, because converting a double beyond the int range is undefined.
    int const truncated = value >= 2147483647.0 ? INT_MAX : (value <= -2147483648.0 ? INT_MIN : static_cast<int>(value));
    if (truncated > 2)
    {
        LogError("Wrong XQF file version", ZRF_CODE_LOCATION);
        return false;
    }
    m_fileVersion = truncated;
    m_compressed = false;
    return true;
}

bool XQFParser::ReadFileInfo()
{
    if (m_fileVersion < 2)
    {
        return true;
    }
    int size = 0;
    int compressed = 0;
    if (!ReadOneInt(&size) || !ReadOneInt(&compressed))
    {
        return false;
    }
    m_compressed = compressed != 0;
    // The size counts the bytes that follow it. The flag just read is 4 of them, so with a size of
    // 80 another 76 are passed over.
    if (size > 4 && !SeekForward(size - 4))
    {
        LogError("Error reading the file information of the XQF file", ZRF_CODE_LOCATION);
        return false;
    }
    return true;
}

// Passes over a header without evaluating it: the given number of words, then from version 2 on
// the file information. The compression flag is not read on its own here, so the full size is
// skipped, where ReadFileInfo skips size - 4.
bool XQFParser::SkipHeaderWords(int count)
{
    int word = 0;
    for (int k = 0; k < count; ++k)
    {
        if (!ReadOneInt(&word))
        {
            return false;
        }
    }
    if (m_fileVersion >= 2)
    {
        int size = 0;
        if (!ReadOneInt(&size) || size < 0 || !SeekForward(size))
        {
            return false;
        }
    }
    return true;
}

bool XQFParser::SkipMidFileHeader(int firstWord)
{
    // FindNextBlock has already taken the first word, which leaves three of the four header words.
    // A word that does not match costs no read, so the caller can still report it as an illegal
    // type.
    return firstWord == XQF_MAGIC_1 && SkipHeaderWords(3);
}

bool XQFParser::SkipHeader()
{
    if (m_binary)
    {
        return SkipHeaderWords(4);
    }
    XQString line;
    return ReadLine(&line) && !line.IsEmpty();
}

// ---------------------------------------------------------------------------------------------------------
// Parsing

bool XQFParser::ParseFile(XQProgress* progress)
{
    if (m_inputFileName.IsEmpty())
    {
        LogError("XQF Parser: No file specified.", ZRF_CODE_LOCATION);
        return false;
    }
    if (!OpenInputFile(m_inputFileName, "rb"))
    {
        LogError(zrf::String("Error opening XQF file: '") + ParserToZrf(m_inputFileName) + zrf::String("'"), ZRF_CODE_LOCATION);
        return false;
    }
    if (!CheckFileHeader())
    {
        LogError(zrf::String("XQF File : '") + ParserToZrf(m_inputFileName) + zrf::String("' has an error in the header"),
                 ZRF_CODE_LOCATION);
        return false;
    }
    // m_parsed becomes true when the scan succeeds and is taken back if a check after it fails.
    // With fast parsing the blocks are not verified here; VerifyFile does that on request.
    m_parsed = ParseBlocks(progress);
    if (!m_parsed)
    {
        return false;
    }
    if (!CheckBlockIDs())
    {
        LogError(zrf::String("XQF File : '") + ParserToZrf(m_inputFileName) + zrf::String("' has illegal block IDs"),
                 ZRF_CODE_LOCATION);
        m_parsed = false;
        return false;
    }
    if (m_fastParsing)
    {
        return true;
    }
    int const count = m_db.GetNumBlocks();
    for (int i = 0; i < count; ++i)
    {
        XQFBlock* block = m_db.GetBlock(i);
        if (block && !block->VerifyBlock())
        {
            m_parsed = false;
            return false;
        }
    }
    return true;
}

// Fills the database block by block. A return of true can also mean that the file was cut short:
// the blocks before the cut stay, and the cut is logged as an error. An abort by the user empties
// the database and fails.
bool XQFParser::ParseBlocks(XQProgress* progress)
{
    XQFBlockType type = XQF_UNKNOWN;
    int id = -1;
    bool endOfFile = false;
    // Where the search for the next block begins; ReportBinaryCutShort names this position when
    // the search runs into the end of the file. Text files report a line instead, so they carry
    // -1.
    m_scanStart = m_binary ? std::ftell(m_inputFile) : -1;
    // A cut before the first block is reported as well, but the parse fails, as there is no block
    // to keep.
    if (!FindNextBlock(&type, &id, &endOfFile))
    {
        ReportCutShort();
        return false;
    }
    if (endOfFile)
    {
        LogError("No blocks found in XQF file", ZRF_CODE_LOCATION);
        return false;
    }
    int64_t const fileSize = m_inputFileSize;
    XQProgress::SafeSetMessage(progress, L"Parsing XQF file...");
    int lastPercent = -1;
    for (;;)
    {
        if (progress && fileSize > 0)
        {
            long const position = std::ftell(m_inputFile);
            int const percent = static_cast<int>(static_cast<float>(position) / static_cast<float>(fileSize) * 100.0f);
            // The progress object is called just when the whole percentage changes: position 512
            // of 2048 gives 25.
            if (percent != lastPercent)
            {
                lastPercent = percent;
                if (XQProgress::SafeUpdateAndCheckAbort(progress, percent))
                {
                    m_db.Reset();
                    LogError("Action aborted by user", ZRF_CODE_LOCATION);
                    return false;
                }
            }
        }
        // A binary block that runs past the end of the file ends the scan: the blocks before it stay. (Without
        // them there is nothing to keep, and the block's own parse tells what is wrong.)
        if (m_binary && m_db.GetNumBlocks() > 0)
        {
            zrf::String const pastEnd = BlockPastEndMessage(m_inputFile, m_inputFileSize, m_swap, GetBlockToken(type), id);
            if (!pastEnd.isEmpty())
            {
                LogError(pastEnd, ZRF_CODE_LOCATION);
                XQProgress::SafeUpdate(progress, 100);
                return true;
            }
        }
        XQFBlock* block = CreateBlock(type, id);
        if (!block)
        {
            return false;
        }
        // The loop holds its own reference until the block is in the database, and gives it back
        // on the failure path as well. Token and ID are read before Release, because a block that
        // was not added may not outlive it.
        block->AddRef();
        if (!block->ParseBlock())
        {
            LogError(zrf::String("Error parsing block. Type: %1 ID: %2").arg(static_cast<int>(type)).arg(id), ZRF_CODE_LOCATION);
            block->Release();
            // In a text file, a block that fails where the last line lacks its line break ends the
            // scan with the blocks before it kept; a failing binary block fails the parse.
            return !m_binary && ReportCutShort();
        }
        bool replaced = false;
        bool const added = m_db.AddBlock(block, &replaced);
        XQString const token = block->GetFileToken();
        int const blockID = block->GetID();
        block->Release();
        if (!added)
        {
            LogError(zrf::String("Error adding block to database. Type: %1 ID: %2").arg(static_cast<int>(type)).arg(id),
                     ZRF_CODE_LOCATION);
            return false;
        }
        // A second block with the same key takes the place of the first, with a warning, whereas
        // the parser's AddBlock refuses such a block.
        if (replaced)
        {
            ZRF_LOG_WARNING(m_logger,
                            zrf::String("Duplicate block replaced: Blocktype: %1, ID: %2").arg(ParserToZrf(token)).arg(blockID));
        }
        m_scanStart = m_binary ? std::ftell(m_inputFile) : -1;
        zrf::String const cutInFirstWords =
            m_binary ? FirstWordsCutMessage(*this, m_inputFile, m_inputFileSize, m_swap) : zrf::String();
        if (!cutInFirstWords.isEmpty())
        {
            LogError(cutInFirstWords, ZRF_CODE_LOCATION);
            XQProgress::SafeUpdate(progress, 100);
            return true;
        }
        if (!FindNextBlock(&type, &id, &endOfFile))
        {
            // A cut counts as success when ReportCutShort recognises one; another failure of the
            // search fails the parse.
            return ReportCutShort();
        }
        if (endOfFile)
        {
            // The end was reached, yet the last line can lack its line break. The report goes to
            // the log and does not change the result.
            if (!m_binary)
            {
                ReportCutShort();
            }
            XQProgress::SafeUpdate(progress, 100);
            return true;
        }
    }
}

bool XQFParser::ReportCutShort()
{
    if (m_binary)
    {
        return ReportBinaryCutShort();
    }
    // Every line of a text file ends with its line break: a last line without one is where the file was cut.
    if (!m_lineCut)
    {
        return false;
    }
    XQString block = m_blockLine;
    block.Trim(true);
    LogError(zrf::String("The file is cut short: it ends in the middle of line %1, in the block '%2'.")
                 .arg(m_lineCount)
                 .arg(ParserToZrf(block)),
             ZRF_CODE_LOCATION);
    return true;
}

bool XQFParser::ReportBinaryCutShort()
{
    // The scan for a block read up to the end of the file within the block's first words.
    if (!m_inputFile || m_scanStart < 0 || !std::feof(m_inputFile))
    {
        return false;
    }
    LogError(FirstWordsCutText(m_scanStart), ZRF_CODE_LOCATION);
    // True lets ParseBlocks succeed with the blocks it has; without a block there is nothing to
    // keep.
    return m_db.GetNumBlocks() > 0;
}

// Moves to the next block that can be created and gives its type and ID. The end of the file is a
// success with endOfFile set, and type and ID then stay XQF_UNKNOWN and -1; false means a failed
// read or content that is not a legal block.
bool XQFParser::FindNextBlock(XQFBlockType* type, int* id, bool* endOfFile)
{
    *type = XQF_UNKNOWN;
    *id = -1;
    *endOfFile = false;
    if (!m_inputFile)
    {
        return false;
    }
    if (m_binary)
    {
        for (;;)
        {
            int word = 0;
            bool end = false;
            if (!ReadOneInt(&word, &end))
            {
                return false;
            }
            if (end)
            {
                *endOfFile = true;
                return true;
            }
            // The end marker of the previous block may still be unread, so it is taken here. A
            // file that stops right behind a marker ends normally.
            if (IsEndOfBlock(word))
            {
                if (!ReadOneInt(&word, &end))
                {
                    return false;
                }
                if (end)
                {
                    *endOfFile = true;
                    return true;
                }
            }
            if (word == 0)
            {
                return false;
            }
            XQFBlockType found = XQFBinaryBlockTypeToXQFBlockType(word);
            // The first magic word is no block type, so a second file header in the middle of the
            // file is caught here; once it is passed, the type is looked up anew from the word
            // behind it.
            if (found == XQF_ILLEGAL_BLOCK_TYPE && SkipMidFileHeader(word))
            {
                if (!ReadOneInt(&word, &end))
                {
                    return false;
                }
                if (end)
                {
                    *endOfFile = true;
                    return true;
                }
                found = XQFBinaryBlockTypeToXQFBlockType(word);
            }
            if (found == XQF_ILLEGAL_BLOCK_TYPE)
            {
                LogError(zrf::String("Illegal block type found: %1. Legal range: %2 - %3")
                             .arg(word)
                             .arg(XQF_FIRST_BINARY_BLOCK_ID)
                             .arg(XQF_LAST_BINARY_BLOCK_ID),
                         ZRF_CODE_LOCATION);
                return false;
            }
            if (found == XQF_UNKNOWN)
            {
                int blockID = 0;
                int headerSize = 0;
                int dataSize = 0;
                if (!ReadOneInt(&blockID) || !ReadOneInt(&headerSize) || !ReadOneInt(&dataSize))
                {
                    return false;
                }
                int marker = 0;
                // Both size words are already read and count towards the header size, hence the 8:
                // sizes of 16 and 100 leave 108 bytes. The sum is formed in 64 bits and compared
                // with the bytes left before seeking. The end marker behind the data has to match
                // as well, because it is the one sign that the sizes were right.
                int64_t const skip = static_cast<int64_t>(headerSize) + dataSize - 8;
                bool const sizesOk = headerSize >= 8 && headerSize <= XQF_MAX_HEADER_SIZE && dataSize >= 0 &&
                                     skip <= GetRemainingReadBytes();
                if (!sizesOk || !SeekForward(headerSize - 8) || !SeekForward(dataSize) || !ReadOneInt(&marker) ||
                    !IsEndOfBlock(marker))
                {
                    LogError(zrf::String("Unknown block.\nType: %1, ID: %2. End marker found: %3. ")
                                     .arg(word)
                                     .arg(blockID)
                                     .arg(marker) +
                                 ParserToZrf(GetFileContext()),
                             ZRF_CODE_LOCATION);
                    return false;
                }
                ZRF_LOG_WARNING(m_logger, zrf::String("An unknown block was found in the file.\nBlock Type: %1, ID: %2.")
                                              .arg(word)
                                              .arg(blockID));
                continue;
            }
            int blockID = 0;
            if (!ReadOneInt(&blockID))
            {
                return false;
            }
            *type = found;
            *id = blockID;
            return true;
        }
    }

    XQString line;
    for (;;)
    {
        if (!ReadLine(&line))
        {
            return false;
        }
        wchar_t const* text = ~line;
        if (text[0] == L'\0')
        {
            *endOfFile = true;
            return true;
        }
        if (text[0] != L'*')
        {
            LogError(zrf::String("Block Not Found. '") + ParserToZrf(GetFileContext()) + zrf::String("'"), ZRF_CODE_LOCATION);
            return false;
        }
        // A further file header line between blocks is no block and is passed over.
        if (std::wcsncmp(text, L"*XQF-", 5) == 0)
        {
            continue;
        }
        // Kept for ReportCutShort, which names the block that the file ends in.
        m_blockLine = ShownLine(m_lineBuffer.data(), m_lineLength);
        XQFBlockType found = XQF_UNKNOWN;
        int blockID = -1;
        if (AnalyzeASCIIBlockHeader(line, found, blockID))
        {
            if (found == XQF_UNKNOWN)
            {
                continue;
            }
            *type = found;
            *id = blockID;
            return true;
        }
        if (found != XQF_UNKNOWN)
        {
            LogError(zrf::String("Illegal block header. ") + ParserToZrf(GetFileContext()), ZRF_CODE_LOCATION);
            return false;
        }
        if (m_logger.p() && m_logger->level() >= zrf::Logger::LEVEL_WARNING)
        {
            XQString shown = line;
            shown.TrimRight(true);
            m_logger->warning(zrf::String("An unknown block was found in the file.\nLine: %1: '").arg(m_lineCount) +
                                  ParserToZrf(shown) + zrf::String("'"),
                              ZRF_CODE_LOCATION);
        }
        for (;;)
        {
            if (!ReadLine(&line))
            {
                return false;
            }
            wchar_t const* skipped = ~line;
            if (skipped[0] == L'\0')
            {
                *endOfFile = true;
                return true;
            }
            if (skipped[0] == L'*')
            {
                // The line that ended the skipped block opens the next one, so the outer loop has
                // to read it again.
                SetPendingLine();
                break;
            }
        }
    }
}

// Splits a header line into keyword and ID. A return of false has two meanings, which the type
// tells apart: XQF_UNKNOWN for an unknown keyword that starts with '*', which FindNextBlock passes
// over with a warning, and XQF_ILLEGAL_BLOCK_TYPE for a word that does not start so, which ends
// its search.
bool XQFParser::AnalyzeASCIIBlockHeader(XQString const& line, XQFBlockType& type, int& id)
{
    XQString words = line;
    XQString const keyword = words.GetFirstWord();
    XQFBlockType const found = GetBlockType(keyword);
    bool const isKeyword = found != XQF_UNKNOWN || keyword == XQString(L"*UNKNOWN");
    if (!isKeyword)
    {
        id = -1;
        type = (~keyword)[0] == L'*' ? XQF_UNKNOWN : XQF_ILLEGAL_BLOCK_TYPE;
        return false;
    }
    type = found;
    XQString const idWord = words.GetNextWord();
    id = idWord.AsInt(0);
    return true;
}

XQFBlock* XQFParser::CreateBlock(XQFBlockType type, int id)
{
    XQFBlock* block = XQFCreateBlock(this, type, id);
    if (!block)
    {
        LogError("Illegal block type", ZRF_CODE_LOCATION);
    }
    return block;
}

bool XQFParser::CheckBlockIDs()
{
    if (m_db.GetNumBlocksByType(XQF_LUMARQGEOMETRY) > 1)
    {
        LogError("More than one *LUMARQGEOMETRY block specified. A XQF file should only contain one *LUMARQGEOMETRY "
                 "block with ID = 1.",
                 ZRF_CODE_LOCATION);
        return false;
    }
    return true;
}

// Verifies the blocks whatever the fast-parsing flag says, and parses first if that has not been
// done. It stops at the first block that fails.
bool XQFParser::VerifyFile(XQProgress* progress)
{
    if (!m_parsed && !ParseFile(progress))
    {
        return false;
    }
    int const count = m_db.GetNumBlocks();
    for (int i = 0; i < count; ++i)
    {
        XQFBlock* block = m_db.GetBlock(i);
        if (block && !block->VerifyBlock())
        {
            return false;
        }
    }
    return true;
}

void XQFParser::GetFileBlockKey(XQFBlockType type, int id, XQFBlockType* dbType, int* subType, int* dbId) const
{
    XQFBlockKey key{type, -1, id};
    // On failure the key is set up again, in case the call changed it: the type itself, sub-type
    // -1 and the ID from the file.
    if (!XQFGetBlockKey(type, id, &key))
    {
        key = {type, -1, id};
    }
    *dbType = key.m_type;
    *subType = key.m_subType;
    *dbId = key.m_id;
}

// The blocks must have been parsed, and the file must stand behind its header, since the search
// starts at the current position. A block in the file that the database does not hold fails the
// pass.
bool XQFParser::ReadBlocks()
{
    XQFBlockType type = XQF_UNKNOWN;
    int id = -1;
    bool endOfFile = false;
    if (!FindNextBlock(&type, &id, &endOfFile))
    {
        return false;
    }
    if (endOfFile)
    {
        LogError("No blocks found in XQF file", ZRF_CODE_LOCATION);
        return false;
    }
    while (!endOfFile)
    {
        XQFBlockType dbType = type;
        int subType = -1;
        int dbId = id;
        // A block can be kept under another type or ID than the file gives, so the key is
        // translated before the look-up.
        GetFileBlockKey(type, id, &dbType, &subType, &dbId);
        XQFBlock* block = m_db.GetBlockByID(dbType, subType, dbId);
        fpos_t start;
        if (!block || !GetCurrentFilePos(&start))
        {
            return false;
        }
        if (!block->ReadBlock())
        {
            LogError(zrf::String("Error reading block. ") + ParserToZrf(GetFileContext()), ZRF_CODE_LOCATION);
            return false;
        }
        // A block that was loaded before does not move the file, and blocks stop at different places:
        // the scan goes on from the block's start, past its content.
        if (GotoFilePos(start) != 0 || !SkipBlockContent())
        {
            return false;
        }
        if (!FindNextBlock(&type, &id, &endOfFile))
        {
            return false;
        }
    }
    return true;
}

bool XQFParser::SkipBlockContent()
{
    if (m_binary)
    {
        int headerSize = 0;
        int dataSize = 0;
        if (!ReadOneInt(&headerSize) || !ReadOneInt(&dataSize))
        {
            return false;
        }
        // Tested before seeking, because a header size below 8 would make the first distance
        // negative.
        if (headerSize < 8 || headerSize > XQF_MAX_HEADER_SIZE || dataSize < 0)
        {
            LogError("Illegal block size found.", ZRF_CODE_LOCATION);
            return false;
        }
        // The end marker stays unread; FindNextBlock takes it.
        return SeekForward(headerSize - 8) && SeekForward(dataSize);
    }
    XQString line;
    for (;;)
    {
        if (!ReadLine(&line))
        {
            return false;
        }
        wchar_t const first = (~line)[0];
        if (first == L'\0')
        {
            return true;
        }
        if (first == L'*')
        {
            SetPendingLine();
            return true;
        }
    }
}

bool XQFParser::AddBlock(XQFBlock* block)
{
    // A block with the same type, sub-type and ID is refused here, not replaced. The parser is set
    // after the block is in the database, so a refused block keeps the parser it had.
    if (!block || m_db.Contains(block->GetType(), block->GetSubType(), block->GetID()))
    {
        return false;
    }
    if (!m_db.AddBlock(block, nullptr))
    {
        return false;
    }
    block->SetParser(this);
    return true;
}

XQFBlock* XQFParser::GetBlock(XQFBlockType type, int id) const
{
    XQFBlockKey key{type, -1, id};
    if (XQFGetBlockKey(type, id, &key) && key.m_type == XQF_UNKNOWN)
    {
        // Kept as an unknown block: found under the keyword it stood under, with the ID asked for.
        return m_db.GetBlockByID(XQF_UNKNOWN, key.m_subType, id);
    }
    return m_db.GetBlockByID(XQFIsValidBlockType(key.m_type) ? key.m_type : type, id);
}

XQFBlock* XQFParser::GetUnknownBlock(int createdForType, int id) const
{
    return m_db.GetBlockByID(XQF_UNKNOWN, createdForType, id);
}

XQFBlock* XQFParser::GetBlockByIndex(XQFBlockType type, int index) const
{
    return m_db.GetBlock(type, index);
}

int XQFParser::GetBlockIndex(XQFBlockType type, int id) const
{
    return m_db.GetBlockIndex(type, id);
}

XQFBlock* XQFParser::GetBlock(int index) const
{
    return m_db.GetBlock(index);
}

int XQFParser::GetNumBlocks(XQFBlockType type) const
{
    return m_db.GetNumBlocksByType(type);
}

int XQFParser::GetNumBlocks() const
{
    return m_db.GetNumBlocks();
}

int XQFParser::GetUnusedBlockID(XQFBlockType type) const
{
    return m_db.GetUnusedBlockID(type);
}
