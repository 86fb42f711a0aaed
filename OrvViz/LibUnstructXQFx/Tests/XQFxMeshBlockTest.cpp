/*
 * Checks that mesh blocks (nodes, finite elements and polygon face sets) survive being written to
 * an archive and read back, and that malformed ones are refused. A DatabaseWriter supplies the
 * writing database; blocks go in through their own WriteBlock or as hand-made XML, which can state
 * counts and types that the data does not back. Reopen then gives a reading database, from which
 * blocks are fetched by type and ID, peeked, loaded and compared. Other checks use blocks made
 * with a null database and need no archive. Expected log text is caught by a capture scope that
 * must exist before the failing call.
 */
#include "LibCore/zrfLogCaptureScope.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Tests/XQHeapCounter.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQVectorFloatArray.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQFEMElement.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructXQFx/Tests/XQFxTestDatabaseWriter.h"
#include "LibUnstructXQFx/Tests/XQFxZipTestFiles.h"
#include "LibUnstructXQFx/Xqfx/XQFxElementBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxIndexedFaceSetBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxNamespace.h"
#include "LibUnstructXQFx/Xqfx/XQFxNodeBlock.h"

#include <gtest/gtest.h>

#include <climits>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

using xqfxtest::DatabaseWriter;
using xqfxtest::DatabaseWriterOptions;

namespace {

XQIntArray meshTestInts(std::vector<int> const& values)
{
    XQIntArray out;
    for (int v : values) out.AddGrow(v);
    return out;
}

std::vector<int> meshTestVector(XQIntArray const& values)
{
    // Copies the items out so that gtest can compare and print them; an empty array gives equal
    // begin and end pointers and so an empty vector.
    return std::vector<int>(values.GetData(), values.GetData() + values.GetNumItems());
}

template <class Block>
Block* meshTestBlock(XQFxDatabase* db, XQFxBlockType type, int id)
{
    // The cast is unchecked, so Block must be the class that belongs to the given type. A null
    // result from the lookup stays null, which is what the callers' ASSERT_TRUE checks rely on.
    return static_cast<Block*>(db->GetBlockByID(type, id));
}

// Writes a block XML by hand: root with attributes, the callback adds children and data entries.
template <class Fill>
void meshTestWriteXml(XQFxDatabase* db, char const* elementName, int id, std::vector<std::pair<std::string, std::string>> const& attributes,
                      Fill fill)
{
    zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
    zrf::XmlElement* root = doc->createRootElement(elementName, id, XQString(XQFX_NAMESPACE_URI));
    for (auto const& a : attributes) root->setAttributeString(a.first.c_str(), a.second.c_str());
    // The callback must run before WriteBlock below, because the document is written with whatever
    // children and data entries it holds at that point.
    fill(root);
    // Gives the path inside the archive, for example Nodes\Nodes1.xml for element name Nodes and
    // ID 1.
    const std::string file = std::string(elementName) + "\\" + elementName + std::to_string(id) + ".xml";
    // A fatal assertion returns from this helper only, so a failed write is recorded but the
    // calling test carries on with its next statement.
    ASSERT_TRUE(db->WriteBlock(elementName, id, file.c_str(), *doc, true));
}

// The three flags are, in order: store data as text, reopen with the table of contents, and
// protect the archive with a password.
class XQFxMeshRoundTripTest : public testing::TestWithParam<std::tuple<bool, bool, bool>>
{
};

} // namespace

