#pragma once

#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Xqf/XQFRecord.h"
#include "LibUnstructGrid/Xqf/XQFResultStepInfo.h"
#include "LibUnstructGrid/Xqf/XQFStepBlockBase.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

/// Binary step record head of the scalar, vector, displacement and transformation step blocks (96 bytes;
/// 92 without the state number, when the block header's state-number flag is 0). The block IDs follow.
struct XQFResultStepSubHeader
{
    int m_stepNumber = 0;
    XQFText80 m_stepName;
    float m_stepTime = 0.0f;
    /// Number of result block IDs after the record.
    int m_numResultBlocks = 0;
    /// Only with the state-number flag.
    int m_stateNumber = -1;

    template <class Record, class Visitor>
    static void Fields(Record& record, Visitor& visit)
    {
        visit(record.m_stepNumber);
        visit(record.m_stepName);
        visit(record.m_stepTime);
        visit(record.m_numResultBlocks);
        visit(record.m_stateNumber);
    }
};

/// Binary header of the scalar and vector step blocks (104 bytes); older headers end after any field from
/// the step count on.
struct XQFScalarHeader
{
    int m_headerSize = 104;
    int m_dataSize = 0;
    XQFText80 m_name;
    int m_numSteps = 0;
    int m_resultID = -1;
    int m_resultSection = -1;
    int m_stateNumberFlag = 1;

    template <class Record, class Visitor>
    static void Fields(Record& record, Visitor& visit)
    {
        visit(record.m_headerSize);
        visit(record.m_dataSize);
        visit(record.m_name);
        visit(record.m_numSteps);
        visit(record.m_resultID);
        visit(record.m_resultSection);
        visit(record.m_stateNumberFlag);
    }
};

/// Writes the binary form of a block of result steps: a data section of per-step records (number, name,
/// time, ID count and, withStateNumber, the state number: XQFResultStepSubHeader; else the 92-byte
/// XQFVisibilitySubHeader), each followed by its block IDs, then the header that writeHeader writes for the
/// stored size of the section. A section larger than the format allows fails with "Too many block IDs for
/// one block.".
bool XQFWriteResultStepSection(XQFBlock& block, XQFResultStepInfo const* const* steps, int numSteps,
                               bool withStateNumber, std::function<bool(int storedSize)> const& writeHeader);

/// Shared base of the step blocks that list, per step, the IDs of the blocks holding a result's values:
/// the scalar, vector and displacement step blocks and the transformation step block.
///
/// Text form: "%NAME", "%DESCRIPTION", "%RESULT_ID #<id>", "%STEP <n>", "%STEPNAME", "%STEPTIME" and the
/// directives of the derived block, and data lines listing block IDs ("1, 4-6"). A block always has a
/// first step (number 1); a "%STEP" line before the first data line renumbers it, every later "%STEP" line
/// starts a new step. Steps are kept in ascending order of step number; the reading pass gives each step the
/// data lines that follow its own "%STEP" line.
///
/// Binary form: a header (size, data size, an 80-byte name, the step count and the derived block's fields,
/// of which older, shorter headers hold fewer) and a data section of one record per step: step number,
/// 80-byte step name, time, ID count, [state number], IDs.
///
/// The step in force at a zero-based state index is found with XQGetStepIndex over the step numbers.
class XQFResultStepBlockBase : public XQFStepBlockBase
{
public:
    /// Deletes the step records.
    ~XQFResultStepBlockBase() override;

    /// "<keyword> - ID: <id>", the derived block's facts, and for a loaded block its first three steps.
    XQString GetBlockInfo() override;
    /// Not parsed: false. Loaded: every listed ID must name a block of the listed type in the file.
    bool VerifyBlock() override;
    bool ParseBlock() override;
    /// Loads the steps' names, times, state numbers and block IDs; fails for a block without steps.
    bool ReadBlock() override;
    /// Writes the block with its steps; fails for a block without steps.
    bool WriteBlock() override;
    /// Number of steps.
    int GetSize() override { return GetNumSteps(); }
    /// Empties every step's ID list; the steps with numbers, names and times stay.
    void FreeBlock() override;

    int GetNumSteps() const override;
    XQFStepInfo* GetStepInfo(int index) override { return GetStep(index); }
    XQFStepInfo const* GetStepInfo(int index) const override { return GetStep(index); }
    /// Answered from the rows of a binary block without making its records.
    int GetStepNumberAt(int index) const override;
    /// Answered from the rows of a binary block without making its records.
    bool GetStepFields(int index, XQFStepFields* fields) const override;

