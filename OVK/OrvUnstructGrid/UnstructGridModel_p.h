#pragma once

#include "OrvUnstructGrid/FrameSet.h"
#include "OrvUnstructGrid/FreedMemoryReturn_p.h"
#include "OrvUnstructGrid/MirrorSettings.h"
#include "OrvUnstructGrid/ModelSettings.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/ModelSpec_p.h"
#include "OrvUnstructGrid/OverlayColorLegend.h"

#include "OrvCore/BoundingBox.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/RefCountedObject.h"
#include "OrvCore/Str.h"
#include "OrvVisualization/Font.h"
#include "OrvVisualization/OverlayCategoryLegend.h"

#include "LibCore/zrfLogger.h"
#include "LibCore/zrfRef.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibUnstructGrid/Base/XQResultID.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class XQColorLegend;
class XQParticleTraceGroup;
class XQZrfFrameSetModel;
struct XQFrameWork;

namespace orv {

class Color3f;

namespace ug {

class CuttingPlane;
class DataSource;
class DataSourceReader;
class DisplacementSettings;
class Error;
class Isosurface;
class Isovolume;
class ParticleTraceGroup;
class PartSettings;
class Progress;
class ScalarSettings;
class UnstructGridModel;
class VectorSettings;

// One counted reference to a derived object of a model. The list only needs the element class declared:
// the reference is held through the object's RefCountedObject base, taken where the class is complete
// (the constructor) and given back through the base.
template <typename T>
class DerivedObjectRef
{
public:
    explicit DerivedObjectRef(T* object) : m_object(object), m_base(object)
    {
        if (m_base) m_base->addRef();
    }
    DerivedObjectRef(const DerivedObjectRef& other) : m_object(other.m_object), m_base(other.m_base)
    {
        if (m_base) m_base->addRef();
    }
    DerivedObjectRef& operator=(const DerivedObjectRef& other)
    {
        if (other.m_base) other.m_base->addRef();
        RefCountedObject* old = m_base;
        m_object = other.m_object;
        m_base = other.m_base;
        if (old) old->release();
        return *this;
    }
    ~DerivedObjectRef()
    {
        if (m_base) m_base->release();
    }

    T* get() const { return m_object; }

private:
    T* m_object;
    RefCountedObject* m_base;
};

// Private part of UnstructGridModel: the data source, the display model and its render model, the
// specification, the settings tables and the rendering state.
//
// The settings-table operations (part, scalar, vector, displacement and mirror settings, the result
// ranges and the binding of the mirror settings) are defined with the settings, in
// UnstructGridModelSettings_p.cpp; the rest in UnstructGridModel_p.cpp.
class UnstructGridModelPrivate
{
public:
    UnstructGridModelPrivate();
    ~UnstructGridModelPrivate();
    UnstructGridModelPrivate(const UnstructGridModelPrivate&) = delete;
    UnstructGridModelPrivate& operator=(const UnstructGridModelPrivate&) = delete;

    // ---- Data source and frames ----
    // model is the public model handed to the data source's assignment hook.
    void setDataSource(DataSource* dataSource, UnstructGridModel* model);
    DataSource* dataSource() const { return m_dataSource.get(); }
    void clearVisualization();
    size_t frameCount() const;
    size_t currentFrameIndex() const;
    // False (nothing changed) after the failed assertion of an illegal index.
    bool setCurrentFrameIndex(size_t frameIndex);
    int currentStateId() const;
    BoundingBox boundingBox() const;
    BoundingBox frameBoundingBox(size_t frameIndex) const;
    BoundingBox partBoundingBox(size_t frameIndex, size_t geometryIndex, int partId) const;
    bool displacementRange(double* min, double* max) const;
    Color3f elementSetColor(int setId) const;
    void setElementSetColor(int setId, const Color3f& color);
    void setParticleTraceTime(double time);
    double particleTraceTime() const;
    Str modelInfo(const Str& modelName) const;
    void debug(int mode);

    // ---- Rendering capabilities ----
    zrf::OpenGLCapabilities viewCapabilities() const { return m_openGLCapabilities; }
    bool viewHasFramebufferObjects() const { return m_viewHasFramebufferObjects; }
    // Requested and supported by the capabilities.
    bool useShaderPrograms() const;
    // False, with the reason logged, when the capabilities cannot follow the request.
    bool setUseShaderPrograms(bool use);
    // True when the capabilities or the flag changed (the frames are dropped then).
    bool setViewCapabilities(const zrf::OpenGLCapabilities& capabilities, bool viewHasFramebufferObjects);
    // New effect (and, with shader programs, program) factories for the frame set; drops every frame.
    void configureFrameSetFromCapablities();

    // ---- Settings ----
    ModelSpec& modelSpec() { return m_modelSpec; }
    const ModelSpec& modelSpec() const { return m_modelSpec; }
    ModelSettings& modelSettings();
    const ModelSettings& modelSettings() const;

