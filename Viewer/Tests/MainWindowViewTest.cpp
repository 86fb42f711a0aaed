#include "ApplicationRoadSteps.h"
#include "MainWindowTestSupport.h"
#include "ViewerTestSupport.h"

#include "PlateTestFile.h"

#include "SXApplication.h"
#include "SXCasePanel.h"
#include "SXCentralWidget.h"
#include "SXMainWindow.h"
#include "SXPersistentSettings.h"
#include "SXSelectionPanel.h"
#include "SXSettingsPanel.h"
#include "SXViewerWidget.h"
#include "SXViewerWidgetManager.h"
#include "SXViewports.h"
#include "apxAnimationToolBar.h"
#include "apxFrameAnimationControl.h"

#include "cmxAnimationSettings.h"
#include "cmxCase.h"
#include "cmxCaseInfo.h"
#include "cmxSelectionManager.h"
#include "cmxView.h"
#include "cmxViewManager.h"
#include "cmxViewerInstance.h"

#include "OrvCore/Color3f.h"
#include "OrvUnstructGrid/DataSource.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/PartSettings.h"
#include "OrvUnstructGrid/ScalarSettings.h"
#include "OrvUnstructGrid/StateInfo.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "LibCore/Tests/Support/zrfAllocationHook.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using mainwindow_test::MainWindowScene;

namespace {

// A window showing the plate file.
struct MainWindowPlateScene
{
    MainWindowPlateScene()
    {
        scene.window().openFile(scene.copy(platefile::plateFile(), "plate.xqf"));
        scene.showPlateFringes();
    }
    orv::ug::UnstructGridModel* model() { return scene.window().activeCase()->model(); }
    MainWindowScene scene;
};

QMenu* mainWindowSubMenu(SXMainWindow& window, const QString& title)
{
    for (QMenu* menu : window.findChildren<QMenu*>())
    {
        if (menu->title() == title) return menu;
    }
    return nullptr;
}

} // namespace

TEST(MainWindowViewTest, LegendsFollowTheFringesScalar)
{
    MainWindowPlateScene plate;
    SXMainWindow& window = plate.scene.window();
    orv::ug::UnstructGridModel* model = plate.model();
    ASSERT_NE(model, nullptr);
    const int fringes = model->modelSpec().fringesResultId();
    ASSERT_NE(fringes, -1);
    QAction* legends = plate.scene.action("&Legends");

    model->scalarSettings(fringes)->setLegendVisibilityMode(orv::ug::ScalarSettings::ALWAYS);
    window.refreshActions();
    EXPECT_TRUE(legends->isEnabled());
    EXPECT_FALSE(legends->isChecked());
    legends->trigger();
    EXPECT_EQ(model->scalarSettings(fringes)->legendVisibilityMode(), orv::ug::ScalarSettings::AUTO);
    legends->trigger();
    EXPECT_EQ(model->scalarSettings(fringes)->legendVisibilityMode(), orv::ug::ScalarSettings::NEVER);

    model->modelSpec().setFringesResultId(-1);
    window.refreshActions();
    EXPECT_FALSE(legends->isEnabled());
    EXPECT_FALSE(legends->isChecked());
}

TEST(MainWindowViewTest, FringesAndBackgroundsChangeThePicture)
{
    MainWindowPlateScene plate;
    MainWindowScene& scene = plate.scene;
    QAction* fringes = scene.action("Show fringes");
    EXPECT_TRUE(fringes->isChecked());
    EXPECT_TRUE(mainwindow_test::hasFringeColors(scene.grab()));
    fringes->trigger();
    EXPECT_EQ(plate.model()->modelSpec().fringesResultId(), -1);
    EXPECT_FALSE(mainwindow_test::hasFringeColors(scene.grab()));
    fringes->trigger();
    EXPECT_NE(plate.model()->modelSpec().fringesResultId(), -1);
    EXPECT_TRUE(mainwindow_test::hasFringeColors(scene.grab()));

    const int pixels = scene.grab().width() * scene.grab().height();
    scene.action("&White Background")->trigger();
    EXPECT_GT(mainwindow_test::countColor(scene.grab(), Qt::white, 3), pixels / 4);
    scene.action("&Black Background")->trigger();
    EXPECT_GT(mainwindow_test::countColor(scene.grab(), Qt::black, 3), pixels / 4);
    scene.action("&Reset Background")->trigger();
    const QImage reset = scene.grab();
    const orv::Color3f top = scene.window().activeCase()->info()->defaultBackgroundTopColor();
    const QColor topColor(qRound(top.r() * 255.0f), qRound(top.g() * 255.0f), qRound(top.b() * 255.0f));
    EXPECT_TRUE(mainwindow_test::hasColor(reset.copy(0, 0, reset.width(), 4), topColor, 8));
    EXPECT_LT(mainwindow_test::countColor(reset, Qt::white, 3), pixels / 4);
}

