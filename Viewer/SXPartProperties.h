#pragma once

#include <QWidget>

class QComboBox;
class QItemSelectionModel;
class QLabel;

namespace orv {
namespace ug {
class UnstructGridModel;
}
} // namespace orv

// The draw-style row under the part list: a label and a combo box of the draw styles offered ("Surface",
// "Surface Mesh", "Lines", "Points", "Outline", "Hidden Lines"; the item data is the draw-style value), plus
// the entry "..." while the selected parts disagree. The combo box is disabled while no part is selected.
class SXPartProperties : public QWidget
{
    Q_OBJECT
public:
    // The item data of the "..." entry; no draw style has it.
    static constexpr int MIXED_DRAW_STYLE = 98765;

    // The combo box starts disabled with the six styles and "Surface" current.
    explicit SXPartProperties(QWidget* parent);

    // Stores the grid model and the list's selection model (neither owned).
    void setModelUG(orv::ug::UnstructGridModel* model, QItemSelectionModel* selection);
    orv::ug::UnstructGridModel* modelUG() const;
    QItemSelectionModel* selectionModel() const;

    QComboBox* drawStyleComboBox() const;

    // Shows the draw style of the active case's selected parts: disabled without selected parts, "..." when
    // they differ, else their common style (no current entry for a style not offered). Parts without part
    // settings are skipped. Changes no part's draw style. Nothing without an active case with a selection
    // manager.
    void update();

    // Appends "..." unless it is there.
    void addInconsistentDataDrawStyleCombo();
    // Removes "..." when it is there.
    void removeInconsistentDataDrawStyleCombo();

public Q_SLOTS:
    // Sets the chosen style on every selected part with part settings and makes a full update of the grid
    // model; then removes "...". Choosing "..." changes nothing. Nothing without a grid model.
    void slotSelectDrawStyle(int index);

private:
    QLabel* m_label;
    QComboBox* m_drawStyleCombo;
    orv::ug::UnstructGridModel* m_model;
    QItemSelectionModel* m_selectionModel;
};
