#include "LibUnstructXQFx/XqfxExport/XQFxExport.h"
#include "LibUnstructXQFx/Tests/XQFxExportTestSupport.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOPartResults.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Tests/XQDatabaseTestSupport.h"
#include "LibUnstructGrid/Tests/XqfResultTestFiles.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/Xqf/XQFElementBlock.h"
#include "LibUnstructGrid/Xqf/XQFIndexedFaceSetBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqGeometryBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqStateInfoBlock.h"
#include "LibUnstructGrid/Xqf/XQFNodeBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxGeometryBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <dlfcn.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// While set, libzip reports WinZip AES as unsupported, so that the archive refuses a password.
bool g_xqfxGeomStatesNoAes = false;

} // namespace

// Takes the place of libzip's function in this test executable and forwards to it.
extern "C" int zip_encryption_method_supported(zip_uint16_t method, int encode)
{
    using Function = int (*)(zip_uint16_t, int);
    static Function const next = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "zip_encryption_method_supported"));
    if (g_xqfxGeomStatesNoAes && method == ZIP_EM_AES_256) return 0;
    return next ? next(method, encode) : 0;
}

namespace {

// The geometry block of the parsed database, read; null when it is missing or unreadable.
XQFxGeometryBlock* xqfxGeomStatesGeometry(XQFxExpTestParsed& read)
{
    return XQFxExpTestBlock<XQFxGeometryBlock>(read.database, XQFX_BLOCK_GEOMETRY, 1);
}

std::vector<int> xqfxGeomStatesStateIds(XQFxGeometryBlock const* geometry)
{
    std::vector<int> ids;
    for (int s = 0; s < geometry->GetNumStates(); ++s) ids.push_back(geometry->GetState(s)->GetStateID());
    return ids;
}

// Reads case 1 of the container back through the container reader and shows states 100-102 as the source does.
zrf::ref<XQFrameSet> xqfxGeomStatesReadBack(XQFxZipMemFile* file, zrf::ref<XQDatabase>* database)
{
    XQFxExpTestReader back(file);
    *database = back.database;
    if (!back.opened) return nullptr;
    return XQFxExpTestFrameSet(database->p(), [](XQFrameGenerator*) {});
}

// A block file with a surface part 10 (a triangle and a quad), a part 20 of two hexahedra and a part 30 whose
// element block holds no elements, all over one node block; states 1 and 2 show the same geometry.
std::string const& xqfxGeomStatesSurfaceModel()
{
    static std::string path;
    if (!path.empty()) return path;
    path = XqfTestFiles::TempPath("xqfx-geometry-states");
    bool const written = XqfTestFiles::WriteFile(path, XqfTestFiles::BINARY, false, [](XQFParser& parser) {
        auto id = [](int x, int y, int z) { return 101 + x + 3 * y + 6 * z; };
        auto* nodes = new XQFNodeBlock(&parser, 1);
        nodes->Allocate(12, true);
        for (int z = 0; z < 2; ++z)
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 3; ++x) nodes->AddNode(XQVector(x, y, z), id(x, y, z));

        auto* faceSet = new XQFIndexedFaceSetBlock(&parser, 1);
        faceSet->SetNodeBlockID(1);
        faceSet->SetPartID(10);
        faceSet->SetName(XQString(L"Skin"));
        faceSet->SetPolygonNodeIDMapping(zrf::TS_TRUE);
        faceSet->Allocate(2, 7, true);
        int const triangle[3] = {id(0, 0, 0), id(1, 0, 0), id(1, 1, 0)};
        int const quad[4] = {id(1, 0, 0), id(2, 0, 0), id(2, 1, 0), id(1, 1, 0)};
        bool ok = faceSet->AddPolygon(triangle, 3, 51) && faceSet->AddPolygon(quad, 4, 52);

        auto* solid = new XQFElementBlock(&parser, 2);
        solid->SetNodeBlockID(1);
        solid->SetPartID(20);
        solid->SetName(XQString(L"Solid"));
        solid->SetElementNodeIDMapping(zrf::TS_TRUE);
        int hexahedra[16];
        for (int h = 0; h < 2; ++h)
        {
            int const corners[8] = {id(h, 0, 0), id(h + 1, 0, 0), id(h + 1, 1, 0), id(h, 1, 0),
                                    id(h, 0, 1), id(h + 1, 0, 1), id(h + 1, 1, 1), id(h, 1, 1)};
            std::copy(corners, corners + 8, hexahedra + 8 * h);
        }
        int const hexahedronIds[2] = {1001, 1002};
        ok = solid->AddElements(XQFEM_HEXAHEDRONS, hexahedra, 2, hexahedronIds, -1, -1) && ok;

        auto* empty = new XQFElementBlock(&parser, 3);
        empty->SetNodeBlockID(1);
        empty->SetPartID(30);
        empty->SetName(XQString(L"Empty"));

        auto* geometry = new XQFLumarqGeometryBlock(&parser, 1);
        auto* step = new XQFLumarqGeometryStep();
        step->m_stepNumber = 1;
        step->m_stateNumber = 1;
        step->m_faceSetIDs.AddGrow(1);
        step->m_elementBlockIDs.AddGrow(2);
        step->m_elementBlockIDs.AddGrow(3);
        ok = geometry->AddStep(step) && ok;
        // The one geometry step applies to both states.
        auto* states = new XQFLumarqStateInfoBlock(&parser, 1);
        for (int state = 1; state <= 2; ++state)
        {
            auto* info = new XQFLumarqStateInfo;
            info->m_stateID = state;
            info->m_stepNumber = state;
            info->m_name = XQString::MakeForm("State %d", state);
            states->AddStateInfo(info);
        }
        ok = XqfTestFiles::AddAndWrite(parser, nodes) && ok;
        ok = XqfTestFiles::AddAndWrite(parser, faceSet) && ok;
        ok = XqfTestFiles::AddAndWrite(parser, solid) && ok;
        ok = XqfTestFiles::AddAndWrite(parser, empty) && ok;
        ok = XqfTestFiles::AddAndWrite(parser, geometry) && ok;
        return XqfTestFiles::AddAndWrite(parser, states) && ok;
    });
    if (!written) path = "unwritten";
    return path;
}

