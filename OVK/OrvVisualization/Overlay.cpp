/*
 * Manages the 2D items drawn over a view and mirrors them into a framework rendering. Own items
 * live in m_items, while model items are collected from the models whenever they are needed, so
 * the two form one index range without a second list to keep in step. Changes to the own list or
 * the debug box end in updateZrfOverlayItems(), which empties the rendering and fills it again:
 * own items, model items, then the debug box. init() has to run before that, because the rebuild
 * asserts that the rendering exists. Automatic layout works by setting override sizes on the model
 * items.
 */
#include "OrvVisualization/Overlay.h"

#include "OrvVisualization/Model.h"
#include "OrvVisualization/Overlay_p.h"

#include "OrvCore/Constants.h"
#include "OrvCore/Convert.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfVector4.h"
#include "LibRender/zrfCamera.h"
#include "LibCore/zrfColor4f.h"
#include "LibRender/zrfFixedAtlasFont.h"
#include "LibRender/zrfOverlayTextBox.h"
#include "LibRender/zrfViewport.h"
#include "LibViewing/zrfRendering.h"

#include <algorithm>

namespace orv {
namespace vis {

namespace {

// Unknown corners go on as the top left corner, unknown directions as vertical.
zrf::OverlayItem::LayoutCorner overlayToZrfCorner(OverlayItem::LayoutCorner corner)
{
    // The cast sends negative values to the top of the unsigned range, so one comparison catches
    // both ends: 4 passes, while 5 and -1 become TOP_LEFT. Values that pass are cast by number, so
    // the public and framework enumerators must keep the same order.
    const unsigned int value = static_cast<unsigned int>(corner);
    return value <= 4 ? static_cast<zrf::OverlayItem::LayoutCorner>(value) : zrf::OverlayItem::TOP_LEFT;
}

zrf::OverlayItem::LayoutDirection overlayToZrfDirection(OverlayItem::LayoutDirection direction)
{
    // Same scheme as for the corners, with 0 to 2 as the accepted range.
    const unsigned int value = static_cast<unsigned int>(direction);
    return value <= 2 ? static_cast<zrf::OverlayItem::LayoutDirection>(value) : zrf::OverlayItem::VERTICAL;
}

// Fixed width of the debug box, so that it does not change width with the text.
const unsigned int kOverlayDebugBoxWidth = 325;

} // namespace

//--------------------------------------------------------------------------------------------------
// OverlayPrivate
//--------------------------------------------------------------------------------------------------

OverlayPrivate::OverlayPrivate()
    : m_models(nullptr),
      m_disableModelItems(false),
      m_automaticLayoutOfModelItems(false),
      m_maximumHeightAutomaticLayout(600),
      m_modelItemsLayoutCorner(OverlayItem::BOTTOM_LEFT),
      m_modelItemsLayoutDirection(OverlayItem::VERTICAL)
{
}

OverlayPrivate::~OverlayPrivate()
{
}

// Keeps the collection as a plain pointer, so the collection must outlive its use here. Until this
// has run there is no rendering, and adding an item ends in the rebuild's assertion after the
// entry has been stored.
void OverlayPrivate::init(zrf::Collection<Model>* models, zrf::Camera* camera)
{
    m_models = models;
    m_rendering = new zrf::Rendering("m_overlayItemRendering");
    m_rendering->setCamera(camera);
    // The overlay draws over the finished scene.
    m_rendering->setClearMode(zrf::Viewport::DO_NOT_CLEAR);
}

zrf::Rendering* OverlayPrivate::rendering()
{
    return m_rendering.p();
}

size_t OverlayPrivate::ownItemCount() const
{
    return m_items.size();
}

// Builds a new list on each call, in model order, and leaves out null models but not null items,
// which callers have to test for. The result is empty when model items are disabled or no
// collection has been set.
std::vector<OverlayItem*> OverlayPrivate::modelItems() const
{
    std::vector<OverlayItem*> items;
    if (m_disableModelItems || !m_models) return items;
    for (const zrf::ref<Model>& model : *m_models)
    {
        if (model.isNull()) continue;
        const std::vector<OverlayItem*> modelItems = model->internal_overlayItems();
        items.insert(items.end(), modelItems.begin(), modelItems.end());
    }
    return items;
}

size_t OverlayPrivate::itemCount() const
{
    return m_items.size() + modelItems().size();
}

// Own items come first. With 2 own and 3 model items, index 3 gives model item 1, and index 5
// gives position 3, past the end, so null is returned.
OverlayItem* OverlayPrivate::itemAt(size_t index) const
{
    if (index < m_items.size()) return m_items[index].item.get();
    const std::vector<OverlayItem*> items = modelItems();
    const size_t modelIndex = index - m_items.size();
    return modelIndex < items.size() ? items[modelIndex] : nullptr;
}

// Rebuilds the rendering's item list from scratch, so its order follows the current lists and no
// stale item is left behind.
void OverlayPrivate::updateZrfOverlayItems()
{
    const zrf::ref<zrf::Rendering> rendering = m_rendering;
    ZRF_ASSERT_RETURN(rendering.notNull());

    rendering->removeAllOverlayItems();

    // An item without a framework item (an image item without an image) is left out until it has one.
    for (const ItemEntry& entry : m_items)
    {
        zrf::OverlayItem* zrfItem = entry.item.notNull() ? entry.item->internal_zrfOverlayItem() : nullptr;
        if (!zrfItem) continue;
        rendering->addOverlayItem(zrfItem, overlayToZrfCorner(entry.corner), overlayToZrfDirection(entry.direction));
        const auto overrideSize = m_overrideSizes.find(entry.item.get());
        // Applied after the item is back in the rendering. Sizes are stored per item, so several
        // entries of one item share a single override.
        if (overrideSize != m_overrideSizes.end()) rendering->setOverlayItemOverrideSize(zrfItem, overrideSize->second);
    }

    // The models' items, asked for once for the rebuild and its layout.
    const std::vector<OverlayItem*> items = modelItems();
    if (!m_disableModelItems)
    {
        // With a null collection modelItems() has already returned an empty list, so the loop
        // below does nothing.
        ZRF_ASSERT(m_models);
        for (OverlayItem* item : items)
        {
            zrf::OverlayItem* zrfItem = item ? item->internal_zrfOverlayItem() : nullptr;
            if (!zrfItem) continue;
            rendering->addOverlayItem(zrfItem, overlayToZrfCorner(m_modelItemsLayoutCorner),
                                      overlayToZrfDirection(m_modelItemsLayoutDirection));
        }
    }

    // Runs after the model items have been added, since it sets override sizes on them in the
    // rendering.
    if (m_automaticLayoutOfModelItems) resizeColorLegends(items);

    if (m_debugTextBox.notNull()) rendering->addOverlayItem(m_debugTextBox.p(), zrf::OverlayItem::TOP_RIGHT, zrf::OverlayItem::VERTICAL);
}

// Recomputes the heights without a rebuild. It does not look at m_automaticLayoutOfModelItems, so
// that decision is the caller's.
void OverlayPrivate::resizeColorLegends()
{
    resizeColorLegends(modelItems());
}

// Splits the free viewport height evenly among the model items. Example: a viewport 500 high with
// one own item 77 high at the bottom left gives a used height of 80; two model items then share
// 500 - 80 - 20 = 400, or 200 each. With a maximum of 150 each gets 150, and an item whose minimum
// is 250 gets 250.
void OverlayPrivate::resizeColorLegends(const std::vector<OverlayItem*>& items)
{
    const size_t count = m_items.size() + items.size();
    if (count == 0) return;

    // Own items in the left corners take their height off the viewport: all of a vertical stack,
    // only the first of a horizontal row. Other corners are not counted.
    unsigned int usedHeight = 0;
    size_t topLeftCount = 0;
    size_t bottomLeftCount = 0;
    size_t modelItemCount = 0;
    for (size_t i = 0; i < count; ++i)
    {
        // Indices past the own items stand for model items, which are only counted here; a null
        // entry in the list counts too and takes a share.
        if (i >= m_items.size())
        {
            ++modelItemCount;
            continue;
        }
        const ItemEntry& entry = m_items[i];
        if (entry.item.isNull()) continue;
        if (entry.corner == OverlayItem::BOTTOM_LEFT)
        {
            // The item's own height() is used, not an override size. Two items 40 and 60 high add
            // 43 + 63 = 106 when stacked vertically, but only 43 in a horizontal row.
            if (bottomLeftCount == 0 || entry.direction == OverlayItem::VERTICAL) usedHeight += entry.item->height() + 3;
            ++bottomLeftCount;
        }
        else if (entry.corner == OverlayItem::TOP_LEFT)
        {
            if (topLeftCount == 0 || entry.direction == OverlayItem::VERTICAL) usedHeight += entry.item->height() + 3;
            ++topLeftCount;
        }
    }
    // Also keeps the division below from dividing by zero.
    if (modelItemCount == 0) return;
    if (m_rendering.isNull() || !m_rendering->camera() || !m_rendering->camera()->viewport()) return;

    const unsigned int viewportHeight = m_rendering->camera()->viewport()->height();
    unsigned int share = 0;
    // Keeps the unsigned subtraction below from dropping under zero. With 20 pixels or fewer left
    // the share stays 0, and each item falls back to its minimum height.
    if (viewportHeight > usedHeight + 20)
    {
        // Integer division rounds down: 400 pixels for 3 items gives 133 each.
        const size_t fairShare = (viewportHeight - usedHeight - 20) / modelItemCount;
        share = static_cast<unsigned int>(std::min<size_t>(m_maximumHeightAutomaticLayout, fairShare));
    }

    for (OverlayItem* item : items)
    {
        zrf::OverlayItem* zrfItem = item ? item->internal_zrfOverlayItem() : nullptr;
        if (!zrfItem) continue;
        // The minimum wins over both the share and the configured maximum, so many items together
        // can be taller than the free height.
        const unsigned int height = std::max(share, zrfItem->minimumSize().y());
        m_rendering->setOverlayItemOverrideSize(zrfItem, zrf::Vector2<unsigned int>(item->width(), height));
    }
}

// Either output may be null. Without a framework item, camera or viewport the rectangle stays all
// zero, and the outputs are still written.
void OverlayPrivate::itemPosAndSize(OverlayItem* item, zrf::Vector2<int>* position, zrf::Vector2<unsigned int>* size)
{
    zrf::Vector4<int> rect(0, 0, 0, 0);
    zrf::OverlayItem* zrfItem = item ? item->internal_zrfOverlayItem() : nullptr;
    if (zrfItem && m_rendering.notNull() && m_rendering->camera() && m_rendering->camera()->viewport())
    {
        rect = m_rendering->overlayItemRect(zrfItem);
    }
    if (position) *position = zrf::Vector2<int>(rect.x(), rect.y());
    // A negative extent becomes 0 instead of wrapping to a huge unsigned size.
    if (size) *size = zrf::Vector2<unsigned int>(static_cast<unsigned int>(std::max(rect.z(), 0)), static_cast<unsigned int>(std::max(rect.w(), 0)));
}

// The text is dropped while the box is off; it is not kept for a later setShowDebugInfo(true).
void OverlayPrivate::setDebugInfo(const Str& text)
{
    if (m_debugTextBox.isNull()) return;
    m_debugTextBox->setText(Convert::toZrfString(text));
    // The box is fitted first only to learn the height the text needs; the width is then replaced.
    // A fitted size of 210 x 90 becomes 325 x 90.
    m_debugTextBox->setSizeToFitText();
    const zrf::Vector2<unsigned int> fitted = m_debugTextBox->sizeHint();
    m_debugTextBox->setSize(zrf::Vector2<unsigned int>(kOverlayDebugBoxWidth, fitted.y()));
}

bool OverlayPrivate::debugInfoEnabled() const
{
    return m_debugTextBox.notNull();
}

// Null while debug info is off.
zrf::OverlayTextBox* OverlayPrivate::debugTextBox()
{
    return m_debugTextBox.p();
}

//--------------------------------------------------------------------------------------------------
// Overlay
//--------------------------------------------------------------------------------------------------

Overlay::Overlay() : m_pimpl(new OverlayPrivate)
{
}

Overlay::~Overlay()
{
}

void Overlay::addItem(OverlayItem* item, OverlayItem::LayoutCorner corner, OverlayItem::LayoutDirection direction)
{
    ZRF_ASSERT_RETURN(item);
    OverlayPrivate::ItemEntry entry;
    entry.item = item;
    entry.corner = corner;
    entry.direction = direction;
    m_pimpl->m_items.push_back(entry);
    m_pimpl->updateZrfOverlayItems();
}

void Overlay::removeItem(OverlayItem* item)
{
    const size_t index = itemIndex(item);
    if (index == orv::UNDEFINED_SIZE_T)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "index != orv::UNDEFINED_SIZE_T", "overlayItem not found.");
        return;
    }
    // This entry may hold the last reference to the item, so from here on the pointer serves only
    // as a key. The override size goes even if another entry of the same item remains.
    m_pimpl->m_items.erase(m_pimpl->m_items.begin() + static_cast<std::ptrdiff_t>(index));
    m_pimpl->m_overrideSizes.erase(item);
    m_pimpl->updateZrfOverlayItems();
}

