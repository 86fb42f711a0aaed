/*
 * Translates between a property set and a colour mapper of filled contours whose level values are
 * listed one by one. Applying runs in a fixed order, because each step rests on the one before:
 * the mapping, then the levels, which also decide the mapper's type, then the scheme, and then the
 * custom colours, which are checked against the levels. The shared applyToSettings wraps these
 * steps and adds the outside colours at the end. Building writes the levels, the scheme and the
 * colours back through the same shared helpers.
 */
#include "OrvUnstructGrid/ColorMapperFilledContoursPropertyHandler.h"

#include "OrvUnstructGrid/ColorMapperCommon_p.h"
#include "OrvUnstructGrid/PropertyHandlerCommon_p.h"

#include "LibUnstructXQFx/Properties/XQFxPC_ColorMapperFilledContours.h"

#include <utility>
#include <vector>

namespace orv {
namespace ug {

// The 9 matches the nine keys of the enumeration and the nine cases below, and must grow with
// them. There are no range keys, so neither direction uses the shared range steps.
class ColorMapperFilledContoursPropertyHandlerPrivate
    : public PropertyHandlerRecord<ColorMapperFilledContoursPropertyHandlerPrivate, 9>
{
public:
    using PropertyHandlerRecord::PropertyHandlerRecord;
    using PropertyKey = ColorMapperFilledContoursPropertyHandler::PropertyKey;

    static const char* classTypeString() { return XQFxPC_ColorMapperFilledContours::sm_classTypeString; }

    static XQFxPropDef keyEnumToPropDef(PropertyKey key)
    {
        using Keys = ColorMapperFilledContoursPropertyHandler;
        switch (key)
        {
        case Keys::CONTEXT_RESULT_ID: return XQFxPC_ColorMapperFilledContours::CONTEXT_RESULT_ID;
        case Keys::COLOR_SCHEME: return XQFxPC_ColorMapperFilledContours::COLOR_SCHEME;
        case Keys::LOGARITHMIC_SCALE: return XQFxPC_ColorMapperFilledContours::LOGARITHMIC_SCALE;
        case Keys::LEVEL_VALUES: return XQFxPC_ColorMapperFilledContours::LEVEL_VALUES;
        case Keys::LEVEL_COLORS: return XQFxPC_ColorMapperFilledContours::LEVEL_COLORS;
        case Keys::ABOVE_RANGE_COLOR: return XQFxPC_ColorMapperFilledContours::ABOVE_RANGE_COLOR;
        case Keys::BELOW_RANGE_COLOR: return XQFxPC_ColorMapperFilledContours::BELOW_RANGE_COLOR;
        case Keys::UNDEFINED_COLOR: return XQFxPC_ColorMapperFilledContours::UNDEFINED_COLOR;
        case Keys::UNDEFINED_OPACITY: return XQFxPC_ColorMapperFilledContours::UNDEFINED_OPACITY;
        default: ZRF_FAIL_MSG("Unhandled property enum"); return propertyHandlerEmptyDefinition();
        }
    }
};

// The header declares these instantiations extern, so this file has to provide them, after the
// private class is complete.
template class PropertyHandlerBase<ColorMapperFilledContoursPropertyHandlerKeys,
                                   ColorMapperFilledContoursPropertyHandlerPrivate>;
template class ResultPropertyHandlerBase<ColorMapperFilledContoursPropertyHandlerKeys,
                                         ColorMapperFilledContoursPropertyHandlerPrivate>;

ColorMapperFilledContoursPropertyHandler::ColorMapperFilledContoursPropertyHandler(PropertySet* propSet)
    : ResultPropertyHandlerBase(new ColorMapperFilledContoursPropertyHandlerPrivate(propSet))
{
}

void ColorMapperFilledContoursPropertyHandler::applyToScalarSettings(ScalarSettings* settings) const
{
    using Common = ColorMapperCommonPrivate;
    using Handler = ColorMapperFilledContoursPropertyHandler;
    using Private = ColorMapperFilledContoursPropertyHandlerPrivate;
    Common::applyToSettings<Handler>(*m_pimpl, settings, [&](PropertyHandlerReader& reader, const Private::KeyTable& keys,
                                                             ColorMapper* mapper) {
        // The levels are placed for the mapping, so the mapping comes first.
        Common::applyLogarithmic<Handler>(reader, keys, settings);

        // Levels lie between values, so there must be two at least; fewer leave the mapper as it is.
        std::vector<double> values;
        // Must come before the colours: applyLevelColors refuses them unless the mapper is already
        // of a filled-contours type with a matching number of colours. Without usable levels, a
        // mapper that was continuous stays so and its LEVEL_COLORS are refused.
        if (Common::readDoubleArray(reader, keys[LEVEL_VALUES], &values))
        {
            // For example, {5.0} is refused like an empty array, while {0.0, 5.0, 10.0} goes to
            // the mapper.
            if (values.size() < 2) reader.refuse(keys[LEVEL_VALUES]);
            else mapper->setTypeFilledContours(values);
        }

        // An absent COLOR_SCHEME also counts as custom, so LEVEL_COLORS alone is enough to colour
        // the levels. The warning below is for a named or unknown scheme, where the colours would
        // otherwise be passed over silently.
        if (Common::applyColorScheme(reader, keys[COLOR_SCHEME], mapper))
            Common::applyLevelColors(reader, keys[LEVEL_COLORS], mapper);
        else if (propertyValue(LEVEL_COLORS).isValid())
            ORV_UG_PROPERTY_HANDLER_WARNING("LEVEL_COLORS are specified, but color scheme not set to 'custom'");
    });
}

void ColorMapperFilledContoursPropertyHandler::buildProperties(const ScalarSettings& settings)
{
    using Common = ColorMapperCommonPrivate;
    const ColorMapper& mapper = *settings.colorMapper();
    const std::vector<double> levels = mapper.filledContoursLevelValues();
    std::vector<zrf::Variant> values;
    values.reserve(levels.size());
    for (double value : levels) values.emplace_back(value);
    setPropertyValue(LEVEL_VALUES, propertyHandlerArray(std::move(values)));
    if (Common::buildColorScheme(*this, mapper)) setPropertyValue(LEVEL_COLORS, Common::colorArray(mapper.filledContoursColors()));
    // This step includes the logarithmic mapping, although apply reads that key first; the order
    // of writing has no such dependency.
    Common::buildOutsideColors(*this, settings);
}

} // namespace ug
} // namespace orv
