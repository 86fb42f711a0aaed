// The update road of the grid model: the full update (specification check, generator configuration,
// loading through a reader source, custom results, generation of the frames, wrappers and the discard of
// unused states), the quick actions, and the frame-by-frame road.

#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvUnstructGrid/UnstructGridModel_p.h"

#include "OrvUnstructGrid/DataSource.h"
#include "OrvUnstructGrid/DataSourceInterface.h"
#include "OrvUnstructGrid/DataSourceReader.h"
#include "OrvUnstructGrid/DataSource_p.h"
#include "OrvUnstructGrid/DataStateSpec.h"
#include "OrvUnstructGrid/Error.h"
#include "OrvUnstructGrid/LkAPIProgress_p.h"
#include "OrvUnstructGrid/ModelSpec_p.h"
#include "OrvUnstructGrid/OverlayColorLegend_p.h"
#include "OrvUnstructGrid/Progress.h"
#include "OrvUnstructGrid/ScalarSettings.h"
#include "OrvUnstructGrid/UnstructGridComponent.h"

#include "OrvCore/Constants.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogger.h"
#include "LibRender/zrfOverlayColorLegendContinuousDomain.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOOutOfMemoryLog.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOZrfFrameSetModel.h"
#include "LibUnstructDisplay/XQScalarSettings.h"
#include "LibUnstructDisplay/XQVectorSettings.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQFrameSetPartIdent.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Data/XQDataFEMGeometryPtrArray.h"
#include "LibUnstructGrid/Data/XQDataSetInfo.h"
#include "LibUnstructGrid/Data/XQDataState.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <set>
#include <locale>
#include <new>
#include <sstream>
#include <string>
#include <unordered_set>

