// Derived objects and particle traces of the export: block IDs, state IDs, missing legends, and the traces of a
// shown group that follows a hidden one.
#include "LibUnstructXQFx/XqfxExport/XQFxExport.h"
#include "LibUnstructXQFx/Tests/XQFxExportTestSupport.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQColorLegendHandler.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOCutSurface.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOIsoSurface.h"
#include "LibUnstructDisplay/XQOIsoVolume.h"
#include "LibUnstructDisplay/XQOParticleTrace.h"
#include "LibUnstructDisplay/XQOParticleTraceDisplay.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOPartResults.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQProgress.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Derived/XQCutSurfaceParameters.h"
#include "LibUnstructGrid/Derived/XQParticleTraceData.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Tests/XQDatabaseTestSupport.h"
#include "LibUnstructXQFx/Xqfx/XQFxNodeBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedCuttingPlaneBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedItemBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedIsosurfaceBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedIsovolumeBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedParticleTraceGroupBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultValuesBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The search restarts one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa". The tests use the number to tell a message logged once from one logged again for
// a later frame.
size_t xqfxDerGapsCount(std::string const& text, std::string const& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

// Each helper below switches over this enum without a default branch. A new kind therefore needs a
// case in each of those switches, and an entry in the lists the tests loop over, before it is
// exercised.
enum class XQFxDerGapsKind
{
    CuttingPlane,
    CutSurface,
    IsoSurface,
    IsoVolume
};

// Gives the text for SCOPED_TRACE, so that a failure inside a loop over the kinds names the object
// it belongs to.
char const* xqfxDerGapsName(XQFxDerGapsKind kind)
{
    switch (kind)
    {
    case XQFxDerGapsKind::CuttingPlane: return "cutting plane";
    case XQFxDerGapsKind::CutSurface: return "cut surface";
    case XQFxDerGapsKind::IsoSurface: return "isosurface";
    case XQFxDerGapsKind::IsoVolume: return "isovolume";
    }
    // Reached only for a value outside the four enumerators. It keeps a defined return on each
    // path.
    return "";
}

// One object of the kind over both parts (the cut surface over the first), mapping the scalar.
void xqfxDerGapsAdd(XQFrameSet* frameSet, XQFxDerGapsKind kind, XQResultID const& mapScalar)
{
    // The iso values below are taken from the range of result 1, whatever scalar the object maps.
    // An ASSERT in this void helper leaves only the helper: the calling test goes on, without the
    // object, and is still marked as failed.
    XQColorLegend const* legend = frameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, XQResultID(1, -1));
    ASSERT_NE(nullptr, legend);
    double const low = legend->GetRange().GetMin();
    double const high = legend->GetRange().GetMax();
    switch (kind)
    {
    case XQFxDerGapsKind::CuttingPlane:
    {
        // The plane y = 0.5, whose normal points along y.
        XQFxExpTestAddPlane(frameSet, XQVector(1.0, 0.5, 0.5), XQVector(0, 1, 0), mapScalar);
        break;
    }
    case XQFxDerGapsKind::CutSurface:
    {
        // The four corners span a rectangle at z = 0.5, from x = 0.25 to 1.75 and y = 0.25 to
        // 0.75, listed in order around its edge.
        XQFxExpTestAddQuadCut(frameSet, XQVector(0.25, 0.25, 0.5), XQVector(1.75, 0.25, 0.5), XQVector(1.75, 0.75, 0.5),
                              XQVector(0.25, 0.75, 0.5), mapScalar);
        break;
    }
    case XQFxDerGapsKind::IsoSurface:
    {
        XQIsoSurfaceManager* surfaces = frameSet->GetIsoSurfaceManager();
        // Add returns the index that the setters below need. The iso scalar, which shapes the
        // surface, and the mapped scalar, which colours it, are set separately, so the test can
        // take the legend from the second without touching the first.
        int const surface = surfaces->Add(-1, false);
        surfaces->SetIsoScalarID(surface, XQResultID(1, -1));
        // The middle of the legend range, so a range of 2 to 10 gives 6. A value at or beyond an
        // end could leave the surface empty and the export with nothing to write.
        surfaces->SetIsoScalarValue(surface, 0.5 * (low + high));
        surfaces->SetMapScalarID(surface, mapScalar);
        break;
    }
    case XQFxDerGapsKind::IsoVolume:
    {
        XQIsoVolumeManager* volumes = frameSet->GetIsoVolumeManager();
        int const volume = volumes->Add(-1, false);
        volumes->SetIsoScalarID(volume, XQResultID(1, -1));
        // The volume keeps the lower half of the range: with 2 to 10 it spans 2 to 6. The upper
        // limit cuts through the model, so the volume is a real part of it and not the whole.
        volumes->SetMinIsoScalarValue(volume, low);
        volumes->SetMaxIsoScalarValue(volume, 0.5 * (low + high));
        volumes->SetMapScalarID(volume, mapScalar);
        break;
    }
    }
}

