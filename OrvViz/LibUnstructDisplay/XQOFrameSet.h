#pragma once

#include "LibCore/zrfLogger.h"
#include "LibCore/zrfRef.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfRenderStatePolygonOffset.h"
#include "LibRender/zrfUniformFloat.h"
#include "LibUnstructDisplay/XQLegendTypes.h"
#include "LibUnstructDisplay/XQOClippingData.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOWorkBudget.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQByteColor.h"
#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Base/XQPartInstanceID.h"
#include "LibUnstructGrid/Base/XQRefCountClass.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Derived/XQDrawStyle.h"
#include "LibViewing/zrfTransform.h"

class XQColorLegend;
class XQColorLegendHandler;
class XQCutPlaneManager;
class XQCutSurfaceManager;
class XQDatabase;
class XQFrameGenerator;
class XQFrameSetPartAttributes;
class XQFrameSetSetAttributes;
class XQIntArray;
class XQIsoSurfaceManager;
class XQIsoVolumeManager;
class XQMirrorHandler;
class XQParticleTraceManager;
class XQPart;
class XQPartInstanceIDArray;
class XQPartItem;
class XQPickResult;
class XQProgress;
class XQPropertyValue;
class XQRealMinMax;
class XQResultIDArray;
class XQScalarSettings;
class XQSelectionManager;
class XQVector;
class XQVectorSettings;
class XQWorkBudget;
class XQZrfEffectFactory;
class XQZrfShaderProgramFactory;

namespace zrf {
class Camera;
class CameraDependentObject;
class ClipPlaneSet;
class Plane;
class RenderStateClipPlanes_FF;
class UniformSet;
} // namespace zrf

using XQFrameSetPartAttributesPtrArray = XQOArray<XQFrameSetPartAttributes*, XQFrameSetPartAttributes*>;
using XQPartPtrArray = XQOArray<XQPart*, XQPart*>;
using XQColorLegendConstPtrArray = XQOArray<const XQColorLegend*, const XQColorLegend*>;

/// Display attributes shared by every frame of a frame set. Only the angles have accessors; users read and
/// write the other fields directly. The reserved fields are read by nothing.
class XQFrameSetAttributes
{
public:
    XQFrameSetAttributes() = default;

    void SetOutlineCreaseAngleDegrees(double angle) { m_outlineCreaseAngle = angle; }
    double GetOutlineCreaseAngleDegrees() const { return m_outlineCreaseAngle; }
    void SetMaximumOutlineCreaseAngleDegrees(double angle) { m_maximumOutlineCreaseAngle = angle; }
    double GetMaximumOutlineCreaseAngleDegrees() const { return m_maximumOutlineCreaseAngle; }
    void SetNormalEdgeThresholdDegrees(double angle) { m_normalEdgeThreshold = angle; }
    double GetNormalEdgeThresholdDegrees() const { return m_normalEdgeThreshold; }

    double m_outlineCreaseAngle = 60.0;
    double m_maximumOutlineCreaseAngle = 1.7976931348623157e308;
    double m_normalEdgeThreshold = 60.0;
    bool m_showUndeformedModel = false;
    XQByteColor m_undeformedModelColor = XQByteColor::BLUE;
    int m_undeformedModelDrawStyle = XQ_DRAWSTYLE_LINES;
    bool m_undeformedModelUsePartColor = false;
    bool m_reserved1 = false;
    bool m_reserved2 = true;
    XQByteColor m_reservedColor = XQByteColor::WHITE;
    bool m_reserved3 = false;
    int m_highlightMode = 1;              ///< 2: line-style parts pass their highlight to their line parts
    XQByteColor m_highlightColor = XQByteColor::WHITE;
    float m_ambientIntensity = 0.2f;      ///< given to the shader-program factories when made
    bool m_reserved4 = false;
    int m_reservedInt = 1;
    bool m_reserved5 = false;
    XQByteColor m_meshColor = XQByteColor::BLACK;
    int m_simpleTransparencyCullMode = 0; ///< 0 cull closed surfaces, 1 no culling, 2 always cull back faces
};

