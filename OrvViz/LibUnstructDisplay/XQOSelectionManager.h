#pragma once

#include "LibUnstructGrid/Base/XQByteColor.h"
#include "LibUnstructGrid/Base/XQIndexID.h"
#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Fem/XQItemType.h"

class XQDataSet;
class XQFrame;
class XQFrameSet;
class XQPickResult;
class XQSelectItem;

/// What a highlight label shows next to a selected item (a display setting for the caller).
enum XQHighlightLabelType
{
    XQ_HIGHLIGHT_LABEL_NONE = 0
};

/// The selected items of a frame set, all of one item type, in selection order. With automatic highlight
/// the items are kept in the highlight lists of the display parts of every frame, so that a selection stays
/// visible while the frames are animated.
class XQSelectionManager
{
public:
    /// Element items, automatic highlight on, single selection.
    XQSelectionManager();
    /// Clears the highlight (automatic highlight on and a frame set) and deletes the items.
    ~XQSelectionManager();
    XQSelectionManager(const XQSelectionManager&) = delete;
    XQSelectionManager& operator=(const XQSelectionManager&) = delete;

    void SetFrameSet(XQFrameSet* frameSet) { m_frameSet = frameSet; }
    XQFrameSet* GetFrameSet() const { return m_frameSet; }

    /// A new type clears the highlight and deletes every item; true.
    bool SetItemType(XQItemType type);
    XQItemType GetItemType() const { return m_itemType; }
    /// Switching off with items selected keeps only the last item.
    void EnableMultiSelect(bool on);
    bool IsMultiSelectEnabled() const { return m_multiSelect; }
    /// Selecting a selected item deselects it.
    void EnableToggleSelect(bool on) { m_toggleSelect = on; }
    bool IsToggleSelectEnabled() const { return m_toggleSelect; }
    /// Switching on highlights every item, switching off clears the highlight.
    void EnableAutoHighlight(bool on);
    bool IsAutoHighlightEnabled() const { return m_autoHighlight; }

    int GetNumItems() const { return m_items.GetSize(); }
    /// The item at the index, or null outside the items.
    const XQSelectItem* GetItem(int index) const;

    /// Selects (or with toggle select deselects) the item; true when the selection changed. False for an
    /// item not valid for the item type.
    bool Add(const XQSelectItem& item);
    /// Adds the selectable picked items in order, stopping at the first refused one. An empty result
    /// empties the selection unless multi-select is on.
    bool Add(const XQPickResult& pickResult);
    /// As above; nothing for null.
    bool Add(const XQPickResult* pickResult);

    /// Items for the element (node) in the display parts at the part index or of the part instance ID, in
    /// every frame with allFrames, else in the first that holds it; true when an item was added.
    bool AddElement(const XQIndexID& element, const XQIndexID& part, int geometryID, bool allFrames);
    bool AddNode(const XQIndexID& node, const XQIndexID& part, int geometryID, bool allFrames);
    /// By index; false unless the item type is element (node).
    bool AddElement(int elementIndex, int partIndex, int partID, int geometryID, bool allFrames);
    bool AddNode(int nodeIndex, int partIndex, int partID, int geometryID, bool allFrames);
    /// By user ID; false for a negative ID or another item type.
    bool AddElementByID(int elementID, int partIndex, int partID, int geometryID, bool allFrames);
    bool AddNodeByID(int nodeID, int partIndex, int partID, int geometryID, bool allFrames);
    /// The element (node) in the first fitting part of one frame; true when an item was handed to Add.
    bool AddElement(const XQFrame* frame, XQIndexID element, XQIndexID part, int geometryID);
    bool AddNode(const XQFrame* frame, XQIndexID node, XQIndexID part, int geometryID);

    /// Un-highlights and deletes the item; the new count.
    int Delete(int index);
    /// Clears the highlight and deletes every item.
    void DeleteAll();
    /// Index of the first item at or after start matching the item for the type; -1 when none does or the
    /// item is not valid for the type.
    int FindItem(const XQSelectItem& item, XQItemType type, int start) const;
    int FindElement(const XQIndexID& element, int partIndex, int partID, int geometryID, int start) const;

    /// Adds (on) or removes the item in the highlight lists of its display parts in every frame. Items on
    /// derived objects and part items are left alone (true).
    bool HighlightItem(int index, bool on);
    bool HighlightAllItems();
    /// Clears the highlight of every display part, whatever the automatic setting.
    bool UnHighlightAllItems();

    /// Adds (removes) the items to (from) a set of the same item type; how many changed.
    int AddItemsToSet(XQDataSet* set) const;
    int RemoveItemsFromSet(XQDataSet* set) const;

    // Display settings for the caller; nothing here reads them.
    void SetDrawHighlight(bool on) { m_drawHighlight = on; }
    void SetHighlightColor(const XQByteColor& color) { m_highlightColor = color; }
    void SetHighlightLineWidth(int width) { m_highlightLineWidth = width; }
    void SetHighlightLabelType(XQHighlightLabelType type) { m_highlightLabelType = type; }
    void SetHighlightIndex(int index) { m_highlightIndex = index; }
    void SetHighlightLabelPrefix(const XQString& prefix) { m_highlightLabelPrefix = prefix; }

private:
    bool AddItemsOfParts(bool nodes, const XQIndexID& item, const XQIndexID& part, int geometryID, bool allFrames);
    bool AddItemOfFrame(bool nodes, const XQFrame* frame, XQIndexID item, XQIndexID part, int geometryID);
    void ClearHighlight();

    XQItemType m_itemType = XQ_ITEM_ELEMENT;
    XQOArray<XQSelectItem*, XQSelectItem*> m_items;
    XQFrameSet* m_frameSet = nullptr;
    bool m_multiSelect = false;
    bool m_toggleSelect = false;
    bool m_autoHighlight = true;
    bool m_drawHighlight = true;
    XQByteColor m_highlightColor = XQByteColor(255, 255, 255);
    int m_highlightLineWidth = 2;
    XQHighlightLabelType m_highlightLabelType = XQ_HIGHLIGHT_LABEL_NONE;
    int m_highlightIndex = 0;
    XQString m_highlightLabelPrefix;
};