// Brings every frame's displays of the kind up to date, as the export does.
void xqfxDerGapsUpdate(XQFrameSet* frameSet, XQFxDerGapsKind kind)
{
    // Each frame has its own displays, all built from the one parameter array in the frame set's
    // manager. A frame left out here would have its displays built later, during the export.
    for (int f = 0; f < frameSet->GetNumFrames(); ++f)
    {
        XQFrame* frame = frameSet->GetFrame(f);
        switch (kind)
        {
        case XQFxDerGapsKind::CuttingPlane:
            frame->UpdateCutPlanes(frameSet->GetCutPlaneManager()->GetParameterArray(), false, nullptr);
            break;
        case XQFxDerGapsKind::CutSurface:
            frame->UpdateCutSurfaces(frameSet->GetCutSurfaceManager()->GetParameterArray(), false, nullptr);
            break;
        case XQFxDerGapsKind::IsoSurface:
            frame->UpdateIsoSurfaces(frameSet->GetIsoSurfaceManager()->GetParameterArray(), false, nullptr);
            break;
        case XQFxDerGapsKind::IsoVolume:
            frame->UpdateIsoVolumes(frameSet->GetIsoVolumeManager()->GetParameterArray(), false, nullptr);
            break;
        }
    }
}

// Runs the kind's export step alone on the database.
bool xqfxDerGapsExport(XQFxExport& exporter, XQFxDatabase* database, XQFrameSet* frameSet, XQFxDerGapsKind kind)
{
    // Calls the step directly and not through AddCase, so a test can look at the derived object's
    // block alone. The isovolume step takes one more argument than the others, which is left null
    // here.
    switch (kind)
    {
    case XQFxDerGapsKind::CuttingPlane: return exporter.ExportCutplanes(database, frameSet, 1, nullptr);
    case XQFxDerGapsKind::CutSurface: return exporter.ExportCutSurfaces(database, frameSet, 1, nullptr);
    case XQFxDerGapsKind::IsoSurface: return exporter.ExportIsoSurfaces(database, frameSet, 1, nullptr);
    case XQFxDerGapsKind::IsoVolume: return exporter.ExportIsoVolumes(database, frameSet, nullptr, 1, nullptr);
    }
    return false;
}

// State IDs of the kind's first block in the database.
std::vector<int> xqfxDerGapsStateIds(XQFxDatabase& database, XQFxDerGapsKind kind)
{
    // Stays empty when the block is absent or can't be read, so the caller's comparison with the
    // expected IDs fails instead of dereferencing null.
    std::vector<int> ids;
    // A generic lambda, because the four block classes are used through their own types. It needs
    // only ReadBlock, GetNumStates and GetState from them, and a state with m_stateID.
    auto collect = [&](auto* block) {
        if (!block || !block->ReadBlock()) return;
        for (int s = 0; s < block->GetNumStates(); ++s) ids.push_back(block->GetState(s)->m_stateID);
    };
    switch (kind)
    {
    case XQFxDerGapsKind::CuttingPlane:
        // The cast is unchecked, so the block type constant and the class named here must belong
        // together. A null pointer stays null through the cast and is caught in the lambda.
        collect(static_cast<XQFxPrecomputedCuttingPlaneBlock*>(database.GetBlockByIndex(XQFX_BLOCK_PRECOMPUTED_CUTTING_PLANE, 0)));
        break;
    case XQFxDerGapsKind::CutSurface:
        // Cut surfaces have no block type of their own here: they are looked up as general
        // precomputed items, unlike the other three kinds.
        collect(static_cast<XQFxPrecomputedItemBlock*>(database.GetBlockByIndex(XQFX_BLOCK_PRECOMPUTED_ITEM, 0)));
        break;
    case XQFxDerGapsKind::IsoSurface:
        collect(static_cast<XQFxPrecomputedIsosurfaceBlock*>(database.GetBlockByIndex(XQFX_BLOCK_PRECOMPUTED_ISOSURFACE, 0)));
        break;
    case XQFxDerGapsKind::IsoVolume:
        collect(static_cast<XQFxPrecomputedIsovolumeBlock*>(database.GetBlockByIndex(XQFX_BLOCK_PRECOMPUTED_ISOVOLUME, 0)));
        break;
    }
    return ids;
}

