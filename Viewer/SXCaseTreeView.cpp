/*
 * Shows the case list and offers to superimpose the current case on a view. Activating a row or
 * making it current is passed on as a signal, and the latter also refreshes the context menu.
 * Toggling a menu action emits caseSuperImposed, which the application handles, and then reads the
 * views again so that the check marks show what really happened. Rows are case indexes of the
 * manager last given to update().
 */
#include "SXCaseTreeView.h"

#include "SXApplication.h"
#include "SXCaseTableItemDelegate.h"
#include "SXCaseTableModel.h"
#include "SXMainWindow.h"
#include "SXSignalBlocker.h"
#include "SXViewerWidget.h"
#include "SXViewerWidgetManager.h"

#include "cmxCase.h"
#include "cmxCaseInfo.h"
#include "cmxCaseManager.h"
#include "cmxView.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>

#include <limits>

namespace {

// Gives null for an index past the last widget too, as the number stored in a menu action may
// outlive the widget it was made for.
cmx::View* caseTreeAttachedView(SXViewerWidgetManager* manager, size_t creationIndex)
{
    if (!manager || creationIndex >= manager->numViewerWidgets()) return nullptr;
    SXViewerWidget* widget = manager->viewerWidget(creationIndex);
    return widget ? widget->attachedView() : nullptr;
}

} // namespace

SXCaseTreeView::SXCaseTreeView(QWidget* parent)
    : QTreeView(parent),
      m_model(new SXCaseTableModel(this)),
      m_delegate(new SXCaseTableItemDelegate(this)),
      m_superImposedInActiveView(new QAction(QObject::tr("Superimposed in Active View"), this)),
      m_superImposeInView(new QAction(QObject::tr("Superimpose in View"), this)),
      m_superImposeInViewMenu(new QMenu(this))
{
    header()->hide();
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setAlternatingRowColors(true);
    setDragEnabled(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);

    // Must come before the column width and the selection connection below: the header has no
    // sections without a model, and setModel() creates the selection model.
    setModel(m_model);
    setItemDelegate(m_delegate);
    setColumnWidth(0, m_delegate->columnSize(0).width());

    m_superImposedInActiveView->setCheckable(true);
    m_superImposeInView->setMenu(m_superImposeInViewMenu);
    // With this policy Qt builds the context menu from the widget's own actions, so the two added
    // here are its whole content.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    addAction(m_superImposedInActiveView);
    addAction(m_superImposeInView);

    connect(this, SIGNAL(activated(QModelIndex)), this, SLOT(slotActivated(QModelIndex)));
    connect(selectionModel(), SIGNAL(currentChanged(QModelIndex, QModelIndex)), this,
            SLOT(slotCurrentChanged(QModelIndex, QModelIndex)));
    connect(m_superImposedInActiveView, SIGNAL(toggled(bool)), this, SLOT(slotSuperImposeInActiveView(bool)));
    if (SXApplication* application = SXApplication::instance())
    {
        connect(this, SIGNAL(caseSuperImposed(size_t, cmx::View*, bool)), application,
                SLOT(slotSuperImposeCase(size_t, cmx::View*, bool)));
    }
}

SXCaseTreeView::~SXCaseTreeView() = default;

void SXCaseTreeView::update(const cmx::CaseManager* caseManager, const cmx::Case* activeCase)
{
    // The delegate goes first, because the model's reset makes the view ask for sizes and repaint,
    // which must already use the new manager. After the reset no row is current until one is
    // chosen again.
    m_delegate->update(caseManager, activeCase);
    m_model->update(caseManager);
    resizeColumnToContents(0);
}

