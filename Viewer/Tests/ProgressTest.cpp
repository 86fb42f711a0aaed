/*
 * Checks how the viewer shows that it is busy. The status bar, the wait cursor and the signal
 * blocker are first tested each on its own; the last test then makes a recording status bar the
 * application's progress control and opens a real file, so that the reports come from the load
 * itself. The override cursor and the progress control outlive a test, so each is cleared again at
 * the end.
 */
#include "SXApplication.h"
#include "SXSignalBlocker.h"
#include "SXStatusBar.h"
#include "SXWaitCursor.h"
#include "ViewerTestSupport.h"

#include "PlateTestFile.h"

#include "cmxViewManager.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QLabel>
#include <QProgressBar>

TEST(ProgressTest, StatusBarShowsAnOperationAndHidesItAfterwards)
{
    viewer_test::ensureViewerApplication();
    SXStatusBar bar(nullptr, 0, 100, QString());
    bar.show();
    EXPECT_TRUE(bar.progressBar()->isHidden());

    bar.startProgress("Opening file...", 0, 100);
    EXPECT_EQ(bar.messageLabel()->text(), "Opening file...");
    EXPECT_FALSE(bar.progressBar()->isHidden());
    EXPECT_EQ(bar.progressBar()->value(), 0);

    bar.update(40);
    EXPECT_EQ(bar.value(), 40u);
    EXPECT_EQ(bar.progressBar()->value(), 40);
    // Outside the bar's range: stored, while the bar keeps its position.
    bar.update(150);
    EXPECT_EQ(bar.value(), 150u);
    EXPECT_EQ(bar.progressBar()->value(), 40);
    EXPECT_FALSE(bar.aborted());

    // Starts as true, so that false afterwards proves updateProgress wrote the answer.
    bool aborted = true;
    bar.updateProgress(60, &aborted);
    EXPECT_FALSE(aborted);

    // The second turn stops an operation that is already stopped, which must leave the bar in the
    // same state.
    for (int i = 0; i < 2; ++i)
    {
        bar.stopProgress();
        EXPECT_TRUE(bar.progressBar()->isHidden());
        EXPECT_TRUE(bar.messageLabel()->text().isEmpty());
        EXPECT_EQ(bar.value(), 0u);
    }
}

TEST(ProgressTest, NestedWaitCursorsSetTheOverrideOnce)
{
    viewer_test::ensureViewerApplication();
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        SXWaitCursor outer;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            SXWaitCursor inner;
            EXPECT_EQ(SXWaitCursor::count(), 2);
            // One restore undoes the only override set: the inner cursor stacked none of its own.
            QGuiApplication::restoreOverrideCursor();
            EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
            // Puts back what was just taken away. If the inner cursor's destructor restored an
            // override, this one would go and the check after the block would find null.
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        }
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(SXWaitCursor::count(), 0);
}

TEST(ProgressTest, SignalBlockerUnblocksUnconditionallyAndSkipsDestroyedObjects)
{
    QObject alreadyBlocked;
    QObject open;
    // Blocked beforehand and unblocked afterwards all the same: SXSignalBlocker does not bring
    // back the earlier state, as QSignalBlocker does.
    alreadyBlocked.blockSignals(true);
    {
        SXSignalBlocker blocker(&alreadyBlocked);
        blocker.block(&open);
        auto* destroyed = new QObject();
        blocker.block(destroyed);
        EXPECT_TRUE(open.signalsBlocked());
        delete destroyed;
    }
    EXPECT_FALSE(alreadyBlocked.signalsBlocked());
    EXPECT_FALSE(open.signalsBlocked());
}

TEST(ProgressTest, RealOpenPaintsRisingProgressWithoutProcessingUserInput)
{
    viewer_test::ensureViewerApplication();
    SXApplication* app = SXApplication::instance();
    app->viewManager()->createView(1);
    viewer_test::RecordingStatusBar bar;
    bar.show();
    app->setProgressControl(&bar);

    // A click waiting in the queue when the load starts is still waiting when it ends.
    QPushButton button("Close");
    button.show();
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&clicks] { ++clicks; });
    const QPoint centre = button.rect().center();
    // The queue takes ownership of posted events, so nothing here deletes them. Only the press and
    // the release together make one click.
    QCoreApplication::postEvent(&button, new QMouseEvent(QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(&button, new QMouseEvent(QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));

    QString message;
    ASSERT_TRUE(app->open(QString::fromStdString(platefile::plateFile()), &message)) << message.toStdString();
    EXPECT_EQ(clicks, 0);

    ASSERT_FALSE(bar.reports.empty());
    // Lies below a first report of 0. Values may repeat but not fall: 0, 40, 40, 100 passes, while
    // 40, 30 fails.
    int previous = -1;
    for (const viewer_test::RecordingStatusBar::Report& report : bar.reports)
    {
        EXPECT_EQ(report.text, "Opening file...");
        EXPECT_TRUE(report.barVisible);
        EXPECT_GE(report.value, previous);
        previous = report.value;
    }
    EXPECT_EQ(bar.reports.back().value, 100);
    EXPECT_TRUE(bar.progressBar()->isHidden());
    app->setProgressControl(nullptr);

    // Delivers the waiting press and release, which shows that the click was held back during the
    // load and not lost.
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 1);
}
