/*
 * Tests calculated results from the registry up to the database. A small calculator multiplies a
 * scalar by a factor, and its factory is entered in a registry under an ID string. A manager asks
 * the registry for calculators, keeps those that accept the metadata, numbers their results from
 * 4242000 and works out which native results they need. The last tests use a database that does
 * all this in Open and AddState, so the registry has to be set before Open. Many checks read the
 * log, so the capture has to exist before the call that writes to it.
 */
#include "XQDatabaseTestSupport.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"
#include "LibUnstructGrid/Data/XQDataFEMModel.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Data/XQStateSpec.h"
#include "LibUnstructGrid/Derived/XQResultCalculator.h"
#include "LibUnstructGrid/Derived/XQResultCalculatorFactory.h"
#include "LibUnstructGrid/Derived/XQResultCalculatorManager.h"
#include "LibUnstructGrid/Derived/XQResultCalculatorParams.h"
#include "LibUnstructGrid/Derived/XQResultCalculatorRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Scalar calculator: its inputs times a factor (parameter "factor", default 2). It accepts a metadata that
// has every input scalar; an init string "refuse" makes it refuse; its own ID string may be fixed.
class ScaleCalculator : public XQResultCalculator
{
public:
    // The ID string only names the calculator in messages and metadata. The registry goes by the
    // string given at registration.
    ScaleCalculator(const char* id, std::vector<XQResultCalculator::Input> inputs, const wchar_t* ownIdString)
        : m_id(id), m_inputs(std::move(inputs)), m_ownIdString(ownIdString)
    {
    }
    bool initialize(const XQDatabaseMetaData& metaData, const XQString& initString, const XQString&) override
    {
        // Only scalar inputs are looked up. An input of another type is accepted without being in
        // the metadata.
        for (const Input& input : m_inputs) {
            if (input.m_resultType == XQ_RESTYPE_SCALAR && !metaData.m_scalarInfos.GetByID(input.m_resultId)) {
                return false;
            }
        }
        return !(initString == XQString(L"refuse"));
    }
    XQString calculatorId() const override { return XQString(m_id); }
    XQString resultName() const override { return XQString(L"Scaled stress"); }
    XQFEMResultType outputResultType() const override { return XQ_RESTYPE_SCALAR; }
    XQString resultIdString() const override { return XQString(m_ownIdString); }
    XQFEMResultMappingType outputResultMapping() const override { return XQFEM_RESMAPPING_ELEMENT; }
    size_t inputCount() const override { return m_inputs.size(); }
    Input inputResult(size_t index) const override { return m_inputs[index]; }
    bool getParameters(XQResultCalculatorParams* params) const override
    {
        params->properties().setValue(zrf::String("factor"), zrf::Variant(m_factor));
        return true;
    }
    // Parameters without a factor are refused and leave the current factor as it was.
    bool setParameters(const XQResultCalculatorParams& params) override
    {
        if (!params.properties().contains(zrf::String("factor"))) {
            return false;
        }
        m_factor = params.properties().value(zrf::String("factor")).getDouble();
        return true;
    }
    // Reads the first input only; further inputs matter just for the list of native results to
    // load. It fails if that scalar is not in the model, so the native result must be loaded
    // before the calculation.
    bool compute(int resultId, bool, XQDataFEMModel* model) override
    {
        const XQDataScalarResult* source = model->GetScalarByID(XQResultID(m_inputs[0].m_resultId, -1));
        if (!source) {
            return false;
        }
        zrf::ref<XQDataScalarResult> result(new XQDataScalarResult);
        result->SetID(XQResultID(resultId, -1));
        // The result takes over the parts and value counts of its source, so value i of part p
        // belongs to the same item in both.
        result->SetNumParts(source->GetNumParts());
        for (int p = 0; p < source->GetNumParts(); ++p) {
            zrf::ref<XQDataPartScalarResult> part(new XQDataPartScalarResult);
            part->SetResultMapping(XQFEM_RESMAPPING_ELEMENT);
            part->SetNumResults(source->GetPart(p)->GetNumResults());
            for (int i = 0; i < part->GetNumResults(); ++i) {
                part->SetValue(i, source->GetPart(p)->GetValue(i) * m_factor);
            }
            result->SetPart(p, part.p());
        }
        // An older result with this ID is removed first, so that computing again replaces it
        // instead of adding a second one.
        model->DeleteScalarByID(result->GetID());
        model->AddScalar(result.p());
        // Counted only when the calculation went through.
        ++s_computeCalls;
        return true;
    }

