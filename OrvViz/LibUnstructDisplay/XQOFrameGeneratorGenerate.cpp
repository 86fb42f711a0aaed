/*
 * Builds the display model of a frame set in three stages. First the wanted states and results are
 * loaded into the database, then frames and parts are created or reused and bound to that data,
 * and finally render data and render parts are made for the visible parts. GenerateDisplayModel
 * runs the stages in this order, since each reads what the one before left in the database or in
 * the owning frame set. A state ID or frame index below zero stands for all states or frames.
 * Mode-shape frames are clones of frame 0, and interstate frames are interpolated between two
 * state frames.
 */
#include "LibUnstructDisplay/XQOFrameGenerator.h"

#include "LibCore/zrfAtomicCounter.h"
#include "LibCore/zrfTimer.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOCutSurface.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOOutOfMemoryLog.h"
#include "LibUnstructDisplay/XQOIsoSurface.h"
#include "LibUnstructDisplay/XQOIsoVolume.h"
#include "LibUnstructDisplay/XQOParticleTrace.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOPartResults.h"
#include "LibUnstructDisplay/XQOWorkBudget.h"
#include "LibUnstructDisplay/XQOZrfPartOptimizer.h"
#include "LibUnstructDisplay/XQScalarSettings.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQProgress.h"
#include "LibUnstructGrid/Data/XQDataPartDisplacements.h"
#include "LibUnstructGrid/Data/XQDataState.h"
#include "LibUnstructGrid/Data/XQDataStateInfo.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Data/XQStateSpec.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace xqo_generator_generate {

// Made at start-up: logging it after running out of memory asks for no more than the log's record.
const zrf::String VIZ_MODEL_OUT_OF_MEMORY("XQFrameGenerator::UpdateVizModel(): out of memory; the frames keep their "
                                          "previous pictures where the new ones could not be made");

// Sends the start of a display-model update when none is running and the end when leaving the scope.
class DisplayModelUpdateScope
{
public:
    // Accepts a null owner. When an update is already running, m_owner stays null, so a nested
    // scope sends neither start nor end and the outermost scope alone brackets the update.
    // SetupDisplayModelStructures relies on this when GenerateDisplayModel has already opened a
    // scope around it.
    explicit DisplayModelUpdateScope(XQFrameSet* owner)
        : m_owner(owner && !owner->GetDisplayModelBeingUpdated() ? owner : nullptr)
    {
        if (m_owner) {
            m_owner->OnStartUpdateDisplayModel();
        }
    }
    // Runs on early returns and while an exception unwinds too, so a started update is ended on
    // these paths as well.
    ~DisplayModelUpdateScope()
    {
        if (m_owner) {
            m_owner->OnEndUpdateDisplayModel();
        }
    }
    // A copy would send the end of the same update a second time.
    DisplayModelUpdateScope(const DisplayModelUpdateScope&) = delete;
    DisplayModelUpdateScope& operator=(const DisplayModelUpdateScope&) = delete;

private:
    // Null when there is no owner or when an enclosing scope already runs the update.
    XQFrameSet* m_owner;
};

// The progress share of state i of n, computed in single precision and truncated.
XQIntRange StateSubRange(XQProgress* progress, int i, int n)
{
    // Callers pass n >= 1, as they call from inside a loop over the n states.
    const float step = 100.0f / static_cast<float>(n);
    const int from = static_cast<int>(step * static_cast<float>(i));
    // Multiplying before dividing makes the last state end at exactly 100. With n = 3 the shares
    // are 0 to 33, 33 to 66 and 66 to 100.
    const int to = static_cast<int>(static_cast<float>(i + 1) * 100.0f / static_cast<float>(n));
    return XQProgress::SafeStartSubRange(progress, from, to);
}

// The database's state with the ID, trying the entry after the previous hit first.
XQDataState* FindDataState(XQDatabase* database, int stateID, int* lastIndex)
{
    // Callers start with -1, so the first try is entry 0. When the states are asked for in the
    // database's own order, each call needs one look instead of a scan from the start.
    const int next = *lastIndex + 1;
    if (next >= 0 && next < database->GetNumStates()) {
        XQDataState* candidate = database->GetState(next);
        if (candidate && candidate->GetID() == stateID) {
            *lastIndex = next;
            return candidate;
        }
    }
    // Full scan for IDs out of order. A hit moves lastIndex there, so the next call continues
    // behind it; a miss returns null and leaves lastIndex as it was.
    for (int i = 0; i < database->GetNumStates(); ++i) {
        XQDataState* state = database->GetState(i);
        if (state && state->GetID() == stateID) {
            *lastIndex = i;
            return state;
        }
    }
    return nullptr;
}

// Looks in the metadata's list of state infos, not among the loaded states, so it can be asked
// whether or not the state has been loaded. Sets are read only for states that are listed here.
bool StateInfoListed(const XQDatabase* database, int stateID)
{
    const XQDatabaseMetaData* meta = database->GetMetaData();
    return meta->m_stateInfos.FindID(stateID) >= 0;
}

// Empties the frame of the objects computed from its data. SetupDisplayModelStructures calls this
// when the frame got another state or a new part, because the old objects would then show geometry
// of data that the frame no longer holds.
void DeleteFrameDerivedObjects(XQFrame* frame)
{
    frame->DeleteAllCutPlanes();
    frame->DeleteAllIsoSurfaces();
    frame->DeleteAllIsoVolumes();
    frame->DeleteAllParticleTraces();
    frame->DeleteAllCutSurfaces();
}

// Gives the part a new scalar-based object (fringe result or contour lines) of the result with the data
// unless it has one of that result already and nothing forces a new one; drops the object without data.
template <class Object, class GetObject, class SetObject>
void UpdatePartScalarObject(const zrf::ref<zrf::Logger>& logger, int partID, const char* className,
                            const XQResultID& resultID, XQDataPartScalarResult* data, bool force, GetObject getObject,
                            SetObject setObject)
{
    // Covers both a result that is not selected (callers pass null for a negative result ID) and
    // one that has no values for this part in this state. Either way the part stops showing the
    // old result.
    if (!data) {
        setObject(nullptr);
        return;
    }
    const Object* current = getObject();
    // With force set, an object of the same result ID is replaced too. That matters when the ID is
    // unchanged but the data behind it belongs to another state.
    if (!current || !(current->GetID() == resultID) || force) {
        Object* object = new Object;
        object->SetID(resultID);
        setObject(object);
        object->SetDataScalarPart(data);
        ZRF_LOG_INFO(logger, zrf::String("Part %1: %2 created.").arg(partID).arg(zrf::String(className)));
    }
}

// Deletes, last first, the part's results whose IDs are no longer wanted and logs each by its class name.
template <class GetResult, class DeleteResult>
void DeleteUnwantedPartResults(const zrf::ref<zrf::Logger>& logger, int partID, const char* className, int count,
                               const XQResultIDArray& wanted, GetResult getResult, DeleteResult deleteResult)
{
    // Going from the last index down keeps the indices still to be visited valid, because a
    // deletion moves only the entries behind it.
    for (int r = count - 1; r >= 0; --r) {
        const auto* result = getResult(r);
        if (result && wanted.Find(result->GetID()) < 0) {
            // Copied out before the deletion, as the result must not be read for the log
            // afterwards.
            const int removedID = result->GetID().GetResultID();
            deleteResult(r);
            ZRF_LOG_INFO(logger, zrf::String("Part %1: %2 deleted. ID: %3")
                                     .arg(partID)
                                     .arg(zrf::String(className))
                                     .arg(removedID));
        }
    }
}

