/*
 * Keeps a list of entries, each tying a calculator to a result ID and an ID string. The list is
 * filled and edited from a registry, described in the metadata by contributeResultInfoToMetaData,
 * and consulted when a state request is split into native results and calculators to run. The
 * result ID links these steps: the metadata publishes it, a request names it, and
 * indexOfCalculatorForResultId leads back to the entry. Calculators must therefore be added before
 * the metadata is contributed, and later additions show up there only after another contribution.
 */
#include "LibUnstructGrid/Derived/XQResultCalculatorManager.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Data/XQStateSpec.h"
#include "LibUnstructGrid/Derived/XQResultCalculator.h"
#include "LibUnstructGrid/Derived/XQResultCalculatorRegistry.h"

#include <algorithm>

namespace {

// Accepts the kinds that the switches further down can handle. A kind added here also needs a case
// in contributeResultInfoToMetaData and determineRequiredNativeResultsAndCalculators, whose
// default branches report a failure.
bool IsCalculatedResultType(XQFEMResultType type)
{
    return type == XQ_RESTYPE_SCALAR || type == XQ_RESTYPE_VECTOR || type == XQ_RESTYPE_DISPLACEMENT ||
           type == XQ_RESTYPE_TENSOR;
}

// Bridges the two string types: calculators speak XQString, while registry IDs and log messages
// are zrf::String.
zrf::String ToZrfString(const XQString& text)
{
    return XQZrfConvertApi::toString(text);
}

} // namespace

XQResultCalculatorManager::XQResultCalculatorManager()
    : m_logger(zrf::LogManager::instance()->logger(zrf::String("orv.zrf.unstruct")))
{
}

XQResultCalculatorManager::~XQResultCalculatorManager() = default;

// Queries the calculator's mapping, types and inputs, so it belongs after initialize. The callers
// in this class do not use the return value: a failed check does not keep the calculator out of
// the list.
bool XQResultCalculatorManager::CheckCalculator(const XQResultCalculator* calc) const
{
    ZRF_ASSERT_RETURN_VALUE(calc, false);
    ZRF_ASSERT_RETURN_VALUE(calc->outputResultMapping() != XQFEM_RESMAPPING_UNKNOWN, false);
    ZRF_ASSERT_RETURN_VALUE(IsCalculatedResultType(calc->outputResultType()), false);
    ZRF_ASSERT_RETURN_VALUE(calc->inputCount() >= 1, false);
    // An input of another kind would have no ID list to go into when a state request is split.
    for (size_t i = 0; i < calc->inputCount(); ++i) {
        ZRF_ASSERT_RETURN_VALUE(IsCalculatedResultType(calc->inputResult(i).m_resultType), false);
    }
    return true;
}

// Starts the list afresh, which also drops calculators added with an init string. Entries follow
// registry order, and that order later decides the order of the invocations.
void XQResultCalculatorManager::populateWithCompatibleResultCalculators(const XQResultCalculatorRegistry& registry,
                                                                        const XQDatabaseMetaData& metaData)
{
    // The ID counter is not reset. If three entries held 4242000 to 4242002, the next one gets
    // 4242003, so an ID remembered from before cannot reach a different calculator.
    m_calculatorArr.clear();
    for (size_t i = 0; i < registry.calculatorCount(); ++i) {
        const zrf::String& idString = registry.calculatorIdString(i);
        zrf::ref<XQResultCalculator> calc = registry.createNewCalculatorInstance(i);
        // The null test must come first, as initialize is called through the reference. A rejected
        // calculator uses up no result ID.
        if (calc.isNull() || !calc->initialize(metaData, XQString(L""), XQString(L""))) {
            ZRF_LOG_INFO(m_logger, zrf::String("Ignoring incompatible result calculator, calculatorId: ") + idString);
            continue;
        }
        CheckCalculator(calc.p());
        CalcEntry entry;
        entry.m_resultId = m_nextResultId++;
        entry.calculator = calc;
        // No caller supplies an ID string on this path, so the calculator's own is stored, blank
        // or not.
        entry.m_idString = calc->resultIdString();
        m_calculatorArr.push_back(entry);
        ZRF_LOG_INFO(m_logger, zrf::String("Adding compatible result calculator, calculatorId: %1, resultName: %2")
                                   .arg(idString)
                                   .arg(ToZrfString(calc->resultName())));
    }
}

