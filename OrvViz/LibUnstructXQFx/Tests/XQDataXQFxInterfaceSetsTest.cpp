// Container reader: sets, transformations, value queries and precomputed particle traces, on fixture A (and
// variants with extra blocks), against hand-made geometries where the geometry reader is not the subject.

#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQProgress.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Data/XQDataFEMGeometryPtrArray.h"
#include "LibUnstructGrid/Data/XQDataFEMModel.h"
#include "LibUnstructGrid/Data/XQDataResultInfo.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Data/XQStateSpec.h"
#include "LibUnstructGrid/Data/XQDataSet.h"
#include "LibUnstructGrid/Data/XQDataTransformations.h"
#include "LibUnstructGrid/Data/XQDataValue.h"
#include "LibUnstructGrid/Data/XQDataValueCollection.h"
#include "LibUnstructGrid/Data/XQFEMQuerySpec.h"
#include "LibUnstructGrid/Data/XQFEMResultSpec.h"
#include "LibUnstructGrid/Data/XQFEMSetSpec.h"
#include "LibUnstructGrid/Derived/XQParticleTraceData.h"
#include "LibUnstructGrid/Derived/XQParticleTraceParameters.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQFEMGeometryItem.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyGroupAPI.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyIDs.h"
#include "LibUnstructXQFx/Tests/XQFxReaderFixtures.h"
#include "LibUnstructXQFx/Tests/XQFxZipTestFiles.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxNodeBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedItemBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedParticleTraceGroupBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultValuesBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxSetBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace xqfxfixture;

namespace {

using SetsTestReader = FixtureReader;

// Fixture A with extra blocks written by the callback.
std::vector<unsigned char> setsTestFixtureA(std::function<bool(XQFxDatabase*, XQFxAccess*)> extra = nullptr)
{
    // Without a callback the plain fixture is written. The callback runs during writing and
    // returns whether its own blocks were written.
    FixtureOptions options;
    options.extra = std::move(extra);
    return WriteFixtureA(options);
}

// A hand-made part: ID, element block, face-set block, element count (quads) and nodes with or without
// source indices.
struct SetsTestPart
{
    // The block numbers tie a part to the file: a set names a block, and the part made from that
    // block is the one it resolves to. A value of -1 means the part has no block of that kind.
    int id;
    int elementBlock;
    int faceBlock;
    int numElements;
};

// Builds just what the set and transformation code needs: IDs, block numbers and element counts.
// No nodes are set, so these parts have no source indices, which one query test relies on.
zrf::ref<XQDataFEMGeometry> setsTestGeometry(int geometryID, std::vector<SetsTestPart> const& parts)
{
    zrf::ref<XQDataFEMGeometry> geometry(new XQDataFEMGeometry);
    geometry->SetID(geometryID);
    for (SetsTestPart const& p : parts)
    {
        auto* part = new XQDataFEMPart;
        part->SetID(p.id);
        XQPartInterfaceInfo info;
        info.m_elementBlockID = p.elementBlock;
        info.m_ifsBlockID = p.faceBlock;
        part->SetInterfaceInfo(info);
        auto* elements = new XQDataFEMElements(true, false, false, 0);
        // Each element repeats the same four nodes, because resolving a set looks at how many
        // elements a part has and not at their connectivity.
        const int quad[4] = {0, 1, 2, 3};
        for (int e = 0; e < p.numElements; ++e) elements->AddElement(XQFEM_QUADS, quad, 4);
        part->SetElements(elements);
        geometry->AddPart(part);
    }
    return geometry;
}

// The geometry of fixture A's state 1 as the geometry reader builds it: shells, beams, faces, solid.
zrf::ref<XQDataFEMGeometry> setsTestGeometryA(int geometryID = 0)
{
    // Part IDs run from 1 to 4 in part order, so a part's index is its ID minus one. The beams are
    // made as quads too, as the element count is what matters here.
    return setsTestGeometry(geometryID, {{1, A_ELEMENTS_SHELLS, -1, 2}, {2, A_ELEMENTS_BEAMS, -1, 2}, {3, -1, A_FACES_BLOCK, 0}, {4, A_ELEMENTS_SOLID1, -1, 2}});
}

// The geometries keep the order given here, and that order matters: where two of them hold a part
// of the same element block, the later one gives the geometry and part ID.
XQFEMSetSpec setsTestSpec(int setID, std::vector<XQDataFEMGeometry*> const& geometries)
{
    XQFEMSetSpec spec;
    spec.m_setID = setID;
    XQDataFEMGeometryPtrArray array;
    for (XQDataFEMGeometry* g : geometries) array.Add(g);
    spec.SetFEMGeometries(array);
    return spec;
}

// Flattens a set to (geometry ID, part ID, element index) in stored order, so one comparison
// checks the content, the order and the absence of duplicates.
std::vector<std::tuple<int, int, int>> setsTestItems(XQDataSet const& set)
{
    std::vector<std::tuple<int, int, int>> out;
    for (int i = 0; i < set.GetNumItems(); ++i) out.emplace_back(set.Get(i).GetGeometryID(), set.Get(i).GetPartID(), set.Get(i).GetElementIndex());
    return out;
}

// Keeps the reported percentages in order, so a test can check how often progress was reported as
// well as the values.
class SetsTestProgress : public XQProgress
{
public:
    void OnUpdateProgress(int percent) override { m_values.push_back(percent); }
    std::vector<int> m_values;
};

// A set block of element IDs or indices on one element block.
std::function<bool(XQFxDatabase*, XQFxAccess*)> setsTestExtraSet(int setID, bool asIDs, std::vector<std::pair<int, int>> const& items)
{
    // Captures by copy: the function runs later, while the fixture is being written, when the
    // arguments of this call may no longer exist.
    return [=](XQFxDatabase* db, XQFxAccess*) {
        // The block ID is the set ID plus 10, so that set 5 is block 15. The expected messages
        // name the block, not the set.
        zrf::ref<XQFxSetBlock> block(new XQFxSetBlock(db, 10 + setID));
        block->SetSetID(setID);
        block->SetName("Extra");
        block->SetItemsSpecifiedAsIDs(asIDs);
        // A pair holds the element block first and the item second, while AddItem takes the item
        // first.
        for (auto const& item : items) block->AddItem(item.second, item.first);
        return block->WriteBlock();
    };
}

} // namespace

// ---- Sets --------------------------------------------------------------------------------------------------

