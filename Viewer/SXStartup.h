#pragma once

#include <QLibrary>
#include <QString>
#include <QStringList>

#include <memory>

// The start-up steps of the viewer's main that run around the application object: how the process draws,
// where Qt looks for plug-ins, the preload of the TLS libraries and the OpenGL ES surface format.
class SXStartup
{
public:
    // The "SWOpenGL" setting of group "OpenGL" in the default settings store (false when absent).
    static bool softwareOpenGLSetting();
    // The setting, or any argument (the program name included) equal to "-software" in any letter case.
    static bool softwareOpenGLRequested(bool setting, int argc, char** argv);
    // Software OpenGL when asked, high-DPI scaling and pixmaps always; before the application exists.
    static void setToolkitAttributes(bool softwareOpenGL);

    // The folder of the executable: the application's folder once it exists, else that of /proc/self/exe.
    static QString applicationFolder();
    // Adds the application folder's "qt5/plugins" to Qt's library paths.
    static void addPluginPath();

    // The TLS libraries' folder: ORV_TAMBLIN_SSL_PATH when set (also when empty), else the application
    // folder + "/qt5/ssl".
    static QString tlsLibraryFolder();

    // Loads libcrypto.so.1.1 and then, when that loaded, libssl.so.1.1 from the folder; on failure logs one
    // error naming the folder and each library's loader error. The handles stay loaded for the process.
    struct TlsLibraries
    {
        std::unique_ptr<QLibrary> crypto;
        std::unique_ptr<QLibrary> ssl;
    };
    static bool preloadTlsLibraries(const QString& folder, TlsLibraries* libraries);

    // On OpenGL ES, a default surface format requesting version 3.0.
    static void setOpenGLESDefaultFormat();
};
