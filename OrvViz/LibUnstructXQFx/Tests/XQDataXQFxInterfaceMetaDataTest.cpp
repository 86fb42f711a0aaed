/*
 * Writes small result containers, opens them with XQDataXQFxInterface and checks the metadata,
 * value ranges, log messages and heap use that come out. The metaTest helpers each write one kind
 * of block into the database of a ContainerBuilder; a test then adds a case, finishes the
 * container, opens it and only then asks for metadata or ranges. Other tests start from ready-made
 * fixtures, whose base results the reader derives further results from. The test class captures
 * the log, so a refused read can be matched with its exact message and a good one with silence.
 * The last tests look at which displacement is marked as the default, in a container and in a
 * block file of the same analysis.
 */
#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQProgress.h"
#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Base/XQVectorFloatArray.h"
#include "LibUnstructGrid/Data/XQDataFEMGeometryInfo.h"
#include "LibUnstructGrid/Data/XQDataFEMModelInfo.h"
#include "LibUnstructGrid/Data/XQDataResultInfoINPArray.h"
#include "LibUnstructGrid/Data/XQDataResultSectionInfo.h"
#include "LibUnstructGrid/Data/XQDataSetInfo.h"
#include "LibUnstructGrid/Data/XQDataStateInfo.h"
#include "LibUnstructGrid/Data/XQDataTransformationInfo.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Tests/XQHeapCounter.h"
#include "LibUnstructGrid/Tests/XqfResultTestFiles.h"
#include "LibUnstructXQFx/Tests/XQDataXQFxReaderTestContainers.h"
#include "LibUnstructXQFx/Tests/XQFxExportTestSupport.h"
#include "LibUnstructXQFx/Tests/XQFxReaderFixtures.h"
#include "LibUnstructXQFx/Tests/XQFxZipTestFiles.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxElementBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxGeometryBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxGeometryInfoBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxNodeBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedIsosurfaceBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultValuesBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxSetBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxStateInfoBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxTransformationResultsBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using xqfxreadertest::CaseSpec;
using xqfxreadertest::ContainerBuilder;

