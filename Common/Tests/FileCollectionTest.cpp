// The file collection: which interface serves a path, the file ids of a fresh process, failed opens, ids
// that are not open and the texts of failed opens. Every test case runs in a process of its own, so the
// counters start at 0 in each.

#include "CaseFileTestFiles.h"
#include "CommonTestSupport.h"

#include "cmxCaseInfo.h"
#include "cmxError.h"
#include "cmxFileCollection.h"

#include "OrvCore/PropertySet.h"
#include "OrvUnstructGrid/DataSource.h"

#include <gtest/gtest.h>

#include <string>

using orv::Str;

namespace {

// Starts the components before each test body, so the collections made there can open files at
// once.
class CmxFileCollectionTest : public testing::Test
{
protected:
    void SetUp() override { cmxtest::startComponents(); }
};

} // namespace

// Ids belong to interfaces, not to opened files, and a failed attempt uses one up. The container
// format is tried first: for the block file that attempt takes id 0 and the block interface gets
// 1, so the container added next gets 2.
TEST_F(CmxFileCollectionTest, FreshProcessGivesTheBlockFileIdOneAndTheNextContainerTwo)
{
    orv::PtrRef<cmx::FileCollection> files = new cmx::FileCollection;
    // 99 is no id this test can produce, so a call that leaves the output unwritten shows up.
    uint64_t blockId = 99;
    ASSERT_TRUE(files->open(casefiles::blockFile(), Str(), nullptr, &blockId));
    EXPECT_EQ(1u, blockId);
    uint64_t containerId = 99;
    ASSERT_TRUE(files->add(casefiles::container({{"Only", "", 0}}, std::string()), Str(), nullptr, &containerId));
    EXPECT_EQ(2u, containerId);
    EXPECT_EQ(2u, files->numFiles());
    EXPECT_EQ("Case 1", files->caseInfo(0, 1)->name().toStdString());
    EXPECT_EQ("Only", files->caseInfo(0, 2)->name().toStdString());
    EXPECT_EQ(2u, files->caseInfo(0, 2)->fileId());
}

// Both ways of opening must fail before they change anything: open, which on success replaces the
// files, and add, which on success keeps them. The id output is written on success only.
TEST_F(CmxFileCollectionTest, FailedOpenKeepsTheOpenFilesAndTheIdOutput)
{
    orv::PtrRef<cmx::FileCollection> files = new cmx::FileCollection;
    uint64_t id = 0;
    ASSERT_TRUE(files->open(casefiles::blockFile(), Str(), nullptr, &id));
    uint64_t untouched = 77;
    cmx::Error error;
    EXPECT_FALSE(files->open(casefiles::textFile(), Str(), &error, &untouched));
    EXPECT_FALSE(files->add(casefiles::textFile(), Str(), &error, &untouched));
    EXPECT_EQ(77u, untouched);
    EXPECT_EQ(1u, files->numFiles());
    // The old id must still lead to the old file, not just leave a count of one.
    EXPECT_EQ(1u, files->numCases(id));
    EXPECT_EQ(casefiles::blockFile(), files->fileName(id).toStdString());
}

// Asking for an unknown file id is an ordinary question, answered with zero, null, false or an
// empty text and no message. A case index beyond the end of an open file is different: that is a
// broken precondition.
TEST_F(CmxFileCollectionTest, IdThatIsNotOpenGivesEmptyAnswersWithoutError)
{
    orv::PtrRef<cmx::FileCollection> files = new cmx::FileCollection;
    uint64_t id = 0;
    ASSERT_TRUE(files->open(casefiles::blockFile(), Str(), nullptr, &id));
    // A single open in this process has given out only the lowest ids, so five further on belongs
    // to no interface.
    const uint64_t other = id + 5;
    const std::vector<std::string> messages = cmxtest::viewerMessages([&] {
        EXPECT_EQ(0u, files->numCases(other));
        EXPECT_EQ(nullptr, files->caseInfo(0, other));
        EXPECT_TRUE(files->caseModel(0, other).isNull());
        orv::PtrRef<orv::PropertySet> info = new orv::PropertySet("file_info");
        EXPECT_FALSE(files->fileProperties(other, info.get()));
        EXPECT_TRUE(files->fileName(other).isEmpty());
        EXPECT_EQ(nullptr, files->fileInterface(other));
    });
    EXPECT_TRUE(messages.empty());
}