TEST(MainWindowViewTest, ViewportsChoiceIsCheckedAloneWithItsIcon)
{
    MainWindowPlateScene plate;
    SXMainWindow& window = plate.scene.window();
    QMenu* viewportsMenu = mainWindowSubMenu(window, "&Viewports");
    ASSERT_NE(viewportsMenu, nullptr);
    EXPECT_TRUE(viewportsMenu->isEnabled());
    QAction* three = plate.scene.action("Three Viewports (&3)");
    three->trigger();
    EXPECT_EQ(window.viewports()->configuration(), VIEWPORTS_3H_12);
    for (QAction* action : viewportsMenu->actions()) EXPECT_EQ(action->isChecked(), action == three);
    EXPECT_EQ(viewportsMenu->icon().cacheKey(), three->icon().cacheKey());
    EXPECT_EQ(window.viewerWidgetManager()->numViewerWidgets(), 3u);
}

TEST(MainWindowViewTest, RubberBandZoomConnectsOncePerWidget)
{
    MainWindowPlateScene plate;
    SXMainWindow& window = plate.scene.window();
    QAction* rubberband = plate.scene.action("Use Rubberband Zoom");
    for (int i = 0; i < 5; ++i)
    {
        rubberband->setChecked(true);
        EXPECT_TRUE(window.activeViewerWidget()->isInRubberBandMode());
        rubberband->setChecked(false);
        EXPECT_FALSE(window.activeViewerWidget()->isInRubberBandMode());
    }
    // A finished zoom unchecks the action exactly once, which ends the mode.
    rubberband->setChecked(true);
    Q_EMIT window.activeViewerWidget()->signalRubberBandZoomFinished();
    EXPECT_FALSE(rubberband->isChecked());
    EXPECT_FALSE(window.activeViewerWidget()->isInRubberBandMode());
}

TEST(MainWindowViewTest, PickTypeOfTheSelectionPanelChecksTheSelectAction)
{
    MainWindowPlateScene plate;
    SXMainWindow& window = plate.scene.window();
    QMenu* selectionMenu = mainWindowSubMenu(window, "&Selection");
    ASSERT_NE(selectionMenu, nullptr);
    EXPECT_TRUE(selectionMenu->isEnabled());
    EXPECT_TRUE(plate.scene.action("Select &Part")->isChecked());

    window.selectionPanel()->pickObjectTypeComboBox()->setCurrentIndex(2);
    QAction* node = plate.scene.action("Select &Node");
    EXPECT_TRUE(node->isChecked());
    EXPECT_FALSE(plate.scene.action("Select &Part")->isChecked());
    EXPECT_EQ(selectionMenu->icon().cacheKey(), node->icon().cacheKey());

    plate.scene.action("Select &Element")->trigger();
    EXPECT_EQ(window.selectionPanel()->pickObjectTypeComboBox()->currentIndex(), 1);
    EXPECT_TRUE(plate.scene.action("Select &Element")->isChecked());
    EXPECT_FALSE(node->isChecked());
}

TEST(MainWindowViewTest, AnimationIntervalsAreClampedToTheTimerRange)
{
    struct Row
    {
        double value;
        int interval;
    };
    const Row rows[] = {{30.0, 33}, {3.0, 333}, {1e-9, std::numeric_limits<int>::max()}, {5000.0, 1}, {1000.0, 1}};
    for (const Row& row : rows) EXPECT_EQ(SXMainWindow::animationIntervalMs(row.value), row.interval) << row.value;
    // Below 1 ms a delay is none: 0, never a held frame of 1 ms.
    const Row delays[] = {{-1.0, 0},  {-5.0, 0}, {0.0, 0}, {0.5, 0}, {std::numeric_limits<double>::quiet_NaN(), 0},
                          {1.0, 1}, {250.7, 250}, {1e30, std::numeric_limits<int>::max()}};
    for (const Row& row : delays) EXPECT_EQ(SXMainWindow::animationDelayMs(row.value), row.interval) << row.value;
}

