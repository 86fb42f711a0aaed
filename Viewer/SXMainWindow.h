#pragma once

#include <QList>
#include <QMainWindow>
#include <QPoint>
#include <QSslError>
#include <QString>
#include <QStringList>

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QKeyEvent;
class QMenu;
class QMoveEvent;
class QCloseEvent;
class QProgressDialog;
class SXCasePanel;
class SXCentralWidget;
class SXPreferencesDlg;
class SXSelectionPanel;
class SXSettingsPanel;
class SXViewerWidget;
class SXViewerWidgetManager;
class SXViewports;

namespace apx {
class AnimationToolBar;
}

namespace cmx {
class Case;
class View;
class ViewManager;
} // namespace cmx

namespace orv {
namespace vis {
class OpenGLContextGroup;
}
} // namespace orv

// The application's one top-level window: the logo or the viewports, the case, part-settings and
// selection panels, the animation tool bar, the status bar with the progress display, and every action
// with its menus and tool bars. Other parts of the shell reach it through instance(), which is null until
// the window has been built.
class SXMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // Builds the window for the process's context group; does not show it.
    explicit SXMainWindow(orv::vis::OpenGLContextGroup* contextGroup);
    ~SXMainWindow() override;

    // The window built last; null before the first one.
    static SXMainWindow* instance();

    SXViewports* viewports();
    const SXViewports* viewports() const;
    // The viewports' widget manager; null without viewports.
    SXViewerWidgetManager* viewerWidgetManager();
    const SXViewerWidgetManager* viewerWidgetManager() const;
    // The manager's active widget; null without manager or active widget.
    SXViewerWidget* activeViewerWidget();
    cmx::ViewManager* viewManager();
    cmx::View* activeView();
    // The case assigned to the active view; null without either.
    cmx::Case* activeCase();

    // The file-name part of a path.
    QString strippedFileName(const QString& fullFileName) const;
    // Activates viewerWidget and runs the context menu at globalPosition; nothing for a null widget.
    void showContextMenu(QPoint globalPosition, SXViewerWidget* viewerWidget);

    // Opens path in place of the open files, in one viewport; reports a failure in a message box.
    void openFile(const QString& fileName);
    // Takes one dropped ".xqf"/".xqfx" file: added with Ctrl held, else opened.
    void handleDropEvent(QDropEvent* event);
    void showAndUpdateCasePanel();

    // The current file (opened last; empty while none is open) and the recent-file list's shown state.
    QString currentFile() const;
    void setCurrentFile(const QString& fileName);
    void updateRecentFileActions();
    void handleFileClose();

    // Action states, derived again from the case layer on every call.
    void refreshActions();
    void refreshFileActions();
    void refreshViewActions();
    void refreshAnimationActions();
    void updatePickingSubMenu();
    void updateViewportsSubMenu();
    void enableIfFileOpened(QAction* action);
    void enableIfActiveModel(QAction* action);
    void enableIfActiveModel(QMenu* menu);
    void updateFringesAction(QAction* action);

    void updateUIWithCase(cmx::Case* selectedCase);
    void showCasePanel(bool show);
    void showSettingsPanel(bool show);
    void showSelectionPanel(bool show);
    void showFullscreen(bool on);
    void writeSettings();

    // The window's parts, for the rest of the shell and for tests.
    SXCentralWidget* centralViewerWidget() const;
    SXCasePanel* casePanel() const;
    SXSettingsPanel* settingsPanel() const;
    SXSelectionPanel* selectionPanel() const;
    apx::AnimationToolBar* animationToolBar() const;
    SXPreferencesDlg* preferencesDialog() const;
    QAction* uploadAction() const;

    // The animation timer interval for a frame rate, in milliseconds: 1000 / fps computed in double and
    // clamped to 1 ms ... 2^31 - 1 ms. A first- or last-frame delay in milliseconds cut to an integer and
    // clamped to 2^31 - 1 ms; below 1 ms (0, the case layer's -1 for none, NaN) it is 0: no delay.
    static int animationIntervalMs(double framesPerSecond);
    static int animationDelayMs(double delay);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

public Q_SLOTS:
    void slotFileOpen();
    void slotFileReopen();
    void slotFileAdd();
    void slotFileClose();
    void slotFileCopyToClipboard();
    void slotFilePreferences();
    void slotPreferencesAccepted();
    void slotOpenRecentFile();
    void slotOpenFileFromEvent();
    // A file was opened or added but read with errors: a modal warning box with the application's text.
    void slotShowFileReadWarning(const QString& warning);
    void slotSaveAsImage();
    void slotSendToCloud();
    void slotClearUploadId();
    void slotViewLegends(bool checked);
    void slotViewInfoBox();
    void slotViewPlotBox();
    void slotViewNavCube();
    void slotViewDropShadow();
    void slotViewFringes();
    void slotViewVectors();
    void slotViewTitleText();
    void slotViewFit();
    void slotViewReset();
    void slotViewXPlus();
    void slotViewXMinus();
    void slotViewYPlus();
    void slotViewYMinus();
    void slotViewZPlus();
    void slotViewZMinus();
    void slotViewSynchronizedNavigation();
    void slotViewUseRubberband(bool on);
    void slotViewRotationPoint(bool on);
    void slotStartMeasureDistance(bool on);
    void slotDeleteMeasureDistance();
    void slotViewOneViewport();
    void slotViewTwoVViewports();
    void slotViewTwoHViewports();
    void slotViewThreeVViewports();
    void slotViewThreeHViewports();
    void slotViewFourViewports();
    void slotWhiteBackground();
    void slotBlackBackground();
    void slotResetBackground();
    void slotViewHideSelectedParts();
    void slotViewShowAllParts();
    void slotViewShowOnlySelectedPart();
    void slotViewShowFullscreen();
    void slotViewNavigation(QAction* action);
    void slotPanelsCasePanel(bool show);
    void slotPanelsSettingsPanel(bool show);
    void slotPanelsSelectionPanel(bool show);
    void slotHelpAbout();
    void slotOpenLogFile();
    void slotPickObjectTypeFromOutside();
    void slotPickPart();
    void slotPickElement();
    void slotPickNode();
    void slotPickElementNode();
    void slotHandleCaseSelection(cmx::Case& selectedCase);
    void slotHandleCaseSelectionCleared(const cmx::Case& clearedCase);
    void slotHandleViewerWidgetActivation(SXViewerWidget& viewerWidget);
    void slotNetworkUpdateProgress(qint64 bytesSent, qint64 bytesTotal);
    void slotNetworkSslErrors(const QList<QSslError>& errors);
    void slotNetworkFinished();
    void openCommandLineOptionFile();

