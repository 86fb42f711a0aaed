#include "LibUnstructDisplay/XQColorLegendHandler.h"

#include "LibCore/zrfRef.h"
#include "LibUnstructDisplay/XQColorLegend.h"

#include <gtest/gtest.h>

namespace {

zrf::ref<XQColorLegend> ResultLegend(int resultID, int sectionID)
{
    zrf::ref<XQColorLegend> legend = new XQColorLegend;
    legend->SetTypeID(XQResultID(resultID, sectionID));
    return legend;
}

} // namespace

TEST(XQColorLegendHandler, IndicesFollowTheSlots)
{
    zrf::ref<XQColorLegend> a = ResultLegend(1, -1);
    zrf::ref<XQColorLegend> b = ResultLegend(2, -1);
    zrf::ref<XQColorLegend> c = ResultLegend(3, -1);
    {
        XQColorLegendHandler handler;
        EXPECT_EQ(0, handler.AddLegend(a.p()));
        EXPECT_EQ(1, handler.AddLegend(b.p()));
        EXPECT_EQ(2, handler.AddLegend(c.p()));
        EXPECT_EQ(2, a->refCount());
        handler.DeleteLegend(0);
        EXPECT_EQ(1, a->refCount());
        ASSERT_EQ(2, handler.GetNumLegends());
        EXPECT_EQ(b.p(), handler.GetLegend(0));
        EXPECT_EQ(0, b->GetIndex());
        EXPECT_EQ(1, c->GetIndex());
    }
    // The handler's references go with it.
    EXPECT_EQ(1, b->refCount());
    EXPECT_EQ(1, c->refCount());
}

TEST(XQColorLegendHandler, FindMatchesTypeResultAndSectionAndSkipsEmptySlots)
{
    XQColorLegendHandler handler;
    zrf::ref<XQColorLegend> legend = ResultLegend(7, 2);
    handler.SetNumLegends(2);
    handler.SetLegend(1, legend.p());
    EXPECT_EQ(1, legend->GetIndex());
    EXPECT_EQ(nullptr, handler.GetLegend(0));
    EXPECT_EQ(legend.p(), handler.Find(XQ_LEGEND_TYPE_RESULT, XQResultID(7, 2)));
    EXPECT_EQ(nullptr, handler.Find(XQ_LEGEND_TYPE_RESULT, XQResultID(7, 3)));
    EXPECT_EQ(nullptr, handler.Find(XQ_LEGEND_TYPE_ITEMS, XQResultID(7, 2)));

    // The same legend again changes nothing.
    handler.SetLegend(1, legend.p());
    EXPECT_EQ(2, legend->refCount());

    zrf::ref<XQColorLegend> other = ResultLegend(8, -1);
    handler.SetLegend(1, other.p());
    EXPECT_EQ(1, legend->refCount());
    EXPECT_EQ(2, other->refCount());
    handler.SetNumLegends(1);
    EXPECT_EQ(1, other->refCount());
    handler.DeleteAllLegends();
    EXPECT_EQ(0, handler.GetNumLegends());
}

TEST(XQColorLegendHandler, GenerateAllDirtyLegendsSkipsFreedLegends)
{
    XQColorLegendHandler handler;
    zrf::ref<XQColorLegend> freed = ResultLegend(1, -1);
    zrf::ref<XQColorLegend> clean = ResultLegend(2, -1);
    handler.AddLegend(freed.p());
    handler.AddLegend(clean.p());
    freed->Free();
    EXPECT_FALSE(handler.GenerateAllDirtyLegends());
    EXPECT_TRUE(freed->IsFreed());

    clean->SetRange(XQRealRange(0.0, 5.0), true);
    EXPECT_TRUE(handler.GenerateAllDirtyLegends());
    EXPECT_FALSE(clean->GetDirty());
    EXPECT_TRUE(freed->GetDirty());
}
