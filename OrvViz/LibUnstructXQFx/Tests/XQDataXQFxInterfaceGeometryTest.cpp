/*
 * Builds small containers block by block, reads them back through the container reader and checks
 * the part geometry that results: which nodes a part takes and in what order, its IDs,
 * connectivity, beam expansions and polyhedron faces. The helpers write node, element, face-set
 * and cross-section blocks into a Container, and AddGeometry ties them to parts and states. Only
 * then does Container::Open attach the reader and fill the metadata, after which LoadGeometry
 * requests one state. The last test runs a table of inconsistent inputs that open normally and
 * must fail when the geometry is loaded, with a given error code and log text.
 */
#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQElementExpansionManager.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructXQFx/Tests/XQDataXQFxInterfaceTestContainer.h"
#include "LibUnstructXQFx/Tests/XQFxZipTestFiles.h"
#include "LibUnstructXQFx/Xqfx/XQFxCrossSectionsBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxElementBlock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using xqfxgeomtest::Container;
using xqfxgeomtest::IntVector;
using xqfxgeomtest::LoadGeometry;
using xqfxgeomtest::NodeCoordinates;

namespace {

// Places node i at (i, 0.5 * i, 0), so that the x coordinate of a node tells its index in the node
// block. geoTestXs depends on this.
std::vector<XQVectorFloat> geoTestLine(int count)
{
    std::vector<XQVectorFloat> nodes;
    for (int i = 0; i < count; ++i) nodes.emplace_back(static_cast<float>(i), 0.5f * static_cast<float>(i), 0.0f);
    return nodes;
}

// Keeps every third number of the flat x, y, z list. For nodes from geoTestLine this gives the
// block indices in part order: {4, 2, 5} means the part took nodes 4, 2 and 5. Such small whole
// numbers are exact in float, so the tests may compare with ==.
std::vector<double> geoTestXs(XQDataFEMGeometry const* geometry, int part)
{
    std::vector<double> xyz = NodeCoordinates(geometry, part);
    std::vector<double> xs;
    for (size_t i = 0; i < xyz.size(); i += 3) xs.push_back(xyz[i]);
    return xs;
}

// The indices returned count in the part's own nodes, not in the node block. A part without
// elements gives an empty list, but the part itself has to exist.
std::vector<int> geoTestConnectivity(XQDataFEMGeometry const* geometry, int part)
{
    XQDataFEMElements const* elements = geometry->GetPart(part)->GetElements();
    return elements ? IntVector(&elements->GetElementNodeArray()) : std::vector<int>();
}

XQIntArray geoTestInts(std::vector<int> const& values)
{
    XQIntArray out;
    for (int v : values) out.AddGrow(v);
    return out;
}

// A beam block over node block 1 (4 nodes) whose group of three beams carries cross sections.
void geoTestBeams(Container& c, int sectionsID, int eccentricitiesPerElement, int numEccentricities,
                  std::vector<int> const& mapping, bool writeSections = true)
{
    c.AddNodes(1, geoTestLine(4));
    XQFxElementBlock block(c.Db(), 1);
    // The block is a reference-counted object on the stack. Holding a reference of its own keeps a
    // paired addRef and release elsewhere from bringing the count to zero and deleting it.
    block.addRef();
    block.SetNodeBlockID(1);
    // Stored even when the block with this ID is not written later, which is how a reference to
    // missing cross sections is made.
    block.SetCrossSectionsBlockID(sectionsID);
    block.SetNumEccentricitiesPerElement(eccentricitiesPerElement);
    auto* group = new XQFxElementBlockGroup;
    group->m_elementType = XQFEM_BEAMS;
    group->m_numElements = 3;
    // Two node indices per beam, forming the chain 0-1, 1-2, 2-3.
    group->m_connects = geoTestInts({0, 1, 1, 2, 2, 3});
    // One entry per beam, each an index into the cross-section definitions added at the end of
    // this function.
    group->m_crossSectionMapping = geoTestInts(mapping);
    // Beam j points along z with length j + 1, so a direction read back tells which beam it
    // belongs to.
    for (int j = 0; j < 3; ++j) group->m_directions.AddGrow(XQVectorFloat(0, 0, static_cast<float>(j + 1)));
    // Entry k has x = k, so its value is its position in the flat list. With two per beam, three
    // beams need six entries; a caller passing five makes the list too short.
    for (int k = 0; k < numEccentricities; ++k) group->m_eccentricities.AddGrow(XQVectorFloat(static_cast<float>(k), 0, 0));
    // The group was made with new and is not deleted here: it is handed over to the block. A
    // failed ASSERT returns from this helper only, not from the test that called it.
    ASSERT_TRUE(block.AddElementGroup(group));
    ASSERT_TRUE(block.WriteBlock());
    c.AddGeometry({1}, {{1, {XQFxGeometryPart(1, 1, XQFX_BLOCK_ELEMENTS)}}});
    if (!writeSections) return;

    XQFxCrossSectionsBlock sections(c.Db(), sectionsID);
    sections.addRef();
    XQFloatArray parameters;
    for (int i = 0; i < 4; ++i) parameters.AddGrow(0.1f * static_cast<float>(i + 1));
    // Two definitions, so 0 and 1 are the valid mapping entries and 2 is the first one beyond
    // them.
    for (int type : {3, 1})
    {
        auto* data = new XQFxCrossSectionData;
        data->m_type = type;
        data->m_parameterValues = parameters;
        sections.Add(data);
    }
    ASSERT_TRUE(sections.WriteBlock());
}

// One polyhedron over four nodes; localNode replaces the last local node of the last face.
void geoTestPolyhedron(Container& c, int localNode)
{
    c.AddNodes(1, geoTestLine(4));
    XQFxElementBlock block(c.Db(), 1);
    block.addRef();
    block.SetNodeBlockID(1);
    auto* group = new XQFxElementBlockGroup;
    group->m_elementType = XQFEM_POLYHEDRONS;
    group->m_numElements = 1;
    // The element's own node list. The face data below refers to positions in this list, not to
    // the node block.
    group->m_connects = geoTestInts({0, 1, 2, 3});
    group->m_polyhedronElementNodeCounts = geoTestInts({4});
    group->m_polyhedronFaceCounts = geoTestInts({4});
    // Four faces with three nodes each, so the list of local nodes must have 4 * 3 = 12 entries.
    group->m_polyhedronFaceNodeCounts = geoTestInts({3, 3, 3, 3});
    // With localNode 2 the last face is 0-3-2 and the four triangles close a tetrahedron, each
    // edge being shared by two faces. The value 256 is beyond both the four nodes and the range of
    // a byte.
    group->m_polyhedronFaceLocalNodes = geoTestInts({0, 2, 1, 0, 1, 3, 1, 2, 3, 0, 3, localNode});
    ASSERT_TRUE(block.AddElementGroup(group));
    ASSERT_TRUE(block.WriteBlock());
    c.AddGeometry({1}, {{1, {XQFxGeometryPart(1, 1, XQFX_BLOCK_ELEMENTS)}}});
}

} // namespace