// Walks the registry until an entry with the wanted ID yields a calculator that accepts the
// metadata; a rejected one does not end the search. Existing entries are not compared, so adding
// the same pair twice gives two entries with different result IDs.
bool XQResultCalculatorManager::addInitStringCalculator(const XQString& calculatorId, const XQString& resultIdString,
                                                        const XQString& initString,
                                                        const XQResultCalculatorRegistry& registry,
                                                        const XQDatabaseMetaData& metaData)
{
    const zrf::String wantedId = ToZrfString(calculatorId);
    for (size_t i = 0; i < registry.calculatorCount(); ++i) {
        if (!(registry.calculatorIdString(i) == wantedId)) {
            continue;
        }
        zrf::ref<XQResultCalculator> calc = registry.createNewCalculatorInstance(i);
        if (calc.isNull() || !calc->initialize(metaData, initString, resultIdString)) {
            ZRF_LOG_INFO(m_logger, zrf::String("Ignoring incompatible result calculator, calculatorId: ") + wantedId);
            continue;
        }
        const XQString ownIdString = calc->resultIdString();
        // A blank string means the calculator leaves the naming to the caller. A different
        // non-blank one ends the call at once, before a result ID is used, because the entry would
        // be filed under a string its calculator does not report.
        if (!ownIdString.IsBlank() && ownIdString != resultIdString) {
            ZRF_LOG_ERROR(m_logger, zrf::String("Ignoring calculator %1: Calculator sets a different resultIdString than "
                                                "the one in initOptions. '%2' != '%3'")
                                        .arg(wantedId)
                                        .arg(ToZrfString(ownIdString))
                                        .arg(ToZrfString(resultIdString)));
            return false;
        }
        CheckCalculator(calc.p());
        CalcEntry entry;
        entry.m_resultId = m_nextResultId++;
        entry.calculator = calc;
        // The caller's string is stored because the calculator's own may be blank;
        // recreateInitStringCalculator and deleteResultCalculator search by this field.
        entry.m_idString = resultIdString;
        m_calculatorArr.push_back(entry);
        ZRF_LOG_INFO(m_logger, zrf::String("Adding result calculator, calculatorId: %1, resultName: %2, idString: %3")
                                   .arg(wantedId)
                                   .arg(ToZrfString(calc->resultName()))
                                   .arg(ToZrfString(resultIdString)));
        return true;
    }
    return false;
}

// Prepares the new instance completely before touching the entry, so each failing path leaves the
// old calculator in place. In contrast to addInitStringCalculator, only the first registry entry
// with the ID is tried.
bool XQResultCalculatorManager::recreateInitStringCalculator(const XQString& calculatorId,
                                                             const XQString& resultIdString, const XQString& initString,
                                                             const XQResultCalculatorRegistry& registry,
                                                             const XQDatabaseMetaData& metaData)
{
    const zrf::String wantedId = ToZrfString(calculatorId);
    // The count itself stands for not found: with 3 registry entries, an index still at 3 after
    // the loop means no match.
    size_t registryIndex = registry.calculatorCount();
    for (size_t i = 0; i < registry.calculatorCount(); ++i) {
        if (registry.calculatorIdString(i) == wantedId) {
            registryIndex = i;
            break;
        }
    }
    if (registryIndex == registry.calculatorCount()) {
        return false;
    }
    zrf::ref<XQResultCalculator> calc = registry.createNewCalculatorInstance(registryIndex);
    if (calc.isNull()) {
        return false;
    }
    for (CalcEntry& entry : m_calculatorArr) {
        ZRF_ASSERT_RETURN_VALUE(entry.calculator.notNull(), false);
        if (entry.calculator->calculatorId() != calculatorId || entry.m_idString != resultIdString) {
            continue;
        }
        // A refusal moves on to the next entry with the same pair, so initialize can be called
        // again on this one instance.
        if (!calc->initialize(metaData, initString, resultIdString)) {
            ZRF_LOG_INFO(m_logger, zrf::String("Ignoring incompatible result calculator, calculatorId: ") + wantedId);
            continue;
        }
        const XQString ownIdString = calc->resultIdString();
        if (!ownIdString.IsBlank() && ownIdString != resultIdString) {
            ZRF_LOG_ERROR(m_logger, zrf::String("Ignoring calculator %1: Calculator sets a different resultIdString than "
                                                "the one in initOptions. '%2' != '%3'")
                                        .arg(wantedId)
                                        .arg(ToZrfString(ownIdString))
                                        .arg(ToZrfString(resultIdString)));
            return false;
        }
        CheckCalculator(calc.p());
        // Only the calculator changes hands. The entry's result ID and ID string stay, so metadata
        // and state requests that name the ID remain valid, but a raw pointer obtained earlier
        // from calculator() may not outlive this assignment.
        entry.calculator = calc;
        ZRF_LOG_INFO(m_logger, zrf::String("Recreating result calculator, calculatorId: %1, resultName: %2, idString: %3")
                                   .arg(wantedId)
                                   .arg(ToZrfString(calc->resultName()))
                                   .arg(ToZrfString(resultIdString)));
        return true;
    }
    return false;
}