// False, with an error logged, when no state or no FEM model is named: nothing would be built.
bool GeneratorHasStatesAndModels(const XQFrameGenerator& generator)
{
    // Shared precondition of GenerateDisplayModel and PopulateDataModel. Both stop before touching
    // the progress or the database when it fails.
    if (generator.GetStateIDs().GetNumItems() == 0) {
        ZRF_LOG_ERROR(generator.GetLogger(), "No state IDs specified: there is no display model to generate.");
        return false;
    }
    if (generator.GetFEMModelIDs().GetNumItems() == 0) {
        ZRF_LOG_ERROR(generator.GetLogger(), "No FEM model IDs specified: there is no display model to generate.");
        return false;
    }
    return true;
}

} // namespace xqo_generator_generate

using namespace xqo_generator_generate;

// Returns false as soon as a stage fails, with the progress range that is open at that point
// closed first. The error object may be null; it is handed to the loading and setup stages and
// receives the abort code when the last stage was stopped by the user.
bool XQFrameGenerator::GenerateDisplayModel(int frameIndex, XQProgress* progress, bool rebuildFrames, bool reload,
                                            XQError* error)
{
    if (!GeneratorHasStatesAndModels(*this)) {
        return false;
    }
    XQIntRange range = XQProgress::SafeStartSubRange(progress, 0, 50);
    // In a mode-shape animation the frames after the first are clones of frame 0, so a request for
    // one of them needs no loading or setup and goes straight to the update of the render data.
    if (m_numModeShapeFrames == 0 || frameIndex < 1) {
        // Stays -1 for a negative frame index, which makes both following stages work through all
        // states.
        int stateID = -1;
        if (frameIndex >= 0) {
            // Each state is followed by m_numInterstateFrames in-between frames, so the division
            // finds the state at or before the frame. With 3 interstate frames, frames 0 to 3 give
            // state index 0 and frames 4 to 7 give state index 1.
            const int stateIndex = frameIndex / (m_numInterstateFrames + 1);
            if (stateIndex >= m_stateIDs.GetNumItems()) {
                ZRF_LOG_ERROR(m_logger, zrf::String("No state for frame index %1.").arg(frameIndex));
                XQProgress::SafeEndSubRange(progress, range);
                return false;
            }
            stateID = m_stateIDs[stateIndex];
        }
        if (!PopulateDataModel(progress, stateID, reload, error)) {
            XQProgress::SafeEndSubRange(progress, range);
            return false;
        }
        XQProgress::SafeEndSubRange(progress, range);
        range = XQProgress::SafeStartSubRange(progress, 51, 60);
        bool ok = false;
        {
            // The block ends this update before the render data is built, where BuildVizModel
            // opens a scope of its own. The scope inside SetupDisplayModelStructures stays silent
            // meanwhile.
            DisplayModelUpdateScope scope(m_owner);
            ok = SetupDisplayModelStructures(progress, stateID, rebuildFrames, error);
        }
        if (!ok) {
            XQProgress::SafeEndSubRange(progress, range);
            return false;
        }
    }
    // Closes the setup range, or the initial 0 to 50 range when loading and setup were skipped.
    XQProgress::SafeEndSubRange(progress, range);
    range = XQProgress::SafeStartSubRange(progress, 61, 100);
    const bool ok = UpdateVizModel(frameIndex, progress, false);
    // UpdateVizModel returns false for several reasons, so the progress is asked again to tell a
    // user abort from the others. Those are left to the log and the return value.
    if (!ok && XQProgress::SafeCheckAbort(progress)) {
        XQError::SafeSetError(error, XQError::XQ_ERR_USER_ABORT);
    }
    XQProgress::SafeEndSubRange(progress, range);
    return ok;
}

// Same work as GenerateDisplayModel but without an error object, so a caller learns of a failure
// from the return value and the log alone.
bool XQFrameGenerator::ParallelGenerateDisplayModel(int frameIndex, XQProgress* progress, bool rebuildFrames, bool reload)
{
    return GenerateDisplayModel(frameIndex, progress, rebuildFrames, reload, nullptr);
}

// Collects the results that the current settings need, then asks the database to add each wanted
// state with exactly these. With stateID >= 0 one state is loaded, otherwise all of them. The
// reload flag is passed on to the database unchanged.
bool XQFrameGenerator::PopulateDataModel(XQProgress* progress, int stateID, bool reload, XQError* error)
{
    ZRF_LOG_INFO(m_logger, "XQFrameGenerator::PopulateDataModel() called");
    zrf::Timer timer;
    XQDatabase* database = GetDatabase();
    if (!database) {
        ZRF_LOG_ERROR(m_logger, zrf::String("Database not found: ID: %1").arg(GetDatabaseID()));
        return false;
    }
    if (!GeneratorHasStatesAndModels(*this)) {
        return false;
    }
    // A state that this generator does not show needs no loading, which counts as success.
    // SetupDisplayModelStructures answers the same way.
    if (stateID >= 0 && m_stateIDs.Find(stateID) < 0) {
        return true;
    }
    XQProgress::SafeSetMessage(progress, L"Populating data model...");

    // The request below holds pointers to these local arrays, so they must stay alive until the
    // last AddState call in the loop.
    XQIntArray femModelIDs(m_femModelIDs);
    XQResultIDArray scalarIDs;
    GetScalarIDs(&scalarIDs, true, true, false);
    XQResultIDArray vectorIDs;
    GetVectorIDs(&vectorIDs, true, false);
    XQResultIDArray elementIDs(m_elementResultIDs);
    XQIntArray displacementIDs;
    GetDisplacementIDs(&displacementIDs);
    XQIntArray transformationIDs(m_transformationResultIDs);
    XQIntArray visibilityIDs;
    // The array stays empty when no visibility result is selected, so the request does not carry a
    // negative ID.
    if (m_visibilityResultID >= 0) {
        visibilityIDs.AddGrow(m_visibilityResultID);
    }
    XQStateSpec request;
    request.m_pFEMModelIDs = &femModelIDs;
    request.m_pScalarResultIDs = &scalarIDs;
    request.m_pVectorResultIDs = &vectorIDs;
    request.m_pElementResultIDs = &elementIDs;
    request.m_pDisplacementResultIDs = &displacementIDs;
    request.m_pTransformationResultIDs = &transformationIDs;
    request.m_pVisibilityResultIDs = &visibilityIDs;

    const int n = m_stateIDs.GetNumItems();
    for (int i = 0; i < n; ++i) {
        const int id = m_stateIDs[i];
        // The loop still runs over all indices, so that the progress share of a single state is
        // the one it has in the full animation.
        if (stateID >= 0 && id != stateID) {
            continue;
        }
        const XQIntRange stateRange = StateSubRange(progress, i, n);
        XQProgress::SafeUpdate(progress, 10);
        // Never checked before the first state, so an abort leaves at least that one loaded. Frame
        // set and state list are then both cut to one entry, which keeps them in step: a single
        // frame showing the first state.
        if (i > 0 && stateID < 0 && XQProgress::SafeCheckAbort(progress)) {
            m_owner->SetNumFrames(1);
            m_stateIDs.SetNumItems(1);
            ZRF_LOG_INFO(m_logger, "Animation setup aborted.");
            XQError::SafeSetError(error, XQError::XQ_ERR_USER_ABORT);
            XQProgress::SafeEndSubRange(progress, stateRange);
            return false;
        }
        const XQIntRange loadRange = XQProgress::SafeStartSubRange(progress, 10, 60);
        if (!database->AddState(id, request, reload, progress, error)) {
            ZRF_LOG_ERROR(m_logger, zrf::String("Error reading state ID=%1 from DataModel.").arg(id));
            XQProgress::SafeEndSubRange(progress, loadRange);
            XQProgress::SafeEndSubRange(progress, stateRange);
            return false;
        }
        XQProgress::SafeEndSubRange(progress, loadRange);
        // Sets are requested once the state itself has been added, and only if there are sets to
        // show and the metadata lists the state. A failure here ends the loading, just as a failed
        // state does.
        if (m_visibleSetIDs.GetNumItems() > 0 && StateInfoListed(database, id) &&
            !database->AddSets(&m_visibleSetIDs, error)) {
            ZRF_LOG_ERROR(m_logger, "Error reading sets.");
            XQProgress::SafeEndSubRange(progress, stateRange);
            return false;
        }
        XQProgress::SafeUpdate(progress, 70);
        XQProgress::SafeEndSubRange(progress, stateRange);
    }
    XQProgress::SafeUpdate(progress, 100);
    XQProgress::SafeSetMessage(progress, L"Done.");
    ZRF_LOG_INFO(m_logger, zrf::String(".. XQFrameGenerator::PopulateDataModel(): Time used: %1").arg(timer.time()));
    return true;
}