// A frame set of one state of the surface model, all FEM models shown.
zrf::ref<XQFrameSet> xqfxGeomStatesSurfaceFrames(XQDatabase* database, int stateId)
{
    zrf::ref<XQFrameSet> frameSet = XQFxExpTestEmptyFrameSet(database);
    XQIntArray states;
    states.AddGrow(stateId);
    XQIntArray models;
    database->GetMetaData()->GetAllFEMModelIDs(&models);
    frameSet->GetGenerator()->SetStateIDs(states);
    frameSet->GetGenerator()->SetFEMModelIDs(models);
    EXPECT_TRUE(frameSet->GetGenerator()->GenerateDisplayModel(-1, nullptr, false, false, nullptr));
    return frameSet;
}

} // namespace

TEST(XQFxExportGeometryStatesTest, StatesSharingTheirDisplayDataWriteOneGeometryState)
{
    for (bool const polygonModel : {true, false})
    {
        SCOPED_TRACE(polygonModel);
        zrf::ref<XQDatabase> database = XQFxExpTestDatabase(new XQTestDataInterface);
        zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), [](XQFrameGenerator*) {});
        // Without displacements the frames of states 100-102 take their display data from the first frame.
        ASSERT_EQ(3, frameSet->GetNumFrames());
        for (int f = 1; f < 3; ++f)
            for (int p = 0; p < 2; ++p)
            {
                XQPart const* first = frameSet->GetFrame(0)->GetPart(p);
                ASSERT_EQ(first->GetVizDataIFS(), frameSet->GetFrame(f)->GetPart(p)->GetVizDataIFS());
                ASSERT_EQ(first->GetVizDataVertices(), frameSet->GetFrame(f)->GetPart(p)->GetVizDataVertices());
            }
        zrf::ref<XQFxZipMemFile> file(new XQFxZipMemFile);
        ASSERT_EQ(1, XQFxExpTestExportCase(file.p(), frameSet.p(), true, polygonModel, true));

        {
            XQFxExpTestParsed read(file.p());
            ASSERT_TRUE(read.opened);
            XQFxGeometryBlock const* geometry = xqfxGeomStatesGeometry(read);
            ASSERT_NE(nullptr, geometry);
            EXPECT_EQ(std::vector<int>{100}, xqfxGeomStatesStateIds(geometry));
            std::vector<XQFxGeometryPart> const parts = geometry->GetState(0)->GetGeometryParts(0);
            ASSERT_EQ(2u, parts.size());
            EXPECT_EQ(1, parts[0].m_blockID);
            EXPECT_EQ(2, parts[1].m_blockID);
            EXPECT_EQ(2, read.database.GetNumBlocks(XQFX_BLOCK_NODES));
            EXPECT_EQ(2, read.database.GetNumBlocks(XQFX_BLOCK_ELEMENTS));
        }

        // Every state reads back over that one geometry state, with its own values.
        zrf::ref<XQDatabase> readBack;
        zrf::ref<XQFrameSet> readFrames = xqfxGeomStatesReadBack(file.p(), &readBack);
        ASSERT_TRUE(readFrames.p());
        ASSERT_EQ(3, readFrames->GetNumFrames());
        for (int f = 0; f < 3; ++f)
        {
            SCOPED_TRACE(f);
            XQFrame const* source = frameSet->GetFrame(f);
            XQFrame const* target = readFrames->GetFrame(f);
            EXPECT_EQ(source->GetDataStateID(), target->GetDataStateID());
            ASSERT_EQ(2, target->GetNumParts());
            for (int p = 0; p < 2; ++p)
            {
                EXPECT_GT(target->GetPart(p)->GetNumNodes(), 0);
                ASSERT_TRUE(target->GetPart(p)->GetScalarResult() && target->GetPart(p)->GetScalarResult()->GetDataScalarPart());
                XQRealArray const* a = source->GetPart(p)->GetScalarResult()->GetDataScalarPart()->GetResults();
                XQRealArray const* b = target->GetPart(p)->GetScalarResult()->GetDataScalarPart()->GetResults();
                ASSERT_TRUE(a && b);
                if (polygonModel) continue; // re-indexed through the polygon model
                ASSERT_EQ(a->GetNumItems(), b->GetNumItems());
                for (int i = 0; i < a->GetNumItems(); ++i) EXPECT_FLOAT_EQ(static_cast<float>((*a)[i]), static_cast<float>((*b)[i]));
            }
        }
    }
}

