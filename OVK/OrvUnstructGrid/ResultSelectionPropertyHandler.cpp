#include "OrvUnstructGrid/ResultSelectionPropertyHandler.h"

#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/PropertyHandlerCommon_p.h"

#include "LibCore/zrfStringParse.h"
#include "LibUnstructXQFx/Properties/XQFxPC_ResultSelection.h"

#include <cwchar>
#include <string>
#include <utility>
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

// One per-part fringes entry, "geometry,part,result" in decimal, read where the set stores it (no text or field is
// made of it): true with the three numbers when the text has exactly three fields (the runs between commas that
// are not empty) that all parse as numbers that are not negative (a field that does not parse reads as -1).
bool resultSelectionHandlerParseOverride(const zrf::Variant& entry, int* geometryIndex, int* partId, int* resultId)
{
    int* const numbers[3] = {geometryIndex, partId, resultId};
    size_t taken = 0;
    const size_t fields = zrf::forEachTextField(entry.stringData(), entry.stringLength(), L',',
                                                [&numbers, &taken](const wchar_t* field, size_t count) {
                                                    if (taken == 3) return false;
                                                    bool ok = false;
                                                    const int number = zrf::parseIntText(field, count, &ok);
                                                    *numbers[taken++] = ok ? number : -1;
                                                    return true;
                                                });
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

    // The entries are read where the set stores them, each parsed in place: an entry that is not text or not of
    // the form is skipped alone (the others still apply), and each kind is told once for the whole array.
    const PropertyHandlerKey& overridesKey = keys[PER_PART_FRINGES_RESULT_IDS];
    const std::vector<zrf::Variant>* entries = reader.readArrayInPlace(overridesKey);
    if (!entries) return;
    size_t notText = 0;
    size_t malformed = 0;
    for (const zrf::Variant& entry : *entries)
    {
        if (!entry.isValid()) continue;
        if (entry.type() != zrf::Variant::STRING)
        {
            ++notText;
            continue;
        }
        int geometryIndex = -1;
        int partId = -1;
        if (resultSelectionHandlerParseOverride(entry, &geometryIndex, &partId, &resultId))
            modelSpec->setOverridePartFringesResultId(static_cast<size_t>(geometryIndex), partId, resultId);
        else
            ++malformed;
    }
    if (notText > 0) reader.refuseType(overridesKey);
    if (malformed > 0)
    {
        ORV_UG_PROPERTY_HANDLER_WARNING(zrf::String("%1 of the %2 entries of %3 are not \"geometry,part,result\" "
                                                    "with numbers that are not negative; they are skipped.")
                                            .arg(static_cast<unsigned long>(malformed))
                                            .arg(static_cast<unsigned long>(entries->size()))
                                            .arg(zrf::String(overridesKey.text)));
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

    // Each entry written straight into its text ("%1,%2,%3": geometry index, part id, result id), the list sized
    // once for the map.
    const auto& overrides = modelSpec.internal_partFringesResultIdMap();
    std::vector<zrf::Variant> entries;
    entries.reserve(overrides.size());
    for (const auto& entry : overrides)
    {
        wchar_t text[64];
        const int length = std::swprintf(text, sizeof(text) / sizeof(text[0]), L"%lu,%d,%d",
                                         static_cast<unsigned long>(entry.first.first), entry.first.second, entry.second);
        entries.emplace_back(zrf::String(std::wstring(text, length > 0 ? static_cast<size_t>(length) : 0)));
    }
    setPropertyValue(PER_PART_FRINGES_RESULT_IDS, propertyHandlerArray(std::move(entries)));
}

} // namespace ug
} // namespace orv
