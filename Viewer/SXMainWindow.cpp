/*
 * Builds the main window and wires it to the application object, through which it reaches the
 * views, the cases and the settings. A command is one QAction shared by menu bar, tool bars and
 * context menu, so its checked and enabled state is the same wherever it appears; triggering it
 * runs a slot of this window. Selections travel from the viewports to the dock panels and the
 * application by signals connected in the constructor. Construction runs in a fixed order: central
 * widget, actions, menus, tool bars, status bar, docks, and last initialize(), which restores the
 * saved layout and settings onto the finished parts.
 */
#include "SXMainWindow.h"

#include "SXApplication.h"
#include "SXCasePanel.h"
#include "SXCentralWidget.h"
#include "SXOrvaneAboutBox.h"
#include "SXPersistentSettings.h"
#include "SXSaveAsImageDialog.h"
#include "SXSelectionPanel.h"
#include "SXSettingsPanel.h"
#include "SXStatusBar.h"
#include "SXUI.h"
#include "SXUIMediaHint.h"
#include "SXViewerWidget.h"
#include "SXViewerWidgetManager.h"
#include "SXViewports.h"
#include "apxAnimationToolBar.h"
#include "apxFrameAnimationControl.h"

#include "cmxCase.h"
#include "cmxCaseManager.h"
#include "cmxView.h"
#include "cmxViewManager.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

// Construction, the action table, menus, tool bars and context menu, the start-up settings, About and
// Save As Image.

SXMainWindow* SXMainWindow::sm_mainWindowInstance = nullptr;

namespace {

const SXUIMediaHint* sxMainWindowEdition() { return SXUI::instance()->activeMediaHint(); }

} // namespace

SXMainWindow::SXMainWindow(orv::vis::OpenGLContextGroup* contextGroup)
    : QMainWindow(nullptr)
{
    // Set before any child is built, so code that runs in the children's constructors can already
    // reach the window through instance(). The actions and panels do not exist yet at that moment.
    sm_mainWindowInstance = this;
    SXApplication* app = SXApplication::instance();

    resize(1280, 800);
    m_screenNumber = screenNumber();

    const SXUIMediaHint* edition = sxMainWindowEdition();
    // One icon with two sizes, so that the 16 pixel image can serve the title bar and the 32 pixel
    // one the places that ask for a larger icon.
    QIcon windowIcon;
    windowIcon.addPixmap(edition->windowTitleIcon().pixmap(16, 16));
    windowIcon.addPixmap(edition->applicationIcon().pixmap(32, 32));
    setWindowIcon(windowIcon);
    setWindowTitle(edition->applicationName());

    // These connections are matched by text at run time. A renamed signal or slot, or a parameter
    // type spelled differently on the two sides, still compiles, but connect() then fails with
    // just a warning in the log output. Each string must therefore repeat the spelling of the
    // declaration, as with size_t below.
    connect(app, SIGNAL(caseSelected(cmx::Case&)), this, SLOT(slotHandleCaseSelection(cmx::Case&)));
    connect(app, SIGNAL(selectionCleared(const cmx::Case&)), this,
            SLOT(slotHandleCaseSelectionCleared(const cmx::Case&)));
    connect(app, SIGNAL(filenameOpenEventReceived()), this, SLOT(slotOpenFileFromEvent()));
    connect(app, SIGNAL(fileReadWithErrors(QString)), this, SLOT(slotShowFileReadWarning(QString)));

    m_centralWidget = new SXCentralWidget(this, contextGroup, app->viewManager());
    connect(m_centralWidget->viewports(), SIGNAL(signalViewerWidgetActivated(SXViewerWidget&)), this,
            SLOT(slotHandleViewerWidgetActivation(SXViewerWidget&)));
    // A drop bypasses the window: the application itself receives the two indices and the view.
    connect(m_centralWidget->viewports(), SIGNAL(signalCaseDropped(size_t, size_t, cmx::View&)), app,
            SLOT(slotAssignCase(size_t, size_t, cmx::View&)));
    setCentralWidget(m_centralWidget);

    // Created ahead of the menus because createMenus() asks it to fill the Animation menu;
    // createToolBars() later gives it its place among the bars.
    m_animationToolBar = new apx::AnimationToolBar(tr("Animation"), this);
    m_animationToolBar->setSlowFrameRate(1.0f);
    m_animationToolBar->setFastFrameRate(60.0f);
    m_animationToolBar->connectAnimationControl(app->frameAnimationControl());
    m_animationToolBar->setIconSize(QSize(24, 24));

    // This order is binding. The menus are filled with the actions, and createMenus() also makes
    // the Selection menu and, if enabled, the upload action, both of which createToolBars() then
    // puts on the bars.
    createActions();
    createMenus();
    createToolBars();

    // One object is both the window's status bar and the application's progress display, which is
    // why the destructor has to detach it again.
    SXStatusBar* bar = new SXStatusBar(this, 0, 100, QString());
    setStatusBar(bar);
    app->setProgressControl(bar);

    m_casePanel = new SXCasePanel(tr("Cases"), this);
    m_casePanel->setObjectName(tr("CasePanel"));
    m_casePanel->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    connect(m_casePanel, SIGNAL(caseSelected(size_t)), app, SLOT(slotSelectCase(size_t)));
    // Panel and toggle drive each other: showing(bool) sets the check mark, and a changed check
    // mark emits toggled(bool), which runs slotPanelsCasePanel(). The exchange comes to rest
    // because setChecked() with the present value emits nothing. The action must already exist
    // here, so the panels are built after createActions().
    connect(m_casePanel, SIGNAL(showing(bool)), m_casePanelAct, SLOT(setChecked(bool)));
    addDockWidget(Qt::LeftDockWidgetArea, m_casePanel);

    SXViewports* ports = m_centralWidget->viewports();
    m_settingsPanel = new SXSettingsPanel(tr("Part Settings"), this);
    // restoreState() recognises docks and tool bars by their object names. The name must be unique
    // and set before initialize() runs; changing it makes a layout saved under the old name lose
    // this panel's position.
    m_settingsPanel->setObjectName("SettingsPanel");
    m_settingsPanel->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    // A selection made in the viewports goes to three receivers: this panel, the selection panel
    // and the application. Direct connections are called in the order they were made, so both
    // panels hear of it before the application does. Moving a connect() line changes that order.
    connect(ports, SIGNAL(signalSelectionChanged(bool)), m_settingsPanel, SLOT(slotSelectionChangedByPicking(bool)));
    connect(m_settingsPanel, SIGNAL(showing(bool)), m_settingsPanelAct, SLOT(setChecked(bool)));
    addDockWidget(Qt::RightDockWidgetArea, m_settingsPanel);

    m_selectionPanel = new SXSelectionPanel(tr("Selection"), this);
    m_selectionPanel->setObjectName("SelectionPanel");
    m_selectionPanel->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    connect(ports, SIGNAL(signalSelectionChanged(bool)), m_selectionPanel, SLOT(slotSelectionChangedByPicking(bool)));
    connect(m_selectionPanel, SIGNAL(pickObjectTypeChanged()), this, SLOT(slotPickObjectTypeFromOutside()));
    connect(m_selectionPanel, SIGNAL(showing(bool)), m_selectionPanelAct, SLOT(setChecked(bool)));
    // Qt::Vertical places this panel below the settings panel in the right area. This is just the
    // default arrangement, which a saved state can replace in initialize().
    addDockWidget(Qt::RightDockWidgetArea, m_selectionPanel, Qt::Vertical);

    connect(ports, SIGNAL(signalSelectionChanged(bool)), app, SLOT(slotSelectionChanged(bool)));
    // Selecting in the part list is no viewport event, so the selection panel needs this second
    // route to follow it.
    connect(m_settingsPanel, SIGNAL(selectionChangedInPartList()), m_selectionPanel,
            SLOT(slotSelectionChangedInPartList()));

    setCurrentFile(QString());
    // Has to follow all docks, bars and connections: the saved state can place just those that
    // exist, and a panel shown or closed from here on reaches its toggle.
    initialize();

    if (!app->fileNameArgument().isEmpty())
    {
        // The timer fires once the event loop runs. By then this constructor has returned and
        // main() has called show(), so the file is opened into a complete, visible window and not
        // into one half built.
        QTimer::singleShot(1, this, SLOT(openCommandLineOptionFile()));
    }
}

