#include "ApplicationRoadSteps.h"

#include "InstanceRoadSteps.h"

#include "SXApplication.h"
#include "SXMainWindow.h"
#include "SXProgress.h"
#include "SXResultsPanel.h"
#include "SXSelectionPanel.h"
#include "SXViewerWidget.h"
#include "apxAnimationToolBar.h"
#include "apxFrameAnimationControl.h"

#include "cmxCase.h"
#include "cmxCaseManager.h"

#include "OrvUnstructGrid/UnstructGridModel.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QHelpEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QWindow>

#include <algorithm>
#include <ctime>
#include <exception>
#include <functional>
#include <limits>
#include <memory>

namespace approad {

const char* const ROAD_OPEN_ERROR_TITLE = "File Open Error";
const char* const ROAD_CONTROL_FILE = "text-node-entry-control.xqfx";
const char* const ROAD_INTERNAL_ERROR_TITLE = "Error";

namespace {

// The states chosen from a state list at most: the files on the road list a few; a count beyond this is a fault
// of its own, which the road shows without spending hours on it.
constexpr int ROAD_MOST_STATES = 1000;
// The longest wait for the command-line open to end, in seconds: generous, the steps' times are what is checked.
constexpr double ROAD_OPEN_WAIT_SECONDS = 900.0;
// The rows of an item view asked for their tool tips at most (those the view shows, from its top).
constexpr int ROAD_MOST_TIP_ROWS = 100;

// The test data folders, in the order they are searched: below the first folder, at or above the test data folder
// ctest names or the executable's folder, that holds the shell's test data.
QStringList roadDataFolders()
{
    static const QStringList folders = [] {
        QStringList starts;
        const QByteArray named = qgetenv("ORV_TEST_DATA");
        if (!named.isEmpty()) starts << QString::fromLocal8Bit(named);
        starts << QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
        for (const QString& start : starts)
        {
            QDir folder(start);
            for (int up = 0; up < 8; ++up)
            {
                if (folder.exists(QStringLiteral("Viewer/Tests/Data")))
                {
                    QStringList found;
                    for (const char* data : {"Viewer/Tests/Data", "Common/Tests/Data", "OrvViz/LibUnstructXQFx/Tests/Data",
                                             "OrvViz/LibUnstructGrid/Tests/Data"})
                        found << folder.absoluteFilePath(QString::fromLatin1(data));
                    return found;
                }
                if (!folder.cdUp()) break;
            }
        }
        return QStringList();
    }();
    return folders;
}

void roadSettle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Records and answers every modal dialog while it lives: a message box is accepted, any other dialog rejected.
class RoadDialogWatch
{
public:
    explicit RoadDialogWatch(std::vector<RoadDialog>* dialogs)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [dialogs] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) return;
            auto* box = qobject_cast<QMessageBox*>(dialog);
            dialogs->push_back({dialog->windowTitle(), box ? box->text() : QString()});
            box ? dialog->accept() : dialog->reject();
        });
        m_timer.start(10);
    }

private:
    QTimer m_timer;
};

// Counts the frames the viewer widgets paint while it lives, by the paint events that draw them.
class RoadFrameWatch : public QObject
{
public:
    RoadFrameWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~RoadFrameWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

    static int painted() { return s_painted; }
    // A frame drawn outside a paint event.
    static void drawn() { ++s_painted; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A view painted while an operation is under way keeps its last frame: nothing is drawn.
        if (event->type() == QEvent::Paint && qobject_cast<SXViewerWidget*>(watched) && !SXProgressScope::operationUnderWay())
            ++s_painted;
        return QObject::eventFilter(watched, event);
    }

private:
    static int s_painted;
};

int RoadFrameWatch::s_painted = 0;

class RoadRun
{
public:
    RoadRun(RoadOutcome& outcome, RoadCostMeter* meter) : m_outcome(outcome), m_meter(meter), m_dialogs(&outcome.dialogs)
    {
        m_outcome.costed = meter != nullptr;
    }

