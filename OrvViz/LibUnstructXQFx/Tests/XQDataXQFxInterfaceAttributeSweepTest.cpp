// Every field of the container's documents (each attribute, each element's text) at every hostile value, on the
// reader's road (open, metadata, the first state with every result): each container opens or is refused with its
// reason, no exception escapes, and it costs no more than the untouched container's road plus what its hostile
// bytes may take.
#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Data/XQDataResultInfo.h"
#include "LibUnstructGrid/Data/XQDataStateInfo.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Data/XQStateSpec.h"
#include "LibUnstructGrid/Tests/XQHeapCounter.h"
#include "LibUnstructXQFx/Tests/XQFxAttributeSweep.h"
#include "LibUnstructXQFx/Tests/XQFxContainerVariants.h"
#include "LibUnstructXQFx/Tests/XQFxReaderFixtures.h"
#include "LibUnstructXQFx/Tests/XQFxZipTestFiles.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace {

// The hostile bytes one container holds at most: one text of 8 MiB (a field alone, so that the margin its bytes
// give covers its own copies only), four arrays of 10^6 entries, the fields of a document of the shorter values.
constexpr size_t kSweepGroupBytes = size_t(8) << 20;

// What one road through a container cost.
struct SweepCost
{
    bool opened = false;
    bool loaded = false;
    // The most bytes held at once, and all bytes allocated (the work the road did), above those held before.
    int64_t peakBytes = 0;
    size_t allocatedBytes = 0;
    std::string messages;
    std::string escaped;
};

// Loads the first listed state with every listed scalar, vector and displacement result; false when it fails.
bool sweepLoadFirstState(XQDatabase& database)
{
    XQDatabaseMetaData const* meta = database.GetMetaData();
    if (meta->m_stateInfos.GetSize() == 0) return false;
    // A sectioned result is asked for by its first section.
    const xqfxfixture::EveryResultRequest request(*meta, true);
    XQError error;
    return database.AddState(meta->m_stateInfos[0]->m_id, request.spec, false, nullptr, &error);
}

// The reader's road through the container: open, the metadata and the first state with every result.
SweepCost sweepRoad(std::vector<unsigned char> const& bytes, std::string const& path)
{
    SweepCost cost;
    xqfxtest::WriteFile(path, bytes);
    zrf::LogCaptureScope capture("orv.zrf.unstruct");
    xqfxtest::LargestAllocation allocations;
    XQHeapCounter::Scope held;
    try
    {
        zrf::ref<XQDatabase> database(new XQDatabase(new XQDataXQFxInterface));
        database->SetFilename(XQString(path.c_str()));
        XQError error;
        cost.opened = database->Open(nullptr, &error);
        cost.loaded = cost.opened && sweepLoadFirstState(*database);
        database->Close();
    }
    catch (std::exception const& e)
    {
        cost.escaped = e.what();
    }
    catch (...)
    {
        cost.escaped = "an exception of unknown type";
    }
    cost.peakBytes = held.PeakBytes();
    cost.allocatedBytes = allocations.TotalBytes();
    cost.messages = xqfxtest::TakeMessageText(capture);
    return cost;
}

// The judgement of one road against the control's: empty when it holds, else what failed. The margin: twice the
// control's peak and four times its work, plus 16 times the hostile bytes held at once and 64 times allocated
// in all (a hostile text is inflated, parsed, widened to the reader's strings and copied a few times on its
// way), plus 16 MiB held and 64 MiB allocated for the reader's working sets. A count or size taken from a
// field and allocated before it is checked (2^31 - 1 items) passes this by gigabytes; a text copied for each
// item, state or part passes it by its copies.
std::string sweepJudge(SweepCost const& cost, SweepCost const& control, size_t hostileBytes)
{
    std::string failed;
    if (!cost.escaped.empty()) failed += "an exception escaped: " + cost.escaped + "\n";
    if (!cost.opened && cost.messages.empty()) failed += "refused without a reason\n";
    int64_t const mostPeak = 2 * control.peakBytes + 16 * static_cast<int64_t>(hostileBytes) + (int64_t(16) << 20);
    size_t const mostAllocated = 4 * control.allocatedBytes + 64 * hostileBytes + (size_t(64) << 20);
    if (cost.peakBytes > mostPeak)
        failed += "held " + std::to_string(cost.peakBytes) + " bytes at its peak, beyond " + std::to_string(mostPeak) + "\n";
    if (cost.allocatedBytes > mostAllocated)
        failed += "allocated " + std::to_string(cost.allocatedBytes) + " bytes, beyond " + std::to_string(mostAllocated) + "\n";
    return failed;
}

} // namespace