    // Defined with the settings (UnstructGridModelSettings_p.cpp).
    PartSettings* partSettings(size_t geometryIndex, int partId);
    PartSettings* existingPartSettings(size_t geometryIndex, int partId) const;
    void synchPartSettings();
    ScalarSettings* scalarSettings(int resultId);
    ScalarSettings* existingScalarSettings(int resultId) const;
    void updateScalarSettingsFromAPI(XQResultID id);
    VectorSettings* vectorSettings(int resultId);
    VectorSettings* existingVectorSettings(int resultId) const;
    void updateVectorSettingsFromAPI(XQResultID id);
    DisplacementSettings* displacementSettings(int resultId);
    DisplacementSettings* existingDisplacementSettings(int resultId) const;
    // New settings for the id in place of earlier ones, with the factor the database recorded for it.
    DisplacementSettings* createAddDisplacementSettingsForResult(int resultId);
    MirrorSettings& mirrorSettings();
    const MirrorSettings& mirrorSettings() const;
    // Points the embedded mirror settings at the frame set (once, from the constructor).
    void bindMirrorSettings();
    void scalarRange(int resultId, double* min, double* max) const;
    void vectorRange(int resultId, double* min, double* max) const;

    // ---- Cutting planes, isosurfaces, isovolumes and particle-trace groups (UnstructGridModelDerived_p.cpp) ----
    // Each list runs in step with its manager of the frame set: the object at index i shares its
    // parameters and attributes (for trace groups: the trace group) with the manager's entry i. Adding and
    // removing compute nothing; the next update does. An object in another model is refused (asserted,
    // nothing changes).
    size_t cuttingPlaneCount() const { return m_cuttingPlanes.size(); }
    size_t isosurfaceCount() const { return m_isoSurfaces.size(); }
    size_t isovolumeCount() const { return m_isoVolumes.size(); }
    size_t particleTraceGroupCount() const { return m_particleTraceGroups.size(); }
    // Null for an index at or beyond the count (asserted for trace groups only).
    CuttingPlane* cuttingPlane(size_t index) const;
    Isosurface* isosurface(size_t index) const;
    Isovolume* isovolume(size_t index) const;
    ParticleTraceGroup* particleTraceGroup(size_t index) const;
    // The objects draw from the model's work account (XQWorkBudget::DERIVED_OBJECTS), priced on the model itself
    // (derivedWork), also before its first frame: each section is computed over every part and walks every
    // element on every update, and each trace seed is drawn and followed step by step, each step searching the
    // parts. An object beyond what the account leaves besides every other charge is refused: false, nothing
    // changes, and (logRefusal) an error names it.
    bool addCuttingPlane(CuttingPlane* cuttingPlane, bool logRefusal = true);
    bool addIsosurface(Isosurface* isosurface, bool logRefusal = true);
    bool addIsovolume(Isovolume* isovolume, bool logRefusal = true);
    bool addParticleTraceGroup(ParticleTraceGroup* group, bool logRefusal = true);
    // The parts, elements and vertices the derived objects are priced on (XQWorkBudget::ModelWork of the frame
    // set): the first frame's, else what the database holds or lists of the model.
    XQFrameWork derivedWork() const;
    // What the account leaves for cutting planes, isosurfaces, isovolumes and particle traces, and what those the
    // model holds, with that many more sections and the group (null: none), would take.
    int64_t derivedUnitsLeft() const;
    int64_t derivedUnits(int64_t sections, const XQParticleTraceGroup* group) const;
    // Whether the account holds the model's objects with the group, one of them, changed to seeds seed points
    // whose traces take steps steps at the most; otherwise an error names the change (the caller leaves the group
    // as it is). After a change the caller charges the objects again (chargeDerivedObjects).
    bool derivedTraceGroupChangeFits(const XQParticleTraceGroup& group, int64_t seeds, int64_t steps,
                                     const char* change) const;
    // An object the model does not hold changes no list; the displayed objects of the kind are dropped
    // from every frame either way.
    void removeCuttingPlane(const CuttingPlane* cuttingPlane);
    void removeIsosurface(const Isosurface* isosurface);
    void removeIsovolume(const Isovolume* isovolume);
    void removeParticleTraceGroup(const ParticleTraceGroup* group);
    void removeAllCuttingPlanes();
    void removeAllIsosurfaces();
    void removeAllIsovolumes();
    void removeAllParticleTraceGroups();
    // Public objects for the entries a file data source put into the (empty) lists' managers, charged as the
    // others are: an entry beyond what the account leaves is taken out of the manager, and a warning names the
    // entries left out and why.
    void addPrecomputedCuttingPlanes();
    void addPrecomputedIsosurfaces();
    void addPrecomputedIsovolumes();
    // Completes the result ids of every derived object with the first section the database lists for
    // them; unknown ids become no result.
    void updateCutIsoParticleResultSectionIDs();
    // The scalar and vector result ids the derived objects show (set ones, possibly repeated).
    void appendDerivedObjectScalarIds(std::vector<int>* ids) const;
    void appendDerivedObjectVectorIds(std::vector<int>* ids) const;
    // False (minimum the largest double, maximum its negative) when no group has traces in that frame.
    bool particleTraceTimeRange(size_t frameIndex, double* minimumTime, double* maximumTime) const;
    // Unbinds and releases every listed object (the managers are emptied by the caller).
    void releaseDerivedObjects();
    // The account's charge becomes what the listed objects take.
    void chargeDerivedObjects();
    // The scalar settings handed out no longer bound to the display model (it goes, or its legends do).
    void unbindScalarSettings();

