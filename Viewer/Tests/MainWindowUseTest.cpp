// The application as a user works with it: animating, measuring and saving the view, each through the main
// window's own actions on the plate file.

#include "MainWindowTestSupport.h"
#include "ViewerTestSupport.h"
#include "ViewerWidgetTestSupport.h"

#include "CaseFileTestFiles.h"
#include "PlateTestFile.h"
#include "ReportTestFiles.h"

#include "SXApplication.h"
#include "SXCasePanel.h"
#include "SXCaseTableItemDelegate.h"
#include "SXCaseTreeView.h"
#include "SXMainWindow.h"
#include "SXProgress.h"
#include "SXSelectionPanel.h"
#include "SXShownText.h"
#include "SXViewerWidget.h"
#include "apxAnimationToolBar.h"
#include "apxFrameAnimationControl.h"

#include "cmxAnimationSettings.h"
#include "cmxCase.h"
#include "cmxCaseInfo.h"
#include "cmxCaseManager.h"
#include "cmxView.h"
#include "cmxViewerInstance.h"

#include "OrvUnstructGrid/DataSource.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/StateInfo.h"
#include "OrvUnstructGrid/PartSettings.h"
#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/MarkupModel.h"
#include "OrvVisualization/MarkupPartFixedSizeSphere.h"
#include "OrvVisualization/MarkupPartLabels.h"
#include "OrvVisualization/OverlayTextBox.h"
#include "OrvVisualization/View.h"

#include "OrvCore/BoundingBox.h"

#include "LibCore/Tests/Support/zrfAllocationHook.h"
#include "LibCore/zrfPropertySet.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibCore/zrfShownText.h"
#include "LibUnstructDisplay/Tests/Support/XQOFirstPictureFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QStyleOptionViewItem>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBrowser>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

using mainwindow_test::MainWindowScene;

namespace {

// The plate file open in the window, its node scalar as fringes, without the legend, the plate (x, y in
// [0, 4], z = 0) facing the eye with room for it to move by two along x.
struct UseTestPlate
{
    UseTestPlate()
    {
        scene.window().openFile(scene.copy(platefile::plateFile(), "plate.xqf"));
        scene.showPlateFringes();
        if (cmx::Case* shown = scene.window().activeCase())
        {
            shown->model()->modelSpec().setDisplacementResultId(platefile::DISPLACEMENT);
            shown->model()->updateVisualization(orv::ug::UnstructGridModel::FULL, nullptr, nullptr);
        }
        scene.window().slotViewLegends(false);
        view = scene.window().activeView();
        if (!view) return;
        view->view()->camera()->fitView(orv::BoundingBox(orv::Vec3d(0, 0, 0), orv::Vec3d(8, 4, 1)), orv::Vec3d(0, 0, -1),
                                        orv::Vec3d(0, 1, 0), 0.9);
        view->requestRedraw();
        QTest::qWait(20);
    }
    cmx::Case* shownCase() { return scene.window().activeCase(); }
    QPoint at(const orv::Vec3d& point)
    {
        SXViewerWidget* widget = scene.window().activeViewerWidget();
        orv::Vec3d window;
        EXPECT_TRUE(view->view()->camera()->project(point, &window));
        const double ratio = widget->devicePixelRatioF();
        return QPoint(static_cast<int>(window.x() / ratio), static_cast<int>(widget->height() - window.y() / ratio));
    }
    MainWindowScene scene;
    cmx::View* view = nullptr;
};

// A property set of the class type holding the values.
zrf::ref<zrf::PropertySet> useTestSet(const char* classType, const std::vector<std::pair<const char*, zrf::Variant>>& values)
{
    zrf::ref<zrf::PropertySet> set(new zrf::PropertySet(classType));
    for (const auto& value : values) set->setValue(value.first, value.second);
    return set;
}

// A container of one case of the first picture named caseName, storing the property sets; empty when writing
// failed.
std::string useTestContainer(const std::string& caseName, const std::vector<zrf::ref<zrf::PropertySet>>& sets)
{
    zrf::ref<zrf::PropertySetCollection> stored(new zrf::PropertySetCollection);
    for (const zrf::ref<zrf::PropertySet>& set : sets) stored->addPropertySet(set.p());
    first_picture::ContainerCase written;
    written.name = caseName;
    written.properties = stored.p();
    return casefiles::container({written}, std::string());
}

// The bytes taken by every allocation (malloc and new alike, and every mapping of memory) while a watch lives,
// and the most of them live at once, counted through the test program's hook on the bytes held, which every
// build has. A watch whose live bytes pass twice its bound ends the process at once, so that a list of a
// figure's size fails the test instead of filling the memory.
class UseTestHeapWatch
{
public:
    explicit UseTestHeapWatch(int64_t boundBytes)
    {
        static const bool installed = zrftest::installHeldBytesHook(&changed);
        s_counting = installed;
        s_live = 0;
        s_peak = 0;
        s_stopAt = boundBytes * 2;
        s_armed = true;
    }
    ~UseTestHeapWatch() { s_armed = false; }
    UseTestHeapWatch(const UseTestHeapWatch&) = delete;
    UseTestHeapWatch& operator=(const UseTestHeapWatch&) = delete;

