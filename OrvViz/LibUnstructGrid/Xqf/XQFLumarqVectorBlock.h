#pragma once

#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Xqf/XQFSectionResultStepBlock.h"

/// Binary header of the vector step block: the scalar block's layout.
using XQFVectorHeader = XQFScalarHeader;
/// Binary step record head of the vector step block.
using XQFVectorSubHeader = XQFResultStepSubHeader;

/// "*LUMARQVECTOR" (type 10): one vector result over the steps of a model, as the scalar step block.
///
/// Own text directives: "%DESCRIPTION #<id>", "%SECTION_ID #<id>", "%SCALE_FACTOR <f>", "%OFFSET <x y z>",
/// "%XVALUES", "%YVALUES", "%ZVALUES" (one component only), "%DEFORMATION" and "%VECTOR_VALUES". Steps
/// with a number held already are kept. Binary header: 104 bytes, as the scalar block's.
class XQFLumarqVectorBlock : public XQFSectionResultStepBlock
{
public:
    /// Vector step block without steps; result ID and section -1.
    XQFLumarqVectorBlock(XQFParser* parser, int id);
    ~XQFLumarqVectorBlock() override;

    /// The offset of the text form (kept, not used further).
    XQVector const& GetOffset() const { return m_offset; }
    /// The component flags of the text form (at most one on) and the deformation flag.
    bool GetXValues() const { return m_xValues; }
    bool GetYValues() const { return m_yValues; }
    bool GetZValues() const { return m_zValues; }
    bool GetDeformation() const { return m_deformation; }
protected:
    Directive ParseValueDirective(XQString const& line) override;
    char const* GetNoStepsMessage() const override { return "No steps in vector result block"; }

private:
    XQVector m_offset;
    bool m_xValues;
    bool m_yValues;
    bool m_zValues;
    bool m_deformation;
};
