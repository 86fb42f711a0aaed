#include "cmxCaseManager.h"

#include "cmxAnimationSettings.h"
#include "cmxCameraSettings.h"
#include "cmxView.h"
#include "cmxViewManager.h"

#include "OrvCore/CodeLocation.h"
#include "OrvCore/ImageResources.h"
#include "OrvCore/Plane.h"
#include "OrvCore/PropertySet.h"
#include "OrvCore/PropertySetCollection.h"
#include "OrvCore/Variant.h"
#include "OrvPlot2d/OverlayPlot.h"
#include "OrvUnstructGrid/BackgroundPropertyHandler.h"
#include "OrvUnstructGrid/CameraPropertyHandler.h"
#include "OrvUnstructGrid/DataSource.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/DataSourceXQFx.h"
#include "OrvUnstructGrid/ModeShapeAnimation.h"
#include "OrvUnstructGrid/ModelSettings.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/PropertyApplierPlot2d.h"
#include "OrvUnstructGrid/PropertyApplierXQFx.h"
#include "OrvUnstructGrid/ResultInfo.h"
#include "OrvUnstructGrid/ScalarSettings.h"
#include "OrvUnstructGrid/StateInfo.h"
#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvUnstructGrid/ViewerPropertyHandler.h"
#include "OrvVisualization/Clipping.h"
#include "OrvVisualization/Font.h"
#include "OrvVisualization/OverlayImage.h"
#include "OrvVisualization/View.h"

#include <algorithm>
#include <array>
#include <limits>
#include <new>
#include <utility>

