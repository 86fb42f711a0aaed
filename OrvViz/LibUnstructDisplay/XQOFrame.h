#pragma once

#include "LibCore/zrfLogger.h"
#include "LibCore/zrfRay.h"
#include "LibCore/zrfRef.h"
#include "LibUnstructDisplay/XQOZrfPartOptimizer.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Base/XQPartInstanceID.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Base/XQRealRange.h"
#include "LibUnstructGrid/Derived/XQDrawStyle.h"
#include "LibUnstructGrid/Fem/XQItemType.h"

#include <cstdint>
#include <memory>

class XQCutPlaneParameters;
class XQCutPlaneParametersPtrArray;
class XQCutSurfaceParameters;
class XQCutSurfaceParametersPtrArray;
class XQDisplayCutPlane;
class XQDisplayCutSurface;
class XQDisplayIsoSurface;
class XQDisplayIsoVolume;
class XQDisplayParticleTrace;
class XQIsoSurfaceParameters;
class XQIsoSurfaceParametersPtrArray;
class XQIsoVolumeParameters;
class XQIsoVolumeParametersPtrArray;
class XQParticleTraceData;
class XQParticleTraceManager;
class XQParticleTraceParameters;
class XQProgress;
class XQDataPartScalarResult;
class XQDataSet;
class XQIntArray;
class XQPartitioner;
class XQDataPartVectorResult;
class XQDataState;
class XQMirrorHandler;
class XQPartInstanceIDArray;
class XQFrameSet;
class XQPart;
class XQPartItem;
class XQPickResult;
class XQRealMinMax;
class XQVector;

namespace zrf {
template <class T>
class Collection;
class ModelBasicList;
class Part;
} // namespace zrf

/// The displayed derived objects of a frame (defined with the frame's derived-object operations).
struct XQFrameDerivedObjects;
struct XQFrameDerivedObjectsDeleter
{
    void operator()(XQFrameDerivedObjects* objects) const;
};

/// Kind of a frame; any value other than 1 and 2 is a state frame.
enum XQFrameType : int
{
    XQ_FRAME_STATE = 0,
    XQ_FRAME_INTERSTATE = 1,  ///< interpolated between two consecutive states
    XQ_FRAME_MODE_SHAPE = 2   ///< one step of a mode-shape animation
};

/// Work of a quick update of frames and parts.
enum XQQuickUpdateTask : int
{
    XQ_QUT_RENDER_PARTS = 0,
    XQ_QUT_EFFECTS = 1,
    XQ_QUT_EFFECTS_HINTS = 2,
    XQ_QUT_TEXTURE_COORDINATES = 3,
    XQ_QUT_TRANSFORMATION = 4,
    XQ_QUT_CONTOUR_LINES = 5,
    XQ_QUT_REBUILD_RENDER_PARTS = 6,
    XQ_QUT_NODES_CHANGED = 7,
    XQ_QUT_DERIVED_OBJECTS = 8
};

/// A pick ray with its pick mode (0 to 6).
class XQRaySpecification
{
public:
    XQRaySpecification() : m_ray(new zrf::Ray) {}
    XQRaySpecification(const XQRaySpecification& other) : m_ray(new zrf::Ray(*other.m_ray)), m_pickMode(other.m_pickMode) {}
    XQRaySpecification& operator=(const XQRaySpecification& other)
    {
        m_ray = new zrf::Ray(*other.m_ray);
        m_pickMode = other.m_pickMode;
        return *this;
    }

    zrf::Ray& GetRay() { return *m_ray; }
    const zrf::Ray& GetRay() const { return *m_ray; }
    void SetPickMode(int mode) { m_pickMode = mode; }
    int GetPickMode() const { return m_pickMode; }

private:
    zrf::ref<zrf::Ray> m_ray;
    int m_pickMode = 0;
};

/// One picture of a results database: the display of one data state, one interpolated step between two
/// states or one step of a mode-shape animation. Owns one display part per part slot (a slot may be empty),
/// holds a reference on its data state and assembles its render model, with mirror copies, on request.
class XQFrame
{
public:
    XQFrame();
    virtual ~XQFrame();
    XQFrame(const XQFrame&) = delete;
    XQFrame& operator=(const XQFrame&) = delete;

    /// A new frame filled by CopyMembers: parts cloned, no derived objects, interpolation factor 1.
    virtual XQFrame* Clone() const;
    void CopyMembers(const XQFrame& source);

