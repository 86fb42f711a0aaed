/*
 * Shows the draw style shared by the selected parts and applies a newly chosen one to them.
 * update() carries the state from the parts to the combo box, and slotSelectDrawStyle carries the
 * user's choice back; both take the parts from the active case's selection and their settings from
 * m_model. When the parts differ, a temporary "..." entry with the data MIXED_DRAW_STYLE stands
 * for the mixture and goes away once a single style applies.
 */
#include "SXPartProperties.h"

#include "SXModelUGPartsVector.h"
#include "SXPartItemModel.h"
#include "SXSignalBlocker.h"

#include "cmxCase.h"
#include "cmxSelectionManager.h"

#include "OrvUnstructGrid/PartSettings.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

// The part settings of the case's selected parts in order; parts without settings are left out.
std::vector<orv::ug::PartSettings*> selectedPartSettings(orv::ug::UnstructGridModel* model, const cmx::Case* activeCase)
{
    std::vector<orv::ug::PartSettings*> result;
    // Needs a case with a selection manager, which activeCaseWithSelection guarantees to both
    // callers.
    for (const cmx::Part& part : activeCase->selectionManager()->partIds())
    {
        orv::ug::PartSettings* settings = SXModelUGPartsVector::partSettings(model, part);
        if (settings)
            result.push_back(settings);
    }
    return result;
}

} // namespace

SXPartProperties::SXPartProperties(QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel(tr("Draw style") + ": ", this))
    , m_drawStyleCombo(new QComboBox(this))
    , m_model(nullptr)
    , m_selectionModel(nullptr)
{
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    row->addWidget(m_label);
    row->addWidget(m_drawStyleCombo);

    // Each entry carries its style as item data, and lookups go by that data, so the entries can
    // be reordered or renamed freely.
    m_drawStyleCombo->addItem("Surface", int(orv::ug::PartSettings::SURFACE));
    m_drawStyleCombo->addItem("Surface Mesh", int(orv::ug::PartSettings::SURFACE_MESH));
    m_drawStyleCombo->addItem("Lines", int(orv::ug::PartSettings::LINES));
    m_drawStyleCombo->addItem("Points", int(orv::ug::PartSettings::POINTS));
    m_drawStyleCombo->addItem("Outline", int(orv::ug::PartSettings::OUTLINE));
    m_drawStyleCombo->addItem("Hidden Lines", int(orv::ug::PartSettings::HIDDEN_LINE_REMOVED));
    m_drawStyleCombo->setEnabled(false);
    // Connected after filling, because the first addItem makes entry 0 current and emits
    // currentIndexChanged.
    connect(m_drawStyleCombo, SIGNAL(currentIndexChanged(int)), this, SLOT(slotSelectDrawStyle(int)));
}

void SXPartProperties::setModelUG(orv::ug::UnstructGridModel* model, QItemSelectionModel* selection)
{
    // Stores the pointers without refreshing the combo box; that takes a call of update().
    m_model = model;
    m_selectionModel = selection;
}

orv::ug::UnstructGridModel* SXPartProperties::modelUG() const
{
    return m_model;
}

QItemSelectionModel* SXPartProperties::selectionModel() const
{
    return m_selectionModel;
}

QComboBox* SXPartProperties::drawStyleComboBox() const
{
    return m_drawStyleCombo;
}

// Hides QWidget::update(), so a call through a QWidget pointer requests a repaint and does not run
// this method.
void SXPartProperties::update()
{
    const cmx::Case* activeCase = SXPartItemModel::activeCaseWithSelection();
    if (!activeCase)
        return;

    // Selected parts without settings count neither way; with none left there is nothing to restyle.
    const std::vector<orv::ug::PartSettings*> settings = selectedPartSettings(m_model, activeCase);
    if (settings.empty())
    {
        m_drawStyleCombo->setEnabled(false);
        return;
    }
    m_drawStyleCombo->setEnabled(true);

    const orv::ug::PartSettings::DrawStyle style = settings.front()->drawStyle();
    // Comparing with the first part is enough: Surface, Surface, Lines is mixed because the third
    // differs from the first.
    const bool mixed = std::any_of(settings.begin(), settings.end(),
                                   [style](const orv::ug::PartSettings* part) { return part->drawStyle() != style; });
    // Stays in force to the end of the method. If the combo box emitted its signal here,
    // slotSelectDrawStyle would write the displayed style back to the parts and run a full update.
    SXSignalBlocker blocker(m_drawStyleCombo);
    if (mixed)
    {
        addInconsistentDataDrawStyleCombo();
        m_drawStyleCombo->setCurrentIndex(m_drawStyleCombo->findData(MIXED_DRAW_STYLE));
    }
    else
    {
        removeInconsistentDataDrawStyleCombo();
        // A style the list does not offer leaves no entry current.
        m_drawStyleCombo->setCurrentIndex(m_drawStyleCombo->findData(int(style)));
    }
}

void SXPartProperties::addInconsistentDataDrawStyleCombo()
{
    if (m_drawStyleCombo->findData(MIXED_DRAW_STYLE, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        m_drawStyleCombo->addItem("...", MIXED_DRAW_STYLE);
}

void SXPartProperties::removeInconsistentDataDrawStyleCombo()
{
    const int index = m_drawStyleCombo->findData(MIXED_DRAW_STYLE, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        m_drawStyleCombo->removeItem(index);
}

void SXPartProperties::slotSelectDrawStyle(int index)
{
    if (!m_model)
        return;
    bool isStyle = false;
    const int style = m_drawStyleCombo->itemData(index).toInt(&isStyle);
    // Index -1, meaning no current entry, has no data and fails the conversion. The "..." entry is
    // a marker and must not reach the part settings as a style.
    if (!isStyle || style == MIXED_DRAW_STYLE)
        return;

    const cmx::Case* activeCase = SXPartItemModel::activeCaseWithSelection();
    if (activeCase)
    {
        for (orv::ug::PartSettings* settings : selectedPartSettings(m_model, activeCase))
            settings->setDrawStyle(static_cast<orv::ug::PartSettings::DrawStyle>(style));
        // One full update after the loop covers all changed parts.
        m_model->updateVisualization(orv::ug::UnstructGridModel::FULL, nullptr, nullptr);
    }
    // The current entry is a real style here, so "..." can go without changing the selection; as
    // it was appended last, no other entry moves and this slot is not entered again.
    removeInconsistentDataDrawStyleCombo();
}