namespace orv {
namespace ug {

// ---- The caller's progress behind the libraries' progress ----

void LkAPIProgress::OnUpdateProgress(int percent)
{
    if (m_progress) m_progress->update(percent);
}

bool LkAPIProgress::OnCheckAbort()
{
    return m_progress ? m_progress->aborted() : false;
}

namespace {

// Seconds as a standard stream writes a double by default (six significant digits).
using GridUpdateClock = std::chrono::steady_clock;

std::string gridUpdateSecondsText(GridUpdateClock::time_point start)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::chrono::duration<double>(GridUpdateClock::now() - start).count();
    return out.str();
}

void gridUpdateLogTimeUsed(zrf::Logger* logger, int action, GridUpdateClock::time_point timer)
{
    ZRF_LOG_INFO(logger, zrf::String("UnstructGridModel::updateVisualization(%1): Time used: %2")
                             .arg(action)
                             .arg(zrf::String(gridUpdateSecondsText(timer))));
}

void gridUpdateLogError(zrf::Logger* logger, const char* message)
{
    ZRF_LOG_ERROR(logger, zrf::String(message));
}

XQIntArray gridUpdateToIntArray(const std::vector<int>& ids)
{
    // All ids in one allocation: appended one by one, the array grows by 1,024 items at most each time, and a
    // list of a million states would be copied about a thousand times.
    XQIntArray array;
    const int count = ids.size() < static_cast<size_t>(INT_MAX) ? static_cast<int>(ids.size()) : INT_MAX;
    if (count > 0) array.AddGrow(ids.data(), count);
    return array;
}

// Made at start-up, so that logging it with memory still short asks for no more than the log's record.
const zrf::String GRID_UPDATE_OUT_OF_MEMORY("Out of memory updating the visualization: the update is not done "
                                            "and the frames not computed keep their previous pictures.");

// An update that ran out of memory on the model's side: logged, and a full one counts as failed (the next one
// makes the model whole again).
void gridUpdateOutOfMemory(UnstructGridModelPrivate& model, bool full)
{
    if (full) model.m_fullUpdateFailed = true;
    XQOutOfMemoryLog::Error(model.logger(), GRID_UPDATE_OUT_OF_MEMORY);
}

// The views redraw what the model shows; with memory short they keep their picture.
void gridUpdateNotifyViews(UnstructGridModel* model)
{
    try
    {
        model->notifyObservingViews(UnstructGridModel::MODEL_CHANGED, nullptr);
    }
    catch (std::bad_alloc const&)
    {
    }
}

bool gridUpdateFrameIndexToInt(size_t frameIndex, int* index)
{
    if (frameIndex > static_cast<size_t>(INT_MAX)) return false;
    *index = static_cast<int>(frameIndex);
    return true;
}

} // namespace

// ---- Public model ----

bool UnstructGridModel::updateVisualization(UpdateAction action, Progress* progress, Error* error)
{
    const bool full = action == FULL || action == FULL_RELOAD_RESULTS;
    bool ok = false;
    try
    {
        ok = m_pimpl->updateVisualization(static_cast<int>(action), progress, error);
        if (full) m_pimpl->m_fullUpdateFailed = !ok;
        if (ok && full) m_pimpl->rememberGoodModelSpec();
        if (!ok && !(full && m_pimpl->showGoodModelSpecAgain()))
        {
            // Keep only the states the data source holds; else the state of frame 0.
            std::vector<int> kept;
            const DataSource* source = m_pimpl->dataSource();
            for (int stateId : m_pimpl->modelSpec().stateIds())
            {
                if (source && source->stateIndex(stateId) != UNDEFINED_SIZE_T) kept.push_back(stateId);
            }
            if (kept.empty() && m_pimpl->frameCount() > 0)
            {
                const XQFrame* frame = m_pimpl->xqFrameSet()->GetFrame(0);
                if (frame) kept.push_back(frame->GetDataStateID());
            }
            m_pimpl->modelSpec().setStateIds(kept);
        }
    }
    catch (std::bad_alloc const&)
    {
        gridUpdateOutOfMemory(*m_pimpl, full);
        ok = false;
    }
    gridUpdateNotifyViews(this);
    return ok;
}

size_t UnstructGridModel::startUpdateVisualizationPerFrame(Error* error)
{
    return m_pimpl->startUpdateVisualizationPerFrame(error);
}

bool UnstructGridModel::updateVisualizationForFrame(size_t frameIndex, Error* error)
{
    // The steps of a frame that run short log it and go on with the rest (a part keeps no picture, a state is
    // not loaded): a frame during which a shortfall was logged is not whole, and is reported so, never as built.
    const uint64_t shortfalls = zrf::OutOfMemoryLog::Shortfalls().load();
    bool ok = false;
    try
    {
        ok = m_pimpl->updateVisualizationForFrame(frameIndex, error);
    }
    catch (std::bad_alloc const&)
    {
        gridUpdateOutOfMemory(*m_pimpl, false);
    }
    if (zrf::OutOfMemoryLog::Shortfalls().load() != shortfalls)
    {
        ok = false;
        Error::safeSetErrorCode(error, Error::OUT_OF_MEMORY);
    }
    gridUpdateNotifyViews(this);
    return ok;
}

// ---- Private model ----

namespace {

// The preconditions of every update; false (code 2, nothing changed) when one fails.
bool gridUpdatePreconditions(const UnstructGridModelPrivate& model, Error* error)
{
    if (!model.dataSource())
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "m_dataSource", "The model has no data source");
        Error::safeSetErrorCode(error, Error::INCONSISTENT_DATA);
        return false;
    }
    if (model.modelSpec().internal_private()->m_stateIds.empty() && model.showsNothingAfterAFailure())
    {
        // A model whose first full update failed shows nothing and is left without states; the failure was
        // told then, and every later update fails without telling it again until states are given.
        Error::safeSetErrorCode(error, Error::INCONSISTENT_DATA);
        return false;
    }
    if (model.modelSpec().internal_private()->m_stateIds.empty())
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "m_modelSpec.stateIds().size() > 0",
                                        "No states specified in ModelSpec. Need at least one state specified in ModelSpec::stateIds");
        Error::safeSetErrorCode(error, Error::INCONSISTENT_DATA);
        return false;
    }
    return true;
}

bool gridUpdateComponentInitialized(zrf::Logger* logger, Error* error)
{
    if (UnstructGridComponent::isInitialized()) return true;
    const char* message = "UnstructGrid component has not been properly initialized.";
    zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "UnstructGridComponent::isInitialized()", message);
    gridUpdateLogError(logger, message);
    Error::safeSetErrorCode(error, Error::INCONSISTENT_DATA);
    return false;
}

bool gridUpdateSpecificationMatchesDirectory(const ModelSpec& spec, zrf::Logger* logger, Error* error)
{
    if (spec.internal_private()->isConsistentWithDirectory()) return true;
    gridUpdateLogError(logger, "Update visualization failed. Some item in the modelSpec has no entries in the DataSourceDirectory");
    Error::safeSetErrorCode(error, Error::INCONSISTENT_DATA);
    return false;
}

// The metadata's one result of a kind, by the model specification's flag; -1 when the flag is off.
// More than one such result, which a file can hold, is logged with the condition's text and the first is used,
// as the directory uses it.
int gridUpdateSingleResultId(bool apply, const XQIntArray& ids, const char* assertion, zrf::Logger* logger)
{
    if (!apply) return -1;
    if (ids.GetNumItems() < 1)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, assertion, nullptr);
        return -1;
    }
    if (ids.GetNumItems() > 1)
        ZRF_LOG_ERROR(logger, zrf::String("%1: the metadata lists %2 results, the first is used")
                                  .arg(zrf::String(assertion))
                                  .arg(ids.GetNumItems()));
    return ids[0];
}