TEST(XQFxExportGeometryStatesTest, FrameWhoseDisplayDataChangedGetsANewStateReferencingTheEarlierBlocks)
{
    for (bool const polygonModel : {true, false})
    {
        SCOPED_TRACE(polygonModel);
        zrf::ref<XQDatabase> database = XQFxExpTestDatabase(new XQTestDataInterface);
        zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), [](XQFrameGenerator* generator) {
            generator->m_displacementResultID = 4;
        });
        ASSERT_EQ(3, frameSet->GetNumFrames());
        // State 101 shows the display data of state 100; in state 102 only part 0 is displaced anew.
        XQFrame* first = frameSet->GetFrame(0);
        for (int p = 0; p < 2; ++p)
        {
            for (int f : {1, 2})
            {
                if (f == 2 && p == 0) continue;
                frameSet->GetFrame(f)->GetPart(p)->SetVizDataIFS(first->GetPart(p)->GetVizDataIFS());
                frameSet->GetFrame(f)->GetPart(p)->SetVizDataVertices(first->GetPart(p)->GetVizDataVertices());
            }
        }
        ASSERT_NE(first->GetPart(0)->GetVizDataVertices(), frameSet->GetFrame(2)->GetPart(0)->GetVizDataVertices());

        zrf::ref<XQFxZipMemFile> file(new XQFxZipMemFile);
        zrf::LogCaptureScope capture;
        ASSERT_EQ(1, XQFxExpTestExportCase(file.p(), frameSet.p(), true, polygonModel, true));
        std::string log;
        for (zrf::String const& line : capture.lines()) log += line.toUtf8String() + "\n";
        EXPECT_EQ(std::string::npos, log.find("Cannot find the geometry state")) << log;
        {
            XQFxExpTestParsed read(file.p());
            ASSERT_TRUE(read.opened);
            XQFxGeometryBlock const* geometry = xqfxGeomStatesGeometry(read);
            ASSERT_NE(nullptr, geometry);
            // State 102 is new; state 101 keeps the geometry of state 100 now that the block has several states.
            EXPECT_EQ((std::vector<int>{100, 101, 102}), xqfxGeomStatesStateIds(geometry));
            EXPECT_EQ(2, read.database.GetNumBlocks(XQFX_BLOCK_NODES));
            EXPECT_EQ(2, read.database.GetNumBlocks(XQFX_BLOCK_ELEMENTS));
            std::vector<XQFxGeometryPart> const written = geometry->GetState(0)->GetGeometryParts(0);
            ASSERT_EQ(2u, written.size());
            for (int s = 1; s < geometry->GetNumStates(); ++s)
            {
                std::vector<XQFxGeometryPart> const parts = geometry->GetState(s)->GetGeometryParts(0);
                ASSERT_EQ(written.size(), parts.size());
                EXPECT_EQ(geometry->GetState(0)->GetAPIGeometryID(0), geometry->GetState(s)->GetAPIGeometryID(0));
                for (size_t p = 0; p < parts.size(); ++p)
                {
                    EXPECT_EQ(written[p].m_partID, parts[p].m_partID);
                    EXPECT_EQ(written[p].m_blockID, parts[p].m_blockID);
                    EXPECT_EQ(written[p].m_blockType, parts[p].m_blockType);
                }
            }
        }

        // The reader finds the geometry of every state.
        zrf::ref<XQDatabase> readBack;
        zrf::ref<XQFrameSet> readFrames = xqfxGeomStatesReadBack(file.p(), &readBack);
        ASSERT_TRUE(readFrames.p());
        ASSERT_EQ(3, readFrames->GetNumFrames());
        for (int f = 0; f < 3; ++f)
        {
            ASSERT_EQ(2, readFrames->GetFrame(f)->GetNumParts());
            for (int p = 0; p < 2; ++p) EXPECT_GT(readFrames->GetFrame(f)->GetPart(p)->GetNumNodes(), 0) << f << " " << p;
        }
    }
}

