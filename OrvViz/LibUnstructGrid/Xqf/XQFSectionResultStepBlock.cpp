/*
 * Supplies the parts that the shared step block code asks of a block with a result section. While
 * parsing, the base hands over text directives it does not handle itself and asks for the binary
 * header; while writing, it asks for the header and the extra directive lines. Both parse paths
 * store the section in m_resultSection, from which both writers take it.
 */
#include "LibUnstructGrid/Xqf/XQFSectionResultStepBlock.h"

#include "LibUnstructGrid/Xqf/XQFDirectiveScan.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"

XQFSectionResultStepBlock::XQFSectionResultStepBlock(XQFParser* parser, int id, XQFBlockType type, bool keepDuplicates,
                                                     bool strictFlag)
    : XQFResultStepBlockBase(parser, id, type, keepDuplicates)
    , m_scaleFactor(1.0f)
    , m_resultSection(-1)
    , m_strictFlag(strictFlag)
{
}

XQFSectionResultStepBlock::~XQFSectionResultStepBlock() = default;

XQFResultStepBlockBase::Directive XQFSectionResultStepBlock::ParseOwnDirective(XQString const& line)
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
    else
    {
        return ParseValueDirective(line);
    }
    return Directive::Handled;
}

bool XQFSectionResultStepBlock::ReadBinaryHeader(int* dataSize, int* numSteps)
{
    XQFScalarHeader header;
    if (!ReadStepHeader(header, dataSize, numSteps))
    {
        return false;
    }
    m_resultSection = header.m_resultSection;
    // A stored flag of 2 is off in the strict form and on in the other; 0 is off and 1 is on in
    // both.
    m_stateNumberFlag = m_strictFlag ? header.m_stateNumberFlag == 1 : header.m_stateNumberFlag != 0;
    return true;
}

bool XQFSectionResultStepBlock::WriteBinaryHeader(int dataSize)
{
    XQFScalarHeader header = MakeStepHeader<XQFScalarHeader>(dataSize);
    // MakeStepHeader fills only the fields common to the step blocks, so without this line the
    // section would go out as -1.
    header.m_resultSection = m_resultSection;
    return XQFWriteRecord(*GetParser(), header);
}

bool XQFSectionResultStepBlock::WriteTextDirectives()
{
    // A negative section means none: no line is written, and that counts as success.
    return m_resultSection < 0 || GetParser()->WriteLineForm(L"%%SECTION_ID #%d", m_resultSection);
}

XQString XQFSectionResultStepBlock::GetInfoFields() const
{
    return XQString::MakeFormWide(L"\nName: %ls\nResultID: %d, SectionID: %d\nNum Steps: %d", ~m_name, m_resultID,
                                  m_resultSection, GetNumSteps());
}
