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

bool XQFLumarqScalarBlock::ReadHeaderFields(int headerSize)
{
    m_resultID = -1;
    m_resultSection = -1;
    int flag = 0;
    bool present = false;
    if (!ReadHeaderInt(headerSize, &m_resultID, &present) || !ReadHeaderInt(headerSize, &m_resultSection, &present) ||
        !ReadHeaderInt(headerSize, &flag, &present))
    {
        return false;
    }
    m_stateNumberFlag = present && flag == 1;
    return true;
}

bool XQFLumarqScalarBlock::WriteHeaderFields()
{
    XQFParser* parser = GetParser();
    return parser->Write(m_resultID) && parser->Write(m_resultSection) && parser->Write(1);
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
