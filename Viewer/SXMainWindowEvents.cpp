/*
 * Keeps the main window in step with the active case, the active viewer widget, the stored
 * preferences and the screen it stands on. Case selection and widget activation both push the
 * case's model into the settings panel, refresh the selection panel and the actions, and keep the
 * frame animation tied to the right case. The persistent settings are the shared store: entering
 * full screen writes the window to them and leaving reads it back, while the preferences dialog is
 * filled from them and compared with them on acceptance. Panel visibility goes through one helper
 * for the three docks.
 */
#include "SXMainWindow.h"

#include "SXApplication.h"
#include "SXCasePanel.h"
#include "SXPersistentSettings.h"
#include "SXPreferencesDlg.h"
#include "SXSelectionPanel.h"
#include "SXSettingsPanel.h"
#include "SXViewerWidget.h"
#include "SXViewerWidgetManager.h"
#include "apxAnimationToolBar.h"
#include "apxFrameAnimationControl.h"

#include "cmxAnimationSettings.h"
#include "cmxCase.h"
#include "cmxCaseInfo.h"
#include "cmxCaseManager.h"
#include "cmxView.h"
#include "cmxViewManager.h"
#include "cmxViewerInstance.h"

#include "OrvUnstructGrid/ModelSettings.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>

#include <cmath>
#include <limits>

// Reactions to case selection, widget activation, the dock panels, full screen, the preferences and
// moves between screens.

