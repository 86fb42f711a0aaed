#pragma once

#include "LibUnstructGrid/Xqf/XQFResultStepBlockBase.h"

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
    int FullHeaderSize() const override { return 100; }
    bool ReadHeaderFields(int headerSize) override;
    bool WriteHeaderFields() override;
    XQString GetInfoFields() const override;
    wchar_t const* GetInfoStepFormat() const override { return L"\nSTEP Idx:%d, State:%d, StepNum:%d, Name:%ls\n"; }
    char const* GetNoStepsMessage() const override { return "No steps in transformation block"; }
    XQFBlockType GetReferencedType() const override { return XQF_TRANSFORMATIONRESULT; }
    char const* GetReferencedText() const override { return "Transformation results block (*TRANSFORMATIONRESULT)"; }
};
