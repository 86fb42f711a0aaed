#include "RoadHeapMeter.h"
#include "SXApplication.h"
#include "SXCasePanel.h"
#include "SXCaseTableItemDelegate.h"
#include "SXCaseTableModel.h"
#include "SXCaseTreeView.h"
#include "SXPersistentSettings.h"
#include "SXShownText.h"
#include "SXViewerWidget.h"
#include "SXViewerWidgetManager.h"
#include "SXViewports.h"
#include "ViewerTestSupport.h"
#include "ViewportsTestSupport.h"

#include "CaseFileTestFiles.h"

#include "cmxCase.h"
#include "cmxCaseInfo.h"
#include "cmxCaseManager.h"
#include "cmxShownText.h"
#include "cmxView.h"

#include "OrvCore/Image.h"
#include "OrvCore/Vec3d.h"
#include "OrvUnstructGrid/DataSource.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/ResultInfo.h"
#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/View.h"

#include "LibCore/zrfPropertySet.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibCore/zrfVariant.h"

#include <QAction>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const CASE_PANEL_LINK_DESCRIPTION = "<p>Read <a href=\"http://example.invalid/page\">the notes</a> first.</p>";

// The application with one viewport on view 1, a case panel, and a file opened through the application.
class CasePanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_scene.reset(new viewports_test::ViewportsScene(320, 240));
        ASSERT_TRUE(m_scene->valid());
        ASSERT_TRUE(m_scene->configureAndShow(VIEWPORTS_1));
        m_panel.reset(new SXCasePanel(QStringLiteral("Cases")));
    }

    void TearDown() override
    {
        m_panel.reset();
        m_scene.reset();
    }

    static SXApplication* application() { return SXApplication::instance(); }
    static cmx::CaseManager* caseManager() { return application()->caseManager(); }

    void open(const std::string& path)
    {
        QString error;
        ASSERT_TRUE(application()->open(QString::fromStdString(path), &error)) << error.toStdString();
        m_panel->updateUI();
    }

    // Two cases: "First", and "<i>x</i>" whose description holds a link, with the given property sets.
    void openTwoCaseContainer(const zrf::PropertySetCollection* secondProperties = nullptr)
    {
        first_picture::ContainerCase first;
        first.name = "First";
        first_picture::ContainerCase second;
        second.name = "<i>x</i>";
        second.descriptionHtml = CASE_PANEL_LINK_DESCRIPTION;
        second.properties = secondProperties;
        const std::string path = casefiles::container({first, second}, "");
        ASSERT_FALSE(path.empty());
        open(path);
        ASSERT_EQ(2u, caseManager()->numCases());
    }

    SXCaseTreeView& tree() { return *m_panel->caseTreeView(); }
    SXCaseTableModel& model() { return *tree().caseTableModel(); }

    // Column 1 of the row drawn by the list's delegate on white.
    QImage paintName(int row)
    {
        QImage image(192, 96, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, image.width(), image.height());
        tree().caseItemDelegate()->paint(&painter, option, model().index(row, 1));
        return image;
    }

    void expectNameCostsWhatItsCellShows(const char* file, size_t nameLength);

    std::unique_ptr<viewports_test::ViewportsScene> m_scene;
    std::unique_ptr<SXCasePanel> m_panel;
};

// What the viewer widget draws now.
QImage casePanelPicture(SXViewerWidget* widget)
{
    return widget->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
}

// The rows of two pictures of one size, from the first one given down to the bottom, in which some pixel
// differs by more than 8 in a channel.
int casePanelDifferingRows(const QImage& a, const QImage& b, int firstRow)
{
    int rows = 0;
    for (int y = firstRow; y < a.height() && y < b.height(); ++y)
    {
        bool differs = false;
        for (int x = 0; x < a.width() && x < b.width() && !differs; ++x)
        {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            differs = std::abs(qRed(p) - qRed(q)) > 8 || std::abs(qGreen(p) - qGreen(q)) > 8 || std::abs(qBlue(p) - qBlue(q)) > 8;
        }
        rows += differs ? 1 : 0;
    }
    return rows;
}

int casePanelDarkPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return count;
}

} // namespace

TEST_F(CasePanelTest, DescriptionShowsTitleFileInformationAndTheResultsOfBuiltCasesOnly)
{
    openTwoCaseContainer();
    caseManager()->caseInfo(0)->setName(orv::Str(""));

    const QString built = SXCasePanel::caseDescription(0);
    EXPECT_TRUE(built.contains("<b>XQFx Case 0</b>"));
    for (const char* text : {"General information", "Export date", "Vendor", "Application", "Database",
                             "Num states</font></td><td>2</td>"})
    {
        EXPECT_TRUE(built.contains(text)) << text;
    }

    const QString unbuilt = SXCasePanel::caseDescription(1);
    EXPECT_TRUE(unbuilt.contains("General information"));
    EXPECT_TRUE(unbuilt.contains(CASE_PANEL_LINK_DESCRIPTION)) << "the description is HTML and stays as it is";
    for (const char* text : {"Fringes", "Vectors", "Num states"}) EXPECT_FALSE(unbuilt.contains(text)) << text;

    open(casefiles::blockFile());
    const QString block = SXCasePanel::caseDescription(0);
    EXPECT_TRUE(block.contains("General information"));
    EXPECT_FALSE(block.contains("Export date"));
    EXPECT_TRUE(block.contains("Num states"));
}

TEST_F(CasePanelTest, ResultRowsNameTheFringesAndEveryVectorWithAnEmptyLineForNone)
{
    openTwoCaseContainer();
    cmx::Case* caseObj = application()->activeCase();
    ASSERT_NE(nullptr, caseObj);
    orv::ug::UnstructGridModel* gridModel = caseObj->model();
    orv::ug::DataSourceDirectory* directory = gridModel->dataSource()->directory();
    directory->setScalarResultInfo(orv::ug::ResultInfo(orv::ug::SCALAR, 9, "Stress", orv::ug::PER_NODE));
    gridModel->modelSpec().setFringesResultId(9);
    directory->setVectorResultInfo(orv::ug::ResultInfo(orv::ug::VECTOR, 3, "Speed", orv::ug::PER_NODE));
    directory->setVectorResultInfo(orv::ug::ResultInfo(orv::ug::VECTOR, 5, "Flow <max>", orv::ug::PER_NODE));
    gridModel->modelSpec().setVectorResultIds({3, -1, 5});

    const QString description = SXCasePanel::caseDescription(0);
    EXPECT_TRUE(description.contains("<tr><td><font color=#555555>Fringes</font></td><td>Stress</td></tr>"));
    EXPECT_TRUE(description.contains(
        "<tr><td><font color=#555555>Vectors</font></td><td>Speed<br><br>Flow &lt;max&gt;</td></tr>"));
}

TEST_F(CasePanelTest, OneRowDragsAsFileIdAndCaseIndex)
{
    openTwoCaseContainer();
    const cmx::CaseInfo* info = caseManager()->caseInfo(1);

    EXPECT_EQ(QStringList("text/SXCaseTableItem"), model().mimeTypes());
    EXPECT_TRUE(model().flags(model().index(1, 0)) & Qt::ItemIsDragEnabled);
    EXPECT_FALSE(model().flags(model().index(1, 1)) & Qt::ItemIsDragEnabled);

    EXPECT_EQ(nullptr, model().mimeData({model().index(0, 0), model().index(1, 0)}));
    std::unique_ptr<QMimeData> data(model().mimeData({model().index(1, 0)}));
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(QByteArray::number(qulonglong(info->fileId())) + " 1", data->data("text/SXCaseTableItem"));
}

