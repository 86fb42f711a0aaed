// The upload of the active case: the real application and main window against an HTTPS server of the test's
// own on 127.0.0.1, trusted through an authority made for the test; the dialogs are answered from timers.

#include "MainWindowTestSupport.h"
#include "UploadTestServer.h"
#include "ViewerTestSupport.h"

#include "PlateTestFile.h"

#include "EnterUploadIDDialog.h"
#include "SXApplication.h"
#include "SXMainWindow.h"
#include "SXPersistentSettings.h"
#include "SXUploadSupport.h"
#include "UploadResultDialog.h"

#include "OrvCore/Image.h"
#include "OrvCore/ImageResources.h"
#include "OrvCore/PropertySet.h"
#include "OrvCore/PropertySetCollection.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/DataSourceXQFx.h"
#include "OrvUnstructGrid/PartInfo.h"
#include "OrvUnstructGrid/ViewerPropertyHandler.h"
#include "OrvUnstructGrid/XQFxFileBrowser.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSettings>
#include <QSslSocket>
#include <QTextBlock>
#include <QTextDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

using upload_test::UploadTestServer;

namespace {

// Has to match the boundary the upload sends: the test looks for it in the content type and splits
// the request body with it.
const char* const uploadTestBoundary = "htgspzhz_Xtktyp24661q3wWg4rqyEX04NPE0EK";
// Blanks at both ends show whether the ID gets trimmed, and "&", "=" and "#" would split or cut
// off a query if they were sent unencoded. Encoded it reads "%20a%26b%3Dc%23d%20".
const char* const uploadTestId = " a&b=c#d ";

// What a dialog showed when it was answered.
struct UploadTestShown
{
    // Set last when a dialog is answered, so waiting code that sees it true can rely on the other
    // fields.
    bool shown = false;
    QString title;
    QString text;
    QString html;
    // The texts of the result's anchored fragments.
    QStringList anchors;
};

// Walks through the document block by block and keeps the text of each fragment whose format is an
// anchor. Text with a different format is a separate fragment, so the result also shows where a
// link ends.
QStringList uploadTestAnchors(const QTextDocument* document)
{
    QStringList anchors;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
    {
        for (QTextBlock::iterator fragment = block.begin(); !fragment.atEnd(); ++fragment)
        {
            if (fragment.fragment().charFormat().isAnchor()) anchors << fragment.fragment().text();
        }
    }
    return anchors;
}

// Answers the next modal dialog: the upload-ID prompt with the text (cancelled when accept is false), the
// result dialog and message boxes with OK; records what it showed.
void uploadTestAnswer(UploadTestShown* shown, const QString& idText = QString(), bool accept = true)
{
    // The record is captured as a pointer and has to live until the dialog has been answered; the
    // text is copied, so a temporary may be passed.
    viewer_test::answerNextModalDialog([shown, idText, accept](QDialog* dialog) {
        shown->title = dialog->windowTitle();
        if (auto* prompt = qobject_cast<EnterUploadIDDialog*>(dialog))
        {
            shown->html = prompt->textBrowser->toHtml();
            shown->text = prompt->textBrowser->toPlainText();
            // The ID is typed even when the prompt is cancelled afterwards, so a cancelled prompt
            // can be checked to drop it.
            prompt->lineEdit->setText(idText);
        }
        else if (auto* result = qobject_cast<UploadResultDialog*>(dialog))
        {
            shown->html = result->textBrowser->toHtml();
            shown->text = result->textBrowser->toPlainText();
            shown->anchors = uploadTestAnchors(result->textBrowser->document());
        }
        else if (auto* box = qobject_cast<QMessageBox*>(dialog))
        {
            shown->text = box->text();
        }
        // Set before the dialog closes, as closing it lets the code that opened it go on.
        shown->shown = true;
        accept ? dialog->accept() : dialog->reject();
    });
}

// Reads the whole log file on each call; a log that cannot be opened comes back empty.
QString uploadTestLog()
{
    QFile file(SXApplication::logFileName());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Needs the running application, so it can be used only once the fixture has made its scene.
SXPersistentSettings& uploadTestSettings() { return *SXApplication::instance()->persistentSettings(); }

// A private TMPDIR for the process (before anything uses it), the test's authority trusted, a server, the
// service address in the system-scope settings and the main window with the plate under a name with a blank
// and a non-ASCII letter.
class UploadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, but TearDown still runs; its resets do
        // nothing for members that were not created yet.
        ASSERT_TRUE(m_tmp.isValid());
        m_tmpPath = m_tmp.path() + "/tmp";
        ASSERT_TRUE(QDir().mkpath(m_tmpPath));
        // Set before the scene is created, so that temporary files of the application go to a
        // folder whose content tmpEntries can check.
        setenv("TMPDIR", QFile::encodeName(m_tmpPath).constData(), 1);
        m_scene.reset(new mainwindow_test::MainWindowScene);
        ASSERT_TRUE(QSslSocket::supportsSsl());
        m_certificates = upload_test::makeUploadTestCertificates("Upload Test Authority");
        ASSERT_TRUE(m_certificates.isValid());
        // The authority is trusted before any connection is made; otherwise the handshake with the
        // test's server would fail.
        upload_test::trustUploadTestAuthority(m_certificates.authority);
        m_server.reset(new UploadTestServer(m_certificates));
        ASSERT_TRUE(m_server->start());
        // Comes last, because the address is taken from the server after it has started.
        setServiceUrl(m_server->baseUrl());
    }

