/*
 * Reads, holds, edits and writes a table of float values with one named, typed and optionally
 * unit-bearing column per variable, in a text form and a binary form. Loading takes two passes:
 * ParseBlock finds the block's start and its counts of variables and rows, then ReadBlock returns
 * to that start and fills one value list per variable. The counts and separator left by the first
 * pass size the lists and split the lines of the second, so ReadBlock refuses to run before a
 * successful parse. A table built in memory starts with SetNumVariables, grows by SetNumRows or
 * AddRow, and is saved by WriteBlock. FreeBlock drops the values but keeps the names, types, units
 * and counts.
 */
#include "LibUnstructGrid/Xqf/XQF2DPlotDataBlock.h"

#include "LibCore/zrfShownText.h"
#include "LibUnstructGrid/Xqf/XQFBlockLine.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFTextScan.h"

#include <cfloat>
#include <climits>
#include <cwctype>
#include <string>

namespace
{

// Longest text line the writer produces; longer rows and name lists go on over several lines.
constexpr int MAX_LINE_LENGTH = 8191;

// The list that the lines after a directive belong to, in both text passes.
enum class Section
{
    // No list directive has been met yet; data lines in this state are skipped.
    None,
    Names,
    Types,
    Units,
    Data
};

// Replaces a null string by an empty one, so that what follows works on real text.
XQString DataNotNull(XQString const& text)
{
    return text.IsNull() ? XQString(L"") : text;
}

// Builds the lines of a list of items joined by the separator, starting a new line before an item that
// would make the line longer than the limit.
class ListLineWriter
{
public:
    // The parser is borrowed, not owned. Nothing reaches it until Flush, so each list has to end
    // with a Flush call.
    ListLineWriter(XQFParser* parser, wchar_t separator) : m_parser(parser), m_separator(separator)
    {
        m_line.reserve(MAX_LINE_LENGTH + 1);
    }

    // Returns false only when writing out the full line fails; the new item is then not added.
    bool Add(XQString const& item)
    {
        size_t const length = static_cast<size_t>(item.Length());
        // The 1 is for the separator. With 8185 characters in the line, an item of 6 would make
        // 8192, over the limit of 8191, so the line goes out first. An item too long for any line
        // still goes out, alone on its own.
        if (!m_line.empty() && m_line.size() + 1 + length > static_cast<size_t>(MAX_LINE_LENGTH) && !Flush())
        {
            return false;
        }
        if (!m_line.empty())
        {
            m_line.push_back(m_separator);
        }
        m_line.append(~item, length);
        return true;
    }