// The preferences are read back by the next start: the test runs itself again in a process of its own over
// the settings folder this one left.
TEST(MainWindowViewTest, PreferencesAreStoredAppliedAndAnnounced)
{
    if (viewer_test::runsAsChildOfTheSameTest())
    {
        viewer_test::ensureViewerApplication();
        SXPersistentSettings* read = SXApplication::instance()->persistentSettings();
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->transparencyMode(), cmx::View::TransparencyMode(7));
        EXPECT_EQ(SXApplication::instance()->viewManager()->transparencyMode(), cmx::View::TransparencyMode(7));
        EXPECT_TRUE(read->useCompactCaseList());
        EXPECT_EQ(read->swOpenGL(), qgetenv("ORV_VIEWER_TEST_SOFTWARE_OPENGL") == "true");
        EXPECT_FALSE(read->multisample());
        EXPECT_FALSE(read->recentFiles().isEmpty());
        return;
    }

    MainWindowPlateScene plate;
    SXMainWindow& window = plate.scene.window();
    SXPersistentSettings* settings = SXApplication::instance()->persistentSettings();

    auto openDialog = [&]() {
        plate.scene.action("&Preferences...")->trigger();
        QDialog* dialog = nullptr;
        for (QDialog* candidate : window.findChildren<QDialog*>())
        {
            if (QString(candidate->metaObject()->className()) == "SXPreferencesDlg") dialog = candidate;
        }
        EXPECT_TRUE(dialog && dialog->isVisible() && dialog->isModal());
        return dialog;
    };
    auto clickOk = [](QDialog* dialog) {
        dialog->findChild<QDialogButtonBox*>("m_okCancelButtonBox")->button(QDialogButtonBox::Ok)->click();
    };

    // Without changes nothing is shown.
    bool messageShown = false;
    QObject* watcher = viewer_test::answerNextModalDialog([&](QDialog* dialog) {
        messageShown = true;
        dialog->accept();
    }, 500);
    clickOk(openDialog());
    QTest::qWait(700);
    EXPECT_FALSE(messageShown);
    Q_UNUSED(watcher);

    QDialog* dialog = openDialog();
    dialog->findChild<QCheckBox*>("m_swOpenGLChkBox")->setChecked(!settings->swOpenGL());
    dialog->findChild<QCheckBox*>("m_multiSampleCheckBox")->setChecked(false);
    dialog->findChild<QComboBox*>("m_transparencyModeComboBox")->setCurrentIndex(7);
    dialog->findChild<QCheckBox*>("m_compactCaseCheckBox")->setChecked(true);
    QStringList messages;
    auto recordMessage = [&messages](QDialog* box) {
        messages << box->windowTitle() + ": " + static_cast<QMessageBox*>(box)->text();
        box->accept();
    };
    viewer_test::answerNextModalDialog([&](QDialog* box) {
        recordMessage(box);
        viewer_test::answerNextModalDialog(recordMessage);
    });
    clickOk(dialog);
    QTest::qWait(200);
    const QString note = "\nNote: You need to restart application for this to take effect.";
    EXPECT_EQ(messages, (QStringList{"Software OpenGL: Software OpenGL turned ON." + note,
                                     "Multisampling: Multisampling turned OFF." + note}));
    EXPECT_EQ(settings->transparencyMode(), cmx::View::TransparencyMode(7));
    EXPECT_EQ(SXApplication::instance()->viewManager()->transparencyMode(), cmx::View::TransparencyMode(7));
    EXPECT_TRUE(settings->useCompactCaseList());
    EXPECT_TRUE(window.casePanel()->isVisible());

    window.close();
    QFile file(viewer_test::userSettingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_TRUE(content.contains("transparencyMode=7")) << content.toStdString();
    EXPECT_TRUE(content.contains("compactCaseList=true"));
    EXPECT_TRUE(content.contains("plate.xqf"));

    EXPECT_EQ(0, viewer_test::runTestInChildProcess("MainWindowViewTest.PreferencesAreStoredAppliedAndAnnounced",
                                                    {{"ORV_VIEWER_TEST_SOFTWARE_OPENGL", settings->swOpenGL() ? "true" : "false"}}));
}

