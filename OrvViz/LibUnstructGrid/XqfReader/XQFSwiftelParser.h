#pragma once

#include "LibUnstructGrid/Xqf/XQFParser.h"

/// Third magic word of the Swiftel header (the ordinary binary header has +251271 there).
inline constexpr int XQF_SWIFTEL_MAGIC_3 = -251271;
/// Fourth magic word of the Swiftel header.
inline constexpr int XQF_SWIFTEL_MAGIC_4 = -7897451;
/// Fifth magic word of the Swiftel header.
inline constexpr int XQF_SWIFTEL_MAGIC_5 = 8871211;
/// End-of-block marker that Swiftel writers use; -999 is accepted as well.
inline constexpr int XQF_SWIFTEL_END_OF_BLOCK = -47474747;

/// Parser of block files of both binary flavours: the ordinary one and the Swiftel variant, whose header
/// holds five magic words (231272, -160871, -251271, -7897451, 8871211), a sixth word, the format version
/// (at most 2) and, for version 2, the file-information record. Blocks follow exactly as in the ordinary
/// format; a block may end with -999 or with -47474747 in either flavour, and the writer closes blocks
/// with -47474747. Text files are handled by the base only.
class XQFSwiftelParser : public XQFParser
{
public:
    /// Parser for the file (the name may be empty); not yet a Swiftel file.
    explicit XQFSwiftelParser(XQString const& fileName = XQString());
    ~XQFSwiftelParser() override;

    /// True once CheckFileHeader accepted a Swiftel header for the open file.
    bool IsSwiftelFile() const override { return m_swiftel; }
    /// Writes -47474747.
    bool WriteEOB() override;
    /// Whether the file is a block file of either flavour; *isSwiftel (optional) tells whether it has the
    /// Swiftel header.
    bool IsXQFFile(XQString const& fileName, bool* isSwiftel = nullptr) override;
    /// True for -999 and -47474747.
    bool IsEndOfBlock(int word) const override;
    /// Checks the header of the open file (either flavour) and leaves the file at the first block.
    bool CheckFileHeader() override;
    /// Passes over a repeated header of the open file's flavour that starts with word.
    bool SkipMidFileHeader(int word) override;
    /// Skips the file header from the start of the file.
    bool SkipHeader() override;

private:
    // Reads the rest of a Swiftel header after its first word: numWords words, then for version 2 and above
    // a size word and that many bytes.
    bool SkipSwiftelHeaderWords(int numWords);

    bool m_swiftel;
};
