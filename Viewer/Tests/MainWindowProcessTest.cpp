/*
 * Starts the built viewer as a child process and judges it from outside, one test by the pixels on
 * the primary screen, the other by the text on standard error. Both poll under a time limit while
 * the process runs, note whether it still runs, then kill it and check what they collected. The
 * running state has to be read before the kill, because afterwards the process has ended in either
 * case.
 */
#include "MainWindowTestSupport.h"
#include "ViewerTestSupport.h"

#include "PlateTestFile.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

// The built viewer program, started as a separate process on this test's display, as ./run.sh starts it.

namespace {

// The environment of the program: this process's, with its own settings and data folders.
QProcessEnvironment mainWindowProcessEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // This replaces an inherited ASAN_OPTIONS as a whole, so options set by the caller do not
    // reach the viewer.
    environment.insert("ASAN_OPTIONS", "detect_leaks=0");
    return environment;
}

void mainWindowEndProcess(QProcess& process)
{
    process.kill();
    process.waitForFinished(10000);
}

} // namespace

TEST(MainWindowProcessTest, ViewerProgramShowsTheFileNamedOnItsCommandLine)
{
    viewer_test::ensureViewerApplication();
    QProcess viewer;
    viewer.setProcessEnvironment(mainWindowProcessEnvironment());
    viewer.start(ORV_VIEWER_EXECUTABLE, {QString::fromStdString(platefile::plateFile())});
    ASSERT_TRUE(viewer.waitForStarted(20000));

    // The view's background and the model (its block part in its part colour) appear on the screen.
    bool shown = false;
    QElapsedTimer clock;
    clock.start();
    // A viewer that ends early stops the wait at once instead of using up the two minutes.
    while (!shown && clock.elapsed() < 120000 && viewer.state() == QProcess::Running)
    {
        QTest::qWait(500);
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        // Both colours must be in the same grab. The background is matched closely (red 164 to
        // 188), the model loosely (red 215 to 255, green 170 to 250).
        shown = mainwindow_test::countColor(screen, QColor(176, 196, 222), 12) > 10000 &&
                mainwindow_test::countColor(screen, QColor(255, 210, 150), 40) > 200;
    }
    const bool running = viewer.state() == QProcess::Running;
    mainWindowEndProcess(viewer);
    EXPECT_TRUE(running) << viewer.readAllStandardError().toStdString();
    EXPECT_TRUE(shown);
}

TEST(MainWindowProcessTest, HelpSwitchWritesItsLinesAndStarts)
{
    QProcess viewer;
    viewer.setProcessEnvironment(mainWindowProcessEnvironment());
    viewer.start(ORV_VIEWER_EXECUTABLE, {"-help"});
    ASSERT_TRUE(viewer.waitForStarted(20000));
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    while (!output.contains("-loglevel=*") && clock.elapsed() < 60000 && viewer.state() == QProcess::Running)
    {
        // The wait answers to standard output, the default read channel, so it may last its full
        // 500 ms while standard error is being buffered.
        viewer.waitForReadyRead(500);
        output += viewer.readAllStandardError();
    }
    QTest::qWait(1000);
    const bool running = viewer.state() == QProcess::Running;
    mainWindowEndProcess(viewer);
    EXPECT_TRUE(running);
    // All eight lines, in their order.
    const char* const lines[] = {"Orvane 3D Viewer 1.6-0\n",
                                 "Results viewer for finite-element models. All rights reserved.",
                                 "-- Syntax:",
                                 "Orvane 3D Viewer <filename> <command line options>",
                                 "-- Command line options:",
                                 "-help                : Overview of command line options.",
                                 "-software            : Use software OpenGL.",
                                 "-loglevel=*          : Specify log level. loglevel=1:error, loglevel=2:warning, "
                                 "loglevel=3:info, loglevel=4:debug."};
    // Each search starts one character past the start of the last match, which enforces the order.
    // A missing line gives -1, fails, and leaves the start where it was, so the later lines are
    // still checked.
    int from = 0;
    for (const char* line : lines)
    {
        const int found = output.indexOf(line, from);
        EXPECT_GE(found, from) << line << "\n" << output.toStdString();
        if (found >= 0) from = found + 1;
    }
}
