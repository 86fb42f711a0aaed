/*
 * Drives a data source against an in-memory database and checks that its wrapper objects keep step
 * with the database's own states, geometries, parts, results and sets. The fixture opens the
 * database, attaches it to the source and sets a geometry count of one; each test then changes the
 * database directly or through the source and usually runs an update before comparing the two
 * sides. Raw wrapper pointers are compared to see whether an update reused a wrapper or made
 * another, and reference counts show whether a dropped wrapper let go of its data. Log captures
 * confirm which assertions and messages an operation produced.
 */
#include "OrvUnstructGrid/DataElementSet.h"
#include "OrvUnstructGrid/DataElementSet_p.h"
#include "OrvUnstructGrid/DataGeometry.h"
#include "OrvUnstructGrid/DataGeometry_p.h"
#include "OrvUnstructGrid/DataNodes.h"
#include "OrvUnstructGrid/DataPart.h"
#include "OrvUnstructGrid/DataResultGroup.h"
#include "OrvUnstructGrid/DataResultScalar.h"
#include "OrvUnstructGrid/DataResultScalar_p.h"
#include "OrvUnstructGrid/DataSource.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/DataSource_p.h"
#include "OrvUnstructGrid/DataState.h"
#include "OrvUnstructGrid/DataState_p.h"
#include "OrvUnstructGrid/ResultInfo.h"
#include "OrvUnstructGrid/StateGroupInfo.h"

#include "UgTestSupport.h"

#include "OrvCore/Constants.h"
#include "OrvCore/PtrRef.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogger.h"
#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Data/XQDataFEMGeometryInfo.h"
#include "LibUnstructGrid/Data/XQDataFEMModel.h"
#include "LibUnstructGrid/Data/XQDataScalarResult.h"
#include "LibUnstructGrid/Data/XQDataState.h"
#include "LibUnstructGrid/Data/XQDataResultInfo.h"
#include "LibUnstructGrid/Data/XQDataSet.h"
#include "LibUnstructGrid/Data/XQDataSetManager.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Data/XQStateSpec.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Tests/XQDatabaseTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using orv::PtrRef;
using orv::Str;
using namespace orv::ug;

namespace {

// Concrete source for the fixture. Its dependency hook loads nothing and reports success whatever
// state it is asked for.
class TestDataSource : public DataSource
{
public:
    TestDataSource() : DataSource(3) {}
    bool loadCustomResultBaseDependencies(int, const DataStateSpec&) override { return true; }
};

// The in-memory reader, with a fixed range for every result the database asks for.
class RangeReader : public XQTestDataInterface
{
public:
    bool GetResultMinMax(XQFEMResultType, XQResultID, int, int, XQRealMinMax* minMax) override
    {
        // Counting the calls lets a test tell a range computed from loaded values from one fetched
        // here, even where the returned flag is the same.
        ++m_rangeCalls;
        // The two updates together span -2 to 9, which differs from the 0 to 1 of the loaded
        // scalar, so the numbers also show where a range came from.
        minMax->Update(-2.0, 0);
        minMax->Update(9.0, 1);
        return true;
    }
    int m_rangeCalls = 0;
};

// Shared setup: one reader, one database and one source per test, with a state spec that requests
// one scalar, one vector and one displacement result.
class DataSourceTest : public ::testing::Test
{
protected:
    // Members are initialised in declaration order, so m_reader must stay declared before m_db,
    // which receives it. The source is declared after the database and is therefore destroyed
    // before it.
    DataSourceTest() : m_reader(new RangeReader), m_db(new XQDatabase(m_reader)), m_source(new TestDataSource)
    {
        m_db->SetFilename(XQString(L"model.tst"));
        // These ids come back in the assertions: scalar result 1, vector result 3 and displacement
        // result 4.
        m_scalars.AddGrow(XQResultID(1, -1));
        m_vectors.AddGrow(XQResultID(3, -1));
        m_displacements.AddGrow(4);
        // The spec stores the addresses of the arrays, so the arrays have to live as long as the
        // spec is used. Keeping them all as fixture members ensures that.
        m_spec.m_pScalarResultIDs = &m_scalars;
        m_spec.m_pVectorResultIDs = &m_vectors;
        m_spec.m_pDisplacementResultIDs = &m_displacements;
    }

