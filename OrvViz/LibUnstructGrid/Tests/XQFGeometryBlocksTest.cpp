// Node, element and indexed face set blocks.

#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Tests/XQFTestSupport.h"
#include "LibUnstructGrid/Xqf/XQFElementBlock.h"
#include "LibUnstructGrid/Xqf/XQFIndexedFaceSetBlock.h"
#include "LibUnstructGrid/Xqf/XQFNodeBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"

#include <gtest/gtest.h>

#include <memory>

using namespace XQFTestSupport;

namespace
{

// A parsed parser over text content (the header line is added).
std::unique_ptr<XQFParser> ParseText(std::string const& blocks, bool* parsed = nullptr)
{
    auto parser = std::make_unique<XQFParser>(XQString(TextFile("*XQF-1.00\n" + blocks).c_str()));
    // The parser is returned even when ParseFile fails, so a test that expects a failure must pass
    // the flag; without it, a failed parse shows up later as missing blocks.
    bool const ok = parser->ParseFile();
    if (parsed)
    {
        *parsed = ok;
    }
    return parser;
}

// A parsed parser over binary blocks (the uncompressed header is added).
std::unique_ptr<XQFParser> ParseBinary(std::string const& blocks, bool* parsed = nullptr)
{
    std::string const path = XqfTestFiles::TempPath("xqf-blocks");
    // The bytes have to be on disk before ParseFile runs, because the parser gets just the path.
    XqfTestFiles::WriteBytes(path, BinaryHeader() + blocks);
    auto parser = std::make_unique<XQFParser>(XQString(path.c_str()));
    bool const ok = parser->ParseFile();
    if (parsed)
    {
        *parsed = ok;
    }
    return parser;
}

// The cast is not checked at run time: it relies on XQF_NODES being stored as this class. A null
// from GetBlock stays null through the cast, which is why tests can assert on the pointer before
// they use it.
XQFNodeBlock* Nodes(XQFParser& parser, int id)
{
    return static_cast<XQFNodeBlock*>(parser.GetBlock(XQF_NODES, id));
}

XQFElementBlock* Elements(XQFParser& parser, int id)
{
    return static_cast<XQFElementBlock*>(parser.GetBlock(XQF_ELEMENTS, id));
}

XQFIndexedFaceSetBlock* FaceSet(XQFParser& parser, int id)
{
    return static_cast<XQFIndexedFaceSetBlock*>(parser.GetBlock(XQF_INDEXEDFACESET, id));
}

// An element-block header of the given size (112, 116, 120 or 124 bytes).
std::string ElementHeader(int headerSize, int dataSize, int nodeBlock, int withID, int groups, int subHeaders, int partID,
                          int mapping)
{
    // The fixed part adds up to 112 bytes: three words (12), the name (80), three floats (12) and
    // two words (8). The first word holds the header's own size, so it must agree with the bytes
    // that follow.
    std::string header = Words({headerSize, dataSize, nodeBlock}) + C80("Beams") + Float(-1) + Float(-1) + Float(-1) +
                         Words({withID, groups});
    int const optional[3] = {subHeaders, partID, mapping};
    // Each optional word is added while the header is still shorter than the requested size: 112
    // adds none, 116 the sub-header flag, 120 also the part ID, 124 also the mapping. The bound on
    // k keeps the index inside the array for larger sizes.
    for (int k = 0; 112 + 4 * k < headerSize && k < 3; ++k)
    {
        header += Words({optional[k]});
    }
    return header;
}

} // namespace

