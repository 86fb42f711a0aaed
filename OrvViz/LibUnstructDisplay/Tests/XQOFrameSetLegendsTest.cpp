/*
 * Checks which colour legends a frame set builds, reports as current and draws, and in which
 * order. The parts legend is built from the part identities, colours and names, and a repeated
 * update has to give the same legend again. The current legend type and the draw order follow from
 * the fringe and contour settings of the parts, so those tests change one setting at a time and
 * ask again; each step relies on the state left by the steps before it. Legends are compared by
 * address, which tells a legend that was kept from one made anew.
 */
#include "LibUnstructDisplay/Tests/XQOPartTestSupport.h"

#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQColorLegendHandler.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructGrid/Data/XQDataFEMGeometryInfo.h"
#include "LibUnstructGrid/Data/XQDataFEMPartInfo.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// Counts how often the frame set announces a new legend and then passes the call on, so the base
// class still does its own work.
class LegendsTestSet : public XQFrameSet
{
public:
    void OnNewLegendCreated(XQColorLegend* legend) override
    {
        ++created;
        XQFrameSet::OnNewLegendCreated(legend);
    }
    int created = 0;
};

// The type, the ID and the display rule are set before the legend is generated and handed to the
// frame set's handler. The returned pointer serves the tests to change the legend later and to
// recognise it in the draw order.
XQColorLegend* LegendsTestAdd(XQFrameSet* frameSet, XQLegendType type, const XQResultID& id,
                              XQLegendDisplay display = XQ_LEGEND_DISPLAY_WITH_RESULT)
{
    auto* legend = new XQColorLegend;
    legend->SetType(type);
    legend->SetTypeID(id);
    legend->SetDisplay(display);
    legend->Generate();
    frameSet->GetLegendHandler()->AddLegend(legend);
    return legend;
}

// Copies the draw order into a standard vector, so that one comparison checks the number of
// legends, their identity and their order.
std::vector<const XQColorLegend*> LegendsTestOrder(const XQFrameSet& frameSet)
{
    XQColorLegendConstPtrArray legends;
    frameSet.GetColorLegendDrawOrder(&legends);
    std::vector<const XQColorLegend*> out;
    for (int i = 0; i < legends.GetSize(); ++i) {
        out.push_back(legends[i]);
    }
    return out;
}

} // namespace

TEST(XQFrameSetLegends, PartsLegendOfAtMost25Levels)
{
    zrf::ref<LegendsTestSet> frameSet = new LegendsTestSet;
    frameSet->SetNumParts(30);
    EXPECT_FALSE(frameSet->UpdatePartLegend()); // no database
    zrf::ref<XQDatabase> database = new XQDatabase(nullptr);
    frameSet->SetDatabase(database.p());
    for (int i = 0; i < 30; ++i) {
        // The IDs run from 2 to 31, offset by two from the slots, so that a text built from the
        // slot instead of the ID would be noticed: slot 3 must read "Part 2,5".
        frameSet->GetPartAttributes(i)->SetFrameSetPartIdent(XQFrameSetPartIdent(2, i + 2));
    }
    frameSet->GetPartAttributes(4)->GetMaterial().SetColor(XQRGBColor(1.0f, 0.5f, 0.0f));
    ASSERT_TRUE(frameSet->UpdatePartLegend());
    EXPECT_EQ(frameSet->created, 1);
    const XQColorLegend* legend = frameSet->GetColorLegend(XQ_LEGEND_TYPE_PARTS, XQResultID());
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(legend->GetMode(), XQ_LEGEND_LEVELS);
    ASSERT_EQ(legend->GetNumLevels(), 25);
    // The 25th level stands for all the parts that have no level of their own. Its 30 matches the
    // number of parts; the ID of the last part is 31.
    EXPECT_EQ(legend->GetLevel(24).GetText(), XQString("... 30"));
    EXPECT_EQ(legend->GetLevel(3).GetText(), XQString("Part 2,5"));
    EXPECT_EQ(legend->GetLevel(3).GetLevelID(), 5);
    // The green value 0.5 becomes 0.5 x 255 = 127.5 and is cut to 127, not rounded up to 128.
    EXPECT_EQ(legend->GetLevel(4).GetTopColor(), XQByteColor(255, 127, 0));
    EXPECT_EQ(legend->GetLevel(4).GetTopAlpha(), 255);

    ASSERT_TRUE(frameSet->UpdatePartLegend());
    // A second update must reuse the legend: the count of new legends stays at 1 and the pointer
    // is the same.
    EXPECT_EQ(frameSet->created, 1);
    EXPECT_EQ(frameSet->GetColorLegend(XQ_LEGEND_TYPE_PARTS, XQResultID()), legend);
}