// Covers node selection and numbering for parts that share a node block, for a face set, and for
// parts that are absent from a state.
TEST(XQDataXQFxInterfaceGeometryTest, PartsTakeTheirUsedNodesInTheRightOrder)
{
    Container c;
    c.AddNodes(1, geoTestLine(6));
    c.AddNodes(2, geoTestLine(4), {100, 200, 300, 400});
    // The beams 4-2 and 2-5 meet nodes 4, 2 and 5 in that order, so these become part nodes 0, 1
    // and 2 and the connectivity turns into 0, 1, 1, 2.
    c.AddElements(1, 1, XQFEM_BEAMS, {4, 2, 2, 5});
    c.AddElements(2, 1, XQFEM_BEAMS, {1, 0});
    // The face uses block nodes 5, 3 and 4. Sorted by block index they are 3, 4, 5, so the face
    // becomes 2, 0, 1 in part numbering.
    c.AddFaceSet(1, 1, {{5, 3, 4}});
    // Uses indices 2 and 0 of node block 2, whose IDs there are 300 and 100. Node 1 of that block
    // and node 3 are not used and must not appear in the part.
    c.AddElements(3, 2, XQFEM_BEAMS, {2, 0});
    // State 2 holds only the part on its own node block.
    c.AddGeometry({10, 11, 12, 13}, {{1,
                                      {XQFxGeometryPart(10, 1, XQFX_BLOCK_ELEMENTS), XQFxGeometryPart(11, 2, XQFX_BLOCK_ELEMENTS),
                                       XQFxGeometryPart(12, 1, XQFX_BLOCK_INDEXED_FACE_SET),
                                       XQFxGeometryPart(13, 3, XQFX_BLOCK_ELEMENTS)}},
                                     {2, {XQFxGeometryPart(13, 3, XQFX_BLOCK_ELEMENTS)}}});
    XQDataXQFxInterface reader;
    XQDatabaseMetaData meta;
    ASSERT_TRUE(c.Open(&reader, &meta));

    zrf::ref<XQDataFEMGeometry> first = LoadGeometry(&reader, 1);
    ASSERT_TRUE(first.p());
    ASSERT_EQ(first->GetNumParts(), 4);
    // The first two parts share node block 1: nodes in order of first use.
    XQDataFEMPart const* part = first->GetPart(0);
    EXPECT_EQ(part->GetID(), 10);
    // The part remembers which blocks it came from; for the face set further down, the element
    // block is -1 and the face-set block is filled in instead.
    EXPECT_EQ(part->GetInterfaceInfo().m_elementBlockID, 1);
    EXPECT_EQ(part->GetInterfaceInfo().m_nodeBlockID, 1);
    EXPECT_EQ(geoTestXs(first.p(), 0), (std::vector<double>{4, 2, 5}));
    EXPECT_EQ(IntVector(part->GetNodes()->GetSourceIndexArray()), (std::vector<int>{4, 2, 5}));
    EXPECT_EQ(part->GetNodes()->GetIDArray(), nullptr);
    EXPECT_EQ(geoTestConnectivity(first.p(), 0), (std::vector<int>{0, 1, 1, 2}));
    EXPECT_EQ(geoTestXs(first.p(), 1), (std::vector<double>{1, 0}));
    EXPECT_EQ(geoTestConnectivity(first.p(), 1), (std::vector<int>{0, 1}));
    // A face set keeps node-block order.
    part = first->GetPart(2);
    EXPECT_EQ(part->GetInterfaceInfo().m_ifsBlockID, 1);
    EXPECT_EQ(part->GetInterfaceInfo().m_elementBlockID, -1);
    EXPECT_EQ(geoTestXs(first.p(), 2), (std::vector<double>{3, 4, 5}));
    EXPECT_EQ(IntVector(&part->GetIFS()->GetConnects()), (std::vector<int>{2, 0, 1}));
    // Node IDs exactly when the node block has them.
    part = first->GetPart(3);
    EXPECT_EQ(IntVector(part->GetNodes()->GetIDArray()), (std::vector<int>{300, 100}));
    EXPECT_EQ(IntVector(part->GetNodes()->GetSourceIndexArray()), (std::vector<int>{2, 0}));

    // State 2: the missing parts stay in place, empty, with their IDs; the single part keeps block order.
    zrf::ref<XQDataFEMGeometry> second = LoadGeometry(&reader, 2);
    ASSERT_TRUE(second.p());
    ASSERT_EQ(second->GetNumParts(), 4);
    for (int p = 0; p < 3; ++p)
    {
        // The IDs 10 to 12 can only come from the geometry's own part list, because state 2 has no
        // entry for these parts. Keeping their places lets a part index mean the same part in both
        // states.
        EXPECT_EQ(second->GetPart(p)->GetID(), 10 + p);
        EXPECT_EQ(second->GetPart(p)->GetNumNodes(), 0);
        EXPECT_EQ(second->GetPart(p)->GetElements(), nullptr);
    }
    part = second->GetPart(3);
    // The same element block gave the order 300, 100 in state 1. Part numbering can therefore
    // differ between states, and per-node values have to be placed through the source indices of
    // the state in question.
    EXPECT_EQ(IntVector(part->GetNodes()->GetIDArray()), (std::vector<int>{100, 300}));
    EXPECT_EQ(IntVector(part->GetNodes()->GetSourceIndexArray()), (std::vector<int>{0, 2}));
    // Block indices 2 and 0 are now part nodes 1 and 0.
    EXPECT_EQ(geoTestConnectivity(second.p(), 3), (std::vector<int>{1, 0}));
    // Which block values of a part follow.
    EXPECT_EQ(reader.GetMapResultBlockID(13, 0, XQFEM_RESMAPPING_NODES, 1), 2);
    EXPECT_EQ(reader.GetMapResultBlockID(13, 0, XQFEM_RESMAPPING_ELEMENT, 1), 3);
    EXPECT_EQ(reader.GetMapResultBlockID(12, 0, XQFEM_RESMAPPING_NODES, 1), 1);
    // Part 12 has no entry in state 2, so there is no block to follow.
    EXPECT_EQ(reader.GetMapResultBlockID(12, 0, XQFEM_RESMAPPING_NODES, 2), -1);
    EXPECT_EQ(reader.GetMapResultBlockID(13, 1, XQFEM_RESMAPPING_NODES, 1), -1);
    // Element and node blocks are freed after every request; the geometry block stays.
    EXPECT_FALSE(reader.GetDatabase()->GetBlockByID(XQFX_BLOCK_ELEMENTS, 3)->IsLoaded());
    EXPECT_FALSE(reader.GetDatabase()->GetBlockByID(XQFX_BLOCK_NODES, 2)->IsLoaded());
    EXPECT_TRUE(reader.GetDatabase()->GetGeometryBlock()->IsLoaded());
}