void Overlay::removeAllItems()
{
    m_pimpl->m_items.clear();
    m_pimpl->m_overrideSizes.clear();
    m_pimpl->updateZrfOverlayItems();
}

size_t Overlay::itemCount() const
{
    return m_pimpl->itemCount();
}

OverlayItem* Overlay::item(size_t index)
{
    // The range check and itemAt() each collect the model items, so every call asks the models
    // twice.
    if (index >= m_pimpl->itemCount())
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "itemIndex < itemCount()", "Illegal index specified");
        return nullptr;
    }
    return m_pimpl->itemAt(index);
}

size_t Overlay::itemIndex(const OverlayItem* item) const
{
    const std::vector<OverlayPrivate::ItemEntry>& items = m_pimpl->m_items;
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (items[i].item.get() == item) return i;
    }
    return orv::UNDEFINED_SIZE_T;
}

// The index is not checked against itemCount(): anything past the own items, however large, gives
// the model items' corner.
OverlayItem::LayoutCorner Overlay::itemCorner(size_t index) const
{
    if (index < m_pimpl->m_items.size()) return m_pimpl->m_items[index].corner;
    return m_pimpl->m_modelItemsLayoutCorner;
}

OverlayItem::LayoutDirection Overlay::itemDirection(size_t index) const
{
    if (index < m_pimpl->m_items.size()) return m_pimpl->m_items[index].direction;
    return m_pimpl->m_modelItemsLayoutDirection;
}

