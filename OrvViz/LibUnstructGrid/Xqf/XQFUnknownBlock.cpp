#include "LibUnstructGrid/Xqf/XQFUnknownBlock.h"

#include "LibUnstructGrid/Xqf/XQFParser.h"

XQFUnknownBlock::XQFUnknownBlock(XQFParser* parser, int id, int createdForType)
    : XQFBlock(parser, id)
    , m_headerSize(0)
{
    SetType(XQF_UNKNOWN);
    SetSubType(createdForType);
}

XQFUnknownBlock::~XQFUnknownBlock() = default;

bool XQFUnknownBlock::ParseBlock()
{
    XQFParser* parser = GetParser();
    if (!parser || !SetBlockStart())
    {
        return false;
    }
    if (parser->IsAsciiFile())
    {
        XQString line;
        for (;;)
        {
            if (!parser->ReadLine(&line))
            {
                return false;
            }
            wchar_t const first = (~line)[0];
            if (first == L'\0')
            {
                break;
            }
            if (first == L'*')
            {
                parser->SetPendingLine();
                break;
            }
        }
        SetParsed(true);
        return true;
    }
    int headerSize = 0;
    int dataSize = 0;
    parser->SetBytesRead(0);
    if (!parser->ReadOneInt(&headerSize) || !parser->ReadOneInt(&dataSize) || !ValidateHeaderSize(headerSize, 8) ||
        !SkipRestOfHeader(headerSize) || !SkipDataSection(dataSize))
    {
        return false;
    }
    m_headerSize = headerSize;
    SetParsed(true);
    return true;
}

bool XQFUnknownBlock::ReadBlock()
{
    XQFParser* parser = GetParser();
    if (!parser || !GotoBlockStart())
    {
        return false;
    }
    if (parser->IsAsciiFile())
    {
        return false;
    }
    if (!SkipHeader())
    {
        return Error("Error skipping header", ZRF_CODE_LOCATION);
    }
    if (!SkipDataSection(GetDataSectionSize()))
    {
        return false;
    }
    SetRead(true);
    return true;
}

bool XQFUnknownBlock::WriteBlock()
{
    return false;
}

int XQFUnknownBlock::GetSize()
{
    if (!GetParser() || GetParser()->IsAsciiFile())
    {
        return -1;
    }
    return GetDataSectionSize() + m_headerSize;
}

void XQFUnknownBlock::FreeBlock()
{
}
