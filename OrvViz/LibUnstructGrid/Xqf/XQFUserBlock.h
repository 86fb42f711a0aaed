#pragma once

#include "LibUnstructGrid/Xqf/XQFBlock.h"

/// "*USER" (type 20): content for other programs. It is passed over and nothing of it is kept; writing it
/// writes nothing.
class XQFUserBlock : public XQFBlock
{
public:
    /// Block with the given ID.
    XQFUserBlock(XQFParser* parser, int id);
    ~XQFUserBlock() override;

    bool ParseBlock() override;
    /// Passes over the content again and sets the loaded flag.
    bool ReadBlock() override;
    /// Writes nothing; true.
    bool WriteBlock() override { return true; }
    /// Always 0.
    int GetSize() override { return 0; }
    /// Does nothing.
    void FreeBlock() override {}

private:
    // Text form: passes over the lines up to the next keyword line or the end of the file.
    bool SkipTextContent();
};
