/*
 * Keeps the window's actions, menus and animation tool bar in step with the active view and its
 * case, and carries out the view commands. State is pulled: refreshActions() runs refreshers that
 * read the case manager, widget manager, active view and model, and set enabled and checked states
 * from them. The command slots go the other way, writing to the view, the model, the widget
 * manager or the panels. The lasting state is there, and a checked action is a copy of it. The
 * refreshers use action and menu pointers without null checks, so those objects and the viewports
 * must be built first.
 */
#include "SXMainWindow.h"

#include "SXApplication.h"
#include "SXCentralWidget.h"
#include "SXSelectionPanel.h"
#include "SXShownText.h"
#include "SXSignalBlocker.h"
#include "SXViewerWidget.h"
#include "SXViewerWidgetManager.h"
#include "SXViewports.h"
#include "apxAnimationToolBar.h"
#include "apxFrameAnimationControl.h"

#include "cmxAnimationSettings.h"
#include "cmxCase.h"
#include "cmxCaseInfo.h"
#include "cmxCaseManager.h"
#include "cmxSelectionManager.h"
#include "cmxShownText.h"
#include "cmxView.h"
#include "cmxViewManager.h"
#include "cmxViewerInstance.h"

#include "OrvCore/Color3f.h"
#include "OrvUnstructGrid/CuttingPlane.h"
#include "OrvUnstructGrid/DataSource.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/Isosurface.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/ParticleTraceGroup.h"
#include "OrvUnstructGrid/ScalarSettings.h"
#include "OrvUnstructGrid/StateInfo.h"
#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvVisualization/View.h"

#include <QAction>
#include <QMenu>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <memory>
#include <climits>
#include <map>
#include <utility>
#include <vector>

// Action states derived from the case layer, the two sub-menus whose icon follows the choice, and the
// view commands.

namespace {

// Folds "no case" and "a case without a model" into one null result, so callers have a single
// pointer to test.
orv::ug::UnstructGridModel* sxActionsModelOf(cmx::Case* caseObj) { return caseObj ? caseObj->model() : nullptr; }

// The scalar results that can carry a colour legend, in the order the Legends command visits them:
// fringes, then the mapped scalar of every cutting plane, isosurface and particle-trace group (-1 where none).
std::vector<int> sxActionsLegendScalarIds(orv::ug::UnstructGridModel& model)
{
    // The list keeps -1 entries and duplicates: fringes 3, one unmapped plane and one isosurface
    // mapped to 3 give {3, -1, 3}. The caller has to skip the -1.
    std::vector<int> ids{model.modelSpec().fringesResultId()};
    for (size_t i = 0; i < model.cuttingPlaneCount(); ++i)
    {
        ids.push_back(model.cuttingPlane(i)->mapScalarResultId());
    }
    for (size_t i = 0; i < model.isosurfaceCount(); ++i)
    {
        ids.push_back(model.isosurface(i)->mapScalarResultId());
    }
    for (size_t i = 0; i < model.particleTraceGroupCount(); ++i)
    {
        // A null group adds no entry, so positions in the list cannot be matched back to group
        // indices.
        if (const orv::ug::ParticleTraceGroup* group = model.particleTraceGroup(i))
        {
            ids.push_back(group->mapScalarResultId());
        }
    }
    return ids;
}

// Repaints the widget, when there is one.
void sxActionsRepaint(SXViewerWidget* widget)
{
    if (widget)
    {
        widget->update();
    }
}

// Only AUTO counts as shown, which is the mode slotViewLegends() writes when switching legends on.
// A scalar without settings counts as not shown.
bool sxActionsLegendShown(orv::ug::UnstructGridModel& model, int resultId)
{
    const orv::ug::ScalarSettings* settings = model.scalarSettings(resultId);
    return settings && settings->legendVisibilityMode() == orv::ug::ScalarSettings::AUTO;
}

} // namespace

// Depends on the number of open files alone, so the action stays enabled when the active view has
// no case.
void SXMainWindow::enableIfFileOpened(QAction* action)
{
    action->setEnabled(SXApplication::instance()->caseManager()->numFiles() != 0);
}

