/*
 * These tests pin down how a single selected item and a list of pick hits behave. The item tests
 * fill in indices, IDs and sub-indices and check which item types then count as valid, when two
 * items match, and which text is shown to the user. The pick tests feed hits with chosen distances
 * into a result and read back the element indices, so the surviving hits and their order can be
 * compared as one vector.
 */
#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Fem/XQPickResult.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Returning a std::string makes EXPECT_EQ compare characters; two plain char pointers would be
// compared by address.
std::string Text(XQString const& text)
{
    return text.ShortChar();
}

// The element index serves as the label by which a test recognises the hit later; the ID stays at
// -1, meaning none is given.
XQPickItem Hit(double distance, int element)
{
    XQPickItem item;
    item.SetDistance(distance);
    item.SetElement(XQIndexID(element, -1));
    return item;
}

std::vector<int> Elements(XQPickResult const& result)
{
    std::vector<int> elements;
    for (int i = 0; i < result.GetNumItems(); ++i)
        elements.push_back(result.GetItem(i)->GetElement().GetIndex());
    return elements;
}
} // namespace

TEST(XQSelectItem, Validity)
{
    XQSelectItem item;
    // Going through raw numbers instead of named constants covers the values 0 to 12 without a
    // list, and the streamed number shows which one failed.
    for (int type = 0; type <= 12; ++type)
        EXPECT_FALSE(item.IsValid(static_cast<XQItemType>(type))) << type;
    EXPECT_TRUE(item.SetIndex(7, XQ_ITEM_ELEMENT));
    EXPECT_TRUE(item.IsValid(XQ_ITEM_ELEMENT));
    EXPECT_FALSE(item.IsValid(XQ_ITEM_ELEMENT_NODE));
    item.SetElementNode(2);
    EXPECT_TRUE(item.IsValid(XQ_ITEM_ELEMENT_NODE));
    EXPECT_EQ(item.GetSubIndex(XQ_ITEM_ELEMENT_NODE), 2);
    // 255 is what an unset sub-index reads as, while GetIndex for a face node still answers with
    // the owning element's index, 7.
    EXPECT_EQ(item.GetSubIndex(XQ_ITEM_ELEMENT_FACE), 255);
    EXPECT_EQ(item.GetIndex(XQ_ITEM_ELEMENT_FACE_NODE), 7);
    // Types that a setter does not accept are refused with false, and the ID read back afterwards
    // is still -1.
    EXPECT_FALSE(item.SetIndex(3, XQ_ITEM_ELEMENT_EDGE));
    EXPECT_FALSE(item.SetID(3, XQ_ITEM_POLYGON));
    EXPECT_EQ(item.GetID(XQ_ITEM_POLYGON), -1);
    item.SetIntersectionPoint(XQVector(1, 2, 3));
    EXPECT_TRUE(item.IsValid(XQ_ITEM_3D_COORDINATE));
}

TEST(XQSelectItem, LooseMatching)
{
    XQSelectItem stored;
    stored.SetPart(XQIndexID(2, 12));
    stored.SetGeometryID(1);
    stored.SetFEMModelID(4);
    stored.SetElement(XQIndexID(10, 110));
    stored.SetFrame(XQIndexID(3, 30));
    stored.SetElementFace(2);
    stored.SetElementFaceNode(1);

    XQSelectItem looked;
    // With an ID of -1 only the index is compared, so (10, -1) matches (10, 110); once both IDs
    // are given they must agree, which is why 111 fails further down.
    looked.SetElement(XQIndexID(10, -1));
    EXPECT_TRUE(stored.Match(looked, XQ_ITEM_ELEMENT, false));
    looked.SetFEMModelID(99);
    looked.SetFrame(XQIndexID(0, 1));
    EXPECT_TRUE(stored.Match(looked, XQ_ITEM_ELEMENT, false)) << "FEM model and frame never matter";
    EXPECT_FALSE(stored.Match(looked, XQ_ITEM_ELEMENT, true));

    looked.SetElement(XQIndexID(11, -1));
    EXPECT_FALSE(stored.Match(looked, XQ_ITEM_ELEMENT, false));
    looked.SetElement(XQIndexID(10, 111));
    EXPECT_FALSE(stored.Match(looked, XQ_ITEM_ELEMENT, false));
    looked.SetElement(XQIndexID(10, 110));
    looked.SetPart(XQIndexID(3, -1));
    EXPECT_FALSE(stored.Match(looked, XQ_ITEM_ELEMENT, false));
    // Clearing the part again leaves the part type as the only difference, so the next failure can
    // come from nothing else.
    looked.SetPart(XQIndexID(-1, -1));
    looked.SetPartType(1);
    EXPECT_FALSE(stored.Match(looked, XQ_ITEM_ELEMENT, false)) << "different part types";
    looked.SetPartType(0);

    // Faces: the face counts, the face node does not.
    looked.SetElementFace(2);
    looked.SetElementFaceNode(3);
    EXPECT_TRUE(stored.Match(looked, XQ_ITEM_ELEMENT_FACE, false));
    looked.SetElementFace(3);
    EXPECT_FALSE(stored.Match(looked, XQ_ITEM_ELEMENT_FACE, false));

    EXPECT_FALSE(stored.Match(looked, XQ_ITEM_ELEMENT_EDGE, false));
    EXPECT_FALSE(stored.Match(looked, XQ_ITEM_INTERSECTION, false));
    EXPECT_TRUE(stored.Match(stored, XQ_ITEM_NONE, false));
    // XQ_ITEM_NONE accepts the item compared with itself but not this one, which still differs in
    // face, frame and FEM model.
    EXPECT_FALSE(stored.Match(looked, XQ_ITEM_NONE, false));
}