SXMainWindow::~SXMainWindow()
{
    // The status bar goes with the window: the application must not report progress into it afterwards.
    SXApplication* app = SXApplication::instance();
    // Detaches the bar only if the application still reports into this one; a progress control set
    // by someone else in the meantime stays. This works in the destructor body because child
    // widgets are deleted later, by the base class destructors, so statusBar() is still valid
    // here.
    if (app && app->progressControl() == dynamic_cast<SXStatusBar*>(statusBar()))
    {
        app->setProgressControl(nullptr);
    }
}

SXMainWindow* SXMainWindow::instance() { return sm_mainWindowInstance; }

// Null as long as there is no central widget. viewerWidgetManager() and activeViewerWidget() build
// on this and pass the null on, so their callers have to test for it too.
SXViewports* SXMainWindow::viewports() { return m_centralWidget ? m_centralWidget->viewports() : nullptr; }

const SXViewports* SXMainWindow::viewports() const
{
    return m_centralWidget ? m_centralWidget->viewports() : nullptr;
}

SXViewerWidgetManager* SXMainWindow::viewerWidgetManager()
{
    SXViewports* ports = viewports();
    return ports ? ports->viewerWidgetManager() : nullptr;
}

const SXViewerWidgetManager* SXMainWindow::viewerWidgetManager() const
{
    // Borrows the non-const overload to keep the lookup in one place; that overload changes no
    // member, so the cast has no side effect.
    return const_cast<SXMainWindow*>(this)->viewerWidgetManager();
}

SXViewerWidget* SXMainWindow::activeViewerWidget()
{
    SXViewerWidgetManager* manager = viewerWidgetManager();
    return manager ? manager->activeViewerWidget() : nullptr;
}

