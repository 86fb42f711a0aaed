/*
 * Keeps a list of markup parts and mirrors the visible ones into three framework models: scene,
 * overlay and detect-visible overlay. The update before rendering lets the parts rebuild
 * themselves and refills the models when something changed. Picking tests the parts and the first
 * two models, then maps a framework hit back to an index in the list. Clipping has its own order:
 * the active state is settled first, the planes are then copied into data the parts share, and the
 * camera is applied to them last.
 */
#include "OrvVisualization/MarkupModel.h"

#include "OrvVisualization/Camera.h"
#include "OrvVisualization/Convert.h"
#include "OrvVisualization/MarkupModelHitItem.h"
#include "OrvVisualization/MarkupModelHitItemCollection.h"
#include "OrvVisualization/MarkupModel_p.h"
#include "OrvVisualization/MarkupPartInstancedGeometry.h"
#include "OrvVisualization/MarkupShaderPrograms.h"
#include "OrvVisualization/View.h"

#include "OrvCore/Constants.h"
#include "OrvCore/Ray.h"

#include <algorithm>
#include <cmath>

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfPlane.h"
#include "LibCore/zrfRay.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfClipPlaneSet.h"
#include "LibRender/zrfDrawableInstancedGeometry.h"
#include "LibRender/zrfDrawableText.h"
#include "LibRender/zrfHitDetailDrawableGeo.h"
#include "LibRender/zrfHitDetailDrawableInstancedGeometry.h"
#include "LibRender/zrfHitDetailDrawableVectors.h"
#include "LibViewing/zrfCullSettings.h"
#include "LibViewing/zrfHitItem.h"
#include "LibViewing/zrfHitItemCollection.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfRayIntersectSpec.h"
#include "LibViewing/zrfTransform.h"