// Drops the result legend of one scalar when the export announces the step named by the message, so that the
// steps before it still find the legend.
class XQFxDerGapsLegendDropper : public XQProgress
{
public:
    // An ID without a legend turns the object into a plain recorder of messages, which is how the
    // runs that should succeed use it. The text must equal the announced message exactly.
    XQFxDerGapsLegendDropper(XQFrameSet* frameSet, XQResultID const& id, std::string const& message)
        : m_frameSet(frameSet)
        , m_id(id)
        , m_message(message)
    {
    }

    // The export calls this with each message it announces, before the step's work begins.
    // Deleting the legend from inside the call is what lets the test change the frame set in the
    // middle of AddCase.
    void OnUpdateMessage(XQString const& message) override
    {
        // Recorded before the comparison, so the message that triggers the drop is in the list as
        // well. When the step then fails, it is the last entry.
        m_messages.push_back(zrf::String(message).toUtf8String());
        if (m_messages.back() != m_message) return;
        XQColorLegendHandler* legends = m_frameSet->GetLegendHandler();
        // Walks down from the last legend, so that a deletion can't shift an index that is still
        // to be visited.
        for (int i = legends->GetNumLegends() - 1; i >= 0; --i)
        {
            XQColorLegend const* legend = legends->GetLegend(i);
            // Type and ID must both match. Legends of other types, and those of other scalars such
            // as result 1 on the parts, stay in place.
            if (legend && legend->GetType() == XQ_LEGEND_TYPE_RESULT && legend->GetTypeID() == m_id)
            {
                legends->DeleteLegend(i);
                ++m_dropped;
            }
        }
    }

    // A plain pointer that keeps nothing alive. The frame set must outlive this object, which
    // holds in the test because it is declared first.
    XQFrameSet* m_frameSet;
    XQResultID m_id;
    std::string m_message;
    std::vector<std::string> m_messages;
    // Lets the test prove that the legend was really there and was removed by this class, and not
    // absent from the start.
    int m_dropped = 0;
};

} // namespace

