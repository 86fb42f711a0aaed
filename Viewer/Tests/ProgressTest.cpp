#include "SXSignalBlocker.h"
#include "SXStatusBar.h"
#include "SXWaitCursor.h"
#include "ViewerTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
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

    bool aborted = true;
    bar.updateProgress(60, &aborted);
    EXPECT_FALSE(aborted);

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