    // Shared by all calculators and not reset between tests, so a test compares it with a value
    // taken beforehand.
    static int s_computeCalls;

private:
    // The pointers are kept, not the text, so the strings must outlive the calculator. The string
    // literals used in these tests do.
    const char* m_id;
    std::vector<Input> m_inputs;
    const wchar_t* m_ownIdString;
    // Belongs to the single calculator, so a newly created one starts again at 2.
    double m_factor = 2.0;
};

int ScaleCalculator::s_computeCalls = 0;

// Hands out a new calculator on each call, built from the same ID, inputs and ID string.
class ScaleFactory : public XQResultCalculatorFactory
{
public:
    ScaleFactory(const char* id, std::vector<XQResultCalculator::Input> inputs, const wchar_t* ownIdString = L"")
        : m_id(id), m_inputs(std::move(inputs)), m_ownIdString(ownIdString)
    {
    }
    zrf::ref<XQResultCalculator> create() const override
    {
        return zrf::ref<XQResultCalculator>(new ScaleCalculator(m_id, m_inputs, m_ownIdString));
    }

private:
    const char* m_id;
    std::vector<XQResultCalculator::Input> m_inputs;
    const wchar_t* m_ownIdString;
};

XQResultCalculator::Input ScalarInput(int id)
{
    XQResultCalculator::Input input;
    input.m_resultType = XQ_RESTYPE_SCALAR;
    input.m_resultId = id;
    return input;
}

// Outside the calculator class the plain name Input means this function, so the type is written
// out in full.
XQResultCalculator::Input Input(XQFEMResultType type, int id)
{
    XQResultCalculator::Input input;
    input.m_resultType = type;
    input.m_resultId = id;
    return input;
}

// The whole message has to match, not a part of it, while its position in the log does not matter.
bool HasCalculatorMessage(zrf::LogCaptureScope& scope, const std::string& text)
{
    for (const zrf::String& message : scope.messages()) {
        if (message.toUtf8String() == text) {
            return true;
        }
    }
    return false;
}

TEST(XQResultCalculatorRegistryTest, RegistersEachIDOnce)
{
    zrf::ref<XQResultCalculatorRegistry> registry(new XQResultCalculatorRegistry);
    // One factory may be entered under several IDs. What must be unique is the ID string, so the
    // second "b" is refused even though it brings the same factory.
    zrf::ref<ScaleFactory> factory(new ScaleFactory("a", {ScalarInput(1)}));
    EXPECT_TRUE(registry->registerCalculator(zrf::String("b"), factory.p()));
    EXPECT_TRUE(registry->registerCalculator(zrf::String("c"), factory.p()));
    EXPECT_FALSE(registry->registerCalculator(zrf::String("b"), factory.p()));
    ASSERT_EQ(registry->calculatorCount(), 2u);
    // Heap order: the largest ID string first.
    EXPECT_TRUE(registry->calculatorIdString(0) == zrf::String("c"));
    // Calculators are made by their index in the registry, here the second of two.
    EXPECT_TRUE(registry->createNewCalculatorInstance(1).notNull());
}

// Without calculators the manager stays usable: it holds nothing, refuses to add or recreate an ID
// the registry does not know, and passes requests through.
TEST(XQResultCalculatorManagerTest, EmptyRegistry)
{
    zrf::ref<XQResultCalculatorRegistry> registry(new XQResultCalculatorRegistry);
    zrf::ref<XQResultCalculatorManager> manager(new XQResultCalculatorManager);
    zrf::ref<XQDatabaseMetaData> metaData(new XQDatabaseMetaData);
    manager->populateWithCompatibleResultCalculators(*registry, *metaData);
    EXPECT_EQ(manager->calculatorCount(), 0u);
    EXPECT_FALSE(manager->addInitStringCalculator(XQString(L"a"), XQString(L""), XQString(L""), *registry, *metaData));
    EXPECT_FALSE(
        manager->recreateInitStringCalculator(XQString(L"a"), XQString(L""), XQString(L""), *registry, *metaData));

    XQResultIDArray scalars;
    // The same ID is asked for twice on purpose. Native IDs are handed on as they come, so both
    // are still in the answer.
    scalars.AddGrow(XQResultID(1, -1));
    scalars.AddGrow(XQResultID(1, -1));
    XQIntArray displacements;
    displacements.AddGrow(4);
    XQStateSpec spec;
    spec.m_pScalarResultIDs = &scalars;
    spec.m_pDisplacementResultIDs = &displacements;
    XQResultCalculatorManager::ResutIds ids;
    std::vector<XQResultCalculatorManager::CalculatorInvokation> invocations;
    manager->determineRequiredNativeResultsAndCalculators(spec, &ids, &invocations);
    EXPECT_EQ(ids.m_scalarIds.GetNumItems(), 2);
    EXPECT_EQ(ids.m_displacementIds.GetNumItems(), 1);
    EXPECT_TRUE(invocations.empty());
}