    // Whether the hook installed: the bytes are counted.
    static bool counts() { return s_counting; }
    int64_t peakBytes() const { return s_peak; }

private:
    static void changed(std::ptrdiff_t change)
    {
        if (!s_armed) return;
        const int64_t live = s_live.fetch_add(static_cast<int64_t>(change)) + static_cast<int64_t>(change);
        int64_t peak = s_peak.load();
        while (live > peak && !s_peak.compare_exchange_weak(peak, live))
        {
        }
        if (live > s_stopAt)
        {
            static const char text[] = "UseTestHeapWatch: the watched work took more than twice its heap bound\n";
            (void)!write(2, text, sizeof(text) - 1);
            std::abort();
        }
    }

    static std::atomic<bool> s_armed;
    static std::atomic<bool> s_counting;
    static std::atomic<int64_t> s_live;
    static std::atomic<int64_t> s_peak;
    static std::atomic<int64_t> s_stopAt;
};

std::atomic<bool> UseTestHeapWatch::s_armed{false};
std::atomic<bool> UseTestHeapWatch::s_counting{false};
std::atomic<int64_t> UseTestHeapWatch::s_live{0};
std::atomic<int64_t> UseTestHeapWatch::s_peak{0};
std::atomic<int64_t> UseTestHeapWatch::s_stopAt{0};

} // namespace

TEST(MainWindowUseTest, PlayStepsThroughTheStatesAndPauseStopsIt)
{
    UseTestPlate plate;
    ASSERT_NE(plate.view, nullptr);
    apx::FrameAnimationControl* control = SXApplication::instance()->frameAnimationControl();
    ASSERT_EQ(control->numFrames(), 3);
    // Only the test's ticks step the animation: played from the last frame, it starts over from the first.
    control->setTimeout(std::numeric_limits<int>::max());
    control->skipToEnd();
    // The plate's unit length in pixels, to compare the moves with the displacement of one per state.
    const double unit = plate.at(orv::Vec3d(1, 0, 0)).x() - plate.at(orv::Vec3d(0, 0, 0)).x();
    ASSERT_GT(unit, 10.0);

    QAction* play = plate.scene.action("Play");
    play->trigger();
    ASSERT_TRUE(control->isActive());
    // Repeating from the start is the application's choice.
    ASSERT_TRUE(plate.scene.action("Repeat From start")->isChecked());
    ASSERT_TRUE(control->isRepeatingFromStart());
    QStringList infos;
    std::vector<double> columns;
    for (int tick = 0; tick < 3; ++tick)
    {
        ASSERT_TRUE(QMetaObject::invokeMethod(control, "slotTimerTriggered"));
        columns.push_back(mainwindow_test::blueColumn(plate.scene.grab()));
        infos << QString::fromStdWString(plate.view->stateInfoText().toStdWString()).section('\n', 0, 0);
    }
    EXPECT_EQ(infos, (QStringList{"Frame 1/3", "Frame 2/3", "Frame 3/3"}));
    ASSERT_GE(columns[0], 0.0);
    EXPECT_NEAR(columns[1] - columns[0], unit, unit * 0.1);
    EXPECT_NEAR(columns[2] - columns[1], unit, unit * 0.1);
    EXPECT_TRUE(play->isChecked());

    plate.scene.action("Pause")->trigger();
    EXPECT_FALSE(control->isActive());
    EXPECT_FALSE(control->findChild<QTimer*>()->isActive());
    EXPECT_FALSE(play->isChecked());
    EXPECT_EQ(control->currentFrame(), 2);
    EXPECT_EQ(plate.shownCase()->model()->currentFrameIndex(), 2u);
}