// The visible sets the metadata lists, in the model spec's order. The sets it lacks are refused here, told
// once for the update: the model is shown as without them (as without a list, when it lists none of them),
// rather than every state's load failing on them and the model left without frames.
XQIntArray gridUpdateListedSetIds(const std::vector<int>& ids, const XQDatabaseMetaData& meta, zrf::Logger* logger)
{
    if (ids.empty()) return XQIntArray();
    std::unordered_set<int> known;
    for (int i = 0; i < meta.m_setInfos.GetSize(); ++i)
    {
        if (const XQDataSetInfo* info = meta.m_setInfos[i]) known.insert(info->GetID());
    }
    std::vector<int> listed;
    listed.reserve(ids.size());
    size_t refused = 0;
    int firstRefused = -1;
    for (int id : ids)
    {
        if (known.count(id) > 0)
        {
            listed.push_back(id);
            continue;
        }
        if (refused++ == 0) firstRefused = id;
    }
    if (refused > 0)
    {
        ZRF_LOG_ERROR(logger, zrf::String("Illegal set ID specified: %1 of the visible sets, the first with id %2, are not in the "
                                          "model and are not shown")
                                  .arg(static_cast<unsigned long>(refused))
                                  .arg(firstRefused));
    }
    return gridUpdateToIntArray(listed);
}

// The mode-shape part of the generator's configuration; false (code 2) for an illegal specification.
bool gridUpdateConfigureModeShapes(const ModelSpecPrivate& spec, XQFrameGenerator* gen, zrf::Logger* logger, Error* error)
{
    const ModeShapeAnimation& animation = spec.m_modeShapeAnimation;
    const size_t frames = animation.frameCount();
    if (frames == 0)
    {
        gen->SetNumModeShapeFrames(0);
        gen->SetModeShapeInterpolateScalars(false);
        return true;
    }
    if (spec.m_stateIds.size() != 1)
    {
        gridUpdateLogError(logger, "A single state must be specified when modeShapeAnimationStepCount is > 0");
        Error::safeSetErrorCode(error, Error::INCONSISTENT_DATA);
        return false;
    }
    bool onlyPositive = false;
    bool bounce = false;
    switch (animation.animationMode())
    {
    case ModeShapeAnimation::QUARTER: onlyPositive = true; bounce = false; break;
    case ModeShapeAnimation::HALF: onlyPositive = true; bounce = true; break;
    case ModeShapeAnimation::FULL: onlyPositive = false; bounce = true; break;
    default:
        gridUpdateLogError(logger, "Illegal mode shape animation type");
        Error::safeSetErrorCode(error, Error::INCONSISTENT_DATA);
        return false;
    }
    gen->SetNumModeShapeFrames(frames > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(frames));
    gen->SetModeShapeInterpolateScalars(animation.interpolateScalars());
    gen->SetModeShapeInterpolationType(animation.interpolationMode() == ModeShapeAnimation::LINEAR ? XQ_MODE_SHAPE_LINEAR
                                                                                                     : XQ_MODE_SHAPE_SINUSOIDAL);
    gen->SetModeShapeOnlyPositive(onlyPositive);
    gen->SetModeShapeBounce(bounce);
    return true;
}

// Discards, from the last state to the first, each state the predicate picks.
template <typename Pick>
void gridUpdateDiscardStates(DataSourceInterface* source, zrf::Logger* logger, Pick pick)
{
    XQDatabase* database = source->internal_database();
    if (!database) return;
    // An update that failed after its states loaded (its display model not generated) leaves the database
    // holding states that no wrapper has yet: the wrappers follow the database first, so that a state is
    // discarded from both. A state whose load failed is not among them: the failed load removed it.
    DataSourcePrivate::get(source)->updateLkObjects(UNDEFINED_SIZE_T, -1);
    for (int i = database->GetNumStates() - 1; i >= 0; --i)
    {
        const XQDataState* state = database->GetState(i);
        if (!state || !pick(*state)) continue;
        const int stateId = state->GetID();
        ZRF_LOG_DEBUG(logger, zrf::String("Discarding state id=%1, as it is not in use").arg(stateId));
        source->discardState(stateId);
    }
    if (source->stateCount() != static_cast<size_t>(database->GetNumStates()))
    {
        gridUpdateLogError(logger, "dataSource->stateCount() == database->GetNumStates()");
    }
}

// The custom results of a state; on failure the code of the failed load, or 2.
bool gridUpdateComputeCustomResults(DataSource* source, int stateId, const DataStateSpec& request, Error* error)
{
    DataSourcePrivate* d = DataSourcePrivate::get(source);
    d->m_dependencyLoadErrorCode = 0;
    if (source->computeCustomResults(stateId, request)) return true;
    const int code = d->m_dependencyLoadErrorCode;
    d->m_dependencyLoadErrorCode = 0;
    Error::safeSetErrorCode(error, code != 0 ? static_cast<Error::Code>(code) : Error::INCONSISTENT_DATA);
    return false;
}

} // namespace

