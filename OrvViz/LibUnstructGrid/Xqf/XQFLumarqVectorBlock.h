#pragma once

#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Xqf/XQFResultStepBlockBase.h"

/// Binary header of the vector step block: the scalar block's layout.
using XQFVectorHeader = XQFScalarHeader;
/// Binary step record head of the vector step block.
using XQFVectorSubHeader = XQFResultStepSubHeader;

/// "*LUMARQVECTOR" (type 10): one vector result over the steps of a model, as the scalar step block.
///
/// Own text directives: "%DESCRIPTION #<id>", "%SECTION_ID #<id>", "%SCALE_FACTOR <f>", "%OFFSET <x y z>",
/// "%XVALUES", "%YVALUES", "%ZVALUES" (one component only), "%DEFORMATION" and "%VECTOR_VALUES". Steps
/// with a number held already are kept. Binary header: 104 bytes, as the scalar block's.
class XQFLumarqVectorBlock : public XQFResultStepBlockBase
{
public:
    /// Vector step block without steps; result ID and section -1.
    XQFLumarqVectorBlock(XQFParser* parser, int id);
    ~XQFLumarqVectorBlock() override;

    /// The result section (-1 none).
    int GetResultSection() const { return m_resultSection; }
    /// Sets the result section.
    void SetResultSection(int section) { m_resultSection = section; }
    /// ID of a *DESCRIPTION block named instead of a description text (0 none).
    int GetDescriptionBlockID() const { return m_descriptionBlockID; }
    /// The scale factor of the text form (kept, not used further).
    float GetScaleFactor() const { return m_scaleFactor; }
    /// The offset of the text form (kept, not used further).
    XQVector const& GetOffset() const { return m_offset; }
    /// The component flags of the text form (at most one on) and the deformation flag.
    bool GetXValues() const { return m_xValues; }
    bool GetYValues() const { return m_yValues; }
    bool GetZValues() const { return m_zValues; }
    bool GetDeformation() const { return m_deformation; }
    /// Whether a result block of the given mapping type is listed by the step in force at the state index
    /// (-1: by any step).
    bool IsMappingPresent(int mapping, int stateIndex) const { return IsResultMappingPresent(mapping, stateIndex); }

protected:
    Directive ParseOwnDirective(XQString const& line) override;
    bool DescriptionNamesBlock() const override { return true; }
    bool ReadBinaryHeader(int* dataSize, int* numSteps) override;
    bool WriteBinaryHeader(int dataSize) override;
    bool WriteTextDirectives() override;
    XQString GetInfoFields() const override;
    char const* GetNoStepsMessage() const override { return "No steps in vector result block"; }

private:
    float m_scaleFactor;
    XQVector m_offset;
    int m_resultSection;
    bool m_xValues;
    bool m_yValues;
    bool m_zValues;
    bool m_deformation;
};
