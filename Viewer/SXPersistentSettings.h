#pragma once

#include "cmxView.h"

#include "OrvCore/RefCountedObject.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QMainWindow;

// The user's options and remembered values, held in memory, read from the settings store of the active
// edition at start-up and written back when asked. The user-scope store holds everything but the font
// path, which comes from the system-scope store. The stored upload ID is encrypted under the key
// "Cloud/uploadIdKey" (32 hexadecimal digits) of the system scope or, failing that, the user scope; the
// settings file is readable and writable by its owner only.
class SXPersistentSettings : public orv::RefCountedObject
{
public:
    // The defaults: multisampling, vertex buffer objects, automatic rotation point and zoom navigation on,
    // everything else off, empty or 0.
    SXPersistentSettings();

    // Reads both stores into the members; missing or unreadable entries give the defaults.
    void readSettings();
    // Writes the user-scope store from the members, and the layout of the main window
    // (SXMainWindow::instance()) when there is one and it is not in full screen. Leaves the file with
    // mode 0600.
    void writeSettings();
    // The same with the layout of mainWindow, when it is given and not in full screen.
    void writeSettings(const QMainWindow* mainWindow);

    bool swOpenGL() const;
    void setSWOpenGL(bool on);
    bool multisample() const;
    void setMultisample(bool on);
    bool vertexBufferObjects() const;
    void setVertexBufferObjects(bool on);
    bool optimizePartRendering() const;
    void setOptimizePartRendering(bool on);
    bool useDefaultAutoRotationPoint() const;
    void setUseDefaultAutoRotationPoint(bool on);
    bool showPickingPanelWhenPicking() const;
    void setShowPickingPanelWhenPicking(bool on);
    bool useDefaultZoomNavigation() const;
    void setUseDefaultZoomNavigation(bool on);
    bool useCompactCaseList() const;
    void setUseCompactCaseList(bool on);
    cmx::View::TransparencyMode transparencyMode() const;
    void setTransparencyMode(cmx::View::TransparencyMode mode);

    QString lastOpenFileFolder() const;
    void setLastOpenFileFolder(const QString& folder);
    QString lastSaveImageFolder() const;
    void setLastSaveImageFolder(const QString& folder);

    // The recent files, most recent first; the first five are written.
    QStringList& recentFiles();
    // Window geometry and state read last (written from the main window only).
    QByteArray geometry() const;
    QByteArray state() const;
    // Font folder read last from the system-scope store.
    QString fontPath() const;

    // The stored upload ID decrypted, up to its first zero byte, as UTF-8; empty when none is stored.
    QString orvaneCloudUploadId() const;
    // Holds the ID encrypted with a fresh initialisation vector; an empty ID holds an empty byte array.
    // Without a stored key, makes one from the system's random generator and stores it in the user scope.
    void setOrvaneCloudUploadId(const QString& uploadId);
    // The encrypted upload ID as held.
    QByteArray encryptedCloudUploadId() const;

protected:
    ~SXPersistentSettings() override;

private:
    QByteArray m_geometry;
    QByteArray m_state;
    QStringList m_recentFiles;
    bool m_swOpenGL = false;
    bool m_multisample = true;
    bool m_vertexBufferObjects = true;
    bool m_optimizePartRendering = false;
    cmx::View::TransparencyMode m_transparencyMode = cmx::View::TRANSPARENCY_AUTO;
    bool m_useDefaultAutoRotationPoint = true;
    bool m_showPickingPanelWhenPicking = false;
    bool m_useDefaultZoomNavigation = true;
    bool m_useCompactCaseList = false;
    QString m_lastOpenFileFolder;
    QString m_lastSaveImageFolder;
    QByteArray m_cloudUploadId;
    QString m_fontPath;
    // The 16 raw bytes of the upload-ID key, or empty when no store holds a valid one.
    QByteArray m_uploadIdKey;
};
