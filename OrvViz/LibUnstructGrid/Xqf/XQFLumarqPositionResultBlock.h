#pragma once

#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Xqf/XQFResultStepInfo.h"
#include "LibUnstructGrid/Xqf/XQFStepBlockBase.h"
#include "LibUnstructGrid/Xqf/XQFStepIDTable.h"

/// Binary header of the position-result step block (96 bytes).
struct XQFLumarqPositionResultHeader
{
    int m_headerSize = 96;
    int m_dataSize = 0;
    /// ID of the element position result.
    int m_resultID = -1;
    XQFText80 m_name;
    int m_numSteps = 0;

    template <class Record, class Visitor>
    static void Fields(Record& record, Visitor& visit)
    {
        visit(record.m_headerSize);
        visit(record.m_dataSize);
        visit(record.m_resultID);
        visit(record.m_name);
        visit(record.m_numSteps);
    }
};

/// Binary step record head of the position-result step block: the visibility block's layout.
using XQFLumarqPositionResultSubHeader = XQFVisibilitySubHeader;

/// "*LUMARQPOSITIONRESULT" (type 23): one element position result: per step the IDs of the position
/// result blocks (*POSITIONRESULTS) that carry its values.
///
/// The steps read from the file are kept as the visibility block keeps them (file order, loaded by
/// ReadBlock). A second list of step records, added with AddStep in ascending step order, is what a
/// block built in memory writes; a block without such records writes the steps read from the file.
///
/// Text form: "%NAME", "%DESCRIPTION", "%STEP", "%STEPNAME", "%STEPTIME" and data lines of block IDs; a
/// text block has no result ID (-1). Binary form: XQFLumarqPositionResultHeader (with the result ID) and a
/// data section of step records (XQFLumarqPositionResultSubHeader) and IDs.
class XQFLumarqPositionResultBlock : public XQFStepBlockBase
{
public:
    /// Block without steps, result ID -1.
    XQFLumarqPositionResultBlock(XQFParser* parser, int id);
    /// Deletes the added step records.
    ~XQFLumarqPositionResultBlock() override;

    /// Not parsed: false. Loaded: every listed ID must name a position result block of the file.
    bool VerifyBlock() override;
    bool ParseBlock() override;
    bool ReadBlock() override;
    /// Writes the added step records, or the loaded file steps when none were added.
    bool WriteBlock() override;
    /// The number of steps read from the file.
    int GetSize() override { return m_fileSteps.GetNumSteps(); }
    /// Drops the loaded file steps; the added records stay.
    void FreeBlock() override;

    /// Number of step records added with AddStep.
    int GetNumSteps() const override { return m_steps.GetSize(); }
    XQFStepInfo* GetStepInfo(int index) override { return GetStep(index); }
    XQFStepInfo const* GetStepInfo(int index) const override { return GetStep(index); }
    /// The added step record at an index, or null.
    XQFResultStepInfo* GetStep(int index);
    /// The added step record at an index, or null.
    XQFResultStepInfo const* GetStep(int index) const;
    /// Inserts a record in order of step number and takes ownership; a number held already logs "Step
    /// already defined" and is refused (false; the caller keeps it).
    bool AddStep(XQFResultStepInfo* step);

    /// The result ID as stored (-1 when none was given).
    int GetResultID() const { return m_resultID; }
    /// Sets the result ID.
    void SetResultID(int id) { m_resultID = id; }
    /// The name.
    XQString const& GetName() const { return m_name; }
    /// Sets the name.
    void SetName(XQString const& name) { m_name = name; }
    /// The description.
    XQString const& GetDescription() const { return m_description; }
    /// Sets the description.
    void SetDescription(XQString const& description) { m_description = description; }
    /// ID of a *DESCRIPTION block named by "%DESCRIPTION #<id>" (0 none).
    int GetDescriptionBlockID() const { return m_descriptionBlockID; }

    /// Number of position result block IDs of the file step in force at a zero-based state index; -1 when
    /// none is in force or the block is not loaded.
    int GetNumResultBlocks(int stateIndex) const { return m_fileSteps.GetNumResultBlocks(stateIndex); }
    /// The i-th position result block ID of that step; -1 when none is in force or i is outside its IDs.
    int GetResultBlockID(int stateIndex, int i) const { return m_fileSteps.GetResultBlockID(stateIndex, i); }
    /// The file step numbers while loaded, else null.
    XQIntArray const* GetStepNumbers() const { return m_fileSteps.GetStepNumbers(); }
    /// The file step names while loaded, else null.
    XQStringArray const* GetStepNames() const { return m_fileSteps.GetStepNames(); }
    /// The file step times while loaded, else null.
    XQFloatArray const* GetStepTimes() const { return m_fileSteps.GetStepTimes(); }
    /// The block IDs of a file step (zero-based) while loaded, else null.
    XQIntArray const* GetStepResultBlockIDs(int step) const { return m_fileSteps.GetStepIDs(step); }

private:
    // Text: a directive the block does not know; warns, and the parse fails (false).
    bool UnknownDirective() const;
    // The records to write: the added ones, or records made from the loaded file steps.
    void CollectWriteSteps(XQOArray<XQFResultStepInfo const*, XQFResultStepInfo const*>* steps,
                           std::vector<XQFResultStepInfo>* made) const;
    bool WriteText(XQOArray<XQFResultStepInfo const*, XQFResultStepInfo const*> const& steps);
    bool WriteBinary(XQOArray<XQFResultStepInfo const*, XQFResultStepInfo const*> const& steps);

    XQString m_name;
    XQString m_description;
    int m_descriptionBlockID;
    int m_resultID;
    XQFStepIDTable m_fileSteps;
    XQOArray<XQFResultStepInfo*, XQFResultStepInfo*> m_steps;
};
