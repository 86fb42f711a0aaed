/*
 * Checks that the Swiftel parser and reader accept Swiftel files as well as ordinary binary ones,
 * and refuse damaged or foreign files with the expected messages. Model files are written to
 * temporary paths, and some are then altered at single words. PartNodeCounts takes a file through
 * the whole reader, from opening over metadata to geometry, while ParseMessages runs the parser
 * alone and collects its log. Whether a file is readable and whether it is a Swiftel file are
 * separate answers, so the tests check both.
 */
#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Data/XQDataFEMGeometryInfo.h"
#include "LibUnstructGrid/Data/XQDataStateInfo.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Data/XQFEMGeometrySpec.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Tests/XQFTestSupport.h"
#include "LibUnstructGrid/Tests/XqfSwiftelTestFiles.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFSwiftelInterface.h"
#include "LibUnstructGrid/XqfReader/XQFSwiftelParser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace XQFTestSupport;
using namespace XqfSwiftelTestFiles;

namespace
{

using XQFTestSupport::FileList;

// Node counts of the parts of the first state's geometry, after opening the file with a Swiftel reader.
std::vector<int> PartNodeCounts(std::string const& path, bool* swiftel)
{
    // Any step that fails returns an empty list, so callers must rule out an empty result before
    // they compare two files. The flag is written only once Open has succeeded.
    XQDataXQFSwiftelInterface reader;
    XQError error;
    std::vector<int> counts;
    if (!reader.Open(FileList(path), nullptr, &error))
    {
        return counts;
    }
    *swiftel = reader.GetParser()->IsSwiftelFile();
    zrf::ref<XQDatabaseMetaData> meta(new XQDatabaseMetaData());
    // The size checks come before the first state and the first geometry are used below, as
    // indexing an empty list would be invalid.
    if (!reader.GetMetaData(meta.p(), nullptr, &error) || meta->m_stateInfos.GetSize() == 0 ||
        meta->m_femGeometryInfos.GetSize() == 0)
    {
        return counts;
    }
    XQFEMGeometrySpec spec;
    spec.m_stateID = meta->m_stateInfos[0]->m_id;
    spec.m_geometryID = meta->m_femGeometryInfos[0]->m_ids[0];
    zrf::ref<XQDataFEMGeometry> geometry(new XQDataFEMGeometry());
    if (!reader.GetGeometry(spec, geometry.p(), nullptr, &error))
    {
        return counts;
    }
    for (int i = 0; i < geometry->GetNumParts(); ++i)
    {
        counts.push_back(geometry->GetPart(i)->GetNodes()->GetNumNodes());
    }
    return counts;
}

// Replaces the first 32-bit word of the file equal to from (in this machine's order) by to.
bool ReplaceFirstWord(std::string const& path, int32_t from, int32_t to)
{
    std::string bytes = XqfTestFiles::ReadBytes(path);
    // Only offsets that are multiples of four are tried. Writing the limit as i + 4 <= size also
    // keeps files shorter than four bytes out of the loop, where size - 4 would wrap around.
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
    {
        int32_t word = 0;
        std::memcpy(&word, &bytes[i], 4);
        if (word == from)
        {
            std::memcpy(&bytes[i], &to, 4);
            return XqfTestFiles::WriteBytes(path, bytes);
        }
    }
    // Reports a missing word as a failure, so a test can't go on with an unchanged file.
    return false;
}

// Parses a file with a Swiftel parser and returns the messages logged.
std::vector<std::string> ParseMessages(std::string const& path, bool* parsed, bool* swiftel = nullptr)
{
    // The capture has to exist before parsing starts, and its messages are copied out before it
    // ends with this function.
    zrf::LogCaptureScope capture(XqfLogger());
    XQFSwiftelParser parser;
    parser.SetInputFile(XQString(path.c_str()));
    *parsed = parser.ParseFile();
    if (swiftel)
    {
        *swiftel = parser.IsSwiftelFile();
    }
    return Messages(capture);
}

// Compares whole messages; a matching beginning is not enough.
bool Contains(std::vector<std::string> const& messages, std::string const& text)
{
    for (std::string const& m : messages)
    {
        if (m == text)
        {
            return true;
        }
    }
    return false;
}

} // namespace