// Covers the whole course of a manager: filling it, the numbers it gives, the native results
// behind a calculated one and the entries it adds to the metadata.
TEST(XQResultCalculatorManagerTest, ResultIDsAndNativeInputs)
{
    zrf::ref<XQDatabaseMetaData> metaData(new XQDatabaseMetaData);
    XQTestDataInterface reader;
    ASSERT_TRUE(reader.GetMetaData(metaData.p(), nullptr, nullptr));
    // The test reader lists two scalars, so the added ones are entries 2 and 3.
    metaData->m_scalarInfos.Add(new XQDataResultInfo);
    metaData->m_scalarInfos[2]->m_id = 5;
    metaData->m_scalarInfos.Add(new XQDataResultInfo);
    metaData->m_scalarInfos[3]->m_id = 7;
    metaData->m_stateInfos[0]->AddScalarResultID(1);  // this state lists its scalars; the others list none

    zrf::ref<XQResultCalculatorRegistry> registry(new XQResultCalculatorRegistry);
    // No scalar 99 is in the metadata, so this calculator refuses in initialize and must be left
    // out.
    zrf::ref<ScaleFactory> needsMissing(new ScaleFactory("missing", {ScalarInput(99)}));
    // Input 5 is listed twice, to show that shared inputs are requested once, and the vector shows
    // that inputs are sorted by type.
    zrf::ref<ScaleFactory> combined(
        new ScaleFactory("combined", {ScalarInput(5), ScalarInput(7), Input(XQ_RESTYPE_VECTOR, 9), ScalarInput(5)}));
    zrf::ref<ScaleFactory> simple(new ScaleFactory("simple", {ScalarInput(1)}));
    registry->registerCalculator(zrf::String("missing"), needsMissing.p());
    registry->registerCalculator(zrf::String("combined"), combined.p());
    registry->registerCalculator(zrf::String("simple"), simple.p());

    zrf::LogCaptureScope capture(zrf::String("orv.zrf.unstruct"), 3);
    zrf::ref<XQResultCalculatorManager> manager(new XQResultCalculatorManager);
    manager->populateWithCompatibleResultCalculators(*registry, *metaData);
    ASSERT_EQ(manager->calculatorCount(), 2u);
    EXPECT_TRUE(HasCalculatorMessage(capture, "Ignoring incompatible result calculator, calculatorId: missing"));
    EXPECT_TRUE(HasCalculatorMessage(capture, "Adding compatible result calculator, calculatorId: simple, resultName: Scaled stress"));
    // Result IDs follow the order of the accepted calculators; the refused one uses up no number.
    EXPECT_EQ(manager->indexOfCalculatorForResultId(4242000), 0);
    EXPECT_EQ(manager->indexOfCalculatorForResultId(4242001), 1);
    // Filling again continues the numbering.
    manager->populateWithCompatibleResultCalculators(*registry, *metaData);
    EXPECT_EQ(manager->indexOfCalculatorForResultId(4242002), 0);
    // The second filling replaced the first calculators, so their result IDs are no longer known.
    EXPECT_EQ(manager->indexOfCalculatorForResultId(4242000), -1);

    // The calculator of "combined" is entry 1 (heap order: "simple" > "missing" > "combined").
    const int combinedID = manager->calculator(0)->calculatorId() == XQString(L"combined") ? 4242002 : 4242003;
    XQResultIDArray scalars;
    scalars.AddGrow(XQResultID(combinedID, -1));
    XQStateSpec spec;
    spec.m_pScalarResultIDs = &scalars;
    XQResultCalculatorManager::ResutIds ids;
    std::vector<XQResultCalculatorManager::CalculatorInvokation> invocations;
    manager->determineRequiredNativeResultsAndCalculators(spec, &ids, &invocations);
    // The calculated ID itself is not among the native ones. Its inputs 5, 7, vector 9 and 5 again
    // become scalars 5 and 7, in input order, and one vector.
    ASSERT_EQ(ids.m_scalarIds.GetNumItems(), 2);
    EXPECT_TRUE(ids.m_scalarIds.Get(0) == XQResultID(5, -1));
    EXPECT_TRUE(ids.m_scalarIds.Get(1) == XQResultID(7, -1));
    ASSERT_EQ(ids.m_vectorIds.GetNumItems(), 1);
    EXPECT_TRUE(ids.m_vectorIds.Get(0) == XQResultID(9, -1));
    // The calculator is to be run once, under the ID that was asked for.
    ASSERT_EQ(invocations.size(), 1u);
    EXPECT_TRUE(invocations[0].m_resultId == XQResultID(combinedID, -1));

    // Contributing twice adds each ID once to the states that list their scalars.
    manager->contributeResultInfoToMetaData(metaData.p());
    manager->contributeResultInfoToMetaData(metaData.p());
    // Two scalars from the reader, two added above and two calculated ones make 6, where adding
    // blindly would give 8.
    EXPECT_EQ(metaData->m_scalarInfos.GetSize(), 6);
    // The state's own scalar 1 and the two calculated ones. A state that has no list is not given
    // one.
    EXPECT_EQ(metaData->m_stateInfos[0]->GetScalarResultIDs()->GetNumItems(), 3);
    EXPECT_EQ(metaData->m_stateInfos[1]->GetScalarResultIDs(), nullptr);
    const XQDataResultInfo* info = metaData->m_scalarInfos.GetByID(4242002);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->m_name == XQString(L"Scaled stress"));
    EXPECT_EQ(info->m_resultMapping, XQFEM_RESMAPPING_ELEMENT);
}

