/*
 * Brings the derived objects of a frame set (cutting planes, cut surfaces, isosurfaces, isovolumes
 * and particle traces) up to date with their managers' parameters. For the first four, each chosen
 * frame gets the manager's parameter array and does the work itself. Particle traces are steered
 * from here: per frame, a digest of the inputs and the parameter versions select the traces to
 * compute, each result replaces the old one, and the drawables are then brought up to date. Frames
 * are handled in ascending order because a transient trace starts where it ended in an earlier
 * frame.
 */
#include "LibUnstructDisplay/XQOFrameSet.h"

#include "LibRender/zrfClipPlaneSet.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOCutPlaneDisplay.h"
#include "LibUnstructDisplay/XQOCutSurface.h"
#include "LibUnstructDisplay/XQODigest.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOIsoSurface.h"
#include "LibUnstructDisplay/XQOIsoSurfaceDisplay.h"
#include "LibUnstructDisplay/XQOIsoVolume.h"
#include "LibUnstructDisplay/XQOIsoVolumeDisplay.h"
#include "LibUnstructDisplay/XQOOutOfMemoryLog.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOParticleTrace.h"
#include "LibUnstructDisplay/XQOParticleTraceDisplay.h"
#include "LibUnstructDisplay/XQOZrfShaderProgramFactory.h"
#include "LibUnstructDisplay/XQScalarSettings.h"
#include "LibUnstructGrid/Base/XQAssertText.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDataState.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Derived/XQParticleTraceData.h"
#include "LibUnstructGrid/Derived/XQParticleTraceMethod.h"
#include "LibUnstructGrid/Derived/XQParticleTraceParameters.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

#include <chrono>
#include <memory>
#include <new>
#include <vector>

namespace XQFrameSetUpdateDetail {

// The largest finite double serves as a mark: a trace end that is not known yet, and the time
// limit of a frame that has no next frame.
constexpr double LARGEST = 1.7976931348623157e308;

// Made at start-up: logging them after running out of memory asks for no more than the log's record.
const zrf::String TRACES_OUT_OF_MEMORY("Out of memory computing the particle traces: the traces not computed keep "
                                       "their previous ones.");
const zrf::String TRACES_DONE_OUT_OF_MEMORY("Out of memory after computing the particle traces.");

// A trace with at least one point ends at its last point; a trace without points leaves the end as it was.
void NoteTraceEnd(const XQDisplayParticleTrace& display, XQVector* end)
{
    const XQParticleTraceData* data = display.GetData();
    // A display without data counts as a trace without points, so a transient trace resumes from
    // the last end found in an earlier frame.
    if (data && data->GetNumPoints() > 0) {
        *end = data->GetPosition(data->GetNumPoints() - 1);
    }
}

// What the frame's traces are computed over: the state, its time and mode-shape factor, every part's nodes (their
// block and version), elements and transformation, and the state's results that the traces follow and map.
uint64_t TraceInputs(const XQFrame& frame, const std::vector<XQParticleTraceParameters*>& parameters)
{
    XQDigest digest;
    const XQDataState* state = frame.GetDataState();
    digest.Add(state);
    digest.Add(frame.GetTime());
    digest.Add(frame.GetModeShapeInterpolationFactor());
    for (int p = 0; p < frame.GetNumParts(); ++p) {
        const XQPart* part = frame.GetPart(p);
        digest.Add(part);
        // The null pointer is already in the digest, so a part that goes away changes the value
        // even though nothing more is added for it.
        if (!part) {
            continue;
        }
        const XQDataFEMPart* dataPart = part->GetDataPart();
        digest.Add(dataPart);
        if (dataPart) {
            digest.Add(dataPart->GetNodeVersion());
            digest.Add(dataPart->GetElementVersion());
            digest.Add(dataPart->GetElements());
        }
        const XQNodes* nodes = part->GetCurrentNodes();
        // Block and version are both needed: another node block may carry the same version number
        // as the one it replaced.
        digest.Add(nodes);
        digest.Add(nodes ? nodes->GetVersion() : -1);
        XQMatrix4 matrix;
        const bool transformed = part->GetCurrentTransformationMatrix(&matrix);
        digest.Add(transformed);
        // The matrix is read only when the part reports one; the flag added before it tells an
        // untransformed part from a transformed one.
        for (int k = 0; transformed && k < 16; ++k) {
            digest.Add(matrix.Get(k));
        }
    }
    for (int m = 0; state && m < state->GetNumFEMModels(); ++m) {
        const XQDataFEMModel* model = state->GetFEMModel(m);
        digest.Add(model);
        // Results are looked up again on each call, so one that appears or goes away between two
        // updates changes the digest although the IDs in the parameters stay the same.
        for (size_t k = 0; model && k < parameters.size(); ++k) {
            if (parameters[k]) {
                digest.Add(model->GetVectorByID(parameters[k]->GetVectorID()));
                digest.Add(model->GetScalarByID(parameters[k]->GetMapScalarID()));
            }
        }
    }
    return digest.Value();
}

// Runs the frame operation on every frame (-1), on one frame, or on none (below -1 or past the count).
template <class Update>
bool ForFrames(XQFrameSet* frameSet, int frameIndex, Update update)
{
    const int count = frameSet->GetNumFrames();
    // With 3 frames, -1 runs frames 0 to 2, 2 runs the last frame alone, and -2 or 3 runs nothing
    // and gives false.
    if (count == 0 || frameIndex < -1 || frameIndex >= count) {
        return false;
    }
    bool any = false;
    const int first = frameIndex == -1 ? 0 : frameIndex;
    const int last = frameIndex == -1 ? count - 1 : frameIndex;
    for (int i = first; i <= last; ++i) {
        if (XQFrame* frame = frameSet->GetFrame(i)) {
            // The call stands left of || so that it runs for each frame; the other way round, the
            // first success would skip the frames after it.
            any = update(frame) || any;
        }
    }
    return any;
}

} // namespace XQFrameSetUpdateDetail

