#pragma once

// The common course of the container reader's result requests (stored and derived): find and read the result
// block, size the result, walk the values blocks of the requested state and apply each once. Shared by the
// result and derived-result files; not part of the reader's interface.

#include "LibCore/zrfLogger.h"
#include "LibCore/zrfString.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQProgress.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartTensorResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Data/XQDataScalarResult.h"
#include "LibUnstructGrid/Data/XQDataTensorResult.h"
#include "LibUnstructGrid/Data/XQDataVectorResult.h"
#include "LibUnstructGrid/Data/XQFEMResultSpec.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFInterfaceSupport.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxPositionResultValuesBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultValuesBlock.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterfaceValues.h"

#include <memory>
#include <type_traits>
#include <vector>

/// What differs between the kinds of result requests.
struct XqfxResultRequestTexts
{
    /// Which text a values block that cannot be read logs.
    enum ReadText
    {
        READ_RESULT_IDS, // "Error reading results (result ID %1, section ID %2) (DB ID %3)"
        READ_BLOCK,      // "Error reading block (DB ID %1)"
        READ_PLAIN       // "Error reading results"
    };

    wchar_t const* m_progressMessage;
    /// Whether the result takes the requested result ID.
    bool m_setsID;
    /// Whether a result block without an entry for the state is an error (else: success, nothing fed).
    bool m_stateRequired;
    ReadText m_readText;
    /// The first sentence of the apply failure; the result and database IDs follow it.
    char const* m_applyMessage;
};

/// One result request of the container reader.
class XqfxResultRequest
{
public:
    XqfxResultRequest(XQDataXQFxInterface& reader, zrf::Logger* logger, XqfxResultRequestTexts const& texts,
                      XQFEMResultSpec const& spec, XQProgress* progress, XQError* error)
        : m_database(reader.GetDatabase())
        , m_keepLoadedValues(reader.KeepsLoadedValues())
        , m_logger(logger)
        , m_texts(texts)
        , m_spec(spec)
        , m_progress(progress)
        , m_error(error)
    {
    }

    /// The read result block of the type whose result ID is (resultID, the request's section); null (logged,
    /// code set) when there is none or it cannot be read. Messages name the requested result.
    XQFxResultBlock* FindBlock(XQFEMResultType type, int resultID)
    {
        XQFxResultBlock* block = m_database->GetResultBlockByID(type, XQResultID(resultID, m_spec.m_sectionID));
        if (!block)
        {
            Fail(XQError::XQ_ERR_INVALID_FORMAT, zrf::String("Cannot find block for result (ID %1, section ID %2) (DB ID %3)")
                                                     .arg(m_spec.m_resultID)
                                                     .arg(m_spec.m_sectionID)
                                                     .arg(m_database->GetID()));
            return nullptr;
        }
        if (!block->ReadBlock())
        {
            Fail(XQError::XQ_ERR_READ, zrf::String("Error reading block (DB ID %1)").arg(m_database->GetID()));
            return nullptr;
        }
        return block;
    }

    /// Gives the result one slot per part of the request's geometry, sends the progress message and sets the
    /// result's ID when the kind does.
    template <class RESULT>
    void Begin(RESULT* result, int resultID)
    {
        XQDataFEMGeometry const* geometry = m_spec.GetFEMGeometry();
        result->SetNumParts(geometry ? geometry->GetNumParts() : 0);
        XQProgress::SafeSetMessage(m_progress, m_texts.m_progressMessage);
        if constexpr (std::is_invocable_v<decltype(&RESULT::SetID), RESULT*, int>)
        {
            if (m_texts.m_setsID)
            {
                result->SetID(resultID);
            }
        }
    }