    // Writes the collected line and empties the buffer, even when the write fails. With nothing
    // collected it succeeds without writing, because an empty line would end the block for
    // ReadText.
    bool Flush()
    {
        if (m_line.empty())
        {
            return true;
        }
        bool const ok = m_parser->WriteLine(XQString(m_line.c_str()));
        m_line.clear();
        return ok;
    }

private:
    XQFParser* m_parser;
    wchar_t m_separator;
    std::wstring m_line;
};

// A name or unit as an item of the text form: quoted when it would otherwise not come back as one item.
XQString QuoteItem(XQString const& item, wchar_t separator)
{
    // An empty item becomes a pair of quotes, which SplitItems keeps as an empty item; unquoted it
    // would vanish and shift the items after it. With a blank as separator, Max Force has to be
    // quoted to stay one item.
    wchar_t const* text = ~item;
    bool const quote = text[0] == L'\0' || std::wcschr(text, separator) != nullptr;
    if (!quote)
    {
        return item;
    }
    return XQString(L"\"") + item + XQString(L"\"");
}

// Maps a type word in upper or lower case to its number: 1 for TIME, 2 for STEP, and 0 for
// anything else, so an unknown word is not an error.
int TypeFromItem(XQString const& item)
{
    XQString const upper = item.AsUpper();
    if (upper == L"TIME")
    {
        return 1;
    }
    if (upper == L"STEP")
    {
        return 2;
    }
    return 0;
}

// The inverse of TypeFromItem. A number other than 1 or 2 is written as NONE, which reads back as
// 0.
wchar_t const* TypeWord(int type)
{
    return type == 1 ? L"TIME" : (type == 2 ? L"STEP" : L"NONE");
}

// The line without its line break, for messages; a line longer than a message shows is kept as far as it is
// shown (zrf::ShownText::firstLine, the cut marked).
XQString LineForMessage(XQString const& line)
{
    // This limit is the one for shown text, not the limit of written lines above.
    if (line.Length() > static_cast<int>(zrf::ShownText::MAX_LINE_LENGTH))
    {
        return XQString(zrf::ShownText::firstLine(~line, static_cast<size_t>(line.Length())).c_str());
    }
    XQString text = DataNotNull(line);
    text.TrimRight(true);
    return text;
}

// White space and control characters, which are trimmed about an item.
bool IsItemTrim(wchar_t c)
{
    return std::iswspace(static_cast<wint_t>(c)) || std::iswcntrl(static_cast<wint_t>(c));
}

// The item of [begin, end) as the block takes it: its quotes taken out and the white space and control
// characters about it trimmed. A name, unit or value is never longer than a plot shows a name: a longer item is
// kept as far as it is shown (zrf::ShownText::firstLine, the cut marked), and is read no further than needed
// to know that more follows.
XQString ItemText(wchar_t const* begin, wchar_t const* end)
{
    // The buffer has room for one character more than is shown, so that firstLine can see that the
    // text goes on and mark the cut.
    constexpr size_t SHOWN = zrf::ShownText::MAX_LINE_LENGTH;
    wchar_t kept[SHOWN + 1];
    size_t n = 0;
    size_t used = 0;
    bool longer = false;
    for (wchar_t const* q = begin; q < end && !longer; ++q)
    {
        wchar_t const c = *q;
        bool const trim = IsItemTrim(c);
        // Quotes are dropped wherever they stand, and trim characters only while nothing has been
        // kept yet.
        if (c == L'"' || (n == 0 && trim))
        {
            continue;
        }
        // The buffer is full. Trailing white space may still follow without making the item
        // longer, so the scan goes on until another kind of character proves that it is.
        if (n == SHOWN + 1)
        {
            longer = !trim;
            continue;
        }
        kept[n++] = c;
        // Marks the end of the last character that is not trimmed. For Max Force followed by two
        // blanks, n ends at 11 but used stays at 9, which cuts the blanks off while keeping the
        // one inside.
        used = trim ? used : n;
    }
    if (longer || used > SHOWN)
    {
        return XQString(zrf::ShownText::firstLine(kept, SHOWN + 1).c_str());
    }
    XQString item(L"");
    item.Assign(kept, static_cast<int>(used));
    return item;
}

// The bytes a binary section of counts from the file holds (the names, the types and the table of values), or -1
// for counts no section holds. Both counts are below 2^31, so their product fits; it is compared before it is
// scaled.
int64_t SectionBytes(int numVariables, int numRows)
{
    // The counts come straight from the file and may be negative.
    if (numVariables < 0 || numRows < 0)
    {
        return -1;
    }
    int64_t const values = static_cast<int64_t>(numVariables) * numRows;
    int64_t const names = static_cast<int64_t>(numVariables) * (XQF_C80_SIZE + 4);
    // The first test guards the scaling: two counts near 2^31 give a product near 2^62, which
    // times 4 would overflow 64 bits. For 3 variables and 10 rows the result is 3 * (XQF_C80_SIZE
    // + 4) + 120.
    return values <= XQF_MAX_SECTION_SIZE / 4 && names + values * 4 <= XQF_MAX_SECTION_SIZE ? names + values * 4 : -1;
}

} // namespace

// Starts with no variables and a blank as separator, which holds for text blocks that have no
// %SEPARATOR line.
XQF2DPlotDataBlock::XQF2DPlotDataBlock(XQFParser* parser, int id)
    : XQFBlock(parser, id)
    , m_separator(L' ')
    , m_numVariables(0)
    , m_numRows(0)
    , m_hasValues(false)
{
    SetType(XQF_2DPLOTDATA);
}

XQF2DPlotDataBlock::~XQF2DPlotDataBlock() = default;

