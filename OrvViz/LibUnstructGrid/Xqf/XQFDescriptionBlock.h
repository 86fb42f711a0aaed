#pragma once

#include "LibUnstructGrid/Xqf/XQFBlock.h"

/// "*DESCRIPTION" (type 4): a free text between "%BEGIN" and "%END", taken while parsing. Element blocks
/// and others name it with "%DESCRIPTION #<id>". Text form only; a binary file is refused.
class XQFDescriptionBlock : public XQFBlock
{
public:
    /// Block with the given ID and an empty text.
    XQFDescriptionBlock(XQFParser* parser, int id);
    ~XQFDescriptionBlock() override;

    bool ParseBlock() override;
    /// Passes over the block again and sets the loaded flag; the text comes from the parsing pass.
    bool ReadBlock() override;
    /// Text only: the keyword line, "%BEGIN", the text and "%END"; fails for a block that was not parsed.
    bool WriteBlock() override;
    /// Number of lines of the text.
    int GetSize() override { return m_description.GetNumLines(); }
    /// Clears the loaded flag; the text stays.
    void FreeBlock() override;

    /// The text: the lines between "%BEGIN" and "%END", each with its line end.
    XQString const& GetDescription() const { return m_description; }

private:
    XQString m_description;
};
