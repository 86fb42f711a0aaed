#pragma once

#include <QDialog>
#include <QPixmap>
#include <QString>

#include <memory>

class QShowEvent;
class SXViewerWidget;

namespace Ui {
class SXAboutBox_base;
} // namespace Ui

// An About dialog for products sold by a vendor: application name, version and bitness, logos, the
// vendor's copyright and contact rows, a powered-by line, a legal notice, and a Details button that opens
// the system details of the viewer widget given at construction (may be null; not owned).
class SXAboutBox : public QDialog
{
    Q_OBJECT
public:
    SXAboutBox(SXViewerWidget* viewerWidget, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~SXAboutBox() override;

    // Window title "About <name>" and the name label.
    void setApplicationName(const QString& name);
    void setApplicationLogo(const QPixmap& logo);
    // Kept for the details and shown in the version label (links open externally).
    void setApplicationVersion(const QString& version);
    // Kept for the details dialog.
    void setOrvaneComponentsVersion(const QString& version);
    void setNumBitsText(const QString& text);
    void setOrvaneLogo(const QPixmap& logo);
    // Empty texts and null pixmaps hide their labels; others set and show them.
    void setApplicationCopyright(const QString& copyright);
    void setVendorLogo(const QPixmap& logo);
    void setVendorTelephone(const QString& telephone);
    void setVendorFax(const QString& fax);
    void setVendorSkype(const QString& skype);
    void setVendorEmail(const QString& email);
    void setVendorInternet(const QString& internet);
    void setLegalInformation(const QString& legal);
    void setGraphicsPoweredBy(const QString& poweredBy);

protected:
    // Hides the gap under the vendor logo when there is neither vendor logo nor copyright, then fits the
    // dialog to its contents.
    void showEvent(QShowEvent* event) override;

public Q_SLOTS:
    // Runs the system details dialog modally.
    void slotShowSystemDetailsDialog();

private:
    std::unique_ptr<Ui::SXAboutBox_base> m_ui;
    SXViewerWidget* m_viewerWidget;
    QString m_applicationVersion;
    QString m_orvaneComponentsVersion;
};