TEST(XQDataXQFxInterfaceSets, SetsByIndicesAndByIDs)
{
    SetsTestReader reader(setsTestFixtureA(), A_CASE_ID);
    ASSERT_TRUE(reader.opened());
    // The geometry ID 5 differs from the part IDs used here, so a mix-up of the two would show in
    // the tuples.
    zrf::ref<XQDataFEMGeometry> geometry = setsTestGeometryA(5);
    XQError error;
    zrf::ref<XQDataSet> byIndex(new XQDataSet);
    SetsTestProgress progress;
    ASSERT_TRUE(reader->GetSet(setsTestSpec(1, {geometry.p()}), byIndex.p(), &progress, &error));
    EXPECT_EQ(byIndex->GetID(), 1);
    EXPECT_EQ(byIndex->GetType(), XQ_ITEM_ELEMENT);
    EXPECT_EQ(setsTestItems(*byIndex), (std::vector<std::tuple<int, int, int>>{{5, 1, 1}, {5, 2, 0}, {5, 2, 1}}));
    EXPECT_EQ(progress.m_values.size(), 3u); // one per group and the end

    zrf::ref<XQDataSet> byID(new XQDataSet);
    ASSERT_TRUE(reader->GetSet(setsTestSpec(2, {geometry.p()}), byID.p(), nullptr, &error));
    // The set stores element IDs, but the result holds positions: ID 102 becomes index 1 of the
    // shells and 201 index 0 of the beams.
    EXPECT_EQ(setsTestItems(*byID), (std::vector<std::tuple<int, int, int>>{{5, 1, 1}, {5, 2, 0}}));
}

TEST(XQDataXQFxInterfaceSets, GroupsNamingOneElementBlockAgainResolveEach)
{
    // Element block 1 named by the first and the third group (by element IDs), block 2 between them: block 1 is
    // read and its IDs sorted once for both.
    SetsTestReader reader(setsTestFixtureA([](XQFxDatabase* db, XQFxAccess*) {
                              zrf::ref<XQFxSetBlock> block(new XQFxSetBlock(db, 20));
                              block->SetSetID(9);
                              block->SetName("Again");
                              block->SetItemsSpecifiedAsIDs(true);
                              // The groups are made by hand and added whole, which keeps the two
                              // shell groups apart with the beams between them. IDs 102 and 101
                              // are also in falling order, so the result has to be sorted.
                              for (auto const& group : std::vector<std::pair<int, int>>{{A_ELEMENTS_SHELLS, 102}, {A_ELEMENTS_BEAMS, 201}, {A_ELEMENTS_SHELLS, 101}})
                              {
                                  auto* items = new XQFxSetBlockItems;
                                  items->m_blockID = group.first;
                                  items->m_blockType = XQFX_BLOCK_ELEMENTS;
                                  items->m_items.AddGrow(group.second);
                                  block->AddBlockItems(items);
                              }
                              return block->WriteBlock();
                          }),
                          A_CASE_ID);
    ASSERT_TRUE(reader.opened());
    zrf::ref<XQDataFEMGeometry> geometry = setsTestGeometryA(5);
    zrf::ref<XQDataSet> set(new XQDataSet);
    XQError error;
    ASSERT_TRUE(reader->GetSet(setsTestSpec(9, {geometry.p()}), set.p(), nullptr, &error));
    // The order follows part and element, not the groups: 101 from the last group comes before 102
    // from the first.
    EXPECT_EQ(setsTestItems(*set), (std::vector<std::tuple<int, int, int>>{{5, 1, 0}, {5, 1, 1}, {5, 2, 0}}));
}

// A set of many groups (a set over the parts of a model of many parts has a group per part) is merged once: a
// merge per group copies the set's items again for each. Set 30 lists a different element in each group, set 31
// the same one; both read as many groups and entries, so that what the first allocates beyond the second is its
// merging alone.
TEST(XQDataXQFxInterfaceSets, ManyGroupsAreMergedOnce)
{
    // The byte counts mean something only where allocations can be measured, so the test stops
    // here otherwise.
    ASSERT_TRUE(xqfxtest::LargestAllocation::Available());
    // The number is large enough to separate the two ways of merging. At 12 bytes an item, one
    // copy of the full set is 18000 bytes. Copying after each group would add up to 12 * 1500 *
    // 1501 / 2, about 13.5 million bytes, far above the 100 * 1500 = 150000 bytes allowed below.
    constexpr int groups = 1500;
    SetsTestReader reader(setsTestFixtureA([](XQFxDatabase* db, XQFxAccess*) {
                              for (int setID : {30, 31})
                              {
                                  zrf::ref<XQFxSetBlock> block(new XQFxSetBlock(db, setID));
                                  block->SetSetID(setID);
                                  block->SetName("Groups");
                                  for (int g = 0; g < groups; ++g)
                                  {
                                      auto* items = new XQFxSetBlockItems;
                                      items->m_blockID = A_ELEMENTS_SHELLS;
                                      items->m_blockType = XQFX_BLOCK_ELEMENTS;
                                      // Set 30 gets the indices 0 to 1499, one in each group. Set
                                      // 31 gets index 0 in each of them, which collapses to a
                                      // single item.
                                      items->m_items.AddGrow(setID == 30 ? g : 0);
                                      block->AddBlockItems(items);
                                  }
                                  if (!block->WriteBlock()) return false;
                              }
                              return true;
                          }),
                          A_CASE_ID);
    ASSERT_TRUE(reader.opened());
    // The part gets as many elements as there are groups, so that the highest index, 1499, is
    // still in range.
    zrf::ref<XQDataFEMGeometry> geometry = setsTestGeometry(5, {{1, A_ELEMENTS_SHELLS, -1, groups}});
    size_t allocated[2] = {};
    for (int setID : {30, 31})
    {
        zrf::ref<XQDataSet> set(new XQDataSet);
        // Counting starts after the result object is made, so what is measured is the work of
        // GetSet.
        xqfxtest::LargestAllocation allocations;
        ASSERT_TRUE(reader->GetSet(setsTestSpec(setID, {geometry.p()}), set.p(), nullptr, nullptr)) << setID;
        // The total is taken before the checks below, which keeps anything they allocate out of
        // the comparison.
        allocated[setID - 30] = allocations.TotalBytes();
        ASSERT_EQ(set->GetNumItems(), setID == 30 ? groups : 1);
        EXPECT_EQ(set->Get(set->GetNumItems() - 1).GetElementIndex(), setID == 30 ? groups - 1 : 0);
    }
    // Merged once, the distinct items take a few copies of their 12 bytes each.
    EXPECT_LT(allocated[0], allocated[1] + size_t(100) * groups) << allocated[0] << " bytes beside " << allocated[1];
}

