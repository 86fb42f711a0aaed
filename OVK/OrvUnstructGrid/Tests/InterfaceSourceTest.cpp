// The database-backed source's state loading, discarding, custom results and calculator operations, on
// the block-file source and the container source over files written at test time.

#include "OrvUnstructGrid/DataGeometry.h"
#include "OrvUnstructGrid/DataPartScalar.h"
#include "OrvUnstructGrid/DataResultDisplacement.h"
#include "OrvUnstructGrid/DataResultGroup.h"
#include "OrvUnstructGrid/DataResultScalar.h"
#include "OrvUnstructGrid/DataResultTransformation.h"
#include "OrvUnstructGrid/DataResultVector.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/DataSourceInterface.h"
#include "OrvUnstructGrid/DataSourceXQF.h"
#include "OrvUnstructGrid/DataSourceXQFx.h"
#include "OrvUnstructGrid/DataSource_p.h"
#include "OrvUnstructGrid/DataState.h"
#include "OrvUnstructGrid/DataStateSpec.h"
#include "OrvUnstructGrid/Error.h"
#include "OrvUnstructGrid/ResultCalculatorParams.h"
#include "OrvUnstructGrid/ResultInfo.h"

#include "CustomResultTestSupport.h"
#include "UgTestSupport.h"

#include "OrvCore/Constants.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Data/XQDataState.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Data/XQStateSpec.h"
#include "LibUnstructGrid/Data/XQDataTransformations.h"
#include "LibUnstructGrid/Data/XQDataTransformationInfo.h"
#include "LibUnstructGrid/Data/XQDataFEMModel.h"
#include "LibUnstructGrid/Tests/XqfResultTestFiles.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFSwiftelInterface.h"
#include "LibUnstructXQFx/Tests/XQFxReaderFixtures.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using orv::PtrRef;
using orv::Str;
using namespace orv::ug;

namespace {

using XqfModel = XqfResultTestFiles::ResultModel;

// Gives the path only if the model was written, else an empty string. The model is written anew at
// each call, so a test does not depend on what another left at that path.
std::string interfaceXqfFile()
{
    const std::string path = XqfTestFiles::TempPath("ug-interface");
    return XqfResultTestFiles::WriteResultModel(path, XqfTestFiles::BINARY) ? path : std::string();
}

std::string interfaceXqfxFile()
{
    // The extension is passed apart from the base name, so this file does not replace the block
    // file of the same base name.
    const std::string path = XqfTestFiles::TempPath("ug-interface", ".xqfx");
    return xqfxfixture::SaveFixture(xqfxfixture::WriteFixtureA(xqfxfixture::FixtureOptions()), path) ? path
                                                                                                     : std::string();
}

// One kind of source with the ids of its file.
struct InterfaceSourceKind
{
    const char* name;
    // Writes the file and opens a new source at each call, so a test that opens twice gets two
    // sources with nothing loaded in common.
    std::function<PtrRef<DataSourceInterface>()> open;
    int stateId;
    int scalarId;
    int vectorId;
    int displacementId;
};

// The tests that loop over this list state what both sources have to do alike. Building the list
// opens nothing: a file is written only when the open function of an entry is called.
std::vector<InterfaceSourceKind> interfaceSourceKinds()
{
    return {
        {"XQF",
         [] {
             PtrRef<DataSourceXQF> source = new DataSourceXQF(11);
             EXPECT_TRUE(source->open(Str(interfaceXqfFile()), nullptr));
             // The reference to the base type is made while the local one still holds the source.
             // The count is kept in the object, so it does not fall to zero on the way out.
             return PtrRef<DataSourceInterface>(source.get());
         },
         1, XqfModel::SCALAR_RESULT_ID, XqfModel::VECTOR_BLOCK_ID, XqfModel::DISPLACEMENT_BLOCK_ID},
        {"XQFx",
         [] {
             PtrRef<DataSourceXQFx> source = new DataSourceXQFx(12);
             EXPECT_TRUE(source->openCase(Str(interfaceXqfxFile()), 0, nullptr));
             return PtrRef<DataSourceInterface>(source.get());
         },
         1, 1, 1, 1},
    };
}

// The block-file reader, counting scalar reads and failing them with a code when asked to.
class CountingXqfReader : public XQDataXQFSwiftelInterface
{
public:
    // The read is counted before the failure is decided, so a read made to fail counts as well.
    // With XQ_ERR_NOT_SET the call goes on to the real reader; with another code the file is not
    // asked for the scalar at all.
    bool GetScalar(const XQFEMResultSpec& spec, XQDataScalarResult* result, XQProgress* progress, XQError* error) override
    {
        ++m_scalarReads;
        if (m_failCode != XQError::XQ_ERR_NOT_SET)
        {
            XQError::SafeSetError(error, m_failCode);
            return false;
        }
        return XQDataXQFSwiftelInterface::GetScalar(spec, result, progress, error);
    }
    int m_scalarReads = 0;
    // May be changed between loads on an open source: a test can load one state, set a code to
    // make the next load fail, and clear it again.
    XQError::ErrorCode m_failCode = XQError::XQ_ERR_NOT_SET;
};

// A database-backed source over the counting reader.
class CountingXqfSource : public DataSourceInterface
{
public:
    CountingXqfSource() : DataSourceInterface(13) {}
    // Builds the database by hand in place of the stock block-file source, so that the counting
    // reader sits under the same loading code of the base class. The order is fixed: the file name
    // is set before the database opens, and the source gets the database only once it is open.
    bool open(const Str& path, Error* error) override
    {
        // The database works on this very object, so what a test sets through m_reader takes
        // effect in the next load. The source itself does not delete the reader.
        m_reader = new CountingXqfReader;
        zrf::ref<XQDatabase> database = new XQDatabase(m_reader);
        database->SetFilename(XQString(path.c_str()));
        XQError xqError;
        if (!database->Open(nullptr, &xqError))
        {
            // The caller gets the source's own error code, converted from the reader's. The
            // database is not handed to the source on this path.
            Error::safeSetErrorCode(error, XQErrorCodeToErrorCode(xqError));
            return false;
        }
        internal_setDatabase(database.p());
        // Takes no argument, so the database has to be set by then. The directory must be filled
        // before a test registers a custom result, as that looks up its base there.
        updateDirectoryFromDatabase();
        return true;
    }
    void close() override { internal_database()->Close(); }
    CountingXqfReader* m_reader = nullptr;
};

PtrRef<CountingXqfSource> openCountingXqfSource()
{
    PtrRef<CountingXqfSource> source = new CountingXqfSource;
    EXPECT_TRUE(source->open(Str(interfaceXqfFile()), nullptr));
    return source;
}

// Registers custom scalar id = sum of the scalar with itself.
void registerInterfaceSum(DataSourceInterface* source, int id, int scalarId, SumGenerator* generator)
{
    // The base is looked up in the directory, so the source must be open already. The custom
    // result takes over the base's mapping, so it has its values in the same places.
    const ResultInfo base = source->directory()->findScalarResultInfo(scalarId);
    // The same base is given twice, which makes each sum twice the base value and lets a test
    // check it without knowing the file's numbers. It also shows whether a repeated argument leads
    // to a repeated read.
    std::vector<ResultInfo> arguments{base, base};
    source->directory()->setCustomResultInfo(
        ResultInfo(SCALAR, id, Str("Sum"), base.resultMapping(), arguments, generator));
}

const DataResultGroup* interfaceGroup(const DataSourceInterface* source, int stateId)
{
    // For a state that is not loaded the index is not below the state count, so the answer is null
    // instead of an access outside the list. Null can therefore mean no such state or a state
    // without results; callers that expect a group assert on it.
    const size_t index = source->stateIndex(stateId);
    return index < source->stateCount() ? source->state(index)->resultsFirstGeometry() : nullptr;
}

} // namespace

