#include "SXSystemDetailsDialog.h"

#include "ui_SXSystemDetailsDialog.h"

SXSystemDetailsDialog::SXSystemDetailsDialog(SXViewerWidget*, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_ui(new Ui::SXSystemDetailsDialog_base)
{
    m_ui->setupUi(this);
}

SXSystemDetailsDialog::~SXSystemDetailsDialog() = default;

void SXSystemDetailsDialog::SetMainSoftwareVersion(const QString&, const QString&) {}
void SXSystemDetailsDialog::SetLumarqComponentsVersion(const QString&, const QString&) {}
void SXSystemDetailsDialog::AddVersionInfo(const QString&, const QString&, bool) {}
QString SXSystemDetailsDialog::buildDetailsString() const { return QString(); }
QString SXSystemDetailsDialog::readTokenFromFile(const QString&, const QString&, const char*) { return QString(); }
void SXSystemDetailsDialog::getCPUInfo(const QString&, QString&, QString&, QString&) {}
QString SXSystemDetailsDialog::getPhysicalMemoryInfo(const QString&) { return QString(); }
void SXSystemDetailsDialog::slotCopyToClipboard() {}
void SXSystemDetailsDialog::slotSaveToFile() {}
QString SXSystemDetailsDialog::getOsInfo() { return QString(); }
QString SXSystemDetailsDialog::getItemInfo(const QLabel*, const QLabel*, const QString&) { return QString(); }
void SXSystemDetailsDialog::fillGLInfo(SXViewerWidget*) {}
void SXSystemDetailsDialog::setVersionRow(QLabel*, QLabel*, const QString&, const QString&) {}
