#include "LibUnstructGrid/Xqf/XQFLumarqDisplacementBlock.h"

#include "LibUnstructGrid/Xqf/XQFDirectiveScan.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"

XQFLumarqDisplacementBlock::XQFLumarqDisplacementBlock(XQFParser* parser, int id)
    : XQFResultStepBlockBase(parser, id, XQF_LUMARQDISPLACEMENT, true)
    , m_defaultScaleFactor(1.0f)
    , m_relative(false)
{
}

XQFLumarqDisplacementBlock::~XQFLumarqDisplacementBlock() = default;

XQFResultStepBlockBase::Directive XQFLumarqDisplacementBlock::ParseOwnDirective(XQString const& line)
{
    wchar_t const* text = ~line;
    if (XQFFirstWordIs(text, "%RELATIVE"))
    {
        m_relative = true;
    }
    else if (XQFFirstWordIs(text, "%ABSOLUTE"))
    {
        m_relative = false;
    }
    else
    {
        return Directive::Illegal;
    }
    return Directive::Handled;
}

bool XQFLumarqDisplacementBlock::ReadBinaryHeader(int* dataSize, int* numSteps)
{
    XQFDisplacementHeader header;
    if (!ReadStepHeader(header, dataSize, numSteps))
    {
        return false;
    }
    m_stateNumberFlag = header.m_stateNumberFlag != 0;
    m_defaultScaleFactor = header.m_defaultScaleFactor;
    m_relative = header.m_relative != 0;
    return true;
}

bool XQFLumarqDisplacementBlock::WriteBinaryHeader(int dataSize)
{
    XQFDisplacementHeader header = MakeStepHeader<XQFDisplacementHeader>(dataSize);
    header.m_defaultScaleFactor = m_defaultScaleFactor;
    header.m_relative = m_relative ? 1 : 0;
    return XQFWriteRecord(*GetParser(), header);
}

bool XQFLumarqDisplacementBlock::WriteTextDirectives()
{
    return GetParser()->WriteLine(XQString(m_relative ? L"%RELATIVE" : L"%ABSOLUTE"));
}

XQString XQFLumarqDisplacementBlock::GetInfoFields() const
{
    return XQString::MakeFormWide(L"\nName: %ls\nResultID: %d\nDefault Scale Factor: %f\nRelative results: %d\nNum Steps: %d",
                                  ~m_name, m_resultID, static_cast<double>(m_defaultScaleFactor), m_relative ? 1 : 0,
                                  GetNumSteps());
}
