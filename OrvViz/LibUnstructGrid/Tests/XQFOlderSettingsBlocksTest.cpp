/*
 * Tests how settings, part attributes and items blocks are read when each record in the file
 * begins with its own size. The helpers build the bytes of a block and write them to a file; the
 * parser keeps such blocks as unknown ones, and a test clones one into its real class before
 * reading it. Records are there after ReadBlock and gone after FreeBlock. Settings records may
 * differ in length from their struct within limits, while part attributes and items must match
 * exactly. A cloned block holds a pointer to the parser of its file, so the file object has to
 * outlive it.
 */
#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructGrid/Tests/XQFTestSupport.h"
#include "LibUnstructGrid/Tests/XqfSwiftelTestFiles.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/XqfReader/XQFItemsBlock.h"
#include "LibUnstructGrid/XqfReader/XQFPartAttributesBlock.h"
#include "LibUnstructGrid/XqfReader/XQFSettingsBlock.h"
#include "LibUnstructGrid/XqfReader/XQFSwiftelParser.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace XQFTestSupport;
using namespace XqfSwiftelTestFiles;

namespace
{

// The records are joined with nothing between them, so the size word of a record is what leads the
// reader to the next one. An empty list gives an empty string, as for a kind without records.
std::string Join(std::vector<std::string> const& parts)
{
    std::string all;
    for (std::string const& part : parts)
    {
        all += part;
    }
    return all;
}

// The header takes the flag and three counts, but no count of lumarq records: the caller has to
// pass flag 1 with one such record, or flag 0 with none. The order of the joined parts is the
// order in which the block is read. The padding enters no count, so it enlarges the section
// without adding a record.
std::string SettingsBlock(int flag, std::vector<std::string> const& lumarq, std::vector<std::string> const& scalars,
                          std::vector<std::string> const& vectors, std::vector<std::string> const& plots,
                          std::string const& padding = std::string())
{
    return OlderBlock(XQF_SETTINGS, 1002,
                      {flag, static_cast<int>(scalars.size()), static_cast<int>(vectors.size()), static_cast<int>(plots.size())},
                      Join(lumarq) + Join(scalars) + Join(vectors) + Join(plots) + padding);
}

std::string PartAttributesBlock(std::vector<std::string> const& records, int id = 0)
{
    return OlderBlock(XQF_PARTATTRIBUTES, id, {static_cast<int>(records.size())}, Join(records));
}

// A parser of a file of raw blocks, and blocks of a class cloned from the unknown blocks it keeps.
class OlderFile
{
public:
    // The path is kept because a test rewrites the file after it was parsed. The parse result is
    // stored instead of checked, so that the test itself can assert it.
    explicit OlderFile(std::string const& blocks)
        : m_path(SwiftelFileOf(blocks))
    {
        m_parser.SetInputFile(XQString(m_path.c_str()));
        m_parsed = m_parser.ParseFile();
    }

    // Finds the unknown block by type and ID and lets a new Block take it over. Null comes back
    // both when the parser has no such block and when Clone refuses it, as it does for an
    // impossible record count; the && keeps Clone from getting a null block. The records are not
    // loaded yet, so the caller still has to call ReadBlock. The caller owns the result but must
    // not use it after this object is gone, since it points to m_parser.
    template <class Block>
    std::unique_ptr<Block> Clone(XQFBlockType type, int id)
    {
        XQFBlock* unknown = m_parser.GetUnknownBlock(type, id);
        auto block = std::make_unique<Block>(&m_parser, 1);
        return unknown && block->Clone(unknown) ? std::move(block) : nullptr;
    }

    std::unique_ptr<XQFSettingsBlock> Settings() { return Clone<XQFSettingsBlock>(XQF_SETTINGS, 1002); }

    bool IsParsed() const { return m_parsed; }
    std::string const& GetPath() const { return m_path; }

private:
    std::string m_path;
    XQFSwiftelParser m_parser;
    bool m_parsed = false;
};

} // namespace

