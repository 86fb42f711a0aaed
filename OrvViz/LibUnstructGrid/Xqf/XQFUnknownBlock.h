#pragma once

#include "LibUnstructGrid/Xqf/XQFBlock.h"

/// A block the parser keeps without interpreting it: the older settings blocks (*PARTATTRIBUTES,
/// *SETTINGS, *ITEMS) and kinds without a block class. It carries type XQF_UNKNOWN, remembers the type it
/// was created for and keeps nothing but its position and sizes, so that a block class of its own can
/// parse it again later (XQFBlock::Clone). The database keys unknown blocks by created-for type and ID.
class XQFUnknownBlock : public XQFBlock
{
public:
    /// Unknown block created for a keyword type.
    XQFUnknownBlock(XQFParser* parser, int id, int createdForType);
    ~XQFUnknownBlock() override;

    /// Text: passes over the lines up to the next keyword line; binary: header and data section.
    bool ParseBlock() override;
    /// Binary: skips header and data section again and checks the end marker; text: false.
    bool ReadBlock() override;
    /// Writes nothing and fails: the content is not kept.
    bool WriteBlock() override;
    /// Header size plus data size (binary); -1 in the text form.
    int GetSize() override;
    /// Nothing to free.
    void FreeBlock() override;

    /// The block type the block was created for.
    int GetCreatedForType() const { return GetSubType(); }
    /// Header size of the binary form (0 before parsing and in the text form).
    int GetHeaderSize() const { return m_headerSize; }

private:
    int m_headerSize;
};