    /// The step record at an index, or null outside the steps. A block parsed from the binary form holds its
    /// steps as compact rows: a step's record is made the first time it is asked for, and kept (owned by the
    /// block, valid until the block is parsed again or its steps change).
    XQFResultStepInfo* GetStep(int index);
    /// The step record at an index, or null outside the steps (made as above).
    XQFResultStepInfo const* GetStep(int index) const;
    /// The block IDs of the step at an index: their count, *ids pointing at them (valid until the block is
    /// freed or read again); 0 outside the steps or while the block is not read. Makes no record.
    int GetStepIDs(int index, int const** ids) const;
    /// Inserts a step record before the first step with a greater number and takes ownership. A number
    /// held already logs "Step already defined"; blocks that do not keep duplicates then refuse the
    /// record (false; the caller keeps it). Steps held as rows are all made first.
    bool AddStep(XQFResultStepInfo* step);

    /// The result ID, or the block ID when the result ID is negative.
    int GetResultID() const { return m_resultID >= 0 ? m_resultID : GetID(); }
    /// The result ID as stored (-1 when none was given).
    int GetStoredResultID() const { return m_resultID; }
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
    /// Whether the binary step records carry state numbers.
    bool GetStateNumberFlag() const { return m_stateNumberFlag; }

    /// Index of the step in force at a zero-based state index, or -1.
    int GetResultIndex(int stateIndex) const;
    /// Number of block IDs of the step in force; -1 when no step is in force.
    int GetNumResultBlocks(int stateIndex) const;
    /// The i-th block ID of the step in force; -1 when none is in force or i is outside its IDs.
    int GetResultBlockID(int stateIndex, int i) const;

protected:
    /// A block of the given type; keepDuplicates tells whether AddStep keeps a step whose number is held.
    XQFResultStepBlockBase(XQFParser* parser, int id, XQFBlockType type, bool keepDuplicates);

    /// How a derived block answers a text directive that the base does not handle.
    enum class Directive
    {
        Handled,  // taken
        Illegal   // not a directive of this block: the parse fails
    };
    /// Handles a derived block's own text directive (the first word is not a base directive).
    virtual Directive ParseOwnDirective(XQString const& line) = 0;
    /// Whether "%DESCRIPTION" with a '#' names a description block (else it always takes the quoted text).
    virtual bool DescriptionNamesBlock() const { return false; }
    /// Reads the block's binary header record (ReadStepHeader) and takes its fields; gives the data size and
    /// the step count.
    virtual bool ReadBinaryHeader(int* dataSize, int* numSteps) = 0;
    /// Writes the block's binary header record (MakeStepHeader) for a data section of dataSize bytes.
    virtual bool WriteBinaryHeader(int dataSize) = 0;
    /// Writes the text directive lines after "%NAME" and "%RESULT_ID".
    virtual bool WriteTextDirectives() { return true; }
    /// Facts of GetBlockInfo after the keyword and ID: name, IDs, step count and the derived block's fields.
    virtual XQString GetInfoFields() const = 0;
    /// Format of one step line of GetBlockInfo (index, state number, step number, name), ending in a line
    /// break before the step's block IDs.
    virtual wchar_t const* GetInfoStepFormat() const { return L"\n%%STEP Idx:%d - State:%d, StepNum:%d, Name:%ls\n"; }
    /// Message when a block without steps is read.
    virtual char const* GetNoStepsMessage() const = 0;
    /// Block type the step IDs name, and its text for verification messages.
    virtual XQFBlockType GetReferencedType() const { return XQF_RESULTS; }
    /// Name of the referenced blocks in verification messages.
    virtual char const* GetReferencedText() const { return "Results block (*RESULTS)"; }

    /// Reads a binary header record as far as its header size holds it and takes the fields every step
    /// block has: name (trimmed) and result ID. A state-number flag missing from an older header is 0.
    template <class Header>
    bool ReadStepHeader(Header& header, int* dataSize, int* numSteps)
    {
        header.m_stateNumberFlag = 0;
        if (!XQFReadHeader(*this, header, 92))
        {
            return false;
        }
        m_name = header.m_name.m_text.AsTrimmed();
        m_resultID = header.m_resultID;
        *dataSize = header.m_dataSize;
        *numSteps = header.m_numSteps;
        return true;
    }
    /// A binary header record with the fields every step block has; the state-number flag is 1, as the
    /// writer puts a state number into every step record.
    template <class Header>
    Header MakeStepHeader(int dataSize) const
    {
        Header header;
        header.m_dataSize = dataSize;
        header.m_name.m_text = m_name;
        header.m_numSteps = GetNumSteps();
        header.m_resultID = m_resultID;
        return header;
    }
    /// Whether a result block (*RESULTS) of the given mapping type is listed by the step in force at the
    /// state index, or with -1 by any step. Listed IDs without a result block are passed over.
    bool IsResultMappingPresent(int mapping, int stateIndex) const;

