#include "OrvUnstructGrid/ResultSelectionPropertyHandler.h"

#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/PropertyHandlerCommon_p.h"

#include "OrvCore/Variant_p.h"
#include "LibCore/zrfVariant.h"
#include "LibUnstructXQFx/Properties/XQFxPC_ResultSelection.h"
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cwctype>

#include <vector>

namespace orv {
namespace ug {

class ResultSelectionPropertyHandlerPrivate : public PropertyHandlerRecord<ResultSelectionPropertyHandlerPrivate, 7>
{
public:
    using PropertyHandlerRecord::PropertyHandlerRecord;
    using PropertyKey = ResultSelectionPropertyHandler::PropertyKey;

    static const char* classTypeString() { return XQFxPC_ResultSelection::sm_classTypeString; }

    static XQFxPropDef keyEnumToPropDef(PropertyKey key)
    {
        using Keys = ResultSelectionPropertyHandler;
        switch (key)
        {
        case Keys::FRINGES_RESULT_ID: return XQFxPC_ResultSelection::FRINGES_RESULT_ID;
        case Keys::CONTOUR_LINES_RESULT_ID: return XQFxPC_ResultSelection::CONTOUR_LINES_RESULT_ID;
        case Keys::VECTOR_RESULT_IDS: return XQFxPC_ResultSelection::VECTOR_RESULT_IDS;
        case Keys::DISPLACEMENT_RESULT_ID: return XQFxPC_ResultSelection::DISPLACEMENT_RESULT_ID;
        case Keys::TRANSFORMATION_RESULT: return XQFxPC_ResultSelection::TRANSFORMATION_RESULT;
        case Keys::VISIBILITY_RESULT: return XQFxPC_ResultSelection::VISIBILITY_RESULT;
        case Keys::PER_PART_FRINGES_RESULT_IDS: return XQFxPC_ResultSelection::PER_PART_FRINGES_RESULT_IDS;
        default: ZRF_FAIL_MSG("Unhandled property enum"); return propertyHandlerEmptyDefinition();
        }
    }
};

template class PropertyHandlerBase<ResultSelectionPropertyHandlerKeys, ResultSelectionPropertyHandlerPrivate>;

ResultSelectionPropertyHandler::ResultSelectionPropertyHandler(PropertySet* propSet)
    : PropertyHandlerBase(new ResultSelectionPropertyHandlerPrivate(propSet))
{
}


namespace {

// One field of a per-part fringes entry as Str::toInt(-1) reads it: white space, a sign and the digits that
// follow (whatever comes after them), within the range of an int; -1 for a field that gives no such number.
int resultSelectionHandlerParseField(const wchar_t* begin, const wchar_t* end)
{
    while (begin != end && std::iswspace(static_cast<wint_t>(*begin))) ++begin;
    bool negative = false;
    if (begin != end && (*begin == L'+' || *begin == L'-'))
    {
        negative = *begin == L'-';
        ++begin;
    }
    if (begin == end || *begin < L'0' || *begin > L'9') return -1;
    const int64_t limit = negative ? -static_cast<int64_t>(INT_MIN) : static_cast<int64_t>(INT_MAX);
    int64_t magnitude = 0;
    for (; begin != end && *begin >= L'0' && *begin <= L'9'; ++begin)
    {
        magnitude = magnitude * 10 + (*begin - L'0');
        if (magnitude > limit) return -1;
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

// One per-part fringes entry, "geometry,part,result" in decimal, read where the set stores it (an entry a set
// of every part holds for each part is not copied): true with the three numbers when the text has exactly
// three non-empty fields between its commas that all parse as numbers that are not negative.
bool resultSelectionHandlerParseOverride(const zrf::Variant& entry, int* geometryIndex, int* partId, int* resultId)
{
    const wchar_t* text = entry.stringData();
    const wchar_t* const end = text + entry.stringLength();
    int* const targets[] = {geometryIndex, partId, resultId};
    size_t fields = 0;
    while (text != end)
    {
        const wchar_t* const fieldEnd = std::find(text, end, L',');
        if (fieldEnd != text)
        {
            if (fields == 3) return false;
            *targets[fields++] = resultSelectionHandlerParseField(text, fieldEnd);
        }
        text = fieldEnd == end ? end : fieldEnd + 1;
    }
    // A negative geometry index would wrap to a huge index that no geometry has and that no later read
    // could parse back.
    return fields == 3 && *geometryIndex >= 0 && *partId >= 0 && *resultId >= 0;
}

} // namespace

void ResultSelectionPropertyHandler::applyToModelSpec(ModelSpec* modelSpec) const
{
    ZRF_ASSERT_RETURN(modelSpec);
    const ResultSelectionPropertyHandlerPrivate::KeyTable& keys = m_pimpl->keys();
    PropertyHandlerReader reader(m_pimpl->propertySet());

    int resultId = -1;
    if (reader.readInt(keys[FRINGES_RESULT_ID], &resultId)) modelSpec->setFringesResultId(resultId);
    if (reader.readInt(keys[CONTOUR_LINES_RESULT_ID], &resultId)) modelSpec->setContourLinesResultId(resultId);
    if (reader.readInt(keys[DISPLACEMENT_RESULT_ID], &resultId)) modelSpec->setDisplacementResultId(resultId);
    bool flag = false;
    if (reader.readBool(keys[TRANSFORMATION_RESULT], &flag)) modelSpec->setTransformationResult(flag);
    if (reader.readBool(keys[VISIBILITY_RESULT], &flag)) modelSpec->setVisibilityResult(flag);
    std::vector<int> vectorIds;
    if (reader.readIntArray(keys[VECTOR_RESULT_IDS], &vectorIds)) modelSpec->setVectorResultIds(vectorIds);

    // The entries are read where the set stores them.
    const Variant* stored = reader.stored(keys[PER_PART_FRINGES_RESULT_IDS]);
    if (!stored) return;
    for (const zrf::Variant& entry : VariantPrivate::toZrf(*stored).arrayElements())
    {
        if (!entry.isValid()) continue;
        if (entry.type() != zrf::Variant::STRING)
        {
            // Not text: this entry is skipped, the others still apply.
            reader.refuseType(keys[PER_PART_FRINGES_RESULT_IDS]);
            continue;
        }
        int geometryIndex = -1;
        int partId = -1;
        if (resultSelectionHandlerParseOverride(entry, &geometryIndex, &partId, &resultId))
        {
            modelSpec->setOverridePartFringesResultId(static_cast<size_t>(geometryIndex), partId, resultId);
        }
    }
}

void ResultSelectionPropertyHandler::buildProperties(const ModelSpec& modelSpec)
{
    setPropertyValue(FRINGES_RESULT_ID, Variant(modelSpec.fringesResultId()));
    setPropertyValue(CONTOUR_LINES_RESULT_ID, Variant(modelSpec.contourLinesResultId()));
    setPropertyValue(DISPLACEMENT_RESULT_ID, Variant(modelSpec.displacementResultId()));
    setPropertyValue(TRANSFORMATION_RESULT, Variant(modelSpec.transformationResult()));
    setPropertyValue(VISIBILITY_RESULT, Variant(modelSpec.visibilityResult()));
    setPropertyValue(VECTOR_RESULT_IDS, propertyHandlerIntArray(modelSpec.vectorResultIds()));

    static const Str ENTRY_PATTERN("%1,%2,%3");
    std::vector<Variant> entries;
    for (const auto& entry : modelSpec.internal_partFringesResultIdMap())
    {
        const unsigned long geometryIndex = static_cast<unsigned long>(entry.first.first);
        entries.push_back(Variant(ENTRY_PATTERN.arg(geometryIndex).arg(entry.first.second).arg(entry.second)));
    }
    setPropertyValue(PER_PART_FRINGES_RESULT_IDS, Variant(entries));
}

} // namespace ug
} // namespace orv