void SXMainWindow::enableIfActiveModel(QAction* action) { action->setEnabled(sxActionsModelOf(activeCase()) != nullptr); }

// A second overload is needed because QMenu does not derive from QAction.
void SXMainWindow::enableIfActiveModel(QMenu* menu) { menu->setEnabled(sxActionsModelOf(activeCase()) != nullptr); }

void SXMainWindow::refreshActions()
{
    refreshFileActions();
    refreshViewActions();
    refreshAnimationActions();
    updatePickingSubMenu();
    updateViewportsSubMenu();
}

// Add and close need an open file, while copying and saving an image need a model in the active
// view. With a file open but no case assigned to the active view, only the first two are enabled.
void SXMainWindow::refreshFileActions()
{
    enableIfFileOpened(m_addAct);
    enableIfFileOpened(m_closeAct);
    enableIfActiveModel(m_copyToClipboardAct);
    enableIfActiveModel(m_saveAsImageAct);
}

void SXMainWindow::refreshViewActions()
{
    for (QAction* action : {m_fitViewAct, m_resetViewAct, m_showAllPartsAct, m_hideSelectedPartsAct,
                            m_showOnlySelectedPartAct})
    {
        enableIfActiveModel(action);
    }
    enableIfActiveModel(m_viewFromMenu);
    for (QAction* action : {m_viewXPlusAct, m_viewXMinusAct, m_viewYPlusAct, m_viewYMinusAct, m_viewZPlusAct,
                            m_viewZMinusAct, m_whiteBackgroundAct, m_blackBackgroundAct, m_resetBackgroundAct})
    {
        enableIfActiveModel(action);
    }
    // The legends action is left out of the lists here because a model is not enough for it: some
    // result must also be mapped to a scalar.
    updateFringesAction(m_legendsAct);
    for (QAction* action : {m_infoBoxAct, m_navCubeAct, m_dropShadowAct, m_fringesAct, m_vectorsAct, m_titleTextAct})
    {
        enableIfActiveModel(action);
    }
    // Viewport layouts can be changed without an active model, so an open file is enough for them.
    for (QAction* action : {m_oneViewportAct, m_twoHViewportsAct, m_twoVViewportsAct, m_threeHViewportsAct,
                            m_threeVViewportsAct, m_fourViewportsAct})
    {
        enableIfFileOpened(action);
    }
    for (QAction* action : {m_pickPartAct, m_pickElementAct, m_pickNodeAct, m_pickElementNodeAct, m_rubberbandAct,
                            m_measureDistanceAct, m_deleteMeasureDistanceAct, m_zoomNavigationAct, m_walkNavigationAct})
    {
        enableIfActiveModel(action);
    }

    cmx::View* view = activeView();
    // The plot action depends on the view having overlay plots rather than on a model, so it too
    // is handled apart from the lists.
    m_plotAct->setEnabled(view && view->hasOverlayPlots());

    SXViewerWidgetManager* manager = viewerWidgetManager();
    m_synchronizedNavigationAct->setChecked(manager && manager->synchronizedNavigation());
    {
        // The rotation-point action's toggled signal would set the manager's flag back.
        SXSignalBlocker blocker(m_rotationPointAct);
        m_rotationPointAct->setChecked(manager && manager->useAutomaticRotationPoint());
    }
    m_zoomNavigationAct->setChecked(view && view->useZoomNavigation());
    // Not the plain negation of the line above: without a view both navigation modes are
    // unchecked.
    m_walkNavigationAct->setChecked(view && !view->useZoomNavigation());
    m_infoBoxAct->setChecked(view && view->isInfoBoxVisible());
    m_navCubeAct->setChecked(view && view->isNavigationCubeVisible());
    m_titleTextAct->setChecked(view && view->isTitleTextVisible());
    m_plotAct->setChecked(view && view->isPlotsVisible());
    // The drop shadow flag belongs to the inner visualization view, which can be null even when
    // the case layer's view exists, so both pointers are tested.
    m_dropShadowAct->setChecked(view && view->view() && view->view()->isDropShadowEnabled());

    orv::ug::UnstructGridModel* model = sxActionsModelOf(activeCase());
    // -1 is the "no fringes" value, the same one slotViewFringes() writes when the action is
    // unchecked; an empty id list plays that part for vectors.
    m_fringesAct->setChecked(model && model->modelSpec().fringesResultId() != -1);
    m_vectorsAct->setChecked(model && !model->modelSpec().vectorResultIds().empty());
}