TEST(XQDataXQFxInterfaceSets, LaterGeometryGivesGeometryAndPart)
{
    SetsTestReader reader(setsTestFixtureA(), A_CASE_ID);
    ASSERT_TRUE(reader.opened());
    // Both geometries hold parts of element blocks 1 and 2; the later one names them 11 and 12.
    zrf::ref<XQDataFEMGeometry> first = setsTestGeometryA(3);
    // The IDs are chosen to differ in both places: geometry 4 instead of 3, and parts 11 and 12
    // instead of 1 and 2.
    zrf::ref<XQDataFEMGeometry> second = setsTestGeometry(4, {{11, A_ELEMENTS_SHELLS, -1, 2}, {12, A_ELEMENTS_BEAMS, -1, 2}});
    zrf::ref<XQDataSet> set(new XQDataSet);
    // The first geometry also has parts for both blocks, but contributes no item: an element block
    // resolves to one part, not to one part per geometry.
    ASSERT_TRUE(reader->GetSet(setsTestSpec(1, {first.p(), second.p()}), set.p(), nullptr, nullptr));
    EXPECT_EQ(setsTestItems(*set), (std::vector<std::tuple<int, int, int>>{{4, 11, 1}, {4, 12, 0}, {4, 12, 1}}));
}

TEST(XQDataXQFxInterfaceSets, FailuresAndShellsOnly)
{
    // Set 5: IDs 101 and then 999 (missing) on the shells; set 6: index 2 beyond the two shells; set 7: no groups.
    SetsTestReader reader(setsTestFixtureA([](XQFxDatabase* db, XQFxAccess* access) {
                              // The chained calls stop at the first block that fails to write, and
                              // the failure is passed back to the fixture writer. In each pair the
                              // block comes first, so {77, 0} in set 8 asks for item 0 of a block
                              // that no part of the geometry was made from.
                              return setsTestExtraSet(5, true, {{A_ELEMENTS_BEAMS, 202}, {A_ELEMENTS_SHELLS, 101}, {A_ELEMENTS_SHELLS, 999}})(db, access) &&
                                     setsTestExtraSet(6, false, {{A_ELEMENTS_SHELLS, 0}, {A_ELEMENTS_SHELLS, 2}})(db, access) &&
                                     setsTestExtraSet(7, false, {})(db, access) && setsTestExtraSet(8, false, {{77, 0}})(db, access);
                          }),
                          A_CASE_ID);
    ASSERT_TRUE(reader.opened());
    zrf::ref<XQDataFEMGeometry> geometry = setsTestGeometryA(0);
    // Starts after the reader is open, so the first case sees just its own message.
    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    struct Case
    {
        int setID;
        char const* message;
        // What the set still holds after the failure. Items resolved before the faulty one are
        // kept, so a caller must go by the return value and not by whether the set is empty.
        std::vector<std::tuple<int, int, int>> kept;
    };
    // Set 5 resolves beam 202 to (0, 2, 1) and shell 101 to (0, 1, 0) before ID 999 stops it. Set
    // 6 keeps index 0 and stops at index 2, as the shells have indices 0 and 1. Sets 8 and 99 fail
    // before any item is resolved.
    const Case cases[] = {
        {5, "Set block (block ID 15) refers to the element ID 999 that the part (ID 1) does not contain. (DB ID 1)", {{0, 1, 0}, {0, 2, 1}}},
        {6, "Element index 2 in set block (block ID 16) is out of range (DB ID 1)", {{0, 1, 0}}},
        {8, "Cannot find FEM geometry from element block (block ID 77) (DB ID 1)", {}},
        {99, "Cannot find set block. DB ID 1", {}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.setID);
        XQError error;
        zrf::ref<XQDataSet> set(new XQDataSet);
        EXPECT_FALSE(reader->GetSet(setsTestSpec(c.setID, {geometry.p()}), set.p(), nullptr, &error));
        EXPECT_EQ(error.GetError(), XQError::XQ_ERR_INCONSISTENT_DATA);
        EXPECT_EQ(setsTestItems(*set), c.kept);
        std::vector<std::string> const records = xqfxtest::TakeMessages(capture);
        // One failure logs exactly one record. This also depends on TakeMessages emptying the
        // capture, or the records of earlier cases would add up.
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0], std::string(c.message));
    }

    SetsTestProgress progress;
    zrf::ref<XQDataSet> empty(new XQDataSet);
    ASSERT_TRUE(reader->GetSet(setsTestSpec(7, {geometry.p()}), empty.p(), &progress, nullptr));
    EXPECT_EQ(empty->GetNumItems(), 0);
    // Without groups just the closing report remains; a set of two groups gives three.
    EXPECT_EQ(progress.m_values.size(), 1u);

    // With this flag sets are not resolved: even 5 and 6, which failed above, now succeed with no
    // items. A caller cannot tell this from a set that is really empty.
    reader->SetReadShellsOnlyFlag(true);
    for (int setID : {1, 2, 5, 6})
    {
        zrf::ref<XQDataSet> set(new XQDataSet);
        EXPECT_TRUE(reader->GetSet(setsTestSpec(setID, {geometry.p()}), set.p(), nullptr, nullptr)) << setID;
        EXPECT_EQ(set->GetNumItems(), 0) << setID;
    }
}

// ---- Transformations -----------------------------------------------------------------------------------------

