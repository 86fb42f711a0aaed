/*
 * Reads and writes the '%' option lines that head a block's text form, storing each value through
 * pointers to the block's own members, so no copy has to be kept in step. Parse resets the node
 * reference mode, runs the caller's text or binary callback and then checks the node block ID.
 * Read consumes option lines until the first data line and passes each one to Apply, while Write
 * produces lines that Apply understands. A mode left undefined is settled by ReferencesAreUserIDs,
 * which asks the node block.
 */
#include "LibUnstructGrid/Xqf/XQFPartTextOptions.h"

#include "LibUnstructGrid/Base/XQRGBColor.h"
#include "LibUnstructGrid/Xqf/XQFBlock.h"
#include "LibUnstructGrid/Xqf/XQFNodeBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFTextScan.h"

#include <cwchar>
#include <utility>

void XQFAppendIntWord(std::vector<wchar_t>& line, int value)
{
    wchar_t digits[16];
    int n = 0;
    // Negating in unsigned arithmetic keeps the most negative int defined, where -value would
    // overflow.
    unsigned int magnitude = value < 0 ? 0u - static_cast<unsigned int>(value) : static_cast<unsigned int>(value);
    // The body runs at least once, so 0 gives one digit instead of an empty word.
    do
    {
        digits[n++] = static_cast<wchar_t>(L'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (value < 0)
    {
        line.push_back(L'-');
    }
    // Digits were stored lowest first, so they are taken from the end: -120 is held as 0, 2, 1 and
    // comes out as "-120 ".
    while (n > 0)
    {
        line.push_back(digits[--n]);
    }
    line.push_back(L' ');
}

zrf::TriState XQFNodeMappingOfCode(int code)
{
    return code == 0 ? zrf::TS_FALSE : (code == 1 ? zrf::TS_TRUE : zrf::TS_UNDEFINED);
}

int XQFNodeMappingCode(zrf::TriState mode)
{
    return mode == zrf::TS_FALSE ? 0 : (mode == zrf::TS_TRUE ? 1 : 255);
}

XQFPartTextOptions::XQFPartTextOptions(XQString* name, XQString* description, int* nodeBlockID, int* partID,
                                       bool* withID, zrf::TriState* nodeMapping,
                                       std::function<void(XQRGBColor const&)> setColor, Messages const& messages)
    : m_name(name)
    , m_description(description)
    , m_nodeBlockID(nodeBlockID)
    , m_partID(partID)
    , m_withID(withID)
    , m_nodeMapping(nodeMapping)
    , m_setColor(std::move(setColor))
    , m_messages(messages)
{
}

// The table must list the same words as Apply, or the two would disagree on what counts as an
// option.
bool XQFPartTextOptions::IsOption(wchar_t const* text)
{
    static char const* const OPTIONS[] = {"%NODES",   "%NAME",  "%DESCRIPTION",  "%COLORS",          "%PART_ID",
                                          "%WITH_ID", "%NO_ID", "%MAP_NODE_IDS", "%MAP_NODE_INDICES"};
    if (text[0] != L'%')
    {
        return false;
    }
    for (char const* option : OPTIONS)
    {
        if (XQFFirstWordIs(text, option))
        {
            return true;
        }
    }
    return false;
}

// Options may come in any order, and a repeated one overwrites the earlier value.
bool XQFPartTextOptions::Apply(XQString const& line) const
{
    wchar_t const* text = ~line;
    if (XQFFirstWordIs(text, "%NODES"))
    {
        *m_nodeBlockID = XQFBlock::GetID(line);
    }
    else if (XQFFirstWordIs(text, "%NAME"))
    {
        *m_name = XQFBlock::GetString(line);
    }
    else if (XQFFirstWordIs(text, "%DESCRIPTION"))
    {
        // A '#' selects the ID form only if the block supplied a place for the ID; otherwise the
        // line is read as quoted text.
        if (m_descriptionBlockID && std::wcschr(text, L'#'))
        {
            *m_descriptionBlockID = XQFBlock::GetID(line);
        }
        else
        {
            *m_description = XQFBlock::GetString(line);
        }
    }
    else if (XQFFirstWordIs(text, "%COLORS"))
    {
        // The word calls change the string they work on, so they get a copy and the caller's line
        // stays whole.
        XQString words = line;
        words.GetFirstWord();
        float rgb[3] = {0.0f, 0.0f, 0.0f};
        for (float& c : rgb)
        {
            c = words.GetNextWord().AsFloat(0.0f);
        }
        m_setColor(XQRGBColor(rgb[0], rgb[1], rgb[2]));
    }
    else if (XQFFirstWordIs(text, "%PART_ID"))
    {
        XQString words = line;
        words.GetFirstWord();
        *m_partID = words.GetRest().AsInt(0);
    }
    else if (XQFFirstWordIs(text, "%WITH_ID") || XQFFirstWordIs(text, "%NO_ID"))
    {
        *m_withID = XQFFirstWordIs(text, "%WITH_ID");
    }
    else if (XQFFirstWordIs(text, "%MAP_NODE_IDS") || XQFFirstWordIs(text, "%MAP_NODE_INDICES"))
    {
        *m_nodeMapping = XQFFirstWordIs(text, "%MAP_NODE_IDS") ? zrf::TS_TRUE : zrf::TS_FALSE;
    }
    else
    {
        return false;
    }
    return true;
}

XQFBlockLine XQFPartTextOptions::Read(XQFBlock const& block, XQFParser& parser, XQString* line) const
{
    for (;;)
    {
        if (!parser.ReadLine(line))
        {
            return XQFBlockLine::Failed;
        }
        wchar_t const* text = ~*line;
        if (text[0] == L'\0')
        {
            return XQFBlockLine::End;
        }
        if (text[0] != L'%')
        {
            break;
        }
        // Tested before Apply, which would accept the line by its first word and try to take an ID
        // from it.
        if (XQFFirstWordIs(text, "%NODES") && !std::wcschr(text, L'#'))
        {
            block.Error(m_messages.m_missingNodeID, ZRF_CODE_LOCATION);
            return XQFBlockLine::Failed;
        }
        // Options applied before a failure stay stored in the block's members.
        if (!Apply(*line))
        {
            if (m_messages.m_unknownOption)
            {
                block.Error(m_messages.m_unknownOption, ZRF_CODE_LOCATION);
                return XQFBlockLine::Failed;
            }
            // The unknown line stays in *line and is returned as the first data line.
            break;
        }
    }
    if ((~*line)[0] == L'*')
    {
        // The keyword line belongs to the next block, so it is handed back before the error is
        // raised.
        parser.SetPendingLine();
        block.Error(m_messages.m_noData, ZRF_CODE_LOCATION);
        return XQFBlockLine::Failed;
    }
    return XQFBlockLine::Line;
}

bool XQFPartTextOptions::Write(XQFParser& parser, bool withIDs) const
{
    if (!parser.WriteLineForm(L"%%NODES #%d", *m_nodeBlockID))
    {
        return false;
    }
    // A skipped blank name is not a failure; only a failed write ends the method here.
    if ((m_writeBlankName || !m_name->IsBlank()) && !parser.WriteLineForm(L"%%NAME \"%ls\"", ~*m_name))
    {
        return false;
    }
    if (m_writeDescription && !m_description->IsBlank() &&
        !parser.WriteLineForm(L"%%DESCRIPTION \"%ls\"", ~*m_description))
    {
        return false;
    }
    if (!parser.WriteLine(XQString(withIDs ? L"%WITH_ID" : L"%NO_ID")))
    {
        return false;
    }
    // An undefined mode writes no line, and reading the text back leaves the undefined value set
    // by Parse.
    zrf::TriState const mapping = *m_nodeMapping;
    if ((mapping == zrf::TS_TRUE || mapping == zrf::TS_FALSE) &&
        !parser.WriteLine(XQString(mapping == zrf::TS_TRUE ? L"%MAP_NODE_IDS" : L"%MAP_NODE_INDICES")))
    {
        return false;
    }
    // A negative part ID means none, so nothing is written and the result is still success.
    return *m_partID < 0 || parser.WriteLineForm(L"%%PART_ID %d", *m_partID);
}

bool XQFPartTextOptions::Parse(XQFBlock& block, std::function<bool()> const& parseText,
                               std::function<bool()> const& parseBinary) const
{
    XQFParser* parser = block.GetParser();
    if (!parser || !block.SetBlockStart())
    {
        return false;
    }
    *m_nodeMapping = zrf::TS_UNDEFINED;
    if (!(parser->IsAsciiFile() ? parseText() : parseBinary()))
    {
        return false;
    }
    // An ID of 0 is accepted; for a negative one the result is whatever Error returns.
    return *m_nodeBlockID >= 0 || block.Error(m_messages.m_noNodeBlock, ZRF_CODE_LOCATION);
}

bool XQFPartTextOptions::ReferencesAreUserIDs(XQFParser const* parser, zrf::TriState mode, int nodeBlockID)
{
    if (mode == zrf::TS_TRUE || mode == zrf::TS_FALSE)
    {
        return mode == zrf::TS_TRUE;
    }
    // Without a parser or a matching node block the result is false, so references count as
    // indices. The node block must therefore be available from the parser before this is asked.
    auto const* nodes = parser ? static_cast<XQFNodeBlock const*>(parser->GetBlock(XQF_NODES, nodeBlockID)) : nullptr;
    return nodes && nodes->WithID();
}