// The parts legend is rebuilt with every frame: a level shows a part's name as its first line, cut at 1,024
// characters and marked, and takes no more of it than that; the metadata keeps the whole name.
TEST(XQFrameSetLegends, PartsLegendShowsTheFirstLineOfALongName)
{
    const std::wstring longLine(3 * 1024 * 1024, L'n');
    const std::wstring cutLine = longLine.substr(0, 1024) + L"\u2026";
    struct Case {
        std::wstring name;
        std::wstring shown;
    };
    // The mark appears only when something is left out. A name of exactly 1,024 characters has
    // none, nor does one followed by a bare line break; one more character on either line brings
    // it. A name that starts with a line break has an empty first line, so the mark stands alone.
    const std::vector<Case> cases = {
        {L"Wing", L"Wing"},
        {longLine + L"\nsecond", cutLine},
        {L"Flap\n" + longLine, L"Flap\u2026"},
        {std::wstring(1024, L'e'), std::wstring(1024, L'e')},
        {std::wstring(1024, L'e') + L"\n", std::wstring(1024, L'e')},
        {std::wstring(1024, L'e') + L"\nx", std::wstring(1024, L'e') + L"\u2026"},
        {std::wstring(1025, L'e'), std::wstring(1024, L'e') + L"\u2026"},
        {L"\nsecond", L"\u2026"},
    };

    zrf::ref<XQFrameSet> frameSet = new XQFrameSet;
    zrf::ref<XQDatabase> database = new XQDatabase(nullptr);
    frameSet->SetDatabase(database.p());
    auto* geometry = new XQDataFEMGeometryInfo;
    const int count = static_cast<int>(cases.size());
    frameSet->SetNumParts(count);
    frameSet->SetNumFrames(1);
    auto* frame = new XQFrame;
    frameSet->SetFrame(0, frame);
    frame->SetNumParts(count);
    for (int i = 0; i < count; ++i) {
        auto* info = new XQDataFEMPartInfo;
        // The same number i + 1 is used for the part info, the frame set's part identity and the
        // part instance, which ties each name to its level.
        info->m_id = i + 1;
        info->m_name = XQString(cases[i].name.c_str());
        geometry->m_partInfos.Add(info);
        frameSet->GetPartAttributes(i)->SetFrameSetPartIdent(XQFrameSetPartIdent(0, i + 1));
        auto* part = new XQPart;
        part->SetID(XQPartInstanceID(-1, 0, 0, i + 1));
        frame->SetPart(i, part);
    }
    database->GetMetaData()->m_femGeometryInfos.Add(geometry);

    // The second round updates a legend that already has its levels; the texts and the number of
    // levels must come out the same.
    for (int update = 0; update < 2; ++update) {
        ASSERT_TRUE(frameSet->UpdatePartLegend());
        const XQColorLegend* legend = frameSet->GetColorLegend(XQ_LEGEND_TYPE_PARTS, XQResultID());
        ASSERT_NE(legend, nullptr);
        ASSERT_EQ(legend->GetNumLevels(), count);
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(std::wstring(~legend->GetLevel(i).GetText()), cases[i].shown);
        }
    }
    // The 7 is the line break plus the six letters of "second": 3,145,728 + 7 = 3,145,735
    // characters, so cutting the level text left the stored name alone.
    EXPECT_EQ(geometry->m_partInfos[1]->m_name.Length(), static_cast<int>(longLine.size() + 7));
}

