/*
 * Runs an unstructured-grid database against a reader made for testing and checks which calls
 * reach that reader, what the log says and which loaded objects are shared, replaced or dropped.
 * The fixture owns a database with a scripted reader behind it and a standard request; a test sets
 * switches on the reader, opens the database, adds states and compares call counters, messages and
 * object addresses. Reader content is set before the open or reload that has to see it. The last
 * part needs no file: it compares the state list's lookup by ID with a plain scan after many kinds
 * of change.
 */
#include "XQDatabaseTestSupport.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQPartItem.h"
#include "LibUnstructGrid/Data/XQDataFEMGeometryPtrArray.h"
#include "LibUnstructGrid/Data/XQDataFEMModelPtrArray.h"
#include "LibUnstructGrid/Data/XQDataSetManager.h"
#include "LibUnstructGrid/Data/XQDataVisibilityResult.h"
#include "LibUnstructGrid/Data/XQDataSetQueries.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Data/XQDataState.h"
#include "LibUnstructGrid/Data/XQDataStateIPArray.h"
#include "LibUnstructGrid/Data/XQStateSpec.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Copies the captured messages in their logged order into standard strings, so that tests can
// index them, compare them as a whole and have gtest print them on a mismatch.
std::vector<std::string> Messages(zrf::LogCaptureScope& scope)
{
    std::vector<std::string> out;
    for (const zrf::String& message : scope.messages()) {
        out.push_back(message.toUtf8String());
    }
    return out;
}

// The whole message has to equal the text. For messages that end in a varying value, such as a
// time, use CountPrefix instead.
bool HasMessage(zrf::LogCaptureScope& scope, const std::string& text)
{
    const std::vector<std::string> messages = Messages(scope);
    return std::find(messages.begin(), messages.end(), text) != messages.end();
}

// Counts messages that start with the prefix, which suits lines ending in a measured time.
int CountPrefix(zrf::LogCaptureScope& scope, const std::string& prefix)
{
    int count = 0;
    for (const std::string& message : Messages(scope)) {
        // compare() clamps its range to the message length, so a message shorter than the prefix
        // compares unequal and is not counted.
        count += message.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
    }
    return count;
}

// Gives each test a fresh, still closed database, its reader, and a request for one scalar, one
// vector and one displacement result. Tests switch reader flags before the call that should meet
// them.
class XQDatabaseTest : public ::testing::Test
{
protected:
    // The reader is created first because m_reader is declared before m_db, and members are
    // initialised in declaration order. The database then takes the raw pointer over, so the
    // fixture must not delete it.
    XQDatabaseTest() : m_reader(new XQTestDataInterface), m_db(new XQDatabase(m_reader))
    {
        m_db->SetFilename(XQString(L"model.tst"));
        // A fixed ID makes the log text predictable: the tests expect "Database ID: 7".
        m_db->m_id = 7;
        m_scalars.AddGrow(XQResultID(1, -1));
        m_vectors.AddGrow(XQResultID(3, -1));
        m_displacements.AddGrow(4);
        // The spec stores addresses, not copies. The arrays are members of the fixture, so they
        // live as long as the spec does.
        m_spec.m_pScalarResultIDs = &m_scalars;
        m_spec.m_pVectorResultIDs = &m_vectors;
        m_spec.m_pDisplacementResultIDs = &m_displacements;
    }

    // Opens the database and loads states 100, 101 and 102 with the current m_spec, so a test must
    // extend the spec or set reader flags beforehand. A failed ASSERT in here leaves only this
    // helper, and the calling test goes on.
    void OpenAndLoadAll()
    {
        ASSERT_TRUE(m_db->Open(nullptr, nullptr));
        for (int id = 100; id <= 102; ++id) {
            ASSERT_TRUE(m_db->AddState(id, m_spec, false, nullptr, nullptr));
        }
    }

    // Looks up the model afresh on each call, so a test sees the current one after a reload or
    // deletion. Index 0 is the only model index the tests use.
    XQDataFEMModel* Model(int stateID) { return m_db->GetFEMModel(stateID, 0); }

    XQTestDataInterface* m_reader;  // owned by the database
    zrf::ref<XQDatabase> m_db;
    XQResultIDArray m_scalars;
    XQResultIDArray m_vectors;
    XQIntArray m_displacements;
    XQStateSpec m_spec;
};

// Checks the effect of opening and the exact log sequence, then that closing reverts IsOpen().
TEST_F(XQDatabaseTest, OpenFillsMetaDataAndLogs)
{
    zrf::LogCaptureScope capture(zrf::String("orv.zrf.unstruct"), 3);
    ASSERT_TRUE(m_db->Open(nullptr, nullptr));
    EXPECT_TRUE(m_db->IsOpen());
    EXPECT_EQ(m_reader->m_openedFiles.GetNumItems(), 1);
    EXPECT_TRUE(m_reader->m_openedFiles[0] == XQString(L"model.tst"));
    // The primary file name replaces what the reader put there.
    EXPECT_TRUE(m_db->GetMetaData()->m_simulationInfo.m_filename == XQString(L"model.tst"));
    EXPECT_EQ(m_db->GetMetaData()->m_stateInfos.GetSize(), 3);
    const std::vector<std::string> messages = Messages(capture);
    // Fatal on purpose: the lines below index three messages and would read past the end of a
    // shorter vector.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "XQDatabase::Open() called. Database ID: 7");
    EXPECT_EQ(messages[1], "Interface created. Type: 1");
    // rfind with start position 0 can match only at the beginning, so this is a prefix test that
    // leaves the measured time open.
    EXPECT_EQ(messages[2].rfind("Database opened. Time used: ", 0), 0u);
    EXPECT_TRUE(m_db->Close());
    EXPECT_FALSE(m_db->IsOpen());
}

// A reader that reports a missing file makes Open() fail, with the reason handed to the caller
// through the XQError argument, and the database stays closed.
TEST_F(XQDatabaseTest, OpenFailsWhenTheReaderCannotOpen)
{
    zrf::LogCaptureScope capture(zrf::String("orv.zrf.unstruct"), 3);
    m_reader->m_fileExists = false;
    XQError error;
    EXPECT_FALSE(m_db->Open(nullptr, &error));
    EXPECT_EQ(error.GetError(), XQError::XQ_ERR_FILE_NOT_FOUND);
    EXPECT_TRUE(HasMessage(capture, "Error opening database via interface."));
    EXPECT_FALSE(m_db->IsOpen());
}

