/*
 * Exercises a DataSourceDirectory as a view over XQDatabaseMetaData. Values go in through the
 * directory's setters and are checked either through its getters or in the metadata arrays below
 * it; some tests write to those arrays directly and read back through the directory. The first
 * three tests build the directory with configured() on empty metadata. The last two reach it
 * through a ValidityDataSource, which needs its database and its geometry count before the
 * directory is read. Rejected calls are checked by their log text, with failed asserts set to
 * continue.
 */
#include "OrvUnstructGrid/DataGeometry.h"
#include "OrvUnstructGrid/DataPart.h"
#include "OrvUnstructGrid/DataSource.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/DataSourceDirectory_p.h"
#include "OrvUnstructGrid/DataSource_p.h"
#include "OrvUnstructGrid/DataState.h"

#include "UgTestSupport.h"

#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Data/XQDataFEMGeometryInfo.h"
#include "LibUnstructGrid/Data/XQDataResultSectionInfo.h"
#include "LibUnstructGrid/Data/XQDataStateInfo.h"
#include "LibUnstructGrid/Data/XQDataTransformationInfo.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Tests/XQDatabaseTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using orv::PtrRef;
using orv::Str;
using namespace orv::ug;

namespace {

// Configures through the private object, so a directory can be tested without a DataSource or a
// database. The metadata is passed as a raw pointer and each caller holds it in its own zrf::ref,
// which lets a test look at the arrays behind the directory.
PtrRef<DataSourceDirectory> configured(XQDatabaseMetaData* metaData, size_t geometryCount)
{
    PtrRef<DataSourceDirectory> directory = new DataSourceDirectory;
    DataSourceDirectoryPrivate::get(directory.get())->configure(metaData, geometryCount);
    return directory;
}

// Smallest source these tests need: it reports its custom dependencies as loaded without loading
// anything, so the results depend only on the database and directory.
class ValidityDataSource : public DataSource
{
public:
    ValidityDataSource() : DataSource(1) {}
    bool loadCustomResultBaseDependencies(int, const DataStateSpec&) override { return true; }
};

} // namespace

TEST(DataSourceDirectory, ConfiguringSeedsEmptyMetadataOnly)
{
    zrf::ref<XQDatabaseMetaData> metaData = new XQDatabaseMetaData;
    PtrRef<DataSourceDirectory> directory = configured(metaData.p(), 2);
    EXPECT_EQ(2u, directory->geometryCountPerState());
    EXPECT_TRUE(directory->partInfos(0).empty());
    ASSERT_EQ(2, metaData->m_femGeometryInfos.GetSize());
    // Names and ids follow the zero-based index: entry 1 is called "Geometry 1" and holds the
    // single id 1.
    EXPECT_EQ(XQString(L"Geometry 1"), metaData->m_femGeometryInfos[1]->m_name);
    EXPECT_EQ(1, metaData->m_femGeometryInfos[1]->m_ids.GetNumItems());
    EXPECT_EQ(1, metaData->m_femGeometryInfos[1]->m_ids[0]);
    // Metadata that is already seeded is not seeded again: asking for 5 geometries leaves the 2
    // existing entries. The second directory is released at the end of this statement, and the
    // first one goes on working with the same metadata.
    configured(metaData.p(), 5);
    EXPECT_EQ(2, metaData->m_femModelInfos.GetSize());

    PartInfo part(7, Str("Wing"));
    part.setParentId(3);
    part.setPartData(Str("material"), Str("steel"));
    directory->setPartInfo(1, part);
    const PartInfo found = directory->findPartInfo(1, 7);
    EXPECT_EQ(Str("Wing"), found.name());
    EXPECT_EQ(3, found.parentId());
    EXPECT_EQ(Str("steel"), found.partDataValue(Str("material")));
    // Parts are kept per geometry, so part 7 of geometry 1 is unknown in geometry 0. A failed
    // lookup returns an info with id -1.
    EXPECT_EQ(-1, directory->findPartInfo(0, 7).id());

    // Keeps the test running past the failed assert below, so its log text and the unchanged state
    // can both be checked. With two geometries the legal indices are 0 and 1, so 2 is the first
    // illegal one.
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    directory->setPartInfo(2, part);
    EXPECT_TRUE(ugLogged(capture, "Illegal globalGeometryIndex specified"));
    EXPECT_TRUE(directory->partInfos(2).empty());

    directory->clear();
    EXPECT_EQ(0u, directory->geometryCountPerState());
}

