/*
 * Exercises a reader-backed data source end to end: opening a file, building the directory with
 * derived results, loading states, reloading and querying ranges. The fixture pairs a scripted
 * test reader with the source under test; a test sets flags or lists on the reader, drives the
 * source, then compares the source's states, error codes and log lines with the reader's counters
 * and its static value functions. Reader changes that affect the directory have to be made before
 * the open or reload that should see them. Result ids belong to a result type, so the same number
 * can name a scalar, a vector and a displacement.
 */
#include "OrvUnstructGrid/CustomResultGenerator.h"
#include "OrvUnstructGrid/DataGeometry.h"
#include "OrvUnstructGrid/DataNodes.h"
#include "OrvUnstructGrid/DataPart.h"
#include "OrvUnstructGrid/DataPartDisplacement.h"
#include "OrvUnstructGrid/DataPartScalar.h"
#include "OrvUnstructGrid/DataPartVector.h"
#include "OrvUnstructGrid/DataResultDisplacement.h"
#include "OrvUnstructGrid/DataResultGroup.h"
#include "OrvUnstructGrid/DataResultScalar.h"
#include "OrvUnstructGrid/DataResultSymmetricTensor.h"
#include "OrvUnstructGrid/DataResultTransformation.h"
#include "OrvUnstructGrid/DataResultVector.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/DataSourceReader.h"
#include "OrvUnstructGrid/DataState.h"
#include "OrvUnstructGrid/DataStateSpec.h"
#include "OrvUnstructGrid/Error.h"
#include "OrvUnstructGrid/ResultInfo.h"

#include "TestDataReader.h"
#include "UgTestSupport.h"

#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfLogger.h"
#include "LibUnstructGrid/Data/XQDatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using orv::PtrRef;
using orv::Str;
using orv::SymmetricTensor;
using orv::Vec3d;
using namespace orv::ug;

namespace {

// Builds the request for one load from plain id lists, in the order scalars, vectors,
// displacements, tensors, transformation. Omitted arguments ask for nothing of that kind, so
// readerSpec({}, {3}) requests vector 3 alone.
DataStateSpec readerSpec(const std::vector<int>& scalars, const std::vector<int>& vectors = {},
                         const std::vector<int>& displacements = {}, const std::vector<int>& tensors = {},
                         bool transformation = false)
{
    DataStateSpec spec;
    spec.setScalarResultIds(scalars);
    spec.setVectorResultIds(vectors);
    spec.setDisplacementResultIds(displacements);
    spec.setSymmetricTensorResultIds(tensors);
    spec.setLoadTransformationResult(transformation);
    return spec;
}

// Adds the sum of its two scalar arguments on every geometry of the state.
class ReaderSumGenerator : public CustomResultGenerator
{
public:
    // Looks both arguments up by id in the group of the geometry at hand, so the source must have
    // put them there before this call. The info passed in supplies the id under which the sum is
    // stored, which lets the test choose it freely.
    bool generate(const DataSource*, const ResultInfo& info, const std::vector<ResultInfo>& arguments,
                  DataState* dataState) const override
    {
        // Counted before any lookup, so a call that ends in false is counted as well.
        ++m_calls;
        for (size_t g = 0; g < dataState->geometryCount(); ++g)
        {
            DataResultGroup* group = dataState->results(dataState->geometry(g));
            const DataResultScalar* a = group->scalar(group->scalarIndex(arguments[0].id()));
            const DataResultScalar* b = group->scalar(group->scalarIndex(arguments[1].id()));
            // Geometries handled before a missing argument keep the sum already added to their
            // groups.
            if (!a || !b) return false;
            PtrRef<DataResultScalar> sum = new DataResultScalar(info.id(), PER_NODE);
            // The first argument alone sets the number of parts and values, so both arguments need
            // matching layouts and no null parts. The test's scalars 1 and 7 are both per node on
            // the same geometry.
            for (size_t p = 0; p < a->partCount(); ++p)
            {
                PtrRef<DataPartScalar> part = new DataPartScalar;
                part->resize(a->part(p)->count());
                for (size_t i = 0; i < part->count(); ++i) part->setValue(i, a->part(p)->value(i) + b->part(p)->value(i));
                sum->addPart(part.get());
            }
            group->addScalar(sum.get());
        }
        return true;
    }
    // Mutable because generate() is const, yet the test needs to know how often it ran.
    mutable int m_calls = 0;
};

// Gives each test a fresh reader and an unopened source with id 7. Tests adjust the reader first
// and then call open(); those that need a clean pair for each table row replace both members
// themselves.
class ReaderDataSourceTest : public ::testing::Test
{
protected:
    ReaderDataSourceTest() : m_reader(new TestDataReader), m_source(new DataSourceReader(7, m_reader.get())) {}

    // Returns void because ASSERT_TRUE can only be used in a function that returns nothing.
    void open()
    {
        Error error;
        ASSERT_TRUE(m_source->open(Str("model.test"), &error));
    }

    // The result group of the state at that index and the geometry index.
    DataResultGroup* group(size_t stateIndex, size_t geometryIndex)
    {
        // The index is the position among the loaded states, not the state id: after loading state
        // 2 alone, that state is at index 0. The state and geometry must exist, as nothing is
        // checked here.
        DataState* state = m_source->state(stateIndex);
        return state->results(state->geometry(geometryIndex));
    }

