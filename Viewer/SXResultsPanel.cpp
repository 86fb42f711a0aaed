/*
 * Connects the legend controls of the dock to the scalar settings of one selected result in a grid
 * model. Data runs two ways: updatePanel copies the settings into the controls with the signals of
 * the ticked, listed and counted ones blocked, and the slots write user changes back and then ask
 * the model to refresh. The current row of the result list is the shared state, since settings are
 * looked up through it on demand rather than stored. setup has to run with a model before an edit
 * has an effect; until then the lookups give null and the slots change no settings.
 */
#include "SXResultsPanel.h"

#include "ui_SXResultsPanel.h"

#include "SXApplication.h"
#include "SXSignalBlocker.h"
#include "cmxTools.h"
#include "SXValueText.h"

#include "cmxCase.h"
#include "cmxView.h"
#include "cmxViewManager.h"

#include "OrvUnstructGrid/ColorMapper.h"
#include "OrvUnstructGrid/DataSource.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/ResultInfo.h"
#include "OrvUnstructGrid/ScalarSettings.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "OrvCore/Color3f.h"

#include "PlatformIntegration/Qt/UtilsCore.h"

#include <QButtonGroup>
#include <QStandardItem>
#include <QStandardItemModel>

#include <algorithm>
#include <vector>

namespace {

// Item data of a result row: the scalar result id.
const int RESULTS_PANEL_ID_ROLE = Qt::UserRole + 1;
// Button ids of the two colourings.
const int RESULTS_PANEL_LEVELED = 0;
const int RESULTS_PANEL_CONTINUOUS = 2;

// The colour schemes offered, in list order (the blue-white-red scheme is not among them).
struct ResultsPanelScheme
{
    const char* text;
    orv::ug::ColorMapper::ColorScheme scheme;
};
// The combo box keeps the enum value as item data, and both directions go through that value, so
// rows can be reordered here without touching the slots.
const ResultsPanelScheme RESULTS_PANEL_SCHEMES[] = {
    {"Normal", orv::ug::ColorMapper::NORMAL},
    {"Normal inverted", orv::ug::ColorMapper::NORMAL_INVERTED},
    {"Black to white", orv::ug::ColorMapper::BLACK_TO_WHITE},
    {"White to black", orv::ug::ColorMapper::WHITE_TO_BLACK},
    {"Green to brown", orv::ug::ColorMapper::GREEN_TO_BROWN},
    {"White to brown", orv::ug::ColorMapper::WHITE_TO_BROWN},
    {"Metal casting", orv::ug::ColorMapper::METAL_CASTING},
    {"Thermal 1", orv::ug::ColorMapper::THERMAL_1},
    {"Thermal 2", orv::ug::ColorMapper::THERMAL_2},
    {"Thermal 3", orv::ug::ColorMapper::THERMAL_3},
};

} // namespace