TEST(MainWindowViewTest, FullScreenHidesBarsAndPanelsAndEscapeRestoresThem)
{
    MainWindowPlateScene plate;
    SXMainWindow& window = plate.scene.window();
    // Escape outside full screen changes nothing.
    const QByteArray geometry = window.saveGeometry();
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(window.saveGeometry(), geometry);
    EXPECT_FALSE(window.isFullScreen());

    window.showSelectionPanel(true);
    window.showSettingsPanel(false);
    QTest::qWait(50);
    EXPECT_TRUE(window.selectionPanel()->isVisible());
    EXPECT_FALSE(window.settingsPanel()->isVisible());
    EXPECT_FALSE(plate.scene.action("&Settings Panel")->isChecked());

    window.slotViewShowFullscreen();
    QTest::qWait(200);
    EXPECT_TRUE(window.isFullScreen());
    EXPECT_FALSE(window.menuBar()->isVisible());
    EXPECT_FALSE(window.statusBar()->isVisible());
    EXPECT_FALSE(window.selectionPanel()->isVisible());
    EXPECT_FALSE(window.casePanel()->isVisible());

    QTest::keyClick(&window, Qt::Key_Escape);
    QTest::qWait(200);
    EXPECT_FALSE(window.isFullScreen());
    EXPECT_TRUE(window.menuBar()->isVisible());
    EXPECT_TRUE(window.statusBar()->isVisible());
    EXPECT_TRUE(window.selectionPanel()->isVisible());
    EXPECT_FALSE(window.settingsPanel()->isVisible());
    EXPECT_EQ(window.saveState(), QByteArray(SXApplication::instance()->persistentSettings()->state()));
    // The panel actions drive the panels again.
    plate.scene.action("&Settings Panel")->setChecked(true);
    EXPECT_TRUE(window.settingsPanel()->isVisible());
}

TEST(MainWindowViewTest, ContextMenuActivatesItsViewportFirst)
{
    MainWindowPlateScene plate;
    SXMainWindow& window = plate.scene.window();
    plate.scene.action("Two Viewports (&2)")->trigger();
    SXViewerWidgetManager* manager = window.viewerWidgetManager();
    ASSERT_EQ(manager->numViewerWidgets(), 2u);
    SXViewerWidget* other = manager->viewerWidgetById(manager->activeViewerWidgetId() == 1 ? 2 : 1);
    ASSERT_NE(other, nullptr);

    QStringList entries;
    QString title;
    QTimer::singleShot(300, [&]() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        title = menu->title();
        entries = MainWindowScene::menuTexts(menu, false);
        menu->close();
    });
    window.showContextMenu(other->mapToGlobal(QPoint(10, 10)), other);
    EXPECT_EQ(manager->activeViewerWidget(), other);
    EXPECT_EQ(title, QString("Context menu"));
    EXPECT_EQ(entries, (QStringList{"Cop&y To Clipboard", "-", "&Reset View", "-", "Show All Parts",
                                    "Hide Selected Parts", "Show Only Selected Part", "-", "Select &Part",
                                    "Select &Node", "Select &Element", "Select E&lement Node"}));
}

TEST(MainWindowViewTest, AnimationRefreshFindsTheModelsStateAmongTheAnimationStates)
{
    MainWindowPlateScene plate;
    SXMainWindow& window = plate.scene.window();
    cmx::Case* shown = window.activeCase();
    ASSERT_NE(shown, nullptr);
    orv::PtrRef<cmx::AnimationSettings> settings = shown->info()->animationSettings();
    ASSERT_TRUE(settings.notNull());
    const int current = plate.model()->currentStateId();
    apx::FrameAnimationControl* control = SXApplication::instance()->frameAnimationControl();
    std::vector<int> changes;
    QObject::connect(control, &apx::FrameAnimationControl::changeFrame, [&changes](int frame) { changes.push_back(frame); });

    // The model's state is listed second: frame 1, set without signals.
    settings->setAnimationStateIds({current + 10, current, current + 20});
    window.refreshAnimationActions();
    EXPECT_EQ(control->numFrames(), 3);
    EXPECT_EQ(control->currentFrame(), 1);
    EXPECT_TRUE(changes.empty());

    // A state outside the list: the default frame (the first state is the default), with signals.
    settings->setAnimationStateIds({current + 10, current + 20, current + 30});
    window.refreshAnimationActions();
    EXPECT_EQ(control->currentFrame(), 0);
    EXPECT_EQ(changes, std::vector<int>{0});
}