// Writes two node blocks, one element block with three groups and one face set, then reads all
// four back. The writing blocks sit in inner scopes and are gone before the archive is reopened,
// so every value checked afterwards comes from the reader's own blocks.
TEST_P(XQFxMeshRoundTripTest, NodesElementsAndFaceSets)
{
    DatabaseWriterOptions options;
    options.ascii = std::get<0>(GetParam());
    const bool withToc = std::get<1>(GetParam());
    if (std::get<2>(GetParam())) options.password = "mesh-secret";
    DatabaseWriter writer(options);
    XQFxDatabase* db = writer.Writer();

    XQVectorFloatArray coords;
    // Node 3, for example, is (3, 1.5, -0.25). Such halves and quarters are exact in a float, so
    // the reader's array can be compared with == even after passing through text.
    for (int i = 0; i < 12; ++i) coords.AddGrow(XQVectorFloat(static_cast<float>(i), 0.5f * static_cast<float>(i), -0.25f));
    {
        XQFxNodeBlock plain(db, 1);
        // The block is a stack object, and a reference is taken on it before use. All blocks in
        // these tests that are made with a database do this; those made with a null one do not.
        plain.addRef();
        plain.SetNodes(coords, nullptr);
        ASSERT_TRUE(plain.WriteBlock());
        XQFxNodeBlock withIds(db, 2);
        withIds.addRef();
        ASSERT_TRUE(withIds.Allocate(3, true));
        // The IDs are deliberately not ascending. A lookup of 200 has to give position 2, which a
        // search that assumes sorted IDs could miss.
        EXPECT_TRUE(withIds.AddNode(XQVectorFloat(1, 2, 3), 100));
        EXPECT_TRUE(withIds.AddNode(XQVectorFloat(4, 5, 6), 300));
        EXPECT_TRUE(withIds.AddNode(XQVectorFloat(7, 8, 9), 200));
        ASSERT_TRUE(withIds.WriteBlock());
    }
    {
        XQFxElementBlock elements(db, 1);
        elements.addRef();
        elements.SetNodeBlockID(1);
        elements.SetCrossSectionsBlockID(4);
        // Two eccentricities for each of the two beams make the four vectors added below; the
        // directions and cross-section mappings have one entry per beam.
        elements.SetNumEccentricitiesPerElement(2);
        // The group is allocated with new because the block takes ownership once AddElementGroup
        // succeeds. A refused group stays with the caller.
        auto* beams = new XQFxElementBlockGroup;
        beams->m_elementType = XQFEM_BEAMS;
        beams->m_numElements = 2;
        beams->m_connects = meshTestInts({0, 1, 1, 2});
        beams->m_ids = meshTestInts({11, 12});
        // Element indices give each element's position in the whole block, not in its group. The
        // beams take 0 and 3, the quad 1 and the polyhedron 2, so the groups interleave and a
        // reader that merely joined them in order would be caught.
        beams->m_elementIndices = meshTestInts({0, 3});
        beams->m_crossSectionMapping = meshTestInts({0, 1});
        beams->m_directions.AddGrow(XQVectorFloat(0, 0, 1));
        beams->m_directions.AddGrow(XQVectorFloat(0, 1, 0));
        for (int i = 0; i < 4; ++i) beams->m_eccentricities.AddGrow(XQVectorFloat(0.1f * static_cast<float>(i), 0, 0));
        ASSERT_TRUE(elements.AddElementGroup(beams));
        auto* quads = new XQFxElementBlockGroup;
        quads->m_elementType = XQFEM_QUADS;
        quads->m_numElements = 1;
        quads->m_connects = meshTestInts({2, 3, 4, 5});
        quads->m_ids = meshTestInts({13});
        quads->m_elementIndices = meshTestInts({1});
        ASSERT_TRUE(elements.AddElementGroup(quads));
        auto* poly = new XQFxElementBlockGroup;
        poly->m_elementType = XQFEM_POLYHEDRONS;
        poly->m_numElements = 1;
        poly->m_connects = meshTestInts({4, 5, 6, 7});
        poly->m_ids = meshTestInts({14});
        poly->m_elementIndices = meshTestInts({2});
        // The polyhedron is a tetrahedron: 4 nodes and 4 faces of 3 nodes, hence 12 local face
        // entries. Those entries index the element's own node list, so the face 0, 1, 3 means
        // nodes 4, 5 and 7.
        poly->m_polyhedronElementNodeCounts = meshTestInts({4});
        poly->m_polyhedronFaceCounts = meshTestInts({4});
        poly->m_polyhedronFaceLocalNodes = meshTestInts({0, 1, 2, 0, 1, 3, 1, 2, 3, 0, 2, 3});
        poly->m_polyhedronFaceNodeCounts = meshTestInts({3, 3, 3, 3});
        ASSERT_TRUE(elements.AddElementGroup(poly));
        elements.AddElementProperties(meshTestInts({1, 2, 3, 4}));
        // An empty property array gets no file but still uses up its number: the files written are
        // 0001 and 0003. The reader counts only the two that exist, so the third array comes back
        // as property 1.
        elements.AddElementProperties(XQIntArray());
        elements.AddElementProperties(meshTestInts({7, 7, 8, 8}));
        ASSERT_TRUE(elements.WriteBlock());
    }
    {
        XQFxIndexedFaceSetBlock faces(db, 1);
        faces.addRef();
        faces.SetNodeBlockID(1);
        // Room for 2 polygons and 7 connectivity entries, which the triangle and the quad fill
        // exactly (3 + 4).
        ASSERT_TRUE(faces.Allocate(2, 7, true));
        const int tri[] = {0, 1, 2};
        const int quad[] = {2, 1, 3, 4};
        EXPECT_TRUE(faces.AddPolygon(tri, 3, 50));
        EXPECT_TRUE(faces.AddPolygon(quad, 4, 51));
        ASSERT_TRUE(faces.WriteBlock());
    }
    const std::string ext = options.ascii ? ".txt" : ".dat";
    EXPECT_TRUE(writer.Access()->IsFileInArchive(XQString(("Database001\\Elements\\Elements0001-0001-Properties" + ext).c_str())));
    EXPECT_FALSE(writer.Access()->IsFileInArchive(XQString(("Database001\\Elements\\Elements0001-0002-Properties" + ext).c_str())));
    EXPECT_TRUE(writer.Access()->IsFileInArchive(XQString(("Database001\\Elements\\Elements0001-0003-Properties" + ext).c_str())));

    XQFxDatabase* reader = writer.Reopen(withToc);
    ASSERT_TRUE(reader);
    ASSERT_EQ(reader->GetNumBlocks(), 4);

    auto* plain = meshTestBlock<XQFxNodeBlock>(reader, XQFX_BLOCK_NODES, 1);
    ASSERT_TRUE(plain);
    // The count is asked for before ReadBlock, so it must come from the block's description rather
    // than from loaded coordinates. The element block is checked in the same way below, for its
    // count and its node block ID.
    EXPECT_EQ(plain->GetNumNodes(), 12);
    ASSERT_TRUE(plain->ReadBlock());
    EXPECT_FALSE(plain->WithID());
    EXPECT_TRUE(plain->GetNodes() == coords);
    auto* withIds = meshTestBlock<XQFxNodeBlock>(reader, XQFX_BLOCK_NODES, 2);
    ASSERT_TRUE(withIds && withIds->ReadBlock());
    EXPECT_EQ(meshTestVector(*withIds->GetIDs()), (std::vector<int>{100, 300, 200}));
    EXPECT_EQ(withIds->GetNodeIndex(200), 2);
    // 150 lies between existing IDs, so a search that returned the nearest match would fail here.
    EXPECT_EQ(withIds->GetNodeIndex(150), -1);

    auto* elements = meshTestBlock<XQFxElementBlock>(reader, XQFX_BLOCK_ELEMENTS, 1);
    ASSERT_TRUE(elements);
    EXPECT_EQ(elements->GetNumElements(), 4);
    EXPECT_EQ(elements->GetOrParseNodeBlockID(), 1);
    ASSERT_TRUE(elements->ReadBlock());
    EXPECT_EQ(elements->GetCrossSectionsBlockID(), 4);
    EXPECT_EQ(elements->GetNumEccentricitiesPerElement(), 2);
    ASSERT_EQ(elements->GetNumElementGroups(), 3);
    XQFxElementBlockGroup const* beams = elements->GetElementGroup(0);
    EXPECT_EQ(beams->m_elementType, XQFEM_BEAMS);
    EXPECT_EQ(meshTestVector(beams->m_connects), (std::vector<int>{0, 1, 1, 2}));
    EXPECT_EQ(meshTestVector(beams->m_elementIndices), (std::vector<int>{0, 3}));
    EXPECT_EQ(meshTestVector(beams->m_crossSectionMapping), (std::vector<int>{0, 1}));
    ASSERT_EQ(beams->m_directions.GetNumItems(), 2);
    EXPECT_EQ(beams->m_directions[1].y, 1.0f);
    ASSERT_EQ(beams->m_eccentricities.GetNumItems(), 4);
    // 0.1f times 3 is rounded, so this value is compared with a tolerance of a few units in the
    // last place and not exactly.
    EXPECT_FLOAT_EQ(beams->m_eccentricities[3].x, 0.3f);
    XQFxElementBlockGroup const* poly = elements->GetElementGroup(2);
    EXPECT_EQ(poly->m_elementType, XQFEM_POLYHEDRONS);
    EXPECT_EQ(meshTestVector(poly->m_polyhedronFaceNodeCounts), (std::vector<int>{3, 3, 3, 3}));
    EXPECT_EQ(poly->m_polyhedronFaceLocalNodes.GetNumItems(), 12);
    ASSERT_EQ(elements->GetNumProperties(), 2);
    EXPECT_EQ(meshTestVector(*elements->GetProperties(1)), (std::vector<int>{7, 7, 8, 8}));
    // This index follows group order: IDs 11, 12, 13, 14 put 13 at 2. The quad's position in the
    // built element set is 1, from its element index, so the two numberings must not be mixed.
    EXPECT_EQ(elements->GetElementIndex(13), 2);
    XQIntArray ids;
    elements->GetCombinedElementIDArray(&ids);
    EXPECT_EQ(meshTestVector(ids), (std::vector<int>{11, 12, 13, 14}));

    // The caller owns the returned element set and must delete it.
    std::unique_ptr<XQDataFEMElements> fem(elements->GetFEMElements());
    ASSERT_TRUE(fem);
    ASSERT_EQ(fem->GetNumElements(), 4);
    // Block-wide order from the element indices: beam, quad, polyhedron, beam.
    EXPECT_EQ(fem->GetElementType(0), XQFEM_BEAMS);
    EXPECT_EQ(fem->GetElementType(1), XQFEM_QUADS);
    EXPECT_EQ(fem->GetElementType(2), XQFEM_POLYHEDRONS);
    EXPECT_EQ(fem->GetElementType(3), XQFEM_BEAMS);
    // The start is the sum of the node counts of the elements before it in block-wide order: beam
    // 2, quad 4 and polyhedron 4 give 10. The second beam joins nodes 1 and 2, so its first node
    // is 1.
    EXPECT_EQ(fem->GetElementStart(3), 10);
    EXPECT_EQ(fem->GetElementNodes(3)[0], 1);
    EXPECT_EQ(fem->GetElementNodes(1)[3], 5);
    EXPECT_EQ(fem->GetElementID(2), 14);

    auto* faces = meshTestBlock<XQFxIndexedFaceSetBlock>(reader, XQFX_BLOCK_INDEXED_FACE_SET, 1);
    ASSERT_TRUE(faces);
    // No ReadBlock call comes first: GetIFS has to load the block itself. The IDs checked below
    // are then available too.
    std::unique_ptr<XQIFS> ifs(faces->GetIFS());
    ASSERT_TRUE(ifs);
    EXPECT_EQ(meshTestVector(ifs->GetConnects()), (std::vector<int>{0, 1, 2, 2, 1, 3, 4}));
    EXPECT_EQ(meshTestVector(*ifs->GetPolygonStart()), (std::vector<int>{0, 3}));
    EXPECT_EQ(meshTestVector(*faces->GetIDs()), (std::vector<int>{50, 51}));

    // Freeing drops the loaded groups but keeps the element count, so a block can still be asked
    // for its size after its data is released.
    elements->FreeBlock();
    EXPECT_FALSE(elements->IsLoaded());
    EXPECT_EQ(elements->GetNumElementGroups(), 0);
    EXPECT_EQ(elements->GetNumElements(), 4);
}