// These are the full record lengths that the other tests shorten or stretch: the 28 bytes of a
// scalar record become 24 and 20, the 72 of a vector record become 64 and 80. A field added to one
// of these structs changes its size and breaks the match with the bytes in files.
TEST(XQFOlderSettingsBlocksTest, RecordLayoutsHaveTheirSizes)
{
    EXPECT_EQ(220, XQFRecordSize<XQFPartAttributes>());
    EXPECT_EQ(1224, XQFRecordSize<XQFLumarqSettings>());
    EXPECT_EQ(28, XQFRecordSize<XQFScalarSettings>());
    EXPECT_EQ(72, XQFRecordSize<XQFVectorSettings>());
    EXPECT_EQ(428, XQFRecordSize<XQFPlotSettings>());
    EXPECT_EQ(44, XQFRecordSize<XQFItemCutplane>());
    EXPECT_EQ(8, XQFRecordSize<XQFItemIsoSurface>());
    EXPECT_EQ(44, XQFRecordSize<XQFItemParticeTrace>());
    EXPECT_EQ(12, XQFRecordSize<XQFItemTrace>());
    EXPECT_EQ(12, XQFRecordSize<XQFItemNodePlot>());
}

TEST(XQFOlderSettingsBlocksTest, LumarqRecordReadsTheFieldsItsSizeHolds)
{
    // Offsets count from the start of the record, size word included. The values lie on both sides
    // of the lengths tried below: the int at 944 ends at 948, where the next float begins. The
    // range from 1008 to 1200 holds 48 floats, which are 16 colours of three components.
    Record lumarq = LumarqRecord();
    lumarq.SetInt(4, 1).SetInt(944, 5).SetFloat(948, 0.75f).SetInt(976, 4).SetFloat(996, 2.0f).SetInt(1004, 9);
    lumarq.SetFloats(1008, 1200, 100.0f).SetInt(1200, 3);
    struct Case
    {
        int size;
        bool ok;
        bool readsFrom948;
        bool reads996;
        bool readsAll;
    };
    // 948 is the shortest length accepted here, and 947 is one byte too few. With 1000 bytes the
    // float at 996 just fits, as 996 + 4 = 1000, while the int at 1004 is left out. 2000 is 776
    // bytes more than the struct's 1224, and that surplus has to be skipped.
    for (Case const& c : {Case{948, true, false, false, false}, Case{1000, true, true, true, false},
                          Case{2000, true, true, true, true}, Case{947, false, false, false, false}})
    {
        SCOPED_TRACE(c.size);
        zrf::LogCaptureScope capture(XqfLogger());
        // A scalar record follows, so that a wrong skip of the record's tail shows.
        OlderFile file(SettingsBlock(1, {lumarq.Sized(c.size)}, {ScalarRecord().Bytes()}, {}, {}));
        ASSERT_TRUE(file.IsParsed());
        auto settings = file.Settings();
        ASSERT_NE(nullptr, settings);
        ASSERT_EQ(c.ok, settings->ReadBlock());
        // A record that is too short fails the whole block, and no partly filled lumarq settings
        // stay behind.
        if (!c.ok)
        {
            EXPECT_TRUE(HasMessage(capture, "Wrong size of Lumarq Settings struct."));
            EXPECT_EQ(nullptr, settings->GetLumarqSettings());
            continue;
        }
        XQFLumarqSettings const* s = settings->GetLumarqSettings();
        ASSERT_NE(nullptr, s);
        EXPECT_EQ(1, s->m_showInfoBox);
        EXPECT_EQ(5, s->m_unused924[1] == -1 ? 5 : 0);
        // Fields beyond the end of a short record keep their defaults, FLT_MAX or -1, so a field
        // missing from the file can be told from one that was stored as zero.
        EXPECT_EQ(c.readsFrom948 ? 0.75f : FLT_MAX, s->m_meshFactor);
        EXPECT_EQ(c.readsFrom948 ? 4 : -1, s->m_contourLevels);
        EXPECT_EQ(c.reads996 ? 2.0f : -1.0f, s->m_unused992[1]);
        EXPECT_EQ(c.readsAll ? 9 : -1, s->m_unused1004);
        EXPECT_EQ(c.readsAll ? 100.0f : FLT_MAX, s->m_legendColors[15][2]);
        EXPECT_EQ(c.readsAll ? 3 : -1, s->m_clippingPlanes[0]);
        // The maximum of 10 comes out right if the reader moved on by the record's own size and
        // not by that of the struct. The size of 2 counts the lumarq record and the scalar record.
        ASSERT_NE(nullptr, settings->GetScalarSettings(0));
        EXPECT_EQ(10.0f, settings->GetScalarSettings(0)->m_rangeMax);
        EXPECT_EQ(2, settings->GetSize());
    }
}

