/*
 * Checks the registry of editions that the user interface keeps and the one it presents as active.
 * The registry maps edition numbers to media hints, and several numbers may lead to one shared
 * object. The second test then follows the active hint to its images and files.
 */
#include "SXUI.h"
#include "SXUIMediaHint.h"
#include "ViewerTestSupport.h"

#include <QFile>
#include <QIcon>
#include <QPixmap>

#include <gtest/gtest.h>

#include <map>
#include <set>

TEST(EditionTest, RegistryHoldsEveryEditionAndPresentsTheMakersOwn)
{
    const std::map<int, const SXUIMediaHint*>& hints = SXUI::instance()->mediaHints();
    std::set<int> numbers;
    for (const auto& entry : hints) numbers.insert(entry.first);
    EXPECT_EQ(numbers, (std::set<int>{1001, 1002, 1003, 1009, 1010, 1011, 1012, 1013, 1014, 1015}));

    const SXUIMediaHint* active = SXUI::instance()->activeMediaHint();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->id(), 1002);
    EXPECT_EQ(active->applicationName(), "Orvane 3D Viewer");
    EXPECT_EQ(active->applicationVersion(), "1.6-0");
    // Compares pointers: these six numbers lead to the very object registered as 1002, so its id
    // differs from the number it was looked up by.
    for (int number : {1001, 1009, 1012, 1013, 1014, 1015}) EXPECT_EQ(hints.at(number), active) << number;
    for (int number : {1003, 1010, 1011})
    {
        EXPECT_NE(hints.at(number), active) << number;
        EXPECT_EQ(hints.at(number)->id(), number);
    }
    // Editions with a hint of their own still share these two registry names with the active one.
    for (const auto& entry : hints)
    {
        EXPECT_EQ(entry.second->registryOrganizationName(), "Orvane") << entry.first;
        EXPECT_EQ(entry.second->registryApplicationName(), "Orvane 3D Viewer") << entry.first;
    }
}

TEST(EditionTest, ActiveEditionImagesAreInTheResources)
{
    viewer_test::ensureViewerApplication();
    const SXUIMediaHint* active = SXUI::instance()->activeMediaHint();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->applicationLogo().size(), QSize(72, 72));
    // QIcon may return a smaller pixmap than requested but never a larger one, so an exact match
    // shows the icon can fill 16 by 16.
    EXPECT_EQ(active->windowTitleIcon().pixmap(16, 16).size(), QSize(16, 16));
    EXPECT_FALSE(active->applicationIcon().isNull());
    EXPECT_TRUE(QFile::exists(active->logoFile()));
    EXPECT_TRUE(QFile::exists(active->helpFile()));
}
