// The results panel over grid models of the report test file: the list of loaded scalar results, the controls
// that show and change the selected result's legend, and the updates each change asks of the model.

#include "SXApplication.h"
#include "SXResultsPanel.h"

#include "ReportTestFiles.h"
#include "ViewTestSupport.h"
#include "ViewerTestSupport.h"

#include "cmxCase.h"
#include "cmxView.h"
#include "cmxViewManager.h"

#include "OrvCore/Color3f.h"
#include "OrvUnstructGrid/ColorMapper.h"
#include "OrvUnstructGrid/CuttingPlane.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/ScalarSettings.h"
#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvVisualization/View.h"

#include "Support/TestViewer.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTest>

#include <limits>
#include <memory>
#include <vector>

namespace {

using UpdateAction = orv::ug::UnstructGridModel::UpdateAction;

// A grid model that records the action of every update.
class ResultsPanelTestModel : public orv::ug::UnstructGridModel
{
public:
    // Notes the action before it hands the call on, so an update that fails is recorded too; the
    // base class's result is returned unchanged.
    bool updateVisualization(UpdateAction action, orv::ug::Progress* progress, orv::ug::Error* error) override
    {
        actions.push_back(action);
        return orv::ug::UnstructGridModel::updateVisualization(action, progress, error);
    }
    // The recorded actions in call order, repeats included, so that a test can check how many
    // updates a change asked for as well as which.
    std::vector<UpdateAction> actions;
};

// The widgets a test drives, found once for each panel. The pointers are borrowed from the panel
// and hold only as long as it lives. findForm() fills the members by position, and neighbours such
// as minLineEdit and maxLineEdit share a type, so a changed order here would still compile and
// swap them silently.
struct ResultsPanelTestForm
{
    QWidget* dockWidgetContents;
    QListView* resultsListView;
    QWidget* resultSettingsFrame;
    QGroupBox* rangeSettingsGroupBox;
    QWidget* rangeSettingsFrame;
    QLineEdit* minLineEdit;
    QLineEdit* maxLineEdit;
    QDial* minDial;
    QDial* maxDial;
    QCheckBox* dialRangeAutoApplyCheckBox;
    QComboBox* colorMapComboBox;
    QRadioButton* leveledRadioButton;
    QSpinBox* numLevelsSpinBox;
    QRadioButton* continuousRadioButton;
    QCheckBox* logScalingCheckBox;
    QCheckBox* outOfRangeCheckBox;
};

// Each test gets a new panel from SetUp(), but no model: makeModel() has to succeed before
// settings() or takeActions() is called, because both go through m_model without a check.
class ResultsPanelTest : public ::testing::Test
{
protected:
    // The application has to exist before the panel, since Qt allows no widget without one. A
    // failed assertion here keeps the test body from running, so the tests need not check m_panel
    // for null.
    void SetUp() override
    {
        viewer_test::ensureViewerApplication();
        ASSERT_TRUE(SXApplication::instance());
        m_panel = std::make_unique<SXResultsPanel>(QStringLiteral("Results"));
        m_form = findForm();
    }

    // A case of the report file showing the fringes result; with a cutting plane mapping the node scalar when
    // asked. The model's updates are recorded from the first full update on.
    ResultsPanelTestModel* makeModel(int fringesResultId, bool mappedPlane)
    {
        // The report case lends only its data source and its info. The model it comes with cannot
        // record updates, so a recording model is built over the same data source.
        orv::PtrRef<cmx::Case> fileCase = reportfile::reportCase(reportfile::ReportModelOptions());
        if (fileCase.isNull()) return nullptr;
        m_model = new ResultsPanelTestModel;
        m_model->setDataSource(fileCase->model()->dataSource());
        // The state, the fringes result and the plane are all set before the one full update
        // below, which loads what they ask for. An id of -1 leaves the model without a fringes
        // result.
        m_model->modelSpec().setStateIds({reportfile::STATE});
        m_model->modelSpec().setFringesResultId(fringesResultId);
        if (mappedPlane)
        {
            auto* plane = new orv::ug::CuttingPlane;
            // Halfway up "Solid", which spans z from 0 to 1, so the plane does cut elements.
            // Because it maps the node scalar, that result gets loaded even when the fringes show
            // another one or none.
            plane->setPoint(orv::Vec3d(1, 1, 0.5));
            plane->setNormal(orv::Vec3d(0, 0, 1));
            plane->setMapScalarResultId(reportfile::NODE_SCALAR);
            m_model->addCuttingPlane(plane);
        }
        // A failed update gives null like a failed open, and the tests assert on the result before
        // they touch the panel.
        if (!m_model->updateVisualization(orv::ug::UnstructGridModel::FULL, nullptr, nullptr)) return nullptr;
        m_case = new cmx::Case(fileCase->info());
        m_case->setModel(m_model.get());
        // Drops the full update just made, so that a test sees only what the panel asks for.
        m_model->actions.clear();
        return m_model.get();
    }

