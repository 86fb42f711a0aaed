#pragma once

#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Xqf/XQFBlock.h"

/// Binary header record of the direction block (12 bytes).
struct XQFDirectionsHeader
{
    /// Size of the record in bytes.
    int m_headerSize = 12;
    /// Bytes of the data section as stored.
    int m_dataSize = 0;
    /// Number of directions.
    int m_numDirections = 0;
};

/// "*DIRECTIONS" (type 28): one direction vector per element of a group that names the block with
/// "%DIRECTIONS #<id>"; direction i belongs to element i of the group.
///
/// Text form: one line "x y z" per direction. Binary form: XQFDirectionsHeader, then a data section of
/// three float32 per direction.
class XQFDirections : public XQFBlock
{
public:
    /// Block with the given ID and no directions.
    XQFDirections(XQFParser* parser, int id);
    ~XQFDirections() override;

    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    /// Number of directions found while parsing.
    int GetSize() override { return m_numDirections; }
    /// Clears the loaded flag.
    void FreeBlock() override;

    /// The directions (loaded by ReadBlock or set by SetNumDirections and SetDirection).
    XQVectorArray const* GetDirections() const { return &m_directions; }
    /// Sets the direction array to n entries (zero vectors); the parsed count stays.
    void SetNumDirections(int n);
    /// Sets direction i (nothing outside the array).
    void SetDirection(XQVector const& direction, int i);

private:
    int m_numDirections;
    XQVectorArray m_directions;
};
