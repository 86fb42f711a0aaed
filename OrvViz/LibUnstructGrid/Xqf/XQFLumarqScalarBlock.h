#pragma once

#include "LibUnstructGrid/Xqf/XQFSectionResultStepBlock.h"

/// Binary step record head of the scalar step block.
using XQFScalarSubHeader = XQFResultStepSubHeader;

/// "*LUMARQSCALAR" (type 9): one scalar result over the steps of a model: name, description, result ID
/// and section, and per step the IDs of the result blocks (*RESULTS) holding its values.
///
/// Own text directives: "%DESCRIPTION #<id>" (a description block), "%SECTION_ID #<id>",
/// "%SCALE_FACTOR <f>", "%OFFSET <f>". A "%STEP" number held already is dropped. Binary header: 104 bytes
/// (name, step count, result ID, result section, state-number flag); headers from 92 bytes are read.
class XQFLumarqScalarBlock : public XQFSectionResultStepBlock
{
public:
    /// Scalar step block without steps; result ID and section -1.
    XQFLumarqScalarBlock(XQFParser* parser, int id);
    ~XQFLumarqScalarBlock() override;

    /// The offset of the text form (kept, not used further).
    float GetOffset() const { return m_offset; }

protected:
    Directive ParseValueDirective(XQString const& line) override;
    char const* GetNoStepsMessage() const override { return "No steps in scalar result block"; }

private:
    float m_offset;
};
