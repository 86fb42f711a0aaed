#include "LibUnstructGrid/Xqf/XQFLumarqCommandBlock.h"

#include "LibUnstructGrid/Xqf/XQFDirectiveScan.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFRecord.h"
#include "LibUnstructGrid/Xqf/XQFTextScan.h"

#include <cfloat>
#include <climits>

XQFLumarqCommandBlock::XQFLumarqCommandBlock(XQFParser* parser, int id)
    : XQFBlock(parser, id)
    , m_numSteps(0)
    , m_startup(false)
{
    SetType(XQF_LUMARQCOMMANDS);
}

XQFLumarqCommandBlock::~XQFLumarqCommandBlock() = default;

bool XQFLumarqCommandBlock::ParseBlock()
{
    if (!XQFStartTextBlock(*this))
    {
        return false;
    }
    XQFParser* parser = GetParser();
    std::vector<int> counts(1, 0);
    XQString line;
    for (;;)
    {
        if (!parser->ReadLine(&line))
        {
            return false;
        }
        wchar_t const* text = ~line;
        if (text[0] == L'\0' || text[0] == L'*')
        {
            if (text[0] == L'*')
            {
                parser->SetPendingLine();
            }
            break;
        }
        if (text[0] != L'%')
        {
            if (counts.back() == INT_MAX)
            {
                return Error("Too many command lines.", ZRF_CODE_LOCATION);
            }
            ++counts.back();
            continue;
        }
        if (XQFFirstWordIs(text, "%STARTUP"))
        {
            m_startup = true;
        }
        else if (XQFFirstWordIs(text, "%NAME"))
        {
            XQString const name = GetString(line);
            m_name = name.IsNull() ? XQString(L"") : name;
        }
        else if (XQFFirstWordIs(text, "%STEP"))
        {
            if (counts.back() > 0)
            {
                if (static_cast<int>(counts.size()) >= MAX_STEPS)
                {
                    return Error("Too many steps in Geometry block", ZRF_CODE_LOCATION);
                }
                counts.push_back(0);
            }
        }
        else if (!XQFFirstWordIs(text, "%STEPNAME") && !XQFFirstWordIs(text, "%STEPTIME"))
        {
            return Error("Illegal directive found.", ZRF_CODE_LOCATION);
        }
    }
    m_lineCounts = counts;
    m_numSteps = static_cast<int>(counts.size());
    SetParsed(true);
    return true;
}

bool XQFLumarqCommandBlock::ReadBlock()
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
    size_t const n = static_cast<size_t>(m_numSteps);
    m_lines.assign(n, XQStringArray());
    m_stepNames.assign(n, XQString(L""));
    m_stepTimes.assign(n, FLT_MAX);
    m_stepNumbers.assign(n, -1);
    for (size_t k = 0; k < n; ++k)
    {
        if (m_lineCounts[k] > 0)
        {
            m_lines[k].Alloc(m_lineCounts[k], -1, false);
        }
    }
    if (n > 0)
    {
        m_stepTimes[0] = 0.0f;
        m_stepNumbers[0] = 1;
    }
    int current = 0;
    XQString line;
    for (;;)
    {
        if (!parser->ReadLine(&line))
        {
            FreeBlock();
            return false;
        }
        wchar_t const* text = ~line;
        if (text[0] == L'\0' || text[0] == L'*')
        {
            if (text[0] == L'*')
            {
                parser->SetPendingLine();
            }
            break;
        }
        if (text[0] != L'%')
        {
            if (IsLoaded(current))
            {
                m_lines[static_cast<size_t>(current)].AddGrow(line);
            }
            continue;
        }
        if (XQFFirstWordIs(text, "%STEP"))
        {
            if (IsLoaded(current) && m_lines[static_cast<size_t>(current)].GetNumItems() > 0)
            {
                ++current;
            }
            if (IsLoaded(current))
            {
                m_stepNumbers[static_cast<size_t>(current)] = XQFDirectiveInt(text);
                m_stepNames[static_cast<size_t>(current)] = XQString(L"");
                m_stepTimes[static_cast<size_t>(current)] = FLT_MAX;
            }
        }
        else if (XQFFirstWordIs(text, "%STEPNAME") && IsLoaded(current))
        {
            XQString const name = GetString(line);
            m_stepNames[static_cast<size_t>(current)] = name.IsNull() ? XQString(L"") : name;
        }
        else if (XQFFirstWordIs(text, "%STEPTIME") && IsLoaded(current))
        {
            m_stepTimes[static_cast<size_t>(current)] = XQFDirectiveFloat(text);
        }
    }
    SetRead(true);
    return true;
}

bool XQFLumarqCommandBlock::WriteBlock()
{
    return Error("XQFLumarqCommandBlock::WriteBlock, not implemented yet", ZRF_CODE_LOCATION);
}

void XQFLumarqCommandBlock::FreeBlock()
{
    m_lines.clear();
    m_stepNames.clear();
    m_stepTimes.clear();
    m_stepNumbers.clear();
    SetRead(false);
}

int XQFLumarqCommandBlock::GetNumCommandLines(int step) const
{
    return step >= 0 && step < static_cast<int>(m_lineCounts.size()) ? m_lineCounts[static_cast<size_t>(step)] : 0;
}

XQStringArray const* XQFLumarqCommandBlock::GetCommandLines(int step) const
{
    return IsLoaded(step) ? &m_lines[static_cast<size_t>(step)] : nullptr;
}

int XQFLumarqCommandBlock::GetStepNumber(int step) const
{
    return IsLoaded(step) ? m_stepNumbers[static_cast<size_t>(step)] : -1;
}

XQString XQFLumarqCommandBlock::GetStepName(int step) const
{
    return IsLoaded(step) ? m_stepNames[static_cast<size_t>(step)] : XQString(L"");
}

float XQFLumarqCommandBlock::GetStepTime(int step) const
{
    return IsLoaded(step) ? m_stepTimes[static_cast<size_t>(step)] : FLT_MAX;
}