TEST(XQFOlderSettingsBlocksTest, ScalarVectorAndPlotRecordsBySize)
{
    // The second vector record gets its own scale factor: reading 7 at index 1 shows that all 80
    // bytes of the first record were passed, 8 more than the struct takes.
    Record vector2 = VectorRecord();
    vector2.SetFloat(4, 7.0f);
    Record plot = Record(428);
    plot.SetInt(244, 5);
    Record plot2 = Record(428);
    plot2.SetInt(244, 6);
    {
        // A vector record of 80 bytes is read as 72 and its tail skipped; three plot records, the first read.
        // Lumarq flag 0: the scalar records come first. A scalar record of 24 bytes keeps its last field.
        OlderFile file(SettingsBlock(0, {}, {ScalarRecord().Sized(24), ScalarRecord().Bytes()},
                                     {VectorRecord().Sized(80), vector2.Bytes()}, {plot.Bytes(), plot2.Bytes(), plot2.Bytes()}));
        auto settings = file.Settings();
        ASSERT_NE(nullptr, settings);
        ASSERT_TRUE(settings->ReadBlock());
        EXPECT_EQ(nullptr, settings->GetLumarqSettings());
        // Two scalar and two vector records make 4; the three plot records add nothing to the
        // size.
        EXPECT_EQ(4, settings->GetSize());
        ASSERT_NE(nullptr, settings->GetScalarSettings(1));
        EXPECT_EQ(1.0f, settings->GetScalarSettings(0)->m_visibleMin);
        EXPECT_EQ(FLT_MAX, settings->GetScalarSettings(0)->m_visibleMax);
        EXPECT_EQ(9.0f, settings->GetScalarSettings(1)->m_visibleMax);
        EXPECT_EQ(nullptr, settings->GetScalarSettings(2));
        EXPECT_EQ(2.5f, settings->GetVectorSettings(0)->m_scaleFactor);
        EXPECT_EQ(0, settings->GetVectorSettings(0)->m_unused68);
        EXPECT_EQ(7.0f, settings->GetVectorSettings(1)->m_scaleFactor);
        EXPECT_EQ(nullptr, settings->GetVectorSettings(2));
        ASSERT_NE(nullptr, settings->GetPlotSettings());
        EXPECT_EQ(5, settings->GetPlotSettings()->m_ints244[0]);
    }
    {
        // A plot record of 400 bytes keeps its defaults; the block still reads.
        OlderFile file(SettingsBlock(0, {}, {}, {}, {plot.Sized(400)}));
        auto settings = file.Settings();
        ASSERT_NE(nullptr, settings);
        ASSERT_TRUE(settings->ReadBlock());
        ASSERT_NE(nullptr, settings->GetPlotSettings());
        // The 400 bytes include offset 244, where 5 was stored, yet the default of -1 remains. A
        // short plot record is thus not taken over in part, unlike a short scalar or lumarq
        // record.
        EXPECT_EQ(-1, settings->GetPlotSettings()->m_ints244[0]);
    }
    {
        // A vector record of 64 bytes is refused (padding keeps the count plausible for its section).
        zrf::LogCaptureScope capture(XqfLogger());
        // 64 bytes and 8 of padding make 72, the full size of one vector record. Clone therefore
        // accepts the count, and the refusal comes from ReadBlock.
        OlderFile file(SettingsBlock(0, {}, {}, {VectorRecord().Sized(64)}, {}, std::string(8, '\0')));
        auto settings = file.Settings();
        ASSERT_NE(nullptr, settings);
        EXPECT_FALSE(settings->ReadBlock());
        EXPECT_TRUE(HasMessage(capture, "Wrong size of Vector Settings struct."));
        EXPECT_EQ(nullptr, settings->GetVectorSettings(0));
    }
    {
        zrf::LogCaptureScope capture(XqfLogger());
        // Again the padding fills up to one full record, 20 + 8 = 28. The 24 bytes accepted above
        // and the 20 refused here enclose the lower limit for scalar records.
        OlderFile file(SettingsBlock(0, {}, {ScalarRecord().Sized(20)}, {}, {}, std::string(8, '\0')));
        auto settings = file.Settings();
        ASSERT_NE(nullptr, settings);
        EXPECT_FALSE(settings->ReadBlock());
        EXPECT_TRUE(HasMessage(capture, "Wrong size of Scalar Settings struct."));
    }
}