TEST(XQFxExportGeometryStatesTest, AppendedStateKeepsTheGeometryOfStatesWrittenOverOneState)
{
    for (bool const polygonModel : {true, false})
    {
        SCOPED_TRACE(polygonModel);
        zrf::ref<XQDatabase> database = XQFxExpTestDatabase(new XQTestDataInterface);
        zrf::ref<XQFrameSet> allStates = XQFxExpTestFrameSet(database.p(), [](XQFrameGenerator*) {});
        zrf::ref<XQFrameSet> middleState = XQFxExpTestFrameSet(database.p(), {101}, [](XQFrameGenerator*) {});
        ASSERT_EQ(1, middleState->GetNumFrames());
        zrf::ref<XQFxZipMemFile> file(new XQFxZipMemFile);
        // States 100-102 share one geometry state; a second case of state 101 alone reuses the database.
        ASSERT_EQ(1, XQFxExpTestExportCase(file.p(), allStates.p(), true, polygonModel, true));
        ASSERT_EQ(1, XQFxExpTestExportCase(file.p(), middleState.p(), false, polygonModel, true));
        {
            XQFxExpTestParsed read(file.p());
            ASSERT_TRUE(read.opened);
            XQFxGeometryBlock const* geometry = xqfxGeomStatesGeometry(read);
            ASSERT_NE(nullptr, geometry);
            std::vector<int> ids = xqfxGeomStatesStateIds(geometry);
            std::sort(ids.begin(), ids.end());
            EXPECT_EQ((std::vector<int>{100, 101, 102}), ids);
        }
        // The first case still reads every state.
        zrf::ref<XQDatabase> readBack;
        zrf::ref<XQFrameSet> readFrames = xqfxGeomStatesReadBack(file.p(), &readBack);
        ASSERT_TRUE(readFrames.p());
        ASSERT_EQ(3, readFrames->GetNumFrames());
        for (int f = 0; f < 3; ++f)
        {
            ASSERT_EQ(2, readFrames->GetFrame(f)->GetNumParts());
            for (int p = 0; p < 2; ++p) EXPECT_GT(readFrames->GetFrame(f)->GetPart(p)->GetNumNodes(), 0) << f << " " << p;
        }
    }
}