    void SetUp() override
    {
        // Opening happens here and not in the constructor because the fatal gtest assertions
        // return from the enclosing function, which a constructor does not allow.
        ASSERT_TRUE(m_db->Open(nullptr, nullptr));
        m_source->internal_setDatabase(m_db.p());
        // The database has to be attached first: setting a geometry count on a source without one
        // fails the m_database.notNull() assertion.
        m_source->internal_setGeometryCount(1);
    }

    // Adds one state with the fixture's spec and brings the wrappers up to date. A failed add
    // returns from this helper alone, skipping the update, while the calling test runs on.
    void load(int stateId)
    {
        ASSERT_TRUE(m_db->AddState(stateId, m_spec, false, nullptr, nullptr));
        // An undefined index with state id -1 singles out no frame or state, so the update covers
        // the whole database. Passing an index and an id, such as (0, 100), requests a per-frame
        // update instead.
        sourcePrivate()->updateLkObjects(orv::UNDEFINED_SIZE_T, -1);
    }

    DataSourcePrivate* sourcePrivate() { return DataSourcePrivate::get(m_source.get()); }

    RangeReader* m_reader; // owned by the database
    zrf::ref<XQDatabase> m_db;
    PtrRef<TestDataSource> m_source;
    XQResultIDArray m_scalars;
    XQResultIDArray m_vectors;
    XQIntArray m_displacements;
    XQStateSpec m_spec;
};

} // namespace

// Repeating a full update with nothing changed must hand back the same wrapper pointers, since
// callers may hold on to them. States share a geometry wrapper but have result wrappers of their
// own.
TEST_F(DataSourceTest, FullUpdatesShareGeometriesAndKeepWrappers)
{
    load(100);
    load(101);
    ASSERT_EQ(2u, m_source->stateCount());
    DataState* first = m_source->state(0);
    DataState* second = m_source->state(1);
    EXPECT_EQ(100, first->id());
    EXPECT_EQ(101, second->id());
    DataGeometry* geometry = first->geometry(0);
    ASSERT_NE(nullptr, geometry);
    // Both database states refer to one geometry object, so a second wrapper for it would be a
    // duplicate.
    EXPECT_EQ(geometry, second->geometry(0));
    EXPECT_EQ(10, geometry->id());
    ASSERT_EQ(2u, geometry->partCount());
    EXPECT_NE(nullptr, geometry->part(0)->nodes());
    DataResultGroup* group = first->results(geometry);
    ASSERT_NE(nullptr, group);
    ASSERT_EQ(1u, group->scalarCount());
    DataResultScalar* scalar = group->scalar(0);
    EXPECT_EQ(1, scalar->resultId());
    EXPECT_EQ(PER_ELEMENT, scalar->resultMapping());
    EXPECT_EQ(1u, group->displacementCount());
    EXPECT_EQ(1u, group->vectorCount());
    // The result id is the same in both states, but each state has its own result object and so
    // needs its own wrapper.
    EXPECT_NE(scalar, second->results(geometry)->scalar(0));

    // The capture starts after the two loads, so the logged count of 0 can only come from the next
    // update. Debug level is requested so that this message is recorded.
    zrf::LogCaptureScope capture("orv.comp.UnstructGrid", zrf::Logger::LEVEL_DEBUG);
    sourcePrivate()->updateLkObjects(orv::UNDEFINED_SIZE_T, -1);
    EXPECT_TRUE(ugLogged(capture, "(needToUpdateDataStateArr: 0)"));
    EXPECT_EQ(first, m_source->state(0));
    EXPECT_EQ(geometry, m_source->state(1)->geometry(0));
    EXPECT_EQ(group, first->results(geometry));
    EXPECT_EQ(scalar, group->scalar(0));
    // The 2 is a part id, not a position: the geometry has two parts, at positions 0 and 1, and id
    // 2 belongs to the second.
    EXPECT_EQ(geometry->part(1), m_source->state(0)->findPart(0, 2));

    // A part without a node block in the database loses its node wrapper.
    XQDataFEMGeometry* xqGeometry = m_db->GetFEMGeometryByID(10);
    ASSERT_NE(nullptr, xqGeometry);
    // The geometry object stays the same and only its content changes, so comparing geometry
    // pointers would not reveal this. The update has to look at the parts as well.
    xqGeometry->GetPart(0)->SetNodes(nullptr);
    sourcePrivate()->updateLkObjects(orv::UNDEFINED_SIZE_T, -1);
    EXPECT_EQ(nullptr, geometry->part(0)->nodes());
    EXPECT_NE(nullptr, geometry->part(1)->nodes());
}

