/*
 * Keeps views in a map ordered by id and remembers the active one by id rather than by pointer, so
 * the active view is looked up afresh on each request. Creating a view remakes the shared fonts,
 * then hands the view the stored transparency mode and navigation kind. The per-case calls walk
 * the map and forward to the views whose assigned case is the given object. Rendering the active
 * view to an image tries the requested size first and falls back to the view's own.
 */
#include "cmxViewManager.h"

#include "cmxCase.h"
#include "cmxError.h"

#include "OrvVisualization/Font.h"
#include "OrvVisualization/View.h"

#include "OrvCore/Constants.h"

#include <limits>

namespace cmx {

ViewManager::ViewManager()
    : m_activeViewId(orv::UNDEFINED_SIZE_T),
      m_transparencyMode(View::TRANSPARENCY_SIMPLE),
      m_zoomNavigation(true),
      m_devicePixelRatio(1.0)
{
}

ViewManager::~ViewManager() {}

void ViewManager::remakeFonts()
{
    m_normalFont = nullptr;
    m_largeFont = nullptr;
    // Reads the stored ratio, so that must be set first: 2.0 gives two large fonts, 1.5 a normal
    // and a large one.
    m_normalFont = m_devicePixelRatio > 1.9 ? orv::vis::Font::createLargeFont() : orv::vis::Font::createNormalFont();
    m_largeFont = orv::vis::Font::createLargeFont();
}

View* ViewManager::createView(size_t id)
{
    // The constructor makes no fonts, so normalFont() and largeFont() return null until the first
    // view is created or a pixel ratio is set.
    remakeFonts();
    m_views.erase(id);
    orv::PtrRef<View> view = new View(this);
    view->setId(id);
    view->setTransparencyMode(m_transparencyMode);
    view->setUseZoomNavigation(m_zoomNavigation);
    m_views[id] = view;
    // Replacing the active view leaves the id alone, so the new view under that id is active at
    // once.
    if (m_views.size() == 1) m_activeViewId = id;
    return view.get();
}

View* ViewManager::viewbyId(size_t id)
{
    const auto found = m_views.find(id);
    return found != m_views.end() ? found->second.get() : nullptr;
}

View* ViewManager::firstAvailableView()
{
    for (auto& entry : m_views)
    {
        if (!entry.second->assignedCase()) return entry.second.get();
    }
    return nullptr;
}

void ViewManager::setActiveView(const View* view)
{
    if (!view)
    {
        m_activeViewId = orv::UNDEFINED_SIZE_T;
        return;
    }
    const size_t viewId = view->id();
    CMX_REQUIRE(viewId != orv::UNDEFINED_SIZE_T);
    // Compares pointers, so a view since replaced under the same id does not pass.
    CMX_REQUIRE(viewbyId(viewId) == view);
    m_activeViewId = viewId;
}

View* ViewManager::activeView()
{
    return viewbyId(m_activeViewId);
}

const View* ViewManager::activeView() const
{
    const auto found = m_views.find(m_activeViewId);
    return found != m_views.end() ? found->second.get() : nullptr;
}

void ViewManager::removeCases()
{
    for (auto& entry : m_views) entry.second->clear();
}

void ViewManager::clear()
{
    // The active id stays, but its lookup now gives null; the next view created is the only one
    // and becomes active.
    m_views.clear();
}

void ViewManager::setTransparencyMode(View::TransparencyMode mode)
{
    m_transparencyMode = mode;
    for (auto& entry : m_views) entry.second->setTransparencyMode(mode);
}

View::TransparencyMode ViewManager::transparencyMode() const
{
    return m_transparencyMode;
}

void ViewManager::setZoomNavigation(bool zoom)
{
    // Reaches only views created later, unlike the transparency mode, which is also passed to
    // existing views.
    m_zoomNavigation = zoom;
}

void ViewManager::setFontPath(const orv::Str& path)
{
    m_fontPath = path;
}

orv::Str ViewManager::fontPath() const
{
    return m_fontPath;
}

void ViewManager::setDevicePixelRatio(double ratio)
{
    m_devicePixelRatio = ratio;
    // Overlay items already made get the new fonts through updateOverlayItems(), which is not
    // called here.
    remakeFonts();
}

double ViewManager::devicePixelRatio() const
{
    return m_devicePixelRatio;
}

orv::vis::Font* ViewManager::normalFont()
{
    return m_normalFont.get();
}

orv::vis::Font* ViewManager::largeFont()
{
    return m_largeFont.get();
}

void ViewManager::updateOverlayItems()
{
    for (auto& entry : m_views) entry.second->updateOverlayItems();
}

size_t ViewManager::numViews(const Case& caseObj) const
{
    size_t count = 0;
    for (const auto& entry : m_views)
    {
        if (entry.second->assignedCase() == &caseObj) ++count;
    }
    return count;
}

void ViewManager::requestRedraw(Case& caseObj)
{
    for (auto& entry : m_views)
    {
        if (entry.second->assignedCase() == &caseObj) entry.second->requestRedraw();
    }
}

void ViewManager::updateViewsFromCurrentFrame(const Case& caseObj)
{
    for (auto& entry : m_views)
    {
        if (entry.second->assignedCase() == &caseObj) entry.second->updateFromCurrentFrame();
    }
}

void ViewManager::updateViewsWithCase(const Case& caseObj)
{
    for (auto& entry : m_views)
    {
        if (entry.second->assignedCase() == &caseObj) entry.second->updateFromCase();
    }
}

orv::PtrRef<orv::Image> ViewManager::getActiveViewAsImage(size_t width, size_t height)
{
    orv::PtrRef<orv::Image> image = new orv::Image;
    View* view = activeView();
    if (!view) return image;
    // A size of 0 or beyond what the renderer takes is not rendered at all; the view's own size is used.
    const size_t limit = std::numeric_limits<unsigned int>::max();
    // Checked before the casts below, which would otherwise wrap: with a 32-bit unsigned int, a
    // width of 4294967297 would become 1.
    const bool sizeUsable = width > 0 && height > 0 && width <= limit && height <= limit;
    if (!sizeUsable ||
        !view->view()->renderToImage(static_cast<unsigned int>(width), static_cast<unsigned int>(height), image.get()))
    {
        view->view()->renderToImage(image.get());
    }
    return image;
}

} // namespace cmx
