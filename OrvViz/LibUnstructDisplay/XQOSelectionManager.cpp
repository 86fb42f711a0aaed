/*
 * Keeps an owned list of selected items, all of one item type, and mirrors it into the highlight
 * lists of the frame set's display parts. The element and node entry points build an item from a
 * display part and pass it to Add(const XQSelectItem&), where toggle, replace and append are
 * decided. Highlighting works on the items still in the list, so an item is un-highlighted before
 * it is freed. The frame set is a plain pointer that is not owned: it may be null, in which case
 * nothing is marked, but it must otherwise outlive its use here.
 */
#include "LibUnstructDisplay/XQOSelectionManager.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructGrid/Base/XQAssertText.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQPartInstanceID.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDataSet.h"
#include "LibUnstructGrid/Data/XQDataSetItem.h"
#include "LibUnstructGrid/Fem/XQPickResult.h"
#include "LibUnstructGrid/Fem/XQSelectItem.h"

XQSelectionManager::XQSelectionManager() = default;

// The frame set is used once more here, so it must still exist or have been set to null before the
// manager goes.
XQSelectionManager::~XQSelectionManager()
{
    if (m_autoHighlight && m_frameSet) {
        ClearHighlight();
    }
    for (int i = 0; i < m_items.GetSize(); ++i) {
        delete m_items[i];
    }
}

// Setting the current type again keeps the selection. A real change has to drop the items, because
// matching, validity and highlighting all read them through m_itemType, and items chosen under the
// old type would be read wrongly.
bool XQSelectionManager::SetItemType(XQItemType type)
{
    if (type == m_itemType) {
        return true;
    }
    if (m_autoHighlight && m_frameSet) {
        ClearHighlight();
    }
    for (int i = 0; i < m_items.GetSize(); ++i) {
        delete m_items[i];
    }
    m_items.RemoveAll();
    m_itemType = type;
    return true;
}

void XQSelectionManager::EnableMultiSelect(bool on)
{
    if (on == m_multiSelect) {
        return;
    }
    m_multiSelect = on;
    if (!on && m_items.GetSize() > 0) {
        // The last item is copied by value because DeleteAll frees the original. Add then finds an
        // empty list, so toggle select cannot match and remove it: a selection of A, B, C ends as
        // C alone, highlighted again if automatic highlight is on.
        const XQSelectItem last = *m_items[m_items.GetSize() - 1];
        DeleteAll();
        Add(last);
    }
}

void XQSelectionManager::EnableAutoHighlight(bool on)
{
    if (on == m_autoHighlight) {
        return;
    }
    m_autoHighlight = on;
    // Without a frame set just the flag changes. SetFrameSet marks nothing by itself, so items
    // selected earlier need HighlightAllItems once a frame set is there.
    if (!m_frameSet) {
        return;
    }
    if (on) {
        HighlightAllItems();
    } else {
        ClearHighlight();
    }
}

const XQSelectItem* XQSelectionManager::GetItem(int index) const
{
    return index >= 0 && index < m_items.GetSize() ? m_items[index] : nullptr;
}

// The first item that matches for the current type decides the outcome: toggle select removes it,
// otherwise it is overwritten in place and keeps its position in the order. A new item is
// appended, after emptying the list in single selection. The overwriting case returns true as
// well, even if the item carries the same data.
bool XQSelectionManager::Add(const XQSelectItem& item)
{
    if (!item.IsValid(m_itemType)) {
        return false;
    }
    for (int i = 0; i < m_items.GetSize(); ++i) {
        if (!m_items[i]->Match(item, m_itemType, false)) {
            continue;
        }
        if (m_toggleSelect) {
            Delete(i);
        } else {
            *m_items[i] = item;
            if (m_autoHighlight) {
                HighlightItem(i, true);
            }
        }
        return true;
    }
    // The copy is made before the list is emptied, so an argument that refers to an item in this
    // list is still alive when it is read.
    XQSelectItem* copy = new XQSelectItem(item);
    if (!m_multiSelect) {
        DeleteAll();
    }
    const int index = m_items.Add(copy);
    if (m_autoHighlight) {
        HighlightItem(index, true);
    }
    return true;
}