namespace {

// Records every progress value.
class MetaTestProgress : public XQProgress
{
public:
    void OnUpdateProgress(int percent) override { values.push_back(percent); }
    std::vector<int> values;
};

// The states of the ids and reference values, named "Step <id>", or the first of them by firstName when given.
void metaTestStates(XQFxDatabase* db, std::vector<std::pair<int, float>> const& states, XQString const& firstName = XQString())
{
    XQFxStateInfoBlock block(db, 1);
    // The block is reference counted but lives on the stack. The reference taken here is held to
    // the end, so a balanced addRef and release during the write cannot bring the count to zero
    // and delete a stack object. The other blocks on the stack do the same.
    block.addRef();
    for (auto const& idAndValue : states)
    {
        // The info is handed to the block as a raw pointer and is not deleted here, so it belongs
        // to the block from AddStateInfo on.
        auto* info = new XQFxStateInfo;
        info->m_stateID = idAndValue.first;
        // The state count is read before this state is added, so it is 0 only for the first one.
        // With the IDs 1 and 2 and the first name "Load" the names are "Load" and "Step 2".
        info->m_name = block.GetNumStates() == 0 && !firstName.IsEmpty() ? firstName : XQString(zrf::String("Step %1").arg(idAndValue.first));
        info->m_refValue = idAndValue.second;
        info->m_refType = XQFEM_REFTYPE_FREQUENCY;
        // One fixed parent ID for all states; the metadata give it back as the state group ID.
        info->m_parentID = 40;
        block.AddStateInfo(info);
    }
    // The ASSERT macros need a function without a return value, and on failure they leave only
    // this helper: the calling test goes on with its next statement.
    ASSERT_TRUE(block.WriteBlock());
}

// Two geometries per state (parts 1 and 2 on element blocks 1 and 2; part 10 on face-set block 3) with
// the given API geometry IDs, repeated for numStates states.
void metaTestGeometry(XQFxDatabase* db, int numStates, int geometryInfoCount = 2, XQString const& loadName = "Load")
{
    XQFxGeometryInfoBlock infos(db, 1);
    infos.addRef();
    // Only the info block follows geometryInfoCount. The geometry block below has two geometries
    // per state in any case, so a count of 1 gives two blocks that contradict each other, which
    // ConsistencyFailures uses.
    infos.SetGeometryCountPerState(geometryInfoCount);
    XQFxGeometryInfo first;
    first.AddPartInfo(1, -1, "Body", false);
    // The arguments are the part ID, the parent's ID, the name and the boundary condition flag.
    // Part 2 is the child of part 1, so a test can tell the parent ID apart from the -1 of the
    // other parts.
    first.AddPartInfo(2, 1, loadName, true);
    infos.SetGeometryInfo(0, first);
    if (geometryInfoCount > 1)
    {
        XQFxGeometryInfo second;
        second.AddPartInfo(10, -1, "Skin", false);
        infos.SetGeometryInfo(1, second);
    }
    ASSERT_TRUE(infos.WriteBlock());

    XQFxGeometryBlock geometry(db, 1);
    geometry.addRef();
    geometry.SetGeometryCountPerState(2);
    for (int s = 0; s < numStates; ++s)
    {
        // A single geometry state gets the ID -1 and serves whatever states the model has. With
        // more, the IDs run from 1, so numStates 3 gives 1, 2 and 3 and they have to match the
        // states.
        auto* state = new XQFxGeometryState(numStates == 1 ? -1 : s + 1, 2);
        state->AddGeometryPart(0, XQFxGeometryPart(1, 1, XQFX_BLOCK_ELEMENTS));
        state->AddGeometryPart(0, XQFxGeometryPart(2, 2, XQFX_BLOCK_ELEMENTS));
        state->AddGeometryPart(1, XQFxGeometryPart(10, 3, XQFX_BLOCK_INDEXED_FACE_SET));
        // The IDs differ from the geometry indexes 0 and 1 on purpose of the checks: a test sees
        // from the number whether the metadata hold the index or the ID of this block.
        state->SetAPIGeometryID(0, 20);
        state->SetAPIGeometryID(1, 21);
        geometry.AddState(state);
    }
    ASSERT_TRUE(geometry.WriteBlock());
}

// Describes one result block for metaTestResult. Block ID and result ID are separate numbers: two
// blocks may share a result ID if their sections differ, as blocks 1 and 2 of metaTestModel do
// with result 5.
struct MetaTestResult
{
    int blockID;
    // Result ID and section ID; the section is -1 for a result without sections.
    XQResultID id;
    XQFEMResultType type;
    XQFEMResultMappingType mapping;
    // State IDs. The ID -1 stands for all states: the vector result of metaTestModel is written so
    // and is then listed in each of its three states.
    std::vector<int> states;
    std::vector<int> valueBlocks;  // one per state
};

// Writes one result block with an entry per state. The edit callback runs last before the write,
// so it can add what the struct has no field for and also replace what was set here, such as the
// name.
void metaTestResult(XQFxDatabase* db, MetaTestResult const& r, std::function<void(XQFxResultBlock*)> const& edit = nullptr)
{
    XQFxResultBlock block(db, r.blockID);
    block.addRef();
    // The name is made from the result ID and not from the block ID, so the sections of one result
    // get the same name.
    block.SetName(zrf::String("Result %1").arg(r.id.GetResultID()));
    block.SetResultID(r.id);
    block.SetResultType(r.type);
    block.SetResultMapping(r.mapping);
    for (size_t s = 0; s < r.states.size(); ++s)
    {
        auto* state = new XQFxResultState(r.states[s]);
        // The list of values blocks may be shorter than the list of states. A state past its end
        // is written without values, which is enough for tests that only read metadata.
        if (s < r.valueBlocks.size()) state->m_valueBlockIDs.AddGrow(r.valueBlocks[s]);
        block.AddState(state);
    }
    if (edit) edit(&block);
    ASSERT_TRUE(block.WriteBlock());
}

// A values block of the dimension mapped to block 1.
template <class ARRAY, class VALUE>
void metaTestValues(XQFxDatabase* db, int id, int dimension, std::vector<VALUE> const& values)
{
    XQFxResultValuesBlock block(db, id);
    block.addRef();
    // The dimension has to fit the array type; the two wrappers below pair them, 1 with floats and
    // 3 with vectors.
    block.SetDimension(dimension);
    block.SetMapToBlockID(1);
    ARRAY array;
    // An empty list leaves the array empty and the block is still written, which gives a result
    // that has an entry for a state but no values.
    for (VALUE const& v : values) array.AddGrow(v);
    ASSERT_TRUE(block.SetResults(array, nullptr));
    ASSERT_TRUE(block.WriteBlock());
}

void metaTestScalarValues(XQFxDatabase* db, int id, std::vector<float> const& values)
{
    metaTestValues<XQFloatArray>(db, id, 1, values);
}

void metaTestVectorValues(XQFxDatabase* db, int id, std::vector<XQVectorFloat> const& values)
{
    metaTestValues<XQVectorFloatArray>(db, id, 3, values);
}

// The model of the metadata tests: three states, two geometries, results of every kind, sections,
// a transformation result and a set.
void metaTestModel(XQFxDatabase* db)
{
    // State 2 stores FLT_MAX as its reference value, which the metadata must turn into the
    // undefined value of a double instead of a large number.
    metaTestStates(db, {{1, 0.5f}, {2, FLT_MAX}, {3, 1.5f}});
    metaTestGeometry(db, 1);
    // Result 5 is spread over two blocks, section 0 with values in states 1 and 2 and section 1 in
    // state 1 only. The metadata must merge them into one info, and only this first block has the
    // attribute.
    metaTestResult(db, {1, XQResultID(5, 0), XQ_RESTYPE_SCALAR, XQFEM_RESMAPPING_NODES, {1, 2}, {101, 102}},
                   [](XQFxResultBlock* b) { b->AddAttribute("Unit", "MPa"); });
    metaTestResult(db, {2, XQResultID(5, 1), XQ_RESTYPE_SCALAR, XQFEM_RESMAPPING_NODES, {1}, {103}});
    // Its ID is lower than 5 but its block comes later, so the expected list of state 2, first 5
    // and then 3, shows that the lists follow the blocks and are not sorted by ID.
    metaTestResult(db, {3, XQResultID(3, -1), XQ_RESTYPE_SCALAR, XQFEM_RESMAPPING_ELEMENT, {2}, {104}});
    metaTestResult(db, {4, XQResultID(4, -1), XQ_RESTYPE_VECTOR, XQFEM_RESMAPPING_NODES, {-1}, {105}});
    // Both states point at values block 105, which the vector result 4 uses as well: values blocks
    // can be shared between states and between results.
    metaTestResult(db, {5, XQResultID(6, -1), XQ_RESTYPE_DISPLACEMENT, XQFEM_RESMAPPING_NODES, {1, 3}, {105, 105}},
                   [](XQFxResultBlock* b) { b->SetDefaultScaleFactor(2.5f); });
    // The last three results have no values blocks, since they are only looked up as metadata.
    metaTestResult(db, {6, XQResultID(7, -1), XQ_RESTYPE_TENSOR, XQFEM_RESMAPPING_ELEMENT, {3}, {}},
                   [](XQFxResultBlock* b) { b->SetStrainType(XQ_STRAIN_ENGINEERING); });
    metaTestResult(db, {7, XQResultID(8, -1), XQ_RESTYPE_VISIBILITY, XQFEM_RESMAPPING_ELEMENT, {1}, {}});
    metaTestResult(db, {8, XQResultID(9, -1), XQ_RESTYPE_ELEMENT, XQFEM_RESMAPPING_ELEMENT, {1}, {}});
    // The blocks the values map to: four nodes and one quad.
    XQFxNodeBlock nodes(db, 1);
    nodes.addRef();
    XQVectorFloatArray coordinates;
    // The four corners of a unit square in rows: i = 0, 1, 2, 3 gives (0,0), (1,0), (0,1) and
    // (1,1).
    for (int i = 0; i < 4; ++i) coordinates.AddGrow(XQVectorFloat(static_cast<float>(i % 2), static_cast<float>(i / 2), 0.0f));
    ASSERT_TRUE(nodes.SetNodes(coordinates, nullptr));
    ASSERT_TRUE(nodes.WriteBlock());
    XQFxElementBlock elements(db, 1);
    elements.addRef();
    elements.SetNodeBlockID(1);
    // As with the state infos, the group is handed over as a raw pointer and not deleted here.
    auto* quad = new XQFxElementBlockGroup;
    quad->m_elementType = XQFEM_QUADS;
    quad->m_numElements = 1;
    // The nodes are numbered row by row, so the last two are swapped to walk round the square:
    // (0,0), (1,0), (1,1), (0,1). The order 0, 1, 2, 3 would give a quad that crosses itself.
    for (int k : {0, 1, 3, 2}) quad->m_connects.AddGrow(k);
    ASSERT_TRUE(elements.AddElementGroup(quad));
    ASSERT_TRUE(elements.WriteBlock());
    // 3.0e38 is smaller than FLT_MAX but still counts as undefined, so the range of these values
    // is -2 to 4. The check for undefined is thus not a plain comparison with FLT_MAX.
    metaTestScalarValues(db, 101, {1.0f, -2.0f, 3.0e38f, 4.0f});
    metaTestScalarValues(db, 102, {});
    metaTestScalarValues(db, 103, {7.0f});
    metaTestScalarValues(db, 104, {0.0f});
    // The lengths are 5 and 1, and the third vector is undefined because of one component. The
    // expected range of the lengths is 1 to 5.
    metaTestVectorValues(db, 105, {XQVectorFloat(3, 4, 0), XQVectorFloat(0, 0, 1), XQVectorFloat(3.0e38f, 0, 0)});

    XQFxTransformationResultsBlock transformations(db, 1);
    transformations.addRef();
    transformations.SetName("Rigid");
    transformations.SetResultID(2);
    ASSERT_TRUE(transformations.WriteBlock());

    XQFxSetBlock set(db, 1);
    set.addRef();
    set.SetSetID(11);
    set.SetName("Left");
    set.SetItemType(XQ_ITEM_ELEMENT);
    set.AddItem(0, 1);
    ASSERT_TRUE(set.WriteBlock());
}

// Copies an ID list into a vector that gtest can compare and print. A null list gives an empty
// vector, so the tests do not distinguish a state without a list from one whose list is empty.
std::vector<int> metaTestIDs(XQIntArray const* ids)
{
    std::vector<int> out;
    for (int i = 0; ids && i < ids->GetNumItems(); ++i) out.push_back((*ids)[i]);
    return out;
}

// Shared base of the reader tests. The tests read the log through Messages(), so each check covers
// what was logged since the previous call.
class XQDataXQFxInterfaceMetaDataTest : public ::testing::Test
{
protected:
    // Opens case 1 of the built container from memory.
    bool OpenFromMemory(XQDataXQFxInterface* reader, ContainerBuilder* builder)
    {
        // The case is passed as -1 and not by its ID. The containers opened here have had a single
        // case added, so there is no choice to make.
        return reader->Open(builder->Finish(), -1, nullptr, nullptr);
    }
    // Taking the text also empties the capture. When it is streamed after an assertion it is
    // evaluated only if that assertion fails, so a passing check leaves the messages for the next
    // one.
    std::string Messages() { return xqfxtest::TakeMessageText(capture); }

    // A member, so that it exists before the test body starts and until after it ends. Messages
    // from the open are therefore caught as well as those from the reads.
    zrf::LogCaptureScope capture{"orv.zrf.unstruct.xqfx"};
};

} // namespace

