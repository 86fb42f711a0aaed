#pragma once

#include "LibUnstructGrid/Xqf/XQFBlock.h"

/// "*INTERNALSTRING" (type 21): one string, handed out whole. Strings whose first word is "%CUTPLANE",
/// "%ISOSURFACE", "%CUTSURFACE" or "%PARTICLETRACE" carry precomputed derived objects.
///
/// Text form: every line of the block, each with its line end, is part of the string (lines beginning
/// with '%' included). Binary form: an 8-byte header, then a data section holding the 8-bit text without a
/// terminating zero.
class XQFInternalStringBlock : public XQFBlock
{
public:
    /// Block with the given ID and an empty string.
    XQFInternalStringBlock(XQFParser* parser, int id);
    ~XQFInternalStringBlock() override;

    /// Block text, a line break and the string.
    XQString GetBlockInfo() override;
    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    /// Length of the string in characters.
    int GetSize() override { return m_string.Length(); }
    /// Does nothing: the string and the loaded flag stay.
    void FreeBlock() override;

    /// The string.
    XQString const& GetString() const { return m_string; }
    /// Replaces the string.
    void SetString(XQString const& text) { m_string = text; }

private:
    XQString m_string;
};
