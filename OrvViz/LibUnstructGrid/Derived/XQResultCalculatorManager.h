#pragma once

#include "LibCore/zrfLogger.h"
#include "LibCore/zrfObject.h"
#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Base/XQString.h"

#include <cstdint>
#include <vector>

class XQDatabaseMetaData;
class XQResultCalculator;
class XQResultCalculatorRegistry;
class XQStateSpec;

/// The result calculators that apply to one results database. Gives each calculator a result ID of its
/// own (from 4242000 up, never reused), describes the calculated results in the database's metadata and,
/// for a state request, works out which native results must be read and which calculators must run.
class XQResultCalculatorManager : public zrf::Object
{
public:
    /// Native results that must be read for a state request.
    struct ResutIds
    {
        XQResultIDArray m_scalarIds;        ///< scalar results
        XQResultIDArray m_vectorIds;        ///< vector results
        XQResultIDArray m_tensorIds;        ///< tensor results
        XQIntArray m_displacementIds;       ///< displacement results
    };

    /// One calculator to run and the result it produces, (its result ID, -1).
    struct CalculatorInvokation
    {
        zrf::ref<XQResultCalculator> calculator;  ///< the calculator
        XQResultID m_resultId;                    ///< the result it produces
    };

    /// No calculators; logger "orv.zrf.unstruct"; next result ID 4242000.
    XQResultCalculatorManager();
    ~XQResultCalculatorManager() override;

    /// Replaces the calculators by one of each registry entry whose calculator accepts the metadata.
    void populateWithCompatibleResultCalculators(const XQResultCalculatorRegistry& registry,
                                                 const XQDatabaseMetaData& metaData);
    /// Adds one calculator of the registry entry calculatorId, initialised with the init string; true when
    /// one was added.
    bool addInitStringCalculator(const XQString& calculatorId, const XQString& resultIdString, const XQString& initString,
                                 const XQResultCalculatorRegistry& registry, const XQDatabaseMetaData& metaData);
    /// Replaces the calculator of the entry (calculatorId, resultIdString) by a new instance initialised with
    /// the init string; the entry keeps its result ID. True when replaced.
    bool recreateInitStringCalculator(const XQString& calculatorId, const XQString& resultIdString,
                                      const XQString& initString, const XQResultCalculatorRegistry& registry,
                                      const XQDatabaseMetaData& metaData);
    /// Removes the first entry with that calculator ID and ID string; true when one was removed.
    bool deleteResultCalculator(const XQString& calculatorId, const XQString& resultIdString);
    /// Number of calculators.
    size_t calculatorCount() const { return m_calculatorArr.size(); }
    /// The calculator of an entry (asserts the index).
    XQResultCalculator* calculator(size_t index);
    /// Const twin of calculator().
    const XQResultCalculator* calculator(size_t index) const;
    /// Index of the first entry with that result ID, or -1.
    int indexOfCalculatorForResultId(int resultId) const;
    /// Describes every calculated result in the metadata's result lists and adds new result IDs to the
    /// state records that list results of that kind.
    void contributeResultInfoToMetaData(XQDatabaseMetaData* metaData) const;
    /// Splits a state request into native results to read (ids) and calculators to run (invocations).
    void determineRequiredNativeResultsAndCalculators(const XQStateSpec& stateSpec, ResutIds* ids,
                                                      std::vector<CalculatorInvokation>* invocations) const;

private:
    struct CalcEntry
    {
        int32_t m_resultId = -1;
        zrf::ref<XQResultCalculator> calculator;
        XQString m_idString;
    };

    bool CheckCalculator(const XQResultCalculator* calc) const;

    std::vector<CalcEntry> m_calculatorArr;
    zrf::ref<zrf::Logger> m_logger;
    int32_t m_nextResultId = 4242000;
};