    // Runs the step, then, when settle is set, lets the events it left run (a box it queued shows and is
    // answered), timed together.
    void step(const QString& name, const std::function<void()>& body, bool settle = true)
    {
        const double started = processSeconds();
        QElapsedTimer wall;
        wall.start();
        if (m_meter) m_meter->restart();
        const int painted = RoadFrameWatch::painted();
        try
        {
            body();
            if (settle) roadSettle();
        }
        catch (const std::exception& exception)
        {
            m_outcome.escaped << name + QStringLiteral(": ") + QString::fromLocal8Bit(exception.what());
        }
        catch (...)
        {
            m_outcome.escaped << name + QStringLiteral(": an exception of unknown type");
        }
        RoadStep taken{name, processSeconds() - started, static_cast<double>(wall.nsecsElapsed()) / 1e9};
        taken.frames = RoadFrameWatch::painted() - painted;
        if (m_meter)
        {
            taken.peakBytes = m_meter->peakBytes();
            // Held at the step's end above what was held as the road started: a copy kept from an earlier step
            // shows at every step it is kept through.
            m_held += m_meter->heldBytes();
            taken.heldBytes = m_held;
            taken.allocations = m_meter->allocations();
            taken.allocatedBytes = m_meter->allocatedBytes();
            taken.workUnits = m_meter->workUnits();
            taken.dataWork = m_meter->dataWork();
        }
        m_outcome.steps.push_back(taken);
    }

private:
    RoadOutcome& m_outcome;
    RoadCostMeter* m_meter;
    int64_t m_held = 0;
    RoadDialogWatch m_dialogs;
};

QAction* roadAction(SXMainWindow& window, const QString& text)
{
    for (QAction* action : window.findChildren<QAction*>())
    {
        if (action->text() == text) return action;
    }
    return nullptr;
}

// The active viewer widget's frame after a change made since the count of painted frames was since: the one
// the change's own events paint, or else one drawn as a paint event draws it. A frame is drawn once per change,
// not again on top of the one the events drew.
void roadDrawFrame(SXMainWindow& window, int since)
{
    roadSettle();
    SXViewerWidget* widget = window.activeViewerWidget();
    if (!widget || !widget->isVisible() || RoadFrameWatch::painted() != since) return;
    widget->update();
    roadSettle();
    // Not painted by its events (a window not yet exposed): drawn directly.
    if (RoadFrameWatch::painted() != since) return;
    widget->grabFramebuffer();
    RoadFrameWatch::drawn();
}

// Every dock panel, tool bar, the menu and status bars painted as they show, item delegates included.
void roadPaintPanels(SXMainWindow& window)
{
    roadSettle();
    for (QDockWidget* dock : window.findChildren<QDockWidget*>())
    {
        if (dock->isVisible()) dock->grab();
    }
    for (QToolBar* bar : window.findChildren<QToolBar*>())
    {
        if (bar->isVisible()) bar->grab();
    }
    window.menuBar()->grab();
    window.statusBar()->grab();
}

// The tool tip of every item the window's item views show, asked for as a resting mouse asks for it.
void roadShowToolTips(SXMainWindow& window)
{
    for (QAbstractItemView* view : window.findChildren<QAbstractItemView*>())
    {
        if (!view->isVisible() || !view->model()) continue;
        QWidget* port = view->viewport();
        const QRect shown = port->rect();
        QModelIndex row = view->indexAt(QPoint(1, 1));
        for (int rows = 0; row.isValid() && rows < ROAD_MOST_TIP_ROWS; ++rows)
        {
            const QRect rowRect = view->visualRect(row);
            for (int column = 0; column < view->model()->columnCount(row.parent()); ++column)
            {
                const QRect cell = view->visualRect(row.sibling(row.row(), column)).intersected(shown);
                if (cell.isEmpty()) continue;
                QHelpEvent help(QEvent::ToolTip, cell.center(), port->mapToGlobal(cell.center()));
                QApplication::sendEvent(port, &help);
            }
            if (rowRect.height() <= 0 || rowRect.bottom() + 1 >= shown.bottom()) break;
            row = view->indexAt(QPoint(1, rowRect.bottom() + 1));
        }
    }
    QToolTip::hideText();
}

