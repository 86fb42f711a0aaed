/*
 * Interprets the value directives particular to vector results: offset, single component choice
 * and deformation mode. Recognised lines update members and return Handled, others return Illegal.
 */
#include "LibUnstructGrid/Xqf/XQFLumarqVectorBlock.h"

#include "LibUnstructGrid/Xqf/XQFDirectiveScan.h"

XQFLumarqVectorBlock::XQFLumarqVectorBlock(XQFParser* parser, int id)
    : XQFSectionResultStepBlock(parser, id, XQF_LUMARQVECTOR, true, false)
    , m_offset(0.0, 0.0, 0.0)
    , m_xValues(false)
    , m_yValues(false)
    , m_zValues(false)
    , m_deformation(false)
{
}

XQFLumarqVectorBlock::~XQFLumarqVectorBlock() = default;

XQFResultStepBlockBase::Directive XQFLumarqVectorBlock::ParseValueDirective(XQString const& line)
{
    wchar_t const* text = ~line;
    if (XQFFirstWordIs(text, "%OFFSET"))
    {
        wchar_t const* rest = XQFDirectiveRest(text);
        float xyz[3] = {0.0f, 0.0f, 0.0f};
        // Scanning stops at the first component that cannot be read, and those after it keep 0.
        for (int k = 0; k < 3 && XQFScanFloat(rest, &xyz[k]); ++k)
        {
        }
        m_offset.Set(xyz[0], xyz[1], xyz[2]);
    }
    else if (XQFFirstWordIs(text, "%XVALUES") || XQFFirstWordIs(text, "%YVALUES") || XQFFirstWordIs(text, "%ZVALUES"))
    {
        // All three flags are reassigned together, so the last directive wins: "%XVALUES" followed
        // by "%ZVALUES" leaves only z on.
        m_xValues = XQFFirstWordIs(text, "%XVALUES");
        m_yValues = XQFFirstWordIs(text, "%YVALUES");
        m_zValues = XQFFirstWordIs(text, "%ZVALUES");
    }
    else if (XQFFirstWordIs(text, "%DEFORMATION"))
    {
        m_deformation = true;
    }
    else if (XQFFirstWordIs(text, "%VECTOR_VALUES"))
    {
        m_deformation = false;
    }
    else
    {
        return Directive::Illegal;
    }
    return Directive::Handled;
}