TEST(XQDataXQFxInterfaceSets, TransformationsPerPartAndState)
{
    SetsTestReader reader(setsTestFixtureA(), A_CASE_ID);
    ASSERT_TRUE(reader.opened());
    zrf::ref<XQDataFEMGeometry> geometry = setsTestGeometryA();
    for (int state = 1; state <= 2; ++state)
    {
        SCOPED_TRACE(state);
        XQFEMResultSpec spec;
        spec.m_resultID = 1;
        spec.m_stateID = state;
        spec.SetFEMGeometry(geometry.p());
        zrf::ref<XQDataTransformations> trans(new XQDataTransformations);
        SetsTestProgress progress;
        ASSERT_TRUE(reader->GetTransformations(spec, trans.p(), &progress, nullptr));
        EXPECT_EQ(trans->GetID(), 1);
        // There is one matrix for each part of the geometry, in part order, including parts the
        // result says nothing about; those get the identity.
        ASSERT_EQ(trans->GetNumMatrices(), 4);
        // The translation sits in the last column: row 0 holds x, as read here, and row 1 holds y,
        // as read for the faces.
        EXPECT_DOUBLE_EQ(trans->GetMatrix(0).Get(0, 3), ATranslationShells(state).x);
        EXPECT_TRUE(trans->GetMatrix(1).IsIdentity());
        EXPECT_DOUBLE_EQ(trans->GetMatrix(2).Get(1, 3), ATranslationFaces(state).y);
        EXPECT_TRUE(trans->GetMatrix(3).IsIdentity());
        EXPECT_EQ(progress.m_values, (std::vector<int>{0, 50, 100}));

        spec.m_resultID = 2; // mapped to no part
        // The object still holds the matrices of result 1 here, so finding identities shows that
        // they were replaced and not left over.
        ASSERT_TRUE(reader->GetTransformations(spec, trans.p(), nullptr, nullptr));
        for (int p = 0; p < 4; ++p) EXPECT_TRUE(trans->GetMatrix(p).IsIdentity()) << p;
    }
    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    XQFEMResultSpec spec;
    spec.SetFEMGeometry(geometry.p());
    spec.m_resultID = 1;
    // The fixture's result has states 1 and 2, so state 3 finds the result block but no definition
    // in it. Result 9 below fails one step earlier, as the block itself is not found.
    spec.m_stateID = 3;
    XQError error;
    zrf::ref<XQDataTransformations> trans(new XQDataTransformations);
    EXPECT_FALSE(reader->GetTransformations(spec, trans.p(), nullptr, &error));
    EXPECT_EQ(error.GetError(), XQError::XQ_ERR_INVALID_FORMAT);
    // The matrices are already set up for the four parts when the state turns out to be missing,
    // so a failed call still leaves a full array.
    EXPECT_EQ(trans->GetNumMatrices(), 4);
    spec.m_resultID = 9;
    EXPECT_FALSE(reader->GetTransformations(spec, trans.p(), nullptr, &error));
    // Both failures are taken together; the records follow the order of the calls.
    std::vector<std::string> const records = xqfxtest::TakeMessages(capture);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], std::string("Cannot find transformation result definition (result ID 1) for state ID 3 (DB ID 1)"));
    EXPECT_EQ(records[1], std::string("Transformation result block (block ID 9) not found. (DB ID 1)"));
}

// ---- Queries -------------------------------------------------------------------------------------------------

TEST(XQDataXQFxInterfaceSets, QueryRefusesBeforeReadingBlocks)
{
    SetsTestReader reader(setsTestFixtureA(), A_CASE_ID);
    ASSERT_TRUE(reader.opened());
    // What the open read (the result and transformation result blocks, listed with their states) stays; the queries
    // read nothing more.
    XQFxDatabase* db = reader->GetDatabase();
    // One flag per block, in order of type and then block index. The loop at the end walks the
    // blocks in the same order and relies on that to pair each with its flag.
    std::vector<bool> loadedAtOpen;
    for (int type = 0; type < XQFX_NUM_BLOCK_TYPES; ++type)
        for (int b = 0; b < db->GetNumBlocks(static_cast<XQFxBlockType>(type)); ++b)
            loadedAtOpen.push_back(db->GetBlockByIndex(static_cast<XQFxBlockType>(type), b)->IsLoaded());
    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    XQFEMQuerySpec spec;
    spec.m_resultIDs.AddGrow(1);
    spec.m_stateIDs.AddGrow(1);
    spec.SetItem(XQFEMGeometryItem(XQIndexID(-1, 1), XQIndexID(-1, 1), 255));
    XQDataValueCollection values;
    XQError error;
    // The mapping is valid here, so the model ID is the one thing left to refuse. Below it is the
    // other way round: model 0 with an unknown mapping.
    spec.m_resultMapping = XQFEM_RESMAPPING_NODES; // model ID -1, the request's default
    EXPECT_FALSE(reader->Query(spec, &values, nullptr, &error));
    EXPECT_EQ(error.GetError(), XQError::XQ_ERR_INCONSISTENT_DATA);
    spec.m_femModelID = 0;
    spec.m_resultMapping = XQFEM_RESMAPPING_UNKNOWN;
    // A separate error object, so the code checked for the second refusal cannot be left over from
    // the first.
    XQError error2;
    EXPECT_FALSE(reader->Query(spec, &values, nullptr, &error2));
    EXPECT_EQ(error2.GetError(), XQError::XQ_ERR_INCONSISTENT_DATA);
    std::vector<std::string> const records = xqfxtest::TakeMessages(capture);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], std::string("Only model ID 0 is available from the XQFx interface"));
    EXPECT_EQ(records[1], std::string("No mapping specified for query"));
    EXPECT_EQ(values.GetNumValues(), 0);
    size_t k = 0;
    for (int type = 0; type < XQFX_NUM_BLOCK_TYPES; ++type)
        for (int b = 0; b < db->GetNumBlocks(static_cast<XQFxBlockType>(type)); ++b)
        {
            bool const loaded = db->GetBlockByIndex(static_cast<XQFxBlockType>(type), b)->IsLoaded();
            // Advancing k inside the macro is fine, because EXPECT_EQ evaluates its arguments
            // once.
            EXPECT_EQ(loaded, loadedAtOpen[k++]) << type << " " << b;
            if (type != XQFX_BLOCK_RESULTS && type != XQFX_BLOCK_TRANSFORMATION_RESULTS) EXPECT_FALSE(loaded) << type << " " << b;
        }
}

TEST(XQDataXQFxInterfaceSets, QueryOfAPartWithoutSourceIndicesIsUndefined)
{
    // The hand-made shells have no nodes: a node value of a values block without IDs cannot be located.
    SetsTestReader reader(setsTestFixtureA(), A_CASE_ID);
    ASSERT_TRUE(reader.opened());
    zrf::ref<XQDataFEMGeometry> geometry = setsTestGeometryA();
    XQFEMQuerySpec spec;
    spec.m_femModelID = 0;
    spec.m_resultMapping = XQFEM_RESMAPPING_NODES;
    spec.m_resultIDs.AddGrow(1);
    spec.m_stateIDs.AddGrow(1);
    spec.SetFEMGeometry(geometry.p());
    // The item is given by position, index 1 of part index 0, with no ID. The answer then reports
    // ID 2, the index plus one.
    spec.SetItem(XQFEMGeometryItem(XQIndexID(0, 1), XQIndexID(1, -1), 255));
    XQDataValueCollection values;
    XQError error;
    // A value that cannot be located is not a failure: the query succeeds and still returns an
    // entry for the item, marked undefined.
    ASSERT_TRUE(reader->Query(spec, &values, nullptr, &error));
    ASSERT_EQ(values.GetNumValues(), 1);
    EXPECT_EQ(values.GetValue(0)->GetValue(), XQ_UNDEFINED_REAL);
    EXPECT_EQ(values.GetValue(0)->m_itemID, 2);
    EXPECT_EQ(values.GetValue(0)->m_partID, 1);
}

