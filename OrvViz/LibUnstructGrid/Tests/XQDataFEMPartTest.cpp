/*
 * Checks how a part holds its elements and answers lookups, and how a geometry takes, refuses,
 * replaces and releases parts. The tests read reference counts, version counters, owner pointers
 * and log lines to see what a call did besides its return value. An owner pointer is set when a
 * part enters a geometry and cleared when it leaves, and a part must be free of an owner before
 * another geometry will take it. The last test sums over several parts, one of them without nodes
 * or elements, and then moves and scales them together.
 */
#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQElement.h"
#include "LibUnstructGrid/Fem/XQFEMGeometryItem.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Fem/XQNode.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Tests/FemTestModels.h"

#include <gtest/gtest.h>

namespace
{

// The part gets an ID but no nodes or elements, which is enough for the ownership tests and gives
// the lookups an empty part to fail on.
zrf::ref<XQDataFEMPart> MakePart(int id)
{
    zrf::ref<XQDataFEMPart> part = new XQDataFEMPart;
    part->SetID(id);
    return part;
}

} // namespace

TEST(XQDataFEMPart, ReferencesAndVersions)
{
    zrf::ref<XQDataFEMPart> part = MakePart(3);
    EXPECT_EQ(part->GetNumElements(), 0);
    EXPECT_EQ(part->GetNumNodes(), 0);
    // The geometry half of the part ID is -1 while the part has no owner; in a geometry with ID 5
    // the same part reports (5, 3).
    EXPECT_EQ(part->GetPartID(), XQPartID(-1, 3));
    EXPECT_EQ(part->GetFEMGeoPartIndex(), -1);

    zrf::ref<XQDataFEMElements> elements = FemTestModels::CreateHexahedronElements(1, 1, 1);
    part->SetElements(elements.p());
    // One count is the local reference and the other is the part's.
    EXPECT_EQ(elements->refCount(), 2);
    EXPECT_EQ(part->GetElementVersion(), 1u);
    // Setting the same elements again must not leak a reference, yet it still counts as a change
    // and raises the version.
    part->SetElements(elements.p());
    EXPECT_EQ(elements->refCount(), 2);
    EXPECT_EQ(part->GetElementVersion(), 2u);
    part->SetElements(nullptr);
    EXPECT_EQ(elements->refCount(), 1);

    zrf::ref<XQIFS> ifs = new XQIFS;
    part->SetIFS(ifs.p());
    EXPECT_EQ(part->GetIFSVersion(), 1u);
    // The counters are independent: three calls to SetElements have left the node version at 0, so
    // one increase makes it 1.
    part->IncreaseNodeVersion();
    EXPECT_EQ(part->GetNodeVersion(), 1u);

    // Null means that no matrix was set, so callers must test the pointer before reading through
    // it.
    EXPECT_EQ(part->GetTransformationMatrix(), nullptr);
    XQMatrix4 matrix;
    matrix.LoadIdentity();
    matrix.Set(0, 3, 4.0);
    part->SetTransformationMatrix(matrix);
    ASSERT_NE(part->GetTransformationMatrix(), nullptr);
    EXPECT_EQ(part->GetTransformationMatrix()->Get(0, 3), 4.0);
}

TEST(XQDataFEMPart, GetElementAndNode)
{
    // Collects the messages so that the two failed lookups can be told apart by text and order.
    zrf::LogCaptureScope capture("orv.zrf.unstruct", 4);
    zrf::ref<XQDataFEMPart> empty = MakePart(1);
    XQNode node;
    XQElement element;
    EXPECT_FALSE(empty->GetNode(0, &node));
    EXPECT_FALSE(empty->GetElement(0, &element, false, false));
    auto messages = capture.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], zrf::String("No nodes available"));
    EXPECT_EQ(messages[1], zrf::String("No elements or nodes available"));

    zrf::ref<XQDataFEMPart> part = FemTestModels::CreateHexahedronBlockPart(2, 1, 1);
    // The first flag asks for the connectivity as node IDs, the second for the nodes themselves
    // with their coordinates.
    ASSERT_TRUE(part->GetElement(1, &element, true, false));
    ASSERT_NE(element.GetConnects(), nullptr);
    EXPECT_EQ((*element.GetConnects())[0], 2); // node index 1, ID 2
    EXPECT_EQ(element.GetUserID(), 2);

    ASSERT_TRUE(part->GetElement(1, &element, false, true));
    ASSERT_NE(element.GetNodes(), nullptr);
    // Element 1 spans x from 1 to 2, and local node 6 is its corner with the largest x, y and z.
    EXPECT_EQ(element.GetNodes()[6].GetCoordinates(), XQVector(2, 1, 1));

    // Without an ID array the node indices cannot be turned into IDs. The call still succeeds and
    // fills the eight entries with -1.
    part->GetNodes()->SetIDArray(nullptr);
    ASSERT_TRUE(part->GetElement(0, &element, true, false));
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ((*element.GetConnects())[k], -1);
    // GetNode goes by index and does not need the IDs. Three nodes lie along x, so index 3 starts
    // the next row at (0, 1, 0).
    EXPECT_TRUE(part->GetNode(3, &node));
    EXPECT_EQ(node.GetCoordinates(), XQVector(0, 1, 0));
}