// Takes the long way through a file on disk and XQDatabase, because the filename and the progress
// values come from there. The same expectations hold for the text and the binary form of the
// container.
TEST_F(XQDataXQFxInterfaceMetaDataTest, ModelThroughTheResultsDatabase)
{
    for (bool ascii : {false, true})
    {
        SCOPED_TRACE(ascii);
        xqfxtest::TempFolder folder;
        ContainerBuilder builder(ascii);
        metaTestModel(builder.Db());
        CaseSpec spec;
        builder.AddCase(spec);
        std::string const path = folder.File("meta.xqfx");
        builder.SaveTo(path);

        // The database takes the reader over; the test does not delete it.
        auto* reader = new XQDataXQFxInterface;
        zrf::ref<XQDatabase> database(new XQDatabase(reader));
        // Open has no filename argument, so the name must be set before it.
        database->SetFilename(path.c_str());
        MetaTestProgress progress;
        XQError error;
        ASSERT_TRUE(database->Open(&progress, &error)) << Messages();
        // Six equal steps cut down to whole percents: 1 * 100 / 6 = 16, 2 * 100 / 6 = 33, up to 5
        // * 100 / 6 = 83. A step added to or removed from the open changes the whole list.
        std::vector<int> const expectedProgress = {0, 16, 33, 50, 66, 83, 100};
        EXPECT_EQ(progress.values, expectedProgress);
        XQDatabaseMetaData const& meta = *database->GetMetaData();

        EXPECT_EQ(meta.m_simulationInfo.m_simulationType, XQ_SIMULATION_STRUCTURAL);
        // The title and the source name were not set by the test: they are the defaults of the
        // container writer's options. Only the filename below comes from the database that opened
        // the file.
        EXPECT_EQ(meta.m_simulationInfo.m_title, XQString("Model"));
        EXPECT_EQ(meta.m_simulationInfo.m_sourceFilename, XQString("unit test"));
        EXPECT_EQ(meta.m_simulationInfo.m_description, XQString("A test database"));
        EXPECT_EQ(meta.m_simulationInfo.m_filename, XQString(path.c_str()));

        // Geometry and model infos: one per geometry index, geometry IDs rewritten from the geometry block.
        ASSERT_EQ(meta.m_femGeometryInfos.GetSize(), 2);
        ASSERT_EQ(meta.m_femModelInfos.GetSize(), 2);
        EXPECT_EQ(metaTestIDs(&meta.m_femGeometryInfos[0]->m_ids), std::vector<int>({20}));
        EXPECT_EQ(metaTestIDs(&meta.m_femGeometryInfos[1]->m_ids), std::vector<int>({21}));
        ASSERT_EQ(meta.m_femGeometryInfos[0]->m_partInfos.GetSize(), 2);
        XQDataFEMPartInfo const* load = meta.m_femGeometryInfos[0]->m_partInfos[1];
        EXPECT_EQ(load->m_id, 2);
        EXPECT_EQ(load->m_name, XQString("Load"));
        EXPECT_EQ(load->m_parentID, 1);
        EXPECT_TRUE(load->m_isBoundaryCondition);
        for (int m = 0; m < 2; ++m)
        {
            // The model ID stays the index, while the geometry ID of the same entry was replaced
            // by 20 or 21.
            EXPECT_EQ(meta.m_femModelInfos[m]->m_id, m);
            EXPECT_TRUE(meta.m_femModelInfos[m]->m_loadable);
        }

        // States: reference values (a stored FLT_MAX is undefined), per-state result lists.
        ASSERT_EQ(meta.m_stateInfos.GetSize(), 3);
        XQDataStateInfo const* second = meta.m_stateInfos[1];
        EXPECT_EQ(second->m_id, 2);
        EXPECT_EQ(second->m_name, XQString("Step 2"));
        EXPECT_EQ(second->m_referenceValue, DBL_MAX);
        EXPECT_EQ(meta.m_stateInfos[0]->m_referenceValue, 0.5);
        // The reference type was written as XQFEM_REFTYPE_FREQUENCY and is held as a plain number
        // here.
        EXPECT_EQ(second->m_referenceType, 1);
        EXPECT_EQ(second->m_stateGroupID, 40);
        // The geometry block has just one state, with the ID -1, and still state 2 lists both of
        // its geometries.
        EXPECT_EQ(metaTestIDs(&second->m_femGeometryIDs), std::vector<int>({20, 21}));
        EXPECT_EQ(metaTestIDs(&second->m_femModelIDs), std::vector<int>({0, 1}));
        // Both sections of result 5 have an entry in state 1, but the result is listed once.
        EXPECT_EQ(metaTestIDs(meta.m_stateInfos[0]->GetScalarResultIDs()), std::vector<int>({5}));
        EXPECT_EQ(metaTestIDs(second->GetScalarResultIDs()), std::vector<int>({5, 3}));
        EXPECT_EQ(metaTestIDs(meta.m_stateInfos[2]->GetScalarResultIDs()), std::vector<int>());
        // The vector result has the single entry -1 and so belongs to all three states.
        for (int s = 0; s < 3; ++s) EXPECT_EQ(metaTestIDs(meta.m_stateInfos[s]->GetVectorResultIDs()), std::vector<int>({4}));
        // Displacement 6 has entries for states 1 and 3 only, so state 2 in between must stay
        // empty.
        EXPECT_EQ(metaTestIDs(second->GetDisplacementResultIDs()), std::vector<int>());
        EXPECT_EQ(metaTestIDs(meta.m_stateInfos[2]->GetDisplacementResultIDs()), std::vector<int>({6}));
        EXPECT_EQ(metaTestIDs(meta.m_stateInfos[2]->GetTensorResultIDs()), std::vector<int>({7}));

        // Results: one info for result 5 with both sections; the first block decides name and attributes.
        ASSERT_EQ(meta.m_scalarInfos.GetSize(), 2);
        XQDataResultInfo const* sectioned = meta.m_scalarInfos[0];
        EXPECT_EQ(sectioned->m_id, 5);
        EXPECT_EQ(sectioned->m_name, XQString("Result 5"));
        EXPECT_EQ(metaTestIDs(&sectioned->m_sectionIDs), std::vector<int>({0, 1}));
        EXPECT_EQ(sectioned->GetAttributeValue("Unit"), XQString("MPa"));
        EXPECT_EQ(meta.m_scalarInfos[1]->m_resultMapping, XQFEM_RESMAPPING_ELEMENT);
        ASSERT_EQ(meta.m_resultSectionInfos.GetSize(), 2);
        EXPECT_EQ(meta.m_resultSectionInfos[0]->m_id, 0);
        // The model writes no section names; the reader makes them from the section IDs.
        EXPECT_EQ(meta.m_resultSectionInfos[0]->m_name, XQString("Section 0"));
        EXPECT_EQ(meta.m_resultSectionInfos[1]->m_name, XQString("Section 1"));
        ASSERT_EQ(meta.m_displacementInfos.GetSize(), 1);
        EXPECT_FLOAT_EQ(meta.m_displacementInfos[0]->m_defaultScaleFactor, 2.5f);
        // Every listed displacement may be applied by default; no other result is marked.
        EXPECT_TRUE(meta.m_displacementInfos[0]->m_isDefaultDisplacement);
        EXPECT_FALSE(sectioned->m_isDefaultDisplacement);
        ASSERT_EQ(meta.m_tensorInfos.GetSize(), 1);
        EXPECT_EQ(meta.m_tensorInfos[0]->m_strainType, XQ_STRAIN_ENGINEERING);
        EXPECT_EQ(meta.m_visibilityInfos.GetSize(), 1);
        EXPECT_EQ(meta.m_elementResultInfos.GetSize(), 1);
        // Not the one FullDatabase case: no derived results.
        EXPECT_EQ(meta.m_vectorInfos.GetSize(), 1);

        ASSERT_EQ(meta.m_transformationInfos.GetSize(), 1);
        EXPECT_EQ(meta.m_transformationInfos[0]->m_id, 2);
        EXPECT_EQ(meta.m_transformationInfos[0]->m_name, XQString("Rigid"));
        ASSERT_EQ(meta.m_setInfos.GetSize(), 1);
        EXPECT_EQ(meta.m_setInfos[0]->m_id, 11);
        EXPECT_EQ(meta.m_setInfos[0]->m_name, XQString("Left"));
        EXPECT_EQ(meta.m_setInfos[0]->m_itemType, XQ_ITEM_ELEMENT);
        // The model has no precomputed blocks.
        EXPECT_EQ(meta.m_hasPrecomputedFeatures, 0);
        EXPECT_EQ(Messages(), "");
    }
}

