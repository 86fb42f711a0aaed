#pragma once

#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Xqf/XQFBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqStateInfo.h"

/// Binary header record of the state info block (12 bytes).
struct XQFLumarqStateInfoHeader
{
    /// Size of the record in bytes.
    int m_headerSize = 12;
    /// Bytes of the data section as stored.
    int m_dataSize = 0;
    /// Number of state records.
    int m_numStates = 0;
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