TEST(XQFNodeBlockTest, TextNodesWithAndWithoutIDs)
{
    // With %WITH_ID the first number of a line is the node's ID and the other three are its
    // position. Block 2 has no such directive, so its lines hold coordinates alone.
    auto parser = ParseText("*NODES 1\n%WITH_ID\n30 0 0 1\n10 1 0 0\n20 2 0 0\n*NODES 2\n0 0 0\n1 1 1\n");
    XQFNodeBlock* withIDs = Nodes(*parser, 1);
    XQFNodeBlock* plain = Nodes(*parser, 2);
    ASSERT_TRUE(withIDs && plain);
    EXPECT_TRUE(withIDs->WithID());
    // Parsing has already set the ID flag but loaded no nodes; the coordinates arrive with
    // ReadBlock.
    EXPECT_EQ(withIDs->GetSize(), 0);
    ASSERT_TRUE(withIDs->ReadBlock() && plain->ReadBlock());
    // IDs out of order are found at the positions they hold.
    EXPECT_EQ(withIDs->GetNodeIndex(10), 1);
    EXPECT_EQ(withIDs->GetNodeIndex(30), 0);
    EXPECT_EQ(withIDs->GetNodeIndex(40), -1);
    EXPECT_EQ(withIDs->GetNodes()->GetAt(0), XQVector(0, 0, 1));
    EXPECT_FALSE(plain->WithID());
    // Without IDs a node's index is its own position, limited by the size: with two nodes, 1 maps
    // to 1 and 2 gives -1.
    EXPECT_EQ(plain->GetNodeIndex(1), 1);
    EXPECT_EQ(plain->GetNodeIndex(2), -1);
    // Freeing drops the loaded nodes but keeps what is needed to read them again, so a second
    // ReadBlock restores all three.
    withIDs->FreeBlock();
    EXPECT_EQ(withIDs->GetSize(), 0);
    ASSERT_TRUE(withIDs->ReadBlock());
    EXPECT_EQ(withIDs->GetSize(), 3);
    EXPECT_EQ(withIDs->GetBlockInfo(), XQString(L"*NODES - ID: 1\nNum nodes: 3\nWith ID: 1"));
}

TEST(XQFNodeBlockTest, EmptyTextBlocks)
{
    // One capture spans the whole test, so it has to exist before the first parse; the messages of
    // ReadBlock and of the failed parse are both looked up in it.
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    // An empty node block with another block behind it is valid and reads as zero nodes.
    auto followed = ParseText("*NODES 1\n%WITH_ID\n*NODES 2\n0 0 0\n");
    ASSERT_TRUE(Nodes(*followed, 1));
    EXPECT_TRUE(Nodes(*followed, 1)->ReadBlock());
    EXPECT_EQ(Nodes(*followed, 1)->GetSize(), 0);
    // The same empty block at the end of the text is still found by the parser, but its ReadBlock
    // fails while skipping the header.
    auto last = ParseText("*NODES 2\n0 0 0\n*NODES 1\n%WITH_ID\n");
    ASSERT_TRUE(Nodes(*last, 1));
    EXPECT_FALSE(Nodes(*last, 1)->ReadBlock());
    EXPECT_TRUE(HasMessage(scope, "Error skipping header\nBlock Type: *NODES. ID: 1"));
    // The flag starts as true so that the check below proves that ParseText wrote false. %WITH_IDS
    // is one letter off the known directive and fails the parse itself, not a later read.
    bool parsed = true;
    ParseText("*NODES 1\n%WITH_IDS\n", &parsed);
    EXPECT_FALSE(parsed);
    EXPECT_TRUE(HasMessage(scope, "Unknown Identifier found in block.\nBlock Type: *NODES. ID: 1"));
}