TEST(XQFSwiftelParserTest, SwiftelFilesOfBothByteOrdersReadLikeOrdinaryBinaryFiles)
{
    std::string const ordinary = XqfTestFiles::TempPath("swiftel-ordinary");
    ASSERT_TRUE(XqfTestFiles::WriteTwoPartModel(ordinary, XqfTestFiles::BINARY));
    // The flag starts with the opposite of the expected answer, so the check below fails if the
    // reader leaves it untouched.
    bool swiftel = true;
    std::vector<int> const expected = PartNodeCounts(ordinary, &swiftel);
    // Without this, two failed reads would both give empty lists and pass as equal.
    ASSERT_FALSE(expected.empty());
    EXPECT_FALSE(swiftel);
    for (bool swapped : {false, true})
    {
        SCOPED_TRACE(swapped ? "byte-swapped" : "native");
        std::string const path = TwoPartSwiftelModel(swapped);
        ASSERT_FALSE(path.empty());
        XQFSwiftelParser probe;
        bool variant = false;
        // The return value says that the file can be read, and the flag that it is the Swiftel
        // variant.
        EXPECT_TRUE(probe.IsXQFFile(XQString(path.c_str()), &variant));
        EXPECT_TRUE(variant);
        swiftel = false;
        // The same model must give the same node counts in either byte order, which fails if words
        // are left unswapped.
        EXPECT_EQ(expected, PartNodeCounts(path, &swiftel));
        EXPECT_TRUE(swiftel);
    }
}

TEST(XQFSwiftelParserTest, VersionsOneAndTwoOpenAndThreeIsRefused)
{
    // Version 2 carries the file-information record (here 8 bytes: the flag and four more), version 1 none.
    std::string const v1 = TwoPartSwiftelModel(false, 1);
    std::string const v2 = TwoPartSwiftelModel(false, 2);
    ASSERT_FALSE(v1.empty());
    ASSERT_FALSE(v2.empty());
    bool parsed = false;
    bool swiftel = false;
    EXPECT_TRUE(ParseMessages(v1, &parsed, &swiftel).empty());
    EXPECT_TRUE(parsed && swiftel);
    EXPECT_TRUE(ParseMessages(v2, &parsed, &swiftel).empty());
    EXPECT_TRUE(parsed && swiftel);

    std::string const v3 = XqfTestFiles::TempPath("swiftel-v3");
    std::string bytes = XqfTestFiles::ReadBytes(v1);
    int32_t const three = 3;
    // Offset 24 is the seventh word, which holds the version. The rest is a copy of the valid
    // version 1 file, so the version is the only reason to refuse it.
    std::memcpy(&bytes[24], &three, 4);
    ASSERT_TRUE(XqfTestFiles::WriteBytes(v3, bytes));
    EXPECT_TRUE(Contains(ParseMessages(v3, &parsed), "Wrong XQF file version"));
    EXPECT_FALSE(parsed);
}

TEST(XQFSwiftelParserTest, BlocksEndingInEitherMarkerReadInOneFile)
{
    // The file must be in native order, because ReplaceFirstWord compares words in this machine's
    // order.
    std::string const path = TwoPartSwiftelModel(false);
    ASSERT_FALSE(path.empty());
    // The writer closes every block with the Swiftel marker; the first block gets the ordinary one.
    ASSERT_TRUE(ReplaceFirstWord(path, XQF_SWIFTEL_END_OF_BLOCK, XQF_END_OF_BLOCK));
    bool swiftel = false;
    std::vector<int> const counts = PartNodeCounts(path, &swiftel);
    // Both parts must still be there: a reader that missed the changed end marker would not get
    // through the blocks after it.
    EXPECT_EQ(2u, counts.size());
    XQFSwiftelParser parser;
    // No file has been opened here, so both markers are recognized whatever kind of file is being
    // read.
    EXPECT_TRUE(parser.IsEndOfBlock(-999));
    EXPECT_TRUE(parser.IsEndOfBlock(-47474747));
    EXPECT_FALSE(parser.IsEndOfBlock(0));
}

