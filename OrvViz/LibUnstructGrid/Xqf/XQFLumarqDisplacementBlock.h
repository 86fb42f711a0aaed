#pragma once

#include "LibUnstructGrid/Xqf/XQFResultStepBlockBase.h"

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
    int FullHeaderSize() const override { return 108; }
    bool ReadHeaderFields(int headerSize) override;
    bool WriteHeaderFields() override;
    bool WriteTextDirectives() override;
    XQString GetInfoFields() const override;
    char const* GetNoStepsMessage() const override { return "No steps in displacement result block"; }

private:
    float m_defaultScaleFactor;
    bool m_relative;
};
