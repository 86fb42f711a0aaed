/*
 * Implements a model as an ordered list of parts, with culling, picking and merging on top of it.
 * findVisibleParts() and rayIntersect() both decide through partVisible(), so picking can follow
 * the same mask and culling rules as drawing. Those tests read the boxes stored in the parts,
 * which updateBoundingBoxesRecursive() refreshes together with the model's own box. mergeParts()
 * changes the list itself and relies on mergeAndAddPart() to build each replacement.
 */
#include "LibViewing/zrfModelBasicList.h"

#include "LibCore/zrfAssert.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibViewing/zrfCullSettings.h"
#include "LibViewing/zrfHitItemCollection.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfPartRenderHintCollection.h"
#include "LibViewing/zrfRayIntersectSpec.h"
#include "LibViewing/zrfTransform.h"

#include <vector>

namespace zrf {

ModelBasicList::ModelBasicList() = default;

ModelBasicList::~ModelBasicList() = default;

void ModelBasicList::addPart(Part* part)
{
    ZRF_ASSERT_RETURN(part);
    // The model's box is not extended here; it keeps its old value until
    // updateBoundingBoxesRecursive() runs.
    m_parts.push_back(part);
}

void ModelBasicList::removePart(Part* part)
{
    ZRF_ASSERT_RETURN(part);
    m_parts.erase(part);
}

void ModelBasicList::removeAllParts()
{
    m_parts.clear();
    m_boundingBox.reset();
}

Part* ModelBasicList::part(size_t index)
{
    ZRF_ASSERT_RETURN_VALUE(index < m_parts.size(), nullptr);
    return m_parts[index].p();
}

Part* ModelBasicList::findPartByID(long id)
{
    for (ref<Part>& partRef : m_parts)
    {
        Part* p = partRef.p();
        ZRF_ASSERT(p);
        if (p && p->id() == id) return p;
    }
    return nullptr;
}

Part* ModelBasicList::findPartByName(const String& name)
{
    for (ref<Part>& partRef : m_parts)
    {
        Part* p = partRef.p();
        ZRF_ASSERT(p);
        if (p && p->name() == name) return p;
    }
    return nullptr;
}

void ModelBasicList::allParts(Collection<Part>* parts)
{
    ZRF_ASSERT_RETURN(parts);
    // The collection may already hold parts of other models, so the room asked for counts those
    // too.
    parts->reserve(parts->size() + m_parts.size());
    for (ref<Part>& p : m_parts) parts->push_back(p.p());
}

void ModelBasicList::updateBoundingBoxesRecursive()
{
    m_boundingBox.reset();
    for (ref<Part>& p : m_parts)
    {
        if (p.isNull()) continue;
        p->updateBoundingBox();
        m_boundingBox.add(p->boundingBox());
    }
}

bool ModelBasicList::partVisible(Part* part, const Camera* camera, const CullSettings* cullSettings, unsigned int enableMask, double* pixelArea)
{
    // Set before any test, so that -1 tells the caller no area was computed, whichever return is
    // taken.
    if (pixelArea) *pixelArea = -1.0;
    if ((part->enableMask() & enableMask) == 0 || !part->drawable()) return false;
    if (!cullSettings || !camera) return true;

    // A part with empty geometry has an invalid box: it cannot show on screen.
    const BoundingBox& bb = part->boundingBox();
    if (cullSettings->isViewFrustumCullingEnabled())
    {
        if (!bb.isValid()) return false;
        if (camera->frustum().isOutside(bb)) return false;
    }

    // The projected area is computed only for perspective cameras; with any other projection this
    // culling is skipped and the area stays at -1.
    if (cullSettings->isPixelSizeCullingEnabled() && camera->projection() == Camera::PERSPECTIVE)
    {
        if (!bb.isValid()) return false;
        const double area = camera->computeProjectedBoundingSpherePixelArea(bb.center(), bb.radius());
        if (pixelArea) *pixelArea = area;
        // A part exactly at the threshold stays visible: with a threshold of 4, an area of 4
        // passes and 3.9 is culled.
        if (cullSettings->pixelSizeCullingAreaThreshold() > area) return false;
    }
    return true;
}

void ModelBasicList::findVisibleParts(PartRenderHintCollection* hints, const Camera& camera, const CullSettings& cullSettings,
                                      unsigned int enableMask)
{
    ZRF_ASSERT_RETURN(hints);
    // A part needs a bit in common with both masks at once: 0x3 and 0x6 leave 0x2, so a part with
    // mask 0x4 is not found.
    const unsigned int mask = partEnableMask() & enableMask;
    for (ref<Part>& p : m_parts)
    {
        Part* part = p.p();
        ZRF_ASSERT(part);
        if (!part) continue;
        double area = -1.0;
        if (!partVisible(part, &camera, &cullSettings, mask, &area)) continue;
        // An area of zero or more was really computed and is handed on with the part; -1 means
        // there is none to pass.
        if (area >= 0.0)
            hints->add(part, static_cast<float>(area), -1.0f);
        else
            hints->add(part);
    }
}

bool ModelBasicList::rayIntersect(const RayIntersectSpec& spec, HitItemCollection* hitItems)
{
    if (!spec.ray()) return false;
    const unsigned int mask = partEnableMask() & spec.enableMask();

    Collection<Part> parts;
    allParts(&parts);
    bool anyHit = false;
    for (ref<Part>& p : parts)
    {
        Part* part = p.p();
        ZRF_ASSERT(part);
        if (!part) continue;
        // The camera and cull settings of the request may be null, and then only the mask and the
        // drawable decide.
        if (!partVisible(part, spec.camera(), spec.cullSettings(), mask, nullptr)) continue;
        ref<HitItem> hit = part->rayIntersect(*spec.ray());
        if (hit.notNull())
        {
            // Hits are added in list order, not by distance. Without a collection the caller still
            // learns whether anything was hit.
            if (hitItems) hitItems->add(hit.p());
            anyHit = true;
        }
    }
    return anyHit;
}

void ModelBasicList::mergeParts(double maxExtent, unsigned int maxFaceCount)
{
    // Counted: merging removes parts from the model, and the model may be their only owner.
    Collection<Part> candidates;
    for (ref<Part>& p : m_parts)
    {
        if (p.isNull()) continue;
        // Grouping below compares boxes, so each is brought up to date first.
        p->updateBoundingBox();
        const DrawableGeo* geo = dynamic_cast<const DrawableGeo*>(p->drawable());
        if (geo && geo->faceCount() < maxFaceCount) candidates.push_back(p.p());
    }
    const size_t n = candidates.size();
    // Besides having nothing to merge, this guarantees that candidates[0] exists further down.
    if (n < 2) return;

    // Groups of candidates whose joined box stays below the extent; a later group may take over
    // a candidate claimed by an earlier one.
    std::vector<int> groups(n, -1);
    int group = 0;
    for (size_t i = 0; i < n; ++i)
    {
        if (groups[i] != -1) continue;
        BoundingBox box = candidates[i]->boundingBox();
        groups[i] = group;
        if (box.isValid())
        {
            for (size_t j = i + 1; j < n; ++j)
            {
                // The box grows with each candidate taken, so the next one is measured against the
                // whole group. With maxExtent 10 and flat boxes along x, 0..3 and 4..8 join to
                // length 8, while 9..12 would make 12 and stays out.
                BoundingBox joined = box;
                joined.add(candidates[j]->boundingBox());
                if (joined.extent().length() < maxExtent)
                {
                    box = joined;
                    groups[j] = group;
                }
            }
        }
        ++group;
    }

    // Only consecutive candidates of one group are merged.
    Collection<Part> run;
    run.push_back(candidates[0].p());
    int runGroup = groups[0];
    for (size_t j = 1; j < n; ++j)
    {
        // The last candidate must also close its run, since no later change of group will do it.
        // Groups 0, 0, 1, 0 merge the first two parts and leave the other two alone, because each
        // of those forms a run of one.
        const bool last = (j == n - 1);
        if (groups[j] == runGroup)
        {
            run.push_back(candidates[j].p());
            if (!last) continue;
        }
        if (run.size() >= 2)
        {
            ref<Part> merged = mergeAndAddPart(run);
            addPart(merged.p());
            // The run still holds references to the parts, so they stay alive until it is cleared.
            for (ref<Part>& p : run) removePart(p.p());
        }
        run.clear();
        run.push_back(candidates[j].p());
        runGroup = groups[j];
    }
}

ref<Part> ModelBasicList::mergeAndAddPart(Collection<Part>& partCollection) const
{
    ZRF_ASSERT_RETURN_VALUE(!partCollection.empty(), nullptr);
    ref<DrawableGeo> mergedGeo = new DrawableGeo;
    for (ref<Part>& p : partCollection)
    {
        if (p.isNull()) continue;
        const DrawableGeo* geo = dynamic_cast<const DrawableGeo*>(p->drawable());
        if (!geo) continue;
        // Vertices are brought into world space here, because the merged part is given no
        // transform of its own.
        if (p->transform())
            mergedGeo->mergeInto(*geo, &p->transform()->worldTransform());
        else
            mergedGeo->mergeInto(*geo, nullptr);
    }
    mergedGeo->computeNormals();

    Part* firstPart = partCollection[0].p();
    ZRF_ASSERT_RETURN_VALUE(firstPart, nullptr);
    ref<Part> merged = new Part;
    merged->setDrawable(mergedGeo.p());
    // One part can carry one effect, so the first part's effect is used for the whole group.
    merged->setEffect(firstPart->effect());
    merged->updateBoundingBox();
    return merged;
}

} // namespace zrf