namespace {

bool mainWindowCounting = false;
size_t mainWindowAllocatedBytes = 0;
size_t mainWindowAllocations = 0;

void mainWindowCountBytes(const volatile void*, size_t bytes)
{
    if (!mainWindowCounting) return;
    mainWindowAllocatedBytes += bytes;
    ++mainWindowAllocations;
}

} // namespace

// State names come from the file: the animation tool bar lists each state's first line as the case layer cut it,
// and building the list costs what it costs for short names, not a copy of each whole name.
TEST(MainWindowViewTest, LongStateNamesCostTheAnimationListWhatShortOnesDo)
{
    ASSERT_TRUE(zrftest::installAllocationHook(&mainWindowCountBytes)) << "allocations are not counted";
    MainWindowPlateScene plate;
    SXMainWindow& window = plate.scene.window();
    orv::ug::DataSourceDirectory* directory = plate.model()->dataSource()->directory();
    const std::vector<int> ids = directory->stateIds();
    ASSERT_FALSE(ids.empty());
    orv::PtrRef<cmx::AnimationSettings> settings = window.activeCase()->info()->animationSettings();
    ASSERT_TRUE(settings.notNull());
    settings->setAnimationStateIds(ids);
    QComboBox* list = window.animationToolBar()->frameComboBox();
    ASSERT_NE(list, nullptr);

    // 2,048 lines of 4,095 characters: 8 Mi characters, 32 MiB as wide characters, in each state's name.
    std::wstring longName;
    for (int i = 0; i < 2048; ++i) longName += (i ? L"\n" : L"") + std::wstring(4095, L's');
    size_t shortBytes = 0;
    for (const std::wstring& name : {std::wstring(L"Step"), longName})
    {
        SCOPED_TRACE(name.size());
        for (int id : ids)
        {
            const orv::ug::StateInfo state = directory->findStateInfo(id);
            directory->setStateInfo(orv::ug::StateInfo(id, orv::Str(name), state.referenceValue()));
        }
        // The first refresh lays out the new names; the second builds the list again with nothing new to show.
        window.refreshAnimationActions();
        mainWindowAllocatedBytes = 0;
        mainWindowCounting = true;
        window.refreshAnimationActions();
        mainWindowCounting = false;
        const size_t bytes = mainWindowAllocatedBytes;
        ASSERT_EQ(list->count(), static_cast<int>(ids.size()));
        // The start of the first line, as much as a row shows, marked where cut.
        std::wstring shown = list->itemText(0).toStdWString();
        EXPECT_LE(shown.size(), 1025u);
        if (!shown.empty() && shown.back() == L'\u2026') shown.pop_back();
        EXPECT_FALSE(shown.empty());
        EXPECT_EQ(0u, name.find(shown)) << shown.size();
        if (name.size() < 10) shortBytes = bytes;
        // A first line of at most 1,024 characters copied a few times per state, far below one copy of a name.
        EXPECT_LT(bytes, shortBytes + ids.size() * 256 * 1024) << bytes << " against " << shortBytes;
    }
}

