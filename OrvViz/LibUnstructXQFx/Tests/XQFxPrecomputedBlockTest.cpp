/*
 * Checks that precomputed cutting planes, isosurfaces and isovolumes survive being written and
 * read back, and which defaults apply when attributes are absent. The round trip fills one block
 * of each kind with states and parts, writes them through a DatabaseWriter, reopens the database
 * and compares the fields after ReadBlock(). It then loads the stored XML directly to see which
 * elements and attributes were written. The second test goes the other way and feeds hand-built
 * XML to the reading code.
 */
#include "LibCore/zrfLogCaptureScope.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructXQFx/Tests/XQFxTestDatabaseWriter.h"
#include "LibUnstructXQFx/Xqfx/XQFxNamespace.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedCuttingPlaneBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedIsosurfaceBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedIsovolumeBlock.h"

#include <gtest/gtest.h>

#include <string>

using xqfxtest::DatabaseWriter;
using xqfxtest::DatabaseWriterOptions;

namespace {

// Compares the r, g and b channels only, without a tolerance.
bool precomputedSameColor(XQByteColor const& a, XQByteColor const& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Gives the four block references consecutive IDs, so that a mix-up between fields shows: base 20
// gives 20, 21, 22 and 23. The caller receives a raw pointer and hands it on to the part array of
// a state.
XQFxPrecomputedItemPart* precomputedTestPart(int base)
{
    auto* part = new XQFxPrecomputedItemPart;
    part->m_ifsBlockID = base;
    part->m_nodeBlockID = base + 1;
    part->m_fringesResultBlockID = base + 2;
    part->m_fringesResultMapping = XQFEM_RESMAPPING_ELEMENT;
    part->m_vectorResultBlockID = base + 3;
    part->m_surfaceColor = XQByteColor(10, 20, 30);
    return part;
}

// Leaves the colour out, because isosurface parts are stored without one; the test compares it
// separately for the cutting plane.
void expectPrecomputedTestPart(XQFxPrecomputedItemPart const* part, int base)
{
    EXPECT_EQ(part->m_ifsBlockID, base);
    EXPECT_EQ(part->m_nodeBlockID, base + 1);
    EXPECT_EQ(part->m_fringesResultBlockID, base + 2);
    EXPECT_EQ(part->m_fringesResultMapping, XQFEM_RESMAPPING_ELEMENT);
    EXPECT_EQ(part->m_vectorResultBlockID, base + 3);
}

// The tuple holds ASCII output first and password protection second.
class XQFxPrecomputedRoundTripTest : public testing::TestWithParam<std::tuple<bool, bool>>
{
};

} // namespace

TEST_P(XQFxPrecomputedRoundTripTest, PlanesSurfacesVolumes)
{
    DatabaseWriterOptions options;
    options.ascii = std::get<0>(GetParam());
    if (std::get<1>(GetParam())) options.password = "precomputed";
    DatabaseWriter writer(options);
    {
        XQFxPrecomputedCuttingPlaneBlock plane(writer.Writer(), 1);
        plane.addRef();
        // A newly built plane has the normal (0, 0, 1). XML without a normal reads as z = 0
        // instead, which the second test checks.
        EXPECT_DOUBLE_EQ(plane.GetNormal().z, 1.0);
        plane.SetCaseID(2);
        plane.SetCuttingPlaneID(5);
        plane.SetPoint(XQVector(1.0, 2.0, 3.0));
        plane.SetNormal(XQVector(0.0, 1.0, 0.0));
        // The scalar and vector result IDs differ, as do the other IDs of this block, so swapped
        // attributes would be noticed.
        plane.SetMapScalarResultID(6);
        plane.SetMapVectorResultID(7);
        plane.SetGridSpacing(0.25);
        plane.SetShowSurface(false);
        plane.SetSurfaceColor(XQByteColor(200, 100, 0));
        plane.SetOpacity(0.75f);
        plane.SetSpecularIntensity(0.125f);
        plane.SetUseClipping(true);
        plane.SetGridLinesVisible(true);
        plane.SetDrawStyle("SURFACE_MESH");
        // States are created with new and passed to AddState() as raw pointers; the test does not
        // delete them.
        auto* withGrid = new XQFxPrecomputedCuttingPlaneState;
        withGrid->m_stateID = 3;
        withGrid->m_gridNodeBlockID = 11;
        withGrid->m_gridSizeI = 4;
        withGrid->m_gridSizeJ = 5;
        withGrid->m_gridPointFlagsBlockID = 12;
        withGrid->m_gridScalarBlockID = 13;
        withGrid->m_gridVectorBlockID = 14;
        withGrid->m_parts.Add(precomputedTestPart(20));
        plane.AddState(withGrid);
        // This state has grid sizes but no grid node block. No grid is written for it, so the
        // sizes of 9 must not come back.
        auto* noGrid = new XQFxPrecomputedCuttingPlaneState;
        noGrid->m_stateID = 4;
        noGrid->m_gridSizeI = 9;
        noGrid->m_gridSizeJ = 9;
        plane.AddState(noGrid);
        // Repeats state ID 3 on purpose. Both states are kept, and the lookup by ID has to return
        // the first.
        auto* again = new XQFxPrecomputedCuttingPlaneState;
        again->m_stateID = 3;
        plane.AddState(again);
        ASSERT_TRUE(plane.WriteBlock());

        // Block ID 1 is used again here and for the isovolume, since blocks are looked up by type
        // and ID together.
        XQFxPrecomputedIsosurfaceBlock surface(writer.Writer(), 1);
        surface.addRef();
        surface.SetCaseID(2);
        surface.SetIsosurfaceID(8);
        surface.SetIsoValue(12.5);
        surface.SetIsoScalarResultId(3);
        surface.SetMapScalarResultId(4);
        surface.SetMapVectorResultId(5);
        surface.SetDrawStyle("outline");
        auto* surfaceState = new XQFxPrecomputedIsosurfaceState;
        surfaceState->m_stateID = 1;
        surfaceState->m_parts.Add(precomputedTestPart(30));
        // The second part shows that the order of parts is kept: index 1 must read back with base
        // 40.
        surfaceState->m_parts.Add(precomputedTestPart(40));
        surface.AddState(surfaceState);
        ASSERT_TRUE(surface.WriteBlock());

        // Draw style and texture name are left unset, so their defaults are tested below.
        XQFxPrecomputedIsovolumeBlock volume(writer.Writer(), 1);
        volume.addRef();
        volume.SetIsovolumeID(9);
        volume.SetMinIsoValue(-1.5);
        volume.SetMaxIsoValue(2.5);
        volume.SetShowVolume(false);
        volume.SetTextureEnvironmentMapping(true);
        auto* volumeState = new XQFxPrecomputedIsovolumeState;
        volumeState->m_stateID = 6;
        volumeState->m_parts.Add(precomputedTestPart(50));
        volume.AddState(volumeState);
        ASSERT_TRUE(volume.WriteBlock());
    }
    XQFxDatabase* reader = writer.Reopen();
    ASSERT_TRUE(reader);
    auto* plane = static_cast<XQFxPrecomputedCuttingPlaneBlock*>(reader->GetBlockByID(XQFX_BLOCK_PRECOMPUTED_CUTTING_PLANE, 1));
    ASSERT_TRUE(plane && plane->ReadBlock());
    EXPECT_EQ(plane->GetCaseID(), 2);
    EXPECT_EQ(plane->GetCuttingPlaneID(), 5);
    EXPECT_DOUBLE_EQ(plane->GetPoint().z, 3.0);
    EXPECT_DOUBLE_EQ(plane->GetNormal().y, 1.0);
    EXPECT_EQ(plane->GetMapScalarResultID(), 6);
    EXPECT_EQ(plane->GetMapVectorResultID(), 7);
    EXPECT_DOUBLE_EQ(plane->GetGridSpacing(), 0.25);
    EXPECT_FALSE(plane->GetShowSurface());
    EXPECT_TRUE(precomputedSameColor(plane->GetSurfaceColor(), XQByteColor(200, 100, 0)));
    EXPECT_FLOAT_EQ(plane->GetOpacity(), 0.75f);
    EXPECT_FLOAT_EQ(plane->GetSpecularIntensity(), 0.125f);
    EXPECT_TRUE(plane->GetUseClipping());
    EXPECT_TRUE(plane->GetGridLinesVisible());
    EXPECT_EQ(plane->GetDrawStyle(), XQString("SURFACE_MESH"));
    ASSERT_EQ(plane->GetNumStates(), 3);
    XQFxPrecomputedCuttingPlaneState const* withGrid = plane->GetStateByID(3);
    // Comparing pointers shows that the first of the two states with ID 3 was found, not the one
    // at index 2.
    ASSERT_EQ(withGrid, plane->GetState(0));
    EXPECT_EQ(withGrid->m_gridNodeBlockID, 11);
    EXPECT_EQ(withGrid->m_gridSizeI, 4);
    EXPECT_EQ(withGrid->m_gridSizeJ, 5);
    EXPECT_EQ(withGrid->m_gridPointFlagsBlockID, 12);
    EXPECT_EQ(withGrid->m_gridScalarBlockID, 13);
    EXPECT_EQ(withGrid->m_gridVectorBlockID, 14);
    ASSERT_EQ(withGrid->m_parts.GetSize(), 1);
    expectPrecomputedTestPart(withGrid->m_parts[0], 20);
    EXPECT_TRUE(precomputedSameColor(withGrid->m_parts[0]->m_surfaceColor, XQByteColor(10, 20, 30)));
    XQFxPrecomputedCuttingPlaneState const* noGrid = plane->GetStateByID(4);
    ASSERT_TRUE(noGrid);
    // All six grid fields fall back to -1, even the two sizes that were set before writing.
    for (int v : {noGrid->m_gridNodeBlockID, noGrid->m_gridSizeI, noGrid->m_gridSizeJ, noGrid->m_gridPointFlagsBlockID,
                  noGrid->m_gridScalarBlockID, noGrid->m_gridVectorBlockID})
        EXPECT_EQ(v, -1);
    // FreeBlock() drops the states but keeps plain attributes such as the plane ID. The state
    // pointers fetched above must not be used after it. Reading again must give 3 states, not add
    // to an older list.
    plane->FreeBlock();
    EXPECT_EQ(plane->GetNumStates(), 0);
    EXPECT_EQ(plane->GetCuttingPlaneID(), 5);
    ASSERT_TRUE(plane->ReadBlock());
    EXPECT_EQ(plane->GetNumStates(), 3);

    auto* surface = static_cast<XQFxPrecomputedIsosurfaceBlock*>(reader->GetBlockByID(XQFX_BLOCK_PRECOMPUTED_ISOSURFACE, 1));
    ASSERT_TRUE(surface && surface->ReadBlock());
    EXPECT_EQ(surface->GetIsosurfaceID(), 8);
    EXPECT_DOUBLE_EQ(surface->GetIsoValue(), 12.5);
    EXPECT_EQ(surface->GetIsoScalarResultID(), 3);
    EXPECT_EQ(surface->GetMapScalarResultID(), 4);
    EXPECT_EQ(surface->GetMapVectorResultID(), 5);
    // Visibility was not set on the isosurface, so this is the default.
    EXPECT_TRUE(surface->GetShowSurface());
    EXPECT_EQ(surface->GetDrawStyle(), XQString("outline"));
    ASSERT_EQ(surface->GetNumStates(), 1);
    ASSERT_EQ(surface->GetState(0)->m_parts.GetSize(), 2);
    expectPrecomputedTestPart(surface->GetState(0)->m_parts[1], 40);

    auto* volume = static_cast<XQFxPrecomputedIsovolumeBlock*>(reader->GetBlockByID(XQFX_BLOCK_PRECOMPUTED_ISOVOLUME, 1));
    ASSERT_TRUE(volume && volume->ReadBlock());
    EXPECT_EQ(volume->GetIsovolumeID(), 9);
    EXPECT_DOUBLE_EQ(volume->GetMinIsoValue(), -1.5);
    EXPECT_DOUBLE_EQ(volume->GetMaxIsoValue(), 2.5);
    EXPECT_FALSE(volume->GetShowVolume());
    EXPECT_TRUE(volume->GetTextureImageName().IsEmpty());
    EXPECT_TRUE(volume->GetTextureEnvironmentMapping());
    EXPECT_EQ(volume->GetDrawStyle(), XQString("surface"));
    ASSERT_TRUE(volume->GetStateByID(6));
    expectPrecomputedTestPart(volume->GetStateByID(6)->m_parts[0], 50);

    // The getters cannot tell a stored value from a default, so the XML itself is read from here
    // on.
    zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
    ASSERT_TRUE(reader->ReadXmlFile("PrecomputedCuttingPlane\\PrecomputedCuttingPlane0001.xml", doc.p()));
    zrf::XmlElement const* state = doc->getRootElement("PrecomputedCuttingPlane")->firstChildElement("State");
    EXPECT_TRUE(state->firstChildElement("Grid"));
    // The second state in the XML is the one with ID 4, which had no grid node block.
    EXPECT_FALSE(state->nextSiblingElement("State")->firstChildElement("Grid"));
    ASSERT_TRUE(reader->ReadXmlFile("PrecomputedIsovolume\\PrecomputedIsovolume0001.xml", doc.p()));
    // The flag starts as the opposite of the expected result, so a call that left it untouched
    // would fail the test. The empty texture name must be present as an attribute.
    bool found = false;
    doc->getRootElement("PrecomputedIsovolume")->getAttributeString("TextureName", "x", &found);
    EXPECT_TRUE(found);
    ASSERT_TRUE(reader->ReadXmlFile("PrecomputedIsosurface\\PrecomputedIsosurface0001.xml", doc.p()));
    // Starts as true for the same reason: the parts had a colour, but an isosurface must not store
    // it.
    found = true;
    doc->getRootElement("PrecomputedIsosurface")->firstChildElement("State")->firstChildElement("Part")->getAttributeString("SurfaceColor", "", &found);
    EXPECT_FALSE(found);
}

// Two booleans give four runs.
INSTANTIATE_TEST_SUITE_P(Modes, XQFxPrecomputedRoundTripTest, testing::Combine(testing::Bool(), testing::Bool()));

TEST(XQFxPrecomputedBlockTest, DefaultsOfHandWrittenXml)
{
    DatabaseWriter writer;
    XQFxDatabase* db = writer.Writer();
    // 1: a plane without attributes; its part has an unknown mapping and no colour.
    zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
    zrf::XmlElement* root = doc->createRootElement("PrecomputedCuttingPlane", 1, XQString(XQFX_NAMESPACE_URI));
    zrf::XmlElement* state = root->addChildElement("State");
    // "SurfaceNode" is not a known mapping, while "element" in lower case is; the two parts keep
    // these cases side by side in one state.
    state->addChildElement("Part")->setAttributeString("FringesResultMapping", "SurfaceNode");
    state->addChildElement("Part")->setAttributeString("FringesResultMapping", "element");
    ASSERT_TRUE(db->WriteBlock("PrecomputedCuttingPlane", 1, "PrecomputedCuttingPlane\\P1.xml", *doc, true));
    // 2: a coloured plane whose part takes the plane's colour.
    doc = zrf::XmlDocument::create();
    // The first document has already been written, so the variables can be pointed at a new one.
    root = doc->createRootElement("PrecomputedCuttingPlane", 2, XQString(XQFX_NAMESPACE_URI));
    root->setAttributeString("SurfaceColor", "0 1 0");
    // The part has no attributes at all, so its colour can only come from the plane.
    root->addChildElement("State")->addChildElement("Part");
    ASSERT_TRUE(db->WriteBlock("PrecomputedCuttingPlane", 2, "PrecomputedCuttingPlane\\P2.xml", *doc, true));
    XQFxDatabase* reader = writer.Reopen();
    ASSERT_TRUE(reader);

    auto* bare = static_cast<XQFxPrecomputedCuttingPlaneBlock*>(reader->GetBlockByID(XQFX_BLOCK_PRECOMPUTED_CUTTING_PLANE, 1));
    ASSERT_TRUE(bare && bare->ReadBlock());
    // Reading does not keep the constructor's normal of (0, 0, 1) when the attribute is absent.
    EXPECT_DOUBLE_EQ(bare->GetNormal().z, 0.0);
    EXPECT_EQ(bare->GetDrawStyle(), XQString("surface"));
    EXPECT_TRUE(bare->GetShowSurface());
    EXPECT_FLOAT_EQ(bare->GetSpecularIntensity(), 0.5f);
    ASSERT_EQ(bare->GetNumStates(), 1);
    XQFxPrecomputedItemPart const* unknown = bare->GetState(0)->m_parts[0];
    EXPECT_EQ(unknown->m_fringesResultMapping, XQFEM_RESMAPPING_UNKNOWN);
    EXPECT_EQ(unknown->m_ifsBlockID, -1);
    // Neither the part nor its plane names a colour, which leaves white.
    EXPECT_TRUE(precomputedSameColor(unknown->m_surfaceColor, XQByteColor(255, 255, 255)));
    EXPECT_EQ(bare->GetState(0)->m_parts[1]->m_fringesResultMapping, XQFEM_RESMAPPING_ELEMENT);
    // The state in the XML has no ID, and it must not be found under 0.
    EXPECT_EQ(bare->GetStateByID(0), nullptr);

    auto* green = static_cast<XQFxPrecomputedCuttingPlaneBlock*>(reader->GetBlockByID(XQFX_BLOCK_PRECOMPUTED_CUTTING_PLANE, 2));
    ASSERT_TRUE(green && green->ReadBlock());
    // The XML gives colour channels from 0 to 1, so "0 1 0" becomes (0, 255, 0).
    EXPECT_TRUE(precomputedSameColor(green->GetState(0)->m_parts[0]->m_surfaceColor, XQByteColor(0, 255, 0)));

    // The unknown mapping writes back as "Unknown".
    XQFxPrecomputedItemPart part;
    part.m_fringesResultMapping = XQFEM_RESMAPPING_UNKNOWN;
    zrf::ref<zrf::XmlDocument> partDoc = zrf::XmlDocument::create();
    zrf::XmlElement* element = partDoc->createRootElement("Part");
    part.WriteXml(element, false);
    EXPECT_EQ(element->getAttributeString("FringesResultMapping", "").toUtf8String(), "Unknown");

    // A block without states answers null for every ID.
    XQFxPrecomputedIsosurfaceBlock empty(nullptr, 1);
    // The null database is enough here, because the lookup only concerns the block's own states.
    // -1 is the interesting ID, as it is also the value used for IDs that are not set.
    EXPECT_EQ(empty.GetStateByID(-1), nullptr);
}
