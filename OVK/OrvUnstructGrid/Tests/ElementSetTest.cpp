/*
 * Checks that a DataElementSet keeps its items unique and ordered by geometry, part and element
 * index, whatever order they arrive in. Lookups, per-part index lists and the union, intersection
 * and difference operations all have to preserve that order. The set's own id is separate from its
 * content and survives every change to it.
 */
#include "OrvUnstructGrid/DataElementSet.h"
#include "OrvUnstructGrid/DataElementSet_p.h"

#include "OrvCore/Constants.h"
#include "OrvCore/PtrRef.h"

#include <gtest/gtest.h>

using orv::PtrRef;
using orv::ug::DataElementSet;
using orv::ug::DataElementSetItem;

namespace {

// Geometry is fixed at 0, the only one these sets use.
std::vector<size_t> indicesOf(const DataElementSet& set, int partId)
{
    return set.elementIndicesForPart(0, partId);
}

} // namespace

TEST(DataElementSet, ItemsStaySortedAndUnique)
{
    PtrRef<DataElementSet> set = new DataElementSet(3);
    set->addItems(0, 1, {5, 2, 9});
    ASSERT_EQ(3u, set->itemCount());
    EXPECT_EQ(DataElementSetItem(0, 1, 2), set->item(0));
    EXPECT_EQ(DataElementSetItem(0, 1, 5), set->item(1));
    EXPECT_EQ(DataElementSetItem(0, 1, 9), set->item(2));
    // Reading one past the end gives a default item instead of failing.
    EXPECT_EQ(DataElementSetItem(), set->item(3));
    EXPECT_EQ(XQ_ITEM_ELEMENT, orv::ug::DataElementSetPrivate::get(set.get())->xqSet()->GetType());

    // Of these four calls only the first adds an item: the second is a duplicate, and the
    // undefined index and 2147483647, the largest 32-bit signed value, are refused. The count goes
    // from 3 to 4, and the new item takes index 0 because part 0 sorts before part 1.
    set->addItem(DataElementSetItem(0, 0, 7));
    set->addItem(DataElementSetItem(0, 0, 7));
    set->addItem(DataElementSetItem(0, 0, orv::UNDEFINED_SIZE_T));
    set->addItem(DataElementSetItem(0, 0, 2147483647u));
    EXPECT_EQ(4u, set->itemCount());
    EXPECT_EQ(0u, set->itemIndex(DataElementSetItem(0, 0, 7)));
    EXPECT_EQ(orv::UNDEFINED_SIZE_T, set->itemIndex(DataElementSetItem(0, 0, 8)));
    EXPECT_EQ(orv::UNDEFINED_SIZE_T, set->itemIndex(DataElementSetItem(0, 0, orv::UNDEFINED_SIZE_T)));

    // Removing an item that is not in the set changes nothing.
    set->removeItem(DataElementSetItem(0, 0, 8));
    EXPECT_EQ(4u, set->itemCount());
    set->removeItem(DataElementSetItem(0, 0, 7));
    EXPECT_EQ(3u, set->itemCount());

    EXPECT_EQ((std::vector<size_t>{2, 5, 9}), indicesOf(*set, 1));
    EXPECT_TRUE(indicesOf(*set, 2).empty());

    set->removeAllItems();
    EXPECT_EQ(0u, set->itemCount());
    EXPECT_EQ(3, set->id());
}

TEST(DataElementSet, SetOperationsStaySorted)
{
    PtrRef<DataElementSet> a = new DataElementSet(1);
    a->addItems(0, 1, {8, 1, 4});
    a->addItems(0, 0, {3});
    PtrRef<DataElementSet> b = new DataElementSet(2);
    b->addItems(0, 1, {6, 4, 0});

    PtrRef<DataElementSet> unionSet = new DataElementSet(*a, 10);
    EXPECT_EQ(10, unionSet->id());
    // Equality compares the items only: the copy has id 10 and the source id 1.
    EXPECT_TRUE(unionSet->isEqual(*a));
    unionSet->unionWith(*b);
    EXPECT_EQ((std::vector<size_t>{0, 1, 4, 6, 8}), indicesOf(*unionSet, 1));
    EXPECT_EQ(10, unionSet->id());

    PtrRef<DataElementSet> intersection = new DataElementSet(*a, 11);
    intersection->intersect(*b);
    EXPECT_EQ(1u, intersection->itemCount());
    EXPECT_EQ(DataElementSetItem(0, 1, 4), intersection->item(0));

    PtrRef<DataElementSet> difference = new DataElementSet(*a, 12);
    // In part 1, {1, 4, 8} minus {0, 4, 6} leaves {1, 8}. Part 0 is untouched, as the other set
    // has nothing there.
    difference->subtract(*b);
    EXPECT_EQ((std::vector<size_t>{1, 8}), indicesOf(*difference, 1));
    EXPECT_EQ((std::vector<size_t>{3}), indicesOf(*difference, 0));
    EXPECT_FALSE(difference->isEqual(*a));
}

TEST(DataElementSetItem, DefaultsAndEquality)
{
    const DataElementSetItem item;
    EXPECT_EQ(-1, item.geometryId());
    EXPECT_EQ(-1, item.partId());
    EXPECT_EQ(orv::UNDEFINED_SIZE_T, item.elementIndex());
    // Element index 0 is a real index, so it must differ from the undefined default.
    EXPECT_NE(DataElementSetItem(-1, -1, 0), item);

    DataElementSetItem copy(item);
    copy.setGeometryId(2);
    copy.setPartId(3);
    copy.setElementIndex(4);
    EXPECT_EQ(DataElementSetItem(2, 3, 4), copy);
    DataElementSetItem assigned;
    assigned = copy;
    EXPECT_EQ(copy, assigned);
    EXPECT_NE(item, assigned);
}
