#pragma once

#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Xqf/XQFBlock.h"

/// "*COLORS" (type 2): a list of RGB colours, optionally each with an integer ID, held from 0 to 1.
///
/// Text form only: the options "%NO_ID" / "%WITH_ID" and "%BYTE_COLORS" (components 0..255, the default) /
/// "%FLOAT_COLORS" (0..1), then one line "[id] r g b" per colour. The writer writes "%FLOAT_COLORS" with
/// the stored values, so colours read back unchanged. A binary file is refused.
class XQFColorBlock : public XQFBlock
{
public:
    /// Block with the given ID, no colours, without IDs, byte colours.
    XQFColorBlock(XQFParser* parser, int id);
    ~XQFColorBlock() override;

    bool ParseBlock() override;
    bool ReadBlock() override;
    /// Text only; fails for a block that was not parsed or whose colours are not loaded.
    bool WriteBlock() override;
    /// Number of colours.
    int GetSize() override { return m_numColors; }
    /// Deletes colours and IDs.
    void FreeBlock() override;

    /// True when every colour line begins with an ID.
    bool WithID() const { return m_withID; }
    /// True when the file gives components from 0 to 255.
    bool ByteColors() const { return m_byteColors; }
    /// The colours: red, green, blue from 0 to 1 per colour (loaded by ReadBlock).
    XQFloatArray const& GetColors() const { return m_colors; }
    /// The colour IDs (with IDs only).
    XQIntArray const& GetIDs() const { return m_ids; }

private:
    // Drops colours and IDs.
    void DropColors();

    bool m_withID;
    bool m_byteColors;
    XQFloatArray m_colors;
    XQIntArray m_ids;
    int m_numColors;
};
