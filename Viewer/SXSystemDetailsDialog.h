#pragma once

#include <QDialog>
#include <QPair>
#include <QString>
#include <QVector>

#include <memory>

class QLabel;
class SXViewerWidget;

namespace Ui {
class SXSystemDetailsDialog_base;
} // namespace Ui

// A report of the operating system, processor and memory, the software versions, and the OpenGL driver,
// display mode and extensions of a viewer widget's context (none when the widget is null). The report can
// be copied to the clipboard or saved as a UTF-8 text file.
class SXSystemDetailsDialog : public QDialog
{
    Q_OBJECT
public:
    // Builds the form and fills it; the GL queries run with the widget's context made current.
    SXSystemDetailsDialog(SXViewerWidget* viewerWidget, QWidget* parent = nullptr,
                          Qt::WindowFlags flags = Qt::WindowFlags());
    ~SXSystemDetailsDialog() override;

    // Fill and show their row when both texts are non-empty (":" appended to the label unless it ends
    // with one); otherwise hide it.
    void SetMainSoftwareVersion(const QString& label, const QString& version);
    void SetLumarqComponentsVersion(const QString& label, const QString& version);
    // Adds a row at the bottom of the software group when both texts are non-empty; a highlighted row is
    // shown in red unless a text already carries "<font".
    void AddVersionInfo(const QString& label, const QString& value, bool highlight);

    // The plain-text report of every group.
    QString buildDetailsString() const;

    // The trimmed second field (split at separator) of the first non-empty line of the file that starts
    // with key; without a separator the first non-empty line. A null text when the file cannot be read or
    // no line matches.
    static QString readTokenFromFile(const QString& path, const QString& key, const char* separator);
    // Vendor, name and identifier of the processor from a cpuinfo-format file; "N/A" where missing.
    static void getCPUInfo(const QString& cpuInfoPath, QString& vendor, QString& name, QString& identifier);
    // Total memory from a meminfo-format file as the file writes it; "N/A" when missing.
    static QString getPhysicalMemoryInfo(const QString& memInfoPath);

public Q_SLOTS:
    void slotCopyToClipboard();
    void slotSaveToFile();

private:
    static QString getOsInfo();
    static QString getItemInfo(const QLabel* label, const QLabel* value, const QString& fallback);
    void fillGLInfo(SXViewerWidget* viewerWidget);
    static void setVersionRow(QLabel* label, QLabel* value, const QString& labelText, const QString& version);

    std::unique_ptr<Ui::SXSystemDetailsDialog_base> m_ui;
    QVector<QPair<QLabel*, QLabel*>> m_addedRows;
};
