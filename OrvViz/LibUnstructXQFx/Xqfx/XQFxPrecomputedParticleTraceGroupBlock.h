#pragma once

#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructXQFx/Xqfx/XQFxBlock.h"

/// One precomputed particle trace: the blocks of its positions, time stamps and optional scalars.
class XQFxPrecomputedParticleTraceGroupTrace
{
public:
    int m_positionsBlockID = -1;
    int m_timeStampsBlockID = -1;
    int m_mapScalarsBlockID = -1; ///< -1: none
};

/// A group of particle traces computed by the writer ("PrecomputedParticleTraceGroup" block).
class XQFxPrecomputedParticleTraceGroupBlock : public XQFxBlock
{
public:
    XQFxPrecomputedParticleTraceGroupBlock(XQFxDatabase* database, int id);
    ~XQFxPrecomputedParticleTraceGroupBlock() override;

    bool ReadBlock() override;
    bool WriteBlock() override;
    using XQFxBlock::WriteBlock;
    /// Deletes the traces; the other fields stay.
    void FreeBlock() override;

    int GetCaseID() const { return m_caseID; }
    void SetCaseID(int id) { m_caseID = id; }
    int GetGroupID() const { return m_groupID; }
    void SetGroupID(int id) { m_groupID = id; }
    int GetVectorResultID() const { return m_vectorResultID; }
    void SetVectorResultId(int id) { m_vectorResultID = id; }
    int GetMapScalarResultID() const { return m_mapScalarResultID; }
    void SetMapScalarResultId(int id) { m_mapScalarResultID = id; }

    /// Appends and owns the trace.
    bool AddTrace(XQFxPrecomputedParticleTraceGroupTrace* trace);
    int GetNumTraces() const { return m_traces.GetSize(); }
    XQFxPrecomputedParticleTraceGroupTrace* GetTrace(int index) { return m_traces[index]; }
    XQFxPrecomputedParticleTraceGroupTrace const* GetTrace(int index) const { return m_traces[index]; }

private:
    void DeleteTraces();

    int m_caseID = -1;
    int m_groupID = -1;
    int m_vectorResultID = -1;
    int m_mapScalarResultID = -1;
    XQOArray<XQFxPrecomputedParticleTraceGroupTrace*, XQFxPrecomputedParticleTraceGroupTrace*> m_traces;
};
