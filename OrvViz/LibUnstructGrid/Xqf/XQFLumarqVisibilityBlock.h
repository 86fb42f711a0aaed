#pragma once

#include "LibUnstructGrid/Xqf/XQFBlock.h"
#include "LibUnstructGrid/Xqf/XQFStepIDTable.h"

/// Binary header of the visibility block (96 bytes).
struct XQFVisibilityHeader
{
    int m_headerSize = 96;
    int m_dataSize = 0;
    XQFText80 m_name;
    /// Non-zero: elements are visible by default.
    int m_defaultVisible = 0;
    int m_numSteps = 0;

    template <class Record, class Visitor>
    static void Fields(Record& record, Visitor& visit)
    {
        visit(record.m_headerSize);
        visit(record.m_dataSize);
        visit(record.m_name);
        visit(record.m_defaultVisible);
        visit(record.m_numSteps);
    }
};

/// "*LUMARQVISIBILITY" (type 11): one visibility result: per step the IDs of the per-element result blocks
/// (*RESULTS) that tell which elements are shown. Elements start with the default visibility; a listed
/// value above 0.5 turns it over. The block ID is the visibility result ID. Read only.
///
/// Text form: "%NAME", "%DESCRIPTION" (quoted text, or '#' and a description block ID), "%STEP",
/// "%STEPNAME", "%STEPTIME", "%DEFAULTVISIBLE", "%DEFAULTINVISIBLE" and data lines of block IDs; at most
/// XQF_MAX_TEXT_TABLE_STEPS steps. Binary form: XQFVisibilityHeader and a data section of step records
/// (XQFVisibilitySubHeader) and IDs.
class XQFLumarqVisibilityBlock : public XQFBlock
{
public:
    /// Visibility block without steps, visible by default.
    XQFLumarqVisibilityBlock(XQFParser* parser, int id);
    ~XQFLumarqVisibilityBlock() override;

    /// Not parsed: false. Loaded: every listed ID must name a result block of the file.
    bool VerifyBlock() override;
    bool ParseBlock() override;
    bool ReadBlock() override;
    /// Not provided: logs the fact and fails.
    bool WriteBlock() override;
    /// The step count.
    int GetSize() override { return m_steps.GetNumSteps(); }
    /// Drops the loaded steps; step count, name, description and default visibility stay.
    void FreeBlock() override;

    /// Number of result block IDs of the step in force at a zero-based state index; -1 when none is in force
    /// or the block is not loaded.
    int GetNumResultBlocks(int stateIndex) const { return m_steps.GetNumResultBlocks(stateIndex); }
    /// The i-th result block ID of the step in force; -1 when none is in force or i is outside its IDs.
    int GetResultBlockID(int stateIndex, int i) const { return m_steps.GetResultBlockID(stateIndex, i); }
    /// The name.
    XQString const& GetName() const { return m_name; }
    /// The description.
    XQString const& GetDescription() const { return m_description; }
    /// ID of a *DESCRIPTION block named by "%DESCRIPTION #<id>" (0 none).
    int GetDescriptionBlockID() const { return m_descriptionBlockID; }
    /// Whether elements are shown by default.
    bool GetDefaultVisible() const { return m_defaultVisible; }
    /// The step numbers while loaded, else null.
    XQIntArray const* GetStepNumbers() const { return m_steps.GetStepNumbers(); }
    /// The step names while loaded, else null.
    XQStringArray const* GetStepNames() const { return m_steps.GetStepNames(); }
    /// The step times while loaded, else null.
    XQFloatArray const* GetStepTimes() const { return m_steps.GetStepTimes(); }
    /// The result block IDs of a step (zero-based) while loaded, else null.
    XQIntArray const* GetStepResultBlockIDs(int step) const { return m_steps.GetStepIDs(step); }

private:
    // Text: "%DEFAULTVISIBLE" and "%DEFAULTINVISIBLE"; false ("Illegal directive found.") for others.
    bool ApplyOwnDirective(wchar_t const* text);

    XQString m_name;
    XQString m_description;
    int m_descriptionBlockID;
    bool m_defaultVisible;
    XQFStepIDTable m_steps;
};
