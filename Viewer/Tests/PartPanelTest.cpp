// The part list and the part settings panel over the application's active case: the rows of a model's
// directory, ticking and unticking parts (counted updates of the grid model, pixels of the view), selections
// made in the list, the draw-style row, and picks in the view mirrored in the list.

#include "SXApplication.h"
#include "SXModelUGPartsVector.h"
#include "SXPartItemModel.h"
#include "SXPartProperties.h"
#include "SXPartTreeView.h"
#include "SXSettingsPanel.h"

#include "PlateTestFile.h"
#include "ViewTestSupport.h"
#include "ViewerTestSupport.h"

#include "cmxCase.h"
#include "cmxFileCollection.h"
#include "cmxSelectionManager.h"
#include "cmxView.h"
#include "cmxViewManager.h"

#include "OrvCore/Str.h"
#include "OrvUnstructGrid/DataReader.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/DataSourceReader.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/PartInfo.h"
#include "OrvUnstructGrid/PartSettings.h"
#include "OrvUnstructGrid/StateInfo.h"
#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/View.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfLogger.h"
#include "Support/TestViewer.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardItemModel>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using DrawStyle = orv::ug::PartSettings::DrawStyle;
// Used as both width and height of the offscreen viewer and passed again when the view is
// attached, so the window coordinates in pixelAt and pickAt refer to a square of this many pixels.
constexpr int PART_PANEL_VIEW_SIZE = 160;

// A grid model that records the update actions asked of it.
class PartPanelRecordingModel : public orv::ug::UnstructGridModel
{
public:
    // The action is recorded before the call is forwarded, so an update counts even if the base
    // class fails it. Forwarding is needed as well: the pixel checks look at what the real update
    // produced.
    bool updateVisualization(UpdateAction action, orv::ug::Progress* progress, orv::ug::Error* error) override
    {
        actions.push_back(action);
        return UnstructGridModel::updateVisualization(action, progress, error);
    }

    // Actions in call order, kept as int so that they compare directly with the enum values. The
    // list grows until a test clears it, so a test that counts updates clears it just before the
    // step it measures.
    std::vector<int> actions;
};

// Describes two geometries and nothing else: geometry 0 lists parts 4 "Four" and 2 (no name), geometry 1
// parts 9 "Nine" and 1 "One". Ids out of order, so that directory order shows.
class PartPanelTwoGeometryReader : public orv::ug::DataReader
{
public:
    // Accepts whatever name it is given, so the test can open "two-geometries" without a file.
    bool open(const orv::Str&, orv::ug::Error*) override { return true; }
    void close() override {}
    // Valid geometry indices are therefore 0 and 1; the list test uses 2 as the first index past
    // the directory.
    size_t geometryCount() override { return 2; }
    // The order of these calls fixes the rows the list test expects: 4, 2, 9, 1. Reordering them
    // means changing that test's table too.
    bool initializeDirectory(orv::ug::DataSourceDirectory* directory, orv::ug::Error*) override
    {
        directory->setPartInfo(0, orv::ug::PartInfo(4, orv::Str("Four")));
        directory->setPartInfo(0, orv::ug::PartInfo(2, orv::Str()));
        directory->setPartInfo(1, orv::ug::PartInfo(9, orv::Str("Nine")));
        directory->setPartInfo(1, orv::ug::PartInfo(1, orv::Str("One")));
        directory->setStateInfo(orv::ug::StateInfo(1, orv::Str("State 1"), 1));
        return true;
    }
    bool isTransientGeometry(size_t) override { return false; }
    // This read and the result reads below report failure. The list test needs only the directory,
    // so it must not depend on loaded geometry or results.
    bool readGeometry(int, size_t, orv::ug::DataGeometry*, orv::ug::Error*) override { return false; }
    bool readScalarResult(int, size_t, int, orv::ug::DataResultScalar*, orv::ug::Error*) override { return false; }
    bool readVectorResult(int, size_t, int, orv::ug::DataResultVector*, orv::ug::Error*) override { return false; }
    bool readDisplacementResult(int, size_t, int, orv::ug::DataResultDisplacement*, orv::ug::Error*) override
    {
        return false;
    }
    bool readSymmetricTensorResult(int, size_t, int, orv::ug::DataResultSymmetricTensor*, orv::ug::Error*) override
    {
        return false;
    }
    bool readTransformationResult(int, size_t, orv::ug::DataResultTransformation*, orv::ug::Error*) override
    {
        return false;
    }
};

