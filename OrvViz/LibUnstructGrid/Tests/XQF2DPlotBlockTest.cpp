/*
 * Checks two 2D plot blocks: one holds curves as separate x y series, the other a table with one
 * column per variable. Most tests parse a literal text, call ReadBlock for the numbers and compare
 * them; some then write the block to a binary, compressed or text file and read it back. Names and
 * settings are there after parsing, but parsed values are looked at only after ReadBlock, which
 * can fail on its own for a block that parsed well. The ParsedFile filled by ParseText or
 * RoundTrip stays in scope as long as its block is used.
 */
#include "LibCore/zrfShownText.h"
#include "LibUnstructGrid/Tests/XQFMiscTestSupport.h"
#include "LibUnstructGrid/Xqf/XQF2DPlotDataBlock.h"
#include "LibUnstructGrid/Xqf/XQF2DPlotSeriesBlock.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <sstream>
#include <string>

using namespace XQFTestSupport;
using namespace XQFMiscTestSupport;

namespace
{

// Units are left out of the comparison because the binary form drops them, so callers test those
// separately. The counts use ASSERT since later indexing relies on them; a failed ASSERT leaves
// only this helper, and the calling test goes on.
void ExpectSameData(XQF2DPlotDataBlock const* a, XQF2DPlotDataBlock const* b)
{
    ASSERT_EQ(a->GetNumVariables(), b->GetNumVariables());
    EXPECT_EQ(a->GetName(), b->GetName());
    EXPECT_EQ(a->GetVariableNames(), b->GetVariableNames());
    EXPECT_EQ(a->GetVariableTypes(), b->GetVariableTypes());
    ASSERT_EQ(a->GetNumRows(), b->GetNumRows());
    for (int v = 0; v < a->GetNumVariables(); ++v)
    {
        EXPECT_EQ(a->GetValues(v), b->GetValues(v)) << v;
    }
}

} // namespace

// The text has three %SERIES lines, so the size is 3 even though the second is followed at once by
// the third and gets no points. Size, names and axis values are checked before ReadBlock, the
// points after it.
TEST(XQF2DPlotSeriesBlock, TextSeriesCounting)
{
    std::unique_ptr<ParsedFile> file;
    auto* block = ParseText<XQF2DPlotSeriesBlock>(&file,
                                                  "*2DPLOTSERIES 1\n"
                                                  "%NAME \"Plot\"\n%XAXIS_NAME \"Time\"\n%YAXIS_MAX 2.5\n"
                                                  "%SERIES\n%SERIES_NAME \"first\"\n1 2\n3 4\n"
                                                  "%SERIES\n%SERIES\n%SERIES_COLOR 1 0 0.5\n%SERIES_UNIT \"mm\"\n5 6\n"
                                                  "7,8\n",
                                                  XQF_2DPLOTSERIES);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetSize(), 3);
    EXPECT_EQ(block->GetName(), XQString(L"Plot"));
    EXPECT_EQ(block->GetXAxisName(), XQString(L"Time"));
    EXPECT_EQ(block->GetAxisValue(XQF2DPlotSeriesBlock::YAXIS_MAX), 2.5f);
    // Giving one axis value makes only that one fixed: YAXIS_MAX was in the text, XAXIS_MIN was
    // not and stays automatic.
    EXPECT_FALSE(block->IsAxisValueAutomatic(XQF2DPlotSeriesBlock::YAXIS_MAX));
    EXPECT_TRUE(block->IsAxisValueAutomatic(XQF2DPlotSeriesBlock::XAXIS_MIN));
    ASSERT_TRUE(block->ReadBlock());
    EXPECT_EQ(block->GetNumValues(0), 2);
    EXPECT_EQ(block->GetNumValues(1), 0);
    ASSERT_EQ(block->GetNumValues(2), 2);
    EXPECT_EQ(block->GetSeriesName(0), XQString(L"first"));
    EXPECT_EQ(block->GetSeriesUnit(2), XQString(L"mm"));
    EXPECT_EQ((*block->GetDataY(0))[1], 4.0f);
    // "7,8" is two words, but only x reads.
    EXPECT_EQ((*block->GetDataX(2))[1], 7.0f);
    // FLT_MAX marks the y that could not be read. The point itself still counts, which is why
    // series 2 has two values.
    EXPECT_EQ((*block->GetDataY(2))[1], FLT_MAX);
    XQRGBColor const color = block->GetSeriesColor(2);
    EXPECT_EQ(color.b, 0.5f);
    // A red of -1 means that the series was given no colour. An index outside 0 to 2 is a
    // different case and yields components of 1, tried here one past the end and below zero.
    EXPECT_EQ(block->GetSeriesColor(0).r, -1.0f);
    EXPECT_EQ(block->GetSeriesColor(3).r, 1.0f);
    EXPECT_EQ(block->GetSeriesColor(-1).g, 1.0f);
}

