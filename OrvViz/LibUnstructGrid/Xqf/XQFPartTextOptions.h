#pragma once

#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Xqf/XQFTriState.h"

#include <functional>

class XQFBlock;
class XQFParser;
class XQRGBColor;

/// The option lines that head the text form of the element and indexed face set blocks: "%NODES #<id>",
/// "%NAME", "%DESCRIPTION", "%COLORS r g b", "%PART_ID <id>", "%WITH_ID", "%NO_ID", "%MAP_NODE_IDS" and
/// "%MAP_NODE_INDICES". The block's fields are given as pointers.
struct XQFPartTextOptions
{
    XQString* m_name = nullptr;
    XQString* m_description = nullptr;
    /// Where "%DESCRIPTION" with a '#' puts the description block ID; null: the quoted text is always taken.
    int* m_descriptionBlockID = nullptr;
    int* m_nodeBlockID = nullptr;
    int* m_partID = nullptr;
    bool* m_withID = nullptr;
    zrf::TriState* m_nodeMapping = nullptr;
    std::function<void(XQRGBColor const&)> m_setColor;

    /// Message for a "%NODES" line without '#'.
    char const* m_missingNodeIDMessage = "";
    /// Message for another '%' line before the data; null: such a line is the first data line.
    char const* m_unknownOptionMessage = nullptr;
    /// Message for a block whose options are followed by the next keyword line.
    char const* m_noDataMessage = "";

    /// Whether the first word of a line is one of the options.
    static bool IsOption(wchar_t const* text);

    /// Text parsing pass: applies the option lines from the block start on. On success *line holds the
    /// first line after them, or *endOfFile is set. Failures (a failed line read, the messages above,
    /// through the block's error) return false; a keyword line is handed back to the parser.
    bool Read(XQFBlock const& block, XQFParser& parser, XQString* line, bool* endOfFile) const;

private:
    // Applies an option line; false when its first word is no option.
    bool Apply(XQString const& line) const;
};