    void SetParent(XQFrameSet* frameSet);
    XQFrameSet* GetParent() { return m_parent; }
    const XQFrameSet* GetParent() const { return m_parent; }
    void SetDataStateID(int id) { m_dataStateID = id; }
    /// The stored ID; a mode-shape frame adds its index in the frame set.
    int GetDataStateID() const;
    void SetDataState(XQDataState* state);
    XQDataState* GetDataState() { return m_dataState; }
    const XQDataState* GetDataState() const { return m_dataState; }
    void SetFrameType(XQFrameType type) { m_frameType = type; }
    XQFrameType GetFrameType() const { return m_frameType; }
    void SetModeShapeInterpolationFactor(float factor) { m_modeShapeFactor = factor; }
    float GetModeShapeInterpolationFactor() const { return m_modeShapeFactor; }
    /// The state's time; the largest double for frequencies, load cases and frames without state.
    double GetTime() const;
    /// The position of this frame in its frame set (-1 and an assertion when absent).
    int GetFrameIndex() const;
    XQZrfPartOptimizer* GetPartOptimizer() { return &m_partOptimizer; }
    const XQZrfPartOptimizer* GetPartOptimizer() const { return &m_partOptimizer; }

    // ---- Parts ----
    int GetNumParts() const { return m_parts.GetSize(); }
    XQPart* GetPart(int index) { return m_parts[index]; }
    const XQPart* GetPart(int index) const { return m_parts[index]; }
    bool SetNumParts(int count);
    void SetPart(int index, XQPart* part);
    /// Appends the part (or an empty slot for null); -1, not stored, when an equal part is present.
    int AddPart(XQPart* part);
    XQPart* StealPart(int index);
    XQPart* GetPartByID(const XQPartInstanceID& id);
    const XQPart* GetPartByID(const XQPartInstanceID& id) const;
    bool GetPartIDs(int first, int last, XQPartInstanceIDArray* ids) const;
    int GetNumPolygons() const;
    int GetNumNodes() const;
    int GetNumConnects() const;
    int GetNumElements() const;
    const XQDataPartScalarResult* GetDataPartScalar(const XQPartInstanceID& part, const XQResultID& id) const;
    const XQDataPartVectorResult* GetDataPartVector(const XQPartInstanceID& part, const XQResultID& id) const;

    // ---- Displayed derived objects, index for index with the frame set's managers ----
    int GetNumCutPlanes() const;
    int GetNumCutSurfaces() const;
    int GetNumIsoSurfaces() const;
    int GetNumIsoVolumes() const;
    int GetNumParticleTraces() const;
    XQDisplayCutPlane* GetCutPlane(int index) const;
    XQDisplayCutSurface* GetCutSurface(int index) const;
    XQDisplayIsoSurface* GetIsoSurface(int index) const;
    XQDisplayIsoVolume* GetIsoVolume(int index) const;
    XQDisplayParticleTrace* GetParticleTrace(int index) const;
    /// Index of the display with the parameters' ID (traces: group ID and seed), or -1.
    int FindCutPlane(int id) const;
    int FindCutSurface(int id) const;
    int FindIsoSurface(int id) const;
    int FindIsoVolume(int id) const;
    int FindParticleTrace(int groupID, int seedPointIndex) const;
    void DeleteAllCutPlanes();
    void DeleteAllCutSurfaces();
    void DeleteAllIsoSurfaces();
    void DeleteAllIsoVolumes();
    void DeleteAllParticleTraces();