/// The display model of one results database: the frames, and what every frame shares (part and set
/// attributes, result settings, legends, the managers of derived objects, the mirror handler, the selection
/// manager, the generator and the rendering configuration). Part-attribute setters report their changes
/// here (AttributeChanged). The virtual operations are the hooks of an owning grid model.
class XQFrameSet : public XQRefCountClass
{
public:
    XQFrameSet();
    ~XQFrameSet() override;
    XQFrameSet(const XQFrameSet&) = delete;
    XQFrameSet& operator=(const XQFrameSet&) = delete;

    // ---- Hooks ----
    virtual XQFrame* CreateFrame() const;
    virtual XQPart* CreatePart() const;
    virtual XQColorLegend* CreateColorLegend() const;
    /// Clears the display model; keeps the database, generator, attributes and rendering configuration.
    virtual void OnDatabaseChanged();
    virtual void OnNewLegendCreated(XQColorLegend* legend);
    /// True makes the generator set the full fringe range of the result.
    virtual bool OnNewScalarSettings(XQScalarSettings* settings);
    virtual void OnNewVectorSettings(XQVectorSettings* settings);
    virtual void OnNewPartAttributes(XQFrameSetPartAttributes* attributes);
    virtual void OnNewParticleTracesComputed();
    /// One entry per part slot of frame 0; false only when frame 0 is missing.
    virtual bool UpdatePartAttributes();
    virtual bool UpdatePartLegend();
    virtual bool Pick(const XQRaySpecification& ray, int frameIndex, XQPickResult* result) const;
    virtual bool PickAndUpdateSelectionManager(const XQRaySpecification& ray, int frameIndex, XQPickResult* result);
    virtual bool PickReturnAll(const XQRaySpecification& ray, int frameIndex, XQPickResult* result) const;
    virtual void GetColorLegendDrawOrder(XQColorLegendConstPtrArray* legends) const;
    virtual void OnStartUpdateDisplayModel();
    virtual void OnEndUpdateDisplayModel();

    // ---- Database ----
    void SetDatabase(XQDatabase* database);
    XQDatabase* GetDatabase() { return m_database; }
    const XQDatabase* GetDatabase() const { return m_database; }
    void SetID(int id) { m_id = id; }
    int GetID() const { return m_id; }

    // ---- Frames ----
    int GetNumFrames() const { return m_frames.GetSize(); }
    XQFrame* GetFrame(int index) { return m_frames[index]; }
    const XQFrame* GetFrame(int index) const { return m_frames[index]; }
    bool SetNumFrames(int count);
    void SetFrame(int index, XQFrame* frame);
    int FindFrame(int stateID) const;
    void QuickUpdate(XQQuickUpdateTask task);

    // ---- Part attributes ----
    int GetNumParts() const { return m_partAttributes.GetSize(); }
    XQFrameSetPartAttributes* GetPartAttributes(int index) { return m_partAttributes[index]; }
    const XQFrameSetPartAttributes* GetPartAttributes(int index) const { return m_partAttributes[index]; }
    void SetPartAttributes(int index, const XQFrameSetPartAttributes& attributes);
    bool SetNumParts(int count);
    void GetDefaultPartAttributes(const XQPartInstanceID& id, int index, XQFrameSetPartAttributes* out) const;
    XQFrameSetPartAttributes* GetPartAttributesByID(const XQPartInstanceID& id);
    const XQFrameSetPartAttributes* GetPartAttributesByID(const XQPartInstanceID& id) const;
    int FindPartAttributes(const XQPartInstanceID& id) const;
    int GetPartAttributesArrayByID(const XQPartInstanceIDArray* ids, XQFrameSetPartAttributesPtrArray* out);
    bool GetPartIDs(int first, int last, XQIntArray* partIDs, XQIntArray* femModelIDs) const;
    XQString GetPartName(int index) const;

