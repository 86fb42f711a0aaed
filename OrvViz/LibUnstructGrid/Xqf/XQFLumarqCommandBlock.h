#pragma once

#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Xqf/XQFBlock.h"

#include <vector>

/// "*LUMARQCOMMANDS" (type 14): per step (number, optional name and time) lines of command text, kept as
/// read and never executed. Text form only; read only: the block has no writer.
///
/// Text form: "%STARTUP", "%NAME" (quoted), "%STEP <n>", "%STEPNAME" (quoted), "%STEPTIME <t>" and any
/// other line as a command line of the current step. At most 10000 steps.
class XQFLumarqCommandBlock : public XQFBlock
{
public:
    /// Most steps a block may hold.
    static constexpr int MAX_STEPS = 10000;

    /// Block with the given ID and no steps.
    XQFLumarqCommandBlock(XQFParser* parser, int id);
    ~XQFLumarqCommandBlock() override;

    /// Parses the text form; a binary file is refused.
    bool ParseBlock() override;
    bool ReadBlock() override;
    /// Not available: reports "XQFLumarqCommandBlock::WriteBlock, not implemented yet" and fails.
    bool WriteBlock() override;
    /// Number of steps.
    int GetSize() override { return m_numSteps; }
    /// Deletes the per-step arrays; counts, name and the startup flag stay.
    void FreeBlock() override;

    /// Block name ("%NAME").
    XQString const& GetName() const { return m_name; }
    /// True when the block holds "%STARTUP".
    bool IsStartup() const { return m_startup; }
    /// Number of command lines of a step (0 outside the steps).
    int GetNumCommandLines(int step) const;
    /// Command lines of a loaded step (null outside the loaded steps).
    XQStringArray const* GetCommandLines(int step) const;
    /// Step number of a loaded step (-1 outside the loaded steps).
    int GetStepNumber(int step) const;
    /// Step name of a loaded step (empty outside the loaded steps).
    XQString GetStepName(int step) const;
    /// Step time of a loaded step (the largest float when undefined or outside the loaded steps).
    float GetStepTime(int step) const;

private:
    bool IsLoaded(int step) const { return step >= 0 && step < static_cast<int>(m_lines.size()); }

    int m_numSteps;
    XQString m_name;
    std::vector<int> m_lineCounts;
    std::vector<XQStringArray> m_lines;
    std::vector<XQString> m_stepNames;
    std::vector<float> m_stepTimes;
    std::vector<int> m_stepNumbers;
    bool m_startup;
};
