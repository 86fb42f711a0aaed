/*
 * Prepares drawing, plug-in lookup and TLS loading for the process in separate static steps. Order
 * matters: setToolkitAttributes has to run before the application object is created, while
 * applicationFolder, on which the plug-in and TLS paths build, works before and after.
 */
#include "SXStartup.h"

#include "OrvCore/AppLogging.h"
#include "OrvCore/CodeLocation.h"
#include "OrvCore/Str.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QOpenGLContext>
#include <QSettings>
#include <QSurfaceFormat>

bool SXStartup::softwareOpenGLSetting()
{
    // The default store is found by the organization and application names, so these must be set
    // beforehand.
    QSettings settings;
    settings.beginGroup("OpenGL");
    const bool on = settings.value("SWOpenGL", false).toBool();
    settings.endGroup();
    return on;
}

bool SXStartup::softwareOpenGLRequested(bool setting, int argc, char** argv)
{
    // The argument can only switch software drawing on; nothing on the command line undoes a
    // setting that is true.
    bool requested = setting;
    for (int i = 0; i < argc; ++i)
    {
        if (QString::fromLocal8Bit(argv[i]).toLower() == "-software")
        {
            requested = true;
        }
    }
    return requested;
}

void SXStartup::setToolkitAttributes(bool softwareOpenGL)
{
    if (softwareOpenGL)
    {
        QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL, true);
    }
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
    // All viewer widgets share one context group's objects, also a widget moved to another top-level
    // window while the others stay: their contexts must share, whatever window they are in.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
}

QString SXStartup::applicationFolder()
{
    if (QCoreApplication::instance())
    {
        return QCoreApplication::applicationDirPath();
    }
    // applicationDirPath() needs the application object; before that, Linux's link to the running
    // executable gives the folder.
    return QFileInfo(QFile::symLinkTarget("/proc/self/exe")).absolutePath();
}

void SXStartup::addPluginPath() { QCoreApplication::addLibraryPath(applicationFolder() + "/qt5/plugins"); }

QString SXStartup::tlsLibraryFolder()
{
    if (qEnvironmentVariableIsSet("ORV_TAMBLIN_SSL_PATH"))
    {
        return qEnvironmentVariable("ORV_TAMBLIN_SSL_PATH");
    }
    return applicationFolder() + "/qt5/ssl";
}

bool SXStartup::preloadTlsLibraries(const QString& folder, TlsLibraries* libraries)
{
    // libssl depends on libcrypto, so crypto is loaded first; the loader can then use that copy
    // instead of searching for another. The libraries argument must not be null.
    libraries->crypto.reset(new QLibrary(folder + "/libcrypto.so.1.1"));
    libraries->ssl.reset(new QLibrary(folder + "/libssl.so.1.1"));
    const bool cryptoLoaded = libraries->crypto->load();
    const bool sslLoaded = cryptoLoaded && libraries->ssl->load();
    if (cryptoLoaded && sslLoaded)
    {
        return true;
    }
    QString message = QString("Error loading OpenSSL (tried to load from: %1)").arg(folder);
    if (!cryptoLoaded)
    {
        message += "\n  err crypto: " + libraries->crypto->errorString();
    }
    // Also reached when crypto failed, in which case loading ssl was not attempted.
    if (!sslLoaded)
    {
        message += "\n  err ssl: " + libraries->ssl->errorString();
    }
    orv::AppLogging::logError(orv::Str(message.toStdWString()), ORV_CODE_LOCATION);
    return false;
}

void SXStartup::setOpenGLESDefaultFormat()
{
    // Qt requires the QGuiApplication to exist for this query. The default format applies to
    // surfaces created afterwards.
    if (QOpenGLContext::openGLModuleType() == QOpenGLContext::LibGLES)
    {
        QSurfaceFormat format;
        format.setVersion(3, 0);
        QSurfaceFormat::setDefaultFormat(format);
    }
}