// Derives the state of the legends action, which refreshViewActions() passes in. It is enabled
// when some result has a mapped scalar, and checked when a legend in AUTO mode is found for one.
// Signals are blocked so that setting the state here does not run a command connected to the
// action.
void SXMainWindow::updateFringesAction(QAction* action)
{
    SXSignalBlocker blocker(action);
    orv::ug::UnstructGridModel* model = sxActionsModelOf(activeCase());
    if (!model)
    {
        action->setEnabled(false);
        action->setChecked(false);
        return;
    }
    bool hasLegend = false;
    bool shown = false;
    const int fringesId = model->modelSpec().fringesResultId();
    // Returns the first scalar id that is not -1, or -1 when nothing is mapped: ids -1, 5, 7 give
    // 5. It is generic because cutting planes and isosurfaces are unrelated accessors on the
    // model, and objectAt must return a non-null pointer.
    auto firstMapped = [model](size_t count, auto objectAt) {
        for (size_t i = 0; i < count; ++i)
        {
            const int id = objectAt(i)->mapScalarResultId();
            if (id != -1)
            {
                return id;
            }
        }
        return -1;
    };
    const int planeId = firstMapped(model->cuttingPlaneCount(), [model](size_t i) { return model->cuttingPlane(i); });
    const int isoId = firstMapped(model->isosurfaceCount(), [model](size_t i) { return model->isosurface(i); });
    // A mapped scalar whose legend is hidden only proves that the action can be enabled; the first
    // one that is shown settles both states and ends the search.
    for (int id : {fringesId, planeId, isoId})
    {
        if (id == -1)
        {
            continue;
        }
        hasLegend = true;
        if (sxActionsLegendShown(*model, id))
        {
            action->setEnabled(true);
            action->setChecked(true);
            return;
        }
    }
    // Particle-trace groups are walked separately from the lambda above because a group pointer
    // may be null.
    for (size_t i = 0; i < model->particleTraceGroupCount(); ++i)
    {
        const orv::ug::ParticleTraceGroup* group = model->particleTraceGroup(i);
        if (group && group->mapScalarResultId() != -1)
        {
            hasLegend = true;
            shown = sxActionsLegendShown(*model, group->mapScalarResultId());
        }
    }
    // With nothing mapped both values are still false, so the action ends up disabled and
    // unchecked.
    action->setEnabled(hasLegend);
    action->setChecked(shown);
}

