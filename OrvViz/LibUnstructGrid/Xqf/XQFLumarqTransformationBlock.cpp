#include "LibUnstructGrid/Xqf/XQFLumarqTransformationBlock.h"

#include "LibUnstructGrid/Xqf/XQFParser.h"

XQFLumarqTransformationBlock::XQFLumarqTransformationBlock(XQFParser* parser, int id)
    : XQFResultStepBlockBase(parser, id, XQF_LUMARQTRANSFORMATION, false)
{
}

XQFLumarqTransformationBlock::~XQFLumarqTransformationBlock() = default;

bool XQFLumarqTransformationBlock::ReadHeaderFields(int headerSize)
{
    m_resultID = -1;
    int flag = 0;
    bool present = false;
    if (!ReadHeaderInt(headerSize, &m_resultID, &present) || !ReadHeaderInt(headerSize, &flag, &present))
    {
        return false;
    }
    m_stateNumberFlag = present && flag != 0;
    return true;
}

bool XQFLumarqTransformationBlock::WriteHeaderFields()
{
    XQFParser* parser = GetParser();
    return parser->Write(m_resultID) && parser->Write(1);
}

XQString XQFLumarqTransformationBlock::GetInfoFields() const
{
    return XQString::MakeFormWide(L"\nName: %ls\nNum Steps: %d\nResult ID: %d", ~m_name, GetNumSteps(), m_resultID);
}