// Covers parts stored with ID -1 and blocks that hold nothing; neither may make the loading fail.
TEST(XQDataXQFxInterfaceGeometryTest, NegativePartIDsNumberByPositionAndEmptyBlocksGiveEmptyParts)
{
    Container c;
    // Element block 1 refers to nodes 0 and 1 of this empty block. That gives an empty part,
    // whereas an index beyond the end of a block that does have nodes is an error, as the failure
    // table shows.
    c.AddNodes(1, {});
    c.AddNodes(2, geoTestLine(3), {7, 8, 9});
    c.AddElements(1, 1, XQFEM_BEAMS, {0, 1});
    c.AddElements(2, 2, XQFEM_BEAMS, {});
    // Connectivity by node IDs.
    c.AddElements(3, 2, XQFEM_BEAMS, {9, 7}, {}, true);
    // The list offers the IDs 5, 6 and 7, but the entries themselves carry -1. Each part then gets
    // its position plus one, which gives 1, 2 and 3.
    c.AddGeometry({5, 6, 7}, {{1,
                               {XQFxGeometryPart(-1, 1, XQFX_BLOCK_ELEMENTS), XQFxGeometryPart(-1, 2, XQFX_BLOCK_ELEMENTS),
                                XQFxGeometryPart(-1, 3, XQFX_BLOCK_ELEMENTS)}}});
    XQDataXQFxInterface reader;
    XQDatabaseMetaData meta;
    ASSERT_TRUE(c.Open(&reader, &meta));
    zrf::ref<XQDataFEMGeometry> geometry = LoadGeometry(&reader, 1);
    ASSERT_TRUE(geometry.p());
    ASSERT_EQ(geometry->GetNumParts(), 3);
    for (int p = 0; p < 3; ++p) EXPECT_EQ(geometry->GetPart(p)->GetID(), p + 1);
    // No nodes: empty nodes and no elements.
    ASSERT_TRUE(geometry->GetPart(0)->GetNodes());
    // The node object exists but is empty, unlike in the next part, where there is no node object
    // at all.
    EXPECT_EQ(geometry->GetPart(0)->GetNumNodes(), 0);
    EXPECT_EQ(geometry->GetPart(0)->GetElements(), nullptr);
    // No connectivity: neither nodes nor elements.
    EXPECT_EQ(geometry->GetPart(1)->GetNodes(), nullptr);
    EXPECT_EQ(geometry->GetPart(1)->GetElements(), nullptr);
    EXPECT_EQ(IntVector(geometry->GetPart(2)->GetNodes()->GetIDArray()), (std::vector<int>{7, 9}));
    EXPECT_EQ(geoTestConnectivity(geometry.p(), 2), (std::vector<int>{1, 0}));
}