// Three independent flags give 2 x 2 x 2 = 8 runs.
INSTANTIATE_TEST_SUITE_P(Modes, XQFxMeshRoundTripTest, testing::Combine(testing::Bool(), testing::Bool(), testing::Bool()));

TEST(XQFxMeshBlockTest, NodeBlockEdgeCases)
{
    DatabaseWriter writer;
    XQFxDatabase* db = writer.Writer();
    // A node block without any data entry is valid: it reads successfully, counts as loaded and
    // has no nodes.
    meshTestWriteXml(db, "Nodes", 1, {{"WithID", "false"}}, [](zrf::XmlElement*) {});
    XQVectorFloatArray ten;
    for (int i = 0; i < 10; ++i) ten.AddGrow(XQVectorFloat(static_cast<float>(i), 0, 0));
    ASSERT_TRUE(db->WriteDataVector("ten", ten));
    // The block claims IDs, but the test writes only coordinates. Reading succeeds, WithID turns
    // false and a node's ID is then its position: 5 gives 5, while 10 gives -1 because the ten
    // nodes end at 9.
    meshTestWriteXml(db, "Nodes", 2, {{"WithID", "true"}}, [&](zrf::XmlElement* root) { db->AddFile(root, "ten", 10, ""); });
    XQFxDatabase* reader = writer.Reopen();
    ASSERT_TRUE(reader);

    auto* empty = meshTestBlock<XQFxNodeBlock>(reader, XQFX_BLOCK_NODES, 1);
    EXPECT_EQ(empty->GetNumNodes(), 0);
    EXPECT_TRUE(empty->ReadBlock());
    EXPECT_TRUE(empty->IsLoaded());
    EXPECT_EQ(empty->GetNumNodes(), 0);

    auto* blankIds = meshTestBlock<XQFxNodeBlock>(reader, XQFX_BLOCK_NODES, 2);
    ASSERT_TRUE(blankIds->ReadBlock());
    EXPECT_FALSE(blankIds->WithID());
    EXPECT_EQ(blankIds->GetNodeIndex(5), 5);
    EXPECT_EQ(blankIds->GetNodeIndex(10), -1);

    XQFxNodeBlock made(nullptr, 3);
    EXPECT_FALSE(made.Allocate(0, false));
    ASSERT_TRUE(made.Allocate(1, false));
    // The ID is refused because the block was allocated without IDs, yet the one slot is used up:
    // the array holds one node, and the next call fails although it passes -1 for no ID.
    EXPECT_FALSE(made.AddNode(XQVectorFloat(1, 2, 3), 7));
    EXPECT_EQ(made.GetNodes().GetNumItems(), 1);
    EXPECT_FALSE(made.AddNode(XQVectorFloat(1, 2, 3), -1));
    const int ids[] = {10, 30, 20};
    const float xyz[9] = {};
    // This overload takes plain floats, three per node, so 9 values make 3 nodes. It also brings
    // in IDs, although the earlier Allocate asked for none.
    made.SetNodes(xyz, 3, ids);
    EXPECT_EQ(made.GetNodeIndex(20), 2);
    EXPECT_EQ(made.GetNodeIndex(15), -1);
}