namespace {

// Milliseconds, rounded towards zero and clamped to 1 ... 2^31 - 1.
int sxEventsClampedMs(double milliseconds)
{
    const double largest = static_cast<double>(std::numeric_limits<int>::max());
    // Written as a negated comparison so that NaN lands here too; it would fail both range tests
    // otherwise, and converting it to int is undefined.
    if (!(milliseconds >= 1.0))
    {
        return 1;
    }
    // Also takes positive infinity, which a frame rate of 0 yields in animationIntervalMs().
    if (milliseconds >= largest)
    {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(milliseconds);
}

// The information box of a preference that takes effect at the next start.
void sxEventsRestartNote(QWidget* parent, const QString& title, const QString& text, bool on)
{
    // The text must carry a %1 for the ON or OFF. The box is modal, so the caller goes on after
    // the user has dismissed it.
    QMessageBox::information(parent, title,
                             text.arg(on ? "ON" : "OFF") + "\n" +
                                 QObject::tr("Note: You need to restart application for this to take effect."),
                             QMessageBox::Ok);
}

// Sets a model-settings flag on every built case with a grid model and rebuilds it.
void sxEventsApplyToBuiltModels(void (*apply)(orv::ug::ModelSettings&, bool), bool on)
{
    cmx::CaseManager* cases = SXApplication::instance()->caseManager();
    for (size_t i = 0; i < cases->numCases(); ++i)
    {
        const cmx::CaseInfo* info = cases->caseInfo(i);
        // A case is looked up by its file's id and its index within that file, not by the running
        // index i. Missing info gives a null case, which is skipped.
        cmx::Case* caseObj = info ? cases->getCase(info->fileId(), static_cast<size_t>(info->fileCaseIndex())) : nullptr;
        if (orv::ug::UnstructGridModel* model = caseObj ? caseObj->model() : nullptr)
        {
            // The flag has to be set before the full update, since the rebuild is what brings it
            // into the visualization.
            apply(model->modelSettings(), on);
            model->updateVisualization(orv::ug::UnstructGridModel::FULL, nullptr, nullptr);
        }
    }
}

} // namespace

// 30 frames per second give 33.33, so 33 ms; 0.5 gives 2000 ms. A rate of 5000 would give 0.2 and
// is raised to 1 ms, and a negative rate ends at 1 ms as well.
int SXMainWindow::animationIntervalMs(double framesPerSecond) { return sxEventsClampedMs(1000.0 / framesPerSecond); }

// Unlike an interval, a delay may be zero: 0.4, negative values and NaN all mean no delay, while
// 1500.7 becomes 1500 ms.
int SXMainWindow::animationDelayMs(double delay) { return delay >= 1.0 ? sxEventsClampedMs(delay) : 0; }

// Refreshes view, legends, panels and actions first and sets up the animation last, because the
// early return for a case without animation settings must not skip the refresh.
void SXMainWindow::slotHandleCaseSelection(cmx::Case& selectedCase)
{
    SXApplication* app = SXApplication::instance();
    if (cmx::View* view = activeView())
    {
        view->reset(true);
        view->updateFromCase();
    }
    cmx::ViewManager* views = viewManager();
    app->caseManager()->updateLegends(views->normalFont(), views->devicePixelRatio());
    if (SXViewerWidget* widget = activeViewerWidget())
    {
        widget->update();
    }
    m_casePanel->updateUI();
    m_settingsPanel->setModelUG(selectedCase.model());
    m_selectionPanel->update();
    refreshActions();

    apx::FrameAnimationControl* control = app->frameAnimationControl();
    // Stopped before the new delays and timeout are set, so playback started for the previous case
    // does not run on with this one's timing.
    control->stop();
    orv::PtrRef<cmx::AnimationSettings> settings = selectedCase.info()->animationSettings();
    // The delays belong to the case: one that stores none holds no frame longer, whatever came before.
    control->setFirstFrameDelay(settings.notNull() ? animationDelayMs(settings->firstFrameDelay()) : 0);
    control->setLastFrameDelay(settings.notNull() ? animationDelayMs(settings->lastFrameDelay()) : 0);
    if (settings.isNull())
    {
        return;
    }
    // Without a stored frame rate the speed the user chose stays.
    const double fps = settings->defaultFramesPerSecond();
    // Zero, negative, NaN and infinite rates fail this test, as does anything from 1e308 up. A
    // rate of 25 passes and sets a timeout of 40 ms, with the tool bar showing the same 25.
    if (fps > 0.0 && fps < 1e308)
    {
        control->setTimeout(animationIntervalMs(fps));
        m_animationToolBar->setFrameRate(fps);
    }
    // Comes after the delays and the timeout, so that automatic playback starts with the case's
    // own timing.
    if (settings->hasStartAnimation() && selectedCase.canBeAnimated())
    {
        control->slotPlayFwd();
    }
}

void SXMainWindow::slotHandleCaseSelectionCleared(const cmx::Case& clearedCase)
{
    // Compared by address: clearing the selection of a case that is not the active one leaves the
    // panels as they are.
    if (&clearedCase != activeCase())
    {
        return;
    }
    m_selectionPanel->slotSelectionChangedByPicking(false);
    m_settingsPanel->slotSelectionChangedByPicking(false);
}

void SXMainWindow::slotHandleViewerWidgetActivation(SXViewerWidget& viewerWidget)
{
    SXApplication* app = SXApplication::instance();
    cmx::ViewerInstance* instance = app->viewerInstance();
    if (cmx::View* view = viewerWidget.attachedView())
    {
        // The view must become active before activeCase() is read below, or the panels would be
        // filled from the view that was active before. A widget without a view leaves the active
        // view unchanged.
        instance->setActiveView(view);
        cmx::Case* animating = instance->animationCase();
        // An animation of the case in the newly active view plays on; one that belongs to another
        // case is paused.
        if (animating && animating != view->assignedCase())
        {
            app->frameAnimationControl()->pauseIfActive();
        }
    }
    updateUIWithCase(instance->activeCase());
    m_casePanel->updateUI();
}

// Accepts null, which leaves the settings panel without a model; the other two calls run either
// way.
void SXMainWindow::updateUIWithCase(cmx::Case* selectedCase)
{
    m_settingsPanel->setModelUG(selectedCase ? selectedCase->model() : nullptr);
    m_selectionPanel->update();
    refreshActions();
}

void SXMainWindow::showAndUpdateCasePanel()
{
    m_casePanel->updateUI();
    showCasePanel(true);
}

namespace {

// Raising matters for docks that share a tab group: show() alone can leave the panel behind
// another tab.
void sxEventsShowDock(QDockWidget* panel, bool show)
{
    if (show)
    {
        panel->show();
        panel->raise();
    }
    else
    {
        panel->hide();
    }
}

} // namespace

void SXMainWindow::showCasePanel(bool show) { sxEventsShowDock(m_casePanel, show); }
void SXMainWindow::showSettingsPanel(bool show) { sxEventsShowDock(m_settingsPanel, show); }
void SXMainWindow::showSelectionPanel(bool show)
{
    sxEventsShowDock(m_selectionPanel, show);
}

void SXMainWindow::slotPanelsCasePanel(bool show) { showCasePanel(show); }
void SXMainWindow::slotPanelsSettingsPanel(bool show) { showSettingsPanel(show); }
void SXMainWindow::slotPanelsSelectionPanel(bool show) { showSelectionPanel(show); }

void SXMainWindow::slotViewShowFullscreen() { showFullscreen(!isFullScreen()); }

// Entering and leaving are a pair joined by the persistent settings. Pass true only from the
// normal layout: a second call in full screen would store the bare window over the layout to be
// restored.
void SXMainWindow::showFullscreen(bool on)
{
    SXPersistentSettings* settings = SXApplication::instance()->persistentSettings();
    QAction* const panelActions[] = {m_casePanelAct, m_settingsPanelAct, m_selectionPanelAct};
    if (on)
    {
        // Must precede the calls below, which change the window state and hide the panels; what is
        // written here is what leaving full screen restores.
        settings->writeSettings(this);
        showFullScreen();
        showSelectionPanel(false);
        showSettingsPanel(false);
        showCasePanel(false);
        menuBar()->hide();
        statusBar()->hide();
        for (QAction* action : panelActions)
        {
            // From here until full screen is left, the panel actions emit no signals, so slots
            // connected to them do not run.
            action->blockSignals(true);
        }
        return;
    }
    settings->readSettings();
    restoreGeometry(settings->geometry());
    // The 0 is the version number of the saved state. Qt refuses a state saved under a different
    // version and leaves the docks where they are.
    restoreState(settings->state(), 0);
    // Restoring the geometry can itself end full screen. If it has not, the window is made normal
    // first and the geometry applied once more.
    if (isFullScreen())
    {
        showNormal();
        restoreGeometry(settings->geometry());
    }
    menuBar()->show();
    statusBar()->show();
    for (QAction* action : panelActions)
    {
        // Unblocked last, after the docks have been restored, so that restoring them triggers no
        // panel action.
        action->blockSignals(false);
    }
}

void SXMainWindow::keyPressEvent(QKeyEvent* event)
{
    // With the menu bar hidden, these two keys are handled here directly. Other keys, and these
    // two outside full screen, are ignored and so passed on.
    if (isFullScreen() && (event->key() == Qt::Key_F11 || event->key() == Qt::Key_Escape))
    {
        showFullscreen(false);
        event->accept();
        return;
    }
    event->ignore();
}

void SXMainWindow::slotFilePreferences()
{
    // Created at first use and kept, owned by this window. Connecting inside this block keeps it
    // to one connection, so one acceptance runs the slot once.
    if (!m_preferencesDialog)
    {
        m_preferencesDialog = new SXPreferencesDlg(this);
        connect(m_preferencesDialog, SIGNAL(accepted()), this, SLOT(slotPreferencesAccepted()));
    }
    const SXPersistentSettings* settings = SXApplication::instance()->persistentSettings();
    // Filled again at each opening, so edits from a cancelled round do not reappear.
    m_preferencesDialog->setUseSoftwareOpenGL(settings->swOpenGL());
    m_preferencesDialog->setUseMultisampling(settings->multisample());
    m_preferencesDialog->setUseVertexBufferObjects(settings->vertexBufferObjects());
    m_preferencesDialog->setOptimizePartRendering(settings->optimizePartRendering());
    m_preferencesDialog->setTransparencyMode(settings->transparencyMode());
    m_preferencesDialog->setUseAutomaticRotationPoint(settings->useDefaultAutoRotationPoint());
    m_preferencesDialog->setShowPickingPanelWhenPicking(settings->showPickingPanelWhenPicking());
    m_preferencesDialog->setUseZoomNavigation(settings->useDefaultZoomNavigation());
    m_preferencesDialog->setUseCompactCaseList(settings->useCompactCaseList());
    m_preferencesDialog->setModal(true);
    // show() returns at once even for a modal dialog; the outcome arrives through accepted().
    m_preferencesDialog->show();
}

// Each option is compared with the stored value and handled only if it differs, so accepting an
// untouched dialog causes no note, rebuild or write. The comparison must come before the setter,
// which would make both sides equal.
void SXMainWindow::slotPreferencesAccepted()
{
    SXPersistentSettings* settings = SXApplication::instance()->persistentSettings();
    const SXPreferencesDlg* dialog = m_preferencesDialog;
    if (dialog->useSoftwareOpenGL() != settings->swOpenGL())
    {
        settings->setSWOpenGL(dialog->useSoftwareOpenGL());
        sxEventsRestartNote(this, tr("Software OpenGL"), tr("Software OpenGL turned %1."), dialog->useSoftwareOpenGL());
    }
    if (dialog->useMultisampling() != settings->multisample())
    {
        settings->setMultisample(dialog->useMultisampling());
        sxEventsRestartNote(this, tr("Multisampling"), tr("Multisampling turned %1."), dialog->useMultisampling());
    }
    if (dialog->useVertexBufferObjects() != settings->vertexBufferObjects())
    {
        settings->setVertexBufferObjects(dialog->useVertexBufferObjects());
        // The lambdas capture nothing, which lets them convert to the plain function pointer; the
        // new value therefore travels as a separate argument.
        sxEventsApplyToBuiltModels([](orv::ug::ModelSettings& s, bool on) { s.setUseVertexBufferObjects(on); },
                                   dialog->useVertexBufferObjects());
    }
    if (dialog->optimizePartRendering() != settings->optimizePartRendering())
    {
        settings->setOptimizePartRendering(dialog->optimizePartRendering());
        sxEventsApplyToBuiltModels([](orv::ug::ModelSettings& s, bool on) { s.setOptimizePartRendering(on); },
                                   dialog->optimizePartRendering());
    }
    if (dialog->transparencyMode() != settings->transparencyMode())
    {
        settings->setTransparencyMode(dialog->transparencyMode());
        viewManager()->setTransparencyMode(dialog->transparencyMode());
    }
    // This option, like picking panel and zoom navigation below, is only stored here; no open view
    // is touched.
    if (dialog->useAutomaticRotationPoint() != settings->useDefaultAutoRotationPoint())
    {
        settings->setUseDefaultAutoRotationPoint(dialog->useAutomaticRotationPoint());
    }
    if (dialog->showPickingPanelWhenPicking() != settings->showPickingPanelWhenPicking())
    {
        settings->setShowPickingPanelWhenPicking(dialog->showPickingPanelWhenPicking());
    }
    if (dialog->useZoomNavigation() != settings->useDefaultZoomNavigation())
    {
        settings->setUseDefaultZoomNavigation(dialog->useZoomNavigation());
    }
    if (dialog->useCompactCaseList() != settings->useCompactCaseList())
    {
        settings->setUseCompactCaseList(dialog->useCompactCaseList());
        // Besides refreshing the list in its new form, this opens the case panel if it was hidden.
        showAndUpdateCasePanel();
    }
}

void SXMainWindow::moveEvent(QMoveEvent* event)
{
    const int number = screenNumber();
    // Move events arrive in quick succession during a drag, so the costly part runs only when the
    // screen number changes.
    if (number != m_screenNumber)
    {
        m_screenNumber = number;
        const QList<QScreen*> screens = QGuiApplication::screens();
        // A number outside the list, such as -1 or 2 with two screens, falls back to the window's
        // own ratio.
        const double ratio = number >= 0 && number < screens.size() ? screens.at(number)->devicePixelRatio()
                                                                    : devicePixelRatioF();
        cmx::ViewManager* views = viewManager();
        // The new ratio is set before the overlay items are updated, so that they are not laid out
        // for the old screen.
        views->setDevicePixelRatio(ratio);
        views->updateOverlayItems();
        SXApplication::instance()->caseManager()->updateLegends(views->normalFont(), ratio);
        if (SXViewerWidget* widget = activeViewerWidget())
        {
            // Old and new size are equal on purpose: the logical size has not changed, but the
            // widget has to go through its resize handling again. The event queue takes ownership
            // and deletes the event.
            QApplication::postEvent(widget, new QResizeEvent(widget->size(), widget->size()));
        }
    }
    QMainWindow::moveEvent(event);
}

void SXMainWindow::writeSettings() { SXApplication::instance()->persistentSettings()->writeSettings(this); }