    void TearDown() override
    {
        // The window goes before the server, so the server outlives whatever may still be talking
        // to it.
        m_scene.reset();
        m_server.reset();
    }

    static void setServiceUrl(const QString& address)
    {
        // The QSettings object is local: its destructor writes the change to the file, where the
        // next reader finds it.
        QSettings system(viewer_test::systemSettingsFile(), QSettings::IniFormat);
        // An empty address removes the key instead of storing an empty value.
        if (address.isEmpty()) system.remove("Cloud/serviceUrl");
        else system.setValue("Cloud/serviceUrl", address);
    }

    void openPlate() { m_scene->window().openFile(m_scene->copy(platefile::plateFile(), QString::fromUtf8("Plate \xC3\xA4.xqf"))); }

    // Triggers the upload and waits for the dialog answered last to show (or the timeout).
    static bool upload(const UploadTestShown& last)
    {
        SXMainWindow::instance()->uploadAction()->trigger();
        // Waits up to 20 seconds and runs the event loop meanwhile, which the network and the
        // answering timers need. A dialog that was already answered during trigger() ends the wait
        // at once.
        return QTest::qWaitFor([&last] { return last.shown; }, 20000);
    }

    // What an upload left in the temporary folder (the folder holds the fixtures' files too).
    QStringList tmpEntries() const
    {
        // Lists files and folders, hidden ones too, so a leftover of an export is found whichever
        // kind it is.
        return QDir(m_tmpPath).entryList({"uploadFile*", "*.xqfx"}, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // Declared first and therefore destroyed last: the folder is removed only after the members
    // below are gone.
    QTemporaryDir m_tmp;
    QString m_tmpPath;
    std::unique_ptr<mainwindow_test::MainWindowScene> m_scene;
    upload_test::UploadTestCertificates m_certificates;
    std::unique_ptr<UploadTestServer> m_server;
};

TEST(UploadSupportTest, ReplyValuesEncodingAndTextsWithoutQuery)
{
    struct LookupCase
    {
        const char* json;
        const char* key;
        const char* value;
    };
    const LookupCase lookups[] = {
        {R"({"modelKey":"k1"})", "modelKey", "k1"},
        {R"({"message":7,"apiErrorCode":"E1"})", "message", ""},
        {R"({"message":7,"apiErrorCode":"E1"})", "apiErrorCode", "E1"},
        {R"({"data":{"modelKey":"k2"}})", "modelKey", ""},
        {R"({"message":"","apiErrorCode":"E1"})", "message", ""},
        {R"({"message":"say \"hi\" \u00e4"})", "message", "say \"hi\" \xC3\xA4"},
        {R"({"ModelKey":"k1"})", "modelKey", ""},
        {R"(["modelKey","k1"])", "modelKey", ""},
        {R"(not json "modelKey" "k1")", "modelKey", ""},
    };
    for (const LookupCase& lookup : lookups)
    {
        EXPECT_EQ(QString::fromUtf8(lookup.value), parseTopLevelJsonValue(QString::fromUtf8(lookup.json), lookup.key)) << lookup.json;
    }

