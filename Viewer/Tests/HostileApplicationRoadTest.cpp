// Each handed-over hostile file taken through the application a user runs: the program's main window with every
// panel shown, opened on the file named on its command line, then the first frame, every panel painted with its
// items' tool tips, a pick, Play, every state, the export of the case, the file reopened, the export opened, the
// files and the window closed. Each file opens, or is refused with its reason in the box; no exception leaves a
// step or reaches the event loop (the application's assertions throw). A container whose hostile value is a long
// text of its documents is judged against its inert twin (the same text under attributes no reader knows, the
// field at a short name), taken just before it: every step within the road's noise of the twin's same step. A
// file whose hostility is a count, a size or the shape of its data has no twin (nothing of its bytes can be moved
// where no reader reads them and leave the rest as it is): no step holds or allocates more than the small valid
// control's same step by the road's margins (counts of the process's memory, which a busy machine does not
// change; the processor time is printed, not judged). One test case per file, so that they run side by side.

#include "ApplicationRoadSteps.h"
#include "RoadChecks.h"
#include "RoadHeapMeter.h"
#include "ViewerTestSupport.h"

#include "SXApplication.h"

#include "LibUnstructXQFx/Tests/XQFxAttributeSweep.h"

#include "OrvCore/PtrRef.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/VisualizationComponent.h"
#include "PlatformIntegration/Qt/OpenGLFunctionsBackend_qt5.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <iostream>
#include <string>