TEST(XQFxMeshBlockTest, ElementGroupReading)
{
    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    DatabaseWriter writer;
    XQFxDatabase* db = writer.Writer();
    // Tetrahedra: 3 elements need 12 values whatever "NumElementNodes" says; polyhedra use it.
    XQIntArray twelve;
    // Connectivity is stored one-based. The stored 1 becomes node index 0 on reading, so 1 to 12
    // yields nodes 0 to 11.
    for (int i = 1; i <= 12; ++i) twelve.AddGrow(i);
    ASSERT_TRUE(db->WriteDataInt("tet", twelve, 1));
    // A stored 0 has no node in one-based numbering, so a block using this data must fail to read.
    ASSERT_TRUE(db->WriteDataInt("zero", meshTestInts({0, 1, 2, 3}), 1));
    meshTestWriteXml(db, "Elements", 1, {{"NodeBlock", "1"}}, [&](zrf::XmlElement* root) {
        zrf::XmlElement* group = root->addChildElement("ElementGroup");
        group->setAttributeString("Type", "Tetrahedron");
        group->setAttributeInt("NumElementNodes", 5);
        db->AddFile(group, "tet", 3, "");
        zrf::XmlElement* polyGroup = root->addChildElement("ElementGroup");
        polyGroup->setAttributeString("Type", "Polyhedron");
        polyGroup->setAttributeInt("NumElementNodes", 12);
        db->AddFile(polyGroup, "tet", 1, "");
    });
    meshTestWriteXml(db, "Elements", 2, {}, [&](zrf::XmlElement* root) {
        zrf::XmlElement* group = root->addChildElement("ElementGroup");
        group->setAttributeString("Type", "Quad");
        db->AddFile(group, "zero", 1, "");
    });
    // The block promises IDs and its group supplies none. Unlike the node block, which falls back
    // to positions, an element block fails to read in this case.
    meshTestWriteXml(db, "Elements", 3, {{"WithID", "true"}}, [&](zrf::XmlElement* root) {
        zrf::XmlElement* group = root->addChildElement("ElementGroup");
        group->setAttributeString("Type", "Tetrahedron");
        db->AddFile(group, "tet", 3, "");
    });
    // Element counts that no entry backs: polyhedra beyond their connectivity, a type without nodes and IDs.
    meshTestWriteXml(db, "Elements", 4, {}, [&](zrf::XmlElement* root) {
        zrf::XmlElement* group = root->addChildElement("ElementGroup");
        group->setAttributeString("Type", "Polyhedron");
        group->setAttributeInt("NumElementNodes", 12);
        // 13 polyhedra cannot be backed by 12 node numbers, even at one node each.
        db->AddFile(group, "tet", 13, "");
    });
    meshTestWriteXml(db, "Elements", 5, {}, [&](zrf::XmlElement* root) {
        for (int g = 0; g < 2; ++g)
        {
            zrf::XmlElement* unknown = root->addChildElement("ElementGroup");
            unknown->setAttributeString("Type", "Unknown");
            // Each count fits an int, but two of them make 4000000000, beyond INT_MAX
            // (2147483647). Peeking has to stop at INT_MAX instead of wrapping to a negative
            // count; the read itself then fails.
            db->AddFile(unknown, "tet", 2000000000, "");
        }
    });
    XQFxDatabase* reader = writer.Reopen();
    ASSERT_TRUE(reader);

    auto* tets = meshTestBlock<XQFxElementBlock>(reader, XQFX_BLOCK_ELEMENTS, 1);
    ASSERT_TRUE(tets->ReadBlock());
    EXPECT_EQ(tets->GetElementGroup(0)->m_connects.GetNumItems(), 12);
    EXPECT_EQ(tets->GetElementGroup(0)->m_connects[0], 0);
    EXPECT_EQ(tets->GetElementGroup(1)->m_connects.GetNumItems(), 12);

    auto* zeros = meshTestBlock<XQFxElementBlock>(reader, XQFX_BLOCK_ELEMENTS, 2);
    EXPECT_FALSE(zeros->ReadBlock());
    EXPECT_NE(xqfxtest::TakeMessageText(capture).find("Internal XQF Error!"), std::string::npos);

    auto* missingIds = meshTestBlock<XQFxElementBlock>(reader, XQFX_BLOCK_ELEMENTS, 3);
    EXPECT_FALSE(missingIds->ReadBlock());
    EXPECT_NE(xqfxtest::TakeMessageText(capture).find("Error reading element data"), std::string::npos);

    for (int id : {4, 5})
    {
        SCOPED_TRACE(id);
        auto* unbacked = meshTestBlock<XQFxElementBlock>(reader, XQFX_BLOCK_ELEMENTS, id);
        // Peeking sums the stated counts without overflow.
        EXPECT_EQ(unbacked->GetNumElements(), id == 4 ? 13 : INT_MAX);
        EXPECT_FALSE(unbacked->ReadBlock());
        EXPECT_NE(xqfxtest::TakeMessageText(capture).find("Error reading element data"), std::string::npos);
    }
}

