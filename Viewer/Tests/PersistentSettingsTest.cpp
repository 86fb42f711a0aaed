/*
 * Checks what SXPersistentSettings keeps between runs, using QSettings stores in the user and
 * system scopes. A test either sets options on one object, writes them and reads them with a fresh
 * one, or plants raw entries and looks at what a read makes of them. Raw entries are also read
 * back without the class under test, to see what was stored. Nothing here empties the stores, so
 * the test of the defaults needs them to start without entries.
 */
#include "SXPersistentSettings.h"
#include "ViewerTestSupport.h"

#include "OrvCore/PtrRef.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QSettings>

namespace {

// Makes a new object for each call, so that what its getters return after readSettings comes from
// the stores and not from values an earlier object still held.
orv::PtrRef<SXPersistentSettings> settingsTestRead()
{
    orv::PtrRef<SXPersistentSettings> settings(new SXPersistentSettings());
    settings->readSettings();
    return settings;
}

QSettings::Status settingsTestWriteUser(const QString& key, const QVariant& value)
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, "Orvane", "Orvane 3D Viewer");
    store.setValue(key, value);
    store.sync();
    return store.status();
}

QVariant settingsTestStoredUser(const QString& key)
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, "Orvane", "Orvane 3D Viewer");
    // With fallbacks on, a key missing here would be looked up in the system scope too, and a
    // value from there would pass as the user's. With them off, a missing key gives an invalid
    // QVariant.
    store.setFallbacksEnabled(false);
    return store.value(key);
}

void settingsTestExpectOwnerOnly()
{
    const QFile::Permissions permissions = QFileInfo(viewer_test::userSettingsFile()).permissions();
    // Mode 0600 has no bit of this mask and gives 0; 0644 has ReadGroup and ReadOther and fails.
    // The QFileInfo is made anew on every call, so a change of permissions between two calls is
    // seen.
    EXPECT_EQ(permissions & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOwner), 0);
    EXPECT_TRUE(permissions & QFile::ReadOwner);
    EXPECT_TRUE(permissions & QFile::WriteOwner);
}

} // namespace

TEST(PersistentSettingsTest, FirstStartGivesTheDefaults)
{
    orv::PtrRef<SXPersistentSettings> settings = settingsTestRead();
    EXPECT_TRUE(settings->multisample());
    EXPECT_TRUE(settings->vertexBufferObjects());
    EXPECT_TRUE(settings->useDefaultAutoRotationPoint());
    EXPECT_TRUE(settings->useDefaultZoomNavigation());
    EXPECT_FALSE(settings->swOpenGL());
    EXPECT_FALSE(settings->optimizePartRendering());
    EXPECT_FALSE(settings->showPickingPanelWhenPicking());
    EXPECT_FALSE(settings->useCompactCaseList());
    EXPECT_EQ(settings->transparencyMode(), cmx::View::TRANSPARENCY_AUTO);
    EXPECT_TRUE(settings->recentFiles().isEmpty());
    EXPECT_TRUE(settings->geometry().isEmpty());
    EXPECT_TRUE(settings->fontPath().isEmpty());
    EXPECT_TRUE(settings->orvaneCloudUploadId().isEmpty());
}

