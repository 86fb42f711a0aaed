// Selection manager: adding, toggling, replacing and highlighting items in every frame.

#include "LibUnstructDisplay/XQOSelectionManager.h"

#include "LibUnstructDisplay/Tests/XQOPartTestSupport.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Data/XQDataSet.h"
#include "LibUnstructGrid/Fem/XQPickResult.h"
#include "LibUnstructGrid/Fem/XQSelectItem.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Two frames (states 10 and 11), each with one mixed part (4 elements, 5 nodes) in slot 0.
struct SelectionFixture
{
    // Despite their names, frame0 and frame1 are the parts in slot 0 of the two frames, not the
    // frames themselves. Both use the same mixed node positions, so an element index means the
    // same element in either state.
    SelectionFixture()
    {
        frame0 = base.AddMixedPart(0, 1);
        base.Frame()->SetDataStateID(10);
        XQFrameSet* frameSet = base.frameSet.p();
        frameSet->SetNumFrames(2);
        auto* second = new XQFrame;
        second->SetDataStateID(11);
        frameSet->SetFrame(1, second);
        frame1 = new XQPart;
        // Both parts carry the same ID, so they stand for one part seen in two states.
        frame1->SetID(frame0->GetID());
        const std::vector<XQVector> p = partTestSupport::MixedNodePositions();
        frame1->SetNodes(partTestSupport::MakeNodes(p).p());
        zrf::ref<XQDataFEMPart> dataPart = new XQDataFEMPart;
        dataPart->SetID(1);
        dataPart->SetElements(partTestSupport::MakeMixedElements().p());
        dataPart->SetNodes(partTestSupport::MakeNodes(p).p());
        frame1->SetDataPart(dataPart.p());
        partTestSupport::SetMixedRenderData(frame1, p);
        second->SetNumParts(1);
        second->SetPart(0, frame1);
        manager = frameSet->GetSelectionManager();
    }

    // Returns the highlighted indices in stored order. A part without highlight items, or without
    // a list for this type, gives an empty vector, so the tests can't tell "not highlighted yet"
    // from "cleared".
    std::vector<int> Highlighted(const XQPart* part, XQItemType type = XQ_ITEM_ELEMENT) const
    {
        std::vector<int> values;
        const XQPartHighlightItems* items = part->GetHighlightItems();
        const XQIntArray* list = items ? items->GetItems(type) : nullptr;
        for (int i = 0; list && i < list->GetNumItems(); ++i) {
            values.push_back((*list)[i]);
        }
        return values;
    }

    // Names the element by index only, with -1 as its ID, on part index 0 with ID 1. No frame is
    // set, and the tests expect such an item to be highlighted in both frames.
    static XQSelectItem Element(int index)
    {
        XQSelectItem item;
        item.SetElement(XQIndexID(index, -1));
        item.SetPart(XQIndexID(0, 1));
        item.SetGeometryID(0);
        return item;
    }

    partTestSupport::FrameSetWithFrame base;
    // Plain pointers into the frame set reached through base; they own nothing and must not
    // outlive the fixture.
    XQPart* frame0 = nullptr;
    XQPart* frame1 = nullptr;
    XQSelectionManager* manager = nullptr;
};

} // namespace

TEST(XQSelectionManager, SameElementKeepsOneItemOrTogglesOff)
{
    SelectionFixture f;
    ASSERT_NE(f.manager, nullptr);
    EXPECT_EQ(f.manager->GetItemType(), XQ_ITEM_ELEMENT);
    EXPECT_TRUE(f.manager->Add(SelectionFixture::Element(2)));
    // Adding an item that is already selected still returns true, but the count stays at 1.
    EXPECT_TRUE(f.manager->Add(SelectionFixture::Element(2)));
    EXPECT_EQ(f.manager->GetNumItems(), 1);
    EXPECT_EQ(f.Highlighted(f.frame0), std::vector<int>({2}));
    EXPECT_EQ(f.Highlighted(f.frame1), std::vector<int>({2}));

    f.manager->EnableToggleSelect(true);
    // With toggling on, the same call takes the item out. The result is again true, so it reports
    // that the selection was handled, not that it grew.
    EXPECT_TRUE(f.manager->Add(SelectionFixture::Element(2)));
    EXPECT_EQ(f.manager->GetNumItems(), 0);
    EXPECT_TRUE(f.Highlighted(f.frame0).empty());
    EXPECT_TRUE(f.Highlighted(f.frame1).empty());
}