TEST_F(DataSourceTest, ReleasedStatesReleaseTheirWrappers)
{
    load(100);
    load(101);
    // The wrappers are held by the source alone; the data-library result they wrap shows whether they let go.
    zrf::ref<XQDataScalarResult> wrapped = m_db->GetStateByID(101)->GetFEMModel(0)->GetScalar(0);
    // Confirms that the result held by the test is the very one wrapped for state 101; otherwise
    // the reference count at the end would prove nothing.
    ASSERT_EQ(DataResultScalarPrivate::get(m_source->state(1)->resultsFirstGeometry()->scalar(0))->xqScalarResult(),
              wrapped.p());
    // The state is removed behind the source's back, so its wrapper stays listed until the next
    // update.
    m_db->GetStates().RemoveAt(1);
    sourcePrivate()->updateLkObjects(orv::UNDEFINED_SIZE_T, -1);
    EXPECT_EQ(1u, m_source->stateCount());
    EXPECT_EQ(orv::UNDEFINED_SIZE_T, m_source->stateIndex(101));
    // The one remaining reference is the test's own. A surviving state, model or wrapper holding
    // the result would raise the count to 2 or more.
    EXPECT_EQ(1, wrapped->refCount());
}

// In the next two tests the wrappers are owned by the data source alone: an update that releases one must
// not hand it to a state it updates later.
TEST_F(DataSourceTest, ScalarDroppedByOneStateAndShownByANewOne)
{
    load(100);
    // State 101 is added without an update, so the update below meets a changed old state and a
    // new state in the same pass.
    ASSERT_TRUE(m_db->AddState(101, m_spec, false, nullptr, nullptr));
    XQDataFEMModel* firstModel = m_db->GetStateByID(100)->GetFEMModel(0);
    XQDataFEMModel* secondModel = m_db->GetStateByID(101)->GetFEMModel(0);
    XQDataScalarResult* moved = firstModel->GetScalar(0);
    // Emptying the second model first leaves the moved result as its only scalar. It is added
    // there before being deleted from the first model, so a model refers to it throughout and the
    // raw pointer does not depend on the wrapper alone.
    secondModel->SetNumScalars(0);
    secondModel->AddScalar(moved);
    firstModel->DeleteScalar(0);
    sourcePrivate()->updateLkObjects(orv::UNDEFINED_SIZE_T, -1);
    ASSERT_EQ(2u, m_source->stateCount());
    EXPECT_EQ(0u, m_source->state(0)->resultsFirstGeometry()->scalarCount());
    const DataResultGroup* shown = m_source->state(1)->resultsFirstGeometry();
    ASSERT_EQ(1u, shown->scalarCount());
    // The wrapper shown by the new state must point at live data. Had the update reused the
    // wrapper released by state 100, this pointer or the id below would no longer match.
    EXPECT_EQ(moved, DataResultScalarPrivate::get(shown->scalar(0))->xqScalarResult());
    EXPECT_EQ(1, shown->scalar(0)->resultId());
    // The second state's model and one wrapper hold the result: the released wrapper let go of it.
    EXPECT_EQ(2, moved->refCount());
}

