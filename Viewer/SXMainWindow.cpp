#include "SXMainWindow.h"

// The window itself is not built yet: until it is, instance() stays null and every user skips it.

SXMainWindow* SXMainWindow::sm_mainWindowInstance = nullptr;

SXMainWindow* SXMainWindow::instance() { return sm_mainWindowInstance; }

SXViewports* SXMainWindow::viewports() { return nullptr; }
const SXViewports* SXMainWindow::viewports() const { return nullptr; }
SXViewerWidgetManager* SXMainWindow::viewerWidgetManager() { return nullptr; }
const SXViewerWidgetManager* SXMainWindow::viewerWidgetManager() const { return nullptr; }
SXViewerWidget* SXMainWindow::activeViewerWidget() { return nullptr; }
cmx::ViewManager* SXMainWindow::viewManager() { return nullptr; }
cmx::View* SXMainWindow::activeView() { return nullptr; }
cmx::Case* SXMainWindow::activeCase() { return nullptr; }
QString SXMainWindow::strippedFileName(const QString& fullFileName) const { return fullFileName; }
void SXMainWindow::showContextMenu(QPoint, SXViewerWidget*) {}
void SXMainWindow::openFile(const QString&) {}
void SXMainWindow::handleDropEvent(QDropEvent*) {}
void SXMainWindow::showAndUpdateCasePanel() {}