    // Letters, digits and "-._~" stay; other characters become "%" and two upper-case hex digits
    // for each of their UTF-8 bytes. The two-byte letter below therefore gives "%C3%A4", and a "%"
    // is encoded itself.
    EXPECT_EQ("Orvane%203D%20Viewer%281.6.0-429ea163%29", sxupload::percentEncoded("Orvane 3D Viewer(1.6.0-429ea163)"));
    EXPECT_EQ("%20a%26b%3Dc%23d%20", sxupload::percentEncoded(uploadTestId));
    EXPECT_EQ("AZaz09-._~%C3%A4%2F%25", sxupload::percentEncoded(QString::fromUtf8("AZaz09-._~\xC3\xA4/%")));

    const QString encodedId = sxupload::percentEncoded(uploadTestId);
    const QUrl request(QString("https://127.0.0.1:4/api/v1/models?uploadId=%1&uploadApp=x&name=").arg(encodedId), QUrl::TolerantMode);
    // An error text may hold the address in more than one spelling, since QUrl decodes some
    // characters for display and keeps them encoded in the full form. Each spelling has to shrink
    // to the same address without its query.
    const QString texts[] = {"Error transferring " + request.toString() + " - server replied: Bad Request",
                             "Error transferring " + request.toString(QUrl::FullyEncoded) + " - server replied: Bad Request",
                             "Error transferring " + request.toDisplayString() + " - server replied: Bad Request"};
    for (const QString& text : texts)
    {
        EXPECT_EQ("Error transferring https://127.0.0.1:4/api/v1/models - server replied: Bad Request",
                  sxupload::withoutQuery(text, request, uploadTestId))
            << text.toStdString();
    }
    // The ID is replaced where it is the value of "uploadId=", in any spelling; elsewhere its characters stay.
    const QString other = sxupload::withoutQuery(
        "see https://h/p?uploadId=x%20y and a&b=c#d; uploadId=%20a%26b%3Dc%23d%20&x, uploadId= a&b=c#d ", QUrl(), uploadTestId);
    // The first address loses its query although it is not the request's and holds another ID. The
    // bare "a&b=c#d" stays, because no "uploadId=" stands before it. The encoded and the plain
    // value are both replaced, and the "&x" after the encoded one is kept.
    EXPECT_EQ("see https://h/p and a&b=c#d; uploadId=(upload ID)&x, uploadId=(upload ID)", other);

    // A short ID leaves an address holding its characters whole.
    const QUrl local(QString("https://127.0.0.1:4/api/v1/models?uploadId=%1&uploadApp=x").arg(sxupload::percentEncoded(" 1")),
                     QUrl::TolerantMode);
    // The ID is a blank and a "1", and "1" occurs several times in 127.0.0.1. Replacing it
    // everywhere would spoil the address; "uploadId=12" stays too, because its value is a longer
    // one.
    const QString refused = "Connecting to 127.0.0.1:4 for " + local.toString() + " failed; uploadId= 1 is not known, uploadId=12 is";
    EXPECT_EQ("Connecting to 127.0.0.1:4 for https://127.0.0.1:4/api/v1/models failed; uploadId=(upload ID) is not known, "
              "uploadId=12 is",
              sxupload::withoutQuery(refused, local, " 1"));
}

TEST(UploadSupportTest, ServiceAddressComesFromTheSystemScopeThenTheUserScope)
{
    viewer_test::ensureViewerApplication();
    struct AddressCase
    {
        const char* system;
        const char* user;
        const char* address;
    };
    // The system scope wins when both are set. An address is accepted with https, a host and a
    // path ending in a slash. The last row does end in a slash, but in its query, so it is refused
    // like the others that break a rule.
    const AddressCase cases[] = {
        {"https://system.test/", "https://user.test/", "https://system.test/"},
        {"", "https://user.test/x/", "https://user.test/x/"},
        {"", "", ""},
        {"https://system.test", "", ""},
        {"http://system.test/", "", ""},
        {"https:///", "", ""},
        {"https://system.test/?a=b/", "", ""},
    };
    for (const AddressCase& entry : cases)
    {
        SCOPED_TRACE(std::string(entry.system) + " | " + entry.user);
        // Both scopes are written for each row, because the files keep what the row before has
        // left in them.
        for (const auto& store : {std::make_pair(viewer_test::systemSettingsFile(), entry.system),
                                  std::make_pair(viewer_test::userSettingsFile(), entry.user)})
        {
            QSettings settings(store.first, QSettings::IniFormat);
            // An empty entry removes the key, so the row tests a setting that is absent and not
            // one that is empty.
            if (*store.second) settings.setValue("Cloud/serviceUrl", store.second);
            else settings.remove("Cloud/serviceUrl");
        }
        QString problem;
        EXPECT_EQ(entry.address, orvaneUploadCloudUrl(&problem));
        // The problem text names the setting exactly when no address is returned.
        EXPECT_EQ(*entry.address == 0, problem.contains("\"serviceUrl\" of the group \"Cloud\"")) << problem.toStdString();
    }
}

