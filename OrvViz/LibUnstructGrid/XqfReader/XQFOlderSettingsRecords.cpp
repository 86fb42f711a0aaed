#include "LibUnstructGrid/XqfReader/XQFOlderSettingsRecords.h"

#include "LibCore/zrfLogManager.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"

namespace XQFOlderSettings
{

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
    if (minimumBytes > availableBytes)
    {
        return Fail("Illegal number of records.");
    }
    return true;
}

bool StartRecords(XQFBlock& block, char const* asciiMessage, int* bytes)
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
    if (!parser->StartReadDataBlock(block.GetDataSectionSize(), bytes))
    {
        return block.Error("Error reading start of data block", ZRF_CODE_LOCATION);
    }
    return true;
}

bool SkipRestOfRecord(XQFParser& parser, int size)
{
    return parser.SeekForward(size - parser.GetBytesRead());
}

bool ReadRecordSize(XQFParser& parser, int* size)
{
    parser.SetBytesRead(0);
    return parser.ReadOneInt(size);
}

} // namespace XQFOlderSettings