// Play builds its frames with no event let in: a click that came before it (here a second Play and a step of the
// animation, posted before the first Play) waits until the frames are built, each frame drawn as it is built without
// Qt finding a paint inside a paint; then the second Play finds the frames there.
TEST(MainWindowUseTest, PlayLetsNoEventInWhileItBuildsItsFrames)
{
    UseTestPlate plate;
    ASSERT_NE(plate.view, nullptr);
    apx::FrameAnimationControl* control = SXApplication::instance()->frameAnimationControl();
    ASSERT_EQ(control->numFrames(), 3);
    ASSERT_EQ(plate.shownCase()->model()->frameCount(), 1u);
    control->setTimeout(std::numeric_limits<int>::max());

    static QStringList s_warnings;
    s_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        s_warnings << text;
    });
    int clicks = 0;
    bool clickedWhileBuilding = false;
    QTimer::singleShot(0, [&] {
        ++clicks;
        clickedWhileBuilding = clickedWhileBuilding || SXProgressScope::operationUnderWay() ||
                               SXApplication::instance()->viewerInstance()->buildingFrames();
        plate.scene.action("Play")->trigger();
        control->slotStepForward();
    });
    QAction* play = plate.scene.action("Play");
    play->trigger();
    const int clicksDuringPlay = clicks;
    QTest::qWait(20);
    qInstallMessageHandler(previous);

    EXPECT_EQ(clicksDuringPlay, 0) << "a click was let in while Play built its frames";
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(clickedWhileBuilding);
    EXPECT_FALSE(s_warnings.join('\n').contains(QStringLiteral("Recursive repaint"))) << s_warnings.join('\n').toStdString();
    EXPECT_EQ(plate.shownCase()->model()->frameCount(), 3u);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), plate.shownCase()->model()->modelSpec().stateIds());
    EXPECT_TRUE(SXApplication::instance()->viewerInstance()->animationRefusal().isEmpty());
}

// State names come from the file and may be of any length: the tool bar's list of states is handed each name as
// far as one row shows it, as the reader keeps it.
TEST(MainWindowUseTest, TheListOfStatesShowsEachNameAsFarAsOneRowShowsIt)
{
    // As long as a line of a text block file holds.
    const int longNameLength = 8000;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("long-state-name.xqf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("*XQF-1.00\n\n*NODES 1\n%WITH_ID\n1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n\n*ELEMENTS 1\n%NODES #1\n%NAME \"Plate\"\n"
                   "%WITH_ID\n%PART_ID 1\n%QUADS\n1 1 2 3 4\n\n*LUMARQGEOMETRY 1\n%NAME \"Plate\"\n%STEP 1\n%STEPNAME \"");
        file.write(QByteArray(longNameLength, 'S'));
        file.write("\"\n%STEPTIME 0\n%ELEMENTS\n1\n%STEP 2\n%STEPNAME \"Second\"\n%STEPTIME 1\n%ELEMENTS\n1\n");
    }
    MainWindowScene scene;
    // A box would say the file was refused or read with errors.
    QString box;
    const QPointer<QObject> answer = viewer_test::answerNextModalDialog([&](QDialog* shown) {
        if (auto* message = qobject_cast<QMessageBox*>(shown)) box = message->text();
        shown->reject();
    });
    scene.window().openFile(path);
    delete answer.data();
    cmx::Case* shown = scene.window().activeCase();
    ASSERT_NE(shown, nullptr);
    const orv::ug::DataSourceDirectory* directory = shown->model()->dataSource()->directory();
    EXPECT_TRUE(box.isEmpty()) << box.toStdString();
    ASSERT_EQ(directory->stateInfos().size(), 2u);
    // The reader keeps a name as far as a row shows it: its first 1,024 characters and the mark of a cut.
    const orv::Str stored = directory->stateInfos()[0].name();
    const std::wstring whole(longNameLength, L'S');
    EXPECT_EQ(stored.toStdWString(), zrf::ShownText::firstLine(whole.data(), whole.size()));

    QComboBox* states = scene.window().findChild<apx::AnimationToolBar*>()->frameComboBox();
    ASSERT_EQ(states->count(), 2);
    const QString handed = states->itemText(0);
    EXPECT_EQ(handed, SXShownText::oneRow(stored));
    EXPECT_LT(handed.size(), 4096);
    EXPECT_TRUE(handed.startsWith(QStringLiteral("SSSS")));
    EXPECT_EQ(states->itemText(1), QStringLiteral("Second"));
}

