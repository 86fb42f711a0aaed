/*
 * Translates between a property set and a continuous colour mapper, in both directions. Applying
 * goes through the shared applyToSettings, which builds the reader, runs the lambda given here for
 * the mapper's own keys and then applies the outside colours. Building writes the same keys back
 * from the settings. What is particular to this mapper is the list of colour and value pairs: the
 * set holds it as an array of two-element arrays, the mapper as two parallel lists, and the code
 * here converts one into the other.
 */
#include "OrvUnstructGrid/ColorMapperContinuousPropertyHandler.h"

#include "OrvUnstructGrid/ColorMapperCommon_p.h"
#include "OrvUnstructGrid/PropertyHandlerCommon_p.h"

#include "OrvCore/Convert.h"

#include "LibUnstructXQFx/Properties/XQFxPC_ColorMapperContinuous.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace orv {
namespace ug {

// The 10 matches the ten keys of the enumeration, CONTEXT_RESULT_ID to UNDEFINED_OPACITY. A new
// key needs an enumerator, a case in keyEnumToPropDef and a higher number here.
class ColorMapperContinuousPropertyHandlerPrivate
    : public PropertyHandlerRecord<ColorMapperContinuousPropertyHandlerPrivate, 10>
{
public:
    using PropertyHandlerRecord::PropertyHandlerRecord;
    using PropertyKey = ColorMapperContinuousPropertyHandler::PropertyKey;

    static const char* classTypeString() { return XQFxPC_ColorMapperContinuous::sm_classTypeString; }

    static XQFxPropDef keyEnumToPropDef(PropertyKey key)
    {
        using Keys = ColorMapperContinuousPropertyHandler;
        switch (key)
        {
        case Keys::CONTEXT_RESULT_ID: return XQFxPC_ColorMapperContinuous::CONTEXT_RESULT_ID;
        case Keys::RANGE_MIN: return XQFxPC_ColorMapperContinuous::RANGE_MIN;
        case Keys::RANGE_MAX: return XQFxPC_ColorMapperContinuous::RANGE_MAX;
        case Keys::COLOR_SCHEME: return XQFxPC_ColorMapperContinuous::COLOR_SCHEME;
        case Keys::LOGARITHMIC_SCALE: return XQFxPC_ColorMapperContinuous::LOGARITHMIC_SCALE;
        case Keys::COLORS_AT_VALUES: return XQFxPC_ColorMapperContinuous::COLORS_AT_VALUES;
        case Keys::ABOVE_RANGE_COLOR: return XQFxPC_ColorMapperContinuous::ABOVE_RANGE_COLOR;
        case Keys::BELOW_RANGE_COLOR: return XQFxPC_ColorMapperContinuous::BELOW_RANGE_COLOR;
        case Keys::UNDEFINED_COLOR: return XQFxPC_ColorMapperContinuous::UNDEFINED_COLOR;
        case Keys::UNDEFINED_OPACITY: return XQFxPC_ColorMapperContinuous::UNDEFINED_OPACITY;
        // Reached only by a key without a case above; the failure is reported and an empty
        // definition returned, so that the function still has a result.
        default: ZRF_FAIL_MSG("Unhandled property enum"); return propertyHandlerEmptyDefinition();
        }
    }

    // The pairs of "colors_at_values", colour first: every element must be an array of a colour within 0
    // to 1 and a finite double, or the whole key is skipped with a warning. The pairs are read where the set
    // stores them, each straight into the two lists (sized once for the whole array): no object is made per pair.
    static bool readColorsAtValues(PropertyHandlerReader& reader, const PropertyHandlerKey& key,
                                   std::vector<double>* values, std::vector<Color3f>* colors)
    {
        // No element type is asked for here: the elements are arrays themselves, and their inner
        // types are checked pair by pair below.
        const std::vector<zrf::Variant>* elements = reader.readArrayInPlace(key);
        if (!elements) return false;
        std::vector<double> readValues;
        std::vector<Color3f> readColors;
        readValues.reserve(elements->size());
        readColors.reserve(elements->size());
        for (const zrf::Variant& element : *elements)
        {
            const std::vector<zrf::Variant>& pair = element.arrayElements();
            // The order of the tests matters: the size is known to be 2 before pair[0] and pair[1]
            // are touched, so a shorter array is turned down without reading past its end.
            const bool paired = element.type() == zrf::Variant::ARRAY && pair.size() == 2 &&
                                pair[0].type() == zrf::Variant::COLOR3F && pair[1].type() == zrf::Variant::DOUBLE;
            const Color3f color = paired ? orv::Convert::toColor3f(pair[0].getColor3f()) : Color3f();
            const double value = paired ? pair[1].getDouble() : 0.0;
            if (!paired || !PropertyHandlerReader::isUsableColor(color) || !PropertyHandlerReader::isFinite(value))
            {
                reader.refuse(key);
                return false;
            }
            // Both lists grow in the same step, so they end up equally long and index i means the
            // same pair in each.
            readColors.push_back(color);
            readValues.push_back(value);
        }
        *values = std::move(readValues);
        *colors = std::move(readColors);
        return true;
    }
};

// These match the extern template declarations of the header, and they stand after the private
// class because the members instantiated here need its full definition.
template class PropertyHandlerBase<ColorMapperContinuousPropertyHandlerKeys,
                                   ColorMapperContinuousPropertyHandlerPrivate>;
template class ResultPropertyHandlerBase<ColorMapperContinuousPropertyHandlerKeys,
                                         ColorMapperContinuousPropertyHandlerPrivate>;

ColorMapperContinuousPropertyHandler::ColorMapperContinuousPropertyHandler(PropertySet* propSet)
    : ResultPropertyHandlerBase(new ColorMapperContinuousPropertyHandlerPrivate(propSet))
{
}

void ColorMapperContinuousPropertyHandler::applyToScalarSettings(ScalarSettings* settings) const
{
    using Common = ColorMapperCommonPrivate;
    using Handler = ColorMapperContinuousPropertyHandler;
    using Private = ColorMapperContinuousPropertyHandlerPrivate;
    Common::applyToSettings<Handler>(*m_pimpl, settings, [&](PropertyHandlerReader& reader, const Private::KeyTable& keys,
                                                             ColorMapper* mapper) {
        // Done before any key is read and whatever the set holds, so even a set without keys makes
        // the mapper continuous.
        mapper->setTypeContinuous();
        Common::applyRange(reader, keys[RANGE_MIN], keys[RANGE_MAX], settings);
        if (Common::applyColorScheme(reader, keys[COLOR_SCHEME], mapper))
        {
            std::vector<double> values;
            std::vector<Color3f> colors;
            // An empty array reads successfully with no pairs, hence the test on values: the
            // mapper then keeps the colours it had, and no warning is given from here.
            if (Private::readColorsAtValues(reader, keys[COLORS_AT_VALUES], &values, &colors) && !values.empty())
                mapper->setCustomContinuousColorsAtValues(values, colors);
        }
        Common::applyLogarithmic<Handler>(reader, keys, settings);
    });
}

// A key whose condition does not hold, such as the bounds during automatic range, is neither
// written nor removed: the set keeps what it had for it.
void ColorMapperContinuousPropertyHandler::buildProperties(const ScalarSettings& settings)
{
    using Common = ColorMapperCommonPrivate;
    const ColorMapper& mapper = *settings.colorMapper();
    Common::buildRange(*this, settings);
    if (Common::buildColorScheme(*this, mapper))
    {
        // The mapper gives values and colours as separate lists, so the shorter one decides the
        // number of pairs: 3 values with 2 colours give 2 pairs, and no index runs past either
        // list.
        const std::vector<double> values = mapper.customContinuousValues();
        const std::vector<Color3f> colors = mapper.customContinuousColors();
        // The pairs built as the set stores them, in one list sized for them all.
        const size_t count = std::min(values.size(), colors.size());
        std::vector<zrf::Variant> pairs;
        pairs.reserve(count);
        for (size_t i = 0; i < count; ++i)
        {
            std::vector<zrf::Variant> pair;
            pair.reserve(2);
            // Colour first, then value: readColorsAtValues expects the colour at index 0 and the
            // double at index 1, and would refuse the whole key if they were swapped.
            pair.emplace_back(orv::Convert::toZrfColor3f(colors[i]));
            pair.emplace_back(values[i]);
            pairs.emplace_back(std::move(pair));
        }
        setPropertyValue(COLORS_AT_VALUES, propertyHandlerArray(std::move(pairs)));
    }
    // Writes the logarithmic mapping as well, which is why it has no step of its own here.
    Common::buildOutsideColors(*this, settings);
}

} // namespace ug
} // namespace orv