// These calculators are added one at a time, each with an ID string that tells it from others of
// the same kind. It may be fixed by the calculator or given by the caller.
TEST(XQResultCalculatorManagerTest, InitStringCalculators)
{
    zrf::ref<XQDatabaseMetaData> metaData(new XQDatabaseMetaData);
    XQTestDataInterface reader;
    ASSERT_TRUE(reader.GetMetaData(metaData.p(), nullptr, nullptr));
    zrf::ref<XQResultCalculatorRegistry> registry(new XQResultCalculatorRegistry);
    zrf::ref<ScaleFactory> fixed(new ScaleFactory("fixed", {ScalarInput(1)}, L"OWN"));
    zrf::ref<ScaleFactory> free(new ScaleFactory("free", {ScalarInput(1)}));
    registry->registerCalculator(zrf::String("fixed"), fixed.p());
    registry->registerCalculator(zrf::String("free"), free.p());

    zrf::LogCaptureScope capture(zrf::String("orv.zrf.unstruct"), 3);
    zrf::ref<XQResultCalculatorManager> manager(new XQResultCalculatorManager);
    // The calculator insists on its own ID string, so a request under another one is refused and
    // both strings are named in the log.
    EXPECT_FALSE(manager->addInitStringCalculator(XQString(L"fixed"), XQString(L"MINE"), XQString(L""), *registry,
                                                  *metaData));
    EXPECT_TRUE(HasCalculatorMessage(capture, "Ignoring calculator fixed: Calculator sets a different resultIdString than the "
                                    "one in initOptions. 'OWN' != 'MINE'"));
    ASSERT_TRUE(manager->addInitStringCalculator(XQString(L"free"), XQString(L"MINE"), XQString(L"x"), *registry,
                                                 *metaData));
    EXPECT_TRUE(HasCalculatorMessage(capture, "Adding result calculator, calculatorId: free, resultName: Scaled stress, "
                                    "idString: MINE"));
    // The registry knows the calculator, but its initialize turns down this init string, so
    // nothing is added.
    EXPECT_FALSE(manager->addInitStringCalculator(XQString(L"free"), XQString(L"X"), XQString(L"refuse"), *registry,
                                                  *metaData));
    const XQResultCalculator* before = manager->calculator(0);
    ASSERT_TRUE(manager->recreateInitStringCalculator(XQString(L"free"), XQString(L"MINE"), XQString(L"y"), *registry,
                                                      *metaData));
    // Recreating puts a new calculator in the old one's place and keeps its index and result ID,
    // so requests for 4242000 remain valid. The number is still the first one, as the refused
    // "fixed" took none.
    EXPECT_NE(manager->calculator(0), before);
    EXPECT_EQ(manager->indexOfCalculatorForResultId(4242000), 0);
    // The calculator ID alone is not enough for deletion; the ID string has to match too.
    EXPECT_FALSE(manager->deleteResultCalculator(XQString(L"free"), XQString(L"OTHER")));
    EXPECT_TRUE(manager->deleteResultCalculator(XQString(L"free"), XQString(L"MINE")));
    EXPECT_EQ(manager->calculatorCount(), 0u);
}

