/*
 * Checks the small value types that identify results, parts and items, and the arrays that hold
 * them. They are plain tuples of numbers, ordered by the first and then by the next, with -1 for a
 * component that is not set. Flags passed to a comparison decide which components count and
 * whether -1 matches any value, and the arrays hand such flags on when they search.
 */
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQFrameSetPartIdent.h"
#include "LibUnstructGrid/Base/XQIndexID.h"
#include "LibUnstructGrid/Base/XQPartInstanceIDArray.h"
#include "LibUnstructGrid/Base/XQPartItem.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"

#include <gtest/gtest.h>

TEST(XQIdentifiers, DefaultsAndOrdering)
{
    EXPECT_EQ(XQResultID(), XQ_NO_RESULT_ID);
    EXPECT_FALSE(XQResultID().IsValid());
    EXPECT_TRUE(XQ_NO_RESULT_ID < XQResultID(0, -1));
    XQResultID r(4, 2);
    r.Reset();
    EXPECT_EQ(r, XQ_NO_RESULT_ID);
    // The first number outweighs the second: 1 comes before 2 although 9 is greater than 0.
    EXPECT_TRUE(XQPartID(1, 9) < XQPartID(2, 0));
    EXPECT_TRUE(XQFrameSetPartIdent(1, 2) < XQFrameSetPartIdent(1, 3));
    EXPECT_FALSE(XQFrameSetPartIdent().IsValid());
    EXPECT_EQ(XQPartItem().GetSubIndex(), 255);
    EXPECT_EQ(sizeof(XQPartItem), 24u);
}

TEST(XQIdentifiers, WildcardComparisons)
{
    // With true, -1 matches any part, here 7; with false it is compared as a plain number.
    EXPECT_TRUE(XQPartID(3, -1).IsEqual(XQPartID(3, 7), true));
    EXPECT_FALSE(XQPartID(3, -1).IsEqual(XQPartID(3, 7), false));

    const XQPartInstanceID id(2, 5, 1, 7);
    EXPECT_EQ(id.GetGeometryID(), 1);
    EXPECT_EQ(id.GetPartID(), 7);
    EXPECT_EQ(id.GetStateID(), 2);
    EXPECT_EQ(id.GetFEMModelID(), 5);
    // The two differ only in the state, 1 against 4, so the first flag alone decides the result.
    EXPECT_TRUE(XQPartInstanceID(1, 7, 2, 5).IsEqual(XQPartInstanceID(4, 7, 2, 5), false, true, false));
    EXPECT_FALSE(XQPartInstanceID(1, 7, 2, 5).IsEqual(XQPartInstanceID(4, 7, 2, 5), true, true, false));
    XQPartInstanceID partial = id;
    // Only the geometry and part are replaced; state 2 and model 5 stay.
    partial.Set(XQPartID(8, 9));
    EXPECT_EQ(partial, XQPartInstanceID(2, 5, 8, 9));

    const XQPartItem a(1, 2, 3, 4, 5, 6);
    const XQPartItem b(1, 2, 3, 4, -1, 7);
    // With the last flag true the -1 matches 5, and the differing sub-indices 6 and 7 do not count
    // either.
    EXPECT_TRUE(a.IsEqual(b, true, true, true));
    EXPECT_FALSE(a.IsEqual(b, true, true, false));
    EXPECT_FALSE(a.IsEqual(XQPartItem(1, 2, 3, 4, 5, 7), true, true, false));

    EXPECT_TRUE(XQIndexID(-1, 4).IsValid(false));
    EXPECT_FALSE(XQIndexID(-1, 4).IsValid(true));
}

TEST(XQIdentifiers, PartItemValidity)
{
    XQPartItem item(0, 0, 1, 2, 12, 255);
    // The argument chooses what has to be set. For 5 a sub-index of 255 is not enough; with 3 the
    // same item passes.
    EXPECT_FALSE(item.IsValid(5));
    item.SetSubIndex(3);
    EXPECT_TRUE(item.IsValid(5));
    EXPECT_TRUE(item.IsValid(4));
    EXPECT_FALSE(item.IsValid(0));
    // A default item passes for 12, which asks for nothing, while 9 needs the pair 1, 2 but none
    // of the other numbers.
    EXPECT_TRUE(XQPartItem().IsValid(12));
    EXPECT_FALSE(XQPartItem().IsValid(9));
    EXPECT_TRUE(XQPartItem(-1, -1, 1, 2, -1, 255).IsValid(9));
    EXPECT_FALSE(XQPartItem(-1, -1, 1, 2, -1, 255).IsValid(1));
}

TEST(XQIdentifiers, ResultIDArray)
{
    XQResultIDArray a;
    a.AddGrow(XQResultID(3, -1));
    a.AddGrow(XQResultID(-1, -1));
    a.AddGrow(XQResultID(1, 2));
    // Preset to the opposite, so that false shows the call wrote it.
    bool added = true;
    a.AddUniqueGrow(XQResultID(1, 2), &added);
    EXPECT_FALSE(added);
    EXPECT_EQ(a.GetNumItems(), 3);
    // Only the entry with both numbers -1 goes; (3, -1) counts as a result and stays.
    a.DeleteNoResults();
    ASSERT_EQ(a.GetNumItems(), 2);
    EXPECT_EQ(a.Get(0), XQResultID(3, -1));
    EXPECT_EQ(a.Get(1), XQResultID(1, 2));
    EXPECT_EQ(a.Find(XQResultID(1, 2), 0), 1);
    EXPECT_EQ(a.Find(XQResultID(1, 2), 2), -1);

    XQResultIDArray s;
    for (auto p : {XQResultID(2, 5), XQResultID(1, 9), XQResultID(2, 1), XQResultID(1, 0)}) {
        s.AddGrow(p);
    }
    s.Sort(false);
    EXPECT_EQ(s.Get(0), XQResultID(1, 0));
    EXPECT_EQ(s.Get(1), XQResultID(1, 9));
    EXPECT_EQ(s.Get(2), XQResultID(2, 1));
    EXPECT_EQ(s.Get(3), XQResultID(2, 5));
    EXPECT_TRUE(s.IsSorted());

    XQResultIDArray merged;
    // The array form sets the flag when it adds something and does not clear it, so the caller
    // must start from false.
    added = false;
    merged.AddUniqueGrow(s, &added);
    merged.AddUniqueGrow(s, &added);
    EXPECT_TRUE(added);  // kept from the first call
    EXPECT_TRUE(merged == s);
    // -1 as the end means up to the last item.
    merged.Delete(0, -1);
    EXPECT_EQ(merged.GetNumItems(), 0);

    XQPartInstanceIDArray ids;
    ids.AddGrow(XQPartInstanceID(1, 2, 3, 4));
    ids.AddGrow(XQPartInstanceID(5, 6, 7, 8));
    // With all flags false only geometry and part are compared, so 7, 8 matches at position 1; the
    // first flag adds the state, and 9 differs from 5.
    EXPECT_EQ(ids.Find(XQPartInstanceID(9, 9, 7, 8), false, false, false), 1);
    EXPECT_EQ(ids.Find(XQPartInstanceID(9, 9, 7, 8), true, false, false), -1);
    EXPECT_EQ(ids.Get(0), XQPartInstanceID(1, 2, 3, 4));
}
