// Every field of a container's documents (each attribute, each element's text, and each field the road reads that
// the fixture's writer leaves out) at a hostile value, two containers per kind of value: all fields of all
// documents at once, and the fields of every document with which the reader alone still opens the container; each
// name the window shows (a part's, a state's, a result's, the case's...) alone at the whole text of 8 MiB (a name
// the reader refuses so fails), and all of them at once each at the cut of what is shown (256 lines of 1,024
// characters); and the description at the value with every data entry (pictures included) at an extreme value.
// Each is taken through the application a user runs: the program's main window opened on the file named on its
// command line, then the first frame, the panels, a pick, Play, every state, the export and the close. Each
// container opens or is refused with its reason in the box, a container that opens is played, no exception leaves a step
// or reaches the event loop, every box says why, an export opens again, and each step, the open's included, holds,
// allocates and draws no more than its twin's same step (the same bytes under attributes no reader knows; for the
// data entries, the container with the same description and the data as written), taken just before it in the
// same process, within a fixed noise and what the program is known to cost beyond it; the drawing is counted
// through the counting OpenGL backend. The containers are the every-kind fixture's, which holds a block of every
// kind the container reader reads and a legacy property document. With ORV_SWEEP_NO_SPLIT set, a file that fails
// is reported whole, not split; with ORV_SWEEP_WRITE_ONLY set (beside ORV_SWEEP_OUTPUT_DIR), the files and their
// twins are written for the real program and no road is taken; with ORV_SWEEP_FILES set, only the files whose
// name holds one of its comma-separated texts are taken (one file's road again), their steps printed beside their
// twins'.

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
#include "OrvCore/ShownText.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/VisualizationComponent.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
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

approad::RoadOutcome sweepTakeRoad(orv::vis::OpenGLContextGroup* group, const std::string& path)
{
    approad::setCommandLineFile(QString::fromStdString(path));
    return approad::takeApplicationRoad(group, approad::roadHeapMeter());
}

// Whether the files are only written (ORV_SWEEP_WRITE_ONLY), for the real program, and no road is taken.
bool containerSweepWriteOnly()
{
    return !qgetenv("ORV_SWEEP_WRITE_ONLY").isEmpty();
}

// Whether the file of that name is taken: every file, or with ORV_SWEEP_FILES set those whose name holds one of
// its texts (separated by commas).
bool containerSweepTakes(const std::string& fileName)
{
    const QByteArray chosen = qgetenv("ORV_SWEEP_FILES");
    if (chosen.isEmpty()) return true;
    for (const QByteArray& text : chosen.split(','))
    {
        if (!text.isEmpty() && fileName.find(text.constData()) != std::string::npos) return true;
    }
    return false;
}

// How far a step may pass its twin's: the road's noise (RoadChecks), but for the bytes and blocks allocated in
// all, where two roads of one container differ by up to 14 MiB and 10,000 blocks in Play, the states and a click
// on a quiet machine and by 20 MiB at the export opened again on a loaded one (the container reader reads a
// state's blocks again as its cache lets it, now in the one step, now in the other). A copy of a name of 8 MiB at
// every paint (32 MiB in wide characters) passes it at the first frame.
constexpr approad::RoadNoise CONTAINER_ROAD_NOISE{int64_t(2) << 20, int64_t(2) << 20, 16384, int64_t(32) << 20, 16384};

