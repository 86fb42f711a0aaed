/*
 * Translates between a property set and a colour mapper of filled contours given by a number of
 * colours instead of by level values. When applying, the count is settled first, from the set or
 * from a default, because it fixes the mapper's type and the number of custom colours accepted
 * afterwards. Range, scheme, custom colours and mapping follow, and the shared applyToSettings
 * ends with the outside colours. Building reads the same things from the settings and writes them
 * into the set.
 */
#include "OrvUnstructGrid/ColorMapperFilledContoursUniformPropertyHandler.h"

#include "OrvUnstructGrid/ColorMapperCommon_p.h"
#include "OrvUnstructGrid/PropertyHandlerCommon_p.h"

#include "LibUnstructXQFx/Properties/XQFxPC_ColorMapperFilledContoursUniform.h"

#include <climits>

namespace orv {
namespace ug {

namespace {

// More levels than the largest colour texture has texels (32768 on current hardware) cannot be told apart.
const int COLOR_MAPPER_UNIFORM_MAX_COLORS = 65536;

} // namespace

// The 11 matches the eleven cases of keyEnumToPropDef, so a key added there needs a higher number
// here too.
class ColorMapperFilledContoursUniformPropertyHandlerPrivate
    : public PropertyHandlerRecord<ColorMapperFilledContoursUniformPropertyHandlerPrivate, 11>
{
public:
    using PropertyHandlerRecord::PropertyHandlerRecord;
    using PropertyKey = ColorMapperFilledContoursUniformPropertyHandler::PropertyKey;

    static const char* classTypeString() { return XQFxPC_ColorMapperFilledContoursUniform::sm_classTypeString; }

    static XQFxPropDef keyEnumToPropDef(PropertyKey key)
    {
        using Keys = ColorMapperFilledContoursUniformPropertyHandler;
        switch (key)
        {
        case Keys::CONTEXT_RESULT_ID: return XQFxPC_ColorMapperFilledContoursUniform::CONTEXT_RESULT_ID;
        case Keys::RANGE_MIN: return XQFxPC_ColorMapperFilledContoursUniform::RANGE_MIN;
        case Keys::RANGE_MAX: return XQFxPC_ColorMapperFilledContoursUniform::RANGE_MAX;
        case Keys::COLOR_SCHEME: return XQFxPC_ColorMapperFilledContoursUniform::COLOR_SCHEME;
        case Keys::LOGARITHMIC_SCALE: return XQFxPC_ColorMapperFilledContoursUniform::LOGARITHMIC_SCALE;
        case Keys::NUM_COLORS: return XQFxPC_ColorMapperFilledContoursUniform::NUM_COLORS;
        case Keys::LEVEL_COLORS: return XQFxPC_ColorMapperFilledContoursUniform::LEVEL_COLORS;
        case Keys::ABOVE_RANGE_COLOR: return XQFxPC_ColorMapperFilledContoursUniform::ABOVE_RANGE_COLOR;
        case Keys::BELOW_RANGE_COLOR: return XQFxPC_ColorMapperFilledContoursUniform::BELOW_RANGE_COLOR;
        case Keys::UNDEFINED_COLOR: return XQFxPC_ColorMapperFilledContoursUniform::UNDEFINED_COLOR;
        case Keys::UNDEFINED_OPACITY: return XQFxPC_ColorMapperFilledContoursUniform::UNDEFINED_OPACITY;
        // A key without a case is reported as a failure and gets the empty definition instead of
        // another key's.
        default: ZRF_FAIL_MSG("Unhandled property enum"); return propertyHandlerEmptyDefinition();
        }
    }
};

// Instantiated here because the members need the complete private class, which is defined in this
// file.
template class PropertyHandlerBase<ColorMapperFilledContoursUniformPropertyHandlerKeys,
                                   ColorMapperFilledContoursUniformPropertyHandlerPrivate>;
template class ResultPropertyHandlerBase<ColorMapperFilledContoursUniformPropertyHandlerKeys,
                                         ColorMapperFilledContoursUniformPropertyHandlerPrivate>;

ColorMapperFilledContoursUniformPropertyHandler::ColorMapperFilledContoursUniformPropertyHandler(PropertySet* propSet)
    : ResultPropertyHandlerBase(new ColorMapperFilledContoursUniformPropertyHandlerPrivate(propSet))
{
}

void ColorMapperFilledContoursUniformPropertyHandler::applyToScalarSettings(ScalarSettings* settings) const
{
    using Common = ColorMapperCommonPrivate;
    using Handler = ColorMapperFilledContoursUniformPropertyHandler;
    using Private = ColorMapperFilledContoursUniformPropertyHandlerPrivate;
    Common::applyToSettings<Handler>(*m_pimpl, settings, [&](PropertyHandlerReader& reader, const Private::KeyTable& keys,
                                                             ColorMapper* mapper) {
        // The mapper needs at least one colour, and its legend holds each level in memory: a count beyond the
        // levels any colour texture can show apart would only exhaust it. A count outside these is skipped and
        // the default count used.
        int colorCount = 10;
        // Kept apart from colorCount so that a refused number cannot replace the default: 0 and
        // 65537 are both refused and leave 10, while 1 and 65536 are taken as they are.
        int readCount = 0;
        if (reader.readInt(keys[NUM_COLORS], &readCount))
        {
            if (readCount >= 1 && readCount <= COLOR_MAPPER_UNIFORM_MAX_COLORS) colorCount = readCount;
            else reader.refuse(keys[NUM_COLORS]);
        }
        // The count lies between 1 and 65536 by now, so the cast to unsigned cannot wrap. The call
        // is made even when NUM_COLORS is absent, and it must precede applyLevelColors, which
        // compares the length of LEVEL_COLORS with the mapper's count.
        mapper->setTypeFilledContoursUniform(static_cast<unsigned int>(colorCount));

        // The bounds go to settings, not to the mapper; when one is missing or unreadable, the
        // range and its mode stay as they were.
        Common::applyRange(reader, keys[RANGE_MIN], keys[RANGE_MAX], settings);
        // True for "custom" and for an absent scheme key, so LEVEL_COLORS is read in both cases.
        // With a named scheme the key is passed over without a warning here.
        if (Common::applyColorScheme(reader, keys[COLOR_SCHEME], mapper))
            Common::applyLevelColors(reader, keys[LEVEL_COLORS], mapper);
        Common::applyLogarithmic<Handler>(reader, keys, settings);
    });
}

void ColorMapperFilledContoursUniformPropertyHandler::buildProperties(const ScalarSettings& settings)
{
    using Common = ColorMapperCommonPrivate;
    const ColorMapper& mapper = *settings.colorMapper();
    const unsigned int colorCount = mapper.numberOfFilledContoursColors();
    // The key is read back as a signed int, so the unsigned count is capped before the cast:
    // 3000000000 is written as INT_MAX, where a plain cast could turn it negative.
    setPropertyValue(NUM_COLORS, Variant(colorCount > static_cast<unsigned int>(INT_MAX) ? INT_MAX : static_cast<int>(colorCount)));
    Common::buildRange(*this, settings);
    // The colours are written beside the count taken from the same mapper, which is the number
    // applyLevelColors will hold them against when the set is applied.
    if (Common::buildColorScheme(*this, mapper)) setPropertyValue(LEVEL_COLORS, Common::colorArray(mapper.filledContoursColors()));
    // Writes the undefined masking as an opacity of 0.0 or 1.0, which fall on either side of the
    // 0.001 limit used when applying, so the state survives a round trip.
    Common::buildOutsideColors(*this, settings);
}

} // namespace ug
} // namespace orv
