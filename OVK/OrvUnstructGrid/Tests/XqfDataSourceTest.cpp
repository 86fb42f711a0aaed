/*
 * Opens a block file through a bare database and checks that the wrappers of a data source match
 * what the database holds. The database reads a result model from a temporary file and is then
 * handed to a minimal DataSource subclass through its internal setters. The directory is read
 * right after that, before a state is loaded. States and sets are added to the database itself,
 * and updateLkObjects runs after each addition, before the wrappers are looked at.
 */
#include "OrvUnstructGrid/DataElementSet.h"
#include "OrvUnstructGrid/DataGeometry.h"
#include "OrvUnstructGrid/DataResultGroup.h"
#include "OrvUnstructGrid/DataResultScalar.h"
#include "OrvUnstructGrid/DataSource.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/DataSource_p.h"
#include "OrvUnstructGrid/DataState.h"

#include "OrvCore/Constants.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQStateSpec.h"
#include "LibUnstructGrid/Tests/XqfResultTestFiles.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFInterface.h"

#include <gtest/gtest.h>

using orv::PtrRef;
using orv::Str;
using namespace orv::ug;

namespace {

class XqfFileDataSource : public DataSource
{
public:
    XqfFileDataSource() : DataSource(9) {}
    // This test asks for no custom results, so the override reports success without loading
    // anything.
    bool loadCustomResultBaseDependencies(int, const DataStateSpec&) override { return true; }
};

} // namespace

// The road a file data source takes: open the database over the block-file reader, set it and the
// geometry count, load states and update the wrappers after each load.
TEST(XqfDataSource, WrapsWhatTheBlockFileReaderLoads)
{
    using Model = XqfResultTestFiles::ResultModel;
    const std::string path = XqfTestFiles::TempPath("ug-source");
    ASSERT_TRUE(XqfResultTestFiles::WriteResultModel(path, XqfTestFiles::BINARY));
    zrf::ref<XQDatabase> db = new XQDatabase(new XQDataXQFInterface);
    db->SetFilename(XQString(path.c_str()));
    ASSERT_TRUE(db->Open(nullptr, nullptr));

    PtrRef<XqfFileDataSource> source = new XqfFileDataSource;
    // The database must be open by now: the directory read below lists its parts, states and
    // results although no state has been added yet.
    source->internal_setDatabase(db.p());
    source->internal_setGeometryCount(1);
    const DataSourceDirectory* directory = source->directory();
    ASSERT_NE(nullptr, directory);
    const std::vector<PartInfo> parts = directory->partInfos(0);
    ASSERT_EQ(2u, parts.size());
    ASSERT_EQ(2u, directory->stateInfos().size());
    EXPECT_EQ(Str("Start"), directory->findStateInfo(1).name());
    EXPECT_EQ(Str("End"), directory->findStateInfo(5).name());
    EXPECT_TRUE(directory->findScalarResultInfo(Model::SCALAR_RESULT_ID).isValid());
    EXPECT_EQ(2u, directory->setInfos().size());

    XQResultIDArray scalars;
    scalars.AddGrow(XQResultID(Model::SCALAR_RESULT_ID, -1));
    XQStateSpec spec;
    // The spec keeps a plain pointer to the local array, so scalars has to live until the last
    // AddState call below.
    spec.m_pScalarResultIDs = &scalars;
    DataSourcePrivate* sourcePrivate = DataSourcePrivate::get(source.get());
    for (int stateId : {1, 5})
    {
        ASSERT_TRUE(db->AddState(stateId, spec, false, nullptr, nullptr));
        // Run once per state, so the second pass updates a source that already wraps state 1.
        sourcePrivate->updateLkObjects(orv::UNDEFINED_SIZE_T, -1);
    }
    XQIntArray setIds;
    setIds.AddGrow(Model::ID_SET_ID);
    ASSERT_TRUE(db->AddSets(&setIds, nullptr));
    sourcePrivate->updateLkObjects(orv::UNDEFINED_SIZE_T, -1);

    ASSERT_EQ(2u, source->stateCount());
    DataGeometry* geometry = source->state(0)->geometry(0);
    ASSERT_NE(nullptr, geometry);
    // Both states give the same geometry pointer: the geometry is shared between states, not
    // wrapped once for each.
    EXPECT_EQ(geometry, source->state(1)->geometry(0));
    EXPECT_EQ(XqfTestFiles::TwoPartModel::GEOMETRY_ID, geometry->id());
    EXPECT_EQ(2u, geometry->partCount());
    const DataResultGroup* group = source->state(1)->results(geometry);
    ASSERT_NE(nullptr, group);
    // One scalar was asked for in the spec, so the group of the second state holds just that one.
    ASSERT_EQ(1u, group->scalarCount());
    EXPECT_EQ(Model::SCALAR_RESULT_ID, group->scalar(0)->resultId());
    ASSERT_EQ(1u, source->elementSetCount());
    EXPECT_EQ(Model::ID_SET_ID, source->elementSet(0)->id());
    EXPECT_TRUE(source->isDataSourceValid(nullptr));
}
