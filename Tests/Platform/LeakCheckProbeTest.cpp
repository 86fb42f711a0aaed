// The leak check reaches the code that Qt's event loop calls: a block lost in a slot, an event handler, a
// paint event or a GL widget's paint fails the process that lost it, naming this file and the line of the
// allocation, under the suppressions of scripts/lsan.supp. Each road runs in a child (this executable again,
// its child case only); the same roads without a loss must end the child cleanly, so the libraries' own
// allocations on them stay suppressed and only the lost block fails.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ORV_LEAK_PROBE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORV_LEAK_PROBE_SANITIZED 1
#endif
#endif

namespace {

const char* const LEAK_PROBE_ROAD_ENV = "ORV_LEAK_PROBE_ROAD";
const char* const LEAK_PROBE_CHILD_CASE = "LeakCheckProbeChild.RunsTheRoadItIsGiven";

// Where a road keeps its block; a lossy road drops the only pointer to it.
int* volatile g_leakProbeBlock = nullptr;

// Whether the child walks the road: its own, or every road for "none".
bool leakProbeRoadIs(const char* name)
{
    const char* road = std::getenv(LEAK_PROBE_ROAD_ENV);
    return road && (std::strcmp(road, "none") == 0 || std::strcmp(road, name) == 0);
}

// Takes a block on a road; the child given that road loses it (and tells the parent the line of the
// allocation, LEAK_PROBE_TAKE's), any other frees it.
void leakProbeKeep(int* block, const char* road, int line)
{
    block[0] = 1;
    g_leakProbeBlock = block;
    const char* lossy = std::getenv(LEAK_PROBE_ROAD_ENV);
    if (lossy && std::strcmp(lossy, road) == 0)
    {
        std::fprintf(stderr, "leak probe block from line %d\n", line);
        g_leakProbeBlock = nullptr;
    }
    else
    {
        delete[] g_leakProbeBlock;
    }
}

#define LEAK_PROBE_TAKE(road) leakProbeKeep(new int[10], road, __LINE__)

class LeakProbeReceiver : public QObject
{
public:
    // A slot: connected to a timer's signal below.
    void onTimeout()
    {
        LEAK_PROBE_TAKE("slot");
        reached = true;
    }

    bool reached = false;
};

class LeakProbeWidget : public QWidget
{
public:
    bool pressed = false;
    bool painted = false;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        LEAK_PROBE_TAKE("event");
        pressed = true;
        event->accept();
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::darkCyan);
        if (!painted) LEAK_PROBE_TAKE("paint");
        painted = true;
    }
};

class LeakProbeGlWidget : public QOpenGLWidget, protected QOpenGLFunctions
{
public:
    bool painted = false;

protected:
    void initializeGL() override { initializeOpenGLFunctions(); }

    void paintGL() override
    {
        glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        if (!painted) LEAK_PROBE_TAKE("gl-paint");
        painted = true;
    }
};

