/*
 * Drives the save-as-image dialog through its own widgets and checks the sizes it offers, the file
 * name it proposes, the image it writes and the boxes it shows. A fixture opens a plate model in a
 * shown view; each test sets the view size, case name or folder, then constructs a dialog, fills
 * its boxes and may press OK. That order matters, since a dialog proposes its values from the
 * view, case and settings as it is constructed. The last used folder lives in the application's
 * settings, which the fixture points at a new temporary folder for each test. Message boxes open
 * while OK is being pressed, so their answers are arranged beforehand.
 */
#include "SXApplication.h"
#include "SXPersistentSettings.h"
#include "SXSaveAsImageDialog.h"
#include "ViewerTestSupport.h"
#include "ViewerWidgetTestSupport.h"

#include "PlateTestFile.h"

#include "cmxCase.h"
#include "cmxCaseInfo.h"
#include "cmxView.h"
#include "cmxViewManager.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/Image.h"
#include "OrvCore/Str.h"
#include "OrvCore/Vec3d.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/View.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColor>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>

namespace {

// Top and bottom colours of the view's background, as bytes.
const QColor SAVE_TOP_COLOR(51, 102, 204);
const QColor SAVE_BOTTOM_COLOR(204, 153, 51);

// Qt's channel fractions run from 0 to 1, so 51, 102 and 204 become about 0.2, 0.4 and 0.8.
orv::Color3f saveTestColor(const QColor& color)
{
    return orv::Color3f(static_cast<float>(color.redF()), static_cast<float>(color.greenF()),
                        static_cast<float>(color.blueF()));
}

// The application's view 1 in a shown viewer widget, with the plate file open and a background that runs
// from SAVE_TOP_COLOR to SAVE_BOTTOM_COLOR; images are proposed in a fresh folder.
class SaveAsImageTest : public ::testing::Test
{
protected:
    // Each step builds on the one before, so a failed assertion ends the set-up there, and
    // GoogleTest then skips the test's body.
    void SetUp() override
    {
        viewer_test::ensureViewerApplication();
        ASSERT_TRUE(m_scene.valid());
        ASSERT_TRUE(m_scene.attachAndShow());
        ASSERT_TRUE(m_scene.open(QString::fromStdString(platefile::plateFile())));
        view()->setBackgroundColor(saveTestColor(SAVE_TOP_COLOR), saveTestColor(SAVE_BOTTOM_COLOR), true);
        SXApplication::instance()->persistentSettings()->setLastSaveImageFolder(m_folder.path());
    }

    cmx::View* view() { return m_scene.view(1); }
    cmx::ViewManager* manager() { return SXApplication::instance()->viewManager(); }
    // Changes the camera's viewport only, not the widget. Call it before constructing a dialog,
    // whose size boxes start from these numbers.
    void setViewSize(unsigned int width, unsigned int height)
    {
        view()->view()->camera()->setViewport(0, 0, width, height);
    }
    void setCaseName(const char* name) { m_scene.caseOf(1)->info()->setName(orv::Str(name)); }

