#pragma once

// For use inside the SDK only: what the three colour-mapper handlers share. Their key enumerations name the
// common keys alike (RANGE_MIN, RANGE_MAX, COLOR_SCHEME, LOGARITHMIC_SCALE, ABOVE_RANGE_COLOR,
// BELOW_RANGE_COLOR, UNDEFINED_COLOR, UNDEFINED_OPACITY), so the steps over those keys are written once, over
// the handler's type.

#include "OrvUnstructGrid/ColorMapper.h"
#include "OrvUnstructGrid/PropertyHandlerCommon_p.h"
#include "OrvUnstructGrid/ScalarSettings.h"

#include "LibCore/zrfString.h"

#include <vector>

namespace orv {
namespace ug {

class ColorMapperCommonPrivate
{
public:
    // The text of a scheme; "normal" for a value outside the enumeration.
    static const char* colorSchemeText(ColorMapper::ColorScheme scheme);

    // Both bounds: a fixed range on settings. One bound alone warns and changes nothing.
    static void applyRange(PropertyHandlerReader& reader, const PropertyHandlerKey& minKey,
                           const PropertyHandlerKey& maxKey, ScalarSettings* settings);
    // The scheme key, lower-cased and compared with the twelve texts ("normal" ... "custom") where the set
    // stores it: a named scheme (or "normal" for an unknown text, with the warning "Unknown value for
    // COLOR_SCHEME.") is set on mapper and false returned. True when the custom colours are to be read instead: "custom", or the key absent (a
    // value of another type counts as absent).
    static bool applyColorScheme(PropertyHandlerReader& reader, const PropertyHandlerKey& key, ColorMapper* mapper);
    // Custom level colours for mapper: every element a colour within 0 to 1, as many as the mapper has
    // levels, and the mapper of a filled-contours type; otherwise the key is skipped with a warning
    // (elements of another type: wrong type; the rest: invalid value).
    static void applyLevelColors(PropertyHandlerReader& reader, const PropertyHandlerKey& key, ColorMapper* mapper);

    // A whole array of doubles: false, with the key's warning, when an element is not a double (wrong
    // type) or not finite (invalid value).
    static bool readDoubleArray(PropertyHandlerReader& reader, const PropertyHandlerKey& key,
                                std::vector<double>* values);

    static Variant colorArray(const std::vector<Color3f>& colors);
    // The undefined opacity written for a masking state: 0.0 when on, 1.0 when off.
    static Variant undefinedOpacity(bool masking) { return Variant(masking ? 0.0f : 1.0f); }

    // An apply onto settings' mapper: readKeys(reader, keys, mapper) reads the handler's own keys, then the
    // outside colours follow. pimpl is the handler's private part.
    template <class Handler, class Private, class ReadKeys>
    static void applyToSettings(const Private& pimpl, ScalarSettings* settings, const ReadKeys& readKeys)
    {
        ZRF_ASSERT_RETURN(settings);
        const typename Private::KeyTable& keys = pimpl.keys();
        PropertyHandlerReader reader(pimpl.propertySet());
        ColorMapper* mapper = settings->colorMapper();
        readKeys(reader, keys, mapper);
        applyOutsideColors<Handler>(reader, keys, mapper);
    }

    // Logarithmic mapping onto settings.
    template <class Handler, class KeyTable>
    static void applyLogarithmic(PropertyHandlerReader& reader, const KeyTable& keys, ScalarSettings* settings)
    {
        bool logarithmic = false;
        if (reader.readBool(keys[Handler::LOGARITHMIC_SCALE], &logarithmic)) settings->setLogarithmicMapping(logarithmic);
    }

    // The above-range, below-range and undefined colours, then the undefined masking (an opacity below
    // 0.001 masks).
    template <class Handler, class KeyTable>
    static void applyOutsideColors(PropertyHandlerReader& reader, const KeyTable& keys, ColorMapper* mapper)
    {
        Color3f color;
        if (reader.readColor(keys[Handler::ABOVE_RANGE_COLOR], &color)) mapper->setAboveRangeColor(color);
        if (reader.readColor(keys[Handler::BELOW_RANGE_COLOR], &color)) mapper->setBelowRangeColor(color);
        if (reader.readColor(keys[Handler::UNDEFINED_COLOR], &color)) mapper->setUndefinedColor(color);
        float opacity = 1.0f;
        if (reader.readFloat(keys[Handler::UNDEFINED_OPACITY], &opacity)) mapper->enableUndefinedMasking(opacity < 0.001f);
    }

    // The range, only while the automatic range is off.
    template <class Handler>
    static void buildRange(Handler& handler, const ScalarSettings& settings)
    {
        if (settings.autoRangeMode() != ScalarSettings::OFF) return;
        handler.setPropertyValue(Handler::RANGE_MIN, Variant(settings.rangeMinimum()));
        handler.setPropertyValue(Handler::RANGE_MAX, Variant(settings.rangeMaximum()));
    }

    // The scheme's text; true when it is custom (the caller writes its custom colours next).
    template <class Handler>
    static bool buildColorScheme(Handler& handler, const ColorMapper& mapper)
    {
        const ColorMapper::ColorScheme scheme = mapper.colorScheme();
        handler.setPropertyValue(Handler::COLOR_SCHEME, Variant(colorSchemeText(scheme)));
        return scheme == ColorMapper::CUSTOM;
    }

    // Logarithmic mapping, the three colours and the undefined masking.
    template <class Handler>
    static void buildOutsideColors(Handler& handler, const ScalarSettings& settings)
    {
        const ColorMapper& mapper = *settings.colorMapper();
        handler.setPropertyValue(Handler::LOGARITHMIC_SCALE, Variant(settings.logarithmicMapping()));
        handler.setPropertyValue(Handler::ABOVE_RANGE_COLOR, Variant(mapper.aboveRangeColor()));
        handler.setPropertyValue(Handler::BELOW_RANGE_COLOR, Variant(mapper.belowRangeColor()));
        handler.setPropertyValue(Handler::UNDEFINED_COLOR, Variant(mapper.undefinedColor()));
        handler.setPropertyValue(Handler::UNDEFINED_OPACITY, undefinedOpacity(mapper.isUndefinedMaskingEnabled()));
    }

private:
    ColorMapperCommonPrivate() = delete;
};

} // namespace ug
} // namespace orv