// The list model and button group are children of the panel, so Qt deletes them with it; only the
// form object is held by unique_ptr.
SXResultsPanel::SXResultsPanel(const QString& title, QWidget* parent, Qt::WindowFlags flags)
    : SXDockPanel(parent, flags)
    , m_ui(new Ui_SXResultsPanel_base)
{
    m_ui->setupUi(this);
    m_resultsModel = new QStandardItemModel(this);
    m_ui->resultsListView->setModel(m_resultsModel);
    // Filled before the connections below, because the first item added moves the current index
    // from -1 to 0 and emits currentIndexChanged.
    for (const ResultsPanelScheme& entry : RESULTS_PANEL_SCHEMES)
        m_ui->colorMapComboBox->addItem(QObject::tr(entry.text), int(entry.scheme));
    m_legendModeGroup = new QButtonGroup(this);
    // The explicit ids are what buttonClicked(int) hands to slotLegendModeChanged.
    m_legendModeGroup->addButton(m_ui->leveledRadioButton, RESULTS_PANEL_LEVELED);
    m_legendModeGroup->addButton(m_ui->continuousRadioButton, RESULTS_PANEL_CONTINUOUS);

    connect(m_ui->resultsListView, SIGNAL(clicked(const QModelIndex&)), this, SLOT(applySelection(const QModelIndex&)));
    connect(m_ui->rangeSettingsGroupBox, SIGNAL(toggled(bool)), this, SLOT(slotAutomaticRangeToggled(bool)));
    connect(m_ui->colorMapComboBox, SIGNAL(currentIndexChanged(int)), this, SLOT(slotColorMapIndexChanged(int)));
    connect(m_ui->minLineEdit, SIGNAL(editingFinished()), this, SLOT(slotMinValueEditingFinished()));
    // textEdited fires for typing only, not for setText, so updatePanel and moveDial can write the
    // edits without starting applyRange.
    connect(m_ui->minLineEdit, SIGNAL(textEdited(const QString&)), this, SLOT(slotMinValueTextEdited()));
    connect(m_ui->maxLineEdit, SIGNAL(editingFinished()), this, SLOT(slotMaxValueEditingFinished()));
    connect(m_ui->maxLineEdit, SIGNAL(textEdited(const QString&)), this, SLOT(slotMaxValueTextEdited()));
    connect(m_ui->minDial, SIGNAL(valueChanged(int)), this, SLOT(slotDialMinValueChanged(int)));
    connect(m_ui->maxDial, SIGNAL(valueChanged(int)), this, SLOT(slotDialMaxValueChanged(int)));
    // Releasing a dial applies the range even when auto apply is unticked; until then moveDial has
    // only changed the text.
    connect(m_ui->minDial, SIGNAL(sliderReleased()), this, SLOT(slotDialReleased()));
    connect(m_ui->maxDial, SIGNAL(sliderReleased()), this, SLOT(slotDialReleased()));
    connect(m_legendModeGroup, SIGNAL(buttonClicked(int)), this, SLOT(slotLegendModeChanged(int)));
    connect(m_ui->numLevelsSpinBox, SIGNAL(valueChanged(int)), this, SLOT(slotNumLevelsValueChanged(int)));
    connect(m_ui->logScalingCheckBox, SIGNAL(toggled(bool)), this, SLOT(slotLogarithmicScalingToggled(bool)));
    connect(m_ui->outOfRangeCheckBox, SIGNAL(toggled(bool)), this, SLOT(slotOutOfRangeAsUndefinedToggled(bool)));

    updatePanel();
    hide();
    setWindowTitle(title);
}

// Defined here because the header only forward-declares the form class, and unique_ptr needs the
// complete type to delete it.
SXResultsPanel::~SXResultsPanel() = default;

void SXResultsPanel::setup(orv::ug::UnstructGridModel* model)
{
    m_model = model;
    // Clearing resets the view's current index too, so if no row is selected below,
    // currentSettings returns null and the settings frame is disabled.
    m_resultsModel->clear();
    if (model)
    {
        const std::vector<int> loaded = cmx::View::getLoadedScalarsForModel(model);
        const orv::ug::DataSource* source = model->dataSource();
        const orv::ug::DataSourceDirectory* directory = source ? source->directory() : nullptr;
        // Each name as the case layer shows it, read in place and cut once here.
        for (const std::pair<int, orv::Str>& entry : SXLKTools::shownResultNames(directory, orv::ug::SCALAR))
        {
            // The directory can name results that are not loaded; these get no row. Rows follow
            // the directory's order, not that of the loaded ids.
            if (std::find(loaded.begin(), loaded.end(), entry.first) == loaded.end()) continue;
            const orv::Str& name = entry.second;
            QStandardItem* item = new QStandardItem(QString::fromWCharArray(name.c_str(), static_cast<int>(name.size())));
            item->setData(entry.first, RESULTS_PANEL_ID_ROLE);
            item->setEditable(false);
            m_resultsModel->appendRow(item);
        }
        // Preselects the result the model already shows as fringes. If it is not listed, no row
        // becomes current.
        const int fringesId = model->modelSpec().fringesResultId();
        for (int row = 0; row < m_resultsModel->rowCount(); ++row)
        {
            const QModelIndex index = m_resultsModel->index(row, 0);
            if (index.data(RESULTS_PANEL_ID_ROLE).toInt() != fringesId) continue;
            m_ui->resultsListView->setCurrentIndex(index);
            break;
        }
    }
    // Needed even after a row was selected above, because setCurrentIndex does not emit clicked
    // and so does not reach applySelection.
    updatePanel();
}