    bool SetPartAttribute(const XQPropertyValue& value, int first, int last);
    bool SetPartAttributeBool(int id, bool value, int first, int last);
    bool SetPartAttributeInt(int id, int value, int first, int last);
    bool SetPartAttributeFloat(int id, float value, int first, int last);
    bool SetPartAttributeDrawStyle(int id, XQDrawStyle value, int first, int last);
    bool SetPartAttributeColor(int id, const XQByteColor& value, int first, int last);
    bool GetPartAttribute(XQPropertyValue* value, int first, int last) const;
    bool GetPartAttributeBool(int id, bool* value, int first, int last) const;
    bool GetPartAttributeInt(int id, int* value, int first, int last) const;
    bool GetPartAttributeFloat(int id, float* value, int first, int last) const;
    bool GetPartAttributeDrawStyle(int id, XQDrawStyle* value, int first, int last) const;
    bool GetPartAttributeColor(int id, XQByteColor* value, int first, int last) const;

    // ---- Set attributes ----
    int GetNumSetAttributes() const { return m_setAttributes.GetSize(); }
    XQFrameSetSetAttributes* GetSetAttributes(int index) { return m_setAttributes[index]; }
    const XQFrameSetSetAttributes* GetSetAttributes(int index) const { return m_setAttributes[index]; }
    XQFrameSetSetAttributes* GetSetAttributesByID(int setID);
    const XQFrameSetSetAttributes* GetSetAttributesByID(int setID) const;
    void SetSetAttributes(int index, const XQFrameSetSetAttributes& attributes);
    bool SetNumSetAttributes(int count);
    /// One entry per element set of the database, keeping the colours of sets that stay.
    bool UpdateSetAttributes();

    // ---- Result settings ----
    bool AddScalarSettings(XQScalarSettings* settings);
    bool DeleteScalarSettings(const XQResultID& id);
    /// (-1, -1) stands for the generator's fringe result.
    XQScalarSettings* GetScalarSettings(const XQResultID& id);
    const XQScalarSettings* GetScalarSettings(const XQResultID& id) const;
    int FindScalarSettings(const XQResultID& id) const;
    XQScalarSettings* GetScalarSettingsByIndex(int index) { return m_scalarSettings[index]; }
    int GetNumScalarSettings() const { return m_scalarSettings.GetSize(); }
    bool AddVectorSettings(XQVectorSettings* settings);
    bool DeleteVectorSettings(const XQResultID& id);
    XQVectorSettings* GetVectorSettings(const XQResultID& id);
    const XQVectorSettings* GetVectorSettings(const XQResultID& id) const;
    int FindVectorSettings(const XQResultID& id) const;
    XQVectorSettings* GetVectorSettingsByIndex(int index) { return m_vectorSettings[index]; }
    int GetNumVectorSettings() const { return m_vectorSettings.GetSize(); }
    bool SetFringeRange(double min, double max, const XQResultID& id);
    bool SetFullFringeRange(const XQResultID& id);
    void UpdateContourLines();
    bool SetVectorScale(float scale, const XQResultID& id);
    bool UpdateVectorAutoScaling(const XQResultID& id);

    // ---- Ranges and boxes ----
    bool GetScalarMinMax(const XQResultID& id, XQRealMinMax* out) const;
    bool GetVectorMinMax(XQRealMinMax* out, const XQResultID& id) const;
    bool GetDisplacementMinMax(XQRealMinMax* out) const;
    double ComputeScaleDisplacementsRelativeToModelFactor(double factor) const;
    /// The box of every frame's parts at their undisplaced nodes (transformations applied) and the
    /// user-defined box; false when neither gives one.
    bool GetUndeformedBoundingBox(XQBox* box) const;
    bool GetBoundingBox(XQBox* box, bool skipTransformations, bool useCachedPartBoxes, bool includeMirrorCopies) const;
    bool UpdateBoundingBox(bool force);
    void SetUserDefinedBoundingBox(const XQBox& box);
    const XQBox& GetUserDefinedBoundingBox() const { return m_userBoundingBox; }
    bool IsBoundingBoxCacheDirty() const { return m_cachedBoundingBox.IsStale(); }