// Rebuilds the animation controls from the active case: frame i stands for the i-th entry of the
// case's animation state ids. The frame count and the name list are set before the current index,
// so that the index refers to the new list and not to the previous one.
void SXMainWindow::refreshAnimationActions()
{
    SXApplication* app = SXApplication::instance();
    cmx::Case* caseObj = activeCase();
    cmx::View* view = activeView();
    orv::ug::UnstructGridModel* model = nullptr;
    const orv::ug::DataSourceDirectory* directory = nullptr;
    // The directory is looked up only when the view really holds a model and the case has one. A
    // non-null directory therefore implies a non-null model, which the code below relies on when
    // it uses model without a test.
    if (view && view->view() && view->view()->modelCount() > 0 && caseObj && caseObj->model())
    {
        model = caseObj->model();
        if (const orv::ug::DataSource* source = model->dataSource())
        {
            directory = source->directory();
        }
    }
    const bool animated = caseObj && caseObj->canBeAnimated();
    m_animationToolBar->setEnabled(animated);
    m_animationMenu->setEnabled(animated);

    // A case without model or directory has nothing to name: it is refreshed as no case.
    orv::PtrRef<cmx::AnimationSettings> settings =
        caseObj && directory ? caseObj->info()->animationSettings() : nullptr;
    int defaultIndex = -1;
    int currentIndex = -1;
    int n = 0;
    int longest = 0;
    std::function<QString(int)> nameOf;
    if (caseObj && settings.notNull())
    {
        const std::vector<int> stateIds = settings->animationStateIds();
        const int defaultStateId = settings->defaultStateId();
        const int currentStateId = model ? model->currentStateId() : -1;
        // Each entry keeps the record number of its state's name in the directory, and the name is cut for
        // the list (as the case layer cuts it) when the list shows the entry: a list of many states costs a
        // number per entry, not a copy of each name. A state the directory does not list gets the empty name.
        std::vector<std::pair<int, int>> entriesById;
        entriesById.reserve(stateIds.size());
        // Pairs each state id with its row, so that sorting by id does not lose the list order.
        // Ids {30, 10, 30} become (30,0), (10,1), (30,2) and sort to (10,1), (30,0), (30,2).
        for (size_t j = 0; j < stateIds.size(); ++j) entriesById.emplace_back(stateIds[j], static_cast<int>(j));
        std::sort(entriesById.begin(), entriesById.end());
        // Shared ownership lets the name function and its copies use one table after this method
        // has returned. Rows start at -1, meaning no record was found.
        auto records = std::make_shared<std::vector<int>>(stateIds.size(), -1);
        directory->readStateRecords([&](int stateId, int record) {
            // INT_MIN sorts before every row number, so the search lands on the first entry with
            // this state id, and the loop then fills each duplicate. In the example above, record
            // 4 for state 30 is stored in rows 0 and 2.
            auto entry = std::lower_bound(entriesById.begin(), entriesById.end(), std::make_pair(stateId, INT_MIN));
            for (; entry != entriesById.end() && entry->first == stateId; ++entry)
                (*records)[static_cast<size_t>(entry->second)] = record;
        });
        // Assigning a fresh vector gives the memory back before the names are read; clear() would
        // keep the capacity.
        entriesById = std::vector<std::pair<int, int>>();
        const int columns = SXShownText::oneRowColumns();
        // The box is made as wide as the longest first line, at most a row's characters.
        directory->readStateNames([&](int, const wchar_t* name, size_t size) {
            // Counts characters up to the first line break, then caps the count at the row width.
            // With 40 columns, "Step 1" followed by a break and more text counts 6, and an
            // unbroken name of 90 characters counts 40. The directory's names are measured whether
            // or not their state is in the animation list.
            size_t line = 0;
            while (line < size && name[line] != L'\n' && name[line] != L'\r') ++line;
            longest = std::max(longest, static_cast<int>(std::min(line, static_cast<size_t>(columns))));
        });
        for (size_t j = 0; j < stateIds.size(); ++j)
        {
            // Translates state ids to rows. With ids {5, 7, 9}, default state 5 and current state
            // 9, the default index is 0 and the current index is 2; an id that is not listed
            // leaves its index at -1. For a repeated id the last row wins.
            if (stateIds[j] == defaultStateId)
            {
                defaultIndex = static_cast<int>(j);
            }
            if (stateIds[j] == currentStateId)
            {
                currentIndex = static_cast<int>(j);
            }
        }
        n = static_cast<int>(stateIds.size());
        // The data source holds the directory for as long as the list may show its names.
        orv::PtrRef<const orv::ug::DataSource> source = model->dataSource();
        // Runs later, when the list asks for a row, so it captures by value and fetches the
        // directory again from the held source. A missing directory or a row out of range yields
        // an empty string.
        nameOf = [source, records, columns](int row) {
            QString shown;
            const orv::ug::DataSourceDirectory* names = source.notNull() ? source->directory() : nullptr;
            if (!names || row < 0 || static_cast<size_t>(row) >= records->size()) return shown;
            names->readStateNameOfRecord((*records)[static_cast<size_t>(row)], [&](const wchar_t* name, size_t size) {
                const orv::Str first = cmx::ShownText::firstLine(name, size);
                shown = SXShownText::oneRow(first.c_str(), first.size(), columns);
            });
            return shown;
        };
    }

    apx::FrameAnimationControl* control = app->frameAnimationControl();
    // Without settings n is still 0, so the control is left with no frames and the name function
    // passed on below is empty.
    control->setNumFrames(settings.notNull() ? SXApplication::animationFrameCount(caseObj, n) : n);
    m_animationToolBar->setTimeStepNames(n, longest, std::move(nameOf));

    if (n > 0)
    {
        // The model's current state is not among the animation states, so the control moves to the
        // default state's frame, or to frame 0 when that is not listed either. With ids {5, 7, 9},
        // current state 8 and default 7, this is frame 1. The control is not silenced here,
        // because the frame differs from what the model holds.
        if (currentIndex < 0)
        {
            control->setCurrentFrame(defaultIndex >= 0 ? defaultIndex : 0);
        }
        else
        {
            // The model is already in this state, so the control is only brought into line; its
            // signals would announce a frame change that did not take place.
            SXSignalBlocker blocker(control);
            control->setCurrentFrame(currentIndex);
            // The tool bar's own list stays silent too: its choice would pause a running animation.
            m_animationToolBar->slotSetCurrentTimeStepIndex(currentIndex);
        }
    }
}