TEST(XQDataFEMGeometry, OwnershipAndRefusals)
{
    zrf::ref<XQDataFEMGeometry> geometry = new XQDataFEMGeometry;
    geometry->SetID(5);
    zrf::ref<XQDataFEMPart> a = MakePart(3);
    // Same ID as the part before, to provoke the refusal of a duplicate.
    zrf::ref<XQDataFEMPart> b = MakePart(3);
    zrf::ref<XQDataFEMPart> negative = MakePart(-1);
    EXPECT_EQ(geometry->AddPart(a.p()), 0);
    EXPECT_EQ(a->GetOwnerGeometry(), geometry.p());
    EXPECT_EQ(a->refCount(), 2);
    EXPECT_EQ(a->GetPartID(), XQPartID(5, 3));
    EXPECT_EQ(a->GetFEMGeoPartIndex(), 0);
    // A refused part is left as it was, with no owner and no extra reference.
    EXPECT_EQ(geometry->AddPart(b.p()), -1);
    EXPECT_EQ(b->GetOwnerGeometry(), nullptr);
    EXPECT_EQ(b->refCount(), 1);
    {
        // Refusals are errors that name the broken condition.
        zrf::LogCaptureScope capture;
        EXPECT_EQ(geometry->AddPart(negative.p()), -1);
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_EQ(capture.lines()[0].find(zrf::String("ERROR: ")), 0u);
        EXPECT_NE(capture.lines()[0].find(zrf::String("pPart->GetID() >= 0")), zrf::String::npos);
    }
    EXPECT_EQ(geometry->GetNumParts(), 1);

    // A part of another geometry is refused, by AddPart and by SetPart.
    zrf::ref<XQDataFEMGeometry> other = new XQDataFEMGeometry;
    zrf::ref<XQDataFEMPart> c = MakePart(7);
    EXPECT_EQ(other->AddPart(c.p()), 0);
    {
        zrf::LogCaptureScope capture;
        EXPECT_EQ(geometry->AddPart(c.p()), -1);
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_EQ(capture.lines()[0].find(zrf::String("ERROR: ")), 0u);
        EXPECT_NE(capture.lines()[0].find(zrf::String("pPart->GetOwnerGeometry() == NULL")), zrf::String::npos);
    }
    // SetPart refuses for the same reasons and must leave the old part in the slot.
    EXPECT_FALSE(geometry->SetPart(0, c.p()));
    EXPECT_FALSE(geometry->SetPart(0, negative.p()));
    EXPECT_EQ(geometry->GetPart(0), a.p());
    EXPECT_EQ(c->GetOwnerGeometry(), other.p());

    // Null is accepted and takes up a slot, so the return value is the new index 1 and not an
    // error.
    EXPECT_EQ(geometry->AddPart(nullptr), 1);
    zrf::ref<XQDataFEMPart> d = MakePart(9);
    EXPECT_TRUE(geometry->SetPart(1, d.p()));
    EXPECT_EQ(geometry->GetPartByID(9), d.p());
    EXPECT_EQ(geometry->GetPartIndex(9), 1);
    EXPECT_EQ(geometry->GetPartIndex(4), -1);
    EXPECT_TRUE(geometry->SetPart(1, b.p())); // ID 3 twice: SetPart does not check uniqueness
    // Replacing a part releases it fully: the owner is cleared and the geometry's reference is
    // dropped.
    EXPECT_EQ(d->GetOwnerGeometry(), nullptr);
    EXPECT_EQ(d->refCount(), 1);
    // Slots 0 and 1 now both hold ID 3; the search runs from the front and returns the first.
    EXPECT_EQ(geometry->GetPartIndex(3), 0);
}