TEST(XQSelectionManager, SingleSelectReplacesAndMultiSelectOffKeepsTheLast)
{
    SelectionFixture f;
    f.manager->Add(SelectionFixture::Element(0));
    // Multi-select is off at the start, so element 1 replaces element 0.
    f.manager->Add(SelectionFixture::Element(1));
    ASSERT_EQ(f.manager->GetNumItems(), 1);
    EXPECT_EQ(f.manager->GetItem(0)->GetElement().GetIndex(), 1);
    EXPECT_EQ(f.Highlighted(f.frame1), std::vector<int>({1}));

    f.manager->EnableMultiSelect(true);
    f.manager->Add(SelectionFixture::Element(0));
    f.manager->Add(SelectionFixture::Element(3));
    EXPECT_EQ(f.manager->GetNumItems(), 3);
    // The selection now holds elements 1, 0 and 3 in the order they were added. Switching
    // multi-select off cuts it down to the last one, 3, and the highlights must follow.
    f.manager->EnableMultiSelect(false);
    ASSERT_EQ(f.manager->GetNumItems(), 1);
    EXPECT_EQ(f.manager->GetItem(0)->GetElement().GetIndex(), 3);
    EXPECT_EQ(f.Highlighted(f.frame0), std::vector<int>({3}));
}

TEST(XQSelectionManager, RefusedItemsAndEmptyPicks)
{
    SelectionFixture f;
    XQSelectItem node;
    node.SetNode(XQIndexID(1, -1));
    node.SetPart(XQIndexID(0, 1));
    // The manager is still set to elements, so a node item is refused even though its node and
    // part exist. AddNode below fails under the same setting.
    EXPECT_FALSE(f.manager->Add(node));
    EXPECT_EQ(f.manager->GetNumItems(), 0);
    EXPECT_FALSE(f.manager->AddElementByID(-1, 0, 1, 0, true));
    EXPECT_FALSE(f.manager->AddNode(1, 0, 1, 0, true));
    // An unset element ID matches nothing, and -1 is the "not found" index.
    EXPECT_EQ(f.manager->FindElement(XQIndexID(), 0, 1, 0, 0), -1);

    f.manager->Add(SelectionFixture::Element(1));
    XQPickResult empty;
    f.manager->EnableMultiSelect(true);
    // An empty pick leaves the selection alone while multi-select is on. With it off, the same
    // pick clears the selection, as a click on empty space would.
    f.manager->Add(empty);
    EXPECT_EQ(f.manager->GetNumItems(), 1);
    f.manager->EnableMultiSelect(false);
    f.manager->Add(empty);
    EXPECT_EQ(f.manager->GetNumItems(), 0);
    EXPECT_TRUE(f.Highlighted(f.frame0).empty());

    // Unselectable picked items are skipped.
    XQPickResult picked;
    XQPickItem hidden;
    // Assigning through the base reference copies only the select-item part and leaves the pick
    // item's own fields at their defaults.
    static_cast<XQSelectItem&>(hidden) = SelectionFixture::Element(0);
    hidden.SetSelectable(false);
    XQPickItem shown;
    static_cast<XQSelectItem&>(shown) = SelectionFixture::Element(3);
    picked.Add(hidden);
    picked.Add(shown);
    EXPECT_TRUE(f.manager->Add(picked));
    // Multi-select is off here, yet the count of 1 alone would not show which item won; the index
    // check below proves it was the selectable one.
    ASSERT_EQ(f.manager->GetNumItems(), 1);
    EXPECT_EQ(f.manager->GetItem(0)->GetElement().GetIndex(), 3);
}