// Adds the visible sets to the database. A missing database or a state that the metadata does not
// list means there is nothing to read and is reported as success, so false comes only from a
// failed AddSets.
bool XQFrameGenerator::LoadStateSets(XQDatabase* database, int stateID, XQError* error) const
{
    if (!database || !StateInfoListed(database, stateID)) {
        return true;
    }
    return database->AddSets(&m_visibleSetIDs, error);
}

// Searches frames 0 to numFrames - 1 for a part with an equal instance ID and returns the first
// one found. BuildVizModel passes the index of the current frame, so a part is matched only
// against earlier frames. Null means that reuse is switched off, there is no owner, or no part
// matches; callers must expect it.
XQPart* XQFrameGenerator::FindEqualPart(const XQPartInstanceID& id, int numFrames) const
{
    if (!m_reusePartsAcrossFrames || !m_owner) {
        return nullptr;
    }
    const int frames = std::min(numFrames, m_owner->GetNumFrames());
    for (int f = 0; f < frames; ++f) {
        XQFrame* frame = m_owner->GetFrame(f);
        for (int p = 0; frame && p < frame->GetNumParts(); ++p) {
            XQPart* part = frame->GetPart(p);
            if (part && part->GetID().IsEqual(id, false, false, false)) {
                return part;
            }
        }
    }
    return nullptr;
}

// Decides whether the requested number of frames fits the work budget and books the charge for it.
// It is asked before frames are made, and false means that the caller must not create them. The
// cost of one frame is estimated first, then multiplied or compared in units of the budget.
bool XQFrameGenerator::AnimationFramesFit(XQDatabase* database) const
{
    const int frames = GetNumFrames();
    XQWorkCharge* charge = m_owner->GetOwnWorkCharge(XQWorkBudget::FRAMES);
    XQWorkBudget* budget = m_owner->GetWorkBudget();
    // One frame is the model itself, which no count made.
    if (frames <= 1 || m_stateIDs.GetNumItems() < 1) {
        charge->Set(budget, 0);
        return true;
    }
    // Frames the frame set holds already were let in when they were made (the frame-by-frame road asks once
    // per frame).
    if (m_owner->GetNumFrames() == frames) {
        return true;
    }
    // Every frame is held at once, a frame of a state listed once as much as a mode-shape step or a state listed
    // again: all of them draw from the one account.
    // A frame's bytes: measured on the frame shown now when it shows the first state, else from the parts and
    // nodes of that state. Mode-shape frames drawn by the shader share the first frame's vertices.
    const bool ownVertices = m_numModeShapeFrames < 1 || !m_owner->GetShaderBasedModeShapeAnimationActive();
    const XQFrame* shown = m_owner->GetNumFrames() > 0 ? m_owner->GetFrame(0) : nullptr;
    int64_t frameBytes = 0;
    XQFrameWork work;
    if (shown && shown->GetDataStateID() == m_stateIDs[0] && shown->GetNumParts() > 0) {
        work = XQWorkBudget::ModelWork(*shown);
        frameBytes = XQWorkBudget::FrameBytes(work, ownVertices);
    } else {
        int lastIndex = -1;
        const XQDataState* state = FindDataState(database, m_stateIDs[0], &lastIndex);
        int64_t parts = 0;
        int64_t nodes = 0;
        if (state) {
            parts = std::max(0, state->GetNumParts(&m_femModelIDs));
            // When the frames share their vertices this loop does not run, and nodes stays 0, so
            // that only the parts are counted. Missing parts or nodes add nothing.
            for (int p = 0; ownVertices && p < parts; ++p) {
                const XQDataFEMPart* part = state->GetFEMPart(p, &m_femModelIDs);
                const XQNodes* partNodes = part ? part->GetNodes() : nullptr;
                nodes += partNodes ? std::max(0, partNodes->GetNumNodes()) : 0;
            }
        }
        frameBytes = XQWorkBudget::FrameBytes(parts, nodes);
        work.parts = parts;
        work.vertices = nodes;
    }
    // What the account leaves besides every other count it holds (contour segments, copies, plots, ...).
    const int64_t maxFrames = budget ? XQWorkBudget::FramesOfUnits(charge->Left(budget, work), frameBytes)
                                     : XQWorkBudget::MaxFrames(frameBytes, work);
    // Exactly maxFrames is still accepted. The charge is then set to the units of the whole
    // animation, replacing what this account held before rather than adding to it.
    if (frames <= maxFrames) {
        charge->Set(budget, XQWorkBudget::FrameUnits(frames, frameBytes));
        return true;
    }
    // A refused animation must not go on occupying budget that other work could use.
    charge->Set(budget, 0);
    ZRF_LOG_ERROR(m_logger, zrf::String("The animation asks for %1 frames of %2 bytes each; a model of this size is "
                                        "animated in at most %3 frames. The frame count is refused.")
                                .arg(frames)
                                .arg(static_cast<long>(frameBytes))
                                .arg(static_cast<long>(maxFrames)));
    return false;
}