// Both texts are refused while parsing, so no block comes back at all: the first has three numbers
// on a point line, the second a directive this block does not know.
TEST(XQF2DPlotSeriesBlock, TextErrors)
{
    struct Case
    {
        char const* body;
        char const* message;
    };
    Case const cases[] = {
        {"*2DPLOTSERIES 1\n1 2 3\n", "2 values (x y) must be specified on each line.\nBlock Type: *2DPLOTSERIES. ID: 1"},
        {"*2DPLOTSERIES 1\n%COLOR 1\n", "Illegal directive found.\nBlock Type: *2DPLOTSERIES. ID: 1"},
    };
    for (Case const& c : cases)
    {
        // A fresh scope for each case keeps a message logged by the first case from satisfying the
        // check of the second.
        zrf::LogCaptureScope scope(XqfLogger(), 4);
        std::unique_ptr<ParsedFile> file;
        EXPECT_EQ(ParseText<XQF2DPlotSeriesBlock>(&file, c.body, XQF_2DPLOTSERIES), nullptr) << c.body;
        EXPECT_TRUE(HasMessage(scope, c.message)) << c.body;
    }
}

// Goes from text to each binary form and from there to text again. The first series has no %SERIES
// line of its own: its %SERIES_NAME alone opens it, and the later %SERIES starts the second, which
// makes two.
TEST(XQF2DPlotSeriesBlock, RoundTripsThroughBinaryAndText)
{
    std::unique_ptr<ParsedFile> source;
    auto* block = ParseText<XQF2DPlotSeriesBlock>(&source,
                                                  "*2DPLOTSERIES 1\n%NAME \"P\"\n%YAXIS_NAME \"Force\"\n%XAXIS_MIN -1\n"
                                                  "%SERIES_NAME \"s\"\n%SERIES_COLOR 0.25 0.5 1\n0 1\n0.5 2\n"
                                                  "%SERIES\n%SERIES_NAME \"t\"\n1 -3\n",
                                                  XQF_2DPLOTSERIES);
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(block->ReadBlock());
    for (XqfTestFiles::Format format : {XqfTestFiles::BINARY, XqfTestFiles::COMPRESSED})
    {
        std::unique_ptr<ParsedFile> binaryFile;
        auto* binary = RoundTrip(&binaryFile, block, format, XQF_2DPLOTSERIES);
        ASSERT_NE(binary, nullptr) << FormatName(format);
        ASSERT_TRUE(binary->ReadBlock());
        EXPECT_EQ(binary->GetName(), XQString(L"P"));
        EXPECT_EQ(binary->GetYAxisName(), XQString(L"Force"));
        EXPECT_EQ(binary->GetAxisValue(XQF2DPlotSeriesBlock::XAXIS_MIN), -1.0f);
        // The binary form never marks axis values as given.
        EXPECT_TRUE(binary->IsAxisValueAutomatic(XQF2DPlotSeriesBlock::XAXIS_MIN));
        ASSERT_EQ(binary->GetNumSeries(), 2);
        EXPECT_EQ(binary->GetSeriesName(1), XQString(L"t"));
        EXPECT_EQ(*binary->GetDataX(0), *block->GetDataX(0));
        EXPECT_EQ(*binary->GetDataY(1), *block->GetDataY(1));
        EXPECT_EQ(binary->GetSeriesColor(0).g, 0.5f);

        // The text is written from the block read out of the binary file, not from the source, so
        // it shows what survives both conversions in a row.
        std::unique_ptr<ParsedFile> textFile;
        auto* text = RoundTrip(&textFile, binary, XqfTestFiles::TEXT, XQF_2DPLOTSERIES);
        ASSERT_NE(text, nullptr);
        ASSERT_TRUE(text->ReadBlock());
        EXPECT_EQ(*text->GetDataY(0), *block->GetDataY(0));
        EXPECT_EQ(text->GetSeriesColor(0).r, 0.25f);
        // The number -1 comes through the binary form, but the mark that it was given does not,
        // and writing text afterwards cannot bring that mark back.
        EXPECT_TRUE(text->IsAxisValueAutomatic(XQF2DPlotSeriesBlock::XAXIS_MIN));
    }
}