namespace cmx {

namespace {

// Values a case opens its animations with, from its stored properties or the defaults without them.
struct CaseAnimationDefaults
{
    double framesPerSecond = std::numeric_limits<double>::max();
    double firstFrameDelay = -1.0;
    double lastFrameDelay = -1.0;
    int particleTraceSteps = 100;
    bool startAnimation = false;
    int cuttingPlaneIndex = -1;
    int cuttingPlaneFrameCount = 10;
    double cuttingPlaneDistance = 2.0;
};

// A stored value of the expected type, read in place (the keys made once: a case may hold thousands of sets), or
// null: a value of another type counts as absent.
const orv::Variant* caseManagerValue(const orv::PropertySet& set, const orv::Str& key, orv::Variant::Type type)
{
    const orv::Variant* value = set.find(key);
    return value && value->type() == type ? value : nullptr;
}

// The stored camera of a "camera" set as the case's default camera. A value a camera cannot hold (a look-at
// without a view matrix, a coordinate that is no finite number, a field of view or a height out of range) would
// open the case, and every Reset, on a camera that shows nothing: such a camera is left out with an error that
// names the value, and the case keeps the model's default camera.
void readCameraDefaults(const orv::PropertySet& set, CaseInfo* info)
{
    const orv::Str unusable = orv::ug::CameraPropertyHandler::unusableValue(set);
    if (!unusable.isEmpty())
    {
        Error::logError(orv::Str("The stored camera of the case is ignored: a camera cannot hold its value of ") + unusable,
                        ORV_CODE_LOCATION);
        return;
    }
    static const orv::Str EYE("eye"), VRP("vrp"), VUP("vup"), PROJECTION("projection_type"),
        FIELD_OF_VIEW("field_of_view_y_degrees"), ORTHO_HEIGHT("ortho_height");
    static const orv::Variant ORTHO(orv::Str("ortho"));
    CameraSettings camera;
    const orv::Variant* eye = caseManagerValue(set, EYE, orv::Variant::VEC3D);
    const orv::Variant* vrp = caseManagerValue(set, VRP, orv::Variant::VEC3D);
    const orv::Variant* vup = caseManagerValue(set, VUP, orv::Variant::VEC3D);
    if (eye && vrp && vup)
    {
        camera.setEye(eye->getVec3d());
        camera.setViewReferencePoint(vrp->getVec3d());
        camera.setUp(vup->getVec3d());
    }
    if (const orv::Variant* projection = caseManagerValue(set, PROJECTION, orv::Variant::STRING))
    {
        camera.setProjection(*projection == ORTHO ? CameraSettings::ORTHOGRAPHIC : CameraSettings::PERSPECTIVE);
    }
    if (const orv::Variant* fieldOfView = caseManagerValue(set, FIELD_OF_VIEW, orv::Variant::DOUBLE))
    {
        camera.setFieldOfViewYDegrees(fieldOfView->getDouble());
    }
    if (const orv::Variant* orthoHeight = caseManagerValue(set, ORTHO_HEIGHT, orv::Variant::DOUBLE))
    {
        camera.setOrthoHeight(orthoHeight->getDouble());
    }
    info->setDefaultCameraSettings(camera);
}

void readBackgroundDefaults(const orv::PropertySet& set, CaseInfo* info)
{
    static const orv::Str TOP("top_background_color"), BOTTOM("bottom_background_color"), SINGLE("single_background_color");
    const orv::Variant* top = caseManagerValue(set, TOP, orv::Variant::COLOR3F);
    const orv::Variant* bottom = caseManagerValue(set, BOTTOM, orv::Variant::COLOR3F);
    if (top && bottom)
    {
        info->setDefaultBackgroundColor(top->getColor3f(), bottom->getColor3f());
    }
    else if (const orv::Variant* single = caseManagerValue(set, SINGLE, orv::Variant::COLOR3F))
    {
        info->setDefaultBackgroundColor(single->getColor3f(), single->getColor3f());
    }
}

void readViewDefaults(const orv::PropertySetCollection& properties, CaseInfo* info)
{
    static const orv::Str VIEW_TITLE("view_title");
    for (size_t i = 0; i < properties.count(); ++i)
    {
        const orv::PropertySet* set = properties.propertySet(i);
        if (!set) continue;
        const orv::Variant* title = nullptr;
        if (orv::ug::CameraPropertyHandler::isValidPropertySet(*set))
            readCameraDefaults(*set, info);
        else if (orv::ug::BackgroundPropertyHandler::isValidPropertySet(*set))
            readBackgroundDefaults(*set, info);
        else if (orv::ug::ViewerPropertyHandler::isValidPropertySet(*set) &&
                 (title = caseManagerValue(*set, VIEW_TITLE, orv::Variant::STRING)))
            info->setCustomTitle(title->getString());
    }
}

CaseAnimationDefaults readAnimationDefaults(orv::PropertySetCollection* properties, orv::ImageResources* images,
                                            orv::ug::UnstructGridModel* model)
{
    CaseAnimationDefaults defaults;
    if (properties->count() == 0) return defaults;
    orv::ug::PropertyApplierXQFx applier(properties, images);
    applier.applyToModel(model);
    defaults.framesPerSecond = applier.defaultFramesPerSecond();
    defaults.firstFrameDelay = applier.firstFrameDelay();
    defaults.lastFrameDelay = applier.lastFrameDelay();
    const int steps = applier.numberOfParticleTraceAnimationSteps();
    defaults.particleTraceSteps = steps < 1 ? 100 : steps;
    defaults.startAnimation = applier.hasStartAnimation();
    // The index of a plane the model does not have would animate nothing: no cutting-plane animation.
    const int planeIndex = applier.animatedCuttingPlaneIndex();
    if (planeIndex != -1 && (planeIndex < 0 || static_cast<size_t>(planeIndex) >= model->cuttingPlaneCount()))
    {
        Error::logError(orv::Str("The stored animated cutting plane %1 is not a plane of the case: no cutting-plane animation")
                            .arg(planeIndex),
                        ORV_CODE_LOCATION);
    }
    else
    {
        defaults.cuttingPlaneIndex = planeIndex;
    }
    // A count the file does not give (-1) or gives as 0 would make an animation of no frames or of a huge
    // number of them: such a count takes the count of a case without properties.
    const int frameCount = applier.animatedCuttingPlaneFrameCount();
    defaults.cuttingPlaneFrameCount = frameCount < 1 ? 10 : frameCount;
    const double distance = applier.animatedCuttingPlaneDistancePerFrame();
    defaults.cuttingPlaneDistance = distance == std::numeric_limits<double>::max() ? 1.0 : distance;
    return defaults;
}

// Stored result ids the file does not hold fail the case's first update (whose check covers only the states,
// the fringes and the vectors): a displacement or contour-lines result the directory lacks is ignored, with an
// error.
void dropMissingStoredResults(orv::ug::UnstructGridModel* model)
{
    const orv::ug::DataSource* source = model->dataSource();
    const orv::ug::DataSourceDirectory* directory = source ? source->directory() : nullptr;
    if (!directory) return;
    orv::ug::ModelSpec& spec = model->modelSpec();
    const int displacement = spec.displacementResultId();
    if (displacement >= 0 && directory->findDisplacementResultInfo(displacement).id() != displacement)
    {
        Error::logError(orv::Str("The stored displacement result %1 is not in the file and is ignored").arg(displacement),
                        ORV_CODE_LOCATION);
        spec.setDisplacementResultId(-1);
    }
    const int contourLines = spec.contourLinesResultId();
    if (contourLines >= 0 && directory->findScalarResultInfo(contourLines).id() != contourLines)
    {
        Error::logError(orv::Str("The stored contour-lines result %1 is not in the file and is ignored").arg(contourLines),
                        ORV_CODE_LOCATION);
        spec.setContourLinesResultId(-1);
    }
}

// The overlay plots and the logo the case's properties and images give.
Case::ViewItems caseViewItems(Case* caseObj, orv::PropertySetCollection* properties, orv::ImageResources* images)
{
    Case::ViewItems items;
    // The plots read their curves from the data source the case was built on: opening the case's model again
    // would read the case's documents again.
    orv::ug::UnstructGridModel* plotModel = caseObj->model();
    orv::ug::DataSource* source = plotModel ? plotModel->dataSource() : nullptr;
    if (properties->count() > 0 && source)
    {
        orv::ug::PropertyApplierPlot2d plotApplier(properties, dynamic_cast<orv::ug::DataSourceXQFx*>(source));
        // Plots beyond the model's work account are refused (logged) and none is shown; those shown share
        // one font.
        const size_t plotCount = plotApplier.plotsFit(plotModel) ? plotApplier.plotCount() : 0;
        orv::PtrRef<orv::vis::Font> font = plotCount > 0 ? orv::vis::Font::createNormalFont() : nullptr;
        for (size_t i = 0; i < plotCount; ++i) items.plots.push_back(plotApplier.createOverlayPlot(i, font.get()));
    }

    orv::PtrRef<orv::vis::OverlayImage> logo = new orv::vis::OverlayImage;
    orv::ug::PropertyApplierXQFx logoApplier(properties, images);
    if (logoApplier.logoOverlayImage(logo.get(), &items.logoCorner, &items.logoDirection))
    {
        items.logo = logo;
    }
    else
    {
        items.logoCorner = orv::vis::OverlayItem::TOP_RIGHT;
        items.logoDirection = orv::vis::OverlayItem::VERTICAL;
    }
    return items;
}

// Whether a set-up starts from where the kept view settings were made: the same box of the view's models and the
// same viewport (the view reset to the case's defaults depends on nothing else).
bool caseViewSettingsHold(const Case::ViewSettings& kept, const orv::vis::View& view, const orv::BoundingBox& box)
{
    const orv::vis::Camera* camera = view.camera();
    if (kept.viewportWidth != camera->viewportWidth() || kept.viewportHeight != camera->viewportHeight()) return false;
    if (kept.box.isValid() != box.isValid()) return false;
    return !box.isValid() || (kept.box.minimum() == box.minimum() && kept.box.maximum() == box.maximum());
}

// What the case's view properties made of the view, just applied from start (the box and the viewport): only
// what a set of a kind gave is kept.
Case::ViewSettings caseViewSettings(orv::PropertySetCollection& properties, const orv::vis::View& view,
                                    const orv::BoundingBox& box)
{
    Case::ViewSettings kept;
    kept.box = box;
    const orv::vis::Camera* camera = view.camera();
    kept.viewportWidth = camera->viewportWidth();
    kept.viewportHeight = camera->viewportHeight();
    for (size_t i = 0; i < properties.count(); ++i)
    {
        orv::PropertySet* set = properties.propertySet(i);
        if (!set) continue;
        kept.camera = kept.camera || orv::ug::CameraPropertyHandler::isValidPropertySet(*set);
        kept.background = kept.background || orv::ug::BackgroundPropertyHandler::isValidPropertySet(*set);
        // A viewer set gives a halo colour only when it holds a usable one.
        kept.halo = kept.halo || (orv::ug::ViewerPropertyHandler::isValidPropertySet(*set) &&
                                  orv::ug::ViewerPropertyHandler(set).haloColor().isValid());
    }
    if (kept.camera)
    {
        kept.viewMatrix = camera->viewMatrix();
        kept.projection = camera->projection();
        kept.fieldOfViewYDegrees = camera->fieldOfViewYDegrees();
        kept.frontPlaneFrustumHeight = camera->frontPlaneFrustumHeight();
        kept.nearPlane = camera->nearPlane();
        kept.farPlane = camera->farPlane();
    }
    const orv::vis::Clipping* clipping = view.clipping();
    kept.planes.reserve(clipping->planeCount());
    for (size_t i = 0; i < clipping->planeCount(); ++i)
    {
        const orv::Plane& plane = clipping->plane(i);
        kept.planes.push_back({plane.A(), plane.B(), plane.C(), plane.D()});
    }
    if (kept.background) kept.backgroundColors = view.background();
    if (kept.halo) kept.haloColor = view.haloColor();
    return kept;
}

// Shows the kept view settings again on a view reset to the case's defaults.
void showCaseViewSettings(const Case::ViewSettings& kept, orv::vis::View* view)
{
    if (kept.camera)
    {
        orv::vis::Camera* camera = view->camera();
        camera->setViewMatrix(kept.viewMatrix);
        if (kept.projection == orv::vis::Camera::ORTHO)
            camera->setProjectionAsOrtho(kept.frontPlaneFrustumHeight, kept.nearPlane, kept.farPlane);
        else
            camera->setProjectionAsPerspective(kept.fieldOfViewYDegrees, kept.nearPlane, kept.farPlane);
    }
    // The planes the view holds already (a click on the case it shows) stay; others give way to the kept ones.
    orv::vis::Clipping* clipping = view->clipping();
    bool same = clipping->planeCount() == kept.planes.size();
    for (size_t i = 0; same && i < kept.planes.size(); ++i)
    {
        const orv::Plane& plane = clipping->plane(i);
        const std::array<double, 4>& coefficients = kept.planes[i];
        same = plane.A() == coefficients[0] && plane.B() == coefficients[1] && plane.C() == coefficients[2] &&
               plane.D() == coefficients[3];
    }
    if (!same)
    {
        clipping->removeAllPlanes();
        for (const std::array<double, 4>& c : kept.planes) clipping->addPlane(orv::Plane(c[0], c[1], c[2], c[3]));
    }
    if (kept.background) view->setBackground(kept.backgroundColors);
    if (kept.halo) view->setHaloColor(kept.haloColor);
}

orv::PtrRef<AnimationSettings> makeAnimationSettings(const CaseAnimationDefaults& defaults)
{
    orv::PtrRef<AnimationSettings> settings = new AnimationSettings;
    settings->setDefaultFramesPerSecond(defaults.framesPerSecond);
    settings->setFirstFrameDelay(defaults.firstFrameDelay);
    settings->setLastFrameDelay(defaults.lastFrameDelay);
    settings->setStartAnimation(defaults.startAnimation);
    return settings;
}

} // namespace

CaseManager::CaseManager()
    : m_fileCollection(new FileCollection), m_useVertexBufferObjects(true), m_optimizePartRendering(true)
{
}

CaseManager::~CaseManager() {}

bool CaseManager::open(const orv::Str& path, const orv::Str& password, Error* error, uint64_t* fileId)
{
    orv::PtrRef<FileCollection> collection = new FileCollection;
    uint64_t id = 0;
    if (!collection->open(path, password, error, &id)) return false;

    std::vector<orv::PtrRef<CaseInfo>> infos;
    for (size_t i = 0; i < collection->numCases(id); ++i) infos.push_back(collection->caseInfo(i, id));

    releaseCases();
    m_fileCollection->clear();
    m_fileCollection = collection;
    m_caseInfos = std::move(infos);
    if (fileId) *fileId = id;
    return true;
}

bool CaseManager::add(const orv::Str& path, const orv::Str& password, Error* error, uint64_t* fileId)
{
    uint64_t id = 0;
    if (!m_fileCollection->add(path, password, error, &id)) return false;
    try
    {
        for (size_t i = 0; i < m_fileCollection->numCases(id); ++i) m_caseInfos.push_back(m_fileCollection->caseInfo(i, id));
    }
    catch (std::bad_alloc const&)
    {
        // Not half added: the file and the cases listed so far go.
        removeFile(id);
        throw;
    }
    if (fileId) *fileId = id;
    return true;
}

size_t CaseManager::numFiles() const { return m_fileCollection->numFiles(); }
size_t CaseManager::numCases() const { return m_caseInfos.size(); }

CaseInfo* CaseManager::caseInfo(size_t index) const
{
    CMX_REQUIRE(index < m_caseInfos.size(), nullptr);
    return m_caseInfos[index].get();
}

FileCollection& CaseManager::fileCollection() { return *m_fileCollection; }
const FileCollection& CaseManager::fileCollection() const { return *m_fileCollection; }

Case* CaseManager::getCase(uint64_t fileId, size_t caseIndex)
{
    for (const auto& entry : m_idCaseMap)
    {
        CaseInfo* info = entry.second->info();
        CMX_REQUIRE(info != nullptr, nullptr);
        if (info->fileId() == fileId && info->fileCaseIndex() == caseIndex) return entry.second.get();
    }
    return nullptr;
}

const Case* CaseManager::getCase(uint64_t fileId, size_t caseIndex) const
{
    return const_cast<CaseManager*>(this)->getCase(fileId, caseIndex);
}

const orv::Str& CaseManager::refusal() const
{
    return m_refusal;
}

orv::PtrRef<Case> CaseManager::buildCase(uint64_t fileId, size_t caseIndex, View* view)
{
    orv::PtrRef<orv::PropertySetCollection> properties;
    orv::PtrRef<orv::ImageResources> images;
    return buildCaseKeepingProperties(fileId, caseIndex, view, &properties, &images);
}

orv::PtrRef<Case> CaseManager::buildCaseKeepingProperties(uint64_t fileId, size_t caseIndex, View* view,
                                                          orv::PtrRef<orv::PropertySetCollection>* keptProperties,
                                                          orv::PtrRef<orv::ImageResources>* keptImages)
{
    m_refusal = orv::Str();
    CMX_REQUIRE(view != nullptr, nullptr);
    // Cases are stored by increasing id: those stored after this one are the build's.
    const uint64_t lastBuilt = m_idCaseMap.empty() ? 0 : m_idCaseMap.rbegin()->first;
    Error error;
    orv::PtrRef<Case> built = Error::openWithinMemory(m_fileCollection->fileName(fileId), &error, ORV_CODE_LOCATION, orv::PtrRef<Case>(), [&] {
        try
        {
            return buildCaseWithin(fileId, caseIndex, view, keptProperties, keptImages);
        }
        catch (std::bad_alloc const&)
        {
            m_idCaseMap.erase(m_idCaseMap.upper_bound(lastBuilt), m_idCaseMap.end());
            *keptProperties = nullptr;
            *keptImages = nullptr;
            throw;
        }
    });
    if (built.isNull() && error.hasError()) m_refusal = error.message();
    return built;
}

orv::PtrRef<Case> CaseManager::buildCaseWithin(uint64_t fileId, size_t caseIndex, View* view,
                                               orv::PtrRef<orv::PropertySetCollection>* keptProperties,
                                               orv::PtrRef<orv::ImageResources>* keptImages)
{
    orv::PtrRef<orv::ug::UnstructGridModel> model = m_fileCollection->caseModel(caseIndex, fileId);
    if (model.isNull()) return nullptr;

    CaseInfo* info = nullptr;
    for (const auto& entry : m_caseInfos)
    {
        if (entry->fileId() == fileId && entry->fileCaseIndex() == caseIndex)
        {
            info = entry.get();
            break;
        }
    }
    CMX_REQUIRE(info != nullptr, nullptr);
    orv::PtrRef<Case> caseObj = new Case(info);
    caseObj->setModel(model.get());
    addCase(caseObj.get());

    orv::ug::ModelSettings& modelSettings = model->modelSettings();
    if (ViewManager* viewManager = view->viewManager())
    {
        modelSettings.setColorLegendTitleFont(viewManager->normalFont());
        modelSettings.setColorLegendDetailsFont(viewManager->normalFont());
    }
    modelSettings.setUseVertexBufferObjects(m_useVertexBufferObjects);
    modelSettings.setOptimizePartRendering(m_optimizePartRendering);

    orv::PtrRef<orv::PropertySetCollection> properties = new orv::PropertySetCollection;
    orv::PtrRef<orv::ImageResources> images = new orv::ImageResources;
    m_fileCollection->casePropertiesXQFx(caseIndex, fileId, properties.get(), images.get());
    *keptProperties = properties;
    *keptImages = images;
    caseObj->setFileProperties(properties.get(), images.get());
    const CaseAnimationDefaults defaults = readAnimationDefaults(properties.get(), images.get(), model.get());
    dropMissingStoredResults(model.get());

    orv::ug::ModelSpec& spec = model->modelSpec();
    orv::PtrRef<AnimationSettings> animation = makeAnimationSettings(defaults);
    std::vector<int> stateIds = spec.stateIds();
    if (stateIds.size() == 1 && model->particleTraceGroupCount() > 0)
    {
        animation->setNumParticleTraceSteps(defaults.particleTraceSteps);
        animation->setParticleTraceAnimation(true);
        info->setAnimationSettings(animation);
    }
    else
    {
        if (stateIds.size() < 2)
        {
            stateIds.clear();
            if (const orv::ug::DataSource* source = model->dataSource())
            {
                stateIds = source->directory()->stateIds();
            }
        }
        // A model shows states of an id of zero or more; a file can list others (a step line of "----", a
        // stored state list): they are left out of the case's states, and a case without any is not built.
        const size_t listed = stateIds.size();
        const auto refused = std::find_if(stateIds.begin(), stateIds.end(), [](int stateId) { return stateId < 0; });
        const orv::Str refusedText = refused != stateIds.end()
                                         ? orv::Str("State ID must be zero or greater: step %1 is not a valid state").arg(*refused)
                                         : orv::Str();
        stateIds.erase(std::remove_if(stateIds.begin(), stateIds.end(), [](int stateId) { return stateId < 0; }),
                       stateIds.end());
        if (stateIds.empty())
        {
            if (!refusedText.isEmpty())
            {
                m_refusal = refusedText + orv::Str(", and the case has no other state to show");
                Error::logError(m_refusal, ORV_CODE_LOCATION);
            }
            removeCase(caseObj->id());
            return nullptr;
        }
        if (stateIds.size() != listed)
        {
            Error::logError(refusedText + orv::Str(": %1 of the case's %2 states are left out")
                                              .arg(static_cast<int>(listed - stateIds.size()))
                                              .arg(static_cast<int>(listed)),
                            ORV_CODE_LOCATION);
        }
        animation->setAnimationStateIds(stateIds);
        animation->setNumParticleTraceSteps(defaults.particleTraceSteps);
        animation->setModeShapeAnimation(spec.modeShapeAnimation().frameCount());
        animation->setAnimatedCuttingPlaneIndex(defaults.cuttingPlaneIndex);
        animation->setAnimatedCuttingPlaneFrameDistance(defaults.cuttingPlaneDistance);
        animation->setAnimatedCuttingPlaneFrameCount(defaults.cuttingPlaneFrameCount);
        info->setAnimationSettings(animation);
        spec.setStateId(animation->defaultStateId());
        spec.modeShapeAnimation().setFrameCount(0);
    }

    readViewDefaults(*properties, info);

    caseObj->setModelScalarId(spec.fringesResultId());
    caseObj->setModelVectorIds(spec.vectorResultIds());
    if (const orv::ug::DataSource* source = model->dataSource())
    {
        if (source->directory()->visibilityResult()) spec.setVisibilityResult(true);
    }
    return caseObj;
}

orv::PtrRef<Case> CaseManager::assignCase(uint64_t fileId, size_t caseIndex, View* view, orv::ug::Progress* progress)
{
    CMX_REQUIRE(view != nullptr, nullptr);
    orv::PtrRef<Case> caseObj = getCase(fileId, caseIndex);
    const bool built = caseObj.isNull();
    // A case built here has its properties read for it: the view is set up from those, not from a second read.
    orv::PtrRef<orv::PropertySetCollection> properties;
    orv::PtrRef<orv::ImageResources> images;
    if (built) caseObj = buildCaseKeepingProperties(fileId, caseIndex, view, &properties, &images);
    if (caseObj.isNull()) return nullptr;
    view->assignCase(caseObj.get(), true, built, progress);
    if (properties.notNull() && images.notNull())
        setupViewFromProperties(caseObj.get(), view, properties.get(), images.get());
    else
        setupViewFromCase(caseObj.get(), view);
    return caseObj;
}

void CaseManager::superImposeCase(uint64_t fileId, size_t caseIndex, View* view, bool add, orv::ug::Progress* progress)
{
    CMX_REQUIRE(view != nullptr);
    orv::PtrRef<Case> caseObj = getCase(fileId, caseIndex);
    if (caseObj.isNull()) caseObj = buildCase(fileId, caseIndex, view);
    if (caseObj.isNull()) return;
    view->superImposeCase(caseObj.get(), add, progress);
}

void CaseManager::setupViewFromCase(Case* caseObj, View* view)
{
    CMX_REQUIRE(caseObj != nullptr);
    CMX_REQUIRE(view != nullptr);
    CMX_REQUIRE(caseObj->info() != nullptr);
    const uint64_t fileId = caseObj->info()->fileId();
    const size_t caseIndex = static_cast<size_t>(caseObj->info()->fileCaseIndex());

    // A case built here kept what its file gave it (its logo made once): a click on it reads nothing again.
    if (caseObj->fileProperties() && caseObj->fileImages())
    {
        setupViewFromProperties(caseObj, view, caseObj->fileProperties(), caseObj->fileImages());
        return;
    }
    orv::PtrRef<orv::PropertySetCollection> properties = new orv::PropertySetCollection;
    orv::PtrRef<orv::ImageResources> images = new orv::ImageResources;
    m_fileCollection->casePropertiesXQFx(caseIndex, fileId, properties.get(), images.get());
    setupViewFromProperties(caseObj, view, properties.get(), images.get());
}

void CaseManager::setupViewFromProperties(Case* caseObj, View* view, orv::PropertySetCollection* properties,
                                          orv::ImageResources* images)
{
    view->reset(true);
    view->clearOverlayPlots();
    view->setDefaultBackgroundColor();
    // The sets are applied once for a start (the box of the view's models, its viewport); a set-up from the same
    // start shows what they made then. The view's clipping planes are the case's: those of a case shown before
    // (or of this one, at a click before) do not stay beside them, or each set-up would add the stored planes
    // once more.
    orv::vis::View* shown = view->view();
    const orv::BoundingBox box = shown->boundingBox();
    const Case::ViewSettings* kept = caseObj->viewSettings();
    if (kept && caseViewSettingsHold(*kept, *shown, box))
    {
        showCaseViewSettings(*kept, shown);
    }
    else
    {
        shown->clipping()->removeAllPlanes();
        if (properties->count() > 0)
        {
            orv::ug::PropertyApplierXQFx viewApplier(properties, nullptr);
            viewApplier.applyToView(shown);
            caseObj->setViewSettings(caseViewSettings(*properties, *shown, box));
        }
    }
    // The plots and the logo are made at the case's first set-up; a click on the case shows them again.
    if (!caseObj->viewItems()) caseObj->setViewItems(caseViewItems(caseObj, properties, images));
    const Case::ViewItems& items = *caseObj->viewItems();
    for (const orv::PtrRef<orv::plt::OverlayPlot>& plot : items.plots) view->addOverlayPlot(plot.get());
    view->setLogoOverlayImage(items.logo.get(), items.logoCorner, items.logoDirection);
}

void CaseManager::addCase(Case* caseObj)
{
    CMX_REQUIRE(caseObj != nullptr);
    CMX_REQUIRE(m_idCaseMap.count(caseObj->id()) == 0);
    m_idCaseMap[caseObj->id()] = caseObj;
}

void CaseManager::removeCase(uint64_t caseId) { m_idCaseMap.erase(caseId); }

void CaseManager::clear()
{
    releaseCases();
    m_fileCollection->clear();
}

void CaseManager::setUseVertexBufferObjects(bool use) { m_useVertexBufferObjects = use; }
void CaseManager::setOptimizePartRendering(bool optimize) { m_optimizePartRendering = optimize; }

void CaseManager::updateLegends(orv::vis::Font* font, double devicePixelRatio)
{
    const unsigned int barWidth = devicePixelRatio >= 2.0 ? 50u : 25u;
    for (const auto& entry : m_idCaseMap)
    {
        orv::ug::UnstructGridModel* model = entry.second->model();
        if (!model) continue;
        model->modelSettings().setColorLegendDetailsFont(font);
        model->modelSettings().setColorLegendTitleFont(font);
        bool changed = false;
        for (int resultId : View::getLoadedScalarsForModel(model))
        {
            if (resultId == -1) continue;
            orv::ug::ScalarSettings* settings = model->scalarSettings(resultId);
            if (settings && settings->legendBarWidth() != barWidth)
            {
                settings->setLegendBarWidth(barWidth);
                changed = true;
            }
        }
        if (changed) model->updateVisualization(orv::ug::UnstructGridModel::QUICK_COLOR_LEGENDS, nullptr, nullptr);
    }
}

void CaseManager::removeFile(uint64_t fileId)
{
    m_caseInfos.erase(std::remove_if(m_caseInfos.begin(), m_caseInfos.end(),
                                     [fileId](const orv::PtrRef<CaseInfo>& info) { return info->fileId() == fileId; }),
                      m_caseInfos.end());
    for (auto entry = m_idCaseMap.begin(); entry != m_idCaseMap.end();)
    {
        const CaseInfo* info = entry->second->info();
        entry = info && info->fileId() == fileId ? m_idCaseMap.erase(entry) : std::next(entry);
    }
    m_fileCollection->remove(fileId);
}

void CaseManager::releaseCases()
{
    m_caseInfos.clear();
    m_idCaseMap.clear();
}

} // namespace cmx