TEST_F(CmxFileCollectionTest, OpenOfASecondFileReleasesTheFirst)
{
    const std::string first = casefiles::container({{"First", "", 0}}, std::string());
    orv::PtrRef<cmx::FileCollection> files = new cmx::FileCollection;
    uint64_t firstId = 0;
    ASSERT_TRUE(files->open(first, Str(), nullptr, &firstId));
    // The test holds the case's model, which holds the case's data source; the interface holds the source
    // too, and it alone holds the case information.
    orv::PtrRef<orv::ug::UnstructGridModel> model = files->caseModel(0, firstId);
    ASSERT_TRUE(model.notNull());
    // A plain pointer is enough because the model keeps the source alive after the collection has
    // let go of the file. Without the model, the last count would be read from a freed object.
    const orv::ug::DataSource* source = model->dataSource();
    // Taken as a baseline since the model may hold the source more than once; only the drop by
    // one, the interface's own reference, is checked.
    const int sourceReferences = source->refCount();
    orv::PtrRef<cmx::CaseInfo> info = files->caseInfo(0, firstId);
    // One reference is the interface's and one is this test's, so after the second open a count of
    // 1 proves that the interface is gone.
    EXPECT_EQ(2, info->refCount());

    uint64_t secondId = 0;
    ASSERT_TRUE(files->open(casefiles::blockFile(), Str(), nullptr, &secondId));
    EXPECT_EQ(1u, files->numFiles());
    EXPECT_EQ(nullptr, files->fileInterface(firstId));
    EXPECT_EQ(1, info->refCount());
    EXPECT_EQ(sourceReferences - 1, source->refCount());
}

TEST_F(CmxFileCollectionTest, FailedOpensGiveTheTextOfTheChainedAttempts)
{
    const std::string damaged = casefiles::damagedContainer();
    const std::string locked = casefiles::container({{"Locked", "", 0}}, "secret");
    const std::string refused = casefiles::refusedBlockFile();
    // The code is that of the last attempt, while a message set earlier wins over the text of the
    // code. The wrong password row shows both: the container attempt sets its message, the block
    // attempt then replaces the code, and the description still speaks of the password.
    const struct
    {
        const char* what;
        std::string path;
        orv::ug::Error::Code code;
        const char* description;
    } rows[] = {
        {"neither format", casefiles::textFile(), orv::ug::Error::UNSUPPORTED_FILE_TYPE, "Unsupported file type."},
        {"damaged container", damaged, orv::ug::Error::UNSUPPORTED_FILE_TYPE, "Unsupported file type."},
        {"wrong password", locked, orv::ug::Error::UNSUPPORTED_FILE_TYPE, "The password is not valid."},
        {"refused block file", refused, orv::ug::Error::FILE_OPEN_ERROR, "File open error."},
    };
    orv::PtrRef<cmx::FileCollection> files = new cmx::FileCollection;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        ASSERT_FALSE(row.path.empty());
        cmx::Error error;
        // Starts as true so that the check below fails if the open is never run.
        bool opened = true;
        // The same password goes to each row, but only the locked container has one to compare it
        // with. Two formats may be tried, yet the user must see a single message.
        const std::vector<std::string> messages =
            cmxtest::viewerMessages([&] { opened = files->open(row.path, "wrong", &error, nullptr); });
        EXPECT_FALSE(opened);
        EXPECT_EQ(row.code, error.errorCode());
        EXPECT_EQ(row.description, error.description().toStdString());
        ASSERT_EQ(1u, messages.size());
        EXPECT_NE(std::string::npos, messages[0].find(row.description));
    }

    // A block file opens although the container attempt left its code behind.
    cmx::Error error;
    // Success is told by the return value alone: hasError() would be true here after an open that
    // worked.
    EXPECT_TRUE(files->open(casefiles::blockFile(), Str(), &error, nullptr));
    EXPECT_EQ(orv::ug::Error::UNSUPPORTED_FILE_TYPE, error.errorCode());
}
