#pragma once

#include "LibUnstructGrid/Base/XQRGBColor.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Xqf/XQFBlockLine.h"
#include "LibUnstructGrid/Xqf/XQFRecord.h"
#include "LibUnstructGrid/Xqf/XQFTriState.h"

#include <functional>
#include <vector>

class XQFBlock;
class XQFParser;

/// Appends the decimal text of value and a blank to a wide line buffer.
void XQFAppendIntWord(std::vector<wchar_t>& line, int value);

/// Node reference mode of a binary header code: 0 node indices, 1 node user IDs, any other value not given.
zrf::TriState XQFNodeMappingOfCode(int code);
/// Binary header code of a node reference mode (255: not given).
int XQFNodeMappingCode(zrf::TriState mode);

/// Binary header record of the element and indexed face set blocks (124 bytes): the part fields around two
/// count words of the block. Headers shorter than the record end before the fields they lack.
struct XQFPartHeader
{
    int m_headerSize = 124;
    int m_dataSize = 0;
    int m_nodeBlockID = 0;
    /// Name (read into the description).
    XQFText80 m_name;
    /// A red value of 0 or more gives the block its colour.
    float m_color[3] = {-1.0f, -1.0f, -1.0f};
    /// 1: each item is preceded by its user ID.
    int m_withID = 0;
    /// Element block: the number of groups, and non-zero when each group record begins with a sub-header.
    /// Face set block: the number of polygons and the corners of all polygons.
    int m_counts[2] = {0, 0};
    int m_partID = -1;
    /// 0 node indices, 1 node user IDs, any other value not given.
    int m_nodeMapping = 255;

    template <class Record, class Visitor>
    static void Fields(Record& record, Visitor& visit)
    {
        visit(record.m_headerSize);
        visit(record.m_dataSize);
        visit(record.m_nodeBlockID);
        visit(record.m_name);
        for (auto& component : record.m_color)
        {
            visit(component);
        }
        visit(record.m_withID);
        for (auto& count : record.m_counts)
        {
            visit(count);
        }
        visit(record.m_partID);
        visit(record.m_nodeMapping);
    }
};

/// The part fields that the element and indexed face set blocks share, given as pointers to the block's
/// members: the option lines that head their text form ("%NODES #<id>", "%NAME", "%DESCRIPTION",
/// "%COLORS r g b", "%PART_ID <id>", "%WITH_ID", "%NO_ID", "%MAP_NODE_IDS" and "%MAP_NODE_INDICES"), the
/// matching fields of their binary headers, the parse of both forms and the node reference check.
struct XQFPartTextOptions
{
    /// Messages of the block.
    struct Messages
    {
        /// For a "%NODES" line without '#'.
        char const* m_missingNodeID;
        /// For another '%' line before the data; null: such a line is the first data line.
        char const* m_unknownOption;
        /// For a block whose options are followed by the next keyword line.
        char const* m_noData;
        /// For a parsed block without a valid node block ID.
        char const* m_noNodeBlock;
    };

    XQFPartTextOptions(XQString* name, XQString* description, int* nodeBlockID, int* partID, bool* withID,
                       zrf::TriState* nodeMapping, std::function<void(XQRGBColor const&)> setColor,
                       Messages const& messages);

    XQString* m_name;
    XQString* m_description;
    int* m_nodeBlockID;
    int* m_partID;
    bool* m_withID;
    zrf::TriState* m_nodeMapping;
    std::function<void(XQRGBColor const&)> m_setColor;
    Messages m_messages;
    /// Where "%DESCRIPTION" with a '#' puts the description block ID; null: the quoted text is always taken.
    int* m_descriptionBlockID = nullptr;
    /// Writing: "%NAME" also for a blank name, and "%DESCRIPTION" when the description is not blank.
    bool m_writeBlankName = false;
    bool m_writeDescription = false;

    /// Whether the first word of a line is one of the options.
    static bool IsOption(wchar_t const* text);

    /// Text parsing pass: applies the option lines from the block start on. Line: *line holds the first line
    /// after them; End: the file ends there. Failures (a failed line read, the messages above, through the
    /// block's error) give Failed; a keyword line is handed back to the parser.
    XQFBlockLine Read(XQFBlock const& block, XQFParser& parser, XQString* line) const;

    /// Writes the option lines of the text form: "%NODES", "%NAME", "%DESCRIPTION" (as the flags above
    /// say), "%WITH_ID" or "%NO_ID", the node reference mode when given and "%PART_ID" when not negative.
    bool Write(XQFParser& parser, bool withIDs) const;

    /// ParseBlock of the block: remembers the block start, resets the node reference mode to not given,
    /// runs the parse of the file's form and checks the node block ID (m_messages.m_noNodeBlock).
    bool Parse(XQFBlock& block, std::function<bool()> const& parseText,
               std::function<bool()> const& parseBinary) const;

    /// Whether the node references are node user IDs: by the mode, or, when not given, by whether the node
    /// block carries IDs.
    static bool ReferencesAreUserIDs(XQFParser const* parser, zrf::TriState mode, int nodeBlockID);

    /// Takes the shared fields of a binary header (the name into the description).
    template <class Header>
    void ApplyHeader(Header const& header) const
    {
        *m_description = header.m_name.m_text;
        *m_nodeBlockID = header.m_nodeBlockID;
        if (header.m_color[0] >= 0.0f)
        {
            m_setColor(XQRGBColor(header.m_color[0], header.m_color[1], header.m_color[2]));
        }
        *m_withID = header.m_withID == 1;
        *m_partID = header.m_partID;
        *m_nodeMapping = XQFNodeMappingOfCode(header.m_nodeMapping);
    }

    /// Reads a binary header record (XQFReadHeader) and takes its shared fields.
    template <class Header>
    bool ReadHeader(XQFBlock& block, Header& header, int minimumSize) const
    {
        if (!XQFReadHeader(block, header, minimumSize))
        {
            return false;
        }
        ApplyHeader(header);
        return true;
    }

    /// Fills the shared fields of a binary header for writing (the colour is not written).
    template <class Header>
    void FillHeader(Header& header, bool withIDs, int storedSize) const
    {
        header.m_dataSize = storedSize;
        header.m_nodeBlockID = *m_nodeBlockID;
        header.m_name.m_text = *m_name;
        header.m_withID = withIDs ? 1 : 0;
        header.m_partID = *m_partID;
        header.m_nodeMapping = XQFNodeMappingCode(*m_nodeMapping);
    }

private:
    // Applies an option line; false when its first word is no option.
    bool Apply(XQString const& line) const;
};
