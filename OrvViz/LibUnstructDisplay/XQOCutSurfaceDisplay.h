#pragma once

#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Derived/XQCutSurfaceParameters.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"

#include <cstdint>

class XQColorLegend;
class XQCutSurfaceAttributes;
class XQFrameSet;
class XQPickResult;
class XQRealMinMax;
class XQResultID;

namespace zrf {
class DrawableGeo;
class ModelBasicList;
class Part;
class Ray;
} // namespace zrf

/// One cut surface as computed for one frame: the parameters it was computed with, the extraction result
/// holding the sampled values on the surface's own geometry, and its render parts.
class XQDisplayCutSurface
{
public:
    /// Default parameters (ID -1), an empty result, no parts, draw style 0.
    XQDisplayCutSurface();
    virtual ~XQDisplayCutSurface();
    XQDisplayCutSurface(const XQDisplayCutSurface&) = delete;
    XQDisplayCutSurface& operator=(const XQDisplayCutSurface&) = delete;

    int GetID() const { return m_computedParameters.GetID(); }
    /// Stores a copy, version included.
    void SetComputedParameters(const XQCutSurfaceParameters& params) { m_computedParameters = params; }
    const XQCutSurfaceParameters& GetComputedParameters() const { return m_computedParameters; }
    /// Digests of what the cut surface was computed over and of what its render parts were last built with, as the
    /// frame makes them (XQFrame::UpdateCutSurfaces); 0 before the first.
    uint64_t GetComputeInputs() const { return m_computeInputs; }
    void SetComputeInputs(uint64_t inputs) { m_computeInputs = inputs; }
    uint64_t GetBuildInputs() const { return m_buildInputs; }
    void SetBuildInputs(uint64_t inputs) { m_buildInputs = inputs; }
    XQFeatureExtractionResult* GetFeatureExtractionResults() { return &m_result; }
    const XQFeatureExtractionResult* GetFeatureExtractionResults() const { return &m_result; }

    /// Replaces the surface, mesh and vector parts; the surface drawable of an unknown draw style is the
    /// previous one. True.
    bool UpdateZrfParts(XQFrameSet* pFrameSet, const XQCutSurfaceAttributes& attributes);
    /// Adds the surface, mesh and vector parts that exist.
    void AppendVisiblePartsToModel(zrf::ModelBasicList* model);
    /// Hits on the surface (source triangles for the line styles); whether anything was hit.
    bool Pick(const zrf::Ray& ray, XQPickResult* pickResult) const;
    /// Widens the range (not reset first) by the sampled scalars of the ID; whether it did.
    bool GetScalarMinMax(const XQResultID& id, XQRealMinMax* minMax) const;
    /// Resets the range and sets it from the sampled vectors of the ID; whether it did.
    bool GetVectorMinMax(const XQResultID& id, XQRealMinMax* minMax) const;
    /// Nothing to do: the parts are rebuilt instead. True.
    bool UpdateScalarTextureCoordinates(const XQColorLegend*) { return true; }

    zrf::Part* GetSurfacePart() { return m_surfacePart.p(); }
    zrf::Part* GetVectorPart() { return m_vectorPart.p(); }
    zrf::Part* GetMeshPart() { return m_meshPart.p(); }
    int GetDrawStyle() const { return m_drawStyle; }

private:
    XQCutSurfaceParameters m_computedParameters;
    uint64_t m_computeInputs = 0;
    uint64_t m_buildInputs = 0;
    XQFeatureExtractionResult m_result;
    zrf::ref<zrf::Part> m_surfacePart;
    zrf::ref<zrf::Part> m_vectorPart;
    zrf::ref<zrf::Part> m_meshPart;
    zrf::ref<zrf::DrawableGeo> m_surfaceDrawable;
    int m_drawStyle = 0;
};

/// The displayed cut surfaces of a frame, index for index with the manager's parameters; owns them.
class XQDisplayCutSurfacePtrArray : public XQOArray<XQDisplayCutSurface*, XQDisplayCutSurface*>
{
public:
    XQDisplayCutSurfacePtrArray() = default;
    ~XQDisplayCutSurfacePtrArray();
    XQDisplayCutSurfacePtrArray(const XQDisplayCutSurfacePtrArray&) = delete;
    XQDisplayCutSurfacePtrArray& operator=(const XQDisplayCutSurfacePtrArray&) = delete;

    /// Moves displays to the index of their parameters, creates missing ones, deletes the rest; true.
    bool SyncWithParameterArray(const XQCutSurfaceParametersPtrArray& parameters);
    /// First index at or after the start whose display has the ID, or -1.
    int Find(int id, int startIndex) const;
};
