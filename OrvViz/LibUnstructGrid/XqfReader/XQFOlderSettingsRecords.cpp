/*
 * Handles the framing around binary settings records, leaving the fields inside each record to the
 * caller. ParseHeader takes in the header, and StartRecords later returns to a block already
 * parsed and opens its data section. For each record, ReadRecordSize comes before the fields and
 * SkipRestOfRecord after them, as both depend on the parser's byte counter. ASCII files are
 * refused.
 */
#include "LibUnstructGrid/XqfReader/XQFOlderSettingsRecords.h"

#include "LibCore/zrfLogManager.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"

#include <climits>

namespace XQFOlderSettings
{

// The constant false result lets a caller log and leave in one return statement.
bool Fail(char const* message)
{
    zrf::ref<zrf::Logger> logger = zrf::LogManager::instance()->logger("orv.zrf.unstruct.xqf");
    ZRF_LOG_ERROR(logger.p(), zrf::String(message));
    return false;
}

bool ParseHeader(XQFBlock& block, char const* asciiMessage, int minimumHeaderSize, int* words, int numWords,
                 int* dataSize)
{
    XQFParser* parser = block.GetParser();
    if (!parser || !block.SetBlockStart())
    {
        return false;
    }
    if (parser->IsAsciiFile())
    {
        return Fail(asciiMessage);
    }
    int headerSize = 0;
    if (!XQFReadHeaderSizes(block, &headerSize, dataSize, minimumHeaderSize))
    {
        return false;
    }
    // On failure, words already read stay in the array, so use them only after a true result.
    for (int k = 0; k < numWords; ++k)
    {
        if (!parser->ReadOneInt(&words[k]))
        {
            return false;
        }
    }
    return block.SkipRestOfHeader(headerSize);
}

bool CheckRecordBytes(XQFBlock& block, int64_t minimumBytes, int64_t availableBytes)
{
    // In an open section the bytes must really be there, not only declared by a compressed section.
    XQFParser* parser = block.GetParser();
    if (minimumBytes > availableBytes || (parser && parser->IsInDataSection() && !parser->HasReadBytes(minimumBytes)))
    {
        return Fail("Illegal number of records.");
    }
    return true;
}

bool StartRecords(XQFBlock& block, char const* asciiMessage, int* bytes, int64_t maxRawSize)
{
    XQFParser* parser = block.GetParser();
    if (!parser || !block.IsParsed() || !block.GotoBlockStart())
    {
        return false;
    }
    if (parser->IsAsciiFile())
    {
        return Fail(asciiMessage);
    }
    if (!block.SkipHeader())
    {
        return false;
    }
    if (!parser->StartReadDataBlock(block.GetDataSectionSize(), bytes, maxRawSize))
    {
        return block.Error("Error reading start of data block", ZRF_CODE_LOCATION);
    }
    return true;
}

bool SkipRestOfRecord(XQFParser& parser, int size)
{
    // With size 40 and 12 bytes counted, 28 are skipped, so unread trailing fields don't shift the
    // next record.
    int64_t const rest = size - parser.GetBytesRead();
    return rest <= INT_MAX && parser.SeekForward(static_cast<int>(rest));
}

bool ReadRecordSize(XQFParser& parser, int* size)
{
    // Must precede the size read, so that counting restarts for each record.
    parser.SetBytesRead(0);
    return parser.ReadOneInt(size);
}

} // namespace XQFOlderSettings