TEST_F(CasePanelTest, RowAndThumbnailSizesFollowTheCompactSetting)
{
    struct SizeCase
    {
        bool compact;
        int rowHeight;
        QSize thumbnailBound;
    };
    m_panel->show();
    openTwoCaseContainer();
    for (const SizeCase& sizes : {SizeCase{false, 96, QSize(128, 96)}, SizeCase{true, 24, QSize(32, 24)}})
    {
        SCOPED_TRACE(sizes.compact);
        application()->persistentSettings()->setUseCompactCaseList(sizes.compact);
        m_panel->updateUI();
        QApplication::processEvents();
        EXPECT_EQ(sizes.rowHeight, tree().visualRect(model().index(1, 1)).height());
        const std::vector<QPixmap>& thumbnails = tree().caseItemDelegate()->caseImages();
        ASSERT_EQ(2u, thumbnails.size());
        for (const QPixmap& thumbnail : thumbnails)
        {
            ASSERT_FALSE(thumbnail.isNull());
            EXPECT_LE(thumbnail.width(), sizes.thumbnailBound.width());
            EXPECT_LE(thumbnail.height(), sizes.thumbnailBound.height());
        }
    }
}

TEST_F(CasePanelTest, ThumbnailShowsTheSnapshotUpright)
{
    // The snapshot stores its bottom row first: a red bottom row under blue.
    const unsigned width = 128, height = 96;
    std::vector<unsigned char> rgba(size_t(width) * height * 4, 0);
    for (size_t pixel = 0; pixel < size_t(width) * height; ++pixel)
    {
        const bool bottomRow = pixel < width;
        rgba[4 * pixel] = bottomRow ? 255 : 0;
        rgba[4 * pixel + 2] = bottomRow ? 0 : 255;
        rgba[4 * pixel + 3] = 10; // alpha is ignored
    }
    orv::PtrRef<orv::Image> snapshot = new orv::Image;
    snapshot->setFromRgba(rgba.data(), width, height);
    orv::PtrRef<cmx::CaseInfo> info = new cmx::CaseInfo;
    info->setImage(snapshot.get());

    SXCaseTableItemDelegate delegate;
    const QImage thumbnail = delegate.pixmap(info.get()).toImage();
    ASSERT_EQ(QSize(128, 96), thumbnail.size());
    EXPECT_EQ(qRgb(255, 0, 0), thumbnail.pixel(5, 95));
    EXPECT_EQ(qRgb(0, 0, 255), thumbnail.pixel(5, 94));
    EXPECT_EQ(qRgb(0, 0, 255), thumbnail.pixel(5, 0));

    // A snapshot without pixels gives no thumbnail; no snapshot gives the default picture.
    orv::PtrRef<orv::Image> empty = new orv::Image;
    info->setImage(empty.get());
    EXPECT_TRUE(delegate.pixmap(info.get()).isNull());
    info->setImage(nullptr);
    EXPECT_EQ(QSize(96, 96), delegate.pixmap(info.get()).size());
}

// A thumbnail is made at the size it is drawn and once for its snapshot: a snapshot of 4096 x 2048 pixels is
// averaged down on the way to twice the thumbnail (its picture never made whole), and the updates a click on a
// case makes draw the thumbnails made before.
TEST_F(CasePanelTest, ThumbnailsAreMadeOnceAtTheSizeTheyAreDrawn)
{
    const unsigned width = 4096, height = 2048;
    std::vector<unsigned char> rgba(size_t(width) * height * 4, 0);
    for (size_t pixel = 0; pixel < size_t(width) * height; ++pixel)
    {
        // Columns alternate between 0 and 200 in red: every block averages to 100.
        rgba[4 * pixel] = (pixel % width) % 2 ? 200 : 0;
        rgba[4 * pixel + 1] = 50;
        rgba[4 * pixel + 3] = 255;
    }
    orv::PtrRef<orv::Image> snapshot = new orv::Image;
    snapshot->setFromRgba(rgba.data(), width, height);
    rgba = std::vector<unsigned char>();
    orv::PtrRef<cmx::CaseInfo> info = new cmx::CaseInfo;
    info->setImage(snapshot.get());
    SXCaseTableItemDelegate delegate;
    approad::RoadCostMeter* meter = approad::roadHeapMeter();
    ASSERT_NE(nullptr, meter);
    meter->restart();
    const QImage thumbnail = delegate.pixmap(info.get()).toImage();
    EXPECT_LT(meter->peakBytes(), int64_t(width) * height * 3 / 8);
    ASSERT_EQ(QSize(128, 64), thumbnail.size());
    EXPECT_NEAR(100, qRed(thumbnail.pixel(64, 32)), 2);
    EXPECT_NEAR(50, qGreen(thumbnail.pixel(64, 32)), 2);

    openTwoCaseContainer();
    SXCaseTableItemDelegate* shown = tree().caseItemDelegate();
    const int made = shown->thumbnailCount();
    ASSERT_EQ(2u, shown->caseImages().size());
    for (size_t caseIndex : {size_t(1), size_t(0), size_t(1)})
    {
        ASSERT_TRUE(application()->selectCase(caseIndex));
        m_panel->updateUI();
    }
    EXPECT_EQ(made, shown->thumbnailCount());
    EXPECT_EQ(2u, shown->caseImages().size());
}