TEST_F(UploadTest, FirstUploadAsksForTheIdPostsTheCaseAndLinksTheModel)
{
    openPlate();
    // The reply is set before the upload starts, so the server has it ready when the request
    // arrives.
    m_server->setReply(200, R"({"modelKey":"k1"})");
    UploadTestShown prompt;
    UploadTestShown result;
    uploadTestAnswer(&prompt, uploadTestId);
    // The prompt is modal and opens inside trigger(), so it has been answered and the ID stored by
    // the time this returns.
    SXMainWindow::instance()->uploadAction()->trigger();
    ASSERT_TRUE(prompt.shown);
    EXPECT_EQ("Enter your OrvaneCloud Upload ID", prompt.title);
    // The link to the account page is built from the service address, while the visible text names
    // only its host.
    EXPECT_TRUE(prompt.html.contains(m_server->baseUrl() + "myAccount")) << prompt.html.toStdString();
    EXPECT_TRUE(prompt.text.contains("page on 127.0.0.1")) << prompt.text.toStdString();
    // Stored exactly as typed, with the blanks at both ends.
    EXPECT_EQ(uploadTestId, uploadTestSettings().orvaneCloudUploadId());

    // The upload runs in the event loop: its progress dialog shows until the reply.
    auto* progress = m_scene->window().findChild<QProgressDialog*>();
    ASSERT_NE(nullptr, progress);
    EXPECT_EQ("Uploading file to Orvane Cloud...", progress->labelText());
    // The slot is called by hand, so the check does not depend on how fast the real transfer runs:
    // 50 of 100 bytes shows as 50.
    m_scene->window().slotNetworkUpdateProgress(50, 100);
    EXPECT_EQ(50, progress->value());
    // A total of 0 gives no ratio to show; the dialog is hidden.
    m_scene->window().slotNetworkUpdateProgress(0, 0);
    EXPECT_TRUE(progress->isHidden());

    // Registered before the event loop runs in the wait below, so the result dialog finds its
    // answer ready.
    uploadTestAnswer(&result);
    ASSERT_TRUE(QTest::qWaitFor([&result] { return result.shown; }, 20000));
    EXPECT_EQ("Upload to OrvaneCloud", result.title);
    const QString link = m_server->baseUrl() + "v/k1";
    EXPECT_TRUE(result.html.contains("href=\"" + link + "\"")) << result.html.toStdString();
    EXPECT_TRUE(result.text.contains("Upload Successful")) << result.text.toStdString();
    EXPECT_TRUE(result.text.contains("The link to the model is:\n" + link)) << result.text.toStdString();
    // The anchor ends after its word.
    EXPECT_EQ(QStringList{"here"}, result.anchors);
    // Searched again instead of using the pointer from above, which must not be used once the
    // dialog has been deleted.
    EXPECT_EQ(nullptr, m_scene->window().findChild<QProgressDialog*>());
    // The exported container is removed from the temporary folder once the upload is over.
    EXPECT_EQ(QStringList(), tmpEntries());

    // Exactly one request: the upload neither probes the server first nor repeats itself.
    ASSERT_EQ(1u, m_server->requests.size());
    const upload_test::UploadTestRequest& request = m_server->requests[0];
    EXPECT_EQ("POST", request.method);
    // The three query values are encoded one by one. The ID keeps its blanks as "%20" and its "&"
    // as "%26", and the name is that of the opened file, with the non-ASCII letter as two encoded
    // bytes.
    EXPECT_EQ("/api/v1/models?uploadId=%20a%26b%3Dc%23d%20&uploadApp=Orvane%203D%20Viewer%281.6.0-429ea163%29&name=Plate%20%C3%A4.xqf",
              request.target);
    EXPECT_TRUE(request.header("content-type").startsWith("multipart/form-data; boundary=")) << request.header("content-type").constData();
    EXPECT_TRUE(request.header("content-type").contains(uploadTestBoundary)) << request.header("content-type").constData();
    const std::vector<upload_test::UploadTestPart> parts = upload_test::uploadTestParts(request.body, uploadTestBoundary);
    ASSERT_EQ(1u, parts.size());
    EXPECT_TRUE(parts[0].headerLines.contains("Content-Type: application/octet-stream")) << parts[0].headerLines.join('|').toStdString();
    // The file name in the part is fixed; the real name of the case travels only in the query.
    EXPECT_TRUE(parts[0].headerLines.contains("Content-Disposition: form-data; name=\"xqfx\" filename=\"upload.xqfx\""))
        << parts[0].headerLines.join('|').toStdString();

    // The part is a container of the case: one case, the viewer's frame rate, the snapshot and the parts.
    const QString received = m_tmp.path() + "/received.xqfx";
    {
        QFile file(received);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The inner scope closes the file, so its bytes are complete on disk before the browser
        // opens it.
        file.write(parts[0].bytes);
    }
    orv::ug::XQFxFileBrowser browser;
    ASSERT_TRUE(browser.initialize(orv::Str(received.toStdWString())));
    EXPECT_EQ(1u, browser.caseCount());
    // The stored snapshot of 640 x 480 pixels, read at the size the case list draws it (decoded at half).
    orv::PtrRef<orv::Image> snapshot = browser.caseSnapshot(0);
    ASSERT_TRUE(snapshot.notNull());
    EXPECT_EQ(320u, snapshot->width());
    EXPECT_EQ(240u, snapshot->height());
    orv::PtrRef<orv::ug::DataSourceXQFx> source = new orv::ug::DataSourceXQFx(1);
    // Opens case 0, the only one in the container; its properties and parts can be read after
    // that.
    ASSERT_TRUE(source->openCase(orv::Str(received.toStdWString()), 0, nullptr));
    orv::PtrRef<orv::PropertySetCollection> properties = new orv::PropertySetCollection;
    orv::PtrRef<orv::ImageResources> images = new orv::ImageResources;
    ASSERT_TRUE(source->caseProperties(properties.get(), images.get()));
    orv::PropertySet* viewer = properties->propertySetOfType(orv::Str("viewer"), 0);
    ASSERT_NE(nullptr, viewer);
    EXPECT_EQ(1.0, orv::ug::ViewerPropertyHandler(viewer).defaultFramesPerSecond());
    std::vector<int> partIds;
    for (const orv::ug::PartInfo& info : source->directory()->partInfos(0)) partIds.push_back(info.id());
    // Sorted, so the check does not depend on the order in which the directory lists the parts.
    std::sort(partIds.begin(), partIds.end());
    EXPECT_EQ((std::vector<int>{3, 5, 7}), partIds);

    const QString log = uploadTestLog();
    // Checked first, because an empty log would pass the search for the ID below without proving
    // anything.
    EXPECT_FALSE(log.isEmpty());
    // Both the plain and the encoded ID have to be absent. The plain one is trimmed, so it is
    // found even where the blanks around it were changed.
    for (const QString& secret : {QString(uploadTestId).trimmed(), sxupload::percentEncoded(uploadTestId)})
    {
        EXPECT_FALSE(log.contains(secret));
    }
}

