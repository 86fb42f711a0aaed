#include "LibUnstructGrid/Xqf/XQFViewpointBlock.h"

#include "LibUnstructGrid/Xqf/XQFBlockLine.h"
#include "LibUnstructGrid/Xqf/XQFDirectiveScan.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFTextScan.h"

#include <cfloat>
#include <climits>

namespace
{

// Bytes of one binary viewpoint record: its head and three vectors.
int const RECORD_BYTES = XQFRecordSize<XQFViewpointSubHeader>() + 36;

} // namespace

XQFViewpointBlock::XQFViewpointBlock(XQFParser* parser, int id)
    : XQFBlock(parser, id)
    , m_numViewpoints(0)
{
    SetType(XQF_VIEWPOINTS);
}

XQFViewpointBlock::~XQFViewpointBlock() = default;

bool XQFViewpointBlock::ParseBlock()
{
    bool const ok = XQFParseBlockForms(*this, [this] { return ParseText(); }, [this] { return ParseBinary(); });
    SetParsed(ok || IsParsed());
    return ok;
}

bool XQFViewpointBlock::ParseText()
{
    XQFParser* parser = GetParser();
    int count = 0;
    bool open = false;  // a viewpoint has been started (by "%STEP" or by values)
    int values = 0;
    XQString line;
    for (;;)
    {
        XQFBlockLine const got = XQFNextBlockLine(*parser, &line);
        if (got == XQFBlockLine::Failed)
        {
            return false;
        }
        if (got == XQFBlockLine::End)
        {
            break;
        }
        wchar_t const* text = ~line;
        if (text[0] == L'%')
        {
            if (XQFFirstWordIs(text, "%STEP"))
            {
                if (open && values != 9)
                {
                    return Error("9 values (3 vectors) must be specified for each step.", ZRF_CODE_LOCATION);
                }
                if (count == INT_MAX)
                {
                    return Error("Too many viewpoints.", ZRF_CODE_LOCATION);
                }
                ++count;
                open = true;
                values = 0;
            }
            else if (!XQFFirstWordIs(text, "%STEPNAME") && !XQFFirstWordIs(text, "%STEPTIME"))
            {
                return Error("Illegal directive found.", ZRF_CODE_LOCATION);
            }
            continue;
        }
        if (XQFCountWords(text) != 3)
        {
            return Error("3 values must be specified on each line.", ZRF_CODE_LOCATION);
        }
        if (!open)
        {
            ++count;
            open = true;
        }
        values += 3;
        if (values > 9)
        {
            return Error("9 values (3 vectors) must be specified for each step.", ZRF_CODE_LOCATION);
        }
    }
    if (!open || values != 9)
    {
        return Error("9 values (3 vectors) must be specified for each step.", ZRF_CODE_LOCATION);
    }
    m_numViewpoints = count;
    return true;
}

bool XQFViewpointBlock::ParseBinary()
{
    XQFViewpointHeader header;
    if (!XQFReadHeader(*this, header, 92))
    {
        return false;
    }
    if (header.m_numViewpoints < 0 || static_cast<int64_t>(header.m_numViewpoints) * RECORD_BYTES > header.m_dataSize)
    {
        return Error("Illegal number of viewpoints.", ZRF_CODE_LOCATION);
    }
    if (!SkipDataSection(header.m_dataSize))
    {
        return false;
    }
    XQString name = header.m_name.m_text;
    name.Trim();
    m_name = name;
    m_numViewpoints = header.m_numViewpoints;
    return true;
}

void XQFViewpointBlock::CreateArrays()
{
    size_t const n = static_cast<size_t>(m_numViewpoints);
    m_vectors.assign(n, std::array<XQVector, 3>{});
    m_stepNames.assign(n, XQString(L""));
    m_stepTimes.assign(n, FLT_MAX);
    m_stepNumbers.assign(n, -1);
    if (n > 0)
    {
        m_stepTimes[0] = 0.0f;
        m_stepNumbers[0] = 1;
    }
}