// Later entries move down one index while keeping their result IDs, so hold on to IDs rather than
// indices. The metadata is not touched: a result contributed earlier stays listed there.
bool XQResultCalculatorManager::deleteResultCalculator(const XQString& calculatorId, const XQString& resultIdString)
{
    for (auto it = m_calculatorArr.begin(); it != m_calculatorArr.end(); ++it) {
        if (it->calculator.notNull() && it->calculator->calculatorId() == calculatorId &&
            it->m_idString == resultIdString) {
            // Erasing invalidates the iterator, so the loop must be left right here.
            m_calculatorArr.erase(it);
            return true;
        }
    }
    return false;
}

XQResultCalculator* XQResultCalculatorManager::calculator(size_t index)
{
    ZRF_ASSERT_RETURN_VALUE(index < m_calculatorArr.size(), nullptr);
    // The pointer is borrowed; the entry holds the reference that keeps the calculator alive.
    return m_calculatorArr[index].calculator.p();
}

const XQResultCalculator* XQResultCalculatorManager::calculator(size_t index) const
{
    ZRF_ASSERT_RETURN_VALUE(index < m_calculatorArr.size(), nullptr);
    return m_calculatorArr[index].calculator.p();
}

// The counter gives no ID twice, so at most one entry matches. Callers read -1 as a native result,
// which means native IDs must stay clear of the range handed out from 4242000 up.
int XQResultCalculatorManager::indexOfCalculatorForResultId(int resultId) const
{
    for (size_t i = 0; i < m_calculatorArr.size(); ++i) {
        if (m_calculatorArr[i].m_resultId == resultId) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Works in two passes: the first updates the result lists and collects the IDs that were not there
// yet, the second passes just those on to the states. Calling it again refreshes the descriptions
// without adding the same IDs to the states a second time.
void XQResultCalculatorManager::contributeResultInfoToMetaData(XQDatabaseMetaData* metaData) const
{
    ZRF_ASSERT_RETURN(metaData);
    XQIntArray newScalars;
    XQIntArray newVectors;
    XQIntArray newTensors;
    XQIntArray newDisplacements;
    for (const CalcEntry& entry : m_calculatorArr) {
        const XQResultCalculator* calc = entry.calculator.p();
        if (!calc) {
            continue;
        }
        XQDataResultInfo info;
        info.m_id = entry.m_resultId;
        info.SetIDString(entry.m_idString);
        info.m_calculatorID = calc->calculatorId();
        info.m_name = calc->resultName();
        info.m_resultType = calc->outputResultType();
        info.m_resultMapping = calc->outputResultMapping();

        XQIntArray* newIds = nullptr;
        switch (info.m_resultType) {
        case XQ_RESTYPE_SCALAR: newIds = &newScalars; break;
        case XQ_RESTYPE_VECTOR: newIds = &newVectors; break;
        case XQ_RESTYPE_TENSOR: newIds = &newTensors; break;
        case XQ_RESTYPE_DISPLACEMENT: newIds = &newDisplacements; break;
        // The continue applies to the enclosing loop, so the entry is skipped and newIds is never
        // null below.
        default: ZRF_FAIL_MSG("Invalid result type"); continue;
        }
        XQDataResultInfoINPArray* list = metaData->GetResults(info.m_resultType);
        if (!list) {
            continue;
        }
        // A known ID is overwritten in place, as after a recreation, so the object keeps its
        // address and its position in the list.
        XQDataResultInfo* existing = list->GetByID(info.m_id);
        if (existing) {
            *existing = info;
        } else {
            list->Add(new XQDataResultInfo(info));
            newIds->AddGrow(info.m_id);
        }
    }

    for (int s = 0; s < metaData->m_stateInfos.GetSize(); ++s) {
        // A record never made lists no results (all present): only those made can list some.
        XQDataStateInfo* state = metaData->m_stateInfos.GetMadeAt(s);
        if (!state) {
            continue;
        }
        // The list is tested per kind, since a state may list scalars and have no tensor list. A
        // kind without a list is left alone.
        for (int k = 0; state->GetScalarResultIDs() && k < newScalars.GetNumItems(); ++k) {
            state->AddScalarResultID(newScalars[k]);
        }
        for (int k = 0; state->GetVectorResultIDs() && k < newVectors.GetNumItems(); ++k) {
            state->AddVectorResultID(newVectors[k]);
        }
        for (int k = 0; state->GetTensorResultIDs() && k < newTensors.GetNumItems(); ++k) {
            state->AddTensorResultID(newTensors[k]);
        }
        for (int k = 0; state->GetDisplacementResultIDs() && k < newDisplacements.GetNumItems(); ++k) {
            state->AddDisplacementResultID(newDisplacements[k]);
        }
    }
}

// Marks the requested calculators first and collects them afterwards, so a calculator appears once
// however often its result is requested, and in list order rather than request order. Both outputs
// are appended to and not cleared, so pass in empty ones for a fresh answer.
void XQResultCalculatorManager::determineRequiredNativeResultsAndCalculators(
    const XQStateSpec& stateSpec, ResutIds* ids, std::vector<CalculatorInvokation>* invocations) const
{
    ZRF_ASSERT_RETURN(ids);
    ZRF_ASSERT_RETURN(invocations);

    // Runs parallel to m_calculatorArr. With entries 4242000 and 4242001, a request for 17 and
    // 4242001 sets the flags to false, true and sends 17 to the native list.
    std::vector<bool> used(m_calculatorArr.size(), false);
    auto splitResultIDs = [&](const XQResultIDArray* requested, XQResultIDArray* native) {
        for (int i = 0; requested && i < requested->GetNumItems(); ++i) {
            const XQResultID id = requested->Get(i);
            // Only the result ID part decides whether a result is calculated; a native request is
            // passed on with the whole XQResultID.
            const int index = indexOfCalculatorForResultId(id.GetResultID());
            if (index >= 0) {
                used[static_cast<size_t>(index)] = true;
            } else {
                native->AddGrow(id);
            }
        }
    };
    splitResultIDs(stateSpec.m_pScalarResultIDs, &ids->m_scalarIds);
    splitResultIDs(stateSpec.m_pVectorResultIDs, &ids->m_vectorIds);
    splitResultIDs(stateSpec.m_pTensorResultIDs, &ids->m_tensorIds);
    // Handled apart from the others because this list holds plain integers, not the XQResultID
    // items the lambda expects.
    const XQIntArray* displacements = stateSpec.m_pDisplacementResultIDs;
    for (int i = 0; displacements && i < displacements->GetNumItems(); ++i) {
        const int index = indexOfCalculatorForResultId((*displacements)[i]);
        if (index >= 0) {
            used[static_cast<size_t>(index)] = true;
        } else {
            ids->m_displacementIds.AddGrow((*displacements)[i]);
        }
    }

    for (size_t e = 0; e < m_calculatorArr.size(); ++e) {
        if (!used[e] || m_calculatorArr[e].calculator.isNull()) {
            continue;
        }
        const XQResultCalculator* calc = m_calculatorArr[e].calculator.p();
        // Inputs go straight to the native lists with no further lookup, so an input must be a
        // native result and not the output of another calculator.
        for (size_t k = 0; k < calc->inputCount(); ++k) {
            const XQResultCalculator::Input input = calc->inputResult(k);
            switch (input.m_resultType) {
            // Unique adding matters because an input may have been requested itself or be shared
            // by two calculators.
            case XQ_RESTYPE_SCALAR: ids->m_scalarIds.AddUniqueGrow(XQResultID(input.m_resultId, -1)); break;
            case XQ_RESTYPE_VECTOR: ids->m_vectorIds.AddUniqueGrow(XQResultID(input.m_resultId, -1)); break;
            case XQ_RESTYPE_TENSOR: ids->m_tensorIds.AddUniqueGrow(XQResultID(input.m_resultId, -1)); break;
            case XQ_RESTYPE_DISPLACEMENT: ids->m_displacementIds.AddUniqueGrow(input.m_resultId); break;
            default: ZRF_FAIL_MSG("Invalid result type"); break;
            }
        }
        CalculatorInvokation invocation;
        // The invocation takes its own reference, so the calculator stays alive even if its entry
        // is deleted or recreated before it runs.
        invocation.calculator = m_calculatorArr[e].calculator;
        invocation.m_resultId = XQResultID(m_calculatorArr[e].m_resultId, -1);
        invocations->push_back(invocation);
    }
}
