/*
 * Checks the main window from within the test process, from its state at start to the settings
 * written on close, and then the steps of program entry. The window tests build a MainWindowScene,
 * find actions by their text and compare them with lists written out here, so a changed label,
 * shortcut or order has to be changed here too. The entry tests call SXStartup directly. In two of
 * them the order counts: the environment variable or plugin path is set first, and
 * ensureViewerApplication follows.
 */
#include "MainWindowTestSupport.h"
#include "ViewerTestSupport.h"

#include "SXApplication.h"
#include "SXCentralWidget.h"
#include "SXMainWindow.h"
#include "SXPersistentSettings.h"
#include "SXStartup.h"
#include "SXSvgView.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTemporaryDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

using mainwindow_test::MainWindowScene;

namespace {

// One expected action. The text is the lookup key and counts to the last ampersand: "Two Viewports
// (&2)" and "&Two Viewports (2)" are two different actions. An empty shortcut stands for an action
// that has none.
struct MainWindowActionRow
{
    const char* text;
    const char* shortcut;
    bool checkable;
};

// Every action of the table but the five recent files, which have no text until a file is opened.
const MainWindowActionRow mainWindowActionRows[] = {
    {"&Open File...", "Ctrl+O", false},
    {"&Reopen Last File", "Ctrl+L", false},
    {"&Add File...", "Shift+Ctrl+O", false},
    {"&Close", "", false},
    {"Cop&y To Clipboard", "Ctrl+C", false},
    {"Save As &Image...", "", false},
    {"&Preferences...", "", false},
    {"E&xit", "Alt+F4", false},
    {"&Fit View", "", false},
    {"&Reset View", "", false},
    {"+X", "", false},
    {"-X", "", false},
    {"+Y", "", false},
    {"-Y", "", false},
    {"+Z", "", false},
    {"-Z", "", false},
    {"Synchronized &Navigation", "", true},
    {"Use Automatic Rotation Point", "", true},
    {"Use Rubberband Zoom", "", true},
    {"Measure Distance", "", true},
    {"Delete Distance Measurement", "", false},
    {"Full Screen Viewing", "F11", false},
    {"&Legends", "", true},
    {"&Info Box", "", true},
    {"&Plot", "", true},
    {"Navigation C&ube", "", true},
    {"&Drop Shadow", "", true},
    {"Show fringes", "", true},
    {"Show vectors", "", true},
    {"Te&xt", "", true},
    {"One Viewport (&1)", "", true},
    {"Two Viewports (&2)", "", true},
    {"&Two Viewports (2)", "", true},
    {"Three Viewports (&3)", "", true},
    {"T&hree Viewports (3)", "", true},
    {"Four Viewports (&4)", "", true},
    {"&White Background", "", true},
    {"&Black Background", "", true},
    {"&Reset Background", "", true},
    {"Show All Parts", "", false},
    {"Hide Selected Parts", "", false},
    {"Show Only Selected Part", "", false},
    {"Zoom Navigation", "", true},
    {"Walk Navigation", "", true},
    {"Select &Part", "", true},
    {"Select &Element", "", true},
    {"Select &Node", "", true},
    {"Select E&lement Node", "", true},
    {"&Case Panel", "", true},
    {"&Settings Panel", "", true},
    {"Se&lection Panel", "", true},
    {"&About...", "", false},
    {"Show &Log File...", "", false},
    {"&Send To OrvaneCloud(tm)...", "Ctrl+S", false},
};

// The actions that have no image in the table.
bool mainWindowActionWithoutIcon(const QString& text)
{
    // Whole strings are compared, so an entry here must equal the action's text, ampersand
    // included.
    return QStringList{"&Close", "Save As &Image...", "E&xit", "Full Screen Viewing", "&About...", "Show &Log File..."}
        .contains(text);
}

} // namespace

TEST(MainWindowTest, StartsAsTheLogoPageOfTheApplication)
{
    MainWindowScene scene;
    SXMainWindow& window = scene.window();
    // Each test builds its own window in the same process, so instance() must name this one and
    // not a window of an earlier test.
    EXPECT_EQ(SXMainWindow::instance(), &window);
    EXPECT_EQ(window.size(), QSize(1280, 800));
    EXPECT_EQ(window.windowTitle(), QString("Orvane 3D Viewer"));
    EXPECT_EQ(window.centralViewerWidget()->currentPage(), window.centralViewerWidget()->logoView());
    EXPECT_FALSE(window.windowIcon().isNull());
    EXPECT_EQ(window.activeCase(), nullptr);
}

