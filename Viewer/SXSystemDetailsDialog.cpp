/*
 * Gathers facts about the processor, memory, software versions and a widget's OpenGL context into
 * the labels of a form, then turns those labels into a text report. The constructor fills the form
 * once: processor and memory rows come from files under /proc, GL rows from queries made while the
 * widget's context is current. buildDetailsString reads the labels back rather than the sources,
 * so the report carries the texts they hold at that moment; copying and saving both go through it.
 */
#include "SXSystemDetailsDialog.h"

#include "SXViewerWidget.h"
#include "XQFileNames.h"

#include "ui_SXSystemDetailsDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>
#include <QTextStream>

#include <GL/glu.h>

namespace {

const char* const SYSTEM_DETAILS_NOT_AVAILABLE = "N/A";

// The text of an OpenGL string query; empty when the driver gives none.
QString systemDetailsGLString(QOpenGLFunctions* functions, GLenum name)
{
    // Needs a current context. A null answer becomes a null QString, which fillGLInfo tells apart
    // from an empty one when it reads the extensions.
    const GLubyte* text = functions->glGetString(name);
    return text ? QString::fromLatin1(reinterpret_cast<const char*>(text)) : QString();
}

// Clears the context's error flags; true when there was one. Bounded, so that a driver that keeps
// reporting an error (a lost context) cannot hold the dialog.
bool systemDetailsDrainGLErrors(QOpenGLFunctions* functions)
{
    bool any = false;
    // Each glGetError call returns and clears one flag, so several calls may be needed before
    // GL_NO_ERROR appears; after 64 errors the loop gives up and still reports true.
    for (int i = 0; i < 64 && functions->glGetError() != GL_NO_ERROR; ++i)
    {
        any = true;
    }
    return any;
}

// An integer query that a core profile refuses: the errors it raises are drained, and 0 is reported then.
GLint systemDetailsGLInteger(QOpenGLFunctions* functions, GLenum name)
{
    // Errors left by earlier calls are cleared first; otherwise the check after the query would
    // blame them on it and turn a good value into 0.
    systemDetailsDrainGLErrors(functions);
    GLint value = 0;
    functions->glGetIntegerv(name, &value);
    return systemDetailsDrainGLErrors(functions) ? 0 : value;
}

QString systemDetailsLabelText(const QString& label)
{
    return label.endsWith(QLatin1Char(':')) ? label : label + QLatin1Char(':');
}

QString systemDetailsDashLine(char dash)
{
    return QString(49, QLatin1Char(dash)) + QLatin1Char('\n');
}

} // namespace