void SXResultsPanel::updatePanel()
{
    if (m_model.isNull())
    {
        m_ui->dockWidgetContents->setEnabled(false);
        {
            // The inner scope ends the blocking right after the change, so later clicks by the
            // user are reported again.
            SXSignalBlocker blocker(m_ui->rangeSettingsGroupBox);
            m_ui->rangeSettingsGroupBox->setChecked(false);
        }
        m_ui->rangeSettingsFrame->setEnabled(false);
        m_ui->minLineEdit->clear();
        m_ui->maxLineEdit->clear();
        SXSignalBlocker blocker(m_ui->logScalingCheckBox);
        m_ui->logScalingCheckBox->setChecked(false);
        return;
    }

    m_ui->dockWidgetContents->setEnabled(true);
    const orv::ug::ScalarSettings* settings = currentSettings();
    m_ui->resultSettingsFrame->setEnabled(settings != nullptr);
    if (!settings) return;

    const bool automatic = settings->autoRangeMode() == orv::ug::ScalarSettings::ALL_ITEMS;
    {
        // An unblocked toggle would run applyRange while the edits still hold the previous
        // result's numbers, and could write that range into the newly selected result.
        SXSignalBlocker blocker(m_ui->rangeSettingsGroupBox);
        m_ui->rangeSettingsGroupBox->setChecked(automatic);
    }
    // Set by hand because the blocked signal keeps slotAutomaticRangeToggled from doing it.
    m_ui->rangeSettingsFrame->setEnabled(!automatic);
    m_ui->minLineEdit->setText(sxValueText(settings->rangeMinimum()));
    m_ui->maxLineEdit->setText(sxValueText(settings->rangeMaximum()));

    const orv::ug::ColorMapper* mapper = settings->colorMapper();
    const orv::ug::ColorMapper::Type type = mapper->type();
    {
        SXSignalBlocker blocker(m_ui->colorMapComboBox);
        // findData gives -1 for a scheme that is not offered, which leaves the combo box without a
        // current entry; the mapper keeps its scheme.
        m_ui->colorMapComboBox->setCurrentIndex(m_ui->colorMapComboBox->findData(int(mapper->colorScheme())));
    }
    {
        SXSignalBlocker blocker(m_ui->numLevelsSpinBox);
        // The display stops at 100: a mapper with 250 colours shows 100 and, as the signal is
        // blocked, keeps its 250 until the user changes the level count or picks leveled
        // colouring.
        m_ui->numLevelsSpinBox->setValue(int(std::min(mapper->numberOfFilledContoursColors(), 100u)));
    }
    {
        SXSignalBlocker blockLeveled(m_ui->leveledRadioButton);
        SXSignalBlocker blockContinuous(m_ui->continuousRadioButton);
        SXSignalBlocker blockGroup(m_legendModeGroup);
        // Levels between given values tick neither button.
        m_legendModeGroup->setExclusive(false);
        // An exclusive group does not let its ticked button be unticked, so exclusivity is off for
        // these two calls and returns afterwards for the user's clicks.
        m_ui->leveledRadioButton->setChecked(type == orv::ug::ColorMapper::FILLED_CONTOURS_UNIFORM);
        m_ui->continuousRadioButton->setChecked(type == orv::ug::ColorMapper::CONTINUOUS);
        m_legendModeGroup->setExclusive(true);
    }
    {
        SXSignalBlocker blocker(m_ui->logScalingCheckBox);
        m_ui->logScalingCheckBox->setChecked(settings->logarithmicMapping());
    }
    m_ui->numLevelsSpinBox->setEnabled(type == orv::ug::ColorMapper::FILLED_CONTOURS_UNIFORM);
}

