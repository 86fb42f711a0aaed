#pragma once

#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Xqf/XQFBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqStateInfo.h"
#include "LibUnstructGrid/Xqf/XQFRecord.h"

#include <cfloat>

/// Binary header of the state info block (12 bytes).
struct XQFLumarqStateInfoHeader
{
    int m_headerSize = 12;
    int m_dataSize = 0;
    int m_numStates = 0;

    template <class Record, class Visitor>
    static void Fields(Record& record, Visitor& visit)
    {
        visit(record.m_headerSize);
        visit(record.m_dataSize);
        visit(record.m_numStates);
    }
};

/// Binary record of one state (112 bytes written; shorter records of older writers end early).
struct XQFLumarqStateInfoSubHeader
{
    int m_recordSize = 112;
    /// Written 0, not read into the state.
    int m_reserved = 0;
    int m_stateID = -1;
    int m_stepNumber = -1;
    XQFText80 m_name;
    /// The largest float: undefined.
    float m_referenceValue = FLT_MAX;
    int m_referenceType = 0;
    /// Non-zero: a group of states.
    int m_group = 0;
    int m_parentStateID = -1;

    template <class Record, class Visitor>
    static void Fields(Record& record, Visitor& visit)
    {
        visit(record.m_recordSize);
        visit(record.m_reserved);
        visit(record.m_stateID);
        visit(record.m_stepNumber);
        visit(record.m_name);
        visit(record.m_referenceValue);
        visit(record.m_referenceType);
        visit(record.m_group);
        visit(record.m_parentStateID);
    }
};

/// "*LUMARQSTATEINFO" (type 30): the states of a result file: per state its ID, step, name, reference value
/// and kind, group flag and parent state.
///
/// Text form: per state a "%STATE_ID <id>" line followed by "%STEP", "%STATE_NAME", "%REF_VALUE",
/// "%REF_TIME", "%REF_FREQUENCY", "%REF_LOADCASE", "%REF_OTHER", "%GROUP" and "%PARENT" lines. Binary form:
/// the 12-byte header and a data section of one record per state (112 bytes written; records of 100 to 111
/// bytes are read up to their size, the fields beyond keep their defaults). After reading, a negative state
/// ID is the step number and a blank name "State <id>".
class XQFLumarqStateInfoBlock : public XQFBlock
{
public:
    /// Block without records.
    XQFLumarqStateInfoBlock(XQFParser* parser, int id);
    /// Deletes the records.
    ~XQFLumarqStateInfoBlock() override;

    /// Counts the states.
    bool ParseBlock() override;
    /// Creates and fills the records (nothing, and not loaded, without counted states). Records left by a
    /// failed read are dropped first.
    bool ReadBlock() override;
    bool WriteBlock() override;
    /// Number of records when there are any, else the counted states.
    int GetSize() override;
    /// Deletes the records; the counted states stay.
    void FreeBlock() override;

    /// The record at an index, or null.
    XQFLumarqStateInfo* GetStateInfo(int index);
    /// The record at an index, or null.
    XQFLumarqStateInfo const* GetStateInfo(int index) const;
    /// The first record with the state ID, or null.
    XQFLumarqStateInfo* GetStateInfoByID(int id);
    /// The first record with the state ID, or null.
    XQFLumarqStateInfo const* GetStateInfoByID(int id) const;
    /// Index of the first record with the state ID, or -1.
    int GetStateIndex(int id) const;
    /// The first record with the step number, or null.
    XQFLumarqStateInfo* GetStateInfoByStepNumber(int step);
    /// The first record with the step number, or null.
    XQFLumarqStateInfo const* GetStateInfoByStepNumber(int step) const;
    /// Step number of the last record, -1 without records.
    int GetLastStepNumber() const;
    /// Appends a record and takes ownership; false for null.
    bool AddStateInfo(XQFLumarqStateInfo* info);

private:
    bool ReadText();
    bool ReadBinary();
    bool WriteText();
    bool WriteBinary();
    void DeleteRecords();

    int m_countedStates;
    XQOArray<XQFLumarqStateInfo*, XQFLumarqStateInfo*> m_records;
};