// A group's type is one of the element names: a long "Type" names none and is not decoded, as the group is read
// again for every state. The control holds the same long text in an attribute the reader does not read.
TEST(XQFxMeshBlockTest, ALongElementGroupTypeIsNotDecoded)
{
    // One mebibyte of text, far above the 64 KiB margin allowed at the end, so a single decoded
    // copy would show in the peak.
    const std::string longText(std::size_t(1) << 20, 'Q');
    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    DatabaseWriter writer;
    XQFxDatabase* db = writer.Writer();
    ASSERT_TRUE(db->WriteDataInt("zero", meshTestInts({0, 1, 2, 3}), 1));
    for (int id : {1, 2, 3})
    {
        meshTestWriteXml(db, "Elements", id, {}, [&](zrf::XmlElement* root) {
            zrf::XmlElement* group = root->addChildElement("ElementGroup");
            // Block 1 is the control with a short unknown type, block 2 has only the long text,
            // and block 3 starts with the valid name Quad, so matching a mere prefix is caught
            // too. The joined string is a temporary that lives until this call returns.
            group->setAttributeString("Type", id == 1 ? "Unknown" : id == 2 ? longText.c_str() : ("Quad" + longText).c_str());
            if (id == 1) group->setAttributeString("Note", longText.c_str());
            db->AddFile(group, "zero", 1, "");
        });
    }
    XQFxDatabase* reader = writer.Reopen();
    ASSERT_TRUE(reader);
    int64_t peak[3] = {};
    for (int id : {1, 2, 3})
    {
        SCOPED_TRACE(id);
        auto* elements = meshTestBlock<XQFxElementBlock>(reader, XQFX_BLOCK_ELEMENTS, id);
        // The scope is opened just before the read so that the peak covers that read and not the
        // writing or reopening.
        XQHeapCounter::Scope held;
        EXPECT_FALSE(elements->ReadBlock());
        peak[id - 1] = held.PeakBytes();
    }
    // All three blocks carry the long text in their XML, so subtracting the control's peak cancels
    // the cost of holding the document and leaves what handling the type adds.
    for (int id : {2, 3}) EXPECT_LE(peak[id - 1] - peak[0], int64_t(64) << 10) << peak[0] << " " << peak[id - 1];
}