// Uses a block with no parser, filled only through its setters. Before any series exists
// WriteBlock returns false.
TEST(XQF2DPlotSeriesBlock, BuiltInMemoryAndFreed)
{
    XQF2DPlotSeriesBlock block(nullptr, 1);
    EXPECT_FALSE(block.WriteBlock());
    ASSERT_TRUE(block.SetNumSeries(2));
    block.AddSeriesValue(1, 1.0f, 2.0f);
    // Index 5 lies outside the two series. The call must change nothing, so series 1 still has the
    // single point added before it.
    block.AddSeriesValue(5, 1.0f, 2.0f);
    EXPECT_EQ(block.GetNumValues(1), 1);
    XQFloatArray x;
    XQFloatArray y;
    x.AddGrow(1.0f);
    // x holds one item and y none. Arrays of unequal length are refused; once y has its item too,
    // the same call succeeds.
    EXPECT_FALSE(block.SetSeriesValues(0, x, y));
    y.AddGrow(3.0f);
    EXPECT_TRUE(block.SetSeriesValues(0, x, y));
    EXPECT_TRUE(block.GetData(0, &x, &y));
    EXPECT_EQ(y[0], 3.0f);
    block.FreeBlock();
    // After FreeBlock the accessors must still answer for index 0: no values, no data and the
    // colour of a series that was given none.
    EXPECT_EQ(block.GetNumValues(0), 0);
    EXPECT_FALSE(block.GetData(0, &x, &y));
    EXPECT_EQ(block.GetSeriesColor(0).r, -1.0f);
}