// Asks for one result of each kind at once and checks that each is reachable through the source's
// own objects, not just held by the database. The later steps check that a full update changes
// nothing and that a second state can be added.
TEST(InterfaceSource, LoadStateLoadsAndWrapsTheSpecsResults)
{
    for (const InterfaceSourceKind& kind : interfaceSourceKinds())
    {
        SCOPED_TRACE(kind.name);
        PtrRef<DataSourceInterface> source = kind.open();
        ASSERT_NE(nullptr, source->directory());
        DataStateSpec spec;
        spec.setScalarResultIds({kind.scalarId});
        spec.setVectorResultIds({kind.vectorId});
        spec.setDisplacementResultIds({kind.displacementId});
        // A transformation is asked for by a flag, not by an id as the other kinds are.
        spec.setLoadTransformationResult(true);
        Error error;
        ASSERT_TRUE(source->loadState(kind.stateId, spec, &error));
        EXPECT_EQ(Error::NO_ERROR, error.errorCode());
        ASSERT_EQ(1u, source->stateCount());
        const DataResultGroup* group = interfaceGroup(source.get(), kind.stateId);
        ASSERT_NE(nullptr, group);
        ASSERT_NE(nullptr, group->scalar(group->scalarIndex(kind.scalarId)));
        EXPECT_GT(group->scalar(group->scalarIndex(kind.scalarId))->partCount(), 0u);
        EXPECT_NE(nullptr, group->vector(group->vectorIndex(kind.vectorId)));
        EXPECT_NE(nullptr, group->displacement(group->displacementIndex(kind.displacementId)));
        EXPECT_NE(nullptr, group->transformation());

        // The wrappers are those the full update gives.
        const DataGeometry* geometry = source->state(0)->geometry(0);
        const DataResultScalar* scalar = group->scalar(group->scalarIndex(kind.scalarId));
        // The same call with these arguments is used wherever a test wants the full update, over
        // every state.
        DataSourcePrivate::get(source.get())->updateLkObjects(orv::UNDEFINED_SIZE_T, -1);
        // Addresses are compared, not contents: the update has to keep the objects it finds. If it
        // made new ones, pointers callers hold from before would no longer be the source's.
        EXPECT_EQ(geometry, source->state(0)->geometry(0));
        EXPECT_EQ(group, interfaceGroup(source.get(), kind.stateId));
        EXPECT_EQ(scalar, group->scalar(group->scalarIndex(kind.scalarId)));

        double min = 0.0;
        double max = 0.0;
        EXPECT_TRUE(source->scalarRange(kind.stateId, kind.scalarId, &min, &max));
        EXPECT_LE(min, max);
        EXPECT_TRUE(source->vectorRange(kind.stateId, kind.vectorId, &min, &max));

        // An empty spec still adds a state.
        const int otherState = kind.name == std::string("XQF") ? 5 : 2;
        ASSERT_TRUE(source->loadState(otherState, DataStateSpec(), &error));
        EXPECT_EQ(2u, source->stateCount());
        ASSERT_NE(nullptr, interfaceGroup(source.get(), otherState));
        // The group is there even when nothing was asked for; it is just empty. Code that reads it
        // has to tell no group from a group with zero results.
        EXPECT_EQ(0u, interfaceGroup(source.get(), otherState)->scalarCount());
    }
}