    // Translates the result id into the group's own index first, since a result's position depends
    // on what was loaded into the group.
    const DataResultScalar* scalar(size_t stateIndex, size_t geometryIndex, int id)
    {
        DataResultGroup* results = group(stateIndex, geometryIndex);
        return results->scalar(results->scalarIndex(id));
    }

    const DataResultVector* vector(size_t stateIndex, size_t geometryIndex, int id)
    {
        DataResultGroup* results = group(stateIndex, geometryIndex);
        return results->vector(results->vectorIndex(id));
    }

    // Declared before m_source because members are initialised in declaration order and the
    // source's constructor takes this pointer.
    PtrRef<TestDataReader> m_reader;
    PtrRef<DataSourceReader> m_source;
};

// The derived ids of the default file: scalars 8-11 (Velocity), 12-15 (Displacement), 16-25 (Stress);
// vectors 4 (Displacement) and 5-7 (Stress).
const int X_VELOCITY = 8;
// A vector yields X, Y, Z and then the magnitude, so the magnitude lies three above the first id:
// 8 + 3 = 11.
const int MAGNITUDE_VELOCITY = 11;
const int X_DISPLACEMENT = 12;
const int Z_DISPLACEMENT = 14;
const int MAGNITUDE_DISPLACEMENT = 15;
const int XX_STRESS = 16;
// Six components come before von Mises in a tensor's block of ten: 16 + 6 = 22.
const int VON_MISES_STRESS = 22;
// A vector id that happens to equal the id of the displacement result it comes from; the two are
// told apart by their result type.
const int DISPLACEMENT_VECTOR_ID = 4;
const int FIRST_PRINCIPAL_STRESS_VECTOR = 5;

} // namespace