// With a null reader, load calls report success but do nothing: AddState() returns true and still
// leaves zero states. Callers cannot take a true result as proof that a state exists.
TEST_F(XQDatabaseTest, DatabaseWithoutReaderLoadsNothing)
{
    zrf::ref<XQDatabase> db(new XQDatabase(nullptr));
    EXPECT_FALSE(db->IsOpen());
    EXPECT_TRUE(db->Close());
    EXPECT_TRUE(db->AddState(100, m_spec, false, nullptr, nullptr));
    EXPECT_EQ(db->GetNumStates(), 0);
    XQIntArray sets;
    sets.AddGrow(20);
    EXPECT_TRUE(db->AddSets(&sets, nullptr));
    EXPECT_TRUE(db->DeleteUnreferencedItems());
}

// Loads three states that use the same geometry and checks that it is read once, then shared by
// pointer, while results are read for each state.
TEST_F(XQDatabaseTest, ThreeStatesShareOneGeometry)
{
    ASSERT_TRUE(m_db->Open(nullptr, nullptr));
    zrf::LogCaptureScope capture(zrf::String("orv.zrf.unstruct"), 3);

    XQRecordingProgress first;
    // The geometry takes progress to 50, and the whole part of (100 - 50) / 3 is 16 per result:
    // 66, 82, 98. The last jump to 100 makes up for the lost remainder.
    ASSERT_TRUE(m_db->AddState(100, m_spec, false, &first, nullptr));
    // Geometry 5 to 50, three results in steps of 16 from 50, then 100.
    EXPECT_EQ(first.m_values, (std::vector<int>{5, 50, 66, 82, 98, 100}));
    EXPECT_TRUE(HasMessage(capture, "XQDatabase::AddState() called. Database ID: 7"));
    EXPECT_TRUE(HasMessage(capture, "Adding a new state with id: 100"));
    EXPECT_EQ(CountPrefix(capture, "Geometry loaded from current interface. GeoID: 10 Time used: "), 1);
    EXPECT_TRUE(HasMessage(capture, "Scalar result Stress"));
    EXPECT_TRUE(HasMessage(capture, "Vector result Velocity"));
    // The request names three results, one each of scalar, vector and displacement, and three load
    // times are expected.
    EXPECT_EQ(CountPrefix(capture, "Load time "), 3);
    EXPECT_EQ(CountPrefix(capture, "AddState() done. Time used: "), 1);

    for (int id = 101; id <= 102; ++id) {
        XQRecordingProgress progress;
        // Without a geometry to read the results share the range from 5 on: (100 - 5) / 3 gives
        // 31, hence 36, 67, 98 and the closing 100.
        ASSERT_TRUE(m_db->AddState(id, m_spec, false, &progress, nullptr));
        // No geometry read: three results in steps of 31 from 5.
        EXPECT_EQ(progress.m_values, (std::vector<int>{5, 36, 67, 98, 100}));
        // Sub-ranges opened during the load have to be closed again, otherwise a caller's later
        // progress would be scaled into the wrong range.
        EXPECT_EQ(progress.GetDepth(), 0);
    }
    // The capture spans all three loads: the first one reads geometry 10, the other two reuse it.
    EXPECT_EQ(CountPrefix(capture, "Geometry reused from another state. GeoID: 10"), 2);
    EXPECT_EQ(m_reader->m_geometryCalls, 1);
    EXPECT_EQ(m_reader->m_scalarCalls, 3);

    ASSERT_EQ(m_db->GetNumStates(), 3);
    XQDataFEMGeometry* geometry = Model(100)->GetGeometry();
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(geometry->GetID(), 10);
    // Comparing addresses proves that the object itself is shared; equal IDs would also hold for
    // two separate copies.
    EXPECT_EQ(Model(101)->GetGeometry(), geometry);
    EXPECT_EQ(Model(102)->GetGeometry(), geometry);
    EXPECT_EQ(m_db->GetState(0)->GetTotalNumNodes(), 12 + 8);
    EXPECT_TRUE(m_db->VerifyFEMGeometryIDs());
    // 0 is free because the only loaded geometry has ID 10.
    EXPECT_EQ(m_db->GetUnusedFEMGeometryID(), 0);

    // Results carry the requested IDs; element-based scalars got node averages.
    const XQDataScalarResult* stress = Model(101)->GetScalarByID(XQResultID(1, -1));
    ASSERT_NE(stress, nullptr);
    // In state 101, part index 0 holds 10 and 11 for its two elements, so index 1 gives 11.
    EXPECT_DOUBLE_EQ(stress->GetPart(0)->GetValue(1), 11.0);
    EXPECT_NE(stress->GetPart(0)->GetNodeAverageResults(), nullptr);
    EXPECT_NE(Model(101)->GetVectorByID(XQResultID(3, -1)), nullptr);
    EXPECT_NE(Model(101)->GetDisplacementsByID(4), nullptr);
}