TEST_F(CasePanelTest, PanelShowsForASingleCaseAndTheActiveCaseIsBold)
{
    m_panel->hide();
    m_panel->showPanelIfMultipleCases();
    EXPECT_FALSE(m_panel->isVisible());

    // One case is enough.
    open(casefiles::blockFile());
    ASSERT_EQ(1u, caseManager()->numCases());
    QSignalSpy showing(m_panel.get(), SIGNAL(showing(bool)));
    m_panel->showPanelIfMultipleCases();
    EXPECT_TRUE(m_panel->isVisible());
    ASSERT_EQ(1, showing.count());
    EXPECT_TRUE(showing.takeFirst().at(0).toBool());

    first_picture::ContainerCase twin;
    twin.name = "Twin Case";
    const std::string path = casefiles::container({twin, twin}, "");
    ASSERT_FALSE(path.empty());
    open(path);
    ASSERT_EQ(caseManager()->caseInfo(0), application()->activeCase()->info());

    EXPECT_GT(casePanelDarkPixels(paintName(0)), casePanelDarkPixels(paintName(1)) + 10);

    m_panel->close();
    ASSERT_EQ(1, showing.count());
    EXPECT_FALSE(showing.takeFirst().at(0).toBool());
}

TEST_F(CasePanelTest, NamesShowLiterallyAndDescriptionLinksDoNotNavigate)
{
    openTwoCaseContainer();

    // The row draws the name as plain text would.
    QImage literal(192, 96, QImage::Format_RGB32);
    literal.fill(Qt::white);
    {
        QPainter painter(&literal);
        QTextDocument document;
        document.setPlainText("<i>x</i>");
        document.setTextWidth(literal.width());
        document.drawContents(&painter);
    }
    EXPECT_EQ(literal, paintName(1));

    m_panel->resize(400, 700);
    m_panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_panel.get()));
    tree().setCurrentIndex(model().index(1, 0));
    QTextBrowser* browser = m_panel->descriptionBrowser();
    EXPECT_TRUE(browser->toPlainText().contains("<i>x</i>")) << browser->toPlainText().toStdString();

    const QString before = browser->toHtml();
    const QTextCursor found = browser->document()->find("the notes");
    ASSERT_FALSE(found.isNull());
    QTextCursor insideLink(browser->document());
    insideLink.setPosition(found.selectionStart() + 3);
    QSignalSpy clicked(browser, SIGNAL(anchorClicked(QUrl)));
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, browser->cursorRect(insideLink).center());
    ASSERT_EQ(1, clicked.count()) << "the click reached the link";
    EXPECT_TRUE(browser->source().isEmpty());
    EXPECT_EQ(before, browser->toHtml());
}

