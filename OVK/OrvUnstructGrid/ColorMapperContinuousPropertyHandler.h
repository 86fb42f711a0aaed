#pragma once

#include "OrvUnstructGrid/PropertyHandlerBase.h"

namespace orv {
namespace ug {

class ScalarSettings;
class ColorMapperContinuousPropertyHandlerPrivate;

// The key enumeration of the handler below, which names it its own PropertyKey.
struct ColorMapperContinuousPropertyHandlerKeys
{
    // Keys of the set, in the order of the handler's key table.
    enum PropertyKey
    {
        CONTEXT_RESULT_ID = 0,
        RANGE_MIN,
        RANGE_MAX,
        COLOR_SCHEME,
        LOGARITHMIC_SCALE,
        COLORS_AT_VALUES,
        ABOVE_RANGE_COLOR,
        BELOW_RANGE_COLOR,
        UNDEFINED_COLOR,
        UNDEFINED_OPACITY
    };
};

// The property set of class type "color_mapper_continuous": a continuous colour mapper for one scalar
// result. The handler works on the very set it is given and keeps it alive; the set is bound to its result
// by "context_result_id".
class ColorMapperContinuousPropertyHandler
    : public ResultPropertyHandlerBase<ColorMapperContinuousPropertyHandlerKeys,
                                       ColorMapperContinuousPropertyHandlerPrivate>
{
public:
    // propSet: a set of this class type (asserted; callers test isValidPropertySet first).
    explicit ColorMapperContinuousPropertyHandler(PropertySet* propSet);

    // Makes the mapper of settings (not null, asserted) continuous and applies the keys present: range,
    // colour scheme or custom colours at values, logarithmic mapping, the range and undefined colours and
    // the undefined masking. Values of another type than their key's, and values the mapper would refuse
    // (an element of "colors_at_values" that is not a colour and a value), are skipped with a warning; the
    // rest applies.
    void applyToScalarSettings(ScalarSettings* settings) const;
    // Writes the mapper of settings into the set (not the context): the range only while the automatic
    // range is off, the custom colours at values only while the scheme is custom.
    void buildProperties(const ScalarSettings& settings);
};

// The base's members are instantiated once, with the handler's private part, in the handler's source file.
extern template class PropertyHandlerBase<ColorMapperContinuousPropertyHandlerKeys,
    ColorMapperContinuousPropertyHandlerPrivate>;
extern template class ResultPropertyHandlerBase<ColorMapperContinuousPropertyHandlerKeys,
    ColorMapperContinuousPropertyHandlerPrivate>;

} // namespace ug
} // namespace orv
