// The two-part model written in every form by the block writer and read back.

#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Tests/XQFTestSupport.h"
#include "LibUnstructGrid/Xqf/XQFElementBlock.h"
#include "LibUnstructGrid/Xqf/XQFIndexedFaceSetBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqGeometryBlock.h"
#include "LibUnstructGrid/Xqf/XQFNodeBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"

#include <gtest/gtest.h>

using namespace XQFTestSupport;

namespace
{

using Model = XqfTestFiles::TwoPartModel;

// One way of storing the model: encoding, byte order and a label. The label goes into the
// temporary file name and the test name, so it must be unique and hold only letters, digits or
// underscores.
struct Form
{
    XqfTestFiles::Format format;
    bool swapped;
    char const* name;
};

// Empty because the fixture only carries the Form parameter to the tests.
class XQFModelRoundTripTest : public ::testing::TestWithParam<Form>
{
};

} // namespace

// Writes the model in one form and compares the blocks read back with the constants of the model.
// Every form must give the same data, so only the checks on the file's encoding and byte order
// depend on the parameter.
TEST_P(XQFModelRoundTripTest, ReadsBackCountsIDsAndSteps)
{
    Form const form = GetParam();
    std::string const path = XqfTestFiles::TempPath(std::string("xqf-model-") + form.name);
    ASSERT_TRUE(XqfTestFiles::WriteTwoPartModel(path, form.format, form.swapped));
    XQFParser parser(XQString(path.c_str()));
    ASSERT_TRUE(parser.IsXQFFile(XQString(path.c_str())));
    // Set before ParseFile so that the whole parse runs with fast parsing off.
    parser.SetFastParsing(false);
    ASSERT_TRUE(parser.ParseFile());
    EXPECT_EQ(parser.IsAsciiFile(), form.format == XqfTestFiles::TEXT);
    EXPECT_EQ(parser.IsCompressedFile(), form.format == XqfTestFiles::COMPRESSED);
    EXPECT_EQ(parser.IsSwapped(), form.swapped);
    EXPECT_EQ(parser.GetNumBlocks(), 4);

    auto* nodes = static_cast<XQFNodeBlock*>(parser.GetBlock(XQF_NODES, Model::NODE_BLOCK_ID));
    ASSERT_TRUE(nodes && nodes->ReadBlock());
    ASSERT_EQ(nodes->GetSize(), Model::NUM_NODES);
    for (int i = 0; i < Model::NUM_NODES; ++i)
    {
        EXPECT_EQ(nodes->GetIDs()->GetAt(i), Model::NodeID(i));
        // User ID and array position are different things; GetNodeIndex must undo the mapping from
        // position to ID.
        EXPECT_EQ(nodes->GetNodeIndex(Model::NodeID(i)), i);
    }
    EXPECT_EQ(nodes->GetNodes()->GetAt(11), XQVector(2, 1, 1));

    auto* elements = static_cast<XQFElementBlock*>(parser.GetBlock(XQF_ELEMENTS, Model::ELEMENT_BLOCK_ID));
    ASSERT_TRUE(elements && elements->ReadBlock());
    ASSERT_EQ(elements->GetNumElementGroups(), 2);
    EXPECT_EQ(elements->GetElementGroup(0)->GetElementType(), XQFEM_HEXAHEDRONS);
    EXPECT_EQ(elements->GetNumElements(0), Model::NUM_HEXAHEDRA);
    EXPECT_EQ(elements->GetElementGroup(1)->GetElementType(), XQFEM_QUADS);
    EXPECT_EQ(elements->GetNumElements(1), Model::NUM_QUADS);
    EXPECT_EQ(elements->GetPartID(), Model::ELEMENT_PART_ID);
    XQIntArray elementIDs;
    elements->GetCombinedElementIDArray(&elementIDs);
    std::vector<int> const expectedIDs = Model::ElementIDs();
    // The combined array covers both element groups. The count is asserted first because the loop
    // indexes the expected IDs by the same position.
    ASSERT_EQ(elementIDs.GetNumItems(), static_cast<int>(expectedIDs.size()));
    for (int i = 0; i < elementIDs.GetNumItems(); ++i)
    {
        EXPECT_EQ(elementIDs[i], expectedIDs[static_cast<size_t>(i)]);
    }
    // The references stay node user IDs: the node block carries IDs.
    EXPECT_EQ(elements->GetElementGroup(0)->GetNodes()[0], Model::NodeID(0));
    // The node array is flat with four entries per quad, so entry 7 is the fourth corner of the
    // second quad.
    EXPECT_EQ(elements->GetElementGroup(1)->GetNodes()[7], Model::NodeID(10));

    auto* faceSet = static_cast<XQFIndexedFaceSetBlock*>(parser.GetBlock(XQF_INDEXEDFACESET, Model::FACE_SET_ID));
    ASSERT_NE(faceSet, nullptr);
    // GetIFS delivers the face set without a ReadBlock call before it. The test holds its own
    // reference while it uses the object and gives it back afterwards.
    XQIFS* ifs = faceSet->GetIFS();
    ASSERT_NE(ifs, nullptr);
    ifs->addRef();
    EXPECT_EQ(ifs->GetNumPolygons(), Model::NUM_POLYGONS);
    EXPECT_EQ(ifs->GetNumConnects(), Model::NUM_CORNERS);
    EXPECT_EQ(ifs->GetNumPolygonVertices(1), 4);
    EXPECT_EQ(ifs->GetConnects()[6], Model::NodeID(4));
    ifs->release();
    EXPECT_EQ(faceSet->GetIDs()[1], Model::PolygonIDs()[1]);
    EXPECT_EQ(faceSet->GetPartID(), Model::FACE_SET_PART_ID);

    auto* geometry = static_cast<XQFLumarqGeometryBlock*>(parser.GetBlock(XQF_LUMARQGEOMETRY, Model::GEOMETRY_ID));
    ASSERT_TRUE(geometry && geometry->ReadBlock());
    XQIntArray steps;
    geometry->GetStepNumbers(&steps);
    ASSERT_EQ(steps.GetNumItems(), 2);
    EXPECT_EQ(steps[0], 1);
    EXPECT_EQ(steps[1], 5);
    // With steps 1 and 5, states 0 to 3 use step index 0 and states 4 to 6 use index 1.
    int const expectedStep[] = {0, 0, 0, 0, 1, 1, 1};
    for (int state = 0; state < 7; ++state)
    {
        EXPECT_EQ(geometry->GetGeometryIndex(state), expectedStep[state]) << state;
    }
    EXPECT_EQ(geometry->GetNumIndexedFaceSets(0), 1);
    EXPECT_EQ(geometry->GetNumElmentBlocks(1), 1);
    // State 4 selects the second step, where part 0 is already the element block. In the first
    // step part 0 is the face set, named Skin.
    EXPECT_EQ(geometry->GetElementBlockID(4, 0), Model::ELEMENT_BLOCK_ID);
    EXPECT_EQ(geometry->GetPartName(0, 0), XQString(L"Skin"));
    EXPECT_EQ(geometry->GetStep(1)->m_name, XQString(L"Remeshed"));
    EXPECT_FLOAT_EQ(geometry->GetStep(1)->m_time, 4.5f);
    EXPECT_EQ(geometry->GetStep(1)->m_stateNumber, 5);
    EXPECT_TRUE(geometry->VerifyBlock());

    // Freed blocks load the same data again.
    elements->FreeBlock();
    // The group object survives FreeBlock with its node array emptied, so the group count alone
    // does not tell whether data is loaded.
    EXPECT_EQ(elements->GetElementGroup(0)->GetNodes().GetNumItems(), 0);
    ASSERT_TRUE(elements->ReadBlock());
    EXPECT_EQ(elements->GetElementGroup(1)->GetNodes()[7], Model::NodeID(10));
}

