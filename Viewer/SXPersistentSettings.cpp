/*
 * Moves the viewer's options between memory and QSettings stores whose names come from the active
 * media hint. readSettings fills the members, the accessors work on memory alone, and
 * writeSettings puts the members back into the user store. The upload ID is held only in encrypted
 * form and is decrypted on request. Its key takes a separate path: it is read from either scope,
 * but written only when setOrvaneCloudUploadId has to make one. Read the settings before using the
 * upload ID, because both directions depend on the key found then.
 */
#include "SXPersistentSettings.h"

#include "SXEncryption.h"
#include "SXMainWindow.h"
#include "SXUI.h"
#include "SXUIMediaHint.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QMainWindow>
#include <QRandomGenerator>
#include <QSettings>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Bounds both the reading and the writing loop, so the two agree on the entries MRUFile1 to
// MRUFile5.
const int SX_MAX_RECENT_FILES = 5;
const char* const SX_UPLOAD_ID_KEY = "uploadIdKey";

// Opens the store anew on each call, under the names of the hint active at that moment. A read and
// a later write meet the same file only while those names stay the same.
std::unique_ptr<QSettings> sxOpenSettingsStore(QSettings::Scope scope)
{
    const SXUIMediaHint* hint = SXUI::instance()->activeMediaHint();
    const QString organization = hint ? hint->registryOrganizationName() : QStringLiteral("Orvane");
    const QString application = hint ? hint->registryApplicationName() : QStringLiteral("Orvane 3D Viewer");
    return std::unique_ptr<QSettings>(new QSettings(QSettings::NativeFormat, scope, organization, application));
}

// The version is part of the group name, so a layout saved by one version is not restored by
// another. Reading and writing both take the name from here and must keep doing so.
QString sxMainWindowGroup()
{
    const SXUIMediaHint* hint = SXUI::instance()->activeMediaHint();
    return (hint ? hint->applicationVersion() : QString()) + QStringLiteral("/MainWindow");
}

// The file holds the encrypted upload ID and its key: before anything is written it exists with mode 0600
// (the store replaces it by a new file that takes over the old one's mode), and it is set to 0600 again
// afterwards in case it existed with a wider mode.
void sxRestrictToOwner(const QString& path)
{
    if (path.isEmpty()) return;
    // open() creates the file but not its folders, so these have to exist first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray native = QFile::encodeName(path);
    // Without O_TRUNC an existing file keeps its contents. The mode argument counts only when this
    // call creates the file, which is why chmod follows in either case.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0) ::close(fd);
    ::chmod(native.constData(), S_IRUSR | S_IWUSR);
}

// The 16 key bytes of a stored value of 32 hexadecimal digits, or empty.
QByteArray sxParseUploadIdKey(const QVariant& stored)
{
    const QByteArray hex = stored.toString().trimmed().toLatin1();
    // Two digits stand for one byte, so 16 key bytes need exactly 32 characters; a value of 31 or
    // 33 is refused.
    if (hex.size() != 2 * static_cast<int>(SXEncryption::KEY_SIZE)) return QByteArray();
    for (char c : hex)
    {
        // fromHex skips characters that are not hexadecimal digits, so without this check a
        // damaged entry would yield a key that is too short.
        if (!std::isxdigit(static_cast<unsigned char>(c))) return QByteArray();
    }
    return QByteArray::fromHex(hex);
}

// The path is relative to the group open in the store, so call this with no group open.
QByteArray sxReadUploadIdKey(QSettings& settings)
{
    return sxParseUploadIdKey(settings.value(QStringLiteral("Cloud/") + QLatin1String(SX_UPLOAD_ID_KEY)));
}

} // namespace

SXPersistentSettings::SXPersistentSettings() = default;

SXPersistentSettings::~SXPersistentSettings() = default;

