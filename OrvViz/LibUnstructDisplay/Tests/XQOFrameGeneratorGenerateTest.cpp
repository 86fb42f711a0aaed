/*
 * Checks the frame generator against an in-memory database, without drawing anything. Each test
 * sets state and result IDs on the generator, runs it in full or by its separate steps, and reads
 * the outcome back from the frame set's frames, parts, legends and settings. Object addresses
 * taken before a second run and compared after it show what was reused and what was rebuilt. The
 * remaining tests cover refused and aborted runs, freeing of state data, and the text and lifetime
 * of colour legends.
 */
#include "LibUnstructDisplay/XQOFrameGenerator.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQColorLegendHandler.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOIsoSurface.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOPartResults.h"
#include "LibUnstructDisplay/XQOVizPartBundle.h"
#include "LibUnstructDisplay/XQScalarSettings.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Data/XQDataResultInfo.h"
#include "LibUnstructGrid/Data/XQDataSetInfo.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Derived/XQIsoSurfaceParameters.h"
#include "LibUnstructGrid/Tests/XQDatabaseTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A frame set over the in-memory test database: states 100-102, two hexahedron parts, fringes of scalar 1,
// contour lines of scalar 2 section 5, vector 3, displacement 4 and element result 9.
class XQFrameGeneratorRoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_reader = new XQTestDataInterface;
        m_database = new XQDatabase(m_reader);
        ASSERT_TRUE(m_database->Open(nullptr, nullptr));
        m_frameSet = new XQFrameSet;
        // The capabilities are filled in by hand, so the generator can build its render parts here
        // without an OpenGL context.
        zrf::OpenGLCapabilities caps;
        caps.configureDesktopOpenGLSupport(3, 3, true);
        m_frameSet->ConfigureRenderingCapabilities(caps);
        m_frameSet->SetDatabase(m_database.p());
        XQFrameGenerator* g = Generator();
        XQIntArray states;
        for (int s : {100, 101, 102}) {
            states.AddGrow(s);
        }
        // List order decides the frame index: state 100 becomes frame 0, 101 frame 1 and 102 frame
        // 2.
        g->SetStateIDs(states);
        g->SetFEMModelID(0);
        g->SetFringeResultID(XQResultID(1, -1));
        g->SetContourLinesResultID(XQResultID(2, 5));
        g->SetVectorResultID(XQResultID(3, -1));
        g->AddElementResultID(XQResultID(9, -1));
        // The displacement is a plain integer ID set straight on the member, unlike the other
        // results, which go through setters with an XQResultID.
        g->m_displacementResultID = 4;
    }

    XQFrameGenerator* Generator() { return m_frameSet->GetGenerator(); }
    // Neither index nor frame is checked here, so a test must know that the frame exists before it
    // calls this.
    XQPart* Part(int frame, int part) { return m_frameSet->GetFrame(frame)->GetPart(part); }

    XQTestDataInterface* m_reader = nullptr; // owned by the database
    zrf::ref<XQDatabase> m_database;
    zrf::ref<XQFrameSet> m_frameSet;
};

// Aborts at every check.
class XQGeneratorAbortingProgress : public XQRecordingProgress
{
public:
    // The run ends at the first check, so what is left afterwards shows where the generator asks:
    // the abort test finds one finished state.
    bool OnCheckAbort() override { return true; }
};

} // namespace