// Reads the range from the edits' text, whether it was typed or written by a dial. It also runs on
// each keystroke, so half-typed input is normal: 5 to 3 or an unreadable number leaves the stored
// range as it was, though the mode still becomes fixed. Equal limits are accepted.
void SXResultsPanel::applyRange()
{
    orv::ug::ScalarSettings* settings = currentSettings();
    if (!settings) return;
    if (m_ui->rangeSettingsGroupBox->isChecked())
    {
        settings->setAutoRangeMode(orv::ug::ScalarSettings::ALL_ITEMS);
        updateModel(orv::ug::UnstructGridModel::FULL);
        return;
    }
    settings->setAutoRangeMode(orv::ug::ScalarSettings::OFF);
    double minimum = 0.0;
    double maximum = 0.0;
    if (sxReadValue(m_ui->minLineEdit->text(), &minimum) && sxReadValue(m_ui->maxLineEdit->text(), &maximum) &&
        maximum >= minimum)
    {
        settings->setRange(minimum, maximum);
    }
    updateModel(orv::ug::UnstructGridModel::QUICK_COLOR_LEGENDS);
}

orv::ug::UnstructGridModel* SXResultsPanel::model() const
{
    return m_model.get();
}

QStandardItemModel* SXResultsPanel::resultsModel() const
{
    return m_resultsModel;
}

void SXResultsPanel::slotActiveCaseChanged()
{
    updatePanel();
}

void SXResultsPanel::slotResultItemSelectionChanged()
{
    updatePanel();
}

// The index is not needed: the clicked row is already the view's current one, and that is where
// currentSettings looks.
void SXResultsPanel::applySelection(const QModelIndex& /*index*/)
{
    updatePanel();
}

void SXResultsPanel::slotAutomaticRangeToggled(bool on)
{
    m_ui->rangeSettingsFrame->setEnabled(!on);
    applyRange();
}

void SXResultsPanel::slotColorMapIndexChanged(int index)
{
    orv::ug::ScalarSettings* settings = currentSettings();
    // A negative index means no current entry, so there is no item data to turn into a scheme.
    if (!settings || index < 0) return;
    settings->colorMapper()->setColorScheme(
        static_cast<orv::ug::ColorMapper::ColorScheme>(m_ui->colorMapComboBox->itemData(index).toInt()));
    updateModel(orv::ug::UnstructGridModel::QUICK_COLOR_LEGENDS);
}

void SXResultsPanel::slotMinValueEditingFinished()
{
    applyRange();
}

void SXResultsPanel::slotMinValueTextEdited()
{
    applyRange();
}

void SXResultsPanel::slotMaxValueTextEdited()
{
    applyRange();
}

void SXResultsPanel::slotMaxValueEditingFinished()
{
    applyRange();
}

void SXResultsPanel::slotDialMinValueChanged(int value)
{
    moveDial(value, true);
}

void SXResultsPanel::slotDialMaxValueChanged(int value)
{
    moveDial(value, false);
}

void SXResultsPanel::slotDialReleased()
{
    applyRange();
}

void SXResultsPanel::slotLegendModeChanged(int id)
{
    orv::ug::ScalarSettings* settings = currentSettings();
    if (!settings) return;
    const bool continuous = id == RESULTS_PANEL_CONTINUOUS;
    if (continuous)
        settings->colorMapper()->setTypeContinuous();
    else
        settings->colorMapper()->setTypeFilledContoursUniform(static_cast<unsigned int>(m_ui->numLevelsSpinBox->value()));
    // Keeps the level count editable only for leveled colouring, the same rule updatePanel
    // applies.
    m_ui->numLevelsSpinBox->setEnabled(!continuous);
    updateModel(orv::ug::UnstructGridModel::QUICK_COLOR_LEGENDS);
}

// Setting a count also makes the mapper leveled. This does not override continuous colouring by
// surprise, because the spin box is disabled in that mode.
void SXResultsPanel::slotNumLevelsValueChanged(int /*value*/)
{
    orv::ug::ScalarSettings* settings = currentSettings();
    if (!settings) return;
    settings->colorMapper()->setTypeFilledContoursUniform(static_cast<unsigned int>(m_ui->numLevelsSpinBox->value()));
    updateModel(orv::ug::UnstructGridModel::QUICK_COLOR_LEGENDS);
}

void SXResultsPanel::slotLogarithmicScalingToggled(bool on)
{
    orv::ug::ScalarSettings* settings = currentSettings();
    if (!settings) return;
    settings->setLogarithmicMapping(on);
    updateModel(orv::ug::UnstructGridModel::FULL);
    SXApplication* application = SXApplication::instance();
    cmx::Case* caseObj = application ? application->activeCase() : nullptr;
    // Besides the model update, the active case is redrawn, provided there are an application, an
    // active case and a view manager.
    if (caseObj && application->viewManager()) application->viewManager()->requestRedraw(*caseObj);
}

