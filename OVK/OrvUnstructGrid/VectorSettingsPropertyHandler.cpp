/*
 * Carries vector display settings between a property set and a VectorSettings object, in both
 * directions. Applying goes through one PropertyHandlerReader, which fetches each value by its
 * entry in the key table, and a setter runs only after its read succeeded, so an absent key leaves
 * the setting as it was. Building goes the other way, from the getters through setPropertyValue
 * into the set. The texts and the inverted node flag must stay in step between the two directions.
 * Neither direction touches CONTEXT_RESULT_ID.
 */
#include "OrvUnstructGrid/VectorSettingsPropertyHandler.h"

#include "OrvUnstructGrid/PropertyHandlerCommon_p.h"
#include "OrvUnstructGrid/VectorSettings.h"

#include "LibUnstructXQFx/Properties/XQFxPC_VectorSettings.h"

#include <climits>

namespace orv {
namespace ug {

// The 18 is the number of keys, from CONTEXT_RESULT_ID at 0 to DRAW_MAX_COUNT at 17. A new key
// changes the enumeration, this number and the switch below together.
class VectorSettingsPropertyHandlerPrivate : public PropertyHandlerRecord<VectorSettingsPropertyHandlerPrivate, 18>
{
public:
    using PropertyHandlerRecord::PropertyHandlerRecord;
    using PropertyKey = VectorSettingsPropertyHandler::PropertyKey;

    static const char* classTypeString() { return XQFxPC_VectorSettings::sm_classTypeString; }