TEST_F(XQFrameGeneratorRoadTest, ThreeStatesGiveFramesInListOrderWithTheirResults)
{
    XQRecordingProgress progress;
    // Frame index -1 asks for all frames; a later test passes an index to build a single one.
    ASSERT_TRUE(Generator()->GenerateDisplayModel(-1, &progress, false, false, nullptr));
    ASSERT_EQ(3, m_frameSet->GetNumFrames());
    for (int f = 0; f < 3; ++f) {
        const XQFrame* frame = m_frameSet->GetFrame(f);
        ASSERT_NE(nullptr, frame);
        EXPECT_EQ(100 + f, frame->GetDataStateID());
        ASSERT_EQ(2, frame->GetNumParts());
        for (int p = 0; p < 2; ++p) {
            const XQPart* part = frame->GetPart(p);
            // ASSERT is used where the next line dereferences the pointer, so a missing result
            // ends the test instead of crashing it.
            ASSERT_NE(nullptr, part->GetScalarResult());
            EXPECT_EQ(XQResultID(1, -1), part->GetScalarResult()->GetID());
            ASSERT_NE(nullptr, part->GetContourLines());
            EXPECT_EQ(1, part->GetNumVectorResults());
            ASSERT_NE(nullptr, part->GetDisplacements());
            EXPECT_EQ(4, part->GetDisplacements()->GetID());
            EXPECT_EQ(1, part->GetNumElementResults());
            EXPECT_NE(nullptr, part->GetVizDataIFS());
            // Render parts in the bundle show that the run got past loading results and built
            // something drawable.
            EXPECT_GT(part->GetVizPartBundle().partCount(), 0u);
        }
    }
    // Progress runs from 0 to 100 without going back.
    ASSERT_FALSE(progress.m_values.empty());
    // is_sorted accepts equal neighbours, so a repeated progress value is fine and only a falling
    // one fails.
    EXPECT_TRUE(std::is_sorted(progress.m_values.begin(), progress.m_values.end()));
    EXPECT_EQ(100, progress.m_values.back());
    EXPECT_LE(progress.m_values.front(), 10);
    // Legends and settings of the results in use.
    EXPECT_NE(nullptr, m_frameSet->GetLegendHandler()->Find(XQ_LEGEND_TYPE_RESULT, XQResultID(1, -1)));
    // The settings objects are not created by the test; they exist because the run made them for
    // the results it used.
    EXPECT_NE(nullptr, m_frameSet->GetScalarSettings(XQResultID(1, -1)));
    EXPECT_NE(nullptr, m_frameSet->GetVectorSettings(XQResultID(3, -1)));
}

TEST_F(XQFrameGeneratorRoadTest, SecondRunKeepsFramesAndPartsWithNewScalarResults)
{
    ASSERT_TRUE(Generator()->GenerateDisplayModel(-1, nullptr, false, false, nullptr));
    const XQFrame* frame = m_frameSet->GetFrame(1);
    const XQPart* part = Part(1, 0);
    // Kept for its address only: the second run replaces the scalar result, so it must not be
    // dereferenced after that.
    const XQPartScalarResult* scalar = part->GetScalarResult();
    // Scalar 2 section 5 already serves as the contour line result, so one scalar now feeds both
    // uses.
    Generator()->SetFringeResultID(XQResultID(2, 5));
    ASSERT_TRUE(Generator()->GenerateDisplayModel(-1, nullptr, false, false, nullptr));
    EXPECT_EQ(frame, m_frameSet->GetFrame(1));
    EXPECT_EQ(part, Part(1, 0));
    ASSERT_NE(nullptr, Part(1, 0)->GetScalarResult());
    EXPECT_NE(scalar, Part(1, 0)->GetScalarResult());
    EXPECT_EQ(XQResultID(2, 5), Part(1, 0)->GetScalarResult()->GetID());
}

TEST_F(XQFrameGeneratorRoadTest, OneFrameRunTouchesOnlyThatFrameAndAnUnknownStateNothing)
{
    ASSERT_TRUE(Generator()->GenerateDisplayModel(-1, nullptr, false, false, nullptr));
    // The address of each frame's first render part serves as a marker: unchanged means the frame
    // was left alone, changed means it was rebuilt.
    std::vector<const zrf::Part*> firstParts;
    for (int f = 0; f < 3; ++f) {
        firstParts.push_back(Part(f, 0)->GetVizPartBundle().part(0));
    }
    // Index 2 stands for state 102, the last in the list, so frames 0 and 1 must keep their render
    // parts.
    ASSERT_TRUE(Generator()->GenerateDisplayModel(2, nullptr, false, false, nullptr));
    EXPECT_EQ(firstParts[0], Part(0, 0)->GetVizPartBundle().part(0));
    EXPECT_EQ(firstParts[1], Part(1, 0)->GetVizPartBundle().part(0));
    EXPECT_NE(firstParts[2], Part(2, 0)->GetVizPartBundle().part(0));

    const XQPart* before = Part(0, 0);
    // These two steps take a state ID where GenerateDisplayModel takes a frame index. An ID
    // outside the list, such as 999, counts as success with nothing to do, not as an error.
    EXPECT_TRUE(Generator()->SetupDisplayModelStructures(nullptr, 999, false, nullptr));
    EXPECT_TRUE(Generator()->PopulateDataModel(nullptr, 999, false, nullptr));
    EXPECT_EQ(3, m_frameSet->GetNumFrames());
    EXPECT_EQ(before, Part(0, 0));

    // A frame index without a state is refused with an error naming it.
    zrf::LogCaptureScope capture("orv.zrf.unstruct", 1);
    EXPECT_FALSE(Generator()->GenerateDisplayModel(5, nullptr, false, false, nullptr));
    bool named = false;
    for (const zrf::String& message : capture.messages()) {
        named = named || message.find(zrf::String("5")) != zrf::String::npos;
    }
    EXPECT_TRUE(named);
}