// The spec has no way to name a transformation, so with several in the file the loader has to
// choose. This test holds the choice to the first one listed.
TEST(InterfaceSource, OnlyTheFirstOfThreeTransformationResultsIsLoaded)
{
    // The two-part model with three transformations blocks (IDs 2, 3, 4), each moving the element block.
    const std::string path = XqfTestFiles::TempPath("ug-interface");
    // Written as text because the extra blocks are appended as text below.
    ASSERT_TRUE(XqfTestFiles::WriteTwoPartModel(path, XqfTestFiles::TEXT));
    std::string text = XqfTestFiles::ReadBytes(path);
    for (int id : {2, 3, 4})
    {
        // Each block holds the three unit axes and then a shift along z equal to its id, so block
        // 3 ends in 0 0 3. The blocks differ in id, name and shift, so they cannot be taken for
        // one another.
        text += "*TRANSFORMATIONS " + std::to_string(id) + "\n%NAME \"Move " + std::to_string(id) +
                "\"\n%WITH_ID\n%STEP 1\n%STEPTIME 0\n%ELEMENTS\n2\n1 0 0\n0 1 0\n0 0 1\n0 0 " + std::to_string(id) +
                "\n\n";
    }
    ASSERT_TRUE(XqfTestFiles::WriteBytes(path, text));
    PtrRef<DataSourceXQF> source = new DataSourceXQF(1);
    ASSERT_TRUE(source->open(Str(path), nullptr));
    const XQDatabaseMetaData* metaData = source->internal_database()->GetMetaData();
    // All three are listed, so the single one loaded below comes from the loader's choice and not
    // from blocks the reader failed to find.
    ASSERT_EQ(3, metaData->m_transformationInfos.GetSize());

    DataStateSpec spec;
    spec.setLoadTransformationResult(true);
    ASSERT_TRUE(source->loadState(1, spec, nullptr));
    const XQDataFEMModel* model = source->internal_database()->GetStateByID(1)->GetFEMModel(0);
    ASSERT_EQ(1, model->GetNumTransformations());
    // The model is asked directly, as the source's group gives one transformation without an index
    // and would not show that more were loaded.
    EXPECT_EQ(metaData->m_transformationInfos[0]->GetID(), model->GetTransformations(0)->GetID());

    // Fixes the id itself too: the check above would still hold if the list came in another order.
    EXPECT_EQ(2, model->GetTransformations(0)->GetID());
}

TEST(InterfaceSource, FailedLoadsLogTheReaderCodeAndSetTheConvertedCode)
{
    PtrRef<CountingXqfSource> source = openCountingXqfSource();
    // Set after the open, so the file opens normally and the failure comes from the scalar read
    // during the load.
    source->m_reader->m_failCode = XQError::XQ_ERR_READ;
    DataStateSpec spec;
    spec.setScalarResultIds({XqfModel::SCALAR_RESULT_ID});
    zrf::LogCaptureScope capture("orv.comp.UnstructGrid");
    Error error;
    EXPECT_FALSE(source->loadState(1, spec, &error));
    EXPECT_EQ(Error::FILE_READ_ERROR, error.errorCode());
    // The log has the reader's number while the caller gets the converted code. Both are checked,
    // because several reader codes could end in the same converted one.
    EXPECT_TRUE(ugLogged(capture, "Error adding state from built-in interface. UnstructErrorCode: 6"));

    // The container source: a state the file does not list.
    PtrRef<DataSourceXQFx> container = new DataSourceXQFx(14);
    ASSERT_TRUE(container->openCase(Str(interfaceXqfxFile()), 0, nullptr));
    zrf::LogCaptureScope containerCapture("orv.comp.UnstructGrid");
    Error containerError;
    // Here the failure comes from the state id, not from a result. The message is checked without
    // its number, and no state may be left behind.
    EXPECT_FALSE(container->loadState(999, spec, &containerError));
    EXPECT_EQ(Error::INCONSISTENT_DATA, containerError.errorCode());
    EXPECT_TRUE(ugLogged(containerCapture, "Error adding state from built-in interface. UnstructErrorCode: "));
    EXPECT_EQ(0u, container->stateCount());

    // States loaded earlier stay.
    source->m_reader->m_failCode = XQError::XQ_ERR_NOT_SET;
    ASSERT_TRUE(source->loadState(1, spec, nullptr));
    // State 1 is loaded with the reader working, then state 5 with it failing on the same source.
    // The failure may take back only what its own load added, so state 1 keeps its group and its
    // scalar.
    source->m_reader->m_failCode = XQError::XQ_ERR_READ;
    EXPECT_FALSE(source->loadState(5, spec, nullptr));
    ASSERT_NE(nullptr, interfaceGroup(source.get(), 1));
    EXPECT_NE(nullptr, interfaceGroup(source.get(), 1)->scalar(0));
}