// Exercises the comma-separated form. A comma inside quotes belongs to the name, names may run
// over several lines, and the type words become numbers: none is 0, time is 1 and Step is 2.
TEST(XQF2DPlotDataBlock, TextToBinaryAndBack)
{
    std::unique_ptr<ParsedFile> source;
    auto* block = ParseText<XQF2DPlotDataBlock>(&source,
                                                "*2DPLOTDATA 1\n%NAME \"Curves\"\n%SEPARATOR ,\n"
                                                "%VARIABLE_NAMES\nTime,\"Force, x\"\nDisp\n"
                                                "%VARIABLE_TYPES\ntime,none,Step\n"
                                                "%VARIABLE_UNITS\ns,N,mm\n"
                                                "%DATA\n0,1,2\n0.5,1.5\n,2.5\n1,\"3\",4\n",
                                                XQF_2DPLOTDATA);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetSize(), 3);
    ASSERT_TRUE(block->ReadBlock());
    ASSERT_EQ(block->GetNumRows(), 3);
    XQStringArray const& names = block->GetVariableNames();
    ASSERT_EQ(names.GetNumItems(), 3);
    EXPECT_EQ(names[1], XQString(L"Force, x"));
    EXPECT_EQ(block->GetVariableTypes()[0], 1);
    EXPECT_EQ(block->GetVariableTypes()[1], 0);
    EXPECT_EQ(block->GetVariableTypes()[2], 2);
    EXPECT_EQ(block->GetVariableUnits().GetNumItems(), 3);
    // Row 1 is spread over two text lines, "0.5,1.5" and ",2.5". The comma that opens the second
    // line only continues the row and adds no empty value, so 2.5 lands in column 2. In the last
    // row the quoted "3" reads as a number.
    EXPECT_EQ(block->GetValues(1)[1], 1.5f);
    EXPECT_EQ(block->GetValues(2)[1], 2.5f);
    EXPECT_EQ(block->GetValues(1)[2], 3.0f);

    for (XqfTestFiles::Format format : {XqfTestFiles::BINARY, XqfTestFiles::COMPRESSED})
    {
        std::unique_ptr<ParsedFile> binaryFile;
        auto* binary = RoundTrip(&binaryFile, block, format, XQF_2DPLOTDATA);
        ASSERT_NE(binary, nullptr) << FormatName(format);
        ASSERT_TRUE(binary->ReadBlock());
        ExpectSameData(block, binary);
        // The binary form carries no units.
        EXPECT_EQ(binary->GetVariableUnits().GetNumItems(), 0);

        std::unique_ptr<ParsedFile> textFile;
        auto* text = RoundTrip(&textFile, binary, XqfTestFiles::TEXT, XQF_2DPLOTDATA);
        ASSERT_NE(text, nullptr);
        ASSERT_TRUE(text->ReadBlock());
        ExpectSameData(block, text);
    }

    // Text to text keeps the units.
    std::unique_ptr<ParsedFile> textFile;
    // Written straight from the source block, without the binary step that would lose the units.
    auto* text = RoundTrip(&textFile, block, XqfTestFiles::TEXT, XQF_2DPLOTDATA);
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->ReadBlock());
    EXPECT_EQ(text->GetVariableUnits(), block->GetVariableUnits());
}

TEST(XQF2DPlotDataBlock, SplitRowsReadBack)
{
    // 1200 variables: names and every row are longer than one text line and are written over several.
    int const numVariables = 1200;
    XQF2DPlotDataBlock block(nullptr, 4);
    ASSERT_TRUE(block.SetNumVariables(numVariables));
    for (int v = 0; v < numVariables; ++v)
    {
        // Each name takes at least 17 characters, so the names alone come to more than 20,000 and
        // cannot fit in one line of the length checked below.
        block.SetVariableName(v, XQString::MakeForm("variable number %d", v));
    }
    for (int row = 0; row < 3; ++row)
    {
        block.AddRow();
        for (int v = 0; v < numVariables; ++v)
        {
            // The fraction tells the rows apart (.0, .25, .5) and the whole part the columns: row
            // 2, variable 5 holds 2005.5. A value that slips to another place when lines are
            // joined therefore shows up. All are multiples of 0.25 below 3200, which a float holds
            // exactly.
            block.SetVariableValue(v, 1000.25f * row + v);
        }
    }
    std::unique_ptr<ParsedFile> file;
    auto* text = RoundTrip(&file, &block, XqfTestFiles::TEXT, XQF_2DPLOTDATA);
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->ReadBlock());
    ExpectSameData(&block, text);
    // Looks at the bytes of the written file itself, since reading it back only proves that the
    // reader can join the lines.
    std::string const bytes = XqfTestFiles::ReadBytes(file->m_parser->GetInputFile().ShortChar());
    std::istringstream lines(bytes);
    std::string line;
    size_t longest = 0;
    while (std::getline(lines, line))
    {
        longest = line.size() > longest ? line.size() : longest;
    }
    // getline drops the newline, so the limit of 8191 is on the characters before it.
    EXPECT_LE(longest, 8191u);
}