TEST_F(XQFrameGeneratorRoadTest, ModeShapeFramesAreClonesRebuiltOnlyWhenDirty)
{
    XQIntArray one;
    one.AddGrow(101);
    // Mode shape animation works from exactly one state, so the three states of the fixture are
    // replaced before the frame count is set.
    Generator()->SetStateIDs(one);
    Generator()->SetNumModeShapeFrames(12);
    ASSERT_TRUE(Generator()->GenerateDisplayModel(-1, nullptr, false, false, nullptr));
    ASSERT_EQ(12, m_frameSet->GetNumFrames());
    std::vector<const XQFrame*> frames;
    for (int f = 0; f < 12; ++f) {
        const XQFrame* frame = m_frameSet->GetFrame(f);
        ASSERT_NE(nullptr, frame);
        EXPECT_EQ(XQ_FRAME_MODE_SHAPE, frame->GetFrameType());
        // The factor is a function of the frame index, and each frame carries its own copy of what
        // the generator computes for it.
        EXPECT_FLOAT_EQ(Generator()->GetModeShapeInterpolationFactor(f), frame->GetModeShapeInterpolationFactor());
        EXPECT_EQ(2, frame->GetNumParts());
        frames.push_back(frame);
    }
    // A successful run clears the dirty flag; the next run relies on that to keep the frames.
    EXPECT_FALSE(Generator()->GetModeShapeAnimationParamsDirty());
    ASSERT_TRUE(Generator()->GenerateDisplayModel(-1, nullptr, false, false, nullptr));
    // Setting the count it already has must not mark the parameters dirty, or every such call
    // would force a rebuild.
    m_frameSet->SetNumFrames(12);
    EXPECT_FALSE(Generator()->GetModeShapeAnimationParamsDirty());
    for (int f = 0; f < 12; ++f) {
        EXPECT_EQ(frames[static_cast<size_t>(f)], m_frameSet->GetFrame(f));
    }
    // Going from 12 to 11 frames changes the factors' spacing, so here the flag has to come back.
    m_frameSet->SetNumFrames(11);
    EXPECT_TRUE(Generator()->GetModeShapeAnimationParamsDirty());

    // Two states are refused and no frame is touched.
    XQIntArray two;
    two.AddGrow(100);
    two.AddGrow(101);
    Generator()->SetStateIDs(two);
    // Fetched after the frame count was changed, so the comparison at the end concerns the refused
    // setup alone.
    const XQFrame* frame0 = m_frameSet->GetFrame(0);
    zrf::LogCaptureScope capture("orv.zrf.unstruct", 1);
    EXPECT_FALSE(Generator()->SetupDisplayModelStructures(nullptr, -1, false, nullptr));
    // Guards the call to back() below, which is undefined on an empty list.
    ASSERT_FALSE(capture.messages().empty());
    EXPECT_NE(zrf::String::npos,
              capture.messages().back().find(zrf::String("Mode shape animation requires only one state specified.")));
    EXPECT_EQ(frame0, m_frameSet->GetFrame(0));
}

TEST_F(XQFrameGeneratorRoadTest, RemovedVectorLeavesAndElementResultStaysUntilItsIDLeaves)
{
    ASSERT_TRUE(Generator()->GenerateDisplayModel(-1, nullptr, false, false, nullptr));
    // Unlike the scalar result, an element result survives a rerun as the same object, which the
    // address comparison below checks.
    const XQPartElementResult* element = Part(0, 0)->GetElementResult(0);
    // An empty array takes out the vector added in SetUp; the results already on the parts go only
    // with the next run.
    Generator()->SetVectorResultIDs(XQResultIDArray());
    ASSERT_TRUE(Generator()->GenerateDisplayModel(-1, nullptr, false, false, nullptr));
    for (int f = 0; f < 3; ++f) {
        for (int p = 0; p < 2; ++p) {
            EXPECT_EQ(0, Part(f, p)->GetNumVectorResults());
        }
    }
    ASSERT_EQ(1, Part(0, 0)->GetNumElementResults());
    EXPECT_EQ(element, Part(0, 0)->GetElementResult(0));
    Generator()->SetElementResultIDs(XQResultIDArray());
    ASSERT_TRUE(Generator()->GenerateDisplayModel(-1, nullptr, false, false, nullptr));
    EXPECT_EQ(0, Part(0, 0)->GetNumElementResults());
}