std::vector<int> UnstructGridModelPrivate::allReferencedScalarIds() const
{
    std::vector<int> derived;
    appendDerivedObjectScalarIds(&derived);
    std::set<int> ids(derived.begin(), derived.end());
    ids.insert(m_modelSpec.m_pimpl->m_fringesResultId);
    ids.insert(m_modelSpec.m_pimpl->m_contourLinesResultId);
    ids.erase(-1);
    return std::vector<int>(ids.begin(), ids.end());
}

std::vector<int> UnstructGridModelPrivate::allReferencedVectorIds() const
{
    std::set<int> ids(m_modelSpec.m_pimpl->m_vectorResultIds.begin(), m_modelSpec.m_pimpl->m_vectorResultIds.end());
    std::vector<int> derived;
    appendDerivedObjectVectorIds(&derived);
    ids.insert(derived.begin(), derived.end());
    ids.erase(-1);
    return std::vector<int>(ids.begin(), ids.end());
}

namespace {

DataStateSpec gridUpdateResultRequest(const UnstructGridModelPrivate& model)
{
    DataStateSpec request;
    request.setScalarResultIds(model.allReferencedScalarIds());
    request.setVectorResultIds(model.allReferencedVectorIds());
    const int displacement = model.modelSpec().internal_private()->m_displacementResultId;
    if (displacement >= 0) request.setDisplacementResultIds(std::vector<int>{displacement});
    request.setLoadTransformationResult(model.modelSpec().internal_private()->m_transformationResult);
    return request;
}

} // namespace

void UnstructGridModelPrivate::makeSureAllXQDataFEMGeometriesHasID()
{
    XQDatabase* database = m_xqFrameSet->GetDatabase();
    if (!database) return;
    XQDataFEMGeometryPtrArray geometries;
    database->GatherFEMGeometries(&geometries, nullptr, nullptr);
    int nextId = 0;
    for (int i = 0; i < geometries.GetSize(); ++i)
    {
        ZRF_ASSERT(geometries[i]);
        if (geometries[i] && geometries[i]->GetID() >= nextId) nextId = geometries[i]->GetID() + 1;
    }
    for (int i = 0; i < geometries.GetSize(); ++i)
    {
        if (!geometries[i] || geometries[i]->GetID() >= 0) continue;
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "Should not get here anymore!", nullptr);
        geometries[i]->SetID(nextId++);
    }
}

bool UnstructGridModelPrivate::loadDataFromReaderForState(int stateId, DataSourceReader* reader, Error* error)
{
    const bool ok = reader->loadState(stateId, gridUpdateResultRequest(*this), error);
    if (ok) makeSureAllXQDataFEMGeometriesHasID();
    return ok;
}

bool UnstructGridModelPrivate::loadDataFromReader(DataSourceReader* reader, Progress* progress, Error* error)
{
    const std::vector<int> stateIds = m_modelSpec.m_pimpl->m_stateIds;
    for (size_t i = 0; i < stateIds.size(); ++i)
    {
        if (!loadDataFromReaderForState(stateIds[i], reader, error)) return false;
        if (!progress) continue;
        if (progress->aborted())
        {
            ZRF_ASSERT(error);
            Error::safeSetErrorCode(error, Error::USER_ABORT);
            return false;
        }
        const float loaded = static_cast<float>(i + 1);
        const float total = static_cast<float>(stateIds.size());
        progress->update(static_cast<int>(50.0f * loaded / total));
    }
    return true;
}

namespace {

// The ids of the states the database holds.
std::set<int> gridUpdateHeldStateIds(const XQDatabase* database)
{
    std::set<int> ids;
    if (!database) return ids;
    for (int i = 0; i < database->GetNumStates(); ++i)
    {
        if (const XQDataState* state = database->GetState(i)) ids.insert(state->GetID());
    }
    return ids;
}

// A load that fails leaves in the database what it made of a state (a model without its geometry, a geometry
// with a place left empty): each state the load added goes again, so that no wrapper or frame is made of it
// and the data source's states and the database's agree.
void gridUpdateRemoveStatesAddedSince(DataSource* source, const std::set<int>& heldBefore)
{
    DataSourcePrivate* sourcePrivate = source ? DataSourcePrivate::get(source) : nullptr;
    XQDatabase* database = sourcePrivate ? sourcePrivate->database() : nullptr;
    if (!database) return;
    for (int stateId : gridUpdateHeldStateIds(database))
    {
        if (heldBefore.count(stateId) == 0) sourcePrivate->removeStateOfFailedLoad(stateId);
    }
}

} // namespace