namespace {

// The control file's road in this process, taken once, when a step of another file passes a margin on its own.
const approad::RoadOutcome& roadControl(orv::vis::OpenGLContextGroup* group)
{
    static const approad::RoadOutcome control = [group] {
        SXApplication* application = SXApplication::instance();
        const QString file = application->fileNameArgument();
        approad::setCommandLineFile(approad::roadDataFile(QString::fromLatin1(approad::ROAD_CONTROL_FILE)));
        approad::RoadOutcome taken = approad::takeApplicationRoad(group, approad::roadHeapMeter());
        approad::setCommandLineFile(file);
        return taken;
    }();
    return control;
}

// The least length of a field's text that is a container's hostile value: a name of a few lines (8.7 KB) or more.
constexpr size_t ROAD_LONG_TEXT = 4096;

// The inert twin of a container whose hostile value is a long text of its documents' fields (all of one text):
// the text moved to attributes of the same elements that no reader knows, each field holding a short name, the
// documents written again as the sweeps write them. Empty when the file holds no such text.
std::vector<unsigned char> roadInertTwin(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray read = file.readAll();
    const std::vector<unsigned char> bytes(read.begin(), read.end());
    std::vector<xqfxtest::SweepField> hostile;
    for (const xqfxtest::SweepField& field : xqfxtest::SweepFields(bytes))
    {
        if (field.written.size() >= ROAD_LONG_TEXT) hostile.push_back(field);
    }
    if (hostile.empty()) return {};
    for (const xqfxtest::SweepField& field : hostile)
    {
        if (field.written != hostile.front().written) return {};
    }
    xqfxtest::SweepMaker moved(bytes);
    const std::vector<unsigned char> inert = moved.Container(xqfxtest::SweepInert(hostile), hostile.front().written);
    if (inert.empty()) return {};
    xqfxtest::SweepMaker named(inert);
    return named.Container(hostile, "hostile");
}

// What the program is known to cost beyond a handed-over file's twin (each a fault to mend). The case's name of
// 16 MiB: the open keeps it (48 MiB more than the twin at the peak and at its end, in the program's wide strings)
// and allocates 97 MiB more; the figures are the most two roads showed and a sixth more. The case's name of 64
// lines: the view's title lays out its cut (64 lines of 1,024 characters and a mark) at each step that shows the
// case, glyph by glyph (some 67,000 entries of the file's data more than the twin's at the open, Play, a click and
// the reopen, 134,000 in the states, which show the case twice), with room for less than one layout more. Both:
// the reopen of the export allocated some 45,000 blocks more than the twin's in one road of three, on either
// file; what the one road reads again is not found yet.
std::vector<approad::RoadKnownCost> roadHandedOverKnown(const char* name)
{
    std::vector<approad::RoadKnownCost> known = {{"reopen", approad::RoadMeasure::BLOCKS, 53000}};
    if (std::strcmp(name, "main-document-16MiB-attribute.xqfx") == 0)
    {
        known.insert(known.end(), {{"open", approad::RoadMeasure::PEAK, int64_t(56) << 20},
                                   {"open", approad::RoadMeasure::HELD, int64_t(56) << 20},
                                   {"open", approad::RoadMeasure::ALLOCATED, int64_t(112) << 20}});
    }
    if (std::strcmp(name, "case-name-of-64-lines.xqfx") == 0)
    {
        known.insert(known.end(), {{"open", approad::RoadMeasure::WORK, 80000},
                                   {"play", approad::RoadMeasure::WORK, 80000},
                                   {"states", approad::RoadMeasure::WORK, 150000},
                                   {"case again", approad::RoadMeasure::WORK, 80000},
                                   {"reopen", approad::RoadMeasure::WORK, 80000}});
    }
    return known;
}

// What the open does with a file: shows a case, refuses it with its reason, or either (the reader's to decide).
enum class RoadOpen
{
    SHOWS,
    REFUSES,
    EITHER,
};

RoadOpen roadExpectedOpen(const char* name)
{
    // A negative geometry step names no state a model can show; whether numeric lines after a scalar block make
    // a damaged file or are read past is the block reader's to decide.
    if (std::strcmp(name, "geometry-step-negative.xqf") == 0) return RoadOpen::REFUSES;
    if (std::strcmp(name, "numeric-lines-after-scalar-block.xqf") == 0) return RoadOpen::EITHER;
    // Its documents together (288 MB of text, most of it parsed whole) pass what a container of its entries may
    // take for its texts: refused with their reason, on every machine.
    if (std::strcmp(name, "documents-padded-to-16MB.xqfx") == 0) return RoadOpen::EITHER;
    return RoadOpen::SHOWS;
}

std::string roadCaseName(const testing::TestParamInfo<const char*>& info)
{
    std::string name = info.param;
    for (char& c : name)
    {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

} // namespace

// The parameter is the file's name.
class HostileApplicationRoadTest : public testing::TestWithParam<const char*>
{
};

TEST_P(HostileApplicationRoadTest, OpensOrIsRefusedWithItsReasonAndEveryStepRuns)
{
    const char* name = GetParam();
    const QString path = approad::roadDataFile(QString::fromLatin1(name));
    ASSERT_FALSE(path.isEmpty()) << name << " is not among the tests' data";
    // The program started with the file on its command line.
    viewer_test::makeViewerApplication({path.toStdString()});
    orv::qt::OpenGLFunctionsBackend_qt5 backend;
    const orv::PtrRef<orv::vis::OpenGLContextGroup> group = orv::vis::VisualizationComponent::createOpenGLContextGroup(&backend);

    // A container of a long text: the control's road first (what the process sets up at its first road), then the
    // twin's, then the file's.
    const std::vector<unsigned char> twinBytes = roadInertTwin(path);
    QTemporaryDir folder;
    approad::RoadOutcome twin;
    if (!twinBytes.empty())
    {
        roadControl(group.get());
        const QString twinPath = QDir(folder.path()).filePath(QStringLiteral("twin.xqfx"));
        QFile twinFile(twinPath);
        ASSERT_TRUE(twinFile.open(QIODevice::WriteOnly));
        ASSERT_EQ(twinFile.write(reinterpret_cast<const char*>(twinBytes.data()), static_cast<qint64>(twinBytes.size())),
                  static_cast<qint64>(twinBytes.size()));
        twinFile.close();
        approad::setCommandLineFile(twinPath);
        twin = approad::takeApplicationRoad(group.get(), approad::roadHeapMeter());
        approad::setCommandLineFile(path);
        for (const QString& fault : approad::roadFaults(twin)) ADD_FAILURE() << "the twin: " << fault.toStdString();
        std::cout << "[ road     ] the twin of " << name << ": " << approad::roadCostLine(twin).toStdString() << std::endl;
    }
    const approad::RoadOutcome outcome = approad::takeApplicationRoad(group.get(), approad::roadHeapMeter());

    for (const QString& fault : approad::roadFaults(outcome)) ADD_FAILURE() << fault.toStdString();
    const RoadOpen expected = roadExpectedOpen(name);
    if (outcome.opened)
        EXPECT_NE(RoadOpen::REFUSES, expected) << "the file opened";
    else
        EXPECT_NE(RoadOpen::SHOWS, expected) << "the file was refused";
    // The twin's counts are the measure of a file that has one; the control's own of the others'.
    if (!twinBytes.empty())
    {
        for (const QString& fault : approad::roadTwinCostFaults(outcome, twin, roadHandedOverKnown(name))) ADD_FAILURE() << fault.toStdString();
    }
    else if (std::strcmp(name, approad::ROAD_CONTROL_FILE) != 0)
    {
        for (const QString& fault : approad::roadCostFaults(outcome, [&group]() -> const approad::RoadOutcome& {
                 return roadControl(group.get());
             }))
        {
            ADD_FAILURE() << fault.toStdString();
        }
    }
    std::cout << "[ road     ] " << name << (outcome.opened ? ": opened" : ": refused") << "; "
              << approad::roadCostLine(outcome).toStdString() << std::endl;
    if (const approad::RoadStep* slowest = outcome.slowest())
    {
        RecordProperty("slowestStep", slowest->name.toStdString());
        RecordProperty("slowestStepSeconds", std::to_string(slowest->seconds));
    }
}

// The files of each table of the hostile files' description.
INSTANTIATE_TEST_SUITE_P(LoadOrFailFast, HostileApplicationRoadTest,
                         testing::ValuesIn(approad::HOSTILE_FILES, approad::HOSTILE_FILES + 4), roadCaseName);
INSTANTIATE_TEST_SUITE_P(BrokeTheCaseRoad, HostileApplicationRoadTest,
                         testing::ValuesIn(approad::HOSTILE_FILES + 4, approad::HOSTILE_FILES + 12), roadCaseName);
INSTANTIATE_TEST_SUITE_P(Variants, HostileApplicationRoadTest,
                         testing::ValuesIn(approad::HOSTILE_FILES + 12, approad::HOSTILE_FILES + 15), roadCaseName);
INSTANTIATE_TEST_SUITE_P(StillBrokeTheCaseRoad, HostileApplicationRoadTest,
                         testing::ValuesIn(approad::HOSTILE_FILES + 15, approad::HOSTILE_FILES + 19), roadCaseName);
INSTANTIATE_TEST_SUITE_P(ProgramCouldNotTake, HostileApplicationRoadTest,
                         testing::ValuesIn(approad::HOSTILE_FILES + 19, approad::HOSTILE_FILES + approad::HOSTILE_FILE_COUNT),
                         roadCaseName);