    // ---- Updating the visualization (UnstructGridModelUpdate.cpp) ----
    bool updateVisualization(int action, Progress* progress, Error* error);
    // The model spec of the last full update that succeeded is kept; after a failed full update the model
    // shows it again (its full update run anew, quietly). False when there is none, or it is the one that
    // just failed.
    void rememberGoodModelSpec();
    bool showGoodModelSpecAgain();
    // No full update has succeeded and there are no frames: an update failed before anything was shown.
    bool showsNothingAfterAFailure() const;
    // The quick actions 1 to 11 (above 12 nothing); always true.
    bool handleOptimizedUpdateAction(int action, Progress* progress);
    // Frame index -1 builds every frame.
    bool generateDisplayModel(int frameIndex, bool reloadResults, Progress* progress, Error* error);
    bool loadDataFromReader(DataSourceReader* reader, Progress* progress, Error* error);
    bool loadDataFromReaderForState(int stateId, DataSourceReader* reader, Error* error);
    void makeSureAllXQDataFEMGeometriesHasID();
    std::vector<int> allReferencedScalarIds() const;
    std::vector<int> allReferencedVectorIds() const;
    size_t startUpdateVisualizationPerFrame(Error* error);
    bool updateVisualizationForFrame(size_t frameIndex, Error* error);

    // ---- Colour source, node averaging and colour legends (UnstructGridModelLegends_p.cpp) ----
    // Between populating the data model and setting up the display structures: the colour-source result
    // 999999999 and its legends while no fringes result is shown, else its removal.
    void updateModelColorSource();
    void updateNodeAveragingSettings();
    bool isScalarResultInUse(int resultId);
    // Rebuilds m_legends when the shown legends or the legend fonts changed.
    void syncOverlayColorLegends();
    // The legends to show, configured from the display legends, then the colour-source legend.
    std::vector<vis::OverlayItem*> overlayColorLegends();
    // The no-result text on the legends whose result has no drawn value within the range.
    void updateColorLegendsNoValueText();
    bool anyResultWithinRange(XQColorLegend* legend);

    zrf::Logger* logger() const { return m_logger.p(); }
    FrameSet* xqFrameSet() const { return m_xqFrameSet.p(); }
    XQZrfFrameSetModel* zrfModel() const { return m_zrfModel.p(); }

    // Members, in construction order. The first goes last: the memory the others leave for reuse is returned.
    FreedMemoryReturn m_freedMemoryReturn;
    ModelSpec m_modelSpec;
    zrf::ref<FrameSet> m_xqFrameSet;
    PtrRef<DataSource> m_dataSource;
    zrf::ref<XQZrfFrameSetModel> m_zrfModel;
    zrf::ref<zrf::Logger> m_logger;
    PtrRef<vis::Font> m_legendTitleFont;
    PtrRef<vis::Font> m_legendTickMarksFont;
    Str m_noResultTickMarksText;
    PtrRef<vis::OverlayCategoryLegend> m_colorSourceLegend;
    // In display order.
    std::vector<PtrRef<OverlayColorLegend>> m_legends;
    // Indexed by global geometry index: part id to settings.
    std::vector<std::map<int, PtrRef<PartSettings>>> m_partSettings;
    std::map<int, PtrRef<ScalarSettings>> m_scalarSettings;
    std::map<int, PtrRef<VectorSettings>> m_vectorSettings;
    std::map<int, PtrRef<DisplacementSettings>> m_displacementSettings;
    // In insertion order.
    std::vector<DerivedObjectRef<CuttingPlane>> m_cuttingPlanes;
    std::vector<DerivedObjectRef<Isosurface>> m_isoSurfaces;
    std::vector<DerivedObjectRef<Isovolume>> m_isoVolumes;
    std::vector<DerivedObjectRef<ParticleTraceGroup>> m_particleTraceGroups;
    MirrorSettings m_mirrorSettings;
    ModelSettings m_modelSettings;
    zrf::OpenGLCapabilities m_openGLCapabilities;
    bool m_viewHasFramebufferObjects = false;
    bool m_useShaderPrograms = true;
    // The model spec fields of the last full update that succeeded; null before.
    std::unique_ptr<ModelSpecPrivate> m_goodModelSpec;
    // Whether the last full update failed.
    bool m_fullUpdateFailed = false;
};

} // namespace ug
} // namespace orv