namespace orv {
namespace vis {

namespace {

// The sub-index a framework hit detail gives: instance, vector or face index; false when it has none.
bool markupHitSubIndex(const zrf::HitDetail* detail, size_t* subIndex)
{
    // On false *subIndex is left untouched, so callers pass it on only after a true result.
    if (const auto* instance = dynamic_cast<const zrf::HitDetailDrawableInstancedGeometry*>(detail))
    {
        *subIndex = instance->instanceIndex();
        return true;
    }
    if (const auto* vectors = dynamic_cast<const zrf::HitDetailDrawableVectors*>(detail))
    {
        *subIndex = vectors->vectorIndex();
        return true;
    }
    if (const auto* geo = dynamic_cast<const zrf::HitDetailDrawableGeo*>(detail))
    {
        *subIndex = geo->faceIndex();
        return true;
    }
    return false;
}

// Empties a framework model and the children of its transform tree.
void clearMarkupZrfModel(zrf::ModelBasicList* model)
{
    // The root of the transform tree stays, so addMarkupTransformToTree finds it again at the next
    // fill.
    model->removeAllParts();
    if (model->transformTree()) model->transformTree()->removeAllChildren();
}

// Hangs the transform into the model's transform tree, made when missing.
void addMarkupTransformToTree(zrf::ModelBasicList* model, zrf::Transform* transform)
{
    if (!model->transformTree())
    {
        zrf::ref<zrf::Transform> root = new zrf::Transform;
        model->setTransformTree(root.p());
    }
    model->transformTree()->addChild(transform);
}

// What both picks share: the framework ray and camera and the pick specification.
struct MarkupPickSetup
{
    zrf::ref<zrf::Ray> ray;
    zrf::ref<zrf::Camera> camera;
    zrf::ref<zrf::RayIntersectSpec> spec;
};

MarkupPickSetup makeMarkupPickSetup(const Ray& ray, const View& view, bool viewClippingIgnored)
{
    MarkupPickSetup setup;
    setup.ray = Convert::toZrfRay(ray);
    // Ignoring view clipping also lifts the ray's distance limits, so that a hit they would have
    // excluded still counts.
    if (viewClippingIgnored) setup.ray->setNoDistanceFilter();
    const Camera* camera = view.camera();
    // The label and fixed-size tests dereference the camera, so a view without one gets a default
    // camera.
    setup.camera = camera ? Convert::toZrfCamera(*camera) : zrf::ref<zrf::Camera>(new zrf::Camera);
    zrf::ref<zrf::CullSettings> cullSettings = new zrf::CullSettings;
    setup.spec = new zrf::RayIntersectSpec(setup.ray.p(), setup.camera.p(), cullSettings.p(), 1u);
    return setup;
}

// The label test of a part whose framework part draws text.
bool markupLabelHit(zrf::Part* zrfPart, const MarkupPickSetup& setup, zrf::Vector3<double>* point)
{
    zrf::DrawableText* text = dynamic_cast<zrf::DrawableText*>(zrfPart->drawable());
    if (!text) return false;
    const zrf::Transform* transform = zrfPart->transform();
    return text->rayIntersect(*setup.ray, *setup.camera, point, transform ? &transform->worldTransform() : nullptr);
}

// The pixel-size test of an instanced-geometry part drawn at fixed pixel size.
bool markupFixedSizeHit(MarkupPart* part, zrf::Part* zrfPart, const MarkupPickSetup& setup, zrf::Vector3<double>* point, size_t* instance)
{
    const MarkupPartInstancedGeometry* glyphs = dynamic_cast<const MarkupPartInstancedGeometry*>(part);
    // The extent of a fixed-size glyph in the scene depends on the camera, so these parts get a
    // test that takes the camera. Other instanced parts are left to the general ray test.
    if (!glyphs || !glyphs->fixedPixelSize()) return false;
    const zrf::DrawableInstancedGeometry* drawable = dynamic_cast<const zrf::DrawableInstancedGeometry*>(zrfPart->drawable());
    if (!drawable) return false;
    zrf::ref<zrf::HitDetail> detail;
    if (!drawable->rayIntersectFixedPixelSize(*setup.ray, *setup.camera, point, &detail)) return false;
    // A hit without an instance detail still counts and gives UNDEFINED_SIZE_T as the instance.
    const auto* instanceDetail = dynamic_cast<const zrf::HitDetailDrawableInstancedGeometry*>(detail.p());
    *instance = instanceDetail ? instanceDetail->instanceIndex() : UNDEFINED_SIZE_T;
    return true;
}

// The general ray test: the scene model, then the overlay model when the scene has no hit.
bool markupModelsHit(zrf::ModelBasicList* sceneModel, zrf::ModelBasicList* overlayModel, const MarkupPickSetup& setup,
                     zrf::HitItemCollection* hits)
{
    // The overlay is asked only when the scene gives nothing, so a scene hit wins even over an
    // overlay part that lies nearer. The count is tested as well because the callers read items
    // from the collection.
    if (sceneModel->rayIntersect(*setup.spec, hits) && hits->count() > 0) return true;
    return overlayModel->rayIntersect(*setup.spec, hits) && hits->count() > 0;
}

} // namespace

MarkupModelPrivate::MarkupModelPrivate()
    : m_zrfModel(new zrf::ModelBasicList), m_zrfModelOverlay(new zrf::ModelBasicList), m_zrfModelOverlayDetectVisible(new zrf::ModelBasicList),
      m_clippingData(new MarkupClippingData)
{
}

// Refills the three models from nothing, so hidden and removed parts drop out without being
// tracked one by one. The parts must have been updated before, since their framework parts are
// taken as they are now.
void MarkupModelPrivate::updateZrfModels()
{
    clearMarkupZrfModel(m_zrfModel.p());
    clearMarkupZrfModel(m_zrfModelOverlay.p());
    clearMarkupZrfModel(m_zrfModelOverlayDetectVisible.p());
    for (const PtrRef<MarkupPart>& part : m_parts)
    {
        if (!ORV_MARKUP_CHECK(part.get() != nullptr, "part", nullptr)) continue;
        if (!part->visible()) continue;
        if (zrf::Part* zrfPart = part->internal_zrfPart()) m_zrfModel->addPart(zrfPart);
        // The transform is added whether or not the part has a scene part, so a part with only an
        // overlay part also has its transform in the scene tree.
        if (zrf::Transform* transform = part->internal_zrfTransform()) addMarkupTransformToTree(m_zrfModel.p(), transform);
    }
    m_zrfModel->updateBoundingBoxesRecursive();

    // This pass has to follow the scene pass: that one hangs the transforms of the visible parts
    // into the scene tree, and the parent test below relies on it.
    for (const PtrRef<MarkupPart>& part : m_parts)
    {
        if (!ORV_MARKUP_CHECK(part.get() != nullptr, "part", nullptr)) continue;
        if (!part->visible()) continue;
        if (zrf::Part* overlayPart = part->internal_zrfOverlayPart())
        {
            m_zrfModelOverlay->addPart(overlayPart);
            // A detect-visible part is used only beside an overlay part; alone it would not be
            // drawn.
            if (zrf::Part* detectPart = part->internal_zrfOverlayDetectVisiblePart()) m_zrfModelOverlayDetectVisible->addPart(detectPart);
        }
        if (zrf::Transform* transform = part->internal_zrfTransform())
        {
            // A transform node has one parent: the scene's tree, which the main rendering updates with
            // its camera, keeps it. Only a transform no tree holds yet is hung into the overlay trees.
            if (!transform->getParent())
            {
                addMarkupTransformToTree(m_zrfModelOverlay.p(), transform);
                addMarkupTransformToTree(m_zrfModelOverlayDetectVisible.p(), transform);
            }
        }
    }
    m_zrfModelOverlay->updateBoundingBoxesRecursive();
    m_zrfModelOverlayDetectVisible->updateBoundingBoxesRecursive();
}

// Returns true when the framework models were refilled. A dirty model forces every part to
// rebuild; otherwise each part decides for itself.
bool MarkupModelPrivate::preRenderUpdate(zrf::OpenGLContext* context)
{
    // Starting from the dirty flag matters after a removal: with one of three parts gone, the two
    // left may report no change, yet the models still hold the third.
    bool changed = m_dirty;
    // Parts get the shared clipping data while clipping is active and null otherwise, the same
    // convention as in setViewClippingActive.
    MarkupClippingData* clipping = m_viewClippingActive ? m_clippingData.p() : nullptr;
    for (const PtrRef<MarkupPart>& part : m_parts)
    {
        if (!ORV_MARKUP_CHECK(part.get() != nullptr, "part", nullptr)) continue;
        // Both calls are made before their results are combined. Inside the || expression, the
        // first true value would skip the calls for later parts, leaving them without an update
        // and with their visibility change still pending.
        const bool rebuilt = part->internal_preRenderUpdatePart(m_dirty, context, clipping);
        const bool visibilityChanged = part->internal_checkAndClearVisibilityChanged();
        changed = changed || rebuilt || visibilityChanged;
    }
    if (changed) updateZrfModels();
    m_dirty = false;
    return changed;
}

// Returns true only when the state was switched. With a context the parts are rebuilt at once and
// the models refilled; a repeated call with the same value costs nothing.
bool MarkupModelPrivate::setViewClippingActive(bool active, zrf::OpenGLContext* context)
{
    if (m_viewClippingIgnored) return false;
    if (active == m_viewClippingActive) return false;
    m_viewClippingActive = active;
    // Without a context the parts cannot be rebuilt now: the next update rebuilds them all, so that
    // none keeps the shading of the other clipping state.
    if (!context)
    {
        m_dirty = true;
        return true;
    }
    for (const PtrRef<MarkupPart>& part : m_parts)
    {
        if (!ORV_MARKUP_CHECK(part.get() != nullptr, "part", nullptr)) continue;
        // The rebuild is forced, because the part's own data did not change, only the clipping it
        // is drawn with.
        part->internal_preRenderUpdatePart(true, context, active ? m_clippingData.p() : nullptr);
    }
    // The models refer to the parts' framework objects, which a rebuild may have replaced.
    updateZrfModels();
    return true;
}

// Chooses the framework part for the label and fixed-size tests: the scene part when there is one,
// else the overlay part, else null, in which case the picks pass over the part.
zrf::Part* MarkupModelPrivate::pickPart(MarkupPart* part)
{
    zrf::Part* zrfPart = part->internal_zrfPart();
    return zrfPart ? zrfPart : part->internal_zrfOverlayPart();
}

// Compares both framework parts of an entry, since a general hit can come from the scene or the
// overlay model. A part listed twice gives its first index.
size_t MarkupModelPrivate::partIndexOfZrfPart(const zrf::Part* zrfPart) const
{
    for (size_t i = 0; i < m_parts.size(); ++i)
    {
        MarkupPart* part = m_parts[i].get();
        if (!ORV_MARKUP_CHECK(part != nullptr, "part", nullptr)) continue;
        if (part->internal_zrfPart() == zrfPart || part->internal_zrfOverlayPart() == zrfPart) return i;
    }
    return UNDEFINED_SIZE_T;
}

// Picks in two stages. The loop handles labels and fixed-size glyphs, which need the camera; the
// framework models are then tested as a whole, and their hit is taken only if it is nearer than
// the best glyph. A null hitItem is allowed and merely asks whether anything is hit.
bool MarkupModelPrivate::rayIntersect(const Ray& ray, const View& view, MarkupModelHitItem* hitItem)
{
    const MarkupPickSetup setup = makeMarkupPickSetup(ray, view, m_viewClippingIgnored);
    const zrf::Vector3<double> origin = setup.ray->origin();
    // Distances are compared squared, and the root is taken only for the item. A glyph at distance
    // 3 sets this to 9; a model hit at distance 2 then gives 4 and replaces it, while one at
    // distance 4 gives 16 and the glyph stays.
    double best = 1e300;
    bool found = false;
    for (size_t i = 0; i < m_parts.size(); ++i)
    {
        MarkupPart* part = m_parts[i].get();
        if (!ORV_MARKUP_CHECK(part != nullptr, "part", nullptr)) continue;
        zrf::Part* zrfPart = pickPart(part);
        if (!zrfPart) continue;
        zrf::Vector3<double> point;
        // A label ends the search at once with distance 0, even if an earlier part gave a glyph
        // hit, so the first label hit in list order wins. The item is reset first, which drops the
        // sub-index such a glyph may have left.
        if (markupLabelHit(zrfPart, setup, &point))
        {
            if (hitItem)
            {
                *hitItem = MarkupModelHitItem();
                hitItem->setPartIndex(i);
                hitItem->setIntersectionPoint(Convert::toVec3d(point));
                hitItem->setDistanceAlongRay(0.0);
            }
            return true;
        }
        size_t instance = UNDEFINED_SIZE_T;
        if (markupFixedSizeHit(part, zrfPart, setup, &point, &instance))
        {
            const double d = (point - origin).lengthSquared();
            if (d < best)
            {
                best = d;
                found = true;
                if (hitItem)
                {
                    hitItem->setPartIndex(i);
                    hitItem->setIntersectionPoint(Convert::toVec3d(point));
                    hitItem->setPartSubIndex(instance);
                    hitItem->setDistanceAlongRay(std::sqrt(d));
                }
            }
        }
    }

    zrf::ref<zrf::HitItemCollection> hits = new zrf::HitItemCollection;
    // Without a usable model hit the answer is that of the loop, so this and the exits below
    // return found, not false.
    if (!markupModelsHit(m_zrfModel.p(), m_zrfModelOverlay.p(), setup, hits.p())) return found;
    const zrf::HitItem* first = hits->firstItem();
    if (!ORV_MARKUP_CHECK(first != nullptr, "firstItem", nullptr)) return found;
    const zrf::Part* hitPart = first->part();
    if (!ORV_MARKUP_CHECK(hitPart != nullptr, "hitPart", nullptr)) return found;
    const size_t index = partIndexOfZrfPart(hitPart);
    if (index == UNDEFINED_SIZE_T) return found;
    const double d = (first->intersectionPoint() - origin).lengthSquared();
    // At equal distance the glyph is kept. Written as a negation, the test also rejects a distance
    // that is not a number.
    if (!(d < best)) return found;
    if (hitItem)
    {
        hitItem->setPartIndex(index);
        hitItem->setIntersectionPoint(Convert::toVec3d(first->intersectionPoint()));
        size_t subIndex = 0;
        if (markupHitSubIndex(first->detail(), &subIndex)) hitItem->setPartSubIndex(subIndex);
        hitItem->setDistanceAlongRay(std::sqrt(d));
    }
    return true;
}

// Uses the same tests as the single pick but collects instead of comparing: a label does not end
// the search, and no hit displaces another. Labels and glyphs come first, in part order, followed
// by the model hits. The items are not sorted by distance, so a caller that needs the nearest has
// to compare.
bool MarkupModelPrivate::rayIntersectAllHits(const Ray& ray, const View& view, MarkupModelHitItemCollection* hitItems)
{
    const MarkupPickSetup setup = makeMarkupPickSetup(ray, view, m_viewClippingIgnored);
    const zrf::Vector3<double> origin = setup.ray->origin();
    for (size_t i = 0; i < m_parts.size(); ++i)
    {
        MarkupPart* part = m_parts[i].get();
        if (!ORV_MARKUP_CHECK(part != nullptr, "part", nullptr)) continue;
        zrf::Part* zrfPart = pickPart(part);
        if (!zrfPart) continue;
        zrf::Vector3<double> point;
        if (markupLabelHit(zrfPart, setup, &point))
        {
            MarkupModelHitItem item;
            item.setPartIndex(i);
            item.setIntersectionPoint(Convert::toVec3d(point));
            // Distance 0 puts labels ahead of other hits for a caller that sorts, in line with
            // their precedence in the single pick.
            item.setDistanceAlongRay(0.0);
            hitItems->add(item);
        }
        size_t instance = UNDEFINED_SIZE_T;
        if (markupFixedSizeHit(part, zrfPart, setup, &point, &instance))
        {
            MarkupModelHitItem item;
            item.setDistanceAlongRay((point - origin).length());
            item.setPartIndex(i);
            item.setIntersectionPoint(Convert::toVec3d(point));
            item.setPartSubIndex(instance);
            hitItems->add(item);
        }
    }

    zrf::ref<zrf::HitItemCollection> hits = new zrf::HitItemCollection;
    // The result can be ignored: without a hit the collection is empty and the loop below does not
    // run.
    markupModelsHit(m_zrfModel.p(), m_zrfModelOverlay.p(), setup, hits.p());
    for (size_t h = 0; h < hits->count(); ++h)
    {
        const zrf::HitItem* hit = hits->item(h);
        if (!ORV_MARKUP_CHECK(hit != nullptr, "item", nullptr)) continue;
        const zrf::Part* hitPart = hit->part();
        if (!ORV_MARKUP_CHECK(hitPart != nullptr, "hitPart", nullptr)) continue;
        // The search goes on after a match, so a part listed at indices 1 and 4 gives two items
        // for one framework hit, whereas the single pick reports index 1 only.
        for (size_t i = 0; i < m_parts.size(); ++i)
        {
            MarkupPart* part = m_parts[i].get();
            if (!ORV_MARKUP_CHECK(part != nullptr, "part", nullptr)) continue;
            if (part->internal_zrfPart() != hitPart && part->internal_zrfOverlayPart() != hitPart) continue;
            MarkupModelHitItem item;
            item.setDistanceAlongRay((hit->intersectionPoint() - origin).length());
            item.setPartIndex(i);
            item.setIntersectionPoint(Convert::toVec3d(hit->intersectionPoint()));
            size_t subIndex = 0;
            if (markupHitSubIndex(hit->detail(), &subIndex)) item.setPartSubIndex(subIndex);
            hitItems->add(item);
        }
    }
    // Items are appended to the caller's collection, so those it held before the call count here
    // too.
    return hitItems->count() > 0;
}

MarkupModel::MarkupModel() : m_pimpl(new MarkupModelPrivate)
{
}

MarkupModel::~MarkupModel() = default;

void MarkupModel::addPart(MarkupPart* part)
{
    // The list holds a reference to the part. Null and duplicates are not refused: a null entry is
    // counted by partCount() and skipped by the loops that use the parts.
    m_pimpl->m_parts.push_back(part);
}

void MarkupModel::removePart(MarkupPart* part)
{
    std::vector<PtrRef<MarkupPart>>& parts = m_pimpl->m_parts;
    // Takes out every entry of the part, not just the first. The framework models keep its
    // framework objects until the next update, which the dirty flag forces.
    parts.erase(std::remove_if(parts.begin(), parts.end(), [part](const PtrRef<MarkupPart>& entry) { return entry.get() == part; }), parts.end());
    m_pimpl->m_dirty = true;
}

void MarkupModel::removeAllParts()
{
    m_pimpl->m_parts.clear();
    m_pimpl->m_dirty = true;
}

size_t MarkupModel::partCount() const
{
    return m_pimpl->m_parts.size();
}

MarkupPart* MarkupModel::part(size_t index)
{
    // The index is not checked and must be below partCount(). The UNDEFINED_SIZE_T that
    // partIndex() and the picks can return has to be ruled out first.
    return m_pimpl->m_parts[index].get();
}

const MarkupPart* MarkupModel::part(size_t index) const
{
    return m_pimpl->m_parts[index].get();
}

size_t MarkupModel::partIndex(MarkupPart* part) const
{
    for (size_t i = 0; i < m_pimpl->m_parts.size(); ++i)
    {
        if (m_pimpl->m_parts[i].get() == part) return i;
    }
    return UNDEFINED_SIZE_T;
}

size_t MarkupModel::rayIntersect(const Ray& ray, const View& view)
{
    // The private pick reports the index only through an item, so a local one is needed even
    // though its point and distance are dropped.
    MarkupModelHitItem hit;
    return m_pimpl->rayIntersect(ray, view, &hit) ? hit.partIndex() : UNDEFINED_SIZE_T;
}

bool MarkupModel::rayIntersect(const Ray& ray, const View& view, MarkupModelHitItem* hitItem)
{
    return m_pimpl->rayIntersect(ray, view, hitItem);
}

bool MarkupModel::rayIntersectAllHits(const Ray& ray, const View& view, MarkupModelHitItemCollection* hitItems)
{
    // Unlike the single pick, which accepts a null item, this one has nowhere to put its result
    // without a collection.
    if (!hitItems)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "hitItems", "hitItems cannot be NULL");
        return false;
    }
    return m_pimpl->rayIntersectAllHits(ray, view, hitItems);
}

