#pragma once

#include "cmxCaseInfo.h"
#include "cmxSelectionManager.h"

#include "OrvCore/BoundingBox.h"
#include "OrvCore/Color3f.h"
#include "OrvCore/Mat4d.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/RefCountedObject.h"
#include "OrvCore/Vec3d.h"
#include "OrvVisualization/Background.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/OverlayItem.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace orv {
class ImageResources;
class PropertySetCollection;
class Ray;
namespace plt {
class OverlayPlot;
}
namespace ug {
class UnstructGridModel;
}
namespace vis {
class Font;
class MarkupModel;
class OverlayImage;
} // namespace vis
} // namespace orv

namespace cmx {

// One built case: the grid model of a case of an open file with its description, its selection and the
// markup that shows it, the markup of the distance measurement, the labels' font, the result ids the model
// showed when the case was built and the time range of a particle-trace animation.
class Case : public orv::RefCountedObject
{
public:
    // Takes a reference to the information (not null); creates an empty selection and the normal label
    // font. The id is the next value of a process-wide counter that starts at 0.
    explicit Case(CaseInfo* info);
    ~Case() override;

    uint64_t id() const;
    CaseInfo* info() const;

    // The case's property sets and images as read from its file to build it (null before): a view set up from
    // the case again, on a click on it, uses what was made then and reads nothing.
    void setFileProperties(orv::PropertySetCollection* properties, orv::ImageResources* images);
    orv::PropertySetCollection* fileProperties() const;
    orv::ImageResources* fileImages() const;

    // What a view shows of the case's properties beside its settings: the overlay plots, and the logo (null for
    // none) at its corner and direction.
    struct ViewItems
    {
        std::vector<orv::PtrRef<orv::plt::OverlayPlot>> plots;
        orv::PtrRef<orv::vis::OverlayImage> logo;
        orv::vis::OverlayItem::LayoutCorner logoCorner = orv::vis::OverlayItem::TOP_RIGHT;
        orv::vis::OverlayItem::LayoutDirection logoDirection = orv::vis::OverlayItem::VERTICAL;
    };
    // The view items made at the case's first set-up of a view (null before), which every later set-up (a click
    // on the case, another view) shows again: their titles are cut and their pictures made once.
    void setViewItems(const ViewItems& items);
    const ViewItems* viewItems() const;

    // What the case's view properties made of a view's settings at a set-up, and what that set-up started from
    // (the box of the view's models and its viewport, the view reset to the case's defaults): a later set-up
    // from the same start shows these again and applies no property set again. Only what a set of the case
    // gave is kept: a camera (its view matrix and projection), the view's clipping planes, a background, a halo
    // colour.
    struct ViewSettings
    {
        orv::BoundingBox box;
        unsigned int viewportWidth = 0;
        unsigned int viewportHeight = 0;
        bool camera = false;
        orv::Mat4d viewMatrix;
        orv::vis::Camera::ProjectionType projection = orv::vis::Camera::PERSPECTIVE;
        double fieldOfViewYDegrees = 0.0;
        double frontPlaneFrustumHeight = 0.0;
        double nearPlane = 0.0;
        double farPlane = 0.0;
        // The view's clipping planes, as their coefficients A, B, C, D.
        std::vector<std::array<double, 4>> planes;
        bool background = false;
        orv::vis::Background backgroundColors;
        bool halo = false;
        orv::Color3f haloColor;
    };
    // The view settings kept at the last set-up that applied the properties (null before).
    void setViewSettings(ViewSettings settings);
    const ViewSettings* viewSettings() const;
    // Null until setModel().
    orv::ug::UnstructGridModel* model() const;
    SelectionManager* selectionManager();
    const SelectionManager* selectionManager() const;
    // Null until setModel(); the view shows both beside the grid model.
    orv::vis::MarkupModel* selectionMarkupModel() const;
    orv::vis::MarkupModel* distanceMeasureModel() const;

    // Takes a reference to the model, releasing the previous one, and creates new, empty selection and
    // distance-measure markup models.
    void setModel(orv::ug::UnstructGridModel* model);

    // True with at least two animation state ids, or with a particle-trace, mode-shape or cutting-plane
    // animation; false before the case has animation settings.
    bool canBeAnimated() const;
    // True when the model has more than one frame.
    bool hasAnimationFrames() const;
    // True when the selection is of elements or nodes, which belong to one state.
    bool hasStateLocalSelection() const;

    // Visibility of the parts, followed by a full update of the model (a failed assertion without model).
    void showAllParts();
    void hideSelectedParts();
    void showSelectedPartsOnly();
    // Hides the part the ray hits, shows every part when it misses, changes nothing for a cutting plane,
    // isosurface or isovolume; then a part-settings update. Nothing without a model.
    void hideOrShowPart(const orv::Ray& ray);

    int modelScalarId() const;
    void setModelScalarId(int resultId);
    std::vector<int> modelVectorIds() const;
    void setModelVectorIds(const std::vector<int>& resultIds);

    // The largest double while not set.
    double particleTraceMinTime() const;
    void setParticleTraceMinTime(double time);
    double particleTraceMaxTime() const;
    void setParticleTraceMaxTime(double time);

    // Ratios above 1.9 use the large built-in font for the labels, others the normal one.
    void setDevicePixelRatio(double ratio);
    orv::vis::Font* labelFont() const;

    // Clears a selection and rebuilds the highlight; false, changing nothing, without a selection.
    bool clearSelection();
    // The rotation point shown while the view rotates; each rebuilds the highlight. All components are the
    // largest double while there is none.
    void setHighlightedRotationPoint(const orv::Vec3d& point);
    void removeHighlightedRotationPoint();
    orv::Vec3d highlightedRotationPoint() const;

    // Rebuilds the highlight of the selection: the highlight flags of the selected parts, cutting planes,
    // isosurfaces and isovolumes, the markers and labels of a picked element, node or element node and the
    // rotation-point marker, then a quick update of the model. A pick whose state, part or element the data
    // no longer holds, or of another state than the one shown, gets no marker and is logged as an error.
    void updateSelectionHighlight();

private:
    void setElementHighlight();
    void setNodeHighlight();
    void setElementNodeHighlight();

    static uint64_t sm_nextId;

    uint64_t m_id;
    orv::PtrRef<CaseInfo> m_info;
    orv::PtrRef<orv::PropertySetCollection> m_fileProperties;
    orv::PtrRef<orv::ImageResources> m_fileImages;
    std::unique_ptr<ViewItems> m_viewItems;
    std::unique_ptr<ViewSettings> m_viewSettings;
    orv::PtrRef<orv::ug::UnstructGridModel> m_model;
    orv::PtrRef<SelectionManager> m_selectionManager;
    orv::PtrRef<orv::vis::MarkupModel> m_selectionMarkupModel;
    orv::PtrRef<orv::vis::MarkupModel> m_distanceMeasureModel;
    orv::Vec3d m_highlightedRotationPoint;
    orv::PtrRef<orv::vis::Font> m_labelFont;
    double m_particleTraceMinTime;
    double m_particleTraceMaxTime;
    int m_modelScalarId;
    std::vector<int> m_modelVectorIds;
};

} // namespace cmx