TEST(MainWindowTest, ActionsHaveTheirTextsShortcutsCheckabilityAndIcons)
{
    MainWindowScene scene;
    int recentFiles = 0;
    for (QAction* action : scene.window().findChildren<QAction*>())
    {
        // The condition adds 0 or 1. Separators and sub-menu entries can have an empty text as
        // well, so they are ruled out before an invisible action without text counts as a recent
        // file.
        recentFiles += action->text().isEmpty() && !action->isSeparator() && !action->menu() && !action->isVisible();
    }
    EXPECT_EQ(recentFiles, 5);
    for (const MainWindowActionRow& row : mainWindowActionRows)
    {
        SCOPED_TRACE(row.text);
        QAction* action = scene.action(row.text);
        // A missing action ends the whole test here, since the checks below use the pointer; the
        // rows after it are then not checked.
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->shortcut(), QKeySequence(row.shortcut));
        EXPECT_EQ(action->isCheckable(), row.checkable);
        // The comparison works both ways: it fails for an icon that is missing and for an icon on
        // an action listed as having none.
        EXPECT_EQ(action->icon().isNull(), mainWindowActionWithoutIcon(row.text));
        if (!action->icon().isNull())
        {
            // An icon can be non-null and still yield no picture, for example when its image
            // cannot be loaded, so one size is really drawn.
            EXPECT_FALSE(action->icon().pixmap(16, 16).isNull());
        }
    }
    // Equal cache keys mean that both actions share the same icon data, not just a similar
    // picture.
    EXPECT_EQ(scene.action("&Reopen Last File")->icon().cacheKey(), scene.action("&Open File...")->icon().cacheKey());
}

TEST(MainWindowTest, FileMenuAndToolBarsRunInTheirOrder)
{
    MainWindowScene scene;
    // Separators appear as "-". The five empty strings are the recent file actions, which are in
    // the menu even while they are hidden.
    const QStringList expected{"&Open File...", "&Reopen Last File", "&Add File...", "&Close", "-",
                               "Cop&y To Clipboard", "Save As &Image...", "-", "&Send To OrvaneCloud(tm)...",
                               "Clear OrvaneCloud Upload ID", "-", "&Preferences...", "-", "-", "", "", "", "", "",
                               "-", "E&xit"};
    EXPECT_EQ(MainWindowScene::menuTexts(scene.fileMenu(), false), expected);
    // Without recent files their separator and actions are hidden: Preferences, one separator, Exit.
    const QStringList visible{"&Open File...", "&Reopen Last File", "&Add File...", "&Close", "-",
                              "Cop&y To Clipboard", "Save As &Image...", "-", "&Send To OrvaneCloud(tm)...",
                              "Clear OrvaneCloud Upload ID", "-", "&Preferences...", "-", "-", "E&xit"};
    // After Preferences the full list has three separators and this one has two, so one separator
    // is hidden together with the five empty entries.
    EXPECT_EQ(MainWindowScene::menuTexts(scene.fileMenu(), true), visible);

    QStringList names;
    QStringList contents;
    // The bars in their order in the top area, row by row.
    QList<QToolBar*> bars = scene.window().findChildren<QToolBar*>();
    // Comparing (y, x) pairs puts the upper row first and then goes from left to right: a bar at y
    // 0, x 500 comes before one at y 30, x 0. findChildren follows the object tree, which says
    // nothing about the place on the screen.
    std::sort(bars.begin(), bars.end(), [](const QToolBar* a, const QToolBar* b) {
        return std::make_pair(a->y(), a->x()) < std::make_pair(b->y(), b->x());
    });
    for (QToolBar* bar : bars)
    {
        // Bars docked elsewhere are left out of the names and of the check that they cannot be
        // moved.
        if (scene.window().toolBarArea(bar) != Qt::TopToolBarArea) continue;
        names << bar->objectName();
        EXPECT_FALSE(bar->isMovable()) << bar->objectName().toStdString();
        // Only these three bars have their entries compared, one line per bar; the others are
        // checked by name and place in the order.
        if (bar->objectName() == "ToolBarFile" || bar->objectName() == "ToolBarView" ||
            bar->objectName() == "ToolBarPanels")
        {
            QStringList texts;
            for (QAction* entry : bar->actions()) texts << (entry->isSeparator() ? QString("-") : entry->text());
            contents << texts.join("|");
        }
    }
    EXPECT_EQ(names.join("|"), QString("ToolBarFile|ToolBarView|Animation|ToolBarPanels|settingsToolbar"));
    EXPECT_EQ(contents.join("\n"), QString("&Open File...|&Add File...|&Send To OrvaneCloud(tm)...\n"
                                           "&Info Box|Navigation C&ube|Te&xt|&Legends|&Plot|-|Show fringes|"
                                           "Show vectors|-|Synchronized &Navigation|Use Automatic Rotation Point|"
                                           "Use Rubberband Zoom|Measure Distance|Delete Distance Measurement|-|"
                                           "&Selection\n"
                                           "&Case Panel|Se&lection Panel|&Settings Panel"));
    QToolBar* settingsBar = scene.window().findChild<QToolBar*>("settingsToolbar");
    ASSERT_NE(settingsBar, nullptr);
    EXPECT_FALSE(settingsBar->isFloatable());
    EXPECT_EQ(settingsBar->actions().last()->text(), QString("&Preferences..."));
}

