#include "SXApplication.h"
#include "SXMainWindow.h"
#include "SXStartup.h"
#include "SXUI.h"
#include "SXUIMediaHint.h"

#include "OrvCore/PtrRef.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/VisualizationComponent.h"
#include "PlatformIntegration/Qt/OpenGLFunctionsBackend_qt5.h"

#include <QCoreApplication>
#include <QSettings>

#include <clocale>

// The viewer's entry: decides how the process draws before the application object exists, then builds
// the application, the shared OpenGL context group and the main window, and runs the event loop.
int main(int argc, char** argv)
{
    const SXUIMediaHint* edition = SXUI::instance()->activeMediaHint();
    QCoreApplication::setOrganizationName(edition->registryOrganizationName());
    QCoreApplication::setApplicationName(edition->registryApplicationName());

    QSettings settingsStore;
    const bool softwareOpenGL = SXStartup::softwareOpenGLRequested(SXStartup::softwareOpenGLSetting(), argc, argv);
    SXStartup::setToolkitAttributes(softwareOpenGL);
    SXStartup::addPluginPath();

    SXApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");

    SXStartup::TlsLibraries tlsLibraries;
    SXStartup::preloadTlsLibraries(SXStartup::tlsLibraryFolder(), &tlsLibraries);

    SXStartup::setOpenGLESDefaultFormat();

    // The group uses the backend without owning it: the backend outlives the group and the window.
    orv::qt::OpenGLFunctionsBackend_qt5 openGLBackend;
    orv::PtrRef<orv::vis::OpenGLContextGroup> contextGroup =
        orv::vis::VisualizationComponent::createOpenGLContextGroup(&openGLBackend);

    SXMainWindow mainWindow(contextGroup.get());
    mainWindow.show();
    return app.exec();
}