TEST(DataSourceDirectory, StatesGroupsAndResultAvailability)
{
    zrf::ref<XQDatabaseMetaData> metaData = new XQDatabaseMetaData;
    PtrRef<DataSourceDirectory> directory = configured(metaData.p(), 1);
    directory->setStateInfo(StateInfo(1, Str("One"), 0.1));
    // The reference value passes through a float: 0.1 comes back as the nearest float widened to
    // double. Comparing with 0.1 itself would fail.
    EXPECT_EQ(0.10000000149011612, directory->findStateInfo(1).referenceValue());
    directory->addStateInfo(StateInfo(2, Str("Two"), 0.0));
    directory->addStateInfo(StateInfo(3, Str("Three"), 0.0));
    // addStateInfo() appends without looking for the id, so the list now holds four records with
    // ids 1, 2, 3, 3. A lookup of 3 returns the first of them, "Three".
    directory->addStateInfo(StateInfo(3, Str("Again"), 0.0));
    EXPECT_EQ(4u, directory->stateInfos().size());
    EXPECT_EQ(Str("Three"), directory->findStateInfo(3).name());

    // The ids go in as 3, 1 and must come back as 1, 3. Group 20 is also set before group 10,
    // which shows that groups are listed by id and not by insertion.
    StateGroupInfo later(20, Str("Later"));
    later.addStateId(3);
    later.addStateId(1);
    directory->setStateGroupInfo(later);
    // A group without states is not kept in the listing: neither stateGroupInfos() nor a lookup of
    // id 30 finds it afterwards.
    directory->setStateGroupInfo(StateGroupInfo(30, Str("Empty")));
    StateGroupInfo earlier(10, Str("Earlier"));
    earlier.addStateId(2);
    directory->setStateGroupInfo(earlier);
    const std::vector<StateGroupInfo> groups = directory->stateGroupInfos();
    ASSERT_EQ(2u, groups.size());
    EXPECT_EQ(10, groups[0].id());
    EXPECT_EQ(20, groups[1].id());
    EXPECT_EQ(Str("Later"), groups[1].name());
    ASSERT_EQ(2u, groups[1].stateCount());
    EXPECT_EQ(1, groups[1].stateId(0));
    EXPECT_EQ(3, groups[1].stateId(1));
    // Of the four state records, 1 and the first 3 belong to group 20, and 2 belongs to group 10.
    // The second record with id 3 stays ungrouped, since joining a group by id reaches only the
    // first match.
    EXPECT_EQ(1u, directory->ungroupedStateInfos().size());
    EXPECT_EQ(-1, directory->findStateGroupInfo(30).id());
    // One state read in place is the record findStateInfo() copies: the first of its id, never a group's.
    for (int id : {1, 3, 20, 77})
    {
        // Ids 1 and 3 are states, 20 is only a group and 77 is neither. The copied info is the
        // yardstick: when its id equals the requested one, the callback must run exactly once and
        // the read return true; otherwise it must not run at all.
        const StateInfo found = directory->findStateInfo(id);
        int calls = 0;
        const bool read = directory->readStateInfo(id, [&](const wchar_t* name, size_t size, double referenceValue) {
            ++calls;
            EXPECT_EQ(found.name(), Str(std::wstring(name, size))) << id;
            EXPECT_EQ(found.referenceValue(), referenceValue) << id;
        });
        EXPECT_EQ(found.id() == id, read) << id;
        EXPECT_EQ(read ? 1 : 0, calls) << id;
    }
    // Removing the groups keeps their states, so all four records become ungrouped.
    directory->removeAllStateGroupInfos();
    EXPECT_EQ(4u, directory->ungroupedStateInfos().size());
    EXPECT_TRUE(directory->stateGroupInfos().empty());

    // A state naming a group without a record: the group is listed without a name.
    metaData->m_stateInfos[1]->m_stateGroupID = 99;
    // Reading the groups is what writes the message, so the capture has to be open before the
    // first stateGroupInfos() call.
    zrf::LogCaptureScope capture("orv.comp.UnstructGrid");
    ASSERT_EQ(1u, directory->stateGroupInfos().size());
    EXPECT_TRUE(directory->stateGroupInfos()[0].name().isEmpty());
    EXPECT_TRUE(ugLogged(capture, "has no record"));

    // No scalar id list was set for state 1, and then any id asked for counts as available, even
    // 12345. A state that does not exist has no results.
    EXPECT_TRUE(directory->hasScalarResult(1, 12345));
    EXPECT_FALSE(directory->hasScalarResult(77, 0));
    // Once a list exists it decides: with only 4 in it, vector result 4 is available and 5 is not.
    metaData->m_stateInfos[0]->m_vectorResultIDs = new XQIntArray;
    metaData->m_stateInfos[0]->m_vectorResultIDs->AddGrow(4);
    EXPECT_TRUE(directory->hasVectorResult(1, 4));
    EXPECT_FALSE(directory->hasVectorResult(1, 5));

    EXPECT_TRUE(directory->hasResult(1, ResultInfo(VECTOR, 4, Str("V"), PER_NODE)));
    {
        // hasResult() picks the check by result type, and visibility is not one it handles: it
        // asserts and returns false. The inner block ends the continue setting and the capture
        // before the last step.
        const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
        zrf::LogCaptureScope asserts;
        EXPECT_FALSE(directory->hasResult(1, ResultInfo(VISIBILITY, 1, Str("V"), PER_ELEMENT)));
        EXPECT_TRUE(ugLogged(asserts, "hasResult only works for scalars, vectors, symmetric tensors and displacements."));
    }

    directory->removeAllStateInfos();
    EXPECT_TRUE(directory->stateInfos().empty());
}

