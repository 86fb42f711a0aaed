#pragma once

#include <QAbstractTableModel>
#include <QItemSelection>

#include <memory>

class SXModelUGPartsVector;

namespace cmx {
class Case;
class Part;
} // namespace cmx

namespace orv {
namespace ug {
class UnstructGridModel;
}
} // namespace orv

// The part list of a grid model as a table of one column: the part's name, a check box for its visibility
// and, in the user role, its cmx::Part reference. Visibility is read from and written to the grid model's
// part settings on every request; the selection is pushed into the active case's selection manager.
class SXPartItemModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // No grid model and no part list.
    explicit SXPartItemModel(QObject* parent);
    ~SXPartItemModel() override;

    // Stores the model (not owned). A non-null model replaces the part list with one built from its
    // directory; with null the table is empty. Attached views are reset.
    void setModelUG(orv::ug::UnstructGridModel* model);
    orv::ug::UnstructGridModel* modelUG() const;

    // The number of parts with a grid model and a part list, else 0; the parent is not consulted.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // Always 1.
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // Column 0 of a row in the list: the name (display), the cmx::Part (user role), 2 for a part whose
    // settings exist and are visible else 0 (check state). An invalid QVariant for anything else.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The check state of column 0 of a row in the list: the value 2 shows the part, anything else (or a
    // value that does not convert) hides it, followed by a quick update of the model's part settings.
    // False when it does not apply; true when it does, also for a part without part settings (logged).
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Section 0 of the horizontal header: "Name" and the eye icon; an invalid QVariant otherwise.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The table's standard flags, user-checkable in column 0.
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The index (row, column 0) of the first row holding that part; invalid when there is none.
    QModelIndex createIndex(int geometryIndex, int partId) const;

    // Emits dataChanged(topLeft, bottomRight) with no roles, so that views repaint those rows.
    void emitDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);

    // Pushes a change of the list's selection into the active case's selection: the case's parts plus the
    // selected rows' parts, sorted without repeats, without hidden parts, minus the deselected rows' parts;
    // then the case's selection highlight is updated. Nothing without an active case with a selection
    // manager.
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected);

    // The active case when it has a selection manager, else null.
    static cmx::Case* activeCaseWithSelection();

private:
    // The part of a row of this model's column 0; false for an index of another model or past the list.
    bool partOfIndex(const QModelIndex& index, cmx::Part* part) const;

    orv::ug::UnstructGridModel* m_model;
    std::unique_ptr<SXModelUGPartsVector> m_parts;
};