// Loads the same state twice with one reader, before and after setting the flag, so the flag has
// to take effect on a container that is already open.
TEST(XQDataXQFxInterfaceGeometryTest, ShellsOnlyLeavesOutVolumeElements)
{
    Container c;
    c.AddNodes(1, geoTestLine(8));
    {
        XQFxElementBlock block(c.Db(), 1);
        block.addRef();
        block.SetNodeBlockID(1);
        auto* hexahedra = new XQFxElementBlockGroup;
        hexahedra->m_elementType = XQFEM_HEXAHEDRONS;
        hexahedra->m_numElements = 1;
        hexahedra->m_connects = geoTestInts({0, 1, 2, 3, 4, 5, 6, 7});
        ASSERT_TRUE(block.AddElementGroup(hexahedra));
        auto* quads = new XQFxElementBlockGroup;
        quads->m_elementType = XQFEM_QUADS;
        quads->m_numElements = 1;
        // The quad lies on nodes 4 to 7, which the hexahedron uses as well. Nodes 0 to 3 belong to
        // the hexahedron alone, so they show whether its nodes are left out along with it.
        quads->m_connects = geoTestInts({4, 5, 6, 7});
        ASSERT_TRUE(block.AddElementGroup(quads));
        ASSERT_TRUE(block.WriteBlock());
    }
    c.AddGeometry({1}, {{1, {XQFxGeometryPart(1, 1, XQFX_BLOCK_ELEMENTS)}}});
    XQDataXQFxInterface reader;
    XQDatabaseMetaData meta;
    ASSERT_TRUE(c.Open(&reader, &meta));
    zrf::ref<XQDataFEMGeometry> all = LoadGeometry(&reader, 1);
    ASSERT_TRUE(all.p());
    EXPECT_EQ(all->GetPart(0)->GetNumElements(), 2);
    reader.SetReadShellsOnlyFlag(true);
    zrf::ref<XQDataFEMGeometry> shells = LoadGeometry(&reader, 1);
    ASSERT_TRUE(shells.p());
    EXPECT_EQ(shells->GetPart(0)->GetNumElements(), 1);
    // Nodes are gathered from the elements that remain, so the four used by the hexahedron alone
    // are gone too.
    EXPECT_EQ(geoTestXs(shells.p(), 0), (std::vector<double>{4, 5, 6, 7}));
}