// The result is true if the frame's own update returned true for at least one chosen frame. The
// three methods below follow the same pattern with their own manager, which must exist before the
// lambda uses it.
bool XQFrameSet::UpdateCutPlanes(int frameIndex, bool force, XQProgress* progress)
{
    XQ_ASSERT_TEXT_RETURN_VALUE(m_cutPlaneManager, "m_pCutPlaneManager", false);
    return XQFrameSetUpdateDetail::ForFrames(this, frameIndex, [&](XQFrame* frame) {
        return frame->UpdateCutPlanes(m_cutPlaneManager->GetParameterArray(), force, progress);
    });
}

bool XQFrameSet::UpdateCutSurfaces(int frameIndex, bool force, XQProgress* progress)
{
    XQ_ASSERT_TEXT_RETURN_VALUE(m_cutSurfaceManager, "m_pCutSurfaceManager", false);
    return XQFrameSetUpdateDetail::ForFrames(this, frameIndex, [&](XQFrame* frame) {
        return frame->UpdateCutSurfaces(m_cutSurfaceManager->GetParameterArray(), force, progress);
    });
}

bool XQFrameSet::UpdateIsoSurfaces(int frameIndex, bool force, XQProgress* progress)
{
    XQ_ASSERT_TEXT_RETURN_VALUE(m_isoSurfaceManager, "m_pIsoSurfaceManager", false);
    return XQFrameSetUpdateDetail::ForFrames(this, frameIndex, [&](XQFrame* frame) {
        return frame->UpdateIsoSurfaces(m_isoSurfaceManager->GetParameterArray(), force, progress);
    });
}

bool XQFrameSet::UpdateIsoVolumes(int frameIndex, bool force, XQProgress* progress)
{
    XQ_ASSERT_TEXT_RETURN_VALUE(m_isoVolumeManager, "m_pIsoVolumeManager", false);
    return XQFrameSetUpdateDetail::ForFrames(this, frameIndex, [&](XQFrame* frame) {
        return frame->UpdateIsoVolumes(m_isoVolumeManager->GetParameterArray(), force, progress);
    });
}