TEST_F(UploadTest, RepliesShowTheirTextsLogFailuresAndClearAnIllegalId)
{
    openPlate();
    const QString base = m_server->baseUrl();
    struct ReplyCase
    {
        int status;
        const char* body;
        QString shownHtml;   // in the result's HTML
        QString shownText;   // in the result's plain text
        QString absentText;  // not in the plain text
        QString logged;      // in the log
        bool idKept;
    };
    // Only the exact code ERR_ILLEGAL_UPLOAD_ID clears the stored ID; the same code in lower case
    // keeps it. The message's tags show up as plain text, so they are not taken as markup. The
    // message 7 is no string and is logged as nothing, hence the two blanks. A 200 without a
    // top-level key still succeeds, with a link ending in "v/". A key with a blank, a quote and
    // "<" is encoded in the link.
    const ReplyCase replies[] = {
        {400, R"({"message":"<b>no</b>","apiErrorCode":"ERR_ILLEGAL_UPLOAD_ID"})", "", "Upload Failed\n<b>no</b>", "",
         "Upload failed: <b>no</b> (statusCode=400) apiErrorCode=ERR_ILLEGAL_UPLOAD_ID", false},
        {400, R"({"message":"<b>no</b>","apiErrorCode":"err_illegal_upload_id"})", "", "<b>no</b>", "",
         "apiErrorCode=err_illegal_upload_id", true},
        {400, R"({"message":7,"apiErrorCode":"E1"})", "", "Upload Failed", "apiErrorCode",
         "Upload failed:  (statusCode=400) apiErrorCode=E1", true},
        {200, R"({"data":{"modelKey":"k2"}})", "href=\"" + base + "v/\"", "Upload Successful", "k2", "", true},
        {200, R"({"modelKey":"a \"<b"})", "href=\"" + base + "v/a%20%22%3Cb\"", base + "v/a%20%22%3Cb", "", "", true},
    };
    for (const ReplyCase& reply : replies)
    {
        SCOPED_TRACE(reply.body);
        // Stored again for each row, because a row may have cleared it. With an ID present no
        // prompt opens, so the answer registered below goes to the result dialog.
        uploadTestSettings().setOrvaneCloudUploadId("stored-id");
        m_server->setReply(reply.status, reply.body);
        UploadTestShown result;
        uploadTestAnswer(&result);
        ASSERT_TRUE(upload(result));
        EXPECT_TRUE(result.html.contains(reply.shownHtml)) << result.html.toStdString();
        EXPECT_TRUE(result.text.contains(reply.shownText)) << result.text.toStdString();
        // The check for an empty text is needed, because contains() is true for an empty string.
        EXPECT_TRUE(reply.absentText.isEmpty() || !result.text.contains(reply.absentText)) << result.text.toStdString();
        // The whole log is searched, including lines of earlier rows. The search is
        // case-sensitive, so the second row does not match the code logged by the first.
        EXPECT_TRUE(uploadTestLog().contains(reply.logged)) << uploadTestLog().toStdString();
        EXPECT_EQ(reply.idKept ? "stored-id" : "", uploadTestSettings().orvaneCloudUploadId());
    }
    // One request for each of the five rows; the cancelled upload below must not add a sixth.
    EXPECT_EQ(5u, m_server->requests.size());

    // After the illegal ID the next upload asks again; cancelling it uploads nothing.
    uploadTestSettings().setOrvaneCloudUploadId(QString());
    UploadTestShown prompt;
    uploadTestAnswer(&prompt, "abc", false);
    SXMainWindow::instance()->uploadAction()->trigger();
    EXPECT_TRUE(prompt.shown);
    // Runs the event loop for a moment, so that an upload started by mistake would get as far as
    // the server and be counted.
    QTest::qWait(100);
    EXPECT_EQ(5u, m_server->requests.size());
    EXPECT_EQ("", uploadTestSettings().orvaneCloudUploadId());
}