void Overlay::itemPosition(size_t index, int* x, int* y)
{
    if (index >= m_pimpl->itemCount())
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "itemIndex < itemCount()", "Illegal index specified");
        return;
    }
    ZRF_ASSERT_RETURN(x);
    ZRF_ASSERT_RETURN(y);
    OverlayItem* currentItem = m_pimpl->itemAt(index);
    ZRF_ASSERT_RETURN(currentItem);

    zrf::Vector2<int> position(0, 0);
    m_pimpl->itemPosAndSize(currentItem, &position, nullptr);
    *x = position.x();
    *y = position.y();
}

// The framework reports its own item, which is traced back by comparing framework pointers, own
// items first. The debug text box belongs to no entry, so a hit on it gives null.
OverlayItem* Overlay::itemFromWindowCoordinates(int x, int y)
{
    zrf::Rendering* rendering = m_pimpl->rendering();
    if (!rendering || !rendering->camera() || !rendering->camera()->viewport()) return nullptr;

    const zrf::OverlayItem* zrfItem = rendering->overlayItemFromWindowCoordinates(x, y);
    if (!zrfItem) return nullptr;

    for (const OverlayPrivate::ItemEntry& entry : m_pimpl->m_items)
    {
        if (entry.item.notNull() && entry.item->internal_zrfOverlayItem() == zrfItem) return entry.item.get();
    }
    for (OverlayItem* item : m_pimpl->modelItems())
    {
        if (item && item->internal_zrfOverlayItem() == zrfItem) return item;
    }
    return nullptr;
}