void SXResultsPanel::slotOutOfRangeAsUndefinedToggled(bool on)
{
    orv::ug::ScalarSettings* settings = currentSettings();
    if (!settings) return;
    orv::ug::ColorMapper* mapper = settings->colorMapper();
    if (on)
    {
        const orv::Color3f undefined = mapper->undefinedColor();
        mapper->setAboveRangeColor(undefined);
        mapper->setBelowRangeColor(undefined);
    }
    else
    {
        // Setting the scheme again restores its own range colours.
        mapper->setColorScheme(mapper->colorScheme());
    }
    updateModel(orv::ug::UnstructGridModel::QUICK_COLOR_LEGENDS);
}

int SXResultsPanel::currentResultId() const
{
    const QModelIndex index = m_ui->resultsListView->currentIndex();
    if (m_model.isNull() || !index.isValid()) return -1;
    return index.data(RESULTS_PANEL_ID_ROLE).toInt();
}

// Null is the common signal for nothing to edit, covering both a missing model and a missing row;
// callers test it before touching the model or mapper.
orv::ug::ScalarSettings* SXResultsPanel::currentSettings() const
{
    const QModelIndex index = m_ui->resultsListView->currentIndex();
    if (m_model.isNull() || !index.isValid()) return nullptr;
    return m_model->scalarSettings(currentResultId());
}

// The action travels as an int because the header only forward-declares the model class and so
// cannot name its nested enum.
void SXResultsPanel::updateModel(int action)
{
    if (m_model.isNull()) return;
    m_model->updateVisualization(static_cast<orv::ug::UnstructGridModel::UpdateAction>(action), nullptr, nullptr);
}

// Works on the range the model reports for the result, not on the legend range being edited. With
// a range of 0 to 200, minimum dial 25 means 50 and the margin is about 1. If the maximum edit
// holds 50.5, then 49.5 > 50 fails and the dial goes to 24, whose 48 is accepted.
void SXResultsPanel::moveDial(int value, bool minimumDial)
{
    const int resultId = currentResultId();
    // This check also guards the use of m_model below, and stops before a result id of -1 could be
    // used.
    if (!currentSettings()) return;
    double minimum = 0.0;
    double maximum = 0.0;
    m_model->scalarRange(resultId, &minimum, &maximum);
    const double dialValue = value * 0.01 * (maximum - minimum) + minimum;
    // The dials keep apart by half a percent of the range, in single precision.
    const double margin = (maximum - minimum) * static_cast<double>(0.005f);
    QLineEdit* ownEdit = minimumDial ? m_ui->minLineEdit : m_ui->maxLineEdit;
    const QLineEdit* otherEdit = minimumDial ? m_ui->maxLineEdit : m_ui->minLineEdit;
    double other = 0.0;
    const bool otherRead = sxReadValue(otherEdit->text(), &other);
    // The comparison is strict and needs a readable other edit. With an empty other edit, or a
    // result whose minimum equals its maximum and an other edit holding that same value, no
    // position is accepted.
    const bool accepted = otherRead && (minimumDial ? other - margin > dialValue : dialValue > other + margin);
    if (accepted)
    {
        // The plain format keeps six significant digits, and applyRange reads this text back, so
        // 0.123456789 is applied as 0.123457.
        ownEdit->setText(sxUndefinedValue(dialValue) ? sxValueText(dialValue) : QStringLiteral("%1").arg(dialValue));
        if (m_ui->dialRangeAutoApplyCheckBox->isChecked()) applyRange();
        return;
    }
    // One step back towards the other dial's side; the dial's own signal tries again from there.
    QDial* dial = minimumDial ? m_ui->minDial : m_ui->maxDial;
    // setValue emits valueChanged, which re-enters this method through the dial's slot before
    // returning. The chain ends at an accepted value or at the dial's limit, where the clamped
    // value no longer changes and no signal follows.
    dial->setValue(minimumDial ? value - 1 : value + 1);
}
