/*
 * Moves values between a property set and a ScalarSettings with its ColorMapper, in the steps the
 * colour-mapper handlers share. On the way in, a PropertyHandlerReader delivers the stored values,
 * which are checked here and then handed on; a value that does not pass leaves its target as it
 * was, except that an unknown scheme text falls back to normal. One table of texts serves both
 * directions, so a scheme written out is recognised when read back. No state is kept between
 * calls.
 */
#include "OrvUnstructGrid/ColorMapperCommon_p.h"

#include "OrvCore/Convert.h"

#include <utility>

namespace orv {
namespace ug {

namespace {

// The texts of the colour schemes, in the order of ColorMapper::ColorScheme.
const char* const COLOR_MAPPER_SCHEME_TEXTS[] = {"normal",        "normal_inverted", "black_to_white",
                                                 "white_to_black", "green_to_brown",  "white_to_brown",
                                                 "metal_casting",  "blue_to_white_to_red", "thermal_1",
                                                 "thermal_2",      "thermal_3",       "custom"};
// Taken from the table, so the search by text and the bounds check on an index both follow it when
// a text is added; the enumeration must gain its value at the same position.
const int COLOR_MAPPER_SCHEME_COUNT = static_cast<int>(sizeof(COLOR_MAPPER_SCHEME_TEXTS) / sizeof(COLOR_MAPPER_SCHEME_TEXTS[0]));

// The elements of an array key, every one of type and accepted by usable; an element of another type skips
// the key with the wrong-type warning, one usable refuses with the invalid-value warning. The elements are read
// where the set stores them, each straight into a value (get).
template <class T, class Get, class Usable>
bool colorMapperReadElements(PropertyHandlerReader& reader, const PropertyHandlerKey& key, Variant::Type type,
                             std::vector<T>* values, Get get, Usable usable)
{
    const std::vector<zrf::Variant>* elements = reader.readArrayElements(key, type);
    if (!elements) return false;
    // Collected apart from the output, so that values keeps its old content when an element is
    // refused: for doubles {1.0, 2.0, NaN} the third is refused and the two already read are
    // dropped.
    std::vector<T> read;
    read.reserve(elements->size());
    for (const zrf::Variant& element : *elements)
    {
        T value = get(element);
        if (!usable(value))
        {
            reader.refuse(key);
            return false;
        }
        read.push_back(std::move(value));
    }
    *values = std::move(read);
    return true;
}

} // namespace

const char* ColorMapperCommonPrivate::colorSchemeText(ColorMapper::ColorScheme scheme)
{
    const int index = static_cast<int>(scheme);
    return index >= 0 && index < COLOR_MAPPER_SCHEME_COUNT ? COLOR_MAPPER_SCHEME_TEXTS[index]
                                                           : COLOR_MAPPER_SCHEME_TEXTS[ColorMapper::NORMAL];
}

void ColorMapperCommonPrivate::applyRange(PropertyHandlerReader& reader, const PropertyHandlerKey& minKey,
                                          const PropertyHandlerKey& maxKey, ScalarSettings* settings)
{
    double minimum = 0.0;
    double maximum = 0.0;
    if (reader.readTogether([&] { return reader.readDouble(minKey, &minimum); },
                            [&] { return reader.readDouble(maxKey, &maximum); },
                            "Both RANGE_MIN and RANGE_MAX must be set"))
    {
        // buildRange writes the bounds only in the OFF mode, so the mode set here is also what
        // lets an applied range be written back.
        settings->setAutoRangeMode(ScalarSettings::OFF);
        settings->setRange(minimum, maximum);
    }
}

bool ColorMapperCommonPrivate::applyColorScheme(PropertyHandlerReader& reader, const PropertyHandlerKey& key,
                                                ColorMapper* mapper)
{
    // The text is compared where the set stores it, lowered a character at a time.
    const Variant* text = reader.stored(key);
    if (!text) return true;
    // Tested before the loop because the table holds "custom" too, at index 11: the loop would
    // match it and return false, and the caller would then not read the custom colours. The mapper
    // is left untouched here.
    if (PropertyHandlerReader::textEquals(*text, COLOR_MAPPER_SCHEME_TEXTS[ColorMapper::CUSTOM], true)) return true;
    for (int i = 0; i < COLOR_MAPPER_SCHEME_COUNT; ++i)
    {
        // The position of the match is the enumeration value: "White_To_Brown" equals the text at
        // index 5 once lowered, so scheme 5 is set.
        if (PropertyHandlerReader::textEquals(*text, COLOR_MAPPER_SCHEME_TEXTS[i], true))
        {
            mapper->setColorScheme(static_cast<ColorMapper::ColorScheme>(i));
            return false;
        }
    }
    ORV_UG_PROPERTY_HANDLER_WARNING("Unknown value for COLOR_SCHEME.");
    mapper->setColorScheme(ColorMapper::NORMAL);
    return false;
}

void ColorMapperCommonPrivate::applyLevelColors(PropertyHandlerReader& reader, const PropertyHandlerKey& key,
                                                ColorMapper* mapper)
{
    std::vector<Color3f> colors;
    if (!colorMapperReadElements(reader, key, Variant::COLOR3F, &colors,
                                 [](const zrf::Variant& element) { return orv::Convert::toColor3f(element.getColor3f()); },
                                 PropertyHandlerReader::isUsableColor))
    {
        return;
    }
    // The check is against the mapper as it stands now, so a caller must set the type and the
    // number of levels first. A list of 3 colours for a mapper that reports 4 is refused whole,
    // neither cut nor filled up.
    const ColorMapper::Type type = mapper->type();
    const bool levels = type == ColorMapper::FILLED_CONTOURS_UNIFORM || type == ColorMapper::FILLED_CONTOURS;
    if (!levels || colors.size() != static_cast<size_t>(mapper->numberOfFilledContoursColors()))
    {
        reader.refuse(key);
        return;
    }
    mapper->setCustomFilledContoursColors(colors);
}

bool ColorMapperCommonPrivate::readDoubleArray(PropertyHandlerReader& reader, const PropertyHandlerKey& key,
                                               std::vector<double>* values)
{
    return colorMapperReadElements(reader, key, Variant::DOUBLE, values,
                                   [](const zrf::Variant& element) { return element.getDouble(); },
                                   PropertyHandlerReader::isFinite);
}

// Keeps the order of colors, since applyLevelColors reads the array back by position; an empty
// list gives an empty array.
Variant ColorMapperCommonPrivate::colorArray(const std::vector<Color3f>& colors)
{
    std::vector<zrf::Variant> elements;
    elements.reserve(colors.size());
    for (const Color3f& color : colors) elements.emplace_back(orv::Convert::toZrfColor3f(color));
    return propertyHandlerArray(std::move(elements));
}

} // namespace ug
} // namespace orv
