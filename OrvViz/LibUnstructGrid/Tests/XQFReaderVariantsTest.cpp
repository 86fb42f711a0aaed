// Variants of the handed-over block files and of the project's own fixtures, each with one count, size or ID
// the file declares set to a boundary value, and the every-kind fixtures with each field at a hostile value,
// through the whole reader road and a read of every block: each loads or fails, and costs no more than its
// inert twin (the file it was made of, or the same file with its hostile text where no reader reads it), within
// a fixed noise. A real block of any size stays within a bound its file's bytes set.

#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructGrid/Tests/XQHeapCounter.h"
#include "LibUnstructGrid/Tests/XQTwinCost.h"
#include "LibUnstructGrid/Tests/XQReaderRoad.h"
#include "LibUnstructGrid/Tests/XqfResultTestFiles.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/Tests/XqfVariants.h"
#include "LibUnstructGrid/Xqf/XQFBlock.h"
#include "LibUnstructGrid/Xqf/XQFBlockFactory.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFInterface.h"

#include <gtest/gtest.h>

#include <iostream>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

// The most a walk of a real file may hold at once, from the bytes the file has: what its data takes once loaded
// (single-precision values widened to double, each node and element with its ID and place in the index maps,
// the blocks read beside what is built of them) and a fixed allowance for the reader's own records. Above what a
// real block of any size takes, on whatever road its arrays are allocated.
int64_t HeapBound(size_t fileBytes)
{
    return (int64_t(1) << 20) + 6 * static_cast<int64_t>(fileBytes);
}

// Every block of a file read and freed again through a parser of its own, whether the reader road asks for
// it or not.
void ReadEveryBlock(std::string const& path)
{
    XQFParser parser{XQString(path.c_str())};
    if (!parser.ParseFile())
    {
        return;
    }
    for (int i = 0; i < parser.GetNumBlocks(); ++i)
    {
        XQFBlock* block = parser.GetBlock(i);
        if (block && block->ReadBlock())
        {
            block->FreeBlock();
        }
    }
}

// How far a file's road may pass its twin's. Two roads of one file do not differ at all; a file and its twin
// where nothing the reader keeps differs differ by at most 0.06 MiB at the peak, 0.01 MiB at the end, 94 blocks
// and 0.34 MiB allocated (a message about a value refused, a block passed over on another road); measured on the
// sweeps' files, each fixture read twice and the twins against their files. Each allowance is a few times that
// spread and below one whole copy of the longest value (a text of 4 MiB; 16 MiB in the reader's wide strings).
constexpr XQTwinCost::Noise kTwinNoise{int64_t(256) << 10, int64_t(256) << 10, 256, int64_t(1) << 20};

// What the reader is known to cost beyond a file's twin, which the sweeps found, for the files whose name holds
// the text given. The internal string of the binary form is data the reader parses (the precomputed objects'
// lines), read whole from its section and kept once per parser in the reader's wide characters: 16 MiB for a
// text of 4 MiB, where the twin's zero bytes end its text; the road and the read of every block each take one.
// Each figure is the excess the road showed, and a tenth more, the peak's 2 MiB more.
const std::vector<XQTwinCost::KnownCost> kBlockFileKnown = {
    {"text_4MiB *INTERNALSTRING 1 texts", XQTwinCost::Measure::PEAK, int64_t(18) << 20},
    {"text_4MiB *INTERNALSTRING 1 texts", XQTwinCost::Measure::ALLOCATED, int64_t(36) << 20},
};

// What the road through one file showed.
struct RoadJudgement
{
    bool m_opened = false;
    bool m_loaded = false;
    XQHeapCounter::Cost m_cost;
    // What failed; empty when it held.
    std::string m_failed;
};