bool XQFrameSet::UpdateCutIsoParticle(int frameIndex)
{
    bool any = UpdateCutPlanes(frameIndex, false, nullptr);
    // Each update is called left of ||, so it runs even when an earlier kind of object already
    // reported a change.
    any = UpdateCutSurfaces(frameIndex, false, nullptr) || any;
    any = UpdateIsoSurfaces(frameIndex, false, nullptr) || any;
    any = UpdateIsoVolumes(frameIndex, false, nullptr) || any;
    any = UpdateParticleTraces(frameIndex, false, nullptr) || any;

    const XQDatabaseMetaData* metaData = m_database ? m_database->GetMetaData() : nullptr;
    if (any && m_database && m_database->GetDataInterface() && metaData && metaData->m_hasPrecomputedFeatures == 1) {
        XQResultIDArray ids;
        m_generator->GetScalarIDs(&ids, false, false, true);
        for (int k = 0; k < ids.GetNumItems(); ++k) {
            const XQResultID id = ids.Get(k);
            XQScalarSettings* settings = GetScalarSettings(id);
            // Only results set to follow their full range automatically are touched; the others
            // keep the range they have.
            if (!settings || !settings->GetAutoFullRange()) {
                continue;
            }
            ZRF_LOG_INFO(m_logger.p(), "Full range set for scalar result due to precomputed items");
            SetFullFringeRange(id);
            // Ranges are set for any frameIndex, but displays are refreshed only for one valid
            // frame: with -1 the loop goes on to the next result here.
            XQFrame* frame = frameIndex >= 0 && frameIndex < GetNumFrames() ? GetFrame(frameIndex) : nullptr;
            if (!frame) {
                continue;
            }
            for (int i = 0; i < frame->GetNumCutPlanes(); ++i) {
                // A display and its attributes are matched by position, so the frame's list must
                // be in the manager's order.
                const XQCutPlaneAttributes* attributes = m_cutPlaneManager->GetAttributes(i);
                if (frame->GetCutPlane(i) && attributes) {
                    frame->GetCutPlane(i)->QuickUpdate(XQ_QUT_CONTOUR_LINES, this, *attributes, frameIndex);
                }
            }
            for (int i = 0; i < frame->GetNumIsoSurfaces(); ++i) {
                const XQIsoSurfaceAttributes* attributes = m_isoSurfaceManager->GetAttributes(i);
                if (frame->GetIsoSurface(i) && attributes) {
                    // For an isosurface this task recomputes the texture coordinates from the
                    // legend, whose range has just changed, and rebuilds the parts if contour
                    // lines are set.
                    frame->GetIsoSurface(i)->QuickUpdate(XQ_QUT_CONTOUR_LINES, this, *attributes);
                }
            }
            for (int i = 0; i < frame->GetNumIsoVolumes(); ++i) {
                const XQIsoVolumeAttributes* attributes = m_isoVolumeManager->GetAttributes(i);
                if (frame->GetIsoVolume(i) && attributes) {
                    frame->GetIsoVolume(i)->QuickUpdate(XQ_QUT_CONTOUR_LINES, this, *attributes);
                }
            }
            for (int i = 0; i < frame->GetNumParticleTraces(); ++i) {
                if (XQDisplayParticleTrace* trace = frame->GetParticleTrace(i)) {
                    trace->QuickUpdate(XQ_QUT_CONTOUR_LINES, this, frameIndex);
                }
            }
        }
    }

    zrf::ClipPlaneSet planes;
    // Runs even when nothing was updated, so that the stored clip planes belong to the frame asked
    // for last.
    RetrieveCuttingPlaneClipPlaneSetForFrame(frameIndex, &planes);
    m_clippingData.storeCuttingPlaneClipPlanes(planes);
    return any;
}