void MarkupModel::setIgnoreViewClipping(bool ignore)
{
    m_pimpl->m_viewClippingIgnored = ignore;
}

bool MarkupModel::isViewClippingIgnored() const
{
    return m_pimpl->m_viewClippingIgnored;
}

// Joins the boxes of the listed parts instead of asking the framework models, so it does not wait
// for an update. Hidden parts are included, and the box can be larger than what is drawn.
BoundingBox MarkupModel::boundingBox()
{
    BoundingBox box;
    for (const PtrRef<MarkupPart>& part : m_pimpl->m_parts)
    {
        if (!ORV_MARKUP_CHECK(part.get() != nullptr, "part", nullptr)) continue;
        box.add(part->boundingBox());
    }
    return box;
}

Str MarkupModel::modelInfo() const
{
    // The counts may differ: the first is the list, the others are what the last update put into
    // the models. With one scene part, one overlay-only part and one hidden part they read 3, 1
    // and 1.
    return Str("MarkupModel - name: %1\n").arg(name()) + Str("Part count: %1 (zrfMod: %2, zrfModOverlay: %3)")
                                                             .arg(static_cast<unsigned int>(m_pimpl->m_parts.size()))
                                                             .arg(static_cast<unsigned int>(m_pimpl->m_zrfModel->partCount()))
                                                             .arg(static_cast<unsigned int>(m_pimpl->m_zrfModelOverlay->partCount()));
}

