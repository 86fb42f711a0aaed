#pragma once

#include "LibUnstructGrid/Xqf/XQFResultStepBlockBase.h"

/// Binary step record head of the scalar step block.
using XQFScalarSubHeader = XQFResultStepSubHeader;

/// "*LUMARQSCALAR" (type 9): one scalar result over the steps of a model: name, description, result ID
/// and section, and per step the IDs of the result blocks (*RESULTS) holding its values.
///
/// Own text directives: "%DESCRIPTION #<id>" (a description block), "%SECTION_ID #<id>",
/// "%SCALE_FACTOR <f>", "%OFFSET <f>". A "%STEP" number held already is dropped. Binary header: 104 bytes
/// (name, step count, result ID, result section, state-number flag); headers from 92 bytes are read.
class XQFLumarqScalarBlock : public XQFResultStepBlockBase
{
public:
    /// Scalar step block without steps; result ID and section -1.
    XQFLumarqScalarBlock(XQFParser* parser, int id);
    ~XQFLumarqScalarBlock() override;

    /// The result section (-1 none).
    int GetResultSection() const { return m_resultSection; }
    /// Sets the result section.
    void SetResultSection(int section) { m_resultSection = section; }
    /// ID of a *DESCRIPTION block named instead of a description text (0 none).
    int GetDescriptionBlockID() const { return m_descriptionBlockID; }
    /// The scale factor of the text form (kept, not used further).
    float GetScaleFactor() const { return m_scaleFactor; }
    /// The offset of the text form (kept, not used further).
    float GetOffset() const { return m_offset; }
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
    char const* GetNoStepsMessage() const override { return "No steps in scalar result block"; }

private:
    float m_scaleFactor;
    float m_offset;
    int m_resultSection;
};