// Each kind is exported twice with the same setup. The first run keeps the legend and must
// succeed, which shows that the failure of the second run comes from the dropped legend alone.
TEST(XQFxExportDerivedGapsTest, MappedScalarWithoutLegendFailsTheDerivedObjectStep)
{
    // Differs from the scalar on the parts, so removing its legend affects only the derived
    // object.
    XQResultID const pressure(2, 5);
    struct Case
    {
        XQFxDerGapsKind kind;
        char const* message;
    };
    // The texts must match what the export announces. If one of them changed, the legend would
    // never be dropped, and the check that looks for the message in the recorded list would fail
    // first.
    for (Case const& c : {Case{XQFxDerGapsKind::CuttingPlane, "Exporting cutting planes..."},
                          Case{XQFxDerGapsKind::CutSurface, "Exporting cut surfaces..."},
                          Case{XQFxDerGapsKind::IsoSurface, "Exporting iso surfaces..."},
                          Case{XQFxDerGapsKind::IsoVolume, "Exporting iso volumes..."}})
    {
        SCOPED_TRACE(xqfxDerGapsName(c.kind));
        for (bool drop : {false, true})
        {
            SCOPED_TRACE(drop);
            zrf::ref<XQDatabase> database = XQFxExpTestDatabase(new XQTestDataInterface);
            // The parts show the fringes of result 1; only the derived object maps the pressure.
            zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), [](XQFrameGenerator*) {});
            // The object is added before the model is generated again. The legend of the pressure
            // must exist after that, or there would be nothing to drop and the successful run
            // would fail too.
            xqfxDerGapsAdd(frameSet.p(), c.kind, pressure);
            ASSERT_TRUE(frameSet->GetGenerator()->GenerateDisplayModel(-1, nullptr, false, false, nullptr));
            ASSERT_NE(nullptr, frameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, pressure));
            // Displays built while the legend exists; the export finds them up to date.
            xqfxDerGapsUpdate(frameSet.p(), c.kind);
            // Confirms for the first frame that the parts use result 1. Otherwise the parts' own
            // lookup of the pressure legend could cause the failure, and the test would pass for
            // the wrong reason.
            for (int j = 0; j < frameSet->GetFrame(0)->GetNumParts(); ++j)
            {
                ASSERT_NE(nullptr, frameSet->GetFrame(0)->GetPart(j)->GetScalarResult());
                ASSERT_EQ(XQResultID(1, -1), frameSet->GetFrame(0)->GetPart(j)->GetScalarResult()->GetID());
            }

            // In the run that keeps the legend, result 99 stands for a scalar without one. The
            // messages are still recorded, but nothing is deleted.
            XQFxDerGapsLegendDropper progress(frameSet.p(), drop ? pressure : XQResultID(99, -1), c.message);
            zrf::ref<XQFxZipMemFile> file(new XQFxZipMemFile);
            XQFxExport exporter;
            ASSERT_TRUE(exporter.Create(file.p()));
            zrf::LogCaptureScope capture;
            // AddCase returns the number of the new case, 1 in an empty file, or -1 on failure.
            int const caseId = exporter.AddCase(frameSet.p(), nullptr, nullptr, nullptr, &progress);
            // Its result isn't asserted, since the file of a failed case isn't used any further.
            exporter.Close();
            std::string const log = XQFxExpTestLog(capture);
            // The step was reached with the legend in place: the results step had it too.
            ASSERT_NE(std::find(progress.m_messages.begin(), progress.m_messages.end(), c.message), progress.m_messages.end());
            EXPECT_EQ(drop ? 1 : 0, progress.m_dropped);
            EXPECT_EQ(drop ? -1 : 1, caseId) << log;
            // The message appears once although the frame set has several frames, so the step
            // stops at the first failure and doesn't repeat it frame by frame.
            EXPECT_EQ(drop ? 1u : 0u, xqfxDerGapsCount(log, "No color legend found for scalar result")) << log;
            // Nothing ran after the failed step.
            if (drop)
            {
                EXPECT_EQ(c.message, progress.m_messages.back());
            }
        }
    }
}

// A frame whose data-state ID is negative is written under its index plus one, while a frame with
// a valid ID keeps that ID. Both sorts are mixed in one export, so that neither rule can be
// applied to the whole frame set.
TEST(XQFxExportDerivedGapsTest, NegativeStateIdBecomesTheFrameNumber)
{
    for (XQFxDerGapsKind kind :
         {XQFxDerGapsKind::CuttingPlane, XQFxDerGapsKind::CutSurface, XQFxDerGapsKind::IsoSurface, XQFxDerGapsKind::IsoVolume})
    {
        SCOPED_TRACE(xqfxDerGapsName(kind));
        zrf::ref<XQDatabase> database = XQFxExpTestDatabase(new XQTestDataInterface);
        zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), [](XQFrameGenerator*) {});
        ASSERT_EQ(3, frameSet->GetNumFrames());
        xqfxDerGapsAdd(frameSet.p(), kind, XQResultID(1, -1));
        // Frames 0 and 2 have no data-state ID.
        frameSet->GetFrame(0)->SetDataStateID(-1);
        frameSet->GetFrame(2)->SetDataStateID(-1);
        ASSERT_EQ(-1, frameSet->GetFrame(0)->GetDataStateID());
        // The middle frame keeps its ID as the counterpart: if the frame number were used
        // throughout, it would be written as 2.
        ASSERT_EQ(101, frameSet->GetFrame(1)->GetDataStateID());

        XQFxExpTestContainer container;
        ASSERT_TRUE(container.created);
        XQFxExport exporter;
        ASSERT_TRUE(xqfxDerGapsExport(exporter, &container.database, frameSet.p(), kind));
        // The container has to be closed before its file is parsed, as the reader below opens the
        // finished zip.
        ASSERT_TRUE(container.Close());

        XQFxExpTestParsed read(container.file.p());
        ASSERT_TRUE(read.opened);
        // Frame 0 has -1 and gives 0 + 1 = 1, frame 1 keeps 101, and frame 2 has -1 and gives 2 +
        // 1 = 3.
        EXPECT_EQ((std::vector<int>{1, 101, 3}), xqfxDerGapsStateIds(read.database, kind));
    }
}