TEST(XQFNodeBlockTest, BinaryHeaderSizesAndIDFlag)
{
    // After block type 1001 and ID 1 come the header size 20, the data size 12 (one node of three
    // floats), the ID flag 2, the node count 1 and the extra word 99. The header size counts its
    // own word: five words make 20 bytes.
    std::string const longer = Words({1001, 1, 20, 12, 2, 1, 99}) + Float(1) + Float(2) + Float(3) + Words({XQF_END_OF_BLOCK});
    auto parser = ParseBinary(longer);
    XQFNodeBlock* nodes = Nodes(*parser, 1);
    ASSERT_TRUE(nodes && nodes->ReadBlock());
    // A with-ID flag of 2 means no IDs; the four extra header bytes are skipped.
    EXPECT_FALSE(nodes->WithID());
    EXPECT_EQ(nodes->GetNodes()->GetAt(0), XQVector(1, 2, 3));
    // 15 is one byte short of the 16-byte header used by the other binary node blocks, and 1025 is
    // refused as well. Both fail in ParseFile, before a block could be read.
    for (int size : {15, 1025})
    {
        bool parsed = true;
        ParseBinary(Words({1001, 1, size, 0, 0, 0, XQF_END_OF_BLOCK}), &parsed);
        EXPECT_FALSE(parsed) << size;
    }
}

TEST(XQFNodeBlockTest, NodesBuiltInMemory)
{
    XQFNodeBlock block(nullptr, 1);
    // The allocated size is a hard limit: after two nodes the third AddNode returns false and does
    // not grow the block.
    block.Allocate(2, true);
    EXPECT_TRUE(block.AddNode(XQVector(0, 0, 0), 9));
    EXPECT_TRUE(block.AddNode(XQVector(1, 0, 0), 4));
    EXPECT_FALSE(block.AddNode(XQVector(2, 0, 0), 5));
    EXPECT_EQ(block.GetNodeIndex(4), 1);
    float const xyz[6] = {0, 0, 0, 1, 1, 1};
    // SetNodes replaces the earlier nodes instead of adding to them. The six floats are two packed
    // nodes, so node 1 takes floats 3 to 5, and the null pointer stands for no IDs.
    block.SetNodes(xyz, 2, nullptr);
    EXPECT_EQ(block.GetNodes()->GetAt(1), XQVector(1, 1, 1));
}

TEST(XQFElementBlockTest, TextGroupsAndNodeReferences)
{
    // The first element line comes before any type directive and so forms a group of the default
    // type, hexahedrons. %QUADS then opens group 1 with two elements, and the closing %HEXAHEDRONS
    // leaves a third group without elements.
    auto parser = ParseText("*NODES 1\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n0 0 1\n1 0 1\n1 1 1\n0 1 1\n"
                            "*ELEMENTS 3\n%NODES #1\n%NAME \"Bricks\"\n%PART_ID 7\n"
                            "1 2 3 4 5 6 7 8\n%QUADS\n%CROSSECTIONS #4\n1 2 3 4\n5 6 7 8\n%HEXAHEDRONS\n");
    XQFElementBlock* block = Elements(*parser, 3);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->HasExpansion());
    ASSERT_EQ(block->GetNumElementGroups(), 3);
    EXPECT_EQ(block->GetElementGroup(0)->GetElementType(), XQFEM_HEXAHEDRONS);
    // The element counts are known from parsing alone; the node lists are checked after ReadBlock.
    EXPECT_EQ(block->GetNumElements(1), 2);
    EXPECT_EQ(block->GetNumElements(2), 0);
    ASSERT_TRUE(block->ReadBlock());
    EXPECT_EQ(block->GetElementGroup(1)->GetCrossSectionsBlockID(), 4);
    // Node indices become 0-based: the node block has no IDs.
    EXPECT_EQ(block->GetElementGroup(0)->GetNodes()[7], 7);
    EXPECT_EQ(block->GetElementGroup(1)->GetNodes()[4], 4);
    EXPECT_EQ(block->GetName(), XQString(L"Bricks"));
    EXPECT_EQ(block->GetPartID(), 7);
    // One hexahedron with 8 nodes and two quads with 4 each make 16; the empty group adds nothing.
    EXPECT_EQ(block->GetNumElementNodes(), 16);

    // The elements object is reference counted, so the holder's deleter calls release instead of
    // delete. The addRef below supplies the reference that this release gives back; without it the
    // count would be lowered once too often.
    std::unique_ptr<XQDataFEMElements, void (*)(XQDataFEMElements*)> fem(block->GetFEMElements(),
                                                                          [](XQDataFEMElements* p) { p->release(); });
    ASSERT_TRUE(fem);
    fem->addRef();
    EXPECT_EQ(fem->GetNumElements(), 3);
    EXPECT_EQ(fem->GetElementType(0), XQFEM_HEXAHEDRONS);
    EXPECT_EQ(fem->GetElementType(2), XQFEM_QUADS);
    // Elements are numbered across the groups: 0 is the hexahedron, 1 and 2 are the quads. Element
    // 2 therefore starts after 8 + 4 = 12 nodes, and its last node, 8 in the text, is 7 when
    // counted from zero.
    EXPECT_EQ(fem->GetElementStart(2), 12);
    EXPECT_EQ(fem->GetElementNodes(2)[3], 7);
}