// The bytes written to the path, through the whole reader road and a read of every block, and what they cost; a
// file the reader refuses says why.
RoadJudgement TakeRoad(std::string const& path, std::string const& bytes)
{
    RoadJudgement judgement;
    if (!XqfTestFiles::WriteBytes(path, bytes))
    {
        judgement.m_failed = "not written";
        return judgement;
    }
    zrf::LogCaptureScope capture(zrf::String(), 1);
    XQHeapCounter::Scope heap;
    XQReaderRoad::Outcome const road = XQReaderRoad::Take(new XQDataXQFInterface(), path);
    ReadEveryBlock(path);
    judgement.m_cost = heap.Taken();
    judgement.m_opened = road.m_opened;
    judgement.m_loaded = road.m_statesLoaded > 0;
    if (!road.m_opened && capture.messages().empty())
    {
        judgement.m_failed += "refused without a reason\n";
    }
    return judgement;
}

// The most a file that held without a known cost passed its twin by in each measure, since the last call of
// TakeSpread: the measure of the noise.
XQHeapCounter::Cost g_spread;

XQHeapCounter::Cost TakeSpread()
{
    XQHeapCounter::Cost const spread = g_spread;
    g_spread = XQHeapCounter::Cost();
    return spread;
}

// The file's road judged against its twin's, taken just before it (twinBytes), or against the twin's road
// taken already (twin); name names the file in the known costs. What failed; empty when it held.
std::string JudgeAgainstTwin(std::string const& path, std::string const& bytes, RoadJudgement const& twin, std::string const& name)
{
    RoadJudgement const road = TakeRoad(path, bytes);
    std::string failed = road.m_failed;
    if (!twin.m_failed.empty())
    {
        failed += "the twin: " + twin.m_failed;
    }
    std::vector<XQTwinCost::KnownCost> const known = XQTwinCost::KnownFor(name, kBlockFileKnown);
    std::string const costs = XQTwinCost::Faults(road.m_cost, twin.m_cost, kTwinNoise, known);
    if (costs.empty() && known.empty())
    {
        XQHeapCounter::Cost const spread = XQTwinCost::Spread(twin.m_cost, road.m_cost);
        g_spread.peakBytes = std::max(g_spread.peakBytes, spread.peakBytes);
        g_spread.heldBytes = std::max(g_spread.heldBytes, spread.heldBytes);
        g_spread.allocations = std::max(g_spread.allocations, spread.allocations);
        g_spread.allocatedBytes = std::max(g_spread.allocatedBytes, spread.allocatedBytes);
    }
    failed += costs;
    if (!costs.empty())
    {
        failed += "the file (" + std::string(road.m_loaded ? "loaded" : "not loaded") + "): " + XQTwinCost::Line(road.m_cost) +
                  "\nthe twin (" + std::string(twin.m_loaded ? "loaded" : "not loaded") + "): " + XQTwinCost::Line(twin.m_cost) + "\n";
    }
    return failed;
}

std::string JudgeAgainstTwin(std::string const& path, std::string const& bytes, std::string const& twinBytes, std::string const& name)
{
    return JudgeAgainstTwin(path, bytes, TakeRoad(path, twinBytes), name);
}

// The file a fixture's road is read twice from, and its first road, checked to lie within the noise of the
// second: a twin for the variants made of it.
RoadJudgement TwinOfSource(std::string const& path, std::string const& bytes)
{
    RoadJudgement const first = TakeRoad(path, bytes);
    RoadJudgement const again = TakeRoad(path, bytes);
    EXPECT_EQ(XQTwinCost::Faults(again.m_cost, first.m_cost, kTwinNoise), "") << "the file read twice";
    EXPECT_EQ(XQTwinCost::Faults(first.m_cost, again.m_cost, kTwinNoise), "") << "the file read twice";
    return first;
}

// The variant of the source named so against the source's road; whether the road opened it.
bool TakeVariant(std::string const& path, XqfVariants::Variant const& variant, RoadJudgement const& source, std::string const& sourceName)
{
    RoadJudgement const judgement = TakeRoad(path, variant.m_bytes);
    std::string const failed =
        judgement.m_failed + XQTwinCost::Faults(judgement.m_cost, source.m_cost, kTwinNoise,
                                                XQTwinCost::KnownFor(sourceName + " " + variant.m_what, kBlockFileKnown));
    EXPECT_EQ(failed, "") << variant.m_what << "\nthe variant: " << XQTwinCost::Line(judgement.m_cost)
                          << "\nthe source: " << XQTwinCost::Line(source.m_cost);
    return judgement.m_opened;
}