// Exports the same frame set twice into one file. The first case has no planes and fixes the ID
// counters; the second adds a hidden and a shown plane, whose blocks must start exactly where the
// counters stood.
TEST(XQFxExportDerivedGapsTest, CuttingPlanePiecesContinueTheDatabaseGeometryIdsAndAHiddenPlaneTakesNone)
{
    zrf::ref<XQDatabase> database = XQFxExpTestDatabase(new XQTestDataInterface);
    zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), [](XQFrameGenerator*) {});
    ASSERT_EQ(3, frameSet->GetNumFrames());
    zrf::ref<XQFxZipMemFile> file(new XQFxZipMemFile);
    {
        XQFxExport exporter;
        ASSERT_TRUE(exporter.Create(file.p()));
        ASSERT_EQ(1, exporter.AddCase(frameSet.p(), nullptr, nullptr, nullptr, nullptr));
        ASSERT_TRUE(exporter.Close());
    }
    int g = -1;
    int item = -1;
    {
        XQFxExpTestParsed read(file.p());
        ASSERT_TRUE(read.opened);
        // The next free numbers after the first case. The node counter gives the start of the
        // plane's pieces, the item counter the ID of the cutting plane block itself.
        g = read.database.GetNextUnusedBlockID(XQFX_BLOCK_NODES);
        item = read.database.GetNextUnusedBlockID(XQFX_BLOCK_PRECOMPUTED_ITEM);
        // Above 1 means that the first case has written node blocks. With g at 1, a numbering that
        // starts afresh would look the same as one that continues.
        ASSERT_GT(g, 1);
    }

    // The hidden plane comes first: were it written, it would take the first IDs. The shown one cuts both parts.
    XQCutPlaneManager* planes = frameSet->GetCutPlaneManager();
    int const hidden = planes->Add(-1, false);
    planes->SetPos(hidden, XQVector(1.0, 0.5, 0.5));
    planes->SetNormal(hidden, XQVector(1, 0, 0));
    planes->GetAttributes(hidden)->visible = false;
    xqfxDerGapsAdd(frameSet.p(), XQFxDerGapsKind::CuttingPlane, XQResultID(1, -1));
    // The helper doesn't return the index of the plane it adds, so it is taken as the last one.
    int const shown = planes->GetNumPlanes() - 1;
    // Equal indices would mean that the helper returned early and added no plane.
    ASSERT_NE(hidden, shown);

    // The second case appends to the database: its geometry is known, so the plane starts at the database's counter.
    {
        XQFxExport exporter;
        ASSERT_TRUE(exporter.Open(file.p()));
        // The result 2 shows that the case was appended and that the first one was kept.
        ASSERT_EQ(2, exporter.AddCase(frameSet.p(), nullptr, nullptr, nullptr, nullptr));
        ASSERT_TRUE(exporter.Close());
    }
    XQFxExpTestParsed read(file.p());
    ASSERT_TRUE(read.opened);
    XQFxDatabase& db = read.database;
    ASSERT_EQ(1, db.GetNumBlocks(XQFX_BLOCK_PRECOMPUTED_CUTTING_PLANE));
    auto* block = XQFxExpTestBlockAt<XQFxPrecomputedCuttingPlaneBlock>(db, XQFX_BLOCK_PRECOMPUTED_CUTTING_PLANE, 0);
    ASSERT_NE(nullptr, block);
    // The cutting plane block takes its ID from the counter of the precomputed items, not from one
    // of its own.
    EXPECT_EQ(item, block->GetID());
    EXPECT_EQ(planes->GetParameters(shown)->GetID(), block->GetCuttingPlaneID());
    ASSERT_EQ(3, block->GetNumStates());
    // Runs on across states and isn't reset: state 0 has g and g + 1, state 1 has g + 2 and g + 3,
    // state 2 has g + 4 and g + 5.
    int expected = g;
    for (int s = 0; s < 3; ++s)
    {
        SCOPED_TRACE(s);
        XQFxPrecomputedCuttingPlaneState const* state = block->GetState(s);
        EXPECT_EQ(100 + s, state->m_stateID);
        ASSERT_EQ(2, state->m_parts.GetSize());
        for (int k = 0; k < 2; ++k)
        {
            XQFxPrecomputedItemPart const* part = state->m_parts[k];
            // The nodes and the faces of one piece share a number, though they are blocks of
            // different types. One counter is therefore enough for both.
            EXPECT_EQ(expected, part->m_nodeBlockID) << k;
            EXPECT_EQ(expected, part->m_ifsBlockID) << k;
            auto* nodes = static_cast<XQFxNodeBlock*>(db.GetBlockByID(XQFX_BLOCK_NODES, expected));
            ASSERT_NE(nullptr, nodes) << k;
            ASSERT_TRUE(nodes->ReadBlock());
            EXPECT_GT(nodes->GetNumNodes(), 0) << k;
            EXPECT_NE(nullptr, db.GetBlockByID(XQFX_BLOCK_INDEXED_FACE_SET, expected)) << k;
            ++expected;
        }
    }
    // g ... g + 5 and nothing more.
    EXPECT_EQ(g + 6, db.GetNextUnusedBlockID(XQFX_BLOCK_NODES));
    EXPECT_EQ(nullptr, db.GetBlockByID(XQFX_BLOCK_INDEXED_FACE_SET, g + 6));
}