void SXMainWindow::updatePickingSubMenu()
{
    // Takes the case from the viewer instance and not through this window's activeCase().
    cmx::Case* caseObj = SXApplication::instance()->viewerInstance()->activeCase();
    cmx::SelectionManager* selection = caseObj ? caseObj->selectionManager() : nullptr;
    // Without a selection manager the menu falls back to the part icon and is disabled; the check
    // marks stay as they were.
    if (!selection)
    {
        m_selectionMenu->setIcon(m_pickPartAct->icon());
        m_selectionMenu->setEnabled(false);
        return;
    }
    m_selectionMenu->setEnabled(true);
    const int type = static_cast<int>(selection->pickObjectType());
    // The array order has to match the numeric values of PickObjectType, 0 to 3, which the
    // slotPick slots at the end also use. A value outside that range unchecks all four and leaves
    // the icon alone.
    QAction* const pickActions[] = {m_pickPartAct, m_pickElementAct, m_pickNodeAct, m_pickElementNodeAct};
    for (int i = 0; i < 4; ++i)
    {
        pickActions[i]->setChecked(i == type);
        if (i == type)
        {
            m_selectionMenu->setIcon(pickActions[i]->icon());
        }
    }
}

void SXMainWindow::updateViewportsSubMenu()
{
    m_viewportsMenu->setEnabled(SXApplication::instance()->caseManager()->numFiles() != 0);
    // Pairs each layout with its action. Exactly the matching row is checked and lends its icon to
    // the menu; a configuration not in the table unchecks them all and keeps the previous icon.
    const std::pair<SXViewportConfig, QAction*> rows[] = {
        {VIEWPORTS_1, m_oneViewportAct},        {VIEWPORTS_2V, m_twoVViewportsAct},
        {VIEWPORTS_2H, m_twoHViewportsAct},     {VIEWPORTS_3V_12, m_threeVViewportsAct},
        {VIEWPORTS_3H_12, m_threeHViewportsAct}, {VIEWPORTS_4V, m_fourViewportsAct},
    };
    const SXViewportConfig configuration = viewports()->configuration();
    for (const auto& row : rows)
    {
        row.second->setChecked(row.first == configuration);
        if (row.first == configuration)
        {
            m_viewportsMenu->setIcon(row.second->icon());
        }
    }
}

// The view commands.

void SXMainWindow::slotViewFit()
{
    if (cmx::View* view = activeView())
    {
        view->fit();
    }
}

void SXMainWindow::slotViewReset()
{
    if (cmx::View* view = activeView())
    {
        view->reset(true);
    }
}