TEST(XQFElementBlockTest, NodeReferenceModes)
{
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    std::string const nodesWithIDs = "*NODES 1\n%WITH_ID\n10 0 0 0\n20 1 0 0\n";
    // The node block has IDs, so the element's numbers are taken as node IDs and kept unchanged:
    // 20 stays 20.
    auto byNodeBlock = ParseText(nodesWithIDs + "*ELEMENTS 2\n%NODES #1\n%BEAMS\n10 20\n");
    ASSERT_TRUE(Elements(*byNodeBlock, 2)->ReadBlock());
    EXPECT_EQ(Elements(*byNodeBlock, 2)->GetElementGroup(0)->GetNodes()[1], 20);

    // %MAP_NODE_INDICES overrides that choice. The numbers are now one-based positions although
    // the node block has IDs, so 2 becomes 1.
    auto forced = ParseText(nodesWithIDs + "*ELEMENTS 2\n%NODES #1\n%MAP_NODE_INDICES\n%BEAMS\n1 2\n");
    ASSERT_TRUE(Elements(*forced, 2)->ReadBlock());
    EXPECT_EQ(Elements(*forced, 2)->GetElementGroup(0)->GetNodes()[1], 1);

    // Without node IDs the numbers must be one-based, so 0 is out of range. The block still
    // parses; the error comes from ReadBlock.
    auto zero = ParseText("*NODES 1\n0 0 0\n*ELEMENTS 2\n%NODES #1\n%BEAMS\n0 1\n");
    EXPECT_FALSE(Elements(*zero, 2)->ReadBlock());
    EXPECT_TRUE(HasMessage(scope, "Inconsistent data. Illegal one based indices"));
    // The smallest int is refused like any index below 1, without arithmetic overflow.
    auto smallest = ParseText("*NODES 1\n0 0 0\n*ELEMENTS 2\n%NODES #1\n%BEAMS\n1 -2147483648\n"
                              "*INDEXEDFACESET 3\n%NODES #1\n1 2147483648\n");
    // Turning a one-based index into a zero-based one subtracts 1, which the smallest int cannot
    // take. The face set's 2147483648 is one more than a 32-bit int can hold, and that block must
    // fail to read too.
    EXPECT_FALSE(Elements(*smallest, 2)->ReadBlock());
    EXPECT_FALSE(FaceSet(*smallest, 3)->ReadBlock());
}