// Asking for the geometry infos alone gives IDs equal to the index. The IDs 20 and 21 from the
// geometry block appear only after the full metadata read, as the test above shows, so a caller
// must not keep IDs taken this early.
TEST_F(XQDataXQFxInterfaceMetaDataTest, GeometryInfosBeforeTheUpdate)
{
    ContainerBuilder builder;
    metaTestModel(builder.Db());
    builder.AddCase(CaseSpec());
    XQDataXQFxInterface reader;
    ASSERT_TRUE(OpenFromMemory(&reader, &builder));
    XQDatabaseMetaData meta;
    ASSERT_TRUE(reader.GetGeometryAndModelInfo(&meta.m_femGeometryInfos, &meta.m_femModelInfos, nullptr));
    ASSERT_EQ(meta.m_femGeometryInfos.GetSize(), 2);
    EXPECT_EQ(metaTestIDs(&meta.m_femGeometryInfos[0]->m_ids), std::vector<int>({0}));
    EXPECT_EQ(metaTestIDs(&meta.m_femGeometryInfos[1]->m_ids), std::vector<int>({1}));
    EXPECT_EQ(meta.m_femModelInfos[1]->m_id, 1);
}

// A long part name is decoded once into the block and moved into the metadata, which keeps it whole: the
// geometry infos are read in place, not copied on the way, and the name is held once, by the metadata alone.
TEST_F(XQDataXQFxInterfaceMetaDataTest, ALongPartNameIsCopiedOnceIntoTheMetadata)
{
    // 2^20 characters, so that one extra copy is far larger than the 64 KiB the limits below allow
    // for rounding.
    const std::string longName(std::size_t(1) << 20, 'n');
    // Entry 0 is measured with a short name and entry 1 with the long one. Their difference leaves
    // out everything the two runs have in common, so the limits do not depend on the size of the
    // other metadata.
    int64_t peak[2] = {};
    int64_t held[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        ContainerBuilder builder;
        metaTestStates(builder.Db(), {{1, 0.5f}});
        metaTestGeometry(builder.Db(), 1, 2, i == 0 ? XQString("Load") : XQString(longName.c_str()));
        builder.AddCase(CaseSpec());
        XQDataXQFxInterface reader;
        ASSERT_TRUE(OpenFromMemory(&reader, &builder));
        XQDatabaseMetaData meta;
        {
            // Counting starts after the open and covers this one read. The metadata object is
            // declared outside the scope, so its infos are still alive when the held bytes are
            // taken.
            XQHeapCounter::Scope counted;
            ASSERT_TRUE(reader.GetGeometryAndModelInfo(&meta.m_femGeometryInfos, &meta.m_femModelInfos, nullptr));
            peak[i] = counted.PeakBytes();
            held[i] = counted.Taken().heldBytes;
        }
        ASSERT_EQ(meta.m_femGeometryInfos.GetSize(), 2);
        ASSERT_EQ(meta.m_femGeometryInfos[0]->m_partInfos.GetSize(), 2);
        EXPECT_EQ(meta.m_femGeometryInfos[0]->m_partInfos[1]->m_name.Length(), i == 0 ? 4 : static_cast<int>(longName.size()));
    }
    // The document's bytes read and parsed, and two wide copies at once (the decoding buffer and its string, or the
    // block's name and the metadata's), with the allocator's rounding.
    const int64_t bytes = static_cast<int64_t>(longName.size());
    const int64_t wide = bytes * static_cast<int64_t>(sizeof(wchar_t));
    // With a wchar_t of 4 bytes the name takes 4 MiB wide, and the limit is 2 + 8 MiB and 64 KiB.
    // A third wide copy at the same time would need 12 MiB and fail.
    EXPECT_LE(peak[1] - peak[0], 2 * bytes + 2 * wide + (int64_t(64) << 10)) << peak[0] << " " << peak[1];
    // Held on: the metadata's wide copy and the document's bytes as the container keeps them (under two bytes a
    // character), not the block's wide copy as well.
    EXPECT_LE(held[1] - held[0], wide + 2 * bytes + (int64_t(64) << 10)) << held[0] << " " << held[1];
    // The block gave its names up and reads them again when asked: a second read gives the whole name again.
    ContainerBuilder builder;
    metaTestStates(builder.Db(), {{1, 0.5f}});
    metaTestGeometry(builder.Db(), 1, 2, XQString(longName.c_str()));
    builder.AddCase(CaseSpec());
    XQDataXQFxInterface reader;
    ASSERT_TRUE(OpenFromMemory(&reader, &builder));
    for (int read = 0; read < 2; ++read)
    {
        // New metadata for each pass: the first object is destroyed with its name before the
        // second read, so the second name can only come from the container again.
        XQDatabaseMetaData meta;
        ASSERT_TRUE(reader.GetGeometryAndModelInfo(&meta.m_femGeometryInfos, &meta.m_femModelInfos, nullptr));
        ASSERT_EQ(meta.m_femGeometryInfos.GetSize(), 2);
        ASSERT_EQ(meta.m_femGeometryInfos[0]->m_partInfos.GetSize(), 2);
        EXPECT_EQ(meta.m_femGeometryInfos[0]->m_partInfos[1]->m_name.Length(), static_cast<int>(longName.size())) << read;
    }
}

// A long state name moves from the block into the metadata, which keeps it whole and alone; the block reads its
// names again for a second read.
TEST_F(XQDataXQFxInterfaceMetaDataTest, ALongStateNameIsHeldOnceByTheMetadata)
{
    const std::string longName(std::size_t(1) << 20, 's');
    int64_t held[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        ContainerBuilder builder;
        // Only the first state gets the given name. The second keeps "Step 2", which shows below
        // that moving one name out leaves its neighbour alone.
        metaTestStates(builder.Db(), {{1, 0.5f}, {2, 1.5f}}, i == 0 ? XQString("Load") : XQString(longName.c_str()));
        metaTestGeometry(builder.Db(), 1);
        builder.AddCase(CaseSpec());
        XQDataXQFxInterface reader;
        ASSERT_TRUE(OpenFromMemory(&reader, &builder));
        for (int read = 0; read < 2; ++read)
        {
            XQDatabaseMetaData meta;
            {
                XQHeapCounter::Scope counted;
                ASSERT_TRUE(reader.GetStateInfo(&meta.m_stateInfos, nullptr));
                // Only the first read is measured. By the second the reader has already loaded
                // what it keeps, so the count would start from a different point.
                if (read == 0) held[i] = counted.Taken().heldBytes;
            }
            ASSERT_EQ(meta.m_stateInfos.GetSize(), 2);
            EXPECT_EQ(meta.m_stateInfos[0]->m_name.Length(), i == 0 ? 4 : static_cast<int>(longName.size())) << read;
            EXPECT_EQ(meta.m_stateInfos[1]->m_name, XQString("Step 2")) << read;
        }
    }
    // The metadata's wide copy and the document's bytes as the container keeps them, not the block's wide copy too.
    const int64_t bytes = static_cast<int64_t>(longName.size());
    const int64_t wide = bytes * static_cast<int64_t>(sizeof(wchar_t));
    // The limit is one wide copy, two bytes a character for the document and 64 KiB. With a
    // wchar_t of 4 bytes that is a little over 6 MiB, less than two wide copies.
    EXPECT_LE(held[1] - held[0], wide + 2 * bytes + (int64_t(64) << 10)) << held[0] << " " << held[1];
}