// Makes the frames match the state list and binds every part to its data and results. Existing
// frames and parts are reused where their IDs still fit, so what hangs on them survives a repeated
// call. The states must have been loaded by PopulateDataModel, as a state that is missing in the
// database ends the call with false.
bool XQFrameGenerator::SetupDisplayModelStructures(XQProgress* progress, int stateID, bool rebuildFrames, XQError* error)
{
    DisplayModelUpdateScope scope(m_owner);
    zrf::Timer timer;
    ZRF_LOG_INFO(m_logger, "XQFrameGenerator::SetupDisplayModelStructures() called");
    XQDatabase* database = GetDatabase();
    if (!database) {
        ZRF_LOG_ERROR(m_logger, zrf::String("Database not found: ID: %1").arg(GetDatabaseID()));
        return false;
    }
    // All mode-shape frames are made from frame 0 with different interpolation factors, which
    // leaves no place for a second state or for frames between states.
    if (m_numModeShapeFrames >= 1) {
        if (m_stateIDs.GetNumItems() > 1) {
            ZRF_LOG_ERROR(m_logger, "Mode shape animation requires only one state specified.");
            return false;
        }
        if (m_numInterstateFrames >= 1) {
            ZRF_LOG_ERROR(m_logger, "Interstate frames is not possible when doing mode shape animation");
            return false;
        }
    }
    // Asked before the frame set is resized or emptied, so a refused animation leaves the present
    // frames untouched.
    if (!AnimationFramesFit(database)) {
        XQError::SafeSetError(error, XQError::XQ_ERR_INCONSISTENT_DATA);
        return false;
    }
    // Frames left from a mode-shape animation carry that type and its interpolation factor. When
    // the generator no longer does mode shapes they are thrown away instead of being reused for
    // plain states.
    if (m_owner->GetNumFrames() > 0 && m_owner->GetFrame(0) && m_numModeShapeFrames == 0 &&
        m_owner->GetFrame(0)->GetFrameType() == XQ_FRAME_MODE_SHAPE) {
        m_owner->SetNumFrames(0);
    } else if (rebuildFrames) {
        m_owner->SetNumFrames(0);
    }
    // Placed after the frames were possibly dropped, so a rebuild takes effect even when the state
    // asked for is not one of this generator's.
    if (stateID >= 0 && m_stateIDs.Find(stateID) < 0) {
        return true;
    }
    XQProgress::SafeSetMessage(progress, L"Generating Display Model...");
    // Slots that already hold a frame are examined in the loop below and reused there; an empty
    // slot gets a new frame.
    m_owner->SetNumFrames(GetNumFrames());
    m_owner->UpdateSetAttributes();

    // Percentage of the progress given to the state loop. Mode shapes leave the remaining 75
    // percent to CreateModeShapeFrames, while interstate animation stops at 50.
    const int h = m_numModeShapeFrames > 0 ? 25 : (m_numInterstateFrames > 0 ? 50 : 100);
    const XQIntRange loopRange = XQProgress::SafeStartSubRange(progress, 0, h);
    const int n = m_stateIDs.GetNumItems();
    const int k = m_numInterstateFrames;
    int lastStateIndex = -1;
    // May be null when the slot is still empty; the loop sets it once it has made or found frame
    // 0. Mode-shape frames are created later only if it is set.
    XQFrame* firstFrame = m_owner->GetNumFrames() > 0 ? m_owner->GetFrame(0) : nullptr;
    for (int i = 0; i < n; ++i) {
        const int id = m_stateIDs[i];
        if (stateID >= 0 && id != stateID) {
            continue;
        }
        const XQIntRange stateRange = StateSubRange(progress, i, n);
        // Same rule as in PopulateDataModel: the first state is completed before an abort is
        // looked at, and what remains is a one-frame model with a matching state list.
        if (i > 0 && stateID < 0 && XQProgress::SafeCheckAbort(progress)) {
            m_owner->SetNumFrames(1);
            m_stateIDs.SetNumItems(1);
            ZRF_LOG_INFO(m_logger, "Animation setup aborted.");
            XQError::SafeSetError(error, XQError::XQ_ERR_USER_ABORT);
            XQProgress::SafeEndSubRange(progress, stateRange);
            XQProgress::SafeEndSubRange(progress, loopRange);
            return false;
        }
        XQDataState* state = FindDataState(database, id, &lastStateIndex);
        if (!state) {
            ZRF_LOG_ERROR(m_logger, zrf::String("Error reading state ID=%1 from DataModel.").arg(id));
            XQProgress::SafeEndSubRange(progress, stateRange);
            XQProgress::SafeEndSubRange(progress, loopRange);
            return false;
        }
        // Slot of the state's own frame, with room for k in-between frames after it. With k = 3,
        // states 0, 1 and 2 go to frames 0, 4 and 8. CreateInterpolatedFrames uses the same
        // formula, so both have to change together.
        const int l = i * (k + 1);
        // A state whose slot lies beyond the frame set is passed over without an error.
        if (l >= m_owner->GetNumFrames()) {
            XQProgress::SafeEndSubRange(progress, stateRange);
            continue;
        }
        XQFrame* frame = m_owner->GetFrame(l);
        bool changed = false;
        if (frame) {
            // A frame that already shows this state is kept as it is. Otherwise changed is set,
            // and the frame's cutting planes, isosurfaces and other derived objects are dropped
            // below.
            if (frame->GetDataStateID() != id) {
                frame->SetDataStateID(id);
                changed = true;
            }
        } else {
            frame = m_owner->CreateFrame();
            frame->SetDataStateID(id);
            m_owner->SetFrame(l, frame);
            ZRF_LOG_INFO(m_logger, zrf::String("XQFrame created. StateID: %1").arg(id));
            changed = true;
        }
        if (l == 0) {
            firstFrame = frame;
        }
        const int partCount = state->GetNumParts(&m_femModelIDs);
        // If the parts cannot be set up the frame gives up its data state, so it does not point to
        // a state that its parts do not match.
        if (!frame->SetNumParts(partCount)) {
            frame->SetDataState(nullptr);
            XQProgress::SafeEndSubRange(progress, stateRange);
            XQProgress::SafeEndSubRange(progress, loopRange);
            return false;
        }
        bool partCreated = false;
        for (int p = 0; p < partCount; ++p) {
            XQDataFEMPart* femPart = state->GetFEMPart(p, &m_femModelIDs);
            const XQPartInstanceID instance = state->GetPartInstanceID(p, &m_femModelIDs);
            XQPart* part = frame->GetPart(p);
            // Parts are matched by position. One in this slot is kept if part ID and model ID
            // agree; any other difference in the instance ID is taken over by the SetID call
            // further down and does not cost a new part.
            if (!part || part->GetID().GetPartID() != instance.GetPartID() ||
                part->GetID().GetFEMModelID() != instance.GetFEMModelID()) {
                part = m_owner->CreatePart();
                if (!part) {
                    XQProgress::SafeEndSubRange(progress, stateRange);
                    XQProgress::SafeEndSubRange(progress, loopRange);
                    return false;
                }
                frame->SetPart(p, part);
                part->SetID(instance);
                partCreated = true;
                ZRF_LOG_DEBUG(m_logger, zrf::String("Part %1: Created").arg(femPart ? femPart->GetID() : -1));
            }
            // femPart may be null, in which case matrix, data and nodes are all cleared on the
            // part instead of keeping those of an earlier state.
            part->SetPartTransformationMatrix(femPart ? femPart->GetTransformationMatrix() : nullptr);
            part->SetDataPart(femPart);
            part->SetID(instance);
            XQNodes* nodes = femPart ? femPart->GetNodes() : nullptr;
            part->SetNodes(nodes);
            // Computed only when flagged stale, so unchanged nodes do not cost another pass.
            if (nodes && nodes->IsBoundingBoxStale()) {
                nodes->ComputeBoundingBox();
            }
            // Forced, because a kept part may still hold scalar, contour and vector objects with
            // the right result IDs but with the data of the previous state or of an earlier load.
            UpdatePartResults(part, state, true);
        }
        frame->FlagBoundingBoxDirty();
        // With the same state and no new part the derived objects stay, which spares computing
        // them again on a plain refresh.
        if (changed || partCreated) {
            DeleteFrameDerivedObjects(frame);
        }
        frame->SetDataState(state);
        XQProgress::SafeEndSubRange(progress, stateRange);
    }
    ZRF_LOG_INFO(m_logger, zrf::String("State loop finished. Time: %1").arg(timer.time()));
    XQProgress::SafeEndSubRange(progress, loopRange);
    // Cloning is skipped while the mode-shape parameters are unchanged. CreateModeShapeFrames
    // clears the flag when it is done, so a repeated setup keeps the frames it made.
    if (m_numModeShapeFrames > 0 && firstFrame && m_modeShapeParamsDirty) {
        const XQIntRange modeRange = XQProgress::SafeStartSubRange(progress, h, 100);
        CreateModeShapeFrames(progress);
        XQProgress::SafeEndSubRange(progress, modeRange);
    }

    // Done once after the loop, when the parts of the handled states exist, as attributes, legends
    // and result settings are derived for the frame set as a whole.
    m_owner->UpdatePartAttributes();
    UpdateScalarAndItemColorLegends();
    m_owner->UpdatePartLegend();
    UpdateResultsSettings();

    XQResultIDArray scalarIDs;
    GetScalarIDs(&scalarIDs, true, true, false);
    XQResultIDArray vectorIDs;
    GetVectorIDs(&vectorIDs, true, false);
    // The results in use are registered before unreferenced data is deleted; in the other order
    // the database would judge by the previous selection and could drop what the parts were just
    // given.
    database->RegisterClientResultUsage(m_owner, scalarIDs, vectorIDs);
    if (database->GetDeleteUnreferencedData()) {
        database->DeleteUnreferencedItems();
    }
    database->ClearStaleFlags();
    XQProgress::SafeUpdate(progress, 100);
    XQProgress::SafeSetMessage(progress, L"Done.");
    ZRF_LOG_INFO(m_logger,
                 zrf::String(".. XQFrameGenerator::SetupDisplayModelStructures(): Time used: %1").arg(timer.time()));
    return true;
}

