#include "LibUnstructGrid/Xqf/XQFUnknownBlock.h"

#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFRecord.h"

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
    bool const ok = XQFSkipBlock(*this, &m_headerSize);
    SetParsed(ok || IsParsed());
    return ok;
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