bool UnstructGridModelPrivate::generateDisplayModel(int frameIndex, bool reloadResults, Progress* progress, Error* error)
{
    LkAPIProgress lkProgress(progress);
    XQError xqError;
    XQFrameGenerator* gen = m_xqFrameSet->GetGenerator();

    XQIntRange range = XQProgress::SafeStartSubRange(&lkProgress, 0, 50);
    if (!(gen->GetNumModeShapeFrames() > 0 && frameIndex > 0))
    {
        const XQIntArray& states = gen->GetStateIDs();
        const int stateId = frameIndex < 0 || frameIndex >= states.GetNumItems() ? -1 : states[frameIndex];
        // States without geometry hold nothing to load (results live on the geometries): their frames are
        // made empty, and the model shows nothing.
        const bool hasGeometry = gen->GetFEMModelIDs().GetNumItems() > 0;
        const std::set<int> heldBefore = hasGeometry ? gridUpdateHeldStateIds(m_xqFrameSet->GetDatabase()) : std::set<int>();
        if (hasGeometry && !gen->PopulateDataModel(&lkProgress, stateId, reloadResults, &xqError))
        {
            gridUpdateRemoveStatesAddedSince(m_dataSource.get(), heldBefore);
            ZRF_LOG_ERROR(m_logger, zrf::String("Error generating display model. UnstructErrorCode: %1").arg(static_cast<int>(xqError.GetError())));
            Error::safeSetErrorCode(error, XQErrorCodeToErrorCode(xqError));
            return false;
        }
        XQProgress::SafeEndSubRange(&lkProgress, range);
        range = XQProgress::SafeStartSubRange(&lkProgress, 51, 60);
        updateModelColorSource();
        if (!gen->SetupDisplayModelStructures(&lkProgress, stateId, reloadResults, &xqError))
        {
            ZRF_LOG_ERROR(m_logger, zrf::String("Error generating display model. UnstructErrorCode: %1").arg(static_cast<int>(xqError.GetError())));
            Error::safeSetErrorCode(error, XQErrorCodeToErrorCode(xqError));
            return false;
        }
    }
    XQProgress::SafeEndSubRange(&lkProgress, range);
    range = XQProgress::SafeStartSubRange(&lkProgress, 61, 100);
    if (!gen->UpdateVizModel(frameIndex, &lkProgress, false))
    {
        if (lkProgress.OnCheckAbort()) XQError::SafeSetError(&xqError, XQError::XQ_ERR_USER_ABORT);
        ZRF_LOG_ERROR(m_logger, zrf::String("Error generating display model. UnstructErrorCode: %1").arg(static_cast<int>(xqError.GetError())));
        Error::safeSetErrorCode(error, XQErrorCodeToErrorCode(xqError));
        return false;
    }
    XQProgress::SafeEndSubRange(&lkProgress, range);
    return true;
}

bool UnstructGridModelPrivate::handleOptimizedUpdateAction(int action, Progress* /*progress*/)
{
    FrameSet* frameSet = m_xqFrameSet.p();
    switch (action)
    {
    case 0:
    case 12:
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "Should never get here! Handled in caller", nullptr);
        break;
    case 1:
    case 2:
    case 3:
        synchPartSettings();
        frameSet->QuickUpdate(action == 1 ? XQ_QUT_EFFECTS : action == 2 ? XQ_QUT_RENDER_PARTS : XQ_QUT_EFFECTS_HINTS);
        break;
    case 4:
        frameSet->QuickUpdate(XQ_QUT_CONTOUR_LINES);
        syncOverlayColorLegends();
        for (const PtrRef<OverlayColorLegend>& overlayLegend : m_legends)
        {
            OverlayColorLegendPrivate* entry = overlayLegend.notNull() ? overlayLegend->internal_private() : nullptr;
            if (!entry || entry->m_zrfLegend.isNull()) continue;
            XQColorLegend* legend = frameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, entry->m_resultId);
            if (legend) legend->configureOverlayColorLegend(entry->m_zrfLegend.p());
        }
        updateColorLegendsNoValueText();
        break;
    case 5:
        updateColorLegendsNoValueText();
        break;
    case 6:
    case 7:
        frameSet->QuickUpdate(action == 6 ? XQ_QUT_NODES_CHANGED : XQ_QUT_TRANSFORMATION);
        for (int f = 0; f < frameSet->GetNumFrames(); ++f)
        {
            XQFrame* frame = frameSet->GetFrame(f);
            if (!frame) continue;
            frame->FlagBoundingBoxDirty();
            for (int p = 0; p < frame->GetNumParts(); ++p)
            {
                if (XQPart* part = frame->GetPart(p)) part->ComputeBoundingBox(true);
            }
        }
        frameSet->UpdateBoundingBox(true);
        break;
    case 8:
    case 9:
    case 10:
    case 11:
        // An object added since the last full update may map a result that nothing else shows: its
        // legend and display settings are made here, as the generation makes them, before it is drawn.
        frameSet->GetGenerator()->UpdateScalarAndItemColorLegends();
        frameSet->GetGenerator()->UpdateResultsSettings();
        frameSet->UpdateCutIsoParticle(m_zrfModel->frameIndex());
        frameSet->QuickUpdate(XQ_QUT_DERIVED_OBJECTS);
        break;
    default:
        break;
    }
    return true;
}