// Computes the traces that are out of date and returns whether at least one was handled; traces
// loaded as precomputed do not count. Unlike ForFrames, the loop goes through all frames whatever
// frameIndex is, because transient traces run from frame to frame. frameIndex limits only the
// steady traces.
bool XQFrameSet::UpdateParticleTraces(int frameIndex, bool force, XQProgress* progress)
{
    XQ_ASSERT_TEXT_RETURN_VALUE(m_particleTraceManager, "m_pParticleTraceManager", false);
    const int frameCount = GetNumFrames();
    if (frameCount == 0) {
        return false;
    }
    // A clock that takes no memory, so that the update can start when little is left.
    const auto start = std::chrono::steady_clock::now();
    XQParticleTraceManager* manager = m_particleTraceManager;
    // With target 2 of 5 frames, an out-of-date steady trace is computed in frame 2 alone, a
    // transient one in frames 0 to 4. With -1, steady traces are computed in all frames as well.
    const int target = frameIndex < 0 ? -1 : frameIndex;
    size_t count = 0;
    bool computed = false;

    // Each trace is traced aside and takes the place of the display's old one, together with the parameters it
    // was computed from. Out of memory ends the update: a trace not reached keeps its previous trace and version,
    // so that the next update computes it again.
    try {
        std::vector<XQParticleTraceParameters*> parameters;
        // Flattens the groups into one list whose index k is also the position of the trace's
        // display in a frame. Groups of 3 and 2 traces give positions 0 to 4, and the second group
        // starts at 3.
        for (int g = 0; g < manager->GetNumGroups(); ++g) {
            const XQParticleTraceGroup* group = manager->GetGroup(g);
            for (int s = 0; group && s < group->GetNumTraces(); ++s) {
                // A null entry is kept rather than dropped, since dropping it would shift the
                // positions of the traces after it.
                parameters.push_back(group->internal_GetParticleTraceParameters(s));
            }
        }
        count = parameters.size();
        const XQVector undefined(XQFrameSetUpdateDetail::LARGEST, XQFrameSetUpdateDetail::LARGEST,
                                 XQFrameSetUpdateDetail::LARGEST);
        // One end per trace, carried from frame to frame; it stays undefined until a frame has
        // given the trace a point.
        std::vector<XQVector> ends(count, undefined);

        for (int i = 0; i < frameCount; ++i) {
            XQFrame* frame = GetFrame(i);
            if (!frame) {
                continue;
            }
            if (count == 0) {
                frame->DeleteAllParticleTraces();
                // No digest of the deleted traces is left behind to be taken for that of traces
                // added later.
                frame->SetParticleTraceInputs(0);
                continue;
            }
            // The next frame's time limits how far a transient trace runs in this one: frames at
            // 0.0, 0.5 and 1.0 give the limits 0.5, 1.0 and LARGEST.
            const XQFrame* next = i + 1 < frameCount ? GetFrame(i + 1) : nullptr;
            const double nextTime = next ? next->GetTime() : XQFrameSetUpdateDetail::LARGEST;

            // Has to come before the displays are fetched by position further down, since it
            // brings the frame's list in line with the manager's.
            frame->SyncDisplayParticleTracesWithManager(manager);
            // A trace is computed (or read) again when its parameters changed, or when what the frame's traces are
            // computed over changed; a display update that changed neither (a click on the case, another frame
            // built or shown) leaves it as it is.
            const uint64_t inputs = XQFrameSetUpdateDetail::TraceInputs(*frame, parameters);
            const bool inputsChanged = inputs != frame->GetParticleTraceInputs();
            // Precomputed traces stand in for the whole computation of this frame: the inputs are
            // stored and the drawables updated, while the carried ends and the return value stay
            // as they were.
            if (frame->LoadPrecomputedParticleTraces(manager, force || inputsChanged, progress)) {
                frame->SetParticleTraceInputs(inputs);
                UpdateParticleTracesVisualRepresentation(i, force);
                continue;
            }
            // Search trees and neighbours are built once per part, before any trace steps through it.
            for (int p = 0; p < frame->GetNumParts(); ++p) {
                XQPart* part = frame->GetPart(p);
                XQDataFEMPart* dataPart = part ? part->GetDataPart() : nullptr;
                if (!dataPart) {
                    continue;
                }
                if (manager->GetUseSearchTree()) {
                    dataPart->CreateSearchTree(false);
                }
                if (const XQDataFEMElements* elements = dataPart->GetElements()) {
                    elements->ComputeNeighbourInformation();
                }
            }

            // Set when an out-of-date steady trace is passed over because this is not the target
            // frame. The frame's digest is then not stored, so a later update that targets this
            // frame still finds changed inputs.
            bool deferred = false;
            std::vector<size_t> selected;
            for (size_t k = 0; k < count; ++k) {
                const XQParticleTraceParameters* params = parameters[k];
                const XQDisplayParticleTrace* display = frame->GetParticleTrace(static_cast<int>(k));
                // A display with user-defined data is passed over so that its data are not
                // replaced by a computed trace.
                if (!params || !display || display->GetUserDefinedData()) {
                    continue;
                }
                // The version settles edits of the parameters and the digest settles changes of
                // the model. Parameters at version 5 with a display computed from version 4 are
                // out of date even if the digest is equal.
                const bool current = !force && !inputsChanged && display->HasComputedParameters() &&
                                     params->GetVersion() == display->GetComputedParameters().GetVersion();
                // A steady trace can wait until its frame is the target; a transient one cannot,
                // because the following frames start from its end.
                if (!params->GetTransientTrace() && target >= 0 && i != target) {
                    deferred = deferred || !current;
                    continue;
                }
                if (current) {
                    // Up to date, as after an update that ran out of memory in a later frame: a transient trace
                    // of the next frame goes on from where this one ends, as it did when both were computed.
                    XQFrameSetUpdateDetail::NoteTraceEnd(*display, &ends[k]);
                    continue;
                }
                selected.push_back(k);
            }

            // Start position, direction and time limit are set on clones because they hold for
            // this frame only; the manager's parameters and their versions must not change through
            // an update.
            std::vector<std::unique_ptr<XQParticleTraceParameters>> clones(selected.size());
            for (size_t n = 0; n < selected.size(); ++n) {
                const XQParticleTraceParameters* params = parameters[selected[n]];
                // Without a method there is nothing to trace. The slot stays empty, and the loop
                // below then only records the parameters, so the trace counts as current next
                // time.
                if (!params->GetMethod()) {
                    continue;
                }
                clones[n].reset(params->Clone(true));
                XQParticleTraceParameters* clone = clones[n].get();
                if (params->GetTransientTrace()) {
                    const XQVector& end = ends[selected[n]];
                    // Tells a known end from LARGEST, which is about 1.8e308 and fails the test.
                    // In frame 0 no end is known yet, so the trace begins at the start position of
                    // its own parameters.
                    if (end.x <= 1e308 && end.y <= 1e308 && end.z <= 1e308) {
                        clone->SetStartPosition(end);
                    }
                    // Over several frames the trace has to run forward and stop at the next
                    // frame's time, where its next leg takes over. With a single frame it keeps
                    // its own direction and time limit.
                    if (frameCount > 1) {
                        clone->SetBackward(false);
                        clone->SetMaxTime(nextTime);
                    }
                }
                // Called only while frame 0 is handled, and for all its clones before the first
                // trace of that frame runs.
                if (i == 0 && clone->GetMethod()) {
                    clone->GetMethod()->OnPreTraceCompute();
                }
            }
            // The traces of the frame share one box tree over its parts.
            std::unique_ptr<XQFrame::PartSearchScope> scope;
            if (!selected.empty()) {
                scope.reset(new XQFrame::PartSearchScope(*frame));
            }
            for (size_t n = 0; n < selected.size(); ++n) {
                const size_t k = selected[n];
                XQDisplayParticleTrace* display = frame->GetParticleTrace(static_cast<int>(k));
                // The display records the manager's parameters, not the clone's, because the next
                // update compares its version with the manager's.
                if (clones[n]) {
                    const zrf::ref<XQParticleTraceData> data = frame->TraceAside(*clones[n]);
                    // The version is copied last: a copy cut short leaves the trace to be computed again.
                    display->SetComputedParameters(*parameters[k], false);
                    display->SetData(data.p());
                } else {
                    display->SetComputedParameters(*parameters[k], false);
                }
                computed = true;
                // Noted at once, since the same trace starts from here in the next frame.
                XQFrameSetUpdateDetail::NoteTraceEnd(*display, &ends[k]);
            }
            // Clones and box tree are released before the drawables are built, so that both do not
            // need memory at the same time.
            clones.clear();
            scope.reset();
            // An exception while tracing jumps past this line, so a frame left half done keeps its
            // old digest; if the inputs had changed, the next update sees them as changed again.
            if (!deferred) {
                frame->SetParticleTraceInputs(inputs);
            }
            // Called even when no trace was selected, because a change of display attributes alone
            // also asks for new drawables.
            UpdateParticleTracesVisualRepresentation(i, force);
        }
    } catch (std::bad_alloc const&) {
        XQOutOfMemoryLog::Error(m_logger.p(), XQFrameSetUpdateDetail::TRACES_OUT_OF_MEMORY);
    }

    // Traces stored before memory ran out are kept, so the notification still goes out for them.
    if (computed) {
        // The notification and the message text can run out of memory themselves; caught here,
        // that does not change the result, as the traces are already stored.
        try {
            OnNewParticleTracesComputed();
            ZRF_LOG_INFO(m_logger.p(), zrf::String("Computed %1 particle traces. Time: %2")
                                           .arg(static_cast<int>(count))
                                           .arg(std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                                                    .count()));
        } catch (std::bad_alloc const&) {
            XQOutOfMemoryLog::Error(m_logger.p(), XQFrameSetUpdateDetail::TRACES_DONE_OUT_OF_MEMORY);
        }
    }
    return computed;
}

