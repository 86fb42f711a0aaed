/*
 * Tests custom results, which a generator computes from other results, from registration in the
 * directory through argument expansion to the computed values. The fixture opens a database over a
 * test data interface, gives it to a source and takes scalar results 1 and 2 from the source's
 * directory as base results. Tests build infos on these and register them with the directory,
 * where the source looks them up by id when it expands arguments or computes a state. The last
 * test counts allocated bytes to show that plain results cost almost nothing on an update.
 */
#include "OrvUnstructGrid/CustomResultGenerator.h"
#include "OrvUnstructGrid/DataPartScalar.h"
#include "OrvUnstructGrid/DataResultGroup.h"
#include "OrvUnstructGrid/DataResultScalar.h"
#include "OrvUnstructGrid/DataSource.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/DataSourceInterface.h"
#include "OrvUnstructGrid/DataSource_p.h"
#include "OrvUnstructGrid/DataState.h"
#include "OrvUnstructGrid/DataStateSpec.h"
#include "OrvUnstructGrid/ResultInfo.h"

#include "CustomResultTestSupport.h"
#include "UgTestSupport.h"

#include "OrvCore/Constants.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"

#include "LibCore/Tests/Support/zrfAllocationHook.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Data/XQDataResultInfo.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQStateSpec.h"
#include "LibUnstructGrid/Tests/XQDatabaseTestSupport.h"

#include <gtest/gtest.h>

using orv::PtrRef;
using orv::Str;
using namespace orv::ug;

namespace {

// Replaces the loading of base results with a flag, so a test can make that step fail or succeed
// without touching the database.
class CustomSource : public DataSource
{
public:
    CustomSource() : DataSource(4) {}
    bool loadCustomResultBaseDependencies(int, const DataStateSpec&) override { return m_dependenciesLoad; }
    bool m_dependenciesLoad = true;
};

// A source that loads a custom result's base results as the file sources do.
class CustomInterfaceSource : public DataSourceInterface
{
public:
    CustomInterfaceSource() : DataSourceInterface(5) {}
    // Never needed to succeed: the test passes in a database that is already open through
    // internal_setDatabase.
    bool open(const Str&, Error*) override { return false; }
    void close() override {}
};

// The bytes this thread allocates while counting is on.
thread_local bool customCounting = false;
thread_local size_t customAllocated = 0;

// Adds up requested bytes and never subtracts freed ones, so even a copy that is released at once
// is counted. The flag keeps allocations outside the measured calls out of the sum.
void customCountAllocation(const volatile void*, size_t bytes)
{
    if (customCounting) customAllocated += bytes;
}

class CustomResultTest : public ::testing::Test
{
protected:
    // The database is opened and handed to the source before the directory is asked for results 1
    // and 2. A failed assertion here keeps the test body from running, so tests may use m_s1 and
    // m_s2 without checking them.
    void SetUp() override
    {
        m_db = new XQDatabase(new XQTestDataInterface);
        m_db->SetFilename(XQString(L"model.tst"));
        ASSERT_TRUE(m_db->Open(nullptr, nullptr));
        m_source = new CustomSource;
        m_source->internal_setDatabase(m_db.p());
        m_source->internal_setGeometryCount(1);
        m_dir = m_source->directory();
        m_s1 = m_dir->findScalarResultInfo(1);
        m_s2 = m_dir->findScalarResultInfo(2);
        ASSERT_TRUE(m_s1.isValid() && m_s2.isValid());
    }

    // Members are destroyed in reverse order: the infos go first, then the source, and the
    // fixture's database reference last. m_dir is a plain pointer obtained from m_source, so it
    // must not be used after that source is gone.
    zrf::ref<XQDatabase> m_db;
    PtrRef<CustomSource> m_source;
    DataSourceDirectory* m_dir = nullptr;
    ResultInfo m_s1;
    ResultInfo m_s2;
};

} // namespace

