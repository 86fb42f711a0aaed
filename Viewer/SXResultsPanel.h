#pragma once

#include "OrvCore/PtrRef.h"

#include "SXDockPanelWidget.h"

#include <memory>

class QButtonGroup;
class QModelIndex;
class QStandardItemModel;
class Ui_SXResultsPanel_base;

namespace orv {
namespace ug {
class ScalarSettings;
class UnstructGridModel;
} // namespace ug
} // namespace orv

// The dock panel of a grid model's colour legends: lists the model's loaded scalar results and, for the
// selected one, edits the legend range (automatic or fixed, typed or with two dials), leveled or
// continuous colouring, the colour scheme, logarithmic scaling and whether values outside the range show
// in the undefined colour. Starts hidden; nothing happens without a selected result.
class SXResultsPanel : public SXDockPanel
{
    Q_OBJECT
public:
    SXResultsPanel(const QString& title, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~SXResultsPanel() override;

    // Holds the model (null allowed) and lists its loaded scalar results in directory order; the model's
    // fringes result becomes the current row when it is listed.
    void setup(orv::ug::UnstructGridModel* model);
    // Shows the selected result's settings in the controls (without their signals).
    void updatePanel();
    // Automatic range ticked: automatic mode over all items, full update. Otherwise fixed mode, with the
    // typed range when both edits read as numbers and maximum >= minimum, and a quick update.
    void applyRange();

    // The held model and the list model of the results (name, result id under Qt::UserRole + 1).
    orv::ug::UnstructGridModel* model() const;
    QStandardItemModel* resultsModel() const;

public Q_SLOTS:
    void slotActiveCaseChanged();
    void slotResultItemSelectionChanged();
    void applySelection(const QModelIndex& index);

private Q_SLOTS:
    void slotAutomaticRangeToggled(bool on);
    void slotColorMapIndexChanged(int index);
    void slotMinValueEditingFinished();
    void slotMinValueTextEdited();
    void slotMaxValueTextEdited();
    void slotMaxValueEditingFinished();
    void slotDialMinValueChanged(int value);
    void slotDialMaxValueChanged(int value);
    void slotDialReleased();
    void slotLegendModeChanged(int id);
    void slotNumLevelsValueChanged(int value);
    void slotLogarithmicScalingToggled(bool on);
    void slotOutOfRangeAsUndefinedToggled(bool on);

private:
    // The result id of the current row, or -1 without one (or without a model).
    int currentResultId() const;
    // The current result's settings, or null.
    orv::ug::ScalarSettings* currentSettings() const;
    // updateVisualization of the held model with the action, no progress sink, no error holder.
    void updateModel(int action);
    // A dial moved to value percent of the result's range: the edit takes the value while it keeps the
    // margin from the other edit's number (then applied with "Auto apply"); otherwise the dial steps back
    // by one towards its own end.
    void moveDial(int value, bool minimumDial);

    std::unique_ptr<Ui_SXResultsPanel_base> m_ui;
    orv::PtrRef<orv::ug::UnstructGridModel> m_model;
    QStandardItemModel* m_resultsModel = nullptr;
    QButtonGroup* m_legendModeGroup = nullptr;
};