// The table of block kinds the parser makes a block of (XQFCreateBlock), by keyword type.
std::vector<int> KindsOfTheParsersTable()
{
    std::vector<int> kinds;
    for (int type = 0; type < XQF_NUM_BLOCK_TYPES; ++type)
    {
        XQFBlockKey key;
        if (XQFGetBlockKey(static_cast<XQFBlockType>(type), 1, &key))
        {
            kinds.push_back(type);
        }
    }
    return kinds;
}

// The keyword types of the blocks a block file lists (text keywords, or binary block IDs).
std::set<int> KindsOfFile(std::string const& bytes)
{
    std::set<int> kinds;
    if (bytes.size() >= 4 && XqfVariants::WordAt(bytes, 0) == XQF_MAGIC_1)
    {
        bool compressed = false;
        XqfVariants::ForEachBlock(bytes, XqfVariants::FirstBlockAt(bytes, &compressed), [&](XqfVariants::BlockPlace const& block) {
            kinds.insert(XQFBinaryBlockTypeToXQFBlockType(XqfVariants::WordAt(bytes, block.m_at)));
            return true;
        });
        return kinds;
    }
    for (size_t line = 0; line < bytes.size(); line = bytes.find('\n', line) + 1)
    {
        if (bytes[line] == '*')
        {
            size_t const end = bytes.find_first_of(" \n", line);
            kinds.insert(GetBlockType(XQString(bytes.substr(line, end - line).c_str())));
        }
        if (bytes.find('\n', line) == std::string::npos)
        {
            break;
        }
    }
    return kinds;
}

// The every-kind fixture in a form.
std::string EveryKindFile(XqfTestFiles::Format format)
{
    std::string const path = XqfTestFiles::TempPath("xqf-every-kind");
    return XqfResultTestFiles::WriteEveryKindFile(path, format) ? XqfTestFiles::ReadBytes(path) : std::string();
}

} // namespace

TEST(XQFReaderVariantsTest, DeclaredNumbersAtTheirBoundsCostWhatTheFileHolds)
{
    std::string const path = XqfTestFiles::TempPath("xqf-variant");
    for (auto const& source : XqfVariants::Sources())
    {
        SCOPED_TRACE(source.first);
        ASSERT_FALSE(source.second.empty());
        zrf::LogCaptureScope quiet(zrf::String(), 0);
        RoadJudgement const twin = TwinOfSource(path, source.second);
        int variants = 0;
        int opened = 0;
        XqfVariants::ForEachVariant(source.second, [&](XqfVariants::Variant const& variant) {
            ++variants;
            opened += TakeVariant(path, variant, twin, source.first) ? 1 : 0;
        });
        EXPECT_GT(variants, 0);
        // Some variants open, so the road goes past the checks of the file's header.
        EXPECT_GT(opened, 0);
    }
}

TEST(XQFReaderVariantsTest, RealBlocksOfEverySizeStayWithinTheBound)
{
    // Hexahedron models of 60,000 and 200,000 nodes: the walk holds at least their node coordinates, seen
    // whether their arrays come from the heap or from huge page buffers, and no more than the bound allows.
    for (int cells : {38, 58})
    {
        SCOPED_TRACE(cells);
        std::string const path = XqfTestFiles::TempPath("xqf-hex-grid");
        ASSERT_TRUE(XqfTestFiles::WriteFile(path, XqfTestFiles::BINARY, false, [cells](XQFParser& parser) {
            return XqfTestFiles::AddHexGridBlocks(parser, cells, cells, cells, true);
        }));
        size_t const fileBytes = XqfTestFiles::ReadBytes(path).size();
        int64_t const nodes = int64_t(cells + 1) * (cells + 1) * (cells + 1);
        XQHeapCounter::Scope heap;
        XQReaderRoad::Outcome const road = XQReaderRoad::Take(new XQDataXQFInterface(), path);
        EXPECT_EQ(road.m_statesLoaded, 1);
        EXPECT_GE(heap.PeakBytes(), nodes * int64_t(sizeof(double) * 3));
        EXPECT_LE(heap.PeakBytes(), HeapBound(fileBytes)) << fileBytes << " bytes in the file";
    }
}

