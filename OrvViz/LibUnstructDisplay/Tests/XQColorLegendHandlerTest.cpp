/*
 * Checks how a legend handler numbers, finds, replaces and releases the colour legends in its
 * slots, and which of them it regenerates. A legend passed straight from the helper's temporary
 * reference is afterwards held by the handler alone, so reference counts and slot indices show
 * whether ownership and numbering are kept. The last test holds its own references, because it
 * inspects the legends after the handler has worked on them.
 */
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

// The handler is the only owner of the legends in these tests: what it releases is gone.
TEST(XQColorLegendHandler, IndicesFollowTheSlots)
{
    XQColorLegendHandler handler;
    EXPECT_EQ(0, handler.AddLegend(ResultLegend(1, -1).p()));
    EXPECT_EQ(1, handler.AddLegend(ResultLegend(2, -1).p()));
    EXPECT_EQ(2, handler.AddLegend(ResultLegend(3, -1).p()));
    EXPECT_EQ(1, handler.GetLegend(0)->refCount());
    // Slots above the deleted one move down and their legends must take the new index: result 2
    // goes from 1 to 0 and result 3 from 2 to 1.
    handler.DeleteLegend(0);
    ASSERT_EQ(2, handler.GetNumLegends());
    EXPECT_TRUE(handler.GetLegend(0)->GetTypeID() == XQResultID(2, -1));
    EXPECT_EQ(0, handler.GetLegend(0)->GetIndex());
    EXPECT_EQ(1, handler.GetLegend(1)->GetIndex());
}

TEST(XQColorLegendHandler, FindMatchesTypeResultAndSectionAndSkipsEmptySlots)
{
    XQColorLegendHandler handler;
    handler.SetNumLegends(2);
    handler.SetLegend(1, ResultLegend(7, 2).p());
    XQColorLegend* legend = handler.GetLegend(1);
    ASSERT_NE(nullptr, legend);
    EXPECT_EQ(1, legend->GetIndex());
    EXPECT_EQ(nullptr, handler.GetLegend(0));
    EXPECT_EQ(legend, handler.Find(XQ_LEGEND_TYPE_RESULT, XQResultID(7, 2)));
    EXPECT_EQ(nullptr, handler.Find(XQ_LEGEND_TYPE_RESULT, XQResultID(7, 3)));
    EXPECT_EQ(nullptr, handler.Find(XQ_LEGEND_TYPE_ITEMS, XQResultID(7, 2)));

    // The same legend again changes nothing, also when the handler holds the only reference.
    handler.SetLegend(1, legend);
    ASSERT_EQ(legend, handler.GetLegend(1));
    EXPECT_EQ(1, legend->refCount());
    EXPECT_EQ(1, legend->GetIndex());

    // The replaced legend is released here, so the pointer legend must not be used from now on.
    handler.SetLegend(1, ResultLegend(8, -1).p());
    EXPECT_TRUE(handler.GetLegend(1)->GetTypeID() == XQResultID(8, -1));
    EXPECT_EQ(1, handler.GetLegend(1)->refCount());
    handler.SetNumLegends(1);
    EXPECT_EQ(1, handler.GetNumLegends());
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
    // The freed legend is dirty but skipped, and the other one is up to date, so nothing is
    // generated.
    EXPECT_FALSE(handler.GenerateAllDirtyLegends());
    EXPECT_TRUE(freed->IsFreed());

    clean->SetRange(XQRealRange(0.0, 5.0), true);
    EXPECT_TRUE(handler.GenerateAllDirtyLegends());
    EXPECT_FALSE(clean->GetDirty());
    EXPECT_TRUE(freed->GetDirty());
}