TEST_F(CustomResultTest, RegistrationListsReplacesAndRemoves)
{
    PtrRef<SumGenerator> generator = new SumGenerator;
    std::vector<ResultInfo> arguments{m_s1, m_s2};
    // The tensor is registered before the scalar on purpose: the list checked below must come back
    // with the scalar first, so its order does not follow registration.
    const ResultInfo tensor(SYMMETRIC_TENSOR, 40, Str("Custom tensor"), PER_ELEMENT, arguments, generator.get());
    const ResultInfo scalar(SCALAR, 41, Str("Sum"), PER_ELEMENT, arguments, generator.get());
    m_dir->setCustomResultInfo(tensor);
    m_dir->setCustomResultInfo(scalar);

    const ResultInfo listed = m_dir->findScalarResultInfo(41);
    EXPECT_TRUE(listed.isCustom());
    ASSERT_EQ(2u, listed.customResultArguments().size());
    EXPECT_EQ(2, listed.customResultArguments()[1].id());
    const std::vector<ResultInfo> customs = m_dir->customResultInfos();
    ASSERT_EQ(2u, customs.size());
    EXPECT_EQ(SCALAR, customs[0].type());
    EXPECT_EQ(SYMMETRIC_TENSOR, customs[1].type());

    // The infos made above stay alive across the replacement, so the drop by exactly one is the
    // reference of the directory's old entry. Registering the same type and id again must release
    // the former generator.
    const int before = generator->refCount();
    PtrRef<SumGenerator> replacement = new SumGenerator;
    m_dir->setCustomResultInfo(ResultInfo(SCALAR, 41, Str("Sum"), PER_ELEMENT, arguments, replacement.get()));
    EXPECT_EQ(before - 1, generator->refCount());
    EXPECT_EQ(replacement.get(), m_dir->findScalarResultInfo(41).customResultGenerator());

    // Only the scalar is removed; the tensor with id 40 stays until clear.
    m_dir->removeCustomResultInfo(m_dir->findScalarResultInfo(41));
    EXPECT_FALSE(m_dir->findScalarResultInfo(41).isValid());
    EXPECT_EQ(1u, m_dir->customResultInfos().size());
    m_dir->clear();
    EXPECT_TRUE(m_dir->customResultInfos().empty());
}

TEST_F(CustomResultTest, DependenciesAndArgumentExpansion)
{
    PtrRef<SumGenerator> generator = new SumGenerator;
    std::vector<ResultInfo> innerArguments{m_s2, m_s1};
    const ResultInfo inner(SCALAR, 50, Str("B"), PER_ELEMENT, innerArguments, generator.get());
    std::vector<ResultInfo> outerArguments{m_s1, inner};
    const ResultInfo outer(SCALAR, 51, Str("A"), PER_ELEMENT, outerArguments, generator.get());
    // Only base results are listed: the inner result is replaced by its own arguments 2 and 1, in
    // that order. Result 1 is needed twice and appears twice, giving 1, 2, 1. Neither custom
    // result is registered yet, so the arguments held in the infos are enough for this walk.
    const std::vector<ResultInfo> dependencies = m_dir->customResultBaseDependencies(outer);
    ASSERT_EQ(3u, dependencies.size());
    EXPECT_EQ(1, dependencies[0].id());
    EXPECT_EQ(2, dependencies[1].id());
    EXPECT_EQ(1, dependencies[2].id());

    m_dir->setCustomResultInfo(inner);
    m_dir->setCustomResultInfo(outer);
    // Unlike the base dependencies, the expansion also keeps the inner custom result and puts it
    // directly before its own arguments: 1, 50, 2, 1.
    const std::vector<ResultInfo> expanded = m_source->customResultArguments(100, outer);
    ASSERT_EQ(4u, expanded.size());
    EXPECT_EQ(1, expanded[0].id());
    EXPECT_EQ(50, expanded[1].id());
    EXPECT_EQ(2, expanded[2].id());
    EXPECT_EQ(1, expanded[3].id());

    // A needs B and B needs A through the directory: the walk ends, with an error line.
    const ResultInfo aPlain(SCALAR, 60, Str("Loop A"), PER_ELEMENT);
    // Two infos cannot each contain the finished other, so b gets a plain info with id 60. The
    // loop closes only when id 60 is looked up in the directory and found to be custom.
    std::vector<ResultInfo> toA{aPlain};
    const ResultInfo b(SCALAR, 61, Str("Loop B"), PER_ELEMENT, toA, generator.get());
    std::vector<ResultInfo> toB{b};
    const ResultInfo a(SCALAR, 60, Str("Loop A"), PER_ELEMENT, toB, generator.get());
    m_dir->setCustomResultInfo(a);
    m_dir->setCustomResultInfo(b);
    zrf::LogCaptureScope capture("orv.comp.UnstructGrid");
    // Starting at 60, the walk adds 61 and then its argument 60, and stops there instead of
    // expanding 60 a second time.
    const std::vector<ResultInfo> loop = m_source->customResultArguments(100, a);
    ASSERT_EQ(2u, loop.size());
    EXPECT_EQ(61, loop[0].id());
    EXPECT_EQ(60, loop[1].id());
    EXPECT_TRUE(ugLogged(capture, "depends on itself"));
}

