/*
 * Sends the active case to the cloud service and reports the outcome. slotSendToCloud checks
 * address, SSL support and case, obtains an upload id, exports the case to a temporary folder and
 * posts the file as a multipart form. The rest runs from the reply's signals: progress moves the
 * progress dialog, SSL errors are logged, and the finished signal ends the upload with a result
 * dialog. Both halves share m_uploadProgressDialog and the stored upload id; the service address
 * and the export folder travel with the reply, as a property and as a descendant object.
 */
#include "SXMainWindow.h"

#include "EnterUploadIDDialog.h"
#include "SXApplication.h"
#include "SXPersistentSettings.h"
#include "SXShownText.h"
#include "SXUploadSupport.h"
#include "UploadResultDialog.h"

#include "cmxCase.h"
#include "cmxCaseInfo.h"
#include "cmxCaseManager.h"
#include "cmxFileCollection.h"
#include "cmxView.h"

#include "OrvCore/CodeLocation.h"
#include "OrvCore/CoreComponent.h"
#include "OrvCore/Image.h"
#include "OrvCore/ImageResources.h"
#include "OrvCore/LogManager.h"
#include "OrvCore/PropertySetCollection.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvExport/ExportXQFx.h"
#include "OrvExport/PropertyBuilderXQFx.h"
#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvVisualization/View.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressDialog>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

#include <memory>

// The upload of the active case to the cloud service.

namespace {

const char* const sxUploadLogger = "orv.viewer";
const char* const sxUploadBoundary = "htgspzhz_Xtktyp24661q3wWg4rqyEX04NPE0EK";
// The folder object carries this name so that slotNetworkFinished can find it below the reply,
// where it is a child of the multipart object.
const char* const sxUploadExportFolderName = "sxUploadExportFolder";
const char* const sxUploadBaseUrlProperty = "sxUploadBaseUrl";
const char* const sxUploadIllegalIdCode = "ERR_ILLEGAL_UPLOAD_ID";

// The caller passes its own location, so the log entry names the place of the failure and not this
// helper.
void sxUploadLogError(const QString& text, const orv::CodeLocation& location)
{
    orv::CoreComponent::logManager()->logError(sxUploadLogger, orv::Str(text.toStdWString()), location);
}

// The folder of one upload's export, readable by its owner only; deleting the object removes the folder
// with the export in it.
class SXUploadExportFolder : public QObject
{
public:
    // QTemporaryDir replaces the trailing XXXXXX with random characters, so two uploads get
    // separate folders although the file inside has the same name.
    SXUploadExportFolder()
        : m_folder(QDir::tempPath() + QStringLiteral("/uploadFile.XXXXXX"))
    {
        setObjectName(QLatin1String(sxUploadExportFolderName));
    }

    bool isValid() const { return m_folder.isValid(); }
    // The export's path; empty when the folder could not be made.
    QString exportPath() const { return m_folder.isValid() ? m_folder.filePath(QStringLiteral("upload.xqfx")) : QString(); }

private:
    QTemporaryDir m_folder;
};

// The case's display model with the model's and the view's settings, a frame rate of 1 and a 640 x 480
// snapshot, written as a container at the path.
bool sxUploadExportCase(orv::vis::View& view, orv::ug::UnstructGridModel& model, const QString& path)
{
    // Both collections start empty; the builder fills them from the model and the view before they
    // are given to the exporter.
    orv::PtrRef<orv::PropertySetCollection> properties = new orv::PropertySetCollection;
    orv::PtrRef<orv::ImageResources> images = new orv::ImageResources;
    orv::exp::PropertyBuilderXQFx builder(properties.get(), images.get());
    builder.addFromModel(model);
    builder.addFromView(view);
    builder.addDefaultFramesPerSecond(1.0);

    orv::exp::ExportXQFx exporter(orv::exp::ExportXQFx::DISPLAY_MODEL_ONLY, &model);
    exporter.addProperties(*properties);
    exporter.addResources(*images);
    orv::PtrRef<orv::Image> snapshot = new orv::Image;
    // A failed rendering costs just the snapshot; the case is still written without it.
    if (view.renderToImage(640, 480, snapshot.get())) exporter.setSnapshotImage(snapshot.get());
    exporter.setVendorNameAndApplication(orv::Str("Orvane"), orv::Str("Orvane 3D Viewer"));
    return exporter.saveCase(orv::Str(path.toStdWString()));
}

// The file name (with extension) of the file the case comes from; empty when it has none.
QString sxUploadCaseFileName(const cmx::Case& caseObj)
{
    SXApplication* application = SXApplication::instance();
    const cmx::CaseInfo* info = caseObj.info();
    if (!application || !application->caseManager() || !info) return QString();
    const orv::Str path = application->caseManager()->fileCollection().fileName(info->fileId());
    const QString fileName = QString::fromStdWString(path.toStdWString());
    // Strips the folders: a case from "/data/models/beam.vtf" is sent as "beam.vtf".
    return fileName.isEmpty() ? QString() : QFileInfo(fileName).fileName();
}

// The active view and its case when both can be exported: a visualization view with a model, a case with
// a grid model.
bool sxUploadActiveCase(SXMainWindow* window, cmx::View** view, cmx::Case** caseObj)
{
    *view = window->activeView();
    *caseObj = window->activeCase();
    // The tests run left to right, each guarding the next dereference. Both outputs are written
    // even when the result is false, so callers must go by the result.
    return *view && (*view)->view() && (*view)->view()->modelCount() > 0 && *caseObj && (*caseObj)->model();
}

void sxUploadShowError(QWidget* parent, const QString& text)
{
    QMessageBox::critical(parent, QObject::tr("Error Sending to Cloud"), SXShownText::wrapped(SXApplication::userText(text)), QMessageBox::Ok);
}

} // namespace