void SXPersistentSettings::readSettings()
{
    const std::unique_ptr<QSettings> user = sxOpenSettingsStore(QSettings::UserScope);
    // Only the system-scope file's own entries: the user store falls back to it, which is wanted for
    // the upload-ID key, but the font path is never taken from the user's file.
    const std::unique_ptr<QSettings> system = sxOpenSettingsStore(QSettings::SystemScope);

    user->beginGroup(sxMainWindowGroup());
    m_geometry = user->value("geometry").toByteArray();
    m_state = user->value("state").toByteArray();
    user->endGroup();

    user->beginGroup("RecentFiles");
    // Emptied first, so that a second read replaces the list instead of appending to it.
    m_recentFiles.clear();
    for (int i = 1; i <= SX_MAX_RECENT_FILES; ++i)
    {
        const QString file = user->value(QStringLiteral("MRUFile%1").arg(i)).toString();
        // With entries 1, 2 and 4 present, the loop ends at 3 and the list holds two files.
        if (file.isEmpty()) break;
        m_recentFiles.append(file);
    }
    user->endGroup();

    user->beginGroup("OpenGL");
    m_swOpenGL = user->value("SWOpenGL", false).toBool();
    m_multisample = user->value("multisample", true).toBool();
    const int mode = user->value("transparencyMode", 0).toInt();
    // A number outside the list would reach the views as an unknown mode: it counts as automatic.
    m_transparencyMode = (mode >= cmx::View::TRANSPARENCY_AUTO && mode <= cmx::View::TRANSPARENCY_SIMPLE)
                             ? static_cast<cmx::View::TransparencyMode>(mode)
                             : cmx::View::TRANSPARENCY_AUTO;
    m_vertexBufferObjects = user->value("vertexBufferObjects", true).toBool();
    m_optimizePartRendering = user->value("optimizePartRendering", false).toBool();
    user->endGroup();

    user->beginGroup("Viewer");
    m_useDefaultAutoRotationPoint = user->value("autoRotation", true).toBool();
    m_showPickingPanelWhenPicking = user->value("showPickingPanel", false).toBool();
    m_useCompactCaseList = user->value("compactCaseList", false).toBool();
    m_useDefaultZoomNavigation = user->value("zoomNavigation", true).toBool();
    user->endGroup();

    user->beginGroup("File");
    m_lastOpenFileFolder = user->value("lastFileFolder").toString();
    m_lastSaveImageFolder = user->value("lastSaveImageFolder").toString();
    user->endGroup();

    // The value is still encrypted here and stays so in memory; orvaneCloudUploadId decrypts it
    // when asked.
    m_cloudUploadId = user->value("Cloud/uploadId").toByteArray();

    m_fontPath = system->value("fontPath").toString();
    m_uploadIdKey = sxReadUploadIdKey(*system);
    // A valid system key wins, and the user's key counts only when the system one is absent or
    // malformed. Turning fallbacks off limits the second read to the user's application file,
    // which is where setOrvaneCloudUploadId stores a key it makes.
    if (m_uploadIdKey.isEmpty())
    {
        user->setFallbacksEnabled(false);
        m_uploadIdKey = sxReadUploadIdKey(*user);
    }
}

void SXPersistentSettings::writeSettings() { writeSettings(SXMainWindow::instance()); }

// Writes the members one group at a time, then forces them to disk. The font path and the
// upload-ID key are left out: the first is only ever read, the second is stored when it is made.
// The window layout comes straight from the window, so geometry() and state() still return what
// was read last.
void SXPersistentSettings::writeSettings(const QMainWindow* mainWindow)
{
    const std::unique_ptr<QSettings> user = sxOpenSettingsStore(QSettings::UserScope);
    sxRestrictToOwner(user->fileName());

    // In full screen the entries are left alone, so the layout saved earlier survives and the next
    // start does not take up the full-screen size.
    if (mainWindow && !mainWindow->isFullScreen())
    {
        user->beginGroup(sxMainWindowGroup());
        user->setValue("geometry", mainWindow->saveGeometry());
        user->setValue("state", mainWindow->saveState(0));
        user->endGroup();
    }

    user->beginGroup("OpenGL");
    user->setValue("SWOpenGL", m_swOpenGL);
    user->setValue("multisample", m_multisample);
    user->setValue("vertexBufferObjects", m_vertexBufferObjects);
    user->setValue("optimizePartRendering", m_optimizePartRendering);
    // Stored as a plain number, which readSettings checks against the range of the enum before
    // casting it back.
    user->setValue("transparencyMode", static_cast<int>(m_transparencyMode));
    user->endGroup();

    user->beginGroup("Viewer");
    user->setValue("autoRotation", m_useDefaultAutoRotationPoint);
    user->setValue("showPickingPanel", m_showPickingPanelWhenPicking);
    user->setValue("compactCaseList", m_useCompactCaseList);
    user->setValue("zoomNavigation", m_useDefaultZoomNavigation);
    user->endGroup();

    user->beginGroup("File");
    user->setValue("lastFileFolder", m_lastOpenFileFolder);
    user->setValue("lastSaveImageFolder", m_lastSaveImageFolder);
    user->endGroup();

    // Written even when empty, so that clearing the ID also replaces the encrypted value stored
    // earlier.
    user->setValue("Cloud/uploadId", m_cloudUploadId);

    // Entries above the number written stay as they are; a read stops at the first empty one.
    user->beginGroup("RecentFiles");
    // Entries count from 1 and the list from 0, so MRUFile1 takes element 0. With seven files the
    // loop ends after five, with two files after two.
    for (int i = 1; i <= SX_MAX_RECENT_FILES && i <= m_recentFiles.size(); ++i)
        user->setValue(QStringLiteral("MRUFile%1").arg(i), m_recentFiles.at(i - 1));
    user->endGroup();

    // Writes the file now. Left to the destructor, the write would come after the mode is set
    // below.
    user->sync();
    sxRestrictToOwner(user->fileName());
}

