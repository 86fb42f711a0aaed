/*
 * Keeps a model's name, its projection flag and the list of views that show it, and passes changes
 * on to those views. Views enter and leave the list through the internal add and remove calls; a
 * notification walks a copy of it, telling each view first and then asking it to redraw. The other
 * hooks here are neutral defaults for derived models to override.
 */
#include "OrvVisualization/Model.h"

#include "OrvVisualization/Clipping.h"
#include "OrvVisualization/Model_p.h"
#include "OrvVisualization/View.h"

#include <algorithm>

namespace orv {
namespace vis {

ModelPrivate::ModelPrivate() : m_use2dPixelProjection(false)
{
}

Model::Model() : m_pimpl(new ModelPrivate)
{
}

Model::~Model()
{
}

Str Model::modelInfo() const
{
    return Str("Model: %1").arg(m_pimpl->m_name);
}

zrf::Model* Model::internal_zrfModelForOverlayParts()
{
    return nullptr;
}

zrf::Model* Model::internal_zrfModelForOverlayDetectVisibleParts()
{
    return nullptr;
}

std::vector<OverlayItem*> Model::internal_overlayItems()
{
    return std::vector<OverlayItem*>();
}

void Model::internal_setViewCapabilities(const zrf::OpenGLCapabilities& /*capabilities*/, bool /*flag*/)
{
}

bool Model::internal_canAddToViewWithCapabilities(const zrf::OpenGLCapabilities& /*capabilities*/) const
{
    return true;
}

bool Model::internal_preRenderUpdateModel(const View& /*view*/, zrf::OpenGLContext* /*oglContext*/)
{
    return false;
}

Str Model::name() const
{
    return m_pimpl->m_name;
}

void Model::setName(const Str& name)
{
    m_pimpl->m_name = name;
}

bool Model::use2dPixelProjection() const
{
    return m_pimpl->m_use2dPixelProjection;
}

void Model::setUse2dPixelProjection(bool use)
{
    m_pimpl->m_use2dPixelProjection = use;

    // The views switch the model between their renderings, so they are told even when the value
    // stays the same. A copy: a view may let the model go while it is being told.
    const std::vector<View*> views = m_pimpl->m_observingViews;
    for (View* view : views)
    {
        // Null entries are possible because internal_addView stores whatever pointer it is given.
        if (!view) continue;
        view->internal_handleNotificationFromModel(MODEL_CHANGED);
        view->requestRedraw();
    }
}

void Model::notifyObservingViews(NotifyAction action, const View* excepted)
{
    // Copied, because a view that adds or removes itself while being told would otherwise
    // invalidate the loop over the live list.
    const std::vector<View*> views = m_pimpl->m_observingViews;
    for (View* view : views)
    {
        if (!view || view == excepted) continue;
        view->internal_handleNotificationFromModel(action);
        view->requestRedraw();
    }
}

// Visits every view without stopping early, since each output needs its own answer. Both outputs
// are written even when the result is false.
bool Model::hasAnyObservingViewsWithClipping(bool* anyViewHasClippingPlanes, bool* anyViewHasDropShadow) const
{
    bool anyPlanes = false;
    bool anyShadow = false;
    for (const View* view : m_pimpl->m_observingViews)
    {
        if (!view) continue;
        if (view->clipping()->planeCount() > 0) anyPlanes = true;
        if (view->isDropShadowEnabled()) anyShadow = true;
    }
    if (anyViewHasClippingPlanes) *anyViewHasClippingPlanes = anyPlanes;
    if (anyViewHasDropShadow) *anyViewHasDropShadow = anyShadow;
    return anyPlanes || anyShadow;
}

void Model::internal_addView(View* view)
{
    // A view added twice is listed twice: it is notified twice and needs two removals.
    m_pimpl->m_observingViews.push_back(view);
}

void Model::internal_removeView(View* view)
{
    std::vector<View*>& views = m_pimpl->m_observingViews;
    const auto it = std::find(views.begin(), views.end(), view);
    // Erasing keeps the order of the remaining views, which is the order of notification.
    if (it != views.end()) views.erase(it);
}

size_t Model::internal_observingViewCount() const
{
    return m_pimpl->m_observingViews.size();
}

View* Model::internal_observingView(size_t index) const
{
    // An index past the end gives null.
    return index < m_pimpl->m_observingViews.size() ? m_pimpl->m_observingViews[index] : nullptr;
}

} // namespace vis
} // namespace orv