TEST(XQDataXQFxInterfaceSets, QueryWithoutGeometryResolvesFromBlocks)
{
    // Without a geometry the items are resolved from the first state's blocks: node IDs of node block 2,
    // element IDs of element block 1 (an unknown ID names no element), element positions.
    SetsTestReader reader(setsTestFixtureA(), A_CASE_ID);
    ASSERT_TRUE(reader.opened());
    XQFEMQuerySpec spec;
    spec.m_femModelID = 0;
    spec.m_resultMapping = XQFEM_RESMAPPING_NODES;
    spec.m_stateIDs.AddGrow(1);
    XQFEMGeometryItemArray items;
    // Part and node are given by ID with index -1, the form that needs resolving. Part ID 4 is the
    // fourth part, index 3, and node ID 505 is found at index 2 of its node block.
    items.Add(XQFEMGeometryItem(XQIndexID(-1, 4), XQIndexID(-1, 505), 255));
    items.Add(XQFEMGeometryItem(XQIndexID(-1, 1), XQIndexID(-1, 3), 255));
    items.Add(XQFEMGeometryItem(XQIndexID(-1, 9), XQIndexID(-1, 3), 255)); // no part 9 in state 1
    spec.SetItems(items);
    // The indices are written into the spec itself, so the items are read back from there. An item
    // that cannot be resolved keeps -1 and does not make the call fail.
    ASSERT_TRUE(reader->ComputeIndices(&spec, nullptr));
    EXPECT_EQ(spec.GetItem(0).GetPart().GetIndex(), 3);
    EXPECT_EQ(spec.GetItem(0).GetItem().GetIndex(), 2);
    EXPECT_EQ(spec.GetItem(1).GetItem().GetIndex(), 2);
    EXPECT_EQ(spec.GetItem(2).GetItem().GetIndex(), -1);

    // The mapping decides what an item's ID means, so the same spec now has its item IDs looked up
    // among elements instead of nodes.
    spec.m_resultMapping = XQFEM_RESMAPPING_ELEMENT;
    items.RemoveAll();
    items.Add(XQFEMGeometryItem(XQIndexID(-1, 1), XQIndexID(-1, 102), 255));
    // The number 2 is no element ID in this block. The expected -1 shows that an unknown ID is not
    // taken for a position.
    items.Add(XQFEMGeometryItem(XQIndexID(-1, 1), XQIndexID(-1, 2), 255));
    spec.SetItems(items);
    ASSERT_TRUE(reader->ComputeIndices(&spec, nullptr));
    EXPECT_EQ(spec.GetItem(0).GetItem().GetIndex(), 1);
    EXPECT_EQ(spec.GetItem(1).GetItem().GetIndex(), -1);
}

namespace {

// The ID of the derived result of a kind with its base and operation, or -1.
int setsTestDerivedID(XQDataResultInfoINPArray const& infos, int baseID, XQFEMResultType baseType, XQFEMResultDeriveOperation operation)
{
    // All three properties must agree, as one base result can have several derived ones. The first
    // match wins; callers check for -1 before using the ID in a query.
    for (int i = 0; i < infos.GetSize(); ++i)
        if (infos[i]->m_baseResultID == baseID && infos[i]->m_baseResultType == baseType && infos[i]->m_deriveOperation == operation) return infos[i]->m_id;
    return -1;
}

// Builds a request for one result in one state. The model ID is set to 0 because the reader
// refuses other models, including the default of -1.
XQFEMQuerySpec setsTestQuery(XQFEMResultType type, XQFEMResultMappingType mapping, int resultID, int stateID, XQDataFEMGeometry* geometry,
                             std::vector<XQFEMGeometryItem> const& items)
{
    XQFEMQuerySpec spec;
    spec.m_femModelID = 0;
    spec.m_resultType = type;
    spec.m_resultMapping = mapping;
    spec.m_resultIDs.AddGrow(resultID);
    spec.m_stateIDs.AddGrow(stateID);
    spec.SetFEMGeometry(geometry);
    XQFEMGeometryItemArray array;
    for (XQFEMGeometryItem const& item : items) array.Add(item);
    spec.SetItems(array);
    return spec;
}

} // namespace