// Follows the reader's cumulative counters through four kinds of load: repeated, with a stale
// scalar, with a stale geometry, and forced. Each expected count builds on the one before, so
// inserting a load in the middle shifts the numbers that follow.
TEST_F(XQDatabaseTest, LoadedResultsAreReusedUnlessForcedOrStale)
{
    XQResultIDArray elementResults;
    elementResults.AddGrow(XQResultID(9, -1));
    // Has to be set before the states are loaded, so that the element result is part of the first
    // load and later loads can be seen to reuse it.
    m_spec.m_pElementResultIDs = &elementResults;
    OpenAndLoadAll();
    EXPECT_EQ(m_reader->m_scalarCalls, 3);

    // Asking again for a state that is already complete reads nothing: the counters stay at 1
    // geometry, 3 scalars and 3 element results.
    ASSERT_TRUE(m_db->AddState(100, m_spec, false, nullptr, nullptr));
    EXPECT_EQ(m_reader->m_geometryCalls, 1);
    EXPECT_EQ(m_reader->m_scalarCalls, 3);
    EXPECT_EQ(m_reader->m_elementCalls, 3);

    // A stale scalar is read again (and leaves the stale set); an element result is not stale-checked.
    m_db->SetResultAsStale(XQ_RESTYPE_SCALAR, XQResultID(1, -1));
    XQDataScalarResult* old = Model(100)->GetScalarByID(XQResultID(1, -1));
    EXPECT_TRUE(m_db->IsObjectStale(old));
    ASSERT_TRUE(m_db->AddState(100, m_spec, false, nullptr, nullptr));
    // Only the stale scalar of state 100 is read again, which takes the count from 3 to 4.
    EXPECT_EQ(m_reader->m_scalarCalls, 4);
    EXPECT_EQ(m_reader->m_elementCalls, 3);
    // The new scalar replaces the old one under the same ID; it is not added beside it.
    EXPECT_EQ(Model(100)->GetNumScalars(), 1);
    EXPECT_NE(Model(100)->GetScalarByID(XQResultID(1, -1)), old);

    // A stale geometry is read again for the model being loaded only.
    m_db->SetGeometryAsStale(0);
    // Taken from state 101 before the load, so that the checks below can tell which model received
    // a new geometry and which kept the common one.
    XQDataFEMGeometry* shared = Model(101)->GetGeometry();
    ASSERT_TRUE(m_db->AddState(100, m_spec, false, nullptr, nullptr));
    EXPECT_EQ(m_reader->m_geometryCalls, 2);
    EXPECT_NE(Model(100)->GetGeometry(), shared);
    EXPECT_EQ(Model(101)->GetGeometry(), shared);
    // States 100 and 101 now hold different geometry objects, and the consistency check reports
    // that.
    EXPECT_FALSE(m_db->VerifyFEMGeometryIDs());
    // Without this, the counts after the forced load could also be explained by leftover stale
    // marks.
    m_db->ClearStaleFlags();

    // Forcing reads everything again.
    ASSERT_TRUE(m_db->AddState(102, m_spec, true, nullptr, nullptr));
    EXPECT_EQ(m_reader->m_geometryCalls, 3);
    // The stale geometry load left the scalar count at 4, since the results in state 100 were
    // kept. The forced load adds one, giving 5; element results go from 3 to 4 in the same way.
    EXPECT_EQ(m_reader->m_scalarCalls, 5);
    EXPECT_EQ(m_reader->m_elementCalls, 4);
}

// Covers requests that contradict the meta data: a missing or unknown section, a known section the
// result lacks, a section for a result that has none, and an unknown result ID. Each has its own
// message.
TEST_F(XQDatabaseTest, RequestErrorsAreLoggedAndFail)
{
    ASSERT_TRUE(m_db->Open(nullptr, nullptr));
    struct Case
    {
        int resultID;
        int sectionID;
        const char* message;
    };
    const Case cases[] = {
        {2, -1, "Illegal result section specified: -1"},
        {2, 7, "Illegal result section specified: 7"},
        {2, 6, "Section \"Bottom\" not available for result \"Pressure\""},
        {1, 2, "Section 2 specified for results with no section information: \"Stress\""},
        {99, -1, "Could not find meta data for scalar result with ID: 99"},
    };
    // Each case gets its own capture and spec, so a message from one case cannot satisfy the next.
    // The streamed text names the failing case.
    for (const Case& c : cases) {
        zrf::LogCaptureScope capture(zrf::String("orv.zrf.unstruct"), 3);
        XQResultIDArray scalars;
        scalars.AddGrow(XQResultID(c.resultID, c.sectionID));
        XQStateSpec spec;
        spec.m_pScalarResultIDs = &scalars;
        EXPECT_FALSE(m_db->AddState(100, spec, false, nullptr, nullptr)) << c.message;
        EXPECT_TRUE(HasMessage(capture, c.message)) << c.message;
    }
    // The section that the result has loads.
    XQResultIDArray scalars;
    // Result 2 is refused with sections -1, 6 and 7 above but accepted with 5, so the refusals
    // come from the section and not from the result.
    scalars.AddGrow(XQResultID(2, 5));
    XQStateSpec spec;
    spec.m_pScalarResultIDs = &scalars;
    ASSERT_TRUE(m_db->AddState(100, spec, false, nullptr, nullptr));
    const XQDataScalarResult* pressure = Model(100)->GetScalarByID(XQResultID(2, 5));
    ASSERT_NE(pressure, nullptr);
    EXPECT_DOUBLE_EQ(pressure->GetPart(0)->GetValue(0), 1000.0);

    zrf::LogCaptureScope capture(zrf::String("orv.zrf.unstruct"), 3);
    // An unknown state ID is turned down before a state is added, so the count must not move. This
    // differs from a result that fails to load, which leaves its state in the list.
    const int statesBefore = m_db->GetNumStates();
    EXPECT_FALSE(m_db->AddState(555, m_spec, false, nullptr, nullptr));
    EXPECT_TRUE(HasMessage(capture, "No state found or specified"));
    EXPECT_EQ(m_db->GetNumStates(), statesBefore);
}

// A displacement result with undefined values fails the load, yet the state and the results loaded
// before it remain. The caller gets false together with a partly filled state.
TEST_F(XQDatabaseTest, UndefinedDisplacementsAreRefused)
{
    m_reader->m_content.undefinedDisplacement = true;
    ASSERT_TRUE(m_db->Open(nullptr, nullptr));
    zrf::LogCaptureScope capture(zrf::String("orv.zrf.unstruct"), 3);
    EXPECT_FALSE(m_db->AddState(100, m_spec, false, nullptr, nullptr));
    EXPECT_TRUE(HasMessage(capture, "Undefined displacement results are not allowed."));
    ASSERT_NE(Model(100), nullptr);
    EXPECT_EQ(Model(100)->GetDisplacementsByID(4), nullptr);
    // What was loaded before the failure stays.
    EXPECT_NE(Model(100)->GetScalarByID(XQResultID(1, -1)), nullptr);
}

// A scalar whose size does not match the geometry is refused and never attached to the model, so
// lookups by its ID give null. The state itself stays.
TEST_F(XQDatabaseTest, ResultsThatDoNotFitTheGeometryAreRefused)
{
    m_reader->m_shortScalar = true;
    ASSERT_TRUE(m_db->Open(nullptr, nullptr));
    zrf::LogCaptureScope capture(zrf::String("orv.zrf.unstruct"), 3);
    EXPECT_FALSE(m_db->AddState(100, m_spec, false, nullptr, nullptr));
    EXPECT_TRUE(HasMessage(capture, "The scalar result with ID 1 does not match the geometry of state ID: 100"));
    ASSERT_NE(Model(100), nullptr);
    EXPECT_EQ(Model(100)->GetScalarByID(XQResultID(1, -1)), nullptr);
}

