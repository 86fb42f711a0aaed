#include "ViewerTestSupport.h"

#include "SXApplication.h"
#include "SXStartup.h"
#include "SXUI.h"
#include "SXUIMediaHint.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QProcess>
#include <QProcessEnvironment>
#include <QProgressBar>
#include <QSet>
#include <QTimer>

#include "Tests/Support/OpenGLErrorCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace viewer_test {

namespace {

// Made before main, and again in each test case's process (a fork of the executable's first process), so
// that nothing a test does can read or write the user's own settings or log, and each case starts without
// stored settings.
const char* const VIEWER_TEST_INHERITED_ROOT = "ORV_VIEWER_TEST_XDG_ROOT";

class ViewerTestXdgFolders
{
public:
    ViewerTestXdgFolders() { makeForThisProcess(); }
    ~ViewerTestXdgFolders()
    {
        if (m_owned && m_pid == getpid() && m_root != "/tmp") QDir(QString::fromStdString(m_root)).removeRecursively();
    }

    // Folders of this process's own, unless this process already made them.
    void makeForThisProcess()
    {
        if (m_pid == getpid()) return;
        m_pid = getpid();
        // A test that runs itself again in a child process hands the child its folders.
        const char* inherited = std::getenv(VIEWER_TEST_INHERITED_ROOT);
        char pattern[] = "/tmp/orv-viewer-test-XXXXXX";
        const char* root = inherited && *inherited ? inherited : mkdtemp(pattern);
        m_owned = root != inherited;
        m_root = root ? root : "/tmp";
        m_userConfig = m_root + "/config";
        m_systemConfig = m_root + "/system-config";
        m_data = m_root + "/data";
        for (const std::string* folder : {&m_userConfig, &m_systemConfig, &m_data})
        {
            QDir().mkpath(QString::fromStdString(*folder));
        }
        setenv("XDG_CONFIG_HOME", m_userConfig.c_str(), 1);
        setenv("XDG_CONFIG_DIRS", m_systemConfig.c_str(), 1);
        setenv("XDG_DATA_HOME", m_data.c_str(), 1);
    }

    pid_t m_pid = 0;
    bool m_owned = true;
    std::string m_root;
    std::string m_userConfig;
    std::string m_systemConfig;
    std::string m_data;
};

ViewerTestXdgFolders viewerTestXdgFolders;

// Runs in every process that runs tests, before its first test.
class ViewerTestXdgEnvironment : public testing::Environment
{
public:
    void SetUp() override { viewerTestXdgFolders.makeForThisProcess(); }
};

testing::Environment* const viewerTestXdgEnvironment = testing::AddGlobalTestEnvironment(new ViewerTestXdgEnvironment);

// The OpenGL contexts of the application's widgets (the viewer widgets and any other OpenGL widget) as
// sources of the tests' OpenGL error check: an error code left in one fails the test that left it, read at the
// end of the test and when Qt is about to destroy the context (a layout change, a widget moved to another
// window). Each context is watched from the first event its widget gets while it has one.
class ViewerTestWidgetContexts : public QObject, public orv::test::OpenGLErrorSource
{
public:
    explicit ViewerTestWidgetContexts(QObject* parent) : QObject(parent) {}