TEST(XQFxMeshBlockTest, ShellsOnlyReadsShellGroupsAndRenumbers)
{
    DatabaseWriter writer;
    XQFxDatabase* db = writer.Writer();
    XQFxElementBlock elements(db, 1);
    elements.addRef();
    const XQFEMElementType types[] = {XQFEM_HEXAHEDRONS, XQFEM_QUADS, XQFEM_THICKSHELL};
    for (int g = 0; g < 3; ++g)
    {
        auto* group = new XQFxElementBlockGroup;
        group->m_elementType = types[g];
        group->m_numElements = 2;
        // Each group gets just enough node numbers for two elements of its type; two quads, for
        // example, use 0 to 7.
        for (int i = 0; i < 2 * XQFEMGetNumElementNodes(types[g]); ++i) group->m_connects.AddGrow(i);
        group->m_elementIndices = meshTestInts({2 * g, 2 * g + 1});
        ASSERT_TRUE(elements.AddElementGroup(group));
    }
    ASSERT_TRUE(elements.WriteBlock());
    XQFxDatabase* reader = writer.Reopen();
    ASSERT_TRUE(reader);
    auto* shells = meshTestBlock<XQFxElementBlock>(reader, XQFX_BLOCK_ELEMENTS, 1);
    // The flag must be set before ReadBlock, as it decides which groups are loaded. Of the three
    // types written, only the quads remain; the thick shells do not count as shells here.
    shells->SetShellsOnlyFlag(true);
    ASSERT_TRUE(shells->ReadBlock());
    ASSERT_EQ(shells->GetNumElementGroups(), 1);
    EXPECT_EQ(shells->GetElementGroup(0)->m_elementType, XQFEM_QUADS);
    // The quads were written with indices 2 and 3. With the other groups skipped they are
    // renumbered to 0 and 1, because building the element set needs indices that are positions
    // within the loaded elements.
    EXPECT_EQ(meshTestVector(shells->GetElementGroup(0)->m_elementIndices), (std::vector<int>{0, 1}));
    std::unique_ptr<XQDataFEMElements> fem(shells->GetFEMElements());
    ASSERT_TRUE(fem);
    EXPECT_EQ(fem->GetNumElements(), 2);
}