// Visibility is treated more leniently than other results: a part of the wrong size is dropped
// with a message while AddState() still succeeds.
TEST_F(XQDatabaseTest, VisibilityThatDoesNotFitTheGeometryIsIgnored)
{
    m_reader->m_longVisibility = true;
    XQIntArray visibility;
    visibility.AddGrow(8);
    m_spec.m_pVisibilityResultIDs = &visibility;
    ASSERT_TRUE(m_db->Open(nullptr, nullptr));
    zrf::LogCaptureScope capture(zrf::String("orv.zrf.unstruct"), 3);
    ASSERT_TRUE(m_db->AddState(100, m_spec, false, nullptr, nullptr));
    EXPECT_TRUE(HasMessage(capture, "The visibility result with ID 8 does not match the geometry of state ID: 100; "
                                    "its mismatched parts are ignored."));
    // Every other result of the state is there.
    EXPECT_NE(Model(100)->GetScalarByID(XQResultID(1, -1)), nullptr);
    EXPECT_NE(Model(100)->GetVectorByID(XQResultID(3, -1)), nullptr);
    EXPECT_NE(Model(100)->GetDisplacementsByID(4), nullptr);
    // The result object exists even though one of its parts was dropped, so code that reads it
    // must check each part for null.
    const XQDataVisibilityResult* result = Model(100)->GetVisibilityResultByID(8);
    ASSERT_NE(result, nullptr);
    // The part that fits keeps its bytes; the part that does not has none, so every element of it is shown.
    ASSERT_NE(result->GetPart(0), nullptr);
    // Element 0 is hidden and element 1 shown, which proves that real data was kept; a missing
    // part would show both.
    EXPECT_FALSE(result->GetPart(0)->IsElementVisible(0));
    EXPECT_TRUE(result->GetPart(0)->IsElementVisible(1));
    EXPECT_EQ(result->GetPart(1), nullptr);
}

// Lets a load break off at two depths, in the geometry and then in a scalar. Either way the
// caller's progress object must be back at depth 0 with its full range of 0 to 100.
TEST_F(XQDatabaseTest, FailedLoadEndsItsProgressSubRange)
{
    ASSERT_TRUE(m_db->Open(nullptr, nullptr));
    zrf::LogCaptureScope capture(zrf::String("orv.zrf.unstruct"), 3);

    m_reader->m_failGeometry = true;
    XQRecordingProgress geometryProgress;
    EXPECT_FALSE(m_db->AddState(100, m_spec, false, &geometryProgress, nullptr));
    EXPECT_TRUE(HasMessage(capture, "Error getting geometry from interface"));
    EXPECT_EQ(geometryProgress.GetDepth(), 0);
    EXPECT_EQ(geometryProgress.GetRange().GetMin(), 0);
    EXPECT_EQ(geometryProgress.GetRange().GetMax(), 100);

    // The second attempt targets the same state 100, so it also shows that a failed geometry does
    // not block a later load from getting as far as the results.
    m_reader->m_failGeometry = false;
    m_reader->m_failScalar = true;
    XQRecordingProgress scalarProgress;
    XQError error;
    EXPECT_FALSE(m_db->AddState(100, m_spec, false, &scalarProgress, &error));
    EXPECT_TRUE(HasMessage(capture, "Error getting scalar result"));
    // The reader's error code reaches the caller, not just a log line.
    EXPECT_EQ(error.GetError(), XQError::XQ_ERR_READ);
    EXPECT_EQ(scalarProgress.GetDepth(), 0);
    EXPECT_EQ(scalarProgress.GetRange().GetMax(), 100);
}

// The IDs are handled in order and the unknown 555 ends the run: 100, loaded before it, stays, and
// 101 is never reached. There is no rollback.
TEST_F(XQDatabaseTest, AddStatesStopsAtTheFirstFailure)
{
    ASSERT_TRUE(m_db->Open(nullptr, nullptr));
    XQIntArray ids;
    ids.AddGrow(100);
    ids.AddGrow(555);
    ids.AddGrow(101);
    zrf::LogCaptureScope capture(zrf::String("orv.zrf.unstruct"), 3);
    EXPECT_FALSE(m_db->AddStates(ids, m_spec, false, nullptr));
    EXPECT_TRUE(HasMessage(capture, "No state found or specified"));
    EXPECT_NE(m_db->GetStateByID(100), nullptr);
    EXPECT_EQ(m_db->GetStateByID(101), nullptr);
}

// When the meta data has not changed, a reload keeps the very same state and geometry objects, so
// pointers that clients hold remain valid.
TEST_F(XQDatabaseTest, ReloadKeepsStatesWhenTheFileIsUnchanged)
{
    OpenAndLoadAll();
    XQDataState* state = m_db->GetStateByID(101);
    XQDataFEMGeometry* geometry = Model(101)->GetGeometry();
    ASSERT_TRUE(m_db->Reload(nullptr, nullptr));
    EXPECT_EQ(m_db->GetNumStates(), 3);
    EXPECT_EQ(m_db->GetStateByID(101), state);
    EXPECT_EQ(Model(101)->GetGeometry(), geometry);
    EXPECT_TRUE(m_db->IsOpen());
}

// Two degrees of change: a state that can no longer be matched by name goes alone, while a
// different list of results invalidates all loaded states.
TEST_F(XQDatabaseTest, ReloadDropsStatesThatChanged)
{
    OpenAndLoadAll();
    // A state whose name is gone is dropped alone.
    m_reader->m_content.renameFirstState = true;
    ASSERT_TRUE(m_db->Reload(nullptr, nullptr));
    EXPECT_EQ(m_db->GetNumStates(), 2);
    EXPECT_EQ(m_db->GetStateByID(100), nullptr);
    EXPECT_NE(m_db->GetStateByID(101), nullptr);

    // A changed result list drops every loaded state; states can be loaded again.
    zrf::ref<XQDataState> held(m_db->GetStateByID(101));
    // The first state stays renamed from the step before, so the extra scalar is the only
    // difference this reload finds.
    m_reader->m_content.extraScalar = true;
    ASSERT_TRUE(m_db->Reload(nullptr, nullptr));
    EXPECT_EQ(m_db->GetNumStates(), 0);
    // The local reference keeps the dropped state alive. It must have been cut off from the
    // database, or it would point to an owner that no longer lists it.
    EXPECT_EQ(held->GetDatabase(), nullptr);
    EXPECT_TRUE(m_db->AddState(101, m_spec, false, nullptr, nullptr));
}