// Brings the result objects of one part in line with the selected results: missing ones are
// created, and those no longer selected are removed. The force flag renews existing scalar,
// contour and vector objects, while displacements and element results are not affected by it.
// Returns false only without a database; a null part or state means nothing to do and gives true.
bool XQFrameGenerator::UpdatePartResults(XQPart* part, XQDataState* state, bool force)
{
    if (!GetDatabase()) {
        return false;
    }
    if (!part || !state) {
        return true;
    }
    const XQPartInstanceID& id = part->GetID();
    const int partID = id.GetPartID();

    // Asked per part, as the fringe result can depend on the part's identity within the frame set.
    // The contour lines below use one result for all parts.
    const XQResultID fringeID = GetEffectiveFringesResultID(part->GetFrameSetPartIdent());
    XQDataPartScalarResult* scalarData = fringeID.GetResultID() >= 0 ? state->GetScalarPart(id, fringeID) : nullptr;
    UpdatePartScalarObject<XQPartScalarResult>(
        m_logger, partID, "XQPartScalarResult", fringeID, scalarData, force, [part] { return part->GetScalarResult(); },
        [part](XQPartScalarResult* result) { part->SetScalarResult(result); });

    XQDataPartScalarResult* contourData =
        m_contourLinesResultID.GetResultID() >= 0 ? state->GetScalarPart(id, m_contourLinesResultID) : nullptr;
    UpdatePartScalarObject<XQPartContourLines>(
        m_logger, partID, "XQPartContourLines", m_contourLinesResultID, contourData, force,
        [part] { return part->GetContourLines(); }, [part](XQPartContourLines* lines) { part->SetContourLines(lines); });

    for (int v = 0; v < m_vectorResultIDs.GetNumItems(); ++v) {
        const XQResultID vectorID = m_vectorResultIDs.Get(v);
        XQDataPartVectorResult* data = state->GetVectorPart(id, vectorID);
        if (!data) {
            continue;
        }
        const int existing = part->GetVectorIndex(vectorID);
        // Without force an existing object stays. With force it is deleted first, so that the part
        // does not end up with two objects of the same result.
        if (existing >= 0 && !force) {
            continue;
        }
        if (existing >= 0) {
            part->DeleteVectorResult(existing);
        }
        XQPartVectorResult* result = new XQPartVectorResult;
        result->SetID(vectorID);
        result->SetDataVectorPart(data);
        part->AddVectorResult(result);
        ZRF_LOG_INFO(m_logger, zrf::String("Part %1: XQPartVectorResult created. ID: %2").arg(partID).arg(vectorID.GetResultID()));
    }
    // Runs after the additions, but cannot touch them: the IDs just added come from the same array
    // that is used here as the list of wanted ones.
    DeleteUnwantedPartResults(
        m_logger, partID, "XQPartVectorResult", part->GetNumVectorResults(), m_vectorResultIDs,
        [part](int v) { return part->GetVectorResult(v); }, [part](int v) { part->DeleteVectorResult(v); });

    XQDataPartDisplacements* displacementData =
        m_displacementResultID >= 0 ? state->GetDisplacementPart(id, m_displacementResultID) : nullptr;
    if (displacementData && displacementData->GetNodes()) {
        if (!part->GetDisplacements()) {
            part->SetDisplacements(new XQPartDisplacements);
        }
        XQPartDisplacements* displacements = part->GetDisplacements();
        // The displacement object is kept between calls and is given new data only when its nodes
        // are not those of the current data. This avoids computing the value range again for
        // unchanged displacements.
        if (displacements->GetNodes() != displacementData->GetNodes()) {
            displacements->SetDataPart(displacementData);
            displacements->SetID(m_displacementResultID);
            // The range is computed against the part's own undisplaced nodes, so these must be set
            // on the part before this method is called, as SetupDisplayModelStructures does.
            displacementData->ComputeMinMax(part->GetNodes());
            ZRF_LOG_INFO(m_logger, zrf::String("Part %1: Displacements updated.").arg(partID));
        }
        XQNodes* displaced = displacements->GetNodes();
        // The displaced nodes have a bounding box of their own. It has to be current before the
        // part computes its box, which is why the two calls come in this order.
        if (displaced && displaced->IsBoundingBoxStale()) {
            displaced->ComputeBoundingBox();
            part->ComputeBoundingBox(true);
        } else {
            part->ComputeBoundingBox(false);
        }
    } else {
        // Also reached when the data has no nodes: without displaced positions the part goes back
        // to its undisplaced shape.
        part->SetDisplacements(nullptr);
    }

    for (int r = 0; r < m_elementResultIDs.GetNumItems(); ++r) {
        const XQResultID elementID = m_elementResultIDs.Get(r);
        XQDataPartElementResult* data = state->GetElementResultPart(id, elementID);
        // An object that exists already is left alone, whatever force says.
        if (!data || part->GetElementResultIndex(elementID) >= 0) {
            continue;
        }
        XQPartElementResult* result = new XQPartElementResult;
        result->SetID(elementID);
        result->SetDataElementResultPart(data);
        part->AddElementResult(result);
        ZRF_LOG_INFO(m_logger, zrf::String("Part %1: XQPartElementResult created. ID: %2").arg(partID).arg(elementID.GetResultID()));
    }
    DeleteUnwantedPartResults(
        m_logger, partID, "XQPartElementResult", part->GetNumElementResults(), m_elementResultIDs,
        [part](int r) { return part->GetElementResult(r); }, [part](int r) { part->DeleteElementResult(r); });
    part->UpdateCurrentTransformationMatrix(state);
    return true;
}