zrf::Model* MarkupModel::internal_zrfModel()
{
    return m_pimpl->m_zrfModel.p();
}

zrf::Model* MarkupModel::internal_zrfModelForOverlayParts()
{
    return m_pimpl->m_zrfModelOverlay.p();
}

zrf::Model* MarkupModel::internal_zrfModelForOverlayDetectVisibleParts()
{
    return m_pimpl->m_zrfModelOverlayDetectVisible.p();
}

void MarkupModel::internal_setViewCapabilities(const zrf::OpenGLCapabilities& capabilities, bool /*flag*/)
{
    // Equal capabilities leave early because the dirty flag makes every part rebuild at the next
    // update.
    if (capabilities == m_pimpl->m_viewCapabilities) return;
    m_pimpl->m_viewCapabilities = capabilities;
    m_pimpl->m_dirty = true;
}

bool MarkupModel::internal_canAddToViewWithCapabilities(const zrf::OpenGLCapabilities& /*capabilities*/) const
{
    return true;
}

bool MarkupModel::internal_detectAndConfigureViewClippingInModel(const View& view, zrf::OpenGLContext* oglContext)
{
    // The parts are shared by the observing views, so clipping is switched on as soon as one of
    // them clips, not only the view given here.
    const bool active = hasAnyObservingViewsWithClipping(nullptr, nullptr);
    if (!m_pimpl->setViewClippingActive(active, oglContext)) return false;
    notifyObservingViews(MODEL_CHANGED, &view);
    return true;
}