// Defines one slot per view direction, with preset as the name of the view's member function:
// slotViewXPlus calls resetXPlus(true) on the active view and does nothing without one. The slots
// are declared one by one in the class, so the macro supplies only their bodies.
#define SX_MAIN_WINDOW_VIEW_PRESET(slotName, preset) \
    void SXMainWindow::slotName()                    \
    {                                                \
        if (cmx::View* view = activeView())          \
        {                                            \
            view->preset(true);                      \
        }                                            \
    }
SX_MAIN_WINDOW_VIEW_PRESET(slotViewXPlus, resetXPlus)
SX_MAIN_WINDOW_VIEW_PRESET(slotViewXMinus, resetXMinus)
SX_MAIN_WINDOW_VIEW_PRESET(slotViewYPlus, resetYPlus)
SX_MAIN_WINDOW_VIEW_PRESET(slotViewYMinus, resetYMinus)
SX_MAIN_WINDOW_VIEW_PRESET(slotViewZPlus, resetZPlus)
SX_MAIN_WINDOW_VIEW_PRESET(slotViewZMinus, resetZMinus)
#undef SX_MAIN_WINDOW_VIEW_PRESET

void SXMainWindow::slotViewSynchronizedNavigation()
{
    if (SXViewerWidgetManager* manager = viewerWidgetManager())
    {
        // Flips the manager's own flag instead of taking the action's state; refreshViewActions()
        // later copies the flag back to the action.
        manager->setSynchronizedNavigation(!manager->synchronizedNavigation());
    }
}

void SXMainWindow::slotViewRotationPoint(bool on)
{
    if (SXViewerWidgetManager* manager = viewerWidgetManager())
    {
        // Takes the action's state as given, so a programmatic change of the action would write to
        // the manager, too. That is why refreshViewActions() blocks the action's signals.
        manager->setUseAutomaticRotationPoint(on);
    }
}

void SXMainWindow::slotViewUseRubberband(bool on)
{
    SXViewerWidget* widget = activeViewerWidget();
    if (!widget)
    {
        return;
    }
    widget->setInRubberBandMode(on);
    // The finished signal flips the action back once the zoom is done. The unique connection
    // matters because this slot runs repeatedly for the same widget: two connections would toggle
    // twice and leave the action as it was.
    connect(widget, SIGNAL(signalRubberBandZoomFinished()), m_rubberbandAct, SLOT(toggle()), Qt::UniqueConnection);
}

void SXMainWindow::slotStartMeasureDistance(bool on)
{
    SXViewerWidget* widget = activeViewerWidget();
    if (!widget)
    {
        return;
    }
    widget->setInMeasureDistanceMode(on);
    if (on)
    {
        // The value carried by the signal becomes the action's checked state, so a duplicate
        // delivery would do no harm here; the unique connection merely keeps repeated starts from
        // piling up.
        connect(widget, SIGNAL(signalMeasureDistanceFinished(bool)), m_measureDistanceAct, SLOT(setChecked(bool)),
                Qt::UniqueConnection);
    }
}

void SXMainWindow::slotDeleteMeasureDistance()
{
    if (cmx::View* view = activeView())
    {
        view->removeMeasureDistance();
        view->requestRedraw();
    }
}

// Shared body of the flag commands. The new value is the opposite of what the view reports, not
// the action's check mark, so the view decides even if the two had drifted apart. get and set are
// plain function pointers, so the lambdas passed in cannot capture anything.
void SXMainWindow::toggleViewFlag(QAction* action, bool (*get)(const cmx::View&), void (*set)(cmx::View&, bool))
{
    cmx::View* view = activeView();
    if (!view)
    {
        // Clicking a checkable action has already changed its check mark, so it is taken back when
        // there is no view to apply it to.
        action->setChecked(false);
        return;
    }
    set(*view, !get(*view));
    view->updateFromCase();
    sxActionsRepaint(activeViewerWidget());
}

