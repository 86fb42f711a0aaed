/*
 * Checks the system details dialog from its static file readers up to the finished report. The
 * readers run on small files written into a temporary folder; the rows are read from dialogs made
 * with or without a viewer widget, by finding their labels by object name. The report string is
 * then compared with those rows, with the clipboard and with saved files. Opening a modal dialog
 * blocks the test, so its answer has to be registered before the click or slot that opens it. With
 * a viewer widget, the scene has to be shown first, because the OpenGL rows are filled from that
 * widget's context.
 */
#include "SXAboutBox.h"
#include "SXSystemDetailsDialog.h"
#include "SXViewerWidget.h"
#include "ViewerTestSupport.h"
#include "ViewerWidgetTestSupport.h"

#include "Tests/Support/OpenGLErrorCheck.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPushButton>
#include <QSurfaceFormat>
#include <QTemporaryDir>

#include <functional>

namespace {

// Two processor blocks with different vendors: a reader that took the last match instead of the
// first would return "SecondVendor". The line "model" stands before "model name", so the two
// similar names both have to be resolved correctly.
const char* const CPU_INFO_LINES = "processor\t: 0\n"
                                   "vendor_id\t: GenuineTest\n"
                                   "cpu family\t: 6\n"
                                   "model\t\t: 85\n"
                                   "model name\t: Test CPU @ 2.00GHz\n"
                                   "stepping\t: 4\n"
                                   "\n"
                                   "processor\t: 1\n"
                                   "vendor_id\t: SecondVendor\n";

// Returns the path even if opening failed; that failure is recorded, but the test goes on. The
// file is closed when the function returns, so the content is on disk before a reader opens it.
QString writeSystemDetailsFile(const QTemporaryDir& folder, const char* name, const char* content)
{
    const QString path = folder.filePath(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
}

// A label that is not found gives a marker with its name instead of an empty text, so a comparison
// with an expected value fails and says which label was missing.
QString labelText(const QDialog& dialog, const char* name)
{
    const auto* label = dialog.findChild<QLabel*>(name);
    return label ? label->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
}

TEST(SystemDetailsTest, ProcessorAndMemoryComeFromTheirFilesOrReadNotAvailable)
{
    const QTemporaryDir folder;
    const QString cpuInfo = writeSystemDetailsFile(folder, "cpuinfo", CPU_INFO_LINES);
    // Trimmed, because the blanks around the value are not part of what is checked here.
    EXPECT_EQ(SXSystemDetailsDialog::readTokenFromFile(cpuInfo, "vendor_id", ":").trimmed(), "GenuineTest");
    EXPECT_EQ(SXSystemDetailsDialog::readTokenFromFile(cpuInfo, "missing", ":"), QString());
    // A null and an empty QString compare equal, so the line above accepts either; for a file that
    // cannot be opened the result has to be null.
    EXPECT_TRUE(SXSystemDetailsDialog::readTokenFromFile(folder.filePath("none"), "model", ":").isNull());
    // With an empty token and no separator the reader returns the whole first line, without its
    // line end.
    EXPECT_EQ(SXSystemDetailsDialog::readTokenFromFile(cpuInfo, "", nullptr), "processor\t: 0");

    QString vendor;
    QString name;
    QString identifier;
    SXSystemDetailsDialog::getCPUInfo(cpuInfo, vendor, name, identifier);
    EXPECT_EQ(vendor, "GenuineTest");
    EXPECT_EQ(name, "Test CPU @ 2.00GHz");
    // Put together from three lines of the first block: "cpu family" 6, "model" 85 and "stepping"
    // 4.
    EXPECT_EQ(identifier, "Family 6 Model 85 Stepping 4");

    // Neither vendor, name nor any of the identifier's three lines: every row reads "N/A".
    const QString bare = writeSystemDetailsFile(folder, "bare", "processor\t: 0\nflags\t\t: fpu\n");
    // The three strings still hold the values of the call above, so "N/A" also shows that each
    // output is overwritten when nothing is found. The second path names a file that does not
    // exist.
    for (const QString& path : {bare, folder.filePath("none")})
    {
        SXSystemDetailsDialog::getCPUInfo(path, vendor, name, identifier);
        EXPECT_EQ(vendor, "N/A");
        EXPECT_EQ(name, "N/A");
        EXPECT_EQ(identifier, "N/A");
    }

    const QString memInfo = writeSystemDetailsFile(folder, "meminfo", "MemTotal:       16314412 kB\nMemFree: 1 kB\n");
    // The padding after "MemTotal:" is dropped, the unit stays.
    EXPECT_EQ(SXSystemDetailsDialog::getPhysicalMemoryInfo(memInfo), "16314412 kB");
    EXPECT_EQ(SXSystemDetailsDialog::getPhysicalMemoryInfo(bare), "N/A");
}

TEST(SystemDetailsTest, WithoutViewerWidgetTheReportHasTheNoteAndNoOpenGLRows)
{
    viewer_test::ensureViewerApplication();
    SXAboutBox box(nullptr);
    box.setApplicationName("Beam Viewer");
    box.setApplicationVersion("2.0");
    box.setOrvaneComponentsVersion("3.6.0");

    QString report;
    QString noteLabel;
    QString vendorText;
    // Registered before the click, which returns only once the dialog is closed. The lambda may
    // therefore write to the locals by reference. ASSERT_NE leaves just the lambda, not the test.
    viewer_test::answerNextModalDialog([&](QDialog* shown) {
        auto* details = qobject_cast<SXSystemDetailsDialog*>(shown);
        ASSERT_NE(details, nullptr);
        report = details->buildDetailsString();
        // The note is searched by its text among all labels, while the vendor label below is found
        // by its object name.
        for (const QLabel* label : details->findChildren<QLabel*>())
        {
            if (label->text().contains("Note:"))
            {
                noteLabel = label->text();
            }
        }
        vendorText = labelText(*details, "m_pGLVendorText");
        // Ends the dialog's modal loop, so that click() returns and the collected texts can be
        // checked.
        details->accept();
    });
    box.findChild<QPushButton*>("m_pDetailsButton")->click();

    EXPECT_EQ(noteLabel, "<font color='red'>Note:</font>");
    // The label exists but is empty: a missing one would give the marker of labelText and fail
    // here.
    EXPECT_TRUE(vendorText.isEmpty());
    // The title is underlined with 49 equals signs, each section heading with 49 hyphens.
    EXPECT_TRUE(report.startsWith("System Details:\n" + QString(49, '=') + "\n\n")) << report.toStdString();
    EXPECT_TRUE(report.contains("&System:\n" + QString(49, '-') + "\nOS version: N/A\n")) << report.toStdString();
    // The versions set on the about box have to reach the report of the dialog it opens.
    EXPECT_TRUE(report.contains("Beam Viewer version: 2.0\n")) << report.toStdString();
    EXPECT_TRUE(report.contains("Orvane Visual Kit version: 3.6.0\n")) << report.toStdString();
    EXPECT_TRUE(report.contains("<font color='red'>Note:</font> <font color='red'>Load a XQF(x) file to obtain "
                                "OpenGL information.</font>\n"))
        << report.toStdString();
    EXPECT_TRUE(report.contains("Available GL/GLU Extensions:\n" + QString(49, '-') + "\nNo Available Extensions\n"))
        << report.toStdString();
    // None of these pieces occurs in the note, which itself mentions OpenGL, so a match can only
    // come from a row that should not be there.
    for (const char* absent : {"Vendor:", "Renderer:", "GL version:", "GLU version", "ZipArchive", "TinyXML", "Color depth",
                               "Offscreen", "Acceleration:"})
    {
        EXPECT_FALSE(report.contains(absent)) << absent;
    }
}

TEST(SystemDetailsTest, WithViewerWidgetTheDriverAndExtensionsOfItsContextAreListed)
{
    viewer_test::ensureViewerApplication();
    viewerwidget_test::ViewerWidgetScene scene(1, 120, 90);
    ASSERT_TRUE(scene.valid());
    // The dialog reads its OpenGL rows from the widget's context, which has to exist before the
    // dialog is built.
    ASSERT_TRUE(scene.attachAndShow());
    SXViewerWidget* widget = scene.widget(1);

    SXSystemDetailsDialog details(widget);
    for (const char* name : {"m_pGLVendorText", "m_pGLRendererText", "m_pGLVersionText"})
    {
        EXPECT_FALSE(labelText(details, name).isEmpty()) << name;
    }
    EXPECT_EQ(labelText(details, "m_pAccelerationText"), "OpenGL");
    EXPECT_FALSE(labelText(details, "m_pColorBufferText").isEmpty());
    // Mesa's software renderer has neither accumulation nor auxiliary buffers, and a core profile refuses
    // the queries: either way they read 0.
    EXPECT_EQ(labelText(details, "m_pAccumulationBufferText"), "0-0-0-0");
    EXPECT_EQ(labelText(details, "m_pAuxiliaryBuffersText"), "0");

    // glGetError reads the current context, and an error stays pending until it is read. No error
    // here means that the dialog's queries left none behind for the next drawing.
    widget->makeCurrent();
    EXPECT_EQ(widget->context()->functions()->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    widget->doneCurrent();

    const auto* list = details.findChild<QListWidget*>("m_pExtensionListView");
    // At least two entries, so that the order check below compares something and item(0) exists.
    ASSERT_GT(list->count(), 1);
    bool hasGL = false;
    bool hasGLU = false;
    for (int i = 0; i < list->count(); ++i)
    {
        const QString text = list->item(i)->text();
        hasGL = hasGL || text.startsWith("(GL) ");
        hasGLU = hasGLU || text.startsWith("(GLU) ");
        if (i > 0)
        {
            // Sorted by the whole text with its prefix: "(GL) " comes before "(GLU) " because ")"
            // sorts before "U". Equal neighbours are accepted.
            EXPECT_LE(list->item(i - 1)->text(), text) << i;
        }
    }
    EXPECT_TRUE(hasGL);
    EXPECT_TRUE(hasGLU);

    const QString report = details.buildDetailsString();
    EXPECT_TRUE(report.contains("Vendor: " + labelText(details, "m_pGLVendorText") + "\n"));
    // The line ends on both sides make sure that the entry has a line of its own.
    EXPECT_TRUE(report.contains("\n" + list->item(0)->text() + "\n"));
    EXPECT_FALSE(report.contains("No Available Extensions"));
}

TEST(SystemDetailsTest, InACoreProfileTheQueriesReadZeroAndTheExtensionsAreListedOneByOne)
{
    viewer_test::ensureViewerApplication();
    viewerwidget_test::ViewerWidgetScene scene(1, 120, 90);
    ASSERT_TRUE(scene.valid());
    SXViewerWidget* widget = scene.widget(1);
    QSurfaceFormat format = widget->format();
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    // The format has to be set before the widget is shown, since the context is created from it.
    widget->setFormat(format);
    // The scene's frames in a core profile raise GL_INVALID_OPERATION in the vertex bundles: they draw
    // without a vertex array object there. The viewer asks for a compatibility profile; this test only
    // needs the core profile's queries, so those draw errors are expected here and the queries below
    // are checked for errors of their own.
    orv::test::ExpectOpenGLErrors coreProfileDrawErrors;
    ASSERT_TRUE(scene.attachAndShow());
    // A surface format is only a request. The test means something only if the context really has
    // a core profile, so it stops here otherwise.
    ASSERT_EQ(widget->context()->format().profile(), QSurfaceFormat::CoreProfile);

    SXSystemDetailsDialog details(widget);
    EXPECT_EQ(labelText(details, "m_pAccumulationBufferText"), "0-0-0-0");
    EXPECT_EQ(labelText(details, "m_pAuxiliaryBuffersText"), "0");
    EXPECT_FALSE(labelText(details, "m_pGLVersionText").isEmpty());
    widget->makeCurrent();
    EXPECT_EQ(widget->context()->functions()->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    widget->doneCurrent();

    // The core profile has no extension string; its extensions are listed one by one.
    const auto* list = details.findChild<QListWidget*>("m_pExtensionListView");
    bool hasGL = false;
    for (int i = 0; i < list->count(); ++i)
    {
        // Asks for more than the prefix: a real extension name has to follow it, so an entry made
        // from an empty string would not count.
        hasGL = hasGL || list->item(i)->text().startsWith("(GL) GL_");
    }
    EXPECT_TRUE(hasGL);
}

TEST(SystemDetailsTest, AddedRowsAreHighlightedUnlessTheyCarryTheirOwnFontAndTheReportCanBeCopied)
{
    viewer_test::ensureViewerApplication();
    SXSystemDetailsDialog details(nullptr);
    // The third argument asks for highlighting. The rows cover a plain one, a highlighted one, a
    // value with its own font tag, an empty label and an empty value.
    details.AddVersionInfo("Plain", "1.0", false);
    details.AddVersionInfo("Red:", "2.0", true);
    details.AddVersionInfo("Blue", "<font color='blue'>3.0</font>", true);
    details.AddVersionInfo("", "4.0", true);
    details.AddVersionInfo("Empty", "", true);
    const QString report = details.buildDetailsString();
    // A label without a colon gets one, while "Red:" below keeps its single colon.
    EXPECT_TRUE(report.contains("Plain: 1.0\n"));
    EXPECT_TRUE(report.contains("<font color='red'>Red:</font> <font color='red'>2.0</font>\n"));
    // The value brings its own font, so neither it nor its label is wrapped in red, although
    // highlighting was asked for.
    EXPECT_TRUE(report.contains("Blue: <font color='blue'>3.0</font>\n"));
    // A row is left out when its label or its value is empty.
    EXPECT_FALSE(report.contains("4.0"));
    EXPECT_FALSE(report.contains("Empty"));

    details.slotCopyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), report);
}

// Answers the save dialog with the name, or cancels it for an empty name.
void answerSystemDetailsSaveDialog(QDialog* shown, const QString& fileName)
{
    auto* fileDialog = qobject_cast<QFileDialog*>(shown);
    ASSERT_NE(fileDialog, nullptr);
    if (fileName.isEmpty())
    {
        fileDialog->reject();
        return;
    }
    // "fileNameEdit" is the object name inside Qt's own file dialog, so this needs that dialog and
    // not the platform's native one.
    fileDialog->findChild<QLineEdit*>("fileNameEdit")->setText(fileName);
    // accept() is protected in QFileDialog, so it is called through the meta object.
    QMetaObject::invokeMethod(fileDialog, "accept");
}

TEST(SystemDetailsTest, SavingGivesANameWithoutExtensionTxtAndAsksBeforeOverwriting)
{
    viewer_test::ensureViewerApplication();
    const QTemporaryDir folder;
    SXSystemDetailsDialog details(nullptr);
    const QString report = details.buildDetailsString();
    // Gives an empty string both for a file that cannot be opened and for one without content.
    const auto readBack = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };

    // "report" has no extension and gets ".txt"; "report.log" keeps its own.
    const struct
    {
        const char* chosen;
        const char* written;
    } cases[] = {{"report", "report.txt"}, {"report.log", "report.log"}};
    for (const auto& c : cases)
    {
        const QString chosen = folder.filePath(c.chosen);
        viewer_test::answerNextModalDialog([&](QDialog* shown) { answerSystemDetailsSaveDialog(shown, chosen); });
        details.slotSaveToFile();
        EXPECT_EQ(readBack(folder.filePath(c.written)), report) << c.chosen;
    }

    // The existing file, No to the question, then a cancelled file dialog: nothing is written.
    const QString existing = folder.filePath("report.log");
    // The temporary QFile closes at the end of the statement and leaves an existing file of zero
    // bytes, so anything written to it later would show.
    QFile(existing).open(QIODevice::WriteOnly | QIODevice::Truncate);
    int step = 0;
    // A std::function, because the lambda has to refer to itself by name to answer the dialogs
    // that follow. The counter tells it which dialog it has in front of it.
    std::function<void(QDialog*)> answer = [&](QDialog* shown) {
        ++step;
        if (step == 1)
        {
            // The next answer is registered before this dialog closes, because the question opens
            // while slotSaveToFile is still running.
            viewer_test::answerNextModalDialog(answer);
            answerSystemDetailsSaveDialog(shown, existing);
        }
        else if (step == 2)
        {
            auto* question = qobject_cast<QMessageBox*>(shown);
            ASSERT_NE(question, nullptr);
            EXPECT_EQ(question->windowTitle(), "Save Information to File");
            EXPECT_EQ(question->text(), "Do you want to overwrite " + existing + "?\n");
            // No is the default button, so pressing Enter does not overwrite the file.
            EXPECT_EQ(question->defaultButton(), question->button(QMessageBox::No));
            viewer_test::answerNextModalDialog(answer);
            question->button(QMessageBox::No)->click();
        }
        else
        {
            // After No the file dialog comes back; the empty name cancels it, which ends the save.
            answerSystemDetailsSaveDialog(shown, QString());
        }
    };
    viewer_test::answerNextModalDialog(answer);
    details.slotSaveToFile();
    // File dialog, question, file dialog again: three dialogs within one call of the slot.
    EXPECT_EQ(step, 3);
    EXPECT_TRUE(readBack(existing).isEmpty());
}

} // namespace
