#pragma once

#include "LibUnstructGrid/Xqf/XQFBlock.h"
#include "LibUnstructGrid/XqfReader/XQFOlderSettingsRecords.h"

#include <vector>

/// "*SETTINGS" (type 17, always ID 1002 in the file) of the older viewer generation: the Lumarq view and
/// model settings record (when its flag is set), scalar-settings and vector-settings records and one plot
/// record. Binary only. The parser keeps such a block as an unknown block; the settings converter clones it
/// into this class and reads it.
class XQFSettingsBlock : public XQFBlock
{
public:
    XQFSettingsBlock(XQFParser* parser, int id);
    ~XQFSettingsBlock() override;

    bool ParseBlock() override;
    bool ReadBlock() override;
    /// Not supported; false.
    bool WriteBlock() override;
    /// 1 for the Lumarq record when present, plus the scalar and vector counts.
    int GetSize() override;
    /// Drops the scalar and vector records; counts, Lumarq and plot records stay.
    void FreeBlock() override;

    /// The Lumarq record, or null when the block is not read or has none.
    XQFLumarqSettings const* GetLumarqSettings() const;
    /// Scalar record i, or null.
    XQFScalarSettings const* GetScalarSettings(int i) const;
    /// Vector record i, or null.
    XQFVectorSettings const* GetVectorSettings(int i) const;
    /// The plot record, or null when the block is not read or the plot count is 0.
    XQFPlotSettings const* GetPlotSettings() const;

private:
    bool ReadLumarqSettings(XQFParser& parser);

    bool m_hasLumarqSettings;
    int m_numScalar;
    int m_numVector;
    int m_numPlot;
    XQFLumarqSettings m_lumarq;
    std::vector<XQFScalarSettings> m_scalar;
    std::vector<XQFVectorSettings> m_vector;
    XQFPlotSettings m_plot;
};