    // The form's widgets by object name.
    template <typename T>
    T* widget(const char* name) const
    {
        // findChild searches the whole tree below the panel, so the nesting of frames and group
        // boxes does not matter. A missing name is reported but does not stop here: the ASSERT
        // macros cannot be used in a function that returns a value, so null is passed on.
        T* found = m_panel->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    ResultsPanelTestForm findForm() const
    {
        // The order has to follow the members of ResultsPanelTestForm one by one, since aggregate
        // initialization goes by position and not by name.
        return ResultsPanelTestForm{widget<QWidget>("dockWidgetContents"),
                                    widget<QListView>("resultsListView"),
                                    widget<QWidget>("resultSettingsFrame"),
                                    widget<QGroupBox>("rangeSettingsGroupBox"),
                                    widget<QWidget>("rangeSettingsFrame"),
                                    widget<QLineEdit>("minLineEdit"),
                                    widget<QLineEdit>("maxLineEdit"),
                                    widget<QDial>("minDial"),
                                    widget<QDial>("maxDial"),
                                    widget<QCheckBox>("dialRangeAutoApplyCheckBox"),
                                    widget<QComboBox>("colorMapComboBox"),
                                    widget<QRadioButton>("leveledRadioButton"),
                                    widget<QSpinBox>("numLevelsSpinBox"),
                                    widget<QRadioButton>("continuousRadioButton"),
                                    widget<QCheckBox>("logScalingCheckBox"),
                                    widget<QCheckBox>("outOfRangeCheckBox")};
    }
    orv::ug::ScalarSettings* settings(int resultId) { return m_model->scalarSettings(resultId); }
    // Hands over the updates recorded since the last call and leaves the list empty. Each check
    // thus covers just the steps between two calls, and a call whose result is dropped serves to
    // forget the preparations.
    std::vector<UpdateAction> takeActions()
    {
        std::vector<UpdateAction> actions;
        actions.swap(m_model->actions);
        return actions;
    }

    std::unique_ptr<SXResultsPanel> m_panel;
    // Null pointers until SetUp() has found the widgets.
    ResultsPanelTestForm m_form{};
    // Keeps the model for the whole test, also after the panel has been given another one or null;
    // the raw pointer makeModel() returns relies on it.
    orv::PtrRef<ResultsPanelTestModel> m_model;
    orv::PtrRef<cmx::Case> m_case;
};

// Compared as a whole list, so a test that expects this demands exactly one update: a second one
// fails it just as a missing or a full one does.
const std::vector<UpdateAction> RESULTS_PANEL_QUICK = {orv::ug::UnstructGridModel::QUICK_COLOR_LEGENDS};
const std::vector<UpdateAction> RESULTS_PANEL_FULL = {orv::ug::UnstructGridModel::FULL};

// Goes through the panel without a model, with one, and without one again, then checks the signal
// for showing and closing.
TEST_F(ResultsPanelTest, FormAndNullModel)
{
    EXPECT_FALSE(m_panel->isVisible());
    EXPECT_EQ(m_panel->windowTitle(), QStringLiteral("Results"));
    std::vector<int> schemes;
    // The item data holds the scheme's number, and 7 is not offered. Position and number therefore
    // agree only up to 6: the item at position 7 holds scheme 8.
    for (int i = 0; i < m_form.colorMapComboBox->count(); ++i) schemes.push_back(m_form.colorMapComboBox->itemData(i).toInt());
    EXPECT_EQ(schemes, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 8, 9, 10}));
    EXPECT_EQ(m_form.colorMapComboBox->itemText(7), QStringLiteral("Thermal 1"));
    EXPECT_FALSE(m_form.dockWidgetContents->isEnabled());

