#pragma once

// For use inside the SDK only: names framework types.

#include "OrvVisualization/MarkupClippingData.h"
#include "OrvVisualization/MarkupPart.h"

#include "OrvCore/PtrRef.h"

#include "LibCore/zrfRef.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibViewing/zrfModelBasicList.h"

#include <vector>

namespace zrf {
class OpenGLContext;
}

namespace orv {
class Ray;

namespace vis {

class MarkupModelHitItem;
class MarkupModelHitItemCollection;
class View;

// Private part of orv::vis::MarkupModel.
class MarkupModelPrivate
{
public:
    MarkupModelPrivate();

    // Refills the three framework models from the visible parts.
    void updateZrfModels();
    // Lets every part rebuild what changed; rebuilds the framework models when anything did.
    bool preRenderUpdate(zrf::OpenGLContext* context);
    // Switches the clipping of the parts on or off; true when that changed anything.
    bool setViewClippingActive(bool active, zrf::OpenGLContext* context);
    bool rayIntersect(const Ray& ray, const View& view, MarkupModelHitItem* hitItem);
    bool rayIntersectAllHits(const Ray& ray, const View& view, MarkupModelHitItemCollection* hitItems);
    // The part's scene part, or its overlay part when it has none.
    static zrf::Part* pickPart(MarkupPart* part);
    // The first listed part drawn by the framework part, or orv::UNDEFINED_SIZE_T.
    size_t partIndexOfZrfPart(const zrf::Part* zrfPart) const;

    std::vector<PtrRef<MarkupPart>> m_parts;
    zrf::ref<zrf::ModelBasicList> m_zrfModel;
    zrf::ref<zrf::ModelBasicList> m_zrfModelOverlay;
    zrf::ref<zrf::ModelBasicList> m_zrfModelOverlayDetectVisible;
    zrf::OpenGLCapabilities m_viewCapabilities;
    bool m_dirty = true;
    bool m_viewClippingIgnored = false;
    bool m_viewClippingActive = false;
    zrf::ref<MarkupClippingData> m_clippingData;
};

} // namespace vis
} // namespace orv
