#pragma once

#include "LibCore/zrfRef.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Derived/XQIsoVolumeParameters.h"

#include <cstdint>
#include <map>
#include <memory>

class XQColorLegend;
class XQFeatureExtractionResult;
class XQFrameSet;
class XQIsoVolumeAttributes;
class XQTextureAttributes;
class XQPickResult;
class XQRealMinMax;
class XQResultID;

namespace zrf {
class ModelBasicList;
class Part;
class Ray;
} // namespace zrf

/// One isovolume as computed for one frame: the parameters it was computed with, one extraction result
/// per part it passes through (owned) and the render parts built from them, optionally textured.
class XQDisplayIsoVolume
{
public:
    /// Default parameters (ID -1, version 0), no results, two empty part lists, built draw style 0.
    XQDisplayIsoVolume();
    /// Deletes every extraction result.
    virtual ~XQDisplayIsoVolume();
    XQDisplayIsoVolume(const XQDisplayIsoVolume&) = delete;
    XQDisplayIsoVolume& operator=(const XQDisplayIsoVolume&) = delete;

    /// ID of the computed parameters; -1 before the first computation.
    int GetID() const { return m_computedParameters.GetID(); }
    /// Stores a copy, version included.
    void SetComputedParameters(const XQIsoVolumeParameters& params);
    const XQIsoVolumeParameters& GetComputedParameters() const { return m_computedParameters; }
    /// Digests of what the isovolume was computed over and of what its render parts were last built with, as the
    /// frame makes them (XQFrame::UpdateIsoVolumes); 0 before the first, and after ClearAll.
    uint64_t GetComputeInputs() const { return m_computeInputs; }
    void SetComputeInputs(uint64_t inputs) { m_computeInputs = inputs; }
    uint64_t GetBuildInputs() const { return m_buildInputs; }
    void SetBuildInputs(uint64_t inputs) { m_buildInputs = inputs; }

    int GetNumFeatureExtractionResults() const { return m_results.GetSize(); }
    XQFeatureExtractionResult* GetFeatureExtractionResults(int index) { return m_results[index]; }
    const XQFeatureExtractionResult* GetFeatureExtractionResults(int index) const { return m_results[index]; }
    /// Appends the result and takes ownership; its index.
    int AddFeatureExtractionResults(XQFeatureExtractionResult* result);
    /// Deletes every result and empties the part maps; the part lists wait for the next build.
    void ClearAll();

    /// Rebuilds every render part from the results and the attributes; true.
    bool UpdateZrfParts(XQFrameSet* pFrameSet, const XQIsoVolumeAttributes& attributes);
    /// Makes the volume and line effects and sets them on the parts of both maps.
    void UpdateZrfEffectsOnGeometry(XQFrameSet* pFrameSet, const XQIsoVolumeAttributes& attributes);
    /// Task 1: effects and hints, kept while what they are made of is unchanged (a pick that highlights a part of
    /// the model changes nothing of theirs); task 5: fringe (or image) coordinates and effects, never a rebuild;
    /// anything else rebuilds.
    void QuickUpdate(XQQuickUpdateTask task, XQFrameSet* pFrameSet, const XQIsoVolumeAttributes& attributes);
    /// Recomputes the fringe texture coordinates for the legend; results without mapped scalar values get
    /// their image coordinates back when the volume is textured; true.
    bool UpdateScalarTextureCoordinates(const XQColorLegend* legend);
    void UpdateSourceInfoInZrfParts();
    void UpdateVisualHintsInZrfParts(const XQIsoVolumeAttributes& attributes);
    /// The shared fixed-function clip planes on every part effect, on the fixed-function path only.
    void UpdateFFClipingRenderState(XQFrameSet* pFrameSet);

    /// Appends the main parts, then the mesh parts.
    void AppendVisiblePartsToModel(zrf::ModelBasicList* model);
    /// Box of the main parts (mesh lines not included).
    XQBox GetBoundingBox() const;
    /// Adds hits on the volumes, triangles numbered across the results; whether anything was hit.
    bool Pick(const zrf::Ray& ray, XQPickResult* pickResult) const;
    bool GetScalarMinMax(const XQResultID& id, XQRealMinMax* pMinMax) const;
    bool GetVectorMinMax(const XQResultID& id, XQRealMinMax* pMinMax) const;

    /// Draw style of the attributes at the last build.
    int GetBuiltDrawStyle() const { return m_builtDrawStyle; }
    zrf::ModelBasicList* GetMainParts() { return m_mainParts.p(); }
    zrf::ModelBasicList* GetMeshParts() { return m_meshParts.p(); }
    /// The surface or line part built from a result, or null.
    zrf::Part* GetSurfacePart(const XQFeatureExtractionResult* result) const;
    zrf::Part* GetLinePart(const XQFeatureExtractionResult* result) const;

private:
    // Image coordinates on the part's drawable from the texture of the last build, when it has none yet
    // and has normals.
    void SetImageTextureCoordinates(zrf::Part* part) const;
    /// A digest of what UpdateZrfEffectsOnGeometry and UpdateVisualHintsInZrfParts make the effects and hints of;
    /// 0 for a volume drawn with a texture image, whose pixels are not in the digest: its effects are always made
    /// again.
    uint64_t EffectsInputs(XQFrameSet* frameSet, const XQIsoVolumeAttributes& attributes);

    XQIsoVolumeParameters m_computedParameters;
    uint64_t m_computeInputs = 0;
    uint64_t m_buildInputs = 0;
    uint64_t m_effectsInputs = 0;
    std::unique_ptr<XQTextureAttributes> m_imageTexture; // of the last build; null when not textured
    XQOArray<XQFeatureExtractionResult*, XQFeatureExtractionResult*> m_results;
    zrf::ref<zrf::ModelBasicList> m_mainParts;
    zrf::ref<zrf::ModelBasicList> m_meshParts;
    std::map<const XQFeatureExtractionResult*, zrf::ref<zrf::Part>> m_surfaceParts;
    std::map<const XQFeatureExtractionResult*, zrf::ref<zrf::Part>> m_lineParts;
    int m_builtDrawStyle = 0;
};

/// The displayed isovolumes of a frame, index for index with the manager's parameters; owns them.
class XQDisplayIsoVolumePtrArray : public XQOArray<XQDisplayIsoVolume*, XQDisplayIsoVolume*>
{
public:
    XQDisplayIsoVolumePtrArray() = default;
    ~XQDisplayIsoVolumePtrArray();
    XQDisplayIsoVolumePtrArray(const XQDisplayIsoVolumePtrArray&) = delete;
    XQDisplayIsoVolumePtrArray& operator=(const XQDisplayIsoVolumePtrArray&) = delete;

    /// Moves displays to the index of their parameters, creates missing ones, deletes the rest; true.
    bool SyncWithParameterArray(const XQIsoVolumeParametersPtrArray& parameters);
    /// Lowest index at or above the start whose display has the ID, or -1.
    int Find(int id, int startIndex) const;
};