cmx::ViewManager* SXMainWindow::viewManager() { return SXApplication::instance()->viewManager(); }

cmx::View* SXMainWindow::activeView() { return viewManager()->activeView(); }

// The active case is not stored here but derived on each call from the active view, so it changes
// as soon as another view becomes active. Without an active view the result is null.
cmx::Case* SXMainWindow::activeCase()
{
    cmx::View* view = activeView();
    return view ? view->assignedCase() : nullptr;
}

// "/data/runs/part.dat" gives "part.dat"; a path that ends in a slash gives an empty string.
QString SXMainWindow::strippedFileName(const QString& fullFileName) const { return QFileInfo(fullFileName).fileName(); }

SXCentralWidget* SXMainWindow::centralViewerWidget() const { return m_centralWidget; }
SXCasePanel* SXMainWindow::casePanel() const { return m_casePanel; }
SXSettingsPanel* SXMainWindow::settingsPanel() const { return m_settingsPanel; }
SXSelectionPanel* SXMainWindow::selectionPanel() const { return m_selectionPanel; }
apx::AnimationToolBar* SXMainWindow::animationToolBar() const { return m_animationToolBar; }
SXPreferencesDlg* SXMainWindow::preferencesDialog() const { return m_preferencesDialog; }
QAction* SXMainWindow::uploadAction() const { return m_uploadAct; }

// The window becomes the parent and so the owner of the action, which menus and bars merely
// reference. Several icon files are the same picture in different sizes, from which QIcon chooses;
// an empty list leaves the action without an icon. The text must already be translated, and the
// caller does the connecting.
QAction* SXMainWindow::makeAction(const QString& text, const QStringList& icons, bool checkable)
{
    QAction* action = new QAction(text, this);
    if (!icons.isEmpty())
    {
        QIcon icon;
        for (const QString& file : icons)
        {
            icon.addFile(file);
        }
        action->setIcon(icon);
    }
    action->setCheckable(checkable);
    return action;
}