// Fills frames 1 to n - 1 with clones of frame 0 that differ in their interpolation factor. Frame
// 0 must be complete by then, since the clones take over its state, parts and results. Returns
// false when there is no frame 0 to clone.
bool XQFrameGenerator::CreateModeShapeFrames(XQProgress* progress)
{
    if (!m_owner || m_owner->GetNumFrames() < 1 || !m_owner->GetFrame(0)) {
        return false;
    }
    zrf::Timer timer;
    XQProgress::SafeSetMessage(progress, L"Setting up mode shape animation...");
    XQFrame* first = m_owner->GetFrame(0);
    // Frame 0 is itself the first step of the animation. Its type is also what
    // SetupDisplayModelStructures looks at later to recognise frames left from a mode-shape
    // animation.
    first->SetModeShapeInterpolationFactor(GetModeShapeInterpolationFactor(0));
    first->SetFrameType(XQ_FRAME_MODE_SHAPE);
    const int n = std::min(m_numModeShapeFrames, m_owner->GetNumFrames());
    for (int i = 1; i < n; ++i) {
        // The previous frame leaves the slot before the clone is made, so that old and new frame
        // need not be held at the same time.
        m_owner->SetFrame(i, nullptr);
        XQFrame* clone = first->Clone();
        clone->SetFrameType(XQ_FRAME_MODE_SHAPE);
        clone->SetModeShapeInterpolationFactor(GetModeShapeInterpolationFactor(i));
        m_owner->SetFrame(i, clone);
        XQProgress::SafeUpdate(progress, i + 1, n);
    }
    XQProgress::SafeUpdate(progress, 100);
    // Until something marks the parameters as changed again, SetupDisplayModelStructures does not
    // repeat the cloning.
    m_modeShapeParamsDirty = false;
    ZRF_LOG_INFO(m_logger, zrf::String("CreateModeShapeFrames: Time used: %1").arg(timer.time()));
    return true;
}

// Fills the slots between two neighbouring state frames with clones of the earlier one, whose
// displacements, scalars and vectors are replaced by interpolated ones. Whatever is not
// interpolated stays as it is in the earlier frame. With a single state there is no pair, and the
// call does nothing but report success.
bool XQFrameGenerator::CreateInterpolatedFrames(XQProgress* progress)
{
    const int n = m_stateIDs.GetNumItems();
    if (n == 0 || !m_owner) {
        return true;
    }
    XQProgress::SafeSetMessage(progress, L"Generating interstate frames...");
    const int k = m_numInterstateFrames;
    for (int i = 0; i + 1 < n; ++i) {
        const int ia = i * (k + 1);
        const int ib = (i + 1) * (k + 1);
        // Both end frames must exist; a pair with a missing end is left out and the remaining
        // pairs are still handled.
        if (ib >= m_owner->GetNumFrames() || !m_owner->GetFrame(ia) || !m_owner->GetFrame(ib)) {
            continue;
        }
        const XQFrame* a = m_owner->GetFrame(ia);
        const XQFrame* b = m_owner->GetFrame(ib);
        for (int j = 1; j <= k; ++j) {
            const int d = ia + j;
            m_owner->SetFrame(d, nullptr);
            XQFrame* clone = a->Clone();
            clone->SetFrameType(XQ_FRAME_INTERSTATE);
            // Evenly spaced position between the two state frames, never 0 or 1, as those are the
            // state frames themselves. With k = 3 the three frames get 0.25, 0.5 and 0.75.
            const float f = (1.0f / static_cast<float>(k + 1)) * static_cast<float>(j);
            // Parts are paired by index, so the loop ends at the shortest of the three lists.
            // Surplus parts of the clone keep the values of the earlier frame.
            const int parts = std::min(clone->GetNumParts(), std::min(a->GetNumParts(), b->GetNumParts()));
            for (int p = 0; p < parts; ++p) {
                XQPart* c = clone->GetPart(p);
                const XQPart* pa = a->GetPart(p);
                const XQPart* pb = b->GetPart(p);
                if (!c || !pa || !pb) {
                    continue;
                }
                // Interpolation needs the values at both ends. If one is missing the clone keeps
                // what it took over from the earlier frame; the same holds for scalars and
                // vectors.
                if (pa->GetDisplacements() && pb->GetDisplacements()) {
                    XQPartDisplacements* displacements = new XQPartDisplacements;
                    displacements->CreateInterpolatedDisplacements(*pa->GetDisplacements(), *pb->GetDisplacements(), f);
                    c->SetDisplacements(displacements);
                }
                if (pa->GetScalarResult() && pb->GetScalarResult()) {
                    XQPartScalarResult* scalar = new XQPartScalarResult;
                    scalar->CreateInterpolatedResult(*pa->GetScalarResult(), *pb->GetScalarResult(), f);
                    c->SetScalarResult(scalar);
                }
                for (int v = 0; v < std::min(pa->GetNumVectorResults(), pb->GetNumVectorResults()); ++v) {
                    if (pa->GetVectorResult(v) && pb->GetVectorResult(v) && v < c->GetNumVectorResults()) {
                        XQPartVectorResult* vector = new XQPartVectorResult;
                        vector->CreateInterpolatedResult(*pa->GetVectorResult(v), *pb->GetVectorResult(v), f);
                        c->SetVectorResult(v, vector);
                    }
                }
            }
            m_owner->SetFrame(d, clone);
            // With 3 states and k = 3 this counts from 1 to 6. For k = 0 the inner loop does not
            // run, so a total of zero is not reported.
            XQProgress::SafeUpdate(progress, i * k + j, k * (n - 1));
        }
    }
    XQProgress::SafeUpdate(progress, 100);
    return true;
}

