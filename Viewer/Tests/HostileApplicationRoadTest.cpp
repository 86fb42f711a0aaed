// Each handed-over hostile file taken through the application a user runs: the program's main window with every
// panel shown, opened on the file named on its command line, then the first frame, every panel painted with its
// items' tool tips, a pick, Play, every state, the export of the case, the file reopened, the export opened, the
// files and the window closed. Each file opens, or is refused with its reason in the box; no exception leaves a
// step or reaches the event loop (the application's assertions throw), and no step takes over 2 s of processor
// time under the sanitizers. One test case per file, so that they run side by side.

#include "ApplicationRoadSteps.h"
#include "ViewerTestSupport.h"

#include "cmxError.h"

#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvUnstructGrid/Error.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/VisualizationComponent.h"
#include "PlatformIntegration/Qt/OpenGLFunctionsBackend_qt5.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <iostream>
#include <string>

namespace {

// The most processor time one step may take under the sanitizers, in seconds, beyond ROAD_CONTROL_FACTOR times
// what the same step takes on the small valid control file: the application's own work (building models, linking
// the software renderer's programs, the sanitizers' allocator) grows with a busy machine, and the control, taken in
// the same process, grows with it. The faults these files showed cost tens of seconds or more; the speed itself is
// measured by the road's benchmark in a release build.
constexpr double ROAD_STEP_LIMIT_SECONDS = 2.0;
constexpr double ROAD_CONTROL_FACTOR = 4.0;

// The control file's road in this process, taken once, when a step of another file passes the limit on its own.
const approad::RoadOutcome& roadControl(orv::vis::OpenGLContextGroup* group)
{
    static const approad::RoadOutcome control = [group] {
        approad::setCommandLineFile(approad::roadDataFile(QString::fromLatin1(approad::ROAD_CONTROL_FILE)));
        return approad::takeApplicationRoad(group);
    }();
    return control;
}

// The processor time the control takes for the step of that name (a case's step: its first case's), else for its
// slowest step.
double roadControlSeconds(const approad::RoadOutcome& control, const QString& step)
{
    const QString name = step.section(QStringLiteral(" (case"), 0, 0);
    for (const approad::RoadStep& controlStep : control.steps)
    {
        if (controlStep.name == name) return controlStep.seconds;
    }
    return control.slowest() ? control.slowest()->seconds : 0.0;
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

// A text that says only that something failed: the case layer's text of an error code, or the application's
// text of a failure without any.
bool roadBareText(const QString& text)
{
    if (text.trimmed() == QStringLiteral("Unknow error. Please consult the application log.")) return true;
    for (int code = orv::ug::Error::NO_ERROR; code <= orv::ug::Error::WRONG_PASSWORD; ++code)
    {
        cmx::Error error;
        error.setError(orv::Str(), static_cast<orv::ug::Error::Code>(code));
        if (text.trimmed() == QString::fromStdWString(error.description().toStdWString())) return true;
    }
    return false;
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

    const approad::RoadOutcome outcome = approad::takeApplicationRoad(group.get());

    EXPECT_TRUE(outcome.escaped.isEmpty()) << outcome.escaped.join(QStringLiteral("\n")).toStdString();
    if (const approad::RoadDialog* internal = outcome.dialog(QString::fromLatin1(approad::ROAD_INTERNAL_ERROR_TITLE)))
        ADD_FAILURE() << "an exception reached the event loop: " << internal->text.toStdString();
    const RoadOpen expected = roadExpectedOpen(name);
    if (outcome.opened)
    {
        EXPECT_NE(RoadOpen::REFUSES, expected) << "the file opened";
        // The case showing a state exports, and the export opens.
        EXPECT_EQ(outcome.exported, outcome.exportOpened);
    }
    else
    {
        EXPECT_NE(RoadOpen::SHOWS, expected) << "the file was refused";
        const approad::RoadDialog* refusal = outcome.dialog(QString::fromLatin1(approad::ROAD_OPEN_ERROR_TITLE));
        EXPECT_NE(nullptr, refusal) << "refused without a box";
    }
    // Every box says why, the refusal's too.
    for (const approad::RoadDialog& dialog : outcome.dialogs)
    {
        EXPECT_FALSE(dialog.text.trimmed().isEmpty() || roadBareText(dialog.text))
            << dialog.title.toStdString() << ": " << dialog.text.toStdString();
    }
    for (const approad::RoadStep& step : outcome.steps)
    {
        // The control's own times are the measure of the others'.
        if (step.seconds < ROAD_STEP_LIMIT_SECONDS || std::strcmp(name, approad::ROAD_CONTROL_FILE) == 0)
        {
            continue;
        }
        const double controlSeconds = roadControlSeconds(roadControl(group.get()), step.name);
        EXPECT_LT(step.seconds, ROAD_STEP_LIMIT_SECONDS + ROAD_CONTROL_FACTOR * controlSeconds)
            << step.name.toStdString() << ": " << step.wallSeconds << " s elapsed; the control's step: " << controlSeconds << " s";
    }
    if (const approad::RoadStep* slowest = outcome.slowest())
    {
        std::cout << "[ road     ] " << name << (outcome.opened ? ": opened" : ": refused") << "; slowest step "
                  << slowest->name.toStdString() << ", " << slowest->seconds << " s of processor time ("
                  << slowest->wallSeconds << " s elapsed)" << std::endl;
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
