#include "LibUnstructGrid/Xqf/XQFUserBlock.h"

#include "LibUnstructGrid/Xqf/XQFParser.h"

XQFUserBlock::XQFUserBlock(XQFParser* parser, int id)
    : XQFBlock(parser, id)
{
    SetType(XQF_USER);
}

XQFUserBlock::~XQFUserBlock() = default;

bool XQFUserBlock::SkipTextContent()
{
    XQFParser* parser = GetParser();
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
            return true;
        }
        if (first == L'*')
        {
            parser->SetPendingLine();
            return true;
        }
    }
}

bool XQFUserBlock::ParseBlock()
{
    XQFParser* parser = GetParser();
    if (!parser || !SetBlockStart())
    {
        return false;
    }
    if (parser->IsAsciiFile())
    {
        if (!SkipTextContent())
        {
            return false;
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
    SetParsed(true);
    return true;
}

bool XQFUserBlock::ReadBlock()
{
    XQFParser* parser = GetParser();
    if (!parser || !IsParsed() || !GotoBlockStart())
    {
        return false;
    }
    if (parser->IsAsciiFile())
    {
        if (!SkipTextContent())
        {
            return false;
        }
    }
    else if (!SkipHeader() || !SkipDataSection(GetDataSectionSize()))
    {
        return Error("Error skipping header", ZRF_CODE_LOCATION);
    }
    SetRead(true);
    return true;
}