TEST(XQFElementBlockTest, TextParseFailures)
{
    struct
    {
        char const* text;
        // Switched off just for the quad with three nodes, whose line has to be checked against
        // the four nodes its type requires.
        bool fastParsing;
        char const* message;
    } const cases[] = {
        {"*ELEMENTS 1\n%NODES #1\n*NODES 1\n0 0 0\n", true, "No data in element block\nBlock Type: *ELEMENTS. ID: 1"},
        {"*ELEMENTS 1\n1 2 3 4 5 6 7 8\n", true, "No valid node block is referenced in the header of *ELEMENTS.\nBlock Type: *ELEMENTS. ID: 1"},
        {"*ELEMENTS 1\n%NODES 1\n1 2\n", true, "No node block ID specified in %NODES. Missing #\nBlock Type: *ELEMENTS. ID: 1"},
        {"*ELEMENTS 1\n%NODES #1\n%FOO\n", true, "Unknown element type identifier found in block: %%FOO\nBlock Type: *ELEMENTS. ID: 1"},
        {"*ELEMENTS 1\n%NODES #1\n%QUADS\n1 2 3\n", false, "Wrong number of nodes for element: 3 found, 4 required\nBlock Type: *ELEMENTS. ID: 1"},
    };
    for (auto const& c : cases)
    {
        // A new capture for each case keeps a message logged by one case from satisfying the check
        // of the next.
        zrf::LogCaptureScope scope(XqfLogger(), 4);
        XQFParser parser(XQString(TextFile(std::string("*XQF-1.00\n") + c.text).c_str()));
        // The mode must be set before ParseFile, so the parser is built here by hand instead of
        // through ParseText.
        parser.SetFastParsing(c.fastParsing);
        EXPECT_FALSE(parser.ParseFile()) << c.text;
        EXPECT_TRUE(HasMessage(scope, c.message)) << c.text;
    }
    // An element block without data is accepted when it ends the text and keeps one empty group.
    // In the first case above, where another block follows, the same content is an error.
    auto options = ParseText("*NODES 1\n0 0 0\n*ELEMENTS 1\n%NODES #1\n");
    ASSERT_NE(Elements(*options, 1), nullptr);
    EXPECT_EQ(Elements(*options, 1)->GetNumElementGroups(), 1);
    EXPECT_EQ(Elements(*options, 1)->GetNumElements(), 0);
}

TEST(XQFElementBlockTest, BinaryGroupsWithAndWithoutSubHeaders)
{
    std::string const nodes = Words({1001, 1, 16, 24, 0, 2}) + Float(0) + Float(0) + Float(0) + Float(1) + Float(0) +
                              Float(0) + Words({XQF_END_OF_BLOCK});
    // 112-byte header: groups are type and count pairs; type 17 reads as Beam, 55 as Unknown (no data).
    std::string const pairs = Words({17, 1, 1, 2, 55, 3});
    // The data size covers both groups: type 17 with one element and its nodes 1 and 2, then type
    // 55 with a count of 3 and nothing behind it.
    std::string const shortHeader = Words({1007, 5}) + ElementHeader(112, static_cast<int>(pairs.size()), 1, 0, 2, 0, 0, 0) +
                                    pairs + Words({XQF_END_OF_BLOCK});
    auto parser = ParseBinary(nodes + shortHeader);
    XQFElementBlock* block = Elements(*parser, 5);
    ASSERT_NE(block, nullptr);
    // A 112-byte header ends before the part ID and the mapping word, so both keep their undefined
    // values.
    EXPECT_EQ(block->GetPartID(), -1);
    EXPECT_EQ(block->GetElementNodeIDMapping(), zrf::TS_UNDEFINED);
    ASSERT_TRUE(block->ReadBlock());
    EXPECT_EQ(block->GetElementGroup(0)->GetElementType(), XQFEM_BEAMS);
    EXPECT_EQ(block->GetElementGroup(0)->GetNodes()[1], 1);
    EXPECT_EQ(block->GetElementGroup(1)->GetElementType(), XQFEM_UNKNOWN);
    // The unknown group keeps its stored count but has no nodes. Code that walks nodes by element
    // count has to allow for a group like this.
    EXPECT_EQ(block->GetElementGroup(1)->GetNumElements(), 3);
    EXPECT_EQ(block->GetElementGroup(1)->GetNodes().GetNumItems(), 0);

    // Sub-headers with IDs; an element count the section cannot hold fails the read.
    // A polyhedron group carries its elements' IDs only.
    std::string const group = Words({20, 1, 1, -1, 7, 42, 1, 2}) + Words({20, 22, 2, -1, -1, 5, 6});
    // Each sub-header takes 20 bytes: its size, the type, the count and two block references. The
    // first group refers to directions block 7 and then holds element ID 42 with nodes 1 and 2;
    // the second holds IDs 5 and 6.
    std::string const full = Words({1007, 6}) + ElementHeader(124, static_cast<int>(group.size()), 1, 1, 2, 1, 3, 0) + group +
                             Words({XQF_END_OF_BLOCK});
    // The data size of 20 leaves room for the sub-header alone, while the count claims a hundred
    // million elements. Parsing still finds the block; ReadBlock rejects it.
    std::string const huge = Words({1007, 7}) + ElementHeader(124, 20, 1, 1, 1, 1, 3, 0) + Words({20, 1, 100000000, -1, -1}) +
                             Words({XQF_END_OF_BLOCK});
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    auto withIDs = ParseBinary(nodes + full + huge);
    XQFElementBlock* identified = Elements(*withIDs, 6);
    ASSERT_TRUE(identified && identified->ReadBlock());
    EXPECT_TRUE(identified->HasExpansion());
    EXPECT_EQ(identified->GetElementGroup(0)->GetDirectionsBlockID(), 7);
    EXPECT_EQ(identified->GetElementID(0), 42);
    EXPECT_EQ(identified->GetElementGroup(1)->GetElementType(), XQFEM_POLYHEDRONS);
    // Element IDs are looked up by an index that runs on across groups: 0 is in the first group, 1
    // and 2 are in the second, so index 2 gives 6.
    EXPECT_EQ(identified->GetElementID(2), 6);
    EXPECT_EQ(identified->GetPartID(), 3);
    ASSERT_NE(Elements(*withIDs, 7), nullptr);
    EXPECT_FALSE(Elements(*withIDs, 7)->ReadBlock());
    EXPECT_TRUE(HasMessage(scope, "Illegal number of elements in an element group.\nBlock Type: *ELEMENTS. ID: 7"));
}