// The second case is the first mirrored below the plane z = 0: superimposed, the view draws the mirror image
// under the model; taken away, the view draws what it drew before.
TEST_F(CasePanelTest, ContextMenuSuperimposesTheCurrentCase)
{
    zrf::ref<zrf::PropertySetCollection> mirrored(new zrf::PropertySetCollection);
    zrf::ref<zrf::PropertySet> mirror(new zrf::PropertySet("mirror_settings"));
    mirror->setValue("num_mirror_passes", zrf::Variant(1));
    mirror->setValue("plane_first_a", zrf::Variant(0.0));
    mirror->setValue("plane_first_b", zrf::Variant(0.0));
    mirror->setValue("plane_first_c", zrf::Variant(1.0));
    mirror->setValue("plane_first_d", zrf::Variant(0.0));
    mirrored->addPropertySet(mirror.p());
    openTwoCaseContainer(mirrored.p());
    cmx::View* view = application()->activeView();
    ASSERT_NE(nullptr, view);
    SXViewerWidget* widget = m_scene->viewports().viewerWidgetManager()->viewerWidgetById(1);
    ASSERT_NE(nullptr, widget);
    ASSERT_EQ(view, widget->attachedView());
    // From the side, level with the plane: the model (z in [0, 3]) above the middle of the picture, its mirror
    // image below.
    view->view()->camera()->setFromLookAt(orv::Vec3d(5, -40, 0), orv::Vec3d(5, 5, 0), orv::Vec3d(0, 0, 1));
    const QImage alone = casePanelPicture(widget);
    const int below = alone.height() / 2 + 4;

    // Without an active view of the widgets both entries are off and the sub-menu is empty.
    tree().updateContextMenu(1);
    EXPECT_FALSE(tree().superImposedInActiveViewAction()->isEnabled());
    EXPECT_TRUE(tree().superImposeInViewMenu()->actions().isEmpty());

    tree().setViewerWidgetManager(m_scene->viewports().viewerWidgetManager());
    tree().setCurrentIndex(model().index(1, 0));
    QAction* inActiveView = tree().superImposedInActiveViewAction();
    ASSERT_TRUE(inActiveView->isEnabled());
    EXPECT_FALSE(inActiveView->isChecked());
    ASSERT_EQ(1, tree().superImposeInViewMenu()->actions().size());
    QPointer<QAction> viewOne = tree().superImposeInViewMenu()->actions().first();
    EXPECT_EQ("View 1", viewOne->text());
    EXPECT_TRUE(viewOne->isEnabled());

    inActiveView->trigger();
    ASSERT_NE(nullptr, view->superImposedCase());
    EXPECT_EQ(caseManager()->caseInfo(1), view->superImposedCase()->info());
    EXPECT_TRUE(inActiveView->isChecked());
    EXPECT_GT(casePanelDifferingRows(alone, casePanelPicture(widget), below), 10) << "the mirror image under the model";
    // The refresh made new view actions and deleted the old ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(viewOne.isNull());
    ASSERT_EQ(1, tree().superImposeInViewMenu()->actions().size());
    QPointer<QAction> viewOneAgain = tree().superImposeInViewMenu()->actions().first();
    EXPECT_TRUE(viewOneAgain->isChecked());

    // Unticking the view's entry removes the case again; the entry is replaced while it reports its toggle.
    viewOneAgain->trigger();
    EXPECT_EQ(nullptr, view->superImposedCase());
    EXPECT_FALSE(inActiveView->isChecked());
    EXPECT_EQ(alone, casePanelPicture(widget));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(viewOneAgain.isNull());
    ASSERT_EQ(1, tree().superImposeInViewMenu()->actions().size());
    EXPECT_FALSE(tree().superImposeInViewMenu()->actions().first()->isChecked());

    // The case shown in the view cannot be superimposed on itself.
    tree().setCurrentIndex(model().index(0, 0));
    EXPECT_FALSE(inActiveView->isEnabled());
    EXPECT_FALSE(tree().superImposeInViewMenu()->actions().first()->isEnabled());
}