TEST(MainWindowTest, BeforeAFileOnlyNavigationSettingsAndFullScreenAreEnabled)
{
    MainWindowScene scene;
    const QStringList alwaysOn{"Synchronized &Navigation", "Use Automatic Rotation Point", "Full Screen Viewing"};
    QMenu* viewMenu = nullptr;
    for (QMenu* menu : scene.window().findChildren<QMenu*>())
    {
        // The title is compared with its ampersand. The loop runs on after a match, so the last
        // menu with this title would be taken.
        if (menu->title() == "&View") viewMenu = menu;
    }
    ASSERT_NE(viewMenu, nullptr);
    for (QAction* action : viewMenu->actions())
    {
        if (action->isSeparator()) continue;
        SCOPED_TRACE(action->text().toStdString());
        // The navigation-mode sub-menu stays open to show its two disabled choices.
        const bool navigationMode = action->text() == "Navigation Mode";
        // Equality checks both directions: an entry outside the list must be disabled, and a
        // listed one must be enabled.
        EXPECT_EQ(action->isEnabled(), alwaysOn.contains(action->text()) || navigationMode);
        if (QMenu* sub = action->menu())
        {
            // A sub-menu has its own enabled state besides that of the action that opens it, so
            // both are checked. The entries inside must be disabled in every sub-menu, the
            // navigation one included.
            EXPECT_EQ(sub->isEnabled(), navigationMode);
            for (QAction* inner : sub->actions()) EXPECT_FALSE(inner->isEnabled()) << inner->text().toStdString();
        }
    }
    EXPECT_FALSE(scene.action("&Add File...")->isEnabled());
    EXPECT_FALSE(scene.action("&Close")->isEnabled());
    EXPECT_FALSE(scene.action("Cop&y To Clipboard")->isEnabled());
    EXPECT_TRUE(scene.action("&Open File...")->isEnabled());
}

TEST(MainWindowTest, AboutShowsTheApplicationNameVersionAndBuild)
{
    MainWindowScene scene;
    QStringList texts;
    QString title;
    // The answer is set up before the trigger, because a modal dialog holds trigger() until it is
    // closed. The lambda writes to the local variables by reference, so they must outlive the
    // dialog; accept() closes it and lets the test go on.
    viewer_test::answerNextModalDialog([&](QDialog* dialog) {
        // The class name comes from the meta object at run time, so the test needs no header of
        // the dialog class.
        title = dialog->metaObject()->className();
        for (QLabel* label : dialog->findChildren<QLabel*>()) texts << label->text();
        dialog->accept();
    });
    scene.action("&About...")->trigger();
    EXPECT_EQ(title, QString("SXOrvaneAboutBox"));
    EXPECT_TRUE(texts.join("\n").contains("Orvane 3D Viewer 1.6-0-429ea163")) << texts.join("\n").toStdString();
}

