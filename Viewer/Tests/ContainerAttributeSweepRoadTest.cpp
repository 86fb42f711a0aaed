// Every field of a container's documents (each attribute, each element's text, and each field the road reads that
// the fixture's writer leaves out) at a hostile value, three containers per kind of value: all fields of all
// documents at once, the fields of every document with which the reader alone still opens the container, and the
// description at the value with every data entry at an extreme value. Each is taken through the application a user runs: the program's main window
// opened on the file named on its command line, then the first frame, the panels, a pick, Play, every state, the
// export and the close. Each container opens or is refused with its reason in the box, no exception leaves a step
// or reaches the event loop, every box says why, an export opens again, and each step holds no more memory and
// makes no more allocations than the untouched container's same step, in the same process, within the road's
// margins and what the hostile bytes may take. The containers are the every-kind fixture's, which holds a block of
// every kind the container reader reads and a legacy property document.

#include "ApplicationRoadSteps.h"
#include "RoadChecks.h"
#include "RoadHeapMeter.h"
#include "ViewerTestSupport.h"

#include "LibUnstructXQFx/Tests/XQFxAttributeSweep.h"
#include "LibUnstructXQFx/Tests/XQFxPrecomputedFixtures.h"
#include "LibUnstructXQFx/Tests/XQFxReaderFixtures.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include "OrvCore/PtrRef.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/VisualizationComponent.h"
#include "PlatformIntegration/Qt/OpenGLFunctionsBackend_qt5.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The hostile bytes one container holds at most: the values of a text or an array are made shorter so that
// all fields together take this, within what the texts of a small container may take, so that the container is
// read on rather than refused whole.
constexpr size_t SWEEP_ROAD_BYTES = size_t(16) << 20;
// The hostile bytes of a document at most when the reader alone tells whether it opens with them.
constexpr size_t SWEEP_READER_BYTES = size_t(1) << 20;

// What the hostile bytes a container holds may cost on top of the road's margins: 32 bytes held per hostile
// byte (a text is inflated, parsed, widened to the reader's and the application's strings and copied to its
// panels, a few times each) and one allocation per 16. A count taken from a field and allocated before it is
// checked passes it by gigabytes, a text copied for each item, state or frame by its copies, a text split into
// pieces of a few bytes each by its allocations.
constexpr int64_t SWEEP_HELD_PER_HOSTILE_BYTE = 32;
constexpr int64_t SWEEP_HOSTILE_BYTES_PER_ALLOCATION = 16;

approad::RoadOutcome sweepTakeRoad(orv::vis::OpenGLContextGroup* group, const std::string& path)
{
    approad::setCommandLineFile(QString::fromStdString(path));
    return approad::takeApplicationRoad(group, approad::roadHeapMeter());
}

// What the road of a container that holds that many hostile bytes shows wrong: the checks every road passes,
// and its cost within the road's margins of the control's, widened by what its hostile bytes may take.
QStringList sweepRoadFaults(const approad::RoadOutcome& outcome, const approad::RoadOutcome& control, size_t hostileBytes)
{
    QStringList faults = approad::roadFaults(outcome);
    approad::RoadAllowance allowance;
    allowance.peakBytes = SWEEP_HELD_PER_HOSTILE_BYTE * static_cast<int64_t>(hostileBytes);
    allowance.allocations = static_cast<int64_t>(hostileBytes) / SWEEP_HOSTILE_BYTES_PER_ALLOCATION;
    faults << approad::roadCostFaults(outcome, [&control]() -> const approad::RoadOutcome& { return control; }, allowance);
    return faults;
}

// Whether the container reader opens the container at the path and reads its metadata.
bool sweepReaderOpens(const std::string& path)
{
    zrf::ref<XQDatabase> database(new XQDatabase(new XQDataXQFxInterface));
    database->SetFilename(XQString(path.c_str()));
    XQError error;
    const bool opened = database->Open(nullptr, &error);
    database->Close();
    return opened;
}

} // namespace

// The parameter: the first and one past the last index of the hostile values the case takes.
class ContainerAttributeSweepRoadTest : public testing::TestWithParam<std::pair<size_t, size_t>>
{
};