// Checks the frame index, the frame and the manager so that BuildParticleTraceRepresentations can
// use them unchecked, and turns a lack of memory into a logged error and false.
bool XQFrameSet::UpdateParticleTracesVisualRepresentation(int frameIndex, bool force)
{
    if (GetNumFrames() == 0 || frameIndex < 0 || frameIndex >= GetNumFrames() || !GetFrame(frameIndex) ||
        !m_particleTraceManager || m_particleTraceManager->GetNumGroups() == 0) {
        return false;
    }
    // Each trace builds its drawable aside; out of memory ends the building, and a trace not built keeps its
    // previous drawable, out of date, for the next build.
    auto make = [frameIndex] {
        return zrf::String("Out of memory building the particle traces of frame %1: the traces not built keep their "
                           "previous drawables.")
            .arg(frameIndex);
    };
    zrf::String message;
    try {
        // Made before the building starts, so that the text already exists when the building runs
        // out of memory; a failure to make it ends in the same handler.
        message = make();
        return BuildParticleTraceRepresentations(frameIndex, force);
    } catch (std::bad_alloc const&) {
        XQOutOfMemoryLog::Error(m_logger.p(), message, make);
        return false;
    }
}

// Works in three steps: select the displays whose attributes changed and prepare their legends,
// make the shader programs, then build the drawables. The caller must have checked the frame index
// and the manager.
bool XQFrameSet::BuildParticleTraceRepresentations(int frameIndex, bool force)
{
    XQFrame* frame = GetFrame(frameIndex);
    // Taken over the whole frame and handed to each trace that is built, even when only some of
    // them are.
    const XQRealRange timeRange = frame->GetParticleTraceTimeRange();

    struct Selected
    {
        XQDisplayParticleTrace* display;
        const XQParticleTraceAttributes* attributes;
    };
    std::vector<Selected> selected;
    int position = 0;
    for (int g = 0; g < m_particleTraceManager->GetNumGroups(); ++g) {
        const XQParticleTraceGroup* group = m_particleTraceManager->GetGroup(g);
        // The position counts on across groups in the order used by UpdateParticleTraces. It is
        // raised in the loop header so that a trace skipped by continue still takes up its place.
        for (int s = 0; group && s < group->GetNumTraces(); ++s, ++position) {
            XQDisplayParticleTrace* display = frame->GetParticleTrace(position);
            const XQParticleTraceAttributes& attributes = group->GetAttributes();
            // The traces of a group share its attributes, but each display remembers the version
            // it was built with, so one trace can be out of date while its neighbour is current.
            if (!display || (!force && attributes.GetVersion() == display->GetParticleTraceAttributesVersion())) {
                continue;
            }
            selected.push_back({display, &attributes});
            // Without fringes no legend is needed; the trace is already in the selection at this
            // point.
            if (!attributes.GetFringes()) {
                continue;
            }
            XQColorLegend* legend = GetColorLegend(XQ_LEGEND_TYPE_RESULT, display->GetComputedParameters().GetMapScalarID());
            if (legend) {
                // A dirty legend is generated before its texture is asked for, so that the texture
                // is made from its current state.
                if (legend->GetDirty()) {
                    legend->Generate();
                }
                legend->gocLegendTextureBindings();
                if (m_capabilities.supportsFixedFunction()) {
                    legend->gocLegendTextureMappingFF();
                }
            }
        }
    }
    // Leaving here spares the making of the shader programs when no drawable is out of date.
    if (selected.empty()) {
        return false;
    }
    // Without a factory this step is skipped and the drawables are built all the same.
    if (XQZrfShaderProgramFactory* programs = GetShaderProgramFactory()) {
        // Made beforehand so that building a representation only reuses programs.
        programs->gocScalarFringesTriangles();
        programs->gocScalarFringesTrianglesUnlit();
        programs->gocScalarFringesLines();
        programs->gocNormalTriangles();
        programs->gocNormalTrianglesUnlit();
        programs->gocNormalLines();
        programs->gocDistanceScaledPoints();
        programs->gocFringesDistanceScaledPoints();
        programs->gocComets();
        programs->gocFringesComets();
        programs->gocArrows();
        programs->gocFringesArrows();
    }
    for (const Selected& entry : selected) {
        entry.display->CreateZrfVisualRepresentation(*this, *entry.attributes, timeRange);
    }
    return true;
}