// Derived ids begin one above the highest id the reader uses for that type, not at the count:
// scalars 1 and 7 give 8 as the first derived scalar. Scalars are numbered through the vectors,
// then the displacements, then the tensors, while derived vectors have a separate range of their
// own.
TEST_F(ReaderDataSourceTest, DerivedResultsAreListedAboveTheReadersIds)
{
    // One expected directory entry. The rows pick out samples, mainly the ends of a block, and the
    // counts below catch a missing or surplus entry in between.
    struct Derived
    {
        ResultType type;
        int id;
        const char* name;
        ResultType baseType;
        int baseId;
        DeriveOperation operation;
    };
    const struct
    {
        const char* file;
        std::vector<ResultInfo> scalars;
        std::vector<ResultInfo> vectors;
        std::vector<ResultInfo> displacements;
        std::vector<ResultInfo> tensors;
        // Totals of the reader's own and the derived results. In the tensor case that is 1 + 4 +
        // 10 = 15 scalars and 1 + 3 = 4 vectors.
        size_t scalarCount;
        size_t vectorCount;
        std::vector<Derived> derived;
    } cases[] = {
        {"scalars 1 and 7, vector 3",
         {ResultInfo(SCALAR, 1, Str("T"), PER_NODE), ResultInfo(SCALAR, 7, Str("P"), PER_NODE)},
         {ResultInfo(VECTOR, 3, Str("Velocity"), PER_ELEMENT)},
         {},
         {},
         6,
         1,
         {{SCALAR, 8, "X Velocity", VECTOR, 3, COMPONENT_X},
          {SCALAR, 9, "Y Velocity", VECTOR, 3, COMPONENT_Y},
          {SCALAR, 10, "Z Velocity", VECTOR, 3, COMPONENT_Z},
          {SCALAR, 11, "Magnitude Velocity", VECTOR, 3, MAGNITUDE}}},
        // The vector's four scalars take 16 to 19, so that the tensor starts at s = 20 and w = 5.
        {"tensor Stress at s = 20, w = 5",
         {ResultInfo(SCALAR, 15, Str("T"), PER_NODE)},
         {ResultInfo(VECTOR, 4, Str("V"), PER_NODE)},
         {},
         {ResultInfo(SYMMETRIC_TENSOR, 2, Str("Stress"), PER_ELEMENT)},
         15,
         4,
         {{SCALAR, 19, "Magnitude V", VECTOR, 4, MAGNITUDE},
          {SCALAR, 20, "XX Stress", SYMMETRIC_TENSOR, 2, COMPONENT_XX},
          {SCALAR, 25, "ZX Stress", SYMMETRIC_TENSOR, 2, COMPONENT_ZX},
          {SCALAR, 26, "vonMises Stress", SYMMETRIC_TENSOR, 2, VON_MISES},
          {SCALAR, 27, "1st Principal Stress", SYMMETRIC_TENSOR, 2, PRINCIPAL_1},
          {SCALAR, 29, "3rd Principal Stress", SYMMETRIC_TENSOR, 2, PRINCIPAL_3},
          {VECTOR, 5, "1st Principal Stress", SYMMETRIC_TENSOR, 2, PRINCIPAL_VECTOR_1},
          {VECTOR, 6, "2nd Principal Stress", SYMMETRIC_TENSOR, 2, PRINCIPAL_VECTOR_2},
          {VECTOR, 7, "3rd Principal Stress", SYMMETRIC_TENSOR, 2, PRINCIPAL_VECTOR_3}}},
        // No scalars or vectors: both derived id ranges start at 1.
        {"displacement only",
         {},
         {},
         {ResultInfo(DISPLACEMENT, 4, Str("Displacement"), PER_NODE)},
         {},
         4,
         1,
         {{SCALAR, 1, "X Displacement", DISPLACEMENT, 4, COMPONENT_X},
          {SCALAR, 3, "Z Displacement", DISPLACEMENT, 4, COMPONENT_Z},
          {SCALAR, 4, "Magnitude Displacement", DISPLACEMENT, 4, MAGNITUDE},
          {VECTOR, 1, "Displacement", DISPLACEMENT, 4, DISPLACEMENT_VECTOR}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        // The lists are replaced before open() because the directory is built from them there. The
        // source is reused, so this also shows that opening again leaves no entries from the
        // previous case.
        m_reader->m_scalars = c.scalars;
        m_reader->m_vectors = c.vectors;
        m_reader->m_displacements = c.displacements;
        m_reader->m_tensors = c.tensors;
        open();
        const DataSourceDirectory* dir = m_source->directory();
        EXPECT_EQ(c.scalarCount, dir->scalarResultInfos().size());
        EXPECT_EQ(c.vectorCount, dir->vectorResultInfos().size());
        for (const Derived& d : c.derived)
        {
            SCOPED_TRACE(d.name);
            const ResultInfo info = dir->findResultInfo(d.type, d.id);
            EXPECT_EQ(d.id, info.id());
            EXPECT_EQ(d.name, info.name().toStdString());
            EXPECT_EQ(d.baseType, info.baseResultType());
            EXPECT_EQ(d.baseId, info.baseResultId());
            EXPECT_EQ(d.operation, info.deriveOperation());
            // Every derived result takes its base's mapping.
            EXPECT_EQ(dir->findResultInfo(d.baseType, d.baseId).resultMapping(), info.resultMapping());
        }
    }
}

// The reader's own error code wins when it sets one. Otherwise the stage decides: a failed open
// becomes FILE_OPEN_ERROR and a failed directory FILE_READ_ERROR.
TEST_F(ReaderDataSourceTest, OpenFailuresKeepTheSourceClosed)
{
    const struct
    {
        const char* name;
        bool failOpen;
        Error::Code readerCode;
        Error::Code expected;
        const char* message;
    } cases[] = {
        {"open, reader code", true, Error::FILE_NOT_FOUND, Error::FILE_NOT_FOUND, "Error opening file"},
        {"open, no reader code", true, Error::NO_ERROR, Error::FILE_OPEN_ERROR, "Error opening file"},
        {"directory, reader code", false, Error::INVALID_FILE_FORMAT, Error::INVALID_FILE_FORMAT,
         "Error initializing the Directory"},
        {"directory, no reader code", false, Error::NO_ERROR, Error::FILE_READ_ERROR, "Error initializing the Directory"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_reader->m_failOpen = c.failOpen;
        // The two flags are opposites, so a case fails in exactly one of the two stages.
        m_reader->m_failInitialize = !c.failOpen;
        m_reader->m_failCode = c.readerCode;
        // Created anew for each case, so a message logged by an earlier case cannot satisfy the
        // check.
        zrf::LogCaptureScope capture("orv.comp.UnstructGrid");
        Error error;
        EXPECT_FALSE(m_source->open(Str("model.test"), &error));
        EXPECT_EQ(c.expected, error.errorCode());
        EXPECT_TRUE(ugLogged(capture, c.message));
        // A failed directory leaves the new database, named after the file, attached.
        EXPECT_EQ(c.failOpen ? "" : "model.test", m_source->primaryFilename().toStdString());
    }
    // The failed initialisation attached a database, but the file name is not kept: a reload reopens "".
    Error error;
    // Clearing this flag is enough for the reload to succeed, because the last case already left
    // m_failOpen false.
    m_reader->m_failInitialize = false;
    EXPECT_TRUE(m_source->reload(false, &error));
    EXPECT_EQ("", m_reader->m_openedPath.toStdString());

    // A successful open is what makes the source remember the name, both on the database and for
    // the reader.
    open();
    EXPECT_EQ("model.test", m_source->primaryFilename().toStdString());
    EXPECT_EQ("model.test", m_reader->m_openedPath.toStdString());
    m_source->close();
    EXPECT_EQ(2, m_reader->m_closes);
    // Closing forgets the file name, so this reload succeeds but hands the reader an empty path,
    // as it did after the failed directory.
    EXPECT_TRUE(m_source->reload(false, &error));
    EXPECT_EQ("", m_reader->m_openedPath.toStdString());
}

// Loads two states with every kind of result and uses the reader's counters to prove what was read
// and what was reused. Geometry 0 is shared by the states, while geometry 1 belongs to one state.
TEST_F(ReaderDataSourceTest, LoadsEveryKindAndReadsTheSharedGeometryOnce)
{
    open();
    const DataStateSpec spec = readerSpec({1, 7}, {3}, {4}, {2}, true);
    Error error;
    ASSERT_TRUE(m_source->loadState(1, spec, &error));
    ASSERT_TRUE(m_source->loadState(2, spec, &error));
    ASSERT_EQ(2u, m_source->stateCount());
    Str message;
    EXPECT_TRUE(m_source->isDataSourceValid(&message)) << message.toStdString();

    // The counters are indexed by geometry: the shared one is read for the first state and reused
    // for the second, the other is read once per state.
    EXPECT_EQ(1, m_reader->m_geometryReads[0]);
    EXPECT_EQ(2, m_reader->m_geometryReads[1]);
    // Sharing means the same object, not an equal copy, hence the comparison of pointers.
    EXPECT_EQ(m_source->state(0)->geometry(0), m_source->state(1)->geometry(0));
    EXPECT_NE(m_source->state(0)->geometry(1), m_source->state(1)->geometry(1));
    EXPECT_DOUBLE_EQ(2.0, m_source->state(1)->geometry(1)->part(0)->nodes()->node(0).x());

    // Two states times two geometries make four reads per result, even where the geometry itself
    // is shared. The ids are the default file's own: scalar 1, vector 3, displacement 4, tensor 2.
    for (const ResultType type : {SCALAR, VECTOR, DISPLACEMENT, SYMMETRIC_TENSOR})
        EXPECT_EQ(4, m_reader->reads(type, type == SCALAR ? 1 : type == VECTOR ? 3 : type == DISPLACEMENT ? 4 : 2));
    EXPECT_EQ(4, m_reader->m_transformationReads);
    // State index 1 is state 2, which is why the expected values below are computed with 2 as the
    // state.
    const DataResultGroup* results = group(1, 0);
    EXPECT_EQ(2u, results->transformation()->partCount());
    EXPECT_DOUBLE_EQ(TestDataReader::scalarValue(1, 2, 0, 1, 3), scalar(1, 0, 1)->part(1)->value(3));
    EXPECT_EQ(TestDataReader::vectorValue(2, 5), vector(1, 0, 3)->part(0)->value(5));
    // The reader supplies no second part for the velocity, and the null stays in the list so that
    // part indices keep matching the geometry's parts.
    EXPECT_EQ(nullptr, vector(1, 0, 3)->part(1));
    // Mapping 2 gets node averages, mapping 1 none.
    EXPECT_TRUE(scalar(1, 0, 7)->part(0)->hasNodeAverageValues());
    EXPECT_FALSE(scalar(1, 0, 1)->part(0)->hasNodeAverageValues());

    // Ids named twice or already held are not read again.
    const int readsBefore = m_reader->totalResultReads();
    // Loading a state that is already present extends it instead of adding a second one, so with
    // nothing new in the request the reader is left alone.
    EXPECT_TRUE(m_source->loadState(2, readerSpec({1, 1, 7}, {3, 3}, {4}, {2}, true), &error));
    EXPECT_EQ(readsBefore, m_reader->totalResultReads());
    EXPECT_EQ(4, m_reader->m_transformationReads);
    EXPECT_EQ(2u, group(1, 0)->scalarCount());
    EXPECT_EQ(Error::NO_ERROR, error.errorCode());

    // Opening again starts from a fresh database without the states, named by the source's id in log lines.
    open();
    // States live in the database, so replacing it on open drops them.
    EXPECT_EQ(0u, m_source->stateCount());
    ASSERT_NE(nullptr, m_source->internal_database());
    EXPECT_EQ(7, m_source->internal_database()->m_id);
}

// Results are read geometry by geometry, so with no geometries the requested scalar causes no read
// at all. The load still counts as successful and the state is added.
TEST_F(ReaderDataSourceTest, NoGeometriesGiveAnEmptyState)
{
    m_reader->m_geometryCount = 0;
    open();
    Error error;
    EXPECT_TRUE(m_source->loadState(3, readerSpec({1}), &error));
    ASSERT_EQ(1u, m_source->stateCount());
    EXPECT_EQ(3, m_source->state(0)->id());
    EXPECT_EQ(0u, m_source->state(0)->geometryCount());
    EXPECT_EQ(0, m_reader->totalResultReads());
}

// Covers the ways a load can fail: ids or mappings the directory cannot serve, reader failures
// with and without a code, failures of a derived result's base, and displacement parts that do not
// fit the nodes. In the last group the reader succeeds, and the source detects the mismatch while
// deriving, reporting INCONSISTENT_DATA.
TEST_F(ReaderDataSourceTest, FailedLoadsReportTheirCodesAndAddNoState)
{
    // A failing result is named by its type and id together, since an id alone would be ambiguous.
    const std::pair<int, int> temperature(SCALAR, 1);
    const struct
    {
        const char* name;
        // Applied to a fresh reader before the file is opened, so it can change what the directory
        // lists, as the unknown mapping case does, as well as what a later read returns.
        std::function<void(TestDataReader*)> breakIt;
        DataStateSpec spec;
        Error::Code expected;
        const char* message;
    } cases[] = {
        {"unlisted scalar", [](TestDataReader*) {}, readerSpec({99}), Error::INCONSISTENT_DATA,
         "Result Id or mapping not supported"},
        {"unknown mapping",
         [](TestDataReader* r) { r->m_tensors = {ResultInfo(SYMMETRIC_TENSOR, 2, Str("Stress"), UNDEFINED_MAPPING)}; },
         readerSpec({}, {}, {}, {2}), Error::INCONSISTENT_DATA, "Result Id or mapping not supported"},
        {"geometry, reader code",
         [](TestDataReader* r) {
             // Matches the state id loaded below; the failure shows up at geometry index 0, the
             // first one read.
             r->m_failGeometryState = 1;
             r->m_failCode = Error::INVALID_FILE_FORMAT;
         },
         readerSpec({1}), Error::INVALID_FILE_FORMAT, "Error loading geometry. State:1, GeoIdx:0"},
        {"geometry, no reader code", [](TestDataReader* r) { r->m_failGeometryState = 1; }, readerSpec({1}),
         Error::FILE_READ_ERROR, "Error loading geometry. State:1, GeoIdx:0"},
        {"scalar, reader code",
         [temperature](TestDataReader* r) {
             r->m_failingResults = {temperature};
             r->m_failCode = Error::FILE_OPEN_ERROR;
         },
         readerSpec({1}), Error::FILE_OPEN_ERROR, "Error loading scalar result: Temperature (ID:1). State:1, GeoIdx:0"},
        {"scalar, no reader code", [temperature](TestDataReader* r) { r->m_failingResults = {temperature}; },
         readerSpec({1}), Error::FILE_READ_ERROR, "Error loading scalar result: Temperature (ID:1). State:1, GeoIdx:0"},
        {"vector", [](TestDataReader* r) { r->m_failingResults = {{VECTOR, 3}}; }, readerSpec({}, {3}),
         Error::FILE_READ_ERROR, "Error loading vector result: Velocity (ID:3). State:1, GeoIdx:0"},
        {"displacement", [](TestDataReader* r) { r->m_failingResults = {{DISPLACEMENT, 4}}; },
         readerSpec({}, {}, {4}), Error::FILE_READ_ERROR, "Error loading displacement result ID: 4. State:1, GeoIdx:0"},
        {"tensor", [](TestDataReader* r) { r->m_failingResults = {{SYMMETRIC_TENSOR, 2}}; },
         readerSpec({}, {}, {}, {2}), Error::FILE_READ_ERROR,
         "Error loading symmetric tensor result ID: 2. State:1, GeoIdx:0"},
        {"transformation", [](TestDataReader* r) { r->m_failTransformation = true; }, readerSpec({}, {}, {}, {}, true),
         Error::FILE_READ_ERROR, "Error loading transformation result. State:1, GeoIdx:0"},
        {"base of a derived scalar",
         [](TestDataReader* r) {
             // The request names the derived scalar 8, but the vector it comes from is what gets
             // read, so the message names the base and the reader's code is passed through.
             r->m_failingResults = {{VECTOR, 3}};
             r->m_failCode = Error::USER_ABORT;
         },
         readerSpec({X_VELOCITY}), Error::USER_ABORT, "Error loading base vector result: Velocity (ID:3). State:1, GeoIdx:0"},
        {"base of a derived vector", [](TestDataReader* r) { r->m_failingResults = {{SYMMETRIC_TENSOR, 2}}; },
         readerSpec({}, {FIRST_PRINCIPAL_STRESS_VECTOR}), Error::FILE_READ_ERROR,
         "Error loading derived vector result: 1st Principal Stress (ID:5). State:1, GeoIdx:0"},
        {"displacement part longer than its nodes", [](TestDataReader* r) { r->m_displacementItemDelta = 2; },
         readerSpec({X_DISPLACEMENT}), Error::INCONSISTENT_DATA,
         "Error loading derived scalar result: X Displacement (ID:12). State:1, GeoIdx:0"},
        {"displacement part shorter than its nodes", [](TestDataReader* r) { r->m_displacementItemDelta = -3; },
         readerSpec({}, {DISPLACEMENT_VECTOR_ID}), Error::INCONSISTENT_DATA, "nodes: a part of displacement result ID 4"},
        {"displacement part without a geometry part", [](TestDataReader* r) { r->m_displacementExtraPart = true; },
         readerSpec({MAGNITUDE_DISPLACEMENT}), Error::INCONSISTENT_DATA, "nodes: a part of displacement result ID 4"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Reader and source are both replaced, so neither failure flags nor directory entries
        // carry over between rows.
        m_reader = new TestDataReader;
        m_source = new DataSourceReader(7, m_reader.get());
        c.breakIt(m_reader.get());
        open();
        zrf::LogCaptureScope capture("orv.comp.UnstructGrid");
        Error error;
        EXPECT_FALSE(m_source->loadState(1, c.spec, &error));
        EXPECT_EQ(c.expected, error.errorCode());
        EXPECT_TRUE(ugLogged(capture, c.message));
        // A state that is new to the source is added only when its whole load succeeds, so a
        // failure at the first geometry leaves none behind.
        EXPECT_EQ(0u, m_source->stateCount());
    }

    // A source never opened.
    m_source = new DataSourceReader(7, m_reader.get());
    Error error;
    EXPECT_FALSE(m_source->loadState(1, readerSpec({1}), &error));
    // With no directory to look the id up in, the load reports the same code as for an unlisted
    // result.
    EXPECT_EQ(Error::INCONSISTENT_DATA, error.errorCode());
}

// A failed load into an existing state is not rolled back: what it held stays, and so does what
// arrived before the failure.
TEST_F(ReaderDataSourceTest, AFailedLoadKeepsWhatTheStateHeld)
{
    open();
    Error error;
    ASSERT_TRUE(m_source->loadState(1, readerSpec({1}), &error));
    // Set after the first load, so that state 1 exists when the second request fails.
    m_reader->m_failingResults = {{VECTOR, 3}};
    EXPECT_FALSE(m_source->loadState(1, readerSpec({7}, {3}), &error));
    ASSERT_EQ(1u, m_source->stateCount());
    // Geometry 0 got its scalar 7 before the vector failed.
    EXPECT_EQ(2u, group(0, 0)->scalarCount());
    EXPECT_EQ(0u, group(0, 0)->vectorCount());
    // Geometry 1 still has just scalar 1. The load finishes one geometry before it starts the
    // next, so the failure at geometry 0 ended it before scalar 7 was read here.
    EXPECT_EQ(1u, group(0, 1)->scalarCount());
}

// Requesting a derived result pulls in its base, which then stays in the group and serves later
// requests. The read counters therefore stay at two, one per geometry, however many results are
// derived from that base.
TEST_F(ReaderDataSourceTest, DerivedResultsReadTheirBaseOnceAndKeepIt)
{
    open();
    Error error;
    ASSERT_TRUE(m_source->loadState(2, readerSpec({MAGNITUDE_VELOCITY}), &error));
    EXPECT_EQ(2, m_reader->reads(VECTOR, 3));
    EXPECT_EQ(1u, group(0, 0)->vectorCount());
    // Asks for another component and for the base itself; both are served from the vector kept by
    // the first load.
    ASSERT_TRUE(m_source->loadState(2, readerSpec({X_VELOCITY}, {3}), &error));
    EXPECT_EQ(2, m_reader->reads(VECTOR, 3));
    EXPECT_EQ(1u, group(0, 0)->vectorCount());

    const DataResultScalar* magnitude = scalar(0, 0, MAGNITUDE_VELOCITY);
    ASSERT_EQ(2u, magnitude->partCount());
    EXPECT_DOUBLE_EQ(TestDataReader::vectorValue(2, 4).length(), magnitude->part(0)->value(4));
    // The null base part keeps its place.
    EXPECT_EQ(nullptr, magnitude->part(1));
    // Checked on geometry 1 to show that deriving is done for every geometry; the reader's vector
    // values depend on the state and the item alone.
    EXPECT_DOUBLE_EQ(TestDataReader::vectorValue(2, 4).x(), scalar(0, 1, X_VELOCITY)->part(0)->value(4));

    // Displacements: displaced position minus node; nothing moves along z.
    ASSERT_TRUE(m_source->loadState(2, readerSpec({X_DISPLACEMENT, Z_DISPLACEMENT}, {DISPLACEMENT_VECTOR_ID}), &error));
    // Three derived results share one displacement read per geometry.
    EXPECT_EQ(2, m_reader->reads(DISPLACEMENT, 4));
    for (size_t g = 0; g < 2; ++g)
    {
        SCOPED_TRACE(g);
        EXPECT_DOUBLE_EQ(1.0, scalar(0, g, X_DISPLACEMENT)->part(0)->value(7));
        // Compared exactly: the displaced z equals the node's z, so their difference is zero
        // without rounding.
        EXPECT_EQ(0.0, scalar(0, g, Z_DISPLACEMENT)->part(0)->value(7));
        EXPECT_EQ(Vec3d(1.0, 0.25, 0.0), vector(0, g, DISPLACEMENT_VECTOR_ID)->part(0)->value(3));
    }

    // Tensors, per element: the derived scalars get node averages like any per-element result.
    ASSERT_TRUE(m_source->loadState(2, readerSpec({XX_STRESS, VON_MISES_STRESS}, {FIRST_PRINCIPAL_STRESS_VECTOR}), &error));
    EXPECT_EQ(2, m_reader->reads(SYMMETRIC_TENSOR, 2));
    EXPECT_EQ(1u, group(0, 0)->symmetricTensorCount());
    // State 2, element 1. The expected values come from the tensor's own methods, so the test
    // checks that the right operation is applied to the right element, not the tensor arithmetic
    // itself.
    const SymmetricTensor tensor = TestDataReader::tensorValue(2, 1);
    EXPECT_DOUBLE_EQ(tensor.xx(), scalar(0, 0, XX_STRESS)->part(0)->value(1));
    EXPECT_DOUBLE_EQ(tensor.vonMises(), scalar(0, 0, VON_MISES_STRESS)->part(0)->value(1));
    EXPECT_TRUE(scalar(0, 0, VON_MISES_STRESS)->part(0)->hasNodeAverageValues());
    EXPECT_EQ(tensor.firstPrincipalVector(), vector(0, 0, FIRST_PRINCIPAL_STRESS_VECTOR)->part(0)->value(1));
}

// The null part must keep its place in both derived results, or part 1 would be matched with the
// wrong nodes.
TEST_F(ReaderDataSourceTest, ANullDisplacementPartGivesNullDerivedParts)
{
    m_reader->m_displacementNullFirstPart = true;
    open();
    Error error;
    ASSERT_TRUE(m_source->loadState(1, readerSpec({MAGNITUDE_DISPLACEMENT}, {DISPLACEMENT_VECTOR_ID}), &error));
    const DataResultScalar* magnitude = scalar(0, 0, MAGNITUDE_DISPLACEMENT);
    ASSERT_EQ(2u, magnitude->partCount());
    EXPECT_EQ(nullptr, magnitude->part(0));
    // State 1 moves its nodes by (0.5, 0.25, 0), so the magnitude is the square root of 0.3125,
    // about 0.559.
    EXPECT_DOUBLE_EQ(Vec3d(0.5, 0.25, 0.0).length(), magnitude->part(1)->value(0));
    EXPECT_EQ(nullptr, vector(0, 0, DISPLACEMENT_VECTOR_ID)->part(0));
}

// A reload compares the newly read directory with the old one. Changed results or a changed
// transformation flag discard every state, while a state missing from the file costs that state
// alone.
TEST_F(ReaderDataSourceTest, ReloadKeepsTheStatesOfAnUnchangedFile)
{
    const struct
    {
        const char* name;
        // Applied between loading and reloading, as if the file had been rewritten while it was
        // open.
        std::function<void(TestDataReader*)> change;
        bool forceReset;
        // Ids of the states expected after the reload, in order.
        std::vector<int> remaining;
    } cases[] = {
        {"unchanged", [](TestDataReader*) {}, false, {1, 2, 3}},
        {"forced", [](TestDataReader*) {}, true, {}},
        {"state 2 lost", [](TestDataReader* r) { r->m_states.erase(r->m_states.begin() + 1); }, false, {1, 3}},
        {"scalar added",
         [](TestDataReader* r) { r->m_scalars.push_back(ResultInfo(SCALAR, 9, Str("New"), PER_NODE)); }, false, {}},
        {"transformation flag", [](TestDataReader* r) { r->m_transformation = false; }, false, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_reader = new TestDataReader;
        m_source = new DataSourceReader(7, m_reader.get());
        open();
        Error error;
        for (int stateId : {1, 2, 3}) ASSERT_TRUE(m_source->loadState(stateId, readerSpec({1}), &error));
        // Taken before the reload, to show later that a surviving state is the same object and was
        // not loaded again.
        const DataState* first = m_source->state(0);
        c.change(m_reader.get());
        ASSERT_TRUE(m_source->reload(c.forceReset, &error));
        // One open from the fixture and one from the reload, with a single close between them.
        EXPECT_EQ(2, m_reader->m_opens);
        EXPECT_EQ(1, m_reader->m_closes);
        ASSERT_EQ(c.remaining.size(), m_source->stateCount());
        for (size_t i = 0; i < c.remaining.size(); ++i) EXPECT_EQ(c.remaining[i], m_source->state(i)->id());
        if (!c.remaining.empty()) { EXPECT_EQ(first, m_source->state(0)); }
        // The derived results are listed again.
        EXPECT_EQ(4u, m_source->directory()->derivedScalarResultInfos(3).size());
    }
}

// Custom results are registered on the directory by the caller, not listed by the reader, so the
// source has to carry them over when a reload rebuilds the directory, and also when that rebuild
// fails.
TEST_F(ReaderDataSourceTest, CustomResultsSurviveEveryReload)
{
    open();
    PtrRef<ReaderSumGenerator> generator = new ReaderSumGenerator;
    DataSourceDirectory* dir = m_source->directory();
    std::vector<ResultInfo> arguments{dir->findScalarResultInfo(1), dir->findScalarResultInfo(7)};
    // Id 50 lies clear of the derived scalars, which end at 25 in the default file.
    dir->setCustomResultInfo(ResultInfo(SCALAR, 50, Str("Sum"), PER_NODE, arguments, generator.get()));
    Error error;
    ASSERT_TRUE(m_source->loadState(1, readerSpec({50}), &error));
    // One call covers the whole state, because the generator itself loops over the geometries.
    EXPECT_EQ(1, generator->m_calls);
    // The request names scalar 50 alone; its two arguments are read because the generator needs
    // them, once per geometry.
    EXPECT_EQ(2, m_reader->reads(SCALAR, 1));
    EXPECT_EQ(2, m_reader->reads(SCALAR, 7));
    EXPECT_DOUBLE_EQ(TestDataReader::scalarValue(1, 1, 0, 0, 0) + TestDataReader::scalarValue(7, 1, 0, 0, 0),
                     scalar(0, 0, 50)->part(0)->value(0));

    // The custom result takes no part in telling whether the file changed.
    ASSERT_TRUE(m_source->reload(false, &error));
    EXPECT_EQ(1u, m_source->stateCount());
    // Asks the source for its directory again instead of using dir, so the check applies to
    // whatever directory is in place after the reload.
    EXPECT_TRUE(m_source->directory()->findScalarResultInfo(50).isCustom());

    m_reader->m_failInitialize = true;
    m_reader->m_failCode = Error::INVALID_FILE_FORMAT;
    EXPECT_FALSE(m_source->reload(false, &error));
    EXPECT_EQ(Error::INVALID_FILE_FORMAT, error.errorCode());
    // The entry and its generator pointer outlive a reload that fails while initialising the
    // directory, which lets the next successful one restore them.
    ASSERT_EQ(1u, m_source->directory()->customResultInfos().size());
    EXPECT_EQ(generator.get(), m_source->directory()->findScalarResultInfo(50).customResultGenerator());

    m_reader->m_failInitialize = false;
    ASSERT_TRUE(m_source->reload(false, &error));
    EXPECT_TRUE(m_source->directory()->findScalarResultInfo(50).isCustom());
}

// A reload needs an open file, and one that fails while reopening leaves states and directory as
// they were.
TEST_F(ReaderDataSourceTest, ReloadFailures)
{
    Error error;
    {
        zrf::LogCaptureScope capture("orv.comp.UnstructGrid");
        EXPECT_FALSE(m_source->reload(false, &error));
        EXPECT_EQ(Error::INCONSISTENT_DATA, error.errorCode());
        EXPECT_TRUE(ugLogged(capture, "File not open, cannot reload."));
        // The request is refused before the reader is involved.
        EXPECT_EQ(0, m_reader->m_opens);
    }
    open();
    ASSERT_TRUE(m_source->loadState(1, readerSpec({1}), &error));
    m_reader->m_failOpen = true;
    m_reader->m_failCode = Error::FILE_NOT_FOUND;
    zrf::LogCaptureScope capture("orv.comp.UnstructGrid");
    EXPECT_FALSE(m_source->reload(true, &error));
    EXPECT_EQ(Error::FILE_NOT_FOUND, error.errorCode());
    EXPECT_TRUE(ugLogged(capture, "Error opening file"));
    // The state survives although a reset was forced, so discarding states has to come after the
    // reader has reopened the file.
    EXPECT_EQ(1u, m_source->stateCount());
    EXPECT_EQ(X_VELOCITY, m_source->directory()->findScalarResultInfo(X_VELOCITY).id());
}

// A range covers every geometry of the state. Data that is not loaded is read for the query and
// dropped afterwards.
TEST_F(ReaderDataSourceTest, RangesOfUnloadedResultsAreReadAndNotKept)
{
    open();
    double min = 0.0;
    double max = 0.0;
    ASSERT_TRUE(m_source->scalarRange(2, 1, &min, &max));
    EXPECT_DOUBLE_EQ(TestDataReader::scalarValue(1, 2, 0, 0, 0), min);
    // The maximum lies on geometry 1 and the minimum on geometry 0, so a range taken from a single
    // geometry would fail.
    EXPECT_DOUBLE_EQ(TestDataReader::scalarValue(1, 2, 1, 0, 7), max);
    EXPECT_EQ(2, m_reader->reads(SCALAR, 1));
    ASSERT_TRUE(m_source->vectorRange(2, 3, &min, &max));
    // Vector ranges are ranges of length, running here from item 0 to item 11.
    EXPECT_DOUBLE_EQ(TestDataReader::vectorValue(2, 0).length(), min);
    EXPECT_DOUBLE_EQ(TestDataReader::vectorValue(2, 11).length(), max);
    EXPECT_EQ(0u, m_source->stateCount());

    // A loaded result answers from the state.
    Error error;
    ASSERT_TRUE(m_source->loadState(2, readerSpec({1}), &error));
    const int reads = m_reader->totalResultReads();
    EXPECT_TRUE(m_source->scalarRange(2, 1, &min, &max));
    // The same query cost two reads before the state held the scalar and now costs none.
    EXPECT_EQ(reads, m_reader->totalResultReads());

    // Unlisted, or unreadable: false, outputs untouched.
    min = -5.0;
    // Min is set to a value outside the real range beforehand and checked after both failures, so
    // a write by either one would show.
    EXPECT_FALSE(m_source->scalarRange(2, 99, &min, &max));
    m_reader->m_failingResults = {{VECTOR, 3}};
    zrf::LogCaptureScope capture("orv.comp.UnstructGrid");
    EXPECT_FALSE(m_source->vectorRange(2, 3, &min, &max));
    EXPECT_TRUE(ugLogged(capture, "Error loading vector result: ID:3. State:2, GeoIdx:0"));
    EXPECT_EQ(-5.0, min);
}

// The constructor reports the missing reader through an assertion, and the source it leaves behind
// refuses to open.
TEST_F(ReaderDataSourceTest, ANullReaderIsAFailedAssertion)
{
    // Has to be in force before the constructor runs, so that the failed assertion is logged and
    // execution goes on. The previous action returns when the scope ends.
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    // Assertions are logged under a different logger name from the one the source's own errors use
    // in the other tests.
    zrf::LogCaptureScope capture("orv.zrf");
    PtrRef<DataSourceReader> source = new DataSourceReader(1, nullptr);
    EXPECT_TRUE(ugLogged(capture, "(reader)"));
    EXPECT_TRUE(ugLogged(capture, "A reader must be provided"));
    Error error;
    EXPECT_FALSE(source->open(Str("model.test"), &error));
}