// Cuts a line at the separators outside quotes. A run of separators counts as one, so an empty
// item exists only as a pair of quotes. With a blank as separator, "Max Force" Time gives the two
// items Max Force and Time. A quote that is not closed takes in the rest of the line.
void XQF2DPlotDataBlock::SplitItems(wchar_t const* line, wchar_t separator, XQStringArray* items)
{
    // Callers reuse one array for line after line, so the items of the previous line have to go
    // first.
    items->SetNumItems(0);
    wchar_t const* p = line;
    for (;;)
    {
        while (*p == separator)
        {
            ++p;
        }
        if (*p == L'\0')
        {
            return;
        }
        wchar_t const* begin = p;
        bool quoted = false;
        while (*p != L'\0' && (quoted || *p != separator))
        {
            if (*p == L'"')
            {
                quoted = !quoted;
            }
            ++p;
        }
        XQString const item = ItemText(begin, p);
        // A run of white space or control characters alone is no item (a line break at the end of a line).
        bool blank = item.Length() == 0;
        // An empty result is kept only if its source held a quote. The line break left after a
        // trailing separator has none and is dropped, while a quoted empty name still counts as a
        // variable.
        if (blank)
        {
            for (wchar_t const* q = begin; q < p; ++q)
            {
                if (*q == L'"')
                {
                    blank = false;
                    break;
                }
            }
        }
        if (!blank)
        {
            items->AddGrow(item);
        }
    }
}

// First pass: records where the block starts and works out its counts without storing any values.
bool XQF2DPlotDataBlock::ParseBlock()
{
    XQFParser* parser = GetParser();
    if (!parser || !SetBlockStart())
    {
        return false;
    }
    // Both passes below set the counts only once they succeed, so after a failure they stay zero.
    m_numVariables = 0;
    m_numRows = 0;
    if (!(parser->IsAsciiFile() ? ParseText() : ParseBinary()))
    {
        return false;
    }
    SetParsed(true);
    return true;
}

// Counts the variables by their names and estimates the rows from the separators in the data
// lines. The name and the separator are taken here too, since ReadText skips their directives.
bool XQF2DPlotDataBlock::ParseText()
{
    XQFParser* parser = GetParser();
    Section section = Section::None;
    int64_t numVariables = 0;
    int64_t numValues = 0;
    XQStringArray items;
    XQString line;
    XQFBlockLine got = XQFBlockLine::Line;
    while ((got = XQFNextBlockLine(*parser, &line)) == XQFBlockLine::Line)
    {
        wchar_t const* text = ~line;
        if (text[0] == L'%')
        {
            if (XQFFirstWordIs(text, "%NAME"))
            {
                m_name = DataNotNull(GetString(line));
            }
            else if (XQFFirstWordIs(text, "%SEPARATOR"))
            {
                wchar_t const* begin = nullptr;
                wchar_t const* end = nullptr;
                wchar_t const* rest = text;
                XQFNextWord(rest, &begin, &end);
                XQString value(end);
                // Trimming would also remove a tab or a blank given as such, which is why these
                // two have the words TAB and SPACE. Any other separator is a single character.
                value.Trim(true);
                if (value == L"TAB")
                {
                    m_separator = L'\t';
                }
                else if (value == L"SPACE")
                {
                    m_separator = L' ';
                }
                else if (value.Length() == 1)
                {
                    m_separator = (~value)[0];
                }
                else
                {
                    return Error("Illegal separator specified", ZRF_CODE_LOCATION);
                }
            }
            else if (XQFFirstWordIs(text, "%VARIABLE_NAMES"))
            {
                section = Section::Names;
            }
            else if (XQFFirstWordIs(text, "%VARIABLE_TYPES"))
            {
                section = Section::Types;
            }
            else if (XQFFirstWordIs(text, "%VARIABLE_UNITS"))
            {
                section = Section::Units;
            }
            else if (XQFFirstWordIs(text, "%DATA"))
            {
                section = Section::Data;
            }
            else
            {
                ZRF_LOG_WARNING(GetLogger(), zrf::String("Unknown directive found."));
            }
            continue;
        }
        if (section == Section::Names)
        {
            // Names are split just as ReadText splits them, so a %SEPARATOR line has to come
            // before the names for them to be counted properly.
            SplitItems(text, m_separator, &items);
            numVariables += items.GetNumItems();
            // Tested after every line, so that the total still fits the int member it is cast to
            // below.
            if (numVariables > INT_MAX)
            {
                return Error("Too many variables.", ZRF_CODE_LOCATION);
            }
        }
        else if (section == Section::Data)
        {
            // One more than the number of separators is an upper bound on the items in the line,
            // found without splitting it. Doubled, trailing or quoted separators can only raise
            // it, so the lists are never sized too small for the complete rows.
            int64_t count = 1;
            for (wchar_t const* p = text; *p; ++p)
            {
                count += *p == m_separator ? 1 : 0;
            }
            numValues += count;
        }
    }
    if (got == XQFBlockLine::Failed)
    {
        return false;
    }
    m_numVariables = static_cast<int>(numVariables);
    // The division rounds down, which absorbs small overcounts: one row of 3 values with a
    // trailing separator counts as 4, and 4 / 3 is still 1 row.
    int64_t const rows = numVariables > 0 ? numValues / numVariables : 0;
    m_numRows = rows > INT_MAX ? INT_MAX : static_cast<int>(rows);
    return true;
}

