#pragma once

// The main window of the shell's tests: the process's application, one context group over the Qt backend and
// a shown SXMainWindow. Result files are copied under the names the window shows.

#include "OrvCore/PtrRef.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "PlatformIntegration/Qt/OpenGLFunctionsBackend_qt5.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <string>

class QAction;
class QMenu;
class SXMainWindow;

namespace mainwindow_test {

class MainWindowScene
{
public:
    // Creates the application when there is none (with the arguments) and the window, shown when show is set.
    explicit MainWindowScene(const std::vector<std::string>& arguments = {}, bool show = true);
    ~MainWindowScene();

    SXMainWindow& window();
    // The action with that text among the window's actions; null when there is none.
    QAction* action(const QString& text);
    // The texts of the menu's actions, "-" for a separator; only visible ones when visibleOnly.
    static QStringList menuTexts(const QMenu* menu, bool visibleOnly);
    // The picture of the active viewer widget (null image without one), after letting it repaint.
    QImage grab();
    // A copy of the file in the scene's folder under the name.
    QString copy(const std::string& source, const QString& name);
    // Fringes of the plate file's node scalar on the active case's model.
    void showPlateFringes();
    // The main window's File menu.
    QMenu* fileMenu();

private:
    orv::qt::OpenGLFunctionsBackend_qt5 m_backend;
    orv::PtrRef<orv::vis::OpenGLContextGroup> m_group;
    std::unique_ptr<SXMainWindow> m_window;
    QTemporaryDir m_folder;
};

// Whether some pixel of the image is within tolerance of the colour in every channel.
bool hasColor(const QImage& image, QColor color, int tolerance);
// The number of pixels of the image near the colour.
int countColor(const QImage& image, QColor color, int tolerance);
// Saturated blue and red, the ends of the default colour map.
bool hasFringeColors(const QImage& image);
// The mean column of the pixels at the colour map's blue end (the plate's low-x side), -1 without any.
double blueColumn(const QImage& image);

} // namespace mainwindow_test