// A click at the centre of the active viewer widget, as the user's pick; the selection panel shows its report.
void roadPick(SXMainWindow& window)
{
    SXViewerWidget* widget = window.activeViewerWidget();
    if (!widget || !widget->isVisible()) return;
    QWindow* handle = widget->window()->windowHandle();
    const QPoint centre = widget->mapTo(widget->window(), widget->rect().center());
    QTest::mouseEvent(QTest::MousePress, handle, Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseEvent(QTest::MouseRelease, handle, Qt::LeftButton, Qt::NoModifier, centre);
    roadSettle();
    window.selectionPanel()->grab();
}

// Play from the animation tool bar for three frames, each drawn, then Pause and the end of the animation (as the
// choice of another case ends it). Only the road's ticks step the animation.
void roadPlay(SXMainWindow& window)
{
    QAction* play = roadAction(window, QStringLiteral("Play"));
    if (!play || !play->isEnabled()) return;
    apx::FrameAnimationControl* control = SXApplication::instance()->frameAnimationControl();
    control->setTimeout(std::numeric_limits<int>::max());
    play->trigger();
    for (int tick = 0; tick < 3; ++tick)
    {
        const int painted = RoadFrameWatch::painted();
        QMetaObject::invokeMethod(control, "slotTimerTriggered");
        roadDrawFrame(window, painted);
    }
    const int painted = RoadFrameWatch::painted();
    if (QAction* pause = roadAction(window, QStringLiteral("Pause"))) pause->trigger();
    control->slotStop();
    roadDrawFrame(window, painted);
    roadPaintPanels(window);
}

// The state list of the animation tool bar opened and each state chosen from it, the first last, each drawn.
void roadChooseEachState(SXMainWindow& window)
{
    QComboBox* states = window.animationToolBar()->frameComboBox();
    if (!states->isEnabled() || states->count() == 0) return;
    states->showPopup();
    roadSettle();
    states->view()->grab();
    states->hidePopup();
    const int count = std::min(states->count(), ROAD_MOST_STATES);
    for (int i = 1; i <= count; ++i)
    {
        const int painted = RoadFrameWatch::painted();
        states->setCurrentIndex(i % count);
        roadDrawFrame(window, painted);
    }
    roadPaintPanels(window);
}

QString roadStepName(const char* step, int caseIndex)
{
    return caseIndex == 0 ? QString::fromLatin1(step) : QStringLiteral("%1 (case %2)").arg(QLatin1String(step)).arg(caseIndex + 1);
}

} // namespace

QString roadDataFile(const QString& name)
{
    for (const QString& folder : roadDataFolders())
    {
        const QString path = QDir(folder).absoluteFilePath(name);
        if (QFileInfo(path).isFile()) return path;
    }
    return QString();
}

double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

const RoadStep* RoadOutcome::slowest() const
{
    const auto found = std::max_element(steps.begin(), steps.end(),
                                        [](const RoadStep& a, const RoadStep& b) { return a.seconds < b.seconds; });
    return found == steps.end() ? nullptr : &*found;
}

const RoadDialog* RoadOutcome::dialog(const QString& title) const
{
    for (const RoadDialog& shown : dialogs)
    {
        if (shown.title == title) return &shown;
    }
    return nullptr;
}

const RoadStep* RoadOutcome::step(const QString& name) const
{
    for (const RoadStep& taken : steps)
    {
        if (taken.name == name) return &taken;
    }
    return nullptr;
}

void setCommandLineFile(const QString& path)
{
    SXApplication* application = SXApplication::instance();
    if (application->fileNameArgument() == path) return;
    QFileOpenEvent request(path);
    QApplication::sendEvent(application, &request);
}

