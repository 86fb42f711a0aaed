/*
 * Shows the part list as a flat tree and passes selection changes on. setModel hooks into the
 * selection model that Qt creates for a new item model, and the slot hands a change first to the
 * part model and then tells listeners through partSelectionChanged().
 */
#include "SXPartTreeView.h"

#include "SXPartItemModel.h"

#include "OrvCore/CodeLocation.h"
#include "OrvCore/CoreComponent.h"
#include "OrvCore/LogManager.h"
#include "OrvCore/Str.h"

#include <QHeaderView>
#include <QItemSelectionModel>

SXPartTreeView::SXPartTreeView(QWidget* parent)
    : QTreeView(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void SXPartTreeView::setModel(QAbstractItemModel* model)
{
    // The selection model the view made for the previous item model goes with that model.
    QTreeView::setModel(model);
    // Setting the same model again leaves the selection model in place; the unique connection then
    // keeps a change from being handled twice.
    if (selectionModel())
        connect(selectionModel(), SIGNAL(selectionChanged(const QItemSelection&, const QItemSelection&)), this,
                SLOT(slotSelectionChanged(const QItemSelection&, const QItemSelection&)), Qt::UniqueConnection);
}

void SXPartTreeView::slotSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    const QModelIndexList deselectedIndexes = deselected.indexes();
    const QModelIndexList selectedIndexes = selected.indexes();
    const QAbstractItemModel* itemModel = nullptr;
    // Either list can be empty: a first selection deselects nothing, and clearing the selection
    // selects nothing.
    if (!deselectedIndexes.isEmpty())
        itemModel = deselectedIndexes.last().model();
    else if (!selectedIndexes.isEmpty())
        itemModel = selectedIndexes.last().model();

    // The indexes are this view's own, so the model is the one the view was given.
    SXPartItemModel* partModel = qobject_cast<SXPartItemModel*>(const_cast<QAbstractItemModel*>(itemModel));
    // qobject_cast gives null for a null pointer as well as for a model of another class, so both
    // cases are logged.
    if (partModel)
        partModel->selectionChanged(selected, deselected);
    else
        orv::CoreComponent::logManager()->logDebug("orv.viewer",
                                                   "SXPartTreeView::slotSelectionChanged: Got NULL pointer to SXPartItemModel*, no "
                                                   "selected or deselected items or not using SXPartItemModel?",
                                                   ORV_CODE_LOCATION);
    Q_EMIT partSelectionChanged();
}