// A stored mode-shape or cutting-plane frame count beyond what the model can hold is refused when Play would
// build the frames, and the model keeps its one frame: the animation control and the tool bar's list of frames
// show the frames the model holds, before Play, while it plays and after it, never the stored count. A count the
// model can hold is played in full.
TEST(MainWindowUseTest, AnimationControlShowsTheFramesTheModelHolds)
{
    const std::string sixFrames =
        useTestContainer("Six mode-shape frames", {useTestSet("state_selection", {{"num_mode_shape_frames", zrf::Variant(6)}})});
    ASSERT_FALSE(sixFrames.empty());

    const struct
    {
        std::string path;
        QString name;
        size_t stored;
        int played;
    } rows[] = {{viewer_test::dataFile("mode-shape-frames-2e9.xqfx"), "mode-shape-frames-2e9.xqfx", 2000000000u, 1},
                {viewer_test::dataFile("cutting-plane-animation-of-2147483647-frames.xqfx"),
                 "cutting-plane-animation-of-2147483647-frames.xqfx", static_cast<size_t>(std::numeric_limits<int>::max()), 1},
                {sixFrames, "six-mode-shape-frames.xqfx", 6u, 6}};
    MainWindowScene scene;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name.toStdString());
        scene.window().openFile(scene.copy(row.path, row.name));
        cmx::Case* shown = scene.window().activeCase();
        ASSERT_NE(shown, nullptr);
        const orv::PtrRef<cmx::AnimationSettings> settings = shown->info()->animationSettings();
        ASSERT_TRUE(settings.notNull());
        EXPECT_EQ(row.stored, settings->modeShapeAnimation() ? settings->modeShapeAnimationFrameCount()
                                                             : static_cast<size_t>(settings->animatedCuttingPlaneFrameCount()));
        apx::FrameAnimationControl* control = SXApplication::instance()->frameAnimationControl();
        QComboBox* frames = scene.window().findChild<apx::AnimationToolBar*>()->frameComboBox();
        EXPECT_EQ(control->numFrames(), 1);
        control->setTimeout(std::numeric_limits<int>::max());

        scene.action("Play")->trigger();
        ASSERT_TRUE(control->isActive());
        EXPECT_EQ(shown->model()->frameCount(), static_cast<size_t>(row.played));
        EXPECT_EQ(control->numFrames(), row.played);
        EXPECT_EQ(frames->count(), row.played);
        for (int tick = 1; tick <= row.played; ++tick)
        {
            ASSERT_TRUE(QMetaObject::invokeMethod(control, "slotTimerTriggered"));
            EXPECT_EQ(control->currentFrame(), tick % row.played);
            EXPECT_EQ(shown->model()->currentFrameIndex(), static_cast<size_t>(tick % row.played));
        }

        control->stop();
        EXPECT_FALSE(control->isActive());
        EXPECT_EQ(shown->model()->frameCount(), 1u);
        EXPECT_EQ(control->numFrames(), 1);
    }
}