TEST_F(CustomResultTest, ComputingRunsTheGeneratorsOnLoadedStates)
{
    XQResultIDArray scalars;
    scalars.AddGrow(XQResultID(1, -1));
    scalars.AddGrow(XQResultID(2, 5));
    XQStateSpec loadSpec;
    loadSpec.m_pScalarResultIDs = &scalars;
    ASSERT_TRUE(m_db->AddState(100, loadSpec, false, nullptr, nullptr));
    // The state was added directly to the database, so the source has to update its own objects
    // before the state can be reached through it.
    DataSourcePrivate::get(m_source.get())->updateLkObjects(orv::UNDEFINED_SIZE_T, -1);

    PtrRef<SumGenerator> failing = new SumGenerator(false);
    PtrRef<SumGenerator> summing = new SumGenerator;
    std::vector<ResultInfo> arguments{m_s1, m_s2};
    // The failing result has the lower id and comes first in the request below, which lets the
    // test see whether the one after it is still computed.
    m_dir->setCustomResultInfo(ResultInfo(SCALAR, 70, Str("Fails"), PER_ELEMENT, arguments, failing.get()));
    m_dir->setCustomResultInfo(ResultInfo(SCALAR, 71, Str("Sum"), PER_ELEMENT, arguments, summing.get()));

    DataStateSpec spec;
    spec.setScalarResultIds({1, 70, 71});
    // When the base results cannot be loaded, the computation must give up before any generator is
    // called.
    m_source->m_dependenciesLoad = false;
    EXPECT_FALSE(m_source->computeCustomResults(100, spec));
    EXPECT_EQ(0, failing->m_calls);
    m_source->m_dependenciesLoad = true;
    // Now the generator of 70 runs once and fails; the summing generator's count of 0 shows that
    // the first failure ends the whole computation.
    EXPECT_FALSE(m_source->computeCustomResults(100, spec));
    EXPECT_EQ(1, failing->m_calls);
    EXPECT_EQ(0, summing->m_calls);

    // With the failing result left out of the request, only 71 is computed, although 70 is still
    // registered.
    spec.setScalarResultIds({71});
    ASSERT_TRUE(m_source->computeCustomResults(100, spec));
    const DataResultGroup* group = m_source->state(0)->resultsFirstGeometry();
    const DataResultScalar* sum = group->scalar(group->scalarIndex(71));
    ASSERT_NE(nullptr, sum);
    const DataResultScalar* first = group->scalar(group->scalarIndex(1));
    const DataResultScalar* second = group->scalar(group->scalarIndex(2));
    EXPECT_DOUBLE_EQ(first->part(0)->value(1) + second->part(0)->value(1), sum->part(0)->value(1));
    double min = 0.0;
    double max = 0.0;
    // The range must describe the computed sums, whose smallest value is expected at index 0.
    ASSERT_TRUE(sum->part(0)->valueRange(&min, &max));
    EXPECT_DOUBLE_EQ(first->part(0)->value(0) + second->part(0)->value(0), min);
}