TEST(XQFrameSetLegends, CurrentLegendType)
{
    zrf::ref<XQFrameSet> frameSet = new XQFrameSet;
    // A frame set without any parts already answers with the parts legend.
    EXPECT_EQ(frameSet->GetCurrentLegendType(), XQ_LEGEND_TYPE_PARTS);
    frameSet->SetNumParts(2);
    for (int i = 0; i < 2; ++i) {
        frameSet->GetPartAttributes(i)->GetScalarAttributes().SetFringes(false);
        frameSet->GetPartAttributes(i)->GetScalarAttributes().SetFringesType(XQ_FRINGES_ITEM_COLORS);
    }
    // Item colours decide the type even though fringes are switched off on both parts.
    EXPECT_EQ(frameSet->GetCurrentLegendType(), XQ_LEGEND_TYPE_ITEMS);
    for (int i = 0; i < 2; ++i) {
        frameSet->GetPartAttributes(i)->GetScalarAttributes().SetFringesType(XQ_FRINGES_SCALAR);
    }
    EXPECT_EQ(frameSet->GetCurrentLegendType(), XQ_LEGEND_TYPE_PARTS);
    frameSet->GetPartAttributes(1)->GetScalarAttributes().SetFringes(true);
    // One part with scalar fringes is enough; part 0 still has them off.
    EXPECT_EQ(frameSet->GetCurrentLegendType(), XQ_LEGEND_TYPE_RESULT);
    // Item colours when the part has them: with a source they win, without one the fringe result decides.
    frameSet->GetPartAttributes(1)->GetScalarAttributes().SetFringesType(XQ_FRINGES_ITEM_COLORS_IF_ANY);
    // No fringe result is set in this test, so without an item colour source the answer falls back
    // to the parts legend although part 1 has fringes on.
    EXPECT_EQ(frameSet->GetCurrentLegendType(), XQ_LEGEND_TYPE_PARTS);
    frameSet->GetGenerator()->SetItemColorSource(XQ_ITEM_COLORS_ELEMENT_SETS);
    EXPECT_EQ(frameSet->GetCurrentLegendType(), XQ_LEGEND_TYPE_ITEMS);
}

TEST(XQFrameSetLegends, DrawOrderOfPartsItemsAndResults)
{
    zrf::ref<XQFrameSet> frameSet = new XQFrameSet;
    frameSet->SetNumParts(1);
    XQScalarAttributes& scalar = frameSet->GetPartAttributes(0)->GetScalarAttributes();
    scalar.SetFringes(true);
    scalar.SetFringesType(XQ_FRINGES_SCALAR);
    scalar.SetContourLines(false);
    XQFrameGenerator* generator = frameSet->GetGenerator();
    // Fringes and contour lines get different results, 1 and 7, so that each result legend belongs
    // to just one of them.
    generator->SetFringeResultID(XQResultID(1, -1));
    generator->SetContourLinesResultID(XQResultID(7, -1));
    XQColorLegend* parts = LegendsTestAdd(frameSet.p(), XQ_LEGEND_TYPE_PARTS, XQResultID());
    XQColorLegend* items = LegendsTestAdd(frameSet.p(), XQ_LEGEND_TYPE_ITEMS, XQResultID(), XQ_LEGEND_DISPLAY_ALWAYS);
    XQColorLegend* fringe = LegendsTestAdd(frameSet.p(), XQ_LEGEND_TYPE_RESULT, XQResultID(1, -1));
    XQColorLegend* contour = LegendsTestAdd(frameSet.p(), XQ_LEGEND_TYPE_RESULT, XQResultID(7, -1));

    // Scalar fringes shown: the item legend (always shown) and the fringe legend; the contour legend waits
    // for contour lines.
    EXPECT_EQ(LegendsTestOrder(*frameSet), (std::vector<const XQColorLegend*>{items, fringe}));
    scalar.SetContourLines(true);
    EXPECT_EQ(LegendsTestOrder(*frameSet), (std::vector<const XQColorLegend*>{items, fringe, contour}));
    scalar.SetContourLines(false);
    // A legend that is always shown keeps its place after the fringe legend even with contour
    // lines off.
    contour->SetDisplay(XQ_LEGEND_DISPLAY_ALWAYS);
    EXPECT_EQ(LegendsTestOrder(*frameSet), (std::vector<const XQColorLegend*>{items, fringe, contour}));

    // Never shown, freed or placed by hand: left out.
    contour->SetDisplay(XQ_LEGEND_DISPLAY_NEVER);
    items->Free();
    // Each of the three legends drops out for a different reason, and the parts legend stays out
    // too because fringes are still on.
    fringe->SetAutoPlacement(false);
    EXPECT_TRUE(LegendsTestOrder(*frameSet).empty());

    // No fringes: the parts legend.
    scalar.SetFringes(false);
    EXPECT_EQ(LegendsTestOrder(*frameSet), (std::vector<const XQColorLegend*>{parts}));

    // The no-result ID of a scalar legend stands for the fringe result.
    EXPECT_EQ(frameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, XQResultID()), fringe);
    XQResultIDArray ids;
    // Fringes and contour lines are both off by now. With true the IDs of both result legends are
    // still counted, even though one is never shown and the other is placed by hand; with false
    // none is.
    EXPECT_EQ(frameSet->GetColorLegendResultIDs(&ids, true), 2);
    EXPECT_EQ(frameSet->GetColorLegendResultIDs(&ids, false), 0);
}