    ASSERT_TRUE(makeModel(reportfile::NODE_SCALAR, false));
    m_panel->setup(m_model.get());
    EXPECT_TRUE(m_form.dockWidgetContents->isEnabled());
    EXPECT_EQ(m_panel->resultsModel()->rowCount(), 1);
    // Ticking writes the logarithmic mapping to the settings and asks for an update, which the
    // next line drops. The box is now in a state that the empty panel has to undo.
    m_form.logScalingCheckBox->setChecked(true);
    takeActions();

    // The fixture still holds the model, so its settings can be read after the panel has let go of
    // it.
    m_panel->setup(nullptr);
    EXPECT_EQ(m_panel->model(), nullptr);
    EXPECT_EQ(m_panel->resultsModel()->rowCount(), 0);
    EXPECT_FALSE(m_form.dockWidgetContents->isEnabled());
    EXPECT_FALSE(m_form.rangeSettingsGroupBox->isChecked());
    EXPECT_FALSE(m_form.rangeSettingsFrame->isEnabled());
    EXPECT_TRUE(m_form.minLineEdit->text().isEmpty());
    EXPECT_TRUE(m_form.maxLineEdit->text().isEmpty());
    EXPECT_FALSE(m_form.logScalingCheckBox->isChecked());
    // Unticking on the way to the empty panel wrote nothing back.
    EXPECT_TRUE(settings(reportfile::NODE_SCALAR)->logarithmicMapping());
    EXPECT_TRUE(takeActions().empty());

    // The spy has to exist before show(), since it records only what is emitted after it was
    // connected.
    QSignalSpy showing(m_panel.get(), SIGNAL(showing(bool)));
    m_panel->show();
    m_panel->close();
    // Asserted rather than expected, because the lines below index both entries and would run past
    // the end of a shorter list.
    ASSERT_EQ(showing.count(), 2);
    EXPECT_TRUE(showing.at(0).at(0).toBool());
    EXPECT_FALSE(showing.at(1).at(0).toBool());
}

// The fringes show the element scalar and the plane maps the node scalar, so two results are
// loaded. The rows come in the order of the file's results, 1 before 2, although the second is the
// one shown by the fringes and made current.
TEST_F(ResultsPanelTest, LoadedResultsInDirectoryOrderWithTheFringesCurrent)
{
    ASSERT_TRUE(makeModel(reportfile::ELEMENT_SCALAR, true));
    orv::ug::ScalarSettings* stress = settings(reportfile::ELEMENT_SCALAR);
    // Set on the mapper directly and before setup(), so the controls can have these values only by
    // reading them from the settings.
    stress->colorMapper()->setColorScheme(orv::ug::ColorMapper::THERMAL_2);
    stress->colorMapper()->setTypeFilledContoursUniform(12);
    m_panel->setup(m_model.get());

    ASSERT_EQ(m_panel->resultsModel()->rowCount(), 2);
    EXPECT_EQ(m_panel->resultsModel()->item(0)->text(), QStringLiteral("Temperature"));
    // The item's data under role 257 is the result's id, which ties a row to its settings without
    // going by the name.
    EXPECT_EQ(m_panel->resultsModel()->item(0)->data(257).toInt(), reportfile::NODE_SCALAR);
    EXPECT_EQ(m_panel->resultsModel()->item(1)->text(), QStringLiteral("Stress"));
    EXPECT_EQ(m_panel->resultsModel()->item(1)->data(257).toInt(), reportfile::ELEMENT_SCALAR);
    EXPECT_EQ(m_form.resultsListView->currentIndex().row(), 1);

    EXPECT_TRUE(m_form.resultSettingsFrame->isEnabled());
    // The group box and its frame go opposite ways: ticked means an automatic range, and then the
    // fields for a typed range are disabled.
    EXPECT_TRUE(m_form.rangeSettingsGroupBox->isChecked());
    EXPECT_FALSE(m_form.rangeSettingsFrame->isEnabled());
    // The fields show six significant digits, so a value of 12.3456789 reads 12.3457.
    EXPECT_EQ(m_form.minLineEdit->text(), QString::number(stress->rangeMinimum(), 'g', 6));
    EXPECT_EQ(m_form.maxLineEdit->text(), QString::number(stress->rangeMaximum(), 'g', 6));
    EXPECT_EQ(m_form.colorMapComboBox->currentText(), QStringLiteral("Thermal 2"));
    EXPECT_EQ(m_form.numLevelsSpinBox->value(), 12);
    EXPECT_TRUE(m_form.numLevelsSpinBox->isEnabled());
    EXPECT_TRUE(m_form.leveledRadioButton->isChecked());
    EXPECT_FALSE(m_form.continuousRadioButton->isChecked());
    // Filling the controls from the settings must not count as a change by the user: setup() asks
    // for no update.
    EXPECT_TRUE(takeActions().empty());

    // Choosing the other row shows its settings; the colour map of a custom scheme has no entry.
    settings(reportfile::NODE_SCALAR)->colorMapper()->setTypeContinuous();
    const QModelIndex temperature = m_panel->resultsModel()->index(0, 0);
    m_form.resultsListView->setCurrentIndex(temperature);
    // Making the row current and applying the selection are two steps here: the list view gets its
    // current index first, then the panel is told the same index.
    m_panel->applySelection(temperature);
    EXPECT_TRUE(m_form.continuousRadioButton->isChecked());
    EXPECT_FALSE(m_form.numLevelsSpinBox->isEnabled());
    // Only the type of this mapper was changed above, so the combo box has to move from "Thermal
    // 2" back to this result's own scheme.
    EXPECT_EQ(m_form.colorMapComboBox->currentText(), QStringLiteral("Normal"));
    EXPECT_TRUE(takeActions().empty());
}