// Wraps BuildVizModel and turns running out of memory into an ordinary false. By the time the
// handler runs, the update scope inside BuildVizModel has been unwound and has sent its end. Other
// exceptions pass through.
bool XQFrameGenerator::UpdateVizModel(int frameIndex, XQProgress* progress, bool freeMemory)
{
    ZRF_LOG_INFO(m_logger, "XQFrameGenerator::UpdateVizModel() called");
    // Every part's render data and render parts are made aside and taken whole, so a failure part-way leaves
    // each part drawing either its previous picture or its new one; the next update builds what is missing.
    try {
        return BuildVizModel(frameIndex, progress, freeMemory);
    } catch (std::bad_alloc const&) {
        // A frame that ran out between making its parts' render data and their render parts: the parts take back
        // the data they draw.
        const int count = m_owner ? m_owner->GetNumFrames() : 0;
        // Same frame range as in BuildVizModel. Without an owner count is 0, so last is below
        // first and the loop is not entered.
        const int first = frameIndex < 0 ? 0 : frameIndex;
        const int last = frameIndex < 0 ? count - 1 : std::min(frameIndex, count - 1);
        for (int f = first; f <= last; ++f) {
            XQFrame* frame = m_owner->GetFrame(f);
            for (int p = 0; frame && p < frame->GetNumParts(); ++p) {
                if (XQPart* part = frame->GetPart(p)) {
                    part->TakeBackDrawnRenderData();
                }
            }
        }
        XQOutOfMemoryLog::Error(m_logger, xqo_generator_generate::VIZ_MODEL_OUT_OF_MEMORY);
        return false;
    }
}