bool XQF2DPlotDataBlock::ParseBinary()
{
    XQFParser* parser = GetParser();
    XQF2DPlotDataHeader header;
    parser->SetBytesRead(0);
    XQString name;
    // The fields are read in the order in which WriteBinary puts them out; the first failure ends
    // the chain.
    if (!parser->ReadOneInt(&header.m_headerSize) || !parser->ReadOneInt(&header.m_dataSize) ||
        !ValidateHeaderSize(header.m_headerSize, 96) || !parser->ReadC80AsString(&name) ||
        !parser->ReadOneInt(&header.m_numVariables) || !parser->ReadOneInt(&header.m_numRows) ||
        !SkipRestOfHeader(header.m_headerSize))
    {
        return false;
    }
    // A raw section holds what the counts need; a deflated one is checked once inflated.
    int64_t const needed = SectionBytes(header.m_numVariables, header.m_numRows);
    if (needed < 0 || (!parser->IsCompressedFile() && needed > header.m_dataSize))
    {
        return Error("Illegal number of variables or rows.", ZRF_CODE_LOCATION);
    }
    if (!SkipDataSection(header.m_dataSize))
    {
        return false;
    }
    // The members are set only after every check has passed, so a rejected header leaves the zero
    // counts from ParseBlock.
    m_name = name;
    m_numVariables = header.m_numVariables;
    m_numRows = header.m_numRows;
    return true;
}

// Replaces all value lists by empty ones, one per variable, with room for the given number of
// rows. The lists must start without items, because ReadText appends to them and ReadBinary sets
// their length itself.
void XQF2DPlotDataBlock::CreateValueLists(int rows)
{
    m_values.assign(m_numVariables > 0 ? static_cast<size_t>(m_numVariables) : 0, XQFloatArray());
    if (rows > 0)
    {
        for (XQFloatArray& values : m_values)
        {
            values.Alloc(rows, -1, false);
        }
    }
    m_hasValues = true;
}

// Second pass: loads the lists of a parsed block. A block already read is left alone, so repeated
// calls cost nothing and keep edits.
bool XQF2DPlotDataBlock::ReadBlock()
{
    if (IsRead())
    {
        return true;
    }
    XQFParser* parser = GetParser();
    if (!parser || !IsParsed() || !GotoBlockStart())
    {
        ZRF_LOG_ERROR(GetLogger(), zrf::String("Error finding block start"));
        return false;
    }
    // This also protects the divisions by the number of variables in ReadText.
    if (m_numVariables <= 0)
    {
        ZRF_LOG_ERROR(GetLogger(), zrf::String("No data"));
        return false;
    }
    // The text form appends to these lists, so leftovers of an earlier read would double them. The
    // binary form stores no units, which leaves that list empty.
    m_names.Free();
    m_units.Free();
    m_types.Free();
    if (!(parser->IsAsciiFile() ? ReadText() : ReadBinary()))
    {
        return false;
    }
    SetRead(true);
    return true;
}

