#pragma once

#include "SXDockPanelWidget.h"

class QItemSelectionModel;
class SXPartItemModel;
class SXPartProperties;
class SXPartTreeView;

namespace orv {
namespace ug {
class UnstructGridModel;
}
} // namespace orv

// The "Part Settings" dock panel: the part list above the draw-style row. A selection made in the list
// reaches the active case through the part list model; a selection made by picking is mirrored in the list
// without being written back to the case.
class SXSettingsPanel : public SXDockPanel
{
    Q_OBJECT
public:
    // Starts hidden, without a part list model.
    SXSettingsPanel(const QString& title, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~SXSettingsPanel() override;

    // Replaces the part list model with a new one over the grid model (null gives an empty list), hands
    // the model and the list's new selection model to the draw-style row and shows the case's selection.
    void setModelUG(orv::ug::UnstructGridModel* model);

    // The list's selection model; null before the first setModelUG.
    QItemSelectionModel* partListSelectionModel() const;
    // The current part list model (owned); null before the first setModelUG.
    SXPartItemModel* partItemModel() const;
    SXPartTreeView* partTreeView() const;
    SXPartProperties* partProperties() const;

Q_SIGNALS:
    // After every selection change the user makes in the list.
    void selectionChangedInPartList();

public Q_SLOTS:
    // Emits selectionChangedInPartList() and refreshes the draw-style row.
    void slotSelectionChangedInPartList();
    // Mirrors the active case's selected parts in the list (only those rows selected, or none), without
    // writing back to the case, then refreshes the draw-style row. The argument is not consulted.
    void slotSelectionChangedByPicking(bool newSelection);

private:
    SXPartTreeView* m_treeView;
    SXPartProperties* m_partProperties;
    SXPartItemModel* m_partItemModel;
};