namespace {

// The two-part model (text) whose face set, used by state 1 alone, is stored under another id: state 1's
// geometry names a face set the file lacks, state 5's loads.
std::string interfaceDamagedXqfFile()
{
    const std::string path = XqfTestFiles::TempPath("ug-interface-damaged");
    if (!XqfTestFiles::WriteTwoPartModel(path, XqfTestFiles::TEXT)) return std::string();
    std::string text = XqfTestFiles::ReadBytes(path);
    const std::string faceSet = "*INDEXEDFACESET 1";
    // If the block's heading is not found, an empty path is returned. Otherwise a change in the
    // written model would leave the file intact, and the tests would run on an undamaged state
    // without saying so.
    const size_t at = text.find(faceSet);
    if (at == std::string::npos) return std::string();
    // Only the block's own id changes, not the reference to it: the geometry of state 1 still asks
    // for face set 1, and the file now has 77.
    text.replace(at, faceSet.size(), "*INDEXEDFACESET 77");
    return XqfTestFiles::WriteBytes(path, text) ? path : std::string();
}

// Fixture A whose element block 3 (part 4 of state 1 alone) holds one connectivity value for a tetrahedron.
std::string interfaceDamagedXqfxFile()
{
    xqfxfixture::FixtureOptions options;
    options.extra = [](XQFxDatabase*, XQFxAccess* access) {
        // A tetrahedron has four nodes, so one value leaves the block three short. The entry
        // exists and can be read; it is its length that does not fit the element.
        const int connects[] = {501};
        return access->WriteDataRaw(XQString(L"Database001\\Elements\\Elements0003-0001.dat"), connects,
                                    sizeof(connects), true);
    };
    const std::string path = XqfTestFiles::TempPath("ug-interface-damaged", ".xqfx");
    return xqfxfixture::SaveFixture(xqfxfixture::WriteFixtureA(options), path) ? path : std::string();
}

} // namespace

// Compares two ways of loading the same damaged state. The database alone fails and keeps the
// half-made state; the source has to fail with the same code and remove it. Left in place, a state
// whose model has no geometry would reach the wrapping at the next load.
TEST(InterfaceSource, AFailedLoadLeavesTheDatabaseAsItWas)
{
    struct DamagedCase
    {
        const char* name;
        std::function<PtrRef<DataSourceInterface>()> open;
        // Both states are in the same file, so one source can fail on the first and still load the
        // second.
        int damagedState;
        int goodState;
    };
    const DamagedCase cases[] = {
        {"XQF",
         [] {
             PtrRef<DataSourceXQF> source = new DataSourceXQF(15);
             EXPECT_TRUE(source->open(Str(interfaceDamagedXqfFile()), nullptr));
             return PtrRef<DataSourceInterface>(source.get());
         },
         1, 5},
        {"XQFx",
         [] {
             PtrRef<DataSourceXQFx> source = new DataSourceXQFx(16);
             EXPECT_TRUE(source->openCase(Str(interfaceDamagedXqfxFile()), 0, nullptr));
             return PtrRef<DataSourceInterface>(source.get());
         },
         1, 2},
    };
    for (const DamagedCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The code the reader gives for the damaged state, through a database alone, which keeps the state
        // it created.
        Error::Code code = Error::NO_ERROR;
        {
            // The probe lives only in this block, and the source below is opened anew, so the
            // state the probe leaves in its database cannot be the one found or missed later.
            PtrRef<DataSourceInterface> probe = c.open();
            ASSERT_NE(nullptr, probe->internal_database());
            XQError xqError;
            EXPECT_FALSE(probe->internal_database()->AddState(c.damagedState, XQStateSpec(), false, nullptr, &xqError));
            code = XQErrorCodeToErrorCode(xqError);
            // Makes sure there is a real code to compare with. If the damage went unnoticed here,
            // the comparisons below would prove nothing.
            EXPECT_NE(Error::NO_ERROR, code);
            EXPECT_NE(nullptr, probe->internal_database()->GetStateByID(c.damagedState));
        }

        PtrRef<DataSourceInterface> source = c.open();
        ASSERT_NE(nullptr, source->internal_database());
        const XQDatabase* database = source->internal_database();
        {
            // The failed load keeps its code and message, and takes back the state it added.
            zrf::LogCaptureScope capture("orv.comp.UnstructGrid");
            Error error;
            EXPECT_FALSE(source->loadState(c.damagedState, DataStateSpec(), &error));
            EXPECT_EQ(code, error.errorCode());
            EXPECT_TRUE(ugLogged(capture, "Error adding state from built-in interface. UnstructErrorCode: "));
            EXPECT_EQ(0u, source->stateCount());
            // The database is asked as well as the source: an empty source list alone would not
            // show a state left underneath, waiting for the next update.
            EXPECT_EQ(0, database->GetNumStates());
        }

        // The next state loads and wraps (no model without geometry reaches the wrapping).
        Error error;
        ASSERT_TRUE(source->loadState(c.goodState, DataStateSpec(), &error));
        EXPECT_EQ(Error::NO_ERROR, error.errorCode());
        ASSERT_EQ(1u, source->stateCount());
        EXPECT_EQ(1, database->GetNumStates());
        ASSERT_NE(nullptr, source->state(0)->geometry(0));
        EXPECT_GT(source->state(0)->geometry(0)->partCount(), 0u);

        // Failing again leaves the loaded state and its wrappers alone; the full update finds them unchanged.
        const DataGeometry* geometry = source->state(0)->geometry(0);
        Error again;
        EXPECT_FALSE(source->loadState(c.damagedState, DataStateSpec(), &again));
        EXPECT_EQ(code, again.errorCode());
        ASSERT_EQ(1u, source->stateCount());
        EXPECT_EQ(1, database->GetNumStates());
        // The count alone could be right with the wrong state removed, so the damaged id is looked
        // up too.
        EXPECT_EQ(nullptr, database->GetStateByID(c.damagedState));
        // The full update goes over whatever the database holds, so it would bring up a leftover
        // of the failed load. The good state's geometry must also keep its address.
        DataSourcePrivate::get(source.get())->updateLkObjects(orv::UNDEFINED_SIZE_T, -1);
        EXPECT_EQ(geometry, source->state(0)->geometry(0));
    }
}

