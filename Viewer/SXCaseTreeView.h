#pragma once

#include "OrvCore/PtrRef.h"

#include <QModelIndex>
#include <QTreeView>

#include <cstddef>

class QAction;
class QMenu;
class SXCaseTableItemDelegate;
class SXCaseTableModel;
class SXViewerWidgetManager;

namespace cmx {
class Case;
class CaseManager;
class View;
} // namespace cmx

// The list of the case panel: one row per case with thumbnail and name. Rows start drags of case items
// (onto viewer widgets); activating a row selects its case; the context menu superimposes the current
// row's case in the active view or in a chosen view.
class SXCaseTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit SXCaseTreeView(QWidget* parent = nullptr);
    ~SXCaseTreeView() override;

    using QTreeView::update;
    // New thumbnails for the cases of the manager and the active case, then the model is reset and
    // column 0 fitted to its contents.
    void update(const cmx::CaseManager* caseManager, const cmx::Case* activeCase);

    // Refreshes the two superimpose entries for the row's case; with no active view both are disabled
    // and the sub-menu is empty.
    void updateContextMenu(size_t caseIndex);

    // The widgets the context menu lists and whose active view it uses; when none is set, the main
    // window's manager is used.
    void setViewerWidgetManager(SXViewerWidgetManager* manager);

    SXCaseTableModel* caseTableModel() const;
    SXCaseTableItemDelegate* caseItemDelegate() const;
    QAction* superImposedInActiveViewAction() const;
    QAction* superImposeInViewAction() const;
    QMenu* superImposeInViewMenu() const;

Q_SIGNALS:
    void caseSelected(size_t index);
    void currentCaseChanged(size_t index);
    void caseSuperImposed(size_t index, cmx::View* view, bool on);

public Q_SLOTS:
    void slotActivated(QModelIndex index);
    void slotCurrentChanged(QModelIndex current, QModelIndex previous);
    void slotSuperImposeInActiveView(bool on);
    // The view number is the sending action's data: the creation index of a viewer widget.
    void slotSuperImposeInView(bool on);

private:
    SXViewerWidgetManager* viewerWidgetManager();
    size_t currentRow() const;

    SXCaseTableModel* m_model;
    SXCaseTableItemDelegate* m_delegate;
    QAction* m_superImposedInActiveView;
    QAction* m_superImposeInView;
    QMenu* m_superImposeInViewMenu;
    orv::PtrRef<SXViewerWidgetManager> m_viewerWidgetManager;
};
