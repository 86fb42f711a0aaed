#include "LibUnstructGrid/Xqf/XQFLumarqVisibilityBlock.h"

#include "LibUnstructGrid/Xqf/XQFDirectiveScan.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"

XQFLumarqVisibilityBlock::XQFLumarqVisibilityBlock(XQFParser* parser, int id)
    : XQFBlock(parser, id)
    , m_descriptionBlockID(0)
    , m_defaultVisible(true)
{
    SetType(XQF_LUMARQVISIBILITY);
}

XQFLumarqVisibilityBlock::~XQFLumarqVisibilityBlock() = default;

bool XQFLumarqVisibilityBlock::VerifyBlock()
{
    if (!IsParsed())
    {
        return Error("Block not parsed.", ZRF_CODE_LOCATION);
    }
    XQFParser* parser = GetParser();
    if (!m_steps.IsLoaded() || !parser)
    {
        return true;
    }
    XQIntArray const* numbers = m_steps.GetStepNumbers();
    for (int step = 0; step < m_steps.GetNumSteps(); ++step)
    {
        XQIntArray const* ids = m_steps.GetStepIDs(step);
        for (int k = 0; ids && k < ids->GetNumItems(); ++k)
        {
            if (!parser->GetBlock(XQF_RESULTS, (*ids)[k]))
            {
                return Error(zrf::String("Results block (*RESULTS) with ID = ") + zrf::String((*ids)[k]) +
                                 zrf::String(" not found in file.") + zrf::String(" Referenced in step ") +
                                 zrf::String((*numbers)[step]),
                             ZRF_CODE_LOCATION);
            }
        }
    }
    return true;
}

bool XQFLumarqVisibilityBlock::ParseBlock()
{
    XQFParser* parser = GetParser();
    if (!parser || !SetBlockStart())
    {
        return false;
    }
    if (!parser->IsAsciiFile())
    {
        XQFVisibilityHeader header;
        if (!XQFReadHeader(*this, header, 96))
        {
            return false;
        }
        m_name = header.m_name.m_text.AsTrimmed();
        m_defaultVisible = header.m_defaultVisible != 0;
        if (!m_steps.SetBinaryNumSteps(*this, header.m_numSteps, header.m_dataSize) ||
            !SkipDataSection(header.m_dataSize))
        {
            return false;
        }
        SetParsed(true);
        return true;
    }

    m_steps.BeginText();
    XQString line;
    for (;;)
    {
        if (!parser->ReadLine(&line))
        {
            return false;
        }
        wchar_t const* text = ~line;
        if (text[0] == L'\0')
        {
            break;
        }
        if (text[0] == L'*')
        {
            parser->SetPendingLine();
            break;
        }
        if (text[0] != L'%')
        {
            if (!m_steps.TextData(*this, line))
            {
                return false;
            }
        }
        else if (XQFFirstWordIs(text, "%NAME"))
        {
            m_name = GetString(line);
        }
        else if (XQFFirstWordIs(text, "%DESCRIPTION"))
        {
            if (XQFLineHas(text, L'#'))
            {
                m_descriptionBlockID = GetID(line);
            }
            else
            {
                m_description = GetString(line);
            }
        }
        else if (XQFFirstWordIs(text, "%STEP"))
        {
            if (!m_steps.TextStep(*this))
            {
                return false;
            }
        }
        else if (XQFFirstWordIs(text, "%STEPNAME") || XQFFirstWordIs(text, "%STEPTIME"))
        {
            // Taken in the reading pass.
        }
        else if (XQFFirstWordIs(text, "%DEFAULTVISIBLE"))
        {
            m_defaultVisible = true;
        }
        else if (XQFFirstWordIs(text, "%DEFAULTINVISIBLE"))
        {
            m_defaultVisible = false;
        }
        else
        {
            return Error("Illegal directive found.", ZRF_CODE_LOCATION);
        }
    }
    SetParsed(true);
    return true;
}

bool XQFLumarqVisibilityBlock::ReadBlock()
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
    bool ok = false;
    if (parser->IsAsciiFile())
    {
        ok = m_steps.ReadText(*this, *parser);
    }
    else
    {
        if (!SkipHeader())
        {
            return false;
        }
        if (!parser->StartReadDataBlock(GetDataSectionSize(), nullptr))
        {
            ZRF_LOG_ERROR(GetLogger(), zrf::String("Error reading start of data block"));
            return false;
        }
        ok = m_steps.ReadBinary(*this, *parser);
        parser->FinishReadDataBlock();
    }
    if (!ok)
    {
        return false;
    }
    SetRead(true);
    return true;
}

bool XQFLumarqVisibilityBlock::WriteBlock()
{
    return Error("XQFLumarqVisibilityBlock::WriteBlock, not implemented yet", ZRF_CODE_LOCATION);
}

void XQFLumarqVisibilityBlock::FreeBlock()
{
    m_steps.Free();
    SetRead(false);
}