    bool GetPartItemPosition(int frameIndex, XQItemType type, const XQPartItem& item, const XQVector* reference,
                             XQVector* position) const;
    bool GetPartItemBoundaryPosition(int frameIndex, XQItemType type, const XQPartItem& item, const XQVector& direction,
                                     const XQVector* reference, XQVector* position) const;
    int GatherParts(int index, const XQPartInstanceID& id, XQPartPtrArray* out) const;
    bool CreateElementSearchTrees();
    void DeleteElementSearchTrees();

    // ---- Owned objects ----
    XQFrameGenerator* GetGenerator() { return m_generator; }
    const XQFrameGenerator* GetGenerator() const { return m_generator; }
    XQColorLegendHandler* GetLegendHandler() { return m_legendHandler; }
    const XQColorLegendHandler* GetLegendHandler() const { return m_legendHandler; }
    XQSelectionManager* GetSelectionManager() { return m_selectionManager; }
    const XQSelectionManager* GetSelectionManager() const { return m_selectionManager; }
    XQMirrorHandler* GetMirrorHandler() { return m_mirrorHandler; }
    const XQMirrorHandler* GetMirrorHandler() const { return m_mirrorHandler; }
    /// The one work account of the model: every stored count the model makes (frames, copies, contour segments,
    /// plots, legend markers, state-list entries, cutting planes, isosurfaces, isovolumes and particle traces) is
    /// charged on it.
    XQWorkBudget* GetWorkBudget() const { return m_workBudget; }
    /// The frame set's own charges on its account: FRAMES (the frames held at once besides the first, one per
    /// state listed, mode-shape step or cutting-plane step), PLOTS_AND_CURVES (the overlay plots shown with
    /// the model) and DERIVED_OBJECTS (the model's cutting planes, isosurfaces, isovolumes and particle-trace
    /// groups with their seeds); null for another kind. The mirror copies are charged by GetDrawnMirrorHandler.
    XQWorkCharge* GetOwnWorkCharge(XQWorkBudget::Count count);
    /// The model's work as its first frame stands (no frame: an empty model, whose budget is the floor).
    XQFrameWork GetModelWork() const;
    /// The logger of the display model ("orv.zrf.unstruct").
    zrf::Logger* GetLogger() const { return m_logger.p(); }
    /// The mirror handler whose copies the frame draws, boxes, cuts and picks: null when mirroring is off, or
    /// when its copies of this frame would cost more than the model's work budget allows; such a setting is
    /// refused with an error, logged once for each setting and frame size.
    const XQMirrorHandler* GetDrawnMirrorHandler(const XQFrame& frame) const;
    /// The custom markers the legend may hold besides every other count on the account.
    int64_t ColorMarkersLeft(const XQColorLegend& legend) const;
    /// Charges the markers the legend holds now on the account.
    void ChargeColorMarkers(XQColorLegend* legend) const;
    XQCutPlaneManager* GetCutPlaneManager() { return m_cutPlaneManager; }
    const XQCutPlaneManager* GetCutPlaneManager() const { return m_cutPlaneManager; }
    XQCutSurfaceManager* GetCutSurfaceManager() { return m_cutSurfaceManager; }
    const XQCutSurfaceManager* GetCutSurfaceManager() const { return m_cutSurfaceManager; }
    XQIsoSurfaceManager* GetIsoSurfaceManager() { return m_isoSurfaceManager; }
    const XQIsoSurfaceManager* GetIsoSurfaceManager() const { return m_isoSurfaceManager; }
    XQIsoVolumeManager* GetIsoVolumeManager() { return m_isoVolumeManager; }
    const XQIsoVolumeManager* GetIsoVolumeManager() const { return m_isoVolumeManager; }
    XQParticleTraceManager* GetParticleTraceManager() { return m_particleTraceManager; }
    const XQParticleTraceManager* GetParticleTraceManager() const { return m_particleTraceManager; }
    /// Deletes the previous manager and owns the new one; the same pointer does nothing.
    void SetParticleTraceManager(XQParticleTraceManager* manager);
    XQFrameSetAttributes& GetAttributes() { return m_attributes; }
    const XQFrameSetAttributes& GetAttributes() const { return m_attributes; }
    zrf::Transform* GetModelTransform() { return m_modelTransform.p(); }
    const zrf::Transform* GetModelTransform() const { return m_modelTransform.p(); }
    void SetModelTransform(zrf::Transform* transform) { m_modelTransform = transform; }
    bool GetDisplayModelBeingUpdated() const { return m_displayModelBeingUpdated; }
    bool IsInC3Mode() const { return m_inC3Mode; }