TEST_F(ResultsPanelTest, WithoutCurrentResultTheControlsDoNothing)
{
    // The plane's node scalar is listed, but the model shows no fringes result.
    ASSERT_TRUE(makeModel(-1, true));
    m_panel->setup(m_model.get());
    ASSERT_EQ(m_panel->resultsModel()->rowCount(), 1);
    EXPECT_FALSE(m_form.resultsListView->currentIndex().isValid());
    EXPECT_TRUE(m_form.dockWidgetContents->isEnabled());
    EXPECT_FALSE(m_form.resultSettingsFrame->isEnabled());

    // The one listed result, and so the one a control would change if it wrongly wrote to a row
    // that is not current.
    orv::ug::ScalarSettings* temperature = settings(reportfile::NODE_SCALAR);
    const orv::ug::ColorMapper::Type type = temperature->colorMapper()->type();
    m_form.continuousRadioButton->click();
    m_form.leveledRadioButton->click();
    // The setters work on a disabled widget too, and a changed value still emits its signal. The
    // disabled frame alone therefore protects nothing: the panel itself has to see that no result
    // is current.
    m_form.numLevelsSpinBox->setValue(5);
    m_form.colorMapComboBox->setCurrentIndex(3);
    m_form.logScalingCheckBox->setChecked(true);
    m_form.outOfRangeCheckBox->setChecked(true);
    m_form.rangeSettingsGroupBox->setChecked(true);
    m_form.rangeSettingsGroupBox->setChecked(false);
    // The dials are left crossed, 50 for the minimum and 20 for the maximum, and even this must
    // not reach the range or its mode.
    m_form.minDial->setValue(50);
    m_form.maxDial->setValue(20);
    EXPECT_EQ(temperature->colorMapper()->type(), type);
    EXPECT_EQ(temperature->colorMapper()->colorScheme(), orv::ug::ColorMapper::NORMAL);
    EXPECT_FALSE(temperature->logarithmicMapping());
    // Still the mode from the start, so unticking the group box did not switch the range to fixed.
    EXPECT_EQ(temperature->autoRangeMode(), orv::ug::ScalarSettings::ALL_ITEMS);
    EXPECT_TRUE(takeActions().empty());
}