TEST(XQFSwiftelParserTest, ForeignAndDamagedFilesAreRefusedWithTheirMessages)
{
    // A text file that is no block file: the ordinary check's message first, then the variant's.
    std::string const text = TextFile("just some text\n");
    bool parsed = true;
    std::vector<std::string> const textMessages = ParseMessages(text, &parsed);
    EXPECT_FALSE(parsed);
    ASSERT_GE(textMessages.size(), 2u);
    // The order matters: the ordinary check runs first and logs its message before the variant
    // check adds its own.
    EXPECT_EQ("Illegal XQF ASCII header", textMessages[0]);
    EXPECT_EQ("ASCII XQFSw not supported", textMessages[1]);
    {
        zrf::LogCaptureScope capture(XqfLogger());
        XQFSwiftelParser probe;
        // Probing the same text must stay silent, unlike ParseFile, so that a caller can try a
        // file without filling the log.
        EXPECT_FALSE(probe.IsXQFFile(XQString(text.c_str())));
        EXPECT_TRUE(capture.messages().empty());
    }

    // Wrong magic words.
    std::string const wrong = XqfTestFiles::TempPath("swiftel-magic");
    // Only the fourth word is wrong, 0 in place of XQF_SWIFTEL_MAGIC_4; the other magic words are
    // right, so a check that skipped one of them would let this file pass.
    XqfTestFiles::WriteBytes(wrong, Words({XQF_MAGIC_1, XQF_MAGIC_2, XQF_SWIFTEL_MAGIC_3, 0, XQF_SWIFTEL_MAGIC_5, 7, 1, 0}));
    EXPECT_TRUE(Contains(ParseMessages(wrong, &parsed), "This file is not a properly formatted XQF Swiftel file"));
    EXPECT_FALSE(parsed);

    // Fewer than six header words: no Swiftel file.
    std::string const shortFile = XqfTestFiles::TempPath("swiftel-short");
    // All five magic words are correct, but 20 bytes are one word short of the six that the header
    // needs.
    XqfTestFiles::WriteBytes(shortFile, Words({XQF_MAGIC_1, XQF_MAGIC_2, XQF_SWIFTEL_MAGIC_3, XQF_SWIFTEL_MAGIC_4,
                                               XQF_SWIFTEL_MAGIC_5}));
    XQFSwiftelParser probe;
    bool variant = true;
    EXPECT_FALSE(probe.IsXQFFile(XQString(shortFile.c_str()), &variant));
    EXPECT_FALSE(variant);

    // An ordinary binary file is accepted by the base check, and is no Swiftel file.
    std::string const ordinary = XqfTestFiles::TempPath("swiftel-ordinary-2");
    ASSERT_TRUE(XqfTestFiles::WriteTwoPartModel(ordinary, XqfTestFiles::BINARY));
    // Set to true again, so that the false below must come from this call and not from the one
    // before.
    variant = true;
    EXPECT_TRUE(probe.IsXQFFile(XQString(ordinary.c_str()), &variant));
    EXPECT_FALSE(variant);
    bool swiftel = true;
    EXPECT_TRUE(ParseMessages(ordinary, &parsed, &swiftel).empty());
    EXPECT_TRUE(parsed);
    EXPECT_FALSE(swiftel);
}

TEST(XQFSwiftelParserTest, CreateInterfaceGivesAnUnopenedSwiftelReader)
{
    std::string const path = TwoPartSwiftelModel(false);
    XQDataXQFSwiftelInterface reader;
    XQError error;
    // The source reader is opened first to show that its open state and input file don't pass to
    // the reader it creates.
    ASSERT_TRUE(reader.Open(FileList(path), nullptr, &error));
    // The caller owns the new reader, and the unique_ptr deletes it.
    std::unique_ptr<XQDataInterface> created(reader.CreateInterface());
    // The result comes back as the base interface; the cast checks that it is really a Swiftel
    // reader and not the ordinary one.
    auto* swiftel = dynamic_cast<XQDataXQFSwiftelInterface*>(created.get());
    ASSERT_NE(nullptr, swiftel);
    EXPECT_FALSE(swiftel->IsOpen());
    EXPECT_TRUE(swiftel->GetParser()->GetInputFile().IsEmpty());
    // The converter already exists before any file is opened.
    EXPECT_NE(nullptr, swiftel->GetConverter());
}
