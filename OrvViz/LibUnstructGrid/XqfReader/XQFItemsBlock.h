#pragma once

#include "LibUnstructGrid/Xqf/XQFBlock.h"
#include "LibUnstructGrid/XqfReader/XQFOlderSettingsRecords.h"

#include <vector>

/// "*ITEMS" (type 18, always ID 1001 in the file) of the older viewer generation: cutting planes, iso
/// surfaces, particle-trace seed boxes, traces and node plots, in this order. Binary only. The parser keeps
/// such a block as an unknown block; the settings converter clones it into this class and reads it.
class XQFItemsBlock : public XQFBlock
{
public:
    XQFItemsBlock(XQFParser* parser, int id);
    ~XQFItemsBlock() override;

    bool ParseBlock() override;
    bool ReadBlock() override;
    /// Not supported; false.
    bool WriteBlock() override;
    /// The sum of the five counts.
    int GetSize() override;
    /// Drops the records; the counts stay.
    void FreeBlock() override;

    /// Record i of a kind, or null when the block is not read or i is outside 0..count-1.
    XQFItemCutplane const* GetCutPlane(int i) const;
    XQFItemIsoSurface const* GetIsoSurface(int i) const;
    XQFItemParticeTrace const* GetParticleTrace(int i) const;
    XQFItemTrace const* GetTrace(int i) const;
    XQFItemNodePlot const* GetNodePlot(int i) const;

    /// Number of records of each kind.
    int GetNumCutPlanes() const { return m_numCutPlanes; }
    int GetNumIsoSurfaces() const { return m_numIsoSurfaces; }
    int GetNumParticleTraces() const { return m_numParticleTraces; }
    int GetNumTraces() const { return m_numTraces; }
    int GetNumNodePlots() const { return m_numNodePlots; }

private:
    int m_numCutPlanes;
    int m_numIsoSurfaces;
    int m_numParticleTraces;
    int m_numTraces;
    int m_numNodePlots;
    std::vector<XQFItemCutplane> m_cutPlanes;
    std::vector<XQFItemIsoSurface> m_isoSurfaces;
    std::vector<XQFItemParticeTrace> m_particleTraces;
    std::vector<XQFItemTrace> m_traces;
    std::vector<XQFItemNodePlot> m_nodePlots;
};