TEST(XQFxMeshBlockTest, ElementGroupsRuleAndBadIndices)
{
    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    XQFxElementBlock block(nullptr, 8);
    auto* first = new XQFxElementBlockGroup;
    first->m_elementType = XQFEM_BEAMS;
    first->m_numElements = 1;
    first->m_connects = meshTestInts({0, 1});
    first->m_ids = meshTestInts({5});
    ASSERT_TRUE(block.AddElementGroup(first));
    // This group has no IDs while the first one has, so it is refused. The unique_ptr keeps
    // ownership, since a block does not take over a group it rejects.
    auto second = std::make_unique<XQFxElementBlockGroup>();
    second->m_elementType = XQFEM_BEAMS;
    second->m_numElements = 1;
    second->m_connects = meshTestInts({1, 2});
    EXPECT_FALSE(block.AddElementGroup(second.get()));
    EXPECT_NE(xqfxtest::TakeMessageText(capture).find("Either all element groups must have IDs or none. (Element block ID 8)"), std::string::npos);

    // Element indices are array positions: out of range or repeated, no element set is built.
    for (std::vector<int> const& indices : {std::vector<int>{0, 2}, std::vector<int>{1, 1}, std::vector<int>{-1, 0}})
    {
        // Two groups of one beam each allow only positions 0 and 1. The cases try 2, a repeated 1
        // that leaves 0 unfilled, and -1. AddElementGroup accepts them all; the check comes in
        // GetFEMElements, which returns null.
        XQFxElementBlock bad(nullptr, 9);
        for (int g = 0; g < 2; ++g)
        {
            auto* group = new XQFxElementBlockGroup;
            group->m_elementType = XQFEM_BEAMS;
            group->m_numElements = 1;
            group->m_connects = meshTestInts({0, 1});
            group->m_elementIndices = meshTestInts({indices[static_cast<size_t>(g)]});
            ASSERT_TRUE(bad.AddElementGroup(group));
        }
        std::unique_ptr<XQDataFEMElements> fem(bad.GetFEMElements());
        EXPECT_FALSE(fem);
    }
}