TEST(MainWindowTest, ClosingWithoutFilesWritesTheSettings)
{
    MainWindowScene scene;
    SXApplication::instance()->persistentSettings()->setUseCompactCaseList(true);
    // The file must not exist yet, even though a setting has just been changed. What is read below
    // was therefore written by close(), and the changed value gives a known text to look for.
    ASSERT_FALSE(QFile::exists(viewer_test::userSettingsFile()));
    scene.window().close();
    QFile file(viewer_test::userSettingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_TRUE(content.contains("compactCaseList=true"));
    EXPECT_TRUE(content.contains("geometry")) << content.toStdString();
}

// Program entry.

TEST(MainWindowTest, SoftwareOpenGLSwitchAndSetting)
{
    struct Row
    {
        std::vector<std::string> arguments;
        bool setting;
        bool expected;
    };
    // The switch is matched in any letter case, but a leading space spoils it. The setting is
    // enough without the switch, and the last row shows that the first argument is examined too.
    const Row rows[] = {
        {{"OrvViewer", "-software"}, false, true},  {{"OrvViewer", "-SOFTWARE"}, false, true},
        {{"OrvViewer", "-SoftWare"}, false, true},  {{"OrvViewer", " -software"}, false, false},
        {{"OrvViewer", "model.xqf"}, true, true},   {{"OrvViewer", "model.xqf"}, false, false},
        {{"-software"}, false, true},
    };
    for (const Row& row : rows)
    {
        // The row is const while argv needs writable characters, so the strings are copied. The
        // pointers taken below stay valid only as long as this vector and its strings are not
        // changed.
        std::vector<std::string> arguments = row.arguments;
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(&argument[0]);
        EXPECT_EQ(SXStartup::softwareOpenGLRequested(row.setting, static_cast<int>(argv.size()), argv.data()),
                  row.expected)
            << arguments.back();
    }
}

TEST(MainWindowTest, TlsPreloadFromAnEmptyFolderLogsBothLibraries)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The variable must be set before tlsLibraryFolder() is asked. The new folder is empty, so
    // neither library can be found in it.
    qputenv("ORV_TAMBLIN_SSL_PATH", folder.path().toUtf8());
    viewer_test::ensureViewerApplication();
    EXPECT_EQ(SXStartup::tlsLibraryFolder(), folder.path());
    SXStartup::TlsLibraries libraries;
    EXPECT_FALSE(SXStartup::preloadTlsLibraries(SXStartup::tlsLibraryFolder(), &libraries));
    // The ssl object is used although the preload has failed, so preloadTlsLibraries must fill the
    // structure in that case too.
    EXPECT_FALSE(libraries.ssl->isLoaded());

    QFile log(SXApplication::logFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // The log may hold other lines, so only the parts are searched for. The folder's path in the
    // message ties it to this test's own temporary folder.
    EXPECT_TRUE(text.contains("Error loading OpenSSL (tried to load from: " + folder.path() + ")")) << text.toStdString();
    EXPECT_TRUE(text.contains("err crypto: "));
    EXPECT_TRUE(text.contains("err ssl: "));

    // A variable that is set but empty and one that is absent are different cases: the first gives
    // an empty folder name, the second falls back to qt5/ssl beside the program.
    qputenv("ORV_TAMBLIN_SSL_PATH", "");
    EXPECT_EQ(SXStartup::tlsLibraryFolder(), QString());
    qunsetenv("ORV_TAMBLIN_SSL_PATH");
    EXPECT_EQ(SXStartup::tlsLibraryFolder(), QCoreApplication::applicationDirPath() + "/qt5/ssl");
}

TEST(MainWindowTest, PluginPathLiesInTheApplicationFolder)
{
    // Qt lists only folders that exist.
    const QString plugins = QFileInfo(QFile::symLinkTarget("/proc/self/exe")).absolutePath() + "/qt5/plugins";
    // True only if this test created the folder, so that a folder that was already there is not
    // deleted at the end.
    const bool made = !QFileInfo::exists(plugins) && QDir().mkpath(plugins);
    // The path is added before the application is requested, and the list is read after that, so
    // the entry has to survive the creation of the application.
    SXStartup::addPluginPath();
    viewer_test::ensureViewerApplication();
    const QStringList paths = QCoreApplication::libraryPaths();
    EXPECT_TRUE(paths.contains(QCoreApplication::applicationDirPath() + "/qt5/plugins")) << paths.join(";").toStdString();
    for (const QString& path : paths) EXPECT_TRUE(QDir::isAbsolutePath(path)) << path.toStdString();
    // The checks above are EXPECT and not ASSERT, so a failure still reaches this removal. It
    // deletes the plugins folder and leaves its qt5 parent.
    if (made) QDir(plugins).removeRecursively();
}
