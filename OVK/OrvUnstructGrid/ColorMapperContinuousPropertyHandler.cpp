#include "OrvUnstructGrid/ColorMapperContinuousPropertyHandler.h"

#include "OrvUnstructGrid/ColorMapperCommon_p.h"
#include "OrvUnstructGrid/PropertyHandlerCommon_p.h"

#include "LibUnstructXQFx/Properties/XQFxPC_ColorMapperContinuous.h"

#include <vector>

namespace orv {
namespace ug {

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
        default: ZRF_FAIL_MSG("Unhandled property enum"); return propertyHandlerEmptyDefinition();
        }
    }

    // The pairs of "colors_at_values", colour first: every element must be an array of a colour within 0
    // to 1 and a finite double, or the whole key is skipped with a warning.
    static bool readColorsAtValues(PropertyHandlerReader& reader, const PropertyHandlerKey& key,
                                   std::vector<double>* values, std::vector<Color3f>* colors)
    {
        std::vector<Variant> elements;
        if (!reader.readArray(key, &elements)) return false;
        for (const Variant& element : elements)
        {
            const std::vector<Variant> pair =
                element.type() == Variant::ARRAY ? element.getArray() : std::vector<Variant>();
            if (pair.size() != 2 || pair[0].type() != Variant::COLOR3F || pair[1].type() != Variant::DOUBLE ||
                !PropertyHandlerReader::isUsableColor(pair[0].getColor3f()) ||
                !PropertyHandlerReader::isFinite(pair[1].getDouble()))
            {
                reader.refuse(key);
                values->clear();
                colors->clear();
                return false;
            }
            colors->push_back(pair[0].getColor3f());
            values->push_back(pair[1].getDouble());
        }
        return true;
    }
};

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
        mapper->setTypeContinuous();
        Common::applyRange(reader, keys[RANGE_MIN], keys[RANGE_MAX], settings);
        if (Common::applyColorScheme(reader, keys[COLOR_SCHEME], mapper))
        {
            std::vector<double> values;
            std::vector<Color3f> colors;
            if (Private::readColorsAtValues(reader, keys[COLORS_AT_VALUES], &values, &colors) && !values.empty())
                mapper->setCustomContinuousColorsAtValues(values, colors);
        }
        Common::applyLogarithmic<Handler>(reader, keys, settings);
    });
}

void ColorMapperContinuousPropertyHandler::buildProperties(const ScalarSettings& settings)
{
    using Common = ColorMapperCommonPrivate;
    const ColorMapper& mapper = *settings.colorMapper();
    Common::buildRange(*this, settings);
    if (Common::buildColorScheme(*this, mapper))
    {
        const std::vector<double> values = mapper.customContinuousValues();
        const std::vector<Color3f> colors = mapper.customContinuousColors();
        std::vector<Variant> pairs;
        for (size_t i = 0; i < values.size() && i < colors.size(); ++i)
            pairs.emplace_back(std::vector<Variant>{Variant(colors[i]), Variant(values[i])});
        setPropertyValue(COLORS_AT_VALUES, Variant(pairs));
    }
    Common::buildOutsideColors(*this, settings);
}

} // namespace ug
} // namespace orv