TEST_F(XQFrameGeneratorRoadTest, AbortAfterTheFirstStateKeepsOneFrame)
{
    XQGeneratorAbortingProgress progress;
    XQError error;
    zrf::LogCaptureScope capture("orv.zrf.unstruct", 3);
    EXPECT_FALSE(Generator()->GenerateDisplayModel(-1, &progress, false, false, &error));
    EXPECT_EQ(1, m_frameSet->GetNumFrames());
    // The generator cuts its own state list down to what was built, so list and frames still
    // match: one frame, state 100. A caller who wants the other states has to set them again.
    ASSERT_EQ(1, Generator()->GetStateIDs().GetNumItems());
    EXPECT_EQ(100, Generator()->GetStateIDs()[0]);
    EXPECT_EQ(XQError::XQ_ERR_USER_ABORT, error.GetError());
    bool logged = false;
    for (const zrf::String& message : capture.messages()) {
        logged = logged || message.find(zrf::String("Animation setup aborted.")) != zrf::String::npos;
    }
    EXPECT_TRUE(logged);
}

TEST_F(XQFrameGeneratorRoadTest, FreeMemoryDropsTheStatesOfBuiltFrames)
{
    // The steps are called one by one so that the number of loaded states can be read after
    // loading and before UpdateVizModel frees them.
    ASSERT_TRUE(Generator()->PopulateDataModel(nullptr, -1, false, nullptr));
    ASSERT_TRUE(Generator()->SetupDisplayModelStructures(nullptr, -1, false, nullptr));
    const int before = m_database->GetNumStates();
    ASSERT_GE(before, 3);
    // The last argument asks for the state data to be freed once a frame's render parts are built.
    ASSERT_TRUE(Generator()->UpdateVizModel(-1, nullptr, true));
    for (int f = 0; f < 3; ++f) {
        // The frame lets go of its state but keeps its render parts, so it can still be drawn
        // although its results can no longer be read.
        EXPECT_EQ(nullptr, m_frameSet->GetFrame(f)->GetDataState());
        EXPECT_GT(Part(f, 0)->GetVizPartBundle().partCount(), 0u);
    }
    EXPECT_EQ(before - 3, m_database->GetNumStates());
}