// What the program's code is known to cost beyond a file's twin, which the sweep found (each a fault to mend): the
// file's step may pass its twin's by the figure in that measure, and no further.
struct ContainerRoadKnown
{
    const char* file;
    approad::RoadKnownCost cost;
};
// A file named from "-" on: every file whose name ends so. A model's name (Database@Name) of an array of 25,000
// numbers: the container is refused, at 340,000 blocks more than its twin's whole open. A name of 8 MiB that the
// reader keeps (the model's, its source's, a result's, a transformation's, a set's): the open holds and keeps
// 32 MiB more than the twin's and allocates as much more (the one copy the reader's metadata keep, in wide
// characters); exported (the name written back whole), the model's name holds 91 MiB more at the peak and
// allocates 385 MiB more, and the export opened again 52 and 167 MiB more; a result's name exported 75 and 150 MiB
// more, opened again 43 and 96 MiB more. These figures are a quarter above the most four roads showed. A part's or
// a state's name of 8 MiB: the open keeps 32 MiB more (the one
// copy the reader's metadata keeps, in wide characters), the export allocates 150 to 180 MiB more (the name
// written back) and the export opened again 95 to 160 MiB more (read again). The
// case's name (XQF.xml) of 8 MiB: the open keeps 9.1 MiB more (the name as the reader keeps it) and allocates
// 50 MiB more. Every name at once at the cut of what is shown (14 names of 256 KiB): the open keeps 17.5 MiB more
// (the names as the case layer keeps them, in wide characters), allocates 36 MiB and 16,600 blocks more, the
// export 34 MiB and the reopen 50 MiB more. The figures are twice the most three roads showed.
const ContainerRoadKnown CONTAINER_ROAD_KNOWN[] = {
    {"-names-at-cut", {"open", approad::RoadMeasure::PEAK, int64_t(35) << 20}},
    {"-names-at-cut", {"open", approad::RoadMeasure::HELD, int64_t(35) << 20}},
    {"-names-at-cut", {"open", approad::RoadMeasure::ALLOCATED, int64_t(71) << 20}},
    {"-names-at-cut", {"open", approad::RoadMeasure::BLOCKS, 33300}},
    {"-names-at-cut", {"export", approad::RoadMeasure::ALLOCATED, int64_t(68) << 20}},
    {"-names-at-cut", {"reopen", approad::RoadMeasure::ALLOCATED, int64_t(99) << 20}},
    {"-Database-Database-xml-Database-Name", {"open", approad::RoadMeasure::PEAK, int64_t(40) << 20}},
    {"-Database-Database-xml-Database-Name", {"open", approad::RoadMeasure::HELD, int64_t(40) << 20}},
    {"-Database-Database-xml-Database-Name", {"open", approad::RoadMeasure::ALLOCATED, int64_t(41) << 20}},
    {"-Database-Database-xml-Database-Name", {"export", approad::RoadMeasure::PEAK, int64_t(114) << 20}},
    {"-Database-Database-xml-Database-Name", {"export", approad::RoadMeasure::ALLOCATED, int64_t(481) << 20}},
    {"-Database-Database-xml-Database-Name", {"reopen", approad::RoadMeasure::PEAK, int64_t(66) << 20}},
    {"-Database-Database-xml-Database-Name", {"reopen", approad::RoadMeasure::HELD, int64_t(39) << 20}},
    {"-Database-Database-xml-Database-Name", {"reopen", approad::RoadMeasure::ALLOCATED, int64_t(209) << 20}},
    {"-Database-Database-xml-Database-SourceName", {"open", approad::RoadMeasure::PEAK, int64_t(40) << 20}},
    {"-Database-Database-xml-Database-SourceName", {"open", approad::RoadMeasure::HELD, int64_t(40) << 20}},
    {"-Database-Database-xml-Database-SourceName", {"open", approad::RoadMeasure::ALLOCATED, int64_t(40) << 20}},
    {"-Database-GeometryInfo-GeometryInfo-xml-GeometryInfo-Geometry-Part-PartName", {"open", approad::RoadMeasure::PEAK, int64_t(64) << 20}},
    {"-Database-GeometryInfo-GeometryInfo-xml-GeometryInfo-Geometry-Part-PartName", {"open", approad::RoadMeasure::HELD, int64_t(64) << 20}},
    {"-Database-GeometryInfo-GeometryInfo-xml-GeometryInfo-Geometry-Part-PartName", {"open", approad::RoadMeasure::ALLOCATED, int64_t(66) << 20}},
    {"-Database-GeometryInfo-GeometryInfo-xml-GeometryInfo-Geometry-Part-PartName", {"export", approad::RoadMeasure::PEAK, int64_t(151) << 20}},
    {"-Database-GeometryInfo-GeometryInfo-xml-GeometryInfo-Geometry-Part-PartName", {"export", approad::RoadMeasure::ALLOCATED, int64_t(301) << 20}},
    {"-Database-GeometryInfo-GeometryInfo-xml-GeometryInfo-Geometry-Part-PartName", {"reopen", approad::RoadMeasure::PEAK, int64_t(199) << 20}},
    {"-Database-GeometryInfo-GeometryInfo-xml-GeometryInfo-Geometry-Part-PartName", {"reopen", approad::RoadMeasure::HELD, int64_t(31) << 20}},
    {"-Database-GeometryInfo-GeometryInfo-xml-GeometryInfo-Geometry-Part-PartName", {"reopen", approad::RoadMeasure::ALLOCATED, int64_t(319) << 20}},
    {"-Database-StateInfo-StateInfo-xml-StateInfo-State-Name", {"open", approad::RoadMeasure::PEAK, int64_t(49) << 20}},
    {"-Database-StateInfo-StateInfo-xml-StateInfo-State-Name", {"open", approad::RoadMeasure::HELD, int64_t(65) << 20}},
    {"-Database-StateInfo-StateInfo-xml-StateInfo-State-Name", {"open", approad::RoadMeasure::ALLOCATED, int64_t(65) << 20}},
    {"-Database-StateInfo-StateInfo-xml-StateInfo-State-Name", {"export", approad::RoadMeasure::PEAK, int64_t(151) << 20}},
    {"-Database-StateInfo-StateInfo-xml-StateInfo-State-Name", {"export", approad::RoadMeasure::ALLOCATED, int64_t(365) << 20}},
    {"-Database-StateInfo-StateInfo-xml-StateInfo-State-Name", {"reopen", approad::RoadMeasure::PEAK, int64_t(86) << 20}},
    {"-Database-StateInfo-StateInfo-xml-StateInfo-State-Name", {"reopen", approad::RoadMeasure::HELD, int64_t(31) << 20}},
    {"-Database-StateInfo-StateInfo-xml-StateInfo-State-Name", {"reopen", approad::RoadMeasure::ALLOCATED, int64_t(189) << 20}},
    {"-Database-Results-Results-xml-Results-Name", {"open", approad::RoadMeasure::PEAK, int64_t(41) << 20}},
    {"-Database-Results-Results-xml-Results-Name", {"open", approad::RoadMeasure::HELD, int64_t(41) << 20}},
    {"-Database-Results-Results-xml-Results-Name", {"open", approad::RoadMeasure::ALLOCATED, int64_t(42) << 20}},
    {"-Database-Results-Results-xml-Results-Name", {"export", approad::RoadMeasure::PEAK, int64_t(94) << 20}},
    {"-Database-Results-Results-xml-Results-Name", {"export", approad::RoadMeasure::ALLOCATED, int64_t(188) << 20}},
    {"-Database-Results-Results-xml-Results-Name", {"reopen", approad::RoadMeasure::PEAK, int64_t(54) << 20}},
    {"-Database-Results-Results-xml-Results-Name", {"reopen", approad::RoadMeasure::HELD, int64_t(19) << 20}},
    {"-Database-Results-Results-xml-Results-Name", {"reopen", approad::RoadMeasure::ALLOCATED, int64_t(120) << 20}},
    {"-Database-TransformationResults-TransformationResults-xml-TransformationResults-Name", {"open", approad::RoadMeasure::PEAK, int64_t(40) << 20}},
    {"-Database-TransformationResults-TransformationResults-xml-TransformationResults-Name", {"open", approad::RoadMeasure::HELD, int64_t(40) << 20}},
    {"-Database-TransformationResults-TransformationResults-xml-TransformationResults-Name", {"open", approad::RoadMeasure::ALLOCATED, int64_t(40) << 20}},
    {"-Database-Set-Set-xml-Set-Name", {"open", approad::RoadMeasure::PEAK, int64_t(40) << 20}},
    {"-Database-Set-Set-xml-Set-Name", {"open", approad::RoadMeasure::HELD, int64_t(40) << 20}},
    {"-Database-Set-Set-xml-Set-Name", {"open", approad::RoadMeasure::ALLOCATED, int64_t(40) << 20}},
    {"-XQF-xml-XQF-FileInfo-VendorName-", {"open", approad::RoadMeasure::ALLOCATED, int64_t(20) << 20}},
    {"-XQF-xml-XQF-FileInfo-VendorName-", {"reopen", approad::RoadMeasure::ALLOCATED, int64_t(24) << 20}},
    {"-XQF-xml-XQF-Cases-Case-Name", {"open", approad::RoadMeasure::PEAK, int64_t(20) << 20}},
    {"-XQF-xml-XQF-Cases-Case-Name", {"open", approad::RoadMeasure::HELD, int64_t(19) << 20}},
    {"-XQF-xml-XQF-Cases-Case-Name", {"open", approad::RoadMeasure::ALLOCATED, int64_t(101) << 20}},
    {"-XQF-xml-XQF-Databases-Database-Name", {"open", approad::RoadMeasure::PEAK, int64_t(3) << 20}},
    {"-XQF-xml-XQF-Databases-Database-Name", {"open", approad::RoadMeasure::HELD, int64_t(3) << 20}},
    {"-XQF-xml-XQF-Databases-Database-Name", {"open", approad::RoadMeasure::ALLOCATED, int64_t(21) << 20}},
    {"-opening", {"case again", approad::RoadMeasure::BLOCKS, 21000}},
    {"array_of_1000000", {"open", approad::RoadMeasure::BLOCKS, 680000}},
    {"int_minus_1-opening", {"case again", approad::RoadMeasure::BLOCKS, 22000}},
};