    /// Brings the displays in line with the parameters and recomputes those whose parameters changed (all
    /// with force; all cutting planes when a clipping plane changed); whether anything was computed. Out of
    /// memory ends the update (logged); each display then shows its old picture or its new one, whole.
    bool UpdateCutPlanes(const XQCutPlaneParametersPtrArray& parameters, bool force, XQProgress* progress);
    /// A plane of this frame's own (a step of a cutting-plane animation): while the frame set's plane of its ID
    /// keeps the version this one carries, the frame's updates show this plane in its place, and compute it
    /// again when its display is out of date (a computation that ran out of memory). A frame that is cloned
    /// does not pass it on.
    void SetOwnCutPlane(const XQCutPlaneParameters& parameters);
    bool UpdateCutSurfaces(const XQCutSurfaceParametersPtrArray& parameters, bool force, XQProgress* progress);
    bool UpdateIsoSurfaces(const XQIsoSurfaceParametersPtrArray& parameters, bool force, XQProgress* progress);
    bool UpdateIsoVolumes(const XQIsoVolumeParametersPtrArray& parameters, bool force, XQProgress* progress);
    /// Computes one display from the reader's precomputed result or from the parts. The new picture is made aside
    /// and, for a display of this frame, takes the place of the old one (which is deleted) only when whole, with
    /// the parameters as its computed ones; a display the frame does not hold is filled in place. False when
    /// memory runs out (logged): the frame's display stays as it was, and is computed again by the next update.
    bool ComputeCutPlane(const XQCutPlaneParameters& parameters, int index, XQDisplayCutPlane* display,
                         XQProgress* progress);
    /// Adds the pieces of every mirrored copy, cut by the plane carried back into the model.
    void AddMirrorCuttingPlanes(const XQMirrorHandler& handler, const XQCutPlaneParameters& parameters,
                                XQDisplayCutPlane* display);
    bool ComputeCutSurface(const XQCutSurfaceParameters& parameters, int index, XQDisplayCutSurface* display,
                           XQProgress* progress);
    bool ComputeIsoSurface(const XQIsoSurfaceParameters& parameters, int index, XQDisplayIsoSurface* display,
                           XQProgress* progress);
    bool ComputeIsoVolume(const XQIsoVolumeParameters& parameters, int index, XQDisplayIsoVolume* display,
                          XQProgress* progress);
    void SyncDisplayParticleTracesWithManager(const XQParticleTraceManager* manager);
    /// Traces the seed through the frame's parts; true when a trace was computed and stored. Without a trace the
    /// display holds no data; out of memory (logged) leaves it as it was.
    bool ComputeParticleTrace(const XQParticleTraceParameters& parameters, XQDisplayParticleTrace* display);
    /// A new trace of the seed through the frame's parts, no display touched; null when no part holds the seed or
    /// a step fails. Throws std::bad_alloc when memory runs out.
    zrf::ref<XQParticleTraceData> TraceAside(const XQParticleTraceParameters& parameters) const;
    bool ComputeParticleTraceOneDirection(const XQParticleTraceParameters& parameters, XQParticleTraceData* data,
                                          int partIndex, int elementIndex, int faceIndex, bool backward) const;
    /// Reads the traces from the block-file reader; true when none, all up to date or all read.
    bool LoadPrecomputedParticleTraces(const XQParticleTraceManager* manager, bool force, XQProgress* progress);
    /// The union of the time ranges of the computed traces.
    XQRealRange GetParticleTraceTimeRange() const;

    // ---- Ranges and boxes ----
    bool GetScalarMinMax(const XQResultID& id, XQRealMinMax* minMax) const;
    bool GetVectorMinMax(XQRealMinMax* minMax, const XQResultID& id) const;
    bool GetDisplacementMinMax(XQRealMinMax* minMax) const;
    bool GetBoundingBox(XQBox* box, bool skipTransformations, bool useCachedPartBoxes, bool includeMirrorCopies) const;
    /// Adds to box the boxes of the handler's mirror copies of base, in the matrices the render copies get.
    static void AddMirrorCopyBoxes(const XQMirrorHandler& handler, const XQBox& base, XQBox* box);
    void FlagBoundingBoxDirty() { m_boundingBox.SetStale(true); }
    bool UpdateBoundingBox(bool force);

    // ---- Render models ----
    /// The render model rebuilt: the parts, isosurfaces, isovolumes and cut surfaces, their mirror copies with
    /// mirror drawing on, then the cutting planes (whose mirrored pieces are their own results).
    zrf::ModelBasicList* GetZrfModel();
    zrf::ModelBasicList* GetParticleTraceZrfModel(double time);
    /// Appends the mirror copies of the parts to the model, grouped by pass.
    static void BuildMirrorZrfModel(const XQMirrorHandler& handler, zrf::Collection<zrf::Part>* parts,
                                    zrf::ModelBasicList* model);

    /// Brings effects, visibility and similar settings of the parts, cutting planes, isosurfaces, isovolumes
    /// and particle traces up to date without rebuilding geometry; task 0 also recomputes derived objects
    /// that cut visible parts only, and runs the full update when a part became visible without render data.
    void QuickUpdate(XQQuickUpdateTask task, int frameIndex);

    // ---- Picking and item positions (built with the frame picking: they find nothing yet) ----
    /// The nearest hit over every mirror pass, by the ray's pick mode.
    bool Pick(const XQRaySpecification& ray, XQPickResult* result) const;
    /// Every hit of the nearest pass.
    bool PickReturnAll(const XQRaySpecification& ray, XQPickResult* result) const;
    /// Parts passing the draw-style filter (0 surface, 6 all but outline, 3 outline only).
    bool PickNormalParts(const zrf::Ray& ray, XQPickResult* result, XQDrawStyle drawStyle, bool allHits) const;
    /// Cutting planes, cut surfaces, isosurfaces and isovolumes; completes the items' nodes and element IDs.
    bool PickCutAndIso(const zrf::Ray& ray, XQPickResult* result, bool allHits) const;
    /// The element containing the point in the parts not excluded; the earlier part wins ties. False leaves
    /// the part index at -1.
    bool FindElementFromPoint(const XQVector& point, int* partIndex, int* elementIndex, int* faceIndex,
                              const XQIntArray* excludedPartIndices, double tolerance, bool useSearchTree) const;