SXSystemDetailsDialog::SXSystemDetailsDialog(SXViewerWidget* viewerWidget, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_ui(new Ui::SXSystemDetailsDialog_base)
{
    m_ui->setupUi(this);
    connect(m_ui->m_pCopyButton, SIGNAL(clicked()), this, SLOT(slotCopyToClipboard()));
    connect(m_ui->m_pSaveButton, SIGNAL(clicked()), this, SLOT(slotSaveToFile()));

    m_ui->m_pLumarqAPIVersionLabel->hide();
    m_ui->m_pLumarqAPIVersionText->hide();
    m_ui->m_pQtVersionText->setText(QString::fromLatin1(qVersion()));
    m_ui->m_pOSVersionText->setText(getOsInfo());
    // Hiding affects only the dialog: buildDetailsString still asks for these rows and writes
    // those whose label and value both hold text.
    for (QLabel* label : {m_ui->m_pZipArchiveVersionLabel, m_ui->m_pZipArchiveVersionText,
                          m_ui->m_pTinyXMLVersionLabel, m_ui->m_pTinyXMLVersionText})
    {
        label->hide();
    }

    QString vendor;
    QString name;
    QString identifier;
    getCPUInfo(QStringLiteral("/proc/cpuinfo"), vendor, name, identifier);
    m_ui->m_pCPUVendorText->setText(vendor);
    m_ui->m_pCPUNameText->setText(name);
    m_ui->m_pCPUIdentifierText->setText(identifier);
    m_ui->m_pPhysicalMemoryText->setText(getPhysicalMemoryInfo(QStringLiteral("/proc/meminfo")));

    SetMainSoftwareVersion(QString(), QString());
    m_ui->m_pGLUVersionLabel->hide();
    m_ui->m_pGLUVersionText->hide();

    if (viewerWidget)
    {
        fillGLInfo(viewerWidget);
    }
    for (QLabel* label : {m_ui->m_pColorDepthLabel, m_ui->m_pColorDepthText, m_ui->m_pOffscreenRenderingLabel,
                          m_ui->m_pOffscreenRenderingText})
    {
        label->hide();
    }
}

SXSystemDetailsDialog::~SXSystemDetailsDialog() = default;

// Fills the driver, display mode and extension groups. The widget must not be null. The GL queries
// run between makeCurrent and doneCurrent, and the early return comes before makeCurrent, so no
// path leaves that pair half done.
void SXSystemDetailsDialog::fillGLInfo(SXViewerWidget* viewerWidget)
{
    QOpenGLContext* context = viewerWidget->context();
    if (!context)
    {
        // The widget has not been shown yet, so it has no OpenGL context to describe.
        return;
    }
    viewerWidget->makeCurrent();
    QOpenGLFunctions* functions = context->functions();
    m_ui->m_pGLVendorText->setText(systemDetailsGLString(functions, GL_VENDOR));
    m_ui->m_pGLRendererText->setText(systemDetailsGLString(functions, GL_RENDERER));
    m_ui->m_pGLVersionText->setText(systemDetailsGLString(functions, GL_VERSION));

    // The format the context actually received, which can differ from the one requested. A buffer
    // size that is not set is -1 and is shown so.
    const QSurfaceFormat format = context->format();
    switch (format.renderableType())
    {
    case QSurfaceFormat::OpenGL:
        m_ui->m_pAccelerationText->setText(QStringLiteral("OpenGL"));
        break;
    case QSurfaceFormat::OpenGLES:
        m_ui->m_pAccelerationText->setText(QStringLiteral("OpenGLES"));
        break;
    default:
        m_ui->m_pAccelerationText->setText(QStringLiteral("Unspecified"));
        break;
    }
    switch (format.swapBehavior())
    {
    case QSurfaceFormat::SingleBuffer:
        m_ui->m_pDoubleBufferingText->setText(QStringLiteral("Single"));
        break;
    case QSurfaceFormat::DoubleBuffer:
        m_ui->m_pDoubleBufferingText->setText(QStringLiteral("Double"));
        break;
    case QSurfaceFormat::TripleBuffer:
        m_ui->m_pDoubleBufferingText->setText(QStringLiteral("Triple"));
        break;
    default:
        m_ui->m_pDoubleBufferingText->setText(QStringLiteral("Unspecified"));
        break;
    }
    m_ui->m_pStereoViewText->setText(format.stereo() ? QStringLiteral("Enabled") : QStringLiteral("Disabled"));
    m_ui->m_pColorBufferText->setText(QStringLiteral("%1-%2-%3-%4")
                                          .arg(format.redBufferSize())
                                          .arg(format.greenBufferSize())
                                          .arg(format.blueBufferSize())
                                          .arg(format.alphaBufferSize()));
    m_ui->m_pDepthBufferSizeText->setText(QStringLiteral("%1").arg(format.depthBufferSize()));
    m_ui->m_pStencilBufferSizeText->setText(QStringLiteral("%1").arg(format.stencilBufferSize()));
    // Accumulation and auxiliary buffers exist only in the compatibility part of OpenGL, so a core
    // profile context shows "0-0-0-0" here and "0" below.
    m_ui->m_pAccumulationBufferText->setText(QStringLiteral("%1-%2-%3-%4")
                                                 .arg(systemDetailsGLInteger(functions, GL_ACCUM_RED_BITS))
                                                 .arg(systemDetailsGLInteger(functions, GL_ACCUM_GREEN_BITS))
                                                 .arg(systemDetailsGLInteger(functions, GL_ACCUM_BLUE_BITS))
                                                 .arg(systemDetailsGLInteger(functions, GL_ACCUM_ALPHA_BITS)));
    m_ui->m_pAuxiliaryBuffersText->setText(
        QStringLiteral("%1").arg(systemDetailsGLInteger(functions, GL_AUX_BUFFERS)));

    // A core profile has no single extension string; its extensions are listed one by one.
    QStringList glExtensions;
    // In a core profile this query fails with GL_INVALID_ENUM and gives a null text. The drain
    // below removes that error, and the null sends the code to the context's own extension set.
    const QString extensionString = systemDetailsGLString(functions, GL_EXTENSIONS);
    systemDetailsDrainGLErrors(functions);
    if (!extensionString.isNull())
    {
        glExtensions = extensionString.split(QLatin1Char(' '));
    }
    else
    {
        const auto extensions = context->extensions();
        for (const QByteArray& extension : extensions)
        {
            glExtensions.append(QString::fromLatin1(extension));
        }
    }
    // GLU is called directly, not through the functions object, and its answer may be null; the
    // GLU list then stays empty.
    const GLubyte* gluExtensions = gluGetString(GLU_EXTENSIONS);
    QStringList gluList;
    if (gluExtensions)
    {
        gluList = QString::fromLatin1(reinterpret_cast<const char*>(gluExtensions)).split(QLatin1Char(' '));
    }
    // Every entry goes in at row 0 and pushes the earlier ones down: GL names A, B and GLU name X
    // end up as X, B, A.
    for (const QString& extension : glExtensions)
    {
        m_ui->m_pExtensionListView->insertItem(0, QStringLiteral("(GL) %1").arg(extension));
    }
    for (const QString& extension : gluList)
    {
        m_ui->m_pExtensionListView->insertItem(0, QStringLiteral("(GLU) %1").arg(extension));
    }
    // Leaves the error state clear, so that the widget's later GL code does not find errors raised
    // by these queries.
    systemDetailsDrainGLErrors(functions);
    viewerWidget->doneCurrent();
}

void SXSystemDetailsDialog::setVersionRow(QLabel* label, QLabel* value, const QString& labelText,
                                          const QString& version)
{
    if (!labelText.isEmpty() && !version.isEmpty())
    {
        label->setText(systemDetailsLabelText(labelText));
        value->setText(version);
        label->show();
        value->show();
        return;
    }
    label->hide();
    value->hide();
}

void SXSystemDetailsDialog::SetMainSoftwareVersion(const QString& label, const QString& version)
{
    setVersionRow(m_ui->m_pMainSoftwareVersionLabel, m_ui->m_pMainSoftwareVersionText, label, version);
    // The same condition under which setVersionRow hid the row. Hiding keeps the texts, and the
    // report goes by text, not visibility, so the value is cleared to make getItemInfo skip the
    // row.
    if (label.isEmpty() || version.isEmpty())
    {
        m_ui->m_pMainSoftwareVersionText->clear();
    }
}

void SXSystemDetailsDialog::SetLumarqComponentsVersion(const QString& label, const QString& version)
{
    setVersionRow(m_ui->m_pLumarqAPIVersionLabel, m_ui->m_pLumarqAPIVersionText, label, version);
}

void SXSystemDetailsDialog::AddVersionInfo(const QString& label, const QString& value, bool highlight)
{
    if (label.isEmpty() || value.isEmpty())
    {
        return;
    }
    QString labelText = systemDetailsLabelText(label);
    QString valueText = value;
    // The colon was added first so that it is coloured with the label. A font tag in either text
    // switches the highlighting off for both, so a caller's own colours are kept.
    if (highlight && !labelText.contains(QLatin1String("<font")) && !valueText.contains(QLatin1String("<font")))
    {
        const QString red = QStringLiteral("<font color='red'>%1</font>");
        labelText = red.arg(labelText);
        valueText = red.arg(valueText);
    }
    // The frame given as parent owns both labels and deletes them with the form; m_addedRows only
    // points to them.
    auto* labelWidget = new QLabel(labelText, m_ui->m_pSoftwareModulesFrame);
    auto* valueWidget = new QLabel(valueText, m_ui->m_pSoftwareModulesFrame);
    // Read once before anything is added: rowCount grows with the first addWidget, and a second
    // call would put the value one row lower than its label.
    const int row = m_ui->m_pSoftwareModulesLayout->rowCount();
    m_ui->m_pSoftwareModulesLayout->addWidget(labelWidget, row, 0);
    m_ui->m_pSoftwareModulesLayout->addWidget(valueWidget, row, 1);
    m_addedRows.append(qMakePair(labelWidget, valueWidget));
}

// Opens the file anew on each call and stops at the first match, so with several processors listed
// the first one's value is returned. The field comes back with its surrounding blanks, which
// getCPUInfo and getPhysicalMemoryInfo trim.
QString SXSystemDetailsDialog::readTokenFromFile(const QString& path, const QString& key, const char* separator)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    {
        return QString();
    }
    // The /proc files report a size of 0, so they are read line by line until the end.
    QTextStream stream(&file);
    QString line;
    while (stream.readLineInto(&line))
    {
        if (line.isEmpty())
        {
            continue;
        }
        if (!separator)
        {
            return line;
        }
        // A prefix test, so the key "model" also fits a "model name" line; getCPUInfo gets the
        // model number because Linux on x86 writes the "model" line first.
        if (line.startsWith(key))
        {
            // Section 1 is the text between the first and second separators: "cpu family : 6"
            // gives " 6", and a value is cut at a further separator.
            return line.section(QString::fromLatin1(separator), 1, 1);
        }
    }
    return QString();
}

