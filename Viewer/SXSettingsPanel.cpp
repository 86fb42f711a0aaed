/*
 * Keeps the part list, the draw-style row and the active case's selection in step. setModelUG
 * builds the list model and connects the view; from then on a change made in the list passes
 * through slotSelectionChangedInPartList, which announces it and then refreshes the row. A pick
 * travels the other way: slotSelectionChangedByPicking reads the case's part ids and writes the
 * matching rows into the list's selection model while its signals are blocked.
 */
#include "SXSettingsPanel.h"

#include "SXPartItemModel.h"
#include "SXPartProperties.h"
#include "SXPartTreeView.h"
#include "SXSignalBlocker.h"

#include "cmxCase.h"
#include "cmxSelectionManager.h"

#include <QItemSelectionModel>
#include <QVBoxLayout>

#include <vector>

SXSettingsPanel::SXSettingsPanel(const QString& title, QWidget* parent, Qt::WindowFlags flags)
    : SXDockPanel(title, parent, flags)
    , m_treeView(nullptr)
    , m_partProperties(nullptr)
    , m_partItemModel(nullptr)
{
    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    m_treeView = new SXPartTreeView(content);
    m_partProperties = new SXPartProperties(content);
    layout->addWidget(m_treeView, 95);
    layout->addWidget(m_partProperties, 5);
    setWidget(content);
    hide();
}

SXSettingsPanel::~SXSettingsPanel()
{
    // The view goes before the list model it shows.
    delete m_treeView;
    // The model is also a QObject child of the panel; deleting it here takes it off the child
    // list, so it is not deleted twice. Null is fine when setModelUG never ran.
    delete m_partItemModel;
}

void SXSettingsPanel::setModelUG(orv::ug::UnstructGridModel* model)
{
    // The old model is kept until the view has switched to the new one, so the view never refers
    // to a deleted model.
    SXPartItemModel* previous = m_partItemModel;
    m_partItemModel = new SXPartItemModel(this);
    m_partItemModel->setModelUG(model);
    m_treeView->setModel(m_partItemModel);
    delete previous;

    // Must follow setModel, which gives the view the selection model that is passed on here.
    m_partProperties->setModelUG(model, m_treeView->selectionModel());
    // setModelUG may run repeatedly on the same view; without UniqueConnection each run would add
    // a connection and one change would be announced several times.
    connect(m_treeView, SIGNAL(partSelectionChanged()), this, SLOT(slotSelectionChangedInPartList()), Qt::UniqueConnection);
    slotSelectionChangedByPicking(true);
}

QItemSelectionModel* SXSettingsPanel::partListSelectionModel() const
{
    return m_treeView && m_treeView->model() ? m_treeView->selectionModel() : nullptr;
}

SXPartItemModel* SXSettingsPanel::partItemModel() const
{
    return m_partItemModel;
}

SXPartTreeView* SXSettingsPanel::partTreeView() const
{
    return m_treeView;
}

SXPartProperties* SXSettingsPanel::partProperties() const
{
    return m_partProperties;
}

void SXSettingsPanel::slotSelectionChangedInPartList()
{
    Q_EMIT selectionChangedInPartList();
    m_partProperties->update();
}

void SXSettingsPanel::slotSelectionChangedByPicking(bool /*newSelection*/)
{
    const cmx::Case* activeCase = SXPartItemModel::activeCaseWithSelection();
    QItemSelectionModel* listSelection = partListSelectionModel();
    // Returning here also skips the refresh of the draw-style row at the end.
    if (!activeCase || !listSelection || !m_partItemModel)
        return;

    {
        // Nothing done here reaches the view's forwarding slot, so the case's selection is not written back;
        // the blocked selection model does not tell the view either, so the touched rows are repainted.
        SXSignalBlocker blocker(listSelection);
        // These are the rows selected so far; they must be announced before the selection is
        // replaced, or deselected rows would keep their old look.
        for (const QModelIndex& index : listSelection->selectedIndexes())
            m_partItemModel->emitDataChanged(index, index);

        const std::vector<cmx::Part> parts = activeCase->selectionManager()->partIds();
        if (parts.empty())
        {
            listSelection->select(QItemSelection(), QItemSelectionModel::Clear);
        }
        else
        {
            // Rows are marked, then joined into runs: merging range by range would compare every new range
            // with all earlier ones.
            std::vector<bool> selectedRows(static_cast<size_t>(m_partItemModel->rowCount()), false);
            for (const cmx::Part& part : parts)
            {
                // A part without a valid index is skipped, and so is one whose row is already
                // marked. The row serves directly as a position in selectedRows, so it must lie
                // below rowCount().
                const QModelIndex index = m_partItemModel->createIndex(static_cast<int>(part.geometryIndex()), part.partId());
                if (!index.isValid() || selectedRows[static_cast<size_t>(index.row())])
                    continue;
                selectedRows[static_cast<size_t>(index.row())] = true;
                m_partItemModel->emitDataChanged(index, index);
            }
            QItemSelection selection;
            for (int row = 0; row < static_cast<int>(selectedRows.size()); ++row)
            {
                if (!selectedRows[static_cast<size_t>(row)])
                    continue;
                const int first = row;
                // Moves row to the last row of the run; the outer loop goes on behind it. Marked
                // rows 2, 3, 4 and 7 give the ranges 2 to 4 and 7 to 7.
                while (row + 1 < static_cast<int>(selectedRows.size()) && selectedRows[static_cast<size_t>(row + 1)])
                    ++row;
                selection.append(QItemSelectionRange(m_partItemModel->index(first, 0), m_partItemModel->index(row, 0)));
            }
            listSelection->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Current |
                                                  QItemSelectionModel::Rows);
        }
    }
    m_partProperties->update();
}
