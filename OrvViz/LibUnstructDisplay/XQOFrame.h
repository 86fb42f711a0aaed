#pragma once

#include "LibCore/zrfRay.h"
#include "LibUnstructDisplay/XQOZrfPartOptimizer.h"
#include "LibUnstructGrid/Base/XQPartInstanceID.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Fem/XQItemType.h"

class XQBox;
class XQDataState;
class XQFrameSet;
class XQPart;
class XQPartItem;
class XQPickResult;
class XQRealMinMax;
class XQVector;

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

/// One frame of a frame set: the display parts of one data state or animation step.
/// Placeholder: holds its parent and state ID, has no parts and answers every query with nothing.
class XQFrame
{
public:
    XQFrame();
    virtual ~XQFrame();
    XQFrame(const XQFrame&) = delete;
    XQFrame& operator=(const XQFrame&) = delete;

    virtual XQFrame* Clone() const;

    void SetParent(XQFrameSet* frameSet);
    XQFrameSet* GetParent() { return m_parent; }
    const XQFrameSet* GetParent() const { return m_parent; }
    void SetDataStateID(int id) { m_dataStateID = id; }
    int GetDataStateID() const { return m_dataStateID; }
    XQDataState* GetDataState() { return nullptr; }
    const XQDataState* GetDataState() const { return nullptr; }
    void SetFrameType(XQFrameType type) { m_frameType = type; }
    XQFrameType GetFrameType() const { return m_frameType; }
    XQZrfPartOptimizer* GetPartOptimizer() { return &m_partOptimizer; }

    int GetNumParts() const { return 0; }
    XQPart* GetPart(int index);
    const XQPart* GetPart(int index) const;
    XQPart* GetPartByID(const XQPartInstanceID& id);
    const XQPart* GetPartByID(const XQPartInstanceID& id) const;

    void QuickUpdate(XQQuickUpdateTask task, int frameIndex);
    void FlagBoundingBoxDirty() {}
    bool GetBoundingBox(XQBox* box, bool skipTransformations, bool useCachedPartBoxes, bool includeMirrorCopies) const;
    bool GetScalarMinMax(const XQResultID& id, XQRealMinMax* minMax) const;
    bool GetVectorMinMax(XQRealMinMax* minMax, const XQResultID& id) const;
    bool GetDisplacementMinMax(XQRealMinMax* minMax) const;

    bool Pick(const XQRaySpecification& ray, XQPickResult* result) const;
    bool PickReturnAll(const XQRaySpecification& ray, XQPickResult* result) const;
    bool GetPartItemPosition(XQItemType type, const XQPartItem& item, const XQVector* reference, XQVector* position) const;
    bool GetPartItemBoundaryPosition(XQItemType type, const XQPartItem& item, const XQVector& direction,
                                     const XQVector* reference, XQVector* position) const;

private:
    XQFrameSet* m_parent = nullptr;
    int m_dataStateID = -1;
    XQFrameType m_frameType = XQ_FRAME_STATE;
    XQZrfPartOptimizer m_partOptimizer;
};