TEST(XQFReaderVariantsTest, SectionWordsAtTheirBoundsCostWhatTheFileHolds)
{
    // The project's small binary fixtures with the words of their sections at each boundary value: the counts
    // and IDs of step records and lists past the leading words of a raw section, those in the sections of a
    // compressed file (its element data and plot blocks are in no other source), and those of a deflated
    // section (a grid whose node and element sections pass 4 KB), which only show once it is inflated.
    std::vector<std::pair<std::string, std::string>> sources;
    for (auto const& source : XqfVariants::Sources())
    {
        if (source.first == "result model, binary" || source.first == "element data and plots, compressed")
        {
            sources.push_back(source);
        }
    }
    std::string const grid = XqfTestFiles::TempPath("xqf-section-variant-grid");
    ASSERT_TRUE(XqfTestFiles::WriteHexGrid(grid, 6, XqfTestFiles::COMPRESSED));
    sources.emplace_back("grid, compressed", XqfTestFiles::ReadBytes(grid));
    ASSERT_EQ(sources.size(), 3u);

    std::string const path = XqfTestFiles::TempPath("xqf-section-variant");
    int inflated = 0;
    for (auto const& source : sources)
    {
        SCOPED_TRACE(source.first);
        ASSERT_FALSE(source.second.empty());
        zrf::LogCaptureScope quiet(zrf::String(), 0);
        RoadJudgement const twin = TwinOfSource(path, source.second);
        int variants = 0;
        int opened = 0;
        XqfVariants::ForEachSectionVariant(source.second, [&](XqfVariants::Variant const& variant) {
            ++variants;
            opened += TakeVariant(path, variant, twin, source.first) ? 1 : 0;
            inflated += variant.m_what.find("inflated") == 0 ? 1 : 0;
        });
        EXPECT_GT(variants, 0);
        EXPECT_GT(opened, 0);
    }
    EXPECT_GT(inflated, 0);
}

TEST(XQFReaderVariantsTest, EveryKindFixtureHoldsEveryKindOfTheParsersTable)
{
    // The text and the binary form together: a kind without a text form (textures, legacy properties) is in the
    // binary one, a kind the writer keeps as text only (commands, the older settings blocks) in the text one.
    std::set<int> held;
    for (XqfTestFiles::Format format : {XqfTestFiles::TEXT, XqfTestFiles::BINARY})
    {
        std::string const bytes = EveryKindFile(format);
        ASSERT_FALSE(bytes.empty());
        std::set<int> const kinds = KindsOfFile(bytes);
        held.insert(kinds.begin(), kinds.end());
    }
    for (int kind : KindsOfTheParsersTable())
    {
        EXPECT_EQ(held.count(kind), 1u) << XQFGetBlockKeyword(kind) << " is in no form of the fixture";
    }
}

