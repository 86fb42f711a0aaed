#pragma once

#include "OrvCore/BoundingBox.h"
#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/Str.h"
#include "OrvVisualization/Model.h"

#include <cstddef>
#include <vector>

class XQFrameSet;

namespace orv {

class Color3f;
class Ray;
class Vec2f;

namespace vis {
class View;
}

namespace ug {

class CuttingPlane;
class DataSource;
class DisplacementSettings;
class Error;
class HitItem;
class HitItemCollection;
class Isosurface;
class Isovolume;
class MirrorSettings;
class ModelSettings;
class ModelSpec;
class PartHitItems;
class PartSettings;
class ParticleTraceGroup;
class Progress;
class ScalarSettings;
class UnstructGridModelPrivate;
class VectorSettings;

// The model a view shows for one data source. It joins the data source, the model specification
// (what is shown) and the settings (how it is shown) into a display model with one frame per shown
// state or mode-shape step, and hands the current frame to its views.
//
// Misuse (an illegal frame index, a null output pointer) is reported as a failed assertion; when the
// configured action lets execution go on, the call changes nothing and answers null, false, -1 or
// orv::UNDEFINED_SIZE_T.
class UnstructGridModel : public vis::Model
{
public:
    // No data source, no frames, the default specification and settings.
    // How much an update of the visualization redoes. FULL and FULL_RELOAD_RESULTS rebuild every frame
    // (the latter reading the shown states' results again); the others push changed settings into the
    // existing frames; values above 12 do nothing.
    enum UpdateAction : int
    {
        FULL = 0,
        QUICK_PART_EFFECTS = 1,
        QUICK_PART_RENDER_PARTS = 2,
        QUICK_PART_EFFECTS_HINTS = 3,
        QUICK_COLOR_LEGENDS = 4,
        QUICK_NO_RESULT_LEGEND_TEXTS = 5,
        QUICK_NODES_CHANGED = 6,
        QUICK_TRANSFORMATION = 7,
        QUICK_CUTTING_PLANES = 8,
        QUICK_ISOSURFACES = 9,
        QUICK_ISOVOLUMES = 10,
        QUICK_PARTICLE_TRACES = 11,
        FULL_RELOAD_RESULTS = 12
    };

    UnstructGridModel();
    // Neither detaches the data source nor tells the views.
    ~UnstructGridModel() override;

    // The box of the display model over all frames, mirror copies included; invalid without frames.
    BoundingBox boundingBox() override;
    // Two or three lines: the name, the current frame with its state id and the frame count, and the
    // part, element and node counts of the current frame when there is one.
    Str modelInfo() const override;
    zrf::Model* internal_zrfModel() override;
    // The colour legends to show, in order.
    std::vector<vis::OverlayItem*> internal_overlayItems() override;
    // A change of the capabilities or the flag reconfigures the rendering and drops every frame.
    void internal_setViewCapabilities(const zrf::OpenGLCapabilities& capabilities, bool viewHasFramebufferObjects) override;
    // Always true.
    bool internal_canAddToViewWithCapabilities(const zrf::OpenGLCapabilities& capabilities) const override;
    // Tells the display model whether any observing view clips or casts a drop shadow. On a change,
    // notifies every observing view but this one and returns true.
    bool internal_detectAndConfigureViewClippingInModel(const vis::View& view, zrf::OpenGLContext* oglContext) override;
    void internal_applyViewClippingPlanesBeforeRendering(const zrf::ClipPlaneSet* clipPlanes, const zrf::Plane* shadowPlane) override;
    void internal_applyCameraTransformationToClippingPlanes(const zrf::Camera& camera) override;

    // The box of one frame without mirror copies; invalid when the frame does not exist.
    virtual BoundingBox frameBoundingBox(size_t frameIndex);
    // The box of the first display part of the frame with that geometry index and part id; invalid
    // when the frame or the part does not exist.
    virtual BoundingBox partBoundingBox(size_t frameIndex, size_t geometryIndex, int partId);

    // Holds the data source (null allowed) and empties the display model, the settings tables and the
    // derived objects; the model specification and the model settings stay. Notifies no view.
    void setDataSource(DataSource* dataSource);
    DataSource* dataSource();
    const DataSource* dataSource() const;

    ModelSpec& modelSpec();
    const ModelSpec& modelSpec() const;
    ModelSettings& modelSettings();
    const ModelSettings& modelSettings() const;

    // The settings of a part, made on first request; null without a data source or directory.
    PartSettings* partSettings(size_t geometryIndex, int partId);
    // The settings when they were made, else null; never makes them.
    const PartSettings* existingPartSettings(size_t geometryIndex, int partId) const;
    // The settings of a scalar, vector or displacement result, made on first request; null without a
    // data source or directory, or for an id that is not a result of that kind.
    ScalarSettings* scalarSettings(int resultId);
    const ScalarSettings* existingScalarSettings(int resultId) const;
    VectorSettings* vectorSettings(int resultId);
    const VectorSettings* existingVectorSettings(int resultId) const;
    DisplacementSettings* displacementSettings(int resultId);
    const DisplacementSettings* existingDisplacementSettings(int resultId) const;
    MirrorSettings& mirrorSettings();
    const MirrorSettings& mirrorSettings() const;