// Cross-sections block ID 0 has to be treated as a real reference and not as "none".
TEST(XQDataXQFxInterfaceGeometryTest, BeamCrossSectionsOfBlockZero)
{
    Container c;
    // Two eccentricities for each of three beams make the six entries passed here; the mapping
    // gives beams 0 and 2 definition 1 and beam 1 definition 0.
    geoTestBeams(c, 0, 2, 6, {1, 0, 1});
    XQDataXQFxInterface reader;
    XQDatabaseMetaData meta;
    ASSERT_TRUE(c.Open(&reader, &meta));
    zrf::ref<XQDataFEMGeometry> geometry = LoadGeometry(&reader, 1);
    ASSERT_TRUE(geometry.p());
    XQElementExpansionManager const* manager = geometry->GetPart(0)->GetElements()->GetExpansionManager();
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->GetNumEccentricitiesPerElement(), 2);
    EXPECT_EQ(IntVector(&manager->GetElementToExpansionMapping()), (std::vector<int>{1, 0, 1}));
    // Beam j was written with z = j + 1, so beam 2 must give 3.
    EXPECT_EQ(manager->GetDirection(2).z, 3.0);
    // The flat position is beam * 2 + end: beam 1, end 0 is entry 2, and beam 2, end 1 is entry 5.
    // The x value equals that entry number.
    EXPECT_EQ(manager->GetEccentricity(1, 0).x, 2.0);
    EXPECT_EQ(manager->GetEccentricity(2, 1).x, 5.0);
}

