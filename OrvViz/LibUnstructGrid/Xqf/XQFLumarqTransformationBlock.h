#pragma once

#include "LibUnstructGrid/Xqf/XQFResultStepBlockBase.h"

/// Binary header of the transformation step block (100 bytes); older headers end after any field from the
/// step count on.
struct XQFLumarqTransformationHeader
{
    int m_headerSize = 100;
    int m_dataSize = 0;
    XQFText80 m_name;
    int m_numSteps = 0;
    int m_resultID = -1;
    int m_stateNumberFlag = 1;

    template <class Record, class Visitor>
    static void Fields(Record& record, Visitor& visit)
    {
        visit(record.m_headerSize);
        visit(record.m_dataSize);
        visit(record.m_name);
        visit(record.m_numSteps);
        visit(record.m_resultID);
        visit(record.m_stateNumberFlag);
    }
};

/// Binary step record head of the transformation step block.
using XQFLumarqTransformationSubHeader = XQFResultStepSubHeader;

/// "*LUMARQTRANSFORMATION" (type 26): one transformation result over the steps of a model: per step the
/// IDs of the transformation result blocks (*TRANSFORMATIONRESULT) whose matrices move the parts.
///
/// Text directives: "%NAME", "%DESCRIPTION", "%RESULT_ID", "%STEP", "%STEPNAME", "%STEPTIME"; a "%STEP"
/// number held already is dropped. Binary header: 100 bytes (name, step count, result ID, state-number
/// flag); headers from 92 bytes are read.
class XQFLumarqTransformationBlock : public XQFResultStepBlockBase
{
public:
    /// Transformation step block without steps; result ID -1.
    XQFLumarqTransformationBlock(XQFParser* parser, int id);
    ~XQFLumarqTransformationBlock() override;

protected:
    Directive ParseOwnDirective(XQString const& line) override { return Directive::Illegal; }
    bool ReadBinaryHeader(int* dataSize, int* numSteps) override;
    bool WriteBinaryHeader(int dataSize) override;
    XQString GetInfoFields() const override;
    wchar_t const* GetInfoStepFormat() const override { return L"\nSTEP Idx:%d, State:%d, StepNum:%d, Name:%ls\n"; }
    char const* GetNoStepsMessage() const override { return "No steps in transformation block"; }
    XQFBlockType GetReferencedType() const override { return XQF_TRANSFORMATIONRESULT; }
    char const* GetReferencedText() const override { return "Transformation results block (*TRANSFORMATIONRESULT)"; }
};
