/*
 * Carries the settings of a colour legend between a property set and a ScalarSettings, in both
 * directions. Applying reads the keys through one PropertyHandlerReader and calls a setter only
 * for a key that gave a value, so the settings keep what the set leaves out. Building writes the
 * current settings as texts, numbers and arrays in the form that applying reads back. The order of
 * reads matters for the visibility mode and the VISIBLE flag, since both end in the same setter.
 */
#include "OrvUnstructGrid/OverlayColorLegendPropertyHandler.h"

#include "OrvUnstructGrid/PropertyHandlerCommon_p.h"
#include "OrvUnstructGrid/ScalarSettings.h"
#include "OrvUnstructGrid/ScalarSettings_p.h"

#include "OrvCore/Convert.h"
#include "OrvCore/Variant_p.h"

#include "LibUnstructXQFx/Properties/XQFxPC_OverlayColorLegend.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

namespace orv {
namespace ug {

// The 19 is the number of enumerators in PropertyKey, from CONTEXT_RESULT_ID at 0 to VISIBLE at
// 18. A new key needs this number raised and a case of its own in keyEnumToPropDef.
class OverlayColorLegendPropertyHandlerPrivate
    : public PropertyHandlerRecord<OverlayColorLegendPropertyHandlerPrivate, 19>
{
public:
    using PropertyHandlerRecord::PropertyHandlerRecord;
    using PropertyKey = OverlayColorLegendPropertyHandler::PropertyKey;

    static const char* classTypeString() { return XQFxPC_OverlayColorLegend::sm_classTypeString; }

    // The keys are listed one by one, so the enumeration here and the framework's definitions need
    // not share an order. A value without a case reports a failure and gets the empty definition.
    static XQFxPropDef keyEnumToPropDef(PropertyKey key)
    {
        using Keys = OverlayColorLegendPropertyHandler;
        switch (key)
        {
        case Keys::CONTEXT_RESULT_ID: return XQFxPC_OverlayColorLegend::CONTEXT_RESULT_ID;
        case Keys::TEXT_COLOR: return XQFxPC_OverlayColorLegend::TEXT_COLOR;
        case Keys::LINE_COLOR: return XQFxPC_OverlayColorLegend::LINE_COLOR;
        case Keys::VISIBILITY_MODE: return XQFxPC_OverlayColorLegend::VISIBILITY_MODE;
        case Keys::COLOR_MARKER_POSITIONS: return XQFxPC_OverlayColorLegend::COLOR_MARKER_POSITIONS;
        case Keys::COLOR_MARKER_COLORS: return XQFxPC_OverlayColorLegend::COLOR_MARKER_COLORS;
        case Keys::COLOR_MARKER_DESCRIPTIONS: return XQFxPC_OverlayColorLegend::COLOR_MARKER_DESCRIPTIONS;
        case Keys::CUSTOM_LEGEND_TITLE: return XQFxPC_OverlayColorLegend::CUSTOM_LEGEND_TITLE;
        case Keys::NUMERIC_FORMAT: return XQFxPC_OverlayColorLegend::NUMERIC_FORMAT;
        case Keys::NUMERIC_PRECISION: return XQFxPC_OverlayColorLegend::NUMERIC_PRECISION;
        case Keys::USER_SCALING_FIRST_DEGREE: return XQFxPC_OverlayColorLegend::USER_SCALING_FIRST_DEGREE;
        case Keys::USER_SCALING_CONSTANT: return XQFxPC_OverlayColorLegend::USER_SCALING_CONSTANT;
        case Keys::FORCE_UNIFORM_LEVEL_SPACING: return XQFxPC_OverlayColorLegend::FORCE_UNIFORM_LEVEL_SPACING;
        case Keys::ABOVE_BELOW_RANGE_MARKER_MODE: return XQFxPC_OverlayColorLegend::ABOVE_BELOW_RANGE_MARKER_MODE;
        case Keys::COLOR_MARKER_BOX_HEIGHT: return XQFxPC_OverlayColorLegend::COLOR_MARKER_BOX_HEIGHT;
        case Keys::COLOR_MARKER_VERTICAL_MARGIN: return XQFxPC_OverlayColorLegend::COLOR_MARKER_VERTICAL_MARGIN;
        case Keys::FORCE_TICKMARKS_OVER_LEGEND: return XQFxPC_OverlayColorLegend::FORCE_TICKMARKS_OVER_LEGEND;
        case Keys::TICKMARKS_POSITION: return XQFxPC_OverlayColorLegend::TICKMARKS_POSITION;
        case Keys::VISIBLE: return XQFxPC_OverlayColorLegend::VISIBLE;
        default: ZRF_FAIL_MSG("Unhandled property enum"); return propertyHandlerEmptyDefinition();
        }
    }

    // The mode of a text read by readChoice(key, {"always", "never"}, exact comparison); any other text is auto.
    static ScalarSettings::LegendVisibilityMode visibilityModeOfChoice(int choice)
    {
        // The numbers are positions in the list given to readChoice, so both calls must keep the
        // order "always", "never". The caller has to sort out CHOICE_ABSENT first, or a missing
        // key would come out as AUTO and overwrite the setting.
        if (choice == 0) return ScalarSettings::ALWAYS;
        if (choice == 1) return ScalarSettings::NEVER;
        return ScalarSettings::AUTO;
    }

    // The reverse of visibilityModeOfChoice. "auto" is not in the list given to readChoice, so it
    // reads back as AUTO by being neither of the other two. The marker mode for values above and
    // below the range has the same type and uses these texts too.
    static const char* visibilityModeText(ScalarSettings::LegendVisibilityMode mode)
    {
        switch (mode)
        {
        case ScalarSettings::NEVER: return "never";
        case ScalarSettings::ALWAYS: return "always";
        default: return "auto";
        }
    }

    // "follow_layout" is likewise not in the list that applying compares with; it gives
    // FOLLOW_LAYOUT because it is neither "left" nor "right".
    static const char* tickMarksPositionText(ScalarSettings::TickMarksPosition position)
    {
        switch (position)
        {
        case ScalarSettings::LEFT: return "left";
        case ScalarSettings::RIGHT: return "right";
        default: return "follow_layout";
        }
    }

    // The markers of the three arrays, appended in index order; an index with an element of another type
    // (or a colour outside 0 to 1) is skipped with a warning. A marker count beyond what the model's work
    // account leaves is refused whole with an error that names it; the rest of the set still applies. The arrays
    // are read where the set stores them: nothing is made of an entry before its marker is taken.
    void applyColorMarkers(PropertyHandlerReader& reader, ScalarSettings* settings) const
    {
        using Keys = OverlayColorLegendPropertyHandler;
        // The arrays are parallel: index i of each belongs to marker i. The pointers lead into the
        // set's own storage, so the set must not be changed while they are in use.
        const std::vector<zrf::Variant>* positions = reader.readArrayInPlace(keys()[Keys::COLOR_MARKER_POSITIONS]);
        const std::vector<zrf::Variant>* colors = reader.readArrayInPlace(keys()[Keys::COLOR_MARKER_COLORS]);
        const std::vector<zrf::Variant>* descriptions = reader.readArrayInPlace(keys()[Keys::COLOR_MARKER_DESCRIPTIONS]);
        // One array that cannot be had drops the markers altogether, since a marker needs a
        // position, a colour and a description.
        if (!positions || !colors || !descriptions) return;
        if (positions->size() != colors->size() || positions->size() != descriptions->size())
        {
            ORV_UG_PROPERTY_HANDLER_WARNING("Arrays defining color markers (COLOR_MARKER_POSITIONS, COLOR_MARKER_COLORS "
                                            "and COLOR_MARKER_DESCRIPTIONS) do not match.");
            return;
        }
        // The full entry count is held against the room left before the first marker is added,
        // including entries the loop would skip. With room for 8, a set of 10 is refused even if 3
        // of them are invalid, while a set of 8 goes through.
        const int64_t left = settings->internal_private()->colorMarkersLeft();
        if (static_cast<uint64_t>(positions->size()) > static_cast<uint64_t>(left))
        {
            PropertyHandlerLog::error(zrf::String("The colour legend asks for %1 markers; a model of this size leaves "
                                                  "room for at most %2 more. The markers are refused: the legend is "
                                                  "shown without them.")
                                          .arg(static_cast<unsigned long>(positions->size()))
                                          .arg(static_cast<long>(left)),
                                      ORV_UG_PROPERTY_HANDLER_LOCATION);
            return;
        }
        static const wchar_t ABOVE[] = L"above";
        // The array has 6 elements with its closing NUL, so the length compared is 5.
        const size_t aboveLength = sizeof(ABOVE) / sizeof(ABOVE[0]) - 1;
        for (size_t i = 0; i < positions->size(); ++i)
        {
            const zrf::Variant& position = (*positions)[i];
            const zrf::Variant& color = (*colors)[i];
            const zrf::Variant& description = (*descriptions)[i];
            // The types are settled first because the getters are meant for a value of the
            // matching type. On a mismatch markerColor is only a placeholder, and typed alone
            // rejects the entry.
            const bool typed = position.type() == zrf::Variant::STRING && color.type() == zrf::Variant::COLOR3F &&
                               description.type() == zrf::Variant::STRING;
            const Color3f markerColor = typed ? orv::Convert::toColor3f(color.getColor3f()) : Color3f();
            if (!typed || !PropertyHandlerReader::isUsableColor(markerColor))
            {
                ORV_UG_PROPERTY_HANDLER_WARNING("COLOR_MARKER_POSITIONS, COLOR_MARKER_COLORS or "
                                                "COLOR_MARKER_DESCRIPTIONS has an invalid value.");
                continue;
            }
            // The length is compared first, so wmemcmp looks at 5 characters only when the text
            // has exactly 5. Case counts: "Above" gives BELOW, as does every other text, and
            // without a warning.
            const bool above = position.stringLength() == aboveLength &&
                               std::wmemcmp(position.stringData(), ABOVE, aboveLength) == 0;
            // A null pointer becomes an empty description instead of reaching the wstring
            // constructor. Passing the length copies a text with a NUL inside it whole into the
            // wstring.
            const wchar_t* text = description.stringData();
            // Markers are added to those already there, so applying one set twice to the same
            // settings gives each of its valid markers twice.
            settings->addColorMarker(above ? ScalarSettings::ABOVE : ScalarSettings::BELOW, markerColor,
                                     Str(text ? std::wstring(text, description.stringLength()) : std::wstring()));
        }
    }
};

// The header declares these instantiations extern, so they have to be made here, after the private
// class is complete.
template class PropertyHandlerBase<OverlayColorLegendPropertyHandlerKeys, OverlayColorLegendPropertyHandlerPrivate>;
template class ResultPropertyHandlerBase<OverlayColorLegendPropertyHandlerKeys,
                                         OverlayColorLegendPropertyHandlerPrivate>;

OverlayColorLegendPropertyHandler::OverlayColorLegendPropertyHandler(PropertySet* propSet)
    : ResultPropertyHandlerBase(new OverlayColorLegendPropertyHandlerPrivate(propSet))
{
}

// CONTEXT_RESULT_ID is not read here, so the caller must pass the settings of the result the set
// is meant for.
void OverlayColorLegendPropertyHandler::applyToScalarSettings(ScalarSettings* settings) const
{
    ZRF_ASSERT_RETURN(settings);
    using Private = OverlayColorLegendPropertyHandlerPrivate;
    const Private::KeyTable& keys = m_pimpl->keys();
    PropertyHandlerReader reader(m_pimpl->propertySet());

    // This variable, like length and flag below, is reused from key to key; its value counts only
    // right after a read that returned true.
    Color3f color;
    if (reader.readColor(keys[TEXT_COLOR], &color)) settings->setLegendTextColor(color);
    if (reader.readColor(keys[LINE_COLOR], &color)) settings->setLegendLineColor(color);

    // The texts that name a choice are compared where the set stores them.
    const int visibilityMode = reader.readChoice(keys[VISIBILITY_MODE], {"always", "never"}, false);
    // Without this test an absent key would reset the mode to AUTO.
    if (visibilityMode != PropertyHandlerReader::CHOICE_ABSENT)
        settings->setLegendVisibilityMode(Private::visibilityModeOfChoice(visibilityMode));
    // The flag comes after the mode and wins over it.
    bool visible = false;
    // For example, "always" together with a true flag ends as AUTO, not ALWAYS, and a false flag
    // gives NEVER whatever the mode said.
    if (reader.readBool(keys[VISIBLE], &visible))
        settings->setLegendVisibilityMode(visible ? ScalarSettings::AUTO : ScalarSettings::NEVER);

    m_pimpl->applyColorMarkers(reader, settings);

    float length = 0.0f;
    if (reader.readFloat(keys[COLOR_MARKER_BOX_HEIGHT], &length)) settings->setColorMarkerBoxHeight(length);
    if (reader.readFloat(keys[COLOR_MARKER_VERTICAL_MARGIN], &length)) settings->setColorMarkerVerticalMargin(length);

    // The legend is handed the part of the title any legend shows, cut here where it enters: it keeps and draws
    // no more than that, on every update and every frame.
    Str title;
    if (reader.readShownText(keys[CUSTOM_LEGEND_TITLE], &title)) settings->setCustomLegendTitle(title);

    // One character as Str::toStdString gives it (up to a first NUL; a character past Latin-1 as '?'), looked at
    // where the set stores the text.
    if (const Variant* format = reader.stored(keys[NUMERIC_FORMAT]))
    {
        const zrf::Variant& text = VariantPrivate::toZrf(*format);
        const wchar_t* characters = text.stringData();
        // The search for a NUL stays within the stored length. "g" followed by a NUL and more text
        // counts as length 1 and is accepted as 'g'; an empty text has length 0 and "gg" has 2, so
        // both get the warning and the format stays.
        const size_t length = std::find(characters, characters + text.stringLength(), L'\0') - characters;
        if (length == 1)
        {
            // The cast to unsigned makes a negative wchar_t a large number, so it also falls to
            // '?' where wchar_t is signed. U+00E9 is within 0xFF and is kept as one byte, while
            // U+20AC becomes '?'.
            const uint32_t c = static_cast<uint32_t>(characters[0]);
            settings->setNumericFormat(c <= 0xFF ? static_cast<char>(c) : '?');
        }
        else
        {
            ORV_UG_PROPERTY_HANDLER_WARNING("TICK_MARK_NUMERIC_FORMAT: Illegal string. Should be a single character.");
        }
    }

    int precision = 0;
    if (reader.readInt(keys[NUMERIC_PRECISION], &precision)) settings->setNumericPrecision(precision);

    // Either part of the scaling replaces its own half and keeps the other.
    double constant = settings->numericScalingConstant();
    double factor = settings->numericScalingFirstDegreeFactor();
    // Both reads run before the test, so a constant that is present does not keep the factor from
    // being read. If the settings hold constant 0 and factor 1 and the set has only a constant of
    // 5, the setter gets (5, 1).
    const bool hasConstant = reader.readDouble(keys[USER_SCALING_CONSTANT], &constant);
    const bool hasFactor = reader.readDouble(keys[USER_SCALING_FIRST_DEGREE], &factor);
    if (hasConstant || hasFactor) settings->setNumericScaling(constant, factor);

    bool flag = false;
    if (reader.readBool(keys[FORCE_UNIFORM_LEVEL_SPACING], &flag)) settings->setForceUniformTickMarkSpacing(flag);
    const int markerMode = reader.readChoice(keys[ABOVE_BELOW_RANGE_MARKER_MODE], {"always", "never"}, false);
    // An absent key must be told from an unlisted text here too: the first keeps the setting, the
    // second means AUTO.
    if (markerMode != PropertyHandlerReader::CHOICE_ABSENT)
        settings->setAboveBelowRangeColorMarkerVisibilityMode(Private::visibilityModeOfChoice(markerMode));
    if (reader.readBool(keys[FORCE_TICKMARKS_OVER_LEGEND], &flag)) settings->setForceTickMarkLinesToCoverLegend(flag);
    const int tickMarks = reader.readChoice(keys[TICKMARKS_POSITION], {"left", "right"}, false);
    // The index follows the list above: 0 is "left", 1 is "right", and a text of neither gives
    // FOLLOW_LAYOUT.
    if (tickMarks != PropertyHandlerReader::CHOICE_ABSENT)
    {
        settings->setTickMarksPosition(tickMarks == 0   ? ScalarSettings::LEFT
                                       : tickMarks == 1 ? ScalarSettings::RIGHT
                                                        : ScalarSettings::FOLLOW_LAYOUT);
    }
}

// Writes over the keys it handles and takes none away. A VISIBLE flag already in the set therefore
// stays, and on the next apply it wins over the mode written here.
void OverlayColorLegendPropertyHandler::buildProperties(const ScalarSettings& settings)
{
    using Private = OverlayColorLegendPropertyHandlerPrivate;
    setPropertyValue(TEXT_COLOR, Variant(settings.legendTextColor()));
    setPropertyValue(LINE_COLOR, Variant(settings.legendLineColor()));
    setPropertyValue(VISIBILITY_MODE, Variant(Private::visibilityModeText(settings.legendVisibilityMode())));

    const size_t markerCount = settings.colorMarkerCount();
    // With no markers the three arrays, the box height and the margin are left as the set has
    // them.
    if (markerCount != 0)
    {
        // Each array built as the set stores it, in one list sized for the markers.
        static const zrf::Variant ABOVE("above");
        static const zrf::Variant BELOW("below");
        std::vector<zrf::Variant> positions;
        std::vector<zrf::Variant> colors;
        std::vector<zrf::Variant> descriptions;
        positions.reserve(markerCount);
        colors.reserve(markerCount);
        descriptions.reserve(markerCount);
        for (size_t i = 0; i < markerCount; ++i)
        {
            // A position other than ABOVE is written as "below", the same split that
            // applyColorMarkers makes when reading.
            positions.push_back(settings.colorMarkerPosition(i) == ScalarSettings::ABOVE ? ABOVE : BELOW);
            colors.emplace_back(orv::Convert::toZrfColor3f(settings.colorMarkerColor(i)));
            descriptions.emplace_back(orv::Convert::toZrfString(settings.colorMarkerDescription(i)));
        }
        // The lists are handed over by move and must not be used afterwards. All three have
        // markerCount elements, which meets the equal length that applying demands.
        setPropertyValue(COLOR_MARKER_POSITIONS, propertyHandlerArray(std::move(positions)));
        setPropertyValue(COLOR_MARKER_COLORS, propertyHandlerArray(std::move(colors)));
        setPropertyValue(COLOR_MARKER_DESCRIPTIONS, propertyHandlerArray(std::move(descriptions)));
        setPropertyValue(COLOR_MARKER_BOX_HEIGHT, Variant(settings.colorMarkerBoxHeight()));
        setPropertyValue(COLOR_MARKER_VERTICAL_MARGIN, Variant(settings.colorMarkerVerticalMargin()));
    }

    const Str title = settings.customLegendTitle();
    // With the key left out, applying the set leaves the title of the target settings alone.
    if (!title.isEmpty()) setPropertyValue(CUSTOM_LEGEND_TITLE, Variant(title));

    // The format is a single char, so the text has the one character that applying asks for.
    setPropertyValue(NUMERIC_FORMAT, Variant(Str(settings.numericFormat())));
    setPropertyValue(NUMERIC_PRECISION, Variant(settings.numericPrecision()));
    // Both halves of the scaling are written, so applying the set replaces both and mixes in
    // nothing from the target.
    setPropertyValue(USER_SCALING_CONSTANT, Variant(settings.numericScalingConstant()));
    setPropertyValue(USER_SCALING_FIRST_DEGREE, Variant(settings.numericScalingFirstDegreeFactor()));
    setPropertyValue(FORCE_UNIFORM_LEVEL_SPACING, Variant(settings.forceUniformTickMarkSpacing()));
    setPropertyValue(ABOVE_BELOW_RANGE_MARKER_MODE,
                     Variant(Private::visibilityModeText(settings.aboveBelowRangeColorMarkerVisibilityMode())));
    setPropertyValue(FORCE_TICKMARKS_OVER_LEGEND, Variant(settings.forceTickMarkLinesToCoverLegend()));
    setPropertyValue(TICKMARKS_POSITION, Variant(Private::tickMarksPositionText(settings.tickMarksPosition())));
}

} // namespace ug
} // namespace orv