namespace
{

// A binary word holding an int or a float.
template <class VALUE>
uint32_t WordOf(VALUE value)
{
    static_assert(sizeof(VALUE) == 4, "a word of a binary block file");
    uint32_t word = 0;
    std::memcpy(&word, &value, 4);
    return word;
}

// The hostile values of a number, and the text of a text field: -1, 0 (every ID the same), the ends of int
// (IDs and counts out of any range), the largest double (beyond any float), infinity and not a number; a text
// of 4 MiB on one line. As a word of a binary file each is an int word or a float word, whatever the reader
// reads there; the largest double, which no word holds, is the largest float.
struct HostileValue
{
    char const* m_name;
    std::string m_text;
    bool m_forTexts;
    uint32_t m_word;
};

std::vector<HostileValue> const& HostileValues()
{
    static std::vector<HostileValue> const values = {
        {"minus_1", "-1", false, WordOf(-1)},
        {"zero", "0", false, WordOf(0)},
        {"int_max", "2147483647", false, WordOf(INT_MAX)},
        {"int_min", "-2147483648", false, WordOf(INT_MIN)},
        {"1e308", "1e308", false, WordOf(FLT_MAX)},
        {"inf", "inf", false, WordOf(std::numeric_limits<float>::infinity())},
        {"nan", "nan", false, WordOf(std::numeric_limits<float>::quiet_NaN())},
        {"text_4MiB", std::string(size_t(4) << 20, 'x'), true, 0}};
    return values;
}

// The text block file's inert twin of the fields at a text: the fields as written, each line that holds a place
// of them padded at its end with as many blanks as the text takes there, so that the blocks read lines of the
// same length (each read whole, as one line) at the same steps.
std::string InertText(std::string const& text, std::vector<XqfVariants::TextField> const& fields, std::string const& value)
{
    std::vector<size_t> lineEnds;
    for (XqfVariants::TextField const& field : fields)
    {
        for (auto const& place : field.m_places)
        {
            size_t const end = text.find('\n', place.second);
            lineEnds.push_back(end == std::string::npos ? text.size() : end);
        }
    }
    std::sort(lineEnds.begin(), lineEnds.end());
    std::string inert;
    size_t at = 0;
    for (size_t end : lineEnds)
    {
        inert.append(text, at, end - at);
        inert.append(value.size(), ' ');
        at = end;
    }
    return inert.append(text, at, std::string::npos);
}

// The binary block file's inert twin of the fields at a text: the fields as written, the section of each text
// that states its length padded at its end with as many zero bytes as the text takes there (a fixed field takes
// no more), so that the block reads the same bytes; the file itself when the fields hold no such text.
std::string InertBinary(XqfVariants::BinaryFile file, std::string const& bytes, std::vector<XqfVariants::BinaryField> const& fields,
                        std::string const& value)
{
    bool padded = false;
    for (XqfVariants::BinaryField const& field : fields)
    {
        if (field.m_text && !field.m_fixed && field.m_inSection)
        {
            file.m_blocks[field.m_block].m_section.append(XqfVariants::LongText(field, value).size() - field.m_length, '\0');
            padded = true;
        }
    }
    std::vector<size_t> headAt;
    return padded ? XqfVariants::PutTogether(file, &headAt) : bytes;
}

// The group a field is swept in.
std::string const& GroupOf(XqfVariants::TextField const& field)
{
    return field.m_line;
}

std::string const& GroupOf(XqfVariants::BinaryField const& field)
{
    return field.m_group;
}

// The fields that keep(field) takes, in groups of consecutive fields of one group.
template <class FIELD, class KEEP>
std::vector<std::vector<FIELD>> Groups(std::vector<FIELD> const& fields, KEEP keep)
{
    std::vector<std::vector<FIELD>> groups;
    for (FIELD const& field : fields)
    {
        if (!keep(field))
        {
            continue;
        }
        if (groups.empty() || GroupOf(groups.back().front()) != GroupOf(field))
        {
            groups.emplace_back();
        }
        groups.back().push_back(field);
    }
    return groups;
}

// Each group taken at once (take(fields) tells what failed, empty when the file held); a group that fails is
// taken again one field at a time, each field that fails alone named, and the group named when none does.
template <class FIELD, class TAKE>
void SweepGroups(std::vector<std::vector<FIELD>> const& groups, char const* value, TAKE take)
{
    for (std::vector<FIELD> const& group : groups)
    {
        std::string const failed = take(group);
        if (failed.empty())
        {
            continue;
        }
        bool named = false;
        for (size_t i = 0; i < group.size() && group.size() > 1; ++i)
        {
            std::string const alone = take(std::vector<FIELD>{group[i]});
            named = named || !alone.empty();
            EXPECT_EQ(alone, "") << group[i].m_label << " = " << value;
        }
        EXPECT_TRUE(named) << "the fields of " << GroupOf(group.front()) << " = " << value << ":\n" << failed;
    }
}

// The files of a sweep, counted, and kept as <prefix>-<n>.xqf in ORV_SWEEP_OUTPUT_DIR when it is set.
class SweepFiles
{
public:
    explicit SweepFiles(std::string prefix)
        : m_prefix(std::move(prefix))
    {
        char const* keep = std::getenv("ORV_SWEEP_OUTPUT_DIR");
        m_keep = keep ? keep : "";
    }