TEST_F(XQFrameGeneratorRoadTest, LegendDescriptionsAndFreeingOfUnusedLegends)
{
    ASSERT_TRUE(Generator()->GenerateDisplayModel(-1, nullptr, false, false, nullptr));
    // With no scalar infos left, the legends have to make up a description from the use of the
    // result and its ID.
    m_database->GetMetaData()->m_scalarInfos.RemoveAll();
    ASSERT_TRUE(Generator()->UpdateScalarAndItemColorLegends());
    XQColorLegendHandler* handler = m_frameSet->GetLegendHandler();
    XQColorLegend* fringe = handler->Find(XQ_LEGEND_TYPE_RESULT, XQResultID(1, -1));
    ASSERT_NE(nullptr, fringe);
    EXPECT_EQ(XQString(L"Frin [1]"), fringe->GetDescription());
    XQColorLegend* contour = handler->Find(XQ_LEGEND_TYPE_RESULT, XQResultID(2, 5));
    ASSERT_NE(nullptr, contour);
    // The section is left out of the made-up text: result 2 section 5 reads "Cont [2]".
    EXPECT_EQ(XQString(L"Cont [2]"), contour->GetDescription());

    XQDataResultInfo* info = new XQDataResultInfo;
    info->m_id = 1;
    info->m_name = XQString(L"Stress");
    info->m_text2 = XQString(L"MPa");
    // The metadata holds on to this same object, so later changes made through info reach the
    // legends at their next update.
    m_database->GetMetaData()->m_scalarInfos.Add(info);
    ASSERT_TRUE(Generator()->UpdateScalarAndItemColorLegends());
    // The legend is updated in place, so the pointer found earlier stays good. Name and second
    // text are joined by a line break.
    EXPECT_EQ(XQString(L"Stress\nMPa"), fringe->GetDescription());
    // Names come from the file and may be of any length, and the legends are set again with every frame: the
    // title takes the first line of the name and of its second text, each cut and marked; the metadata keeps both.
    const std::wstring longLine(3 * 1024 * 1024, L's');
    info->m_name = XQString((longLine + L"\nsecond").c_str());
    info->m_text2 = XQString(L"MPa\nkN");
    ASSERT_TRUE(Generator()->UpdateScalarAndItemColorLegends());
    // The name gives 1024 letters and a mark. "MPa" is far below that limit but is marked too,
    // because its second line was dropped. Comparing inside EXPECT_TRUE keeps a failure from
    // printing the huge strings.
    EXPECT_TRUE(std::wstring(~fringe->GetDescription()) == longLine.substr(0, 1024) + L"\u2026\nMPa\u2026");
    // The 7 extra characters are the line break and the six letters of "second".
    EXPECT_EQ(static_cast<int>(longLine.size() + 7), info->m_name.Length());

    // A scalar used only as an isosurface's computed value.
    XQIsoSurfaceManager* iso = m_frameSet->GetIsoSurfaceManager();
    const int index = iso->Add(-1, false);
    // The parameters are copied, changed and handed back, so the manager learns of the change
    // through SetParameters.
    XQIsoSurfaceParameters parameters = *iso->GetParameters(index);
    // Scalar 7 is neither fringe nor contour result and has no info, so its legend can come only
    // from the isosurface, with a made-up description.
    parameters.SetIsoScalarID(XQResultID(7, -1));
    iso->SetParameters(index, parameters);
    ASSERT_TRUE(Generator()->UpdateScalarAndItemColorLegends());
    const XQColorLegend* isoLegend = handler->Find(XQ_LEGEND_TYPE_RESULT, XQResultID(7, -1));
    ASSERT_NE(nullptr, isoLegend);
    EXPECT_EQ(XQString(L"Iso [7]"), isoLegend->GetDescription());

    // Legends out of use: freed when free-if-unreferenced, kept otherwise.
    contour->SetFreeIfUnreferenced(true);
    fringe->SetFreeIfUnreferenced(false);
    contour->Generate();
    fringe->Generate();
    // Makes sure the contour legend holds something first, so that IsFreed further down reports a
    // real change.
    ASSERT_FALSE(contour->IsFreed());
    // A default-constructed ID means no result, which takes both legends out of use.
    Generator()->SetContourLinesResultID(XQResultID());
    Generator()->SetFringeResultID(XQResultID());
    ASSERT_TRUE(Generator()->UpdateScalarAndItemColorLegends());
    // Freeing empties the legend but leaves the object in place, so the pointer can still be
    // asked.
    EXPECT_TRUE(contour->IsFreed());
    EXPECT_FALSE(fringe->IsFreed());

    // The set legend shows a set's name as its first line, cut and marked, in the same way.
    auto* set = new XQDataSetInfo;
    set->m_id = 10;
    set->m_name = XQString((longLine + L"\nsecond").c_str());
    m_database->GetMetaData()->m_setInfos.Add(set);
    // The frame set has to take in the new set info before the legend update can show its name.
    ASSERT_TRUE(m_frameSet->UpdateSetAttributes());
    Generator()->SetItemColorSource(XQ_ITEM_COLORS_ELEMENT_SETS);
    ASSERT_TRUE(Generator()->UpdateScalarAndItemColorLegends());
    // The items legend belongs to no result, so it is looked up with the ID that stands for none.
    const XQColorLegend* sets = handler->Find(XQ_LEGEND_TYPE_ITEMS, XQ_NO_RESULT_ID);
    ASSERT_NE(nullptr, sets);
    int shown = 0;
    for (int i = 0; i < sets->GetNumLevels(); ++i) {
        // The level is searched by its ID, so the test does not depend on level order; the count
        // below makes sure that exactly one level carries the set.
        if (sets->GetLevel(i).GetLevelID() == 10) {
            EXPECT_TRUE(std::wstring(~sets->GetLevel(i).GetText()) == longLine.substr(0, 1024) + L"\u2026");
            ++shown;
        }
    }
    EXPECT_EQ(1, shown);
    EXPECT_EQ(static_cast<int>(longLine.size() + 7), set->m_name.Length());
}