TEST(XQDataXQFxInterfaceGeometryTest, PolyhedronFaces)
{
    Container c;
    // Local node 2 completes the valid shape; the failure table calls the same helper with 256.
    geoTestPolyhedron(c, 2);
    XQDataXQFxInterface reader;
    XQDatabaseMetaData meta;
    ASSERT_TRUE(c.Open(&reader, &meta));
    zrf::ref<XQDataFEMGeometry> geometry = LoadGeometry(&reader, 1);
    ASSERT_TRUE(geometry.p());
    XQDataFEMElements const* elements = geometry->GetPart(0)->GetElements();
    EXPECT_EQ(elements->GetNumPolyhedrons(), 1);
    // Polyhedrons have a numbering of their own beside the element index; with a single element
    // both are 0.
    EXPECT_EQ(elements->GetPolyhedronIndexFromElementIndex(0), 0);
    EXPECT_EQ(elements->GetPolyhedronFaceNodeCounts().size(), 4u);
}

// Each row is built, opened and loaded on its own. Opening must succeed, so the error has to come
// from the geometry request, both as a code and as log text.
TEST(XQDataXQFxInterfaceGeometryTest, FailuresGiveCodeAndMessage)
{
    // One row of the table: build fills the container, modelID is the geometry index asked for,
    // and each entry of messages must occur somewhere in the captured log. Rows with two entries
    // expect the specific cause as well as the general message that follows from it.
    struct Case
    {
        char const* name;
        std::function<void(Container&)> build;
        int modelID;
        XQError::ErrorCode code;
        std::vector<std::string> messages;
    };
    // One state with one part of ID 10 at position 0, which is where "Idx 0, ID 10" in the
    // expected messages comes from. Passing a block ID that was not written gives a dangling
    // reference.
    auto onePart = [](int blockID, XQFxBlockType type) {
        return std::map<int, std::vector<XQFxGeometryPart>>{{1, {XQFxGeometryPart(10, blockID, type)}}};
    };
    std::vector<Case> const cases = {
        {"no geometry block", [](Container& c) { c.AddNodes(1, geoTestLine(2)); }, 0, XQError::XQ_ERR_INVALID_FORMAT,
         {"No geometry block found (DB ID 1)"}},
        {"geometry index beyond the lists",
         [&](Container& c) {
             // The container is valid here; what is wrong is the geometry index 3 passed to the
             // request. This is the one row that expects inconsistent data instead of an invalid
             // format.
             c.AddNodes(1, geoTestLine(2));
             c.AddElements(1, 1, XQFEM_BEAMS, {0, 1});
             c.AddGeometry({10}, onePart(1, XQFX_BLOCK_ELEMENTS));
         },
         3, XQError::XQ_ERR_INCONSISTENT_DATA, {"Illegal geometry index 3 (DB ID 1)"}},
        {"missing element block", [&](Container& c) { c.AddGeometry({10}, onePart(9, XQFX_BLOCK_ELEMENTS)); }, 0,
         XQError::XQ_ERR_INVALID_FORMAT,
         {"The geometry part (Idx 0, ID 10) refers to an element block with ID 9 which does not exist. (DB ID 1)"}},
        {"missing face-set block", [&](Container& c) { c.AddGeometry({10}, onePart(9, XQFX_BLOCK_INDEXED_FACE_SET)); },
         0, XQError::XQ_ERR_INVALID_FORMAT,
         {"The geometry part (Idx 0, ID 10) refers to an IFS block with ID 9 which does not exist. (DB ID 1)"}},
        {"element block without node block",
         [&](Container& c) {
             // A node block ID of -1 means that none was set, which is reported differently from
             // the next row, where ID 7 is set but no such block exists.
             c.AddElements(1, -1, XQFEM_BEAMS, {0, 1});
             c.AddGeometry({10}, onePart(1, XQFX_BLOCK_ELEMENTS));
         },
         0, XQError::XQ_ERR_INVALID_FORMAT, {"Element block (block ID 1) is not associated with any node block. (DB ID 1)"}},
        {"element block with a missing node block",
         [&](Container& c) {
             c.AddElements(1, 7, XQFEM_BEAMS, {0, 1});
             c.AddGeometry({10}, onePart(1, XQFX_BLOCK_ELEMENTS));
         },
         0, XQError::XQ_ERR_INVALID_FORMAT,
         {"Element block (block ID 1) references node block (block ID 7) which does not exist. (DB ID 1)"}},
        {"face-set block without node block",
         [&](Container& c) {
             // Face sets go through the same two checks as element blocks, with messages of their
             // own that name the IFS block.
             c.AddFaceSet(1, -1, {{0, 1, 2}});
             c.AddGeometry({10}, onePart(1, XQFX_BLOCK_INDEXED_FACE_SET));
         },
         0, XQError::XQ_ERR_INVALID_FORMAT, {"IFS block (block ID 1) is not associated with any node block. (DB ID 1)"}},
        {"face-set block with a missing node block",
         [&](Container& c) {
             c.AddFaceSet(1, 7, {{0, 1, 2}});
             c.AddGeometry({10}, onePart(1, XQFX_BLOCK_INDEXED_FACE_SET));
         },
         0, XQError::XQ_ERR_INVALID_FORMAT,
         {"IFS block (block ID 1) references node block (block ID 7) which does not exist. (DB ID 1)"}},
        {"node index one past the last node",
         [&](Container& c) {
             // Three nodes have the indices 0 to 2, so 3 is the smallest index that must be
             // refused.
             c.AddNodes(1, geoTestLine(3));
             c.AddElements(1, 1, XQFEM_BEAMS, {0, 3});
             c.AddGeometry({10}, onePart(1, XQFX_BLOCK_ELEMENTS));
         },
         0, XQError::XQ_ERR_INVALID_FORMAT,
         {"Node block (block ID 1) referenced by element block (block ID 1) does not contain node Idx 3. (DB ID 1)"}},
        {"unknown node ID",
         [&](Container& c) {
             c.AddNodes(1, geoTestLine(3), {5, 6, 7});
             // With connectivity by ID, 5 is found and 999 is not, and the message has to say
             // "node ID" and not "node Idx".
             c.AddElements(1, 1, XQFEM_BEAMS, {5, 999}, {}, true);
             c.AddGeometry({10}, onePart(1, XQFX_BLOCK_ELEMENTS));
         },
         0, XQError::XQ_ERR_INVALID_FORMAT,
         {"Node block (block ID 1) referenced by element block (block ID 1) does not contain node ID 999. (DB ID 1)"}},
        {"face-set node index beyond the nodes",
         [&](Container& c) {
             c.AddNodes(1, geoTestLine(3));
             // Indices 0 and 1 exist and 4 does not; the message must name the offending index.
             c.AddFaceSet(1, 1, {{0, 1, 4}});
             c.AddGeometry({10}, onePart(1, XQFX_BLOCK_INDEXED_FACE_SET));
         },
         0, XQError::XQ_ERR_INVALID_FORMAT,
         {"Node block (block ID 1) referenced by IFS block (block ID 1) does not contain node Idx 4. (DB ID 1)"}},
        {"element position outside the block",
         [&](Container& c) {
             c.AddNodes(1, geoTestLine(3));
             XQFxElementBlock block(c.Db(), 1);
             block.addRef();
             block.SetNodeBlockID(1);
             auto* group = new XQFxElementBlockGroup;
             group->m_elementType = XQFEM_BEAMS;
             group->m_numElements = 1;
             group->m_connects = geoTestInts({0, 1});
             // Gives the element's position in the whole block. With one element the only position
             // is 0, so 4 lies outside.
             group->m_elementIndices = geoTestInts({4});
             block.AddElementGroup(group);
             block.WriteBlock();
             c.AddGeometry({10}, onePart(1, XQFX_BLOCK_ELEMENTS));
         },
         0, XQError::XQ_ERR_INVALID_FORMAT,
         {"Error creating elements from XQFx file. Element block ID 1, node block ID 1 (DB ID 1)"}},
        {"five eccentricities for three beams with two each", [](Container& c) { geoTestBeams(c, 4, 2, 5, {0, 1, 0}); },
         0, XQError::XQ_ERR_INVALID_FORMAT,
         {"Illegal number of eccentricities in Element Block (ID:1, Group Idx: 1). Found: 5, expected: 6",
          "Error creating element expansions from XQFx file. Element Block: 1, Node Block: 1"}},
        {"cross-section index beyond the definitions", [](Container& c) { geoTestBeams(c, 4, 0, 0, {0, 2, 0}); }, 0,
         XQError::XQ_ERR_INVALID_FORMAT, {"Error creating element expansions from XQFx file. Element Block: 1, Node Block: 1"}},
        {"missing cross-sections block", [](Container& c) { geoTestBeams(c, 4, 0, 0, {0, 1, 0}, false); }, 0,
         XQError::XQ_ERR_INVALID_FORMAT,
         {"Could not find cross section 4. (DB ID 1)",
          "Error creating element expansions from XQFx file. Element Block: 1, Node Block: 1"}},
        {"polyhedron local node beyond a byte", [](Container& c) { geoTestPolyhedron(c, 256); }, 0,
         XQError::XQ_ERR_INVALID_FORMAT,
         {"Error creating polyhedron information from XQFx file. Element Block: 1, Node Block: 1"}},
    };
    for (Case const& test : cases)
    {
        SCOPED_TRACE(test.name);
        // Every row gets a fresh container and reader, so the rows can reuse block ID 1 without
        // affecting each other.
        Container c;
        test.build(c);
        XQDataXQFxInterface reader;
        XQDatabaseMetaData meta;
        ASSERT_TRUE(c.Open(&reader, &meta));
        // Set up after the opening and before the load, so that the text searched below comes from
        // the geometry request.
        zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
        XQError error;
        EXPECT_FALSE(LoadGeometry(&reader, 1, &error, test.modelID).p());
        EXPECT_EQ(error.GetError(), test.code);
        // The captured messages are taken once and joined, one per line, because the same text is
        // searched for every expected message and also printed on failure.
        std::string const text = [&] {
            std::string all;
            for (std::string const& m : xqfxtest::TakeMessages(capture)) all += m + "\n";
            return all;
        }();
        // A substring search, so further log lines and their order do not matter.
        for (std::string const& message : test.messages) EXPECT_NE(text.find(message), std::string::npos) << text;
    }
}
