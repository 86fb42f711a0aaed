#pragma once

#include "OrvCore/PimplPointerHolder.h"

namespace orv {

class PropertySet;
class Str;
class Variant;

namespace ug {

class ColorMapperFilledContoursUniformPropertyHandlerPrivate;

// The property set of class type "color_mapper_filled_contours_uniform": a colour mapper of uniform filled
// contours for one scalar result. The handler works on the very set it is given and keeps it alive; the set
// is bound to its result by "context_result_id".
class ColorMapperFilledContoursUniformPropertyHandler
{
public:
    // Keys of the set, in the order of the handler's key table.
    enum PropertyKey
    {
        CONTEXT_RESULT_ID = 0,
        RANGE_MIN,
        RANGE_MAX,
        COLOR_SCHEME,
        LOGARITHMIC_SCALE,
        NUM_COLORS,
        LEVEL_COLORS,
        ABOVE_RANGE_COLOR,
        BELOW_RANGE_COLOR,
        UNDEFINED_COLOR,
        UNDEFINED_OPACITY
    };

    // propSet: a set of this class type (asserted; callers test isValidPropertySet first).
    explicit ColorMapperFilledContoursUniformPropertyHandler(PropertySet* propSet);
    ~ColorMapperFilledContoursUniformPropertyHandler();
    ColorMapperFilledContoursUniformPropertyHandler(const ColorMapperFilledContoursUniformPropertyHandler&) = delete;
    ColorMapperFilledContoursUniformPropertyHandler& operator=(const ColorMapperFilledContoursUniformPropertyHandler&) =
        delete;

    // "color_mapper_filled_contours_uniform".
    static Str propertySetClassType();
    // True when the set's class type equals propertySetClassType() exactly; no key is looked at.
    static bool isValidPropertySet(const PropertySet& propSet);

    // The value under the key's keyword; invalid when absent.
    Variant propertyValue(PropertyKey key) const;
    // Stores data (of the key's value type, asserted) under the key's keyword.
    void setPropertyValue(PropertyKey key, Variant data);

    // The result id of "context_result_id" into *resultId (not null, asserted); false, with *resultId
    // kept, when the key is absent or not an int.
    bool decodeContext(int* resultId) const;
    void encodeContext(int resultId);

private:
    internal::PimplPointerHolder<ColorMapperFilledContoursUniformPropertyHandlerPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
