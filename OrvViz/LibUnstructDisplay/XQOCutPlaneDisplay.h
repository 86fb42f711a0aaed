#pragma once

#include "LibCore/zrfRef.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOWorkBudget.h"
#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"

#include <cstdint>
#include <map>

class XQColorLegend;
class XQCutPlaneAttributes;
class XQCutPlaneGrid;
class XQFeatureExtractionResult;
class XQFrameSet;
class XQPickResult;
class XQRealMinMax;
class XQResultID;

namespace zrf {
class ModelBasicList;
class Part;
class Ray;
class UniformSet;
} // namespace zrf

/// One cutting plane as computed for one frame: the parameters it was computed with, one extraction
/// result per part it cuts (owned), an optional regular grid of sample points (owned) and the render
/// parts built from them. A clipping plane's own parts are exempt from its plane, not from the others.
class XQDisplayCutPlane
{
public:
    /// No results, no grid, two empty part lists, draw style 0, not clipping.
    XQDisplayCutPlane();
    /// Deletes the results and the grid.
    virtual ~XQDisplayCutPlane();
    XQDisplayCutPlane(const XQDisplayCutPlane&) = delete;
    XQDisplayCutPlane& operator=(const XQDisplayCutPlane&) = delete;

    /// ID of the computed parameters; -1 before the first computation.
    int GetID() const { return m_computedParameters.GetID(); }
    /// Stores a copy, version included.
    void SetComputedParameters(const XQCutPlaneParameters& params) { m_computedParameters = params; }
    const XQCutPlaneParameters& GetComputedParameters() const { return m_computedParameters; }
    /// Digests of what the plane was cut over and of what its render parts were last built with, as the frame
    /// makes them (XQFrame::UpdateCutPlanes); 0 before the first, and after ClearAll.
    uint64_t GetCutInputs() const { return m_cutInputs; }
    void SetCutInputs(uint64_t inputs) { m_cutInputs = inputs; }
    uint64_t GetBuildInputs() const { return m_buildInputs; }
    void SetBuildInputs(uint64_t inputs) { m_buildInputs = inputs; }

    /// Appends the result and takes ownership; its index.
    int AddFeatureExtractionResults(XQFeatureExtractionResult* result);
    int GetNumFeatureExtractionResults() const { return m_results.GetSize(); }
    XQFeatureExtractionResult* GetFeatureExtractionResults(int index) { return m_results[index]; }
    const XQFeatureExtractionResult* GetFeatureExtractionResults(int index) const { return m_results[index]; }
    /// Takes ownership of the grid, deleting the previous one unless it is the same.
    void SetGrid(XQCutPlaneGrid* grid);
    XQCutPlaneGrid* GetGrid() { return m_grid; }
    const XQCutPlaneGrid* GetGrid() const { return m_grid; }
    /// Deletes the results and the grid, empties the part maps and sets the computed version to 0; the part
    /// lists wait for the next build.
    void ClearAll();

    /// Rebuilds every render part; true.
    bool UpdateZrfParts(XQFrameSet* pFrameSet, const XQCutPlaneAttributes& attributes, int frameIndex);
    /// Task 1: effects and hints, made again only when what they are made of changed since they were last made
    /// (the look of the plane, its legend, the factory, the clipping set, the colours of its pieces); task 5:
    /// fringe coordinates and effects, a rebuild when contour lines or legend-coloured vectors depend on the
    /// legend; anything else rebuilds.
    void QuickUpdate(XQQuickUpdateTask task, XQFrameSet* pFrameSet, const XQCutPlaneAttributes& attributes,
                     int frameIndex);
    /// Effects and priorities of the surface and surface-line parts.
    void UpdateZrfEffectsOnGeometry(XQFrameSet* pFrameSet, const XQCutPlaneAttributes& attributes);
    /// Source records of the surface, surface-line and line-overlay parts, with the own-plane exemption.
    void UpdateSourceInfoInZrfParts();
    /// Highlight and transparency hints of the surface parts.
    void UpdateVisualHintsInZrfParts(const XQCutPlaneAttributes& attributes);
    /// Fringe texture coordinates of the main parts for the legend; true.
    bool UpdateScalarTextureCoordinates(const XQColorLegend* legend);
    /// Clipping uniforms of the effects: copies of the shared set with the own plane switched off.
    void UpdateCachedClippingUniformSets(XQFrameSet* pFrameSet);
    /// On the fixed-function path, the clip planes of the other clipping planes on every part effect but
    /// the excluded one.
    void UpdateFFClippingRenderState(XQFrameSet* pFrameSet, int frameIndex, const zrf::Part* excludedPart);