    /// Reports a changed part attribute; only 16001 to 16004 have an effect.
    void AttributeChanged(int attributeID);

    // ---- Legends (built with the frame-set legends) ----
    XQColorLegend* GetColorLegend(XQLegendType type, const XQResultID& id);
    const XQColorLegend* GetColorLegend(XQLegendType type, const XQResultID& id) const;
    XQLegendType GetCurrentLegendType() const;
    int GetColorLegendResultIDs(XQResultIDArray* ids, bool visibleOnly) const;

    // ---- Per-frame updates of derived objects (built with the frame updates) ----
    bool UpdateCutPlanes(int frameIndex, bool force, XQProgress* progress);
    bool UpdateCutSurfaces(int frameIndex, bool force, XQProgress* progress);
    bool UpdateIsoSurfaces(int frameIndex, bool force, XQProgress* progress);
    bool UpdateIsoVolumes(int frameIndex, bool force, XQProgress* progress);
    bool UpdateCutIsoParticle(int frameIndex);
    /// Computes the traces whose parameters changed (all with force); whether any was computed. Out of memory
    /// ends the update (logged): each trace shows its previous trace or its new one, and one not computed is
    /// computed by the next update.
    bool UpdateParticleTraces(int frameIndex, bool force, XQProgress* progress);
    /// Rebuilds the drawables of the frame's traces whose group attributes changed (all with force); whether any
    /// was selected. Out of memory is logged; a trace not rebuilt keeps its previous drawable until the next call.
    bool UpdateParticleTracesVisualRepresentation(int frameIndex, bool force);

    // ---- Rendering configuration ----
    /// Deletes every frame and builds the default factories for the capabilities.
    void ConfigureRenderingCapabilities(const zrf::OpenGLCapabilities& capabilities);
    /// Installs factories made by the owner; frames are deleted unless only the mode-shape factories change.
    void ConfigureRenderingCapabilities(const zrf::OpenGLCapabilities& capabilities, XQZrfEffectFactory* effectFactory,
                                        XQZrfShaderProgramFactory* pShaderProgramFactoryNoClip,
                                        XQZrfEffectFactory* effectFactoryClip,
                                        XQZrfShaderProgramFactory* pShaderProgramFactoryClip,
                                        XQZrfEffectFactory* effectFactoryModeShape,
                                        XQZrfShaderProgramFactory* shaderProgramFactoryModeShape,
                                        XQZrfEffectFactory* effectFactoryClipModeShape,
                                        XQZrfShaderProgramFactory* shaderProgramFactoryClipModeShape);
    zrf::OpenGLCapabilities GetOpenGLCapabilities() const { return m_capabilities; }
    XQZrfEffectFactory* GetEffectFactory();
    const XQZrfEffectFactory* GetEffectFactory() const;
    XQZrfShaderProgramFactory* GetShaderProgramFactory();
    const XQZrfShaderProgramFactory* GetShaderProgramFactory() const;
    XQZrfEffectFactory* GetEffectFactoryNoShaderModeShape();
    XQZrfShaderProgramFactory* GetShaderProgramFactoryNoClipping();
    bool GetShaderBasedModeShapeAnimationActive() const;
    bool IsAnyClippingActive() const;
    zrf::UniformFloat* GetModeShapeUniform() { return m_modeShapeUniform.p(); }
    zrf::UniformFloat* GetModeShapeScalarUniform() { return m_modeShapeScalarUniform.p(); }
    zrf::RenderStatePolygonOffset* GetRenderStatePolygonOffset() { return m_polygonOffset.p(); }