void Overlay::setOverlayItemOverrideSize(OverlayItem* item, unsigned int width, unsigned int height)
{
    ZRF_ASSERT_RETURN(item);
    const zrf::Vector2<unsigned int> size(width, height);
    // Stored before the framework item is looked up, so an own item that has none yet gets its
    // size at a later rebuild. For a model item the rebuild does not read this map.
    m_pimpl->m_overrideSizes[item] = size;
    zrf::OverlayItem* zrfItem = item->internal_zrfOverlayItem();
    if (zrfItem && m_pimpl->m_rendering.notNull()) m_pimpl->m_rendering->setOverlayItemOverrideSize(zrfItem, size);
}

void Overlay::clearOverlayItemOverrideSize(OverlayItem* item)
{
    ZRF_ASSERT_RETURN(item);
    m_pimpl->m_overrideSizes.erase(item);
    zrf::OverlayItem* zrfItem = item->internal_zrfOverlayItem();
    if (zrfItem && m_pimpl->m_rendering.notNull()) m_pimpl->m_rendering->clearOverlayItemOverrideSize(zrfItem);
}

// modelItems() reads this flag directly, so itemCount() and the index range change at once, while
// the drawn items change only at the next rebuild.
void Overlay::setDisableModelItems(bool disable)
{
    m_pimpl->m_disableModelItems = disable;
}