// Checks that a file with two geometry blocks is rejected while parsing, before any block is read,
// in every form.
TEST_P(XQFModelRoundTripTest, SecondGeometryBlockIsRefused)
{
    Form const form = GetParam();
    std::string const path = XqfTestFiles::TempPath(std::string("xqf-twogeo-") + form.name);
    ASSERT_TRUE(XqfTestFiles::WriteTwoPartModel(path, form.format, form.swapped));
    // Append a second geometry block in the file's own variant.
    XQFParser appender;
    // Appending keeps the two-part model with its geometry block in place, so the block added
    // below becomes the second one.
    ASSERT_TRUE(appender.AppendFile(XQString(path.c_str())));
    auto* extra = new XQFLumarqGeometryBlock(&appender, 2);
    auto* step = new XQFLumarqGeometryStep();
    step->m_stepNumber = 1;
    step->m_elementBlockIDs.AddGrow(Model::ELEMENT_BLOCK_ID);
    ASSERT_TRUE(extra->AddStep(step));
    ASSERT_TRUE(appender.AddBlock(extra));
    ASSERT_TRUE(extra->WriteBlock());
    // The output has to be closed before another parser opens the same path, or the appended block
    // might not be complete on disk.
    ASSERT_TRUE(appender.CloseOutputFile());

    // Opened after the writing is done, so the captured messages come from the parse alone.
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    XQFParser parser(XQString(path.c_str()));
    EXPECT_FALSE(parser.ParseFile());
    EXPECT_TRUE(HasMessage(scope, "More than one *LUMARQGEOMETRY block specified. A XQF file should only contain one "
                                  "*LUMARQGEOMETRY block with ID = 1."));
    EXPECT_TRUE(HasMessage(scope, "XQF File : '" + path + "' has illegal block IDs"));
}