    void SetUseVBOs(bool on) { m_useVBOs = on; }
    bool GetUseVBOs() const { return m_useVBOs; }
    void SetUseShaderComputedFlatNormals(bool on) { m_useShaderComputedFlatNormals = on; }
    bool GetUseShaderComputedFlatNormals() const { return m_useShaderComputedFlatNormals; }
    void SetUseShaderBasedModeShapeAnimation(bool on) { m_useShaderBasedModeShapeAnimation = on; }
    bool GetUseShaderBasedModeShapeAnimation() const { return m_useShaderBasedModeShapeAnimation; }
    void SetFlatShadingSplitAllVertices(bool on) { m_flatShadingSplitAllVertices = on; }
    bool GetFlatShadingSplitAllVertices() const { return m_flatShadingSplitAllVertices; }
    void SetOptimizeZrfParts(bool on) { m_optimizeZrfParts = on; }
    bool GetOptimizeZrfParts() const { return m_optimizeZrfParts; }
    void SetOptimizeSplitOnlyParts(bool on) { m_optimizeSplitOnlyParts = on; }
    bool GetOptimizeSplitOnlyParts() const { return m_optimizeSplitOnlyParts; }
    void SetAllowCombineTransformedParts(bool on) { m_allowCombineTransformedParts = on; }
    bool GetAllowCombineTransformedParts() const { return m_allowCombineTransformedParts; }
    void SetOptimizeZrfPartsBatchSize(int count);
    int GetOptimizeZrfPartsBatchSize() const { return m_optimizeZrfPartsBatchSize; }

    // ---- Clipping ----
    bool SetViewClippingActive(bool view, bool dropShadow);
    void SetIgnoreExplicitViewClipping(bool ignore) { m_ignoreExplicitViewClipping = ignore; }
    bool IsExplicitViewClippingIgnored() const { return m_ignoreExplicitViewClipping; }
    void ApplyViewClippingPlanes(const zrf::ClipPlaneSet* viewPlanes, const zrf::Plane* dropShadowClipPlane);
    void ApplyCameraTransformationToClippingPlanes(const zrf::Camera& camera);
    /// The planes of the clipping cutting planes in the frame; planes without a normal are left out.
    void RetrieveCuttingPlaneClipPlaneSetForFrame(int frameIndex, zrf::ClipPlaneSet* out) const;
    zrf::UniformSet* GetSharedClippingUniformSet();
    zrf::CameraDependentObject* GetCameraDependentClippingUpdater();
    zrf::RenderStateClipPlanes_FF* GetSharedRenderStateClipPlanes_FF();
    XQClippingData& GetClippingData() { return m_clippingData; }

private:
    void DeleteAllFrames();
    bool ResizeFrames(int count);
    bool PartAttributesMatch(const XQFrameSetPartAttributes* entry, const XQPartInstanceID& id) const;
    bool IsValidPickFrame(int frameIndex) const;
    bool ApplyPartAttributeRange(const XQPropertyValue& value, int first, int last);
    bool ReadPartAttributeRange(int id, XQPropertyValue* common, int first, int last) const;
    bool MergeFrameScalarRange(const XQResultID& id, XQRealMinMax* out) const;
    /// The rebuilding of UpdateParticleTracesVisualRepresentation for an existing frame; throws std::bad_alloc.
    bool BuildParticleTraceRepresentations(int frameIndex, bool force);

