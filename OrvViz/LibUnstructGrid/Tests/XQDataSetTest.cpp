#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Data/XQDataSet.h"
#include "LibUnstructGrid/Data/XQDataSetManager.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace
{

zrf::ref<XQDataSet> MakeSet(int id, std::initializer_list<XQDataSetItem> items, XQItemType type = XQ_ITEM_ELEMENT)
{
    zrf::ref<XQDataSet> set = new XQDataSet;
    set->SetID(id);
    set->SetType(type);
    for (XQDataSetItem const& item : items)
        set->Add(item);
    return set;
}

std::vector<XQDataSetItem> Items(std::initializer_list<XQDataSetItem> items)
{
    return std::vector<XQDataSetItem>(items);
}

XQIntArray Ints(std::initializer_list<int> values)
{
    XQIntArray array;
    for (int v : values)
        array.AddGrow(v);
    return array;
}

} // namespace

TEST(XQDataSet, SortedInsertionAndLookup)
{
    XQDataSet set;
    EXPECT_TRUE(set.Add(XQDataSetItem(1, 2, 5)));
    EXPECT_TRUE(set.Add(XQDataSetItem(1, 2, 3)));
    EXPECT_TRUE(set.Add(XQDataSetItem(0, 9, 9)));
    EXPECT_FALSE(set.Add(XQDataSetItem(1, 2, 3)));
    EXPECT_EQ(set.itemSet(), Items({{0, 9, 9}, {1, 2, 3}, {1, 2, 5}}));
    EXPECT_TRUE(set.Add(XQDataSetItem(1, 2, -1)));
    EXPECT_EQ(set.Find(XQDataSetItem(1, 2, -1)), 1);
    EXPECT_EQ(set.Find(XQDataSetItem(1, 2, 4)), -1);
    EXPECT_TRUE(set.Remove(XQDataSetItem(1, 2, 5)));
    EXPECT_FALSE(set.Remove(XQDataSetItem(1, 2, 5)));
    EXPECT_EQ(set.GetNumItems(), 3);

    XQPartItem partItem(7, 8, 1, 2, 9);
    EXPECT_EQ(XQDataSetItem(partItem), XQDataSetItem(1, 2, 9));
    EXPECT_TRUE(XQDataSetItem(1, 2, 9) > XQDataSetItem(1, 2, 8));

    set.SetType(XQ_ITEM_NONE);
    EXPECT_EQ(set.GetNumItems(), 3);
    set.SetType(XQ_ITEM_ELEMENT);
    EXPECT_EQ(set.GetNumItems(), 0);

    for (int e : {5, 1, 3})
        set.AddUniqueSortLater(XQDataSetItem(0, 0, e));
    set.Sort();
    EXPECT_EQ(set.itemSet(), Items({{0, 0, 1}, {0, 0, 3}, {0, 0, 5}}));
}

TEST(XQDataSet, Algebra)
{
    const zrf::ref<XQDataSet> a = MakeSet(1, {{1, 1, 1}, {1, 1, 3}});
    const zrf::ref<XQDataSet> b = MakeSet(2, {{1, 1, 2}, {1, 1, 3}});
    XQDataSet u(*a);
    u.Union(*b);
    EXPECT_EQ(u.itemSet(), Items({{1, 1, 1}, {1, 1, 2}, {1, 1, 3}}));
    EXPECT_EQ(u.GetID(), 1);
    EXPECT_EQ(u.GetType(), XQ_ITEM_NONE);
    XQDataSet d(*a);
    d.Subtract(*b);
    EXPECT_EQ(d.itemSet(), Items({{1, 1, 1}}));
    XQDataSet i(*a);
    i.Intersect(*b);
    EXPECT_EQ(i.itemSet(), Items({{1, 1, 3}}));

    XQDataSet added(*a);
    added.Add(*b);
    EXPECT_EQ(added, u);
    added.Remove(*b);
    EXPECT_EQ(added, d);
    // Same items, different IDs: equal.
    const zrf::ref<XQDataSet> c = MakeSet(9, {{1, 1, 1}, {1, 1, 3}});
    EXPECT_TRUE(*a == *c);
    XQDataSet assigned;
    assigned.SetType(XQ_ITEM_NODE);
    assigned = *b;
    EXPECT_EQ(assigned.GetID(), 2);
    EXPECT_EQ(assigned.GetType(), XQ_ITEM_NODE);
}