    viewerwidget_test::ViewerWidgetScene m_scene{1, 160, 120};
    // The folder and what was saved in it are removed when the fixture is destroyed, after each
    // test.
    QTemporaryDir m_folder;
};

// The dialog's widgets are reached by object name, so these names must stay equal to those the
// dialog gives them; findChild returns null for a name it does not find.
QSpinBox* widthBox(SXSaveAsImageDialog& dialog)
{
    return dialog.findChild<QSpinBox*>("m_widthSpinbox");
}

QSpinBox* heightBox(SXSaveAsImageDialog& dialog)
{
    return dialog.findChild<QSpinBox*>("m_heightSpinbox");
}

QLineEdit* fileEdit(SXSaveAsImageDialog& dialog)
{
    return dialog.findChild<QLineEdit*>("m_fileLineEdit");
}

// The click is handled before this returns, including any modal box it opens, so a test that
// expects a box must arrange its answer first. A disabled OK button ignores the click.
void pressOk(SXSaveAsImageDialog& dialog)
{
    dialog.findChild<QDialogButtonBox*>("m_dialogButtons")->button(QDialogButtonBox::Ok)->click();
}

// Compares each channel on its own, with the tolerance included; one channel out of range is
// enough to fail. Alpha is ignored.
bool colorNear(QRgb pixel, const QColor& expected, int tolerance)
{
    return std::abs(qRed(pixel) - expected.red()) <= tolerance &&
           std::abs(qGreen(pixel) - expected.green()) <= tolerance &&
           std::abs(qBlue(pixel) - expected.blue()) <= tolerance;
}

TEST_F(SaveAsImageTest, EditedSizesKeepTheViewsAspectRatioWithinTheRange)
{
    // With a 1000x500 view, a width of 401 asks for a height of 200.5, expected as 200. With a
    // 400x800 view, a height of 3 asks for a width of 1.5 and a height of 2 for a width of 1, both
    // below the minimum of 2, so the height ends at 2 and the width stays at 400.
    const struct
    {
        unsigned int viewWidth;
        unsigned int viewHeight;
        // Chooses the box that receives the edited value: width when true, height when false.
        bool editWidth;
        int edited;
        // Both boxes are checked after the edit, because the edited box may itself be moved from
        // the value it was given.
        int expectedWidth;
        int expectedHeight;
    } cases[] = {
        {1000, 500, true, 401, 401, 200},
        {1000, 500, false, 300, 600, 300},
        // Height 8200 does not fit: the width steps down through 4098 (8196) to 4096.
        {400, 800, true, 4100, 4096, 8192},
        // A height below 2 does not fit either: the width steps down to its minimum, the height stays.
        {1000, 500, true, 3, 2, 500},
        {400, 800, false, 3, 400, 2},
        // A long way down: the height steps from 8192 to 2, the only height whose width fits.
        {8192, 2, false, 8192, 8192, 2},
    };
    for (const auto& c : cases)
    {
        setViewSize(c.viewWidth, c.viewHeight);
        SXSaveAsImageDialog dialog(manager());
        // The start values matter for the edit below: a spin box signals only a changed value, and
        // each edited value differs from the one its box starts with.
        EXPECT_EQ(widthBox(dialog)->value(), static_cast<int>(c.viewWidth));
        EXPECT_EQ(heightBox(dialog)->value(), static_cast<int>(c.viewHeight));
        (c.editWidth ? widthBox(dialog) : heightBox(dialog))->setValue(c.edited);
        EXPECT_EQ(widthBox(dialog)->value(), c.expectedWidth) << c.viewWidth << "x" << c.viewHeight << " " << c.edited;
        EXPECT_EQ(heightBox(dialog)->value(), c.expectedHeight)
            << c.viewWidth << "x" << c.viewHeight << " " << c.edited;
    }

    // Without "Keep aspect ratio" the sizes are independent.
    setViewSize(1000, 500);
    SXSaveAsImageDialog free(manager());
    free.findChild<QCheckBox*>("m_keepAspectRatioCheck")->setChecked(false);
    // Held to the view's ratio, this width would give a height of 10.
    widthBox(free)->setValue(20);
    EXPECT_EQ(heightBox(free)->value(), 500);
}

// The width is cut to 8192 while 5000 fits and stays, so the boxes start out of proportion. The
// edit shows which ratio counts: the view's 2:1 gives 4000 for a width of 8000, whereas the boxes'
// own 8192:5000 would give about 4882.
TEST_F(SaveAsImageTest, AViewBeyondTheRangeIsProposedAtTheLimitWithItsRealRatio)
{
    setViewSize(10000, 5000);
    SXSaveAsImageDialog dialog(manager());
    EXPECT_EQ(widthBox(dialog)->value(), 8192);
    EXPECT_EQ(heightBox(dialog)->value(), 5000);
    widthBox(dialog)->setValue(8000);
    EXPECT_EQ(heightBox(dialog)->value(), 4000);
}

TEST_F(SaveAsImageTest, AFreeFileNameIsProposedAndResetKeepsIt)
{
    setCaseName("Beam");
    for (const char* present : {"Beam.png", "Beam(1).png"})
    {
        // Opening for writing creates the empty file, and the temporary object closes it at the
        // end of the statement.
        QFile(m_folder.filePath(present)).open(QIODevice::WriteOnly);
    }
    setViewSize(1000, 500);
    SXSaveAsImageDialog dialog(manager());
    EXPECT_EQ(fileEdit(dialog)->text(), QDir(m_folder.path()).absoluteFilePath("Beam(2).png"));
    EXPECT_TRUE(dialog.findChild<QDialogButtonBox*>("m_dialogButtons")->button(QDialogButtonBox::Ok)->isEnabled());

    widthBox(dialog)->setValue(500);
    EXPECT_EQ(heightBox(dialog)->value(), 250);
    // A path typed by the user, which reset must leave alone while it restores the sizes. OK is
    // not pressed here, so nothing is written to it.
    fileEdit(dialog)->setText("/elsewhere/picture.png");
    dialog.findChild<QPushButton*>("m_resetButton")->click();
    EXPECT_EQ(widthBox(dialog)->value(), 1000);
    EXPECT_EQ(heightBox(dialog)->value(), 500);
    EXPECT_EQ(fileEdit(dialog)->text(), "/elsewhere/picture.png");

    // The name is cleared before a second dialog is constructed, as the first has already made its
    // proposal.
    setCaseName("");
    SXSaveAsImageDialog untitled(manager());
    EXPECT_EQ(untitled.findChild<QLineEdit*>("m_fileLineEdit")->text(),
              QDir(m_folder.path()).absoluteFilePath("untitled.png"));
}

// A case name from a file may be of any length, hold several lines or characters no file name can: the name
// proposed is its first line made a file name that fits the file system, in the chosen folder, and it saves; the
// case keeps its whole name.
TEST_F(SaveAsImageTest, ACaseNameOfAnyLengthIsProposedAsAFileNameThatFits)
{
    const struct
    {
        const char* what;
        std::wstring name;
        // The expected file name without folder and extension. At most 238 bytes, it makes 242
        // with ".png".
        QString base;
    } cases[] = {
        {"16 MiB", std::wstring(16u << 20, L'n'), QString(238, QLatin1Char('n'))},
        {"64 lines", [] {
             std::wstring lines;
             for (int i = 0; i < 64; ++i) lines += std::wstring(4095, L'a' + i % 26) + L"\n";
             return lines;
         }(),
         QString(238, QLatin1Char('a'))},
        {"a folder and a tab", L"Run 1/2\tfinal\nsecond line", QStringLiteral("Run 1_2_final")},
        // Two bytes each in UTF-8: 119 of them fill 238 bytes.
        {"accented", std::wstring(300, L'\u00e9'), QString(119, QChar(0x00e9))},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_scene.caseOf(1)->info()->setName(orv::Str(c.name));
        // Read back from the case instead of taken from the table, so that the last check compares
        // with what the case really stored before the dialog saw it.
        const std::wstring kept = m_scene.caseOf(1)->info()->name().toStdWString();
        SXSaveAsImageDialog dialog(manager());
        const QString proposed = fileEdit(dialog)->text();
        EXPECT_EQ(proposed, QDir(m_folder.path()).absoluteFilePath(c.base + QStringLiteral(".png")));
        // The limit applies to the encoded bytes, not to the characters: 119 accented letters
        // already take 238 bytes.
        EXPECT_LE(QFile::encodeName(QFileInfo(proposed).fileName()).size(), 255);
        widthBox(dialog)->setValue(32);
        // A box would say the file could not be saved.
        QString box;
        // Rejecting whatever dialog appears lets the click on OK return, so an unexpected box
        // fails the test instead of blocking it.
        const QPointer<QObject> answer = viewer_test::answerNextModalDialog([&](QDialog* shown) {
            if (auto* message = qobject_cast<QMessageBox*>(shown)) box = message->text();
            shown->reject();
        });
        pressOk(dialog);
        // When no box appears the answer is still waiting, and it refers to the local text, so it
        // must go before this pass of the loop ends. If it has already deleted itself the pointer
        // is null and this does nothing.
        delete answer.data();
        EXPECT_TRUE(box.isEmpty()) << box.toStdString();
        EXPECT_TRUE(QFileInfo::exists(proposed));
        // Compared inside EXPECT_TRUE so that a failure does not print two names of 16 million
        // characters.
        EXPECT_TRUE(m_scene.caseOf(1)->info()->name().toStdWString() == kept);
    }
}

TEST_F(SaveAsImageTest, SavedImagesHaveTheChosenSizeTheBackgroundAndTheModel)
{
    const struct
    {
        const char* name;
        int width;
        int height;
        // PNG keeps pixels exactly, but the background's red changes by 153 over 48 rows, about 3
        // a row, so an edge row may differ a little from the end colour. JPEG is lossy and gets
        // more room.
        int tolerance;
    } cases[] = {{"view.png", 64, 48, 6}, {"view.jpg", 100, 60, 24}};
    for (const auto& c : cases)
    {
        // The view at the image's size, so that the plate's centre shows at the same pixel in both.
        setViewSize(static_cast<unsigned int>(c.width), static_cast<unsigned int>(c.height));
        orv::Vec3d window;
        ASSERT_TRUE(view()->view()->camera()->project(orv::Vec3d(2.0, 2.0, 0.0), &window));
        const int x = static_cast<int>(window.x());
        // Window coordinates count upwards from the bottom, image rows downwards from the top: in
        // an image of 48 rows, a window y of 10 is row 37.
        const int y = c.height - 1 - static_cast<int>(window.y());
        ASSERT_TRUE(x >= 0 && x < c.width && y >= 0 && y < c.height);

        SXSaveAsImageDialog dialog(manager());
        const QString fileName = m_folder.filePath(c.name);
        fileEdit(dialog)->setText(fileName);
        // Must come before the sizes are set, or setting one box could change the other.
        dialog.findChild<QCheckBox*>("m_keepAspectRatioCheck")->setChecked(false);
        widthBox(dialog)->setValue(c.width);
        heightBox(dialog)->setValue(c.height);
        ASSERT_EQ(widthBox(dialog)->value(), c.width);
        // Shown first, so that being hidden after OK proves that the dialog closed.
        dialog.show();
        pressOk(dialog);
        EXPECT_FALSE(dialog.isVisible());

        const QImage saved(fileName);
        ASSERT_FALSE(saved.isNull()) << c.name;
        EXPECT_EQ(saved.size(), QSize(c.width, c.height)) << c.name;
        // The first row of the file is the top of the view.
        EXPECT_TRUE(colorNear(saved.pixel(1, 0), SAVE_TOP_COLOR, c.tolerance))
            << c.name << " " << QColor(saved.pixel(1, 0)).name().toStdString();
        EXPECT_TRUE(colorNear(saved.pixel(1, c.height - 1), SAVE_BOTTOM_COLOR, c.tolerance))
            << c.name << " " << QColor(saved.pixel(1, c.height - 1)).name().toStdString();

        // The plate's centre has the colour that the view itself renders there, which is not the background.
        const orv::PtrRef<orv::Image> rendered =
            manager()->getActiveViewAsImage(static_cast<size_t>(c.width), static_cast<size_t>(c.height));
        ASSERT_TRUE(rendered.notNull());
        const QImage expected = SXSaveAsImageDialog::toQImage(*rendered);
        const QColor modelColor(expected.pixel(x, y));
        EXPECT_TRUE(colorNear(saved.pixel(x, y), modelColor, c.tolerance)) << c.name;
        // The background varies only from top to bottom, so a pixel near the left edge of the same
        // row gives the colour the centre would have without the plate.
        const QColor rowBackground(expected.pixel(1, y));
        EXPECT_FALSE(colorNear(modelColor.rgb(), rowBackground, 24)) << c.name;
    }
    EXPECT_EQ(SXApplication::instance()->persistentSettings()->lastSaveImageFolder(),
              QDir(m_folder.path()).absolutePath());
}

TEST_F(SaveAsImageTest, DecliningToOverwriteKeepsTheFileAndStoresTheFolder)
{
    // The inner block closes the file, which puts its content on disk before the dialog meets it.
    const QString fileName = m_folder.filePath("kept.png");
    {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    // A different folder is stored first, so that the last check can pass only if the dialog
    // stored the new one.
    SXApplication::instance()->persistentSettings()->setLastSaveImageFolder("/somewhere/else");
    SXSaveAsImageDialog dialog(manager());
    fileEdit(dialog)->setText(fileName);
    QString title;
    QString text;
    viewer_test::answerNextModalDialog([&](QDialog* shown) {
        auto* question = qobject_cast<QMessageBox*>(shown);
        ASSERT_NE(question, nullptr);
        title = question->windowTitle();
        text = question->text();
        // With No as the default, pressing Enter does not overwrite the file.
        EXPECT_EQ(question->defaultButton(), question->button(QMessageBox::No));
        question->button(QMessageBox::No)->click();
    });
    dialog.show();
    pressOk(dialog);

    // Both texts stay empty if no question was shown, so these checks also prove that it appeared.
    EXPECT_EQ(title, "Save as Image");
    EXPECT_EQ(text, "Do you want to overwrite " + fileName + "?\n");
    EXPECT_FALSE(dialog.isVisible());
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("kept"));
    EXPECT_EQ(SXApplication::instance()->persistentSettings()->lastSaveImageFolder(),
              QDir(m_folder.path()).absolutePath());
}

TEST_F(SaveAsImageTest, AFolderThatCannotBeWrittenIsReportedAndStillStored)
{
    // Only builds the path; neither directory is created, so the image cannot be written there.
    const QString folder = QDir(m_folder.path()).absoluteFilePath("missing/folder");
    SXSaveAsImageDialog dialog(manager());
    fileEdit(dialog)->setText(folder + "/view.png");
    QString title;
    QString text;
    viewer_test::answerNextModalDialog([&](QDialog* shown) {
        auto* warning = qobject_cast<QMessageBox*>(shown);
        ASSERT_NE(warning, nullptr);
        title = warning->windowTitle();
        text = warning->text();
        warning->button(QMessageBox::Ok)->click();
    });
    dialog.show();
    pressOk(dialog);

    EXPECT_EQ(title, "Error saving file");
    EXPECT_EQ(text, "Could not save image file");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(QFile::exists(folder + "/view.png"));
    // The folder is remembered even though it does not exist and the save failed.
    EXPECT_EQ(SXApplication::instance()->persistentSettings()->lastSaveImageFolder(), folder);
}

} // namespace
