#pragma once

#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Xqf/XQFBlock.h"
#include "LibUnstructGrid/Xqf/XQFRecord.h"
#include "LibUnstructGrid/Xqf/XQFTransformationItem.h"

#include <memory>

/// Binary header of the transformations block (96 bytes).
struct XQFTransformationsHeader
{
    int m_headerSize = 96;
    /// Bytes of the data after the header.
    int m_dataSize = 0;
    XQFText80 m_name;
    /// Non-zero: each matrix is preceded by the ID of the block it moves.
    int m_withID = 0;
    int m_numSteps = 0;

    template <class Record, class Visitor>
    static void Fields(Record& record, Visitor& visit)
    {
        visit(record.m_headerSize);
        visit(record.m_dataSize);
        visit(record.m_name);
        visit(record.m_withID);
        visit(record.m_numSteps);
    }
};

/// Binary step record head of the transformations block (96 bytes); the step's element block matrices and
/// then its face set matrices follow.
struct XQFTransformationsSubHeader
{
    int m_stepNumber = 0;
    XQFText80 m_stepName;
    float m_stepTime = 0.0f;
    int m_numElementMatrices = 0;
    int m_numFaceSetMatrices = 0;

    template <class Record, class Visitor>
    static void Fields(Record& record, Visitor& visit)
    {
        visit(record.m_stepNumber);
        visit(record.m_stepName);
        visit(record.m_stepTime);
        visit(record.m_numElementMatrices);
        visit(record.m_numFaceSetMatrices);
    }
};

/// "*TRANSFORMATIONS" (type 12): one transformation result in a single block: per step a list of matrices
/// for element blocks and a list for indexed face sets, each matrix optionally tagged with the ID of the
/// block it moves. The block ID is the transformation result ID. Read only.
///
/// Text form: "%NAME", "%WITH_ID" / "%NO_ID", "%STEP", "%STEPNAME", "%STEPTIME", "%ELEMENTS" /
/// "%INDEXEDFACESET", and per matrix an optional ID line and four lines of three values (the three axis
/// columns and the translation). Matrices before the first "%STEP" line form an implicit first step.
/// Binary form: XQFTransformationsHeader, then per step an XQFTransformationsSubHeader and its matrices ([int32 ID] 12 float32), stored outside the compressed section layout.
class XQFTransformationBlock : public XQFBlock
{
public:
    /// Matrices of one kind of one step.
    using ItemArray = XQOArray<XQFTransformationItem, XQFTransformationItem&>;

    /// Block without steps.
    XQFTransformationBlock(XQFParser* parser, int id);
    ~XQFTransformationBlock() override;

    /// Not parsed: false. With IDs and loaded: every tagged ID must name a block of its kind in the file.
    bool VerifyBlock() override;
    bool ParseBlock() override;
    bool ReadBlock() override;
    /// Not provided: logs the fact and fails.
    bool WriteBlock() override;
    /// The step count.
    int GetSize() override { return m_numSteps; }
    /// Deletes the per-step arrays; step count, name and with-ID flag stay.
    void FreeBlock() override;

    /// The name.
    XQString const& GetName() const { return m_name; }
    /// Whether each matrix carries the ID of the block it moves.
    bool WithID() const { return m_withID; }
    /// The step numbers while loaded, else null.
    XQIntArray const* GetStepNumbers() const { return IsRead() ? &m_stepNumbers : nullptr; }
    /// The step names while loaded, else null.
    XQStringArray const* GetStepNames() const { return IsRead() ? &m_stepNames : nullptr; }
    /// The step times while loaded, else null.
    XQFloatArray const* GetStepTimes() const { return IsRead() ? &m_stepTimes : nullptr; }
    /// The element-block matrices of a step (zero-based index), or null outside the loaded steps.
    ItemArray* GetElementMatrices(int step);
    /// The face-set matrices of a step (zero-based index), or null outside the loaded steps.
    ItemArray* GetIFSMatrices(int step);

private:
    bool ParseText();
    bool ParseBinary();
    bool ReadText();
    bool ReadBinary();
    // Creates the per-step arrays for the step count.
    void AllocateSteps();
    void FreeSteps();

    XQString m_name;
    bool m_withID;
    int m_numSteps;
    XQStringArray m_stepNames;
    XQFloatArray m_stepTimes;
    XQIntArray m_stepNumbers;
    std::unique_ptr<ItemArray[]> m_elementMatrices;
    std::unique_ptr<ItemArray[]> m_ifsMatrices;
};