RoadOutcome takeApplicationRoad(orv::vis::OpenGLContextGroup* group, RoadCostMeter* meter)
{
    RoadOutcome outcome;
    RoadFrameWatch frames;
    RoadRun run(outcome, meter);
    SXApplication* application = SXApplication::instance();
    const QString path = application->fileNameArgument();
    QTemporaryDir exportFolder;
    const QString exportPath = exportFolder.filePath(QStringLiteral("exported.xqfx"));

    // The window as the program builds it; the command-line file opens once events run.
    std::unique_ptr<SXMainWindow> window;
    SXResultsPanel* results = nullptr;
    run.step(QStringLiteral("window"), [&] {
        window.reset(new SXMainWindow(group));
        // No command docks the results panel; docked, it takes the case's model where the part-settings panel does.
        results = new SXResultsPanel(QObject::tr("Results"), window.get());
        results->setObjectName(QStringLiteral("ResultsPanel"));
        window->addDockWidget(Qt::RightDockWidgetArea, results, Qt::Vertical);
        QObject::connect(application, &SXApplication::caseSelected, results,
                         [results](cmx::Case& selected) { results->setup(selected.model()); });
        window->showCasePanel(true);
        window->showSettingsPanel(true);
        window->showSelectionPanel(true);
        results->show();
    }, false); // the command-line file opens at the first events: in the next step
    if (!window) return outcome;
    SXMainWindow& shown = *window;

    run.step(QStringLiteral("open"), [&] {
        shown.show();
        (void)QTest::qWaitForWindowExposed(&shown);
        if (path.isEmpty()) return;
        QElapsedTimer waited;
        waited.start();
        const auto ended = [&] {
            return shown.currentFile() == path || outcome.dialog(QString::fromLatin1(ROAD_OPEN_ERROR_TITLE)) ||
                   outcome.dialog(QString::fromLatin1(ROAD_INTERNAL_ERROR_TITLE));
        };
        while (!ended() && waited.elapsed() < ROAD_OPEN_WAIT_SECONDS * 1000.0)
        {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(1);
        }
    });
    outcome.steps.back().readsFile = true;
    outcome.opened = !path.isEmpty() && shown.currentFile() == path;

    if (outcome.opened) run.step(QStringLiteral("first frame"), [&] { roadDrawFrame(shown, RoadFrameWatch::painted()); });
    run.step(QStringLiteral("panels"), [&] { roadPaintPanels(shown); });
    run.step(QStringLiteral("tool tips"), [&] { roadShowToolTips(shown); });

    const size_t cases = outcome.opened ? application->caseManager()->numCases() : 0;
    for (size_t caseIndex = 0; caseIndex < cases; ++caseIndex)
    {
        const int index = static_cast<int>(caseIndex);
        if (caseIndex > 0)
        {
            // As the case panel's choice of a case: the case shows in the active view.
            run.step(roadStepName("case", index), [&] {
                const int painted = RoadFrameWatch::painted();
                application->slotSelectCase(caseIndex);
                roadDrawFrame(shown, painted);
                roadPaintPanels(shown);
            });
        }
        if (!shown.activeCase()) continue;
        run.step(roadStepName("pick", index), [&] { roadPick(shown); });
        run.step(roadStepName("play", index), [&] { roadPlay(shown); });
        run.step(roadStepName("states", index), [&] { roadChooseEachState(shown); });
        if (caseIndex == 0)
        {
            // A case none of whose states loaded has nothing to export.
            run.step(QStringLiteral("export"), [&] {
                cmx::Case* active = shown.activeCase();
                if (active && active->model() && active->model()->frameCount() > 0)
                    outcome.exported = cmxtest::instanceExportAsUpload(shown.activeView(), active, exportPath.toStdString());
            });
        }
    }

    if (cases > 0 && shown.activeCase())
    {
        // The first case chosen again from the case panel, as the user goes back to it (for a file of one case:
        // the case shown): a case built before is shown from what it was built with.
        run.step(QStringLiteral("case again"), [&] {
            const int painted = RoadFrameWatch::painted();
            application->slotSelectCase(0);
            roadDrawFrame(shown, painted);
            roadPaintPanels(shown);
        });
    }
    if (outcome.exported)
    {
        // The export reopened as the user opens a file.
        run.step(QStringLiteral("reopen"), [&] {
            const int painted = RoadFrameWatch::painted();
            shown.openFile(exportPath);
            outcome.exportOpened = shown.currentFile() == exportPath;
            roadDrawFrame(shown, painted);
            roadPaintPanels(shown);
        });
        outcome.steps.back().readsFile = true;
    }
    run.step(QStringLiteral("close"), [&] {
        if (QAction* close = roadAction(shown, QStringLiteral("&Close"))) close->trigger();
        results->setup(nullptr);
        roadPaintPanels(shown);
    });
    run.step(QStringLiteral("window closed"), [&] {
        shown.close();
        window.reset();
    });
    return outcome;
}

} // namespace approad