TEST(XQFElementBlockTest, ElementsBuiltInMemory)
{
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    XQFElementBlock block(nullptr, 1);
    int const nodes[6] = {0, 1, 1, 2, 2, 3};
    int const ids[3] = {5, 6, 7};
    EXPECT_TRUE(block.AddElements(XQFEM_BEAMS, nodes, 2, ids, 1, 2));
    // Same type and same last two arguments as the call before, so this beam joins the existing
    // group. The next call differs in its last argument and opens a second group.
    EXPECT_TRUE(block.AddElements(XQFEM_BEAMS, nodes + 4, 1, ids + 2, 1, 2));
    EXPECT_EQ(block.GetNumElementGroups(), 1);
    EXPECT_TRUE(block.AddElements(XQFEM_BEAMS, nodes, 1, ids, 1, 3));
    EXPECT_EQ(block.GetNumElementGroups(), 2);
    // ID 5 is in both groups: the earlier one wins.
    EXPECT_EQ(block.GetElementIndex(5), 0);
    EXPECT_EQ(block.GetElementIndex(7), 2);
    // The first group holds elements 0 to 2, so index 3 is the first element of the second group.
    // Index 4 is past the end and gives -1.
    EXPECT_EQ(block.GetElementID(3), 5);
    EXPECT_EQ(block.GetElementID(4), -1);
    XQIntArray combined;
    block.GetCombinedElementIDArray(&combined);
    EXPECT_EQ(combined.GetNumItems(), 4);
    EXPECT_TRUE(block.WithID());

    EXPECT_FALSE(block.AddElements(XQFEM_UNKNOWN, nodes, 1, nullptr, -1, -1));
    // The cast makes a value outside the known types, which must be refused like XQFEM_UNKNOWN.
    EXPECT_FALSE(block.AddElements(static_cast<XQFEMElementType>(40), nodes, 1, nullptr, -1, -1));
    EXPECT_TRUE(HasMessage(scope, "Illegal element type"));
    // These arguments match the second group, which already has IDs. Adding an element without one
    // would leave fewer IDs than elements, so the call is refused.
    EXPECT_FALSE(block.AddElements(XQFEM_BEAMS, nodes, 1, nullptr, 1, 3));
    EXPECT_TRUE(HasMessage(scope, "Number of IDs does not match number of elements"));
    XQFElementBlockGroup group;
    // A refused type leaves the group as it was, still XQFEM_NULL.
    EXPECT_FALSE(group.SetElementType(23));
    EXPECT_FALSE(group.SetElementType(-1));
    EXPECT_EQ(group.GetElementType(), XQFEM_NULL);
}