void SXSystemDetailsDialog::getCPUInfo(const QString& cpuInfoPath, QString& vendor, QString& name,
                                       QString& identifier)
{
    // The outputs get their fallback first, so a missing file or key leaves "N/A" in place.
    vendor = QString::fromLatin1(SYSTEM_DETAILS_NOT_AVAILABLE);
    name = vendor;
    identifier = vendor;
    const auto token = [&cpuInfoPath](const char* key) {
        return readTokenFromFile(cpuInfoPath, QString::fromLatin1(key), ":").trimmed();
    };
    const QString vendorId = token("vendor_id");
    if (!vendorId.isEmpty())
    {
        vendor = vendorId;
    }
    const QString modelName = token("model name");
    if (!modelName.isEmpty())
    {
        name = modelName;
    }
    // The identifier grows from the parts that are present: family 6, model 85 and stepping 7 give
    // "Family 6 Model 85 Stepping 7".
    QString built;
    const QString family = token("cpu family");
    if (!family.isEmpty())
    {
        built = QStringLiteral("Family %1").arg(family);
    }
    const QString model = token("model");
    if (!model.isEmpty())
    {
        // Passing both values in one arg call replaces the markers together, so a percent sign
        // inside the text built so far is not taken for a marker.
        built = QStringLiteral("%1 Model %2").arg(built, model);
    }
    const QString stepping = token("stepping");
    if (!stepping.isEmpty())
    {
        built = QStringLiteral("%1 Stepping %2").arg(built, stepping);
    }
    if (!built.isEmpty())
    {
        identifier = built;
    }
}