TEST(PersistentSettingsTest, EveryOptionRoundTripsAndTheFileIsTheOwnersOnly)
{
    viewer_test::ensureViewerApplication();
    {
        orv::PtrRef<SXPersistentSettings> settings = settingsTestRead();
        // Each switch and the transparency mode get a value other than the default checked in the
        // first test, so an option that is not written or not read shows up as its default below.
        settings->setSWOpenGL(true);
        settings->setMultisample(false);
        settings->setVertexBufferObjects(false);
        settings->setOptimizePartRendering(true);
        settings->setUseDefaultAutoRotationPoint(false);
        settings->setShowPickingPanelWhenPicking(true);
        settings->setUseDefaultZoomNavigation(false);
        settings->setUseCompactCaseList(true);
        settings->setTransparencyMode(cmx::View::TRANSPARENCY_WEIGHTED_AVERAGE);
        settings->setLastOpenFileFolder("/data/models");
        settings->setLastSaveImageFolder("/data/pictures");
        settings->recentFiles() << "/a.xqf" << "/b.xqfx";
        // The two escaped bytes are one accented letter in UTF-8, so the ID has to survive outside
        // ASCII. The hyphen ends the hexadecimal escape; a digit there would be taken into it.
        settings->setOrvaneCloudUploadId(QString::fromUtf8("key-\xc3\xa9-42"));
        QMainWindow window;
        settings->writeSettings(&window);
    }
    settingsTestExpectOwnerOnly();

    orv::PtrRef<SXPersistentSettings> settings = settingsTestRead();
    EXPECT_TRUE(settings->swOpenGL());
    EXPECT_FALSE(settings->multisample());
    EXPECT_FALSE(settings->vertexBufferObjects());
    EXPECT_TRUE(settings->optimizePartRendering());
    EXPECT_FALSE(settings->useDefaultAutoRotationPoint());
    EXPECT_TRUE(settings->showPickingPanelWhenPicking());
    EXPECT_FALSE(settings->useDefaultZoomNavigation());
    EXPECT_TRUE(settings->useCompactCaseList());
    EXPECT_EQ(settings->transparencyMode(), cmx::View::TRANSPARENCY_WEIGHTED_AVERAGE);
    EXPECT_EQ(settings->lastOpenFileFolder(), "/data/models");
    EXPECT_EQ(settings->lastSaveImageFolder(), "/data/pictures");
    EXPECT_EQ(settings->recentFiles(), (QStringList{"/a.xqf", "/b.xqfx"}));
    EXPECT_EQ(settings->orvaneCloudUploadId(), QString::fromUtf8("key-\xc3\xa9-42"));
    EXPECT_FALSE(settings->geometry().isEmpty());
    EXPECT_EQ(settingsTestStoredUser("1.6-0/MainWindow/geometry").toByteArray(), settings->geometry());

    // A file left readable by others by an earlier version is closed again by the next write.
    QFile::setPermissions(viewer_test::userSettingsFile(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::ReadGroup);
    settings->writeSettings(nullptr);
    settingsTestExpectOwnerOnly();
}

TEST(PersistentSettingsTest, TransparencyModeOutsideTheListReadsAsAutomatic)
{
    // 8 is still a mode and 9 is not, which fixes the upper end of the range; -1 tries the lower
    // one. Stored text counts when it reads as a number: "4" gives PEELING_3, while "dual" gives
    // AUTO.
    const struct
    {
        QVariant stored;
        cmx::View::TransparencyMode expected;
    } cases[] = {{8, cmx::View::TRANSPARENCY_SIMPLE}, {9, cmx::View::TRANSPARENCY_AUTO}, {-1, cmx::View::TRANSPARENCY_AUTO},
                 {"4", cmx::View::TRANSPARENCY_PEELING_3}, {"dual", cmx::View::TRANSPARENCY_AUTO}};
    for (const auto& c : cases)
    {
        // A failed write would leave the previous case's value in the store, and the read would be
        // judged against the wrong expectation, so the test stops here.
        ASSERT_EQ(settingsTestWriteUser("OpenGL/transparencyMode", c.stored), QSettings::NoError);
        EXPECT_EQ(settingsTestRead()->transparencyMode(), c.expected) << c.stored.toString().toStdString();
    }
}

TEST(PersistentSettingsTest, RecentFilesStopAtTheFirstGapAndWriteAtMostFive)
{
    // Entry 3 is left out: the read takes 1 and 2, finds nothing at 3 and stops, so /f4 is not
    // returned although it is stored.
    for (int i : {1, 2, 4}) ASSERT_EQ(settingsTestWriteUser(QString("RecentFiles/MRUFile%1").arg(i), QString("/f%1").arg(i)), QSettings::NoError);
    orv::PtrRef<SXPersistentSettings> settings = settingsTestRead();
    EXPECT_EQ(settings->recentFiles(), (QStringList{"/f1", "/f2"}));

    // Seven entries go in and five are stored: /s4 replaces the /f4 left from above, and MRUFile6
    // is not written.
    settings->recentFiles() = QStringList{"/s1", "/s2", "/s3", "/s4", "/s5", "/s6", "/s7"};
    settings->writeSettings(nullptr);
    EXPECT_FALSE(settingsTestStoredUser("RecentFiles/MRUFile6").isValid());
    EXPECT_EQ(settingsTestRead()->recentFiles(), (QStringList{"/s1", "/s2", "/s3", "/s4", "/s5"}));

    // Entries above the number written stay, and a read takes them when no gap precedes them.
    settings->recentFiles() = QStringList{"/t1", "/t2"};
    settings->writeSettings(nullptr);
    EXPECT_EQ(settingsTestRead()->recentFiles(), (QStringList{"/t1", "/t2", "/s3", "/s4", "/s5"}));
}

TEST(PersistentSettingsTest, LayoutIsPerVersionAndTheFontPathComesFromTheSystemScope)
{
    viewer_test::ensureViewerApplication();
    ASSERT_EQ(settingsTestWriteUser("1.6-0/MainWindow/geometry", QByteArray("geometry bytes")), QSettings::NoError);
    ASSERT_EQ(settingsTestWriteUser("1.6-0/MainWindow/state", QByteArray("state bytes")), QSettings::NoError);
    // This entry and the user's fontPath below are decoys: state() must return the bytes under
    // 1.6-0, and fontPath() the system scope's folder.
    ASSERT_EQ(settingsTestWriteUser("1.5-0/MainWindow/state", QByteArray("older")), QSettings::NoError);
    ASSERT_EQ(settingsTestWriteUser("fontPath", "/user/fonts"), QSettings::NoError);
    {
        QSettings system(QSettings::NativeFormat, QSettings::SystemScope, "Orvane", "Orvane 3D Viewer");
        system.setValue("fontPath", "/system/fonts");
        system.sync();
        ASSERT_EQ(system.status(), QSettings::NoError);
    }
    ASSERT_TRUE(QFile::exists(viewer_test::systemSettingsFile()));

    orv::PtrRef<SXPersistentSettings> settings = settingsTestRead();
    EXPECT_EQ(settings->geometry(), QByteArray("geometry bytes"));
    EXPECT_EQ(settings->state(), QByteArray("state bytes"));
    EXPECT_EQ(settings->fontPath(), "/system/fonts");

    // In full screen the stored layout is left as it was.
    QMainWindow window;
    window.showFullScreen();
    ASSERT_TRUE(window.isFullScreen());
    settings->writeSettings(&window);
    // The planted text is not what QMainWindow would save as its geometry, so an overwrite would
    // show here.
    EXPECT_EQ(settingsTestStoredUser("1.6-0/MainWindow/geometry").toByteArray(), QByteArray("geometry bytes"));
    EXPECT_EQ(settingsTestStoredUser("1.6-0/MainWindow/state").toByteArray(), QByteArray("state bytes"));
}

TEST(PersistentSettingsTest, UploadIdIsStoredAsABlobUnderTheStoredKey)
{
    orv::PtrRef<SXPersistentSettings> settings = settingsTestRead();
    settings->setOrvaneCloudUploadId("my-upload-id");
    EXPECT_EQ(settings->orvaneCloudUploadId(), "my-upload-id");
    const QByteArray blob = settings->encryptedCloudUploadId();
    EXPECT_EQ(blob.size(), 32);
    EXPECT_FALSE(blob.contains("my-upload-id"));

    // The first ID made a key of 32 hexadecimal digits in the user scope; the program holds none.
    const QString key = settingsTestStoredUser("Cloud/uploadIdKey").toString();
    EXPECT_EQ(key.size(), 32);
    // fromHex skips characters that are not hexadecimal digits, so 32 digits give 16 bytes, and a
    // key with several other characters among them gives fewer.
    EXPECT_EQ(QByteArray::fromHex(key.toLatin1()).size(), 16);
    settingsTestExpectOwnerOnly();

    settings->writeSettings(nullptr);
    EXPECT_EQ(settingsTestStoredUser("Cloud/uploadId").toByteArray(), blob);
    EXPECT_EQ(settingsTestRead()->orvaneCloudUploadId(), "my-upload-id");

    // Another key (the system scope's comes first) does not give the text back.
    {
        QSettings system(QSettings::NativeFormat, QSettings::SystemScope, "Orvane", "Orvane 3D Viewer");
        system.setValue("Cloud/uploadIdKey", "00112233445566778899aabbccddeeff");
        system.sync();
    }
    EXPECT_NE(settingsTestRead()->orvaneCloudUploadId(), "my-upload-id");

    // A null ID empties the blob. The stored entry may be gone or left empty: toByteArray gives an
    // empty array for both.
    settings->setOrvaneCloudUploadId(QString());
    EXPECT_TRUE(settings->encryptedCloudUploadId().isEmpty());
    settings->writeSettings(nullptr);
    EXPECT_TRUE(settingsTestStoredUser("Cloud/uploadId").toByteArray().isEmpty());
    EXPECT_TRUE(settingsTestRead()->orvaneCloudUploadId().isEmpty());
}