    static XQFxPropDef keyEnumToPropDef(PropertyKey key)
    {
        using Keys = VectorSettingsPropertyHandler;
        switch (key)
        {
        case Keys::CONTEXT_RESULT_ID: return XQFxPC_VectorSettings::CONTEXT_RESULT_ID;
        case Keys::SCALE_MODE: return XQFxPC_VectorSettings::SCALE_MODE;
        case Keys::SCALE_FACTOR: return XQFxPC_VectorSettings::SCALE_FACTOR;
        case Keys::COLOR_MODE: return XQFxPC_VectorSettings::COLOR_MODE;
        case Keys::SINGLE_COLOR: return XQFxPC_VectorSettings::SINGLE_COLOR;
        case Keys::CLAMP_MIN_LENGTH: return XQFxPC_VectorSettings::CLAMP_MIN_LENGTH;
        case Keys::CLAMP_MAX_LENGTH: return XQFxPC_VectorSettings::CLAMP_MAX_LENGTH;
        case Keys::FILTER_MIN_LENGTH: return XQFxPC_VectorSettings::FILTER_MIN_LENGTH;
        case Keys::FILTER_MAX_LENGTH: return XQFxPC_VectorSettings::FILTER_MAX_LENGTH;
        case Keys::ARROW_SHAFT_RELATIVE_RADIUS: return XQFxPC_VectorSettings::ARROW_SHAFT_RELATIVE_RADIUS;
        case Keys::ARROW_HEAD_RELATIVE_RADIUS: return XQFxPC_VectorSettings::ARROW_HEAD_RELATIVE_RADIUS;
        case Keys::ARROW_HEAD_RELATIVE_LENGTH: return XQFxPC_VectorSettings::ARROW_HEAD_RELATIVE_LENGTH;
        case Keys::LOCAL_COORDINATES: return XQFxPC_VectorSettings::LOCAL_COORDINATES;
        case Keys::SHOW_ON_REFERENCED_NODES_ONLY: return XQFxPC_VectorSettings::SHOW_ON_REFERENCED_NODES_ONLY;
        case Keys::SIMPLE_VECTOR_LINE_WIDTH: return XQFxPC_VectorSettings::SIMPLE_VECTOR_LINE_WIDTH;
        case Keys::DRAW_MODE: return XQFxPC_VectorSettings::DRAW_MODE;
        case Keys::DRAW_SKIPBY: return XQFxPC_VectorSettings::DRAW_SKIPBY;
        case Keys::DRAW_MAX_COUNT: return XQFxPC_VectorSettings::DRAW_MAX_COUNT;
        // A key without a case asserts and yields the empty definition, so the function still
        // returns a value.
        default: ZRF_FAIL_MSG("Unhandled property enum"); return propertyHandlerEmptyDefinition();
        }
    }
};

// The header declares these instantiations extern, so they have to be defined here, after the
// private class is complete; without them users of the handler would not link.
template class PropertyHandlerBase<VectorSettingsPropertyHandlerKeys, VectorSettingsPropertyHandlerPrivate>;
template class ResultPropertyHandlerBase<VectorSettingsPropertyHandlerKeys, VectorSettingsPropertyHandlerPrivate>;

VectorSettingsPropertyHandler::VectorSettingsPropertyHandler(PropertySet* propSet)
    : ResultPropertyHandlerBase(new VectorSettingsPropertyHandlerPrivate(propSet))
{
}

namespace {

// A pair of range keys of which at least one is present: the absent bound is 0.0 (minimum) or 1e300
// (maximum). False when neither is present or when one was refused.
bool vectorHandlerReadRange(PropertyHandlerReader& reader, const PropertyHandlerKey& minKey,
                            const PropertyHandlerKey& maxKey, double* min, double* max)
{
    *min = 0.0;
    *max = 1e300;
    // Each refusal is noted right after its own read, before the next read can change what the
    // reader reports.
    const bool hasMin = reader.readDouble(minKey, min);
    const bool minRefused = reader.refused();
    const bool hasMax = reader.readDouble(maxKey, max);
    const bool maxRefused = reader.refused();
    // A refused bound drops the whole pair instead of counting as absent. Otherwise an unusable
    // minimum beside a maximum of 5.0 would quietly become the range 0.0 to 5.0.
    return (hasMin || hasMax) && !minRefused && !maxRefused;
}

} // namespace

// Changes the settings, not the set. Keys are handled group by group, and a problem in one group
// does not stop the groups after it.
void VectorSettingsPropertyHandler::applyToVectorSettings(VectorSettings* settings) const
{
    ZRF_ASSERT_RETURN(settings);
    const VectorSettingsPropertyHandlerPrivate::KeyTable& keys = m_pimpl->keys();
    PropertyHandlerReader reader(m_pimpl->propertySet());

    // The texts are compared where the set stores them, lower-cased.
    int scaleMode = PropertyHandlerReader::CHOICE_ABSENT;
    double scaleFactor = 0.0;
    if (reader.readTogether(
            [&] {
                scaleMode = reader.readChoice(keys[SCALE_MODE], {"absolute", "relative"}, true);
                // An unknown text still counts as present here, so it reaches the warning about
                // the value below and is not reported as a missing key.
                return scaleMode != PropertyHandlerReader::CHOICE_ABSENT;
            },
            [&] { return reader.readDouble(keys[SCALE_FACTOR], &scaleFactor); }, "Both SCALE_MODE and SCALE_FACTOR must be set"))
    {
        // The numbers are positions in the list given to readChoice, so reordering its texts would
        // swap the modes.
        if (scaleMode == 0) settings->setScaleFactor(VectorSettings::ABSOLUTE, scaleFactor);
        else if (scaleMode == 1) settings->setScaleFactor(VectorSettings::RELATIVE, scaleFactor);
        else ORV_UG_PROPERTY_HANDLER_WARNING("Unknown value for SCALE_MODE.");
    }

    // Absence matches none of the branches and stays silent, which is why the warning tests for
    // CHOICE_UNKNOWN and is not a plain else.
    const int colorMode = reader.readChoice(keys[COLOR_MODE], {"single", "color_by_fringes"}, true);
    if (colorMode == 0) settings->setColorMode(VectorSettings::SINGLE);
    else if (colorMode == 1) settings->setColorMode(VectorSettings::COLOR_BY_FRINGES);
    else if (colorMode == PropertyHandlerReader::CHOICE_UNKNOWN) ORV_UG_PROPERTY_HANDLER_WARNING("Unknown value for COLOR_MODE.");

    Color3f singleColor;
    if (reader.readColor(keys[SINGLE_COLOR], &singleColor)) settings->setSingleVectorColor(singleColor);

    // The lower bound of 1 keeps zero and negative widths away from the setter, which would assert
    // on them and store them anyway.
    int lineWidth = 1;
    if (reader.readIntAtLeast(keys[SIMPLE_VECTOR_LINE_WIDTH], 1, &lineWidth))
        settings->setSimpleVectorLineWidth(lineWidth);

    double min = 0.0;
    double max = 0.0;
    // Setting a range also switches clamping on, so one present key is enough: a maximum of 5.0
    // alone clamps to 0.0 to 5.0. With neither key, clamping stays on or off as it was.
    if (vectorHandlerReadRange(reader, keys[CLAMP_MIN_LENGTH], keys[CLAMP_MAX_LENGTH], &min, &max))
    {
        settings->setClampingRange(min, max);
    }
    // The helper resets both variables first, so the clamping bounds cannot leak into the filter
    // range.
    if (vectorHandlerReadRange(reader, keys[FILTER_MIN_LENGTH], keys[FILTER_MAX_LENGTH], &min, &max))
    {
        settings->setLengthFilteringRange(min, max);
    }

    // The variable is shared by three reads, but each setter runs only after its own read
    // succeeded, so no proportion is passed on to the next setting.
    double proportion = 0.0;
    if (reader.readDouble(keys[ARROW_SHAFT_RELATIVE_RADIUS], &proportion))
        settings->setArrowShaftRelativeRadius(proportion);
    if (reader.readDouble(keys[ARROW_HEAD_RELATIVE_RADIUS], &proportion))
        settings->setArrowHeadRelativeRadius(proportion);
    if (reader.readDouble(keys[ARROW_HEAD_RELATIVE_LENGTH], &proportion))
        settings->setArrowHeadRelativeLength(proportion);

    bool flag = false;
    if (reader.readBool(keys[LOCAL_COORDINATES], &flag)) settings->setResultInLocalCoordinates(flag);
    // The key has the opposite sense of the setting: true in the set means that interior vectors
    // are not shown.
    if (reader.readBool(keys[SHOW_ON_REFERENCED_NODES_ONLY], &flag)) settings->setShowInteriorVectors(!flag);

    const int drawMode = reader.readChoice(keys[DRAW_MODE], {"normal", "simple"}, true);
    if (drawMode == 0) settings->setDrawMode(VectorSettings::NORMAL);
    else if (drawMode == 1) settings->setDrawMode(VectorSettings::SIMPLE);
    else if (drawMode == PropertyHandlerReader::CHOICE_UNKNOWN) ORV_UG_PROPERTY_HANDLER_WARNING("Unknown value for DRAW_MODE.");

    unsigned int count = 0;
    if (reader.readUInt(keys[DRAW_SKIPBY], &count)) settings->setDrawSkipBy(count);
    // The count is read as an unsigned int and widened to the size_t of the setting, so nothing is
    // lost on the way in.
    if (reader.readUInt(keys[DRAW_MAX_COUNT], &count)) settings->setDrawMaximumCount(count);
}

// Writes the texts that applyToVectorSettings compares against; a text changed in one place must
// change in the other.
void VectorSettingsPropertyHandler::buildProperties(const VectorSettings& settings)
{
    // Mode and factor are written as a pair, because applying accepts them only together. The
    // factor is the one that belongs to the current mode.
    switch (settings.scaleMode())
    {
    case VectorSettings::ABSOLUTE:
        setPropertyValue(SCALE_MODE, Variant("absolute"));
        setPropertyValue(SCALE_FACTOR, Variant(settings.scaleFactor()));
        break;
    case VectorSettings::RELATIVE:
        setPropertyValue(SCALE_MODE, Variant("relative"));
        setPropertyValue(SCALE_FACTOR, Variant(settings.scaleFactor()));
        break;
    default: break;
    }
    switch (settings.colorMode())
    {
    case VectorSettings::SINGLE: setPropertyValue(COLOR_MODE, Variant("single")); break;
    case VectorSettings::COLOR_BY_FRINGES: setPropertyValue(COLOR_MODE, Variant("color_by_fringes")); break;
    default: break;
    }
    setPropertyValue(SINGLE_COLOR, Variant(settings.singleVectorColor()));
    // The bounds are written only while clamping is on, since applying either key would switch it
    // on. The range kept by disabled clamping is therefore not written.
    if (settings.isClampingEnabled())
    {
        setPropertyValue(CLAMP_MIN_LENGTH, Variant(settings.clampingRangeMinimum()));
        setPropertyValue(CLAMP_MAX_LENGTH, Variant(settings.clampingRangeMaximum()));
    }
    // Same rule as for clamping: a written bound would turn the filter on when applied.
    if (settings.isLengthFilteringEnabled())
    {
        setPropertyValue(FILTER_MIN_LENGTH, Variant(settings.lengthFilteringMinimum()));
        setPropertyValue(FILTER_MAX_LENGTH, Variant(settings.lengthFilteringMaximum()));
    }
    setPropertyValue(ARROW_SHAFT_RELATIVE_RADIUS, Variant(settings.arrowShaftRelativeRadius()));
    setPropertyValue(ARROW_HEAD_RELATIVE_RADIUS, Variant(settings.arrowHeadRelativeRadius()));
    setPropertyValue(ARROW_HEAD_RELATIVE_LENGTH, Variant(settings.arrowHeadRelativeLength()));
    setPropertyValue(LOCAL_COORDINATES, Variant(settings.resultInLocalCoordinates()));
    // Negated again, to match the negation made when applying.
    setPropertyValue(SHOW_ON_REFERENCED_NODES_ONLY, Variant(!settings.showInteriorVectors()));
    setPropertyValue(SIMPLE_VECTOR_LINE_WIDTH, Variant(settings.simpleVectorLineWidth()));
    switch (settings.drawMode())
    {
    case VectorSettings::NORMAL: setPropertyValue(DRAW_MODE, Variant("normal")); break;
    case VectorSettings::SIMPLE: setPropertyValue(DRAW_MODE, Variant("simple")); break;
    default: break;
    }
    setPropertyValue(DRAW_SKIPBY, Variant(settings.drawSkipBy()));
    // The property holds an unsigned int, while size_t can be wider. Larger counts are capped at
    // UINT_MAX, because a plain cast would wrap: with 32-bit unsigned int, 4294967296 would become
    // 0, which means that all vectors are drawn.
    const size_t maximumCount = settings.drawMaximumCount();
    setPropertyValue(
        DRAW_MAX_COUNT,
        Variant(maximumCount > static_cast<size_t>(UINT_MAX) ? UINT_MAX : static_cast<unsigned int>(maximumCount)));
}

} // namespace ug
} // namespace orv