// Runs the event loop until done() holds or five seconds pass; whether it held.
template <typename Done>
bool leakProbeSpin(Done done)
{
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(5000);
    while (!done() && deadline.isActive()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

#ifdef ORV_LEAK_PROBE_SANITIZED

// The line the child named for its block ("leak probe block from line N"), -1 without one.
int leakProbeLine(const std::string& errors)
{
    const std::string mark = "leak probe block from line ";
    const size_t at = errors.find(mark);
    return at == std::string::npos ? -1 : std::atoi(errors.c_str() + at + mark.size());
}

// Whether a report names this file at the line (followed by a column or the line's end, not more digits).
bool leakProbeNamesLine(const std::string& report, int line)
{
    const std::string place = "LeakCheckProbeTest.cpp:" + std::to_string(line);
    for (size_t at = report.find(place); at != std::string::npos; at = report.find(place, at + 1))
    {
        const size_t after = at + place.size();
        if (after == report.size() || !std::isdigit(static_cast<unsigned char>(report[after]))) return true;
    }
    return false;
}

struct LeakProbeChildResult
{
    int status = -1;
    std::string errors;
};

// This executable again with its child case alone, on a road, with the test set-up's leak suppressions
// (the caller's, or the project's when the caller set none); its exit status and standard error. Everything
// the child needs is made before the fork: the parent may run other threads (Qt's), so the child only
// redirects and starts the executable.
LeakProbeChildResult leakProbeRunChild(const std::string& road)
{
    LeakProbeChildResult result;
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (length <= 0) return result;
    self[length] = '\0';
    const std::string filter = std::string("--gtest_filter=") + LEAK_PROBE_CHILD_CASE;

    std::vector<std::string> environment;
    std::string lsanOptions;
    for (char** entry = environ; *entry; ++entry)
    {
        const std::string text(*entry);
        if (text.compare(0, 12, "LSAN_OPTIONS") == 0 && text.size() > 12 && text[12] == '=')
            lsanOptions = text.substr(13);
        else if (text.compare(0, std::strlen(LEAK_PROBE_ROAD_ENV) + 1, std::string(LEAK_PROBE_ROAD_ENV) + "=") != 0)
            environment.push_back(text);
    }
    if (lsanOptions.find("suppressions=") == std::string::npos)
        lsanOptions = "suppressions=" + std::string(ORV_LEAK_PROBE_SUPPRESSIONS) + ":use_tls=0:" + lsanOptions;
    environment.push_back("LSAN_OPTIONS=" + lsanOptions);
    environment.push_back(std::string(LEAK_PROBE_ROAD_ENV) + "=" + road);
    std::vector<char*> envp;
    for (std::string& text : environment) envp.push_back(&text[0]);
    envp.push_back(nullptr);
    std::vector<char*> argv = {self, const_cast<char*>(filter.c_str()), nullptr};

    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return result;
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0)
    {
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execve(self, argv.data(), envp.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    if (pid < 0)
    {
        close(pipeEnds[0]);
        return result;
    }
    char buffer[4096];
    ssize_t count = 0;
    while ((count = read(pipeEnds[0], buffer, sizeof(buffer))) > 0 || (count < 0 && errno == EINTR))
    {
        if (count > 0) result.errors.append(buffer, static_cast<size_t>(count));
    }
    close(pipeEnds[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) == pid) result.status = status;
    return result;
}

#endif

// The child's case: walks the road it is given (ORV_LEAK_PROBE_ROAD: slot, event, paint, gl-paint, or none
// for all of them without a loss). It exists only in the child the cases below start with the variable set,
// so that no other run lists it.
class LeakCheckProbeChild : public testing::Test
{
public:
    void TestBody() override;
};

const bool LEAK_PROBE_CHILD_REGISTERED =
    std::getenv(LEAK_PROBE_ROAD_ENV) &&
    testing::RegisterTest("LeakCheckProbeChild", "RunsTheRoadItIsGiven", nullptr, nullptr, __FILE__, __LINE__,
                          []() -> testing::Test* { return new LeakCheckProbeChild; });

void LeakCheckProbeChild::TestBody()
{
    static int argc = 1;
    static char arg0[] = "PlatformTests";
    static char* argv[] = {arg0, nullptr};
    QApplication application(argc, argv);

    if (leakProbeRoadIs("slot"))
    {
        LeakProbeReceiver receiver;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &receiver, &LeakProbeReceiver::onTimeout);
        timer.start(0);
        ASSERT_TRUE(leakProbeSpin([&] { return receiver.reached; }));
    }
    if (leakProbeRoadIs("event"))
    {
        LeakProbeWidget widget;
        widget.resize(64, 64);
        widget.show();
        const QPointF at(10, 10);
        QCoreApplication::postEvent(&widget, new QMouseEvent(QEvent::MouseButtonPress, at, at, widget.mapToGlobal(at.toPoint()),
                                                             Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        ASSERT_TRUE(leakProbeSpin([&] { return widget.pressed; }));
    }
    if (leakProbeRoadIs("paint"))
    {
        LeakProbeWidget widget;
        widget.resize(64, 64);
        widget.show();
        ASSERT_TRUE(leakProbeSpin([&] { return widget.painted; }));
    }
    if (leakProbeRoadIs("gl-paint"))
    {
        LeakProbeGlWidget widget;
        widget.resize(64, 64);
        widget.show();
        ASSERT_TRUE(leakProbeSpin([&] { return widget.painted; }));
    }
}

} // namespace

#ifdef ORV_LEAK_PROBE_SANITIZED

// Without a loss the roads end cleanly: the suppressions cover what Qt, the X libraries and Mesa keep
// themselves on them.
TEST(LeakCheckProbe, RoadsWithoutALossEndCleanly)
{
    const LeakProbeChildResult child = leakProbeRunChild("none");
    ASSERT_TRUE(WIFEXITED(child.status)) << child.errors;
    EXPECT_EQ(0, WEXITSTATUS(child.status)) << child.errors;
    EXPECT_EQ(std::string::npos, child.errors.find("LeakSanitizer")) << child.errors;
}

// A block lost on each road fails its process with a leak report naming this file and the allocation's line.
TEST(LeakCheckProbe, ABlockLostUnderTheEventLoopFailsWithItsFileAndLine)
{
    for (const std::string road : {"slot", "event", "paint", "gl-paint"})
    {
        SCOPED_TRACE(road);
        const LeakProbeChildResult child = leakProbeRunChild(road);
        EXPECT_TRUE(WIFEXITED(child.status) && WEXITSTATUS(child.status) != 0) << child.errors;
        const int line = leakProbeLine(child.errors);
        const size_t report = child.errors.find("ERROR: LeakSanitizer: detected memory leaks");
        if (line <= 0 || report == std::string::npos)
        {
            ADD_FAILURE() << "no leak report after the block's line:\n" << child.errors;
            continue;
        }
        EXPECT_TRUE(leakProbeNamesLine(child.errors.substr(report), line)) << child.errors;
        // The lost block alone: 40 bytes in one allocation.
        EXPECT_NE(std::string::npos, child.errors.find("SUMMARY: AddressSanitizer: 40 byte(s) leaked in 1 allocation(s).")) << child.errors;
    }
}

#endif
