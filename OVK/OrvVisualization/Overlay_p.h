#pragma once

#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"
#include "OrvVisualization/OverlayItem.h"

#include "LibCore/zrfCollection.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfVector2.h"

#include <map>
#include <vector>

namespace zrf {
class Camera;
class OverlayTextBox;
class Rendering;
} // namespace zrf

namespace orv {
namespace vis {

class Model;

// Private part of orv::vis::Overlay; the view reaches it through Overlay::internal_private().
class OverlayPrivate
{
public:
    struct ItemEntry
    {
        PtrRef<OverlayItem> item;
        OverlayItem::LayoutCorner corner;
        OverlayItem::LayoutDirection direction;
    };

    OverlayPrivate();
    ~OverlayPrivate();
    OverlayPrivate(const OverlayPrivate&) = delete;
    OverlayPrivate& operator=(const OverlayPrivate&) = delete;

    // Called once by the view's constructor: keeps the view's model list (not owned) and creates
    // the overlay rendering over the view's framework camera, clearing nothing.
    void init(zrf::Collection<Model>* models, zrf::Camera* camera);
    // The overlay rendering; the view runs it last.
    zrf::Rendering* rendering();
    // Hands the own items, the model items and the debug box to the overlay rendering again.
    void updateZrfOverlayItems();
    // The automatic height layout of the model items in the current viewport.
    void resizeColorLegends();
    // The same for the model items as modelItems() gives them: a model makes its items afresh on each call.
    void resizeColorLegends(const std::vector<OverlayItem*>& items);
    // The rectangle the layout gives the item's framework item; zero when it is not laid out.
    void itemPosAndSize(OverlayItem* item, zrf::Vector2<int>* position, zrf::Vector2<unsigned int>* size);
    // Fills the debug text box (nothing without one) and makes it 325 pixels wide.
    void setDebugInfo(const Str& text);
    bool debugInfoEnabled() const;
    // The debug text box, or null.
    zrf::OverlayTextBox* debugTextBox();

    size_t itemCount() const;
    size_t ownItemCount() const;
    // The item at the index (see Overlay); null when the index is out of range.
    OverlayItem* itemAt(size_t index) const;
    // The model items in index order (empty when disabled or before init()). Each model configures its items
    // for the call, so a caller asks once per step and keeps the list.
    std::vector<OverlayItem*> modelItems() const;

    zrf::ref<zrf::Rendering> m_rendering;
    zrf::Collection<Model>* m_models;
    std::vector<ItemEntry> m_items;
    bool m_disableModelItems;
    bool m_automaticLayoutOfModelItems;
    unsigned int m_maximumHeightAutomaticLayout;
    OverlayItem::LayoutCorner m_modelItemsLayoutCorner;
    OverlayItem::LayoutDirection m_modelItemsLayoutDirection;
    zrf::ref<zrf::OverlayTextBox> m_debugTextBox;
    std::map<OverlayItem*, zrf::Vector2<unsigned int>> m_overrideSizes;
};

} // namespace vis
} // namespace orv