// A failed reload does not fall back to the old content: states and meta data are emptied and the
// database ends up closed.
TEST_F(XQDatabaseTest, ReloadOfAMissingFileEmptiesTheDatabase)
{
    OpenAndLoadAll();
    zrf::LogCaptureScope capture(zrf::String("orv.zrf.unstruct"), 3);
    m_reader->m_fileExists = false;
    EXPECT_FALSE(m_db->Reload(nullptr, nullptr));
    EXPECT_TRUE(HasMessage(capture, "Error reloading database, file not found."));
    EXPECT_EQ(m_db->GetNumStates(), 0);
    EXPECT_EQ(m_db->GetMetaData()->m_stateInfos.GetSize(), 0);
    EXPECT_FALSE(m_db->IsOpen());
}

// An item survives if something outside uses it: a state through a counted reference, a result
// through a client's registration. Here state 101 is held and only its scalar is registered.
TEST_F(XQDatabaseTest, DeleteUnreferencedItemsFreesWhatNoClientUses)
{
    OpenAndLoadAll();
    zrf::ref<XQDataState> held(m_db->GetStateByID(101));
    XQResultIDArray usedScalars;
    usedScalars.AddGrow(XQResultID(1, -1));
    // The variable's address serves as the client's identity; its value plays no part.
    int client = 0;
    // The second list is for vectors. Leaving it empty is what makes the vector of the held state
    // removable.
    m_db->RegisterClientResultUsage(&client, usedScalars, XQResultIDArray());

    zrf::LogCaptureScope capture(zrf::String("orv.zrf.unstruct"), 3);
    EXPECT_TRUE(m_db->DeleteUnreferencedItems());
    // The states are visited from the highest index down, so each message carries the index the
    // state had in the full list of three. The two deleted results are the vector and the
    // displacements.
    const std::vector<std::string> expected = {"State 2, ID: 102  deleted", "State 1, ID 101:  2 results deleted",
                                               "State 0, ID: 100  deleted"};
    EXPECT_EQ(Messages(capture), expected);
    ASSERT_EQ(m_db->GetNumStates(), 1);
    // The held state keeps the scalar its client uses; the unused vector and displacements are gone.
    XQDataFEMModel* model = held->GetFEMModel(0);
    EXPECT_NE(model->GetScalarByID(XQResultID(1, -1)), nullptr);
    EXPECT_EQ(model->GetNumVectors(), 0);
    EXPECT_EQ(model->GetNumDisplacements(), 0);

    m_db->RemoveClient(&client);
    // Removing an unknown client has to be harmless, so callers need not track whether they ever
    // registered.
    m_db->RemoveClient(&capture);  // never registered
    XQResultIDArray scalars;
    XQResultIDArray vectors;
    m_db->GetResultsReferencedByClients(&scalars, &vectors);
    EXPECT_EQ(scalars.GetNumItems(), 0);
}

// With the switch off, states and results stay although nobody refers to them, but a result marked
// stale is still removed, here the vector in each of the three states.
TEST_F(XQDatabaseTest, WithoutDeletingUnreferencedDataOnlyStaleResultsGo)
{
    OpenAndLoadAll();
    m_db->SetDeleteUnreferencedData(false);
    m_db->SetResultAsStale(XQ_RESTYPE_VECTOR, XQResultID(3, -1));
    zrf::LogCaptureScope capture(zrf::String("orv.zrf.unstruct"), 3);
    EXPECT_TRUE(m_db->DeleteUnreferencedItems());
    EXPECT_EQ(m_db->GetNumStates(), 3);
    EXPECT_EQ(CountPrefix(capture, "State "), 3);
    for (int id = 100; id <= 102; ++id) {
        EXPECT_EQ(Model(id)->GetNumVectors(), 0);
        EXPECT_EQ(Model(id)->GetNumScalars(), 1);
        EXPECT_EQ(Model(id)->GetNumDisplacements(), 1);
    }
}

// A state can outlive its database through its own reference. Releasing the database must clear
// the state's back pointer, and the meta data lookup then answers null as well.
TEST_F(XQDatabaseTest, StatesDoNotPointToAReleasedDatabase)
{
    OpenAndLoadAll();
    zrf::ref<XQDataState> state(m_db->GetStateByID(100));
    EXPECT_EQ(state->GetDatabase(), m_db.p());
    ASSERT_NE(state->GetMetaData(), nullptr);
    EXPECT_TRUE(state->GetMetaData()->m_name == XQString(L"Step 1"));
    // Drops the last reference, which also ends the reader owned by the database; m_reader must
    // not be used after this.
    m_db = nullptr;
    EXPECT_EQ(state->GetDatabase(), nullptr);
    EXPECT_EQ(state->GetMetaData(), nullptr);
}

// Covers sets requested with a state and directly through AddSets(), where the same failure is
// handled differently.
TEST_F(XQDatabaseTest, SetsLoadWithTheState)
{
    ASSERT_TRUE(m_db->Open(nullptr, nullptr));
    XQIntArray sets;
    sets.AddGrow(-1);
    sets.AddGrow(20);
    m_spec.m_pSetIDs = &sets;
    zrf::LogCaptureScope capture(zrf::String("orv.zrf.unstruct"), 3);
    ASSERT_TRUE(m_db->AddState(100, m_spec, false, nullptr, nullptr));
    ASSERT_TRUE(m_db->AddState(101, m_spec, false, nullptr, nullptr));
    // Two loads with the IDs -1 and 20 cause one read: -1 is passed over, and 20 is already there
    // when state 101 is added.
    EXPECT_EQ(m_reader->m_setCalls, 1);
    EXPECT_TRUE(HasMessage(capture, "Set loaded from current interface. ID: 20"));
    EXPECT_EQ(CountPrefix(capture, "Adding new sets"), 2);
    XQDataSet* set = m_db->GetSetManager()->GetSetByID(20);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetNumItems(), 2);
    EXPECT_TRUE(XQDataSetGetName(*set) == XQString(L"Hot elements"));
    EXPECT_TRUE(XQDataSetGetDescription(*set) == XQString(L"Set description"));

    XQIntArray illegal;
    // 99 is rejected as an ID, whereas 21 below is accepted and then fails while being read; the
    // messages tell the two apart.
    illegal.AddGrow(99);
    EXPECT_FALSE(m_db->AddSets(&illegal, nullptr));
    EXPECT_TRUE(HasMessage(capture, "Illegal set ID specified"));

    m_reader->m_failSet = true;
    XQIntArray failing;
    failing.AddGrow(21);
    EXPECT_FALSE(m_db->AddSets(&failing, nullptr));
    EXPECT_TRUE(HasMessage(capture, "Error reading set. ID: 21."));
    // A set that could not be read must not remain in the manager, where a later request would
    // take it as loaded.
    EXPECT_EQ(m_db->GetSetManager()->GetSetByID(21), nullptr);
    // A failing set inside AddState does not fail the state.
    m_spec.m_pSetIDs = &failing;
    EXPECT_TRUE(m_db->AddState(102, m_spec, false, nullptr, nullptr));
}