namespace {

// The generator configuration shared by the full update and the start of the per-frame road; false with
// code 2 when the model specification cannot be shown.
bool gridUpdateConfigureGenerator(UnstructGridModelPrivate& model, bool fullUpdate, Error* error)
{
    FrameSet* frameSet = model.xqFrameSet();
    DataSource* source = model.dataSource();
    DataSourcePrivate* sourcePrivate = DataSourcePrivate::get(source);
    const ModelSpecPrivate& spec = *model.modelSpec().internal_private();
    if (!frameSet->GetDatabase()) frameSet->SetDatabase(source->internal_database());

    XQFrameGenerator* gen = frameSet->GetGenerator();
    XQDatabase* database = frameSet->GetDatabase();
    const XQDatabaseMetaData* dbMeta = database ? database->GetMetaData() : nullptr;
    if (!gen || !dbMeta)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "gen && dbMeta", nullptr);
        Error::safeSetErrorCode(error, Error::INCONSISTENT_DATA);
        return false;
    }

    XQIntArray femModels;
    dbMeta->GetAllFEMModelIDs(&femModels);
    gen->SetFEMModelIDs(femModels);
    gen->SetStateIDs(gridUpdateToIntArray(spec.m_stateIds));
    gen->SetFringeResultID(sourcePrivate->getXQResultID(XQ_RESTYPE_SCALAR, spec.m_fringesResultId));
    if (fullUpdate)
    {
        gen->RemoveAllOverridePartFringesResultIDs();
        for (const auto& entry : spec.m_partFringesOverrides)
        {
            const int geometry = entry.first.first > static_cast<size_t>(INT_MAX) ? -1 : static_cast<int>(entry.first.first);
            gen->SetOverridePartFringesResultID(XQFrameSetPartIdent(geometry, entry.first.second),
                                                sourcePrivate->getXQResultID(XQ_RESTYPE_SCALAR, entry.second));
        }
        gen->SetContourLinesResultID(sourcePrivate->getXQResultID(XQ_RESTYPE_SCALAR, spec.m_contourLinesResultId));
    }
    gen->m_displacementResultID = spec.m_displacementResultId;

    XQIntArray transformations;
    dbMeta->GetAllTransformationResultIDs(&transformations);
    gen->SetTransformationResultID(
        gridUpdateSingleResultId(spec.m_transformationResult, transformations, "dbMeta->GetTransformations()->GetSize() == 1",
                                 model.logger()));
    if (fullUpdate)
    {
        const XQIntArray visibleSets = gridUpdateListedSetIds(spec.m_visibleSetIds, *dbMeta, model.logger());
        gen->SetVisibleSetIDs(visibleSets);
        gen->m_visibleSetMode = visibleSets.GetNumItems() == 0 ? 0 : spec.m_showComplementOfVisibleSets ? 2 : 1;
    }
    XQIntArray visibilities;
    dbMeta->GetAllVisibilityIDs(&visibilities);
    gen->m_visibilityResultID =
        gridUpdateSingleResultId(spec.m_visibilityResult, visibilities, "dbMeta->GetVisibilityResults()->GetSize() == 1",
                                 model.logger());

    if (!gridUpdateConfigureModeShapes(spec, gen, model.logger(), error)) return false;

    XQResultIDArray vectors;
    for (int id : spec.m_vectorResultIds) vectors.AddGrow(sourcePrivate->getXQResultID(XQ_RESTYPE_VECTOR, id));
    gen->SetVectorResultIDs(vectors);

    model.updateCutIsoParticleResultSectionIDs();
    model.updateNodeAveragingSettings();
    return true;
}

void gridUpdateCreateDisplacementSettings(UnstructGridModelPrivate& model)
{
    const int displacement = model.xqFrameSet()->GetGenerator()->m_displacementResultID;
    if (displacement != -1 && !model.existingDisplacementSettings(displacement))
    {
        model.createAddDisplacementSettingsForResult(displacement);
    }
}

} // namespace

