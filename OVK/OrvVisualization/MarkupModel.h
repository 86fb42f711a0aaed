#pragma once

#include "OrvVisualization/Model.h"

#include "OrvCore/PimplPointerHolder.h"

#include <cstddef>

namespace orv {
class Ray;

namespace vis {

class MarkupModelHitItem;
class MarkupModelHitItemCollection;
class MarkupModelPrivate;
class MarkupPart;

// A model of markup built by the application: labels, lines, points, triangles, instanced
// geometry and fixed-size spheres (MarkupPart and its kinds). Before each frame it lets its parts
// rebuild what changed and gathers the visible parts into three framework models: the scene, the
// parts drawn over it, and the probes that find which overlay anchors are visible. It follows the
// clipping of its views (unless told to ignore it) and answers pick rays.
class MarkupModel : public Model
{
public:
    MarkupModel();
    ~MarkupModel() override;

    // Appends the part (a counted reference is taken). The part reports its first build at the
    // next frame.
    void addPart(MarkupPart* part);
    // Removes every entry of the part.
    void removePart(MarkupPart* part);
    void removeAllParts();
    size_t partCount() const;
    // The index must be below partCount().
    MarkupPart* part(size_t index);
    const MarkupPart* part(size_t index) const;
    // The first position of the part, or orv::UNDEFINED_SIZE_T.
    size_t partIndex(MarkupPart* part) const;

    // The part index of the single hit of the world-space ray, or orv::UNDEFINED_SIZE_T. Labels
    // win over everything (distance 0), then fixed-pixel-size glyphs, then the first intersected
    // part in list order when it is nearer. The view gives the camera.
    size_t rayIntersect(const Ray& ray, const View& view);
    // The same; the hit is written into hitItem when it is not null.
    bool rayIntersect(const Ray& ray, const View& view, MarkupModelHitItem* hitItem);
    // Appends every hit, unsorted (firstItems() sorts), to hitItems (not null).
    bool rayIntersectAllHits(const Ray& ray, const View& view, MarkupModelHitItemCollection* hitItems);

    // Whether the clipping of the views is ignored: the parts are never clipped, and picks take
    // hits in clipped-away ranges.
    void setIgnoreViewClipping(bool ignore);
    bool isViewClippingIgnored() const;

    // The union of the parts' boxes, hidden parts included.
    BoundingBox boundingBox() override;
    // "MarkupModel - name: <name>\nPart count: <parts> (zrfMod: <scene parts>, zrfModOverlay: <overlay parts>)".
    Str modelInfo() const override;
    zrf::Model* internal_zrfModel() override;
    zrf::Model* internal_zrfModelForOverlayParts() override;
    zrf::Model* internal_zrfModelForOverlayDetectVisibleParts() override;
    // Rebuilds every part at the next frame when the capabilities change.
    void internal_setViewCapabilities(const zrf::OpenGLCapabilities& capabilities, bool flag) override;
    bool internal_canAddToViewWithCapabilities(const zrf::OpenGLCapabilities& capabilities) const override;
    bool internal_detectAndConfigureViewClippingInModel(const View& view, zrf::OpenGLContext* oglContext) override;
    void internal_applyViewClippingPlanesBeforeRendering(const zrf::ClipPlaneSet* clipPlanes, const zrf::Plane* shadowPlane) override;
    void internal_applyCameraTransformationToClippingPlanes(const zrf::Camera& camera) override;
    bool internal_preRenderUpdateModel(const View& view, zrf::OpenGLContext* oglContext) override;

private:
    internal::PimplPointerHolder<MarkupModelPrivate> m_pimpl;
};

} // namespace vis
} // namespace orv