// The plate file's case in view 1 of the application, the active view, attached to an offscreen viewer;
// its model records updates. A panel over the case's model, as the main window sets it up.
class PartPanelTest : public ::testing::Test
{
protected:
    // Each step builds on the one before: file, model, case, view, then panel. A failed ASSERT
    // leaves the function early; the test body is then skipped but TearDown still runs, so the
    // members must be usable in a half-built state.
    void SetUp() override
    {
        viewer_test::ensureViewerApplication();
        m_application = SXApplication::instance();
        ASSERT_TRUE(m_application);
        // The pick type is static and outlives a test. The test that loops over the pick modes
        // leaves it at EDGES, so it has to be set back to parts here.
        cmx::SelectionManager::setPickObjectType(cmx::SelectionManager::PARTS);

        m_files = new cmx::FileCollection;
        uint64_t fileId = 0;
        ASSERT_TRUE(m_files->open(orv::Str(platefile::plateFile()), orv::Str(), nullptr, &fileId));
        orv::PtrRef<orv::ug::UnstructGridModel> fileModel = m_files->caseModel(0, fileId);
        ASSERT_TRUE(fileModel.notNull());
        // The collection's own model does not record updates, so a recording model takes over its
        // data source. The specification is not taken along, which is why the state and the
        // fringes result are set on the new model.
        m_model = new PartPanelRecordingModel;
        m_model->setDataSource(fileModel->dataSource());
        m_model->modelSpec().setStateIds({1});
        m_model->modelSpec().setFringesResultId(platefile::NODE_SCALAR);
        m_case = new cmx::Case(m_files->caseInfo(0, fileId));
        m_case->setModel(m_model.get());

        m_viewer.reset(new orv::vis::test::TestViewer(cmxtest::testContextGroup(), PART_PANEL_VIEW_SIZE, PART_PANEL_VIEW_SIZE));
        m_view = m_application->viewManager()->createView(1);
        ASSERT_TRUE(cmxtest::attachToTestViewer(m_view, m_viewer.get(), PART_PANEL_VIEW_SIZE));
        m_application->viewManager()->setActiveView(m_view);
        // Assigning the case to the active view is what makes it the application's active case, as
        // the next line checks. The tests expect selections made in the list to arrive in this
        // case.
        m_view->assignCase(m_case.get(), true, false, nullptr);
        ASSERT_EQ(m_application->activeCase(), m_case.get());

        m_panel = std::make_unique<SXSettingsPanel>(QStringLiteral("Part Settings"));
        m_panel->setModelUG(m_model.get());
        // Drops the updates caused by the setup itself, so that a test sees only those it
        // triggers.
        m_model->actions.clear();
    }

    void TearDown() override
    {
        // The panel goes first, while the model, case and view it works on still exist. The view
        // is then detached while its viewer is alive, since m_viewer is destroyed only later with
        // the other members. m_view is null if SetUp stopped before creating it.
        m_panel.reset();
        if (m_view) m_view->view()->detachFromViewer();
    }

    // Asked from the panel on each call rather than stored, because setModelUG destroys the old
    // item model and a kept pointer would dangle.
    SXPartItemModel* items() { return m_panel->partItemModel(); }
    QItemSelectionModel* listSelection() { return m_panel->partListSelectionModel(); }
    QComboBox* styles() { return m_panel->partProperties()->drawStyleComboBox(); }

    // The tests look up the plate file's parts in geometry 0. A part without a row gives an
    // invalid index, whose row is -1.
    int rowOf(int partId) { return items()->createIndex(0, partId).row(); }
    orv::ug::PartSettings* settings(int partId) { return m_model->partSettings(0, partId); }
    // The case's side of the selection; selectedRows gives the list's side. The two can differ,
    // for example when a hidden part is selected in the list.
    std::vector<cmx::Part> caseParts() { return m_case->selectionManager()->partIds(); }