// A long name of the model, of its source, of a result (over two sections), of a transformation or of a set is
// decoded once at the open and moves into the metadata, which keeps it whole and alone; the metadata read again
// have the whole name again.
TEST_F(XQDataXQFxInterfaceMetaDataTest, ALongNameIsHeldOnceByTheMetadata)
{
    const std::string longText(std::size_t(1) << 20, 'n');
    // One row for each place a long name can come from. The loop below uses write to put the name
    // in, read to find it in the metadata, documents to scale the limit, and blocks to know what
    // to free and read again.
    struct Kind
    {
        char const* name;
        // The container's first database, the name at the text.
        std::function<void(ContainerBuilder*, XQString const&)> write;
        // Returns a reference so that looking at the name makes no copy inside the counted scope.
        // The lambdas must spell out the reference as their return type; without it they would
        // return a copy, and the reference would point to a temporary.
        std::function<XQString const&(XQDatabaseMetaData const&)> read;
        // The documents that hold the name (the writer lists the model's name in the main document too).
        int documents;
        // The blocks that hold it, read again after the metadata.
        XQFxBlockType blocks;
    };
    // Makes an edit callback for metaTestResult, which runs after the default name is set and
    // replaces it. The text is captured by value, so the callback does not depend on the argument
    // outliving this call.
    auto const named = [](XQString const& text) { return [text](XQFxResultBlock* block) { block->SetName(text); }; };
    Kind const kinds[] = {
        {"model", nullptr, [](XQDatabaseMetaData const& meta) -> XQString const& { return meta.m_simulationInfo.m_title; }, 2, XQFX_BLOCK_INVALID},
        {"source", nullptr, [](XQDatabaseMetaData const& meta) -> XQString const& { return meta.m_simulationInfo.m_sourceFilename; }, 1, XQFX_BLOCK_INVALID},
        {"result",
         [&](ContainerBuilder* builder, XQString const& text) {
             // The name is stored in both section blocks and therefore in two documents, but the
             // metadata hold one info and must hold one copy.
             metaTestResult(builder->Db(), {1, XQResultID(5, 0), XQ_RESTYPE_SCALAR, XQFEM_RESMAPPING_NODES, {1}, {}}, named(text));
             metaTestResult(builder->Db(), {2, XQResultID(5, 1), XQ_RESTYPE_SCALAR, XQFEM_RESMAPPING_NODES, {1}, {}}, named(text));
         },
         [](XQDatabaseMetaData const& meta) -> XQString const& { return meta.m_scalarInfos[0]->m_name; }, 2, XQFX_BLOCK_RESULTS},
        {"transformation",
         [](ContainerBuilder* builder, XQString const& text) {
             XQFxTransformationResultsBlock block(builder->Db(), 1);
             block.addRef();
             block.SetName(text);
             block.SetResultID(2);
             ASSERT_TRUE(block.WriteBlock());
         },
         [](XQDatabaseMetaData const& meta) -> XQString const& { return meta.m_transformationInfos[0]->m_name; }, 1, XQFX_BLOCK_TRANSFORMATION_RESULTS},
        {"set",
         [](ContainerBuilder* builder, XQString const& text) {
             XQFxSetBlock block(builder->Db(), 1);
             block.addRef();
             block.SetSetID(11);
             block.SetName(text);
             block.AddItem(0, 1);
             ASSERT_TRUE(block.WriteBlock());
         },
         [](XQDatabaseMetaData const& meta) -> XQString const& { return meta.m_setInfos[0]->m_name; }, 1, XQFX_BLOCK_SET},
    };
    for (Kind const& kind : kinds)
    {
        SCOPED_TRACE(kind.name);
        int64_t held[2] = {};
        for (int i = 0; i < 2; ++i)
        {
            // Created before counting starts, so the test's own copy of the text is not part of
            // the measured bytes.
            const XQString text = i == 0 ? XQString("Short") : XQString(longText.c_str());
            xqfxtest::DatabaseWriterOptions options;
            // The names of the model and of its source belong to no block. They go in through the
            // writer's options, which have to be complete before the builder is constructed.
            if (std::string(kind.name) == "model") options.name = text;
            if (std::string(kind.name) == "source") options.sourceName = text;
            ContainerBuilder builder(options);
            metaTestStates(builder.Db(), {{1, 0.5f}});
            metaTestGeometry(builder.Db(), 1);
            if (kind.write) kind.write(&builder, text);
            builder.AddCase(CaseSpec());
            // The container is finished outside the counted scope, so building it does not count,
            // while the open below does.
            XQFxZipMemFile* container = builder.Finish();
            XQDataXQFxInterface reader;
            {
                // The open decodes the names the metadata take.
                XQHeapCounter::Scope counted;
                ASSERT_TRUE(reader.Open(container, -1, nullptr, nullptr)) << Messages();
                XQDatabaseMetaData meta;
                ASSERT_TRUE(reader.GetMetaData(&meta, nullptr, nullptr)) << Messages();
                // A block read again (its states or items asked for after they were freed) leaves the name to the
                // metadata.
                XQFxDatabase* database = reader.GetDatabase();
                // For the model and the source there are no blocks to read again, and the first
                // condition ends the loop before the database is asked for a block type that is
                // not valid.
                for (int b = 0; kind.blocks != XQFX_BLOCK_INVALID && b < database->GetNumBlocks(kind.blocks); ++b)
                {
                    XQFxBlock* block = database->GetBlockByIndex(kind.blocks, b);
                    // Freeing first forces the read to decode the block anew. The bytes are taken
                    // after that, so a name that came back into the block would show as an extra
                    // wide copy.
                    block->FreeBlock();
                    ASSERT_TRUE(block->ReadBlock());
                }
                // Taken while the reader and the metadata are both alive, so it counts what they
                // hold together.
                held[i] = counted.Taken().heldBytes;
                // Compared as a condition and not with EXPECT_EQ, so that a failure prints the
                // length and not a million characters.
                EXPECT_TRUE(kind.read(meta) == text) << kind.read(meta).Length();
            }
            // Read again, the metadata have the whole name again.
            XQDatabaseMetaData again;
            // The result is kept because the name may only be read after a good read: the read
            // callbacks index the first info without a check. EXPECT instead of ASSERT lets the
            // other kinds still run.
            const bool readAgain = reader.GetMetaData(&again, nullptr, nullptr);
            EXPECT_TRUE(readAgain) << Messages();
            if (readAgain) EXPECT_TRUE(kind.read(again) == text) << kind.read(again).Length();
        }
        // The metadata's wide copy and each document's bytes as the container keeps them (under two bytes a
        // character), not the block's or the database's wide copy as well.
        const int64_t bytes = static_cast<int64_t>(longText.size());
        const int64_t wide = bytes * static_cast<int64_t>(sizeof(wchar_t));
        // Each document that stores the name may hold its bytes, so the limit grows with their
        // number. With a wchar_t of 4 bytes it is a little over 6 MiB for one document and 8 MiB
        // for two.
        EXPECT_LE(held[1] - held[0], wide + 2 * kind.documents * bytes + (int64_t(64) << 10)) << held[0] << " " << held[1];
    }
}