    XQString m_name;
    XQString m_description;
    int m_descriptionBlockID;
    int m_resultID;
    bool m_stateNumberFlag;

private:
    bool ParseText();
    bool ParseBinary();
    bool ReadText();
    bool ReadBinary();
    bool WriteText();
    bool WriteBinary();
    void DeleteSteps();
    // The step numbers in stored order (scratch for the step lookup).
    void CollectStepNumbers() const;

    // Drops every step's block IDs and the pool of those of the binary read.
    void FreeResultBlockIDs();

    // How the binary records of a section were read.
    enum class RecordsRead
    {
        Ok,         // every record with its block IDs
        Short,      // the section's declared size ends before them
        Ended,      // its stream gives fewer bytes than it declares (or more), or is damaged
        BadIDCount  // a record lists a negative number of IDs or more than the section has left
    };
    // Reads numSteps step records with their block IDs from the open section: take(i, record) gets each record
    // with its name trimmed (empty when blank) and its state number in force; the IDs go to the end of the ID
    // pool, which is held at its size once all are read. quiet: a record the section does not hold whole ends
    // the read without the field reader's messages.
    template <class Take>
    RecordsRead ReadBinaryRecords(int numSteps, bool quiet, Take const& take);
    // Gives each step record its part of the ID pool, count(i) IDs for step i in step order.
    void ShareIDPool(std::function<int(int i)> const& count);
    // Appends a row for a record as the parse reads it (its IDs are the pool's from its current end on).
    void TakeRow(XQFResultStepSubHeader& sub);
    // Parsing pass, at the start of the section of dataSize stored bytes of a compressed file: reads the
    // numSteps records of the section into the rows and their IDs into the ID pool; the file is left where it
    // was. Whether the section backs the count, as XQFCheckStepCount asks: TS_TRUE, with the rows kept (and
    // m_readAtParse set) when the records all read well; TS_FALSE when its stream ends before them;
    // TS_UNDEFINED when that is not known (nothing kept).
    zrf::TriState ReadRecordsAtParse(int dataSize, int numSteps);

    // Whether the steps are held as rows.
    bool IsCompact() const { return !m_rows.empty(); }
    // The name of row index, or null when it has none.
    XQString const* RowName(int index) const;
    // Sets a record to what row index holds, its IDs a view of the pool.
    void FillFromRow(int index, XQFResultStepInfo* step) const;
    // The record of row index, made when it was not.
    XQFResultStepInfo* MakeStep(int index) const;
    // Turns the rows into records in the list (which then owns them); the rows stay where memory runs out.
    void MakeAllSteps();

    // The step records, owned: those of the text form and those added (or made of all the rows).
    XQOArray<XQFResultStepInfo*, XQFResultStepInfo*> m_steps;
    // A step of the binary form as the block holds it (a block may list a million steps): its record without
    // the name, and where its block IDs start in the pool; they run up to the next row's start (the last
    // row's to the pool's end).
    struct StepRow
    {
        int m_stepNumber;
        float m_time;
        int m_stateNumber;
        int m_idStart;
    };
    // The steps of the binary parse, in file order (empty in the other forms, m_steps then holding them).
    std::vector<StepRow> m_rows;
    // The names the rows have, by row index in ascending order: most steps have none.
    std::vector<std::pair<int, XQString>> m_rowNames;
    // The records made of rows when asked for, by row index.
    mutable std::unordered_map<int, std::unique_ptr<XQFResultStepInfo>> m_made;
    // The block IDs of every step of the binary read, one step after the other: each step's list is a view of
    // its part (not an allocation of its own).
    std::vector<int> m_idPool;
    // The parse read the records and their IDs (to learn that the section holds them): the first read takes
    // them as they are.
    bool m_readAtParse = false;
    bool m_keepDuplicates;
    // Text: the step each "%STEP" run of the block fills, in file order (null for a dropped duplicate).
    std::vector<XQFResultStepInfo*> m_fileOrder;
    mutable std::vector<int> m_stepNumbers;
};
