#pragma once

#include <QTreeView>

class QItemSelection;

// The flat view of the part list: no root decoration, no expanding, extended selection, header sections
// sized to their contents. Every selection change the user makes is forwarded to the part list model.
class SXPartTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit SXPartTreeView(QWidget* parent);

    // Sets the model and connects the view's new selection model's selectionChanged to
    // slotSelectionChanged.
    void setModel(QAbstractItemModel* model) override;

public Q_SLOTS:
    // Hands the change to the SXPartItemModel of the changed indexes (of the last deselected index, else of
    // the last selected one); logs a debug message when there is none. Emits partSelectionChanged() either
    // way.
    virtual void slotSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);

Q_SIGNALS:
    void partSelectionChanged();
};