    /// Applies each values block (of valueType, class VALUES) that the result block lists for the requested
    /// state, once each, and frees it afterwards, unless the reader keeps it for the load (the values of a result
    /// that others derive from) or keeps it already. False (logged, code set) for a missing state entry when the
    /// kind requires one, a missing or unreadable values block and a refused application.
    template <class VALUES, class APPLY>
    bool ApplyValues(XQFxResultBlock* block, XQFxBlockType valueType, APPLY apply)
    {
        int const dbID = m_database->GetID();
        XQFxResultState const* state = block->GetStateByID(m_spec.m_stateID);
        if (!state)
        {
            if (!m_texts.m_stateRequired)
            {
                return true;
            }
            Fail(XQError::XQ_ERR_INVALID_FORMAT,
                 zrf::String("Cannot find result definition for state ID %1 (result ID %2, section ID %3) (DB ID %4)")
                     .arg(m_spec.m_stateID)
                     .arg(m_spec.m_resultID)
                     .arg(m_spec.m_sectionID)
                     .arg(dbID));
            return false;
        }
        XQFEMResultMappingType const mapping = block->GetResultMapping();
        bool const keep = m_keepLoadedValues && valueType == XQFX_BLOCK_RESULT_VALUES && IsDerivedFrom(block->GetResultType());
        XQIntArray const& ids = state->m_valueBlockIDs;
        int const numBlocks = ids.GetNumItems();
        std::vector<int> const list(ids.GetData(), ids.GetData() + numBlocks);
        for (int i : XQFReaderSupport::DistinctReferences(list))
        {
            XQProgress::SafeUpdate(m_progress, i * 100 / numBlocks);
            int const valuesID = ids[i];
            auto* values = static_cast<VALUES*>(m_database->GetBlockByID(valueType, valuesID));
            if (!values)
            {
                Fail(XQError::XQ_ERR_INVALID_FORMAT,
                     zrf::String("Could not find result values block (block ID %1) referenced by result block (block ID "
                                 "%2) (result ID %3, section ID %4) (DB ID %5)")
                         .arg(valuesID)
                         .arg(block->GetID())
                         .arg(m_spec.m_resultID)
                         .arg(m_spec.m_sectionID)
                         .arg(dbID));
                return false;
            }
            // Kept values were bounded by the mapping they were read for: under another one they are read again.
            if (XQFEMResultMappingType const* kept = m_database->KeptMapping(values); kept && *kept != mapping)
            {
                m_database->FreeKeptBlock(values);
            }
            if (!ReadValues(values, mapping))
            {
                m_database->FreeKeptBlock(values);
                Fail(XQError::XQ_ERR_READ, ReadMessage());
                return false;
            }
            bool const applied = apply(values);
            if (applied && keep)
            {
                m_database->KeepBlock(values, mapping);
            }
            else if (!applied || !m_database->KeptMapping(values))
            {
                m_database->FreeKeptBlock(values);
            }
            if (!applied)
            {
                Fail(XQError::XQ_ERR_INVALID_FORMAT, zrf::String(m_texts.m_applyMessage) +
                                                         zrf::String(" (result ID %1, section ID %2) (DB ID %3)")
                                                             .arg(m_spec.m_resultID)
                                                             .arg(m_spec.m_sectionID)
                                                             .arg(dbID));
                return false;
            }
        }
        XQProgress::SafeUpdate(m_progress, 100);
        return true;
    }

private:
    // The result types whose values derived results read (XQDataXQFxInterface::GetBaseResultBlockFromDeriveOperation).
    static bool IsDerivedFrom(XQFEMResultType type)
    {
        return type == XQ_RESTYPE_VECTOR || type == XQ_RESTYPE_DISPLACEMENT || type == XQ_RESTYPE_TENSOR;
    }

    // Values laid onto the block they map to are bounded by it; other kinds read as they are.
    static bool ReadValues(XQFxResultValuesBlock* values, XQFEMResultMappingType mapping) { return values->ReadBlockMapped(mapping); }
    static bool ReadValues(XQFxPositionResultValuesBlock* values, XQFEMResultMappingType) { return values->ReadBlockMapped(); }
    template <class VALUES>
    static bool ReadValues(VALUES* values, XQFEMResultMappingType) { return values->ReadBlock(); }

    void Fail(XQError::ErrorCode code, zrf::String const& message)
    {
        XQError::SafeSetError(m_error, code);
        ZRF_LOG_ERROR(m_logger, message);
    }

    zrf::String ReadMessage() const
    {
        switch (m_texts.m_readText)
        {
        case XqfxResultRequestTexts::READ_RESULT_IDS:
            return zrf::String("Error reading results (result ID %1, section ID %2) (DB ID %3)")
                .arg(m_spec.m_resultID)
                .arg(m_spec.m_sectionID)
                .arg(m_database->GetID());
        case XqfxResultRequestTexts::READ_BLOCK:
            return zrf::String("Error reading block (DB ID %1)").arg(m_database->GetID());
        default:
            return zrf::String("Error reading results");
        }
    }

    XQFxDatabase* m_database;
    bool m_keepLoadedValues;
    zrf::Logger* m_logger;
    XqfxResultRequestTexts const& m_texts;
    XQFEMResultSpec const& m_spec;
    XQProgress* m_progress;
    XQError* m_error;
};

// ---- Per-part value arrays of scalar, vector and tensor results --------------------------------------------

/// Empties the value arrays of the per-part objects a result already holds, so that items no values block
/// of this request feeds are undefined rather than another state's.
inline void XqfxClearPartValues(XQDataScalarResult* result)
{
    for (int p = 0; p < result->GetNumParts(); ++p)
    {
        if (XQDataPartScalarResult* part = result->GetPart(p))
        {
            part->SetResults(nullptr);
        }
    }
}