// Fills a set with the elements whose scalar value lies in a range. The set finds its data through
// its manager and database, so it has to be added to a manager first.
TEST_F(XQDatabaseTest, SetsFilledByScalarResults)
{
    OpenAndLoadAll();
    zrf::ref<XQDataSet> set(new XQDataSet);
    set->SetType(XQ_ITEM_ELEMENT);
    XQIntArray states;
    states.AddGrow(101);
    XQIntArray models;
    models.AddGrow(0);
    XQRealMinMax range;
    // Both ends belong to the range: elements with exactly 10 and exactly 11 are picked below.
    range.Set(10.0, 11.0);

    // Without a manager the set cannot reach a database.
    zrf::LogCaptureScope capture(zrf::String("orv.zrf.unstruct"), 3);
    EXPECT_FALSE(XQDataSetAddByScalarResult(set.p(), XQResultID(1, -1), states, models, -1, range));
    EXPECT_EQ(CountPrefix(capture, "Set -1 is not held by the set manager of a database"), 1);
    EXPECT_TRUE(XQDataSetGetName(*set).IsEmpty());

    ASSERT_GE(m_db->GetSetManager()->AddSet(set.p()), 0);
    ASSERT_TRUE(XQDataSetAddByScalarResult(set.p(), XQResultID(1, -1), states, models, -1, range));
    // State 101 holds the values 10, 11 in part 1 and 10 in part 2.
    ASSERT_EQ(set->GetNumItems(), 3);
    // The item names geometry ID 10, part ID 1 and element index 0. Part IDs start at 1 here while
    // element indices start at 0.
    EXPECT_TRUE(set->Get(0) == XQDataSetItem(10, 1, 0));
    EXPECT_TRUE(set->Get(1) == XQDataSetItem(10, 1, 1));
    EXPECT_TRUE(set->Get(2) == XQDataSetItem(10, 2, 0));
    // Only part 2, and a state list that names no loaded state.
    set->Clear();
    // Part 2 has one element in range, with value 10, so one item is found; -1 in this place means
    // all parts.
    ASSERT_TRUE(XQDataSetAddByScalarResult(set.p(), XQResultID(1, -1), states, models, 2, range));
    EXPECT_EQ(set->GetNumItems(), 1);
    XQIntArray noStates;
    noStates.AddGrow(999);
    set->Clear();
    // Naming only states that are not loaded is no error; the set just stays empty.
    EXPECT_TRUE(XQDataSetAddByScalarResult(set.p(), XQResultID(1, -1), noStates, models, -1, range));
    EXPECT_EQ(set->GetNumItems(), 0);

    // A node set takes nothing from scalars and refuses user properties.
    zrf::ref<XQDataSet> nodes(new XQDataSet);
    nodes->SetType(XQ_ITEM_NODE);
    ASSERT_GE(m_db->GetSetManager()->AddSet(nodes.p()), 0);
    EXPECT_TRUE(XQDataSetAddByScalarResult(nodes.p(), XQResultID(1, -1), states, models, -1, range));
    EXPECT_EQ(nodes->GetNumItems(), 0);
    EXPECT_FALSE(XQDataSetAddByUserProperty(nodes.p(), 0, states, models, -1, XQIntArray()));
}

// Follows a scale factor from the meta data, through the load, to later changes by the caller.
TEST_F(XQDatabaseTest, DisplacementScaleFactors)
{
    // Must precede Open(), which reads the factor along with the meta data.
    m_reader->m_content.displacementScale = 2.0f;
    ASSERT_TRUE(m_db->Open(nullptr, nullptr));
    EXPECT_DOUBLE_EQ(m_db->GetDisplacementScaleFactor(4), 2.0);
    // The largest finite double marks a result without a remembered factor, so callers must test
    // for it before multiplying.
    EXPECT_EQ(m_db->GetDisplacementScaleFactor(5), 1.7976931348623157e308);
    ASSERT_TRUE(m_db->AddState(100, m_spec, false, nullptr, nullptr));
    // The remembered factor is applied to displacements read later: node 0 moves by 2 * 0.5.
    const XQNodes* displaced = Model(100)->GetDisplacementsByID(4)->GetPart(0)->GetNodes();
    EXPECT_DOUBLE_EQ(displaced->GetNodeCoordinates(0).z, 1.0);

    m_db->ScaleDisplacements(3.0, 4, XQResultID());
    // Factors are absolute, not cumulative: after 2, 3 and 4 the node sits at 4 * 0.5 = 2.0, where
    // multiplying them up would give 12. The nodes are changed in place, as the pointer taken
    // earlier sees the new position.
    m_db->ScaleDisplacements(4.0, 4, XQResultID());
    EXPECT_DOUBLE_EQ(m_db->GetDisplacementScaleFactor(4), 4.0);
    EXPECT_DOUBLE_EQ(displaced->GetNodeCoordinates(0).z, 2.0);
    m_db->ClearAllDisplacementScaleFactors();
    EXPECT_EQ(m_db->GetDisplacementScaleFactor(4), 1.7976931348623157e308);

    // A factor of 1 within the float tolerance is not applied.
    XQTestDataInterface* reader = new XQTestDataInterface;
    reader->m_content.displacementScale = 1.0000005f;
    // A new database is used because the factor has to arrive through its own Open(); this one
    // takes over the local reader in the same way as the fixture's does.
    zrf::ref<XQDatabase> db(new XQDatabase(reader));
    ASSERT_TRUE(db->Open(nullptr, nullptr));
    EXPECT_EQ(db->GetDisplacementScaleFactor(4), 1.7976931348623157e308);
}