TEST(XQDataFEMGeometry, SlotsAndDeletion)
{
    zrf::ref<XQDataFEMGeometry> geometry = new XQDataFEMGeometry;
    zrf::ref<XQDataFEMPart> parts[3] = {MakePart(0), MakePart(1), MakePart(2)};
    for (auto& part : parts)
        geometry->AddPart(part.p());
    // Later parts move down to close the gap, so indices held by a caller are stale after a
    // deletion.
    EXPECT_TRUE(geometry->DeletePart(0));
    EXPECT_EQ(parts[0]->GetOwnerGeometry(), nullptr);
    EXPECT_EQ(geometry->GetPart(0), parts[1].p());
    EXPECT_EQ(geometry->GetPart(1), parts[2].p());
    EXPECT_FALSE(geometry->DeletePart(5));

    // Growing from two to three adds an empty slot, which reads as null and cannot be deleted.
    geometry->SetNumParts(3);
    EXPECT_EQ(geometry->GetPart(2), nullptr);
    EXPECT_FALSE(geometry->DeletePart(2));
    // The lookup goes by ID, not by slot: ID 2 now sits in slot 1.
    EXPECT_EQ(geometry->GetPartByID(2), parts[2].p());

    // Shrinking has to clear the owners as well; otherwise the other geometry below would refuse
    // the part.
    geometry->SetNumParts(0);
    EXPECT_EQ(parts[1]->GetOwnerGeometry(), nullptr);
    EXPECT_EQ(parts[2]->refCount(), 1);
    zrf::ref<XQDataFEMGeometry> other = new XQDataFEMGeometry;
    EXPECT_EQ(other->AddPart(parts[1].p()), 0);
}

TEST(XQDataFEMGeometry, TotalsBoxAndLookups)
{
    zrf::ref<XQDataFEMGeometry> geometry = new XQDataFEMGeometry;
    zrf::ref<XQDataFEMPart> block = FemTestModels::CreateHexahedronBlockPart(2, 1, 1, 1);
    zrf::ref<XQDataFEMPart> second = FemTestModels::CreateHexahedronBlockPart(1, 1, 1, 2);
    zrf::ref<XQDataFEMPart> bare = MakePart(3);
    geometry->AddPart(block.p());
    geometry->AddPart(second.p());
    geometry->AddPart(bare.p());

    // The 2x1x1 block has 3 * 2 * 2 = 12 nodes and the single cube has 8. Three hexahedra of 8
    // nodes give the 24 element nodes below.
    EXPECT_EQ(geometry->GetTotalNumNodes(), 12 + 8);
    EXPECT_EQ(geometry->GetTotalNumElements(), 3);
    EXPECT_EQ(geometry->GetTotalNumElementNodes(), 24);
    EXPECT_EQ(geometry->GetTotalNumPolygons(), 0);

    int index = -1;
    int partIndex = -1;
    EXPECT_TRUE(geometry->FindElementID(1, &index, &partIndex));
    EXPECT_EQ(partIndex, 0); // both parts hold element ID 1: the first wins
    // IDs start at 1, so ID 10 is index 9. The second part has just 8 nodes and cannot hold it.
    EXPECT_TRUE(geometry->FindNodeID(10, &index, &partIndex));
    EXPECT_EQ(index, 9);
    EXPECT_EQ(partIndex, 0);
    EXPECT_FALSE(geometry->FindNodeID(50, &index, &partIndex));

    XQMatrix4 matrix;
    matrix.LoadIdentity();
    matrix.Set(0, 3, 10.0);
    second->SetTransformationMatrix(matrix);
    XQBox box;
    ASSERT_TRUE(geometry->GetBoundingBox(&box));
    EXPECT_EQ(box.GetMin(), XQVector(0, 0, 0));
    // The matrix moves the second part from x 0..1 to 10..11, so the joint box ends at 11. The
    // part without nodes adds nothing.
    EXPECT_EQ(box.GetMax(), XQVector(11, 1, 1));

    const unsigned int version = bare->GetNodeVersion();
    geometry->DisplaceGeometry(XQVector(1, 0, 0));
    // Displacing passes over a part without nodes and leaves its version alone, whereas scaling
    // raises the version even there.
    EXPECT_EQ(bare->GetNodeVersion(), version);
    EXPECT_EQ(block->GetNodeVersion(), 2u);
    geometry->ScaleGeometry(2.0);
    EXPECT_EQ(bare->GetNodeVersion(), version + 1);
    // Node 1 starts at (1, 0, 0), is displaced to x = 2 and then scaled to x = 4.
    EXPECT_EQ(block->GetNodes()->GetNodeCoordinates(1), XQVector(4, 0, 0));

    XQFEMGeometryItem item(XQIndexID(0, 1), XQIndexID(4, 5), 2);
    EXPECT_EQ(item.GetItem().GetID(), 5);
    item.Clear();
    EXPECT_EQ(item.GetPart(), XQIndexID());
    // 255 stands for no position.
    EXPECT_EQ(item.GetPosition(), 255);
}
