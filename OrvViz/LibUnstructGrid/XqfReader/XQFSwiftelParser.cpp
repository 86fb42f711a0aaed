/*
 * Extends XQFParser to binary files that open with the Swiftel magic words. The base class gets
 * the first try at a file, and the Swiftel header is tested when it declines. CheckFileHeader
 * records the outcome in m_swiftel and the version in m_fileVersion; the header-skipping methods
 * depend on both, so it has to run before them. With m_swiftel false they defer to the base class.
 */
#include "LibUnstructGrid/XqfReader/XQFSwiftelParser.h"

#include "LibCore/zrfCodeLocation.h"
#include "LibIo/zrfFile.h"
#include "LibUnstructGrid/Base/XQFileFunctions.h"

#include <cstdint>

namespace
{

// Number of 32-bit words at the start of a Swiftel header: five magic words and the sixth word.
constexpr int SWIFTEL_LEADING_WORDS = 6;

// Expects five words already in native byte order; the sixth header word is not compared.
bool SwiftelMagicMatches(int32_t const* words)
{
    return words[0] == XQF_MAGIC_1 && words[1] == XQF_MAGIC_2 && words[2] == XQF_SWIFTEL_MAGIC_3 &&
           words[3] == XQF_SWIFTEL_MAGIC_4 && words[4] == XQF_SWIFTEL_MAGIC_5;
}

} // namespace

XQFSwiftelParser::XQFSwiftelParser(XQString const& fileName)
    : XQFParser(fileName)
    , m_swiftel(false)
{
}

XQFSwiftelParser::~XQFSwiftelParser() = default;

bool XQFSwiftelParser::WriteEOB()
{
    Write(XQF_SWIFTEL_END_OF_BLOCK);
    return true;
}

bool XQFSwiftelParser::IsEndOfBlock(int word) const
{
    // Both end words are accepted whatever the kind of file, without consulting m_swiftel.
    return word == XQF_END_OF_BLOCK || word == XQF_SWIFTEL_END_OF_BLOCK;
}

bool XQFSwiftelParser::IsXQFFile(XQString const& fileName, bool* isSwiftel)
{
    if (XQFParser::IsXQFFile(fileName, isSwiftel))
    {
        return true;
    }
    FILE* file = zrf::File::shared_fopen(zrf::String(~fileName), zrf::String("rb"), zrf::File::SHARE_DENY_NONE);
    if (!file)
    {
        return false;
    }
    if (isSwiftel)
    {
        *isSwiftel = false;
    }
    bool answer = false;
    if (XQCheckBinary(file))
    {
        int32_t words[SWIFTEL_LEADING_WORDS] = {};
        if (std::fread(words, 4, SWIFTEL_LEADING_WORDS, file) == SWIFTEL_LEADING_WORDS)
        {
            // A first word that differs is taken as a sign of the opposite byte order, so all six
            // words are swapped before the comparison. A foreign file fails that comparison either
            // way.
            if (words[0] != XQF_MAGIC_1)
            {
                XQByteSwap(reinterpret_cast<unsigned char*>(words), 4, SWIFTEL_LEADING_WORDS);
            }
            answer = SwiftelMagicMatches(words);
        }
    }
    std::fclose(file);
    if (isSwiftel)
    {
        *isSwiftel = answer;
    }
    return answer;
}

bool XQFSwiftelParser::CheckFileHeader()
{
    // Cleared first, so that a file accepted by the base class, or a failed check, does not keep
    // the answer of an earlier call.
    m_swiftel = false;
    if (XQFParser::CheckFileHeader())
    {
        return true;
    }
    if (!m_inputFile)
    {
        LogError(zrf::String("Error opening XQF file: '") + zrf::String(~m_inputFileName) + zrf::String("'"),
                 ZRF_CODE_LOCATION);
        return false;
    }
    m_binary = XQCheckBinary(m_inputFile);
    if (!m_binary)
    {
        LogError("ASCII XQFSw not supported", ZRF_CODE_LOCATION);
        return false;
    }
    m_swap = XQCheckSwap(m_inputFile, XQF_MAGIC_1, XQF_MAGIC_1);
    // The base class check may have consumed input already, so the reading state is reset before
    // the header is read from its first word.
    m_lineCount = 0;
    m_pendingLine = false;
    m_bytesRead = 0;
    int words[SWIFTEL_LEADING_WORDS] = {};
    for (int& word : words)
    {
        if (!ReadOneInt(&word))
        {
            return false;
        }
    }
    int32_t const check[5] = {words[0], words[1], words[2], words[3], words[4]};
    if (!SwiftelMagicMatches(check))
    {
        LogError("This file is not a properly formatted XQF Swiftel file", ZRF_CODE_LOCATION);
        return false;
    }
    // Set once the magic words match, ahead of the version check, so it stays true even if the
    // version is then refused.
    m_swiftel = true;
    int version = 0;
    if (!ReadOneInt(&version))
    {
        return false;
    }
    m_fileVersion = version;
    if (version > 2)
    {
        LogError("Wrong XQF file version", ZRF_CODE_LOCATION);
        return false;
    }
    m_compressed = false;
    bool const ok = ReadFileInfo();
    // The header does not count towards the bytes read from here on.
    m_bytesRead = 0;
    return ok;
}

bool XQFSwiftelParser::SkipSwiftelHeaderWords(int numWords)
{
    int word = 0;
    for (int k = 0; k < numWords; ++k)
    {
        if (!ReadOneInt(&word))
        {
            return false;
        }
    }
    // From version 2 on, a size word and that many further bytes follow the fixed words; with a
    // size of 100, 104 bytes are passed over. The version is the one CheckFileHeader stored, not
    // the word just skipped.
    if (m_fileVersion >= 2)
    {
        int size = 0;
        if (!ReadOneInt(&size) || !SeekForward(size))
        {
            return false;
        }
    }
    return true;
}

bool XQFSwiftelParser::SkipMidFileHeader(int word)
{
    // The caller has already consumed the first word, so a Swiftel header leaves six words to skip
    // here, against seven in SkipHeader. Any other first word fails without reading further.
    if (!m_swiftel)
    {
        return XQFParser::SkipMidFileHeader(word);
    }
    // Magic words 2 to 5, the sixth word and the (unused) version word follow the first word.
    return word == XQF_MAGIC_1 && SkipSwiftelHeaderWords(SWIFTEL_LEADING_WORDS);
}

bool XQFSwiftelParser::SkipHeader()
{
    if (!m_swiftel)
    {
        return XQFParser::SkipHeader();
    }
    // The five magic words, the sixth word and the version word.
    return SkipSwiftelHeaderWords(SWIFTEL_LEADING_WORDS + 1);
}