// The parameter is the index of the hostile value.
class XQDataXQFxInterfaceAttributeSweep : public testing::TestWithParam<size_t>
{
};

TEST_P(XQDataXQFxInterfaceAttributeSweep, EveryFieldLoadsOrIsRefusedWithinItsCost)
{
    xqfxtest::SweepValue const& value = xqfxtest::SweepValues()[GetParam()];
    // The control: every document the writer knows, written again whole as the sweep writes them.
    std::vector<unsigned char> const written = xqfxfixture::WriteFixtureA(xqfxfixture::FixtureOptions());
    std::vector<xqfxtest::SweepField> const fields = xqfxtest::SweepFields(written);
    ASSERT_FALSE(fields.empty());
    // A long text goes where the writer wrote a text, an array where it wrote numbers or nothing; a text read
    // as a number stops at its first letter, an array read as a text is a text. The values of a few bytes go
    // everywhere.
    // ORV_SWEEP_FIELDS, when set, keeps the fields whose label holds its text: one field's files again.
    char const* chosen = std::getenv("ORV_SWEEP_FIELDS");
    std::vector<xqfxtest::SweepField> taking;
    for (xqfxtest::SweepField const& field : fields)
    {
        if (chosen && *chosen && field.Label().find(chosen) == std::string::npos) continue;
        bool const numbers = field.HoldsNumbers() || field.written.empty();
        if ((GetParam() == xqfxtest::SWEEP_LONG_TEXT && numbers && !field.written.empty()) ||
            (GetParam() == xqfxtest::SWEEP_LONG_ARRAY && !numbers))
            continue;
        taking.push_back(field);
    }
    std::vector<unsigned char> const control = xqfxtest::SweepRewritten(written, fields);
    ASSERT_FALSE(control.empty());
    xqfxtest::TempFolder folder;
    std::string const path = folder.File("sweep.xqfx");
    // The documents written again take the road the written ones take.
    SweepCost const writtenCost = sweepRoad(written, path);
    SweepCost const controlCost = sweepRoad(control, path);
    ASSERT_TRUE(controlCost.opened) << controlCost.messages;
    ASSERT_TRUE(controlCost.loaded) << controlCost.messages;
    ASSERT_TRUE(writtenCost.loaded) << writtenCost.messages;
    ASSERT_EQ(controlCost.messages, writtenCost.messages);

    // The fields of each document together, split into one field each when they fail, to name it.
    size_t files = 0;
    std::string slowest;
    double slowestSeconds = 0.0;
    // Where the time goes: making the containers, and their roads.
    double makingSeconds = 0.0;
    double roadSeconds = 0.0;
    xqfxtest::SweepMaker maker(control);
    auto const walk = [&](std::vector<xqfxtest::SweepField> const& group) {
        auto const making = std::chrono::steady_clock::now();
        std::vector<unsigned char> const& bytes = maker.Container(group, value.text);
        makingSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - making).count();
        if (bytes.empty())
        {
            ADD_FAILURE() << group.front().Label() << ": not written";
            return std::string("not written");
        }
        ++files;
        auto const started = std::chrono::steady_clock::now();
        std::string name = xqfxtest::SweepFileName(group.front().kind + "-" + group.front().path + "-" + group.front().attribute);
        if (group.size() > 1) name += "-and-" + std::to_string(group.size() - 1);
        xqfxtest::KeepSweepFile("reader-" + value.name + "-" + name + ".xqfx", bytes);
        std::string const failed = sweepJudge(sweepRoad(bytes, path), controlCost, value.text.size() * group.size());
        double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        roadSeconds += seconds;
        if (seconds > slowestSeconds)
        {
            slowestSeconds = seconds;
            slowest = name;
        }
        return failed;
    };
    for (std::vector<xqfxtest::SweepField> const& group : xqfxtest::SweepGroups(taking, value.text.size(), kSweepGroupBytes))
    {
        std::string const failed = walk(group);
        if (failed.empty()) continue;
        bool named = group.size() == 1;
        for (size_t i = 0; i < group.size() && group.size() > 1; ++i)
        {
            std::string const alone = walk({group[i]});
            if (alone.empty()) continue;
            named = true;
            ADD_FAILURE() << group[i].Label() << " = " << value.name << ":\n" << alone;
        }
        if (!named || group.size() == 1)
            ADD_FAILURE() << "the fields of " << group.front().kind << " from " << group.front().Label() << " (" << group.size()
                          << ") = " << value.name << ":\n" << failed;
    }
    std::cout << "[ sweep    ] " << value.name << ": " << taking.size() << " of " << fields.size() << " fields, " << files
              << " files, made in " << makingSeconds << " s and taken in " << roadSeconds << " s; the slowest, " << slowest
              << ", took " << slowestSeconds << " s" << std::endl;
}

