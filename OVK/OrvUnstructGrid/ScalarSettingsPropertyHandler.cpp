/*
 * Carries the display settings of one scalar result between a property set and a ScalarSettings
 * object, in both directions. Applying builds a PropertyHandlerReader over the set, finds each
 * definition in the private record's key table and calls a setter only when a value was obtained,
 * so other settings stay as they were. Building goes the opposite way, from the getters through
 * setPropertyValue, with the same texts for the enumerations that applying looks for. The context
 * result id has its place in the key mapping, but neither direction touches it.
 */
#include "OrvUnstructGrid/ScalarSettingsPropertyHandler.h"

#include "OrvUnstructGrid/ContourLines.h"
#include "OrvUnstructGrid/PropertyHandlerCommon_p.h"
#include "OrvUnstructGrid/ScalarSettings.h"

#include "LibUnstructXQFx/Properties/XQFxPC_ScalarSettings.h"

#include <climits>

namespace orv {
namespace ug {

class ScalarSettingsPropertyHandlerPrivate
    : public PropertyHandlerRecord<ScalarSettingsPropertyHandlerPrivate, XQFxPC_ScalarSettings::sm_propDefsCount>
{
public:
    using PropertyHandlerRecord::PropertyHandlerRecord;
    using PropertyKey = ScalarSettingsPropertyHandler::PropertyKey;

    static const char* classTypeString() { return XQFxPC_ScalarSettings::sm_classTypeString; }

    // Each enumerator of the key enumeration needs its case here. A key added without one ends in
    // the failure message and an empty definition.
    static XQFxPropDef keyEnumToPropDef(PropertyKey key)
    {
        using Keys = ScalarSettingsPropertyHandler;
        switch (key)
        {
        case Keys::CONTEXT_RESULT_ID: return XQFxPC_ScalarSettings::CONTEXT_RESULT_ID;
        case Keys::FILTER_MIN: return XQFxPC_ScalarSettings::FILTER_MIN;
        case Keys::FILTER_MAX: return XQFxPC_ScalarSettings::FILTER_MAX;
        case Keys::NODE_AVERAGE: return XQFxPC_ScalarSettings::NODE_AVERAGE;
        case Keys::AUTO_RANGE_MODE: return XQFxPC_ScalarSettings::AUTO_RANGE_MODE;
        case Keys::NUM_CONTOUR_LEVELS: return XQFxPC_ScalarSettings::NUM_CONTOUR_LEVELS;
        case Keys::CONTOUR_LINES_WIDTH: return XQFxPC_ScalarSettings::CONTOUR_LINES_WIDTH;
        case Keys::CONTOUR_LINES_COLOR_MODE: return XQFxPC_ScalarSettings::CONTOUR_LINES_COLOR_MODE;
        case Keys::CONTOUR_LINES_SINGLE_COLOR: return XQFxPC_ScalarSettings::CONTOUR_LINES_SINGLE_COLOR;
        default: ZRF_FAIL_MSG("Unhandled property enum"); return propertyHandlerEmptyDefinition();
        }
    }

    // The choice of the auto range mode's texts "off", "all_items", "visible_items" (exact comparison): another
    // text warns and gives off.
    static ScalarSettings::AutoRangeMode autoRangeModeOfChoice(int choice)
    {
        if (choice == 1) return ScalarSettings::ALL_ITEMS;
        if (choice == 2) return ScalarSettings::VISIBLE_ITEMS;
        // Any choice other than 0, 1 and 2 gets here, then falls through to OFF. The caller must
        // therefore sort out an absent key first.
        if (choice != 0) ORV_UG_PROPERTY_HANDLER_WARNING("Unknown value for AUTO_RANGE_MODE.");
        return ScalarSettings::OFF;
    }
};

// The header declares both instantiations extern, so other sources that include it rely on the
// ones made here. They stand after the private class because the base's members need its full
// definition.
template class PropertyHandlerBase<ScalarSettingsPropertyHandlerKeys, ScalarSettingsPropertyHandlerPrivate>;
template class ResultPropertyHandlerBase<ScalarSettingsPropertyHandlerKeys, ScalarSettingsPropertyHandlerPrivate>;

ScalarSettingsPropertyHandler::ScalarSettingsPropertyHandler(PropertySet* propSet)
    : ResultPropertyHandlerBase(new ScalarSettingsPropertyHandlerPrivate(propSet))
{
}

void ScalarSettingsPropertyHandler::applyToScalarSettings(ScalarSettings* settings) const
{
    ZRF_ASSERT_RETURN(settings);
    const ScalarSettingsPropertyHandlerPrivate::KeyTable& keys = m_pimpl->keys();
    PropertyHandlerReader reader(m_pimpl->propertySet());

    double filterMin = 0.0;
    double filterMax = 0.0;
    // The setter takes both limits at once, so neither is applied alone. Unless both reads
    // succeed, the settings keep their current filter state and range.
    if (reader.readTogether([&] { return reader.readDouble(keys[FILTER_MIN], &filterMin); },
                            [&] { return reader.readDouble(keys[FILTER_MAX], &filterMax); },
                            "Both FILTER_MIN and FILTER_MAX must be set"))
    {
        settings->setFringesElementFilteringVisibleRange(filterMin, filterMax);
    }

    bool nodeAverage = false;
    if (reader.readBool(keys[NODE_AVERAGE], &nodeAverage)) settings->setNodeAveragedValues(nodeAverage);

    // The texts are compared where the set stores them.
    const int autoRangeMode = reader.readChoice(keys[AUTO_RANGE_MODE], {"off", "all_items", "visible_items"}, false);
    // An absent key must not reach the conversion, which would turn it into OFF and overwrite the
    // mode the settings already have.
    if (autoRangeMode != PropertyHandlerReader::CHOICE_ABSENT)
    {
        settings->setAutoRangeMode(ScalarSettingsPropertyHandlerPrivate::autoRangeModeOfChoice(autoRangeMode));
    }

    // Older writers stored the level count as an int; a negative count would become the largest count. How many
    // levels the model can hold is decided by the display model's work budget, where their segments are made.
    if (const Variant* levels = reader.stored(keys[NUM_CONTOUR_LEVELS], Variant::INT))
    {
        // The value is read by its stored type and widened to a signed type that holds both
        // ranges. An int of -1 stays -1 and is refused, while an unsigned 4294967295 stays
        // positive and is accepted.
        const long long count = levels->type() == Variant::INT ? static_cast<long long>(levels->getInt())
                                                               : static_cast<long long>(levels->getUInt());
        if (count < 0) reader.refuse(keys[NUM_CONTOUR_LEVELS]);
        else settings->contourLines()->setLevelCount(static_cast<size_t>(count));
    }

    unsigned int lineWidth = 0;
    if (reader.readUInt(keys[CONTOUR_LINES_WIDTH], &lineWidth)) settings->contourLines()->setLineWidth(lineWidth);

    // The result is the position in the list, 0 for single and 1 for color_by_scalar. An absent
    // key matches no branch, and an unknown text only warns, so both keep the current mode,
    // whereas an unknown auto range text switches that mode to off.
    const int colorMode = reader.readChoice(keys[CONTOUR_LINES_COLOR_MODE], {"single", "color_by_scalar"}, true);
    if (colorMode == 0) settings->contourLines()->setColorMode(ContourLines::SINGLE);
    else if (colorMode == 1) settings->contourLines()->setColorMode(ContourLines::COLOR_BY_SCALAR);
    else if (colorMode == PropertyHandlerReader::CHOICE_UNKNOWN)
        ORV_UG_PROPERTY_HANDLER_WARNING("Unknown value for CONTOUR_LINES_COLOR_MODE.");

    Color3f singleColor;
    if (reader.readColor(keys[CONTOUR_LINES_SINGLE_COLOR], &singleColor))
        settings->contourLines()->setSingleColor(singleColor);
}

void ScalarSettingsPropertyHandler::buildProperties(const ScalarSettings& settings)
{
    // The limits are written as a pair and only while filtering is on, because applying a stored
    // pair sets the visible range.
    if (settings.isFringesElementFilteringEnabled())
    {
        setPropertyValue(FILTER_MIN, Variant(settings.fringesElementFilteringVisibleRangeMinimum()));
        setPropertyValue(FILTER_MAX, Variant(settings.fringesElementFilteringVisibleRangeMaximum()));
    }
    setPropertyValue(NODE_AVERAGE, Variant(settings.nodeAveragedValues()));
    switch (settings.autoRangeMode())
    {
    case ScalarSettings::ALL_ITEMS: setPropertyValue(AUTO_RANGE_MODE, Variant("all_items")); break;
    case ScalarSettings::VISIBLE_ITEMS: setPropertyValue(AUTO_RANGE_MODE, Variant("visible_items")); break;
    default: setPropertyValue(AUTO_RANGE_MODE, Variant("off")); break;
    }
    const ContourLines* contourLines = settings.contourLines();
    const size_t levelCount = contourLines->levelCount();
    // Where size_t is wider than unsigned int, a plain cast would wrap: with 32-bit unsigned int,
    // 4294967296 levels would be stored as 0. The count is capped at UINT_MAX instead.
    const unsigned int levels =
        levelCount > static_cast<size_t>(UINT_MAX) ? UINT_MAX : static_cast<unsigned int>(levelCount);
    setPropertyValue(NUM_CONTOUR_LEVELS, Variant(levels));
    setPropertyValue(CONTOUR_LINES_WIDTH, Variant(contourLines->lineWidth()));
    switch (contourLines->colorMode())
    {
    case ContourLines::SINGLE: setPropertyValue(CONTOUR_LINES_COLOR_MODE, Variant("single")); break;
    case ContourLines::COLOR_BY_SCALAR: setPropertyValue(CONTOUR_LINES_COLOR_MODE, Variant("color_by_scalar")); break;
    // A mode without a text writes nothing, so the key keeps whatever the set held before.
    default: break;
    }
    // Written in either colour mode, so the single colour is kept even while the lines are
    // coloured by scalar.
    setPropertyValue(CONTOUR_LINES_SINGLE_COLOR, Variant(contourLines->singleColor()));
}

} // namespace ug
} // namespace orv