// Each row writes a container that opens without complaint; contradictions between its blocks are
// found only by the metadata read. A row gives the return value, the error code and the full
// message expected from that read.
TEST_F(XQDataXQFxInterfaceMetaDataTest, ConsistencyFailures)
{
    struct Row
    {
        char const* name;
        std::function<void(XQFxDatabase*)> write;
        bool ok;
        int code;
        std::string message;  // %D: the database ID
    } const rows[] = {
        {"no geometry block", [](XQFxDatabase*) {}, true, 0, ""},
        {"4 states over 1 geometry state",
         [](XQFxDatabase* db) {
             metaTestStates(db, {{1, 0}, {2, 0}, {3, 0}, {4, 0}});
             metaTestGeometry(db, 1);
         },
         true, 0, ""},
        {"4 states over 3 geometry states",
         [](XQFxDatabase* db) {
             // One geometry state would serve all four states, as in the row above. Several must
             // match the number of states, and 3 does not match 4.
             metaTestStates(db, {{1, 0}, {2, 0}, {3, 0}, {4, 0}});
             metaTestGeometry(db, 3);
         },
         false, 8,
         "State info block defines 4 states, and the geometry block 3 states.\nIf the geometry changes per state, "
         "it has to be defined for every state. (DB ID 1)"},
        {"no states",
         [](XQFxDatabase* db) {
             // The empty list still writes a state info block. An empty block is an error, whereas
             // the first row, which writes no block at all, is accepted.
             metaTestStates(db, {});
             metaTestGeometry(db, 1);
         },
         false, 8, "State info block defines no states, at least one state definition is required. (DB ID 1)"},
        {"result ID used twice",
         [](XQFxDatabase* db) {
             metaTestStates(db, {{1, 0}});
             metaTestGeometry(db, 1);
             // Neither block has a section, so the second use of the ID 5 is a conflict, and the
             // message names the second block. With different sections the two would be parts of
             // one result.
             metaTestResult(db, {1, XQResultID(5, -1), XQ_RESTYPE_SCALAR, XQFEM_RESMAPPING_NODES, {1}, {}});
             metaTestResult(db, {2, XQResultID(5, -1), XQ_RESTYPE_SCALAR, XQFEM_RESMAPPING_NODES, {1}, {}});
         },
         false, 8, "Result (block ID 2) uses the result ID 5 which has already been used. (DB ID 1)"},
        {"section used twice",
         [](XQFxDatabase* db) {
             metaTestStates(db, {{1, 0}});
             metaTestGeometry(db, 1);
             // Sharing the result ID is allowed for sections, but here the section ID is the same
             // as well, which gives a message of its own.
             metaTestResult(db, {1, XQResultID(5, 2), XQ_RESTYPE_VECTOR, XQFEM_RESMAPPING_NODES, {1}, {}});
             metaTestResult(db, {2, XQResultID(5, 2), XQ_RESTYPE_VECTOR, XQFEM_RESMAPPING_NODES, {1}, {}});
         },
         false, 8, "Result block (block ID 2) uses the result section ID 2 which has already been used. (DB ID 1)"},
        {"displacement per element",
         [](XQFxDatabase* db) {
             metaTestStates(db, {{1, 0}});
             metaTestGeometry(db, 1);
             // The block ID 4 and the result ID 6 differ, so the message shows which of the two it
             // reports.
             metaTestResult(db, {4, XQResultID(6, -1), XQ_RESTYPE_DISPLACEMENT, XQFEM_RESMAPPING_ELEMENT, {1}, {}});
         },
         false, 8, "Displacement result (result block ID 4) is not a nodal result. (DB ID 1)"},
        {"geometry block does not match",
         [](XQFxDatabase* db) {
             metaTestStates(db, {{1, 0}});
             // One geometry in the info block against two in the geometry block.
             metaTestGeometry(db, 1, 1);
         },
         false, 8, "Geometry block does not match the geometry and state information (DB ID 1)"},
        {"transformation ID used twice",
         [](XQFxDatabase* db) {
             metaTestStates(db, {{1, 0}});
             metaTestGeometry(db, 1);
             // Two blocks with the same result ID 3; the first is accepted and the second, block
             // 2, is the one reported.
             for (int id : {1, 2})
             {
                 XQFxTransformationResultsBlock block(db, id);
                 block.addRef();
                 block.SetName("T");
                 block.SetResultID(3);
                 ASSERT_TRUE(block.WriteBlock());
             }
         },
         false, 8, "Transformation result block (block ID 2) uses non unique result ID 3 (DB ID 1)"},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.name);
        ContainerBuilder builder;
        row.write(builder.Db());
        builder.AddCase(CaseSpec());
        XQDataXQFxInterface reader;
        ASSERT_TRUE(OpenFromMemory(&reader, &builder)) << Messages();
        XQDatabaseMetaData meta;
        XQError error;
        // EXPECT and not ASSERT, so that a wrong return value does not hide the error code and the
        // message of the row.
        EXPECT_EQ(reader.GetMetaData(&meta, nullptr, &error), row.ok);
        EXPECT_EQ(static_cast<int>(error.GetError()), row.code);
        // The capture ends each message with a line break, which the table leaves out; a row
        // without a message must log nothing.
        EXPECT_EQ(Messages(), row.message.empty() ? std::string() : row.message + "\n");
        // The name is compared as a string, since comparing the two character pointers would not
        // compare their text. With no blocks at all the read succeeds and the lists stay empty.
        if (row.ok && std::string(row.name) == "no geometry block")
        {
            EXPECT_EQ(meta.m_stateInfos.GetSize(), 0);
            EXPECT_EQ(meta.m_femGeometryInfos.GetSize(), 0);
        }
    }
}

// Results that only a precomputed block refers to get infos of their own, with made-up names, next
// to the stored results.
TEST_F(XQDataXQFxInterfaceMetaDataTest, PrecomputedResultInfos)
{
    ContainerBuilder builder;
    metaTestStates(builder.Db(), {{1, 0}});
    metaTestGeometry(builder.Db(), 1);
    metaTestResult(builder.Db(), {1, XQResultID(3, -1), XQ_RESTYPE_SCALAR, XQFEM_RESMAPPING_NODES, {1}, {}});
    XQFxPrecomputedIsosurfaceBlock iso(builder.Db(), 1);
    iso.addRef();
    // An ID of -1 means that no result is referred to, so it adds no info. The scalar 12 is not
    // stored and gets one. The vector 3 gets one although a scalar 3 is stored, because IDs are
    // told apart by result type.
    iso.SetIsoScalarResultId(-1);
    iso.SetMapScalarResultId(12);
    iso.SetMapVectorResultId(3);
    ASSERT_TRUE(iso.WriteBlock());
    builder.AddCase(CaseSpec());
    XQDataXQFxInterface reader;
    ASSERT_TRUE(OpenFromMemory(&reader, &builder));
    XQDatabaseMetaData meta;
    ASSERT_TRUE(reader.GetMetaData(&meta, nullptr, nullptr)) << Messages();
    // The stored scalar 3 comes first, then the added 12.
    ASSERT_EQ(meta.m_scalarInfos.GetSize(), 2);
    EXPECT_EQ(meta.m_scalarInfos[1]->m_id, 12);
    EXPECT_EQ(meta.m_scalarInfos[1]->m_name, XQString("Precomputed cut/iso/pt scalar [12]"));
    EXPECT_EQ(meta.m_scalarInfos[1]->m_resultMapping, XQFEM_RESMAPPING_NODES);
    ASSERT_EQ(meta.m_vectorInfos.GetSize(), 1);
    EXPECT_EQ(meta.m_vectorInfos[0]->m_name, XQString("Precomputed cut/iso/pt vector [3]"));
    // A precomputed-only result is in no state.
    EXPECT_EQ(metaTestIDs(meta.m_stateInfos[0]->GetScalarResultIDs()), std::vector<int>({3}));
    EXPECT_EQ(metaTestIDs(meta.m_stateInfos[0]->GetVectorResultIDs()), std::vector<int>());

    XQDataResultInfoINPArray infos;
    // Called directly to check the merging without a container: an invalid ID must leave the list
    // empty.
    reader.AddPrecomputeScalarResult(&infos, XQResultID(-1, 0));
    EXPECT_EQ(infos.GetSize(), 0);
    // The first call adds an info with section 1, the second changes nothing because that section
    // is already there, and the third adds section 2 to the same info. One info with the sections
    // 1 and 2 is left.
    reader.AddPrecomputeScalarResult(&infos, XQResultID(4, 1));
    reader.AddPrecomputeScalarResult(&infos, XQResultID(4, 1));
    reader.AddPrecomputeScalarResult(&infos, XQResultID(4, 2));
    ASSERT_EQ(infos.GetSize(), 1);
    EXPECT_EQ(metaTestIDs(&infos[0]->m_sectionIDs), std::vector<int>({1, 2}));
}

