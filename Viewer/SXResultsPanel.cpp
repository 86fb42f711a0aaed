#include "SXResultsPanel.h"

#include "ui_SXResultsPanel.h"

#include "OrvUnstructGrid/ScalarSettings.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QShowEvent>
#include <QStandardItemModel>

SXResultsPanel::SXResultsPanel(const QString& title, QWidget* parent, Qt::WindowFlags flags)
    : QDockWidget(parent, flags)
    , m_ui(new Ui_SXResultsPanel_base)
{
    m_ui->setupUi(this);
    m_resultsModel = new QStandardItemModel(this);
    m_ui->resultsListView->setModel(m_resultsModel);
    m_legendModeGroup = new QButtonGroup(this);
    m_legendModeGroup->addButton(m_ui->leveledRadioButton, 0);
    m_legendModeGroup->addButton(m_ui->continuousRadioButton, 2);
    hide();
    setWindowTitle(title);
}

SXResultsPanel::~SXResultsPanel() = default;

void SXResultsPanel::setup(orv::ug::UnstructGridModel* model) { m_model = model; }
void SXResultsPanel::updatePanel() {}
void SXResultsPanel::applyRange() {}
orv::ug::UnstructGridModel* SXResultsPanel::model() const { return m_model.get(); }
QStandardItemModel* SXResultsPanel::resultsModel() const { return m_resultsModel; }
const Ui_SXResultsPanel_base& SXResultsPanel::form() const { return *m_ui; }
void SXResultsPanel::slotActiveCaseChanged() { updatePanel(); }
void SXResultsPanel::slotResultItemSelectionChanged() { updatePanel(); }
void SXResultsPanel::applySelection(const QModelIndex&) { updatePanel(); }

void SXResultsPanel::showEvent(QShowEvent* event)
{
    Q_EMIT showing(true);
    QDockWidget::showEvent(event);
}

void SXResultsPanel::closeEvent(QCloseEvent* event)
{
    Q_EMIT showing(false);
    QDockWidget::closeEvent(event);
}

void SXResultsPanel::slotAutomaticRangeToggled(bool) {}
void SXResultsPanel::slotColorMapIndexChanged(int) {}
void SXResultsPanel::slotMinValueEditingFinished() {}
void SXResultsPanel::slotMinValueTextEdited() {}
void SXResultsPanel::slotMaxValueTextEdited() {}
void SXResultsPanel::slotMaxValueEditingFinished() {}
void SXResultsPanel::slotDialMinValueChanged(int) {}
void SXResultsPanel::slotDialMaxValueChanged(int) {}
void SXResultsPanel::slotDialReleased() {}
void SXResultsPanel::slotLegendModeChanged(int) {}
void SXResultsPanel::slotNumLevelsValueChanged(int) {}
void SXResultsPanel::slotLogarithmicScalingToggled(bool) {}
void SXResultsPanel::slotOutOfRangeAsUndefinedToggled(bool) {}
int SXResultsPanel::currentResultId() const { return -1; }
orv::ug::ScalarSettings* SXResultsPanel::currentSettings() const { return nullptr; }
void SXResultsPanel::updateModel(int) {}