inline void XqfxClearPartValues(XQDataVectorResult* result)
{
    for (int p = 0; p < result->GetNumParts(); ++p)
    {
        if (XQDataPartVectorResult* part = result->GetPart(p))
        {
            part->SetVectors(nullptr);
        }
    }
}

inline void XqfxClearPartValues(XQDataTensorResult* result)
{
    for (int p = 0; p < result->GetNumParts(); ++p)
    {
        if (XQDataPartTensorResult* part = result->GetPart(p))
        {
            part->SetResults(nullptr);
        }
    }
}

/// A new array of count undefined values for a part object whose array has another length, or null when
/// its own array (filled earlier in the same request) is filled on.
inline std::unique_ptr<XQRealArray> XqfxFreshPartValues(XQDataPartScalarResult* part, int count)
{
    if (part->GetNumResults() == count)
    {
        return nullptr;
    }
    auto fresh = std::make_unique<XQRealArray>();
    fresh->AllocForOverwrite(count);
    fresh->SetAllItems(XQ_UNDEFINED_REAL);
    return fresh;
}

inline std::unique_ptr<XQVectorArray> XqfxFreshPartValues(XQDataPartVectorResult* part, int count)
{
    if (part->GetVectors() && part->GetNumVectors() == count)
    {
        return nullptr;
    }
    auto fresh = std::make_unique<XQVectorArray>();
    fresh->AllocForOverwrite(count);
    fresh->SetAllItems(XQ_UNDEFINED_VECTOR);
    return fresh;
}

/// Hands a filled fresh array to the part object (which scans its range), or rescans the array filled in place.
inline void XqfxInstallPartValues(XQDataPartScalarResult* part, std::unique_ptr<XQRealArray> fresh)
{
    fresh ? part->SetResults(fresh.release()) : part->RecomputeMinMax();
}

inline void XqfxInstallPartValues(XQDataPartVectorResult* part, std::unique_ptr<XQVectorArray> fresh)
{
    fresh ? part->SetVectors(fresh.release()) : part->RecomputeMinMax();
}

/// Sizes the result for the request, clears the values its parts held and applies each values block of the
/// state through apply(valuesBlock, mapping), the mapping being the result block's.
template <class RESULT, class APPLY>
bool XqfxApplyMappedValues(XqfxResultRequest& request, XQFxResultBlock* block, RESULT* result, int resultID,
                           APPLY&& apply)
{
    request.Begin(result, resultID);
    XqfxClearPartValues(result);
    XQFEMResultMappingType const mapping = block->GetResultMapping();
    return request.ApplyValues<XQFxResultValuesBlock>(block, XQFX_BLOCK_RESULT_VALUES, [&](XQFxResultValuesBlock* values) {
        return apply(values, mapping);
    });
}

/// The per-part object of slot p, created and placed when missing.
template <class PART, class RESULT>
PART* XqfxPartResultObject(RESULT* result, int p)
{
    PART* partResult = result->GetPart(p);
    if (!partResult)
    {
        partResult = new PART();
        result->SetPart(p, partResult);
    }
    return partResult;
}

/// The array of a part object that is filled in place.
inline double* XqfxPartValueData(XQDataPartScalarResult* part)
{
    return part->GetResults()->GetData();
}

inline XQVector* XqfxPartValueData(XQDataPartVectorResult* part)
{
    return part->GetVectors()->GetData();
}

/// Lays the numValues items of a values block onto every part of the geometry that takes the block: the part's
/// object (created when missing) has its array filled, fresh or in place, then installed with the mapping.
/// itemSetter(part, to) gives, per part, the setter (i, k) that writes part item i from block item k.
template <class PART, class RESULT, class MAKE_SETTER>
void XqfxPlaceOnParts(XQDataFEMGeometry const* geometry, XQFxResultValuesBlock* block, XQFEMResultMappingType mapping,
                      int numValues, RESULT* result, MAKE_SETTER&& itemSetter)
{
    XQFxReaderValues::ValueIndex const index(block);
    int const target = block->GetMapToBlockID();
    for (int p = 0; p < geometry->GetNumParts(); ++p)
    {
        XQDataFEMPart const* part = geometry->GetPart(p);
        if (!XQFxReaderValues::PartTakesBlock(part, mapping, target))
        {
            continue;
        }
        PART* partResult = XqfxPartResultObject<PART>(result, p);
        int const count = XQFxReaderValues::PartItemCount(part, mapping);
        auto fresh = XqfxFreshPartValues(partResult, count);
        auto* to = fresh ? fresh->GetData() : XqfxPartValueData(partResult);
        XQFxReaderValues::ForEachPartItem(part, mapping, count, numValues, index, itemSetter(part, to));
        XqfxInstallPartValues(partResult, std::move(fresh));
        partResult->SetResultMapping(mapping);
    }
}
