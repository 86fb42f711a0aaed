#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QString>

class QDropEvent;
class SXViewerWidget;
class SXViewerWidgetManager;
class SXViewports;

namespace cmx {
class Case;
class View;
class ViewManager;
} // namespace cmx

// The application's one top-level window. Other parts of the shell reach it through instance(), which
// is null until the window has been built.
class SXMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // The window built last; null before the first one.
    static SXMainWindow* instance();

    SXViewports* viewports();
    const SXViewports* viewports() const;
    SXViewerWidgetManager* viewerWidgetManager();
    const SXViewerWidgetManager* viewerWidgetManager() const;
    SXViewerWidget* activeViewerWidget();
    cmx::ViewManager* viewManager();
    cmx::View* activeView();
    cmx::Case* activeCase();

    QString strippedFileName(const QString& fullFileName) const;
    void showContextMenu(QPoint globalPosition, SXViewerWidget* viewerWidget);

    void openFile(const QString& fileName);
    void handleDropEvent(QDropEvent* event);
    void showAndUpdateCasePanel();

private:
    static SXMainWindow* sm_mainWindowInstance;
};
