#include "LibUnstructGrid/Xqf/XQFInternalStringBlock.h"

#include "LibUnstructGrid/Xqf/XQFNarrowText.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFRecord.h"

#include <string>


XQFInternalStringBlock::XQFInternalStringBlock(XQFParser* parser, int id)
    : XQFBlock(parser, id)
    , m_string(L"")
{
    SetType(XQF_INTERNALSTRING);
}

XQFInternalStringBlock::~XQFInternalStringBlock() = default;

XQString XQFInternalStringBlock::GetBlockInfo()
{
    return XQFBlock::GetBlockInfo() + XQString(L"\n") + m_string;
}

bool XQFInternalStringBlock::ParseBlock()
{
    bool const ok = XQFSkipBlock(*this);
    SetParsed(ok || IsParsed());
    return ok;
}

bool XQFInternalStringBlock::ReadBlock()
{
    if (IsRead())
    {
        return true;
    }
    XQFParser* parser = GetParser();
    if (!parser || !IsParsed() || !GotoBlockStart())
    {
        return false;
    }
    if (parser->IsAsciiFile())
    {
        // Every line belongs to the string: precomputed objects begin with a '%' word.
        XQString line;
        if (!XQFReadTextLines(*this, [](wchar_t const* p) { return p[0] != L'\0' && p[0] != L'*'; }, &m_string, &line))
        {
            return false;
        }
        if ((~line)[0] == L'*')
        {
            parser->SetPendingLine();
        }
        SetRead(true);
        return true;
    }
    if (!SkipHeader())
    {
        return Error("Error skipping header", ZRF_CODE_LOCATION);
    }
    int bytes = 0;
    // The string is the whole section: the header states no length.
    if (!parser->StartReadDataBlock(GetDataSectionSize(), &bytes, XQF_SECTION_SIZE_OPEN))
    {
        ZRF_LOG_ERROR(GetLogger(), zrf::String("Error reading start of data block"));
        return false;
    }
    unsigned char const* data = bytes > 0 ? parser->ReadView(bytes) : nullptr;
    bool const ok = bytes == 0 || data;
    m_string = ok ? XQFFromNarrowText(reinterpret_cast<char const*>(data), bytes) : XQString(L"");
    parser->FinishReadDataBlock();
    if (!ok)
    {
        return Error("Error reading internal string", ZRF_CODE_LOCATION);
    }
    SetRead(true);
    return true;
}

bool XQFInternalStringBlock::WriteBlock()
{
    XQFParser* parser = GetParser();
    if (!parser || !WriteHeader())
    {
        return Error("Error writing the header", ZRF_CODE_LOCATION);
    }
    if (parser->IsAsciiFile())
    {
        int const length = m_string.Length();
        // The text is written as it is; a final line break is added only when it has none.
        if (length > 0 && (!parser->Write(m_string) ||
                           ((~m_string)[length - 1] != L'\n' && !parser->WriteLine(XQString(L"")))))
        {
            return false;
        }
        return WriteEOB();
    }
    std::string const narrow = XQFToNarrowText(m_string);
    if (narrow.size() > static_cast<size_t>(XQF_MAX_SECTION_SIZE))
    {
        return Error("String too long for one block.", ZRF_CODE_LOCATION);
    }
    int const n = static_cast<int>(narrow.size());
    if (!parser->StartWriteDataBlock(n))
    {
        return false;
    }
    bool const ok = parser->Write(reinterpret_cast<unsigned char const*>(narrow.data()), n);
    int dataSize = 0;
    if (!parser->FinishWriteDataBlock(&dataSize))
    {
        return Error("Error writing data block to file", ZRF_CODE_LOCATION);
    }
    bool const headerOk = ok && parser->Write(8) && parser->Write(dataSize);
    if (!parser->WriteDataBlock() || !headerOk)
    {
        return Error("Error writing data block to file", ZRF_CODE_LOCATION);
    }
    return WriteEOB();
}

void XQFInternalStringBlock::FreeBlock()
{
}