TEST(XQDataXQFxInterfaceSets, QueryValuesOfTheLoadedGeometry)
{
    // Fixture A through the results database; queries against state 1's geometry.
    auto* reader = new XQDataXQFxInterface;
    // The database is built around the raw reader pointer, and the test does not delete the reader
    // itself. The queries below go to the reader directly, so the database has to stay in scope
    // until the end.
    zrf::ref<XQDatabase> database(new XQDatabase(reader));
    XQFxZipMemFile* mem = NewFixtureMemFile(setsTestFixtureA());
    XQError error;
    // The order matters: the metadata can be filled only from an opened file, and && skips that
    // step if opening fails.
    ASSERT_TRUE(reader->Open(mem, A_CASE_ID, nullptr, &error) && database->UpdateMetaData(nullptr, &error));
    // Gives up the test's own reference once the file is open; mem is not used after this.
    mem->release();
    XQResultIDArray scalars;
    scalars.AddGrow(XQResultID(1, -1));
    XQStateSpec stateSpec;
    // The spec holds a pointer to the local array, so scalars must still exist when AddState runs.
    stateSpec.m_pScalarResultIDs = &scalars;
    ASSERT_TRUE(database->AddState(1, stateSpec, false, nullptr, &error));
    XQDataFEMGeometry* geometry = database->GetFEMModel(1, 0)->GetGeometry();
    XQDataFEMPart const* shells = geometry->GetPart(0);
    // For each node of the part this gives its position in the file's node block. Part node order
    // and block order can differ, so expected values are looked up through it.
    XQIntArray const& source = *shells->GetNodes()->GetSourceIndexArray();
    int undefinedNode = -1; // the shell node on node block node 3, which holds 3.0e38
    for (int i = 0; i < source.GetNumItems(); ++i)
        if (source[i] == 3) undefinedNode = i;
    // Stops here if no shell node comes from block node 3; -1 would otherwise go into the query as
    // an index.
    ASSERT_GE(undefinedNode, 0);

    XQDataValueCollection values;
    // Two items in one request give two values in the same order. The first lies on the undefined
    // marker, and it must not spoil the second.
    ASSERT_TRUE(reader->Query(setsTestQuery(XQ_RESTYPE_SCALAR, XQFEM_RESMAPPING_NODES, 1, 1, geometry,
                                            {XQFEMGeometryItem(XQIndexID(0, 1), XQIndexID(undefinedNode, -1), 255),
                                             XQFEMGeometryItem(XQIndexID(0, 1), XQIndexID(1, -1), 255)}),
                              &values, nullptr, &error));
    ASSERT_EQ(values.GetNumValues(), 2);
    EXPECT_EQ(values.GetValue(0)->GetValue(), XQ_UNDEFINED_REAL);
    EXPECT_EQ(values.GetValue(0)->m_itemID, undefinedNode + 1);
    // The expected value is computed from the node's position in the node block, source[1], not
    // from its index 1 in the part.
    EXPECT_FLOAT_EQ(static_cast<float>(values.GetValue(1)->GetValue()), AScalarNode1(1, source[1]));

    // Element-node and face values by the element's first position and the sub-index; a state the result
    // lacks gives nothing.
    values.ClearValues();
    // Element 102 comes after a shell with four nodes, so its element-node values start at
    // position 4. Sub-index 2 therefore reads value 4 + 2 = 6. Sub-index 9 is beyond the element's
    // nodes; it has to give an undefined value and not one belonging to another element.
    ASSERT_TRUE(reader->Query(setsTestQuery(XQ_RESTYPE_SCALAR, XQFEM_RESMAPPING_ELEMENT_NODES, 3, 1, geometry,
                                            {XQFEMGeometryItem(XQIndexID(0, 1), XQIndexID(-1, 102), 2),
                                             XQFEMGeometryItem(XQIndexID(0, 1), XQIndexID(-1, 102), 9)}),
                              &values, nullptr, &error));
    ASSERT_EQ(values.GetNumValues(), 2);
    EXPECT_FLOAT_EQ(static_cast<float>(values.GetValue(0)->GetValue()), AScalarElementNode(6));
    EXPECT_EQ(values.GetValue(1)->GetValue(), XQ_UNDEFINED_REAL); // no local node 9
    // Cleared, so the count checked next can come only from the next query.
    values.ClearValues();
    ASSERT_TRUE(reader->Query(setsTestQuery(XQ_RESTYPE_SCALAR, XQFEM_RESMAPPING_ELEMENT_FACE, 4, 2, geometry,
                                            {XQFEMGeometryItem(XQIndexID(0, 1), XQIndexID(-1, 102), 0)}),
                              &values, nullptr, &error));
    // A missing state still counts as success but yields no entry at all, unlike an item that
    // cannot be located, which yields an undefined one.
    EXPECT_EQ(values.GetNumValues(), 0);
    ASSERT_TRUE(reader->Query(setsTestQuery(XQ_RESTYPE_SCALAR, XQFEM_RESMAPPING_ELEMENT_FACE, 4, 1, geometry,
                                            {XQFEMGeometryItem(XQIndexID(0, 1), XQIndexID(-1, 102), 0)}),
                              &values, nullptr, &error));
    ASSERT_EQ(values.GetNumValues(), 1);
    EXPECT_FLOAT_EQ(static_cast<float>(values.GetValue(0)->GetValue()), AScalarFace(1));

    // Tensors: six values per item.
    values.ClearValues();
    ASSERT_TRUE(reader->Query(setsTestQuery(XQ_RESTYPE_TENSOR, XQFEM_RESMAPPING_ELEMENT, 1, 2, geometry,
                                            {XQFEMGeometryItem(XQIndexID(0, 1), XQIndexID(-1, 102), 255)}),
                              &values, nullptr, &error));
    ASSERT_EQ(values.GetNumValues(), 1);
    // Checked with ASSERT, because the next line reads component 4 and needs the array to be long
    // enough.
    ASSERT_EQ(values.GetValue(0)->GetValues().GetNumItems(), 6);
    EXPECT_FLOAT_EQ(static_cast<float>(values.GetValue(0)->GetValues()[4]), ATensor(2, 1, 4));

    // Derived results: one scalar (vector length) or three components (principal vector), under the derived ID.
    XQDatabaseMetaData const* meta = database->GetMetaData();
    // Derived results are listed in the metadata under IDs of their own. They are looked up by
    // base and operation here, so the test does not depend on how those IDs are numbered.
    const int length = setsTestDerivedID(meta->m_scalarInfos, 1, XQ_RESTYPE_VECTOR, XQ_DERIVE_VECTOR_LENGTH);
    const int principal = setsTestDerivedID(meta->m_vectorInfos, 1, XQ_RESTYPE_TENSOR, XQ_DERIVE_TENSOR_PRINCIPAL_VECTOR_1);
    ASSERT_GE(length, 0);
    ASSERT_GE(principal, 0);
    values.ClearValues();
    // Node ID 505 resolves to index 2 of node block 2, hence the comparison with the fixture's
    // vector for state 1, node 2.
    ASSERT_TRUE(reader->Query(setsTestQuery(XQ_RESTYPE_SCALAR, XQFEM_RESMAPPING_NODES, length, 1, geometry,
                                            {XQFEMGeometryItem(XQIndexID(3, 4), XQIndexID(-1, 505), 255)}),
                              &values, nullptr, &error));
    ASSERT_EQ(values.GetNumValues(), 1);
    EXPECT_EQ(values.GetValue(0)->m_resultID, length);
    ASSERT_EQ(values.GetValue(0)->GetValues().GetNumItems(), 1);
    XQVectorFloat const v = AVectorNode2(1, 2);
    // The expected length is computed in double from float components, so a small tolerance takes
    // up the rounding.
    EXPECT_NEAR(values.GetValue(0)->GetValue(), std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z), 1e-5);
    values.ClearValues();
    ASSERT_TRUE(reader->Query(setsTestQuery(XQ_RESTYPE_VECTOR, XQFEM_RESMAPPING_ELEMENT, principal, 1, geometry,
                                            {XQFEMGeometryItem(XQIndexID(0, 1), XQIndexID(-1, 101), 255)}),
                              &values, nullptr, &error));
    ASSERT_EQ(values.GetNumValues(), 1);
    // The value carries the ID that was asked for, not the base tensor's ID 1, so a caller can
    // match answers to requests.
    EXPECT_EQ(values.GetValue(0)->m_resultID, principal);
    EXPECT_EQ(values.GetValue(0)->GetValues().GetNumItems(), 3);
}