// Case names from files of any length: the row's cell and the description hold what they can show of the name,
// cut once where it enters the case (all the case keeps of it) and drawn as laid out on later paints.
void CasePanelTest::expectNameCostsWhatItsCellShows(const char* file, size_t nameLength)
{
    open(viewer_test::dataFile(file));
    ASSERT_GE(caseManager()->numCases(), 1u);
    const size_t row = caseManager()->numCases() - 1;
    EXPECT_EQ(nameLength, caseManager()->caseInfo(row)->name().size());

    SXCaseTableItemDelegate* delegate = tree().caseItemDelegate();
    const int layouts = delegate->nameLayoutCount();
    const QImage first = paintName(static_cast<int>(row));
    EXPECT_EQ(layouts + 1, delegate->nameLayoutCount());
    EXPECT_GT(casePanelDarkPixels(first), 50);
    // A 192 x 96 cell shows a few hundred characters at most.
    QTextDocument shown;
    shown.setHtml(delegate->shownName(row));
    EXPECT_LT(shown.toPlainText().size(), 2000);
    EXPECT_GT(shown.toPlainText().size(), 20);
    EXPECT_EQ(first, paintName(static_cast<int>(row)));
    EXPECT_EQ(layouts + 1, delegate->nameLayoutCount()) << "a second paint lays the name out again";

    // The description's title is one row of the name.
    EXPECT_LT(SXCasePanel::caseDescription(row).size(), 20000);
}

TEST_F(CasePanelTest, ANameOf64LinesCostsWhatItsCellShows)
{
    expectNameCostsWhatItsCellShows("case-name-of-64-lines.xqfx", 64 * (cmx::ShownText::MAX_LINE_LENGTH + 1) + 63);
}

TEST_F(CasePanelTest, ANameOf16MiBCostsWhatItsCellShows)
{
    expectNameCostsWhatItsCellShows("main-document-16MiB-attribute.xqfx", cmx::ShownText::MAX_LINE_LENGTH + 1);
}

// A description's markup is laid out as rich text while the tables Qt makes of it nest no deeper than the bound and
// its blocks and tables stay few, however the markup is spelled: Qt's reader takes a space after '<', any letter
// case, attributes and line breaks within a tag, and leaves out end tags; entities and comments make no table.
TEST(CasePanelRichTextTest, MarkupIsLaidOutOnlyWithinItsBounds)
{
    const auto repeated = [](const QString& part, int times) {
        QString text;
        for (int i = 0; i < times; ++i) text += part;
        return text;
    };
    const auto nested = [&repeated](const QString& open, const QString& close, int times) {
        return repeated(open, times) + QStringLiteral("x") + repeated(close, times);
    };
    const int depth = SXCasePanel::RICH_TEXT_DEPTH;
    const QString end = QStringLiteral("</td></tr></table>");
    const struct
    {
        const char* name;
        QString html;
        bool laidOut;
    } rows[] = {
        {"a paragraph with a link", QString::fromLatin1(CASE_PANEL_LINK_DESCRIPTION), true},
        {"a comparison, no tag", QStringLiteral("a < b and c > d"), true},
        {"tables nested to the bound", nested("<table><tr><td>", end, depth), true},
        {"one table deeper", nested("<table><tr><td>", end, depth + 1), false},
        {"a space after '<'", nested("< table>< tr>< td>", end, depth + 1), false},
        {"1,000 nested, a space after '<'", nested("< table>< tr>< td>", "</ td></ tr></ table>", 1000), false},
        {"upper case", nested("<TABLE><TR><TD>", "</TD></TR></TABLE>", depth + 1), false},
        {"attributes and a line break in the tag", nested("<table\nborder=1 width='100%' ><tr><td>", end, depth + 1),
         false},
        {"no end tags", repeated("<table><tr><td>", depth + 1) + QStringLiteral("x"), false},
        {"tags as entities", nested("&lt;table&gt;&lt;tr&gt;&lt;td&gt;", "&lt;/td&gt;", 1000), true},
        {"tags in a comment", QStringLiteral("<!--") + nested("<table><tr><td>", end, 1000) + QStringLiteral("-->"),
         true},
        {"1,000 nested divisions, no table", nested("<div>", "</div>", 1000), true},
        {"1,000 bold words in one block", repeated("<b>x</b>", 1000), true},
        {"500 paragraphs", repeated("<p>text", 500), true},
        {"1,001 paragraphs", repeated("<p>text", 1001), false},
        {"1,001 tables side by side", repeated("<table><tr><td>x" + end, 1001), false},
        {"rows and cells without end tags", "<table>" + repeated("<tr><td>a<td>b", 100) + "</table>", true},
    };
    for (const auto& row : rows) EXPECT_EQ(row.laidOut, SXCasePanel::isRichTextWithinBounds(row.html)) << row.name;
}

