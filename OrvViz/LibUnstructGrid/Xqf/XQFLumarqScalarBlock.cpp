/*
 * Stores the number of an offset directive, the one value directive this block accepts beyond
 * those of its base class, and answers Illegal for a line with another keyword.
 */
#include "LibUnstructGrid/Xqf/XQFLumarqScalarBlock.h"

#include "LibUnstructGrid/Xqf/XQFDirectiveScan.h"

XQFLumarqScalarBlock::XQFLumarqScalarBlock(XQFParser* parser, int id)
    : XQFSectionResultStepBlock(parser, id, XQF_LUMARQSCALAR, false, true)
    , m_offset(0.0f)
{
}

XQFLumarqScalarBlock::~XQFLumarqScalarBlock() = default;

XQFResultStepBlockBase::Directive XQFLumarqScalarBlock::ParseValueDirective(XQString const& line)
{
    wchar_t const* text = ~line;
    if (!XQFFirstWordIs(text, "%OFFSET"))
    {
        return Directive::Illegal;
    }
    m_offset = XQFDirectiveFloat(text);
    return Directive::Handled;
}