    /// Replaces the grid by a lattice over the plane's part inside the box, sampled from the results;
    /// false (the old grid kept) when the plane misses the box, the spacing is not positive or the lattice
    /// would be too large.
    bool ComputeGrid(const XQCutPlaneParameters& params, const XQBox& box);
    /// Adds the ray's hits on the sections; whether there was any.
    bool Pick(const zrf::Ray& ray, XQPickResult* pickResult) const;

    /// Appends the main parts, then the line-overlay parts.
    void AppendVisiblePartsToModel(zrf::ModelBasicList* model);
    /// Box of the main parts.
    XQBox GetBoundingBox() const;
    bool GetScalarMinMax(const XQResultID& id, XQRealMinMax* range) const;
    bool GetVectorMinMax(const XQResultID& id, XQRealMinMax* range) const;
    /// Draw style in force for the result: its override when it has one, else the last built style.
    int FeatureExtractionDrawStyle(const XQFeatureExtractionResult& result) const;

    int GetLastDrawStyle() const { return m_lastDrawStyle; }
    int GetOwnClipPlaneIndex() const { return m_ownClipPlaneIndex; }
    zrf::UniformSet* GetClippingUniforms() { return m_clippingUniforms.p(); }
    zrf::UniformSet* GetGridVectorClippingUniforms() { return m_gridVectorClippingUniforms.p(); }
    zrf::ModelBasicList* GetMainParts() { return m_mainParts.p(); }
    zrf::ModelBasicList* GetLineOverlayParts() { return m_lineOverlayParts.p(); }
    zrf::Part* GetSurfacePart(const XQFeatureExtractionResult* result) const;
    zrf::Part* GetLinePart(const XQFeatureExtractionResult* result) const;
    /// The grid-vector part of the last build, or null.
    zrf::Part* GetGridVectorPart() { return m_gridVectorPart.p(); }

    /// Largest number of lattice points ComputeGrid builds.
    static constexpr long long MAX_GRID_POINTS = 16777216;

private:
    bool IsLineStyle(const XQFeatureExtractionResult& result) const;
    /// A digest of what UpdateZrfEffectsOnGeometry and UpdateVisualHintsInZrfParts make the effects and hints of.
    uint64_t EffectsInputs(XQFrameSet* frameSet, const XQCutPlaneAttributes& attributes);
    zrf::ref<zrf::Part> MakeGridVectorPart(XQFrameSet* frameSet, const XQCutPlaneAttributes& attributes,
                                           int frameIndex) const;
    zrf::ref<zrf::Part> MakeGridLinePart(XQFrameSet* frameSet) const;

    XQCutPlaneParameters m_computedParameters;
    uint64_t m_cutInputs = 0;
    uint64_t m_buildInputs = 0;
    uint64_t m_effectsInputs = 0;
    XQOArray<XQFeatureExtractionResult*, XQFeatureExtractionResult*> m_results;
    XQCutPlaneGrid* m_grid = nullptr;
    zrf::ref<zrf::ModelBasicList> m_mainParts;
    zrf::ref<zrf::ModelBasicList> m_lineOverlayParts;
    std::map<const XQFeatureExtractionResult*, zrf::ref<zrf::Part>> m_surfaceParts;
    std::map<const XQFeatureExtractionResult*, zrf::ref<zrf::Part>> m_lineParts;
    int m_lastDrawStyle = 0;
    zrf::ref<zrf::UniformSet> m_clippingUniforms;
    zrf::ref<zrf::UniformSet> m_gridVectorClippingUniforms;
    int m_ownClipPlaneIndex = -1;
    zrf::ref<zrf::Part> m_gridVectorPart;
    /// The contour segments the plane draws, on the frame set's account.
    XQWorkCharge m_contourCharge{XQWorkBudget::CUTTING_PLANE_CONTOUR_SEGMENTS};
};

/// The displayed cutting planes of a frame, index for index with the manager's parameters; owns them.
class XQDisplayCutPlanePtrArray : public XQOArray<XQDisplayCutPlane*, XQDisplayCutPlane*>
{
public:
    XQDisplayCutPlanePtrArray() = default;
    ~XQDisplayCutPlanePtrArray();
    XQDisplayCutPlanePtrArray(const XQDisplayCutPlanePtrArray&) = delete;
    XQDisplayCutPlanePtrArray& operator=(const XQDisplayCutPlanePtrArray&) = delete;

    /// Moves displays to the index of their parameters, creates missing ones, deletes the rest; true.
    bool SyncWithParameterArray(const XQCutPlaneParametersPtrArray& parameters);
    /// First index at or after the start whose display has the ID, or -1.
    int Find(int id, int start) const;
};