TEST(XQFIndexedFaceSetBlockTest, TextPolygons)
{
    // A negative number is the last corner of its polygon: 1 2 -3 is a triangle and -4 a polygon
    // with one corner. Corners lose their sign and then 1, so -3 becomes 2 and -4 becomes 3. The x
    // in the colour is no number and reads as 0.
    auto parser = ParseText("*NODES 1\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n*INDEXEDFACESET 2\n%NODES #1\n%NAME \"Lid\"\n"
                            "%PART_ID 4\n%COLORS 0.5 x 1\n1 2 -3\n-4\n");
    XQFIndexedFaceSetBlock* block = FaceSet(*parser, 2);
    ASSERT_NE(block, nullptr);
    ASSERT_NE(block->GetColor(), nullptr);
    EXPECT_EQ(block->GetColor()->g, 0.0f);
    std::unique_ptr<XQIFS, void (*)(XQIFS*)> ifs(block->GetIFS(), [](XQIFS* p) { p->release(); });
    ASSERT_TRUE(ifs);
    ifs->addRef();
    EXPECT_EQ(ifs->GetNumPolygons(), 2);
    EXPECT_EQ(ifs->GetNumPolygonVertices(0), 3);
    EXPECT_EQ(ifs->GetConnects()[2], 2);
    EXPECT_EQ(ifs->GetConnects()[3], 3);
    EXPECT_EQ(ifs->GetSourceIndex(1), 1);
    EXPECT_EQ(block->GetBlockInfo(), XQString(L"*INDEXEDFACESET - ID: 2\nName: Lid\nPart ID: 4"));
}

TEST(XQFIndexedFaceSetBlockTest, NodeBlockReferencesAndModes)
{
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    // A reference to a node block that does not exist passes the parse and fails in ReadBlock,
    // where the node block is needed.
    auto noNodes = ParseText("*INDEXEDFACESET 2\n%NODES #9\n1 2 -3\n");
    ASSERT_NE(FaceSet(*noNodes, 2), nullptr);
    EXPECT_FALSE(FaceSet(*noNodes, 2)->ReadBlock());
    EXPECT_TRUE(HasMessage(scope, "IFS block #2 refers to node block #9. The node block is not found.\nBlock Type: *INDEXEDFACESET. ID: 2"));

    // Without a %NODES directive the face set refers to node block 0, which this text provides.
    auto defaultNodes = ParseText("*NODES 0\n0 0 0\n*INDEXEDFACESET 2\n1 -1\n");
    ASSERT_NE(FaceSet(*defaultNodes, 2), nullptr);
    EXPECT_EQ(FaceSet(*defaultNodes, 2)->GetNodeBlockID(), 0);
    EXPECT_TRUE(FaceSet(*defaultNodes, 2)->ReadBlock());

    // %MAP_NODE_IDS keeps the corners as IDs: -30 loses its sign but is not lowered by 1. With
    // %WITH_ID the leading 8 is the polygon's ID and not a corner.
    auto userIDs = ParseText("*NODES 1\n0 0 0\n*INDEXEDFACESET 2\n%NODES #1\n%MAP_NODE_IDS\n%WITH_ID\n8 10 20 -30\n");
    XQFIndexedFaceSetBlock* mapped = FaceSet(*userIDs, 2);
    ASSERT_TRUE(mapped && mapped->ReadBlock());
    EXPECT_EQ(mapped->GetConnects()[2], 30);
    EXPECT_EQ(mapped->GetIDs()[0], 8);
}