// Gives each test its own database over a test reader, and a registry with one calculator. The
// registry is not attached here, so a test can also open the database without it.
class XQDatabaseCalculatorTest : public ::testing::Test
{
protected:
    XQDatabaseCalculatorTest()
        : m_reader(new XQTestDataInterface), m_db(new XQDatabase(m_reader)), m_registry(new XQResultCalculatorRegistry),
          m_factory(new ScaleFactory("scale", {ScalarInput(1)}))
    {
        m_db->SetFilename(XQString(L"model.tst"));
        m_registry->registerCalculator(zrf::String("scale"), m_factory.p());
    }

    // Declared before the database because members are initialized in this order and the database
    // is built from the reader.
    XQTestDataInterface* m_reader;
    zrf::ref<XQDatabase> m_db;
    zrf::ref<XQResultCalculatorRegistry> m_registry;
    zrf::ref<ScaleFactory> m_factory;
};

// Follows a calculated result from Open, through loading and a change of its parameter, to
// calculators added while the database is open.
TEST_F(XQDatabaseCalculatorTest, CalculatedResultsLoadWithTheState)
{
    // Open makes the manager and adds its results to the metadata, so the registry must be there
    // first.
    m_db->SetResultCalculatorRegistry(m_registry.p());
    ASSERT_TRUE(m_db->Open(nullptr, nullptr));
    ASSERT_NE(m_db->GetResultCalculatorManager(), nullptr);
    const XQDataResultInfo* info = m_db->GetMetaData()->m_scalarInfos.GetByID(4242000);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->m_calculatorID == XQString(L"scale"));

    XQResultIDArray scalars;
    // Only the calculated result is requested. The database has to find out by itself that scalar
    // 1 must be read for it.
    scalars.AddGrow(XQResultID(4242000, -1));
    XQStateSpec spec;
    spec.m_pScalarResultIDs = &scalars;
    zrf::LogCaptureScope capture(zrf::String("orv.zrf.unstruct"), 3);
    // The counter is static, so only the difference from this value says something about the load
    // below.
    const int computed = ScaleCalculator::s_computeCalls;
    ASSERT_TRUE(m_db->AddState(101, spec, false, nullptr, nullptr));
    EXPECT_EQ(ScaleCalculator::s_computeCalls, computed + 1);
    EXPECT_TRUE(HasCalculatorMessage(capture, "Calculating result 'Scaled stress' (resultId: 4242000)"));
    XQDataFEMModel* model = m_db->GetFEMModel(101, 0);
    // The native input was read; the calculated result holds twice its values.
    ASSERT_NE(model->GetScalarByID(XQResultID(1, -1)), nullptr);
    const XQDataScalarResult* scaled = model->GetScalarByID(XQResultID(4242000, -1));
    ASSERT_NE(scaled, nullptr);
    // The native value is 11, and the default factor 2 makes it 22. After the factor is set to 3,
    // the same value becomes 33.
    EXPECT_DOUBLE_EQ(scaled->GetPart(0)->GetValue(1), 22.0);

    // New parameters flag the result stale, and the next load computes it again.
    XQResultCalculatorParams params;
    ASSERT_TRUE(m_db->GetResultCalculatorParams(XQ_RESTYPE_SCALAR, 4242000, &params));
    EXPECT_DOUBLE_EQ(params.properties().value(zrf::String("factor")).getDouble(), 2.0);
    params.properties().setValue(zrf::String("factor"), zrf::Variant(3.0));
    ASSERT_TRUE(m_db->SetResultCalculatorParams(XQ_RESTYPE_SCALAR, 4242000, params));
    EXPECT_TRUE(m_db->IsObjectStale(model->GetScalarByID(XQResultID(4242000, -1))));
    ASSERT_TRUE(m_db->AddState(101, spec, false, nullptr, nullptr));
    // The result is looked up again, because the calculator deletes the old object and adds a new
    // one. The earlier pointer must not be used from here on.
    EXPECT_DOUBLE_EQ(model->GetScalarByID(XQResultID(4242000, -1))->GetPart(0)->GetValue(1), 33.0);

    // Parameters without a factor are turned down by the calculator, and the database passes the
    // failure on and logs it.
    XQResultCalculatorParams empty;
    EXPECT_FALSE(m_db->SetResultCalculatorParams(XQ_RESTYPE_SCALAR, 4242000, empty));
    EXPECT_TRUE(HasCalculatorMessage(capture, "Failed to set calculator parameters for calculator with result 'Scaled stress'"));

    // Calculators made from init strings appear in the metadata and go with it.
    ASSERT_TRUE(m_db->CreateResultCalculator(XQString(L"scale"), XQString(L"TWICE"), XQString(L"x")));
    // The registry's calculator has 4242000, so the one made now gets the next number.
    EXPECT_NE(m_db->GetMetaData()->m_scalarInfos.GetByID(4242001), nullptr);
    EXPECT_TRUE(m_db->RecreateResultCalculator(XQString(L"scale"), XQString(L"TWICE"), XQString(L"y")));
    EXPECT_TRUE(m_db->DeleteResultCalculator(XQString(L"scale"), XQString(L"TWICE")));
    EXPECT_EQ(m_db->GetMetaData()->m_scalarInfos.GetByID(4242001), nullptr);
    // The first deletion removed the calculator, so the same pair of strings finds nothing the
    // second time.
    EXPECT_FALSE(m_db->DeleteResultCalculator(XQString(L"scale"), XQString(L"TWICE")));
}