bool XQFViewpointBlock::ReadBlock()
{
    if (IsRead())
    {
        return true;
    }
    XQFParser* parser = GetParser();
    if (!parser || !GotoBlockStart())
    {
        return false;
    }
    if (!IsParsed())
    {
        return Error("Block not parsed", ZRF_CODE_LOCATION);
    }
    if (!(parser->IsAsciiFile() ? ReadText() : ReadBinary()))
    {
        FreeBlock();
        return false;
    }
    SetRead(true);
    return true;
}

bool XQFViewpointBlock::ReadText()
{
    XQFParser* parser = GetParser();
    CreateArrays();
    int current = 0;
    int vectorsInCurrent = 0;
    XQString line;
    for (;;)
    {
        XQFBlockLine const got = XQFNextBlockLine(*parser, &line);
        if (got != XQFBlockLine::Line)
        {
            return got == XQFBlockLine::End;
        }
        wchar_t const* text = ~line;
        if (text[0] == L'%')
        {
            if (XQFFirstWordIs(text, "%STEP"))
            {
                if (vectorsInCurrent > 0)
                {
                    ++current;
                    vectorsInCurrent = 0;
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
            continue;
        }
        if (!IsLoaded(current) || vectorsInCurrent >= 3)
        {
            return Error("9 values (3 vectors) must be specified for each step.", ZRF_CODE_LOCATION);
        }
        float xyz[3] = {0.0f, 0.0f, 0.0f};
        wchar_t const* p = text;
        for (int k = 0; k < 3 && XQFScanFloat(p, &xyz[k]); ++k)
        {
        }
        m_vectors[static_cast<size_t>(current)][static_cast<size_t>(vectorsInCurrent)].Set(xyz[0], xyz[1], xyz[2]);
        ++vectorsInCurrent;
    }
}

bool XQFViewpointBlock::ReadBinary()
{
    XQFParser* parser = GetParser();
    if (!SkipHeader())
    {
        return false;
    }
    if (static_cast<int64_t>(m_numViewpoints) * RECORD_BYTES > parser->GetRemainingReadBytes())
    {
        return Error("Error reading viewpoints", ZRF_CODE_LOCATION);
    }
    CreateArrays();
    for (int i = 0; i < m_numViewpoints; ++i)
    {
        size_t const k = static_cast<size_t>(i);
        XQFViewpointSubHeader sub;
        if (!XQFReadRecord(*parser, sub) || !parser->ReadOneVector(&m_vectors[k][0]) ||
            !parser->ReadOneVector(&m_vectors[k][1]) || !parser->ReadOneVector(&m_vectors[k][2]))
        {
            return Error("Error reading viewpoints", ZRF_CODE_LOCATION);
        }
        m_stepNumbers[k] = sub.m_stepNumber;
        m_stepNames[k] = sub.m_stepName.m_text;
        m_stepTimes[k] = sub.m_stepTime;
    }
    return true;
}

bool XQFViewpointBlock::WriteBlock()
{
    return Error("XQFViewpointBlock::WriteBlock, not implemented yet", ZRF_CODE_LOCATION);
}

void XQFViewpointBlock::FreeBlock()
{
    m_vectors.clear();
    m_stepNames.clear();
    m_stepTimes.clear();
    m_stepNumbers.clear();
    SetRead(false);
}

bool XQFViewpointBlock::GetViewpoint(int index, XQVector* first, XQVector* second, XQVector* third)
{
    if (index < 0 || index >= m_numViewpoints || !ReadBlock() || !IsLoaded(index))
    {
        return false;
    }
    std::array<XQVector, 3> const& v = m_vectors[static_cast<size_t>(index)];
    if (first)
    {
        *first = v[0];
    }
    if (second)
    {
        *second = v[1];
    }
    if (third)
    {
        *third = v[2];
    }
    return true;
}

int XQFViewpointBlock::GetStepNumber(int index) const
{
    return IsLoaded(index) ? m_stepNumbers[static_cast<size_t>(index)] : -1;
}

XQString XQFViewpointBlock::GetStepName(int index) const
{
    return IsLoaded(index) ? m_stepNames[static_cast<size_t>(index)] : XQString(L"");
}

float XQFViewpointBlock::GetStepTime(int index) const
{
    return IsLoaded(index) ? m_stepTimes[static_cast<size_t>(index)] : FLT_MAX;
}
