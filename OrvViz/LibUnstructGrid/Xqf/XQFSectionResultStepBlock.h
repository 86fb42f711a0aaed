#pragma once

#include "LibUnstructGrid/Xqf/XQFResultStepBlockBase.h"

/// What the scalar and vector step blocks share beyond the other step blocks: a result section, the
/// text directives "%DESCRIPTION #<id>" (a description block), "%SECTION_ID #<id>" and "%SCALE_FACTOR <f>",
/// the binary header XQFScalarHeader, and the question which result mappings their result blocks hold.
class XQFSectionResultStepBlock : public XQFResultStepBlockBase
{
public:
    ~XQFSectionResultStepBlock() override;

    /// The result section (-1 none).
    int GetResultSection() const { return m_resultSection; }
    /// Sets the result section.
    void SetResultSection(int section) { m_resultSection = section; }
    /// ID of a *DESCRIPTION block named instead of a description text (0 none).
    int GetDescriptionBlockID() const { return m_descriptionBlockID; }
    /// The scale factor of the text form (kept, not used further).
    float GetScaleFactor() const { return m_scaleFactor; }
    /// Whether a result block of the given mapping type is listed by the step in force at the state index
    /// (-1: by any step).
    bool IsMappingPresent(int mapping, int stateIndex) const { return IsResultMappingPresent(mapping, stateIndex); }

protected:
    /// A block of the given type (see XQFResultStepBlockBase); strictFlag: the binary state-number flag is
    /// on only when it is 1 (else when it is not 0).
    XQFSectionResultStepBlock(XQFParser* parser, int id, XQFBlockType type, bool keepDuplicates, bool strictFlag);

    Directive ParseOwnDirective(XQString const& line) override;
    /// The derived block's own text directives.
    virtual Directive ParseValueDirective(XQString const& line) = 0;
    bool DescriptionNamesBlock() const override { return true; }
    bool ReadBinaryHeader(int* dataSize, int* numSteps) override;
    bool WriteBinaryHeader(int dataSize) override;
    bool WriteTextDirectives() override;
    XQString GetInfoFields() const override;

private:
    float m_scaleFactor;
    int m_resultSection;
    bool m_strictFlag;
};