// Runs the cheap checks first, then the prompt, then the slow export; a step that fails returns
// before anything is posted. The method returns once the post has started, and slotNetworkFinished
// completes the work.
void SXMainWindow::slotSendToCloud()
{
    QString problem;
    const QString baseUrl = orvaneUploadCloudUrl(&problem);
    if (baseUrl.isEmpty())
    {
        sxUploadLogError(problem, ORV_CODE_LOCATION);
        sxUploadShowError(this, tr("Cannot send file to OrvaneCloud.\n") + problem);
        return;
    }
    if (!QSslSocket::supportsSsl())
    {
        sxUploadLogError(QStringLiteral("No SSL support in Qt"), ORV_CODE_LOCATION);
        sxUploadShowError(this, tr("Cannot send file to OrvaneCloud.\nYour system does not support secure connections (HTTPS).") +
                                    tr("\n\nPlease upload your file manually using ") + baseUrl);
        return;
    }

    cmx::View* view = nullptr;
    cmx::Case* caseObj = nullptr;
    SXApplication* application = SXApplication::instance();
    // Decides only whether to go on; both pointers are fetched again below before they are used.
    if (!application || !sxUploadActiveCase(this, &view, &caseObj)) return;

    SXPersistentSettings* settings = application->persistentSettings();
    QString uploadId = settings->orvaneCloudUploadId();
    if (uploadId.isEmpty())
    {
        EnterUploadIDDialog dialog(this, baseUrl);
        dialog.resize(600, 270);
        // A text of one character counts as no id: with "A" uploadId stays empty and the upload
        // ends silently, while "AB" is stored and used without a prompt next time.
        if (dialog.exec() == QDialog::Accepted && dialog.lineEdit->text().size() > 1)
        {
            uploadId = dialog.lineEdit->text();
            settings->setOrvaneCloudUploadId(uploadId);
        }
        if (uploadId.isEmpty()) return;
    }

    delete m_uploadProgressDialog;
    m_uploadProgressDialog = new QProgressDialog(tr("Preparing file for upload..."), QString(), 0, 100, this);
    m_uploadProgressDialog->setCancelButton(nullptr);
    m_uploadProgressDialog->setMinimumDuration(0);
    m_uploadProgressDialog->show();
    m_uploadProgressDialog->setValue(1);
    // The export below blocks the event loop, so pending paint events are handled now, or the
    // dialog could stay blank. User input is held back, so no second upload can be started from
    // here.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The prompt and the events just run may have closed the case.
    if (!sxUploadActiveCase(this, &view, &caseObj))
    {
        delete m_uploadProgressDialog;
        m_uploadProgressDialog = nullptr;
        return;
    }

    // The export lives in a folder of its own, removed when the upload ends in any way.
    std::unique_ptr<SXUploadExportFolder> folder(new SXUploadExportFolder);
    const QString exportPath = folder->exportPath();
    const bool exported = folder->isValid() && sxUploadExportCase(*view->view(), *caseObj->model(), exportPath);
    // Declared after the folder, so that on an early return the file is destroyed, and thereby
    // closed, before the folder is removed. After a failed export open() is not tried.
    std::unique_ptr<QFile> exportFile(new QFile(exportPath));
    if (!exported || !exportFile->open(QIODevice::ReadOnly))
    {
        delete m_uploadProgressDialog;
        m_uploadProgressDialog = nullptr;
        sxUploadLogError(QStringLiteral("error open file: the case could not be exported to \"%1\"").arg(exportPath), ORV_CODE_LOCATION);
        sxUploadShowError(this, tr("Cannot send file to OrvaneCloud.\nThe case could not be exported for the upload."));
        return;
    }

    auto* multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    multiPart->setBoundary(sxUploadBoundary);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentTypeHeader, QVariant(QStringLiteral("application/octet-stream")));
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QVariant(QStringLiteral("form-data; name=\"xqfx\" filename=\"upload.xqfx\"")));
    // QHttpPart keeps just a pointer to the device, which has to stay open and alive while the
    // request is sent. The next two lines therefore pass the file and the folder from their
    // unique_ptrs to multiPart.
    part.setBodyDevice(exportFile.get());
    exportFile.release()->setParent(multiPart);
    folder.release()->setParent(multiPart);
    multiPart->append(part);

    const QString uploadApp =
        sxupload::percentEncoded(QStringLiteral("Orvane 3D Viewer(%1)").arg(SXApplication::versionText()));
    // One substitution pass, so that a "%" of an encoded value is never taken for a place marker.
    const QString query = QStringLiteral("api/v1/models?uploadId=%1&uploadApp=%2&name=%3")
                              .arg(sxupload::percentEncoded(uploadId), uploadApp, sxupload::percentEncoded(sxUploadCaseFileName(*caseObj)));
    // Address and path are joined without a separator, so baseUrl must end in a slash; the model
    // link built in slotNetworkFinished relies on the same.
    const QUrl url(baseUrl + query, QUrl::TolerantMode);

    auto* manager = new QNetworkAccessManager(this);
    QNetworkReply* reply = manager->post(QNetworkRequest(url), multiPart);
    // post() does not take ownership of the form data. As a child of the reply it is freed with
    // the reply, and the file with it.
    multiPart->setParent(reply);
    reply->setProperty(sxUploadBaseUrlProperty, baseUrl);
    connect(reply, SIGNAL(sslErrors(QList<QSslError>)), this, SLOT(slotNetworkSslErrors(QList<QSslError>)));
    connect(reply, SIGNAL(finished()), this, SLOT(slotNetworkFinished()));
    connect(reply, SIGNAL(uploadProgress(qint64, qint64)), this, SLOT(slotNetworkUpdateProgress(qint64, qint64)));
    if (m_uploadProgressDialog) m_uploadProgressDialog->setLabelText(tr("Uploading file to Orvane Cloud..."));
}