// Walks the block again with the counts and separator from ParseText, and hands the values out to
// the variables in turn.
bool XQF2DPlotDataBlock::ReadText()
{
    XQFParser* parser = GetParser();
    CreateValueLists(m_numRows);
    int const numVariables = m_numVariables;
    Section section = Section::None;
    int64_t valueIndex = 0;
    XQString lastDataLine;
    XQStringArray items;
    XQString line;
    // A "%DATA" section must end with a complete row; a row may run on over several lines.
    auto sectionComplete = [&]() -> bool {
        // With 3 variables, 7 values leave a remainder of 1 and the block is rejected, whereas 6
        // values on any number of lines make two rows.
        if (section != Section::Data || valueIndex % numVariables == 0)
        {
            return true;
        }
        ZRF_LOG_ERROR(GetLogger(),
                      zrf::String("Illegal 2D plot line:\n'") + zrf::String(lastDataLine) + zrf::String("'%"));
        return false;
    };
    for (;;)
    {
        if (!parser->ReadLine(&line))
        {
            return false;
        }
        wchar_t const* text = ~line;
        // An empty line or the first line of the next block ends this one. The latter is given
        // back to the parser, so that the next block still finds its start.
        if (text[0] == L'\0' || text[0] == L'*')
        {
            if (text[0] == L'*')
            {
                parser->SetPendingLine();
            }
            return sectionComplete();
        }
        if (text[0] == L'%')
        {
            Section next = section;
            if (XQFFirstWordIs(text, "%VARIABLE_NAMES"))
            {
                next = Section::Names;
            }
            else if (XQFFirstWordIs(text, "%VARIABLE_TYPES"))
            {
                next = Section::Types;
            }
            else if (XQFFirstWordIs(text, "%VARIABLE_UNITS"))
            {
                next = Section::Units;
            }
            else if (XQFFirstWordIs(text, "%DATA"))
            {
                next = Section::Data;
            }
            else
            {
                // Directives such as %NAME and %SEPARATOR were dealt with in the first pass and do
                // not end the current section.
                continue;
            }
            if (!sectionComplete())
            {
                return false;
            }
            section = next;
            // Every section starts again at the first variable. The lists are not cleared, so a
            // second %DATA section adds its rows after those of the first.
            valueIndex = 0;
            continue;
        }
        if (section == Section::None)
        {
            continue;
        }
        SplitItems(text, m_separator, &items);
        int const numItems = items.GetNumItems();
        switch (section)
        {
        case Section::Names:
            m_names.AddGrow(items);
            break;
        case Section::Units:
            m_units.AddGrow(items);
            break;
        case Section::Types:
            for (int k = 0; k < numItems; ++k)
            {
                m_types.AddGrow(TypeFromItem(items[k]));
            }
            break;
        case Section::Data:
            lastDataLine = LineForMessage(line);
            // The index runs on across lines, which is how a row may be split. With 3 variables
            // the value at index 4 goes to variable 1, as 4 % 3 is 1.
            for (int k = 0; k < numItems; ++k, ++valueIndex)
            {
                XQFloatArray& values = m_values[static_cast<size_t>(valueIndex % numVariables)];
                // The lists hold the rows the parsing pass counted; values beyond them are not stored.
                if (values.GetNumItems() < m_numRows)
                {
                    values.Add(items[k].AsFloat(0.0f));
                }
            }
            break;
        case Section::None:
            break;
        }
    }
}

// Loads names, types and then the table, in the order in which WriteBinary stores them.
bool XQF2DPlotDataBlock::ReadBinary()
{
    XQFParser* parser = GetParser();
    if (!SkipHeader())
    {
        return false;
    }
    int const numVariables = m_numVariables;
    int const numRows = m_numRows;
    // The section holds the names, the types and the table of values, and nothing more.
    int64_t const needed = SectionBytes(numVariables, numRows);
    if (needed < 0)
    {
        return Error("Illegal number of variables or rows.", ZRF_CODE_LOCATION);
    }
    int bytes = 0;
    if (!parser->StartReadDataBlock(GetDataSectionSize(), &bytes, needed))
    {
        ZRF_LOG_ERROR(GetLogger(), zrf::String("Error reading start of data block"));
        return false;
    }
    // For a deflated section this is the first comparison of the counts with the bytes really
    // there. It comes before the lists are allocated, so that false counts cannot ask for memory
    // the section does not justify.
    bool ok = needed <= bytes;
    if (ok)
    {
        m_names.Alloc(numVariables, -1, true);
        m_types.Alloc(numVariables, -1, true);
        CreateValueLists(numRows);
    }
    for (int k = 0; ok && k < numVariables; ++k)
    {
        ok = parser->ReadC80AsString(&m_names[k]);
    }
    for (int k = 0; ok && k < numVariables; ++k)
    {
        ok = parser->ReadOneInt(&m_types[k]);
    }
    if (ok && numRows > 0)
    {
        // The file holds the table row by row, while the block keeps one list per variable, so the
        // whole table is read first and then turned.
        std::vector<float> table(static_cast<size_t>(numVariables) * static_cast<size_t>(numRows));
        ok = ReadData(table.data(), numVariables, numRows, nullptr);
        for (int k = 0; ok && k < numVariables; ++k)
        {
            XQFloatArray& values = m_values[static_cast<size_t>(k)];
            values.SetNumItems(numRows);
            float* out = values.GetData();
            // Starts at the variable's value in the first row and steps one row at a time: with 3
            // variables, variable 1 takes entries 1, 4, 7 and so on.
            float const* in = table.data() + k;
            for (int row = 0; row < numRows; ++row, in += numVariables)
            {
                out[row] = *in;
            }
        }
    }
    // Reached on success and failure alike, so that a data block once started is also finished.
    parser->FinishReadDataBlock();
    if (!ok)
    {
        m_names.Free();
        m_types.Free();
        return Error("Error reading 2D plot data", ZRF_CODE_LOCATION);
    }
    return true;
}