// A particle-trace step only sets the trace time, and the tool bar makes its frame numbers as it shows them:
// opening a case of one state with a trace group costs the same heap whatever step count it stores, up to the
// largest int. The control counts the stored steps, the tool bar's list shows the case's state names (none), and
// Play steps the trace time from the traces' start in equal steps towards their end.
TEST(MainWindowUseTest, ParticleTraceStepsCostNothingBeforePlay)
{
    // Bytes an open of the small container may take at once in a window that opened a file before (the first
    // open also sets up fonts, shaders and the view), far above what it takes (some megabytes) and far below a
    // list of the largest count (two billion texts).
    const int64_t openBound = int64_t(32) << 20;
    const struct
    {
        QString name;
        int steps;
    } rows[] = {{"trace-of-20-steps.xqfx", 20}, {"trace-of-2147483647-steps.xqfx", std::numeric_limits<int>::max()}};
    MainWindowScene scene;
    scene.window().openFile(scene.copy(platefile::plateFile(), "plate.xqf"));
    ASSERT_NE(scene.window().activeCase(), nullptr);
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name.toStdString());
        // One state, and a trace along the model's vector (1, 0, 0) through the block, x from 0 to 10.
        const std::string path = useTestContainer(
            "Trace",
            {useTestSet("state_selection", {{"state_ids", zrf::Variant(std::vector<zrf::Variant>{zrf::Variant(1)})}}),
             useTestSet("particle_trace_group",
                        {{"visible", zrf::Variant(true)},
                         {"vector_result_id", zrf::Variant(first_picture::VECTOR)},
                         {"seed_points", zrf::Variant(std::vector<zrf::Variant>{zrf::Variant(zrf::Vec3d(2.5, 5.5, 1.0))})}}),
             useTestSet("viewer", {{"num_particle_trace_steps", zrf::Variant(row.steps)}})});
        ASSERT_FALSE(path.empty());
        const QString copied = scene.copy(path, row.name);

        int64_t peak = 0;
        {
            UseTestHeapWatch heap(openBound);
            scene.window().openFile(copied);
            peak = heap.peakBytes();
        }
        EXPECT_TRUE(UseTestHeapWatch::counts()) << "the bytes held are not counted: the hook did not install";
        EXPECT_LE(peak, openBound);
        std::cout << "open of " << row.name.toStdString() << ": heap peak " << peak << " bytes" << std::endl;

        cmx::Case* shown = scene.window().activeCase();
        ASSERT_NE(shown, nullptr);
        const orv::PtrRef<cmx::AnimationSettings> settings = shown->info()->animationSettings();
        ASSERT_TRUE(settings.notNull());
        ASSERT_TRUE(settings->particleTraceAnimation());
        EXPECT_EQ(settings->numParticleTraceSteps(), row.steps);
        apx::FrameAnimationControl* control = SXApplication::instance()->frameAnimationControl();
        QComboBox* frames = scene.window().findChild<apx::AnimationToolBar*>()->frameComboBox();
        EXPECT_EQ(control->numFrames(), row.steps);
        EXPECT_EQ(frames->count(), 0);
        EXPECT_FALSE(frames->isEnabled());
        EXPECT_TRUE(scene.action("Play")->isEnabled());

        control->setTimeout(std::numeric_limits<int>::max());
        scene.action("Skip to Start")->trigger();
        scene.action("Play")->trigger();
        ASSERT_TRUE(control->isActive());
        const double t0 = shown->particleTraceMinTime();
        const double t1 = shown->particleTraceMaxTime();
        ASSERT_LT(t0, t1);
        const double step = (t1 - t0) / row.steps;
        for (int tick = 1; tick <= 3; ++tick)
        {
            ASSERT_TRUE(QMetaObject::invokeMethod(control, "slotTimerTriggered"));
            EXPECT_EQ(control->currentFrame(), tick);
            EXPECT_DOUBLE_EQ(shown->model()->particleTraceTime(), step * tick + t0);
        }
        scene.action("Skip to End")->trigger();
        EXPECT_EQ(control->currentFrame(), row.steps - 1);
        EXPECT_DOUBLE_EQ(shown->model()->particleTraceTime(), step * (row.steps - 1) + t0);
        EXPECT_EQ(frames->count(), 0);
        control->stop();
    }
}

TEST(MainWindowUseTest, MeasureDistanceAddsMarkersWithTheLengthBetweenThem)
{
    UseTestPlate plate;
    ASSERT_NE(plate.view, nullptr);
    orv::vis::MarkupModel* markup = plate.shownCase()->distanceMeasureModel();
    ASSERT_NE(markup, nullptr);
    QAction* measure = plate.scene.action("Measure Distance");
    QAction* remove = plate.scene.action("Delete Distance Measurement");
    measure->trigger();
    ASSERT_TRUE(measure->isChecked());
    SXViewerWidget* widget = plate.scene.window().activeViewerWidget();
    for (const orv::Vec3d& point : {orv::Vec3d(0.5, 0.5, 0), orv::Vec3d(3.5, 2.5, 0)})
    {
        const QPoint position = plate.at(point);
        viewerwidget_test::mousePress(widget, Qt::LeftButton, Qt::NoModifier, position);
        viewerwidget_test::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, position);
    }
    ASSERT_EQ(markup->partCount(), 4u);
    auto* start = dynamic_cast<orv::vis::MarkupPartFixedSizeSphere*>(markup->part(0));
    auto* end = dynamic_cast<orv::vis::MarkupPartFixedSizeSphere*>(markup->part(1));
    auto* label = dynamic_cast<orv::vis::MarkupPartLabels*>(markup->part(3));
    ASSERT_TRUE(start && end && label);
    ASSERT_EQ(label->count(), 1u);
    const double length = (end->centerPosition() - start->centerPosition()).length();
    EXPECT_NEAR(length, std::sqrt(9.0 + 4.0), 0.2);
    const QString text = QString::fromStdWString(label->text(0).toStdWString());
    bool number = false;
    EXPECT_NEAR(text.section('<', 0, 0).toDouble(&number), length, 1e-4 * length) << text.toStdString();
    EXPECT_TRUE(number) << text.toStdString();
    EXPECT_FALSE(measure->isChecked());
    EXPECT_TRUE(remove->isEnabled());

    remove->trigger();
    EXPECT_EQ(markup->partCount(), 0u);
}

