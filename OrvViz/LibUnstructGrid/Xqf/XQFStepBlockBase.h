#pragma once

#include "LibUnstructGrid/Xqf/XQFBlock.h"
#include "LibUnstructGrid/Xqf/XQFTriState.h"

#include <cfloat>
#include <functional>

class XQFStepInfo;
class XQIntArray;
class XQString;

/// The fields of a step record apart from its lists, as a step block answers them (XQFStepBlockBase::GetStepFields).
struct XQFStepFields
{
    int m_stepNumber = -1;
    /// FLT_MAX when not given.
    float m_time = FLT_MAX;
    int m_stateNumber = -1;
    /// The step's name (owned by the block, valid while its steps stay as they are); null for none.
    XQString const* m_name = nullptr;
};

/// Base of the blocks that hold a list of steps (geometry and result steps). Each derived block keeps its
/// own array of step records, whose leading part is an XQFStepInfo, and hands them out by index.
class XQFStepBlockBase : public XQFBlock
{
public:
    /// As XQFBlock.
    XQFStepBlockBase(XQFParser* parser, int id);
    ~XQFStepBlockBase() override;

    /// Number of steps.
    virtual int GetNumSteps() const = 0;
    /// Step record at an index, or null outside 0 .. GetNumSteps() - 1.
    virtual XQFStepInfo* GetStepInfo(int index) = 0;
    /// Step record at an index, or null.
    virtual XQFStepInfo const* GetStepInfo(int index) const = 0;
    /// The number of the step at an index; -1 outside the steps. Blocks that hold their steps compactly answer
    /// without making a record.
    virtual int GetStepNumberAt(int index) const;
    /// The fields of the step at an index (number, time, state number, name); false outside the steps. As
    /// GetStepNumberAt, without making a record where the block holds its steps compactly.
    virtual bool GetStepFields(int index, XQFStepFields* fields) const;

    /// Index of the step with number n, or -1 (constant time for steps numbered 1, 2, 3 ...).
    int GetStepIndexByStepNumber(int n) const;
    /// The record of the step with number n, or null.
    XQFStepInfo* GetStepByStepNumber(int n);
    /// Index before the first step whose number is greater than n; the step count when none is.
    int GetStepInsertionIndex(int n) const;
    /// Number of the last step, -1 without steps.
    int GetLastStepNumber() const;
    /// Appends every step's number, in step order.
    void GetStepNumbers(XQIntArray* numbers) const;

protected:
    /// Writes the text lines that open a step: its number, its name when given and its time when defined.
    bool WriteStepTextHeader(XQFStepInfo const& step);
};

/// Binary parsing pass: checks a header's step count against the data section that holds the step
/// records, each at least recordBytes long; the file is at the start of the section of dataSize stored
/// bytes. A plain section holds dataSize bytes. A section in the compressed layout (packed) holds what
/// its prefix declares, and never more than its stored bytes can inflate to. False, with the block's
/// error, for a negative count or one the section cannot hold.
///
/// A compressed section whose stored bytes alone cannot back the count is inflated to learn whether it
/// does. readRecords, when given, does that by reading the records themselves, so that the block keeps them
/// instead of inflating the section again at its read; it leaves the file where it was, the section closed,
/// and tells whether the section held them: TS_TRUE, TS_FALSE (its stream ended before), or TS_UNDEFINED when
/// the records could not be read for another reason (a record that lists more IDs than the section holds:
/// the block's read refuses that). Only then is the section inflated again, as far as the count needs and
/// keeping nothing, which decides.
bool XQFCheckStepCount(XQFBlock const& block, int numSteps, int dataSize, int recordBytes, bool packed,
                       std::function<zrf::TriState()> const& readRecords = {});

/// Verification of a step's list of block IDs: whether each names a block of the given type in the file;
/// otherwise the block's error "<what> with ID = <id> not found in file. Referenced in step <number>".
bool XQFVerifyStepReferences(XQFBlock const& block, XQIntArray const& ids, XQFBlockType type, char const* what,
                             int stepNumber);

/// Index of the step in force at a 0-based state index: with s = stateIndex + 1, for step numbers that
/// never decrease the last step whose number is at most s (-1 when s is below the first); otherwise the
/// first step whose number equals s. -1 without steps or for a negative state index.
int XQGetStepIndex(int stateIndex, int const* stepNumbers, int count);
