#pragma once

#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Xqf/XQFBlock.h"
#include "LibUnstructGrid/Xqf/XQFRecord.h"

#include <array>
#include <vector>

/// Binary header of the viewpoint block (92 bytes).
struct XQFViewpointHeader
{
    int m_headerSize = 92;
    /// Bytes of the viewpoint records.
    int m_dataSize = 0;
    XQFText80 m_name;
    int m_numViewpoints = 0;

    template <class Record, class Visitor>
    static void Fields(Record& record, Visitor& visit)
    {
        visit(record.m_headerSize);
        visit(record.m_dataSize);
        visit(record.m_name);
        visit(record.m_numViewpoints);
    }
};

/// Head of a binary viewpoint record (88 bytes); the three vectors (three float32 each) follow.
struct XQFViewpointSubHeader
{
    int m_stepNumber = 0;
    XQFText80 m_stepName;
    float m_stepTime = 0.0f;

    template <class Record, class Visitor>
    static void Fields(Record& record, Visitor& visit)
    {
        visit(record.m_stepNumber);
        visit(record.m_stepName);
        visit(record.m_stepTime);
    }
};

/// "*VIEWPOINTS" (type 13): per step (number, optional name and time) three vectors of a viewpoint, kept
/// in the order given and not interpreted. Read only: the block has no writer.
///
/// Text form: "%STEP <n>", "%STEPNAME" (quoted), "%STEPTIME <t>" and three lines "x y z" per viewpoint;
/// values before the first "%STEP" form a viewpoint of their own (step 1, time 0). Binary form:
/// XQFViewpointHeader, then per viewpoint an XQFViewpointSubHeader and nine float32, read straight from the file (no data-section prefix).
class XQFViewpointBlock : public XQFBlock
{
public:
    /// Block with the given ID and no viewpoints.
    XQFViewpointBlock(XQFParser* parser, int id);
    ~XQFViewpointBlock() override;

    bool ParseBlock() override;
    bool ReadBlock() override;
    /// Not available: reports "XQFViewpointBlock::WriteBlock, not implemented yet" and fails.
    bool WriteBlock() override;
    /// Number of viewpoints.
    int GetSize() override { return m_numViewpoints; }
    /// Deletes the per-viewpoint arrays; the count and the name stay.
    void FreeBlock() override;

    /// Block name (binary header only).
    XQString const& GetName() const { return m_name; }
    /// Copies the three vectors of a viewpoint, loading the block first when needed; false for an index
    /// outside 0..count-1 or when loading fails.
    bool GetViewpoint(int index, XQVector* first, XQVector* second, XQVector* third);
    /// Step number of a loaded viewpoint (-1 outside the loaded list).
    int GetStepNumber(int index) const;
    /// Step name of a loaded viewpoint (empty outside the loaded list).
    XQString GetStepName(int index) const;
    /// Step time of a loaded viewpoint (the largest float when undefined or outside the loaded list).
    float GetStepTime(int index) const;

private:
    bool ParseText();
    bool ParseBinary();
    bool ReadText();
    bool ReadBinary();
    // Creates the per-viewpoint arrays; viewpoint 0 starts as step 1 at time 0.
    void CreateArrays();
    bool IsLoaded(int index) const { return index >= 0 && index < static_cast<int>(m_vectors.size()); }

    XQString m_name;
    int m_numViewpoints;
    std::vector<std::array<XQVector, 3>> m_vectors;
    std::vector<XQString> m_stepNames;
    std::vector<float> m_stepTimes;
    std::vector<int> m_stepNumbers;
};
