#include "LibUnstructGrid/Xqf/XQFLumarqVectorBlock.h"

#include "LibUnstructGrid/Xqf/XQFDirectiveScan.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"

XQFLumarqVectorBlock::XQFLumarqVectorBlock(XQFParser* parser, int id)
    : XQFResultStepBlockBase(parser, id, XQF_LUMARQVECTOR, true)
    , m_scaleFactor(1.0f)
    , m_offset(0.0, 0.0, 0.0)
    , m_resultSection(-1)
    , m_xValues(false)
    , m_yValues(false)
    , m_zValues(false)
    , m_deformation(false)
{
}

XQFLumarqVectorBlock::~XQFLumarqVectorBlock() = default;

XQFResultStepBlockBase::Directive XQFLumarqVectorBlock::ParseOwnDirective(XQString const& line)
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
        wchar_t const* rest = XQFDirectiveRest(text);
        float xyz[3] = {0.0f, 0.0f, 0.0f};
        for (int k = 0; k < 3 && XQFScanFloat(rest, &xyz[k]); ++k)
        {
        }
        m_offset.Set(xyz[0], xyz[1], xyz[2]);
    }
    else if (XQFFirstWordIs(text, "%XVALUES") || XQFFirstWordIs(text, "%YVALUES") || XQFFirstWordIs(text, "%ZVALUES"))
    {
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

bool XQFLumarqVectorBlock::ReadBinaryHeader(int* dataSize, int* numSteps)
{
    XQFVectorHeader header;
    if (!ReadStepHeader(header, dataSize, numSteps))
    {
        return false;
    }
    m_resultSection = header.m_resultSection;
    m_stateNumberFlag = header.m_stateNumberFlag != 0;
    return true;
}

bool XQFLumarqVectorBlock::WriteBinaryHeader(int dataSize)
{
    XQFVectorHeader header = MakeStepHeader<XQFVectorHeader>(dataSize);
    header.m_resultSection = m_resultSection;
    return XQFWriteRecord(*GetParser(), header);
}

bool XQFLumarqVectorBlock::WriteTextDirectives()
{
    return m_resultSection < 0 || GetParser()->WriteLineForm(L"%%SECTION_ID #%d", m_resultSection);
}

XQString XQFLumarqVectorBlock::GetInfoFields() const
{
    return XQString::MakeFormWide(L"\nName: %ls\nResultID: %d, SectionID: %d\nNum Steps: %d", ~m_name, m_resultID,
                                  m_resultSection, GetNumSteps());
}