void SXMainWindow::createActions()
{
    m_openAct = makeAction(tr("&Open File..."), {":/file_open_16x16.png", ":/file_open_24x24.png"}, false);
    m_openAct->setShortcut(QKeySequence(tr("Ctrl+O")));
    connect(m_openAct, SIGNAL(triggered()), this, SLOT(slotFileOpen()));

    m_reopenAct = makeAction(tr("&Reopen Last File"), {}, false);
    // Copies the icon of the Open action, which therefore has to be created first.
    m_reopenAct->setIcon(m_openAct->icon());
    m_reopenAct->setShortcut(QKeySequence(tr("Ctrl+L")));
    connect(m_reopenAct, SIGNAL(triggered()), this, SLOT(slotFileReopen()));

    m_addAct = makeAction(tr("&Add File..."), {":/file_add_16x16.png", ":/file_add_24x24.png"}, false);
    m_addAct->setShortcut(QKeySequence(tr("Shift+Ctrl+O")));
    connect(m_addAct, SIGNAL(triggered()), this, SLOT(slotFileAdd()));

    m_closeAct = makeAction(tr("&Close"), {}, false);
    connect(m_closeAct, SIGNAL(triggered()), this, SLOT(slotFileClose()));

    m_copyToClipboardAct = makeAction(tr("Cop&y To Clipboard"), {":/clipboard_24x24.png"}, false);
    m_copyToClipboardAct->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_C));
    connect(m_copyToClipboardAct, SIGNAL(triggered()), this, SLOT(slotFileCopyToClipboard()));

    m_saveAsImageAct = makeAction(tr("Save As &Image..."), {}, false);
    connect(m_saveAsImageAct, SIGNAL(triggered()), this, SLOT(slotSaveAsImage()));

    m_preferencesAct = makeAction(tr("&Preferences..."), {":/icon-settings.png"}, false);
    connect(m_preferencesAct, SIGNAL(triggered()), this, SLOT(slotFilePreferences()));

    m_exitAct = makeAction(tr("E&xit"), {}, false);
    m_exitAct->setShortcut(QKeySequence(Qt::ALT + Qt::Key_F4));
    connect(m_exitAct, SIGNAL(triggered()), this, SLOT(close()));

    // The loop variable is a reference to the pointer, so the new action lands in the member
    // array; a plain copy would leave the array unfilled. The entries start hidden, and
    // readSettings() later calls updateRecentFileActions() for them.
    for (QAction*& recent : m_recentFileActs)
    {
        recent = new QAction(this);
        recent->setVisible(false);
        connect(recent, SIGNAL(triggered()), this, SLOT(slotOpenRecentFile()));
    }

    m_fitViewAct = makeAction(tr("&Fit View"), {":/view_frame_model_24x24.png", ":/view_frame_model_16x16.png"}, false);
    connect(m_fitViewAct, SIGNAL(triggered()), this, SLOT(slotViewFit()));
    m_resetViewAct = makeAction(tr("&Reset View"), {":/view_reset_24x24.png", ":/view_reset_16x16.png"}, false);
    connect(m_resetViewAct, SIGNAL(triggered()), this, SLOT(slotViewReset()));

    // A row names the member that receives the action through a pointer to member. The row "+X"
    // thus creates an action, stores it in m_viewXPlusAct and connects it to slotViewXPlus().
    // QT_TR_NOOP only marks the text for the translation tools; the translation itself happens
    // with tr() in the loop.
    struct ViewFromRow
    {
        const char* text;
        QAction* SXMainWindow::*member;
        const char* slot;
    };
    const ViewFromRow viewFromRows[] = {
        {QT_TR_NOOP("+X"), &SXMainWindow::m_viewXPlusAct, SLOT(slotViewXPlus())},
        {QT_TR_NOOP("-X"), &SXMainWindow::m_viewXMinusAct, SLOT(slotViewXMinus())},
        {QT_TR_NOOP("+Y"), &SXMainWindow::m_viewYPlusAct, SLOT(slotViewYPlus())},
        {QT_TR_NOOP("-Y"), &SXMainWindow::m_viewYMinusAct, SLOT(slotViewYMinus())},
        {QT_TR_NOOP("+Z"), &SXMainWindow::m_viewZPlusAct, SLOT(slotViewZPlus())},
        {QT_TR_NOOP("-Z"), &SXMainWindow::m_viewZMinusAct, SLOT(slotViewZMinus())},
    };
    for (const ViewFromRow& row : viewFromRows)
    {
        this->*row.member = makeAction(tr(row.text), {":/view_reset_24x24.png"}, false);
        connect(this->*row.member, SIGNAL(triggered()), this, row.slot);
    }

    m_synchronizedNavigationAct =
        makeAction(tr("Synchronized &Navigation"), {":/view_sync_16x16.png", ":/view_sync_24x24.png"}, true);
    // The choice of signal matters here. triggered() comes from the user's click or shortcut, so
    // code can call setChecked() on this action without running the slot. toggled(bool), used for
    // the next three, is emitted for each change of the check mark, including one made by code.
    connect(m_synchronizedNavigationAct, SIGNAL(triggered()), this, SLOT(slotViewSynchronizedNavigation()));
    m_rotationPointAct = makeAction(tr("Use Automatic Rotation Point"),
                                    {":/view_auto_rotation_point_16x16.png", ":/view_auto_rotation_point_24x24.png"}, true);
    connect(m_rotationPointAct, SIGNAL(toggled(bool)), this, SLOT(slotViewRotationPoint(bool)));
    m_rubberbandAct = makeAction(tr("Use Rubberband Zoom"),
                                 {":/view_rubberband_zoom_24x24.png", ":/view_rubberband_zoom_16x16.png"}, true);
    connect(m_rubberbandAct, SIGNAL(toggled(bool)), this, SLOT(slotViewUseRubberband(bool)));
    m_measureDistanceAct = makeAction(tr("Measure Distance"),
                                      {":/view_measure_distance_16x16.png", ":/view_measure_distance_24x24.png"}, true);
    connect(m_measureDistanceAct, SIGNAL(toggled(bool)), this, SLOT(slotStartMeasureDistance(bool)));
    m_deleteMeasureDistanceAct = makeAction(
        tr("Delete Distance Measurement"),
        {":/view_delete_distance_measurement_16x16.png", ":/view_delete_distance_measurement_24x24.png"}, false);
    connect(m_deleteMeasureDistanceAct, SIGNAL(triggered()), this, SLOT(slotDeleteMeasureDistance()));
    m_fullscreenAct = makeAction(tr("Full Screen Viewing"), {}, false);
    m_fullscreenAct->setShortcut(QKeySequence(Qt::Key_F11));
    connect(m_fullscreenAct, SIGNAL(triggered()), this, SLOT(slotViewShowFullscreen()));

    m_legendsAct = makeAction(tr("&Legends"), {":/view_legend_16x16.png", ":/view_legend_24x24.png"}, true);
    connect(m_legendsAct, SIGNAL(toggled(bool)), this, SLOT(slotViewLegends(bool)));

    struct ToggleRow
    {
        const char* text;
        QStringList icons;
        QAction* SXMainWindow::*member;
        const char* slot;
    };
    // Checkable entries on triggered(), so adjusting their check marks from code does not run the
    // slots. They belong to no action group: Qt does not uncheck "One Viewport" when "Four
    // Viewports" is clicked, nor one background entry when another is chosen. Their marks have to
    // be set explicitly.
    const ToggleRow toggleRows[] = {
        {QT_TR_NOOP("&Info Box"), {":/view_info_16x16.png", ":/view_info_24x24.png"}, &SXMainWindow::m_infoBoxAct,
         SLOT(slotViewInfoBox())},
        {QT_TR_NOOP("&Plot"), {":/view_plot_16x16.png", ":/view_plot_24x24.png"}, &SXMainWindow::m_plotAct,
         SLOT(slotViewPlotBox())},
        {QT_TR_NOOP("Navigation C&ube"), {":/view_nav_cube_16x16.png", ":/view_nav_cube_24x24.png"},
         &SXMainWindow::m_navCubeAct, SLOT(slotViewNavCube())},
        {QT_TR_NOOP("&Drop Shadow"), {":/view_dropshadow_16x16.png", ":/view_dropshadow_24x24.png"},
         &SXMainWindow::m_dropShadowAct, SLOT(slotViewDropShadow())},
        {QT_TR_NOOP("Show fringes"), {":/fringes.png"}, &SXMainWindow::m_fringesAct, SLOT(slotViewFringes())},
        {QT_TR_NOOP("Show vectors"), {":/vectors.png"}, &SXMainWindow::m_vectorsAct, SLOT(slotViewVectors())},
        {QT_TR_NOOP("Te&xt"), {":/view_text_16x16.png", ":/view_text_24x24.png"}, &SXMainWindow::m_titleTextAct,
         SLOT(slotViewTitleText())},
        {QT_TR_NOOP("One Viewport (&1)"), {":/viewports_1_16x16.png", ":/viewports_1_24x24.png"},
         &SXMainWindow::m_oneViewportAct, SLOT(slotViewOneViewport())},
        {QT_TR_NOOP("Two Viewports (&2)"), {":/viewports_2h_16x16.png", ":/viewports_2h_24x24.png"},
         &SXMainWindow::m_twoHViewportsAct, SLOT(slotViewTwoHViewports())},
        {QT_TR_NOOP("&Two Viewports (2)"), {":/viewports_2v_16x16.png", ":/viewports_2v_24x24.png"},
         &SXMainWindow::m_twoVViewportsAct, SLOT(slotViewTwoVViewports())},
        {QT_TR_NOOP("Three Viewports (&3)"), {":/viewports_3h_12_16x16.png", ":/viewports_3h_12_24x24.png"},
         &SXMainWindow::m_threeHViewportsAct, SLOT(slotViewThreeHViewports())},
        {QT_TR_NOOP("T&hree Viewports (3)"), {":/viewports_3v_12_16x16.png", ":/viewports_3v_12_24x24.png"},
         &SXMainWindow::m_threeVViewportsAct, SLOT(slotViewThreeVViewports())},
        {QT_TR_NOOP("Four Viewports (&4)"), {":/viewports_4v_16x16.png", ":/viewports_4v_24x24.png"},
         &SXMainWindow::m_fourViewportsAct, SLOT(slotViewFourViewports())},
        {QT_TR_NOOP("&White Background"), {":/view_white_bg_16x16.png"}, &SXMainWindow::m_whiteBackgroundAct,
         SLOT(slotWhiteBackground())},
        {QT_TR_NOOP("&Black Background"), {":/view_black_bg_16x16.png"}, &SXMainWindow::m_blackBackgroundAct,
         SLOT(slotBlackBackground())},
        {QT_TR_NOOP("&Reset Background"), {":/view_reset_bg_16x16.png"}, &SXMainWindow::m_resetBackgroundAct,
         SLOT(slotResetBackground())},
    };
    for (const ToggleRow& row : toggleRows)
    {
        this->*row.member = makeAction(tr(row.text), row.icons, true);
        connect(this->*row.member, SIGNAL(triggered()), this, row.slot);
    }

    // Uses the same row type, but these are one-off commands: the loop below passes false, so they
    // carry no check mark.
    const ToggleRow partRows[] = {
        {QT_TR_NOOP("Show All Parts"), {":/view_show_all_parts_32x32.png"}, &SXMainWindow::m_showAllPartsAct,
         SLOT(slotViewShowAllParts())},
        {QT_TR_NOOP("Hide Selected Parts"), {":/view_hide_selected_parts_32x32.png"},
         &SXMainWindow::m_hideSelectedPartsAct, SLOT(slotViewHideSelectedParts())},
        {QT_TR_NOOP("Show Only Selected Part"), {":/view_show_selected_part_only_32x32.png"},
         &SXMainWindow::m_showOnlySelectedPartAct, SLOT(slotViewShowOnlySelectedPart())},
    };
    for (const ToggleRow& row : partRows)
    {
        this->*row.member = makeAction(tr(row.text), row.icons, false);
        connect(this->*row.member, SIGNAL(triggered()), this, row.slot);
    }

    // Creating the two actions with the group as parent also makes them members of it. Since the
    // group is exclusive and both are checkable, checking one unchecks the other.
    QActionGroup* navigationGroup = new QActionGroup(this);
    navigationGroup->setExclusive(true);
    m_zoomNavigationAct = new QAction(
        QIcon(), tr("Zoom Navigation"), navigationGroup);
    m_walkNavigationAct = new QAction(QIcon(), tr("Walk Navigation"), navigationGroup);
    QIcon zoomIcon;
    zoomIcon.addFile(":/view_zoom_navigation_16x16.png");
    zoomIcon.addFile(":/view_zoom_navigation_24x24.png");
    m_zoomNavigationAct->setIcon(zoomIcon);
    QIcon walkIcon;
    walkIcon.addFile(":/view_walk_navigation_16x16.png");
    walkIcon.addFile(":/view_walk_navigation_24x24.png");
    m_walkNavigationAct->setIcon(walkIcon);
    m_zoomNavigationAct->setCheckable(true);
    m_walkNavigationAct->setCheckable(true);
    // One connection serves both modes; the slot tells them apart by the action it receives. The
    // group emits this for a user's choice, not when code calls setChecked().
    connect(navigationGroup, SIGNAL(triggered(QAction*)), this, SLOT(slotViewNavigation(QAction*)));

    // The four pick modes are checkable but stand in no exclusive group, so Qt itself does not
    // keep them down to a single mark. The mode can also change in the selection panel, which
    // reports it to slotPickObjectTypeFromOutside().
    const ToggleRow pickRows[] = {
        {QT_TR_NOOP("Select &Part"), {":/view_pick_part_24x24.png"}, &SXMainWindow::m_pickPartAct, SLOT(slotPickPart())},
        {QT_TR_NOOP("Select &Element"), {":/view_pick_element_24x24.png"}, &SXMainWindow::m_pickElementAct,
         SLOT(slotPickElement())},
        {QT_TR_NOOP("Select &Node"), {":/view_pick_node_24x24.png"}, &SXMainWindow::m_pickNodeAct, SLOT(slotPickNode())},
        {QT_TR_NOOP("Select E&lement Node"), {":/view_pick_element_node_24x24.png"}, &SXMainWindow::m_pickElementNodeAct,
         SLOT(slotPickElementNode())},
    };
    for (const ToggleRow& row : pickRows)
    {
        this->*row.member = makeAction(tr(row.text), row.icons, true);
        connect(this->*row.member, SIGNAL(triggered()), this, row.slot);
    }

    m_casePanelAct = makeAction(tr("&Case Panel"), {":/panel_cases_16x16.png", ":/panel_cases_24x24.png"}, true);
    // Uses toggled(), not triggered(), so the slot runs for a click as well as for the check mark
    // set by the panel's showing() signal.
    connect(m_casePanelAct, SIGNAL(toggled(bool)), this, SLOT(slotPanelsCasePanel(bool)));
    m_settingsPanelAct =
        makeAction(tr("&Settings Panel"), {":/panel_settings_16x16.png", ":/panel_settings_24x24.png"}, true);
    connect(m_settingsPanelAct, SIGNAL(toggled(bool)), this, SLOT(slotPanelsSettingsPanel(bool)));
    m_selectionPanelAct =
        makeAction(tr("Se&lection Panel"), {":/panel_selection_16x16.png", ":/panel_selection_24x24.png"}, true);
    connect(m_selectionPanelAct, SIGNAL(toggled(bool)), this, SLOT(slotPanelsSelectionPanel(bool)));

    m_aboutAct = makeAction(tr("&About..."), {}, false);
    connect(m_aboutAct, SIGNAL(triggered()), this, SLOT(slotHelpAbout()));
    m_openLogFileAct = makeAction(tr("Show &Log File..."), {}, false);
    connect(m_openLogFileAct, SIGNAL(triggered()), this, SLOT(slotOpenLogFile()));
}

