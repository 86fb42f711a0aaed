/*
 * Parses and loads a block that names, step by step, the result blocks that decide which elements
 * are visible. The step table m_steps does the step work for both file forms; this class adds the
 * name, the description and the default visibility. ParseBlock has to succeed before ReadBlock
 * loads the steps, and VerifyBlock checks the IDs that the loaded steps name. After FreeBlock the
 * steps can be loaded anew.
 */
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
    return m_steps.Verify(*this, XQF_RESULTS, "Results block (*RESULTS)");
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
        // The step count and the data size go to the table together; the data section is then
        // passed over, which leaves the step records to ReadBlock.
        if (!m_steps.SetBinaryNumSteps(*this, header.m_numSteps, header.m_dataSize) ||
            !SkipDataSection(header.m_dataSize))
        {
            return false;
        }
        SetParsed(true);
        return true;
    }

    XQFStepIDTable::TextHeader const header = {&m_name, &m_description, &m_descriptionBlockID};
    // The lambda gives the table access to the directives that belong to this block alone; name
    // and description reach the members through the header pointers.
    if (!m_steps.ParseText(*this, *parser, header, [this](wchar_t const* text) { return ApplyOwnDirective(text); }))
    {
        return false;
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
    if (!m_steps.Read(*this, *parser))
    {
        return false;
    }
    SetRead(true);
    return true;
}

bool XQFLumarqVisibilityBlock::ApplyOwnDirective(wchar_t const* text)
{
    // If both directives occur, the later one decides.
    if (XQFFirstWordIs(text, "%DEFAULTVISIBLE"))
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
