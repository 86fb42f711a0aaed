#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"
#include "OrvVisualization/OverlayItem.h"

#include <cstddef>

namespace orv {
namespace vis {

class OverlayPrivate;

// The 2D items drawn over a view's scene. The overlay keeps its own items, each with a layout
// corner and direction, adds the items the view's models bring (the model items, for instance
// colour legends) and hands all of them to its own framework rendering, which lays them out and
// draws them after the scene. Every view owns one overlay.
//
// Index space: indices below the number of own items name the own items in list order; higher
// indices run through the model items, model by model in the view's order, unless model items
// are disabled.
class Overlay : public RefCountedObject
{
public:
    Overlay();
    ~Overlay() override;

    // Appends an entry for the item (not null; taking a reference) and rebuilds. The same item
    // may be listed more than once.
    void addItem(OverlayItem* item, OverlayItem::LayoutCorner corner, OverlayItem::LayoutDirection direction);
    // Removes the first entry of the item and its override size, then rebuilds. An item that is
    // not among the own items is reported as a failed assertion and nothing changes.
    void removeItem(OverlayItem* item);
    // Removes all own items and all override sizes, then rebuilds.
    void removeAllItems();

    // Own items plus, unless disabled, the items of all models.
    size_t itemCount() const;
    // The item at the index (below itemCount()); null after a failed index assertion.
    OverlayItem* item(size_t index);
    // The list position of the first own entry of the item, or orv::UNDEFINED_SIZE_T; model
    // items are never found.
    size_t itemIndex(const OverlayItem* item) const;
    // The corner and direction of an own item's entry, or those of the model items for any
    // higher index.
    OverlayItem::LayoutCorner itemCorner(size_t index) const;
    OverlayItem::LayoutDirection itemDirection(size_t index) const;
    // The lower left corner, in window coordinates, of the rectangle the layout gives the item in
    // the current viewport; 0, 0 when the item is not laid out. After a failed assertion (index,
    // null output, null item) the outputs are left as they were.
    void itemPosition(size_t index, int* x, int* y);
    // The item under the window position (origin at the lower left), or null.
    OverlayItem* itemFromWindowCoordinates(int x, int y);

    // A size used for the item in the layout instead of its own, kept across rebuilds for own
    // items; applied at once.
    void setOverlayItemOverrideSize(OverlayItem* item, unsigned int width, unsigned int height);
    void clearOverlayItemOverrideSize(OverlayItem* item);

    // The flags and layout values below take effect at the next rebuild (the view rebuilds when
    // models are added, removed or changed).
    void setDisableModelItems(bool disable);
    bool disableModelItems() const;
    // Gives the model items heights that share the viewport height left by the own left-corner
    // items, each at most maximumHeightAutomaticLayout() and at least its minimum height.
    void setAutomaticLayoutOfModelItems(bool automatic);
    bool automaticLayoutOfModelItems() const;
    // 600 pixels by default.
    void setMaximumHeightAutomaticLayout(unsigned int maxHeight);
    unsigned int maximumHeightAutomaticLayout() const;
    // BOTTOM_LEFT and VERTICAL by default.
    void setModelItemsLayout(OverlayItem::LayoutCorner corner, OverlayItem::LayoutDirection direction);
    OverlayItem::LayoutCorner modelItemsLayoutCorner() const;
    OverlayItem::LayoutDirection modelItemsLayoutDirection() const;

    // Creates (or replaces, losing its text) or drops the debug text box in the top right corner,
    // then rebuilds. The view fills the box every frame.
    void setShowDebugInfo(bool show);
    bool showDebugInfo() const;

    OverlayPrivate* internal_private();
    const OverlayPrivate* internal_private() const;

private:
    internal::PimplPointerHolder<OverlayPrivate> m_pimpl;
};

} // namespace vis
} // namespace orv