TEST(XQFOlderSettingsBlocksTest, PartAttributesAndItemsNeedTheirExactRecordSizes)
{
    Record attributes = PartAttributesRecord();
    {
        OlderFile file(PartAttributesBlock({attributes.Bytes(), attributes.Bytes()}));
        auto block = file.Clone<XQFPartAttributesBlock>(XQF_PARTATTRIBUTES, 0);
        ASSERT_NE(nullptr, block);
        // Clone does not load the records, so the getter gives null until ReadBlock has run.
        EXPECT_EQ(nullptr, block->GetAttributes(0));
        ASSERT_TRUE(block->ReadBlock());
        EXPECT_EQ(2, block->GetSize());
        ASSERT_NE(nullptr, block->GetAttributes(1));
        EXPECT_EQ(1.0f, block->GetAttributes(1)->m_opacity);
        // The index is checked at both ends: with two records, 2 and -1 both give null.
        EXPECT_EQ(nullptr, block->GetAttributes(2));
        EXPECT_EQ(nullptr, block->GetAttributes(-1));
    }
    {
        // A count of zero is valid: the block reads successfully and has no record to hand out.
        OlderFile file(PartAttributesBlock({}));
        auto block = file.Clone<XQFPartAttributesBlock>(XQF_PARTATTRIBUTES, 0);
        ASSERT_NE(nullptr, block);
        EXPECT_TRUE(block->ReadBlock());
        EXPECT_EQ(nullptr, block->GetAttributes(0));
    }
    {
        zrf::LogCaptureScope capture(XqfLogger());
        // Four bytes more than the 220 of the struct are refused, whereas a settings record that
        // is too long has its tail skipped.
        OlderFile file(PartAttributesBlock({attributes.Sized(224)}));
        auto block = file.Clone<XQFPartAttributesBlock>(XQF_PARTATTRIBUTES, 0);
        ASSERT_NE(nullptr, block);
        EXPECT_FALSE(block->ReadBlock());
        EXPECT_TRUE(HasMessage(capture, "Wrong size of Part Attributes struct"));
    }

    // Six floats fill the offsets 4 to 28 and four ints follow. The last int, at 40, is read back
    // as m_gridTerms[1], so a shift anywhere before it would show.
    Record cut(44);
    cut.SetFloats(4, 28, 0.5f).SetInt(28, 1).SetInt(32, 0).SetInt(36, 3).SetInt(40, 4);
    Record iso(8);
    iso.SetFloat(4, 2.5f);
    Record trace(44);
    trace.SetInt(8, 2);
    std::string const good = cut.Bytes() + iso.Bytes() + trace.Bytes() + Record(12).Bytes() + Record(12).Bytes();
    {
        // The header holds one count for each kind, and the records follow in the same order: cut
        // planes, iso surfaces, particle traces, traces, node plots. The size of 5 is the sum over
        // the kinds.
        OlderFile file(OlderBlock(XQF_ITEMS, 1001, {1, 1, 1, 1, 1}, good));
        auto items = file.Clone<XQFItemsBlock>(XQF_ITEMS, 1001);
        ASSERT_NE(nullptr, items);
        ASSERT_TRUE(items->ReadBlock());
        EXPECT_EQ(5, items->GetSize());
        ASSERT_NE(nullptr, items->GetCutPlane(0));
        EXPECT_EQ(4, items->GetCutPlane(0)->m_gridTerms[1]);
        EXPECT_EQ(2.5f, items->GetIsoSurface(0)->m_value);
        EXPECT_EQ(2, items->GetParticleTrace(0)->m_numSeeds[0]);
        EXPECT_NE(nullptr, items->GetTrace(0));
        EXPECT_NE(nullptr, items->GetNodePlot(0));
        EXPECT_EQ(nullptr, items->GetCutPlane(1));
        EXPECT_EQ(nullptr, items->GetNodePlot(1));
    }
    struct Case
    {
        int kind;
        std::string message;
    };
    for (Case const& c : {Case{0, "Wrong size of Cutplane struct."}, Case{1, "Wrong size of Iso Surface struct."},
                          Case{2, "Wrong size of Particle Traces struct."}, Case{3, "Wrong size of Trace struct."},
                          Case{4, "Wrong size of Node Plot struct."}})
    {
        SCOPED_TRACE(c.message);
        std::vector<std::string> records = {cut.Bytes(), iso.Bytes(), trace.Bytes(), Record(12).Bytes(), Record(12).Bytes()};
        // Replaces the record of the chosen kind by a blank one that is 4 bytes longer, for
        // example 12 instead of 8 for the iso surface. The other records stay valid, so the
        // message must come from that kind.
        records[static_cast<size_t>(c.kind)] = Record(static_cast<int>(records[static_cast<size_t>(c.kind)].size()))
                                                   .Sized(static_cast<int>(records[static_cast<size_t>(c.kind)].size()) + 4);
        zrf::LogCaptureScope capture(XqfLogger());
        OlderFile file(OlderBlock(XQF_ITEMS, 1001, {1, 1, 1, 1, 1}, Join(records)));
        auto items = file.Clone<XQFItemsBlock>(XQF_ITEMS, 1001);
        ASSERT_NE(nullptr, items);
        EXPECT_FALSE(items->ReadBlock());
        EXPECT_TRUE(HasMessage(capture, c.message));
        // For kinds 1 to 4 the cut plane record is valid and stands before the bad one. Null here
        // shows that a failed read also drops the records ahead of the failure.
        EXPECT_EQ(nullptr, items->GetCutPlane(0));
    }
}