// Asks one reader for the ranges of several results and separates three outcomes: a range with
// values, a good answer with an empty range, and a refusal because the result does not exist.
TEST_F(XQDataXQFxInterfaceMetaDataTest, ResultRangeCountsDefinedValuesOnly)
{
    ContainerBuilder builder(true);
    metaTestModel(builder.Db());
    builder.AddCase(CaseSpec());
    XQDataXQFxInterface reader;
    ASSERT_TRUE(OpenFromMemory(&reader, &builder));
    XQDatabaseMetaData meta;
    ASSERT_TRUE(reader.GetMetaData(&meta, nullptr, nullptr)) << Messages();

    struct Row
    {
        XQFEMResultType type;
        XQResultID id;
        int state;
        bool ok;
        double min;
        double max;  // min > max: the range stays empty
    } const rows[] = {
        {XQ_RESTYPE_SCALAR, XQResultID(5, 0), 1, true, -2.0, 4.0},   // 3e38 is undefined
        {XQ_RESTYPE_SCALAR, XQResultID(5, 0), 2, true, 1e300, -1e300},  // a values block without values
        {XQ_RESTYPE_SCALAR, XQResultID(5, 1), 1, true, 7.0, 7.0},
        {XQ_RESTYPE_SCALAR, XQResultID(5, 1), 3, true, 1e300, -1e300},  // no entry for the state
        {XQ_RESTYPE_VECTOR, XQResultID(4, -1), 2, true, 1.0, 5.0},   // lengths; the undefined vector is left out
        {XQ_RESTYPE_SCALAR, XQResultID(77, -1), 1, false, 0, 0},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.id.GetResultID());
        // A new range for each row, since values would otherwise add up over the rows. One that
        // receives no value keeps its starting limits 1e300 and -1e300, which is what the rows
        // without values expect.
        XQRealMinMax range;
        // Missing values or a missing entry for the state still return true; a caller has to look
        // at the range itself to learn that it is empty.
        EXPECT_EQ(reader.GetResultMinMax(row.type, row.id, 0, row.state, &range), row.ok);
        if (!row.ok)
        {
            // Reading the message here also removes it, so the check after the loop finds nothing
            // if the other rows were silent.
            EXPECT_EQ(Messages(), "Cannot find block for result (ID 77, section ID -1) (DB ID 1)\n");
            continue;
        }
        EXPECT_EQ(range.GetMin(), row.min);
        EXPECT_EQ(range.GetMax(), row.max);
    }
    EXPECT_EQ(Messages(), "");
}

// The mark alone is not enough: in both containers the opened case is marked FullDatabase, but
// derived results appear only where it is also the sole case.
TEST_F(XQDataXQFxInterfaceMetaDataTest, DerivedInfosOnlyForTheOneFullDatabaseCase)
{
    // Fixture A: one case marked FullDatabase. Fixture B: two cases, the first marked FullDatabase.
    for (bool single : {true, false})
    {
        SCOPED_TRACE(single);
        xqfxfixture::FixtureOptions options;
        std::vector<unsigned char> const bytes = single ? xqfxfixture::WriteFixtureA(options) : xqfxfixture::WriteFixtureB(options);
        XQFxZipMemFile* memory = xqfxfixture::NewFixtureMemFile(bytes);
        XQDataXQFxInterface reader;
        ASSERT_TRUE(reader.Open(memory, 1, nullptr, nullptr)) << Messages();
        // Gives up the test's reference right after the open. The reader still reads from the
        // container below, so it must hold a reference of its own.
        memory->release();
        XQDatabaseMetaData meta;
        ASSERT_TRUE(reader.GetMetaData(&meta, nullptr, nullptr)) << Messages();
        int derived = 0;
        for (XQDataResultInfoINPArray const* infos : {&meta.m_scalarInfos, &meta.m_vectorInfos})
        {
            for (int i = 0; i < infos->GetSize(); ++i)
            {
                // A derived info is recognised by its operation; stored results have
                // XQ_DERIVE_NONE.
                if ((*infos)[i]->m_deriveOperation != XQ_DERIVE_NONE) ++derived;
            }
        }
        if (single)
        {
            EXPECT_GT(derived, 0);
        }
        else
        {
            EXPECT_EQ(derived, 0);
        }
    }
}

TEST_F(XQDataXQFxInterfaceMetaDataTest, DisplayModelFlagFromTheFirstState)
{
    for (bool polygonModel : {true, false})
    {
        ContainerBuilder builder;
        // Written by hand because metaTestStates does not set the polygon model flag this test is
        // about.
        XQFxStateInfoBlock states(builder.Db(), 1);
        states.addRef();
        auto* info = new XQFxStateInfo;
        info->m_stateID = 1;
        info->m_polygonModel = polygonModel;
        states.AddStateInfo(info);
        ASSERT_TRUE(states.WriteBlock());
        metaTestGeometry(builder.Db(), 1);
        builder.AddCase(CaseSpec());
        XQDataXQFxInterface reader;
        ASSERT_TRUE(OpenFromMemory(&reader, &builder));
        // The state info block is loaded by the metadata.
        EXPECT_FALSE(reader.IsDisplayModelOnly());
        XQDatabaseMetaData meta;
        ASSERT_TRUE(reader.GetMetaData(&meta, nullptr, nullptr)) << Messages();
        EXPECT_EQ(reader.IsDisplayModelOnly(), polygonModel);
    }
}

// Derived results have no values blocks of their own, so their range must be worked out from the
// values of the base result. Their IDs are given out by the reader and are looked up in the
// metadata first.
TEST_F(XQDataXQFxInterfaceMetaDataTest, RangeOfDerivedResults)
{
    XQFxZipMemFile* memory = xqfxfixture::NewFixtureMemFile(xqfxfixture::WriteFixtureA(xqfxfixture::FixtureOptions()));
    XQDataXQFxInterface reader;
    ASSERT_TRUE(reader.Open(memory, -1, nullptr, nullptr)) << Messages();
    memory->release();
    XQDatabaseMetaData meta;
    ASSERT_TRUE(reader.GetMetaData(&meta, nullptr, nullptr)) << Messages();
    // The derived scalar of an operation on a base result of a type.
    auto derivedID = [&](XQFEMResultType baseType, int baseID, XQFEMResultDeriveOperation operation) {
        for (int i = 0; i < meta.m_scalarInfos.GetSize(); ++i)
        {
            XQDataResultInfo const* info = meta.m_scalarInfos[i];
            // All three must match, because base IDs repeat between types: the vector 1 and the
            // displacement 1 both exist, and each has several derived scalars.
            if (info->m_baseResultType == baseType && info->m_baseResultID == baseID && info->m_deriveOperation == operation)
            {
                return info->m_id;
            }
        }
        return -1;
    };
    // Magnitude of "Velocity" in state 1: node block 1 (i, 1, 0), node block 2 (ID - 500, 1, 1).
    int const magnitude = derivedID(XQ_RESTYPE_VECTOR, 1, XQ_DERIVE_VECTOR_LENGTH);
    // The lookup gives -1 when nothing matches, and that must not reach the range call as a result
    // ID.
    ASSERT_GE(magnitude, 0);
    XQRealMinMax range;
    ASSERT_TRUE(reader.GetResultMinMax(XQ_RESTYPE_SCALAR, XQResultID(magnitude, -1), 0, 1, &range)) << Messages();
    EXPECT_NEAR(range.GetMin(), 1.0, 1e-6);
    // The shortest vector is (0, 1, 0) with length 1. The longest is (9, 1, 1), and 81 + 1 + 1 =
    // 83.
    EXPECT_NEAR(range.GetMax(), std::sqrt(83.0), 1e-5);

    // Displacements stored as positions need the node positions: refused.
    int const positionsX = derivedID(XQ_RESTYPE_DISPLACEMENT, 2, XQ_DERIVE_VECTOR_X);
    ASSERT_GE(positionsX, 0);
    XQRealMinMax untouched;
    EXPECT_FALSE(reader.GetResultMinMax(XQ_RESTYPE_SCALAR, XQResultID(positionsX, -1), 0, 1, &untouched));
    EXPECT_EQ(Messages(), zrf::String("Cannot get min/max of a result derived from displacements with absolute values "
                                      "(result ID %1, section ID -1) (DB ID 1)\n")
                              .arg(positionsX)
                              .toUtf8String());
    // The refused call must not have added anything, so the range is still without values.
    EXPECT_FALSE(untouched.IsValid());
    // Relative displacements give their components.
    int const relativeZ = derivedID(XQ_RESTYPE_DISPLACEMENT, 1, XQ_DERIVE_VECTOR_Z);
    ASSERT_GE(relativeZ, 0);
    XQRealMinMax zRange;
    ASSERT_TRUE(reader.GetResultMinMax(XQ_RESTYPE_SCALAR, XQResultID(relativeZ, -1), 0, 1, &zRange)) << Messages();
    EXPECT_EQ(zRange.GetMin(), 0.0);
    // The first node block has z = 0 and the second 0.25 * (1 + j) with j up to 4, so the largest
    // is 1.25. Multiples of 0.25 are exact in a float, which is why these checks need no
    // tolerance.
    EXPECT_EQ(zRange.GetMax(), 0.25 * 5);
}