bool Overlay::disableModelItems() const
{
    return m_pimpl->m_disableModelItems;
}

void Overlay::setAutomaticLayoutOfModelItems(bool automatic)
{
    m_pimpl->m_automaticLayoutOfModelItems = automatic;
}

bool Overlay::automaticLayoutOfModelItems() const
{
    return m_pimpl->m_automaticLayoutOfModelItems;
}

// A maximum of 0 makes the share 0, so automatic layout gives each model item its minimum height.
void Overlay::setMaximumHeightAutomaticLayout(unsigned int maxHeight)
{
    m_pimpl->m_maximumHeightAutomaticLayout = maxHeight;
}

unsigned int Overlay::maximumHeightAutomaticLayout() const
{
    return m_pimpl->m_maximumHeightAutomaticLayout;
}

// itemCorner() and itemDirection() report the new values at once, before a rebuild has applied
// them to the drawn items.
void Overlay::setModelItemsLayout(OverlayItem::LayoutCorner corner, OverlayItem::LayoutDirection direction)
{
    m_pimpl->m_modelItemsLayoutCorner = corner;
    m_pimpl->m_modelItemsLayoutDirection = direction;
}

OverlayItem::LayoutCorner Overlay::modelItemsLayoutCorner() const
{
    return m_pimpl->m_modelItemsLayoutCorner;
}

OverlayItem::LayoutDirection Overlay::modelItemsLayoutDirection() const
{
    return m_pimpl->m_modelItemsLayoutDirection;
}

void Overlay::setShowDebugInfo(bool show)
{
    if (show)
    {
        zrf::ref<zrf::OverlayTextBox> box = new zrf::OverlayTextBox(new zrf::FixedAtlasFont(zrf::FixedAtlasFont::STANDARD));
        box->setBackgroundColor(zrf::Color4f(0.2f, 0.2f, 1.0f, 0.7f));
        m_pimpl->m_debugTextBox = box;
    }
    else
    {
        m_pimpl->m_debugTextBox = nullptr;
    }
    // Needed in both cases: the rendering's list still reflects the previous box until it is
    // refilled.
    m_pimpl->updateZrfOverlayItems();
}

bool Overlay::showDebugInfo() const
{
    return m_pimpl->debugInfoEnabled();
}

OverlayPrivate* Overlay::internal_private()
{
    return m_pimpl.get();
}

const OverlayPrivate* Overlay::internal_private() const
{
    return m_pimpl.get();
}

} // namespace vis
} // namespace orv