std::vector<approad::RoadKnownCost> containerRoadKnown(const std::string& file)
{
    std::vector<approad::RoadKnownCost> known;
    for (const ContainerRoadKnown& entry : CONTAINER_ROAD_KNOWN)
    {
        const std::string named = entry.file;
        const bool suffix = named[0] == '-' && file.size() >= named.size() &&
                            file.compare(file.size() - named.size(), named.size(), named) == 0;
        if (file == named || suffix) known.push_back(entry.cost);
    }
    return known;
}

// Whether the field holds a name the window shows (a part's, a state's, a result's, a set's, a plot's, the case's
// and the model's, the file's maker's): an attribute named so, or an element's text named so, which holds no number.
bool sweepName(const xqfxtest::SweepField& field)
{
    const std::string& named = field.attribute.empty() ? field.path : field.attribute;
    return named.size() >= 4 && named.compare(named.size() - 4, 4, "Name") == 0 && !field.HoldsNumbers();
}

// A text at the cut of what any view shows of it: 256 lines of 1,024 letters.
std::string sweepTextAtCut()
{
    std::string text;
    for (size_t line = 0; line < orv::ShownText::MAX_LINES; ++line)
    {
        if (line > 0) text += '\n';
        text.append(orv::ShownText::MAX_LINE_LENGTH, static_cast<char>('a' + line % 26));
    }
    return text;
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
    approad::RoadCountingBackend backend;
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

    // The untouched container's road, taken first, so that neither a file nor its twin pays for what the process
    // sets up at its first road (fonts, shaders, the window's first layout).
    const std::string controlPath = save("control", control);
    const bool writeOnly = containerSweepWriteOnly();
    if (!writeOnly)
    {
        const approad::RoadOutcome controlRoad = sweepTakeRoad(group.get(), controlPath);
        ASSERT_TRUE(controlRoad.opened);
        ASSERT_TRUE(controlRoad.costed) << "the bytes held and the allocations are not counted";
        ASSERT_EQ(approad::roadFaults(controlRoad).join(QLatin1Char('\n')).toStdString(), "");
        std::cout << "[ sweep    ] control: " << approad::roadCostLine(controlRoad).toStdString() << std::endl;
    }
    // The fields the main window's road reads of the container that the fixture's writer leaves out fail, and are
    // swept where the reader looks for them: the fields swept are the ones read.
    std::vector<xqfxtest::SweepField> fields = writtenFields;
    if (!writeOnly)
    {
        xqfxtest::SweepReads reads;
        sweepTakeRoad(group.get(), save("reads", written));
        for (const xqfxtest::SweepField& field : reads.Unwritten(written))
        {
            ADD_FAILURE() << "the main window's road reads " << field.Label() << ", which the sweeps' fixture does not hold";
            fields.push_back(field);
        }
    }
    // The faults of the container with the fields at the text: what every road must show, and its steps within
    // the noise of its inert twin's, whose road is taken first.
    const auto sweepJudged = [&](const std::vector<xqfxtest::SweepField>& taken, const std::string& text, const std::string& name,
                                 approad::RoadOutcome* road) {
        const std::vector<unsigned char>& twinBytes = maker.Container(xqfxtest::SweepInert(taken), text);
        if (twinBytes.empty()) return QStringList(QStringLiteral("the twin was not written"));
        const std::string twinPath = save(name + "-twin", twinBytes);
        const approad::RoadOutcome twin = writeOnly ? approad::RoadOutcome() : sweepTakeRoad(group.get(), twinPath);
        const std::vector<unsigned char>& bytes = maker.Container(taken, text);
        if (bytes.empty()) return QStringList(QStringLiteral("the container was not written"));
        const std::string path = save(name, bytes);
        if (writeOnly) return QStringList();
        *road = sweepTakeRoad(group.get(), path);
        QStringList faults = approad::roadFaults(*road);
        for (const QString& fault : approad::roadFaults(twin)) faults << QStringLiteral("the twin: ") + fault;
        // A container that shows its case plays it: a Play left out would leave the frames after the first unjudged.
        const approad::RoadStep* played = road->step(QStringLiteral("play"));
        if (road->opened && (!played || played->frames == 0)) faults << QStringLiteral("the case was not played");
        const QStringList costs = approad::roadTwinCostFaults(*road, twin, containerRoadKnown(name), CONTAINER_ROAD_NOISE);
        faults << costs;
        // The steps of a file whose costs fail, beside its twin's (of every file taken when ORV_SWEEP_FILES chooses).
        const bool shown = !costs.isEmpty() || !qgetenv("ORV_SWEEP_FILES").isEmpty();
        for (const approad::RoadStep& step : shown ? road->steps : std::vector<approad::RoadStep>())
        {
            const approad::RoadStep* same = twin.step(step.name);
            std::cout << "[ step     ] " << name << ": " << step.name.toStdString() << ": " << step.peakBytes << " at the peak, "
                      << step.heldBytes << " held, " << step.allocations << " blocks, " << step.allocatedBytes << " allocated, "
                      << step.workUnits << " drawn, " << step.dataWork << " entries, " << step.frames << " frames; twin "
                      << (same ? std::to_string(same->peakBytes) + ", " + std::to_string(same->heldBytes) + ", " +
                                     std::to_string(same->allocations) + ", " + std::to_string(same->allocatedBytes) + ", " +
                                     std::to_string(same->workUnits) + ", " + std::to_string(same->dataWork) + ", " +
                                     std::to_string(same->frames)
                               : std::string("none"))
                      << std::endl;
        }
        return faults;
    };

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
        // Every field at once (the refusal, with its reason), then the fields the reader opens with; of the long
        // text, each name that the reader opens with alone at the whole text (8 MiB), which the window shows on
        // every paint, frame and click of the road.
        struct SweepTake
        {
            std::vector<xqfxtest::SweepField> fields;
            std::string name;
            // The text each field takes; empty: the value within the take's share of the hostile bytes.
            std::string text;
        };
        std::vector<SweepTake> takes = {{fields, value.name, std::string()}, {opening, value.name + "-opening", std::string()}};
        // Every name at once, each at the cut of what the window shows of a text (256 lines of 1,024 characters):
        // each is shown whole, none cut. Each name opens alone at 8 MiB, so all of them open together.
        if (index == xqfxtest::SWEEP_LONG_TEXT)
        {
            SweepTake names{{}, value.name + "-names-at-cut", sweepTextAtCut()};
            for (const xqfxtest::SweepField& field : fields)
            {
                if (sweepName(field)) names.fields.push_back(field);
            }
            zrf::LogCaptureScope quiet("orv.zrf.unstruct");
            if (sweepReaderOpens(save(names.name + "-reader", maker.Container(names.fields, names.text))))
                takes.push_back(names);
            else
                ADD_FAILURE() << "the reader refuses the " << names.fields.size() << " names each at the cut";
        }
        for (const xqfxtest::SweepField& field : fields)
        {
            if (index != xqfxtest::SWEEP_LONG_TEXT || !sweepName(field)) continue;
            const std::string name = value.name + "-" + xqfxtest::SweepFileName(field.kind + "-" + field.path + "-" + field.attribute);
            zrf::LogCaptureScope quiet("orv.zrf.unstruct");
            // A name the reader refuses at 8 MiB would never reach what paints it: every name is taken.
            if (sweepReaderOpens(save(name + "-reader", maker.Container({field}, value.text))))
                takes.push_back({{field}, name, value.text});
            else
                ADD_FAILURE() << "the reader refuses a name of " << value.text.size() << " bytes: " << field.Label();
        }
        for (const SweepTake& take : takes)
        {
            const std::vector<xqfxtest::SweepField>& taken = take.fields;
            if (taken.empty() || !containerSweepTakes(take.name)) continue;
            const std::string text = take.text.empty() ? xqfxtest::SweepValueWithin(index, SWEEP_ROAD_BYTES / taken.size()) : take.text;
            files += 2;
            const std::string& fileName = take.name;
            approad::RoadOutcome road;
            const QStringList failed = sweepJudged(taken, text, fileName, &road);
            std::cout << "[ sweep    ] " << fileName << " (" << taken.size() << " fields, " << text.size() << " bytes in each): "
                      << (road.opened ? "opened" : "refused") << ", " << approad::roadCostLine(road).toStdString() << std::endl;
            if (failed.isEmpty()) continue;
            ADD_FAILURE() << taken.size() << " fields = " << value.name << ":\n" << failed.join(QLatin1Char('\n')).toStdString();
            if (!qgetenv("ORV_SWEEP_NO_SPLIT").isEmpty()) continue;
            // Halved until one field fails alone (or no half fails on its own), to name it.
            std::vector<xqfxtest::SweepField> failing = taken;
            while (failing.size() > 1)
            {
                const auto middle = failing.begin() + static_cast<std::ptrdiff_t>(failing.size() / 2);
                std::vector<xqfxtest::SweepField> next;
                for (const std::vector<xqfxtest::SweepField>& half : {std::vector<xqfxtest::SweepField>(failing.begin(), middle),
                                                                       std::vector<xqfxtest::SweepField>(middle, failing.end())})
                {
                    const std::string halfText =
                        take.text.empty() ? xqfxtest::SweepValueWithin(index, SWEEP_ROAD_BYTES / half.size()) : take.text;
                    files += 2;
                    approad::RoadOutcome halfRoad;
                    if (!sweepJudged(half, halfText, value.name + "-part", &halfRoad).isEmpty())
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
        // Its twin holds the description at the same value and every data entry as written, so that the file is
        // judged for what the data entries' values cost (of the description, the case layer keeps its cut).
        const auto entriesFaults = [&](const std::vector<std::string>& names, const std::string& fileName) {
            std::vector<xqfxtest::SweepEntryText> entries;
            std::vector<xqfxtest::SweepEntryText> twinEntries;
            size_t entryBytes = 0;
            for (const std::string& entry : names)
            {
                const bool description = entry.size() > 5 && entry.compare(entry.size() - 5, 5, ".html") == 0;
                entries.emplace_back(entry, description ? xqfxtest::SweepValueWithin(index, SWEEP_ROAD_BYTES)
                                                        : xqfxtest::SweepEntryContent(maker.Content(entry), entry, extreme));
                if (description) twinEntries.push_back(entries.back());
                entryBytes += entries.back().second.size();
            }
            const std::vector<unsigned char>& twinBytes = maker.Entries(twinEntries);
            EXPECT_FALSE(twinBytes.empty());
            const std::string twinPath = save(fileName + "-twin", twinBytes);
            const std::vector<unsigned char>& bytes = maker.Entries(entries);
            EXPECT_FALSE(bytes.empty());
            const std::string path = save(fileName, bytes);
            files += 2;
            if (writeOnly) return QStringList();
            const approad::RoadOutcome twin = sweepTakeRoad(group.get(), twinPath);
            const approad::RoadOutcome road = sweepTakeRoad(group.get(), path);
            std::cout << "[ sweep    ] " << fileName << " (" << entries.size() << " entries, " << entryBytes << " bytes): "
                      << (road.opened ? "opened" : "refused") << ", " << approad::roadCostLine(road).toStdString() << std::endl;
            QStringList faults = approad::roadFaults(road);
            for (const QString& fault : approad::roadFaults(twin)) faults << QStringLiteral("the twin: ") + fault;
            const approad::RoadStep* played = road.step(QStringLiteral("play"));
            if (road.opened && (!played || played->frames == 0)) faults << QStringLiteral("the case was not played");
            faults << approad::roadTwinCostFaults(road, twin, containerRoadKnown(fileName), CONTAINER_ROAD_NOISE);
            return faults;
        };
        if (!containerSweepTakes(value.name + "-entries-" + extreme.name)) continue;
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