// Stores an empty id, which slotSendToCloud reads as none, so the next upload prompts again.
void SXMainWindow::slotClearUploadId()
{
    if (SXApplication* application = SXApplication::instance()) application->persistentSettings()->setOrvaneCloudUploadId(QString());
}

void SXMainWindow::slotNetworkUpdateProgress(qint64 bytesSent, qint64 bytesTotal)
{
    if (!m_uploadProgressDialog) return;
    // Qt reports -1 for an unknown size. No ratio can be formed then, nor with zero, and the bar
    // is set to full.
    if (bytesTotal <= 0)
    {
        m_uploadProgressDialog->setValue(100);
        return;
    }
    // The product is formed in floating point, so large byte counts cannot overflow: 250 of 1000
    // bytes give 25, and 1999 of 2000 give 99.95, cut to 99.
    const double percent = static_cast<double>(bytesSent) * 100.0 / static_cast<double>(bytesTotal);
    m_uploadProgressDialog->setValue(static_cast<int>(qBound(0.0, percent, 100.0)));
}

// Only logs. As ignoreSslErrors() is not called, Qt gives up the connection and the reply finishes
// with an error, which slotNetworkFinished then shows.
void SXMainWindow::slotNetworkSslErrors(const QList<QSslError>& errors)
{
    QString text = QStringLiteral("SSL errors:");
    for (int index = 0; index < errors.size(); ++index)
    {
        text += QStringLiteral("  [%1] %2").arg(QString::number(index), errors.at(index).errorString());
    }
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    const QUrl url = reply ? reply->url() : QUrl();
    sxUploadLogError(sxupload::withoutQuery(text, url, QUrlQuery(url).queryItemValue(QStringLiteral("uploadId"), QUrl::FullyDecoded)),
                     ORV_CODE_LOCATION);
}