bool XQSelectionManager::Add(const XQPickResult& pickResult)
{
    // An empty pick clears a single selection but leaves a multiple one alone. It counts as a
    // change only if there was something to clear.
    if (pickResult.GetNumItems() == 0) {
        if (m_multiSelect || m_items.GetSize() == 0) {
            return false;
        }
        DeleteAll();
        return true;
    }
    bool changed = false;
    for (int i = 0; i < pickResult.GetNumItems(); ++i) {
        const XQPickItem* item = pickResult.GetItem(i);
        // Items that cannot be selected are skipped without ending the loop, unlike a refused one
        // below. If the result holds nothing else, the old selection stays and false is returned.
        if (!item || !item->IsSelectable()) {
            continue;
        }
        // In single selection each accepted item replaces the one before, so of three different
        // selectable items the third remains. Items added before a refusal stay selected.
        if (!Add(static_cast<const XQSelectItem&>(*item))) {
            break;
        }
        changed = true;
    }
    return changed;
}

bool XQSelectionManager::Add(const XQPickResult* pickResult)
{
    return pickResult ? Add(*pickResult) : false;
}

// Gathers the display parts that fit the part and geometry, finds the item in each and passes one
// select item per hit to Add. The item needs a user ID or a valid part, since an index alone means
// nothing without the part it counts in.
bool XQSelectionManager::AddItemsOfParts(bool nodes, const XQIndexID& item, const XQIndexID& part, int geometryID,
                                         bool allFrames)
{
    if (nodes) {
        XQ_ASSERT_TEXT_RETURN_VALUE(item.GetID() >= 0 || part.IsValid(false), "node.iID >= 0 || part.IsValid()", false);
    } else {
        XQ_ASSERT_TEXT_RETURN_VALUE(item.GetID() >= 0 || part.IsValid(false), "element.iID >= 0 || part.IsValid()",
                                    false);
    }
    if (!m_frameSet) {
        return false;
    }
    XQPartPtrArray parts;
    if (m_frameSet->GatherParts(part.GetIndex(), XQPartInstanceID(-1, -1, geometryID, part.GetID()), &parts) == 0) {
        return false;
    }
    bool added = false;
    for (int i = 0; i < parts.GetSize(); ++i) {
        const XQPart* displayPart = parts[i];
        // A given index wins over the ID. Otherwise the ID is looked up afresh in each part, as
        // the same ID can sit at different indices.
        int index = item.GetIndex();
        if (index < 0) {
            index = nodes ? displayPart->GetNodeFromID(item.GetID()) : displayPart->GetElementFromID(item.GetID());
        }
        const int count = nodes ? displayPart->GetNumNodes() : displayPart->GetNumElements();
        // Covers both a failed ID lookup and an index past this part's end: index 12 in a part of
        // 10 nodes is skipped and the next part is tried.
        if (index < 0 || index >= count) {
            continue;
        }
        XQSelectItem selectItem;
        selectItem.SetGeometryID(displayPart->GetDataGeometryID());
        selectItem.SetPart(XQIndexID(displayPart->GetPartIndex(), displayPart->GetDataPartID()));
        if (nodes) {
            selectItem.SetNode(XQIndexID(index, item.GetID()));
        } else {
            selectItem.SetElement(XQIndexID(index, item.GetID()));
        }
        // Add stands on the left so that it runs for each part; the other way round, the first
        // success would short-circuit the rest.
        added = Add(selectItem) || added;
        // The search ends at the first part that holds the item, even if Add refused it.
        if (!allFrames) {
            break;
        }
    }
    return added;
}

// The item type is not tested here; the validity check in Add decides. The overloads taking plain
// integers do test it first.
bool XQSelectionManager::AddElement(const XQIndexID& element, const XQIndexID& part, int geometryID, bool allFrames)
{
    return AddItemsOfParts(false, element, part, geometryID, allFrames);
}

bool XQSelectionManager::AddNode(const XQIndexID& node, const XQIndexID& part, int geometryID, bool allFrames)
{
    return AddItemsOfParts(true, node, part, geometryID, allFrames);
}

bool XQSelectionManager::AddElement(int elementIndex, int partIndex, int partID, int geometryID, bool allFrames)
{
    if (m_itemType != XQ_ITEM_ELEMENT) {
        return false;
    }
    // The ID of -1 leaves the index as the sole key. The ByID variants do the reverse, passing
    // index -1 so that the ID is looked up in each part.
    return AddElement(XQIndexID(elementIndex, -1), XQIndexID(partIndex, partID), geometryID, allFrames);
}

bool XQSelectionManager::AddNode(int nodeIndex, int partIndex, int partID, int geometryID, bool allFrames)
{
    if (m_itemType != XQ_ITEM_NODE) {
        return false;
    }
    return AddNode(XQIndexID(nodeIndex, -1), XQIndexID(partIndex, partID), geometryID, allFrames);
}