// Rows are filled value by value across lines, so a wrong count shows only when the data ends.
// Parsing succeeds and ReadBlock fails, leaving the block unread. With three variables, "4,5"
// stops one value short, while the 4 of "1 2 3 4" starts a second row that is never filled.
TEST(XQF2DPlotDataBlock, IncompleteRowsFail)
{
    struct Case
    {
        char const* body;
        char const* message;
    };
    Case const cases[] = {
        {"*2DPLOTDATA 1\n%SEPARATOR ,\n%VARIABLE_NAMES\na,b,c\n%DATA\n1,2,3\n4,5\n", "Illegal 2D plot line:\n'4,5'%"},
        // More values than the rows hold: the last row is incomplete.
        {"*2DPLOTDATA 1\n%VARIABLE_NAMES\na b c\n%DATA\n1 2 3 4\n%VARIABLE_UNITS\nx y z\n", "Illegal 2D plot line:\n'1 2 3 4'%"},
    };
    for (Case const& c : cases)
    {
        zrf::LogCaptureScope scope(XqfLogger(), 4);
        std::unique_ptr<ParsedFile> file;
        auto* block = ParseText<XQF2DPlotDataBlock>(&file, c.body, XQF_2DPLOTDATA);
        ASSERT_NE(block, nullptr);
        EXPECT_FALSE(block->ReadBlock());
        EXPECT_FALSE(block->IsRead());
        EXPECT_TRUE(HasMessage(scope, c.message)) << c.body;
    }
}

TEST(XQF2DPlotDataBlock, LongItemsAreKeptAsFarAsAPlotShowsThem)
{
    // A variable name of 20,000 characters is kept cut where a plot cuts it and marked; a short one padded with
    // blanks past that length is kept whole; quoted and padded values read as numbers.
    size_t const shown = zrf::ShownText::MAX_LINE_LENGTH;
    // The first name is quoted and far too long, the second is a plain b followed by 5000 blanks.
    // The data lines then hold a padded 3 and a quoted 4.
    std::string const body = "*2DPLOTDATA 1\n%SEPARATOR ,\n%VARIABLE_NAMES\n\"" + std::string(20000, 'x') + "\", b" +
                             std::string(5000, ' ') + "\n%DATA\n1,2\n 3 ,\"4\"\n";
    std::unique_ptr<ParsedFile> file;
    auto* block = ParseText<XQF2DPlotDataBlock>(&file, body.c_str(), XQF_2DPLOTDATA);
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(block->ReadBlock());
    ASSERT_EQ(block->GetVariableNames().GetNumItems(), 2);
    // The kept name is the first MAX_LINE_LENGTH characters plus one ellipsis character, so it
    // ends up one longer than that limit.
    EXPECT_EQ(block->GetVariableNames()[0], XQString((std::wstring(shown, L'x') + L"\u2026").c_str()));
    EXPECT_EQ(block->GetVariableNames()[1], XQString(L"b"));
    ASSERT_EQ(block->GetNumRows(), 2);
    EXPECT_EQ(block->GetValues(0)[1], 3.0f);
    EXPECT_EQ(block->GetValues(1)[1], 4.0f);
}