TEST(XQFOlderSettingsBlocksTest, ReadBlockReadsOnceUntilFreed)
{
    // A large block after the settings block; cloning it moves the parser's file (and its buffer) away from
    // the settings block, so that a later read of that block comes from the file.
    std::vector<std::string> const padding(40, PartAttributesRecord().Bytes());
    OlderFile file(SettingsBlock(0, {}, {ScalarRecord().Bytes()}, {}, {}) + PartAttributesBlock(padding));
    auto settings = file.Settings();
    ASSERT_NE(nullptr, settings);
    ASSERT_TRUE(settings->ReadBlock());
    EXPECT_EQ(10.0f, settings->GetScalarSettings(0)->m_rangeMax);

    // The range maximum of the record changes in the file.
    std::string bytes = XqfTestFiles::ReadBytes(file.GetPath());
    // The pattern is the size word 28 followed by the range minimum 0 and maximum 10, so the
    // maximum starts 8 bytes in. Replacing 4 bytes by 4 keeps the block positions that the parser
    // has noted.
    size_t const at = bytes.find(Words({28}) + Float(0.0f) + Float(10.0f));
    ASSERT_NE(std::string::npos, at);
    bytes.replace(at + 8, 4, Float(20.0f));
    ASSERT_TRUE(XqfTestFiles::WriteBytes(file.GetPath(), bytes));

    ASSERT_NE(nullptr, file.Clone<XQFPartAttributesBlock>(XQF_PARTATTRIBUTES, 0));
    // The records are still in memory, so this call succeeds without reading them again and the
    // maximum stays 10 although the file now holds 20.
    ASSERT_TRUE(settings->ReadBlock());
    EXPECT_EQ(10.0f, settings->GetScalarSettings(0)->m_rangeMax);
    // FreeBlock drops the records but not the link to the file: the same block can be read again
    // without another Clone, and then gives 20.
    settings->FreeBlock();
    EXPECT_EQ(nullptr, settings->GetScalarSettings(0));
    ASSERT_NE(nullptr, file.Clone<XQFPartAttributesBlock>(XQF_PARTATTRIBUTES, 0));
    ASSERT_TRUE(settings->ReadBlock());
    EXPECT_EQ(20.0f, settings->GetScalarSettings(0)->m_rangeMax);
}