// A case of many states (a block file may list a million steps) lists them in the animation tool bar at a few
// small blocks a state: each name is cut and stored once, for the entries that show it, and the list's box is
// sized without shaping every entry's text. A click on the case builds the list again at the same cost.
TEST(MainWindowViewTest, ManyStatesCostTheAnimationListAFewBlocksEach)
{
    ASSERT_TRUE(zrftest::installAllocationHook(&mainWindowCountBytes)) << "allocations are not counted";
    MainWindowPlateScene plate;
    SXMainWindow& window = plate.scene.window();
    orv::ug::DataSourceDirectory* directory = plate.model()->dataSource()->directory();
    std::vector<int> ids = directory->stateIds();
    ASSERT_FALSE(ids.empty());
    constexpr int ADDED_STATES = 100000;
    const int firstAdded = *std::max_element(ids.begin(), ids.end()) + 1;
    for (int i = 0; i < ADDED_STATES; ++i)
    {
        const int id = firstAdded + i;
        directory->addStateInfo(orv::ug::StateInfo(id, orv::Str("Step : %1").arg(id), 0.001 * i));
        ids.push_back(id);
    }
    orv::PtrRef<cmx::AnimationSettings> settings = window.activeCase()->info()->animationSettings();
    ASSERT_TRUE(settings.notNull());
    settings->setAnimationStateIds(ids);
    QComboBox* list = window.animationToolBar()->frameComboBox();
    ASSERT_NE(list, nullptr);

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        mainWindowAllocatedBytes = 0;
        mainWindowAllocations = 0;
        mainWindowCounting = true;
        window.refreshAnimationActions();
        const QSize shown = list->sizeHint();
        mainWindowCounting = false;
        ASSERT_EQ(list->count(), static_cast<int>(ids.size()));
        const int last = list->count() - 1;
        EXPECT_EQ(QString("Step : %1").arg(firstAdded + ADDED_STATES - 1), list->itemText(last));
        // The box holds its longest entry.
        EXPECT_GE(shown.width(), list->fontMetrics().horizontalAdvance(list->itemText(last)));
        // A state's name as listed, its first line and its places in the lists: four blocks and about 300 bytes,
        // besides the window's own few blocks. A second table of names or a text shaped per entry passes it.
        const size_t states = ids.size();
        EXPECT_LE(mainWindowAllocations, states * 4 + 4096) << mainWindowAllocations << " blocks for " << states << " states";
        EXPECT_LE(mainWindowAllocatedBytes, states * 336) << mainWindowAllocatedBytes << " bytes for " << states << " states";
    }
}

namespace {

// Pixels of the colour map's blue end (the plate, s near 0) and red end (the shell, s near 22).
int mainWindowSaturated(const QImage& image, bool red)
{
    int count = 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
    {
        for (int x = 0; x < rgb.width(); ++x)
        {
            const QRgb p = rgb.pixel(x, y);
            const int main = red ? qRed(p) : qBlue(p);
            const int other = red ? qBlue(p) : qRed(p);
            count += main > 150 && other < 60 && qGreen(p) < 60;
        }
    }
    return count;
}

} // namespace

TEST(MainWindowViewTest, PartCommandsHideAndShowTheSelectedParts)
{
    MainWindowPlateScene plate;
    MainWindowScene& scene = plate.scene;
    cmx::Case* shown = scene.window().activeCase();
    ASSERT_NE(shown, nullptr);
    // Without the colour legend only the parts show the ends of the colour map.
    scene.window().slotViewLegends(false);
    // A few pixels of the overlays are saturated too: a part counts as gone below a tenth of its pixels.
    const int plateBlue = mainWindowSaturated(scene.grab(), false);
    const int shellRed = mainWindowSaturated(scene.grab(), true);
    ASSERT_GT(plateBlue, 200);
    ASSERT_GT(shellRed, 200);

    shown->selectionManager()->setPartIds({cmx::Part(0, platefile::PLATE_PART)});
    shown->updateSelectionHighlight();
    ASSERT_TRUE(plate.model()->partSettings(0, platefile::PLATE_PART)->highlight());
    scene.action("Hide Selected Parts")->trigger();
    EXPECT_LT(mainWindowSaturated(scene.grab(), false), plateBlue / 10);
    EXPECT_GT(mainWindowSaturated(scene.grab(), true), shellRed / 2);

    scene.action("Show Only Selected Part")->trigger();
    EXPECT_GT(mainWindowSaturated(scene.grab(), false), plateBlue / 2);
    EXPECT_LT(mainWindowSaturated(scene.grab(), true), shellRed / 10);

    scene.action("Show All Parts")->trigger();
    EXPECT_GT(mainWindowSaturated(scene.grab(), false), plateBlue / 2);
    EXPECT_GT(mainWindowSaturated(scene.grab(), true), shellRed / 2);
}

TEST(MainWindowViewTest, CaseFrameRateSetsTheAnimationTimer)
{
    MainWindowPlateScene plate;
    SXMainWindow& window = plate.scene.window();
    cmx::Case* shown = window.activeCase();
    ASSERT_NE(shown, nullptr);
    orv::PtrRef<cmx::AnimationSettings> settings = shown->info()->animationSettings();
    ASSERT_TRUE(settings.notNull());
    apx::FrameAnimationControl* control = SXApplication::instance()->frameAnimationControl();

    struct Row
    {
        double framesPerSecond;
        int timeout;
    };
    // A rate of 0 or the undefined value leaves the timer as it was.
    const Row rows[] = {{30.0, 33}, {3.0, 333}, {1e-9, std::numeric_limits<int>::max()}, {5000.0, 1}, {0.0, 1},
                        {std::numeric_limits<double>::max(), 1}};
    for (const Row& row : rows)
    {
        settings->setDefaultFramesPerSecond(row.framesPerSecond);
        window.slotHandleCaseSelection(*shown);
        EXPECT_EQ(control->timeout(), row.timeout) << row.framesPerSecond;
        EXPECT_FALSE(control->isActive());
    }
}