// Discarding has to release on both sides: the source drops its object for the state, and the
// database drops the data. If only the first happened, the memory would stay in use and a later
// update would find the state again.
TEST(InterfaceSource, DiscardStateReleasesTheDataModelState)
{
    for (const InterfaceSourceKind& kind : interfaceSourceKinds())
    {
        SCOPED_TRACE(kind.name);
        PtrRef<DataSourceInterface> source = kind.open();
        DataStateSpec spec;
        spec.setScalarResultIds({kind.scalarId});
        ASSERT_TRUE(source->loadState(kind.stateId, spec, nullptr));
        // An id that is not loaded, here 1001, is ignored and the loaded state stays.
        source->discardState(kind.stateId + 1000);
        ASSERT_EQ(1u, source->stateCount());

        // This reference keeps the object alive past the discard, so its count can still be read
        // afterwards.
        PtrRef<DataState> held = source->state(0);
        // Read after the test's own reference was taken. A drop by exactly one then means that the
        // source let go of the object once and that nothing else changed hands.
        const int heldCount = held->refCount();
        const XQDataState* xqState = source->internal_database()->GetStateByID(kind.stateId);
        ASSERT_NE(nullptr, xqState);
        source->discardState(kind.stateId);
        EXPECT_EQ(0u, source->stateCount());
        EXPECT_EQ(heldCount - 1, held->refCount());
        EXPECT_EQ(nullptr, source->internal_database()->GetStateByID(kind.stateId));
    }
}

// The spec names only the custom result. The load has to find its base through the directory, load
// that first, and then run the generator on it.
TEST(InterfaceSource, CustomResultsAreComputedAfterTheirBasesLoaded)
{
    for (const InterfaceSourceKind& kind : interfaceSourceKinds())
    {
        SCOPED_TRACE(kind.name);
        PtrRef<DataSourceInterface> source = kind.open();
        PtrRef<SumGenerator> generator = new SumGenerator;
        // Registered before the load, as the load finds the base through this record.
        registerInterfaceSum(source.get(), 70, kind.scalarId, generator.get());
        DataStateSpec spec;
        spec.setScalarResultIds({70});
        ASSERT_TRUE(source->loadState(kind.stateId, spec, nullptr));
        // One state with one custom result means one run of the generator, although its base is
        // given as two arguments.
        EXPECT_EQ(1, generator->m_calls);
        const DataResultGroup* group = interfaceGroup(source.get(), kind.stateId);
        ASSERT_NE(nullptr, group);
        // The base was not asked for by name, yet it is in the group beside the sum: bases loaded
        // for a custom result stay with the state.
        const DataResultScalar* base = group->scalar(group->scalarIndex(kind.scalarId));
        const DataResultScalar* sum = group->scalar(group->scalarIndex(70));
        ASSERT_NE(nullptr, base);
        ASSERT_NE(nullptr, sum);
        ASSERT_NE(nullptr, sum->part(0));
        // Guards the read of value 1 below, which needs at least two values in the part.
        ASSERT_GT(sum->part(0)->count(), 1u);
        EXPECT_DOUBLE_EQ(2.0 * base->part(0)->value(1), sum->part(0)->value(1));
    }
}