TEST(XQDataSetManager, IDRules)
{
    XQDataSetManager manager(nullptr);
    for (int id : {0, 1, 3})
        EXPECT_GE(manager.AddSet(MakeSet(id, {}).p()), 0);
    zrf::ref<XQDataSet> unnamed = MakeSet(-1, {});
    EXPECT_EQ(manager.AddSet(unnamed.p()), 3);
    EXPECT_EQ(unnamed->GetID(), 2);
    EXPECT_EQ(unnamed->GetManager(), &manager);
    EXPECT_EQ(unnamed->refCount(), 2);
    zrf::ref<XQDataSet> duplicate = MakeSet(3, {});
    EXPECT_EQ(manager.AddSet(duplicate.p()), -1);
    EXPECT_EQ(duplicate->refCount(), 1);
    EXPECT_EQ(duplicate->GetManager(), nullptr);
    EXPECT_EQ(manager.GetUnusedID(), 4);

    XQIntArray ids;
    manager.GetSetIDs(&ids);
    EXPECT_EQ(ids, Ints({0, 1, 3, 2}));
    EXPECT_EQ(manager.GetSetIndex(3), 2);
    EXPECT_EQ(manager.GetSetByID(7), nullptr);

    // SetSet with an ID already in the manager (the slot's own included) changes nothing.
    zrf::ref<XQDataSet> sameID = MakeSet(1, {});
    manager.SetSet(1, sameID.p());
    EXPECT_NE(manager.GetSet(1), sameID.p());
    zrf::ref<XQDataSet> replacement = MakeSet(-1, {});
    manager.SetSet(1, replacement.p());
    EXPECT_EQ(manager.GetSet(1), replacement.p());
    EXPECT_EQ(replacement->GetID(), 4);
    EXPECT_EQ(replacement->GetManager(), &manager);

    EXPECT_FALSE(manager.DeleteSet(-1));
    EXPECT_FALSE(manager.DeleteSet(manager.GetNumSets()));
    manager.SetNumSets(5);
    EXPECT_EQ(manager.GetSet(4), nullptr);
    EXPECT_TRUE(manager.DeleteSet(4));
    EXPECT_EQ(manager.GetNumSets(), 4);
    EXPECT_TRUE(manager.DeleteSetByID(3));
    EXPECT_FALSE(manager.DeleteSetByID(3));
    XQIntArray remove = Ints({0, 17});
    EXPECT_TRUE(manager.DeleteSetsByID(&remove));
    EXPECT_EQ(manager.GetNumSets(), 2);
    EXPECT_TRUE(manager.DeleteSetsByID(nullptr));
    EXPECT_EQ(manager.GetNumSets(), 0);
    EXPECT_EQ(unnamed->refCount(), 1);
}

TEST(XQDataSetManager, FindAndElementFlags)
{
    XQDataSetManager manager(nullptr);
    manager.AddSet(MakeSet(10, {{1, 2, 0}, {1, 2, 3}, {1, 3, 1}}).p());
    manager.AddSet(MakeSet(11, {{1, 2, 1}, {1, 2, 3}, {1, 2, 9}, {0, 2, 2}}).p());
    manager.AddSet(MakeSet(12, {{1, 2, 4}}, XQ_ITEM_NODE).p());
    EXPECT_EQ(manager.GetTotalNumItems(), 8);
    EXPECT_EQ(manager.Find(XQDataSetItem(1, 2, 3), nullptr), 10);
    XQIntArray order = Ints({7, 1, 0});
    EXPECT_EQ(manager.Find(XQDataSetItem(1, 2, 3), &order), 11);
    EXPECT_EQ(manager.Find(XQDataSetItem(1, 2, 7), nullptr), -1);

    unsigned char flags[6] = {1, 0, 0, 0, 0, 0};
    manager.UpdatePerElementFlagForPart(XQPartID(1, 2), Ints({12, 11, 10}), flags, 6);
    const unsigned char expected[6] = {5, 4, 0, 4, 0, 0};
    for (int e = 0; e < 6; ++e)
        EXPECT_EQ(flags[e], expected[e]) << "element " << e;
}