TEST(MainWindowViewTest, CaseSelectionTakesTheCasesOwnFrameDelays)
{
    MainWindowPlateScene plate;
    SXMainWindow& window = plate.scene.window();
    cmx::Case* shown = window.activeCase();
    ASSERT_NE(shown, nullptr);
    orv::PtrRef<cmx::AnimationSettings> settings = shown->info()->animationSettings();
    ASSERT_TRUE(settings.notNull());
    apx::FrameAnimationControl* control = SXApplication::instance()->frameAnimationControl();

    struct Row
    {
        double framesPerSecond;
        double firstDelay;
        double lastDelay;
        int firstMs;
        int lastMs;
    };
    // Each row is the next case selected: one without stored delays (-1) or without a frame rate keeps
    // nothing of the case before it, and a stored 0 is no delay.
    const double noRate = std::numeric_limits<double>::max();
    const Row rows[] = {{25.0, 2000.0, 500.0, 2000, 500}, {25.0, -1.0, -1.0, 0, 0},      {25.0, 300.0, 400.0, 300, 400},
                        {noRate, -1.0, -1.0, 0, 0},        {noRate, 700.0, 800.0, 700, 800}, {25.0, 0.0, 0.0, 0, 0}};
    for (const Row& row : rows)
    {
        settings->setDefaultFramesPerSecond(row.framesPerSecond);
        settings->setFirstFrameDelay(row.firstDelay);
        settings->setLastFrameDelay(row.lastDelay);
        window.slotHandleCaseSelection(*shown);
        EXPECT_EQ(control->firstFrameDelay(), row.firstMs) << row.framesPerSecond << " " << row.firstDelay;
        EXPECT_EQ(control->lastFrameDelay(), row.lastMs) << row.framesPerSecond << " " << row.lastDelay;
    }
}

namespace {

// Counts the ticks of an animation control that have begun and not ended. A tick begins with its timer's
// event and ends with the last slot connected to changeFrame(), which calls tickEnded(). A tick that begins
// inside another pauses the control and is dropped: nested ticks would not end by themselves.
class MainWindowTickDepth : public QObject
{
public:
    explicit MainWindowTickDepth(apx::FrameAnimationControl* control)
        : m_control(control)
    {
        control->findChild<QTimer*>()->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Timer) return false;
        ++m_depth;
        m_deepest = std::max(m_deepest, m_depth);
        if (m_depth == 1) return false;
        m_control->pause();
        --m_depth;
        return true;
    }

    void tickEnded() { --m_depth; }
    int deepest() const { return m_deepest; }

private:
    apx::FrameAnimationControl* m_control;
    int m_depth = 0;
    int m_deepest = 0;
};

} // namespace