TEST(DataSourceDirectory, SetsSectionsTransformationAndVisibility)
{
    zrf::ref<XQDatabaseMetaData> metaData = new XQDatabaseMetaData;
    PtrRef<DataSourceDirectory> directory = configured(metaData.p(), 1);
    directory->setSetInfo(SetInfo(4, Str("A"), Str("first")));
    directory->setSetInfo(SetInfo(5, Str("B"), Str("")));
    // Setting an id that is already there replaces the record in place, so the count stays 2 and
    // set 4 keeps index 0.
    directory->setSetInfo(SetInfo(4, Str("A2"), Str("renamed")));
    ASSERT_EQ(2u, directory->setInfos().size());
    EXPECT_EQ(Str("A2"), directory->setInfos()[0].name());
    directory->removeSetInfo(4);
    EXPECT_EQ(5, directory->setInfos()[0].id());
    directory->removeAllSetInfos();
    EXPECT_TRUE(directory->setInfos().empty());

    // Both sections share category 8 but name it differently. The directory derives one category
    // from them, and the name of the last section, "Layers", wins.
    for (int id = 1; id <= 2; ++id)
    {
        XQDataResultSectionInfo* section = new XQDataResultSectionInfo;
        section->m_id = id;
        section->m_categoryID = 8;
        section->m_categoryName = XQString(id == 1 ? L"Plies" : L"Layers");
        metaData->m_resultSectionInfos.Add(section);
    }
    ASSERT_EQ(1u, directory->sectionCategoryInfos().size());
    EXPECT_EQ(Str("Layers"), directory->findSectionCategoryInfo(8).name());
    EXPECT_EQ(8, directory->findSectionInfo(2).categoryId());

    directory->setTransformationResult(true);
    // The repeated call checks that switching on twice leaves a single transformation record.
    directory->setTransformationResult(true);
    ASSERT_EQ(1, metaData->m_transformationInfos.GetSize());
    EXPECT_EQ(1, metaData->m_transformationInfos[0]->m_id);
    EXPECT_EQ(XQString(L"Transformation Result"), metaData->m_transformationInfos[0]->m_name);
    EXPECT_TRUE(directory->transformationResult());
    directory->setTransformationResult(false);
    EXPECT_FALSE(directory->transformationResult());
    directory->setVisibilityResult(true);
    ASSERT_EQ(1, metaData->m_visibilityInfos.GetSize());
    EXPECT_EQ(XQString(L"VISIBILITY_RESULT"), metaData->m_visibilityInfos[0]->m_idString);
    EXPECT_TRUE(directory->visibilityResult());
}