// Byte order is varied only for the two binary encodings, since text has none. The lambda replaces
// the numeric test suffix with the label of the form.
INSTANTIATE_TEST_SUITE_P(Forms, XQFModelRoundTripTest,
                         ::testing::Values(Form{XqfTestFiles::TEXT, false, "text"}, Form{XqfTestFiles::BINARY, false, "binary"},
                                           Form{XqfTestFiles::COMPRESSED, false, "compressed"},
                                           Form{XqfTestFiles::BINARY, true, "swapped"},
                                           Form{XqfTestFiles::COMPRESSED, true, "swappedCompressed"}),
                         [](::testing::TestParamInfo<Form> const& info) { return std::string(info.param.name); });

// Checks the ends of large arrays, where a lost or shifted chunk would show, first for nodes and
// elements in both byte orders and then for a face set.
TEST(XQFLargeSectionTest, SectionsSpanningManyChunksReadWhole)
{
    // 40^3 hexahedra: node and element sections of several megabytes, read in chunks.
    for (bool swapped : {false, true})
    {
        std::string const path = XqfTestFiles::TempPath("xqf-large");
        ASSERT_TRUE(XqfTestFiles::WriteHexGrid(path, 40, XqfTestFiles::BINARY, swapped));
        XQFParser parser(XQString(path.c_str()));
        ASSERT_TRUE(parser.ParseFile());
        auto* nodes = static_cast<XQFNodeBlock*>(parser.GetBlock(XQF_NODES, 1));
        auto* elements = static_cast<XQFElementBlock*>(parser.GetBlock(XQF_ELEMENTS, 1));
        ASSERT_TRUE(nodes && elements && nodes->ReadBlock() && elements->ReadBlock());
        // 40 cells per edge need 41 nodes, so there are 68921 nodes and the last index is 68920.
        int const last = 41 * 41 * 41 - 1;
        ASSERT_EQ(nodes->GetSize(), last + 1);
        EXPECT_EQ(nodes->GetNodes()->GetAt(last), XQVector(40, 40, 40));
        // Node IDs count from 1 here, so ID 68921 belongs to index 68920.
        EXPECT_EQ(nodes->GetNodeIndex(last + 1), last);
        XQIntArray const& references = elements->GetElementGroup(0)->GetNodes();
        ASSERT_EQ(references.GetNumItems(), 8 * 40 * 40 * 40);
        // The seventh of the eight corners of the last hexahedron is the far corner of the grid,
        // which is the last node. References count from 1, hence last + 1.
        EXPECT_EQ(references[references.GetNumItems() - 2], last + 1);
    }

    // A face set of 100000 triangles: its corners run across chunk borders.
    std::string const path = XqfTestFiles::TempPath("xqf-large-ifs");
    int const polygons = 100000;
    ASSERT_TRUE(XqfTestFiles::WriteFile(path, XqfTestFiles::BINARY, false, [polygons](XQFParser& parser) {
        auto* nodes = new XQFNodeBlock(&parser, 1);
        nodes->Allocate(3, false);
        nodes->AddNode(XQVector(0, 0, 0), -1);
        nodes->AddNode(XQVector(1, 0, 0), -1);
        nodes->AddNode(XQVector(0, 1, 0), -1);
        auto* faces = new XQFIndexedFaceSetBlock(&parser, 1);
        faces->SetNodeBlockID(1);
        faces->Allocate(polygons, 3 * polygons, true);
        for (int k = 0; k < polygons; ++k)
        {
            // The corners rotate with k, giving 0 1 2, then 1 2 0, then 2 0 1. Neighbouring
            // triangles differ, so data displaced by a corner or by a whole triangle does not look
            // right by chance.
            int const corners[3] = {k % 3, (k + 1) % 3, (k + 2) % 3};
            faces->AddPolygon(corners, 3, k);
        }
        // The chain stops at the first failure and passes it on as the result of the callback.
        // Each block is added to the parser before it is written.
        return parser.AddBlock(nodes) && nodes->WriteBlock() && parser.AddBlock(faces) && faces->WriteBlock();
    }));
    XQFParser parser(XQString(path.c_str()));
    ASSERT_TRUE(parser.ParseFile());
    auto* faces = static_cast<XQFIndexedFaceSetBlock*>(parser.GetBlock(XQF_INDEXEDFACESET, 1));
    ASSERT_TRUE(faces && faces->ReadBlock());
    ASSERT_EQ(faces->GetNumPolygons(), polygons);
    EXPECT_EQ(faces->GetIDs()[polygons - 1], polygons - 1);
    // The last triangle has k = 99999 and its third corner is (k + 2) % 3, which equals (polygons
    // + 1) % 3 = 2.
    EXPECT_EQ(faces->GetConnects()[3 * polygons - 1], (polygons + 1) % 3);
    // With three corners each, the last triangle starts at 3 * 99999 = 299997.
    EXPECT_EQ(faces->GetPolygonStart()[polygons - 1], 3 * (polygons - 1));
}

