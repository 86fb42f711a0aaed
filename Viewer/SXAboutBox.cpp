/*
 * Fills the labels of a generated form from plain setters and opens a second dialog with system
 * details on request. The setters write straight to the widgets, and the details slot later reads
 * the name and version back from those labels, so they serve as storage as well as display. The
 * layout is settled in showEvent from which vendor labels are hidden, so the setters belong before
 * the dialog is shown.
 */
#include "SXAboutBox.h"

#include "SXSystemDetailsDialog.h"

#include "ui_SXAboutBox.h"

#include <QShowEvent>

namespace {

// Sets the value of a contact row and shows both labels, or hides both for an empty value.
void aboutBoxContactRow(QLabel* label, QLabel* value, const QString& text)
{
    // Both labels go together, so that no caption such as the one for fax stands without a value.
    // The old value text stays in the hidden label.
    if (text.isEmpty())
    {
        label->hide();
        value->hide();
        return;
    }
    value->setText(text);
    label->show();
    value->show();
}

} // namespace

SXAboutBox::SXAboutBox(SXViewerWidget* viewerWidget, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_ui(new Ui::SXAboutBox_base)
    , m_viewerWidget(viewerWidget)
{
    // Creates the labels that the setters and the slot use through m_ui, so it must come before
    // any access to them.
    m_ui->setupUi(this);
    connect(m_ui->m_pDetailsButton, SIGNAL(clicked()), this, SLOT(slotShowSystemDetailsDialog()));
}

// Defined here, where the generated form class is complete: the unique_ptr must be able to delete
// it, and the header only declares it.
SXAboutBox::~SXAboutBox() = default;

void SXAboutBox::setApplicationName(const QString& name)
{
    setWindowTitle(tr("About") + QLatin1Char(' ') + name);
    m_ui->m_pAppNameLabel->setText(name);
}

void SXAboutBox::setApplicationLogo(const QPixmap& logo)
{
    m_ui->m_pAppLogo->setPixmap(logo);
}

void SXAboutBox::setApplicationVersion(const QString& version)
{
    m_applicationVersion = version;
    m_ui->m_pVersionLabel->setText(version);
    m_ui->m_pVersionLabel->setOpenExternalLinks(true);
}

void SXAboutBox::setOrvaneComponentsVersion(const QString& version)
{
    m_orvaneComponentsVersion = version;
}

void SXAboutBox::setNumBitsText(const QString& text)
{
    m_ui->m_pNumBitsLabel->setText(text);
}

void SXAboutBox::setOrvaneLogo(const QPixmap& logo)
{
    m_ui->m_pOrvaneLogo->setPixmap(logo);
}

void SXAboutBox::setApplicationCopyright(const QString& copyright)
{
    m_ui->m_pOEMCopyrightLabel->setText(copyright);
    // The hidden state set here is also what showEvent tests to decide on the spacer label.
    m_ui->m_pOEMCopyrightLabel->setVisible(!copyright.isEmpty());
}

void SXAboutBox::setVendorLogo(const QPixmap& logo)
{
    m_ui->m_pOEMLogo->setPixmap(logo);
    m_ui->m_pOEMLogo->setVisible(!logo.isNull());
}

void SXAboutBox::setVendorTelephone(const QString& telephone)
{
    aboutBoxContactRow(m_ui->m_pTelephoneLabel, m_ui->m_pTelephoneText, telephone);
}

void SXAboutBox::setVendorFax(const QString& fax)
{
    aboutBoxContactRow(m_ui->m_pFaxLabel, m_ui->m_pFaxText, fax);
}

void SXAboutBox::setVendorSkype(const QString& skype)
{
    aboutBoxContactRow(m_ui->m_pSkypeLabel, m_ui->m_pSkypeText, skype);
}

void SXAboutBox::setVendorEmail(const QString& email)
{
    aboutBoxContactRow(m_ui->m_pEmailLabel, m_ui->m_pEmailText, email);
}

void SXAboutBox::setVendorInternet(const QString& internet)
{
    aboutBoxContactRow(m_ui->m_pInternetLabel, m_ui->m_pInternetText, internet);
    m_ui->m_pInternetText->setOpenExternalLinks(true);
}

void SXAboutBox::setLegalInformation(const QString& legal)
{
    m_ui->m_pLegalLabel->setText(legal);
}

void SXAboutBox::setGraphicsPoweredBy(const QString& poweredBy)
{
    m_ui->m_pPowerdByOrvaneLabel->setText(poweredBy);
}

void SXAboutBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->type() != QEvent::Show)
    {
        return;
    }
    // isHidden(): the labels' own state, which does not depend on whether the dialog is already visible.
    if (m_ui->m_pOEMLogo->isHidden() && m_ui->m_pOEMCopyrightLabel->isHidden())
    {
        m_ui->m_pLogoSpacerLabel->hide();
    }
    else
    {
        m_ui->m_pLogoSpacerLabel->setText(QString());
    }
    // Comes last, so that the size is computed after the spacer has been settled.
    adjustSize();
}

void SXAboutBox::slotShowSystemDetailsDialog()
{
    // The parent is the About box's own parent, not the box. The dialog lives on the stack, which
    // works because exec() returns only after it is closed.
    SXSystemDetailsDialog details(m_viewerWidget, parentWidget());
    details.activateWindow();
    if (!m_viewerWidget)
    {
        details.AddVersionInfo(tr("Note"), tr("Load a XQF(x) file to obtain OpenGL information."), true);
    }
    // The caption is built from the name label: a name "Viewer" gives "Viewer version" in an
    // untranslated run. If no name or version was set, whatever the form put in those labels is
    // passed on.
    details.SetMainSoftwareVersion(m_ui->m_pAppNameLabel->text() + QLatin1Char(' ') + tr("version"),
                                   m_ui->m_pVersionLabel->text());
    details.SetLumarqComponentsVersion(tr("Orvane Visual Kit version"), m_orvaneComponentsVersion);
    details.exec();
}
