#include "OrvUnstructGrid/ResultSelectionPropertyHandler.h"

#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/PropertyHandlerCommon_p.h"

#include "LibUnstructXQFx/Properties/XQFxPC_ResultSelection.h"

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

// One per-part fringes entry, "geometry,part,result" in decimal: true with the three numbers when the text
// has exactly three fields that all parse as numbers that are not negative.
bool resultSelectionHandlerParseOverride(const Str& entry, int* geometryIndex, int* partId, int* resultId)
{
    static const Str SEPARATOR(",");
    const std::vector<Str> fields = entry.split(SEPARATOR);
    if (fields.size() != 3) return false;
    *geometryIndex = fields[0].toInt(-1);
    *partId = fields[1].toInt(-1);
    *resultId = fields[2].toInt(-1);
    // A negative geometry index would wrap to a huge index that no geometry has and that no later read
    // could parse back.
    return *geometryIndex >= 0 && *partId >= 0 && *resultId >= 0;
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

    std::vector<Variant> entries;
    if (!reader.readArray(keys[PER_PART_FRINGES_RESULT_IDS], &entries)) return;
    for (const Variant& entry : entries)
    {
        if (!entry.isValid()) continue;
        if (entry.type() != Variant::STRING)
        {
            // Not text: this entry is skipped, the others still apply.
            reader.refuseType(keys[PER_PART_FRINGES_RESULT_IDS]);
            continue;
        }
        int geometryIndex = -1;
        int partId = -1;
        if (resultSelectionHandlerParseOverride(entry.getString(), &geometryIndex, &partId, &resultId))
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