// The frame numbers its traces across all groups, hidden ones included: the hidden group holds 0
// to 2 and the shown one 3 and 4. An export that counted only the shown groups would write traces
// 0 and 1 under the shown group's ID.
TEST(XQFxExportDerivedGapsTest, ShownGroupAfterAHiddenOneWritesTheFramesTracesThreeAndFour)
{
    zrf::ref<XQDatabase> database = XQFxExpTestDatabase(new XQTestDataInterface);
    zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), {100}, [](XQFrameGenerator* generator) {
        generator->SetVectorResultID(XQResultID(3, -1));
    });
    ASSERT_EQ(1, frameSet->GetNumFrames());
    // Different seeds per group, so that traces 0 and 1 differ from traces 3 and 4.
    XQVectorArray hiddenSeeds;
    // These seeds have y = 0.2, 0.3 and 0.4, while the two of the shown group both have y = 0.7.
    for (int i = 0; i < 3; ++i) hiddenSeeds.AddGrow(XQVector(0.1, 0.2 + 0.1 * i, 0.2));
    XQVectorArray shownSeeds;
    for (int i = 0; i < 2; ++i) shownSeeds.AddGrow(XQVector(0.3 + 0.2 * i, 0.7, 0.6 + 0.1 * i));
    XQFxExpTestAddTraceGroup(frameSet.p(), 1, hiddenSeeds, false, XQResultID(1, -1));
    XQFxExpTestAddTraceGroup(frameSet.p(), 2, shownSeeds, true, XQResultID(1, -1));

    zrf::ref<XQFxZipMemFile> file = XQFxExpTestExport(frameSet.p());
    ASSERT_TRUE(file.p());

    XQFrame const* frame = frameSet->GetFrame(0);
    // Three hidden and two shown traces. The hidden ones are computed as well, which is why the
    // offset of 3 matters.
    ASSERT_EQ(5, frame->GetNumParticleTraces());
    XQFxExpTestParsed read(file.p());
    ASSERT_TRUE(read.opened);
    XQFxDatabase& db = read.database;
    ASSERT_EQ(1, db.GetNumBlocks(XQFX_BLOCK_PRECOMPUTED_PARTICLE_TRACE_GROUP));
    auto* block = XQFxExpTestBlockAt<XQFxPrecomputedParticleTraceGroupBlock>(db, XQFX_BLOCK_PRECOMPUTED_PARTICLE_TRACE_GROUP, 0);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(2, block->GetGroupID());
    EXPECT_EQ(1, block->GetMapScalarResultID());
    ASSERT_EQ(2, block->GetNumTraces());
    for (int t = 0; t < 2; ++t)
    {
        SCOPED_TRACE(t);
        // Trace t of the block must be trace 3 + t of the frame. Trace t is fetched too, as the
        // one a wrong offset would give.
        XQParticleTraceData const* source = frame->GetParticleTrace(3 + t)->GetData();
        XQParticleTraceData const* other = frame->GetParticleTrace(t)->GetData();
        ASSERT_TRUE(source && other);
        int const n = source->GetNumPoints();
        ASSERT_GT(n, 1);
        ASSERT_NE(nullptr, source->GetTimeArray());
        ASSERT_TRUE(source->HasMapScalars());
        // Makes sure that the two candidates can be told apart. With equal start points, the
        // comparison below would say less about which one was written.
        EXPECT_NE(source->GetPosition(0).y, other->GetPosition(0).y);

        XQFxPrecomputedParticleTraceGroupTrace const* record = block->GetTrace(t);
        // A trace's record holds only block IDs. Its positions lie in a node block, its times and
        // mapped scalars in two blocks of result values.
        auto* positions = static_cast<XQFxNodeBlock*>(db.GetBlockByID(XQFX_BLOCK_NODES, record->m_positionsBlockID));
        auto* times = static_cast<XQFxResultValuesBlock*>(db.GetBlockByID(XQFX_BLOCK_RESULT_VALUES, record->m_timeStampsBlockID));
        auto* scalars = static_cast<XQFxResultValuesBlock*>(db.GetBlockByID(XQFX_BLOCK_RESULT_VALUES, record->m_mapScalarsBlockID));
        ASSERT_TRUE(positions && times && scalars);
        ASSERT_TRUE(positions->ReadBlock());
        ASSERT_TRUE(times->ReadBlock());
        ASSERT_TRUE(scalars->ReadBlock());
        // All three blocks must have one entry per point, which also keeps the loop below within
        // their bounds.
        ASSERT_EQ(n, positions->GetNumNodes());
        ASSERT_TRUE(times->Get1DValues() && scalars->Get1DValues());
        ASSERT_EQ(n, times->Get1DValues()->GetNumItems());
        ASSERT_EQ(n, scalars->Get1DValues()->GetNumItems());
        for (int i = 0; i < n; ++i)
        {
            // The source values are narrowed to float, as the file stores them, and compared with
            // the small tolerance of EXPECT_FLOAT_EQ.
            EXPECT_FLOAT_EQ(static_cast<float>(source->GetPosition(i).x), positions->GetNodes()[i].x) << i;
            EXPECT_FLOAT_EQ(static_cast<float>(source->GetPosition(i).y), positions->GetNodes()[i].y) << i;
            EXPECT_FLOAT_EQ(static_cast<float>(source->GetPosition(i).z), positions->GetNodes()[i].z) << i;
            EXPECT_FLOAT_EQ(static_cast<float>(source->GetTimeValue(i)), (*times->Get1DValues())[i]) << i;
            EXPECT_FLOAT_EQ(static_cast<float>(source->GetMapScalarValue(i)), (*scalars->Get1DValues())[i]) << i;
        }
    }
    // The hidden group used no IDs: the shown group's positions are the last node blocks.
    EXPECT_EQ(block->GetTrace(0)->m_positionsBlockID + 1, block->GetTrace(1)->m_positionsBlockID);
    // The two position blocks follow each other and no node block comes after them. With the first
    // at 8, the second is 9 and the next free number is 10.
    EXPECT_EQ(block->GetTrace(1)->m_positionsBlockID + 1, db.GetNextUnusedBlockID(XQFX_BLOCK_NODES));
}