TEST_F(UploadTest, ServerOfAnotherAuthorityIsRefusedBeforeTheRequest)
{
    openPlate();
    // This authority is never passed to trustUploadTestAuthority, so the server's certificate
    // cannot be verified.
    const upload_test::UploadTestCertificates other = upload_test::makeUploadTestCertificates("Other Authority");
    ASSERT_TRUE(other.isValid());
    UploadTestServer stranger(other);
    ASSERT_TRUE(stranger.start());
    // Points the upload at the stranger; the fixture's own server keeps running but is not
    // addressed.
    setServiceUrl(stranger.baseUrl());
    // A stored ID skips the prompt, so the first dialog to open is the result.
    uploadTestSettings().setOrvaneCloudUploadId(uploadTestId);
    UploadTestShown result;
    uploadTestAnswer(&result);
    ASSERT_TRUE(upload(result));
    EXPECT_TRUE(result.text.contains("Error During Upload")) << result.text.toStdString();
    // The ID is part of the request's query. As the connection ends in the handshake, the stranger
    // receives neither the ID nor the case.
    EXPECT_TRUE(stranger.requests.empty());
    const QString log = uploadTestLog();
    EXPECT_TRUE(log.contains("SSL errors:")) << log.toStdString();
    EXPECT_TRUE(log.contains("Network error during upload: ")) << log.toStdString();
    EXPECT_FALSE(log.contains(QString(uploadTestId).trimmed()));
    // The export is written before the connection fails, and it has to be removed on this path
    // too.
    EXPECT_EQ(QStringList(), tmpEntries());
}

