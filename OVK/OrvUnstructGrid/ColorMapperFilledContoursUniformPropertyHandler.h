#pragma once

#include "OrvUnstructGrid/PropertyHandlerBase.h"

namespace orv {

class PropertySet;
class Str;
class Variant;

namespace ug {

class ColorMapperFilledContoursUniformPropertyHandlerPrivate;

// The key enumeration of the handler below, which names it its own PropertyKey.
struct ColorMapperFilledContoursUniformPropertyHandlerKeys
{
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
};

// The property set of class type "color_mapper_filled_contours_uniform": a colour mapper of uniform filled
// contours for one scalar result. The handler works on the very set it is given and keeps it alive; the set
// is bound to its result by "context_result_id".
class ColorMapperFilledContoursUniformPropertyHandler
    : public ResultPropertyHandlerBase<ColorMapperFilledContoursUniformPropertyHandlerKeys,
                                       ColorMapperFilledContoursUniformPropertyHandlerPrivate>
{
public:
    // propSet: a set of this class type (asserted; callers test isValidPropertySet first).
    explicit ColorMapperFilledContoursUniformPropertyHandler(PropertySet* propSet);
};

} // namespace ug
} // namespace orv