    // Derived objects, in the order they were added (the objects stored in the data source's file first).
    // An object belongs to one model at a time: adding one that is in another model fails an assertion and
    // changes nothing. Adding and removing compute nothing; the next update of the visualization computes
    // and shows what was added, and a removal drops the shown objects of that kind from every frame. The
    // index of an accessor must be below the count (null beyond it).
    size_t cuttingPlaneCount() const;
    CuttingPlane* cuttingPlane(size_t index);
    const CuttingPlane* cuttingPlane(size_t index) const;
    void addCuttingPlane(CuttingPlane* cuttingPlane);
    void removeCuttingPlane(const CuttingPlane* cuttingPlane);
    void removeAllCuttingPlanes();
    size_t isosurfaceCount() const;
    Isosurface* isosurface(size_t index);
    const Isosurface* isosurface(size_t index) const;
    void addIsosurface(Isosurface* isosurface);
    void removeIsosurface(const Isosurface* isosurface);
    void removeAllIsosurfaces();
    size_t isovolumeCount() const;
    Isovolume* isovolume(size_t index);
    const Isovolume* isovolume(size_t index) const;
    void addIsovolume(Isovolume* isovolume);
    void removeIsovolume(const Isovolume* isovolume);
    void removeAllIsovolumes();
    // A group added to a model over a file with stored traces takes, by its position, the id of the
    // stored trace set and shows it; other groups take one more than the largest id in use.
    size_t particleTraceGroupCount() const;
    ParticleTraceGroup* particleTraceGroup(size_t index);
    const ParticleTraceGroup* particleTraceGroup(size_t index) const;
    void addParticleTraceGroup(ParticleTraceGroup* group);
    void removeParticleTraceGroup(const ParticleTraceGroup* group);
    void removeAllParticleTraceGroups();
    // The time range of the traces of every group in the frame; false (minimumTime the largest double,
    // maximumTime its negative) when there are none. Both pointers must be given.
    bool particleTraceTimeRange(size_t frameIndex, double* minimumTime, double* maximumTime) const;

    // Particle traces are drawn up to this time; the views are notified.
    void setParticleTraceTime(double time);
    double particleTraceTime() const;

    // Brings the display model up to date with the data source, the model specification and the settings, as
    // much as the action asks; progress and error may be null. On failure the model specification keeps only
    // states the data source holds (or the state of frame 0). Notifies the views either way.
    virtual bool updateVisualization(UpdateAction action, Progress* progress, Error* error);
    // Prepares building the frames one at a time; the number of frames to build, 0 on failure. Loads
    // nothing, builds nothing and notifies no view.
    virtual size_t startUpdateVisualizationPerFrame(Error* error);
    // Builds and shows one frame; frames are built in ascending order from 0. Notifies the views. False with
    // Error::OUT_OF_MEMORY when memory ran short while the frame was built (it is not whole).
    virtual bool updateVisualizationForFrame(size_t frameIndex, Error* error);

    // No frames afterwards; the data source and the settings stay. Notifies the views.
    void clearVisualization();

    size_t frameCount() const;
    // orv::UNDEFINED_SIZE_T without frames.
    size_t currentFrameIndex() const;
    // The index must be below frameCount(). Notifies the views.
    void setCurrentFrameIndex(size_t frameIndex);
    // The state the current frame shows; -1 without frames.
    int currentStateId() const;

    // The range of a result over all frames; min and max must not be null and stay as they are when
    // no frame has computed the result.
    void scalarRange(int resultId, double* min, double* max) const;
    void vectorRange(int resultId, double* min, double* max) const;
    // The displacement lengths over all frames; false (outputs untouched) without a valid range.
    bool displacementRange(double* min, double* max) const;

    // White for a set without display attributes. Setting the colour of such a set does nothing; the
    // change shows at the next update of the visualization.
    Color3f elementSetColor(int setId) const;
    void setElementSetColor(int setId, const Color3f& color);

    // Picking in the current frame. A ray pick fills the hit item with the nearest hit (only when
    // something was hit); the window forms make the ray through (x, y), origin at the bottom left, with
    // the view's camera. The all-hits forms append one item per hit, unsorted, and answer whether the
    // collection holds any item afterwards. Without frames nothing is picked.
    bool rayIntersect(const Ray& ray, HitItem* hitItem) const;
    bool rayIntersect(int x, int y, const vis::View& view, HitItem* hitItem) const;
    bool rayIntersectAllHits(const Ray& ray, HitItemCollection* hitItems) const;
    bool rayIntersectAllHits(int x, int y, const vis::View& view, HitItemCollection* hitItems) const;
    // The visible, intersectable parts (or, with elements, their elements) that lie inside the window
    // rectangle or polygon swept from the near to the far plane; with partial, also those that reach into
    // it. Appends to hits; false, nothing appended, without frames or when the area cannot be made.
    bool regionIntersect(int x, int y, unsigned int width, unsigned int height, const vis::View& view, bool partial,
                         bool elements, std::vector<PartHitItems>* hits) const;
    bool polygonIntersect(const std::vector<Vec2f>& polygon, const vis::View& view, bool partial, bool elements,
                          std::vector<PartHitItems>* hits) const;

    // Development hook: mode 1 gives the two-node beam parts of frame 0 cylinder sections.
    void internal_debug(int mode);
    // The display model.
    XQFrameSet* internal_xqFrameSet();
    const XQFrameSet* internal_xqFrameSet() const;
    UnstructGridModelPrivate* internal_private();
    const UnstructGridModelPrivate* internal_private() const;

private:
    internal::PimplPointerHolder<UnstructGridModelPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