TEST(XQFOlderSettingsBlocksTest, WritingTextFilesAndImpossibleCountsAreRefused)
{
    {
        zrf::LogCaptureScope capture(XqfLogger());
        // The blocks have no parser here, so WriteBlock must refuse without needing one. The texts
        // are compared in full, and the first one has no full stop at its end.
        XQFPartAttributesBlock attributes(nullptr, 0);
        XQFSettingsBlock settings(nullptr, 1002);
        XQFItemsBlock items(nullptr, 1001);
        EXPECT_FALSE(attributes.WriteBlock());
        EXPECT_FALSE(settings.WriteBlock());
        EXPECT_FALSE(items.WriteBlock());
        EXPECT_EQ((std::vector<std::string>{"XQFPartAttributesBlock::WriteBlock, not implemented yet",
                                            "XQFSettingsBlock::WriteBlock, not implemented yet.",
                                            "XQFItemsBlock::WriteBlock, not implemented yet."}),
                  Messages(capture));
    }
    {
        std::string const path = TextFile("*XQF-1.00\n*PARTATTRIBUTES 0\n1\n*SETTINGS 1002\n1\n*ITEMS 1001\n1\n");
        XQFSwiftelParser parser;
        parser.SetInputFile(XQString(path.c_str()));
        ASSERT_TRUE(parser.ParseFile());
        // The capture starts after the parse, so the exact list below holds just what the three
        // Clone calls log.
        zrf::LogCaptureScope capture(XqfLogger());
        XQFPartAttributesBlock attributes(&parser, 1);
        XQFSettingsBlock settings(&parser, 1);
        XQFItemsBlock items(&parser, 1);
        EXPECT_FALSE(attributes.Clone(parser.GetUnknownBlock(XQF_PARTATTRIBUTES, 0)));
        EXPECT_FALSE(settings.Clone(parser.GetUnknownBlock(XQF_SETTINGS, 1002)));
        EXPECT_FALSE(items.Clone(parser.GetUnknownBlock(XQF_ITEMS, 1001)));
        EXPECT_EQ((std::vector<std::string>{"ASCII version of Part Attributes Block is not implemented yet.",
                                            "ASCII version of Lumarq Settings Block is not implemented yet.",
                                            "ASCII version of Items Block is not implemented yet."}),
                  Messages(capture));
    }
    // The sections themselves are well formed, so the file parses and the count is refused by
    // Clone. One record is stored, while 1000000 part attributes would need 220,000,000 bytes. The
    // bad count sits in a different place in each block: the scalar count for settings, the
    // particle trace count for items.
    for (int count : {-1, 1000000})
    {
        SCOPED_TRACE(count);
        std::string const blocks = OlderBlock(XQF_PARTATTRIBUTES, 0, {count}, PartAttributesRecord().Bytes()) +
                                   OlderBlock(XQF_SETTINGS, 1002, {0, count, 0, 0}, ScalarRecord().Bytes()) +
                                   OlderBlock(XQF_ITEMS, 1001, {0, 0, count, 0, 0}, Record(44).Bytes());
        OlderFile file(blocks);
        ASSERT_TRUE(file.IsParsed());
        zrf::LogCaptureScope capture(XqfLogger());
        EXPECT_EQ(nullptr, file.Clone<XQFPartAttributesBlock>(XQF_PARTATTRIBUTES, 0));
        EXPECT_EQ(nullptr, file.Settings());
        EXPECT_EQ(nullptr, file.Clone<XQFItemsBlock>(XQF_ITEMS, 1001));
        EXPECT_EQ((std::vector<std::string>(3, "Illegal number of records.")), Messages(capture));
    }
    {
        // The plot count only decides whether one plot record is read.
        OlderFile file(OlderBlock(XQF_SETTINGS, 1002, {0, 0, 0, 1000000}, Record(428).Bytes()));
        auto settings = file.Settings();
        ASSERT_NE(nullptr, settings);
        EXPECT_TRUE(settings->ReadBlock());
    }
}