QString SXSystemDetailsDialog::getPhysicalMemoryInfo(const QString& memInfoPath)
{
    const QString total = readTokenFromFile(memInfoPath, QStringLiteral("MemTotal"), ":").trimmed();
    return total.isEmpty() ? QString::fromLatin1(SYSTEM_DETAILS_NOT_AVAILABLE) : total;
}

QString SXSystemDetailsDialog::getOsInfo()
{
    return QString::fromLatin1(SYSTEM_DETAILS_NOT_AVAILABLE);
}

// Makes one report line, such as "CPU Name: N/A". A null label counts as an empty text; when
// either text is empty the fallback line is used, and with an empty fallback the row vanishes
// without leaving a blank line.
QString SXSystemDetailsDialog::getItemInfo(const QLabel* label, const QLabel* value, const QString& fallback)
{
    const QString labelText = label ? label->text() : QString();
    const QString valueText = value ? value->text() : QString();
    if (!labelText.isEmpty() && !valueText.isEmpty())
    {
        return labelText + QLatin1Char(' ') + valueText + QLatin1Char('\n');
    }
    return fallback.isEmpty() ? QString() : fallback + QLatin1Char('\n');
}

QString SXSystemDetailsDialog::buildDetailsString() const
{
    const Ui::SXSystemDetailsDialog_base& ui = *m_ui;
    QString report = windowTitle() + QStringLiteral(":\n") + systemDetailsDashLine('=') + QLatin1Char('\n');
    const auto heading = [&report](const QWidget* group, const QString& title, const char* fallback) {
        report += group ? title + QLatin1Char(':') : QString::fromLatin1(fallback);
        report += QLatin1Char('\n') + systemDetailsDashLine('-');
    };

    heading(ui.m_pSystemInfoGroup, ui.m_pSystemInfoGroup->title(), "System Information:");
    // The system rows have fallbacks and so take up a line even when a text is missing; rows of
    // the later groups are dropped instead.
    report += getItemInfo(ui.m_pOSVersionLabel, ui.m_pOSVersionText, QStringLiteral("OS Version: N/A"));
    report += getItemInfo(ui.m_pCPUVendorLabel, ui.m_pCPUVendorText, QStringLiteral("CPU Vendor Identifier N/A"));
    report += getItemInfo(ui.m_pCPUNameLabel, ui.m_pCPUNameText, QStringLiteral("CPU Name: N/A"));
    report += getItemInfo(ui.m_pCPUIdentifierLabel, ui.m_pCPUIdentifierText, QStringLiteral("CPU Identifier: N/A"));
    report += getItemInfo(ui.m_pPhysicalMemoryLabel, ui.m_pPhysicalMemoryText,
                          QStringLiteral("Physical Memory: N/A"));
    report += QLatin1Char('\n');

    heading(ui.m_pSoftwareModulesGroup, ui.m_pSoftwareModulesGroup->title(), "Software Modules:");
    report += getItemInfo(ui.m_pMainSoftwareVersionLabel, ui.m_pMainSoftwareVersionText, QString());
    report += getItemInfo(ui.m_pLumarqAPIVersionLabel, ui.m_pLumarqAPIVersionText, QString());
    report += getItemInfo(ui.m_pQtVersionLabel, ui.m_pQtVersionText, QString());
    report += getItemInfo(ui.m_pZipArchiveVersionLabel, ui.m_pZipArchiveVersionText, QString());
    report += getItemInfo(ui.m_pTinyXMLVersionLabel, ui.m_pTinyXMLVersionText, QString());
    for (const auto& row : m_addedRows)
    {
        report += getItemInfo(row.first, row.second, QString());
    }
    report += QLatin1Char('\n');

    heading(ui.m_pDriverInfoGroup, ui.m_pDriverInfoGroup->title(), "OpenGL Driver Information: ");
    report += getItemInfo(ui.m_pGLVendorLabel, ui.m_pGLVendorText, QString());
    report += getItemInfo(ui.m_pGLRendererLabel, ui.m_pGLRendererText, QString());
    report += getItemInfo(ui.m_pGLVersionLabel, ui.m_pGLVersionText, QString());
    report += QLatin1Char('\n');

    heading(ui.m_pDisplayModeGroup, ui.m_pDisplayModeGroup->title(), "Display Mode: ");
    for (const auto& row : {qMakePair(ui.m_pAccelerationLabel, ui.m_pAccelerationText),
                            qMakePair(ui.m_pDoubleBufferingLabel, ui.m_pDoubleBufferingText),
                            qMakePair(ui.m_pStereoViewLabel, ui.m_pStereoViewText),
                            qMakePair(ui.m_pColorDepthLabel, ui.m_pColorDepthText),
                            qMakePair(ui.m_pDepthBufferSizeLabel, ui.m_pDepthBufferSizeText),
                            qMakePair(ui.m_pStencilBufferSizeLabel, ui.m_pStencilBufferSizeText),
                            qMakePair(ui.m_pColorBufferLabel, ui.m_pColorBufferText),
                            qMakePair(ui.m_pAccumulationBufferLabel, ui.m_pAccumulationBufferText),
                            qMakePair(ui.m_pOffscreenRenderingLabel, ui.m_pOffscreenRenderingText),
                            qMakePair(ui.m_pAuxiliaryBuffersLabel, ui.m_pAuxiliaryBuffersText)})
    {
        report += getItemInfo(row.first, row.second, QString());
    }
    report += QLatin1Char('\n');

    heading(ui.m_pExtensionGroup, ui.m_pExtensionGroup->title(), "Available GL/GLU Extensions: ");
    if (!ui.m_pExtensionListView)
    {
        report += QStringLiteral("Extensions Unknown\n");
    }
    else if (ui.m_pExtensionListView->count() == 0)
    {
        report += QStringLiteral("No Available Extensions\n");
    }
    else
    {
        for (int i = 0; i < ui.m_pExtensionListView->count(); ++i)
        {
            report += ui.m_pExtensionListView->item(i)->text() + QLatin1Char('\n');
        }
    }
    report += QLatin1Char('\n');
    return report;
}

