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

bool XQFLumarqDisplacementBlock::ReadHeaderFields(int headerSize)
{
    m_resultID = -1;
    m_defaultScaleFactor = 1.0f;
    m_relative = false;
    int flag = 0;
    int relative = 0;
    bool flagPresent = false;
    bool present = false;
    if (!ReadHeaderInt(headerSize, &m_resultID, &present) || !ReadHeaderInt(headerSize, &flag, &flagPresent) ||
        !ReadHeaderFloat(headerSize, &m_defaultScaleFactor, &present) || !ReadHeaderInt(headerSize, &relative, &present))
    {
        return false;
    }
    m_stateNumberFlag = flagPresent && flag != 0;
    m_relative = present && relative != 0;
    return true;
}

bool XQFLumarqDisplacementBlock::WriteHeaderFields()
{
    XQFParser* parser = GetParser();
    return parser->Write(m_resultID) && parser->Write(1) && parser->Write(m_defaultScaleFactor) &&
           parser->Write(m_relative ? 1 : 0);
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
