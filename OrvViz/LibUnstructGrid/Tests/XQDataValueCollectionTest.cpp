#include "LibUnstructGrid/Data/XQDataValueCollection.h"

#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Fem/XQItemType.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

XQDataValue MakeValue(int result, int state, int part, int item, double v, unsigned char type = XQ_ITEM_NODE)
{
    XQDataValue value;
    value.m_resultID = result;
    value.m_stateID = state;
    value.m_partID = part;
    value.m_itemID = item;
    value.m_itemType = type;
    value.SetValue(v);
    return value;
}

std::vector<double> Values(const XQRealArray& a)
{
    return std::vector<double>(a.GetData(), a.GetData() + a.GetNumItems());
}

std::vector<int> CollectionItems(const XQIntArray& a)
{
    return std::vector<int>(a.GetData(), a.GetData() + a.GetNumItems());
}

std::vector<int> States(const XQDataValueCollection& c)
{
    std::vector<int> states;
    for (int i = 0; i < c.GetNumValues(); ++i)
    {
        states.push_back(c.GetValue(i)->m_stateID);
    }
    return states;
}

} // namespace

TEST(XQDataValueTest, Components)
{
    XQDataValue value;
    EXPECT_EQ(value.GetValue(), XQ_UNDEFINED_REAL);
    EXPECT_EQ(value.m_itemType, 255);
    XQVector v(9, 9, 9);
    EXPECT_FALSE(value.GetValue(&v));
    EXPECT_EQ(v, XQVector(9, 9, 9));
    value.SetValue(1.5);
    value.SetValue(2.5);
    EXPECT_EQ(value.GetValue(), 1.5);
    EXPECT_EQ(value.GetValues().GetNumItems(), 2);
    for (int i = 0; i < 3; ++i)
    {
        value.SetValue(0.0);
    }
    value.SetValue(XQVector(1, 2, 3));
    EXPECT_EQ(value.GetValues().GetNumItems(), 3);
    EXPECT_TRUE(value.GetValue(&v));
    EXPECT_EQ(v, XQVector(1, 2, 3));
    const XQDataValue copy(value);
    XQRealArray out;
    copy.GetValue(&out);
    EXPECT_EQ(Values(out), std::vector<double>({1, 2, 3}));
}

TEST(XQDataValueCollectionTest, PullAlongOpenStateWithAndWithoutSorting)
{
    XQDataValueCollection collection;
    EXPECT_EQ(collection.AddValue(MakeValue(5, 3, 1, 7, 30)), 0);
    collection.AddValue(MakeValue(5, 1, 1, 7, 10));
    collection.AddValue(MakeValue(5, 2, 1, 7, 20));
    collection.AddValue(MakeValue(6, 1, 1, 7, 99));

    XQRealArray values;
    XQIntArray ids;
    EXPECT_TRUE(collection.GetValues(5, -1, 1, 7, 255, &values, &ids, false));
    EXPECT_EQ(Values(values), std::vector<double>({30, 10, 20}));
    EXPECT_EQ(CollectionItems(ids), std::vector<int>({3, 1, 2}));

    values.SetNumItems(0);
    ids.SetNumItems(0);
    EXPECT_TRUE(collection.GetValues(5, -1, 1, 7, 255, &values, &ids, true));
    EXPECT_EQ(Values(values), std::vector<double>({10, 20, 30}));
    EXPECT_EQ(CollectionItems(ids), std::vector<int>({1, 2, 3}));

    // An element filter skips node values.
    values.SetNumItems(0);
    collection.GetValues(5, -1, 1, 7, XQ_ITEM_ELEMENT, &values, nullptr, true);
    EXPECT_EQ(values.GetNumItems(), 0);
}

TEST(XQDataValueCollectionTest, TwoOpenFiltersKeepTheOrderAndReportTheFirstOpenField)
{
    XQDataValueCollection collection;
    collection.AddValue(MakeValue(5, 2, 1, 8, 1));
    collection.AddValue(MakeValue(5, 1, 1, 7, 2));
    XQRealArray values;
    XQIntArray ids;
    collection.GetValues(5, -1, 1, -1, 255, &values, &ids, true);
    EXPECT_EQ(CollectionItems(ids), std::vector<int>({8, 7}));  // item ID is open: reported, nothing sorted
    EXPECT_EQ(States(collection), std::vector<int>({2, 1}));

    ids.SetNumItems(0);
    collection.GetValues(-1, 1, 1, 7, 255, &values, &ids, true);  // result open, state fixed
    EXPECT_EQ(CollectionItems(ids), std::vector<int>({5}));
}

TEST(XQDataValueCollectionTest, Sorting)
{
    XQDataValueCollection collection;
    collection.AddValue(MakeValue(1, 2, 0, 0, 1));
    collection.AddValue(MakeValue(1, 1, 0, 0, 2));
    collection.AddValue(MakeValue(1, 2, 0, 0, 3));
    EXPECT_TRUE(collection.SortValues(XQ_SORT_BY_STATE_ID, false));
    EXPECT_EQ(States(collection), std::vector<int>({2, 2, 1}));
    EXPECT_TRUE(collection.SortValues(XQ_SORT_BY_STATE_ID, true));
    EXPECT_EQ(States(collection), std::vector<int>({1, 2, 2}));

    // An unknown field keeps the order ascending and reverses it descending.
    const std::vector<double> before = {collection.GetValue(0)->GetValue(), collection.GetValue(1)->GetValue(),
                                        collection.GetValue(2)->GetValue()};
    collection.SortValues(static_cast<XQDataValueSortBy>(9), true);
    EXPECT_EQ(collection.GetValue(0)->GetValue(), before[0]);
    collection.SortValues(static_cast<XQDataValueSortBy>(9), false);
    EXPECT_EQ(collection.GetValue(0)->GetValue(), before[2]);
    EXPECT_EQ(collection.GetValue(2)->GetValue(), before[0]);

    collection.ClearValues();
    EXPECT_EQ(collection.GetNumValues(), 0);
    XQRealArray values;
    collection.GetValues(-1, -1, -1, -1, 255, &values, nullptr, true);
    EXPECT_EQ(values.GetNumItems(), 0);
    EXPECT_EQ(collection.GetValue(0), nullptr);
}