TEST(DataStateSpec, ResultIdsFromInfosKeepSetsAndTransformation)
{
    // The spec is filled beforehand to separate what setResultIds replaces from what it keeps:
    // scalar id 9 must give way to 1, while set id 3 and the transformation flag must survive.
    DataStateSpec spec;
    spec.setSetIds({3});
    spec.setLoadTransformationResult(true);
    spec.setScalarResultIds({9});
    spec.setResultIds({ResultInfo(SCALAR, 1, Str("S"), PER_NODE), ResultInfo(VECTOR, 2, Str("V"), PER_NODE),
                       ResultInfo(SYMMETRIC_TENSOR, 4, Str("T"), PER_NODE), ResultInfo(DISPLACEMENT, 3, Str("D"), PER_NODE)});
    EXPECT_EQ((std::vector<int>{1}), spec.scalarResultIds());
    EXPECT_EQ((std::vector<int>{2}), spec.vectorResultIds());
    EXPECT_EQ((std::vector<int>{3}), spec.displacementResultIds());
    EXPECT_EQ((std::vector<int>{4}), spec.symmetricTensorResultIds());
    EXPECT_EQ((std::vector<int>{3}), spec.setIds());
    EXPECT_TRUE(spec.loadTransformationResult());
}

// A result's name comes from the file and may be of any length, and every update asks which of the results it
// shows are custom ones. The plain ones are told apart without making their info, whose name and id string would
// each be copied whole at every update (32 MiB each for a name of 8 Mi characters).
TEST_F(CustomResultTest, AnUpdateMakesNoInfoOfThePlainResultsItShows)
{
    // Without a working hook the counters would stay at 0 and the limits below would pass without
    // measuring anything.
    ASSERT_TRUE(zrftest::installAllocationHook(&customCountAllocation)) << "allocations are not counted";
    // The record belongs to the open database, so lengthening its name in place affects both
    // sources, which share that database.
    XQDataResultInfo* record = m_db->GetMetaData()->m_scalarInfos.GetByID(1);
    ASSERT_NE(nullptr, record);
    record->m_name = XQString(std::wstring(8 * 1024 * 1024, L'n').c_str());
    PtrRef<CustomInterfaceSource> interfaceSource = new CustomInterfaceSource;
    interfaceSource->internal_setDatabase(m_db.p());
    interfaceSource->internal_setGeometryCount(1);
    DataStateSpec spec;
    // Both ids are plain results, so neither call has anything to compute or load, and both must
    // report success even though this test adds no state 100.
    spec.setScalarResultIds({1, 2});
    // The spec is built before counting starts, so its own vectors are not part of the
    // measurement.
    customAllocated = 0;
    customCounting = true;
    const bool computed = m_source->computeCustomResults(100, spec);
    const size_t computing = customAllocated;
    customAllocated = 0;
    const bool loaded = interfaceSource->loadCustomResultBaseDependencies(100, spec);
    // Counting ends before the checks, because the test macros may allocate memory themselves.
    customCounting = false;
    EXPECT_TRUE(computed);
    EXPECT_TRUE(loaded);
    // One copy of the long name takes 32 MiB, so a limit of 1 MiB catches a single copy and still
    // leaves room for small allocations.
    EXPECT_LT(computing, 1024u * 1024u);
    EXPECT_LT(customAllocated, 1024u * 1024u);
    // The name must still have its full length, otherwise the low counts would prove nothing.
    EXPECT_EQ(8 * 1024 * 1024, record->m_name.Length());
}