    // Selects the parts' rows in the list as a user click would (the first clears the rest).
    void selectRows(const std::vector<int>& partIds)
    {
        // The rows are gathered first and passed on in one select call, so that several parts make
        // one selection change. The tests that count signals rely on this.
        QItemSelection selection;
        for (int partId : partIds)
        {
            const QModelIndex index = items()->createIndex(0, partId);
            selection.select(index, index);
        }
        listSelection()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    // Sorted because the selection model promises no order, which lets a test compare the result
    // with a plain list of rows.
    std::vector<int> selectedRows()
    {
        std::vector<int> rows;
        for (const QModelIndex& index : listSelection()->selectedRows()) rows.push_back(index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // The colour of the view where a model point shows.
    cmxtest::ViewRgb pixelAt(const orv::Vec3d& point)
    {
        // The point is projected with the current camera and cut to whole pixels. A new image is
        // rendered on each call, so the colour reflects updates made since the last one.
        orv::Vec3d window;
        EXPECT_TRUE(m_view->view()->camera()->project(point, &window));
        orv::PtrRef<orv::Image> image = cmxtest::renderTestView(m_view);
        return cmxtest::viewPixel(*image, static_cast<int>(window.x()), static_cast<int>(window.y()));
    }

    // Projects and truncates like pixelAt, so a pick goes to the same pixel whose colour pixelAt
    // would read for that point. The result tells whether the pick succeeded.
    bool pickAt(const orv::Vec3d& point)
    {
        orv::Vec3d window;
        EXPECT_TRUE(m_view->view()->camera()->project(point, &window));
        return m_view->pick(static_cast<int>(window.x()), static_cast<int>(window.y()), false);
    }

    SXApplication* m_application = nullptr;
    orv::PtrRef<cmx::FileCollection> m_files;
    orv::PtrRef<PartPanelRecordingModel> m_model;
    orv::PtrRef<cmx::Case> m_case;
    std::unique_ptr<orv::vis::test::TestViewer> m_viewer;
    // Obtained from the view manager and not deleted by the fixture. Stays null until SetUp has
    // created the view, which TearDown checks.
    cmx::View* m_view = nullptr;
    // Declared last, so it would also be destroyed before the objects it refers to if TearDown did
    // not reset it.
    std::unique_ptr<SXSettingsPanel> m_panel;
};

// Works on the item model alone, without case, view or panel.
TEST(PartListTest, TwoGeometriesListGeometryZeroFirstInDirectoryOrder)
{
    viewer_test::ensureViewerApplication();
    orv::PtrRef<orv::ug::DataSourceReader> source = new orv::ug::DataSourceReader(4711, new PartPanelTwoGeometryReader);
    ASSERT_TRUE(source->open(orv::Str("two-geometries"), nullptr));
    orv::PtrRef<orv::ug::UnstructGridModel> model = new orv::ug::UnstructGridModel;
    model->setDataSource(source.get());

    SXPartItemModel items(nullptr);
    // Without a grid model there are no rows. Afterwards the two parts of each geometry give 2 + 2
    // = 4.
    EXPECT_EQ(items.rowCount(), 0);
    items.setModelUG(model.get());
    ASSERT_EQ(items.rowCount(), 4);
    EXPECT_EQ(items.columnCount(), 1);

    // Expected rows from top to bottom. Sorting by id would put 2 before 4 and 1 before 9, so the
    // table would catch it. The unnamed part shows an empty text, not its id.
    const struct
    {
        size_t geometryIndex;
        int partId;
        const char* name;
    } rows[] = {{0, 4, "Four"}, {0, 2, ""}, {1, 9, "Nine"}, {1, 1, "One"}};
    for (int row = 0; row < 4; ++row)
    {
        SCOPED_TRACE(row);
        const QModelIndex index = items.index(row, 0);
        EXPECT_EQ(items.data(index, Qt::DisplayRole).toString(), QString(rows[row].name));
        // The user role carries geometry index and part id together, which is how a row is traced
        // back to its part.
        EXPECT_EQ(items.data(index, Qt::UserRole).value<cmx::Part>(), cmx::Part(rows[row].geometryIndex, rows[row].partId));
        EXPECT_EQ(items.data(index, Qt::CheckStateRole).toInt(), int(Qt::Checked));
        EXPECT_TRUE(items.flags(index) & Qt::ItemIsUserCheckable);
        // The reverse lookup must lead back to the same index: geometry 1, part 9 gives row 2.
        EXPECT_EQ(items.createIndex(static_cast<int>(rows[row].geometryIndex), rows[row].partId), index);
    }
    // Row 4 is one past the last row, and the tool tip is a role the model does not serve; both
    // give an invalid QVariant.
    EXPECT_FALSE(items.data(items.index(4, 0), Qt::DisplayRole).isValid());
    EXPECT_FALSE(items.data(items.index(0, 0), Qt::ToolTipRole).isValid());

    // Unknown parts, a part of the other geometry and geometries past the directory have no row.
    EXPECT_FALSE(items.createIndex(0, 99).isValid());
    EXPECT_FALSE(items.createIndex(0, 9).isValid());
    EXPECT_FALSE(items.createIndex(2, 4).isValid());
    // The geometry argument is signed, so a negative index can reach the lookup and must be
    // refused like one that is too large.
    EXPECT_FALSE(items.createIndex(-1, 4).isValid());

    EXPECT_EQ(items.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Name"));
    // The header's eye: a light corner and a dark pupil.
    const QImage eye = items.headerData(0, Qt::Horizontal, Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage();
    // A null image has no pixels to read, so the test stops here if the icon yields none.
    ASSERT_FALSE(eye.isNull());
    // qGray runs from 0 to 255. The wide limits test light against dark without fixing exact
    // colours; (8, 8) lies at the middle of the 16 by 16 image.
    EXPECT_GT(qGray(eye.pixel(0, 0)), 200);
    EXPECT_LT(qGray(eye.pixel(8, 8)), 80);
    EXPECT_FALSE(items.headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());
    EXPECT_FALSE(items.headerData(1, Qt::Horizontal, Qt::DisplayRole).isValid());

    items.setModelUG(nullptr);
    EXPECT_EQ(items.rowCount(), 0);
    EXPECT_FALSE(items.createIndex(0, 4).isValid());
}

TEST(PartTreeViewTest, AnotherItemModelIsLoggedAndTheChangeStillAnnounced)
{
    viewer_test::ensureViewerApplication();
    // Three rows in one column, so index(1, 0) is a real row and selecting it really changes the
    // selection.
    QStandardItemModel other(3, 1);
    SXPartTreeView view(nullptr);
    view.setModel(&other);
    QSignalSpy changes(&view, SIGNAL(partSelectionChanged()));

    // Capturing starts just before the selection, so the single message expected below can only
    // come from that change.
    zrf::LogCaptureScope capture("orv.viewer", zrf::Logger::LEVEL_DEBUG);
    view.selectionModel()->select(other.index(1, 0), QItemSelectionModel::Select);
    EXPECT_EQ(changes.count(), 1);
    ASSERT_EQ(capture.messages().size(), 1u);
    // The whole text is compared, so rewording the message in the slot means changing it here too.
    EXPECT_EQ(capture.messages()[0].toStdString(),
              "SXPartTreeView::slotSelectionChanged: Got NULL pointer to SXPartItemModel*, no selected or deselected items "
              "or not using SXPartItemModel?");
}

TEST_F(PartPanelTest, UntickingHidesThePartWithOneQuickUpdateAndTickingShowsIt)
{
    // Between the plate and the block only the background shows.
    const orv::Vec3d blockTop(7.0, 1.0, 1.0);
    const cmxtest::ViewRgb shown = pixelAt(blockTop);
    // Guards the rest of the test: if block and background were within 40 of each other, the later
    // colour comparisons would prove nothing.
    ASSERT_FALSE(cmxtest::viewRgbNear(shown, pixelAt(orv::Vec3d(5.0, 1.0, 0.0)), 40)) << "the block is not drawn";
    // Drops any updates from the two renderings above, so the count starts at zero.
    m_model->actions.clear();

    const QModelIndex block = items()->createIndex(0, platefile::BLOCK_PART);
    EXPECT_TRUE(items()->setData(block, int(Qt::Unchecked), Qt::CheckStateRole));
    EXPECT_FALSE(settings(platefile::BLOCK_PART)->visible());
    EXPECT_EQ(items()->data(block, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // One untick asks for exactly one update, the quick one for render parts, not a full one.
    EXPECT_EQ(m_model->actions, std::vector<int>{orv::ug::UnstructGridModel::QUICK_PART_RENDER_PARTS});
    EXPECT_FALSE(cmxtest::viewRgbNear(pixelAt(blockTop), shown, 40));

    EXPECT_TRUE(items()->setData(block, int(Qt::Checked), Qt::CheckStateRole));
    EXPECT_TRUE(settings(platefile::BLOCK_PART)->visible());
    EXPECT_EQ(m_model->actions.size(), 2u);
    // The tolerance is tight here, 8 against 40 above: the block must come back in nearly its
    // former colour, not merely differ from the background.
    EXPECT_TRUE(cmxtest::viewRgbNear(pixelAt(blockTop), shown, 8));

    // A value that is no number hides; another role or column is not an edit.
    EXPECT_TRUE(items()->setData(block, QStringLiteral("shown"), Qt::CheckStateRole));
    EXPECT_FALSE(settings(platefile::BLOCK_PART)->visible());
    EXPECT_FALSE(items()->setData(block, int(Qt::Checked), Qt::DisplayRole));
    // Column 1 is past the model's only column, so the index is invalid.
    EXPECT_FALSE(items()->setData(items()->index(0, 1), int(Qt::Checked), Qt::CheckStateRole));
    EXPECT_FALSE(settings(platefile::BLOCK_PART)->visible());
    // Untick, tick and the text value make three updates; the two refused edits add none.
    EXPECT_EQ(m_model->actions.size(), 3u);
}

TEST_F(PartPanelTest, HiddenPartsSelectedInTheListDoNotReachTheCase)
{
    QSignalSpy changes(m_panel.get(), SIGNAL(selectionChangedInPartList()));
    // Set directly on the part settings, not through the list, so the selection alone is under
    // test.
    settings(platefile::BLOCK_PART)->setVisible(false);

    selectRows({platefile::BLOCK_PART});
    EXPECT_TRUE(caseParts().empty());

    // Only the hidden part is filtered out; the visible one selected along with it still reaches
    // the case.
    selectRows({platefile::BLOCK_PART, platefile::PLATE_PART});
    EXPECT_EQ(caseParts(), std::vector<cmx::Part>{cmx::Part(0, platefile::PLATE_PART)});
    // The case's highlight follows with a quick update.
    EXPECT_NE(std::find(m_model->actions.begin(), m_model->actions.end(), orv::ug::UnstructGridModel::QUICK_PART_EFFECTS),
              m_model->actions.end());

    // Deselecting a row removes its part; the case's parts stay sorted (shell 5 before plate 7).
    selectRows({platefile::SHELL_PART, platefile::PLATE_PART});
    EXPECT_EQ(caseParts(), (std::vector<cmx::Part>{cmx::Part(0, platefile::SHELL_PART), cmx::Part(0, platefile::PLATE_PART)}));
    // Takes one row out and leaves the other selected, unlike selectRows, which replaces the whole
    // selection.
    listSelection()->select(items()->createIndex(0, platefile::PLATE_PART), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    EXPECT_EQ(caseParts(), std::vector<cmx::Part>{cmx::Part(0, platefile::SHELL_PART)});

    // Three selectRows calls and one deselection. The first counts although its hidden part never
    // reached the case: the signal follows the list, not the case.
    EXPECT_EQ(changes.count(), 4);
}

TEST_F(PartPanelTest, DrawStyleRowShowsTheSelectedPartsStyleAndSetsIt)
{
    QComboBox* combo = styles();
    // Nothing is selected yet, so the box is disabled but already holds its entries.
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_EQ(combo->count(), 6);
    // Styles set directly on the settings do not pass through the panel. The selection change that
    // follows makes the box show them.
    settings(platefile::PLATE_PART)->setDrawStyle(orv::ug::PartSettings::SURFACE);
    settings(platefile::BLOCK_PART)->setDrawStyle(orv::ug::PartSettings::POINTS);

    selectRows({platefile::PLATE_PART, platefile::BLOCK_PART});
    EXPECT_TRUE(combo->isEnabled());
    EXPECT_EQ(combo->currentText(), QString("..."));
    // The entry's data is a marker instead of a draw style, so code reading the current data must
    // tell it apart from a real style before applying it.
    EXPECT_EQ(combo->currentData().toInt(), SXPartProperties::MIXED_DRAW_STYLE);

    selectRows({platefile::BLOCK_PART});
    EXPECT_EQ(combo->currentText(), QString("Points"));
    // The "..." entry exists only while the selected parts differ, so a uniform selection must
    // remove it again.
    EXPECT_EQ(combo->findText("..."), -1);
    // Showing a style must not write it. If refilling the box were taken for a user's choice, the
    // plate could turn to points or a full update would be recorded.
    EXPECT_EQ(settings(platefile::PLATE_PART)->drawStyle(), orv::ug::PartSettings::SURFACE);
    EXPECT_EQ(settings(platefile::BLOCK_PART)->drawStyle(), orv::ug::PartSettings::POINTS);
    EXPECT_EQ(std::count(m_model->actions.begin(), m_model->actions.end(), int(orv::ug::UnstructGridModel::FULL)), 0);

    // Choosing "..." changes nothing.
    selectRows({platefile::PLATE_PART, platefile::BLOCK_PART});
    combo->setCurrentIndex(combo->findText("..."));
    EXPECT_EQ(settings(platefile::BLOCK_PART)->drawStyle(), orv::ug::PartSettings::POINTS);

    selectRows({platefile::PLATE_PART, platefile::BLOCK_PART, platefile::SHELL_PART});
    m_model->actions.clear();
    combo->setCurrentIndex(combo->findText("Lines"));
    for (int part : {platefile::PLATE_PART, platefile::BLOCK_PART, platefile::SHELL_PART})
        EXPECT_EQ(settings(part)->drawStyle(), orv::ug::PartSettings::LINES) << part;
    // Three parts changed, yet only one update is asked for: the styles are all set before a
    // single full update, where ticking a part needs just a quick one.
    EXPECT_EQ(m_model->actions, std::vector<int>{orv::ug::UnstructGridModel::FULL});
    // All three parts now share a style, so the mixed entry goes without a new selection being
    // made.
    EXPECT_EQ(combo->findText("..."), -1);

    // A style the list does not offer leaves the box enabled without a current entry.
    settings(platefile::SHELL_PART)->setDrawStyle(orv::ug::PartSettings::SURFACE_OUTLINE_MESH);
    selectRows({platefile::SHELL_PART});
    EXPECT_TRUE(combo->isEnabled());
    // -1 is QComboBox's index for no current entry. The box stays enabled so that an offered style
    // can still be chosen.
    EXPECT_EQ(combo->currentIndex(), -1);

    listSelection()->clearSelection();
    EXPECT_FALSE(combo->isEnabled());
}

TEST_F(PartPanelTest, SelectedPartsWithoutSettingsCountNeitherForTheStyleNorForTheChange)
{
    // A reference past the model's geometries has no part settings (asking the model for them would fail
    // an assertion).
    settings(platefile::PLATE_PART)->setDrawStyle(orv::ug::PartSettings::OUTLINE);
    // Written straight to the case, past the list, so the panel knows nothing of it until the slot
    // below is called.
    m_case->selectionManager()->setPartIds({cmx::Part(0, platefile::PLATE_PART), cmx::Part(5, platefile::PLATE_PART)});
    m_panel->slotSelectionChangedByPicking(true);
    EXPECT_TRUE(styles()->isEnabled());
    // The plate alone decides the style. Had the reference to geometry 5 counted as a different
    // one, the box would show "..." instead.
    EXPECT_EQ(styles()->currentText(), QString("Outline"));

    styles()->setCurrentIndex(styles()->findText("Hidden Lines"));
    EXPECT_EQ(settings(platefile::PLATE_PART)->drawStyle(), orv::ug::PartSettings::HIDDEN_LINE_REMOVED);

    // With only the reference that has no settings left, there is nothing to show or change, so
    // the box is disabled although the case's selection is not empty.
    m_case->selectionManager()->setPartIds({cmx::Part(5, platefile::PLATE_PART)});
    m_panel->slotSelectionChangedByPicking(true);
    EXPECT_FALSE(styles()->isEnabled());
}

TEST_F(PartPanelTest, APickBecomesTheOnlySelectedRowWithoutWriteBack)
{
    QSignalSpy listChanges(m_panel.get(), SIGNAL(selectionChangedInPartList()));
    listSelection()->select(items()->createIndex(0, platefile::BLOCK_PART), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(listChanges.count(), 1);
    // Clears the case but not the list, where the block's row stays selected. The pick then has an
    // old row to replace.
    m_case->selectionManager()->clear();
    m_model->actions.clear();

    ASSERT_TRUE(pickAt(orv::Vec3d(2.0, 2.0, 0.0)));
    ASSERT_EQ(caseParts(), std::vector<cmx::Part>{cmx::Part(0, platefile::PLATE_PART)});
    // The pick may ask for updates of its own; dropping them leaves only what the panel does in
    // the slot.
    m_model->actions.clear();
    m_panel->slotSelectionChangedByPicking(true);

    EXPECT_EQ(selectedRows(), std::vector<int>{rowOf(platefile::PLATE_PART)});
    EXPECT_EQ(caseParts(), std::vector<cmx::Part>{cmx::Part(0, platefile::PLATE_PART)});
    // Still the one change made by hand above. Rows selected by the slot must not be announced as
    // a user's selection, or the list would answer the pick by writing to the case.
    EXPECT_EQ(listChanges.count(), 1);
    EXPECT_TRUE(m_model->actions.empty()) << "the list wrote the selection back";
    // The draw-style row follows the pick too, although the list announced no change.
    EXPECT_EQ(styles()->currentText(), QString("Surface"));
}

TEST_F(PartPanelTest, AClearedCaseSelectionClearsTheListInEveryPickMode)
{
    // The pick type is global and remains at the last value of the loop; SetUp resets it for the
    // next test.
    for (auto type : {cmx::SelectionManager::PARTS, cmx::SelectionManager::ELEMENTS, cmx::SelectionManager::NODES,
                      cmx::SelectionManager::ELEMENT_NODES, cmx::SelectionManager::EDGES})
    {
        SCOPED_TRACE(type);
        cmx::SelectionManager::setPickObjectType(type);
        selectRows({platefile::PLATE_PART, platefile::SHELL_PART});
        ASSERT_EQ(selectedRows().size(), 2u);
        // Empties the case's parts behind the list's back, so the two selected rows are stale
        // until the slot is called.
        m_case->selectionManager()->setPartIds({});
        m_panel->slotSelectionChangedByPicking(false);
        EXPECT_TRUE(selectedRows().empty());
        EXPECT_FALSE(styles()->isEnabled());
    }
}

TEST_F(PartPanelTest, ANullModelEmptiesTheListAndReplacesTheOldModel)
{
    // A QPointer turns null when its object is destroyed, so this shows that the old item model is
    // deleted at once and not merely detached.
    QPointer<SXPartItemModel> previous = items();
    m_panel->setModelUG(nullptr);
    EXPECT_TRUE(previous.isNull());
    // A null grid model still yields an item model, an empty one, so callers need not handle a
    // missing list.
    ASSERT_TRUE(items());
    EXPECT_EQ(items()->rowCount(), 0);
    EXPECT_EQ(m_panel->partTreeView()->model(), items());

    // The list keeps forwarding user selections once per change after many models.
    m_panel->setModelUG(m_model.get());
    // Set twice on purpose: if connections to earlier models or selection models piled up, the one
    // selection below would be announced more than once.
    m_panel->setModelUG(m_model.get());
    QSignalSpy changes(m_panel.get(), SIGNAL(selectionChangedInPartList()));
    selectRows({platefile::SHELL_PART});
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(caseParts(), std::vector<cmx::Part>{cmx::Part(0, platefile::SHELL_PART)});
}

TEST_F(PartPanelTest, ShowingAndClosingThePanelAreAnnounced)
{
    QSignalSpy showing(m_panel.get(), SIGNAL(showing(bool)));
    // The panel starts hidden, so show() is a real change and gives the first signal.
    EXPECT_FALSE(m_panel->isVisible());
    m_panel->show();
    m_panel->close();
    // One signal for showing and one for closing. In at(i).at(0) below, i picks the emission and 0
    // its only argument.
    ASSERT_EQ(showing.count(), 2);
    EXPECT_TRUE(showing.at(0).at(0).toBool());
    EXPECT_FALSE(showing.at(1).at(0).toBool());
}

} // namespace