INSTANTIATE_TEST_SUITE_P(HostileValues, XQDataXQFxInterfaceAttributeSweep, testing::Range(size_t(0), xqfxtest::kNumSweepValues),
                         [](testing::TestParamInfo<size_t> const& info) { return std::string(xqfxtest::kSweepValueNames[info.param]); });

// The containers the sweep makes, one maker for all of them, read back through the zip layer (which checks each
// entry's checksum) and libzip: the fields taken hold the value, every other field what the writer wrote, the
// entries of no field taken their bytes as they were. A long value first, so that the shorter ones after it are
// laid out in the buffer it grew.
TEST(XQFxSweepMaker, EachFieldTakenHoldsTheValueAndEveryOtherEntryIsKept)
{
    std::vector<unsigned char> const written = xqfxfixture::WriteFixtureA(xqfxfixture::FixtureOptions());
    std::vector<xqfxtest::SweepField> const fields = xqfxtest::SweepFields(written);
    ASSERT_GT(fields.size(), 2u);
    std::vector<unsigned char> const control = xqfxtest::SweepRewritten(written, fields);
    ASSERT_FALSE(control.empty());
    ASSERT_EQ(xqfxtest::SweepFields(control).size(), fields.size());
    std::vector<xqfxtest::RawZipEntry> const controlEntries = xqfxtest::SplitZip(control);
    std::vector<std::string> const names = xqfxtest::ContainerEntryNames(control);

    std::vector<xqfxtest::SweepField> attribute, text, document, twoEntries;
    for (xqfxtest::SweepField const& field : fields)
    {
        if (attribute.empty() && !field.attribute.empty()) attribute.push_back(field);
        if (text.empty() && field.attribute.empty() && !field.written.empty()) text.push_back(field);
        if (field.entry == fields.front().entry) document.push_back(field);
    }
    twoEntries = {fields.front(), fields.back()};
    ASSERT_NE(fields.front().entry, fields.back().entry);
    ASSERT_FALSE(attribute.empty());
    ASSERT_FALSE(text.empty());
    struct Case
    {
        char const* what;
        std::vector<xqfxtest::SweepField> fields;
        std::string value;
    };
    std::vector<Case> const cases = {{"an attribute, a long value", attribute, xqfxtest::SweepText(100000, 1)},
                                     {"an attribute, the characters to escape", attribute, "a&b<c>\"d e"},
                                     {"an element's text", text, "a&b<c>\"d e"},
                                     {"every field of a document", document, "-1"},
                                     {"fields of two entries", twoEntries, "2147483648"}};
    xqfxtest::SweepMaker maker(control);
    ASSERT_TRUE(maker.IsValid());
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> const& made = maker.Container(c.fields, c.value);
        ASSERT_FALSE(made.empty());
        EXPECT_EQ(xqfxtest::ListEncryptionWithLibzip(made).size(), names.size());
        ASSERT_EQ(xqfxtest::ContainerEntryNames(made), names);
        std::vector<xqfxtest::SweepField> const madeFields = xqfxtest::SweepFields(made);
        ASSERT_EQ(madeFields.size(), fields.size());
        std::set<std::string> taken, touched;
        for (xqfxtest::SweepField const& field : c.fields)
        {
            taken.insert(field.Label());
            touched.insert(field.entry);
        }
        for (size_t i = 0; i < fields.size(); ++i)
        {
            ASSERT_EQ(madeFields[i].Label(), fields[i].Label());
            std::string const& expected = taken.count(fields[i].Label()) ? c.value : fields[i].written;
            // Compared whole, shown by their first 64 bytes.
            EXPECT_TRUE(madeFields[i].written == expected)
                << fields[i].Label() << ": " << madeFields[i].written.size() << " bytes \"" << madeFields[i].written.substr(0, 64) << "\", not "
                << expected.size() << " bytes \"" << expected.substr(0, 64) << "\"";
        }
        std::vector<xqfxtest::RawZipEntry> const madeEntries = xqfxtest::SplitZip(made);
        ASSERT_EQ(madeEntries.size(), controlEntries.size());
        for (size_t i = 0; i < names.size(); ++i)
            if (!touched.count(names[i])) EXPECT_TRUE(madeEntries[i].local == controlEntries[i].local) << names[i];
    }
    EXPECT_TRUE(maker.Container({fields.front(), {"kind", "no such entry", "x", 0, "y", ""}}, "1").empty());
}