TEST(MainWindowUseTest, SaveAsImageWritesThePictureInTheChosenSize)
{
    UseTestPlate plate;
    ASSERT_NE(plate.view, nullptr);
    plate.scene.action("&White Background")->trigger();
    const QString fileName = QFileInfo(plate.scene.copy(platefile::plateFile(), "plate.xqf")).absolutePath() + "/view.png";
    bool answered = false;
    viewer_test::answerNextModalDialog([&](QDialog* dialog) {
        answered = QString(dialog->metaObject()->className()) == "SXSaveAsImageDialog";
        if (!answered)
        {
            dialog->reject();
            return;
        }
        dialog->findChild<QCheckBox*>("m_keepAspectRatioCheck")->setChecked(false);
        dialog->findChild<QSpinBox*>("m_widthSpinbox")->setValue(64);
        dialog->findChild<QSpinBox*>("m_heightSpinbox")->setValue(48);
        dialog->findChild<QLineEdit*>("m_fileLineEdit")->setText(fileName);
        dialog->findChild<QDialogButtonBox*>("m_dialogButtons")->button(QDialogButtonBox::Ok)->click();
    });
    plate.scene.action("Save As &Image...")->trigger();
    ASSERT_TRUE(answered);
    QImage image(fileName, "PNG");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(64, 48));
    // The background fills most of the picture; the plate's low-x side shows the colour map's blue end where the
    // view shows it.
    EXPECT_GT(mainwindow_test::countColor(image, Qt::white, 3), 64 * 48 / 3);
    const QPoint plateLeft = plate.at(orv::Vec3d(1, 2, 0));
    SXViewerWidget* widget = plate.scene.window().activeViewerWidget();
    const QPoint scaled(plateLeft.x() * 64 / widget->width(), plateLeft.y() * 48 / widget->height());
    const QColor blue = image.pixelColor(scaled);
    EXPECT_TRUE(blue.blue() > 150 && blue.red() < 60 && blue.green() < 60) << blue.name().toStdString();
    EXPECT_GE(mainwindow_test::countColor(image.copy(scaled.x() - 2, scaled.y() - 2, 5, 5), blue, 30), 20);
}