TEST(XQSelectionManager, AddElementForAllFramesOverwritesMatches)
{
    SelectionFixture f;
    EXPECT_TRUE(f.manager->AddElement(2, 0, -1, -1, true));
    ASSERT_EQ(f.manager->GetNumItems(), 1);
    const XQSelectItem* item = f.manager->GetItem(0);
    // The call gave only part index 0; the manager filled in the part's ID and its geometry ID
    // from the frame set.
    EXPECT_EQ(item->GetPart(), XQIndexID(0, 1));
    EXPECT_EQ(item->GetGeometryID(), f.frame0->GetDataGeometryID());
    EXPECT_EQ(f.Highlighted(f.frame0), std::vector<int>({2}));
    EXPECT_EQ(f.Highlighted(f.frame1), std::vector<int>({2}));
    EXPECT_EQ(f.manager->FindElement(XQIndexID(2, -1), 0, 1, -1, 0), 0);
    // An element outside the part adds nothing.
    EXPECT_FALSE(f.manager->AddElement(4, 0, -1, -1, true));

    // One frame: the item carries the frame's index and state.
    f.manager->EnableMultiSelect(true);
    EXPECT_TRUE(f.manager->AddElement(f.base.frameSet->GetFrame(1), XQIndexID(1, -1), XQIndexID(), -1));
    ASSERT_EQ(f.manager->GetNumItems(), 2);
    EXPECT_EQ(f.manager->GetItem(1)->GetFrame(), XQIndexID(1, 11));
    // The same element with 7 instead of -1 as the last argument is refused, so the count stays at
    // 2.
    EXPECT_FALSE(f.manager->AddElement(f.base.frameSet->GetFrame(1), XQIndexID(1, -1), XQIndexID(), 7));

    XQDataSet set;
    set.SetType(XQ_ITEM_ELEMENT);
    // The set is given the element type before it is filled. Both items count, the one for all
    // frames and the one bound to frame 1, and the removal takes out the same two.
    EXPECT_EQ(f.manager->AddItemsToSet(&set), 2);
    EXPECT_EQ(set.GetNumItems(), 2);
    EXPECT_EQ(f.manager->RemoveItemsFromSet(&set), 2);
    EXPECT_EQ(set.GetNumItems(), 0);
}

TEST(XQSelectionManager, ItemsOnDerivedObjectsAndPartItemsAreNotHighlighted)
{
    SelectionFixture f;
    XQSelectItem onPlane = SelectionFixture::Element(1);
    // A non-default part type marks the item as lying on a derived object. It is stored like any
    // other, but its index must not light up element 1 of the part itself.
    onPlane.SetPartType(2);
    EXPECT_TRUE(f.manager->Add(onPlane));
    EXPECT_EQ(f.manager->GetNumItems(), 1);
    EXPECT_TRUE(f.Highlighted(f.frame0).empty());

    // Changing the item type empties the selection, since the stored items are of the old type.
    EXPECT_TRUE(f.manager->SetItemType(XQ_ITEM_PART));
    EXPECT_EQ(f.manager->GetNumItems(), 0);
    XQSelectItem part;
    part.SetPart(XQIndexID(0, 1));
    EXPECT_TRUE(f.manager->Add(part));
    EXPECT_EQ(f.manager->GetNumItems(), 1);
    EXPECT_TRUE(f.manager->HighlightItem(0, true));
    // HighlightItem reports success for a part item, yet no item highlight may appear; missing
    // highlight items and an empty set both pass.
    EXPECT_FALSE(f.frame0->GetHighlightItems() && f.frame0->GetHighlightItems()->HasItems());
}

TEST(XQSelectionManager, AutoHighlightSwitchAndCoordinates)
{
    SelectionFixture f;
    f.manager->EnableMultiSelect(true);
    f.manager->Add(SelectionFixture::Element(0));
    f.manager->Add(SelectionFixture::Element(1));
    // Switching off only removes the highlights. The items stay selected, which is why switching
    // back on can restore both 0 and 1.
    f.manager->EnableAutoHighlight(false);
    EXPECT_TRUE(f.Highlighted(f.frame1).empty());
    f.manager->EnableAutoHighlight(true);
    EXPECT_EQ(f.Highlighted(f.frame1), std::vector<int>({0, 1}));
    EXPECT_EQ(f.manager->Delete(0), 1);
    // Delete takes an item index, not an element index. Item 0 happens to be element 0, so element
    // 1 remains.
    EXPECT_EQ(f.Highlighted(f.frame1), std::vector<int>({1}));

    f.manager->SetItemType(XQ_ITEM_3D_COORDINATE);
    EXPECT_TRUE(f.Highlighted(f.frame1).empty());
    XQSelectItem point;
    point.SetPart(XQIndexID(0, 1));
    point.SetIntersectionPoint(XQVector(0.5, 0.5, 0));
    EXPECT_TRUE(f.manager->Add(point));
    // Stops the test before the next line dereferences the pointer. After DeleteAll the object is
    // still expected to exist, with an empty coordinate list.
    ASSERT_NE(f.frame1->GetHighlightItems(), nullptr);
    EXPECT_EQ(f.frame1->GetHighlightItems()->Get3DCoordinates().GetNumItems(), 1);
    f.manager->DeleteAll();
    EXPECT_EQ(f.frame1->GetHighlightItems()->Get3DCoordinates().GetNumItems(), 0);
}