// Checks the conventions for filters and "not found" answers of the queries, with all three states
// loaded.
TEST_F(XQDatabaseTest, QueriesOverLoadedStates)
{
    XQIntArray transformations;
    transformations.AddGrow(7);
    m_spec.m_pTransformationResultIDs = &transformations;
    OpenAndLoadAll();

    XQDataFEMModelPtrArray models;
    XQIntArray none;
    // A null filter means no restriction, but an empty array selects nothing. The two must not be
    // swapped.
    m_db->GatherFEMModels(-1, &models, &none, nullptr);
    EXPECT_EQ(models.GetSize(), 0);
    m_db->GatherFEMModels(10, &models, nullptr, nullptr);
    EXPECT_EQ(models.GetSize(), 3);
    m_db->GatherFEMModels(-1, &models, nullptr, nullptr);
    // The output array is refilled, not appended to: a second gathering into it still gives 3
    // models and not 6.
    EXPECT_EQ(models.GetSize(), 3);
    XQDataFEMGeometryPtrArray geometries;
    m_db->GatherFEMGeometries(&geometries, &none, nullptr);
    // Three models share one geometry, and it is listed once. Here the empty array does not
    // suppress the answer, unlike in the first model query.
    EXPECT_EQ(geometries.GetSize(), 1);

    XQDataState* state = nullptr;
    EXPECT_EQ(m_db->GetNumParts(nullptr, nullptr, &state), 2);
    EXPECT_EQ(state, m_db->GetState(0));
    const XQPartInstanceID part = m_db->GetPartID(1, nullptr, nullptr);
    // Index 1 is the second part, whose ID is 2, in state 100, model 0 and geometry 10. An index
    // past the two parts gives a default-constructed ID.
    EXPECT_TRUE(part == XQPartInstanceID(100, 0, 10, 2));
    EXPECT_TRUE(m_db->GetPartID(5, nullptr, nullptr) == XQPartInstanceID());

    XQBox box;
    ASSERT_TRUE(m_db->GetBoundingBox(&box, -1, -1));
    EXPECT_DOUBLE_EQ(box.GetMax().x, 6.0);
    EXPECT_DOUBLE_EQ(box.GetMax().z, 1.0);
    // With displacement result 4 and transformation result 7 applied, the lower z becomes 100.5:
    // 0.5 from the displacement and 100 from the transformation.
    ASSERT_TRUE(m_db->GetBoundingBox(&box, 4, 7));
    EXPECT_DOUBLE_EQ(box.GetMin().z, 100.5);

    // The last two numbers are part ID and zero-based item index, so node index 3 has ID 4. An
    // item type without such IDs, or an unknown geometry such as 11, gives -1.
    EXPECT_EQ(m_db->GetPartItemID(XQ_ITEM_NODE, XQPartItem(100, 0, 10, 1, 3)), 4);
    EXPECT_EQ(m_db->GetPartItemID(XQ_ITEM_ELEMENT, XQPartItem(100, 0, 10, 2, 0)), 1);
    EXPECT_EQ(m_db->GetPartItemID(XQ_ITEM_PART, XQPartItem(100, 0, 10, 2, 0)), -1);
    EXPECT_EQ(m_db->GetPartItemID(XQ_ITEM_NODE, XQPartItem(100, 0, 11, 1, 0)), -1);
}

// Turns displacements into a vector result with the same ID. This is a move, not a copy: both the
// data and the meta data entry leave the displacement side.
TEST_F(XQDatabaseTest, CreateVectorResultFromDisplacements)
{
    OpenAndLoadAll();
    ASSERT_TRUE(m_db->CreateVectorResult(4, false, false));
    const XQDataVectorResult* vectors = Model(102)->GetVectorByID(XQResultID(4, -1));
    ASSERT_NE(vectors, nullptr);
    EXPECT_DOUBLE_EQ(vectors->GetPart(1)->GetVector(0).z, 0.5);
    EXPECT_EQ(Model(102)->GetDisplacementsByID(4), nullptr);
    const XQDataResultInfo* info = m_db->GetMetaData()->m_vectorInfos.GetByID(4);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->m_resultType, XQ_RESTYPE_VECTOR);
    EXPECT_TRUE(info->m_name == XQString(L"Displacement"));
    EXPECT_EQ(m_db->GetMetaData()->m_displacementInfos.GetByID(4), nullptr);

    zrf::LogCaptureScope capture(zrf::String("orv.zrf.unstruct"), 3);
    // The first call used up displacement result 4, so a repeat finds nothing to convert and must
    // fail.
    EXPECT_FALSE(m_db->CreateVectorResult(4, false, false));
    EXPECT_TRUE(HasMessage(capture, "Error creating vector result."));
}

// ClearAll() empties the content but leaves the reader in place, so the meta data can be read
// again without a new database.
TEST_F(XQDatabaseTest, ClearAllEmptiesStatesMetaDataAndSets)
{
    OpenAndLoadAll();
    XQIntArray sets;
    sets.AddGrow(20);
    ASSERT_TRUE(m_db->AddSets(&sets, nullptr));
    m_db->ClearAll();
    EXPECT_EQ(m_db->GetNumStates(), 0);
    EXPECT_EQ(m_db->GetMetaData()->m_scalarInfos.GetSize(), 0);
    EXPECT_EQ(m_db->GetSetManager()->GetNumSets(), 0);
    ASSERT_TRUE(m_db->UpdateMetaData(nullptr, nullptr));
    EXPECT_EQ(m_db->GetMetaData()->m_scalarInfos.GetSize(), 2);
}


// The state list finds states by ID through an index kept beside it; whatever changed the list (or the ID of a
// state it holds), a lookup must answer as a scan does: the first state in list order with the ID, empty slots
// passed over, -1 and null for an ID nobody carries.
int ScanForID(const XQDataStateIPArray& list, int id)
{
    for (int i = 0; i < list.GetSize(); ++i) {
        // Empty slots are legal in the list, so the null check has to come before the ID is read.
        if (list[i] && list[i]->GetID() == id) {
            return i;
        }
    }
    return -1;
}

// Returns a raw pointer that the caller must pass to a list or a counted reference, since nothing
// else would release it.
XQDataState* NewState(int id)
{
    XQDataState* state = new XQDataState;
    state->SetID(id);
    return state;
}

// Compares FindID() and both GetByID() overloads with the scan. The IDs from -2 to 12 cover those
// used in the cases as well as some that no state carries, such as 11.
void ExpectLookupsMatchAScan(XQDataStateIPArray& list, const char* what)
{
    const XQDataStateIPArray& constList = list;
    for (int id = -2; id <= 12; ++id) {
        const int expected = ScanForID(list, id);
        // Avoids indexing the list with -1 when the scan finds nothing.
        const XQDataState* expectedState = expected < 0 ? nullptr : list[expected];
        EXPECT_EQ(list.FindID(id), expected) << what << ", id " << id;
        EXPECT_EQ(list.GetByID(id), expectedState) << what << ", id " << id;
        EXPECT_EQ(constList.GetByID(id), expectedState) << what << ", id " << id;
    }
}