TEST(XQFxExportGeometryStatesTest, SurfacePartKeepsBlockTypeOneAndPartWithoutNodesIsInNoState)
{
    std::string const& path = xqfxGeomStatesSurfaceModel();
    for (bool const polygonModel : {true, false})
    {
        SCOPED_TRACE(polygonModel);
        zrf::ref<XQDatabase> database(new XQDatabase(new XqfResultTestFiles::Reader));
        database->SetFilename(XQString(path.c_str()));
        ASSERT_TRUE(database->Open(nullptr, nullptr)) << path;
        zrf::ref<XQFrameSet> firstState = xqfxGeomStatesSurfaceFrames(database.p(), 1);
        zrf::ref<XQFrameSet> secondState = xqfxGeomStatesSurfaceFrames(database.p(), 2);
        ASSERT_EQ(1, firstState->GetNumFrames());
        ASSERT_EQ(3, firstState->GetFrame(0)->GetNumParts());
        ASSERT_EQ(0, firstState->GetFrame(0)->GetPart(2)->GetNumNodes());

        // A writer that keeps its database open: the second case's state references the blocks of the first.
        zrf::ref<XQFxZipMemFile> file(new XQFxZipMemFile);
        {
            XQFxExport exporter(true);
            exporter.m_settings.exportPolygonModel = polygonModel;
            exporter.m_settings.visiblePartsOnly = false;
            ASSERT_TRUE(exporter.Create(file.p()));
            EXPECT_EQ(1, exporter.AddCase(firstState.p(), nullptr, nullptr, nullptr, nullptr));
            EXPECT_EQ(2, exporter.AddCase(secondState.p(), nullptr, nullptr, nullptr, nullptr));
            ASSERT_TRUE(exporter.Close());
        }
        XQFxExpTestParsed read(file.p());
        ASSERT_TRUE(read.opened);
        XQFxGeometryBlock const* geometry = xqfxGeomStatesGeometry(read);
        ASSERT_NE(nullptr, geometry);
        ASSERT_EQ((std::vector<int>{1, 2}), xqfxGeomStatesStateIds(geometry));
        EXPECT_EQ(1, read.database.GetNumBlocks(XQFX_BLOCK_INDEXED_FACE_SET));
        EXPECT_EQ(1, read.database.GetNumBlocks(XQFX_BLOCK_ELEMENTS));
        EXPECT_EQ(2, read.database.GetNumBlocks(XQFX_BLOCK_NODES));
        for (int s = 0; s < 2; ++s)
        {
            SCOPED_TRACE(s);
            XQFxGeometryState const* state = geometry->GetState(s);
            std::vector<XQFxGeometryPart> parts;
            for (int g = 0; g < state->GetGeometryCountPerState(); ++g)
                for (XQFxGeometryPart const& part : state->GetGeometryParts(g)) parts.push_back(part);
            ASSERT_EQ(2u, parts.size());
            EXPECT_EQ(10, parts[0].m_partID);
            EXPECT_EQ(1, parts[0].m_blockID);
            EXPECT_EQ(XQFX_BLOCK_INDEXED_FACE_SET, parts[0].m_blockType);
            EXPECT_EQ(20, parts[1].m_partID);
            EXPECT_EQ(2, parts[1].m_blockID);
            EXPECT_EQ(XQFX_BLOCK_ELEMENTS, parts[1].m_blockType);
        }
    }
}