// Follows a custom result through the ways its load can end, each on a source of its own so that
// read counts and leftover states do not mix: a base shared by two results, a base that cannot be
// read, a generator that refuses, and a base of a kind that cannot be loaded.
TEST(InterfaceSource, CustomResultBasesAreReadOnceAndFailuresCarryTheirCode)
{
    // Two custom results on one base: one read.
    PtrRef<CountingXqfSource> source = openCountingXqfSource();
    PtrRef<SumGenerator> generator = new SumGenerator;
    registerInterfaceSum(source.get(), 70, XqfModel::SCALAR_RESULT_ID, generator.get());
    registerInterfaceSum(source.get(), 71, XqfModel::SCALAR_RESULT_ID, generator.get());
    DataStateSpec spec;
    spec.setScalarResultIds({70, 71});
    ASSERT_TRUE(source->loadState(1, spec, nullptr));
    // Results 70 and 71 each name the base twice, so four arguments lead to one read. The
    // generator still runs once for each result, which makes two calls.
    EXPECT_EQ(1, source->m_reader->m_scalarReads);
    EXPECT_EQ(2, generator->m_calls);

    // A failing base load: its code reaches the caller.
    PtrRef<CountingXqfSource> failing = openCountingXqfSource();
    registerInterfaceSum(failing.get(), 70, XqfModel::SCALAR_RESULT_ID, generator.get());
    // The code differs from the one in the test of failed loads, so a fixed error code in the
    // custom path would show here.
    failing->m_reader->m_failCode = XQError::XQ_ERR_INVALID_FORMAT;
    spec.setScalarResultIds({70});
    Error error;
    EXPECT_FALSE(failing->loadState(1, spec, &error));
    EXPECT_EQ(Error::INVALID_FILE_FORMAT, error.errorCode());

    // A generator that fails: code 2.
    PtrRef<CountingXqfSource> refusing = openCountingXqfSource();
    PtrRef<SumGenerator> refusal = new SumGenerator(false);
    registerInterfaceSum(refusing.get(), 70, XqfModel::SCALAR_RESULT_ID, refusal.get());
    Error refusedError;
    EXPECT_FALSE(refusing->loadState(1, spec, &refusedError));
    EXPECT_EQ(Error::INCONSISTENT_DATA, refusedError.errorCode());
    // One call shows that the base did load and that the refusal came from the generator, not from
    // an earlier step.
    EXPECT_EQ(1, refusal->m_calls);
    // The state its base load added and wrapped goes with the failed load.
    EXPECT_EQ(0u, refusing->stateCount());
    // The base load itself succeeded, so the state it made has to be taken back on purpose; the
    // database must not keep it either.
    EXPECT_EQ(0, refusing->internal_database()->GetNumStates());

    // A base of another kind: code 2, the database is not asked.
    PtrRef<CountingXqfSource> otherKind = openCountingXqfSource();
    std::vector<ResultInfo> arguments;
    {
        // Visibility results have no id counter (asserted); the record is valid all the same.
        const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
        arguments.push_back(ResultInfo(VISIBILITY, 1, Str("Hidden parts"), PER_ELEMENT));
    }
    // The custom result is a scalar, but its argument is a visibility result. The record can be
    // registered; it is the load that turns it down.
    otherKind->directory()->setCustomResultInfo(ResultInfo(SCALAR, 72, Str("Odd"), PER_ELEMENT, arguments, generator.get()));
    spec.setScalarResultIds({72});
    Error otherError;
    EXPECT_FALSE(otherKind->loadState(1, spec, &otherError));
    EXPECT_EQ(Error::INCONSISTENT_DATA, otherError.errorCode());
    // No read and no state show that the arguments are checked before anything is loaded, so there
    // is nothing to take back.
    EXPECT_EQ(0, otherKind->m_reader->m_scalarReads);
    EXPECT_EQ(nullptr, otherKind->internal_database()->GetStateByID(1));
}

// An unknown id does not fail the load: it is logged and skipped, and the known scalar in the same
// spec is loaded as usual. A caller therefore cannot tell from the return value alone that every
// result is there.
TEST(InterfaceSource, ASpecNamingAScalarTheFileLacksStillLoads)
{
    for (const InterfaceSourceKind& kind : interfaceSourceKinds())
    {
        SCOPED_TRACE(kind.name);
        PtrRef<DataSourceInterface> source = kind.open();
        DataStateSpec spec;
        spec.setScalarResultIds({kind.scalarId, 4711});
        zrf::LogCaptureScope capture("orv.comp.UnstructGrid");
        // A second capture, on another logger, has to stay empty: the unknown id is dropped by the
        // source before it can set off an assertion further down.
        zrf::LogCaptureScope assertions("orv.zrf");
        EXPECT_TRUE(source->loadState(kind.stateId, spec, nullptr));
        EXPECT_TRUE(ugLogged(capture, "info.isValid(): no result information of type 1 with ID 4711"));
        EXPECT_TRUE(assertions.messages().empty());
        const DataResultGroup* group = interfaceGroup(source.get(), kind.stateId);
        ASSERT_NE(nullptr, group);
        EXPECT_NE(nullptr, group->scalar(group->scalarIndex(kind.scalarId)));
    }
}