void SXSystemDetailsDialog::slotCopyToClipboard()
{
    QClipboard* clipboard = QApplication::clipboard();
    if (!clipboard)
    {
        qDebug() << "Could not access clipboard.";
        return;
    }
    clipboard->setText(buildDetailsString());
}

// Asks for a name until the user cancels, picks a name not yet in use or agrees to overwrite, then
// writes the report.
void SXSystemDetailsDialog::slotSaveToFile()
{
    const QString title = tr("Save Information to File");
    QString fileName;
    for (;;)
    {
        // The picker's own overwrite question is switched off because this loop asks it; otherwise
        // the user would be asked twice. Cancelling gives an empty name.
        fileName = QDir::toNativeSeparators(QFileDialog::getSaveFileName(
            this, title, QString(), QStringLiteral("*.txt"), nullptr, QFileDialog::DontConfirmOverwrite));
        if (fileName.isEmpty() || !QFileInfo::exists(fileName))
        {
            break;
        }
        QMessageBox question(QMessageBox::Question, title, tr("Do you want to overwrite %1?\n").arg(fileName),
                             QMessageBox::Yes | QMessageBox::No, this);
        // No is the default button, so pressing Enter by habit keeps the file; any answer but Yes
        // goes back to the picker.
        question.setDefaultButton(QMessageBox::No);
        if (question.exec() == QMessageBox::Yes)
        {
            break;
        }
    }
    if (fileName.isEmpty())
    {
        return;
    }
    fileName = XQGetAsNativePath(fileName);
    if (XQGetFileExtension(fileName).isEmpty())
    {
        XQSetFileExtension(&fileName, QStringLiteral(".txt"), true);
    }
    QFile file(fileName);
    // Truncate removes the old content, so a shorter report leaves no tail of a longer one; Text
    // writes line ends the way the platform does.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate))
    {
        return;
    }
    QTextStream stream(&file);
    // Has to precede the output, since the codec applies to text written after it is set.
    stream.setCodec("UTF-8");
    // The stream is declared after the file and so is destroyed first, flushing its buffer while
    // the file is still open.
    stream << buildDetailsString();
}