// Ends an upload whether it succeeded or not: removes the progress dialog and the export, turns
// the reply into HTML and shows it. sender() yields the reply only when a signal invoked the slot;
// a direct call just removes the progress dialog.
void SXMainWindow::slotNetworkFinished()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    delete m_uploadProgressDialog;
    m_uploadProgressDialog = nullptr;
    if (!reply) return;
    // The export has been sent or will not be: it goes now.
    delete reply->findChild<QObject*>(QLatin1String(sxUploadExportFolderName));

    const QUrl url = reply->url();
    // Read back from the request itself, because the stored id may have changed since the post.
    const QString uploadId = QUrlQuery(url).queryItemValue(QStringLiteral("uploadId"), QUrl::FullyDecoded);
    const QString baseUrl = reply->property(sxUploadBaseUrlProperty).toString();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QString html;
    // Without an HTTP response the attribute is an invalid QVariant and toInt() gives 0, so this
    // branch handles failures such as a refused connection.
    if (status <= 0)
    {
        const QString description = sxupload::withoutQuery(reply->errorString(), url, uploadId);
        html = QStringLiteral("<h1>%1</h1><p>%2</p>").arg(tr("Error During Upload"), description.toHtmlEscaped());
        const QString errorCode = QString::number(static_cast<int>(reply->error()));
        sxUploadLogError(QStringLiteral("Network error during upload: %1 (qtErr=%2)").arg(description, errorCode), ORV_CODE_LOCATION);
    }
    else
    {
        QByteArray body = reply->readAll();
        const int zero = body.indexOf('\0');
        if (zero >= 0) body.truncate(zero);
        const QString text = QString::fromUtf8(body);
        // Status 200 alone counts as success; another 2xx code such as 201 takes the failure
        // branch.
        if (status == 200)
        {
            const QString modelKey = parseTopLevelJsonValue(text, QStringLiteral("modelKey"));
            const QString link = baseUrl + QStringLiteral("v/") + sxupload::percentEncoded(modelKey);
            // Escaped once and used twice: place marker %3 stands in the link target and in the
            // visible text.
            const QString shownLink = link.toHtmlEscaped();
            html = QStringLiteral("<h1>%1</h1><p>%2<a href=\"%3\">%4</a>%5<p>%6</p><pre>%3</pre>")
                       .arg(tr("Upload Successful"), tr("Click "), shownLink, tr("here"), tr(" to see your uploaded model."),
                            tr("The link to the model is:"));
        }
        else
        {
            const QString message = parseTopLevelJsonValue(text, QStringLiteral("message"));
            const QString errorCode = parseTopLevelJsonValue(text, QStringLiteral("apiErrorCode"));
            const QString shownMessage = sxupload::withoutQuery(message, url, uploadId);
            html = QStringLiteral("<h1>%1</h1><p>%2</p>").arg(tr("Upload Failed"), shownMessage.toHtmlEscaped());
            const QString logged =
                QStringLiteral("Upload failed: %1 (statusCode=%2) apiErrorCode=%3").arg(message, QString::number(status), errorCode);
            sxUploadLogError(sxupload::withoutQuery(logged, url, uploadId), ORV_CODE_LOCATION);
            if (errorCode == QLatin1String(sxUploadIllegalIdCode))
            {
                slotClearUploadId();
            }
        }
    }

    UploadResultDialog dialog(this, tr("Upload to OrvaneCloud"), html);
    dialog.resize(650, 250);
    dialog.exec();

    QNetworkAccessManager* manager = reply->manager();
    // Qt forbids deleting a reply directly in a slot connected to its finished signal, hence
    // deleteLater(). The manager made for this upload goes too, recognized by its parent.
    reply->deleteLater();
    if (manager && manager->parent() == this) manager->deleteLater();
}