TEST(MainWindowUseTest, PickingANodeOfTheBeamShowsItsReportWithTheNameLiterally)
{
    MainWindowScene scene;
    SXMainWindow& window = scene.window();
    window.openFile(scene.copy(reportfile::reportFile(), "report.xqf"));
    cmx::Case* shown = window.activeCase();
    ASSERT_NE(shown, nullptr);
    orv::ug::UnstructGridModel* model = shown->model();
    ASSERT_NE(model, nullptr);
    shown->setModelScalarId(reportfile::NODE_SCALAR);
    model->modelSpec().setFringesResultId(reportfile::NODE_SCALAR);
    // Only the beam, from (0, 0, 8) to (1, 0, 8), is shown, lying across the picture.
    for (int part = 1; part <= reportfile::PART_COUNT; ++part)
        model->partSettings(0, part)->setVisible(part == reportfile::BEAM_PART);
    model->updateVisualization(orv::ug::UnstructGridModel::FULL, nullptr, nullptr);
    window.refreshActions();
    cmx::View* view = window.activeView();
    ASSERT_NE(view, nullptr);
    view->view()->camera()->fitView(orv::BoundingBox(orv::Vec3d(0, -0.5, 7.5), orv::Vec3d(1, 0.5, 8.5)), orv::Vec3d(0, 0, -1),
                                    orv::Vec3d(0, 1, 0), 0.9);
    view->requestRedraw();
    QTest::qWait(20);

    window.selectionPanel()->show();
    scene.action("Select &Node")->trigger();
    ASSERT_TRUE(scene.action("Select &Node")->isChecked());
    SXViewerWidget* widget = window.activeViewerWidget();
    orv::Vec3d projected;
    // Near the beam's second node (id 302, scalar 11).
    ASSERT_TRUE(view->view()->camera()->project(orv::Vec3d(0.9, 0, 8), &projected));
    const double ratio = widget->devicePixelRatioF();
    const QPoint position(static_cast<int>(projected.x() / ratio), static_cast<int>(widget->height() - projected.y() / ratio));
    viewerwidget_test::mousePress(widget, Qt::LeftButton, Qt::NoModifier, position);
    viewerwidget_test::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, position);
    QTest::qWait(20);

    const QString text = window.selectionPanel()->browser()->toPlainText();
    // The node's report: its id, its scalar as "%5.5g" writes it, the part's name as the file holds it.
    EXPECT_TRUE(text.trimmed().startsWith("Node\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("ID\n302\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("Temperature\n" + QString::asprintf("%5.5g", 11.0).trimmed() + " (Per node)"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("Part\n" + QString::fromUtf8(reportfile::BEAM_PART_NAME) + "\n")) << text.toStdString();
}

namespace {

// The name column of the case panel's row as its delegate paints it.
QImage useTestCaseName(SXCaseTreeView* tree, int row)
{
    QImage image(192, 96, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, image.width(), image.height());
    tree->caseItemDelegate()->paint(&painter, option, tree->model()->index(row, 1));
    return image;
}

int useTestDarkPixels(const QImage& image) { return mainwindow_test::countColor(image, Qt::black, 127); }

// The sets a container case stores: one background colour top and bottom, and the view's title.
zrf::ref<zrf::PropertySetCollection> useTestCaseSets(const zrf::Color3f& background, const char* title)
{
    zrf::ref<zrf::PropertySetCollection> sets(new zrf::PropertySetCollection);
    zrf::ref<zrf::PropertySet> colours(new zrf::PropertySet("background"));
    colours->setValue("top_background_color", zrf::Variant(background));
    colours->setValue("bottom_background_color", zrf::Variant(background));
    sets->addPropertySet(colours.p());
    zrf::ref<zrf::PropertySet> viewer(new zrf::PropertySet("viewer"));
    viewer->setValue("view_title", zrf::Variant(zrf::String(title)));
    sets->addPropertySet(viewer.p());
    return sets;
}

} // namespace

TEST(MainWindowUseTest, ActivatingTheSecondCaseShowsItsStoredBackgroundAndTitle)
{
    const zrf::ref<zrf::PropertySetCollection> first = useTestCaseSets(zrf::Color3f(1.0f, 0.0f, 0.0f), "Alpha");
    const zrf::ref<zrf::PropertySetCollection> second = useTestCaseSets(zrf::Color3f(0.0f, 1.0f, 0.0f), "Beta");
    const std::string container =
        casefiles::container({{"First", "", 0, first.p()}, {"Second", "", 0, second.p()}}, "secret");
    ASSERT_FALSE(container.empty());
    MainWindowScene scene;
    SXMainWindow& window = scene.window();
    viewer_test::answerNextModalDialog([](QDialog* dialog) {
        if (QLineEdit* edit = dialog->findChild<QLineEdit*>()) edit->setText("secret");
        dialog->accept();
    });
    window.openFile(QString::fromStdString(container));
    ASSERT_EQ(SXApplication::instance()->caseManager()->numCases(), 2u);
    const QImage firstGrab = scene.grab();
    const int pixels = firstGrab.width() * firstGrab.height();
    EXPECT_GT(mainwindow_test::countColor(firstGrab, Qt::red, 3), pixels / 4);
    EXPECT_EQ(QString::fromStdWString(window.activeView()->titleTextBox()->text().toStdWString()), QString("Alpha"));

    SXCaseTreeView* tree = window.casePanel()->caseTreeView();
    Q_EMIT tree->activated(tree->model()->index(1, 1));
    QTest::qWait(20);
    ASSERT_NE(window.activeCase(), nullptr);
    EXPECT_EQ(window.activeCase()->info()->fileCaseIndex(), 1u);
    const QImage secondGrab = scene.grab();
    EXPECT_GT(mainwindow_test::countColor(secondGrab, Qt::green, 3), pixels / 4);
    EXPECT_LT(mainwindow_test::countColor(secondGrab, Qt::red, 3), pixels / 100);
    EXPECT_EQ(QString::fromStdWString(window.activeView()->titleTextBox()->text().toStdWString()), QString("Beta"));
    EXPECT_GT(useTestDarkPixels(useTestCaseName(tree, 1)), useTestDarkPixels(useTestCaseName(tree, 0)) + 10);
}

TEST(MainWindowUseTest, MovingTheWindowWithinTheScreenChangesNothingInTheViews)
{
    UseTestPlate plate;
    ASSERT_NE(plate.view, nullptr);
    SXMainWindow& window = plate.scene.window();
    window.resize(900, 700);
    QTest::qWait(50);
    SXViewerWidget* widget = window.activeViewerWidget();
    const QImage before = plate.scene.grab();
    orv::Vec3d eyeBefore, pointBefore, upBefore;
    plate.view->view()->camera()->toLookAt(&eyeBefore, &pointBefore, &upBefore);
    const QSize sizeBefore = widget->size();
    const qreal ratioBefore = widget->devicePixelRatioF();

    const QPoint moved = window.pos() + QPoint(120, 80);
    window.move(moved);
    QTest::qWait(200);
    ASSERT_EQ(window.pos(), moved);
    EXPECT_EQ(window.activeViewerWidget(), widget);
    EXPECT_EQ(widget->size(), sizeBefore);
    EXPECT_EQ(widget->devicePixelRatioF(), ratioBefore);
    orv::Vec3d eye, point, up;
    plate.view->view()->camera()->toLookAt(&eye, &point, &up);
    EXPECT_EQ((eye - eyeBefore).length(), 0.0);
    EXPECT_EQ((point - pointBefore).length(), 0.0);
    EXPECT_EQ((up - upBefore).length(), 0.0);
    const QImage after = plate.scene.grab();
    ASSERT_EQ(after.size(), before.size());
    // The same picture, pixel for pixel.
    const QImage rgbBefore = before.convertToFormat(QImage::Format_RGB32);
    const QImage rgbAfter = after.convertToFormat(QImage::Format_RGB32);
    int different = 0;
    for (int y = 0; y < rgbBefore.height(); ++y)
        for (int x = 0; x < rgbBefore.width(); ++x) different += rgbBefore.pixel(x, y) != rgbAfter.pixel(x, y);
    EXPECT_EQ(different, 0);
}

// A click on Pause reaches the window while Play draws its frames as fast as they come: the click comes from the X
// server (xdotool), so that it comes through the window system's queue of input events, which a frame that lets
// only other events in would keep waiting.
TEST(MainWindowUseTest, APauseClickedWhilePlayingStopsTheAnimation)
{
    UseTestPlate plate;
    ASSERT_NE(plate.view, nullptr);
    apx::FrameAnimationControl* control = SXApplication::instance()->frameAnimationControl();
    ASSERT_EQ(control->numFrames(), 3);
    control->setTimeout(0);
    QAction* pause = plate.scene.action("Pause");
    ASSERT_NE(pause, nullptr);
    QWidget* button = nullptr;
    for (QToolBar* bar : plate.scene.window().findChildren<QToolBar*>())
        if (QWidget* shown = bar->widgetForAction(pause)) button = shown;
    ASSERT_NE(button, nullptr);

    plate.scene.action("Play")->trigger();
    QTest::qWait(50);
    ASSERT_TRUE(control->isActive());
    ASSERT_TRUE(button->isEnabled() && button->isVisible());
    // Sent to the window itself: the tests share one X server, and another test's window may lie over this one.
    QWidget* window = button->window();
    const QPoint at = button->mapTo(window, button->rect().center());
    const QString id = QString::number(window->winId());
    ASSERT_EQ(0, QProcess::execute("xdotool", {"mousemove", "--window", id, QString::number(at.x()), QString::number(at.y()),
                                               "click", "--window", id, "1"}));
    QElapsedTimer clock;
    clock.start();
    while (control->isActive() && clock.elapsed() < 5000) QTest::qWait(10);
    EXPECT_FALSE(control->isActive()) << "the click on Pause did not reach the window in 5 s of playing";
}