// Writes the block in the form of the parser's file. The number of rows is that of the lists in
// memory, not the one found by parsing, so a block that was not read is written without rows.
bool XQF2DPlotDataBlock::WriteBlock()
{
    XQFParser* parser = GetParser();
    if (m_numVariables <= 0)
    {
        return Error("No series in block", ZRF_CODE_LOCATION);
    }
    if (!parser || !WriteHeader())
    {
        return Error("Error writing the header", ZRF_CODE_LOCATION);
    }
    return parser->IsAsciiFile() ? WriteText() : WriteBinary();
}

bool XQF2DPlotDataBlock::WriteText()
{
    XQFParser* parser = GetParser();
    if (!m_name.IsBlank() && !parser->WriteLineForm(L"%%NAME \"%ls\"", ~m_name))
    {
        return false;
    }
    // The separator line goes ahead of the lists because ParseText needs it to split the names.
    bool ok = true;
    if (m_separator == L'\t')
    {
        ok = parser->WriteLine(XQString(L"%SEPARATOR TAB"));
    }
    else if (m_separator == L' ')
    {
        ok = parser->WriteLine(XQString(L"%SEPARATOR SPACE"));
    }
    else
    {
        wchar_t const separator[2] = {m_separator, L'\0'};
        ok = parser->WriteLine(XQString(L"%SEPARATOR ") + XQString(separator));
    }
    if (!ok || !parser->WriteLine(XQString(L"%VARIABLE_NAMES")))
    {
        return false;
    }
    ListLineWriter lines(parser, m_separator);
    for (int k = 0; k < m_numVariables; ++k)
    {
        // Missing names are written as empty quoted items. Reading takes the number of variables
        // from the number of names, so there must be exactly one for each.
        if (!lines.Add(QuoteItem(k < m_names.GetNumItems() ? DataNotNull(m_names[k]) : XQString(L""), m_separator)))
        {
            return false;
        }
    }
    if (!lines.Flush() || !parser->WriteLine(XQString(L"%VARIABLE_TYPES")))
    {
        return false;
    }
    for (int k = 0; k < m_numVariables; ++k)
    {
        if (!lines.Add(XQString(TypeWord(k < m_types.GetNumItems() ? m_types[k] : 0))))
        {
            return false;
        }
    }
    if (!lines.Flush())
    {
        return false;
    }
    // Units are optional; without any, the directive is left out as well.
    if (m_units.GetNumItems() > 0)
    {
        if (!parser->WriteLine(XQString(L"%VARIABLE_UNITS")))
        {
            return false;
        }
        for (int k = 0; k < m_units.GetNumItems(); ++k)
        {
            if (!lines.Add(QuoteItem(DataNotNull(m_units[k]), m_separator)))
            {
                return false;
            }
        }
        if (!lines.Flush())
        {
            return false;
        }
    }
    if (!parser->WriteLine(XQString(L"%DATA")))
    {
        return false;
    }
    int const numRows = GetNumRows();
    for (int row = 0; row < numRows; ++row)
    {
        for (int k = 0; k < m_numVariables; ++k)
        {
            XQFloatArray const& values = GetValues(k);
            // A list shorter than the first one is filled up with FLT_MAX, the value that
            // SetNumRows and AddRow also give to entries not set yet.
            float const value = row < values.GetNumItems() ? values[row] : FLT_MAX;
            if (!lines.Add(XQString::MakeForm("%f", static_cast<double>(value))))
            {
                return false;
            }
        }
        // Ends the line after each row. A row over the length limit has already been spread over
        // several lines, which ReadText joins again by counting values.
        if (!lines.Flush())
        {
            return false;
        }
    }
    return WriteEOB();
}

