#include "cmxViewerInstance.h"

#include "cmxAnimationSettings.h"
#include "cmxCase.h"
#include "cmxError.h"
#include "cmxModelBuilder.h"
#include "cmxView.h"

#include "OrvUnstructGrid/CuttingPlaneAnimation.h"
#include "OrvUnstructGrid/ModeShapeAnimation.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/ParticleTraceGroup.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "OrvCore/CodeLocation.h"

#include <cmath>
#include <limits>
#include <new>

namespace cmx {

namespace {

// The trace time of a frame of a particle-trace animation of that many steps from t0 to t1 (a count below 1
// counts as 1): frame k shows (t1 - t0) / steps x k + t0, the frames past the last step start over at t0.
double traceStepTime(double t0, double t1, int steps, size_t frameIndex)
{
    const double count = steps < 1 ? 1.0 : static_cast<double>(steps);
    const double frame = static_cast<double>(frameIndex);
    // Deciding the wrap by the index keeps the last step at t1 whatever the rounding of the step size, which
    // with many steps can land the last time a hair beyond t1.
    if (frame > count) return t0;
    const double span = t1 - t0;
    // Times at both ends of the range of doubles have a span that overflows: their weighted sum does not.
    const double fraction = frame / count;
    const double time = std::isfinite(span) ? span / count * frame + t0 : t0 * (1.0 - fraction) + t1 * fraction;
    return time > t1 ? t1 : time;
}

// Marks the instance's frames as being built while it lives.
class ViewerInstanceBuildScope
{
public:
    explicit ViewerInstanceBuildScope(bool* building) : m_building(building) { *m_building = true; }
    ~ViewerInstanceBuildScope() { *m_building = false; }
    ViewerInstanceBuildScope(const ViewerInstanceBuildScope&) = delete;
    ViewerInstanceBuildScope& operator=(const ViewerInstanceBuildScope&) = delete;

private:
    bool* m_building;
};

} // namespace

ViewerInstance::ViewerInstance() : m_caseManager(new CaseManager), m_viewManager(new ViewManager) {}

ViewerInstance::~ViewerInstance()
{
    // Each view refers to its manager: unregistering them lets both go.
    m_viewManager->clear();
}

CaseManager* ViewerInstance::caseManager() { return m_caseManager.get(); }
ViewManager* ViewerInstance::viewManager() { return m_viewManager.get(); }

template <class Work>
Case* ViewerInstance::openWithinMemory(const orv::Str& path, orv::Str* errorText, Work work)
{
    try
    {
        const orv::Str refusal = Error::outOfMemoryText(path);
        try
        {
            return work();
        }
        catch (std::bad_alloc const&)
        {
            refuseForMemory(&refusal, path, errorText);
        }
    }
    catch (std::bad_alloc const&)
    {
        refuseForMemory(nullptr, path, errorText);
    }
    return nullptr;
}

void ViewerInstance::refuseForMemory(const orv::Str* refusal, const orv::Str& path, orv::Str* errorText)
{
    try
    {
        Error error;
        Error::refuseForMemory(&error, refusal, path, ORV_CODE_LOCATION);
        if (errorText) *errorText = error.message();
        m_lastLoggedError = orv::Str();
        return;
    }
    catch (std::bad_alloc const&)
    {
    }
    // No memory for an error holder: the refusal is only logged, when it can be.
    Error::refuseForMemory(nullptr, refusal, path, ORV_CODE_LOCATION);
}

Case* ViewerInstance::open(const orv::Str& path, const orv::Str& password, orv::Str* errorText, uint64_t* fileId,
                           orv::ug::Progress* progress)
{
    // A file that needs more memory than there is, at any point of its open, is refused with that reason.
    return openWithinMemory(path, errorText, [&] {
        LoggedErrorWatch watch;
        Case* opened = openFile(path, password, errorText, fileId, progress);
        watch.swapFirstError(&m_lastLoggedError);
        return opened;
    });
}

Case* ViewerInstance::openFile(const orv::Str& path, const orv::Str& password, orv::Str* errorText, uint64_t* fileId,
                               orv::ug::Progress* progress)
{
    Error error;
    uint64_t id = 0;
    if (!m_caseManager->open(path, password, &error, &id))
    {
        if (errorText)
        {
            CMX_REQUIRE(error.hasError(), nullptr);
            *errorText = error.description();
        }
        return nullptr;
    }
    if (fileId) *fileId = id;

    m_viewManager->removeCases();
    View* view = m_viewManager->activeView();
    CMX_REQUIRE(view != nullptr, nullptr);
    CMX_REQUIRE(view->id() == 1, nullptr);
    orv::PtrRef<Case> caseObj;
    try
    {
        caseObj = holdsFirstCase(id) ? m_caseManager->assignCase(id, 0, view, progress) : nullptr;
    }
    catch (std::bad_alloc const&)
    {
        // The files open before are gone already; the one that could not be shown goes too.
        m_viewManager->removeCases();
        m_caseManager->clear();
        throw;
    }
    if (caseObj.isNull())
    {
        if (errorText) *errorText = m_caseManager->refusal();
        // The files open before are gone already; the one that shows nothing goes too.
        m_caseManager->clear();
        return nullptr;
    }
    m_viewManager->setActiveView(view);
    view->reset(true);
    return caseObj.get();
}

Case* ViewerInstance::add(const orv::Str& path, const orv::Str& password, orv::Str* errorText, uint64_t* fileId,
                          bool useActiveView, orv::ug::Progress* progress)
{
    // As open: a file that needs more memory than there is is refused with that reason, and the files and
    // cases open before stay as they were.
    return openWithinMemory(path, errorText, [&] {
        LoggedErrorWatch watch;
        Case* added = addFile(path, password, errorText, fileId, useActiveView, progress);
        watch.swapFirstError(&m_lastLoggedError);
        return added;
    });
}

Case* ViewerInstance::addFile(const orv::Str& path, const orv::Str& password, orv::Str* errorText, uint64_t* fileId,
                              bool useActiveView, orv::ug::Progress* progress)
{
    Error error;
    uint64_t id = 0;
    if (!m_caseManager->add(path, password, &error, &id))
    {
        if (errorText) *errorText = error.description();
        return nullptr;
    }
    View* freeView = m_viewManager->firstAvailableView();
    View* view = !useActiveView && freeView ? freeView : m_viewManager->activeView();
    orv::PtrRef<Case> caseObj;
    const orv::PtrRef<Case> shown = view ? view->assignedCase() : nullptr;
    try
    {
        caseObj = holdsFirstCase(id) && view ? m_caseManager->assignCase(id, 0, view, progress) : nullptr;
    }
    catch (std::bad_alloc const&)
    {
        // The file goes, and the view shows again what it showed.
        m_caseManager->removeFile(id);
        restoreView(view, shown.get());
        throw;
    }
    if (caseObj.isNull())
    {
        if (errorText) *errorText = m_caseManager->refusal();
        // The user is told the add failed: the file does not stay behind in the case list.
        m_caseManager->removeFile(id);
        CMX_REQUIRE(view != nullptr, nullptr);
        return nullptr;
    }
    if (fileId) *fileId = id;
    if (view == freeView) m_viewManager->setActiveView(freeView);
    return caseObj.get();
}

void ViewerInstance::restoreView(View* view, Case* shown)
{
    if (!view || view->assignedCase() == shown) return;
    view->clear();
    if (!shown) return;
    try
    {
        view->assignCase(shown, false, false, nullptr);
        m_caseManager->setupViewFromCase(shown, view);
    }
    catch (std::bad_alloc const&)
    {
        // Still without memory: the view is left empty; the case stays open and can be shown again.
        view->clear();
    }
}

const orv::Str& ViewerInstance::lastLoggedError() const
{
    return m_lastLoggedError;
}

bool ViewerInstance::holdsFirstCase(uint64_t fileId) const
{
    // A container may hold no case at all: it opens, like a file whose first case yields no model, but shows
    // nothing.
    if (m_caseManager->fileCollection().numCases(fileId) > 0) return true;
    Error::logError(orv::Str("The file holds no case: ") + m_caseManager->fileCollection().fileName(fileId),
                    ORV_CODE_LOCATION);
    return false;
}

Case* ViewerInstance::selectCase(uint64_t fileId, size_t caseIndex, View* view, orv::ug::Progress* progress)
{
    CMX_REQUIRE(view != nullptr, nullptr);
    orv::PtrRef<Case> caseObj = m_caseManager->assignCase(fileId, caseIndex, view, progress);
    if (caseObj.notNull()) m_viewManager->setActiveView(view);
    return caseObj.get();
}

void ViewerInstance::superImposeCase(uint64_t fileId, size_t caseIndex, View* view, bool add, orv::ug::Progress* progress)
{
    CMX_REQUIRE(view != nullptr);
    m_caseManager->superImposeCase(fileId, caseIndex, view, add, progress);
}

void ViewerInstance::setActiveView(View* view) { m_viewManager->setActiveView(view); }
View* ViewerInstance::activeView() { return m_viewManager->activeView(); }

Case* ViewerInstance::activeCase()
{
    View* view = m_viewManager->activeView();
    return view ? view->assignedCase() : nullptr;
}

Case* ViewerInstance::animationCase() { return m_animationCase.get(); }

void ViewerInstance::takeParticleTraceTimeRange(Case* caseObj)
{
    double minimum = 0.0;
    double maximum = 0.0;
    if (caseObj->model()->particleTraceTimeRange(0, &minimum, &maximum))
    {
        caseObj->setParticleTraceMinTime(minimum);
        caseObj->setParticleTraceMaxTime(maximum);
    }
}

bool ViewerInstance::refuseWhileBuilding(const char* what)
{
    if (!m_buildingFrames) return false;
    Error::logError(orv::Str("The frames of the animation are being built: ") + orv::Str(what) +
                        orv::Str(" waits until they are."),
                    ORV_CODE_LOCATION);
    return true;
}

bool ViewerInstance::buildingFrames() const { return m_buildingFrames; }

const orv::Str& ViewerInstance::animationRefusal() const { return m_animationRefusal; }

bool ViewerInstance::startAnimation(Case* caseObj, orv::ug::Progress* progress)
{
    CMX_REQUIRE(caseObj != nullptr, false);
    // Nothing builds frames while others are built (a second Play, a click that reached the instance).
    if (refuseWhileBuilding("Play")) return false;
    m_animationRefusal = orv::Str();
    if (!caseObj->canBeAnimated()) return false;
    ViewerInstanceBuildScope building(&m_buildingFrames);
    orv::ug::UnstructGridModel* model = caseObj->model();
    CMX_REQUIRE(model != nullptr, false);
    const orv::PtrRef<AnimationSettings> settings = caseObj->info()->animationSettings();
    m_animationCase = caseObj;

    if (settings->particleTraceAnimation())
    {
        takeParticleTraceTimeRange(caseObj);
        return true;
    }
    if (settings->modeShapeAnimation())
    {
        bool built = true;
        if (settings->modeShapeAnimationFrameCount() != model->frameCount())
        {
            model->modelSpec().modeShapeAnimation().setFrameCount(settings->modeShapeAnimationFrameCount());
            // A failed update leaves the model showing what it last showed whole, if it ever did.
            built = model->updateVisualization(orv::ug::UnstructGridModel::FULL, progress, nullptr);
        }
        // A case whose state did not load has no frame to show the mode shapes in.
        if (!built || model->frameCount() == 0)
            return refuseAnimation("The frames of the mode shape animation could not be built: the animation is not played.");
        return true;
    }
    if (settings->cuttingPlaneAnimation())
    {
        // The case manager gives only planes of the model; settings from elsewhere may name another.
        const int planeIndex = settings->animatedCuttingPlaneIndex();
        if (planeIndex < 0 || static_cast<size_t>(planeIndex) >= model->cuttingPlaneCount())
        {
            m_animationCase = nullptr;
            return refuseAnimation("Illegal cutting plane index");
        }
        orv::ug::CuttingPlaneAnimation animation(model, static_cast<size_t>(settings->animatedCuttingPlaneIndex()));
        animation.setPerFrameDistance(settings->animatedCuttingPlaneFrameDistance());
        // The case manager gives a count of at least 1; a count below would mean no frames at all.
        const int frameCount = settings->animatedCuttingPlaneFrameCount();
        animation.setFrameCount(frameCount < 1 ? 10u : static_cast<size_t>(frameCount));
        animation.generateAnimation();
        // A case whose state did not load has no frame to move the plane in.
        if (model->frameCount() == 0)
            return refuseAnimation("The case shows no frame to move the cutting plane in: the animation is not played.");
        return true;
    }

    View* view = m_viewManager->activeView();
    CMX_REQUIRE(view != nullptr, false);
    const std::vector<int> stateIds = settings->animationStateIds();
    if (model->frameCount() < stateIds.size() && !buildStateFrames(model, view, stateIds, progress)) return false;
    if (Case* superImposed = view->superImposedCase())
    {
        orv::ug::UnstructGridModel* superModel = superImposed->model();
        const orv::PtrRef<AnimationSettings> superSettings = superImposed->info()->animationSettings();
        const std::vector<int> superStateIds = superSettings.notNull() ? superSettings->animationStateIds() : std::vector<int>();
        if (superModel && superModel->frameCount() < superStateIds.size() &&
            !buildStateFrames(superModel, view, superStateIds, progress))
            return false;
    }
    return true;
}

bool ViewerInstance::buildStateFrames(orv::ug::UnstructGridModel* model, View* view, const std::vector<int>& stateIds,
                                      orv::ug::Progress* progress)
{
    // A frame that cannot be had ends the build: the frames before it play, or Play is refused; either way the
    // builder's message says why (and has logged it), as it does when no state loads. A refusal without a message
    // (a count of frames the model cannot hold, which the model has logged) is told with one of its own.
    ModelBuilder builder;
    const bool built = builder.buildFrames(model, view->view(), stateIds, progress);
    const bool shortOfMemory = builder.errorCode() == orv::ug::Error::OUT_OF_MEMORY;
    if (shortOfMemory || (!built && !builder.message().isEmpty()))
    {
        m_animationRefusal = builder.description();
        return built;
    }
    if (!built) return refuseAnimation("The frames of the animation could not be built: the animation is not played.");
    return true;
}

bool ViewerInstance::refuseAnimation(const char* message)
{
    m_animationRefusal = orv::Str(message);
    Error::logError(m_animationRefusal, ORV_CODE_LOCATION);
    return false;
}

void ViewerInstance::pauseAnimation(Case* caseObj)
{
    if (caseObj && caseObj == m_animationCase.get()) m_animationCase = nullptr;
}

void ViewerInstance::stopAnimation(Case* caseObj, orv::ug::Progress* progress)
{
    CMX_REQUIRE(caseObj != nullptr);
    if (refuseWhileBuilding("the end of the animation")) return;
    ViewerInstanceBuildScope building(&m_buildingFrames);
    orv::ug::UnstructGridModel* model = caseObj->model();
    const orv::PtrRef<AnimationSettings> settings = caseObj->info()->animationSettings();
    if (model && settings.notNull() && !settings->particleTraceAnimation())
    {
        if (settings->modeShapeAnimation())
        {
            model->modelSpec().modeShapeAnimation().setFrameCount(0);
            model->updateVisualization(orv::ug::UnstructGridModel::FULL, nullptr, nullptr);
        }
        else
        {
            const std::vector<int> specStateIds = model->modelSpec().stateIds();
            const size_t current = model->currentFrameIndex();
            const bool atDefault = current < specStateIds.size() && specStateIds[current] == settings->defaultStateId();
            if (caseObj->hasAnimationFrames() || !atDefault)
            {
                ModelBuilder builder;
                builder.buildSingleState(model, settings->defaultStateId(), progress);
                m_viewManager->updateViewsWithCase(*caseObj);
            }
        }
    }
    if (caseObj == m_animationCase.get()) m_animationCase = nullptr;
}

bool ViewerInstance::setAnimationFrame(Case* caseObj, size_t frameIndex)
{
    CMX_REQUIRE(caseObj != nullptr, false);
    orv::ug::UnstructGridModel* model = caseObj->model();
    CMX_REQUIRE(model != nullptr, false);
    const orv::PtrRef<AnimationSettings> settings = caseObj->info()->animationSettings();
    if (settings.notNull() && settings->particleTraceAnimation())
    {
        model->setParticleTraceTime(traceStepTime(caseObj->particleTraceMinTime(), caseObj->particleTraceMaxTime(),
                                                  settings->numParticleTraceSteps(), frameIndex));
    }
    else
    {
        if (model->frameCount() == 0)
        {
            // No state of the case loaded (a damaged file): there is no frame to show.
            Error::logError(orv::Str("model->frameCount() > 0: the case shows no frame"), ORV_CODE_LOCATION);
            return false;
        }
        const size_t last = model->frameCount() - 1;
        model->setCurrentFrameIndex(frameIndex < last ? frameIndex : last);
    }
    m_viewManager->updateViewsFromCurrentFrame(*caseObj);
    return true;
}

bool ViewerInstance::setState(Case* caseObj, size_t index, orv::ug::Progress* progress)
{
    CMX_REQUIRE(caseObj != nullptr, false);
    if (refuseWhileBuilding("a change of state")) return false;
    ViewerInstanceBuildScope building(&m_buildingFrames);
    orv::ug::UnstructGridModel* model = caseObj->model();
    CMX_REQUIRE(model != nullptr, false);
    const orv::PtrRef<AnimationSettings> settings = caseObj->info()->animationSettings();
    CMX_REQUIRE(settings.notNull(), false);
    if (settings->particleTraceAnimation())
    {
        takeParticleTraceTimeRange(caseObj);
        for (size_t i = 0; i < model->particleTraceGroupCount(); ++i)
        {
            orv::ug::ParticleTraceGroup* group = model->particleTraceGroup(i);
            if (group->visualizationStyle() != orv::ug::ParticleTraceGroup::COMETS) continue;
            group->setPointSamplingNumberOfPulses(5);
            group->setCometLength(0.005);
        }
        return setAnimationFrame(caseObj, index);
    }
    const std::vector<int> stateIds = settings->animationStateIds();
    if (index >= stateIds.size()) return false;
    ModelBuilder builder;
    builder.buildSingleState(model, stateIds[index], progress);
    m_viewManager->updateViewsWithCase(*caseObj);
    return true;
}

} // namespace cmx