TEST(DataSourceDirectory, ListsWhatTheFileHolds)
{
    zrf::ref<XQDatabase> db = new XQDatabase(new XQTestDataInterface);
    db->SetFilename(XQString(L"model.tst"));
    // The file name is set before opening, and the database is opened before the source gets it,
    // so the directory can list what the test interface supplied.
    ASSERT_TRUE(db->Open(nullptr, nullptr));
    PtrRef<ValidityDataSource> source = new ValidityDataSource;
    source->internal_setDatabase(db.p());
    source->internal_setGeometryCount(1);
    const DataSourceDirectory* directory = source->directory();
    ASSERT_NE(nullptr, directory);
    EXPECT_EQ(1u, directory->geometryCountPerState());
    ASSERT_EQ(2u, directory->partInfos(0).size());
    EXPECT_EQ(Str("Part 2"), directory->partInfos(0)[1].name());
    // The ids alone, in the same order, for the callers that need no name.
    EXPECT_EQ(std::vector<int>({directory->partInfos(0)[0].id(), directory->partInfos(0)[1].id()}), directory->partIds(0));
    ASSERT_EQ(3u, directory->stateInfos().size());
    EXPECT_EQ(Str("Step 1"), directory->stateInfos()[0].name());
    ASSERT_EQ(2u, directory->setInfos().size());
    EXPECT_EQ(Str("Hot elements"), directory->findSetInfo(20).name());
    EXPECT_EQ(Str("Top"), directory->findSectionInfo(5).name());
    EXPECT_TRUE(directory->transformationResult());
    EXPECT_TRUE(directory->visibilityResult());
}

// Each step repairs the failure before it, so the next check in isDataSourceValid() becomes the
// one that reports. The message is written only on failure, which "untouched" proves for the valid
// source.
TEST(DataSource, ValidityChecksInOrder)
{
    zrf::ref<XQDatabase> db = new XQDatabase(nullptr);
    PtrRef<ValidityDataSource> source = new ValidityDataSource;
    source->internal_setDatabase(db.p());
    source->internal_setGeometryCount(1);
    Str message("untouched");
    EXPECT_TRUE(source->isDataSourceValid(&message));
    EXPECT_EQ(Str("untouched"), message);

    DataSourcePrivate* sourcePrivate = DataSourcePrivate::get(source.get());
    // The state has a geometry slot that nobody has filled yet, which is the first failure.
    PtrRef<DataState> state = new DataState(1, 1);
    ASSERT_TRUE(sourcePrivate->addState(state.get()));
    EXPECT_FALSE(source->isDataSourceValid(&message));
    EXPECT_EQ(Str("NULL DataGeometry in DataState's are not allowed"), message);

    PtrRef<DataGeometry> geometry = new DataGeometry;
    geometry->addPart(new DataPart(4));
    geometry->addPart(nullptr);
    // The state was added before it got its geometry, and the source sees the change because it
    // refers to the same object. The geometry has two part slots, one of them null, against zero
    // part infos, so the counts differ.
    state->setGeometry(0, geometry.get());
    EXPECT_FALSE(source->isDataSourceValid(&message));
    EXPECT_EQ(Str("Part count in DataGeometry does not match corresponding meta data"), message);

    // Two infos now match the two slots in number, but slot 0 holds part 4 while its info says 5.
    // Parts and infos are matched by index, not looked up by id.
    PartInfo first(5, Str("First"));
    source->directory()->setPartInfo(0, first);
    source->directory()->setPartInfo(0, PartInfo(6, Str("Second")));
    EXPECT_FALSE(source->isDataSourceValid(&message));
    EXPECT_EQ(Str("DataPart ID does not match the PartInfo.id() in the meta data at the corresponding index"), message);
    source->directory()->removeAllPartInfos(0);
    source->directory()->setPartInfo(0, PartInfo(4, Str("First")));
    source->directory()->setPartInfo(0, PartInfo(6, Str("Second")));
    EXPECT_TRUE(source->isDataSourceValid(nullptr)); // the empty part slot is no error

    // Clearing drops the geometry count to 0 while the state still has 1. The part infos are gone
    // too, yet the geometry count is what gets reported, so it is checked before the parts.
    source->directory()->clear();
    EXPECT_FALSE(source->isDataSourceValid(&message));
    EXPECT_EQ(Str("Geometry count in DataState does not match meta data"), message);
}
