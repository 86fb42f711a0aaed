/*
 * Keeps a free text that is taken whole in the parsing pass, so the later read just moves the
 * parser past the block again and raises the loaded flag. Parsing has to succeed first, since a
 * block without the parsed flag is refused by both the read and the write.
 */
#include "LibUnstructGrid/Xqf/XQFDescriptionBlock.h"

#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFRecord.h"
#include "LibUnstructGrid/Xqf/XQFTextScan.h"

#include <utility>

XQFDescriptionBlock::XQFDescriptionBlock(XQFParser* parser, int id)
    : XQFBlock(parser, id)
    , m_description(L"")
{
    SetType(XQF_DESCRIPTION);
}

XQFDescriptionBlock::~XQFDescriptionBlock() = default;

bool XQFDescriptionBlock::ParseBlock()
{
    if (!XQFStartTextBlock(*this))
    {
        return false;
    }
    XQFParser* parser = GetParser();
    XQString line;
    if (!parser->ReadLine(&line))
    {
        return false;
    }
    if (!XQFFirstWordIs(~line, "%BEGIN"))
    {
        // A keyword line already belongs to the next block, so it is handed back to the parser
        // before the error is reported; otherwise the next block would lose its first line.
        if ((~line)[0] == L'*')
        {
            parser->SetPendingLine();
        }
        return Error("%BEGIN not found in *DESCRIPTION block", ZRF_CODE_LOCATION);
    }
    XQString text;
    if (!XQFReadTextLines(
            *this, [](wchar_t const* p) { return p[0] != L'\0' && p[0] != L'*' && !XQFFirstWordIs(p, "%END"); }, &text,
            &line))
    {
        return false;
    }
    // The lines stop at an empty line, a keyword or %END, and only %END completes the text; the
    // member is assigned after this test, so a failed parse leaves the earlier text in place.
    if ((~line)[0] == L'\0' || (~line)[0] == L'*')
    {
        if ((~line)[0] == L'*')
        {
            parser->SetPendingLine();
        }
        return Error("No end of description block found. Missing %END", ZRF_CODE_LOCATION);
    }
    m_description = std::move(text);
    SetParsed(true);
    return true;
}

bool XQFDescriptionBlock::ReadBlock()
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
    XQString line;
    for (;;)
    {
        if (!parser->ReadLine(&line))
        {
            return false;
        }
        wchar_t const* p = ~line;
        if (p[0] == L'\0' || XQFFirstWordIs(p, "%END"))
        {
            break;
        }
        if (p[0] == L'*')
        {
            parser->SetPendingLine();
            break;
        }
    }
    SetRead(true);
    return true;
}

bool XQFDescriptionBlock::WriteBlock()
{
    XQFParser* parser = GetParser();
    if (!IsParsed())
    {
        return Error("Block not parsed", ZRF_CODE_LOCATION);
    }
    if (!parser || !parser->IsAsciiFile())
    {
        return Error("Binary version of block is not supported.", ZRF_CODE_LOCATION);
    }
    if (!WriteHeader() || !parser->WriteLine(XQString(L"%BEGIN")))
    {
        return Error("Error writing the header", ZRF_CODE_LOCATION);
    }
    int const length = m_description.Length();
    if (length > 0)
    {
        if (!parser->Write(m_description))
        {
            return false;
        }
        // A text whose last line has no line break gets one here, so that %END starts a line of
        // its own and is recognised as a first word when the block is parsed again.
        if ((~m_description)[length - 1] != L'\n' && !parser->WriteLine(XQString(L"")))
        {
            return false;
        }
    }
    return parser->WriteLine(XQString(L"%END"));
}

void XQFDescriptionBlock::FreeBlock()
{
    SetRead(false);
}