    void Made(std::string const& bytes)
    {
        if (!m_keep.empty())
        {
            XqfTestFiles::WriteBytes(m_keep + "/" + m_prefix + "-" + std::to_string(m_count) + ".xqf", bytes);
        }
        ++m_count;
    }

    int Count() const { return m_count; }

private:
    std::string m_prefix;
    std::string m_keep;
    int m_count = 0;
};

} // namespace

class XQFEveryKindTextSweep : public testing::TestWithParam<size_t>
{
};

// Every field of the every-kind text fixture at the value: the fields of one line together (a block's header,
// one option, its data lines), a group that fails taken again one field at a time to name it. Each file opens
// or is refused with its reason, within the heap its bytes warrant.
TEST_P(XQFEveryKindTextSweep, EveryFieldLoadsOrIsRefusedWithinItsCost)
{
    HostileValue const& value = HostileValues()[GetParam()];
    std::string const fixture = EveryKindFile(XqfTestFiles::TEXT);
    ASSERT_FALSE(fixture.empty());
    std::string const path = XqfTestFiles::TempPath("xqf-every-kind-sweep");
    RoadJudgement const control = TwinOfSource(path, fixture);
    ASSERT_TRUE(control.m_loaded);
    ASSERT_EQ(control.m_failed, "");
    auto const groups = Groups(XqfVariants::TextFields(fixture),
                               [&value](XqfVariants::TextField const& field) { return field.m_text == value.m_forTexts; });
    ASSERT_FALSE(groups.empty());
    SweepFiles files(std::string("xqf-text-") + value.m_name);
    SweepGroups(groups, value.m_name, [&](std::vector<XqfVariants::TextField> const& group) {
        std::string const bytes = XqfVariants::WithFields(fixture, group, value.m_text);
        files.Made(bytes);
        std::string const name = std::string(value.m_name) + " " + group.front().m_line;
        if (!value.m_forTexts)
        {
            return JudgeAgainstTwin(path, bytes, control, name);
        }
        std::string const twin = InertText(fixture, group, value.m_text);
        files.Made(twin);
        return JudgeAgainstTwin(path, bytes, twin, name);
    });
    std::cout << "[ sweep    ] " << value.m_name << ": " << groups.size() << " lines, " << files.Count()
              << " files; the most a file that held without a known cost passed its twin by: " << XQTwinCost::Line(TakeSpread())
              << std::endl;
}

INSTANTIATE_TEST_SUITE_P(HostileValues, XQFEveryKindTextSweep, testing::Range(size_t(0), HostileValues().size()),
                         [](testing::TestParamInfo<size_t> const& info) { return std::string(HostileValues()[info.param].m_name); });

class XQFEveryKindBinarySweep : public testing::TestWithParam<size_t>
{
};

