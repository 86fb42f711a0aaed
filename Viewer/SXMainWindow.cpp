#include "SXMainWindow.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMoveEvent>

// Interface stub: bodies follow.

SXMainWindow* SXMainWindow::sm_mainWindowInstance = nullptr;

SXMainWindow::SXMainWindow(orv::vis::OpenGLContextGroup*) { sm_mainWindowInstance = this; }
SXMainWindow::~SXMainWindow() = default;
SXMainWindow* SXMainWindow::instance() { return sm_mainWindowInstance; }
SXViewports* SXMainWindow::viewports() { return nullptr; }
const SXViewports* SXMainWindow::viewports() const { return nullptr; }
SXViewerWidgetManager* SXMainWindow::viewerWidgetManager() { return nullptr; }
const SXViewerWidgetManager* SXMainWindow::viewerWidgetManager() const { return nullptr; }
SXViewerWidget* SXMainWindow::activeViewerWidget() { return nullptr; }
cmx::ViewManager* SXMainWindow::viewManager() { return nullptr; }
cmx::View* SXMainWindow::activeView() { return nullptr; }
cmx::Case* SXMainWindow::activeCase() { return nullptr; }
QString SXMainWindow::strippedFileName(const QString& fullFileName) const { return {}; }
void SXMainWindow::showContextMenu(QPoint globalPosition, SXViewerWidget* viewerWidget) { }
void SXMainWindow::openFile(const QString& fileName) { }
void SXMainWindow::handleDropEvent(QDropEvent* event) { }
void SXMainWindow::showAndUpdateCasePanel() { }
QString SXMainWindow::currentFile() const { return {}; }
void SXMainWindow::setCurrentFile(const QString& fileName) { }
void SXMainWindow::updateRecentFileActions() { }
void SXMainWindow::handleFileClose() { }
void SXMainWindow::refreshActions() { }
void SXMainWindow::refreshFileActions() { }
void SXMainWindow::refreshViewActions() { }
void SXMainWindow::refreshAnimationActions() { }
void SXMainWindow::updatePickingSubMenu() { }
void SXMainWindow::updateViewportsSubMenu() { }
void SXMainWindow::enableIfFileOpened(QAction* action) { }
void SXMainWindow::enableIfActiveModel(QAction* action) { }
void SXMainWindow::enableIfActiveModel(QMenu* menu) { }
void SXMainWindow::updateFringesAction(QAction* action) { }
void SXMainWindow::updateUIWithCase(cmx::Case* selectedCase) { }
void SXMainWindow::showCasePanel(bool show) { }
void SXMainWindow::showSettingsPanel(bool show) { }
void SXMainWindow::showSelectionPanel(bool show) { }
void SXMainWindow::showFullscreen(bool on) { }
void SXMainWindow::writeSettings() { }
SXCentralWidget* SXMainWindow::centralViewerWidget() const { return nullptr; }
SXCasePanel* SXMainWindow::casePanel() const { return nullptr; }
SXSettingsPanel* SXMainWindow::settingsPanel() const { return nullptr; }
SXSelectionPanel* SXMainWindow::selectionPanel() const { return nullptr; }
apx::AnimationToolBar* SXMainWindow::animationToolBar() const { return nullptr; }
SXPreferencesDlg* SXMainWindow::preferencesDialog() const { return nullptr; }
QAction* SXMainWindow::uploadAction() const { return nullptr; }
int SXMainWindow::animationIntervalMs(double framesPerSecond) { return 0; }
int SXMainWindow::animationDelayMs(double delay) { return 0; }
void SXMainWindow::keyPressEvent(QKeyEvent* event) { }
void SXMainWindow::moveEvent(QMoveEvent* event) { }
void SXMainWindow::closeEvent(QCloseEvent* event) { }
void SXMainWindow::dragEnterEvent(QDragEnterEvent* event) { }
void SXMainWindow::dropEvent(QDropEvent* event) { }
void SXMainWindow::slotFileOpen() { }
void SXMainWindow::slotFileReopen() { }
void SXMainWindow::slotFileAdd() { }
void SXMainWindow::slotFileClose() { }
void SXMainWindow::slotFileCopyToClipboard() { }
void SXMainWindow::slotFilePreferences() { }
void SXMainWindow::slotPreferencesAccepted() { }
void SXMainWindow::slotOpenRecentFile() { }
void SXMainWindow::slotOpenFileFromEvent() { }
void SXMainWindow::slotSaveAsImage() { }
void SXMainWindow::slotViewLegends(bool checked) { }
void SXMainWindow::slotViewInfoBox() { }
void SXMainWindow::slotViewPlotBox() { }
void SXMainWindow::slotViewNavCube() { }
void SXMainWindow::slotViewDropShadow() { }
void SXMainWindow::slotViewFringes() { }
void SXMainWindow::slotViewVectors() { }
void SXMainWindow::slotViewTitleText() { }
void SXMainWindow::slotViewFit() { }
void SXMainWindow::slotViewReset() { }
void SXMainWindow::slotViewXPlus() { }
void SXMainWindow::slotViewXMinus() { }
void SXMainWindow::slotViewYPlus() { }
void SXMainWindow::slotViewYMinus() { }
void SXMainWindow::slotViewZPlus() { }
void SXMainWindow::slotViewZMinus() { }
void SXMainWindow::slotViewSynchronizedNavigation() { }
void SXMainWindow::slotViewUseRubberband(bool on) { }
void SXMainWindow::slotViewRotationPoint(bool on) { }
void SXMainWindow::slotStartMeasureDistance(bool on) { }
void SXMainWindow::slotDeleteMeasureDistance() { }
void SXMainWindow::slotViewOneViewport() { }
void SXMainWindow::slotViewTwoVViewports() { }
void SXMainWindow::slotViewTwoHViewports() { }
void SXMainWindow::slotViewThreeVViewports() { }
void SXMainWindow::slotViewThreeHViewports() { }
void SXMainWindow::slotViewFourViewports() { }
void SXMainWindow::slotWhiteBackground() { }
void SXMainWindow::slotBlackBackground() { }
void SXMainWindow::slotResetBackground() { }
void SXMainWindow::slotViewHideSelectedParts() { }
void SXMainWindow::slotViewShowAllParts() { }
void SXMainWindow::slotViewShowOnlySelectedPart() { }
void SXMainWindow::slotViewShowFullscreen() { }
void SXMainWindow::slotViewNavigation(QAction* action) { }
void SXMainWindow::slotPanelsCasePanel(bool show) { }
void SXMainWindow::slotPanelsSettingsPanel(bool show) { }
void SXMainWindow::slotPanelsSelectionPanel(bool show) { }
void SXMainWindow::slotHelpAbout() { }
void SXMainWindow::slotOpenLogFile() { }
void SXMainWindow::slotPickObjectTypeFromOutside() { }
void SXMainWindow::slotPickPart() { }
void SXMainWindow::slotPickElement() { }
void SXMainWindow::slotPickNode() { }
void SXMainWindow::slotPickElementNode() { }
void SXMainWindow::slotHandleCaseSelection(cmx::Case& selectedCase) { }
void SXMainWindow::slotHandleCaseSelectionCleared(const cmx::Case& clearedCase) { }
void SXMainWindow::slotHandleViewerWidgetActivation(SXViewerWidget& viewerWidget) { }
void SXMainWindow::openCommandLineOptionFile() { }
void SXMainWindow::createActions() { }
void SXMainWindow::createMenus() { }
void SXMainWindow::createToolBars() { }
void SXMainWindow::initialize() { }
void SXMainWindow::readSettings() { }
QAction* SXMainWindow::makeAction(const QString& text, const QStringList& icons, bool checkable) { return nullptr; }
void SXMainWindow::addFile(const QString& fileName) { }
bool SXMainWindow::isAcceptedDropFile(const QMimeData* mimeData, QString* localFile) const { return false; }
void SXMainWindow::setViewportConfiguration(int configuration) { }
void SXMainWindow::setActiveViewBackground(double red, double green, double blue) { }
int SXMainWindow::screenNumber() const { return 0; }