TEST_F(ResultsPanelTest, TypedRange)
{
    ASSERT_TRUE(makeModel(reportfile::NODE_SCALAR, false));
    orv::ug::ScalarSettings* temperature = settings(reportfile::NODE_SCALAR);
    // This mode is automatic as well, yet the box reads unticked below: the tick stands for the
    // range over all items only.
    temperature->setAutoRangeMode(orv::ug::ScalarSettings::VISIBLE_ITEMS);
    m_panel->setup(m_model.get());
    EXPECT_FALSE(m_form.rangeSettingsGroupBox->isChecked());
    EXPECT_TRUE(m_form.rangeSettingsFrame->isEnabled());
    const double minimum = temperature->rangeMinimum();
    const double maximum = temperature->rangeMaximum();
    ASSERT_LT(minimum, maximum);

    // A minimum above the maximum: only the mode changes, to fixed.
    m_form.minLineEdit->setText(QString::number(maximum + 1.0));
    // setText() does not emit textEdited, which Qt keeps for edits by the user; the Return key
    // hands over the text. Both steps together ask for a single update.
    QTest::keyClick(m_form.minLineEdit, Qt::Key_Return);
    EXPECT_EQ(temperature->autoRangeMode(), orv::ug::ScalarSettings::OFF);
    // The refused pair leaves both ends as they were, not just the minimum that was typed.
    EXPECT_EQ(temperature->rangeMinimum(), minimum);
    EXPECT_EQ(temperature->rangeMaximum(), maximum);
    EXPECT_EQ(takeActions(), RESULTS_PANEL_QUICK);

    // Typing applies each text: "1" then "15" as the minimum.
    m_form.minLineEdit->clear();
    // Neither the clearing nor this text asks for an update, as the count of two below shows. The
    // 20 is taken along when the first key is typed in the other field: the range goes to 1 to 20,
    // then to 15 to 20.
    m_form.maxLineEdit->setText(QStringLiteral("20"));
    QTest::keyClicks(m_form.minLineEdit, QStringLiteral("15"));
    EXPECT_EQ(temperature->rangeMinimum(), 15.0);
    EXPECT_EQ(temperature->rangeMaximum(), 20.0);
    EXPECT_EQ(takeActions(), (std::vector<UpdateAction>(2, orv::ug::UnstructGridModel::QUICK_COLOR_LEGENDS)));

    // Ticking the automatic range: automatic over all items, full update, range frame disabled.
    m_form.rangeSettingsGroupBox->setChecked(true);
    // Ticking does not bring back the mode over the visible items that the test began with.
    EXPECT_EQ(temperature->autoRangeMode(), orv::ug::ScalarSettings::ALL_ITEMS);
    EXPECT_FALSE(m_form.rangeSettingsFrame->isEnabled());
    EXPECT_EQ(takeActions(), RESULTS_PANEL_FULL);
}

// A range that holds no value (the legend's empty range: the largest double as minimum, its negative as
// maximum) reads as undefined in both fields, never as a number; a number typed into one field is taken again
// beside the other still undefined.
TEST_F(ResultsPanelTest, AnUndefinedRangeReadsAsUndefinedAndTakesTypedNumbers)
{
    ASSERT_TRUE(makeModel(reportfile::NODE_SCALAR, false));
    orv::ug::ScalarSettings* temperature = settings(reportfile::NODE_SCALAR);
    const double undefined = std::numeric_limits<double>::max();
    // Set before setup(), so the panel meets the empty range when it first fills its fields.
    temperature->setRange(undefined, -undefined);
    m_panel->setup(m_model.get());
    EXPECT_EQ(m_form.minLineEdit->text().toStdString(), "Undefined");
    EXPECT_EQ(m_form.maxLineEdit->text().toStdString(), "Undefined");
    takeActions();

    m_form.minLineEdit->clear();
    QTest::keyClicks(m_form.minLineEdit, QStringLiteral("15"));
    EXPECT_EQ(temperature->rangeMinimum(), 15.0);
    // The maximum was the negative of the largest double and is now the positive one: the word in
    // the other field is read as the largest double. That puts 15 below it, so the typed minimum
    // makes a valid range.
    EXPECT_EQ(temperature->rangeMaximum(), undefined);
    m_form.maxLineEdit->clear();
    // After the first key the maximum reads 2, below the minimum of 15; the second key makes it
    // 20. Only the end of the typing is checked.
    QTest::keyClicks(m_form.maxLineEdit, QStringLiteral("20"));
    EXPECT_EQ(temperature->rangeMinimum(), 15.0);
    EXPECT_EQ(temperature->rangeMaximum(), 20.0);

    // Fills the fields again from the settings, which shows that the numbers were stored and do
    // not merely stand in the fields as typed.
    m_panel->updatePanel();
    EXPECT_EQ(m_form.minLineEdit->text().toStdString(), "15");
    EXPECT_EQ(m_form.maxLineEdit->text().toStdString(), "20");
}