// Works in two passes over the chosen frames. The first makes the render data of the parts; the
// second turns it into render parts, after the bounding boxes and the vector scaling have been
// updated for all of them. False means no owner, missing rendering capabilities, a user abort, or
// a frame whose batches could not be made.
bool XQFrameGenerator::BuildVizModel(int frameIndex, XQProgress* progress, bool freeMemory)
{
    zrf::Timer timer;
    XQIntRange range = XQProgress::SafeStartSubRange(progress, 0, 85);
    XQProgress::SafeSetMessage(progress, L"Updating OrvViz model...");
    // May come before the null check, since the scope accepts a null owner.
    DisplayModelUpdateScope scope(m_owner);
    if (!m_owner) {
        XQProgress::SafeEndSubRange(progress, range);
        return false;
    }
    if (!m_owner->GetEffectFactory()) {
        // Render parts get their effects from the factories that the owner installs with its capabilities.
        ZRF_LOG_ERROR(m_logger, "effectFactory: the rendering capabilities are not configured");
        XQProgress::SafeEndSubRange(progress, range);
        return false;
    }
    XQDatabase* database = GetDatabase();
    const bool precomputed = database && database->GetMetaData()->m_hasPrecomputedFeatures != 0;
    // Cutting planes, isosurfaces, isovolumes and particle traces are computed from the frame's
    // state and parts, so that data must not be freed while such objects are defined. With
    // precomputed features in the database the wish of the caller stands.
    if (!precomputed &&
        (m_owner->GetCutPlaneManager()->GetNumPlanes() > 0 || m_owner->GetIsoSurfaceManager()->GetNumSurfaces() > 0 ||
         m_owner->GetIsoVolumeManager()->GetNumVolumes() > 0 || m_owner->GetParticleTraceManager()->GetNumGroups() > 0)) {
        freeMemory = false;
    }
    std::vector<std::unique_ptr<zrf::AtomicCounter>> counterStore;
    for (int c = 0; c < 10; ++c) {
        counterStore.push_back(std::make_unique<zrf::AtomicCounter>(0));
    }
    // Plain pointers for the functor; counterStore keeps the ownership until the final log lines
    // have read the values. Entries 0 to 5 collect times, which are divided by 1000 for the log, 6
    // to 8 count reused data, and 9 counts parts.
    zrf::AtomicCounter* counters[10];
    for (int c = 0; c < 10; ++c) {
        counters[c] = counterStore[static_cast<size_t>(c)].get();
    }

    const int frameCount = m_owner->GetNumFrames();
    const int first = frameIndex < 0 ? 0 : frameIndex;
    // Clipped to the existing frames. An index past the end makes last smaller than first, so the
    // loops do not run.
    const int last = frameIndex < 0 ? frameCount - 1 : std::min(frameIndex, frameCount - 1);
    const double maxOutline = m_owner->GetAttributes().GetMaximumOutlineCreaseAngleDegrees();
    const double degToRad = 3.14159265358979323846 / 180.0;
    // Per frame, the parts that kept their previous render data: they keep the render parts drawing it too.
    std::vector<std::vector<unsigned char>> keptParts(static_cast<size_t>(std::max(0, last - first + 1)));
    for (int i = first; i <= last; ++i) {
        // Looked at between frames only, so a frame that has been started is finished. Frames
        // already handled keep their new render data, while the second pass does not take place.
        if (XQProgress::SafeCheckAbort(progress)) {
            XQProgress::SafeSetMessage(progress, L"Aborted by user..");
            XQProgress::SafeEndSubRange(progress, range);
            return false;
        }
        XQProgress::SafeUpdate(progress, i, frameCount);
        XQFrame* frame = m_owner->GetFrame(i);
        if (!frame) {
            continue;
        }
        for (int p = 0; p < frame->GetNumParts(); ++p) {
            const XQPart* part = frame->GetPart(p);
            const XQFrameSetPartAttributes* attributes = part ? part->GetPartAttributes() : nullptr;
            const XQDataFEMElements* elements = part && part->GetDataPart() ? part->GetDataPart()->GetElements() : nullptr;
            // Prepared ahead of the functor, and only for visible parts; hidden ones would pay for
            // information that is not drawn.
            if (elements && attributes && attributes->GetPartAttributes().GetVisible()) {
                elements->ComputeNeighbourInformation();
            }
        }
        XQUpdateFrameVizPartsFunctor functor;
        functor.generator = this;
        functor.frame = frame;
        functor.frameSet = m_owner;
        functor.counters = counters;
        functor.frameIndex = i;
        functor.normalEdgeThreshold = m_owner->GetAttributes().GetNormalEdgeThresholdDegrees() * degToRad;
        functor.outlineCreaseAngle = m_owner->GetAttributes().GetOutlineCreaseAngleDegrees() * degToRad;
        // A huge angle acts as no limit. Converted to radians like the others it would shrink to
        // about 3.1e306 and no longer be the largest double, so the maximum is passed on directly.
        functor.maxOutlineCreaseAngle = maxOutline > 1e308 ? std::numeric_limits<double>::max() : maxOutline * degToRad;
        // The outer vector got its full size above and does not grow in this loop, so this
        // reference and the pointers given to the functor stay valid.
        std::vector<unsigned char>& kept = keptParts[static_cast<size_t>(i - first)];
        // Starts with no part kept; the second pass skips a part whose entry has become non-zero.
        kept.assign(static_cast<size_t>(std::max(0, frame->GetNumParts())), 0);
        functor.keptParts = &kept;
        functor.keptPartsOfEarlierFrames = &keptParts;
        // Frame f has its entry at f - first. When only frame 4 is updated, first is 4 and its
        // entry is number 0.
        functor.firstKeptFrame = first;
        functor(0, frame->GetNumParts());
    }
    XQProgress::SafeEndSubRange(progress, range);
    // The boxes of the frames come first, as the box of the whole frame set is updated from the
    // owner right after.
    for (int i = first; i <= last; ++i) {
        if (XQFrame* frame = m_owner->GetFrame(i)) {
            frame->UpdateBoundingBox(true);
        }
    }
    XQProgress::SafeUpdate(progress, 88);
    m_owner->UpdateBoundingBox(true);
    m_owner->UpdateVectorAutoScaling(XQ_NO_RESULT_ID);

    range = XQProgress::SafeStartSubRange(progress, 90, 100);
    const bool optimize = m_owner->GetOptimizeZrfParts();
    bool optimised = true;
    for (int kk = first; kk <= last; ++kk) {
        XQProgress::SafeUpdate(progress, kk, frameCount);
        XQFrame* frame = m_owner->GetFrame(kk);
        if (!frame) {
            continue;
        }
        XQZrfPartOptimizer* optimizer = frame->GetPartOptimizer();
        if (optimize) {
            optimizer->Clear();
            // A negative batch size is raised to 0, because the conversion to an unsigned type
            // would turn it into an enormous number.
            optimizer->SetPrimitivesPerOutputGeo(static_cast<size_t>(std::max(0, m_owner->GetOptimizeZrfPartsBatchSize())));
            // The split into batches is made anew at frame 0 and then used for the following
            // frames too. An update of a single later frame therefore works with the split that is
            // already held.
            if (kk == 0 && m_owner->GetOptimizeZrfPartsBatchSize() != 0 && !IsScalarFilteringEnabledForAnyPart()) {
                // The new object is made before the old one goes, so that the generator never holds a freed one.
                XQZrfPartOptimizerSplitBatches* batches = new XQZrfPartOptimizerSplitBatches;
                // This reference belongs to the generator and is given back by SafeRelease when
                // the next split replaces it.
                batches->addRef();
                XQRefCountClass::SafeRelease(m_splitBatches);
                m_splitBatches = batches;
            }
        }
        // Visible vectors of the whole frame, summed over the selected results and all parts. It
        // must be complete before the part loop, as each part gets the total and not its own
        // share.
        int vectorCount = 0;
        for (int v = 0; v < m_vectorResultIDs.GetNumItems(); ++v) {
            for (int p = 0; p < frame->GetNumParts(); ++p) {
                if (const XQPart* part = frame->GetPart(p)) {
                    vectorCount += part->GetNumVisibleVectors(m_vectorResultIDs.Get(v));
                }
            }
        }
        zrf::Timer partTimer;
        // A reference part from an earlier frame is looked up only for these two displays;
        // otherwise each part is updated without one.
        const bool needReference = m_owner->GetShaderBasedModeShapeAnimationActive() ||
                                   m_owner->GetAttributes().m_showUndeformedModel;
        for (int p = 0; p < frame->GetNumParts(); ++p) {
            XQPart* part = frame->GetPart(p);
            XQFrameSetPartAttributes* attributes = part ? part->GetPartAttributes() : nullptr;
            if (!attributes || !attributes->GetPartAttributes().GetVisible()) {
                continue;
            }
            // An optimised frame starts its joined parts afresh, so there every part hands its parts over again.
            const std::vector<unsigned char>& kept = keptParts[static_cast<size_t>(kk - first)];
            if (!optimize && static_cast<size_t>(p) < kept.size() && kept[static_cast<size_t>(p)] != 0) {
                continue;
            }
            const XQPart* reference = needReference && kk > 0 ? FindEqualPart(part->GetID(), kk) : nullptr;
            part->UpdateZrfParts(m_owner, attributes, reference, vectorCount);
            if (freeMemory) {
                // Comes after UpdateZrfParts, which still needs the data that is freed here.
                part->FreeAllMemoryNotNeededForVisualization();
            }
            ZRF_LOG_DEBUG(m_logger, zrf::String("Part updated (%1): Time used: %2").arg(p).arg(partTimer.lapTime()));
        }
        // A frame whose batches could not be made keeps its previous ones; the update tells of it.
        if (optimize && !optimizer->OptimizeParts(m_visibilityResultID < 0 ? m_splitBatches : nullptr)) {
            optimised = false;
        }
        // The state is taken out of the database by comparing pointers, and only then does the
        // frame forget it. Setting up the frame again later requires the state to be loaded first.
        if (freeMemory && database) {
            if (XQDataState* state = frame->GetDataState()) {
                XQDataStateIPArray& states = database->GetStates();
                for (int s = 0; s < states.GetSize(); ++s) {
                    if (states[s] == state) {
                        states.RemoveAt(s, 1, true);
                        // The removal shifts the entries behind, and the state has been found, so
                        // the search ends here.
                        break;
                    }
                }
            }
            frame->SetDataState(nullptr);
        }
    }
    XQProgress::SafeEndSubRange(progress, range);
    XQProgress::SafeUpdate(progress, 100);

    // Ranges that follow the visible items can be settled only now, after the visible parts have
    // been updated.
    XQResultIDArray scalarIDs;
    GetScalarIDs(&scalarIDs, true, true, true);
    bool rangeSet = false;
    for (int s = 0; s < scalarIDs.GetNumItems(); ++s) {
        const XQScalarSettings* settings = m_owner->GetScalarSettings(scalarIDs.Get(s));
        if (settings && settings->GetAutoFullRange() && settings->GetComputeMinMaxFromVisibleItems()) {
            m_owner->SetFullFringeRange(scalarIDs.Get(s));
            rangeSet = true;
        }
    }
    // Runs over all frames, not just the updated ones, because the scalar settings belong to the
    // frame set and a new range changes the colours in the other frames too.
    if (rangeSet) {
        for (int f = 0; f < frameCount; ++f) {
            if (XQFrame* frame = m_owner->GetFrame(f)) {
                frame->QuickUpdate(static_cast<XQQuickUpdateTask>(5), f);
            }
        }
    }
    // The derived objects (cutting planes, isosurfaces, isovolumes, cut surfaces) and particle traces are not
    // re-versioned: each frame's are computed again when what they are computed over changed (the frame's state,
    // parts, nodes, transformations or results), and only then, so that a display update that leaves those as they
    // were (a click on the case, another frame built) keeps them.
    const auto seconds = [&counters](int index) { return static_cast<double>(static_cast<int>(*counters[index])) / 1000.0; };
    ZRF_LOG_INFO(m_logger, zrf::String(".. XQFrameGenerator::UpdateVizModel(): Time used: %1 (Mesh: %2, OutlineMesh: %3, "
                                       "splitEltNode: %4, splitNodes: %5, triSplitter: %6, eltExp: %7)")
                               .arg(timer.time())
                               .arg(seconds(1))
                               .arg(seconds(2))
                               .arg(seconds(3))
                               .arg(seconds(5))
                               .arg(seconds(4))
                               .arg(seconds(0)));
    ZRF_LOG_INFO(m_logger, zrf::String("..                   Reuse: TriangleData: %1, MeshData: %2, OutlineData: %3 (Num parts: %4)")
                               .arg(static_cast<int>(*counters[6]))
                               .arg(static_cast<int>(*counters[7]))
                               .arg(static_cast<int>(*counters[8]))
                               .arg(static_cast<int>(*counters[9])));
    // False if the batches of some frame failed, although the other frames were still updated to
    // the end.
    return optimised;
}