TEST_F(UploadTest, ShortIdsMissingServiceAndFailedExportsUploadNothing)
{
    // Without a case the command does nothing at all.
    uploadTestSettings().setOrvaneCloudUploadId(uploadTestId);
    // The slot is called directly, so the result does not depend on whether the action is enabled
    // without a case.
    m_scene->window().slotSendToCloud();
    EXPECT_EQ(nullptr, m_scene->window().findChild<QProgressDialog*>());
    EXPECT_EQ(nullptr, QApplication::activeModalWidget());
    EXPECT_EQ(QStringList(), tmpEntries());
    // Emptied, so that the next upload has to ask for an ID.
    uploadTestSettings().setOrvaneCloudUploadId(QString());

    openPlate();
    // One character typed: nothing stored, nothing sent.
    UploadTestShown prompt;
    // The prompt is accepted, not cancelled, so it is the length of the text that stops the
    // upload.
    uploadTestAnswer(&prompt, "x");
    SXMainWindow::instance()->uploadAction()->trigger();
    EXPECT_TRUE(prompt.shown);
    EXPECT_EQ("", uploadTestSettings().orvaneCloudUploadId());
    // The encrypted form is looked at as well, so nothing of the refused text stays in the
    // settings.
    EXPECT_TRUE(uploadTestSettings().encryptedCloudUploadId().isEmpty());

    // The clear entry empties a stored ID.
    uploadTestSettings().setOrvaneCloudUploadId(uploadTestId);
    m_scene->window().slotClearUploadId();
    EXPECT_EQ("", uploadTestSettings().orvaneCloudUploadId());

    // The address only from the settings: without one (or with one that is not HTTPS) nothing is exported.
    uploadTestSettings().setOrvaneCloudUploadId(uploadTestId);
    // No address, one without https, and one whose path does not end in a slash: each gives the
    // same error, which names the setting.
    for (const QString& address : {QString(), QString("http://127.0.0.1:1/"), QString("https://127.0.0.1:1/api")})
    {
        setServiceUrl(address);
        UploadTestShown error;
        uploadTestAnswer(&error);
        SXMainWindow::instance()->uploadAction()->trigger();
        // No wait is needed: the error box opens and is answered inside trigger().
        EXPECT_TRUE(error.shown);
        EXPECT_EQ("Error Sending to Cloud", error.title);
        EXPECT_TRUE(error.text.contains("serviceUrl")) << error.text.toStdString();
        EXPECT_EQ(QStringList(), tmpEntries());
    }

    // An export that cannot be written (the temporary folder is a file) closes the progress dialog and says so.
    setServiceUrl(m_server->baseUrl());
    const QString notAFolder = m_tmpPath + "/not-a-folder";
    {
        // The scope closes the file again; what matters is just that a file exists at this path.
        QFile file(notAFolder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Temporary files cannot be created below a path that is a file, so the export fails although
    // the address and the ID are fine.
    setenv("TMPDIR", QFile::encodeName(notAFolder).constData(), 1);
    UploadTestShown error;
    uploadTestAnswer(&error);
    SXMainWindow::instance()->uploadAction()->trigger();
    // Put back as soon as the command returns, so nothing after it uses the broken path. The error
    // box was already answered during trigger().
    setenv("TMPDIR", QFile::encodeName(m_tmpPath).constData(), 1);
    EXPECT_TRUE(error.shown);
    EXPECT_EQ("Error Sending to Cloud", error.title);
    // The progress dialog has to go on this path as well, although no reply will arrive to close
    // it.
    EXPECT_EQ(nullptr, m_scene->window().findChild<QProgressDialog*>());
    QTest::qWait(100);
    // Covers the whole test: none of the steps above may have sent anything, and the short wait
    // gives a late request time to arrive.
    EXPECT_TRUE(m_server->requests.empty());
    EXPECT_FALSE(uploadTestLog().contains(QString(uploadTestId).trimmed()));
}

} // namespace
