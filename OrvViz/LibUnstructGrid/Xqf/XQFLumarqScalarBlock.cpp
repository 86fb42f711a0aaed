#include "LibUnstructGrid/Xqf/XQFLumarqScalarBlock.h"

#include "LibUnstructGrid/Xqf/XQFDirectiveScan.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"

XQFLumarqScalarBlock::XQFLumarqScalarBlock(XQFParser* parser, int id)
    : XQFResultStepBlockBase(parser, id, XQF_LUMARQSCALAR, false)
    , m_scaleFactor(1.0f)
    , m_offset(0.0f)
    , m_resultSection(-1)
{
}

XQFLumarqScalarBlock::~XQFLumarqScalarBlock() = default;

XQFResultStepBlockBase::Directive XQFLumarqScalarBlock::ParseOwnDirective(XQString const& line)
{
    wchar_t const* text = ~line;
    if (XQFFirstWordIs(text, "%SECTION_ID"))
    {
        m_resultSection = GetID(line);
    }
    else if (XQFFirstWordIs(text, "%SCALE_FACTOR"))
    {
        m_scaleFactor = XQFDirectiveFloat(text);
    }
    else if (XQFFirstWordIs(text, "%OFFSET"))
    {
        m_offset = XQFDirectiveFloat(text);
    }
    else
    {
        return Directive::Illegal;
    }
    return Directive::Handled;
}

bool XQFLumarqScalarBlock::ReadBinaryHeader(int* dataSize, int* numSteps)
{
    XQFScalarHeader header;
    if (!ReadStepHeader(header, dataSize, numSteps))
    {
        return false;
    }
    m_resultSection = header.m_resultSection;
    m_stateNumberFlag = header.m_stateNumberFlag == 1;
    return true;
}

bool XQFLumarqScalarBlock::WriteBinaryHeader(int dataSize)
{
    XQFScalarHeader header = MakeStepHeader<XQFScalarHeader>(dataSize);
    header.m_resultSection = m_resultSection;
    return XQFWriteRecord(*GetParser(), header);
}

bool XQFLumarqScalarBlock::WriteTextDirectives()
{
    return m_resultSection < 0 || GetParser()->WriteLineForm(L"%%SECTION_ID #%d", m_resultSection);
}

XQString XQFLumarqScalarBlock::GetInfoFields() const
{
    return XQString::MakeFormWide(L"\nName: %ls\nResultID: %d, SectionID: %d\nNum Steps: %d", ~m_name, m_resultID,
                                  m_resultSection, GetNumSteps());
}
