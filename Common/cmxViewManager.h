#pragma once

#include "cmxView.h"

#include "OrvCore/Image.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/RefCountedObject.h"
#include "OrvCore/Str.h"

#include <cstddef>
#include <map>

namespace orv {
namespace vis {
class Font;
}
} // namespace orv

namespace cmx {

class Case;

// The application's views by id with the active one, the two fonts of views and legends (remade when the
// device pixel ratio changes), the transparency mode and navigation kind given to new views, the per-case
// view updates and the image of the active view.
class ViewManager : public orv::RefCountedObject
{
public:
    ViewManager();
    ~ViewManager() override;

    // Makes and registers a view under the id, replacing one registered there; the only view becomes active.
    View* createView(size_t id);
    View* viewbyId(size_t id);
    // The registered view with the lowest id that shows no case, or null.
    View* firstAvailableView();
    // Null makes no view active; otherwise the view must be registered under its id.
    void setActiveView(const View* view);
    View* activeView();
    const View* activeView() const;
    // Clears every registered view; they stay registered and the active view stays active.
    void removeCases();
    // Unregisters all views.
    void clear();

    void setTransparencyMode(View::TransparencyMode mode);
    View::TransparencyMode transparencyMode() const;
    void setZoomNavigation(bool zoom);
    void setFontPath(const orv::Str& path);
    orv::Str fontPath() const;

    // Remakes both fonts: above 1.9 the normal font is a large one too.
    void setDevicePixelRatio(double ratio);
    double devicePixelRatio() const;
    orv::vis::Font* normalFont();
    orv::vis::Font* largeFont();

    void updateOverlayItems();

    // Per case: the views it is assigned to (superimposed ones do not count).
    size_t numViews(const Case& caseObj) const;
    void requestRedraw(Case& caseObj);
    void updateViewsFromCurrentFrame(const Case& caseObj);
    void updateViewsWithCase(const Case& caseObj);

    // The active view rendered at the size (at its own size when that fails); empty without an active view.
    orv::PtrRef<orv::Image> getActiveViewAsImage(size_t width, size_t height);

private:
    void remakeFonts();

    std::map<size_t, orv::PtrRef<View>> m_views;
    size_t m_activeViewId;
    View::TransparencyMode m_transparencyMode;
    bool m_zoomNavigation;
    orv::PtrRef<orv::vis::Font> m_normalFont;
    orv::PtrRef<orv::vis::Font> m_largeFont;
    orv::Str m_fontPath;
    double m_devicePixelRatio;
};

} // namespace cmx