bool XQSelectionManager::AddElementByID(int elementID, int partIndex, int partID, int geometryID, bool allFrames)
{
    if (elementID < 0 || m_itemType != XQ_ITEM_ELEMENT) {
        return false;
    }
    return AddElement(XQIndexID(-1, elementID), XQIndexID(partIndex, partID), geometryID, allFrames);
}

bool XQSelectionManager::AddNodeByID(int nodeID, int partIndex, int partID, int geometryID, bool allFrames)
{
    if (nodeID < 0 || m_itemType != XQ_ITEM_NODE) {
        return false;
    }
    return AddNode(XQIndexID(-1, nodeID), XQIndexID(partIndex, partID), geometryID, allFrames);
}

// Searches one frame's slots in order and stops at the first part that fits and holds the item.
// Negative part index, part ID or geometry ID fits anything: with part index 2 and the rest
// negative, slots 0 and 1 are skipped and the item is sought in slot 2 alone.
bool XQSelectionManager::AddItemOfFrame(bool nodes, const XQFrame* frame, XQIndexID item, XQIndexID part, int geometryID)
{
    if (m_itemType != (nodes ? XQ_ITEM_NODE : XQ_ITEM_ELEMENT) || !frame) {
        return false;
    }
    for (int slot = 0; slot < frame->GetNumParts(); ++slot) {
        const XQPart* displayPart = frame->GetPart(slot);
        if (!displayPart || (part.GetIndex() >= 0 && part.GetIndex() != slot) ||
            (part.GetID() >= 0 && part.GetID() != displayPart->GetID().GetPartID()) ||
            (geometryID >= 0 && geometryID != displayPart->GetID().GetGeometryID())) {
            continue;
        }
        int index = item.GetIndex();
        if (index < 0 && item.GetID() >= 0) {
            index = nodes ? displayPart->GetNodeFromID(item.GetID()) : displayPart->GetElementFromID(item.GetID());
        }
        const int count = nodes ? displayPart->GetNumNodes() : displayPart->GetNumElements();
        if (index < 0 || index >= count) {
            continue;
        }
        // An ID missing from the request is filled in from the part, so the stored item carries
        // both index and ID.
        const int id = item.GetID() >= 0 ? item.GetID()
                                         : (nodes ? displayPart->GetNodeID(index, false)
                                                  : displayPart->GetElementID(index, false));
        const int stateID = frame->GetDataStateID();
        XQSelectItem selectItem;
        // The frame index is looked up through the state ID and is -1 when the manager has no
        // frame set.
        selectItem.SetFrame(XQIndexID(m_frameSet ? m_frameSet->FindFrame(stateID) : -1, stateID));
        selectItem.SetGeometryID(displayPart->GetDataGeometryID());
        selectItem.SetPart(XQIndexID(slot, displayPart->GetDataPartID()));
        if (nodes) {
            selectItem.SetNode(XQIndexID(index, id));
        } else {
            selectItem.SetElement(XQIndexID(index, id));
        }
        // The result of Add is not passed on: true means a part held the item, which with toggle
        // select may have deselected it.
        Add(selectItem);
        return true;
    }
    return false;
}

bool XQSelectionManager::AddElement(const XQFrame* frame, XQIndexID element, XQIndexID part, int geometryID)
{
    return AddItemOfFrame(false, frame, element, part, geometryID);
}

bool XQSelectionManager::AddNode(const XQFrame* frame, XQIndexID node, XQIndexID part, int geometryID)
{
    return AddItemOfFrame(true, frame, node, part, geometryID);
}

// An index outside the list changes nothing and returns the count. HighlightItem reads the item,
// so it must run before the delete. Pointers obtained from GetItem for this item are invalid
// afterwards.
int XQSelectionManager::Delete(int index)
{
    if (index >= 0 && index < m_items.GetSize()) {
        if (m_autoHighlight) {
            HighlightItem(index, false);
        }
        delete m_items[index];
        m_items.RemoveAt(index);
    }
    return m_items.GetSize();
}

// Clears the highlight once for all parts instead of item by item, then frees the items.
void XQSelectionManager::DeleteAll()
{
    if (m_autoHighlight && m_frameSet) {
        ClearHighlight();
    }
    for (int i = 0; i < m_items.GetSize(); ++i) {
        delete m_items[i];
    }
    m_items.RemoveAll();
}

int XQSelectionManager::FindItem(const XQSelectItem& item, XQItemType type, int start) const
{
    if (!item.IsValid(type)) {
        return -1;
    }
    // A negative start counts as 0 and one past the end finds nothing. Passing the last hit plus
    // one continues a search.
    for (int i = start < 0 ? 0 : start; i < m_items.GetSize(); ++i) {
        if (m_items[i]->Match(item, type, false)) {
            return i;
        }
    }
    return -1;
}