TEST_F(ResultsPanelTest, LeveledAndContinuousColouring)
{
    ASSERT_TRUE(makeModel(reportfile::NODE_SCALAR, false));
    orv::ug::ColorMapper* mapper = settings(reportfile::NODE_SCALAR)->colorMapper();
    m_panel->setup(m_model.get());
    takeActions();

    m_form.continuousRadioButton->click();
    EXPECT_EQ(mapper->type(), orv::ug::ColorMapper::CONTINUOUS);
    EXPECT_FALSE(m_form.numLevelsSpinBox->isEnabled());
    EXPECT_EQ(takeActions(), RESULTS_PANEL_QUICK);

    {
        // Blocked, the spin box changes without telling the panel, so the 7 can reach the mapper
        // only if the click on the leveled button reads it. The block ends with this scope, so the
        // 9 set later is passed on as usual.
        const QSignalBlocker blocker(m_form.numLevelsSpinBox);
        m_form.numLevelsSpinBox->setValue(7);
    }
    m_form.leveledRadioButton->click();
    EXPECT_EQ(mapper->type(), orv::ug::ColorMapper::FILLED_CONTOURS_UNIFORM);
    EXPECT_EQ(mapper->numberOfFilledContoursColors(), 7u);
    EXPECT_TRUE(m_form.numLevelsSpinBox->isEnabled());
    EXPECT_EQ(takeActions(), RESULTS_PANEL_QUICK);

    m_form.numLevelsSpinBox->setValue(9);
    EXPECT_EQ(mapper->numberOfFilledContoursColors(), 9u);
    EXPECT_EQ(takeActions(), RESULTS_PANEL_QUICK);

    // Looked up by the scheme's number, because the combo box leaves one out and its positions do
    // not match the numbers throughout.
    m_form.colorMapComboBox->setCurrentIndex(m_form.colorMapComboBox->findData(int(orv::ug::ColorMapper::THERMAL_3)));
    EXPECT_EQ(mapper->colorScheme(), orv::ug::ColorMapper::THERMAL_3);
    EXPECT_EQ(takeActions(), RESULTS_PANEL_QUICK);
}

TEST_F(ResultsPanelTest, DialsKeepApartByAHalfPercentOfTheRange)
{
    ASSERT_TRUE(makeModel(reportfile::NODE_SCALAR, false));
    orv::ug::ScalarSettings* temperature = settings(reportfile::NODE_SCALAR);
    double minimum = 0.0;
    double maximum = 0.0;
    // The range of the result's values, not the one set for the legend: the dials' percentages are
    // taken of this range and do not shift when the legend's range is changed.
    m_model->scalarRange(reportfile::NODE_SCALAR, &minimum, &maximum);
    ASSERT_LT(minimum, maximum);
    m_panel->setup(m_model.get());
    m_form.rangeSettingsGroupBox->setChecked(false);
    // 17 significant digits bring a double back exactly, so the field holds the true maximum.
    // Fewer digits could shift the distance that is measured against the margin.
    m_form.maxLineEdit->setText(QString::number(maximum, 'g', 17));
    takeActions();
    const double range = maximum - minimum;

    // The minimum dial at the end meets the maximum: it steps back to 99 %, which keeps the margin.
    m_form.minDial->setValue(100);
    // With values from 0 to 200 the margin would be 1: at 100 the distance is 0, at 99 the minimum
    // is 198 and lies 2 below the maximum.
    EXPECT_EQ(m_form.minDial->value(), 99);
    const double atNinetyNine = 99 * 0.01 * range + minimum;
    EXPECT_EQ(m_form.minLineEdit->text(), QStringLiteral("%1").arg(atNinetyNine));
    EXPECT_DOUBLE_EQ(temperature->rangeMinimum(), atNinetyNine);
    EXPECT_EQ(temperature->autoRangeMode(), orv::ug::ScalarSettings::OFF);
    // The number of updates is left open, since the dial's step back changes its value once more.
    EXPECT_FALSE(takeActions().empty());

    // The maximum dial cannot pass below it: from 0 it climbs back to 100.
    m_form.maxDial->setValue(0);
    // The minimum stands at 99 %, so at 99 the two would meet, and 100 is the first position that
    // keeps the margin.
    EXPECT_EQ(m_form.maxDial->value(), 100);
    EXPECT_EQ(m_form.maxLineEdit->text(), QStringLiteral("%1").arg(100 * 0.01 * range + minimum));
    EXPECT_GT(temperature->rangeMaximum() - temperature->rangeMinimum(), range * 0.005);

    // Without "Auto apply" the edits follow the dials, the range waits for the release.
    m_form.dialRangeAutoApplyCheckBox->setChecked(false);
    takeActions();
    m_form.minDial->setValue(10);
    const double atTen = 10 * 0.01 * range + minimum;
    EXPECT_EQ(m_form.minLineEdit->text(), QStringLiteral("%1").arg(atTen));
    // The settings still hold the minimum from before, while the field above already shows the new
    // one.
    EXPECT_DOUBLE_EQ(temperature->rangeMinimum(), atNinetyNine);
    EXPECT_TRUE(takeActions().empty());
    // setValue() does not emit this signal, which belongs to a dragged dial, so the test emits it
    // itself.
    Q_EMIT m_form.minDial->sliderReleased();
    EXPECT_DOUBLE_EQ(temperature->rangeMinimum(), atTen);
}

