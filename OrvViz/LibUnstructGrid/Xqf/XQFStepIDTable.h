#pragma once

#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Xqf/XQFBlockType.h"
#include "LibUnstructGrid/Xqf/XQFRecord.h"

#include <functional>
#include <vector>

/// Largest number of steps of the text form of a step ID table.
inline constexpr int XQF_MAX_TEXT_TABLE_STEPS = 10000;

class XQFBlock;
class XQFParser;
class XQString;

/// Binary step record head of the visibility block (92 bytes), also that of the position-result step
/// block. The block IDs follow.
struct XQFVisibilitySubHeader
{
    int m_stepNumber = 0;
    XQFText80 m_stepName;
    float m_stepTime = 0.0f;
    /// Number of block IDs after the record.
    int m_numResultBlocks = 0;

    template <class Record, class Visitor>
    static void Fields(Record& record, Visitor& visit)
    {
        visit(record.m_stepNumber);
        visit(record.m_stepName);
        visit(record.m_stepTime);
        visit(record.m_numResultBlocks);
    }
};

/// The steps of the visibility and position-result step blocks as the file gives them: per step a number,
/// a name, a time and the IDs of the blocks that hold the step's values, kept in file order.
///
/// The parsing pass fixes the step count (and, in the text form, each step's ID count); ReadText and
/// ReadBinary load the steps; Free drops them again. Text steps follow the file: a first step exists
/// before any directive; a "%STEP" line before the first data line renumbers it, each later one starts
/// the next step. Step and ID counts are bounded, so a bad file never makes the table allocate without
/// limit.
class XQFStepIDTable
{
public:
    XQFStepIDTable() = default;

    /// Forgets everything, step count included.
    void Reset();
    /// Number of steps from the parsing pass.
    int GetNumSteps() const { return m_numSteps; }
    /// Whether the steps are loaded.
    bool IsLoaded() const { return m_loaded; }

    /// What the blocks keep from their text header lines.
    struct TextHeader
    {
        XQString* m_name;
        XQString* m_description;
        int* m_descriptionBlockID;
    };
    /// Text parsing pass over a block's lines, up to the next keyword line (handed back) or the end of the
    /// file: "%NAME", "%DESCRIPTION" (a quoted text, or with '#' a description block ID), "%STEP",
    /// "%STEPNAME" and "%STEPTIME" (taken by the reading pass) and data lines of IDs. Any other directive
    /// goes to ownDirective, which answers false to fail the parse.
    bool ParseText(XQFBlock const& block, XQFParser& parser, TextHeader const& header,
                   std::function<bool(wchar_t const* text)> const& ownDirective);
    /// Reading pass of either form; the file is at the block start.
    bool Read(XQFBlock& block, XQFParser& parser);
    /// Whether every ID of the loaded steps names a block of the given type; otherwise the block's error
    /// "<what> with ID = <id> not found in file. Referenced in step <n>".
    bool Verify(XQFBlock const& block, XQFBlockType type, char const* what) const;

    /// Text parsing pass: starts with one step without IDs.
    void BeginText();
    /// Text parsing pass, a "%STEP" line; false (with the block's error) beyond
    /// XQF_MAX_TEXT_TABLE_STEPS steps.
    bool TextStep(XQFBlock const& block);
    /// Text parsing pass, a data line: its values count for the current step; false (with the block's error)
    /// when the IDs exceed the list limit.
    bool TextData(XQFBlock const& block, XQString const& line);
    /// Binary parsing pass, the file at the start of the data section: the step count of the header; false
    /// (with the block's error) when it is negative or the section of dataSize bytes cannot hold its records.
    bool SetBinaryNumSteps(XQFBlock const& block, int numSteps, int dataSize);

    /// Loads the steps of the text form; the file is at the block's first line.
    bool ReadText(XQFBlock& block, XQFParser& parser);
    /// Loads the steps of the binary form from the open data section (92-byte step records and IDs).
    bool ReadBinary(XQFBlock const& block, XQFParser& parser);
    /// Drops the loaded steps; the step count and the text ID counts stay.
    void Free();

    /// Index of the step in force at a zero-based state index; -1 when none is or the steps are not loaded.
    int GetStepIndex(int stateIndex) const;
    /// Number of IDs of the step in force; -1 when none is in force.
    int GetNumResultBlocks(int stateIndex) const;
    /// The i-th ID of the step in force; -1 when none is in force or i is outside its IDs.
    int GetResultBlockID(int stateIndex, int i) const;
    /// The IDs of a step (zero-based index), or null outside the loaded steps.
    XQIntArray const* GetStepIDs(int step) const;
    /// The step numbers, or null when not loaded.
    XQIntArray const* GetStepNumbers() const { return m_loaded ? &m_stepNumbers : nullptr; }
    /// The step names, or null when not loaded.
    XQStringArray const* GetStepNames() const { return m_loaded ? &m_stepNames : nullptr; }
    /// The step times, or null when not loaded.
    XQFloatArray const* GetStepTimes() const { return m_loaded ? &m_stepTimes : nullptr; }

private:
    // Creates the per-step arrays for the step count.
    void AllocateSteps();

    int m_numSteps = 0;
    bool m_loaded = false;
    // Text parsing state.
    bool m_dataSeen = false;
    int64_t m_totalIDs = 0;
    // Text: ID count of each step.
    std::vector<int> m_idCounts;
    std::vector<XQIntArray> m_ids;
    XQIntArray m_stepNumbers;
    XQStringArray m_stepNames;
    XQFloatArray m_stepTimes;
};