// A case whose description nests 1,000 tables, spelled with a space after '<': choosing it in the list shows the
// description as its text at once.
TEST_F(CasePanelTest, DescriptionOfAThousandNestedTablesShowsAsText)
{
    QString nested;
    for (int i = 0; i < 1000; ++i) nested += QStringLiteral("< table>< tr>< td>");
    nested += QStringLiteral("deepest");
    for (int i = 0; i < 1000; ++i) nested += QStringLiteral("</td></tr></table>");
    first_picture::ContainerCase first;
    first.name = "First";
    first_picture::ContainerCase deep;
    deep.name = "Deep";
    deep.descriptionHtml = nested.toStdString();
    const std::string path = casefiles::container({first, deep}, "");
    ASSERT_FALSE(path.empty());
    open(path);
    ASSERT_EQ(2u, caseManager()->numCases());
    ASSERT_TRUE(SXCasePanel::caseDescription(1).contains(QStringLiteral("&lt; table&gt;&lt; tr&gt;&lt; td&gt;")));

    m_panel->resize(400, 700);
    m_panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_panel.get()));
    const QRect row = tree().visualRect(model().index(1, 1));
    QTest::mouseClick(tree().viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    ASSERT_EQ(1, tree().currentIndex().row());
    QTextBrowser* browser = m_panel->descriptionBrowser();
    const QString text = browser->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("< table>< tr>< td>< table>"))) << text.left(200).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("deepest")));
    EXPECT_TRUE(text.contains(QStringLiteral("General information")));
}

// What a widget is handed of a text: its first lines, each and all together cut to what the area holds, every cut
// marked, and a text that fits unchanged.
TEST(ShownTextTest, CutKeepsTheFirstLinesAndMarksEveryCut)
{
    const QString more(QChar(0x2026));
    struct Case
    {
        const char* name;
        std::wstring text;
        int lines;
        int lineLength;
        int length;
        QString shown;
    };
    const Case cases[] = {
        {"empty", L"", 2, 4, 100, QString()},
        {"fits", L"ab\ncd", 2, 4, 100, QStringLiteral("ab\ncd")},
        {"a trailing line break fits", L"ab\n", 2, 4, 100, QStringLiteral("ab")},
        {"a line too long", L"abcdef\ncd", 2, 4, 100, QStringLiteral("abcd") + more + QStringLiteral("\ncd")},
        {"too many lines", L"a\nb\nc", 2, 4, 100, QStringLiteral("a\nb") + more},
        {"too long in all", L"abc\ndef\ngh", 3, 4, 5, QStringLiteral("abc\nde") + more},
        {"empty lines are kept", L"a\n\nb", 3, 4, 100, QStringLiteral("a\n\nb")},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.shown, SXShownText::cut(c.text.c_str(), c.text.size(), c.lines, c.lineLength, c.length)) << c.name;
        EXPECT_EQ(c.shown, SXShownText::cut(QString::fromStdWString(c.text), c.lines, c.lineLength, c.length)) << c.name;
    }

    // Elided to a width: every line fits it. (Of a line longer than all the area's lines hold together, the end is
    // not looked for: the lines after it are not shown.)
    int argc = 1;
    char name[] = "ShownTextTest";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QGuiApplication> application;
    if (!QCoreApplication::instance()) application.reset(new QGuiApplication(argc, argv));
    const QFontMetrics metrics{QFont()};
    const QString elided = SXShownText::elided(QString(300, QLatin1Char('w')) + QStringLiteral("\nshort"), metrics, QSize(120, 400));
    const QStringList lines = elided.split(QLatin1Char('\n'));
    ASSERT_EQ(2, lines.size());
    EXPECT_LE(metrics.horizontalAdvance(lines[0]), 120);
    EXPECT_EQ(QStringLiteral("short"), lines[1]);
}