TEST(XQFxMeshBlockTest, FaceSetDecodingAndRefusals)
{
    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    DatabaseWriter writer;
    XQFxDatabase* db = writer.Writer();
    struct Case
    {
        std::vector<int> stored;
        int numPolygons;
    };
    // Stored node numbers are one-based and a negative one closes its polygon: 1, 2, -3, 3, 2, 4,
    // -5 decodes to 0, 1, 2 and 2, 1, 3, 4, with starts 0 and 3. The second case closes three
    // polygons where two are stated, and the third leaves a trailing 4 in a polygon that is not
    // closed.
    const std::vector<Case> cases = {
        {{1, 2, -3, 3, 2, 4, -5}, 2},
        {{1, -2, -3, -4}, 2},
        {{1, 2, -3, 4}, 1},
        // A polygon end of the one int without a positive counterpart.
        {{1, 2, INT_MIN}, 1},
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const std::string name = "ifs" + std::to_string(i);
        ASSERT_TRUE(db->WriteDataInt(name.c_str(), meshTestInts(cases[i].stored), 1));
        // Block IDs start at 1, so case 0 becomes block 1, the only valid one, and cases 1 to 3
        // become blocks 2 to 4.
        meshTestWriteXml(db, "IndexedFaceSet", static_cast<int>(i + 1), {{"NumPolygons", std::to_string(cases[i].numPolygons)}},
                         [&](zrf::XmlElement* root) { db->AddFile(root, name.c_str(), static_cast<int>(cases[i].stored.size()), ""); });
    }
    XQFxIndexedFaceSetBlock noStarts(db, 9);
    noStarts.addRef();
    // Connectivity without polygon starts cannot be split into polygons, so writing fails. The
    // refused block must also leave no trace: the reader finds no block 9 below.
    noStarts.SetConnects(meshTestInts({0, 1, 2}));
    EXPECT_FALSE(noStarts.WriteBlock());
    EXPECT_NE(xqfxtest::TakeMessageText(capture).find("File write error"), std::string::npos);

    XQFxDatabase* reader = writer.Reopen();
    ASSERT_TRUE(reader);
    auto* good = meshTestBlock<XQFxIndexedFaceSetBlock>(reader, XQFX_BLOCK_INDEXED_FACE_SET, 1);
    ASSERT_TRUE(good->ReadBlock());
    EXPECT_EQ(meshTestVector(good->GetConnects()), (std::vector<int>{0, 1, 2, 2, 1, 3, 4}));
    EXPECT_EQ(meshTestVector(good->GetPolygonStart()), (std::vector<int>{0, 3}));
    for (int id : {2, 3, 4})
    {
        SCOPED_TRACE(id);
        EXPECT_FALSE(meshTestBlock<XQFxIndexedFaceSetBlock>(reader, XQFX_BLOCK_INDEXED_FACE_SET, id)->ReadBlock());
        EXPECT_NE(xqfxtest::TakeMessageText(capture).find("Error reading IFS connects (IFS block ID " + std::to_string(id) + ")"), std::string::npos);
    }
    EXPECT_FALSE(reader->GetBlockByID(XQFX_BLOCK_INDEXED_FACE_SET, 9));

    XQFxIndexedFaceSetBlock made(nullptr, 1);
    ASSERT_TRUE(made.Allocate(1, 3, false));
    const int tri[] = {0, 1, 2};
    // A polygon with an ID is refused when the block was allocated without IDs. Unlike a refused
    // node ID, this uses up no room, as the same triangle is accepted two calls later.
    EXPECT_FALSE(made.AddPolygon(tri, 3, 4));
    // Four entries exceed the room for three, and tri itself has only three, so the size must be
    // checked before any entry is copied.
    EXPECT_FALSE(made.AddPolygon(tri, 4, -1));
    EXPECT_TRUE(made.AddPolygon(tri, 3, -1));
    // An empty polygon is refused; by now the block is also full, so this call fails on either
    // ground.
    EXPECT_FALSE(made.AddPolygon(tri, 0, -1));
}