    void checkOpenGLErrors() override
    {
        for (QWidget* widget : QApplication::allWidgets())
        {
            if (auto* glWidget = qobject_cast<QOpenGLWidget*>(widget)) check(glWidget);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint || event->type() == QEvent::Show || event->type() == QEvent::Resize)
        {
            if (auto* glWidget = qobject_cast<QOpenGLWidget*>(watched)) watch(glWidget);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void watch(QOpenGLWidget* widget)
    {
        QOpenGLContext* context = widget->context();
        if (!context || m_watched.contains(context)) return;
        m_watched.insert(context);
        const QString where = QStringLiteral("the widget %1").arg(QString::fromLatin1(widget->metaObject()->className()));
        connect(context, &QOpenGLContext::aboutToBeDestroyed, this, [this, context, where] {
            m_watched.remove(context);
            // The widget is going (or leaving its window): its context is read on a surface of its own.
            QOpenGLContext* previous = QOpenGLContext::currentContext();
            QSurface* previousSurface = previous ? previous->surface() : nullptr;
            QOffscreenSurface surface;
            surface.setFormat(context->format());
            surface.create();
            if (previous == context || context->makeCurrent(&surface)) readErrors(context, where);
            if (previous != context)
            {
                context->doneCurrent();
                if (previous && previousSurface) previous->makeCurrent(previousSurface);
            }
        });
    }

    void check(QOpenGLWidget* widget)
    {
        QOpenGLContext* context = widget->context();
        if (!context || !context->isValid()) return;
        watch(widget);
        QOpenGLContext* previous = QOpenGLContext::currentContext();
        QSurface* previousSurface = previous ? previous->surface() : nullptr;
        widget->makeCurrent();
        readErrors(context, QStringLiteral("the widget %1").arg(QString::fromLatin1(widget->metaObject()->className())));
        widget->doneCurrent();
        if (previous && previousSurface) previous->makeCurrent(previousSurface);
    }

    static void readErrors(QOpenGLContext* context, const QString& where)
    {
        QOpenGLFunctions* gl = context->functions();
        // A lost context reports its error again on every call: a few are enough.
        for (int i = 0; i < 8; ++i)
        {
            const GLenum error = gl->glGetError();
            if (error == GL_NO_ERROR) return;
            orv::test::OpenGLErrorCheck::reportError(QStringLiteral("0x%1").arg(error, 4, 16, QLatin1Char('0')).toLatin1().constData(),
                                                     where.toLatin1().constData());
        }
    }

    QSet<QOpenGLContext*> m_watched;
};

} // namespace

SXApplication* makeViewerApplication(const std::vector<std::string>& arguments)
{
    // The application keeps argc and argv for its lifetime: both live until the process ends.
    static std::vector<std::string> storedArguments;
    static std::vector<char*> argv;
    static int argc = 0;
    if (QCoreApplication::instance()) return SXApplication::instance();
    storedArguments = {"ViewerTests"};
    storedArguments.insert(storedArguments.end(), arguments.begin(), arguments.end());
    for (std::string& argument : storedArguments) argv.push_back(&argument[0]);
    argv.push_back(nullptr);
    argc = static_cast<int>(storedArguments.size());

    const SXUIMediaHint* hint = SXUI::instance()->activeMediaHint();
    QCoreApplication::setOrganizationName(hint->registryOrganizationName());
    QCoreApplication::setApplicationName(hint->registryApplicationName());
    // The toolkit attributes of the application's start (contexts that share their objects among them).
    SXStartup::setToolkitAttributes(false);
    SXApplication* application = new SXApplication(argc, argv.data());
    application->installEventFilter(new ViewerTestWidgetContexts(application));
    return application;
}

void ensureViewerApplication() { makeViewerApplication({}); }

std::string dataFile(const char* name)
{
    if (const char* folder = std::getenv("ORV_TEST_DATA")) return std::string(folder) + "/" + name;
    // build/<kind>/Viewer/ViewerTests: the source tree is three folders up.
    const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return (QFileInfo(executable).absolutePath() + QStringLiteral("/../../../Viewer/Tests/Data/")).toStdString() + name;
}

QObject* answerNextModalDialog(const std::function<void(QDialog*)>& answer, int timeoutMs)
{
    auto* timer = new QTimer;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, answer, timeoutMs] {
        QDialog* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog && clock.elapsed() < timeoutMs) return;
        timer->stop();
        timer->deleteLater();
        if (dialog) answer(dialog);
    });
    timer->start(10);
    return timer;
}

RecordingStatusBar::RecordingStatusBar() : SXStatusBar(nullptr, 0, 100, QString()) {}

void RecordingStatusBar::startProgress(const QString& message, std::size_t minimum, std::size_t maximum)
{
    startedTexts.push_back(message);
    SXStatusBar::startProgress(message, minimum, maximum);
}

void RecordingStatusBar::onUpdateProgress()
{
    SXStatusBar::onUpdateProgress();
    reports.push_back({messageLabel()->text(), progressBar()->isVisible(), progressBar()->value()});
}

bool runsAsChildOfTheSameTest() { return std::getenv(VIEWER_TEST_INHERITED_ROOT) != nullptr; }

int runTestInChildProcess(const QString& testName, const std::vector<std::pair<QString, QString>>& environmentVariables)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(VIEWER_TEST_INHERITED_ROOT, QString::fromStdString(viewerTestXdgFolders.m_root));
    for (const auto& variable : environmentVariables) environment.insert(variable.first, variable.second);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QFile::symLinkTarget("/proc/self/exe"), {"--gtest_filter=" + testName});
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit) return -1;
    return child.exitCode();
}

QString userConfigFolder() { return QString::fromStdString(viewerTestXdgFolders.m_userConfig); }
QString systemConfigFolder() { return QString::fromStdString(viewerTestXdgFolders.m_systemConfig); }
QString dataFolder() { return QString::fromStdString(viewerTestXdgFolders.m_data); }
QString userSettingsFile() { return userConfigFolder() + "/Orvane/Orvane 3D Viewer.conf"; }
QString systemSettingsFile() { return systemConfigFolder() + "/Orvane/Orvane 3D Viewer.conf"; }

} // namespace viewer_test