// Every word of every block of the every-kind binary fixture, raw and compressed, at the value (an int word, or
// a float word), and each text of it long (a text with a length 4 MiB, a fixed field full to its end): the
// words of a block's framing, of its header and of each run of its section together, a group that fails taken
// again one word at a time to name its block and offset. The blocks are those the file holds, walked with the
// parser's table of block IDs. Each file opens or is refused with its reason, within the heap its bytes warrant.
TEST_P(XQFEveryKindBinarySweep, EveryWordLoadsOrIsRefusedWithinItsCost)
{
    // Words of a section swept together: the sweep of every value of both forms stays within seconds.
    constexpr size_t SECTION_GROUP_WORDS = 16;
    HostileValue const& value = HostileValues()[GetParam()];
    std::string const path = XqfTestFiles::TempPath("xqf-every-kind-binary-sweep");
    SweepFiles files(std::string("xqf-binary-") + value.m_name);
    for (XqfTestFiles::Format format : {XqfTestFiles::BINARY, XqfTestFiles::COMPRESSED})
    {
        SCOPED_TRACE(format == XqfTestFiles::BINARY ? "raw" : "compressed");
        std::string const fixture = EveryKindFile(format);
        XqfVariants::BinaryFile const file = XqfVariants::TakeApart(fixture);
        ASSERT_TRUE(file.m_whole);
        RoadJudgement const control = TwinOfSource(path, fixture);
        ASSERT_TRUE(control.m_loaded);
        ASSERT_EQ(control.m_failed, "");
        std::vector<XqfVariants::BinaryField> const fields = XqfVariants::BinaryFields(file, SECTION_GROUP_WORDS);
        // A text with a length is among them (the legacy properties' texture name, the internal string).
        EXPECT_TRUE(std::any_of(fields.begin(), fields.end(),
                                [](XqfVariants::BinaryField const& field) { return field.m_text && !field.m_fixed; }));
        auto const groups = Groups(
            fields, [&value](XqfVariants::BinaryField const& field) { return field.m_text == value.m_forTexts; });
        ASSERT_FALSE(groups.empty());
        SweepGroups(groups, value.m_name, [&](std::vector<XqfVariants::BinaryField> const& group) {
            std::string const bytes = XqfVariants::WithBinaryFields(file, group, value.m_word, value.m_text);
            files.Made(bytes);
            std::string const name = std::string(value.m_name) + " " + GroupOf(group.front());
            std::string const twin = InertBinary(file, fixture, group, value.m_text);
            if (twin == fixture)
            {
                return JudgeAgainstTwin(path, bytes, control, name);
            }
            files.Made(twin);
            return JudgeAgainstTwin(path, bytes, twin, name);
        });
        std::cout << "[ sweep    ] " << value.m_name << ", " << (format == XqfTestFiles::BINARY ? "raw" : "compressed")
                  << ": " << file.m_blocks.size() << " blocks, " << fields.size() << " fields, " << groups.size()
                  << " groups" << std::endl;
    }
    std::cout << "[ sweep    ] " << value.m_name << ": " << files.Count()
              << " files; the most a file that held without a known cost passed its twin by: " << XQTwinCost::Line(TakeSpread())
              << std::endl;
}

INSTANTIATE_TEST_SUITE_P(HostileValues, XQFEveryKindBinarySweep, testing::Range(size_t(0), HostileValues().size()),
                         [](testing::TestParamInfo<size_t> const& info) { return std::string(HostileValues()[info.param].m_name); });

TEST(XQFReaderVariantsTest, EveryKindBinaryFixtureDeclaredWordsCostWhatTheFileHolds)
{
    // The every-kind binary fixture's header words and the leading words of its sections at each boundary value.
    std::string const fixture = EveryKindFile(XqfTestFiles::BINARY);
    ASSERT_FALSE(fixture.empty());
    std::string const path = XqfTestFiles::TempPath("xqf-every-kind-variant");
    RoadJudgement const control = TwinOfSource(path, fixture);
    ASSERT_TRUE(control.m_loaded);
    int variants = 0;
    int opened = 0;
    XqfVariants::ForEachVariant(fixture, [&](XqfVariants::Variant const& variant) {
        ++variants;
        opened += TakeVariant(path, variant, control, "every-kind binary") ? 1 : 0;
    });
    EXPECT_GT(opened, 0);
    std::cout << "[ sweep    ] binary: " << variants << " files" << std::endl;
}