// ---- Particle traces ----------------------------------------------------------------------------------------

namespace {

// Trace blocks of other shapes: group 9 with mismatched counts, group 7 of case 2, a legacy item 12 whose
// times are fewer than its positions.
bool setsTestExtraTraces(XQFxDatabase* db, XQFxAccess*)
{
    zrf::ref<XQFxResultValuesBlock> shortTimes(new XQFxResultValuesBlock(db, 30));
    // Two time values for a trace with three positions. Both the group trace and the legacy item
    // below use this block, so the two paths meet the same mismatch.
    const float two[2] = {0.0f, 1.0f};
    if (!shortTimes->SetResults(two, 2, nullptr) || !shortTimes->WriteBlock()) return false;
    zrf::ref<XQFxPrecomputedParticleTraceGroupBlock> mismatched(new XQFxPrecomputedParticleTraceGroupBlock(db, 2));
    mismatched->SetCaseID(A_CASE_ID);
    mismatched->SetGroupID(9);
    auto* trace = new XQFxPrecomputedParticleTraceGroupTrace;
    trace->m_positionsBlockID = 10; // three positions
    trace->m_timeStampsBlockID = 30;
    mismatched->AddTrace(trace);
    zrf::ref<XQFxPrecomputedParticleTraceGroupBlock> otherCase(new XQFxPrecomputedParticleTraceGroupBlock(db, 3));
    // This group belongs to a case other than the one the reader is opened with. It has to be
    // neither found by its ID nor listed, although it sits in the same database.
    otherCase->SetCaseID(2);
    otherCase->SetGroupID(11);
    auto* other = new XQFxPrecomputedParticleTraceGroupTrace;
    other->m_positionsBlockID = 11;
    other->m_timeStampsBlockID = 22;
    otherCase->AddTrace(other);
    zrf::ref<XQFxPrecomputedItemBlock> legacy(new XQFxPrecomputedItemBlock(db, 2));
    legacy->SetItemType(XQFX_PRECOMPUTED_PARTICLETRACE);
    legacy->SetItemID(12);
    legacy->SetCaseID(A_CASE_ID);
    auto* state = new XQFxPrecomputedItemState;
    // State -1 applies to any state: the request for state 1 gets as far as this entry and fails
    // on its counts, not on a missing state.
    state->m_stateID = -1;
    state->m_tracePositionNodeBlockID = 10;
    state->m_traceTimeBlockID = 30;
    legacy->AddState(state);
    return mismatched->WriteBlock() && otherCase->WriteBlock() && legacy->WriteBlock();
}

} // namespace

TEST(XQDataXQFxInterfaceTraces, CurrentAndLegacyTraces)
{
    SetsTestReader reader(setsTestFixtureA(), A_CASE_ID);
    ASSERT_TRUE(reader.opened());
    XQParticleTraceParameters params;
    zrf::ref<XQParticleTraceData> data(new XQParticleTraceData);
    XQError error;
    // Current traces answer any state.
    for (int state : {1, 2, 77})
    {
        // The same data object is filled again on each pass, so the three-point check also shows
        // that points do not pile up.
        ASSERT_TRUE(reader->GetParticleTrace(A_TRACE_GROUP_ID, 0, params, state, data.p(), nullptr, &error)) << state;
        ASSERT_EQ(data->GetNumPoints(), 3);
        EXPECT_DOUBLE_EQ(data->GetPosition(2).x, 2.0);
        ASSERT_TRUE(data->GetTimeArray() && data->HasMapScalars());
        EXPECT_DOUBLE_EQ(data->GetTimeValue(1), 0.5);
        EXPECT_DOUBLE_EQ(data->GetMapScalarValue(1), 2.0);
        EXPECT_EQ(data->GetMapScalarValue(2), XQ_UNDEFINED_REAL); // 3.4e38 stored
    }
    ASSERT_TRUE(reader->GetParticleTrace(A_TRACE_GROUP_ID, 1, params, 1, data.p(), nullptr, &error));
    EXPECT_EQ(data->GetNumPoints(), 2);
    EXPECT_TRUE(data->GetTimeArray());
    // The object held map scalars from trace 0 just before. Their absence shows that loading a
    // trace drops what the new one does not have.
    EXPECT_FALSE(data->HasMapScalars());

    // Legacy: per state; state 2 has positions only.
    ASSERT_TRUE(reader->GetParticleTrace(A_LEGACY_TRACE_ID, 0, params, 1, data.p(), nullptr, &error));
    ASSERT_EQ(data->GetNumPoints(), 2);
    EXPECT_DOUBLE_EQ(data->GetTimeValue(1), 2.0);
    EXPECT_DOUBLE_EQ(data->GetMapScalarValue(0), 5.0);
    // Calls the legacy path directly, without the lookup among the current groups that
    // GetParticleTrace does first. The times and map scalars of state 1 must be gone afterwards.
    ASSERT_TRUE(reader->GetLegacyParticleTrace(A_LEGACY_TRACE_ID, 2, data.p(), nullptr, &error));
    EXPECT_EQ(data->GetNumPoints(), 2);
    EXPECT_FALSE(data->GetTimeArray());
    EXPECT_FALSE(data->HasMapScalars());

    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    XQError stateError;
    EXPECT_FALSE(reader->GetParticleTrace(A_LEGACY_TRACE_ID, 0, params, 3, data.p(), nullptr, &stateError));
    EXPECT_EQ(stateError.GetError(), XQError::XQ_ERR_INVALID_FORMAT);
    XQError indexError;
    // The group has traces 0 and 1, so index 2 is the first one out of range.
    EXPECT_FALSE(reader->GetParticleTrace(A_TRACE_GROUP_ID, 2, params, 1, data.p(), nullptr, &indexError));
    EXPECT_EQ(indexError.GetError(), XQError::XQ_ERR_INCONSISTENT_DATA);
    std::vector<std::string> const records = xqfxtest::TakeMessages(capture);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], std::string("Particle trace (ID 8) not defined for state ID 3 (DB ID 1)"));
    EXPECT_EQ(records[1], std::string("Trace with the given ID not found in the file. TraceID: 7"));

    // A current group hides the legacy IDs.
    XQIntArray const ids = reader->GetPrecomputedParticleTraceIDs();
    ASSERT_EQ(ids.GetNumItems(), 1);
    EXPECT_EQ(ids[0], A_TRACE_GROUP_ID);
    EXPECT_TRUE(reader->HasPreComputedFeatures());
    // Hiding affects the list of IDs only: the legacy item can still be fetched by type and ID.
    // Both must match, as the cut-plane lookup with the same ID finds nothing.
    EXPECT_EQ(reader->GetPrecomputedItemBlock(XQFX_PRECOMPUTED_PARTICLETRACE, A_LEGACY_TRACE_ID)->GetItemID(), A_LEGACY_TRACE_ID);
    EXPECT_EQ(reader->GetPrecomputedItemBlock(XQFX_PRECOMPUTED_CUTPLANE, A_LEGACY_TRACE_ID), nullptr);
}