TEST_F(ResultsPanelTest, OutOfRangeAsUndefined)
{
    ASSERT_TRUE(makeModel(reportfile::NODE_SCALAR, false));
    orv::ug::ColorMapper* mapper = settings(reportfile::NODE_SCALAR)->colorMapper();
    // A scheme whose colours beyond the range differ from the undefined colour, as the assertions
    // below make sure. If they were equal, ticking the box would change nothing that could be
    // seen.
    mapper->setColorScheme(orv::ug::ColorMapper::GREEN_TO_BROWN);
    // Kept as copies, because the mapper's own colours are about to change.
    const orv::Color3f above = mapper->aboveRangeColor();
    const orv::Color3f below = mapper->belowRangeColor();
    const orv::Color3f undefined = mapper->undefinedColor();
    ASSERT_FALSE(above == undefined);
    ASSERT_FALSE(below == undefined);
    m_panel->setup(m_model.get());

    m_form.outOfRangeCheckBox->setChecked(true);
    EXPECT_TRUE(mapper->aboveRangeColor() == undefined);
    EXPECT_TRUE(mapper->belowRangeColor() == undefined);
    EXPECT_EQ(takeActions(), RESULTS_PANEL_QUICK);

    m_form.outOfRangeCheckBox->setChecked(false);
    EXPECT_TRUE(mapper->aboveRangeColor() == above);
    EXPECT_TRUE(mapper->belowRangeColor() == below);
    // The colours must come back without the scheme being exchanged for another.
    EXPECT_EQ(mapper->colorScheme(), orv::ug::ColorMapper::GREEN_TO_BROWN);
    EXPECT_EQ(takeActions(), RESULTS_PANEL_QUICK);
}

TEST_F(ResultsPanelTest, LogarithmicScalingUpdatesFullyAndRedrawsTheCasesViews)
{
    ASSERT_TRUE(makeModel(reportfile::NODE_SCALAR, false));
    SXApplication* application = SXApplication::instance();
    orv::vis::test::TestViewer viewer(cmxtest::testContextGroup(), 64, 64);
    cmx::View* view = application->viewManager()->createView(1);
    ASSERT_TRUE(cmxtest::attachToTestViewer(view, &viewer, 64));
    // The active case follows from the active view, so the view has to be active and hold the case
    // before the panel's change; the assertion below checks this.
    application->viewManager()->setActiveView(view);
    view->assignCase(m_case.get(), true, false, nullptr);
    ASSERT_EQ(application->activeCase(), m_case.get());
    m_panel->setup(m_model.get());
    takeActions();
    // Attaching the view and assigning the case may have asked for redraws already, so only an
    // increase from here on counts.
    const int redraws = viewer.redrawRequests;

    m_form.logScalingCheckBox->setChecked(true);
    EXPECT_TRUE(settings(reportfile::NODE_SCALAR)->logarithmicMapping());
    // The logarithmic mapping takes a full update, unlike the colours and levels, which get by
    // with the quick one.
    EXPECT_EQ(takeActions(), RESULTS_PANEL_FULL);
    EXPECT_GT(viewer.redrawRequests, redraws);

    // The viewer is a local of this test while the view comes from the application's view manager,
    // so the two have to be parted before the viewer is destroyed.
    view->view()->detachFromViewer();
}

} // namespace