int XQSelectionManager::FindElement(const XQIndexID& element, int partIndex, int partID, int geometryID, int start) const
{
    if (!element.IsValid(false)) {
        return -1;
    }
    XQSelectItem item;
    item.SetElement(element);
    item.SetPart(XQIndexID(partIndex, partID));
    item.SetGeometryID(geometryID);
    return FindItem(item, XQ_ITEM_ELEMENT, start);
}

// True does not always mean something was marked: derived objects and part items return it
// untouched. False means no frame set, a bad list index or an item without an index for the
// current type.
bool XQSelectionManager::HighlightItem(int index, bool on)
{
    if (!m_frameSet || index < 0 || index >= m_items.GetSize()) {
        return false;
    }
    const XQSelectItem& item = *m_items[index];
    // Items on cutting planes, isosurfaces and the like have no display part to mark.
    if (item.GetPartType() != 0) {
        return true;
    }
    const bool coordinate = m_itemType == XQ_ITEM_3D_COORDINATE;
    const int itemIndex = item.GetIndex(m_itemType);
    // Coordinate items are marked by their intersection point and need no index. This test
    // precedes the part test, so a part item without an index gives false.
    if (!coordinate && itemIndex < 0) {
        return false;
    }
    // Whole parts are not marked through the highlight lists.
    if (m_itemType == XQ_ITEM_PART) {
        return true;
    }
    XQPartPtrArray parts;
    const XQPartInstanceID id(-1, -1, item.GetGeometryID(), item.GetPart().GetID());
    // The item's own frame is left out of the query, so marking is not tied to the frame it was
    // picked in.
    m_frameSet->GatherParts(item.GetPart().GetIndex() >= 0 ? item.GetPart().GetIndex() : -1, id, &parts);

    XQIntArray indices;
    XQIntArray subIndices;
    indices.AddGrow(itemIndex);
    subIndices.AddGrow(item.GetSubIndex(m_itemType));
    XQVectorArray points;
    points.AddGrow(item.GetIntersectionPoint());
    for (int i = 0; i < parts.GetSize(); ++i) {
        XQPart* part = parts[i];
        if (coordinate) {
            if (on) {
                part->AddHighlight3DCoordinates(points);
            } else {
                part->DeleteHighlight3DCoordinates(points);
            }
        } else if (on) {
            part->AddHighlightItems(m_itemType, indices, subIndices);
        } else {
            part->DeleteHighlightItems(m_itemType, indices, subIndices);
        }
    }
    return true;
}

bool XQSelectionManager::HighlightAllItems()
{
    if (!m_frameSet) {
        return false;
    }
    for (int i = 0; i < m_items.GetSize(); ++i) {
        HighlightItem(i, true);
    }
    return true;
}

// Leaves the automatic setting as it is, so a later Add marks its new item while the older ones
// stay unmarked.
bool XQSelectionManager::UnHighlightAllItems()
{
    if (!m_frameSet) {
        return false;
    }
    ClearHighlight();
    return true;
}

// Needs a frame set; the callers test for it. Whole highlight lists are emptied, including entries
// that belong to no item of this selection.
void XQSelectionManager::ClearHighlight()
{
    XQPartPtrArray parts;
    m_frameSet->GatherParts(-1, XQPartInstanceID(), &parts);
    for (int i = 0; i < parts.GetSize(); ++i) {
        parts[i]->DeleteAllHighlightItems();
    }
}

// The set receives part ID and index alone; geometry, frame and sub-index are dropped. The result
// counts the additions the set accepted: 5 items of which it takes 3 give 3.
int XQSelectionManager::AddItemsToSet(XQDataSet* set) const
{
    if (!set || set->GetType() != m_itemType || m_items.GetSize() == 0) {
        return 0;
    }
    int added = 0;
    for (int i = 0; i < m_items.GetSize(); ++i) {
        added += set->Add(XQDataSetItem(m_items[i]->GetPartID(), m_items[i]->GetIndex(m_itemType))) ? 1 : 0;
    }
    return added;
}

// Mirrors AddItemsToSet, with the same type check and key. The selection itself stays unchanged.
int XQSelectionManager::RemoveItemsFromSet(XQDataSet* set) const
{
    if (!set || set->GetType() != m_itemType || m_items.GetSize() == 0) {
        return 0;
    }
    int removed = 0;
    for (int i = 0; i < m_items.GetSize(); ++i) {
        removed += set->Remove(XQDataSetItem(m_items[i]->GetPartID(), m_items[i]->GetIndex(m_itemType))) ? 1 : 0;
    }
    return removed;
}