private:
    void createActions();
    void createMenus();
    void createToolBars();
    void initialize();
    void readSettings();

    QAction* makeAction(const QString& text, const QStringList& icons, bool checkable);
    void addFile(const QString& fileName);
    void setViewportConfiguration(int configuration);
    void toggleViewFlag(QAction* action, bool (*get)(const cmx::View&), void (*set)(cmx::View&, bool));
    void setActiveViewBackground(double red, double green, double blue);
    void applyToActiveWidgetCase(void (*apply)(cmx::Case&));
    int screenNumber() const;

    static SXMainWindow* sm_mainWindowInstance;

    SXCentralWidget* m_centralWidget = nullptr;
    SXPreferencesDlg* m_preferencesDialog = nullptr;
    SXCasePanel* m_casePanel = nullptr;
    SXSettingsPanel* m_settingsPanel = nullptr;
    SXSelectionPanel* m_selectionPanel = nullptr;
    apx::AnimationToolBar* m_animationToolBar = nullptr;
    QString m_currentFile;
    int m_screenNumber = -1;

    // File actions.
    QAction* m_openAct = nullptr;
    QAction* m_reopenAct = nullptr;
    QAction* m_addAct = nullptr;
    QAction* m_closeAct = nullptr;
    QAction* m_copyToClipboardAct = nullptr;
    QAction* m_saveAsImageAct = nullptr;
    QAction* m_preferencesAct = nullptr;
    QAction* m_exitAct = nullptr;
    enum { MaxRecentFiles = 5 };
    QAction* m_recentFileActs[MaxRecentFiles] = {};
    QAction* m_recentFileSeparator = nullptr;
    QAction* m_uploadAct = nullptr;
    QAction* m_clearUploadIdAct = nullptr;

    // View actions.
    QAction* m_fitViewAct = nullptr;
    QAction* m_resetViewAct = nullptr;
    QAction* m_viewXPlusAct = nullptr;
    QAction* m_viewXMinusAct = nullptr;
    QAction* m_viewYPlusAct = nullptr;
    QAction* m_viewYMinusAct = nullptr;
    QAction* m_viewZPlusAct = nullptr;
    QAction* m_viewZMinusAct = nullptr;
    QAction* m_synchronizedNavigationAct = nullptr;
    QAction* m_rotationPointAct = nullptr;
    QAction* m_rubberbandAct = nullptr;
    QAction* m_measureDistanceAct = nullptr;
    QAction* m_deleteMeasureDistanceAct = nullptr;
    QAction* m_fullscreenAct = nullptr;
    QAction* m_legendsAct = nullptr;
    QAction* m_infoBoxAct = nullptr;
    QAction* m_plotAct = nullptr;
    QAction* m_navCubeAct = nullptr;
    QAction* m_dropShadowAct = nullptr;
    QAction* m_fringesAct = nullptr;
    QAction* m_vectorsAct = nullptr;
    QAction* m_titleTextAct = nullptr;
    QAction* m_oneViewportAct = nullptr;
    QAction* m_twoHViewportsAct = nullptr;
    QAction* m_twoVViewportsAct = nullptr;
    QAction* m_threeHViewportsAct = nullptr;
    QAction* m_threeVViewportsAct = nullptr;
    QAction* m_fourViewportsAct = nullptr;
    QAction* m_whiteBackgroundAct = nullptr;
    QAction* m_blackBackgroundAct = nullptr;
    QAction* m_resetBackgroundAct = nullptr;
    QAction* m_showAllPartsAct = nullptr;
    QAction* m_hideSelectedPartsAct = nullptr;
    QAction* m_showOnlySelectedPartAct = nullptr;
    QAction* m_zoomNavigationAct = nullptr;
    QAction* m_walkNavigationAct = nullptr;
    QAction* m_pickPartAct = nullptr;
    QAction* m_pickElementAct = nullptr;
    QAction* m_pickNodeAct = nullptr;
    QAction* m_pickElementNodeAct = nullptr;

    // Panel and help actions.
    QAction* m_casePanelAct = nullptr;
    QAction* m_settingsPanelAct = nullptr;
    QAction* m_selectionPanelAct = nullptr;
    QAction* m_aboutAct = nullptr;
    QAction* m_openLogFileAct = nullptr;

    // Menus.
    QMenu* m_fileMenu = nullptr;
    QMenu* m_viewMenu = nullptr;
    QMenu* m_viewFromMenu = nullptr;
    QMenu* m_navigationModeMenu = nullptr;
    QMenu* m_viewportsMenu = nullptr;
    QMenu* m_selectionMenu = nullptr;
    QMenu* m_animationMenu = nullptr;
    QMenu* m_panelsMenu = nullptr;
    QMenu* m_helpMenu = nullptr;

    // The running upload's progress dialog; null while no upload runs.
    QProgressDialog* m_uploadProgressDialog = nullptr;
};
