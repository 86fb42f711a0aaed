#pragma once

#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Xqf/XQFLumarqGeometryStep.h"
#include "LibUnstructGrid/Xqf/XQFRecord.h"
#include "LibUnstructGrid/Xqf/XQFStepBlockBase.h"

#include <vector>

class XQRGBColor;

/// Binary header of the geometry block (100 bytes); headers from 92 bytes end before the flags they lack.
struct XQFGeometryHeader
{
    int m_headerSize = 100;
    int m_dataSize = 0;
    XQFText80 m_name;
    int m_numSteps = 0;
    /// Non-zero: each step record carries a state number.
    int m_stateNumberFlag = 1;
    /// Non-zero: each step record carries a geometry ID.
    int m_geometryIDFlag = 1;

    template <class Record, class Visitor>
    static void Fields(Record& record, Visitor& visit)
    {
        visit(record.m_headerSize);
        visit(record.m_dataSize);
        visit(record.m_name);
        visit(record.m_numSteps);
        visit(record.m_stateNumberFlag);
        visit(record.m_geometryIDFlag);
    }
};

/// Binary step record head of the geometry block (112 bytes; the state number and the geometry ID only
/// with the header's flags). The element block IDs and then the face set IDs follow.
struct XQFGeometrySubHeader
{
    int m_stepNumber = 0;
    XQFText80 m_stepName;
    float m_stepTime = 0.0f;
    int m_numElementBlocks = 0;
    int m_numFaceSets = 0;
    /// Not used.
    int m_spare0 = 0;
    /// Not used.
    int m_spare1 = -1;
    int m_stateNumber = -1;
    int m_geometryID = -1;

    template <class Record, class Visitor>
    static void Fields(Record& record, Visitor& visit)
    {
        visit(record.m_stepNumber);
        visit(record.m_stepName);
        visit(record.m_stepTime);
        visit(record.m_numElementBlocks);
        visit(record.m_numFaceSets);
        visit(record.m_spare0);
        visit(record.m_spare1);
        visit(record.m_stateNumber);
        visit(record.m_geometryID);
    }
};

/// "*LUMARQGEOMETRY" (type 7): which element blocks and face set blocks form the model, step by step. A
/// step applies from its number on: state index i (state number i + 1) takes the step found by
/// GetGeometryIndex. Steps are kept in ascending order of step number (text form).
///
/// Text form: "%NAME", "%DESCRIPTION", then per step "%STEP <n>", "%STEPNAME", "%STEPTIME",
/// "%GEOMETRY_ID", "%INDEXEDFACESET" / "%ELEMENTS" and lines of block IDs ("1, 3-5"). Lines before the
/// first "%STEP" belong to step 1. Binary form: a 100-byte header (name, step count, two flags) and a data
/// section of one record per step.
class XQFLumarqGeometryBlock : public XQFStepBlockBase
{
public:
    /// Geometry block without steps.
    XQFLumarqGeometryBlock(XQFParser* parser, int id);
    ~XQFLumarqGeometryBlock() override;

    XQString GetBlockInfo() override;
    /// Checks the description block and, for a loaded block, every listed face set and element block.
    bool VerifyBlock() override;
    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    /// Parsed block: the sum over steps of face sets plus element blocks; 0 otherwise.
    int GetSize() override;
    /// Frees every step's ID lists; steps, numbers, names and times stay.
    void FreeBlock() override;

    int GetNumSteps() const override { return m_steps.GetSize(); }
    XQFStepInfo* GetStepInfo(int index) override { return GetStep(index); }
    XQFStepInfo const* GetStepInfo(int index) const override { return GetStep(index); }

    /// Inserts a step at its place by step number and takes ownership. A number already present is
    /// refused ("Step <n> in geometry block (ID <id>) already defined"); the caller keeps the step then.
    bool AddStep(XQFLumarqGeometryStep* step);
    /// The step at an index, or null.
    XQFLumarqGeometryStep* GetStep(int index);
    /// The step at an index, or null.
    XQFLumarqGeometryStep const* GetStep(int index) const;

    /// Index of the step that holds the geometry of a state, or -1.
    int GetGeometryIndex(int stateIndex) const;
    /// Face set block ID of a part of the state's step; -1 when the part is no face set.
    int GetIndexedFaceSetID(int stateIndex, int part) const;
    /// Element block ID of a part of the state's step (part index minus the face set count); -1 when the
    /// part is no element block.
    int GetElementBlockID(int stateIndex, int part) const;
    /// The node block ID named by the part's element block (or face set block); 0 when there is none.
    int GetNodeBlockID(int stateIndex, int part) const;
    /// Frees the loaded data of the part's element block (ID above 0), else of its face set block.
    void FreePart(int stateIndex, int part);

    /// Face set count of a step; 0 outside the steps.
    int GetNumIndexedFaceSets(int step) const;
    /// Element block count of a step; 0 outside the steps.
    int GetNumElmentBlocks(int step) const;
    /// Name of the part's block (name, or description when empty); empty when the block is not in the
    /// file. A negative step selects the step with the most parts.
    XQString GetPartName(int part, int step) const;
    /// Part ID of the part's block; -1 when none.
    int GetPartID(int part, int step) const;
    /// Copies the colour of the part's block; false when the block is missing or has no colour.
    bool GetPartColor(XQRGBColor* color, int part, int step) const;
    /// The largest part count of any step (0 without steps); *step gets the first step with it.
    int GetMaxNumberOfParts(int* step) const;
    /// The name, or the description when the name is blank.
    XQString GetName() const;
    /// Sets the name.
    void SetName(XQString const& name) { m_name = name; }
    /// Appends each step's GetGeometryID() in step order.
    void GetGeometryIDs(XQIntArray* ids) const;
    /// GetGeometryID() of the first step whose element block list holds the ID; -1 when none does.
    int GetElementBlockGeometryID(int elementBlockID) const;

private:
    // Binary: the optional step record fields that the header's flags leave out.
    void OmitAbsentFields(XQFGeometrySubHeader const& sub, XQFRecordReader& reader) const;
    // Binary: bytes of a step record without its IDs.
    int StepRecordSize() const;
    bool ParseText();
    bool ParseBinary();
    bool ReadText();
    bool ReadBinary();
    bool WriteText();
    bool WriteBinary();
    // Gives every step a unique geometry ID when two share one.
    void MakeGeometryIDsUnique();
    // The step for the step-index accessors (negative: the step with the most parts), or null.
    XQFLumarqGeometryStep const* ResolveStep(int step) const;
    // The block of a part of a step: a face set or an element block, or null.
    XQFBlock* GetPartBlock(int part, int step) const;
    void DeleteSteps();

    XQString m_name;
    XQString m_description;
    int m_descriptionBlockID;
    XQOArray<XQFLumarqGeometryStep*, XQFLumarqGeometryStep*> m_steps;
    bool m_stateNumberFlag;
    bool m_geometryIDFlag;
    // Binary: the step count of the header; text: the number of steps created.
    int m_headerNumSteps;
    // Text: the step numbers in the order the steps appear in the block, so that the reading pass finds
    // each step by its number whatever the order of the "%STEP" lines.
    std::vector<int> m_stepOrder;
};