    XQDatabase* m_database = nullptr;
    int m_id = -1;
    mutable XQBox m_cachedBoundingBox;
    // The mirror copies and the copy units of the last refused mirror setting, told once.
    mutable int64_t m_refusedMirrorCopies = -1;
    mutable int64_t m_refusedMirrorCopyUnits = -1;
    mutable XQWorkCharge m_mirrorCharge{XQWorkBudget::MIRROR_COPIES};
    XQWorkCharge m_frameCharge{XQWorkBudget::FRAMES};
    XQWorkCharge m_plotCharge{XQWorkBudget::PLOTS_AND_CURVES};
    XQWorkCharge m_derivedCharge{XQWorkBudget::DERIVED_OBJECTS};
    XQBox m_userBoundingBox;
    XQOArray<XQFrame*, XQFrame*> m_frames;
    XQFrameSetAttributes m_attributes;
    XQFrameSetPartAttributesPtrArray m_partAttributes;
    XQOArray<XQFrameSetSetAttributes*, XQFrameSetSetAttributes*> m_setAttributes;
    XQOArray<XQScalarSettings*, XQScalarSettings*> m_scalarSettings;
    XQOArray<XQVectorSettings*, XQVectorSettings*> m_vectorSettings;
    XQFrameGenerator* m_generator = nullptr;
    XQSelectionManager* m_selectionManager = nullptr;
    XQMirrorHandler* m_mirrorHandler = nullptr;
    XQWorkBudget* m_workBudget = nullptr;
    XQCutPlaneManager* m_cutPlaneManager = nullptr;
    XQCutSurfaceManager* m_cutSurfaceManager = nullptr;
    XQIsoSurfaceManager* m_isoSurfaceManager = nullptr;
    XQIsoVolumeManager* m_isoVolumeManager = nullptr;
    XQParticleTraceManager* m_particleTraceManager = nullptr;
    XQColorLegendHandler* m_legendHandler = nullptr;
    zrf::ref<XQZrfEffectFactory> m_effectFactory;
    zrf::ref<XQZrfEffectFactory> m_effectFactoryClip;
    zrf::ref<XQZrfShaderProgramFactory> m_shaderProgramFactory;
    zrf::ref<XQZrfShaderProgramFactory> m_shaderProgramFactoryClip;
    zrf::ref<XQZrfEffectFactory> m_effectFactoryModeShape;
    zrf::ref<XQZrfEffectFactory> m_effectFactoryClipModeShape;
    zrf::ref<XQZrfShaderProgramFactory> m_shaderProgramFactoryModeShape;
    zrf::ref<XQZrfShaderProgramFactory> m_shaderProgramFactoryClipModeShape;
    bool m_useVBOs = true;
    bool m_useShaderComputedFlatNormals = false;
    bool m_useShaderBasedModeShapeAnimation = true;
    bool m_flatShadingSplitAllVertices = false;
    zrf::OpenGLCapabilities m_capabilities;
    zrf::ref<zrf::UniformFloat> m_modeShapeUniform;
    zrf::ref<zrf::UniformFloat> m_modeShapeScalarUniform;
    zrf::ref<zrf::Logger> m_logger;
    zrf::ref<zrf::RenderStatePolygonOffset> m_polygonOffset;
    bool m_viewClippingActive = false;
    bool m_dropShadowClippingActive = false;
    bool m_ignoreExplicitViewClipping = false;
    XQClippingData m_clippingData;
    bool m_optimizeZrfParts = false;
    bool m_optimizeSplitOnlyParts = false;
    bool m_allowCombineTransformedParts = true;
    int m_optimizeZrfPartsBatchSize = 0;
    bool m_displayModelBeingUpdated = false;
    zrf::ref<zrf::Transform> m_modelTransform;
    bool m_inC3Mode = false;
};
