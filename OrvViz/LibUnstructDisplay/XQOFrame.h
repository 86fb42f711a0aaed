#pragma once

#include "LibCore/zrfLogger.h"
#include "LibCore/zrfRay.h"
#include "LibCore/zrfRef.h"
#include "LibUnstructDisplay/XQOZrfPartOptimizer.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Base/XQPartInstanceID.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Fem/XQItemType.h"

class XQDataPartScalarResult;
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

    // ---- Displayed derived objects (their displays come later: the frame holds none yet) ----
    int GetNumCutPlanes() const { return 0; }
    int GetNumCutSurfaces() const { return 0; }
    int GetNumIsoSurfaces() const { return 0; }
    int GetNumIsoVolumes() const { return 0; }
    int GetNumParticleTraces() const { return 0; }
    int FindCutPlane(int) const { return -1; }
    int FindCutSurface(int) const { return -1; }
    int FindIsoSurface(int) const { return -1; }
    int FindIsoVolume(int) const { return -1; }
    int FindParticleTrace(int, int) const { return -1; }
    void DeleteAllCutPlanes() {}
    void DeleteAllCutSurfaces() {}
    void DeleteAllIsoSurfaces() {}
    void DeleteAllIsoVolumes() {}
    void DeleteAllParticleTraces() {}

    // ---- Ranges and boxes ----
    bool GetScalarMinMax(const XQResultID& id, XQRealMinMax* minMax) const;
    bool GetVectorMinMax(XQRealMinMax* minMax, const XQResultID& id) const;
    bool GetDisplacementMinMax(XQRealMinMax* minMax) const;
    bool GetBoundingBox(XQBox* box, bool skipTransformations, bool useCachedPartBoxes, bool includeMirrorCopies) const;
    void FlagBoundingBoxDirty() { m_boundingBox.SetStale(true); }
    bool UpdateBoundingBox(bool force);

    // ---- Render models ----
    zrf::ModelBasicList* GetZrfModel();
    zrf::ModelBasicList* GetParticleTraceZrfModel(double time);
    /// Appends the mirror copies of the parts to the model, grouped by pass.
    static void BuildMirrorZrfModel(const XQMirrorHandler& handler, zrf::Collection<zrf::Part>* parts,
                                    zrf::ModelBasicList* model);

    void QuickUpdate(XQQuickUpdateTask task, int frameIndex);

    // ---- Picking and item positions (built with the frame picking: they find nothing yet) ----
    bool Pick(const XQRaySpecification& ray, XQPickResult* result) const;
    bool PickReturnAll(const XQRaySpecification& ray, XQPickResult* result) const;
    bool GetPartItemPosition(XQItemType type, const XQPartItem& item, const XQVector* reference, XQVector* position) const;
    bool GetPartItemBoundaryPosition(XQItemType type, const XQPartItem& item, const XQVector& direction,
                                     const XQVector* reference, XQVector* position) const;

private:
    int FindOwnIndex(bool assertFound) const;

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
};