TEST(XQDataXQFxInterfaceTraces, CountsCasesAndMissingItems)
{
    SetsTestReader reader(setsTestFixtureA(setsTestExtraTraces), A_CASE_ID);
    ASSERT_TRUE(reader.opened());
    XQParticleTraceParameters params;
    zrf::ref<XQParticleTraceData> data(new XQParticleTraceData);
    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    struct Case
    {
        int groupID;
        XQError::ErrorCode code;
        // A null message means that nothing may be logged, so the comparison below then expects an
        // empty list.
        char const* message;
    };
    // Group 9 is found and refused for its counts. Group 11 is passed over because of its case,
    // and no legacy item has that ID either. Item 12 has no current group, so it is read by the
    // legacy path and fails there with another code and message.
    const Case cases[] = {
        {9, XQError::XQ_ERR_INCONSISTENT_DATA, "Precomputed particle traces: Number of items in positions time and (optionally) map scalar does not match (DB ID 1)"},
        {11, XQError::XQ_ERR_INVALID_FORMAT, nullptr}, // case 2's group, no legacy item: nothing logged as an error
        {12, XQError::XQ_ERR_INVALID_FORMAT, "Failed to set data on particle trace (ID 12) (DB ID 1)"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.groupID);
        XQError error;
        EXPECT_FALSE(reader->GetParticleTrace(c.groupID, 0, params, 1, data.p(), nullptr, &error));
        EXPECT_EQ(error.GetError(), c.code);
        std::vector<std::string> const records = xqfxtest::TakeMessages(capture);
        EXPECT_EQ(records, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
    XQIntArray const ids = reader->GetPrecomputedParticleTraceIDs();
    // The fixture's own group and group 9 remain. Group 11 is left out for its case, and legacy
    // item 12 because current groups exist. Group 9 is listed even though its trace cannot be
    // read.
    ASSERT_EQ(ids.GetNumItems(), 2);
    EXPECT_EQ(ids[1], 9);
}

TEST(XQDataXQFxInterfaceTraces, OtherCasesBlocksCountAsPrecomputedFeatures)
{
    // Fixture B's first database gets a trace group of case 2: features exist, case 1 lists no trace.
    FixtureOptions options;
    // The group gets no trace at all: its presence in the database is enough to count as a
    // precomputed feature.
    options.extra = [](XQFxDatabase* db, XQFxAccess*) {
        zrf::ref<XQFxPrecomputedParticleTraceGroupBlock> group(new XQFxPrecomputedParticleTraceGroupBlock(db, 1));
        group->SetCaseID(B_SECOND_CASE_ID);
        group->SetGroupID(3);
        return group->WriteBlock();
    };
    SetsTestReader reader(WriteFixtureB(options), B_FIRST_CASE_ID);
    ASSERT_TRUE(reader.opened());
    // This answer looks at the whole database, while the list of IDs on the next line is limited
    // to the opened case. A true result therefore does not promise that the case has a trace.
    EXPECT_TRUE(reader->HasPreComputedFeatures());
    EXPECT_EQ(reader->GetPrecomputedParticleTraceIDs().GetNumItems(), 0);

    // The counterpart without the extra group: it shows that the true answer above comes from that
    // group and not from the fixture.
    SetsTestReader plain(WriteFixtureB(FixtureOptions()), B_FIRST_CASE_ID);
    ASSERT_TRUE(plain.opened());
    EXPECT_FALSE(plain->HasPreComputedFeatures());
}

TEST(XQDataXQFxInterfaceTraces, LegacyGroupLookups)
{
    zrf::ref<XQLegacyPropertyGroupAPI> root(new XQLegacyPropertyGroupAPI);
    // Adds a group of the given class and context under root and returns its raw pointer, so the
    // lookups can be checked for returning that very object and not an equal one.
    auto addGroup = [&](int classType, std::vector<int> const& context) {
        auto* group = new XQLegacyPropertyGroupAPI;
        group->SetClassType(classType);
        XQIntArray values;
        for (int v : context) values.AddGrow(v);
        group->SetContext(values);
        root->AddGroup(group);
        return group;
    };
    // A near miss placed first: same class, but 4 in the second context entry. A lookup for 5 that
    // went by class alone would return this group instead of the next one.
    addGroup(XQ_CT_CUTPLANE, {0, 4});
    XQLegacyPropertyGroupAPI* cut = addGroup(XQ_CT_CUTPLANE, {0, 5});
    // Part attributes carry the part number in the second context entry and the ID in the fourth.
    // This group agrees on the ID 5 but belongs to part 2, so a lookup for part 1 must skip it.
    addGroup(XQ_CT_PART_ATTRIBUTES, {0, 2, 0, 5});
    XQLegacyPropertyGroupAPI* attributes = addGroup(XQ_CT_PART_ATTRIBUTES, {0, 1, 0, 5});
    // The context has one entry, so there is no second one to compare. The lookup must pass over
    // such a group without a match.
    addGroup(XQ_CT_ISO_SURFACE, {0});
    // The reader is never opened: these lookups work on the group tree passed in and need no file.
    XQDataXQFxInterface reader;
    EXPECT_EQ(reader.FindFeatureExtractionGroup(*root, XQ_CT_CUTPLANE, 5), cut);
    EXPECT_EQ(reader.FindFeatureExtractionGroup(*root, XQ_CT_ISO_SURFACE, 5), nullptr);
    EXPECT_EQ(reader.FindPartAttributesBlock(*root, 1, 5), attributes);
    EXPECT_EQ(reader.FindPartAttributesBlock(*root, 3, 5), nullptr);
}