TEST(InterfaceSource, CalculatorOperationsFindNoCalculator)
{
    EXPECT_FALSE(DataSourceInterface::supportsResultCalculatorPlugins());
    EXPECT_NE(nullptr, DataSourceInterface::internal_resultCalculatorRegistryInstance());
    // Two calls must give the same object, so that whatever one caller registers is there for the
    // next.
    EXPECT_EQ(DataSourceInterface::internal_resultCalculatorRegistryInstance(),
              DataSourceInterface::internal_resultCalculatorRegistryInstance());
    for (const InterfaceSourceKind& kind : interfaceSourceKinds())
    {
        SCOPED_TRACE(kind.name);
        PtrRef<DataSourceInterface> source = kind.open();
        {
            // Refusing a plugin raises an assertion. CONTINUE holds for this block only, so an
            // assertion in the calls after it is not let through.
            const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
            zrf::LogCaptureScope capture("orv");
            EXPECT_FALSE(source->loadResultCalculatorPlugin(Str("/tmp/plugin.so")));
            EXPECT_TRUE(ugLogged(capture, "ORV_EXP_FLAG_RESULT_CALCULATOR not enabled"));
        }
        EXPECT_FALSE(source->createResultCalculator(Str("calc"), Str("Result"), Str("init")));
        EXPECT_FALSE(source->recreateResultCalculator(Str("calc"), Str("Result"), Str("init")));
        // Unknown calculator: false before the database is asked (it would log its refusal).
        zrf::LogCaptureScope capture("orv.zrf");
        ResultCalculatorParams params;
        EXPECT_FALSE(source->setResultCalculatorParams(Str("calc"), Str("Result"), params));
        EXPECT_FALSE(source->getResultCalculatorParams(Str("calc"), Str("Result"), &params));
        EXPECT_FALSE(ugLogged(capture, "calculator"));
    }
}

// Covers three ways to have no database: a block-file source and a container source that were
// never opened, and one whose open failed. All the operations have to answer without one, and a
// failed open has to leave the source as good as never opened.
TEST(InterfaceSource, ASourceWithoutDatabaseAnswersEmptyAndFalse)
{
    PtrRef<DataSourceXQF> xqf = new DataSourceXQF(1);
    PtrRef<DataSourceXQFx> xqfx = new DataSourceXQFx(2);
    PtrRef<DataSourceXQF> failed = new DataSourceXQF(3);
    EXPECT_FALSE(failed->open(Str(XqfTestFiles::TempPath("ug-interface-missing")), nullptr));
    // The casts give the list one element type, which the loop needs. The pointers only borrow;
    // the references above keep the sources alive.
    for (DataSourceInterface* source : {static_cast<DataSourceInterface*>(xqf.get()), static_cast<DataSourceInterface*>(xqfx.get()),
                                        static_cast<DataSourceInterface*>(failed.get())})
    {
        EXPECT_TRUE(source->primaryFilename().isEmpty());
        EXPECT_TRUE(source->description().isEmpty());
        Error error;
        EXPECT_FALSE(source->loadState(1, DataStateSpec(), &error));
        // A load without a database is reported to the caller through the error code, as other
        // failed loads are.
        EXPECT_EQ(Error::INCONSISTENT_DATA, error.errorCode());
        double min = 0.0;
        double max = 0.0;
        EXPECT_FALSE(source->scalarRange(1, 1, &min, &max));
        EXPECT_FALSE(source->vectorRange(1, 1, &min, &max));
        EXPECT_FALSE(source->displacementRange(1, 1, &min, &max));
        EXPECT_FALSE(source->createResultCalculator(Str("c"), Str("r"), Str("i")));
        EXPECT_FALSE(source->recreateResultCalculator(Str("c"), Str("r"), Str("i")));
        EXPECT_FALSE(source->deleteResultCalculator(Str("c"), Str("r")));
        ResultCalculatorParams params;
        EXPECT_FALSE(source->setResultCalculatorParams(Str("c"), Str("r"), params));
        EXPECT_FALSE(source->getResultCalculatorParams(Str("c"), Str("r"), &params));
        // Returns nothing, so the check is that the call comes back and the state list is still
        // empty.
        source->discardState(1);
        EXPECT_EQ(0u, source->stateCount());
    }
}

namespace {

// Every wrapper of the source, state by state: geometries, groups and results.
std::vector<const void*> interfaceWrapperSnapshot(const DataSourceInterface* source)
{
    // The addresses serve for comparison only. The walk has a fixed order, so two snapshots are
    // equal only if the same objects stand in the same places; an object made anew or moved shows
    // as a difference. Transformation results and the parts inside a result are not recorded.
    std::vector<const void*> wrappers;
    for (size_t s = 0; s < source->stateCount(); ++s)
    {
        const DataState* state = source->state(s);
        wrappers.push_back(state);
        for (size_t g = 0; g < state->geometryCount(); ++g)
        {
            const DataGeometry* geometry = state->geometry(g);
            wrappers.push_back(geometry);
            const DataResultGroup* group = state->results(geometry);
            wrappers.push_back(group);
            // A geometry without results puts a null in the list and adds nothing more. The null
            // keeps its place, so a group that appears later changes the snapshot.
            for (size_t i = 0; group && i < group->scalarCount(); ++i) wrappers.push_back(group->scalar(i));
            for (size_t i = 0; group && i < group->vectorCount(); ++i) wrappers.push_back(group->vector(i));
            for (size_t i = 0; group && i < group->displacementCount(); ++i) wrappers.push_back(group->displacement(i));
        }
    }
    return wrappers;
}

} // namespace