bool UnstructGridModelPrivate::updateVisualization(int action, Progress* progress, Error* error)
{
    if (!gridUpdatePreconditions(*this, error)) return false;
    const GridUpdateClock::time_point timer = GridUpdateClock::now();
    if (!gridUpdateComponentInitialized(m_logger.p(), error)) return false;

    if (action != 0 && action != 12)
    {
        const bool ok = handleOptimizedUpdateAction(action, progress);
        gridUpdateLogTimeUsed(m_logger.p(), action, timer);
        return ok;
    }

    if (!gridUpdateSpecificationMatchesDirectory(m_modelSpec, m_logger.p(), error)) return false;
    // The derived objects were charged for the model as it stood when they were added (before its first frame,
    // the floor's): their charge follows it as it stands now, before the update's counts draw on the account.
    chargeDerivedObjects();
    const int previousFrame = m_zrfModel->frameIndex();
    if (!gridUpdateConfigureGenerator(*this, true, error)) return false;

    if (DataSourceReader* reader = dynamic_cast<DataSourceReader*>(m_dataSource.get()))
    {
        // A reader source reads only what a state lacks: reading again starts from the states dropped.
        if (action == 12)
        {
            for (int stateId : m_modelSpec.m_pimpl->m_stateIds) reader->discardState(stateId);
        }
        if (!loadDataFromReader(reader, progress, error))
        {
            if (progress && progress->aborted()) gridUpdateLogError(m_logger.p(), "The user has aborted the update of the visualization.");
            else gridUpdateLogError(m_logger.p(), "Error reading data from DataReader.");
            return false;
        }
    }
    makeSureAllXQDataFEMGeometriesHasID();

    const DataStateSpec request = gridUpdateResultRequest(*this);
    for (int stateId : m_modelSpec.m_pimpl->m_stateIds)
    {
        if (!gridUpdateComputeCustomResults(m_dataSource.get(), stateId, request, error)) return false;
    }

    if (!generateDisplayModel(-1, action == 12, progress, error)) return false;

    const size_t frames = frameCount();
    m_zrfModel->setFrameIndex(previousFrame >= 0 && static_cast<size_t>(previousFrame) < frames ? previousFrame : 0);

    DataSourcePrivate::get(m_dataSource.get())->updateLkObjects(UNDEFINED_SIZE_T, -1);

    if (DataSourceInterface* interfaceSource = dynamic_cast<DataSourceInterface*>(m_dataSource.get()))
    {
        // Held only by the database and its wrapper: no frame shows it.
        gridUpdateDiscardStates(interfaceSource, m_logger.p(), [](const XQDataState& state) { return state.refCount() == 2; });
    }
    gridUpdateCreateDisplacementSettings(*this);
    updateColorLegendsNoValueText();
    gridUpdateLogTimeUsed(m_logger.p(), action, timer);
    return true;
}

void UnstructGridModelPrivate::rememberGoodModelSpec()
{
    m_goodModelSpec.reset(new ModelSpecPrivate(*m_modelSpec.m_pimpl));
}

bool UnstructGridModelPrivate::showsNothingAfterAFailure() const
{
    return m_fullUpdateFailed && !m_goodModelSpec && frameCount() == 0;
}

bool UnstructGridModelPrivate::showGoodModelSpecAgain()
{
    if (!m_goodModelSpec) return false;
    ModelSpecPrivate* current = m_modelSpec.m_pimpl.get();
    const ModelSpecPrivate& good = *m_goodModelSpec;
    const bool same = current->m_stateIds == good.m_stateIds && current->m_fringesResultId == good.m_fringesResultId &&
                      current->m_partFringesOverrides == good.m_partFringesOverrides &&
                      current->m_contourLinesResultId == good.m_contourLinesResultId &&
                      current->m_vectorResultIds == good.m_vectorResultIds &&
                      current->m_displacementResultId == good.m_displacementResultId &&
                      current->m_transformationResult == good.m_transformationResult &&
                      current->m_visibleSetIds == good.m_visibleSetIds &&
                      current->m_showComplementOfVisibleSets == good.m_showComplementOfVisibleSets &&
                      current->m_visibilityResult == good.m_visibilityResult &&
                      current->m_modeShapeAnimation.frameCount() == good.m_modeShapeAnimation.frameCount() &&
                      current->m_modelColorSource == good.m_modelColorSource;
    if (same) return false;
    UnstructGridModelPrivate* owner = current->m_model;
    *current = good;
    current->m_model = owner;
    gridUpdateLogError(m_logger.p(), "The model shows its last model spec that could be shown.");
    Error ignored;
    return updateVisualization(0, nullptr, &ignored);
}