TEST(XQSelectItem, ItemIDTexts)
{
    XQSelectItem item;
    item.SetPart(XQIndexID(0, -1));
    item.SetElement(XQIndexID(4, -1));
    item.SetElementNode(2);
    // Without an ID the text shows indices counted from one: part 0 gives "1:", element 4 gives
    // "#5" and node 2 gives ".3". An element ID replaces both part prefix and "#5", giving "77.3".
    EXPECT_EQ(Text(item.GetItemID(XQ_ITEM_ELEMENT_NODE)), "1:#5.3");
    item.SetElement(XQIndexID(4, 77));
    EXPECT_EQ(Text(item.GetItemID(XQ_ITEM_ELEMENT_NODE)), "77.3");
    EXPECT_EQ(Text(item.GetItemText(XQ_ITEM_ELEMENT_NODE)), "Element Node 77.3");
    EXPECT_EQ(Text(item.GetItemID(XQ_ITEM_ELEMENT)), "77");

    item.SetPart(XQIndexID(2, -1));
    item.SetPolygonIndex(16);
    EXPECT_EQ(Text(item.GetItemID(XQ_ITEM_POLYGON)), "#3:17");
    EXPECT_EQ(Text(item.GetItemID(XQ_ITEM_PART)), "3");
    item.SetPart(XQIndexID(2, 40));
    EXPECT_EQ(Text(item.GetItemID(XQ_ITEM_PART)), "40");
    item.SetNode(XQIndexID(8, -1));
    // The prefix is the part index plus one, 3, even though the part now has the ID 40.
    EXPECT_EQ(Text(item.GetItemID(XQ_ITEM_NODE)), "3:#9");
    EXPECT_EQ(Text(item.GetItemID(XQ_ITEM_3D_COORDINATE)), "");

    EXPECT_EQ(Text(XQSelectItem::GetItemTypeAsText(XQ_ITEM_2D_COORDINATE)), "A 2D coordinate");
    EXPECT_EQ(Text(XQSelectItem::GetItemTypeAsText(static_cast<XQItemType>(40))), "Unknown");

    std::string const dump = Text(item.ToString());
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test.
    EXPECT_EQ(dump.rfind(">>>>XQSelectItem\n", 0), 0u);
    EXPECT_NE(dump.find("\n  part (idx,ID):     2,40\n"), std::string::npos);
    EXPECT_NE(dump.find("\n  element node:      2\n"), std::string::npos);
    EXPECT_NE(dump.find("\n  element face:      255\n"), std::string::npos);
}

TEST(XQPickResult, NearestHitsAndSorting)
{
    XQPickResult result;
    EXPECT_EQ(result.GetFirstItem(), nullptr);
    // The hit at 3 displaces the one at 5, the second hit at 3 ties and is kept too, and the one
    // at 4 is dropped.
    result.Update(Hit(5, 1));
    result.Update(Hit(3, 2));
    result.Update(Hit(3, 3));
    result.Update(Hit(4, 4));
    EXPECT_EQ(Elements(result), (std::vector<int>{2, 3}));

    XQPickResult farther;
    farther.Add(Hit(7, 9));
    result.Update(farther);
    EXPECT_EQ(Elements(result), (std::vector<int>{2, 3}));
    XQPickResult nearer;
    nearer.Add(Hit(1, 8));
    result.Update(nearer);
    EXPECT_EQ(Elements(result), (std::vector<int>{8}));

    XQPickResult all;
    // Unlike Update, Add keeps hits whatever their distance, so the list stays unsorted until
    // SortByDistance is called.
    for (double d : {2.0, 1.0, 2.0})
        all.Add(Hit(d, static_cast<int>(d * 10)));
    all.SortByDistance();
    EXPECT_EQ(all.GetFirstItem()->GetDistance(), 1.0);
    XQPickResult ordered;
    ordered.Add(Hit(1, 1));
    ordered.Add(Hit(2, 2));
    // Elements 2 and 3 share the distance 2 and must keep their order through the sort.
    ordered.Add(Hit(2, 3));
    ordered.SortByDistance();
    EXPECT_EQ(Elements(ordered), (std::vector<int>{1, 2, 3}));

    ordered.SetFrameIndex(4);
    ordered.SetGeometryID(6);
    EXPECT_EQ(ordered.GetItem(2)->GetFrame().GetIndex(), 4);
    EXPECT_EQ(ordered.GetItem(1)->GetGeometryID(), 6);
    ordered.DeleteAllButFirst();
    EXPECT_EQ(Elements(ordered), (std::vector<int>{1}));
    // The expected number is the float 1e30 widened to double, so an exact comparison holds. A
    // default item is thus farther away than any ordinary hit.
    EXPECT_EQ(XQPickItem().GetDistance(), 1.0000000150474662e30);
    EXPECT_TRUE(XQPickItem().IsSelectable());
}

TEST(XQPickResult, BadIndexIsAnAssertion)
{
    XQPickResult result;
    result.Add(Hit(1, 1));
    // The failed-assertion action and the log capture must both be in place before GetItem is
    // called, so that execution goes on to return nullptr and the message is recorded.
    zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    EXPECT_EQ(result.GetItem(1), nullptr);
    EXPECT_EQ(result.GetItem(-1), nullptr);
    std::vector<zrf::String> const messages = capture.messages();
    // A fatal check is needed here because front() on an empty vector is undefined.
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.front().toStdString().find("iItem >= 0 && iItem < m_apItems.GetSize()"), std::string::npos);
}