void MarkupModel::internal_applyViewClippingPlanesBeforeRendering(const zrf::ClipPlaneSet* clipPlanes, const zrf::Plane* shadowPlane)
{
    if (!m_pimpl->m_viewClippingActive) return;
    // Before every frame: the view's planes are read where they are, not copied.
    const zrf::ClipPlaneSet noPlanes;
    // A view without planes still has to write an empty set, or the shared data would keep the
    // planes of the view drawn before it.
    const zrf::ClipPlaneSet& planes = clipPlanes ? *clipPlanes : noPlanes;
    // When a point must be behind all planes to be clipped, one more plane would clip less, not
    // more: with two planes plus the shadow plane it would have to be behind all three. The shadow
    // plane is therefore left out in that mode.
    m_pimpl->m_clippingData->configureFromViewClipping(planes, shadowPlane && !planes.mustBeBehindAllPlanesToClip() ? shadowPlane : nullptr);
}

void MarkupModel::internal_applyCameraTransformationToClippingPlanes(const zrf::Camera& camera)
{
    if (!m_pimpl->m_viewClippingActive) return;
    // Works on the planes configured last, so it has to follow
    // internal_applyViewClippingPlanesBeforeRendering and be repeated when the camera changes.
    m_pimpl->m_clippingData->applyCameraTransformationToUniforms(camera);
}

bool MarkupModel::internal_preRenderUpdateModel(const View& view, zrf::OpenGLContext* oglContext)
{
    // This also carries out the rebuild that setViewClippingActive put off when it had no context.
    // Views are notified only if the framework models were refilled.
    if (!m_pimpl->preRenderUpdate(oglContext)) return false;
    notifyObservingViews(MODEL_CHANGED, &view);
    return true;
}

} // namespace vis
} // namespace orv
