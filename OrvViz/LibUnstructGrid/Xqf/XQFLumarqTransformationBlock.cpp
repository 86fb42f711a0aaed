/*
 * Supplies the binary header and the info text of a transformation step block, while the base
 * class constructor receives its block type. Reading passes the data size and step count back to
 * the caller.
 */
#include "LibUnstructGrid/Xqf/XQFLumarqTransformationBlock.h"

#include "LibUnstructGrid/Xqf/XQFParser.h"

XQFLumarqTransformationBlock::XQFLumarqTransformationBlock(XQFParser* parser, int id)
    : XQFResultStepBlockBase(parser, id, XQF_LUMARQTRANSFORMATION, false)
{
}

XQFLumarqTransformationBlock::~XQFLumarqTransformationBlock() = default;

bool XQFLumarqTransformationBlock::ReadBinaryHeader(int* dataSize, int* numSteps)
{
    XQFLumarqTransformationHeader header;
    if (!ReadStepHeader(header, dataSize, numSteps))
    {
        return false;
    }
    // Any non-zero stored value switches the flag on; a failed header read leaves it unchanged.
    m_stateNumberFlag = header.m_stateNumberFlag != 0;
    return true;
}

bool XQFLumarqTransformationBlock::WriteBinaryHeader(int dataSize)
{
    return XQFWriteRecord(*GetParser(), MakeStepHeader<XQFLumarqTransformationHeader>(dataSize));
}

XQString XQFLumarqTransformationBlock::GetInfoFields() const
{
    return XQString::MakeFormWide(L"\nName: %ls\nNum Steps: %d\nResult ID: %d", ~m_name, GetNumSteps(), m_resultID);
}