TEST_F(XQDataXQFxInterfaceMetaDataTest, RangeOfDerivedVectors)
{
    XQFxZipMemFile* memory = xqfxfixture::NewFixtureMemFile(xqfxfixture::WriteFixtureA(xqfxfixture::FixtureOptions()));
    XQDataXQFxInterface reader;
    ASSERT_TRUE(reader.Open(memory, -1, nullptr, nullptr)) << Messages();
    memory->release();
    XQDatabaseMetaData meta;
    ASSERT_TRUE(reader.GetMetaData(&meta, nullptr, nullptr)) << Messages();
    // The displacement vector of relative "Displacement" 1 in state 1: lengths of (0.125, 0.0625 i, 0) and
    // (0, 0, 0.25 (1 + j)).
    int vectorID = -1;
    for (int i = 0; i < meta.m_vectorInfos.GetSize(); ++i)
    {
        // The operation alone would not do, since the fixture has a second displacement, stored as
        // positions. The base ID picks the relative one.
        if (meta.m_vectorInfos[i]->m_deriveOperation == XQ_DERIVE_DISPLACEMENT_VECTOR && meta.m_vectorInfos[i]->m_baseResultID == 1)
        {
            vectorID = meta.m_vectorInfos[i]->m_id;
        }
    }
    ASSERT_GE(vectorID, 0);
    XQRealMinMax range;
    ASSERT_TRUE(reader.GetResultMinMax(XQ_RESTYPE_VECTOR, XQResultID(vectorID, -1), 0, 1, &range)) << Messages();
    // The shortest vector is (0.125, 0, 0) at i = 0; the second node block starts at 0.25, which
    // is longer. The longest is (0, 0, 1.25) at j = 4.
    EXPECT_NEAR(range.GetMin(), 0.125, 1e-7);
    EXPECT_NEAR(range.GetMax(), 1.25, 1e-7);
    EXPECT_EQ(Messages(), "");
}

namespace {

// The displacement the grid component applies when a model opens: the first one the metadata marks; -1 for none.
int metaTestDefaultDisplacement(XQDatabaseMetaData const& meta)
{
    // The first marked entry in list order wins. A container marks all of its displacements, so
    // there the order of the list alone decides. Null entries are skipped.
    for (int i = 0; i < meta.m_displacementInfos.GetSize(); ++i)
    {
        if (meta.m_displacementInfos[i] && meta.m_displacementInfos[i]->m_isDefaultDisplacement)
        {
            return meta.m_displacementInfos[i]->m_id;
        }
    }
    return -1;
}

} // namespace

// Opens one analysis first as a block file and then as a container exported from it, and expects
// the same displacement to be chosen, so that a model looks the same whichever form is opened.
TEST(XQDataXQFxInterfaceMetaData, BlockFileAndContainerOfOneAnalysisOpenWithTheSameDefaultDisplacement)
{
    xqfxtest::TempFolder folder;
    std::string const path = folder.File("analysis.xqf");
    ASSERT_TRUE(XqfResultTestFiles::WriteResultModel(path, XqfTestFiles::BINARY));
    zrf::ref<XQDatabase> blockFile(new XQDatabase(new XqfResultTestFiles::Reader));
    blockFile->SetFilename(XQString(path.c_str()));
    ASSERT_TRUE(blockFile->Open(nullptr, nullptr));
    int const displacement = metaTestDefaultDisplacement(*blockFile->GetMetaData());
    // Makes sure the block file gives the known displacement; otherwise the comparison at the end
    // could pass with -1 on both sides.
    ASSERT_EQ(displacement, XqfResultTestFiles::ResultModel::DISPLACEMENT_BLOCK_ID);

    // The same analysis written as a container by the export, deformed by that displacement.
    zrf::ref<XQFrameSet> frameSet = XQFxExpTestEmptyFrameSet(blockFile.p());
    XQIntArray states;
    states.AddGrow(1);
    XQFrameGenerator* generator = frameSet->GetGenerator();
    generator->SetStateIDs(states);
    generator->SetFEMModelID(0);
    // The generator must know the state, the model and the displacement before the display model
    // is generated, because the export works on that frame set.
    generator->m_displacementResultID = displacement;
    ASSERT_TRUE(generator->GenerateDisplayModel(-1, nullptr, false, false, nullptr));
    XQFxExport exporter;
    exporter.m_settings.exportPolygonModel = false;
    zrf::ref<XQFxZipMemFile> file = XQFxExpTestExport(exporter, frameSet.p());
    ASSERT_TRUE(file.notNull());

    auto* reader = new XQDataXQFxInterface;
    zrf::ref<XQDatabase> container(new XQDatabase(reader));
    XQError error;
    // The container is in memory and has no filename, so the reader is opened directly and the
    // database is then told to fetch the metadata, in place of the database's own Open.
    ASSERT_TRUE(reader->Open(file.p(), -1, nullptr, &error));
    ASSERT_TRUE(container->UpdateMetaData(nullptr, &error));
    EXPECT_EQ(metaTestDefaultDisplacement(*container->GetMetaData()), displacement);
    container->Close();
}

TEST(XQDataXQFxInterfaceMetaData, EveryDisplacementOfAContainerIsMarkedDefault)
{
    // Fixture A lists the relative displacement 1 and the stored positions 2.
    xqfxfixture::FixtureReader reader(xqfxfixture::WriteFixtureA(xqfxfixture::FixtureOptions()), xqfxfixture::A_CASE_ID);
    ASSERT_TRUE(reader.opened());
    XQDatabaseMetaData meta;
    ASSERT_TRUE(reader->GetMetaData(&meta, nullptr, nullptr));
    ASSERT_EQ(meta.m_displacementInfos.GetSize(), 2);
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(meta.m_displacementInfos[i]->m_isDefaultDisplacement) << i;
    // With both displacements marked, the one applied is the first in the list.
    EXPECT_EQ(metaTestDefaultDisplacement(meta), meta.m_displacementInfos[0]->m_id);
}