bool XQF2DPlotDataBlock::WriteBinary()
{
    XQFParser* parser = GetParser();
    int const numVariables = m_numVariables;
    int const numRows = GetNumRows();
    int64_t const expected = static_cast<int64_t>(numVariables) * (XQF_C80_SIZE + 4) +
                             static_cast<int64_t>(numVariables) * numRows * 4;
    // Has to precede the cast to int below, which a larger size might not survive.
    if (expected > XQF_MAX_SECTION_SIZE)
    {
        return Error("Too many values for one block.", ZRF_CODE_LOCATION);
    }
    if (!parser->StartWriteDataBlock(static_cast<int>(expected)))
    {
        return false;
    }
    bool ok = true;
    for (int k = 0; ok && k < numVariables; ++k)
    {
        ok = parser->WriteC80(k < m_names.GetNumItems() ? DataNotNull(m_names[k]).Left(79) : XQString(L""));
    }
    for (int k = 0; ok && k < numVariables; ++k)
    {
        ok = parser->Write(k < m_types.GetNumItems() ? m_types[k] : 0);
    }
    // One row is gathered from the lists at a time, giving the row-by-row layout that ReadBinary
    // expects without a copy of the whole table.
    std::vector<float> row(static_cast<size_t>(numVariables));
    for (int r = 0; ok && r < numRows; ++r)
    {
        for (int k = 0; k < numVariables; ++k)
        {
            XQFloatArray const& values = GetValues(k);
            row[static_cast<size_t>(k)] = r < values.GetNumItems() ? values[r] : FLT_MAX;
        }
        ok = parser->WriteFloats(row.data(), numVariables);
    }
    int dataSize = 0;
    // The data are completed before the header is written, since the header holds their final
    // size, known only from this call.
    if (!parser->FinishWriteDataBlock(&dataSize))
    {
        return Error("Error writing data block to file", ZRF_CODE_LOCATION);
    }
    // The fields match those that ParseBinary reads, and 96 is the header size it checks against.
    bool const headerOk = ok && parser->Write(96) && parser->Write(dataSize) && parser->WriteC80(m_name.Left(79)) &&
                          parser->Write(numVariables) && parser->Write(numRows);
    // WriteDataBlock stands first in the test, so it runs even if the header failed.
    if (!parser->WriteDataBlock() || !headerOk)
    {
        return Error("Error writing data block to file", ZRF_CODE_LOCATION);
    }
    return WriteEOB();
}

// Releases the values and clears the read mark, so that ReadBlock can load them again. Edits not
// yet written are lost.
void XQF2DPlotDataBlock::FreeBlock()
{
    m_values.clear();
    m_hasValues = false;
    SetRead(false);
}

// Takes the length of the first list, as all lists are meant to be equally long. It is 0 while no
// values are loaded, even if parsing found rows.
int XQF2DPlotDataBlock::GetNumRows() const
{
    return m_hasValues && !m_values.empty() ? m_values[0].GetNumItems() : 0;
}

// Returns a shared empty list when there are no values or no such variable, so the reference can
// be used without a check. A reference to a real list must not be kept beyond FreeBlock or a
// change of the number of variables.
XQFloatArray const& XQF2DPlotDataBlock::GetValues(int variable) const
{
    static XQFloatArray const EMPTY;
    return m_hasValues && IsVariable(variable) ? m_values[static_cast<size_t>(variable)] : EMPTY;
}

void XQF2DPlotDataBlock::GetValues(int variable, XQFloatArray* values) const
{
    if (values)
    {
        *values = GetValues(variable);
    }
}