TEST(XQFxExportGeometryStatesTest, UnreadableDatabaseStopsTheSearchForACompatibleOne)
{
    enum Damage
    {
        NONE,
        DATABASE_DOCUMENT,
        STATE_INFO
    };
    // Database 1 and 2 hold the same source with other part flags; database 2 suits the frame set.
    for (Damage const damage : {NONE, DATABASE_DOCUMENT, STATE_INFO})
    {
        SCOPED_TRACE(damage);
        zrf::ref<XQDatabase> database = XQFxExpTestDatabase(new XQTestDataInterface);
        zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), [](XQFrameGenerator*) {});
        zrf::ref<XQFxZipMemFile> file(new XQFxZipMemFile);
        XQPartAttributes& look = frameSet->GetPartAttributes(0)->GetPartAttributes();
        ASSERT_TRUE(look.SetDrawStyle(XQ_DRAWSTYLE_OUTLINE));
        ASSERT_EQ(1, XQFxExpTestExportCase(file.p(), frameSet.p(), true, true, true));
        ASSERT_TRUE(look.SetDrawStyle(XQ_DRAWSTYLE_SURFACE));
        ASSERT_EQ(2, XQFxExpTestExportCase(file.p(), frameSet.p(), false, true, true));

        XQString entry;
        if (damage == DATABASE_DOCUMENT) entry = XQString(L"Database001\\Database.xml");
        if (damage == STATE_INFO)
        {
            XQFxExpTestParsed read(file.p());
            ASSERT_TRUE(read.opened);
            ASSERT_NE(nullptr, read.database.GetStateInfoBlock());
            entry = XQString(L"Database001") + XQFxAccess::GetPathSeparator() + read.database.GetStateInfoBlock()->GetXmlFilename();
        }
        if (damage != NONE)
        {
            XQFxAccess access;
            ASSERT_TRUE(access.Open(file.p(), XQ_ZIP_READ_WRITE));
            ASSERT_TRUE(access.IsFileInArchive(entry)) << zrf::String(entry).toUtf8String();
            ASSERT_TRUE(access.WriteDataRaw(entry, "<broken", 7, true));
            ASSERT_TRUE(access.Close());
        }
        // A database that does not parse ends the search: a new database although database 2 would do. A state
        // listing that cannot be read only makes its own database unsuitable.
        EXPECT_EQ(damage == DATABASE_DOCUMENT ? 3 : 2, XQFxExpTestExportCase(file.p(), frameSet.p(), false, true, true));
    }
}

TEST(XQFxExportGeometryStatesTest, RefusedPasswordFailsCreateWithTheArchiveOpenUntilClose)
{
    zrf::ref<XQFxZipMemFile> file(new XQFxZipMemFile);
    XQFxExport exporter;
    exporter.m_settings.passwordEnabled = true;
    exporter.m_settings.password = XQString(L"Refused-Pw9");
    zrf::LogCaptureScope capture;
    g_xqfxGeomStatesNoAes = true;
    bool const created = exporter.Create(file.p());
    g_xqfxGeomStatesNoAes = false;
    EXPECT_FALSE(created);
    std::string log;
    for (zrf::String const& line : capture.lines()) log += line.toUtf8String() + "\n";
    EXPECT_NE(std::string::npos, log.find("Error setting password."));
    EXPECT_EQ(std::string::npos, log.find("Refused-Pw9"));

    // The created archive stays open: it takes a user text file until Close completes it.
    EXPECT_TRUE(exporter.WriteTextFile(XQString(L"notes"), XQString(L"kept")));
    EXPECT_TRUE(exporter.Close());
    EXPECT_FALSE(exporter.WriteTextFile(XQString(L"notes"), XQString(L"late")));
    XQFxAccess access;
    ASSERT_TRUE(access.Open(file.p(), XQ_ZIP_READ_ONLY));
    XQString text;
    EXPECT_TRUE(access.ReadDataString(XQString(L"UserData\\notes.txt"), &text));
    EXPECT_EQ(XQString(L"kept"), text);
    // Creation stopped before the main document.
    EXPECT_FALSE(access.IsFileInArchive(XQString(L"XQF.xml")));
}