TEST_P(ContainerAttributeSweepRoadTest, EveryFieldOpensOrIsRefusedWithItsReasonWithinItsCost)
{
    viewer_test::makeViewerApplication({});
    orv::qt::OpenGLFunctionsBackend_qt5 backend;
    const orv::PtrRef<orv::vis::OpenGLContextGroup> group = orv::vis::VisualizationComponent::createOpenGLContextGroup(&backend);

    const std::vector<unsigned char> written = xqfxfixture::WriteEveryKindFixture(xqfxfixture::FixtureOptions());
    const std::vector<xqfxtest::SweepField> writtenFields = xqfxtest::SweepFields(written);
    ASSERT_FALSE(writtenFields.empty());
    const std::vector<unsigned char> control = xqfxtest::SweepRewritten(written, writtenFields);
    ASSERT_FALSE(control.empty());
    xqfxtest::SweepMaker maker(control);
    QTemporaryDir folder;
    const auto save = [&](const std::string& name, const std::vector<unsigned char>& bytes) {
        xqfxtest::KeepSweepFile("road-" + name + ".xqfx", bytes);
        const std::string path = QDir(folder.path()).filePath(QString::fromStdString(name + ".xqfx")).toStdString();
        FILE* file = std::fopen(path.c_str(), "wb");
        const bool saved = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        if (file) std::fclose(file);
        EXPECT_TRUE(saved) << path;
        return path;
    };

    const approad::RoadOutcome controlRoad = sweepTakeRoad(group.get(), save("control", control));
    ASSERT_TRUE(controlRoad.opened);
    ASSERT_TRUE(controlRoad.costed) << "the bytes held and the allocations are not counted";
    ASSERT_EQ(approad::roadFaults(controlRoad).join(QLatin1Char('\n')).toStdString(), "");
    std::cout << "[ sweep    ] control: " << approad::roadCostLine(controlRoad).toStdString() << std::endl;
    // The fields the main window's road reads of the container that the fixture's writer leaves out fail, and are
    // swept where the reader looks for them: the fields swept are the ones read.
    std::vector<xqfxtest::SweepField> fields = writtenFields;
    {
        xqfxtest::SweepReads reads;
        sweepTakeRoad(group.get(), save("reads", written));
        for (const xqfxtest::SweepField& field : reads.Unwritten(written))
        {
            ADD_FAILURE() << "the main window's road reads " << field.Label() << ", which the sweeps' fixture does not hold";
            fields.push_back(field);
        }
    }

    size_t files = 0;
    for (size_t index = GetParam().first; index < GetParam().second; ++index)
    {
        const xqfxtest::SweepValue& value = xqfxtest::SweepValues()[index];
        SCOPED_TRACE(value.name);
        // The fields of each document that the reader still opens with: a field that makes it refuse the file
        // would end every road at the open.
        std::vector<xqfxtest::SweepField> opening;
        {
            zrf::LogCaptureScope quiet("orv.zrf.unstruct");
            for (const std::vector<xqfxtest::SweepField>& document : xqfxtest::SweepGroups(fields, 0, 0))
            {
                // A value's shape, not its length, decides whether the reader opens: the shorter value is quicker.
                const std::string documentText = xqfxtest::SweepValueWithin(index, SWEEP_READER_BYTES / document.size());
                if (sweepReaderOpens(save(value.name + "-reader", maker.Container(document, documentText))))
                    opening.insert(opening.end(), document.begin(), document.end());
            }
        }
        // Every field at once (the refusal, with its reason), then the fields the reader opens with.
        for (int pass = 0; pass < 2; ++pass)
        {
            const std::vector<xqfxtest::SweepField>& taken = pass == 0 ? fields : opening;
            if (taken.empty()) continue;
            const std::string text = xqfxtest::SweepValueWithin(index, SWEEP_ROAD_BYTES / taken.size());
            const std::vector<unsigned char>& bytes = maker.Container(taken, text);
            ASSERT_FALSE(bytes.empty());
            ++files;
            const std::string fileName = value.name + (pass == 0 ? std::string() : std::string("-opening"));
            const approad::RoadOutcome road = sweepTakeRoad(group.get(), save(fileName, bytes));
            const QStringList failed = sweepRoadFaults(road, controlRoad, text.size() * taken.size());
            std::cout << "[ sweep    ] " << fileName << " (" << taken.size() << " fields, " << text.size() << " bytes in each): "
                      << (road.opened ? "opened" : "refused") << ", " << approad::roadCostLine(road).toStdString() << std::endl;
            if (failed.isEmpty()) continue;
            ADD_FAILURE() << taken.size() << " fields = " << value.name << ":\n" << failed.join(QLatin1Char('\n')).toStdString();
            // Halved until one field fails alone (or no half fails on its own), to name it.
            std::vector<xqfxtest::SweepField> failing = taken;
            while (failing.size() > 1)
            {
                const auto middle = failing.begin() + static_cast<std::ptrdiff_t>(failing.size() / 2);
                std::vector<xqfxtest::SweepField> next;
                for (const std::vector<xqfxtest::SweepField>& half : {std::vector<xqfxtest::SweepField>(failing.begin(), middle),
                                                                       std::vector<xqfxtest::SweepField>(middle, failing.end())})
                {
                    const std::string halfText = xqfxtest::SweepValueWithin(index, SWEEP_ROAD_BYTES / half.size());
                    ++files;
                    const approad::RoadOutcome halfRoad =
                        sweepTakeRoad(group.get(), save(value.name + "-part", maker.Container(half, halfText)));
                    if (!sweepRoadFaults(halfRoad, controlRoad, halfText.size() * half.size()).isEmpty())
                    {
                        next = half;
                        break;
                    }
                }
                if (next.empty()) break;
                failing = next;
            }
            if (failing.size() == 1) ADD_FAILURE() << "it fails alone: " << failing.front().Label() << " = " << value.name;
        }
        // The entries that hold no document on the same road: the description holds the value, every data entry
        // (binary or text, pictures included) an extreme value, all at once; halved until one fails alone, to name it.
        const xqfxtest::SweepEntryValue& extreme = xqfxtest::SweepEntryValues()[index % xqfxtest::SweepEntryValues().size()];
        const auto entriesFaults = [&](const std::vector<std::string>& names, const std::string& fileName) {
            std::vector<xqfxtest::SweepEntryText> entries;
            size_t entryBytes = 0;
            for (const std::string& entry : names)
            {
                const bool description = entry.size() > 5 && entry.compare(entry.size() - 5, 5, ".html") == 0;
                entries.emplace_back(entry, description ? xqfxtest::SweepValueWithin(index, SWEEP_ROAD_BYTES)
                                                        : xqfxtest::SweepEntryContent(maker.Content(entry), entry, extreme));
                entryBytes += entries.back().second.size();
            }
            const std::vector<unsigned char>& bytes = maker.Entries(entries);
            EXPECT_FALSE(bytes.empty());
            ++files;
            const approad::RoadOutcome road = sweepTakeRoad(group.get(), save(fileName, bytes));
            std::cout << "[ sweep    ] " << fileName << " (" << entries.size() << " entries): " << (road.opened ? "opened" : "refused") << ", "
                      << approad::roadCostLine(road).toStdString() << std::endl;
            return sweepRoadFaults(road, controlRoad, entryBytes);
        };
        std::vector<std::string> failing = xqfxtest::SweepDataEntries(control);
        const QStringList entriesFailed = entriesFaults(failing, value.name + "-entries-" + extreme.name);
        if (entriesFailed.isEmpty()) continue;
        ADD_FAILURE() << failing.size() << " entries = " << value.name << " and " << extreme.name << ":\n"
                      << entriesFailed.join(QLatin1Char('\n')).toStdString();
        while (failing.size() > 1)
        {
            const auto middle = failing.begin() + static_cast<std::ptrdiff_t>(failing.size() / 2);
            std::vector<std::string> next;
            for (const std::vector<std::string>& half : {std::vector<std::string>(failing.begin(), middle), std::vector<std::string>(middle, failing.end())})
            {
                if (entriesFaults(half, value.name + "-entries-part").isEmpty()) continue;
                next = half;
                break;
            }
            if (next.empty()) break;
            failing = next;
        }
        if (failing.size() == 1) ADD_FAILURE() << "it fails alone: " << failing.front() << " = " << extreme.name;
    }
    std::cout << "[ sweep    ] " << fields.size() << " fields, " << files << " files" << std::endl;
}

INSTANTIATE_TEST_SUITE_P(HostileValues, ContainerAttributeSweepRoadTest,
                         testing::Values(std::make_pair(size_t(0), size_t(5)), std::make_pair(size_t(5), xqfxtest::kNumSweepValues)),
                         [](const testing::TestParamInfo<std::pair<size_t, size_t>>& info) {
                             return std::string(xqfxtest::kSweepValueNames[info.param.first]) + "_and_on";
                         });