size_t UnstructGridModelPrivate::startUpdateVisualizationPerFrame(Error* error)
{
    if (!gridUpdatePreconditions(*this, error)) return 0;
    if (!gridUpdateComponentInitialized(m_logger.p(), error)) return 0;
    if (!gridUpdateSpecificationMatchesDirectory(m_modelSpec, m_logger.p(), error)) return 0;
    if (!gridUpdateConfigureGenerator(*this, false, error)) return 0;
    // The frames are made one by one: a count the model cannot hold is refused before the first, not at each.
    if (!m_xqFrameSet->GetGenerator()->AnimationFramesFit(m_xqFrameSet->GetDatabase()))
    {
        Error::safeSetErrorCode(error, Error::INCONSISTENT_DATA);
        return 0;
    }
    makeSureAllXQDataFEMGeometriesHasID();
    gridUpdateCreateDisplacementSettings(*this);

    const std::vector<int> stateIds = m_modelSpec.m_pimpl->m_stateIds;
    if (DataSourceInterface* interfaceSource = dynamic_cast<DataSourceInterface*>(m_dataSource.get()))
    {
        gridUpdateDiscardStates(interfaceSource, m_logger.p(), [&stateIds](const XQDataState& state) {
            return std::find(stateIds.begin(), stateIds.end(), state.GetID()) == stateIds.end();
        });
    }
    const size_t modeShapeFrames = m_modelSpec.m_pimpl->m_modeShapeAnimation.frameCount();
    return modeShapeFrames != 0 ? modeShapeFrames : stateIds.size();
}

bool UnstructGridModelPrivate::updateVisualizationForFrame(size_t frameIndex, Error* error)
{
    const std::vector<int> stateIds = m_modelSpec.m_pimpl->m_stateIds;
    if (stateIds.empty())
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "stateIds.size() > 0", nullptr);
        Error::safeSetErrorCode(error, Error::INCONSISTENT_DATA);
        return false;
    }
    XQFrameGenerator* gen = m_xqFrameSet->GetGenerator();
    const bool modeShapes = gen->GetNumModeShapeFrames() > 0;
    int index = 0;
    const size_t frameLimit = modeShapes ? static_cast<size_t>(gen->GetNumModeShapeFrames()) : stateIds.size();
    if (frameIndex >= frameLimit || !gridUpdateFrameIndexToInt(frameIndex, &index))
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "frameIndex < stateIds.size()",
                                        "frameIndex is out of range. Did you call startUpdateVisualizationPerFrame and set the state ids in the modelSpec");
        Error::safeSetErrorCode(error, Error::INCONSISTENT_DATA);
        return false;
    }
    int stateId = stateIds.front();
    if (!modeShapes)
    {
        stateId = stateIds[frameIndex];
        if (DataSourceReader* reader = dynamic_cast<DataSourceReader*>(m_dataSource.get()))
        {
            if (!loadDataFromReaderForState(stateId, reader, error))
            {
                ZRF_LOG_ERROR(m_logger, zrf::String("Error reading data from DataReader for state: %1.").arg(stateId));
                return false;
            }
        }
        if (m_dataSource.notNull() &&
            !gridUpdateComputeCustomResults(m_dataSource.get(), stateId, gridUpdateResultRequest(*this), error))
        {
            return false;
        }
    }

    if (!generateDisplayModel(index, false, nullptr, error)) return false;
    m_zrfModel->setFrameIndex(index);

    if (!modeShapes && frameIndex + 1 == stateIds.size())
    {
        // Ranges over all frames are known now.
        XQResultIDArray vectorIds;
        gen->GetVectorIDs(&vectorIds, true, true);
        bool autoScaledVector = false;
        for (int i = 0; i < vectorIds.GetNumItems(); ++i)
        {
            const XQVectorSettings* settings = m_xqFrameSet->GetVectorSettings(vectorIds.Get(i));
            if (settings && settings->IsAutoscalingEnabled()) autoScaledVector = true;
        }
        XQQuickUpdateTask task = XQ_QUT_RENDER_PARTS;
        bool refresh = false;
        if (autoScaledVector)
        {
            m_xqFrameSet->UpdateVectorAutoScaling(XQResultID());
            task = XQ_QUT_REBUILD_RENDER_PARTS;
            refresh = true;
        }
        else
        {
            XQResultIDArray scalarIds;
            gen->GetScalarIDs(&scalarIds, true, true, true);
            for (int i = 0; i < scalarIds.GetNumItems(); ++i)
            {
                const XQScalarSettings* pSettings = m_xqFrameSet->GetScalarSettings(scalarIds.Get(i));
                if (!pSettings)
                {
                    zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "pSettings", nullptr);
                    continue;
                }
                if (pSettings->GetAutoFullRange() && !pSettings->GetComputeMinMaxFromVisibleItems()) refresh = true;
            }
            task = XQ_QUT_CONTOUR_LINES;
        }
        if (refresh)
        {
            for (int f = 0; f < m_xqFrameSet->GetNumFrames(); ++f)
            {
                if (XQFrame* frame = m_xqFrameSet->GetFrame(f)) frame->QuickUpdate(task, f);
            }
        }
    }

    if (m_dataSource.notNull()) DataSourcePrivate::get(m_dataSource.get())->updateLkObjects(frameIndex, stateId);
    return true;
}

} // namespace ug
} // namespace orv