TEST_F(DataSourceTest, GeometryReloadedWhileANewStateUsesTheOldOne)
{
    load(100);
    ASSERT_TRUE(m_db->AddState(101, m_spec, false, nullptr, nullptr));
    XQDataFEMModel* firstModel = m_db->GetStateByID(100)->GetFEMModel(0);
    // The raw pointer stays valid after the first model switches geometry, because the second
    // state's model still refers to the old one.
    XQDataFEMGeometry* old = firstModel->GetGeometry();
    ASSERT_EQ(old, m_db->GetStateByID(101)->GetFEMModel(0)->GetGeometry());
    {
        zrf::ref<XQDataFEMGeometry> reloaded = new XQDataFEMGeometry;
        // With equal ids the two geometries can be told apart only by object, so an update
        // matching on id alone would mix them up.
        reloaded->SetID(old->GetID());
        firstModel->SetGeometry(reloaded.p());
    }
    sourcePrivate()->updateLkObjects(orv::UNDEFINED_SIZE_T, -1);
    ASSERT_EQ(2u, m_source->stateCount());
    DataGeometry* reloadedWrapper = m_source->state(0)->geometry(0);
    DataGeometry* oldWrapper = m_source->state(1)->geometry(0);
    ASSERT_NE(nullptr, reloadedWrapper);
    ASSERT_NE(nullptr, oldWrapper);
    EXPECT_NE(reloadedWrapper, oldWrapper);
    EXPECT_EQ(firstModel->GetGeometry(), DataGeometryPrivate::get(reloadedWrapper)->xqGeometry());
    // The reloaded geometry was created empty while the old one has two parts, so the part counts
    // show which data each wrapper presents.
    EXPECT_EQ(0u, reloadedWrapper->partCount());
    EXPECT_EQ(old, DataGeometryPrivate::get(oldWrapper)->xqGeometry());
    EXPECT_EQ(2u, oldWrapper->partCount());
    // The result group must refer to the same geometry wrapper as its state, or looking up results
    // by geometry would miss.
    EXPECT_EQ(oldWrapper, m_source->state(1)->resultsFirstGeometry()->geometry());
}