bool SXPersistentSettings::swOpenGL() const { return m_swOpenGL; }
void SXPersistentSettings::setSWOpenGL(bool on) { m_swOpenGL = on; }
bool SXPersistentSettings::multisample() const { return m_multisample; }
void SXPersistentSettings::setMultisample(bool on) { m_multisample = on; }
bool SXPersistentSettings::vertexBufferObjects() const { return m_vertexBufferObjects; }
void SXPersistentSettings::setVertexBufferObjects(bool on) { m_vertexBufferObjects = on; }
bool SXPersistentSettings::optimizePartRendering() const { return m_optimizePartRendering; }
void SXPersistentSettings::setOptimizePartRendering(bool on) { m_optimizePartRendering = on; }
bool SXPersistentSettings::useDefaultAutoRotationPoint() const { return m_useDefaultAutoRotationPoint; }
void SXPersistentSettings::setUseDefaultAutoRotationPoint(bool on) { m_useDefaultAutoRotationPoint = on; }
bool SXPersistentSettings::showPickingPanelWhenPicking() const { return m_showPickingPanelWhenPicking; }
void SXPersistentSettings::setShowPickingPanelWhenPicking(bool on) { m_showPickingPanelWhenPicking = on; }
bool SXPersistentSettings::useDefaultZoomNavigation() const { return m_useDefaultZoomNavigation; }
void SXPersistentSettings::setUseDefaultZoomNavigation(bool on) { m_useDefaultZoomNavigation = on; }
bool SXPersistentSettings::useCompactCaseList() const { return m_useCompactCaseList; }
void SXPersistentSettings::setUseCompactCaseList(bool on) { m_useCompactCaseList = on; }
cmx::View::TransparencyMode SXPersistentSettings::transparencyMode() const { return m_transparencyMode; }
void SXPersistentSettings::setTransparencyMode(cmx::View::TransparencyMode mode) { m_transparencyMode = mode; }
QString SXPersistentSettings::lastOpenFileFolder() const { return m_lastOpenFileFolder; }
void SXPersistentSettings::setLastOpenFileFolder(const QString& folder) { m_lastOpenFileFolder = folder; }
QString SXPersistentSettings::lastSaveImageFolder() const { return m_lastSaveImageFolder; }
void SXPersistentSettings::setLastSaveImageFolder(const QString& folder) { m_lastSaveImageFolder = folder; }
// Hands out the list itself, so callers edit it in place; their changes reach the store with the
// next writeSettings.
QStringList& SXPersistentSettings::recentFiles() { return m_recentFiles; }
QByteArray SXPersistentSettings::geometry() const { return m_geometry; }
QByteArray SXPersistentSettings::state() const { return m_state; }
QString SXPersistentSettings::fontPath() const { return m_fontPath; }
QByteArray SXPersistentSettings::encryptedCloudUploadId() const { return m_cloudUploadId; }

QString SXPersistentSettings::orvaneCloudUploadId() const
{
    // The decryption gets the key as a bare pointer without a length, so the size has to be
    // checked here. A missing key gives the same empty result as a missing ID.
    if (m_cloudUploadId.isEmpty() || m_uploadIdKey.size() != static_cast<int>(SXEncryption::KEY_SIZE)) return QString();
    const std::vector<unsigned char> blob(m_cloudUploadId.begin(), m_cloudUploadId.end());
    const std::string plain = SXEncryption::decryptToString(blob, reinterpret_cast<const unsigned char*>(m_uploadIdKey.constData()));
    return QString::fromUtf8(plain.c_str());
}

void SXPersistentSettings::setOrvaneCloudUploadId(const QString& uploadId)
{
    // Only the encrypted ID is dropped. The key stays, so an ID set later is encrypted under the
    // same one.
    if (uploadId.isEmpty())
    {
        m_cloudUploadId = QByteArray();
        return;
    }
    // A key already held is reused. Call readSettings first: before it, a key in the store counts
    // as absent, and the one made here would overwrite the user's entry.
    if (m_uploadIdKey.size() != static_cast<int>(SXEncryption::KEY_SIZE))
    {
        m_uploadIdKey.resize(static_cast<int>(SXEncryption::KEY_SIZE));
        // The generator fills 32-bit words, so 16 key bytes take 16 / 4 = 4 words, which are then
        // copied over as raw bytes.
        quint32 words[SXEncryption::KEY_SIZE / sizeof(quint32)];
        QRandomGenerator::system()->fillRange(words);
        std::memcpy(m_uploadIdKey.data(), words, SXEncryption::KEY_SIZE);

        const std::unique_ptr<QSettings> user = sxOpenSettingsStore(QSettings::UserScope);
        sxRestrictToOwner(user->fileName());
        // The key goes to disk at once as 32 digits, the form sxParseUploadIdKey accepts, while
        // the encrypted ID waits in memory for writeSettings.
        user->setValue(QStringLiteral("Cloud/") + QLatin1String(SX_UPLOAD_ID_KEY), QString::fromLatin1(m_uploadIdKey.toHex()));
        user->sync();
        sxRestrictToOwner(user->fileName());
    }
    const QByteArray utf8 = uploadId.toUtf8();
    const std::vector<unsigned char> blob =
        SXEncryption::encrypString(std::string(utf8.constData(), static_cast<std::size_t>(utf8.size())),
                                   reinterpret_cast<const unsigned char*>(m_uploadIdKey.constData()));
    m_cloudUploadId = QByteArray(reinterpret_cast<const char*>(blob.data()), static_cast<int>(blob.size()));
}