    /// While a scope lives, the searches of the frame's parts for a point (FindElementFromPoint and the trace
    /// computations) take their candidate parts from a box tree made once over the parts' node boxes, so that a
    /// search tests a few part boxes however many parts the frame holds; without one, a search tests the box of
    /// every part. The parts, their nodes and transformations must not change while it lives. Scopes nest: the
    /// outermost one makes the tree and drops it. Making it throws std::bad_alloc when memory runs out.
    class PartSearchScope
    {
    public:
        explicit PartSearchScope(const XQFrame& frame);
        ~PartSearchScope();
        PartSearchScope(const PartSearchScope&) = delete;
        PartSearchScope& operator=(const PartSearchScope&) = delete;

    private:
        const XQFrame& m_frame;
    };
    /// Counters of the point searches of the frame's parts since the last reset: the part boxes tested, and the
    /// parts whose elements were searched because their box held the point.
    void ResetPartSearchStatistics() const;
    int64_t GetNumPartBoxTests() const;
    int64_t GetNumPartElementSearches() const;
    /// What the frame's traces were last computed over (a digest of the data state, the parts, their nodes and
    /// transformations and the traces' results; 0 when none were computed): a trace whose parameters did not
    /// change is computed again only when this changed.
    uint64_t GetParticleTraceInputs() const;
    void SetParticleTraceInputs(uint64_t inputs);
    /// Nodes or elements of the visible (and intersectable) parts inside the partitioner's region, sorted.
    bool ExtractSet(const XQPartitioner* partitioner, XQDataSet* set, bool intersectableOnly) const;
    bool GetPartItemScalarValue(XQItemType type, const XQPartItem& item, double* value, bool* defined) const;
    bool GetPartItemPosition(XQItemType type, const XQPartItem& item, const XQVector* reference, XQVector* position) const;
    bool GetPartItemBoundaryPosition(XQItemType type, const XQPartItem& item, const XQVector& direction,
                                     const XQVector* reference, XQVector* position) const;

private:
    int FindOwnIndex(bool assertFound) const;
    /// FindElementFromPoint over the part slots that pass: not listed (by part index) in excluded, the one slot
    /// onlySlot when it is not negative, any but exceptSlot. The part's slot to *slot, -1 when none.
    bool FindElementInParts(const XQVector& point, const XQIntArray* excluded, int onlySlot, int exceptSlot,
                            double tolerance, bool useSearchTree, int* slot, int* elementIndex, int* faceIndex) const;

    int m_dataStateID = -1;
    XQFrameType m_frameType = XQ_FRAME_STATE;
    float m_modeShapeFactor = 1.0f;
    XQOArray<XQPart*, XQPart*> m_parts;
    XQBox m_boundingBox;
    XQFrameSet* m_parent = nullptr;
    XQDataState* m_dataState = nullptr;
    zrf::ref<zrf::ModelBasicList> m_zrfModel;
    zrf::ref<zrf::ModelBasicList> m_zrfParticleTraceModel;
    zrf::ref<zrf::Logger> m_logger;
    XQZrfPartOptimizer m_partOptimizer;
    std::unique_ptr<XQFrameDerivedObjects, XQFrameDerivedObjectsDeleter> m_derived;

    XQFrameDerivedObjects& Derived() const;
    /// The visible parts of the isosurfaces, then the isovolumes, then the cut surfaces.
    void AppendIsoAndCutSurfacePartsToModel(zrf::ModelBasicList* model);
    /// The visible parts of the cutting planes, their mirrored pieces included.
    void AppendCutPlanePartsToModel(zrf::ModelBasicList* model);
    /// The quick update itself; QuickUpdate catches what runs out of memory in it.
    void RunQuickUpdate(XQQuickUpdateTask task, int frameIndex);
    /// Passes the task on to the cutting planes, isosurfaces, isovolumes and particle traces; task 0 first
    /// recomputes the changed objects that cut visible parts only.
    void QuickUpdateDerivedObjects(XQQuickUpdateTask task, int frameIndex);
    /// Merges the ranges of the result over the cutting planes, isosurfaces, isovolumes and (scalars only)
    /// particle traces; whether any of them gave a valid range.
    bool MergeDerivedScalarMinMax(const XQResultID& id, XQRealMinMax* minMax) const;
    bool MergeDerivedVectorMinMax(const XQResultID& id, XQRealMinMax* minMax) const;
    /// Adds the valid boxes of the cutting planes, isosurfaces and isovolumes to the box, resetting it first
    /// when nothing was found before; sets found when any was added.
    void AddDerivedBoundingBoxes(XQBox* box, bool* found) const;
    /// The parts of the particle traces at the display time.
    void AppendParticleTracePartsToModel(double time, zrf::ModelBasicList* model);
};