TEST(XQFIndexedFaceSetBlockTest, TextParseFailures)
{
    struct
    {
        char const* text;
        char const* message;
    } const cases[] = {
        {"*INDEXEDFACESET 1\n%NODES #1\n1 2 -3\n%NAME \"late\"\n", "A directive (%XX) was found in the data section."},
        {"*INDEXEDFACESET 1\n%NODES #1\n%SHAPE\n1 2 -3\n", "Illegal token found"},
        {"*INDEXEDFACESET 1\n%NODES 1\n1 2 -3\n", "No node block ID specified in %NODES. Missing #ID."},
        {"*INDEXEDFACESET 1\n%NODES #1\n*NODES 1\n0 0 0\n", "No data in indexed face set block."},
        {"*INDEXEDFACESET 1\n%NODES #1\n%WITH_ID\n5\n", "A polygon line holds no corners."},
    };
    // Each case uses block ID 1, so the ending with block type and ID can be added here once. In
    // the last case %WITH_ID takes the single number 5 as the polygon's ID, which leaves no
    // corners.
    for (auto const& c : cases)
    {
        zrf::LogCaptureScope scope(XqfLogger(), 4);
        bool parsed = true;
        ParseText(c.text, &parsed);
        EXPECT_FALSE(parsed) << c.text;
        EXPECT_TRUE(HasMessage(scope, std::string(c.message) + "\nBlock Type: *INDEXEDFACESET. ID: 1")) << c.text;
    }
}

TEST(XQFIndexedFaceSetBlockTest, BinaryPolygonsEndAtTheFirstValueNotAboveZero)
{
    std::string const nodes = Words({1001, 1, 16, 12, 0, 1}) + Float(0) + Float(0) + Float(0) + Words({XQF_END_OF_BLOCK});
    // The 0 ends the first polygon and is also its last corner: 4 5 0, then 7 -8. That gives two
    // polygons and five corners, the 2 and 5 in the header below, and the second polygon starts at
    // 3.
    std::string const data = Words({4, 5, 0, 7, -8});
    std::string const header = Words({124, static_cast<int>(data.size()), 1}) + C80("Cap") + Float(-1) + Float(-1) +
                               Float(-1) + Words({0, 2, 5, -1, 1});
    auto parser = ParseBinary(nodes + Words({1006, 3}) + header + data + Words({XQF_END_OF_BLOCK}));
    XQFIndexedFaceSetBlock* block = FaceSet(*parser, 3);
    ASSERT_TRUE(block && block->ReadBlock());
    EXPECT_EQ(block->GetNumPolygons(), 2);
    EXPECT_EQ(block->GetPolygonStart()[1], 3);
    EXPECT_EQ(block->GetConnects()[2], 0);
    // The corners are stored here without subtracting 1; just the sign of -8 is dropped.
    EXPECT_EQ(block->GetConnects()[4], 8);
    EXPECT_EQ(block->GetName(), XQString(L"Cap"));

    // More corners in the data than the header says: reading stops at the corner array's end.
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    // The header below announces one polygon with three corners. The values 4, 5 and 6 fill that
    // array without a closing value, so the polygon never ends and the read fails.
    std::string const longer = Words({4, 5, 6, 7, -8});
    std::string const wrong = Words({124, static_cast<int>(longer.size()), 1}) + C80("") + Float(-1) + Float(-1) +
                              Float(-1) + Words({0, 1, 3, -1, 1});
    auto bad = ParseBinary(nodes + Words({1006, 3}) + wrong + longer + Words({XQF_END_OF_BLOCK}));
    ASSERT_NE(FaceSet(*bad, 3), nullptr);
    EXPECT_FALSE(FaceSet(*bad, 3)->ReadBlock());
    EXPECT_TRUE(HasMessage(scope, "Internal error. Wrong number of connectivities.\nBlock Type: *INDEXEDFACESET. ID: 3"));
}