void SXMainWindow::slotViewInfoBox()
{
    toggleViewFlag(
        m_infoBoxAct, [](const cmx::View& v) { return v.isInfoBoxVisible(); },
        [](cmx::View& v, bool on) { v.showInfoBox(on); });
}

void SXMainWindow::slotViewPlotBox()
{
    toggleViewFlag(
        m_plotAct, [](const cmx::View& v) { return v.isPlotsVisible(); }, [](cmx::View& v, bool on) { v.showPlots(on); });
}

void SXMainWindow::slotViewNavCube()
{
    toggleViewFlag(
        m_navCubeAct, [](const cmx::View& v) { return v.isNavigationCubeVisible(); },
        [](cmx::View& v, bool on) { v.showNavigationCube(on); });
}

void SXMainWindow::slotViewTitleText()
{
    toggleViewFlag(
        m_titleTextAct, [](const cmx::View& v) { return v.isTitleTextVisible(); },
        [](cmx::View& v, bool on) { v.showTitleText(on); });
}

// Does not go through toggleViewFlag() because the flag sits on the inner visualization view,
// which may be missing on its own and needs no update from the case.
void SXMainWindow::slotViewDropShadow()
{
    cmx::View* view = activeView();
    orv::vis::View* visView = view ? view->view() : nullptr;
    if (!visView)
    {
        m_dropShadowAct->setChecked(false);
        return;
    }
    visView->enableDropShadow(!visView->isDropShadowEnabled());
    sxActionsRepaint(activeViewerWidget());
}

void SXMainWindow::slotViewFringes()
{
    cmx::Case* caseObj = activeCase();
    orv::ug::UnstructGridModel* model = sxActionsModelOf(caseObj);
    if (!model)
    {
        return;
    }
    // Reads the action's check mark, so the action must already have its new state when this slot
    // runs. Switching on takes the scalar id kept by the case, which is how the result comes back
    // after the model's own id was set to -1.
    model->modelSpec().setFringesResultId(m_fringesAct->isChecked() ? caseObj->modelScalarId() : -1);
    model->updateVisualization(orv::ug::UnstructGridModel::FULL, nullptr, nullptr);
    sxActionsRepaint(activeViewerWidget());
}

void SXMainWindow::slotViewVectors()
{
    cmx::Case* caseObj = activeCase();
    orv::ug::UnstructGridModel* model = sxActionsModelOf(caseObj);
    if (!model)
    {
        return;
    }
    // Works like the fringes command, with an empty list as the "off" value and the case's vector
    // ids as the source for switching on again.
    model->modelSpec().setVectorResultIds(m_vectorsAct->isChecked() ? caseObj->modelVectorIds() : std::vector<int>());
    model->updateVisualization(orv::ug::UnstructGridModel::FULL, nullptr, nullptr);
    sxActionsRepaint(activeViewerWidget());
}

void SXMainWindow::slotViewLegends(bool checked)
{
    orv::ug::UnstructGridModel* model = sxActionsModelOf(activeCase());
    if (!model)
    {
        return;
    }
    // Every mapped scalar gets the same mode, so an id that occurs twice in the list is simply set
    // twice to the same value. Ids of -1 and scalars without settings are passed over.
    for (int id : sxActionsLegendScalarIds(*model))
    {
        if (id == -1)
        {
            continue;
        }
        if (orv::ug::ScalarSettings* settings = model->scalarSettings(id))
        {
            settings->setLegendVisibilityMode(checked ? orv::ug::ScalarSettings::AUTO : orv::ug::ScalarSettings::NEVER);
        }
    }
    model->updateVisualization(orv::ug::UnstructGridModel::QUICK_NO_RESULT_LEGEND_TEXTS, nullptr, nullptr);
}

void SXMainWindow::setActiveViewBackground(double red, double green, double blue)
{
    if (cmx::View* view = activeView())
    {
        // Passes one colour for the whole background, whereas the reset command below passes
        // separate top and bottom colours.
        view->setBackgroundColor(orv::Color3f(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue)),
                                 true);
        view->updateFromCase();
    }
}

