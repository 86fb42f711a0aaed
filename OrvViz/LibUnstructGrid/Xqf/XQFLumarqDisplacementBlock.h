#pragma once

#include "LibUnstructGrid/Xqf/XQFResultStepBlockBase.h"

/// Binary header of the displacement step block (108 bytes); older headers end after any field from the
/// step count on.
struct XQFDisplacementHeader
{
    int m_headerSize = 108;
    int m_dataSize = 0;
    XQFText80 m_name;
    int m_numSteps = 0;
    int m_resultID = -1;
    int m_stateNumberFlag = 1;
    float m_defaultScaleFactor = 1.0f;
    /// Non-zero: the values are added to the node positions.
    int m_relative = 0;

    template <class Record, class Visitor>
    static void Fields(Record& record, Visitor& visit)
    {
        visit(record.m_headerSize);
        visit(record.m_dataSize);
        visit(record.m_name);
        visit(record.m_numSteps);
        visit(record.m_resultID);
        visit(record.m_stateNumberFlag);
        visit(record.m_defaultScaleFactor);
        visit(record.m_relative);
    }
};

/// Binary step record head of the displacement step block.
using XQFDisplacementSubHeader = XQFResultStepSubHeader;

/// "*LUMARQDISPLACEMENT" (type 31): one displacement result over the steps of a model, as the scalar step
/// block, with a default scale factor and the choice whether the values are displacements added to the
/// node positions ("%RELATIVE") or the displaced positions themselves ("%ABSOLUTE", the default).
///
/// "%DESCRIPTION" always takes the quoted text. Steps with a number held already are kept. Binary header:
/// 108 bytes (name, step count, result ID, state-number flag, default scale factor, relative flag).
class XQFLumarqDisplacementBlock : public XQFResultStepBlockBase
{
public:
    /// Displacement step block without steps; result ID -1, scale factor 1, absolute values.
    XQFLumarqDisplacementBlock(XQFParser* parser, int id);
    ~XQFLumarqDisplacementBlock() override;

    /// The default scale factor.
    float GetDefaultScaleFactor() const { return m_defaultScaleFactor; }
    /// Sets the default scale factor.
    void SetDefaultScaleFactor(float factor) { m_defaultScaleFactor = factor; }
    /// Whether the values are added to the node positions.
    bool GetRelativeDisplacementResults() const { return m_relative; }
    /// Sets whether the values are added to the node positions.
    void SetRelativeDisplacementResults(bool relative) { m_relative = relative; }

protected:
    Directive ParseOwnDirective(XQString const& line) override;
    bool ReadBinaryHeader(int* dataSize, int* numSteps) override;
    bool WriteBinaryHeader(int dataSize) override;
    bool WriteTextDirectives() override;
    XQString GetInfoFields() const override;
    char const* GetNoStepsMessage() const override { return "No steps in displacement result block"; }

private:
    float m_defaultScaleFactor;
    bool m_relative;
};