// A separator must be a single character or the word TAB, and "ab" stops the parse. One log scope
// covers the whole test, so each step looks for a message of its own.
TEST(XQF2DPlotDataBlock, TextDirectives)
{
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    std::unique_ptr<ParsedFile> file;
    EXPECT_EQ(ParseText<XQF2DPlotDataBlock>(&file, "*2DPLOTDATA 1\n%SEPARATOR ab\n", XQF_2DPLOTDATA), nullptr);
    EXPECT_TRUE(HasMessage(scope, "Illegal separator specified\nBlock Type: *2DPLOTDATA. ID: 1"));

    auto* block = ParseText<XQF2DPlotDataBlock>(
        &file, "*2DPLOTDATA 1\n%SEPARATOR TAB\n%FOO\n%VARIABLE_NAMES\nt\tv\n%DATA\n1\t2\n3\t4\n", XQF_2DPLOTDATA);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetSeparator(), L'\t');
    // Here an unknown directive is only logged and the block still parses, unlike in the series
    // block, where it makes the parse fail.
    EXPECT_TRUE(HasMessage(scope, "Unknown directive found."));
    ASSERT_TRUE(block->ReadBlock());
    EXPECT_EQ(block->GetNumRows(), 2);
    EXPECT_EQ(block->GetVariableUnits().GetNumItems(), 0);
    EXPECT_EQ(block->GetValues(1)[1], 4.0f);

    // A block with a name but no variables or data parses, and only ReadBlock reports that there
    // is nothing to read.
    block = ParseText<XQF2DPlotDataBlock>(&file, "*2DPLOTDATA 1\n%NAME \"empty\"\n", XQF_2DPLOTDATA);
    ASSERT_NE(block, nullptr);
    EXPECT_FALSE(block->ReadBlock());
    EXPECT_TRUE(HasMessage(scope, "No data"));
}

// SetVariableValue writes into the row added last, so it fails while there is no row. AddRow fills
// the new row with FLT_MAX until values are set.
TEST(XQF2DPlotDataBlock, RowEditing)
{
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    XQF2DPlotDataBlock block(nullptr, 1);
    ASSERT_TRUE(block.SetNumVariables(2));
    EXPECT_FALSE(block.SetVariableValue(0, 1.0f));
    EXPECT_TRUE(HasMessage(scope, "Inconsistent data"));
    block.AddRow();
    EXPECT_EQ(block.GetValues(1)[0], FLT_MAX);
    EXPECT_TRUE(block.SetVariableValue(1, 2.0f));
    EXPECT_EQ(block.GetValues(1)[0], 2.0f);
    XQFloatArray two;
    two.AddGrow(1.0f);
    two.AddGrow(2.0f);
    // A whole column must match the row count. Two values for one row are refused and the column
    // keeps its length of 1; after SetNumRows(2) the same array is taken.
    EXPECT_FALSE(block.SetAllVariableValues(0, two));
    EXPECT_EQ(block.GetValues(0).GetNumItems(), 1);
    ASSERT_TRUE(block.SetNumRows(2));
    EXPECT_TRUE(block.SetAllVariableValues(0, two));
    EXPECT_EQ(block.GetNumRows(), 2);
    block.SetNumRows(0);
    EXPECT_EQ(block.GetNumRows(), 0);
    block.FreeBlock();
    EXPECT_EQ(block.GetValues(0).GetNumItems(), 0);
    ASSERT_TRUE(block.SetNumVariables(0));
    EXPECT_EQ(block.GetVariableNames().GetNumItems(), 0);
}

// The section has room for one name, one word and a single float, while the counts in front of it
// claim a million rows or -1. The reader must check the counts against the section size before it
// relies on them.
TEST(XQF2DPlotDataBlock, BinaryCountsBeyondTheSectionFail)
{
    std::string const section = C80("x") + Words({0}) + Float(1.0f);
    std::string const header = Words({1034, 1, 96, static_cast<int>(section.size())}) + C80("plot");
    for (int rows : {1000000, -1})
    {
        zrf::LogCaptureScope scope(XqfLogger(), 4);
        std::string const path = XqfTestFiles::TempPath("xqf-2dplot-bad");
        ASSERT_TRUE(XqfTestFiles::WriteBytes(path, BinaryHeader() + header + Words({1, rows}) + section +
                                                       Words({XQF_END_OF_BLOCK})));
        ParsedFile file(path);
        bool const parsed = file.Parse();
        // Either outcome is accepted, a failed parse or a file without the block. What is fixed is
        // that no block comes out and the reason is logged.
        EXPECT_TRUE(!parsed || file.Get<XQF2DPlotDataBlock>(XQF_2DPLOTDATA, 1) == nullptr);
        EXPECT_TRUE(HasMessage(scope, "Illegal number of variables or rows.\nBlock Type: *2DPLOTDATA. ID: 1"));
    }
}