// Each entry pairs the text of a condition with an action that violates it. The entries share one
// fixture and run in order, so what an earlier one changes, such as the unlisted set or the extra
// model, is still there for later ones.
TEST_F(DataSourceTest, FailedAssertionsReportTheirConditionTexts)
{
    load(100);
    // Execution carries on past a failed assertion, which lets the remaining entries run.
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    const struct
    {
        const char* condition;
        std::function<void()> breakIt;
    } cases[] = {
        {"m_database.notNull()", [] { PtrRef<TestDataSource> bare = new TestDataSource; bare->internal_setGeometryCount(1); }},
        {"m_database.notNull()",
         [] { PtrRef<TestDataSource> bare = new TestDataSource; DataSourcePrivate::get(bare.get())->updateLkObjects(orv::UNDEFINED_SIZE_T, -1); }},
        {"m_dataElementSets.size() == (size_t)m_database->GetSetManager()->GetNumSets()",
         [this] {
             // The set goes straight to the manager and gets no wrapper, so the source lists 0
             // sets where the manager has 1.
             zrf::ref<XQDataSet> unlisted = new XQDataSet;
             unlisted->SetID(30);
             m_db->GetSetManager()->AddSet(unlisted.p());
             m_source->removeAllElementSets();
         }},
        {"stateIdx != orv::UNDEFINED_SIZE_T",
         [this] { sourcePrivate()->computeCustomResult(m_source.get(), 999, ResultInfo(SCALAR, 1, Str("S"), PER_NODE)); }},
        {"m_xqState->GetNumFEMModels() == (int)m_resultGroups.size()",
         [this] {
             // State 100 now has two models against the single result group that its wrapper was
             // built with.
             m_db->GetStateByID(100)->AddFEMModel(new XQDataFEMModel);
             sourcePrivate()->updateLkObjects(orv::UNDEFINED_SIZE_T, -1);
         }},
        {"resultInfo.type() == orv::ug::SCALAR",
         [this] { m_source->directory()->setScalarResultInfo(ResultInfo(VECTOR, 3, Str("V"), PER_NODE)); }},
        {"xqStateGroupInfo->GetGroup()",
         [this] { m_source->directory()->setStateGroupInfo(StateGroupInfo(100, Str("Not a group"))); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.condition);
        // A fresh capture for each entry keeps an earlier message from satisfying a later check.
        // This matters for the first two entries, which expect the same text.
        zrf::LogCaptureScope capture("orv.zrf");
        c.breakIt();
        EXPECT_TRUE(ugLogged(capture, (std::string("(") + c.condition + ")").c_str()));
    }
}

// One database state can be shown as several frames. Each frame index gets a state wrapper of its
// own, though all carry the same state id.
TEST_F(DataSourceTest, PerFrameUpdatesAppendAWrapperPerFrame)
{
    ASSERT_TRUE(m_db->AddState(100, m_spec, false, nullptr, nullptr));
    sourcePrivate()->updateLkObjects(0, 100);
    sourcePrivate()->updateLkObjects(1, 100);
    ASSERT_EQ(2u, m_source->stateCount());
    EXPECT_NE(m_source->state(0), m_source->state(1));
    EXPECT_EQ(100, m_source->state(1)->id());
    // With two wrappers under id 100, the lookup by id yields the first.
    EXPECT_EQ(0u, m_source->stateIndex(100));
    // Both frames wrap the one database geometry with one wrapper.
    EXPECT_EQ(m_source->state(0)->geometry(0), m_source->state(1)->geometry(0));
    // Updating frame 0 starts the list afresh: the two wrappers are cut down to one rather than a
    // third being appended.
    sourcePrivate()->updateLkObjects(0, 100);
    EXPECT_EQ(1u, m_source->stateCount());
}

// A single-state update looks again only at wrappers appended since the last one while the database's list
// has merely grown; a state the database replaced in place (or an id it renamed) must still be noticed.
TEST_F(DataSourceTest, SingleStateUpdatesNoticeChangesBehindTheLastCheckedState)
{
    for (int id : {100, 101})
    {
        ASSERT_TRUE(m_db->AddState(id, m_spec, false, nullptr, nullptr));
        // Updating after each add means both states have already been checked once before the
        // first is replaced below.
        sourcePrivate()->updateStateLkObjects(id);
    }
    ASSERT_EQ(2u, m_source->stateCount());

    zrf::ref<XQDataState> replacement(new XQDataState);
    // The replacement takes over id 100, so comparing ids would find nothing changed; only the
    // object differs.
    replacement->SetID(100);
    m_db->GetStates().SetAt(0, replacement.p());
    // The list also grows from 2 to 3, so the replacement at position 0 is hidden behind what
    // looks like a plain append.
    ASSERT_TRUE(m_db->AddState(102, m_spec, false, nullptr, nullptr));
    sourcePrivate()->updateStateLkObjects(102);
    ASSERT_EQ(3u, m_source->stateCount());
    // The update named only state 102, yet the wrapper at position 0 must already refer to the
    // replacement.
    EXPECT_EQ(replacement.p(), DataStatePrivate::get(m_source->state(0))->xqState());
    EXPECT_EQ(102, m_source->state(2)->id());
    EXPECT_EQ(2u, m_source->stateIndex(102));
}

TEST_F(DataSourceTest, ElementSetsFollowTheSetManager)
{
    XQIntArray setIds;
    setIds.AddGrow(20);
    // The set has to be in the database before load(), whose update creates the wrapper for it.
    ASSERT_TRUE(m_db->AddSets(&setIds, nullptr));
    load(100);
    ASSERT_EQ(1u, m_source->elementSetCount());
    DataElementSet* set = m_source->elementSet(0);
    EXPECT_EQ(20, set->id());
    // An update without changes must keep the existing set wrapper.
    sourcePrivate()->updateLkObjects(orv::UNDEFINED_SIZE_T, -1);
    EXPECT_EQ(set, m_source->elementSet(0));

    // Another data-model set under the same id gets a wrapper of its own.
    XQDataSetManager* manager = m_db->GetSetManager();
    manager->DeleteSet(0);
    zrf::ref<XQDataSet> other = new XQDataSet;
    other->SetID(20);
    manager->AddSet(other.p());
    sourcePrivate()->updateLkObjects(orv::UNDEFINED_SIZE_T, -1);
    ASSERT_EQ(1u, m_source->elementSetCount());
    EXPECT_NE(set, m_source->elementSet(0));
    EXPECT_EQ(other.p(), DataElementSetPrivate::get(m_source->elementSet(0))->xqSet());

    // A set the manager refuses (id taken) is not listed either, so later adds still agree on the counts.
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    PtrRef<DataElementSet> taken = new DataElementSet(20);
    m_source->addElementSet(taken.get());
    EXPECT_EQ(1u, m_source->elementSetCount());
    EXPECT_EQ(1, manager->GetNumSets());
    // Started after the refused add, so the check for "ASSERT" below judges only the accepted add
    // and the removal.
    zrf::LogCaptureScope capture;
    PtrRef<DataElementSet> fresh = new DataElementSet(-1);
    m_source->addElementSet(fresh.get());
    EXPECT_EQ(2u, m_source->elementSetCount());
    EXPECT_EQ(2, manager->GetNumSets());
    // Removal has to reach both the source's list and the manager, since a mismatch of their
    // counts would log an assertion.
    m_source->removeElementSet(fresh.get());
    EXPECT_EQ(1u, m_source->elementSetCount());
    EXPECT_FALSE(ugLogged(capture, "ASSERT"));
    m_source->removeAllElementSets();
    EXPECT_EQ(0u, m_source->elementSetCount());
    EXPECT_EQ(0, manager->GetNumSets());
}

TEST_F(DataSourceTest, AddStateRefusesAnotherGeometryCount)
{
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    // The state has id 5 and two geometries, while the fixture set the source to one.
    PtrRef<DataState> twoGeometries = new DataState(5, 2);
    EXPECT_FALSE(sourcePrivate()->addState(twoGeometries.get()));
    EXPECT_TRUE(ugLogged(capture, "All states in a DataSource must have the same number of geometries"));
    // A refusal must leave both sides untouched; a state left in only one of them would put the
    // lists out of step.
    EXPECT_EQ(0u, m_source->stateCount());
    EXPECT_EQ(0, m_db->GetNumStates());

    // Equal ids are accepted, so both states are listed and the lookup by id 5 returns the first,
    // at index 0.
    EXPECT_TRUE(sourcePrivate()->addState(new DataState(5, 1)));
    EXPECT_TRUE(sourcePrivate()->addState(new DataState(5, 1)));
    EXPECT_EQ(2, m_db->GetNumStates());
    EXPECT_EQ(0u, m_source->stateIndex(5));
    // An index just past the last state yields null.
    EXPECT_EQ(nullptr, m_source->state(2));
    // The argument is a position, not an id: one of the two states with id 5 goes and the other
    // stays, in the source and the database alike.
    sourcePrivate()->removeState(0);
    EXPECT_EQ(1u, m_source->stateCount());
    EXPECT_EQ(1, m_db->GetNumStates());
    sourcePrivate()->removeAllStates();
    EXPECT_EQ(0, m_db->GetNumStates());
}

TEST_F(DataSourceTest, ResultIdsFromTheMetadata)
{
    // A negative id is kept as it is and paired with section -1.
    const XQResultID negative = sourcePrivate()->getXQResultID(XQ_RESTYPE_SCALAR, -3);
    EXPECT_EQ(-3, negative.GetResultID());
    EXPECT_EQ(-1, negative.GetSectionID());
    // The caller gives only result id 2; section 5 is filled in from the metadata.
    EXPECT_EQ(5, sourcePrivate()->getXQResultID(XQ_RESTYPE_SCALAR, 2).GetSectionID());

    zrf::LogCaptureScope capture("orv.comp.UnstructGrid");
    const XQResultID missing = sourcePrivate()->getXQResultID(XQ_RESTYPE_SCALAR, 42);
    // An id that the metadata does not know is not passed through like the negative one: both
    // fields become -1 and a message is logged.
    EXPECT_EQ(-1, missing.GetResultID());
    EXPECT_EQ(-1, missing.GetSectionID());
    EXPECT_TRUE(ugLogged(capture, "Result of type 1 with ID 42 did not have any corresponding result Info."));

    // No displacement is marked as default yet, so -1 is returned. Flagging the first entry then
    // makes its id, 4, the answer.
    EXPECT_EQ(-1, m_source->defaultDispacementResultId());
    m_db->GetMetaData()->m_displacementInfos[0]->m_isDefaultDisplacement = true;
    EXPECT_EQ(4, m_source->defaultDispacementResultId());
    // A source without a database also answers -1.
    PtrRef<TestDataSource> bare = new TestDataSource;
    EXPECT_EQ(-1, bare->defaultDispacementResultId());
}

TEST_F(DataSourceTest, ResultRangesFromLoadedValuesOrTheReader)
{
    load(100);
    double min = 0.0;
    double max = 0.0;
    // Loaded values: state 100's stress is the element index.
    ASSERT_TRUE(sourcePrivate()->resultRange(XQ_RESTYPE_SCALAR, 100, 1, &min, &max));
    EXPECT_EQ(0.0, min);
    // The element indexes run from 0 to 1. As min and max both started at 0, it is this maximum
    // that proves a range was written.
    EXPECT_EQ(1.0, max);
    EXPECT_EQ(0, m_reader->m_rangeCalls);
    // Every node moved by (0, 0, 0.5): a constant range goes to the reader.
    ASSERT_TRUE(sourcePrivate()->resultRange(XQ_RESTYPE_DISPLACEMENT, 100, 4, &min, &max));
    EXPECT_EQ(-2.0, min);
    EXPECT_EQ(9.0, max);
    EXPECT_EQ(1, m_reader->m_rangeCalls);
    // A state not loaded goes to the reader.
    min = max = 0.0;
    // State 102 was never added to the database, so there are no loaded values to scan.
    ASSERT_TRUE(sourcePrivate()->resultRange(XQ_RESTYPE_SCALAR, 102, 1, &min, &max));
    EXPECT_EQ(9.0, max);
    EXPECT_EQ(2, m_reader->m_rangeCalls);

    // Geometry count 0: no range, nothing written.
    sourcePrivate()->setGeometryCount(0);
    // The value 7 occurs in neither range used here, so any write to the outputs would show.
    min = max = 7.0;
    // The same request succeeded through the reader just before, so the geometry count alone
    // causes the refusal.
    EXPECT_FALSE(sourcePrivate()->resultRange(XQ_RESTYPE_SCALAR, 102, 1, &min, &max));
    EXPECT_EQ(7.0, min);
    EXPECT_EQ(7.0, max);

    // No reader.
    PtrRef<TestDataSource> readerless = new TestDataSource;
    zrf::ref<XQDatabase> empty = new XQDatabase(nullptr);
    readerless->internal_setDatabase(empty.p());
    // A count of 1 rules out the zero-count refusal, leaving the missing reader as the cause of
    // the failure.
    readerless->internal_setGeometryCount(1);
    EXPECT_FALSE(DataSourcePrivate::get(readerless.get())->resultRange(XQ_RESTYPE_SCALAR, 100, -1, &min, &max));
}

TEST_F(DataSourceTest, PartInfosFollowTheGeometry)
{
    XQDataFEMGeometryInfo* info = m_db->GetMetaData()->m_femGeometryInfos[0];
    // A free-standing geometry is enough here, because the part infos are filled from whatever
    // geometry is passed in.
    PtrRef<DataGeometry> geometry = new DataGeometry;
    // The ids 7 and 1 are deliberately out of ascending order, which shows that infos follow part
    // position and are not sorted by id.
    geometry->addPart(new DataPart(7));
    geometry->addPart(new DataPart(1));
    // Two infos for two parts: ids taken by position.
    sourcePrivate()->updatePartInfoFromGeometry(0, geometry.get());
    ASSERT_EQ(2, info->m_partInfos.GetSize());
    EXPECT_EQ(7, info->m_partInfos[0]->m_id);
    EXPECT_EQ(1, info->m_partInfos[1]->m_id);

    // With no infos left, the counts differ (0 against 2), so the entries are created anew with
    // names built from the part ids.
    info->m_partInfos.RemoveAll();
    sourcePrivate()->updatePartInfoFromGeometry(0, geometry.get());
    ASSERT_EQ(2, info->m_partInfos.GetSize());
    EXPECT_EQ(XQString(L"Part Id: 7"), info->m_partInfos[0]->m_name);

    // A third part makes the counts differ again, 2 infos against 3 parts, and the update has to
    // bring the list up to 3.
    geometry->addPart(new DataPart(9));
    sourcePrivate()->updatePartInfoFromGeometry(0, geometry.get());
    ASSERT_EQ(3, info->m_partInfos.GetSize());
    EXPECT_EQ(9, info->m_partInfos[2]->m_id);
}