// Starts a new table: old names, units, types and values are dropped, and each of the n variables
// gets empty texts, type 0 and no rows. Zero or less leaves a block without variables.
bool XQF2DPlotDataBlock::SetNumVariables(int n)
{
    m_names.Free();
    m_units.Free();
    m_types.Free();
    if (n <= 0)
    {
        m_numVariables = 0;
        m_values.clear();
        m_hasValues = false;
        return true;
    }
    m_numVariables = n;
    CreateValueLists(0);
    m_names.Alloc(n, -1, true);
    m_units.Alloc(n, -1, true);
    m_types.Alloc(n, -1, true);
    for (int k = 0; k < n; ++k)
    {
        m_names[k] = XQString(L"");
        m_units[k] = XQString(L"");
        m_types[k] = 0;
    }
    return true;
}

bool XQF2DPlotDataBlock::SetVariableName(int variable, XQString const& name)
{
    // Checked against the list itself, which may be shorter than the number of variables after
    // reading a text block. The unit and type setters do the same.
    if (variable < 0 || variable >= m_names.GetNumItems())
    {
        return false;
    }
    m_names[variable] = name;
    return true;
}

bool XQF2DPlotDataBlock::SetVariableUnit(int variable, XQString const& unit)
{
    if (variable < 0 || variable >= m_units.GetNumItems())
    {
        return false;
    }
    m_units[variable] = unit;
    return true;
}

bool XQF2DPlotDataBlock::SetVariableType(int variable, int type)
{
    if (variable < 0 || variable >= m_types.GetNumItems())
    {
        return false;
    }
    m_types[variable] = type;
    return true;
}

// Brings every list to n rows, keeping the values that still fit; zero or less empties them.
// Without variables there is nothing to size, and that counts as success.
bool XQF2DPlotDataBlock::SetNumRows(int n)
{
    if (m_numVariables <= 0)
    {
        return true;
    }
    // The lists are missing after FreeBlock or before a first read, so they are created here
    // without rows.
    if (!m_hasValues || static_cast<int>(m_values.size()) != m_numVariables)
    {
        CreateValueLists(0);
    }
    for (XQFloatArray& values : m_values)
    {
        if (n <= 0)
        {
            values.Free();
            continue;
        }
        int const old = values.GetNumItems();
        values.Realloc(n, -1, true);
        // Only the rows gained are filled: growing from 2 to 5 sets rows 2, 3 and 4 to FLT_MAX.
        for (int row = old; row < n; ++row)
        {
            values[row] = FLT_MAX;
        }
    }
    return true;
}

// Appends one entry to every list, which keeps them equally long. The new row holds FLT_MAX until
// SetVariableValue fills it in.
bool XQF2DPlotDataBlock::AddRow()
{
    if (m_numVariables > 0 && (!m_hasValues || static_cast<int>(m_values.size()) != m_numVariables))
    {
        CreateValueLists(0);
    }
    for (XQFloatArray& values : m_values)
    {
        values.AddGrow(FLT_MAX);
    }
    return true;
}

// Sets the variable's value in the last row only, so AddRow or SetNumRows has to come first;
// without a row the call fails.
bool XQF2DPlotDataBlock::SetVariableValue(int variable, float value)
{
    if (!m_hasValues || !IsVariable(variable) || m_values[static_cast<size_t>(variable)].GetNumItems() == 0)
    {
        ZRF_LOG_ERROR(GetLogger(), zrf::String("Inconsistent data"));
        return false;
    }
    XQFloatArray& values = m_values[static_cast<size_t>(variable)];
    values[values.GetNumItems() - 1] = value;
    return true;
}

// Overwrites a whole column. The number of values must equal the present number of rows, so that
// one variable cannot get a length of its own; call SetNumRows beforehand.
bool XQF2DPlotDataBlock::SetAllVariableValues(int variable, XQFloatArray const& values)
{
    if (!m_hasValues || !IsVariable(variable) ||
        m_values[static_cast<size_t>(variable)].GetNumItems() != values.GetNumItems())
    {
        ZRF_LOG_ERROR(GetLogger(), zrf::String("Inconsistent data"));
        return false;
    }
    XQFloatArray& target = m_values[static_cast<size_t>(variable)];
    for (int row = 0; row < values.GetNumItems(); ++row)
    {
        target[row] = values[row];
    }
    return true;
}