// Frames that take longer than the first- and last-frame delays, as a slow model shows them: every frame
// of a one- or two-frame animation is a first or a last one. Each tick runs to its end before the next.
TEST(MainWindowViewTest, SlowFramesWithDelaysNeverNestTicks)
{
    MainWindowPlateScene plate;
    SXMainWindow& window = plate.scene.window();
    cmx::Case* shown = window.activeCase();
    ASSERT_NE(shown, nullptr);
    orv::PtrRef<cmx::AnimationSettings> settings = shown->info()->animationSettings();
    ASSERT_TRUE(settings.notNull());
    apx::FrameAnimationControl* control = SXApplication::instance()->frameAnimationControl();

    for (int frameCount : {1, 2})
    {
        SCOPED_TRACE(frameCount);
        settings->setDefaultFramesPerSecond(100.0);
        settings->setFirstFrameDelay(3.0);
        settings->setLastFrameDelay(4.0);
        window.slotHandleCaseSelection(*shown);
        ASSERT_EQ(control->firstFrameDelay(), 3);
        control->setRepeatFwdBwd(frameCount == 2);
        control->setRepeatFromStart(frameCount == 1);
        control->setNumFrames(frameCount);
        control->setCurrentFrame(0);

        MainWindowTickDepth depth(control);
        int ticks = 0;
        std::vector<int> frames;
        // After the application's own frame slot: 25 ms more work, then the pending events, as it does.
        const QMetaObject::Connection slow =
            QObject::connect(control, &apx::FrameAnimationControl::changeFrame, [&](int frame) {
                frames.push_back(frame);
                QElapsedTimer busy;
                busy.start();
                while (busy.elapsed() < 25) {}
                if (++ticks == 6) control->pause();
                QCoreApplication::processEvents();
                depth.tickEnded();
            });
        control->slotPlayFwd();
        for (int i = 0; i < 100 && control->isActive(); ++i) QTest::qWait(20);
        QObject::disconnect(slow);
        EXPECT_EQ(depth.deepest(), 1);
        EXPECT_EQ(frames, frameCount == 1 ? std::vector<int>(6, 0) : (std::vector<int>{1, 0, 1, 0, 1, 0}));
        EXPECT_FALSE(control->isActive());
    }
}

// A case that starts animated but shows no frame (the first state of its stored list does not load): the first
// tick cannot show a frame and ends the play, instead of ticking, repainting and logging on for good.
TEST(MainWindowViewTest, StartAnimationOfACaseWithoutAFramePausesAtTheFirstTick)
{
    MainWindowScene scene;
    SXMainWindow& window = scene.window();
    // The open's read warning is answered.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->accept();
    });
    answer.start(10);
    const QString source = approad::roadDataFile(QStringLiteral("failed-first-state-stored-state-list-play.xqfx"));
    ASSERT_FALSE(source.isEmpty());
    window.openFile(scene.copy(source.toStdString(), "no-frame.xqfx"));
    cmx::Case* shown = window.activeCase();
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->model(), nullptr);
    ASSERT_EQ(shown->model()->frameCount(), 0u);
    ASSERT_TRUE(shown->canBeAnimated());
    orv::PtrRef<cmx::AnimationSettings> settings = shown->info()->animationSettings();

    apx::FrameAnimationControl* control = SXApplication::instance()->frameAnimationControl();
    settings->setDefaultFramesPerSecond(100.0);
    settings->setStartAnimation(true);
    window.slotHandleCaseSelection(*shown);
    for (int i = 0; i < 50 && control->isActive(); ++i) QTest::qWait(20);
    const bool playing = control->isActive();
    control->stop();
    EXPECT_FALSE(playing);
}

TEST(MainWindowViewTest, ActivatingAViewportOfAnotherCasePausesTheAnimation)
{
    MainWindowPlateScene plate;
    SXMainWindow& window = plate.scene.window();
    plate.scene.action("Two Viewports (&2)")->trigger();
    SXViewerWidgetManager* manager = window.viewerWidgetManager();
    ASSERT_EQ(manager->numViewerWidgets(), 2u);
    SXViewerWidget* first = manager->viewerWidgetById(1);
    SXViewerWidget* second = manager->viewerWidgetById(2);
    first->setActive();
    cmx::Case* firstCase = first->attachedView()->assignedCase();
    ASSERT_NE(firstCase, nullptr);

    // The added file's case goes into the view without a case.
    QString errorText;
    ASSERT_TRUE(SXApplication::instance()->add(plate.scene.copy(platefile::plateFile(), "second.xqf"), &errorText, false));
    ASSERT_NE(second->attachedView()->assignedCase(), nullptr);
    ASSERT_NE(second->attachedView()->assignedCase(), firstCase);

    apx::FrameAnimationControl* control = SXApplication::instance()->frameAnimationControl();
    second->setActive();
    first->setActive();
    ASSERT_EQ(window.activeView(), first->attachedView());
    control->setNumFrames(3);
    control->slotPlayFwd();
    ASSERT_TRUE(control->isActive());
    EXPECT_EQ(SXApplication::instance()->viewerInstance()->animationCase(), firstCase);
    // The animating case's own viewport keeps it running; another case's viewport pauses it.
    window.slotHandleViewerWidgetActivation(*first);
    EXPECT_TRUE(control->isActive());
    second->setActive();
    EXPECT_FALSE(control->isActive());
    EXPECT_EQ(window.activeView(), second->attachedView());
}