TEST_F(XQDatabaseCalculatorTest, CalculatorCallsWithoutAManagerFail)
{
    // No registry (or an empty one): Open makes no manager.
    ASSERT_TRUE(m_db->Open(nullptr, nullptr));
    EXPECT_EQ(m_db->GetResultCalculatorManager(), nullptr);
    zrf::LogCaptureScope capture(zrf::String("orv.zrf.unstruct"), 3);
    XQResultCalculatorParams params;
    // Each of the five calls has to notice the absent manager, return false and log the same
    // message.
    EXPECT_FALSE(m_db->CreateResultCalculator(XQString(L"scale"), XQString(L"A"), XQString(L"")));
    EXPECT_FALSE(m_db->RecreateResultCalculator(XQString(L"scale"), XQString(L"A"), XQString(L"")));
    EXPECT_FALSE(m_db->DeleteResultCalculator(XQString(L"scale"), XQString(L"A")));
    EXPECT_FALSE(m_db->GetResultCalculatorParams(XQ_RESTYPE_SCALAR, 4242000, &params));
    EXPECT_FALSE(m_db->SetResultCalculatorParams(XQ_RESTYPE_SCALAR, 4242000, params));
    const std::vector<zrf::String> messages = capture.messages();
    // Needed beside the check of the texts, which would also hold for an empty list.
    EXPECT_EQ(messages.size(), 5u);
    EXPECT_TRUE(std::all_of(messages.begin(), messages.end(), [](const zrf::String& message) {
        return message.toUtf8String() == "No result calculators available";
    }));

    // A registry without calculators counts like none at all: after opening again there is still
    // no manager.
    zrf::ref<XQResultCalculatorRegistry> empty(new XQResultCalculatorRegistry);
    m_db->SetResultCalculatorRegistry(empty.p());
    ASSERT_TRUE(m_db->Open(nullptr, nullptr));
    EXPECT_EQ(m_db->GetResultCalculatorManager(), nullptr);
}

// Wrong arguments are assertion failures here, unlike the logged refusals in the tests above, so
// the action is set to CONTINUE to let the calls return.
TEST_F(XQDatabaseCalculatorTest, ParameterCallsCheckTheCalculator)
{
    m_db->SetResultCalculatorRegistry(m_registry.p());
    ASSERT_TRUE(m_db->Open(nullptr, nullptr));
    zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture(zrf::String("orv.zrf"), 1);
    XQResultCalculatorParams params;
    // The result ID exists, but its calculator yields scalars, so the requested type does not fit.
    // In the next call no calculator has the ID 17.
    EXPECT_FALSE(m_db->GetResultCalculatorParams(XQ_RESTYPE_VECTOR, 4242000, &params));
    EXPECT_FALSE(m_db->GetResultCalculatorParams(XQ_RESTYPE_SCALAR, 17, &params));
    const std::vector<zrf::String> messages = capture.messages();
    // One message for each call, in call order. The size is asserted because both entries are
    // indexed below.
    ASSERT_EQ(messages.size(), 2u);
    // The message holds more than the failed condition, so the text is searched for and not
    // compared as a whole.
    EXPECT_NE(messages[0].toUtf8String().find("calculator->outputResultType() == resultType"), std::string::npos);
    EXPECT_NE(messages[1].toUtf8String().find("calcIdx < m_compatibleResCalcs->calculatorCount()"), std::string::npos);
}

} // namespace