// Applies one change per case to a fresh list. ID 2 sits at indices 1 and 4, so order matters: the
// lookup gives 1 at first, but after RemoveAt(1) the remaining one has moved to index 3.
TEST(XQDataStateListTest, LookupsByIDFollowEveryChangeOfTheList)
{
    using Change = void (*)(XQDataStateIPArray& list, XQDataStateIPArray& otherList);
    struct Case
    {
        const char* name;
        Change change;
    };
    // The list starts as IDs 1, 2, (empty), 3, 2, 4.
    const Case cases[] = {
        {"Add", [](XQDataStateIPArray& list, XQDataStateIPArray&) { list.Add(NewState(5)); }},
        {"Add of a taken ID", [](XQDataStateIPArray& list, XQDataStateIPArray&) { list.Add(NewState(3)); }},
        {"Add of an empty slot", [](XQDataStateIPArray& list, XQDataStateIPArray&) { list.Add(nullptr); }},
        {"AddUniqueID", [](XQDataStateIPArray& list, XQDataStateIPArray&) { EXPECT_EQ(list.AddUniqueID(NewState(7)), 6); }},
        {"AddUniqueID naming the state",
         [](XQDataStateIPArray& list, XQDataStateIPArray&) { EXPECT_EQ(list.AddUniqueID(NewState(-1)), 6); }},
        {"AddUniqueID refused",
         [](XQDataStateIPArray& list, XQDataStateIPArray&) {
             // ID 4 is already taken, so the list does not take this state over; the local
             // reference releases it.
             zrf::ref<XQDataState> refused(NewState(4));
             EXPECT_EQ(list.AddUniqueID(refused.p()), -1);
         }},
        {"InsertAt before a taken ID", [](XQDataStateIPArray& list, XQDataStateIPArray&) { list.InsertAt(0, NewState(3)); }},
        {"InsertAt of empty slots", [](XQDataStateIPArray& list, XQDataStateIPArray&) { list.InsertAt(1, nullptr, 2); }},
        {"InsertAt beyond the end", [](XQDataStateIPArray& list, XQDataStateIPArray&) { list.InsertAt(9, NewState(8)); }},
        {"RemoveAt of the first of two", [](XQDataStateIPArray& list, XQDataStateIPArray&) { list.RemoveAt(1); }},
        {"RemoveAt without release",
         [](XQDataStateIPArray& list, XQDataStateIPArray&) {
             // The list's references pass to the caller, who lets them go.
             XQDataState* first = list[0];
             XQDataState* second = list[1];
             list.RemoveAt(0, 2, false);
             XQRefCountClass::SafeRelease(first);
             XQRefCountClass::SafeRelease(second);
         }},
        {"SetAt", [](XQDataStateIPArray& list, XQDataStateIPArray&) { list.SetAt(0, NewState(2)); }},
        {"SetAt of an empty slot", [](XQDataStateIPArray& list, XQDataStateIPArray&) { list.SetAt(2, NewState(6)); }},
        {"SetAt emptying a slot", [](XQDataStateIPArray& list, XQDataStateIPArray&) { list.SetAt(1, nullptr); }},
        {"SetAtGrow within", [](XQDataStateIPArray& list, XQDataStateIPArray&) { list.SetAtGrow(3, NewState(2)); }},
        {"SetAtGrow beyond the end", [](XQDataStateIPArray& list, XQDataStateIPArray&) { list.SetAtGrow(8, NewState(9)); }},
        {"SetSize shrinking", [](XQDataStateIPArray& list, XQDataStateIPArray&) { list.SetSize(4); }},
        {"SetSize growing", [](XQDataStateIPArray& list, XQDataStateIPArray&) { list.SetSize(9); }},
        {"RemoveAll", [](XQDataStateIPArray& list, XQDataStateIPArray&) { list.RemoveAll(); }},
        {"DeleteByID", [](XQDataStateIPArray& list, XQDataStateIPArray&) { EXPECT_TRUE(list.DeleteByID(2)); }},
        {"DeleteByID of a missing ID", [](XQDataStateIPArray& list, XQDataStateIPArray&) { EXPECT_FALSE(list.DeleteByID(11)); }},
        {"SetID to a later state's ID", [](XQDataStateIPArray& list, XQDataStateIPArray&) { list[3]->SetID(1); }},
        {"SetID leaving a duplicate alone", [](XQDataStateIPArray& list, XQDataStateIPArray&) { list[1]->SetID(10); }},
        {"SetID of a state another database holds as well",
         [](XQDataStateIPArray& list, XQDataStateIPArray& otherList) {
             // The state with ID 4 now sits in two lists. Changing its ID must still be noticed by
             // the first list, although the other database was the last to receive it.
             otherList.Add(list[5]);
             list[5]->SetID(0);
         }},
    };
    // Each change is looked at right away, and once more after two appends; or only after the appends, which
    // may bring the list back to its earlier size.
    for (const Case& c : cases) {
        // The second pass delays the lookup. RemoveAt(0, 2) leaves 4 slots and two appends make 6
        // again, so an index that judged its age by list size alone would give outdated answers.
        for (const bool lookAtOnce : {true, false}) {
            zrf::ref<XQDatabase> db(new XQDatabase(nullptr));
            zrf::ref<XQDatabase> other(new XQDatabase(nullptr));
            XQDataStateIPArray& list = db->GetStates();
            // -100 stands for an empty slot in this table and is never given to a state.
            for (int id : {1, 2, -100, 3, 2, 4}) {
                list.Add(id == -100 ? nullptr : NewState(id));
            }
            // Besides checking the start, this makes the list answer lookups before the change, so
            // that the change meets an index already in use.
            ExpectLookupsMatchAScan(list, "before");
            c.change(list, other->GetStates());
            if (lookAtOnce) {
                ExpectLookupsMatchAScan(list, c.name);
            }
            // One new ID and one duplicate: 12 must be found at the end, while 2 must still lead
            // to the earliest state that carries it.
            list.Add(NewState(12));
            list.Add(NewState(2));
            ExpectLookupsMatchAScan(list, (std::string(c.name) + " and two states appended").c_str());
        }
    }
}

} // namespace