void SXMainWindow::slotWhiteBackground() { setActiveViewBackground(1.0, 1.0, 1.0); }

void SXMainWindow::slotBlackBackground() { setActiveViewBackground(0.0, 0.0, 0.0); }

void SXMainWindow::slotResetBackground()
{
    cmx::View* view = activeView();
    cmx::Case* caseObj = activeCase();
    // The default colours come from the case's info, so a view with no case keeps its present
    // background.
    if (view && caseObj)
    {
        view->setBackgroundColor(caseObj->info()->defaultBackgroundTopColor(),
                                 caseObj->info()->defaultBackgroundBottomColor(), true);
        view->updateFromCase();
    }
}

// Finds the case through the active widget and the view attached to it, and does nothing if a link
// in that chain is missing. The part commands share it and differ only in the function they pass.
void SXMainWindow::applyToActiveWidgetCase(void (*apply)(cmx::Case&))
{
    SXViewerWidget* widget = activeViewerWidget();
    cmx::View* view = widget ? widget->attachedView() : nullptr;
    if (cmx::Case* caseObj = view ? view->assignedCase() : nullptr)
    {
        apply(*caseObj);
    }
}

void SXMainWindow::slotViewShowAllParts()
{
    applyToActiveWidgetCase([](cmx::Case& c) { c.showAllParts(); });
}

void SXMainWindow::slotViewHideSelectedParts()
{
    applyToActiveWidgetCase([](cmx::Case& c) { c.hideSelectedParts(); });
}

void SXMainWindow::slotViewShowOnlySelectedPart()
{
    applyToActiveWidgetCase([](cmx::Case& c) { c.showSelectedPartsOnly(); });
}

void SXMainWindow::slotViewNavigation(QAction*)
{
    if (SXViewerWidgetManager* manager = viewerWidgetManager())
    {
        // The triggering action is ignored and the zoom action's check mark decides: checked gives
        // true, and choosing walk gives false provided that the zoom action has been unchecked by
        // then.
        manager->setZoomNavigation(m_zoomNavigationAct->isChecked());
    }
}

// Takes an int because the header does not declare SXViewportConfig; callers must pass one of its
// values. The sub-menu is updated after the layout change, since it reads the configuration back
// from the viewports.
void SXMainWindow::setViewportConfiguration(int configuration)
{
    m_centralWidget->configure(static_cast<SXViewportConfig>(configuration));
    updateViewportsSubMenu();
}

void SXMainWindow::slotViewOneViewport() { setViewportConfiguration(VIEWPORTS_1); }
void SXMainWindow::slotViewTwoVViewports() { setViewportConfiguration(VIEWPORTS_2V); }
void SXMainWindow::slotViewTwoHViewports() { setViewportConfiguration(VIEWPORTS_2H); }
void SXMainWindow::slotViewThreeVViewports() { setViewportConfiguration(VIEWPORTS_3V_12); }
void SXMainWindow::slotViewThreeHViewports() { setViewportConfiguration(VIEWPORTS_3H_12); }
void SXMainWindow::slotViewFourViewports() { setViewportConfiguration(VIEWPORTS_4V); }

// Only brings the menu into line with the selection manager's present type; it does not change the
// type.
void SXMainWindow::slotPickObjectTypeFromOutside() { updatePickingSubMenu(); }

// The pick slots hand their type to the selection panel and leave the menu's check marks and icon
// to updatePickingSubMenu(). The numbers 0 to 3 must stay in the order of the action array there.
void SXMainWindow::slotPickPart() { m_selectionPanel->setPickObjectType(cmx::SelectionManager::PickObjectType(0)); }
void SXMainWindow::slotPickElement() { m_selectionPanel->setPickObjectType(cmx::SelectionManager::PickObjectType(1)); }
void SXMainWindow::slotPickNode() { m_selectionPanel->setPickObjectType(cmx::SelectionManager::PickObjectType(2)); }
void SXMainWindow::slotPickElementNode()
{
    m_selectionPanel->setPickObjectType(cmx::SelectionManager::PickObjectType(3));
}