void SXMainWindow::createMenus()
{
    m_fileMenu = menuBar()->addMenu(tr("&File"));
    m_fileMenu->addAction(m_openAct);
    m_fileMenu->addAction(m_reopenAct);
    m_fileMenu->addAction(m_addAct);
    m_fileMenu->addAction(m_closeAct);
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(m_copyToClipboardAct);
    m_fileMenu->addAction(m_saveAsImageAct);
    m_fileMenu->addSeparator();
    // Evaluated once, while the window is built; switching the option later does not add the
    // entries. When it is off, m_uploadAct stays null, and createToolBars() takes that as the sign
    // to leave out the button.
    if (SXApplication::instance()->enableSaveToCloud())
    {
        m_uploadAct = makeAction(tr("&Send To OrvaneCloud(tm)..."), {":/file_sendToCloud_24x24.png"}, false);
        m_uploadAct->setShortcut(QKeySequence(tr("Ctrl+S")));
        connect(m_uploadAct, SIGNAL(triggered()), this, SLOT(slotSendToCloud()));
        m_fileMenu->addAction(m_uploadAct);
        m_clearUploadIdAct = m_fileMenu->addAction("Clear OrvaneCloud Upload ID");
        connect(m_clearUploadIdAct, SIGNAL(triggered()), this, SLOT(slotClearUploadId()));
        m_fileMenu->addSeparator();
    }
    m_fileMenu->addAction(m_preferencesAct);
    m_fileMenu->addSeparator();
    // Kept in a member so that it can be addressed together with the recent files. While those are
    // hidden, several separators follow one another here; QMenu draws such a run as one line, so
    // Preferences and Exit are still divided just once.
    m_recentFileSeparator = m_fileMenu->addSeparator();
    for (QAction* recent : m_recentFileActs)
    {
        m_fileMenu->addAction(recent);
    }
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(m_exitAct);

    m_viewMenu = menuBar()->addMenu(tr("&View"));
    m_viewMenu->addAction(m_infoBoxAct);
    m_viewMenu->addAction(m_titleTextAct);
    m_viewMenu->addAction(m_legendsAct);
    m_viewMenu->addAction(m_navCubeAct);
    m_viewMenu->addAction(m_plotAct);
    m_viewMenu->addAction(m_dropShadowAct);
    m_viewMenu->addSeparator();
    m_viewMenu->addAction(m_fringesAct);
    m_viewMenu->addAction(m_vectorsAct);
    m_viewMenu->addSeparator();
    m_viewMenu->addAction(m_whiteBackgroundAct);
    m_viewMenu->addAction(m_blackBackgroundAct);
    m_viewMenu->addAction(m_resetBackgroundAct);
    m_viewMenu->addSeparator();
    m_viewMenu->addAction(m_fitViewAct);
    m_viewMenu->addAction(m_resetViewAct);

    // addMenu() with an existing menu does not take ownership, so the submenus get the window as
    // parent. They hold the same actions as the rest of the window and need no connections of
    // their own.
    m_viewFromMenu = new QMenu(tr("View Fr&om"), this);
    m_viewFromMenu->addActions({m_viewXPlusAct, m_viewXMinusAct, m_viewYPlusAct, m_viewYMinusAct, m_viewZPlusAct,
                                m_viewZMinusAct});
    m_viewMenu->addMenu(m_viewFromMenu);
    m_navigationModeMenu = new QMenu(tr("Navigation Mode"), this);
    m_navigationModeMenu->addActions({m_zoomNavigationAct, m_walkNavigationAct});
    m_viewMenu->addMenu(m_navigationModeMenu);
    m_viewportsMenu = new QMenu(tr("&Viewports"), this);
    m_viewportsMenu->addActions({m_oneViewportAct, m_twoVViewportsAct, m_twoHViewportsAct, m_threeVViewportsAct,
                                 m_threeHViewportsAct, m_fourViewportsAct});
    m_viewportsMenu->setIcon(m_oneViewportAct->icon());
    m_viewMenu->addMenu(m_viewportsMenu);
    m_viewMenu->addSeparator();
    m_viewMenu->addActions({m_synchronizedNavigationAct, m_rotationPointAct, m_rubberbandAct, m_measureDistanceAct,
                            m_deleteMeasureDistanceAct, m_fullscreenAct});
    m_viewMenu->addSeparator();
    // Held in a member because createToolBars() shows this same menu as a button on the View bar.
    m_selectionMenu = new QMenu(tr("&Selection"), this);
    m_selectionMenu->addActions({m_pickPartAct, m_pickElementAct, m_pickNodeAct, m_pickElementNodeAct});
    m_viewMenu->addMenu(m_selectionMenu);

    m_animationMenu = menuBar()->addMenu(tr("&Animation"));
    // The tool bar supplies its own actions, so the menu and the bar operate the same animation
    // controls without further wiring.
    m_animationToolBar->addActionsToMenu(m_animationMenu);

    m_panelsMenu = menuBar()->addMenu(tr("&Panels"));
    m_panelsMenu->addActions({m_casePanelAct, m_settingsPanelAct, m_selectionPanelAct});

    m_helpMenu = menuBar()->addMenu(tr("&Help"));
    m_helpMenu->addActions({m_aboutAct, m_openLogFileAct});
}

