#pragma once

#include "LibUnstructGrid/Xqf/XQFBlock.h"
#include "LibUnstructGrid/XqfReader/XQFOlderSettingsRecords.h"

#include <vector>

/// "*PARTATTRIBUTES" (type 16) of the older viewer generation: one display-attribute record per part.
/// Binary only: XQFPartAttributesHeader, then the records in the data section. The parser keeps such a
/// block as an unknown block; the settings converter clones it into this class and reads it.
class XQFPartAttributesBlock : public XQFBlock
{
public:
    XQFPartAttributesBlock(XQFParser* parser, int id);
    ~XQFPartAttributesBlock() override;

    bool ParseBlock() override;
    bool ReadBlock() override;
    /// Not supported; false.
    bool WriteBlock() override;
    /// Number of records.
    int GetSize() override { return m_numRecords; }
    /// Drops the records; the count stays.
    void FreeBlock() override;

    /// Record i, or null when the records are not read or i is outside 0..count-1.
    XQFPartAttributes const* GetAttributes(int i) const;

private:
    int m_numRecords;
    std::vector<XQFPartAttributes> m_records;
};
