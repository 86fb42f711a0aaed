#include "SXAboutBox.h"

#include "ui_SXAboutBox.h"

SXAboutBox::SXAboutBox(SXViewerWidget* viewerWidget, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_ui(new Ui::SXAboutBox_base)
    , m_viewerWidget(viewerWidget)
{
    m_ui->setupUi(this);
}

SXAboutBox::~SXAboutBox() = default;

void SXAboutBox::setApplicationName(const QString&) {}
void SXAboutBox::setApplicationLogo(const QPixmap&) {}
void SXAboutBox::setApplicationVersion(const QString&) {}
void SXAboutBox::setOrvaneComponentsVersion(const QString&) {}
void SXAboutBox::setNumBitsText(const QString&) {}
void SXAboutBox::setOrvaneLogo(const QPixmap&) {}
void SXAboutBox::setApplicationCopyright(const QString&) {}
void SXAboutBox::setVendorLogo(const QPixmap&) {}
void SXAboutBox::setVendorTelephone(const QString&) {}
void SXAboutBox::setVendorFax(const QString&) {}
void SXAboutBox::setVendorSkype(const QString&) {}
void SXAboutBox::setVendorEmail(const QString&) {}
void SXAboutBox::setVendorInternet(const QString&) {}
void SXAboutBox::setLegalInformation(const QString&) {}
void SXAboutBox::setGraphicsPoweredBy(const QString&) {}
void SXAboutBox::showEvent(QShowEvent* event) { QDialog::showEvent(event); }
void SXAboutBox::slotShowSystemDetailsDialog() {}