void SXCaseTreeView::updateContextMenu(size_t caseIndex)
{
    const cmx::CaseManager* caseManager = m_model->caseManager();
    // An index out of range leaves the case null, and every superimpose action then ends up
    // unchecked.
    const cmx::CaseInfo* info =
        caseManager && caseIndex < caseManager->numCases() ? caseManager->caseInfo(caseIndex) : nullptr;
    const cmx::Case* caseObj = info ? caseManager->getCase(info->fileId(), info->fileCaseIndex()) : nullptr;
    SXViewerWidgetManager* manager = viewerWidgetManager();
    cmx::View* activeView = manager ? manager->activeView() : nullptr;

    {
        // setChecked() emits toggled when the state changes; unblocked, it would run
        // slotSuperImposeInActiveView() and request the superimposition again from a mere refresh.
        SXSignalBlocker blocker(m_superImposedInActiveView);
        m_superImposedInActiveView->setChecked(caseObj && activeView && activeView->superImposedCase() == caseObj);
    }
    // A view cannot have its own assigned case superimposed on it.
    m_superImposedInActiveView->setEnabled(activeView && activeView->assignedCase() != caseObj);

    // The view actions are made anew for every refresh. The old ones go once control is back in the event
    // loop: the refresh may run inside the toggle of one of them.
    for (QAction* action : m_superImposeInViewMenu->actions())
    {
        m_superImposeInViewMenu->removeAction(action);
        // Until it is deleted, a removed action can no longer reach the slots of this view.
        action->disconnect(this);
        action->deleteLater();
    }
    if (!activeView) return;

    for (size_t i = 0; i < manager->numViewerWidgets(); ++i)
    {
        cmx::View* view = caseTreeAttachedView(manager, i);
        // Labels count from 1 and the stored data from 0, so "View 3" carries 2. Widgets without a
        // usable view are listed but disabled, which keeps label and index in step.
        QAction* action = new QAction(QObject::tr("View %1").arg(i + 1), m_superImposeInViewMenu);
        action->setData(QVariant::fromValue<qulonglong>(i));
        action->setCheckable(true);
        // Set before the connection below, so no signal blocker is needed here.
        action->setChecked(caseObj && view && view->superImposedCase() == caseObj);
        action->setEnabled(view && view->assignedCase() && view->assignedCase() != caseObj);
        connect(action, SIGNAL(toggled(bool)), this, SLOT(slotSuperImposeInView(bool)));
        m_superImposeInViewMenu->addAction(action);
    }
}

void SXCaseTreeView::setViewerWidgetManager(SXViewerWidgetManager* manager)
{
    m_viewerWidgetManager = manager;
}

SXCaseTableModel* SXCaseTreeView::caseTableModel() const
{
    return m_model;
}

SXCaseTableItemDelegate* SXCaseTreeView::caseItemDelegate() const
{
    return m_delegate;
}

QAction* SXCaseTreeView::superImposedInActiveViewAction() const
{
    return m_superImposedInActiveView;
}

QAction* SXCaseTreeView::superImposeInViewAction() const
{
    return m_superImposeInView;
}

QMenu* SXCaseTreeView::superImposeInViewMenu() const
{
    return m_superImposeInViewMenu;
}

void SXCaseTreeView::slotActivated(QModelIndex index)
{
    if (index.isValid()) Q_EMIT caseSelected(static_cast<size_t>(index.row()));
}

void SXCaseTreeView::slotCurrentChanged(QModelIndex current, QModelIndex)
{
    if (!current.isValid()) return;
    const size_t row = static_cast<size_t>(current.row());
    // Listeners hear of the new row before the menu is rebuilt for it.
    Q_EMIT currentCaseChanged(row);
    updateContextMenu(row);
}

void SXCaseTreeView::slotSuperImposeInActiveView(bool on)
{
    const size_t row = currentRow();
    if (row == std::numeric_limits<size_t>::max()) return;
    SXApplication* application = SXApplication::instance();
    cmx::View* activeView = application ? application->activeView() : nullptr;
    if (activeView) Q_EMIT caseSuperImposed(row, activeView, on);
    // Sets the check mark back to the view's real state if the request had no effect or there was
    // no active view.
    updateContextMenu(row);
}

void SXCaseTreeView::slotSuperImposeInView(bool on)
{
    const size_t row = currentRow();
    // All the view actions share this slot, so the sender tells which view is meant; a direct call
    // has no sender and does nothing.
    QAction* action = qobject_cast<QAction*>(sender());
    if (row == std::numeric_limits<size_t>::max() || !action) return;
    cmx::View* view = caseTreeAttachedView(viewerWidgetManager(), action->data().value<qulonglong>());
    if (view) Q_EMIT caseSuperImposed(row, view, on);
    updateContextMenu(row);
}

SXViewerWidgetManager* SXCaseTreeView::viewerWidgetManager()
{
    // A manager set through setViewerWidgetManager() takes precedence over the main window's.
    if (m_viewerWidgetManager.notNull()) return m_viewerWidgetManager.get();
    SXMainWindow* window = SXMainWindow::instance();
    return window ? window->viewerWidgetManager() : nullptr;
}

size_t SXCaseTreeView::currentRow() const
{
    const QModelIndex current = currentIndex();
    // The largest size_t stands for no current row, since 0 is a valid one; callers must test for
    // it before using the result.
    return current.isValid() ? static_cast<size_t>(current.row()) : std::numeric_limits<size_t>::max();
}