// A load wraps its own state only, with the wrappers the full update over every state gives: shared
// geometries get the one wrapper, and a state the database dropped meanwhile is dropped too.
TEST(InterfaceSource, AStateLoadGivesTheWrappersOfTheFullUpdate)
{
    for (const InterfaceSourceKind& kind : interfaceSourceKinds())
    {
        SCOPED_TRACE(kind.name);
        PtrRef<DataSourceInterface> source = kind.open();
        const int otherState = kind.name == std::string("XQF") ? 5 : 2;
        DataStateSpec scalar;
        scalar.setScalarResultIds({kind.scalarId});
        DataStateSpec vector;
        vector.setVectorResultIds({kind.vectorId});
        vector.setDisplacementResultIds({kind.displacementId});
        // Three loads for two states: the first state is loaded again with other results once the
        // second is there. That must add to the state already loaded, so the count stays 2 and the
        // scalar of the first load is still found beside the vector.
        ASSERT_TRUE(source->loadState(kind.stateId, scalar, nullptr));
        ASSERT_TRUE(source->loadState(otherState, scalar, nullptr));
        ASSERT_TRUE(source->loadState(kind.stateId, vector, nullptr));
        ASSERT_EQ(2u, source->stateCount());

        const XQDatabase* database = source->internal_database();
        // Whether the two states share a geometry depends on the file, so the expected answer is
        // taken from the database: one shared geometry has to give one object, two have to give
        // two.
        const bool sharedGeometry = database->GetStateByID(kind.stateId)->GetFEMModel(0)->GetGeometry() ==
                                    database->GetStateByID(otherState)->GetFEMModel(0)->GetGeometry();
        EXPECT_EQ(sharedGeometry, source->state(0)->geometry(0) == source->state(1)->geometry(0));
        const DataResultGroup* group = interfaceGroup(source.get(), kind.stateId);
        ASSERT_NE(nullptr, group);
        EXPECT_NE(nullptr, group->scalar(group->scalarIndex(kind.scalarId)));
        EXPECT_NE(nullptr, group->vector(group->vectorIndex(kind.vectorId)));

        const std::vector<const void*> perLoad = interfaceWrapperSnapshot(source.get());
        DataSourcePrivate::get(source.get())->updateLkObjects(orv::UNDEFINED_SIZE_T, -1);
        EXPECT_EQ(perLoad, interfaceWrapperSnapshot(source.get()));

        // The database dropped the first state: the next load brings the list in line.
        const DataState* second = source->state(1);
        // Goes behind the source's back, as discardState would update both lists. Until the next
        // load the source still lists two states while the database has one.
        source->internal_database()->GetStates().RemoveAt(0);
        // Loads the state that is left, not the one that was dropped. Its own results do not
        // depend on the other state, so a load that looked at this state alone would leave the
        // stale entry in the list.
        ASSERT_TRUE(source->loadState(otherState, vector, nullptr));
        ASSERT_EQ(1u, source->stateCount());
        EXPECT_EQ(otherState, source->state(0)->id());
        EXPECT_EQ(second, source->state(0));
    }
}

// An index is a place in the list, not a property of the state, and it changes when an earlier
// state goes. The lookup by id has to follow each change, or results would be read from the wrong
// state.
TEST(InterfaceSource, StateLookupFollowsLoadsDiscardsAndReloads)
{
    // The first kind is the block file, which has the states 1 and 5 used below.
    PtrRef<DataSourceInterface> source = interfaceSourceKinds().front().open();
    DataStateSpec spec;
    spec.setScalarResultIds({XqfModel::SCALAR_RESULT_ID});
    ASSERT_TRUE(source->loadState(1, spec, nullptr));
    ASSERT_TRUE(source->loadState(5, spec, nullptr));
    EXPECT_EQ(0u, source->stateIndex(1));
    EXPECT_EQ(1u, source->stateIndex(5));

    // Removing a state moves the later ones down; a reload appends the state again and wraps its results.
    source->discardState(1);
    // State 5 moves from index 1 to 0 and state 1 has no index any more. A lookup that kept its
    // old answers would still send 5 to index 1, past the end of the list.
    EXPECT_EQ(orv::UNDEFINED_SIZE_T, source->stateIndex(1));
    ASSERT_EQ(0u, source->stateIndex(5));
    EXPECT_EQ(5, source->state(0)->id());
    ASSERT_TRUE(source->loadState(1, spec, nullptr));
    // The list follows the order of loading, not the ids: after the reload it is 5, 1.
    ASSERT_EQ(1u, source->stateIndex(1));
    EXPECT_EQ(1, source->state(1)->id());
    EXPECT_NE(nullptr, interfaceGroup(source.get(), 1));
    EXPECT_NE(nullptr, interfaceGroup(source.get(), 5));
}