void SXMainWindow::createToolBars()
{
    // Bars line up in the order they are added here: File, View, Animation, Panels, Settings. A
    // restored state can replace this order, and it finds a bar by the object name set on it.
    QToolBar* fileBar = addToolBar(tr("File"));
    fileBar->setObjectName("ToolBarFile");
    fileBar->setMovable(false);
    fileBar->setIconSize(QSize(24, 24));
    fileBar->addAction(m_openAct);
    fileBar->addAction(m_addAct);
    if (m_uploadAct)
    {
        fileBar->addAction(m_uploadAct);
    }

    QToolBar* viewBar = addToolBar(tr("View"));
    viewBar->setObjectName("ToolBarView");
    viewBar->setMovable(false);
    viewBar->setIconSize(QSize(24, 24));
    viewBar->addActions({m_infoBoxAct, m_navCubeAct, m_titleTextAct, m_legendsAct, m_plotAct});
    viewBar->addSeparator();
    viewBar->addActions({m_fringesAct, m_vectorsAct});
    viewBar->addSeparator();
    viewBar->addActions({m_synchronizedNavigationAct, m_rotationPointAct, m_rubberbandAct, m_measureDistanceAct,
                         m_deleteMeasureDistanceAct});
    viewBar->addSeparator();
    viewBar->addAction(m_selectionMenu->menuAction());
    // The button would otherwise react to its main area by triggering the menu's own action, to
    // which nothing is connected here. InstantPopup opens the menu on a click anywhere on the
    // button. The cast yields null if the bar uses some other widget for the action, and the
    // setting is then skipped.
    if (QToolButton* button = qobject_cast<QToolButton*>(viewBar->widgetForAction(m_selectionMenu->menuAction())))
    {
        button->setPopupMode(QToolButton::InstantPopup);
    }

    addToolBar(Qt::TopToolBarArea, m_animationToolBar);
    m_animationToolBar->setMovable(false);

    QToolBar* panelsBar = addToolBar(tr("Panels"));
    panelsBar->setObjectName("ToolBarPanels");
    panelsBar->setMovable(false);
    panelsBar->setIconSize(QSize(24, 24));
    panelsBar->addActions({m_casePanelAct, m_selectionPanelAct, m_settingsPanelAct});

    QToolBar* settingsBar = addToolBar(tr("Settings"));
    settingsBar->setObjectName("settingsToolbar");
    settingsBar->setMovable(false);
    settingsBar->setFloatable(false);
    // The empty expanding widget takes up the spare width of the bar and so pushes the Preferences
    // button to the right end. It has to be added before the button.
    QWidget* spacer = new QWidget(settingsBar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    settingsBar->addWidget(spacer);
    settingsBar->addAction(m_preferencesAct);
}

// Runs the menu for one viewer at a global screen position and returns when the menu is closed.
// Without a viewer nothing is shown.
void SXMainWindow::showContextMenu(QPoint globalPosition, SXViewerWidget* viewerWidget)
{
    if (!viewerWidget)
    {
        return;
    }
    // The shared actions carry no reference to the viewer that was clicked, so it is made the
    // active one before a command can be chosen.
    viewerWidget->setActive();

    // The menu lives on the stack for the duration of exec(). Its entries belong to the window and
    // outlive it, together with their state and connections.
    QMenu menu(tr("Context menu"), this);
    menu.addAction(m_copyToClipboardAct);
    menu.addSeparator();
    menu.addAction(m_resetViewAct);
    menu.addSeparator();
    menu.addActions({m_showAllPartsAct, m_hideSelectedPartsAct, m_showOnlySelectedPartAct});
    menu.addSeparator();
    menu.addActions({m_pickPartAct, m_pickNodeAct, m_pickElementAct, m_pickElementNodeAct});
    menu.exec(globalPosition);
}

void SXMainWindow::initialize()
{
    // Settings come first, so that refreshActions() works on the restored values and not on the
    // defaults.
    readSettings();
    setAcceptDrops(true);
    refreshActions();
}

void SXMainWindow::readSettings()
{
    SXApplication* app = SXApplication::instance();
    SXPersistentSettings* settings = app->persistentSettings();
    // Empty on a first start; the window then keeps the 1280 x 800 given in the constructor.
    if (!settings->geometry().isEmpty())
    {
        restoreGeometry(settings->geometry());
    }
    if (!settings->state().isEmpty())
    {
        // The 0 is the layout version. It must equal the version passed when the state was saved,
        // otherwise restoreState() returns false and leaves the default arrangement. Raising it on
        // both sides discards old layouts.
        restoreState(settings->state(), 0);
    }
    updateRecentFileActions();
    if (SXViewerWidgetManager* manager = viewerWidgetManager())
    {
        manager->setUseAutomaticRotationPoint(settings->useDefaultAutoRotationPoint());
    }
    // A static setting, applied even when there is no manager, unlike the rotation point above,
    // which needs one.
    SXViewerWidgetManager::setAntiAliasing(settings->multisample());
    viewManager()->setZoomNavigation(settings->useDefaultZoomNavigation());
    // Both flags are set before the file from the command line is loaded, since the constructor
    // leaves that to a timer.
    app->caseManager()->setUseVertexBufferObjects(settings->vertexBufferObjects());
    app->caseManager()->setOptimizePartRendering(settings->optimizePartRendering());
}

void SXMainWindow::slotHelpAbout()
{
    const SXUIMediaHint* edition = sxMainWindowEdition();
    // The edition with this id gets the full about box. Others get a plain message: an edition
    // called "Viewer" at version "2.0" shows "Viewer : 2.0" and the credit line below it.
    if (edition->id() == SXUI::ACTIVE_MEDIA_HINT_ID)
    {
        SXOrvaneAboutBox box(this);
        box.setApplicationName(SXOrvaneAboutBox::productLine());
        box.setOrvaneComponentsVersion(SXOrvaneAboutBox::componentsVersionLine());
        // Called after both texts are set, so the box is sized for their real length; exec() then
        // blocks until it is closed.
        box.adjustSize();
        box.exec();
        return;
    }
    QMessageBox::information(this, tr("About box"),
                             edition->applicationName() + " : " + edition->applicationVersion() + "\n" +
                                 SXOrvaneAboutBox::creditLine(),
                             QMessageBox::Ok);
}

void SXMainWindow::slotSaveAsImage()
{
    // Created without a parent, yet exec() still blocks input to the main window until the dialog
    // is closed.
    SXSaveAsImageDialog dialog(viewManager(), nullptr);
    dialog.exec();
}

// Position of the window's screen in the application's screen list, counted from 0, or -1 if the
// list does not contain it. The number is a snapshot: it can change when a monitor is connected or
// removed.
int SXMainWindow::screenNumber() const
{
    const QWindow* window = windowHandle();
    // No native window exists until the widget is created on the platform, which is the case when
    // the constructor asks; the widget's own screen is used then. The QWidget:: prefix is needed
    // because the local variable hides the method of the same name.
    QScreen* screen = window ? window->screen() : QWidget::screen();
    return QGuiApplication::screens().indexOf(screen);
}
